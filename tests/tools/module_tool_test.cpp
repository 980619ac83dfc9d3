// SPDX-License-Identifier: Apache-2.0
// `discovery module`: compile, dump and check, run as the built program.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"
#include "tests/support/tool_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The sample module of the source tree (the build passes its path).
const std::string kSampleXml = DISCOVERY_SAMPLE_MODULE_XML;

// Runs the built program's module command on files below a private root and judges it by exit
// code, output text and resulting bytes. The two forms are checked against each other: compile
// turns XML into binary, dump turns binary into XML, and check reads either. Small files spelled
// out byte by byte reach the edge cases.
class ModuleTool : public testing_support::ToolTest {
 protected:
  std::string PathOf(const std::string& name) const { return env.root() + "/" + name; }

  // Runs `discovery module ARGS`.
  static ProgramResult Module(const std::vector<std::string>& args) { return RunTool("module", args); }

  // compile IN -> a.bin, dump a.bin -> d.xml, compile d.xml -> b.bin.
  void ExpectStableRoundTrip(const std::string& xmlPath) {
    // The binaries are compared, not the XML texts, because a dump may lay out the same data
    // differently from its source. An ASSERT here leaves only this helper; the calling test goes
    // on.
    const std::string a = PathOf("a.bin"), dumped = PathOf("d.xml"), b = PathOf("b.bin");
    ProgramResult compile = Module({"compile", xmlPath, a});
    ASSERT_EQ(compile.exitCode, 0) << compile.err;
    ProgramResult dump = Module({"dump", a});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    ASSERT_TRUE(WriteFile(dumped, dump.out));
    ProgramResult again = Module({"compile", dumped, b});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Two empty files would also compare equal, so the first must be shown to hold something.
    EXPECT_FALSE(ReadFile(a).empty());
    EXPECT_EQ(ReadFile(a), ReadFile(b)) << dump.out;
  }

  testing_support::TempEnvironment env;
};

TEST_F(ModuleTool, CompileDumpCompileGivesIdenticalBytes) {
  {
    SCOPED_TRACE("sample module");
    ExpectStableRoundTrip(kSampleXml);
  }
  {
    // Keys sharing buckets (E, AB), texts that need escaping, a blank path.
    SCOPED_TRACE("awkward texts");
    const std::string xml = PathOf("awkward.xml");
    // XML turns a plain tab or line break in an attribute into a space, so the dump has to write
    // them as character references, as they are here. The empty part in 'a::b' and the negative
    // value must survive too.
    ASSERT_TRUE(WriteFile(xml,
        "<DISCOVERY><Module Key='a &amp; &quot;b&quot;'>"
        "<TYPEx32bit><LangDLLPath32><![CDATA[   ]]></LangDLLPath32></TYPEx32bit>"
        "<GenericResIDs><R ID='E' Val='1'/><R ID='AB' Val='2'/><R ID='&lt;x&#10;y&gt;' Val='-3'/></GenericResIDs>"
        "<Products>"
        "<P ID='1.3.6.1.4.1.1129.2.3.15' ModelType='1' DriverTypes='a::b' SupportedDriversResIDs=''"
        " Enabled='TRUE' DefChecked='FALSE' Checked='TRUE' Found='FALSE' Priority='0' Family='2' Key='E'>"
        "<SpecificResIDs><R ID='FIND' Val='233'/></SpecificResIDs></P>"
        "<P ID='1.3.6.1.4.1.1129.2.3.16' ModelType='2' DriverTypes='PCL' SupportedDriversResIDs='1:2'"
        " Enabled='TRUE' DefChecked='TRUE' Checked='FALSE' Found='TRUE' Priority='1' Family='3' Key='AB'>"
        "<SpecificResIDs/></P>"
        "</Products>"
        "<Checks><C ID='SNMP' Val='v1:v2:v3'/><C ID='\xC3\xA9' Val='&#9;tab'/></Checks>"
        "</Module></DISCOVERY>"));
    ExpectStableRoundTrip(xml);
  }
}

TEST_F(ModuleTool, CheckPrintsWhatEitherFormHolds) {
  const std::string xml = kSampleXml;
  const std::string bin = PathOf("sample.bin");
  ASSERT_EQ(Module({"compile", xml, bin}).exitCode, 0);
  for (const std::string& path : {xml, bin}) {
    SCOPED_TRACE(path);
    ProgramResult check = Module({"check", path});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.out.find("module key: JOBWATCH\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("language library: DSCLANG.dll\n"), std::string::npos);
    EXPECT_NE(check.out.find("products: 4\n"), std::string::npos);
    EXPECT_NE(check.out.find("  SNMP\tv1:v2:v3\n"), std::string::npos);
  }
  EXPECT_NE(Module({"check", xml}).out.find("form: XML\n"), std::string::npos);
  EXPECT_NE(Module({"check", bin}).out.find("form: binary\n"), std::string::npos);

  // A module key of 60 bytes: the length byte 0x3C is '<', as an XML file begins.
  const std::string key = "<" + std::string(59, 'k');
  const std::string lookalike = PathOf("lookalike.bin");
  // The file is 1 + 60 + 10 = 71 bytes and starts with two '<' characters, so a look at the first
  // byte alone would take it for XML.
  ASSERT_TRUE(WriteFile(lookalike, std::string(1, '\x3C') + key + std::string(10, '\0')));
  ProgramResult check = Module({"check", lookalike});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_NE(check.out.find("form: binary\nmodule key: " + key + "\n"), std::string::npos) << check.out;
}

TEST_F(ModuleTool, CheckSaysWhyAFileDidNotLoad) {
  const std::string truncated = PathOf("truncated.bin");
  // The length byte promises 5 bytes and only 2 follow. The literal is split because 'a' and 'b'
  // are hex digits and would otherwise join the \x05 escape.
  ASSERT_TRUE(WriteFile(truncated, std::string("\x05" "ab", 3)));
  const std::string broken = PathOf("broken.xml");
  ASSERT_TRUE(WriteFile(broken, "<DISCOVERY><!-- first --><Module Key='K'/></DISCOVERY>"));
  // A device name with a line break and escape bytes is shown escaped.
  const std::string hostile = PathOf("hostile.bin");
  // Length 5 covers 'a', the line break, 'b', the escape byte and '['; with the length byte itself
  // that makes the 6 given to the constructor.
  ASSERT_TRUE(WriteFile(hostile, std::string("\x05" "a\nb\x1b[", 6) + std::string(10, '\0')));

  ProgramResult cut = Module({"check", truncated});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.err.find("not loaded"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("longer than the data"), std::string::npos) << cut.err;

  ProgramResult m4 = Module({"check", broken});
  EXPECT_EQ(m4.exitCode, 1);
  EXPECT_NE(m4.err.find("GetAllNodesAndPopulateData() failed"), std::string::npos) << m4.err;

  ProgramResult missing = Module({"check", PathOf("missing.bin")});
  EXPECT_EQ(missing.exitCode, 1);
  // The file is named; each system words why it cannot be opened its own way.
  EXPECT_NE(missing.err.find("cannot open " + PathOf("missing.bin") + ": "), std::string::npos) << missing.err;

  ProgramResult shown = Module({"check", hostile});
  // Odd bytes in a key do not make the file invalid, so check succeeds; printed raw, they would
  // split the line.
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("module key: a\\x0Ab\\x1B[\n"), std::string::npos) << shown.out;
}

TEST_F(ModuleTool, DumpWarnsWhenTheXmlFormCannotHoldTheFile) {
  // A second path: the XML form has no place for it.
  const std::string bin = PathOf("second.bin");
  // Read as lengths and texts: 'K', an empty first path, then 'sp' as the second. The explicit 6
  // keeps the zero byte in the middle, where the string would otherwise end.
  ASSERT_TRUE(WriteFile(bin, std::string("\x01K\x00\x02sp", 6) + std::string(8, '\0')));
  ProgramResult dump = Module({"dump", bin});
  // The loss is a warning, not a failure: the XML still goes to standard output and the exit code
  // stays 0.
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_NE(dump.out.find("<Module Key=\"K\""), std::string::npos) << dump.out;
  EXPECT_NE(dump.err.find("warning"), std::string::npos);
}

TEST_F(ModuleTool, UnexpectedArgumentsAreAUsageError) {
  // Exit code 2 means the arguments were not understood, 1 that a well-formed command failed.
  EXPECT_EQ(Module({}).exitCode, 2);
  EXPECT_EQ(Module({"compile", "only-one"}).exitCode, 2);
  EXPECT_EQ(Module({"frobnicate", "x"}).exitCode, 2);
}

TEST_F(ModuleTool, BuildProducesTheCompiledSampleModule) {
  const std::string built = testing_support::BinaryDir() + "/sample-module.bin";
  if (!fs::exists(built)) GTEST_SKIP() << "sample_module was not built";
  const std::string fresh = PathOf("fresh.bin");
  // The build's file must equal one compiled now from the same XML, so a stale sample fails here.
  ASSERT_EQ(Module({"compile", kSampleXml, fresh}).exitCode,
            0);
  EXPECT_EQ(ReadFile(built), ReadFile(fresh));
}

}  // namespace

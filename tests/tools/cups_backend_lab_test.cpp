// SPDX-License-Identifier: Apache-2.0
// The CUPS backend inside a real cupsd, in the device lab: what `lpinfo -v`
// lists, what CUPS's own snmp backend lists beside it, and a job printed to
// a listed URI reaching the device's raw port.
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "snmp/snmp_get.h"
#include "store/id_file.h"
#include "tests/lab/device_lab.h"
#include "tests/support/temp_environment.h"
#include "tests/support/terminal_program.h"
#include "tests/tools/cups_server.h"
#include "tools/cups_backend/backend_settings.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

constexpr const char* kFrontDeskDeviceId = "MFG:Dravik;MDL:DX-2100;CMD:PJL,PCL,POSTSCRIPT;CLS:PRINTER;";

// A printer of the lab (hrDevicePrinter, a Printer-MIB row) with a raw port.
lab::LabDevice Device(const std::string& name, const std::string& model, const std::string& location,
                      const std::string& sysObjectId) {
  lab::LabDevice device;
  device.name = name;
  device.model = model;
  device.location = location;
  device.sysObjectId = sysObjectId;
  device.rawPort = true;
  return device;
}

// `count` printers of one family, P1 to P<count>.
std::vector<lab::LabDevice> NumberedPrinters(int count) {
  std::vector<lab::LabDevice> devices;
  for (int i = 1; i <= count; ++i)
    devices.push_back(Device("P" + std::to_string(i), "Dravik DX-" + std::to_string(i), "Floor",
                             "1.3.6.1.4.1.1129.2.3.15." + std::to_string(i)));
  return devices;
}

std::vector<lab::LabDevice> ListingLab() {
  std::vector<lab::LabDevice> devices;
  devices.push_back(Device("Front desk", "Dravik DX-2100", "Hall \"A\" \\ 2", "1.3.6.1.4.1.1129.2.3.15.1"));
  devices.back().deviceId = kFrontDeskDeviceId;
  // Answers no community anyone knows: only SNMPv3 reaches it.
  devices.push_back(Device("Back office", "Velo VX 300", "Room 12", "1.3.6.1.4.1.1129.2.3.17.4"));
  devices.back().community = "not-shared-7f3a";
  // Not one of the families (a Linux agent that is no controller).
  devices.push_back(Device("Server room", "Other model", "Basement", "1.3.6.1.4.1.8072.3.2.10"));
  // Reached over IPv6 only.
  devices.push_back(Device("Annex", "Marsk M6", "Annex hall", "1.3.6.1.4.1.1129.2.3.16.2"));
  devices.back().ipv4 = false;
  // Of a family, but no printer: no hrDevicePrinter, no Printer-MIB row.
  devices.push_back(Device("Archive", "Arc Scanner 34", "Archive room", "1.3.6.1.4.1.1129.2.3.34.1"));
  devices.back().printer = false;
  devices.back().rawPort = false;
  return devices;
}

// Runs a shell command line; its stdout, and its exit code in `exitCode`.
std::string CommandOutput(const std::string& command, int* exitCode) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose waits for the shell and returns a wait status, not an exit code: on Linux exit code 1
  // arrives as 256 and is unpacked to 1. A shell ended by a signal gives -1.
  const int status = pclose(pipe);
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// "fe80::d:5%eth0" as a URI holds it: "fe80::d:5%25eth0".
std::string ZoneInUri(std::string address) {
  // A bare % would begin an escape in a URI, so it has to be written as %25. An address without a
  // zone passes through unchanged.
  if (std::size_t percent = address.find('%'); percent != std::string::npos) address.insert(percent + 1, "25");
  return address;
}

// Fields of one device of `lpinfo -l -v`.
struct Listed {
  std::map<std::string, std::string> fields;
  // Counts the "Device: uri" lines for this URI. The map merges repeats into one entry, so a
  // device listed twice shows only here, as 2.
  int times = 0;
};

// A "Device: uri" line opens a device, and the fields after it belong to that device until the
// next one opens. Lines without " = ", and fields before the first device, are dropped.
std::map<std::string, Listed> ParseLongListing(const std::string& output) {
  std::map<std::string, Listed> devices;
  std::istringstream in(output);
  Listed* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    key.erase(0, key.find_first_not_of(' '));
    const std::string value = line.substr(equals + 3);
    if (key == "Device: uri") {
      current = &devices[value];
      ++current->times;
    } else if (current) {
      current->fields[key] = value;
    }
  }
  return devices;
}

// The backend's machine files in the server's folder, with the modes the
// package documents: settings, ID file and key readable by root and group lp.
struct BackendFiles {
  std::string settings;
};

// The backend runs as lp and reads these files through their group: 0640 lets root read and write,
// group lp read, and others do nothing.
void ShareWithLp(const std::string& path) {
  const group* lp = getgrnam("lp");
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(chown(path.c_str(), 0, lp->gr_gid), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), 0640), 0) << path;
}

void WriteBackendFiles(const testing_support::CupsServer& server, const std::string& settingsText, BackendFiles& files) {
  const std::string etc = server.serverRoot();
  const std::string key = etc + "/idfile.key", idFile = etc + "/backend.id";
  setenv("DISCOVERY_ID_KEY_FILE", key.c_str(), 1);  // created on the first seal
  g_nAppType = tool::kBackendAppType;
  util::LanguageLibrary language;
  ASSERT_TRUE(language.loaded());
  store::V3Credentials credentials;
  credentials.userName = "shaaes";
  credentials.authPassword = lab::kAuthPassword;
  credentials.privPassword = lab::kPrivPassword;
  credentials.authProtocol = 2;
  credentials.privProtocol = 4;
  ASSERT_TRUE(store::CipherLibrary::ForHost(util::CurrentHostContext(), language.handle()).EncryptIDFile(idFile, credentials));
  unsetenv("DISCOVERY_ID_KEY_FILE");
  files.settings = etc + "/discovery-backend.conf";
  ASSERT_TRUE(testing_support::WriteFile(files.settings, "[Backend]\nIDFile=" + idFile + "\nKeyFile=" + key + "\n" +
                                                             settingsText));
  ShareWithLp(key);
  ShareWithLp(idFile);
  ShareWithLp(files.settings);
}

// Starts a server with the backend installed as "discovery".
void StartServer(testing_support::CupsServer& server) {
  ASSERT_TRUE(server.AddBackend("discovery", testing_support::BinaryDir() + "/cups-backend"));
  ASSERT_TRUE(server.Start()) << testing_support::ReadFile(server.errorLog());
}

// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one. After a failure the caller still gets whatever text arrived.
std::string LongListing(const testing_support::CupsServer& server) {
  std::string output;
  EXPECT_EQ(server.Client("lpinfo -l -v", &output), 0) << testing_support::ReadFile(server.errorLog());
  return output;
}

// Starts a cupsd with the backend installed as "discovery" and its machine
// files written from `settingsText`, and lists the devices with lpinfo.
// A folder for a settings file that lp may read and nobody else may write:
// the backend refuses a file that lies in a folder every user may write,
// such as /tmp itself. Removed, with what is left in it, when it goes.
struct SettingsFolder {
  std::string path;
  SettingsFolder() {
    char pattern[] = "/tmp/cupsbackend-conf-XXXXXX";
    if (mkdtemp(pattern) && chmod(pattern, 0755) == 0) path = pattern;
  }
  ~SettingsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void ListThroughCupsd(const std::string& settingsText, std::unique_ptr<testing_support::CupsServer>& server,
                      std::map<std::string, Listed>& listed) {
  static const SettingsFolder folder;
  const std::string settingsFile = folder.path + "/settings.conf";
  server = std::make_unique<testing_support::CupsServer>(
      std::map<std::string, std::string>{{"DISCOVERY_CUPS_BACKEND_CONF", settingsFile}});
  BackendFiles files;
  WriteBackendFiles(*server, settingsText, files);
  ASSERT_EQ(rename(files.settings.c_str(), settingsFile.c_str()), 0);
  StartServer(*server);
  listed = ParseLongListing(LongListing(*server));
  unlink(settingsFile.c_str());
}

// The settings made root's alone (mode 0600), as an administrator may leave
// them: the backend, which cupsd runs as lp, cannot read them, says so in
// CUPS's log and lists with the defaults; the community stays out of the log.
LAB_TEST(CupsBackend, SettingsLpCannotReadGiveTheDefaultsAndALoggedLine, ListingLab()) {
  if (!testing_support::CupsServer::Installed()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
  const SettingsFolder folder;
  const std::string settingsFile = folder.path + "/private.conf";
  ASSERT_TRUE(testing_support::WriteFile(settingsFile, "[Backend]\nSNMPVersion=1\nCommunity=not-shared-7f3a\n"));
  ASSERT_EQ(chmod(settingsFile.c_str(), 0600), 0);
  testing_support::CupsServer server({{"DISCOVERY_CUPS_BACKEND_CONF", settingsFile}});
  StartServer(server);
  const auto listed = ParseLongListing(LongListing(server));
  unlink(settingsFile.c_str());
  EXPECT_EQ(listed.count("socket://" + lab.DeviceIpv4(0)), 1u) << "the default community lists this one";
  EXPECT_EQ(listed.count("socket://" + lab.DeviceIpv4(1)), 0u) << "only the unread community reaches this one";
  const std::string log = testing_support::ReadFile(server.errorLog());
  EXPECT_NE(log.find("cannot read the settings file " + settingsFile + " (Permission denied); using the defaults"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("not-shared-7f3a"), std::string::npos);
}

LAB_TEST(CupsBackend, LpinfoListsEachAdmittedDeviceOnce, ListingLab()) {
  if (!testing_support::CupsServer::Installed()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
  std::unique_ptr<testing_support::CupsServer> started;
  std::map<std::string, Listed> listed;
  ListThroughCupsd("SNMPVersion=13\n", started, listed);
  if (::testing::Test::HasFatalFailure()) return;
  testing_support::CupsServer& server = *started;
  struct Expected {
    std::string uri, makeAndModel, info, location, deviceId;
  };
  const Expected expected[] = {
      {"socket://" + lab.DeviceIpv4(0), "Dravik DX-2100", "Front desk", "Hall \"A\" \\ 2", kFrontDeskDeviceId},
      {"socket://" + lab.DeviceIpv4(1), "Velo VX 300", "Back office", "Room 12", "MFG:Velo;MDL:VX 300;"},
      {"socket://[" + ZoneInUri(lab.DeviceIpv6LinkLocal(3)) + "]", "Marsk M6", "Annex", "Annex hall", "MFG:Marsk;MDL:M6;"},
  };
  int ours = 0;
  for (const auto& [uri, device] : listed)
    if (device.fields.count("class") && device.fields.at("class") == "network" && uri.starts_with("socket://") &&
        uri != "socket")
      ++ours;
  EXPECT_EQ(ours, 3) << "every admitted printer once, nothing else (not the scanner)";
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.uri);
    ASSERT_EQ(listed.count(e.uri), 1u);
    const Listed& device = listed.at(e.uri);
    EXPECT_EQ(device.times, 1);
    EXPECT_EQ(device.fields.at("make-and-model"), e.makeAndModel);
    EXPECT_EQ(device.fields.at("info"), e.info);
    EXPECT_EQ(device.fields.at("location"), e.location);
    EXPECT_EQ(device.fields.at("device-id"), e.deviceId);
  }

  // CUPS's own snmp backend, in the same lab, speaks SNMPv1 only. It lists
  // a device only when a print port answers, as the lab's printers' do.
  ASSERT_TRUE(testing_support::WriteFile(server.folder() + "/snmp/snmp.conf",
                                         "Address 255.255.255.255\nCommunity public\n"));
  int exitCode = -1;
  const std::string snmpOutput =
      CommandOutput("CUPS_SERVERROOT=" + server.folder() + "/snmp /usr/lib/cups/backend/snmp 2>/dev/null", &exitCode);
  EXPECT_NE(snmpOutput.find("socket://" + lab.DeviceIpv4(0)), std::string::npos) << snmpOutput;
  EXPECT_EQ(snmpOutput.find(lab.DeviceIpv4(1)), std::string::npos) << snmpOutput;
}

// A queue made as the user guide makes it (no driver, no -m raw) takes the
// listed URI without a deprecation warning, and a job reaches the device's
// raw port byte for byte.
LAB_TEST(CupsBackend, JobToAListedUriReachesTheRawPort, ([] {
           auto devices = lab::Devices(1);
           devices[0].rawPort = true;
           return devices;
         }())) {
  if (!testing_support::CupsServer::Installed()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
  std::unique_ptr<testing_support::CupsServer> started;
  std::map<std::string, Listed> listed;
  ListThroughCupsd("SNMPVersion=1\n", started, listed);
  if (::testing::Test::HasFatalFailure()) return;
  testing_support::CupsServer& server = *started;
  const std::string uri = "socket://" + lab.DeviceIpv4(0);
  ASSERT_EQ(listed.count(uri), 1u);

  const std::string job = server.folder() + "/job.txt";
  const std::string bytes = "raw job bytes\n\x1b%-12345X@PJL\r\nend\n";
  ASSERT_TRUE(testing_support::WriteFile(job, bytes));
  chmod(job.c_str(), 0644);
  std::string output;
  ASSERT_EQ(server.Client("lpadmin -p lab -E -v " + uri + " 2>&1", &output), 0) << output;
  EXPECT_EQ(output, "") << "no warning";
  output.clear();
  ASSERT_EQ(server.Client("lp -d lab " + job + " 2>&1", &output), 0) << output;

  const std::string received = lab.ReceivedJobsFolder(0) + "/job1";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
  while (testing_support::ReadFile(received) != bytes && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(testing_support::ReadFile(received), bytes) << testing_support::ReadFile(server.errorLog());
}

}  // namespace

namespace {

// The command lines of the user guide's SNMPv3 setup of a print server
// without a display: the indented lines after "as root:" in the section on
// the CUPS backend.
std::vector<std::string> GuideSteps() {
  const std::string guide = testing_support::ReadFile(testing_support::SourceDir() + "/docs/README.md");
  const std::size_t section = guide.find("**SNMPv3 on a print server without a display.**");
  const std::size_t start = guide.find("as root:\n", section);
  std::vector<std::string> steps;
  if (section == std::string::npos || start == std::string::npos) return steps;
  std::istringstream in(guide.substr(start + std::strlen("as root:\n")));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() && steps.empty()) continue;
    if (line.rfind("    ", 0) != 0) break;
    steps.push_back(line.substr(4));
  }
  return steps;
}

// The group the packages make for the machine key, with lp a member, as
// libdiscovery1's and discovery-tools' postinst make it; removed again when
// this made it.
constexpr const char* kSharingGroup = "discovery";

class SharingGroup {
 public:
  SharingGroup() {
    if (getgrnam(kSharingGroup)) {
      ready_ = std::system("adduser --quiet lp discovery >/dev/null") == 0;
      return;
    }
    made_ = std::system("addgroup --system --quiet discovery && adduser --quiet lp discovery >/dev/null") == 0;
    ready_ = made_;
  }
  ~SharingGroup() {
    if (made_ && std::system("delgroup --quiet --system discovery >/dev/null 2>&1") != 0) ADD_FAILURE() << "delgroup";
  }
  bool ready() const { return ready_; }

 private:
  bool made_ = false;
  bool ready_ = false;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// The guide's steps, as written, on a machine whose /var/lib/discovery and
// /etc/discovery are private folders: the ID file they make lets the
// backend, which cupsd runs as lp, list a printer that only SNMPv3 reaches.
LAB_TEST(CupsBackend, GuidesHeadlessSnmpv3SetupListsTheV3OnlyPrinter, ([] {
           std::vector<lab::LabDevice> devices;
           devices.push_back(Device("Back office", "Velo VX 300", "Room 12", "1.3.6.1.4.1.1129.2.3.17.4"));
           devices.back().community = "not-shared-7f3a";  // no SNMPv1 for it
           return devices;
         }())) {
  if (!testing_support::CupsServer::Installed()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
  const SharingGroup sharing;
  ASSERT_TRUE(sharing.ready()) << "cannot make the group " << kSharingGroup << " as the packages do";
  const group* discoveryGroup = getgrnam(kSharingGroup);
  ASSERT_NE(discoveryGroup, nullptr);
  const gid_t discoveryGid = discoveryGroup->gr_gid;
  const std::vector<std::string> steps = GuideSteps();
  ASSERT_GE(steps.size(), 2u) << "the guide's steps were not found";

  testing_support::TempEnvironment env;
  ASSERT_EQ(chmod(env.root().c_str(), 0755), 0);  // lp reaches the machine folders
  const std::string machineDir = env.root() + "/var/lib/discovery", etcDir = env.root() + "/etc/discovery";
  env.set("DISCOVERY_MACHINE_DIR", machineDir);
  // What the package installs: the settings folder and file (root:lp 0640),
  // here naming the private folder's ID file instead of the default.
  const std::string settings = etcDir + "/cups-backend.conf", idFile = etcDir + "/cups-backend.id";
  ASSERT_TRUE(testing_support::WriteFile(settings, "[Backend]\nIDFile=" + idFile + "\n"));
  ASSERT_EQ(chmod(env.root().c_str(), 0755) | chmod((env.root() + "/etc").c_str(), 0755) | chmod(etcDir.c_str(), 0755), 0);
  ShareWithLp(settings);

  const std::string address = lab.DeviceIpv4(0);
  for (const std::string& written : steps) {
    SCOPED_TRACE(written);
    std::string line = Replaced(Replaced(written, "/var/lib/discovery", machineDir), "/etc/discovery", etcDir);
    line = Replaced(Replaced(line, "USER", "shaaes"), "PRINTER", address);
    if (line.rfind("discovery ", 0) == 0) line = testing_support::BinaryDir() + "/" + line;
    testing_support::TerminalProgram step({"/bin/sh", "-c", line});
    ASSERT_TRUE(step.started());
    if (line.find(" idfile create ") != std::string::npos) {
      for (const char* password : {lab::kAuthPassword, lab::kAuthPassword, lab::kPrivPassword, lab::kPrivPassword}) {
        ASSERT_TRUE(step.readUntil(": ")) << step.seen();
        step.type(password);
      }
    }
    EXPECT_EQ(step.exitCode(), 0) << step.seen();
    if (line.find(" idfile check ") != std::string::npos) {
      EXPECT_NE(step.seen().find(lab.device(0).sysObjectId), std::string::npos) << step.seen();
    }
  }
  struct stat info {};
  ASSERT_EQ(stat(idFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_gid, discoveryGid) << "the machine key's group";

  testing_support::CupsServer server({{"DISCOVERY_CUPS_BACKEND_CONF", settings}, {"DISCOVERY_MACHINE_DIR", machineDir}});
  StartServer(server);
  std::string output;
  EXPECT_EQ(server.Client("lpinfo -v", &output), 0) << testing_support::ReadFile(server.errorLog());
  EXPECT_NE(output.find("network socket://" + address + "\n"), std::string::npos)
      << output << testing_support::ReadFile(server.errorLog());
}

// The backend run as cups-deviced runs it, without cupsd: stdout only.
std::string RunBackend(const std::string& settingsFile, int* exitCode, const std::string& arguments = "",
                       const std::string& logFile = "/dev/null") {
  const std::string command = "env -i PATH=/usr/bin:/bin DISCOVERY_CUPS_BACKEND_CONF=" + settingsFile + " " +
                              testing_support::BinaryDir() + "/cups-backend " + arguments + " 2>" + logFile;
  return CommandOutput(command, exitCode);
}

// How often the backend's output lists lab device `i`: by its IPv4 URI or,
// when none of its answers to the IPv4 broadcasts came through, by its IPv6
// link-local one. With every third answer of each device dropped, a
// device's IPv4 answers can fall on its dropped places in every copy of both
// rounds (its IPv6 answers and GET answers count between them), and an
// address that never answered cannot be asked.
std::size_t TimesListed(const std::string& output, const lab::DeviceLab& lab, std::size_t i) {
  std::size_t count = 0;
  for (const std::string& uri : {lab.DeviceIpv4(i), "[" + ZoneInUri(lab.DeviceIpv6LinkLocal(i)) + "]"})
    for (std::size_t at = 0; (at = output.find("network socket://" + uri + " ", at)) != std::string::npos; ++at) ++count;
  return count;
}

// On a link that loses answers the backend listens a second time for what
// its first passes may have missed, and still lists each device once; on a
// clean link it does not (the listing ends as early as it can).
LAB_TEST(CupsBackend, LossOnTheLinkBringsASecondRoundAndEachDeviceStaysOnce, NumberedPrinters(4)) {
  const SettingsFolder folder;
  const std::string log = folder.path + "/backend.log";
  struct Case {
    int dropEveryNthAnswer;
    bool secondRound;
  };
  for (const Case& c : {Case{0, false}, Case{3, true}}) {
    lab::LinkConditions link;
    link.dropEveryNthAnswer = c.dropEveryNthAnswer;
    std::string why;
    ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
    int exitCode = -1;
    const std::string output = RunBackend("/nonexistent", &exitCode, "", log);
    const std::string said = testing_support::ReadFile(log);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(said.find("listening again") != std::string::npos, c.secondRound) << link.Describe() << "\n" << said;
    for (std::size_t i = 0; i < lab.size(); ++i)
      EXPECT_EQ(TimesListed(output, lab, i), 1u) << link.Describe() << ": " << lab.DeviceIpv4(i) << "\n" << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), static_cast<long>(lab.size())) << output;
  }
}

// A device is identified and its facts asked once per address, however many
// rounds run: with only printers listed, a device that does not print is
// never offered, and the second round must not take it for one the first
// round missed. Its agent's snmpInPkts counts the requests that reached it;
// a printer beside it, which every round knows once it is listed, is the
// yardstick. Both get the same broadcasts; a device asked again would get
// its four identification GETs and four facts GETs once more per address.
LAB_TEST(CupsBackend, SecondRoundAsksNoDeviceAgainThatDoesNotPrint, ListingLab()) {
  constexpr std::size_t kPrinter = 0, kNoPrinter = 4;  // "Front desk", "Archive"
  auto requestsSeen = [&](std::size_t device) {
    CDevSnmp get("1.3.6.1.2.1.11.1.0", 3, lab.DeviceIpv4(device).c_str(), 1);  // snmpInPkts.0
    const std::optional<std::string> value = get.Get();
    return value ? std::stol(*value) : -1L;
  };
  lab::LinkConditions link;
  link.dropEveryNthAnswer = 3;
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
  const long printerBefore = requestsSeen(kPrinter), noPrinterBefore = requestsSeen(kNoPrinter);
  ASSERT_GE(printerBefore, 0);
  ASSERT_GE(noPrinterBefore, 0);
  const SettingsFolder folder;
  const std::string log = folder.path + "/backend.log";
  int exitCode = -1;
  const std::string output = RunBackend("/nonexistent", &exitCode, "", log);
  const long printer = requestsSeen(kPrinter) - printerBefore, noPrinter = requestsSeen(kNoPrinter) - noPrinterBefore;
  EXPECT_EQ(exitCode, 0);
  ASSERT_NE(testing_support::ReadFile(log).find("listening again"), std::string::npos) << "no second round";
  EXPECT_EQ(output.find(lab.DeviceIpv4(kNoPrinter) + " "), std::string::npos) << output;
  // The device that does not print gets two more facts GETs per address
  // than the printer, and resends; asked again once its facts are known,
  // eight more per address, 16 for its two (15 to 25 more were seen).
  // Below that bound: an identification of the first round still under way
  // when the second round hears the device again is asked once more (up to
  // 13 more were seen).
  EXPECT_LT(noPrinter - printer, 15) << "requests: printer " << printer << ", the device that does not print "
                                     << noPrinter;
}

// The printer facts of many devices on a lossy link are asked side by side,
// away from the identification: a device whose GETs wait for resends holds
// up neither the others' facts nor the finding of further devices, so every
// printer is listed once (TimesListed) before the deadline cuts the run
// short.
LAB_TEST(CupsBackend, FactsOfManyPrintersOnALossyLinkAreAllAskedInTime, NumberedPrinters(61)) {
  lab::LinkConditions link;
  link.dropEveryNthAnswer = 3;
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
  int exitCode = -1;
  const std::string output = RunBackend("/nonexistent", &exitCode);
  EXPECT_EQ(exitCode, 0);
  std::vector<std::string> missing, twice;
  for (std::size_t i = 0; i < lab.size(); ++i) {
    const std::size_t listed = TimesListed(output, lab, i);
    if (listed == 0) missing.push_back(lab.DeviceIpv4(i));
    if (listed > 1) twice.push_back(lab.DeviceIpv4(i));
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << lab.size() << " missing, first " << missing.front()
                               << "\n" << output;
  EXPECT_TRUE(twice.empty()) << twice.size() << " listed more than once, first " << twice.front();
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), static_cast<long>(lab.size())) << output;
}

LAB_TEST(CupsBackend, CommunitySettingReachesBroadcastsAndGets, ListingLab()) {
  const SettingsFolder folder;
  const std::string settings = folder.path + "/community.conf";
  ASSERT_TRUE(testing_support::WriteFile(settings, "[Backend]\nSNMPVersion=1\nCommunity=not-shared-7f3a\n"));
  int exitCode = -1;
  const std::string output = RunBackend(settings, &exitCode);
  unlink(settings.c_str());
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(output, "network socket://" + lab.DeviceIpv4(1) +
                        " \"Velo VX 300\" \"Back office\" \"MFG:Velo;MDL:VX 300;\" \"Room 12\"\n");
}

// The scanner of a family is left out by default; Families=all, or naming
// its family, lists it too.
LAB_TEST(CupsBackend, FamiliesSettingListsMoreThanPrinters, ListingLab()) {
  const SettingsFolder folder;
  const std::string settings = folder.path + "/families.conf";
  const std::string scanner = "network socket://" + lab.DeviceIpv4(4) + " \"Arc Scanner 34\"";
  struct Case {
    const char* families;
    bool scannerListed, printerListed;
  };
  for (const Case& c : {Case{"", false, true}, Case{"Families=printers\n", false, true},
                        Case{"Families=all\n", true, true}, Case{"Families=34\n", true, false}}) {
    ASSERT_TRUE(testing_support::WriteFile(settings, std::string("[Backend]\nSNMPVersion=1\n") + c.families));
    int exitCode = -1;
    const std::string output = RunBackend(settings, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(output.find(scanner) != std::string::npos, c.scannerListed) << c.families << output;
    EXPECT_EQ(output.find("socket://" + lab.DeviceIpv4(0) + " ") != std::string::npos, c.printerListed)
        << c.families << output;
  }
  unlink(settings.c_str());
}

LAB_TEST(CupsBackend, JobArgumentsAreRefused, lab::Devices(1)) {
  int exitCode = -1;
  // The shell makes six arguments of this: job 12, user, title, 1 copy, empty options and a file,
  // the form in which CUPS hands a backend a job. Without arguments a backend lists devices, as in
  // the test above.
  const std::string output = RunBackend("/nonexistent", &exitCode, "12 user title 1 \"\" /etc/hostname");
  EXPECT_EQ(exitCode, 1);  // CUPS_BACKEND_FAILED
  EXPECT_EQ(output, "");
}

}  // namespace

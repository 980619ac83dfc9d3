// Printer data of a printer handle: the handle names a CUPS destination whose
// options are the values; GetPrinterData's size and error rules.
#include "platform/printer_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/temp_environment.h"

namespace {

using namespace platform;

class PrinterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetPrinterDestinationLookup([](const std::string& name) -> std::optional<std::string> {
      if (name == "Office_Printer") return std::string("community=private location='Floor 2' printer-is-shared=false");
      return std::nullopt;
    });
  }
  void TearDown() override { SetPrinterDestinationLookup(previous_); }

 private:
  PrinterDestinationLookup previous_;
};

TEST_F(PrinterDataTest, ReadsAnOptionOfTheNamedDestination) {
  BYTE data[32];
  DWORD needed = 0;
  ASSERT_EQ(GetPrinterData("Office_Printer", "Community", data, sizeof data, &needed), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "private");
  EXPECT_EQ(needed, 8u);
  ASSERT_EQ(GetPrinterData("Office_Printer", "location", data, sizeof data, &needed), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "Floor 2");
}

TEST_F(PrinterDataTest, SizeAndErrorRules) {
  BYTE data[8];
  std::memset(data, 'x', sizeof data);
  DWORD needed = 0;
  EXPECT_EQ(GetPrinterData("Office_Printer", "community", data, 7, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 8u);
  EXPECT_EQ(data[0], 'x') << "nothing is copied when it does not fit";
  EXPECT_EQ(GetPrinterData("Office_Printer", "community", nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(GetPrinterData("Office_Printer", "NoSuchValue", data, sizeof data, &needed), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterData("Unknown_Printer", "community", data, sizeof data, &needed), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetPrinterData("", "community", data, sizeof data, &needed), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetPrinterData(nullptr, "community", data, sizeof data, &needed), ERROR_INVALID_HANDLE);
}

TEST(PrinterDataCups, AnUnknownDestinationIsAnInvalidHandle) {
  // The real CUPS path, pointed at a server socket that does not exist.
  testing_support::TempEnvironment env;
  env.set("CUPS_SERVER", env.runtimeDir() + "/no-cupsd.sock");
  BYTE data[16];
  DWORD needed = 0;
  EXPECT_EQ(GetPrinterData("Discovery_Test_No_Such_Queue", "community", data, sizeof data, &needed),
            ERROR_INVALID_HANDLE);
}

}  // namespace

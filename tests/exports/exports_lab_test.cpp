// SPDX-License-Identifier: Apache-2.0
// The exports against the device lab's real agents: the controller check of
// IsControllerCompatible, and a whole discovery by a host process that loads
// libDiscovery.so with dlopen, picks a device in the dialog and reads it back
// from the settings file.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exports/discovery.h"
#include "tests/exports/chosen_lab_device.h"
#include "tests/exports/exports_test_support.h"
#include "tests/lab/device_lab.h"
#include "tests/support/run_program.h"
#include "util/host_context.h"

namespace {

const std::string kPrefix = "1.3.6.1.4.1.1129.2.3.";

std::vector<lab::LabDevice> ControllerDevices() {
  std::vector<lab::LabDevice> devices = lab::Devices(3);
  devices[0].sysObjectId = kPrefix + "43.1";  // the compatible controller family
  devices[1].sysObjectId = kPrefix + "44.1";  // the family after it
  devices[2].agent = false;                   // an address that does not answer
  for (lab::LabDevice& device : devices) device.v3Users.clear();
  return devices;
}

LAB_TEST(ExportsLab, ControllerCompatibilityAsksTheDevice, ControllerDevices()) {
  testing_support::TempEnvironment env;
  g_nAppType = -1;  // the check classifies as an application host all the same
  EXPECT_EQ(IsControllerCompatible(lab.DeviceIpv4(0).c_str()), 12);
  EXPECT_EQ(IsControllerCompatible(lab.DeviceIpv4(1).c_str()), 11);
  EXPECT_EQ(IsControllerCompatible(lab.DeviceIpv4(2).c_str()), 11);
}

std::vector<lab::LabDevice> HostDevices() {
  std::vector<lab::LabDevice> devices = lab::Devices(2);
  for (lab::LabDevice& device : devices) device.v3Users.clear();
  return devices;
}

LAB_TEST(ExportsLab, HostThroughDlopenPicksADeviceAndReadsItFromTheSettingsFile, HostDevices()) {
  testing_support::TempEnvironment env;
  env.set("USER", "tester");
  exports_test::ModuleFacts facts;
  facts.snmp = "v1:v2";
  const std::string module = env.root() + "/host.bin";
  exports_test::WriteModuleFile(module, facts);

  const testing_support::ProgramResult host = testing_support::RunProgram(
      {testing_support::BinaryDir() + "/host_discovery", testing_support::BinaryDir() + "/libDiscovery.so", module});
  ASSERT_EQ(host.exitCode, 0) << host.out << host.err;

  // What the host printed: the row it clicked, the result, the keys it read.
  std::map<std::string, std::string> said;
  std::istringstream lines(host.out);
  for (std::string line; std::getline(lines, line);)
    if (size_t equals = line.find('='); equals != std::string::npos) said[line.substr(0, equals)] = line.substr(equals + 1);
  EXPECT_EQ(said["result"], "1");
  ASSERT_FALSE(said["chosen"].empty());
  // The chosen row is one of the lab's devices, with its own texts.
  exports_test::ExpectLastSelectedIsTheChosenLabDevice(lab, said);
}

}  // namespace

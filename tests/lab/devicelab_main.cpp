// SPDX-License-Identifier: Apache-2.0
// devicelab: builds a persistent device lab for demos and benchmarks.
//   devicelab up N STATEFILE [LINK]    build N default devices, write the state file
//   devicelab link STATEFILE [LINK]    set the workstation link's conditions (none: a plain link)
//   devicelab spray STATEFILE N        start a sprayer of N addresses (see DeviceLab::StartSprayer)
//   devicelab down STATEFILE           tear the lab down
//   devicelab exec STATEFILE CMD       run CMD in the workstation namespace
//   devicelab info STATEFILE           print the workstation namespace and device addresses
//   devicelab jobs STATEFILE           list the jobs the devices' raw ports received
// LINK: --rtt MS --jitter MS --loss PCT --drop-every-answer N --drop-every-request N
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/lab/device_lab.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* usage =
      "usage: devicelab up N STATEFILE [LINK] | link STATEFILE [LINK] | spray STATEFILE N | down STATEFILE |"
      " exec STATEFILE CMD... | info STATEFILE | jobs STATEFILE\n"
      "  LINK: --rtt MS --jitter MS --loss PCT --drop-every-answer N --drop-every-request N\n";
  if (args.size() < 2) return std::fputs(usage, stderr), 2;
  std::string why;
  lab::LinkConditions link;
  if ((args[0] == "up" || args[0] == "link") && !lab::TakeLinkOptions(args, link, &why))
    return std::fprintf(stderr, "devicelab: %s\n", why.c_str()), 2;
  if (args[0] == "up" && args.size() == 3) {
    int count = std::atoi(args[1].c_str());
    auto lab = lab::DeviceLab::Create(lab::Devices(static_cast<std::size_t>(count)), &why, true);
    if (!lab) return std::fprintf(stderr, "devicelab: %s\n", why.c_str()), 1;
    std::filesystem::copy_file(lab->StateFile(), args[2], std::filesystem::copy_options::overwrite_existing);
    if (!lab->SetLinkConditions(link, &why)) return std::fprintf(stderr, "devicelab: %s\n", why.c_str()), 1;
    std::printf("%s\n", lab->WorkstationNamespace().c_str());
    return 0;
  }
  if (args[0] == "down" && args.size() == 2) return lab::DeviceLab::Destroy(args[1]) ? 0 : 1;
  auto lab = lab::DeviceLab::Attach(args[1], &why);
  if (!lab) return std::fprintf(stderr, "devicelab: %s\n", why.c_str()), 1;
  if (args[0] == "link" && args.size() == 2) {
    if (!lab->SetLinkConditions(link, &why)) return std::fprintf(stderr, "devicelab: %s\n", why.c_str()), 1;
    std::printf("link: %s\n", link.Describe().c_str());
    return 0;
  }
  if (args[0] == "spray" && args.size() == 3) {
    if (!lab->StartSprayer(static_cast<std::size_t>(std::atoi(args[2].c_str())), &why))
      return std::fprintf(stderr, "devicelab: %s\n", why.c_str()), 1;
    return 0;
  }
  if (args[0] == "exec" && args.size() > 2) return lab->RunInWorkstation({args.begin() + 2, args.end()});
  if (args[0] == "info") {
    std::printf("workstation %s\n", lab->WorkstationNamespace().c_str());
    for (std::size_t i = 0; i < lab->size(); ++i)
      std::printf("device %zu %s %s %s\n", i, lab->DeviceIpv4(i).c_str(), lab->DeviceIpv6Global(i).c_str(),
                  lab->DeviceIpv6LinkLocal(i).c_str());
    return 0;
  }
  if (args[0] == "jobs" && args.size() == 2) {
    // One line per received job: device, its name, bytes, file.
    for (std::size_t i = 0; i < lab->size(); ++i) {
      if (!lab->device(i).rawPort) continue;
      std::error_code error;
      std::vector<std::filesystem::path> jobs;
      for (const auto& entry : std::filesystem::directory_iterator(lab->ReceivedJobsFolder(i), error))
        jobs.push_back(entry.path());
      std::sort(jobs.begin(), jobs.end());
      for (const auto& job : jobs)
        std::printf("device %zu\t%s\t%ju bytes\t%s\n", i, lab->device(i).name.c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(job, error)), job.c_str());
    }
    return 0;
  }
  return std::fputs(usage, stderr), 2;
}

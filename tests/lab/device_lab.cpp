// SPDX-License-Identifier: Apache-2.0
// Building and tearing down the device lab (see device_lab.h).
//
// Create: remove labs left by dead processes; make the namespaces; wire
// the workstation and every device to the bridge and address them (one
// `ip -batch` per namespace, devices in parallel); write each agent's
// configuration; start the agents from the creating thread (so that they die
// with it); wait until every agent has opened its ports; write the state
// file a workstation child attaches to.
#include "tests/lab/device_lab.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

// Simulates a network of SNMP devices on one Linux machine, with a namespace each for the bridge,
// the workstation and every device. The helpers at the top run `ip` and fork children into
// namespaces, and the DeviceLab methods combine them. Create builds a lab and owns it, while
// Attach and Destroy rebuild the same object from the state file in another process. Namespace
// names derive from prefix_, and agentPids_ runs parallel to devices_, so TearDown can find what
// to end even after a partial build. Link conditions and the sprayer are added to a finished lab.
// RunLabTest ties it together by running the current test a second time inside the workstation.
extern char** environ;

namespace lab {
namespace {

namespace fs = std::filesystem;

// Holds the path of the state file. Its mere presence tells RunLabTest that this process is the
// inner run, which has to attach to a lab and not create one.
constexpr const char* kInsideVariable = "DISCOVERY_LAB_INSIDE";
constexpr const char* kProxyCommunity = "labproxy";
// Must not begin with "dlab", or SweepAbandonedLabs would remove a persistent lab as soon as its
// creator exits. Attach also recognises a persistent lab by this prefix.
constexpr const char* kPersistentPrefix = "dlsh";

// Looks in four fixed folders and ignores PATH, so the sbin programs are found even when the
// caller's PATH lacks them. The first executable match wins, and an empty string means that none
// was found.
std::string FindProgram(const char* name) {
  for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Runs a program and waits for it; stdout goes to `output` when given,
// stdin comes from `input` when given. Returns the exit code or -1.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
               const std::string* input = nullptr) {
  // The spawn call wants a null-terminated array of char pointers. They point into the strings of
  // `argv`, which therefore have to stay unchanged until the program has been spawned.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // An end that stays -1 was not opened, and the code below tests for that before it closes,
  // writes or reads.
  int outPipe[2] = {-1, -1};
  int inPipe[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_CLOEXEC keeps the original pipe ends out of the new program. The copy that dup2 makes on
  // descriptor 1 or 0 does not carry the flag and so survives the exec.
  if (output && pipe2(outPipe, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  if (input && pipe2(inPipe, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its own write end, otherwise the read loop below would never see the
  // end of the output.
  if (outPipe[1] >= 0) close(outPipe[1]);
  if (inPipe[0] >= 0) close(inPipe[0]);
  if (rc != 0) {
    if (outPipe[0] >= 0) close(outPipe[0]);
    if (inPipe[1] >= 0) close(inPipe[1]);
    return -1;
  }
  if (inPipe[1] >= 0) {
    // Batches are small; the writer finishes before the reader needs more.
    std::size_t done = 0;
    while (done < input->size()) {
      ssize_t n = write(inPipe[1], input->data() + done, input->size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // Closing the pipe is the end of input for the program; `ip -batch -` and `nft -f -` read
    // until then.
    close(inPipe[1]);
  }
  if (outPipe[0] >= 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(outPipe[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<std::size_t>(n));
    close(outPipe[0]);
  }
  int status = 0;
  // A signal that arrives during the wait makes waitpid fail with EINTR, so the wait is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal has no exit code and gives -1, the same as one that could not be
  // spawned.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The captured output is dropped. On failure `why` gets just the command line, while the program's
// own error text goes to the inherited stderr.
bool Ip(const std::vector<std::string>& args, std::string* why = nullptr) {
  std::vector<std::string> argv{"ip"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string output;
  if (RunProgram(argv, &output) == 0) return true;
  if (why) {
    *why = "command failed:";
    for (const std::string& arg : argv) *why += " " + arg;
  }
  return false;
}

// Sends many commands through a single `ip` process, which is much cheaper than one process per
// command. `ip` stops at the first line that fails, and the lines before it stay in effect, so a
// failed batch leaves the namespace partly configured and the caller has to tear it down.
bool IpBatch(const std::string& netns, const std::string& batch, std::string* why) {
  std::vector<std::string> argv{"ip", "-n", netns, "-batch", "-"};
  std::string output;
  if (RunProgram(argv, &output, &batch) == 0) return true;
  if (why) *why = "ip -n " + netns + " -batch failed for:\n" + batch;
  return false;
}

// Iterates as unsigned char so that bytes from 0x80 up give a table index of 0 to 15 and not a
// negative one. "Lab" becomes "4c6162".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

// The inverse of Hex. It takes two digits at a time, so a single digit left at the end is ignored:
// "4c6" gives "L". std::stoi throws when a pair does not begin with a hex digit.
std::string Unhex(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return bytes;
}

// Host numbers start at 2 because the workstation has number 1. Index 0 gives "2" and index 8
// gives "a". The IPv4 address uses the same number in decimal.
std::string HostNumberHex(std::size_t index) {
  char text[16];
  std::snprintf(text, sizeof text, "%zx", index + 2);
  return text;
}

// Signal 0 only tests whether the process exists, and EPERM means that it does but belongs to
// another user. A zombie still counts as alive here; Running makes that distinction. The check for
// pid > 0 matters because kill gives zero and negative values the meaning of process groups.
bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// Alive and not a zombie that waits for its parent.
bool Running(pid_t pid) {
  // The state letter follows the command name in parentheses, and that name may itself contain
  // spaces or parentheses, hence the search for the last ')'. In "42 (sh) S 1" the ')' is at 6 and
  // the state at 8. A process that is gone has no such file, which gives an empty text and false.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

// Forks a child that enters a network namespace, its standard streams on
// /dev/null: it dies with this process unless `persistent`, which gives it a
// session of its own. Returns 0 in the child (which may then make only
// async-signal-safe calls), the child's pid in the parent, -1 on failure.
pid_t ForkIntoNamespace(const std::string& netnsPath, bool persistent) {
  // Opened before the fork, so that a missing namespace is reported as -1 to the caller and the
  // child has no path work left to do.
  int netnsFd = open(netnsPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (netnsFd < 0) return -1;
  // Taken before the fork; the child compares it with its parent to notice a parent that has
  // already died.
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    if (persistent) {
      setsid();
    } else {
      // The death signal covers only a parent that dies after this call. If the parent died
      // between the fork and here, getppid no longer returns its pid, and the child ends itself on
      // the next line.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
    }
    // From here the child's sockets belong to the lab network. Only the child is moved; the
    // calling process stays in its own namespace.
    if (setns(netnsFd, CLONE_NEWNET) != 0) _exit(126);
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
    }
    return 0;
  }
  close(netnsFd);
  return pid;
}

// Tells apart the labs that one process creates, as the pid in the prefix tells apart those of
// different processes.
std::atomic<int> g_labCounter{0};

// Fixed MAC addresses, so that every host can hold static neighbour entries
// for the others: the workstation's, and a device's by its host number.
constexpr const char* kWorkstationMac = "02:1a:b0:00:00:01";

// Index 0 has host number 2 and gives 02:1a:b0:01:00:02; index 249 gives 02:1a:b0:01:00:fb. The
// leading 02 marks a locally administered address. SetLoss matches on this address to count the
// answers of each device, so it has to be unique within a lab.
std::string DeviceMac(std::size_t index) {
  char text[32];
  std::snprintf(text, sizeof text, "02:1a:b0:01:%02zx:%02zx", ((index + 2) >> 8) & 0xff, (index + 2) & 0xff);
  return text;
}

// Ends every process of a network namespace (the link's vde processes live
// in the bridge's), first asking, then forcing.
void KillNamespaceProcesses(const std::string& netns) {
  if (!fs::exists("/run/netns/" + netns)) return;
  // The processes are listed anew for each signal, so SIGKILL reaches only what is still there
  // after SIGTERM. Each round waits up to 100 times 10 ms, about one second, and returns as soon
  // as nothing is running.
  for (int signal : {SIGTERM, SIGKILL}) {
    std::string listing;
    if (RunProgram({"ip", "netns", "pids", netns}, &listing) != 0) return;
    std::istringstream pids(listing);
    std::vector<pid_t> alive;
    for (pid_t pid; pids >> pid;)
      if (pid > 0 && pid != getpid()) alive.push_back(pid);
    if (alive.empty()) return;
    for (pid_t pid : alive) kill(pid, signal);
    for (int tries = 0; tries < 100; ++tries) {
      bool any = false;
      for (pid_t pid : alive) {
        waitpid(pid, nullptr, WNOHANG);  // our own child (a sprayer): reap it
        // Uses Running and not ProcessAlive, because a zombie whose parent is another process
        // cannot be reaped here and would otherwise hold up the wait to its end.
        any = any || Running(pid);
      }
      if (!any) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// Removes namespaces of labs whose creating process is gone ("dlab<pid>x<n>-...").
void SweepAbandonedLabs() {
  std::string listing;
  if (RunProgram({"ip", "netns", "list"}, &listing) != 0) return;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // `ip netns list` may print an id after the name, as in "dlab4711x0-d3 (id: 5)", so the line
    // is cut at the first space. In this example the 'x' is found at position 8, and the
    // characters 4 to 7 give the pid 4711.
    std::string name = line.substr(0, line.find(' '));
    if (name.rfind("dlab", 0) != 0) continue;
    std::size_t x = name.find('x', 4);
    if (x == std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::atoi(name.substr(4, x - 4).c_str()));
    // atoi returns 0 when no digits follow "dlab", and such a name is left alone, as is the lab of
    // a process that still exists, including this one.
    if (pid <= 0 || ProcessAlive(pid)) continue;
    // Processes go first: they are looked up by the namespace's name, and a namespace whose name
    // was deleted lives on while a process is still in it.
    KillNamespaceProcesses(name);
    Ip({"netns", "del", name});
    std::error_code ignored;
    fs::remove_all("/etc/netns/" + name, ignored);
  }
}

// One line of an agent configuration for an OID and a LabDevice value text.
std::string OverrideLine(const std::string& oid, const std::string& value) {
  // The prefix of the value selects the SNMP type: "int:3" becomes an integer 3, and "oid:1.3" an
  // object ID. Any other text is written as hex, so quotes, line breaks and binary bytes cannot
  // break the configuration line; "Lab" becomes 0x4c6162. The empty string has no hex digits to
  // write and gets a form of its own.
  if (value.rfind("oid:", 0) == 0) return "override " + oid + " object_id " + value.substr(4) + "\n";
  if (value.rfind("int:", 0) == 0) return "override " + oid + " integer " + value.substr(4) + "\n";
  if (value.empty()) return "override " + oid + " octet_str \"\"\n";
  return "override " + oid + " octet_str 0x" + Hex(value) + "\n";
}

// Leaves out quotes, backslashes and line breaks instead of escaping them. A password that
// contains one reaches the agent shortened, so a test's passwords have to do without these
// characters to match.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text)
    if (c != '"' && c != '\n' && c != '\\') quoted += c;
  return quoted + "\"";
}

// Returns the text of the agent's configuration and also writes the files for the extend outputs
// into `folder`, which therefore has to exist before the call.
std::string AgentConfiguration(const LabDevice& device, const std::string& engineIdHex, const std::string& folder) {
  std::ostringstream conf;
  conf << "agentAddress udp:161,udp6:161\n"
       << "dontLogTCPWrappersConnects yes\n"
       << "exactEngineID 0x" << engineIdHex << "\n"
       << "rocommunity " << device.community << " default\n"
       << "rocommunity6 " << device.community << " default\n"
       // The context "MFP" is served by proxying it to the agent's own default context.
       << "rocommunity " << kProxyCommunity << " 127.0.0.1\n"
       << "proxy -Cn MFP -v 2c -c " << kProxyCommunity << " 127.0.0.1 .1.3\n";
  // Each user joins one group, which may read the whole tree from the "auth" level up, so users
  // with and without privacy are both served. The empty context with "prefix" matches every
  // context name, and nothing may be written.
  if (!device.v3Users.empty()) {
    conf << "view labview included .1\n";
    for (const V3User& user : device.v3Users) {
      conf << "createUser " << user.name << " " << user.auth << " " << Quoted(user.authPassword);
      if (!user.priv.empty()) conf << " " << user.priv << " " << Quoted(user.privPassword);
      conf << "\ngroup labv3 usm " << user.name << "\n";
    }
    conf << "access labv3 \"\" usm auth prefix labview none none\n";
  }
  // Collected in a map so that each OID is written once. The assignments below replace earlier
  // ones, and extraOids comes last, so a test can override any of these defaults, the printer's
  // objects included.
  std::map<std::string, std::string> objects{
      {"1.3.6.1.2.1.1.2.0", "oid:" + device.sysObjectId},
      {"1.3.6.1.2.1.1.5.0", device.name},
      {"1.3.6.1.2.1.1.6.0", device.location},
      {"1.3.6.1.2.1.25.3.2.1.3.1", device.model},
      {kNameOid, device.name},
      {std::string(kNameOid) + ".1", device.name},
      {kModelOid, device.model},
      {kLocationOid, device.location},
  };
  if (device.printer) {
    objects[kHrDeviceTypeOid] = std::string("oid:") + kHrDevicePrinter;
    objects[kPrinterNameOid] = device.name;
    if (!device.deviceId.empty()) objects[kPrinterDeviceIdOid] = device.deviceId;
  }
  for (const auto& [oid, value] : device.extraOids) objects[oid] = value;
  for (const auto& [oid, value] : objects) conf << OverrideLine(oid, value);
  // Each output is stored in a numbered file that `cat` prints, so that its bytes need no quoting
  // in the configuration line.
  int extendIndex = 0;
  for (const auto& [name, output] : device.extendOutputs) {
    std::string file = folder + "/extend" + std::to_string(extendIndex++);
    std::ofstream(file, std::ios::binary) << output;
    conf << "extend " << name << " /bin/cat " << file << "\n";
  }
  return conf.str();
}

}  // namespace

// Two authentication protocols times three privacy choices give six users, from "md5none" to
// "shaaes". Their passwords stay as V3User initialises them.
std::vector<V3User> AllV3Combinations() {
  std::vector<V3User> users;
  for (const char* auth : {"MD5", "SHA"})
    for (const char* priv : {"", "DES", "AES"}) {
      V3User user;
      user.auth = auth;
      user.priv = priv;
      user.name = std::string(auth[0] == 'M' ? "md5" : "sha") + (priv[0] ? (priv[0] == 'D' ? "des" : "aes") : "none");
      users.push_back(user);
    }
  return users;
}

// The texts count from 1 while indexes count from 0: the device at index 0 is "Lab device 1" in
// "Lab room 1". Everything else keeps the defaults of LabDevice.
std::vector<LabDevice> Devices(std::size_t count) {
  std::vector<LabDevice> devices(count);
  for (std::size_t i = 0; i < count; ++i) {
    devices[i].name = "Lab device " + std::to_string(i + 1);
    devices[i].location = "Lab room " + std::to_string(i + 1);
  }
  return devices;
}

// Reports the first thing that is missing. `why` is also written on success, when it becomes
// empty. The programs for delay and loss are not tested here, because SetDelay and SetLoss check
// for them when they are needed.
bool LabAvailable(std::string* why) {
  std::string reason;
  if (geteuid() != 0)
    reason = "the device lab needs root (network namespaces)";
  else if (FindProgram("ip").empty())
    reason = "the device lab needs the ip program (iproute2)";
  else if (FindProgram("snmpd").empty())
    reason = "the device lab needs Debian's snmpd";
  if (why) *why = reason;
  return reason.empty();
}

bool InsideWorkstation() { return std::getenv(kInsideVariable) != nullptr; }

// The agent's table is indexed by the name of the extend entry, written as its length followed by
// the value of each character: "ab" ends in ".2.97.98". The name has to be a key of the device's
// extendOutputs for the agent to answer.
std::string DeviceLab::ExtendOutputOid(const std::string& name) {
  std::string oid = "1.3.6.1.4.1.8072.1.3.2.3.1.2." + std::to_string(name.size());
  for (unsigned char c : name) oid += "." + std::to_string(c);
  return oid;
}

// Index 0 in subnet 0 gives 198.18.0.2. With at most 250 devices the last number ends at 251,
// clear of the broadcast address. An index out of range throws, through at().
std::string DeviceLab::DeviceIpv4(std::size_t index) const {
  return "198.18." + std::to_string(devices_.at(index).subnet) + "." + std::to_string(index + 2);
}

// Subnet 0 is left out of the text: index 0 gives 2001:db8::2 there, and index 8 in subnet 3 gives
// 2001:db8:0:3::a. This is the usual short form, which DeviceAt relies on when it compares
// addresses as text.
std::string DeviceLab::DeviceIpv6Global(std::size_t index) const {
  int subnet = devices_.at(index).subnet;
  return (subnet ? "2001:db8:0:" + std::to_string(subnet) + "::" : std::string("2001:db8::")) + HostNumberHex(index);
}

std::string DeviceLab::DeviceIpv6LinkLocal(std::size_t index) const {
  (void)devices_.at(index);
  // The zone after '%' is the workstation's interface, so the address is usable from the
  // workstation and not from another device.
  return "fe80::d:" + HostNumberHex(index) + "%" + kWorkstationInterface;
}

// Accepts a link-local address with or without its zone, since the zone is cut from both sides
// before the comparison. The comparison is one of text, so another spelling of the same IPv6
// address is not found and gives nullopt.
std::optional<std::size_t> DeviceLab::DeviceAt(const std::string& address) const {
  auto withoutZone = [](const std::string& text) { return text.substr(0, text.find('%')); };
  const std::string wanted = withoutZone(address);
  for (std::size_t i = 0; i < devices_.size(); ++i)
    if (wanted == DeviceIpv4(i) || wanted == DeviceIpv6Global(i) || wanted == withoutZone(DeviceIpv6LinkLocal(i)))
      return i;
  return std::nullopt;
}

std::string DeviceLab::DeviceNamespace(std::size_t index) const {
  (void)devices_.at(index);
  return prefix_ + "-d" + std::to_string(index);
}

// On each failure the result is null and `whyNot` holds the reason. A build that fails halfway is
// torn down before the return, so the caller has nothing to clean up.
std::unique_ptr<DeviceLab> DeviceLab::Create(const std::vector<LabDevice>& devices, std::string* whyNot,
                                             bool persistent) {
  std::string why;
  if (!LabAvailable(&why)) {
    if (whyNot) *whyNot = why;
    return nullptr;
  }
  // Device i has the host number i + 2, so 250 devices use 2 to 251 in the last byte of the IPv4
  // address.
  if (devices.size() > 250) {
    if (whyNot) *whyNot = "a lab holds at most 250 devices";
    return nullptr;
  }
  SweepAbandonedLabs();
  std::unique_ptr<DeviceLab> lab(new DeviceLab);
  // These fields are filled before Build runs, because TearDown derives from them what to remove
  // when the build fails.
  lab->owner_ = true;
  lab->persistent_ = persistent;
  lab->devices_ = devices;
  // -1 stands for "no agent running", which is also the state of devices that are to have no
  // agent.
  lab->agentPids_.assign(devices.size(), -1);
  int counter = g_labCounter.fetch_add(1);
  // Persistent labs outlive their creator, so they carry a prefix the sweep ignores.
  lab->prefix_ = (persistent ? kPersistentPrefix : "dlab") + std::to_string(getpid()) + "x" + std::to_string(counter);
  char folderTemplate[] = "/tmp/devicelab-XXXXXX";
  if (!mkdtemp(folderTemplate)) {
    if (whyNot) *whyNot = "cannot create a lab folder under /tmp";
    return nullptr;
  }
  lab->folder_ = folderTemplate;
  // mkdtemp makes the folder accessible to its owner alone; this lets processes of other users
  // read the files below it.
  chmod(lab->folder_.c_str(), 0755);
  lab->stateFile_ = lab->folder_ + "/state";
  if (!lab->Build(&why)) {
    if (whyNot) *whyNot = why;
    lab->TearDown();
    // An empty prefix tells the destructor that the lab is already gone, so it is not torn down a
    // second time.
    lab->prefix_.clear();
    return nullptr;
  }
  return lab;
}

// The order matters: the bridge comes before the cables plugged into it, the devices before the
// neighbour entries that name them, and the agents before the state file that records their pids.
// A failure returns at once and leaves the rest as it is; Create then cleans up.
bool DeviceLab::Build(std::string* whyNot) {
  const std::string bridgeNs = BridgeNamespace();
  const std::string workstationNs = WorkstationNamespace();
  if (!Ip({"netns", "add", bridgeNs}, whyNot) || !Ip({"netns", "add", workstationNs}, whyNot)) return false;
  // The veth pair is the workstation's cable, with one end on the bridge as "ws" and the other in
  // its namespace as eth0. With multicast snooping off the bridge floods multicast to all its
  // ports, so discovery over multicast does not depend on learned group memberships.
  if (!IpBatch(bridgeNs,
               "link set lo up\n"
               "link add br0 type bridge mcast_snooping 0\n"
               "link set br0 up\n"
               "link add ws type veth peer name eth0 netns " + workstationNs + "\n"
               "link set ws master br0 up\n",
               whyNot))
    return false;
  // addrgenmode none stops the kernel from adding a link-local address of its own next to the
  // fixed one, and nodad makes the IPv6 addresses usable without waiting for duplicate detection.
  // The default routes have no gateway, so devices in other subnets are reached directly on the
  // link.
  if (!IpBatch(workstationNs,
               "link set lo up\n"
               "link set eth0 addrgenmode none\n"
               "link set eth0 address " + std::string(kWorkstationMac) + "\n"
               "link set eth0 up\n"
               "addr add 198.18.0.1/24 dev eth0\n"
               "addr add 2001:db8::1/64 dev eth0 nodad\n"
               "addr add fe80::1:1/64 dev eth0 nodad\n"
               "route add default dev eth0\n"
               "route add ::/0 dev eth0\n",
               whyNot))
    return false;

  // The workstation resolves this machine's host name to its lab address.
  char hostName[256] = {};
  // One byte less than the buffer is offered, so the zeroed last byte ends the name even if it is
  // cut.
  gethostname(hostName, sizeof hostName - 1);
  std::error_code error;
  // `ip netns exec` mounts the files of this folder over those in /etc, so the hosts file applies
  // to programs started in the workstation and the machine's own stays untouched.
  fs::create_directories("/etc/netns/" + workstationNs, error);
  std::ofstream("/etc/netns/" + workstationNs + "/hosts")
      << "127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n"
      << kWorkstationIpv4 << "\t" << hostName << "\n";

  // Devices, in parallel: namespace, veth on the bridge, addresses, routes, configuration.
  std::atomic<std::size_t> next{0};
  std::mutex failureMutex;
  std::string failure;
  auto worker = [&] {
    // The shared counter hands each index to exactly one worker. A failure does not stop the other
    // workers; it is noted, and Build gives up after they have finished.
    for (std::size_t i = next++; i < devices_.size(); i = next++) {
      const LabDevice& device = devices_[i];
      const std::string ns = DeviceNamespace(i);
      const std::string port = "d" + std::to_string(i);
      const std::string host = std::to_string(i + 2);
      std::string why;
      std::ostringstream batch;
      batch << "link set lo up\nlink set eth0 addrgenmode none\nlink set eth0 address " << DeviceMac(i)
            << "\nlink set eth0 up\n";
      // A permanent entry for the workstation spares the device address resolution, so its first
      // answer is not held up by ARP or neighbour discovery.
      const std::string toWorkstation = std::string(" lladdr ") + kWorkstationMac + " dev eth0 nud permanent\n";
      if (device.ipv4) batch << "addr add 198.18." << device.subnet << "." << host << "/24 dev eth0\n"
                             << "route add default dev eth0\n"
                             << "neigh replace " << kWorkstationIpv4 << toWorkstation;
      if (device.ipv6) {
        std::string global = DeviceIpv6Global(i);
        batch << "addr add " << global << "/64 dev eth0 nodad\n"
              << "addr add fe80::d:" << HostNumberHex(i) << "/64 dev eth0 nodad\n"
              << "route add ::/0 dev eth0\n"
              << "neigh replace " << kWorkstationIpv6 << toWorkstation << "neigh replace fe80::1:1" << toWorkstation;
      }
      // The steps depend on each other: the namespace has to exist before the cable's end can be
      // put into it, and eth0 has to be there before it is configured. The chain stops at the
      // first failure and keeps that reason.
      bool ok = Ip({"netns", "add", ns}, &why) &&
                IpBatch(BridgeNamespace(),
                        "link add " + port + " type veth peer name eth0 netns " + ns + "\nlink set " + port +
                            " master br0 up\n",
                        &why) &&
                IpBatch(ns, batch.str(), &why);
      // A device without IPv6 should not have even a link-local address, so the protocol is
      // switched off on its interface.
      if (ok && !device.ipv6)
        ok = RunProgram({"ip", "netns", "exec", ns, "sysctl", "-q", "-w", "net.ipv6.conf.eth0.disable_ipv6=1"}) == 0;
      if (ok) {
        std::string folder = folder_ + "/d" + std::to_string(i);
        fs::create_directories(folder + "/persist", error);
        // Made from the lab's prefix and the device's index, so two devices do not share an engine
        // ID, neither within a lab nor between labs of different processes. SNMPv3 managers tell
        // agents apart by it.
        std::string engineId = "80001f8804" + Hex(prefix_ + "-" + std::to_string(i));
        std::ofstream(folder + "/agent.conf") << AgentConfiguration(device, engineId, folder);
      }
      if (!ok) {
        std::lock_guard lock(failureMutex);
        if (failure.empty()) failure = why.empty() ? "device setup failed" : why;
      }
    }
  };
  {
    // Leaving this block joins the jthreads, after which `failure` can be read without the mutex.
    // Between 1 and 16 workers run: 5 devices get 5 workers and 40 get 16.
    std::vector<std::jthread> workers;
    std::size_t count = std::min<std::size_t>(16, std::max<std::size_t>(1, devices_.size()));
    for (std::size_t t = 0; t < count; ++t) workers.emplace_back(worker);
  }
  if (!failure.empty()) {
    if (whyNot) *whyNot = failure;
    return false;
  }
  // The opposite direction of the entries made above: the workstation gets a permanent neighbour
  // entry for each device address. They go in as one batch, since a batch per device would mean a
  // process each.
  std::ostringstream neighbours;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    const std::string toDevice = " lladdr " + DeviceMac(i) + " dev eth0 nud permanent\n";
    if (devices_[i].ipv4) neighbours << "neigh replace " << DeviceIpv4(i) << toDevice;
    if (devices_[i].ipv6)
      neighbours << "neigh replace " << DeviceIpv6Global(i) << toDevice << "neigh replace fe80::d:" << HostNumberHex(i)
                 << toDevice;
  }
  if (!devices_.empty() && !IpBatch(workstationNs, neighbours.str(), whyNot)) return false;

  // The workers would not do for this: PR_SET_PDEATHSIG fires when the forking thread ends, and
  // the workers ended with the block above. The processes are first started without waiting for
  // them, so the agents come up side by side.
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].agent && !SpawnAgent(i)) {
      if (whyNot) *whyNot = "cannot start snmpd for device " + std::to_string(i);
      return false;
    }
    if (devices_[i].rawPort && !SpawnRawPort(i)) {
      if (whyNot) *whyNot = "cannot open the raw port of device " + std::to_string(i);
      return false;
    }
  }

  // One deadline shared by all agents, 30 seconds plus one for every five devices: 250 devices get
  // 80 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30 + devices_.size() / 5);
  for (std::size_t i = 0; i < devices_.size(); ++i)
    if (devices_[i].agent && !WaitForAgent(i, deadline, whyNot)) return false;
  if (!WriteState()) {
    if (whyNot) *whyNot = "cannot write the lab state file";
    return false;
  }
  return true;
}

// Prepares every string and pointer array before the fork, so that the child has only execve left
// to call. A true result means that the fork worked; whether snmpd really runs is found out by
// WaitForAgent.
bool DeviceLab::SpawnAgent(std::size_t index) {
  const std::string folder = folder_ + "/d" + std::to_string(index);
  const std::string netnsPath = "/run/netns/" + DeviceNamespace(index);
  const std::string snmpd = FindProgram("snmpd");
  // -f keeps snmpd in the foreground, so the forked pid stays that of the agent and can be
  // signalled. -C with -c reads this configuration alone and not the machine's, and -Lf writes the
  // log that WaitForAgent watches.
  std::vector<std::string> argv{snmpd, "-f", "-C", "-c", folder + "/agent.conf", "-Lf", folder + "/log",
                                "-p", folder + "/pid", "-M", "/dev/null", "-m", ""};
  std::vector<std::string> env{"SNMP_PERSISTENT_DIR=" + folder + "/persist", "MIBS=", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  std::vector<char*> args, envp;
  for (std::string& s : argv) args.push_back(s.data());
  args.push_back(nullptr);
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  // After a restart the old log would still hold the version line, and WaitForAgent would take the
  // agent for ready too early.
  std::remove((folder + "/log").c_str());

  pid_t pid = ForkIntoNamespace(netnsPath, persistent_);
  if (pid == 0) {
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  if (pid < 0) return false;
  agentPids_[index] = pid;
  return true;
}

std::string DeviceLab::ReceivedJobsFolder(std::size_t index) const {
  (void)devices_.at(index);
  return folder_ + "/d" + std::to_string(index) + "/jobs";
}

namespace {

// "<prefix><n>" into `out` (at most `size` bytes), with only async-signal-safe work.
void NumberedPath(const std::string& prefix, unsigned number, char* out, std::size_t size) {
  // The digits come out last first and are then copied in reverse: 120 is stored as "0", "2", "1".
  // A path that does not fit is cut to size - 1 characters and still ends in a NUL.
  char digits[16];
  std::size_t count = 0;
  do digits[count++] = static_cast<char>('0' + number % 10);
  while ((number /= 10) != 0 && count < sizeof digits);
  std::size_t at = 0;
  for (char c : prefix)
    if (at + 1 < size) out[at++] = c;
  while (count > 0 && at + 1 < size) out[at++] = digits[--count];
  out[at] = '\0';
}

// The raw port's loop, in the device's namespace: each connection's bytes
// go to the next job file. Only system calls: it runs in a child forked
// from a threaded program.
[[noreturn]] void KeepJobsForever(int listener, const std::string& jobPrefix) {
  // Serves one connection at a time, and further ones wait in the listener's queue. Jobs are
  // numbered from 1 in the order of their acceptance: "job1", "job2" and so on.
  for (unsigned job = 1;; ++job) {
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    char path[512];
    NumberedPath(jobPrefix, job, path, sizeof path);
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char buffer[16384];
    // If the file could not be opened, the bytes are still read and dropped, so the sender can
    // finish its job. A failed or short write ends the job instead.
    for (ssize_t got; (got = read(connection, buffer, sizeof buffer)) > 0;)
      if (file >= 0 && write(file, buffer, static_cast<std::size_t>(got)) != got) break;
    if (file >= 0) close(file);
    close(connection);
  }
}

}  // namespace

// A listener on port 9100 of every address of the device (IPv6 socket that
// takes IPv4 too, or IPv4 alone where the device has no IPv6).
bool DeviceLab::SpawnRawPort(std::size_t index) {
  // The folder and the path prefix are made before the fork, because the child may not allocate.
  // The child's pid is not kept: TearDown finds it through the device's namespace.
  const std::string folder = ReceivedJobsFolder(index);
  std::error_code error;
  fs::create_directories(folder, error);
  chmod(folder.c_str(), 0755);
  const std::string jobPrefix = folder + "/job";
  const bool ipv6 = devices_[index].ipv6;
  // The child writes one byte into this pipe once it listens, so a true result means that a
  // connection will be accepted from then on.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  const pid_t pid = ForkIntoNamespace("/run/netns/" + DeviceNamespace(index), persistent_);
  if (pid == 0) {
    const int listener = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // `off` clears IPV6_V6ONLY, which lets the one IPv6 socket take IPv4 connections as well.
    const int on = 1, off = 0;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in6 any6{};
    any6.sin6_family = AF_INET6;
    any6.sin6_port = htons(kRawPort);
    sockaddr_in any4{};
    any4.sin_family = AF_INET;
    any4.sin_port = htons(kRawPort);
    const bool bound =
        ipv6 ? setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) == 0 &&
                   bind(listener, reinterpret_cast<sockaddr*>(&any6), sizeof any6) == 0
             : bind(listener, reinterpret_cast<sockaddr*>(&any4), sizeof any4) == 0;
    if (listener < 0 || !bound || listen(listener, 8) != 0) _exit(125);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(124);
    KeepJobsForever(listener, jobPrefix);
  }
  // Without its own write end open, the parent sees the pipe close when the child dies. The poll
  // then returns at once, the read gets no byte, and the start counts as failed without using up
  // the 5 seconds.
  close(ready[1]);
  char byte = 0;
  pollfd entry{ready[0], POLLIN, 0};
  const bool started = pid > 0 && poll(&entry, 1, 5000) == 1 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!started && pid > 0) kill(pid, SIGKILL);
  return started;
}

// SIGKILL gives the agent no chance to say goodbye, as when a device loses power. Only the
// creating process of a lab that is not persistent waits here, because waitpid works on a
// process's own children. False means that no agent was running.
bool DeviceLab::StopAgent(std::size_t index) {
  pid_t pid = agentPids_.at(index);
  if (pid <= 0) return false;
  kill(pid, SIGKILL);
  if (owner_ && !persistent_) waitpid(pid, nullptr, 0);
  agentPids_[index] = -1;
  return true;
}

// Refused while the agent runs and in an attached lab. The restarted agent has 10 seconds to open
// its ports, and the return value covers that wait.
bool DeviceLab::StartAgent(std::size_t index) {
  if (agentPids_.at(index) > 0 || !owner_) return false;
  return SpawnAgent(index) && WaitForAgent(index, std::chrono::steady_clock::now() + std::chrono::seconds(10), nullptr);
}

// An agent logs its version line once its ports are open.
bool DeviceLab::WaitForAgent(std::size_t index, std::chrono::steady_clock::time_point deadline,
                             std::string* whyNot) {
  const std::string log = folder_ + "/d" + std::to_string(index) + "/log";
  for (;;) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("NET-SNMP version") != std::string::npos) return true;
    const pid_t pid = agentPids_[index];
    // An agent that is our child would remain as a zombie and still look alive to ProcessAlive, so
    // waitpid is asked, which also reaps it. For a persistent lab the process table is all that is
    // consulted.
    const bool exited = persistent_ ? !ProcessAlive(pid) : waitpid(pid, nullptr, WNOHANG) == pid;
    if (exited || std::chrono::steady_clock::now() > deadline) {
      // After a timeout the pid is kept, because the agent still runs and TearDown has to end it.
      // An agent that has exited is cleared, since its pid may be given to another process.
      if (exited) agentPids_[index] = -1;
      if (whyNot) *whyNot = "snmpd of device " + std::to_string(index) + " did not start; its log:\n" + text;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void DeviceLab::TearDown() {
  // All agents are signalled before the first wait, so they shut down at the same time. Each then
  // gets up to 200 times 5 ms, one second, before it is killed.
  for (pid_t pid : agentPids_)
    if (pid > 0) kill(pid, SIGTERM);
  for (pid_t& pid : agentPids_) {
    if (pid <= 0) continue;
    bool gone = false;
    for (int tries = 0; tries < 200 && !gone; ++tries) {
      gone = persistent_ ? !ProcessAlive(pid) : waitpid(pid, nullptr, WNOHANG) == pid;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!gone) {
      kill(pid, SIGKILL);
      if (!persistent_) waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  // The remaining processes are found through their namespaces, as their pids are recorded
  // nowhere: vde programs in the bridge's, the sprayer in its own, raw ports in the devices'. This
  // has to come before the namespaces are deleted, as the lookup needs their names.
  KillNamespaceProcesses(BridgeNamespace());
  KillNamespaceProcesses(SprayerNamespace());
  for (std::size_t i = 0; i < devices_.size(); ++i)
    if (devices_[i].rawPort) KillNamespaceProcesses(DeviceNamespace(i));
  std::vector<std::string> names{BridgeNamespace(), WorkstationNamespace()};
  if (fs::exists("/run/netns/" + SprayerNamespace())) names.push_back(SprayerNamespace());
  for (std::size_t i = 0; i < devices_.size(); ++i) names.push_back(DeviceNamespace(i));
  // Results are ignored, so that a lab built only in part is removed as far as it exists. The
  // virtual cables need no step of their own, since they go with their namespaces.
  for (const std::string& name : names) Ip({"netns", "del", name});
  std::error_code ignored;
  fs::remove_all("/etc/netns/" + WorkstationNamespace(), ignored);
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

// Only the creator of a lab that is not persistent removes it here. An attached object just goes
// away, which keeps the lab alive for the outer process, and a persistent lab waits for Destroy.
DeviceLab::~DeviceLab() {
  if (owner_ && !persistent_ && !prefix_.empty()) TearDown();
}

bool DeviceLab::Destroy(const std::string& stateFile) {
  DeviceLab lab;
  if (!lab.LoadState(stateFile)) return false;
  lab.persistent_ = true;  // the agents are not our children
  lab.TearDown();
  return true;
}

std::unique_ptr<DeviceLab> DeviceLab::Attach(const std::string& stateFile, std::string* whyNot) {
  std::unique_ptr<DeviceLab> lab(new DeviceLab);
  if (!lab->LoadState(stateFile)) {
    if (whyNot) *whyNot = "cannot read the lab state file " + stateFile;
    return nullptr;
  }
  // What an attached lab starts (a sprayer) lives as long as the lab.
  lab->persistent_ = lab->prefix_.rfind(kPersistentPrefix, 0) == 0;
  return lab;
}

// State file: one "key hex..." line per field; a device block starts with
// "device" and lists its fields.
bool DeviceLab::WriteState() const {
  // Texts are written as hex, so spaces and line breaks in them cannot split a field. A field that
  // may be empty gets an "x" in front: without it an empty privacy protocol would vanish, and the
  // reader would take the next field in its place. The numbers after "flags" are read back by
  // position, so LoadState has to change with them.
  std::ofstream out(stateFile_);
  out << "prefix " << Hex(prefix_) << "\nfolder " << Hex(folder_) << "\n";
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    const LabDevice& d = devices_[i];
    out << "device\n"
        << "name " << Hex(d.name) << "\nmodel " << Hex(d.model) << "\nlocation " << Hex(d.location)
        << "\nsysobjectid " << Hex(d.sysObjectId) << "\ncommunity " << Hex(d.community) << "\ndeviceid x"
        << Hex(d.deviceId) << "\nflags " << d.ipv4 << " " << d.ipv6 << " " << d.subnet << " " << d.agent << " "
        << agentPids_[i] << " " << d.printer << " " << d.rawPort << "\n";
    for (const V3User& u : d.v3Users)
      out << "user " << Hex(u.name) << " " << Hex(u.auth) << " " << Hex(u.authPassword) << " x" << Hex(u.priv) << " "
          << Hex(u.privPassword) << "\n";
    for (const auto& [oid, value] : d.extraOids) out << "oid " << Hex(oid) << " x" << Hex(value) << "\n";
    for (const auto& [name, value] : d.extendOutputs) out << "extend " << Hex(name) << " x" << Hex(value) << "\n";
  }
  return static_cast<bool>(out);
}

bool DeviceLab::LoadState(const std::string& stateFile) {
  std::ifstream in(stateFile);
  if (!in) return false;
  stateFile_ = stateFile;
  std::string line;
  // Removes the "x" that WriteState puts before fields that may be empty: "x" gives an empty text
  // and "x4c" gives "L". As x is not a hex digit, the mark cannot be confused with data.
  auto unx = [](std::string text) { return Unhex(text.empty() ? text : text.substr(text[0] == 'x' ? 1 : 0)); };
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, a, b, c, d, e;
    fields >> key;
    // Each "device" line appends a device, and the lines after it fill that last one, so their
    // order in the file matters. Its user list is emptied first, because the saved users are
    // appended and would otherwise join any that LabDevice starts with. Device fields before the
    // first "device" line are skipped.
    if (key == "prefix") fields >> a, prefix_ = Unhex(a);
    else if (key == "folder") fields >> a, folder_ = Unhex(a);
    else if (key == "device") devices_.emplace_back(), devices_.back().v3Users.clear(), agentPids_.push_back(-1);
    else if (devices_.empty()) continue;
    else if (key == "name") fields >> a, devices_.back().name = Unhex(a);
    else if (key == "model") fields >> a, devices_.back().model = Unhex(a);
    else if (key == "location") fields >> a, devices_.back().location = Unhex(a);
    else if (key == "sysobjectid") fields >> a, devices_.back().sysObjectId = Unhex(a);
    else if (key == "community") fields >> a, devices_.back().community = Unhex(a);
    else if (key == "deviceid") fields >> a, devices_.back().deviceId = unx(a);
    else if (key == "flags") {
      // A line that ends early leaves the remaining values at these defaults.
      int ipv4 = 1, ipv6 = 1, subnet = 0, agent = 1, pid = -1, printer = 1, rawPort = 0;
      fields >> ipv4 >> ipv6 >> subnet >> agent >> pid >> printer >> rawPort;
      devices_.back().printer = printer;
      devices_.back().rawPort = rawPort;
      devices_.back().ipv4 = ipv4;
      devices_.back().ipv6 = ipv6;
      devices_.back().subnet = subnet;
      devices_.back().agent = agent;
      agentPids_.back() = pid;
    } else if (key == "user") {
      fields >> a >> b >> c >> d >> e;
      devices_.back().v3Users.push_back(V3User{Unhex(a), Unhex(b), Unhex(c), unx(d), Unhex(e)});
    } else if (key == "oid") {
      fields >> a >> b;
      devices_.back().extraOids[Unhex(a)] = unx(b);
    } else if (key == "extend") {
      fields >> a >> b;
      devices_.back().extendOutputs[Unhex(a)] = unx(b);
    }
  }
  // Every namespace name is built from the prefix, so a state without one is useless and counts as
  // unreadable.
  return !prefix_.empty();
}

// Without `output` the command writes to the caller's stdout, which is how the output of the inner
// test run appears in the outer one. The result is the command's exit code, or -1 if it could not
// be run or was killed.
int DeviceLab::RunInWorkstation(const std::vector<std::string>& argv, std::string* output) const {
  std::vector<std::string> command{"ip", "netns", "exec", WorkstationNamespace()};
  command.insert(command.end(), argv.begin(), argv.end());
  return RunProgram(command, output);
}

// ---- conditions of the workstation's link ----

namespace {

constexpr const char* kLossTable = "devicelab_link";

// %g drops trailing zeros: 50.0 gives "50" and 12.5 gives "12.5". The texts go into wirefilter's
// options as well as into Describe.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Runs a shell command line in a namespace; its output goes to its own redirections.
int RunShellIn(const std::string& netns, const std::string& commandLine) {
  return RunProgram({"ip", "netns", "exec", netns, "sh", "-c", commandLine});
}

bool LinkUp(const std::string& netns, const std::string& device) {
  std::string listing;
  // LOWER_UP reports the carrier. A tap interface has one only while a program holds it open, so
  // this shows whether vde_switch and wirefilter have really attached.
  return RunProgram({"ip", "-n", netns, "-o", "link", "show", device}, &listing) == 0 &&
         listing.find("LOWER_UP") != std::string::npos;
}

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string Tail(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

std::string LinkConditions::Describe() const {
  // Names only the conditions that are set: a round trip of 100 and a loss of 1.5 give "rtt 100
  // ms, loss 1.5 % each way". Without any the text is "plain".
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (roundTripMs > 0) add("rtt " + Number(roundTripMs) + " ms");
  if (jitterMs > 0) add("jitter " + Number(jitterMs) + " ms");
  if (lossPercent > 0) add("loss " + Number(lossPercent) + " % each way");
  if (dropEveryNthAnswer > 0) add("every " + std::to_string(dropEveryNthAnswer) + ". answer of each device dropped");
  if (dropEveryNthRequest > 0) add("every " + std::to_string(dropEveryNthRequest) + ". request dropped");
  return text.empty() ? "plain" : text;
}

// Takes the link options with their values out of `args` and leaves the others in their order, so
// that the caller can parse what remains. On an error `args` is unchanged, but `link` may already
// hold the options before the bad one.
bool TakeLinkOptions(std::vector<std::string>& args, LinkConditions& link, std::string* whyNot) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    const bool known = option == "--rtt" || option == "--jitter" || option == "--loss" ||
                       option == "--drop-every-answer" || option == "--drop-every-request";
    if (!known) {
      rest.push_back(option);
      continue;
    }
    if (i + 1 == args.size()) {
      if (whyNot) *whyNot = option + " needs a value";
      return false;
    }
    const std::string& text = args[++i];
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool whole = option.rfind("--drop", 0) == 0;
    // !(value >= 0) also rejects NaN, which a plain comparison with < 0 would let through, and
    // *end catches trailing text as in "5ms". The upper limit is tested before the cast to int, so
    // the cast cannot overflow. Counts have to be whole numbers: "--drop-every-answer 2.5" is
    // refused.
    if (text.empty() || *end != '\0' || !(value >= 0) || value > 60000 || (option == "--loss" && value > 100) ||
        (whole && value != static_cast<int>(value))) {
      if (whyNot) *whyNot = "bad value for " + option + ": " + text;
      return false;
    }
    if (option == "--rtt") link.roundTripMs = value;
    else if (option == "--jitter") link.jitterMs = value;
    else if (option == "--loss") link.lossPercent = value;
    else if (option == "--drop-every-answer") link.dropEveryNthAnswer = static_cast<int>(value);
    else link.dropEveryNthRequest = static_cast<int>(value);
  }
  args = rest;
  return true;
}

bool DeviceLab::SetLinkConditions(const LinkConditions& link, std::string* whyNot) const {
  // Both steps first remove what an earlier call set up, so the new conditions replace the old
  // ones, and plain conditions restore the undisturbed link. If the delay fails, the loss rules
  // stay as they were.
  return SetDelay(link, whyNot) && SetLoss(link, whyNot);
}

// The delayed path: ws -> wsbr -> tapws -> vde_switch (hub) -> wirefilter ->
// taplab -> br0. wirefilter delays each direction by half the round trip,
// varied by half the jitter; it keeps the packets in order. It runs behind
// `sleep infinity |` because it ends when its console input ends.
bool DeviceLab::SetDelay(const LinkConditions& link, std::string* whyNot) const {
  const std::string bridgeNs = BridgeNamespace();
  const std::string folder = folder_ + "/link";
  // Ends the vde programs of an earlier delay, which hold the tap interfaces open, before those
  // interfaces are deleted.
  KillNamespaceProcesses(bridgeNs);
  std::string listing;
  RunProgram({"ip", "-n", bridgeNs, "-o", "link", "show"}, &listing);
  // A sprayer may be attached to wsbr, which is about to be deleted, so it is moved back to br0
  // first. `ip` lists a veth as name@peer, hence the "@" in the search.
  const std::string sprayerBack = listing.find(" sp@") != std::string::npos ? "link set sp master br0\n" : "";
  if (listing.find(" wsbr:") != std::string::npos &&
      !IpBatch(bridgeNs, sprayerBack + "link set ws master br0\nlink del tapws\nlink del taplab\nlink del wsbr\n",
               whyNot))
    return false;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  // Without a delay the work is done: the lines above have put the workstation back on br0.
  if (!link.HasDelay()) return true;

  for (const char* program : {"vde_switch", "wirefilter"})
    if (FindProgram(program).empty()) {
      if (whyNot) *whyNot = std::string(program) + " is missing (Debian packages vde-switch, vde-wirefilter)";
      return false;
    }
  fs::create_directories(folder, ignored);
  if (!IpBatch(bridgeNs,
               "link add wsbr type bridge mcast_snooping 0\n"
               "link set wsbr up\n"
               "tuntap add tapws mode tap\n"
               "tuntap add taplab mode tap\n"
               "link set tapws master wsbr up\n"
               "link set taplab master br0 up\n"
               "link set ws master wsbr\n",
               whyNot))
    return false;
  const std::string sock = folder + "/switch";
  // Each packet crosses the filter once per direction, so each crossing gets half: a round trip of
  // 100 with a jitter of 10 gives "50+5U".
  const std::string delay = Number(link.roundTripMs / 2) + "+" + Number(link.jitterMs / 2) + "U";
  // The switch detaches itself, so the exit code alone does not prove that it is ready. Its
  // control socket is awaited too, because wirefilter connects there next.
  if (RunShellIn(bridgeNs, "vde_switch --daemon --hub --tap tapws --sock " + sock + " -p " + folder +
                               "/switch.pid </dev/null >" + folder + "/switch.log 2>&1") != 0 ||
      !WaitUntil([&] { return fs::exists(sock + "/ctl"); }, std::chrono::seconds(5))) {
    if (whyNot) *whyNot = "vde_switch did not start: " + Tail(folder + "/switch.log");
    return false;
  }
  // setsid -f puts the pipeline into the background and lets the shell return at once. Both taps
  // have to show a carrier before the path can carry packets, so a true result means that it is
  // complete.
  if (RunShellIn(bridgeNs, "setsid -f sh -c 'sleep infinity | wirefilter -v " + sock + ":tap://taplab -d " + delay +
                               "' </dev/null >" + folder + "/wirefilter.log 2>&1") != 0 ||
      !WaitUntil([&] { return LinkUp(bridgeNs, "tapws") && LinkUp(bridgeNs, "taplab"); }, std::chrono::seconds(5))) {
    if (whyNot) *whyNot = "wirefilter did not connect: " + Tail(folder + "/wirefilter.log");
    return false;
  }
  return true;
}

// Loss: one nftables table of the netdev family on the workstation's eth0.
bool DeviceLab::SetLoss(const LinkConditions& link, std::string* whyNot) const {
  if (FindProgram("nft").empty()) {
    if (!link.HasLoss()) return true;  // nothing to remove without nft either
    if (whyNot) *whyNot = "nft is missing (Debian package nftables)";
    return false;
  }
  std::ostringstream rules;
  // Deleting a table that does not exist would be an error, so it is added first and then deleted,
  // which works in either case. nft applies its input as one transaction, so no packet passes
  // between the old rules and the new ones.
  rules << "add table netdev " << kLossTable << "\ndelete table netdev " << kLossTable << "\n";
  if (link.HasLoss()) {
    // Each rule's numgen keeps a counter of its own, which only the packets
    // that reach it (those its earlier matches let through) advance.
    auto everyNth = [](const std::string& match, int n) {
      // The counter runs 0, 1, ..., n - 1 and starts over. For n = 3 the packet that draws 2 is
      // dropped, which is the 3rd, 6th and 9th; for n = 1 every packet is.
      return "    " + match + " numgen inc mod " + std::to_string(n) + " == " + std::to_string(n - 1) + " drop\n";
    };
    // Answers are counted per device (its MAC stands for all its addresses),
    // so how the devices' answers interleave never decides which device
    // loses which: each loses every n-th answer of its own.
    std::string answers, requests;
    if (link.dropEveryNthAnswer > 0)
      for (std::size_t i = 0; i < devices_.size(); ++i)
        answers += everyNth("ether saddr " + DeviceMac(i) + " udp sport 161", link.dropEveryNthAnswer);
    if (link.dropEveryNthRequest > 0) requests = everyNth("udp dport 161", link.dropEveryNthRequest);
    // The counted rules stand before the random one, so random loss does not disturb the count.
    // Answers are seen at ingress and requests at egress, both from the workstation's point of
    // view.
    auto chain = [&](const char* hook, const std::string& counted) {
      rules << "  chain " << hook << " {\n    type filter hook " << hook << " device \"" << kWorkstationInterface
            << "\" priority 0; policy accept;\n"
            << counted;
      // The draw is from 0 to 9999, so a percentage is scaled by 100 and rounded: 1.5 % drops on
      // draws below 150. As both chains get the rule, a request and its answer each run the risk.
      if (link.lossPercent > 0)
        rules << "    meta protocol { ip, ip6 } numgen random mod 10000 < "
              << static_cast<int>(link.lossPercent * 100 + 0.5) << " drop\n";
      rules << "  }\n";
    };
    rules << "table netdev " << kLossTable << " {\n";
    chain("ingress", answers);
    chain("egress", requests);
    rules << "}\n";
  }
  const std::string text = rules.str();
  std::string output;
  if (RunProgram({"ip", "netns", "exec", WorkstationNamespace(), "nft", "-f", "-"}, &output, &text) != 0) {
    if (whyNot) *whyNot = "nft refused the rules:\n" + text;
    return false;
  }
  return true;
}

// ---- the sprayer ----

namespace {

constexpr const char* kSprayerMac = "02:1a:b0:02:00:01";

// One BER element at `at` with the given tag: where its content starts and
// how long it is. False when it is not there or overruns the message.
bool ReadElement(const unsigned char* message, std::size_t size, std::size_t at, unsigned char tag,
                 std::size_t& content, std::size_t& length) {
  // The tag and the first length byte have to lie within the message before either is used.
  if (at + 2 > size || message[at] != tag) return false;
  std::size_t head = 2;
  length = message[at + 1];
  // With the high bit set, the lower seven bits give the number of length bytes that follow: 82 01
  // 04 means 0x0104, a length of 260, with the content 4 bytes after the tag. Two such bytes are
  // enough for any UDP datagram; the indefinite form, 0x80, is refused.
  if (length & 0x80) {
    const std::size_t bytes = length & 0x7f;
    if (bytes == 0 || bytes > 2 || at + 2 + bytes > size) return false;
    length = 0;
    for (std::size_t i = 0; i < bytes; ++i) length = length << 8 | message[at + 2 + i];
    head += bytes;
  }
  content = at + head;
  return content + length <= size;
}

// Turns a GET or GETNEXT request into an answer in place: for SNMPv1/v2c a
// GetResponse, for SNMPv3 with a plain scoped PDU (a discovery probe) a
// Report. False for anything else. No allocation: runs in a forked child.
bool AnswerInPlace(unsigned char* message, std::size_t size) {
  // Walks over the fields before the PDU and then changes nothing but the PDU's tag byte. All
  // lengths stay valid, and the request ID stays in place, so the sender can match the answer to
  // its request.
  std::size_t at = 0, length = 0;
  if (!ReadElement(message, size, 0, 0x30, at, length)) return false;
  std::size_t versionAt = at;
  if (!ReadElement(message, size, versionAt, 0x02, at, length) || length != 1) return false;
  const unsigned char version = message[at];
  at += length;
  auto skip = [&](unsigned char tag) {
    std::size_t content = 0;
    if (!ReadElement(message, size, at, tag, content, length)) return false;
    at = content + length;
    return true;
  };
  unsigned char answer = 0;
  if (version <= 1) {
    if (!skip(0x04)) return false;  // community
    answer = 0xa2;
  } else if (version == 3) {
    std::size_t scoped = 0;
    // Passes the header data and the security parameters, then enters the scoped PDU. An encrypted
    // one is an octet string and not a sequence, so it fails here and the request goes unanswered.
    if (!skip(0x30) || !skip(0x04) || !ReadElement(message, size, at, 0x30, scoped, length)) return false;
    at = scoped;
    if (!skip(0x04) || !skip(0x04)) return false;  // context engine ID and name
    answer = 0xa8;
  } else {
    return false;
  }
  if (at >= size || (message[at] != 0xa0 && message[at] != 0xa1)) return false;
  message[at] = answer;
  return true;
}

// The sprayer's loop, in its namespace: every request to a broadcast
// address (last byte 255) is answered from each sprayed address; requests
// to the sprayed addresses themselves are read and dropped. Only system
// calls: it runs in a child forked from a threaded program.
[[noreturn]] void SprayForever(int socketFd, std::size_t addresses) {
  for (;;) {
    unsigned char buffer[4096];
    alignas(cmsghdr) unsigned char control[256];
    sockaddr_in from{};
    iovec data{buffer, sizeof buffer};
    msghdr request{};
    request.msg_name = &from;
    request.msg_namelen = sizeof from;
    request.msg_iov = &data;
    request.msg_iovlen = 1;
    request.msg_control = control;
    // recvmsg overwrites the lengths in `request`, which is why the whole structure is set up anew
    // for each datagram.
    request.msg_controllen = sizeof control;
    const ssize_t received = recvmsg(socketFd, &request, 0);
    if (received <= 0) continue;
    in_addr destination{};
    // The socket is bound to every address, so the address a datagram was sent to is known only
    // from the IP_PKTINFO control message.
    for (cmsghdr* c = CMSG_FIRSTHDR(&request); c; c = CMSG_NXTHDR(&request, c))
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO)
        destination = reinterpret_cast<in_pktinfo*>(CMSG_DATA(c))->ipi_addr;
    if ((ntohl(destination.s_addr) & 0xff) != 0xff) continue;  // a sprayed address: silence
    if (!AnswerInPlace(buffer, static_cast<std::size_t>(received))) continue;
    for (std::size_t i = 0; i < addresses; ++i) {
      alignas(cmsghdr) unsigned char source[CMSG_SPACE(sizeof(in_pktinfo))] = {};
      data.iov_len = static_cast<std::size_t>(received);
      // The copy keeps the sender's address from recvmsg as the destination. The control data has
      // to be replaced, because it still describes the received packet.
      msghdr answer = request;  // back to the sender, from a sprayed address
      answer.msg_flags = 0;
      answer.msg_control = source;
      answer.msg_controllen = sizeof source;
      cmsghdr* c = CMSG_FIRSTHDR(&answer);
      c->cmsg_level = IPPROTO_IP;
      c->cmsg_type = IP_PKTINFO;
      c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
      // ipi_spec_dst chooses the source address of the outgoing datagram, so one socket can speak
      // for all the addresses. Index 254 gives 198.18.3.1. The zero interface index leaves the
      // choice of interface to the routing.
      in_pktinfo info{};
      // 198.18.2.1 ... 198.18.2.254, 198.18.3.1 ...: as DeviceLab::SprayedAddress.
      info.ipi_spec_dst.s_addr = htonl((198u << 24) | (18u << 16) | ((2 + i / 254) << 8) | (i % 254 + 1));
      std::memcpy(CMSG_DATA(c), &info, sizeof info);
      sendmsg(socketFd, &answer, 0);
    }
  }
}

}  // namespace

std::string DeviceLab::SprayedAddress(std::size_t index) {
  return "198.18." + std::to_string(2 + index / 254) + "." + std::to_string(index % 254 + 1);
}

// Adds one namespace that holds all the sprayed addresses and answers for them through a single
// socket. With kWorkstation it sits before the delay, so its answers arrive without it, which
// requires that SetDelay has already made wsbr.
bool DeviceLab::StartSprayer(std::size_t addresses, std::string* whyNot, SprayerSide side) const {
  if (addresses == 0 || addresses > kMaxSprayedAddresses) {
    if (whyNot) *whyNot = "a sprayer has 1 to " + std::to_string(kMaxSprayedAddresses) + " addresses";
    return false;
  }
  std::string bridge = "br0";
  if (side == SprayerSide::kWorkstation) {
    std::string listing;
    RunProgram({"ip", "-n", BridgeNamespace(), "-o", "link", "show"}, &listing);
    if (listing.find(" wsbr:") == std::string::npos) {
      if (whyNot) *whyNot = "the workstation's side of the link needs a delayed link";
      return false;
    }
    bridge = "wsbr";
  }
  const std::string ns = SprayerNamespace();
  std::ostringstream sprayer, workstation;
  sprayer << "link set lo up\nlink set eth0 addrgenmode none\nlink set eth0 address " << kSprayerMac
          << "\nlink set eth0 up\n";
  for (std::size_t i = 0; i < addresses; ++i) {
    sprayer << "addr add " << SprayedAddress(i) << "/32 dev eth0\n";
    workstation << "neigh replace " << SprayedAddress(i) << " lladdr " << kSprayerMac << " dev eth0 nud permanent\n";
  }
  sprayer << "route add default dev eth0\nneigh replace " << kWorkstationIpv4 << " lladdr " << kWorkstationMac
          << " dev eth0 nud permanent\n";
  workstation << "addr del " << kWorkstationIpv4 << "/24 dev eth0\naddr add " << kWorkstationIpv4
              << "/22 dev eth0\nroute replace default dev eth0\n";
  if (!Ip({"netns", "add", ns}, whyNot) ||
      !IpBatch(BridgeNamespace(), "link add sp type veth peer name eth0 netns " + ns + "\nlink set sp master " + bridge + " up\n",
               whyNot) ||
      !IpBatch(ns, sprayer.str(), whyNot) || !IpBatch(WorkstationNamespace(), workstation.str(), whyNot))
    return false;

  // The same handshake as in SpawnRawPort: the child sends a byte once its socket is bound, and
  // its death closes the pipe, which ends the wait early.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    if (whyNot) *whyNot = "cannot make a pipe";
    return false;
  }
  pid_t pid = ForkIntoNamespace("/run/netns/" + ns, persistent_);
  if (pid == 0) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(161);
    // IP_PKTINFO is essential: SprayForever relies on it to tell broadcasts from requests to
    // single addresses.
    if (fd < 0 || setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
      _exit(125);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(124);
    SprayForever(fd, addresses);
  }
  close(ready[1]);
  char byte = 0;
  pollfd entry{ready[0], POLLIN, 0};
  const bool started = pid > 0 && poll(&entry, 1, 5000) == 1 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!started) {
    if (pid > 0) kill(pid, SIGKILL);
    if (whyNot) *whyNot = "the sprayer did not start";
    return false;
  }
  return true;
}

// Called twice for each test. The outer run creates the lab and starts this same program in the
// workstation; the inner run finds the variable set, attaches and executes `body`. Code of the
// test that precedes this call therefore runs in both processes.
void RunLabTest(const std::vector<LabDevice>& devices, const std::function<void(const DeviceLab&)>& body) {
  std::string why;
  if (const char* stateFile = std::getenv(kInsideVariable)) {
    std::unique_ptr<DeviceLab> lab = DeviceLab::Attach(stateFile, &why);
    ASSERT_TRUE(lab) << why;
    body(*lab);
    return;
  }
  if (!LabAvailable(&why)) GTEST_SKIP() << why;
  std::unique_ptr<DeviceLab> lab = DeviceLab::Create(devices, &why);
  ASSERT_TRUE(lab) << why;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Names exactly the current test, so the inner run executes no other.
  std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  std::error_code error;
  std::string self = fs::read_symlink("/proc/self/exe", error).string();
  ASSERT_FALSE(self.empty()) << "cannot find the test program";
  // GTEST_OUTPUT is removed because the inner run would otherwise write its report over that of
  // the outer one. Disabled tests are allowed, since a test that the outer run was told to execute
  // would otherwise be left out inside and count as passed.
  int rc = lab->RunInWorkstation({"env", "-u", "GTEST_OUTPUT", std::string(kInsideVariable) + "=" + lab->StateFile(),
                                  self, "--gtest_filter=" + filter, "--gtest_also_run_disabled_tests"});
  EXPECT_EQ(rc, 0) << "the test body failed inside the lab workstation (see its output above)";
}

}  // namespace lab

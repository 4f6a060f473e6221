// devsim: a simulated bus of the supported devices in its own process.
//
//   devsim --root DIR [--log FILE] [--usb-timing] DEVICE...
//
// Builds the fake hidraw tree under DIR with the given devices plugged, then reads commands
// on standard input (see devsim_commands.h) and answers each on standard output with "ok"
// or "error: ...". Its own messages ("devsim: serving under DIR", errors) go to standard
// error; --help prints the usage on standard output.
// Ends on end of input, SIGINT or SIGTERM, and removes its tree.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/unique_fd.h"
#include "sim/device_catalog.h"
#include "sim/devsim_commands.h"
#include "sim/sim_bus.h"

namespace fs = std::filesystem;
using lumvey::sim::SimBus;

namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: devsim --root DIR [--log FILE] [--usb-timing] DEVICE...\n"
      << "devices: " << lumvey::sim::DeviceNameList() << "\n"
      << "Takes commands on standard input and answers each on standard output (\"ok\" or\n"
      << "\"error: ...\"); its own messages go to standard error, the wire log to --log FILE.\n";
}

// A wrong command line: the message and the usage on standard error, exit status 2.
int Usage(const char* message) {
  std::cerr << "devsim: " << message << "\n";
  PrintUsage(std::cerr);
  return 2;
}

// The directories of the tree that did not exist before devsim started, deepest first.
std::vector<fs::path> DirectoriesToTidy(const fs::path& root) {
  std::vector<fs::path> candidates = {root / "sys/devices/lumvey-sim", root / "sys/class/hidraw", root / "sys/class",
                                      root / "sys/devices", root / "sys", root / "dev", root};
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& p : candidates)
    if (!fs::exists(p, ec)) out.push_back(p);
  return out;
}

void TidyTree(const std::vector<fs::path>& created) {
  std::error_code ec;
  for (const auto& p : created) {
    if (p.filename() == "lumvey-sim") fs::remove_all(p, ec);  // only the simulator writes there
    else fs::remove(p, ec);                                   // removed only when empty
  }
}

void Reply(const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, logFile;
  bool usbTiming = false;
  std::vector<std::string> devices;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) root = argv[++i];
    else if (a == "--log" && i + 1 < argc) logFile = argv[++i];
    else if (a == "--usb-timing") usbTiming = true;
    else if (a == "--help" || a == "-h") return PrintUsage(std::cout), 0;
    else if (!a.empty() && a[0] == '-') return Usage(("unknown option " + a).c_str());
    else if (!lumvey::sim::FindDeviceKind(a)) return Usage(("unknown device " + a).c_str());
    else devices.push_back(a);
  }
  if (root.empty()) return Usage("--root is required");
  std::error_code ec;
  const fs::path rootPath = fs::absolute(root, ec);
  if (ec || rootPath.lexically_normal() == rootPath.root_path())
    return Usage("--root must name a directory other than /");

  // Signals are taken through a signalfd so that the bus's threads never see them.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &mask, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const lumvey::files::UniqueFd signals(signalfd(-1, &mask, SFD_CLOEXEC));
  const int sigFd = signals.Get();

  const auto created = DirectoriesToTidy(rootPath);
  fs::create_directories(rootPath, ec);
  int status = 0;
  {
    lumvey::sim::SimBusOptions options;
    options.logFile = logFile;
    options.usbTiming = usbTiming;
    options.logInMemory = false;  // a long session would only grow
    SimBus bus(rootPath.string(), options);
    if (!logFile.empty() && !bus.LogFileOpen()) {
      std::cerr << "devsim: cannot open the log file " << logFile << "\n";
      status = 1;
    }
    for (const auto& d : devices) {
      std::string error;
      if (status == 0 && !bus.Plug(d, &error)) {
        std::cerr << "devsim: " << error << "\n";
        status = 1;
      }
    }
    if (status == 0) std::cerr << "devsim: serving under " << rootPath.string() << "\n";

    std::string pending;
    bool running = status == 0;
    while (running) {
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sigFd, POLLIN, 0}};
      if (poll(fds, sigFd >= 0 ? 2 : 1, -1) < 0) continue;
      if (sigFd >= 0 && (fds[1].revents & POLLIN)) break;
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) running = false;
        else pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
          std::string line = pending.substr(0, nl);
          pending.erase(0, nl + 1);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          Reply(lumvey::sim::RunDevsimCommand(bus, line));
        }
        if (!running && !pending.empty()) Reply(lumvey::sim::RunDevsimCommand(bus, pending));
      }
    }
  }  // the bus unplugs every device here: devnodes and sysfs entries vanish
  TidyTree(created);
  return status;
}

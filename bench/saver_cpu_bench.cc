// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen saver's show costs in processor time while it runs: AphoraSS /s, moving its
// picture on the display's frame clock, beside the same show driven as a literal idle loop (the
// picture moved one step per pass of the message loop, the loop kept busy by a message posted to
// itself at every pass), beside AphoraSS --root as XScreenSaver starts it and two of
// XScreenSaver's own text hacks (phosphor, fontglide). Each show runs in its own process on the X
// server of $DISPLAY for a fixed time; the figures are its own processor time and the X server's
// (XSERVER_PID), as a percentage of one core. scripts/bench-saver runs it on Xvfb at 1920 x 1080 for 20 seconds.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/database.h"
#include "engine/kivotable.h"
#include "library/saverstore.h"
#include "saver/saverstate.h"
#include "saver/scrn.h"
#include "tests/platform/test_folder.h"

extern char** environ;

namespace {

using namespace aphora;

// Processor time (user and system) of a process so far, in seconds; 0 when it is gone.
double CpuSeconds(pid_t pid) {
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Seconds() {
  const char* text = std::getenv("SAVER_BENCH_SECONDS");
  return text ? std::atof(text) : 20.0;
}

// A store of twenty picks and a registry that points to it, in a folder of the bench's own.
std::string PrepareFolder() {
  static const aphora::test::TTestFolder own;
  static std::string folder;
  if (!folder.empty()) return folder;
  folder = own.Path();
  kivo::TKivoDB db;
  CreateSaverStore(db, SaverStorePath(folder));
  kivo::TKivoTable table;
  OpenSaverStore(table, SaverStorePath(folder));
  for (int i = 1; i <= 20; ++i) {
    TSaverPick pick;
    pick.AuthorName = "Author " + std::to_string(i);
    pick.QText = "Quotation number " + std::to_string(i) + ": what we think, we become; the mind is everything.";
    AppendSaverPick(table, pick);
  }
  table.Close();
  std::ofstream(folder + "registry.reg") << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Main]\n"
                                         << "\"DataLocation\"=\"" << folder << "\"\n\"SsInterval\"=dword:00000005\n"
                                         << "\"SsMovement\"=dword:00000032\n";
  ::setenv("APHORA_REGISTRY", (folder + "registry.reg").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  return folder;
}

// The shows measured: the program as a user and as XScreenSaver start it, the literal idle loop,
// and two of XScreenSaver's own text hacks drawing on the root window.
enum TShow { kShow, kRoot, kIdleLoop, kPhosphor, kFontglide };

void ShowCpu(benchmark::State& state, TShow which) {
  PrepareFolder();
  const char* server = std::getenv("XSERVER_PID");
  const pid_t xserver = server ? pid_t(std::atoi(server)) : 0;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string hacks = "/usr/libexec/xscreensaver/";
  std::vector<std::string> arguments;
  switch (which) {
    case kShow: arguments = {APHORA_SAVER_PROGRAM, "/s"}; break;
    case kRoot: arguments = {APHORA_SAVER_PROGRAM, "--root"}; break;
    case kIdleLoop: arguments = {self, "--idle-loop-show"}; break;
    case kPhosphor: arguments = {hacks + "phosphor", "-root"}; break;
    case kFontglide: arguments = {hacks + "fontglide", "-root"}; break;
  }
  if (!std::filesystem::exists(arguments[0])) {
    state.SkipWithError((arguments[0] + " is not installed (Debian's xscreensaver-data-extra)").c_str());
    return;
  }
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t show = 0;
    if (::posix_spawn(&show, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("the show could not be started");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up is not the steady cost
    const double showBefore = CpuSeconds(show), serverBefore = CpuSeconds(xserver);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(Seconds()));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double showCpu = CpuSeconds(show) - showBefore, serverCpu = CpuSeconds(xserver) - serverBefore;
    ::kill(show, SIGTERM);
    ::waitpid(show, nullptr, 0);
    state.SetIterationTime(elapsed);
    state.counters["show_cpu_%"] = 100 * showCpu / elapsed;
    state.counters["xserver_cpu_%"] = xserver ? 100 * serverCpu / elapsed : -1;
  }
}
BENCHMARK_CAPTURE(ShowCpu, frame_clock, kShow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ShowCpu, xscreensaver_root, kRoot)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ShowCpu, literal_idle_loop, kIdleLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ShowCpu, stock_phosphor, kPhosphor)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ShowCpu, stock_fontglide, kFontglide)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The show as the description's idle handler drives it: a zero-time timer is the message the loop
// posts itself at every pass, and each pass moves the picture one step of SsMovement / 10000.
int IdleLoopShow(int argc, char** argv) {
  QApplication app(argc, argv);
  TScrn show;
  show.SpeedOverride = 0;  // no frame clock: the loop below moves the picture
  show.show();
  show.Motion.StepX = show.Motion.StepY = 50 / 10000.0;
  QTimer pass;
  QObject::connect(&pass, &QTimer::timeout, &show, [&show] {
    show.Motion.MoveStep();
    show.Image321->move(show.Motion.Left(), show.Motion.Top());
  });
  pass.start(0);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--idle-loop-show") return IdleLoopShow(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Preloaded into a windowed program (LD_PRELOAD), times the CPU its presenting thread spends on
// each frame, from the end of one SDL_RenderPresent to the end of the next, and prints mean,
// p99 and max at exit: the first second of frames (the window's start-up) apart from the rest,
// and exec to the first present on its own. Sleep between frames is not CPU and not counted.
// With PRESENT_TIMES_OVER=MS set, every frame above MS ms is listed too, with when it began and
// ended on the monotonic clock, to pick its samples out of `perf record -k mono`.
//   LD_PRELOAD=build/tools/libpresent-times.so build/app/nebula-flock --frames 600 --fps 60
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr size_t kStartFrames = 60;  // the first second at 60 fps

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double MonotonicS() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<double>& Frames() {
  static std::vector<double> frames;
  return frames;
}

// When each frame ended, on the monotonic clock (what `perf record -k mono` stamps samples with).
std::vector<double>& Ends() {
  static std::vector<double> ends;
  return ends;
}

void Report(const char* what, std::vector<double> ms) {
  if (ms.empty()) return;
  double sum = 0.0;
  for (double m : ms) sum += m;
  const size_t n = ms.size();
  const auto worst = std::max_element(ms.begin(), ms.end());
  const size_t at = static_cast<size_t>(worst - ms.begin());
  const double max = *worst;
  std::sort(ms.begin(), ms.end());
  std::fprintf(stderr, "present-times %-8s %5zu frames  mean %.3f ms  p99 %.3f ms  max %.3f ms (frame %zu)\n",
               what, n, sum / static_cast<double>(n), ms[std::min(n - 1, n * 99 / 100)], max, at);
}

void ReportAll() {
  const std::vector<double>& all = Frames();
  if (all.empty()) return;
  std::fprintf(stderr, "present-times exec to first present: %.3f ms of CPU\n", all[0]);
  const size_t split = std::min(all.size(), kStartFrames);
  Report("start-up", std::vector<double>(all.begin() + 1, all.begin() + static_cast<long>(split)));
  Report("steady", std::vector<double>(all.begin() + static_cast<long>(split), all.end()));
  if (const char* over = std::getenv("PRESENT_TIMES_OVER")) {
    const double limit = std::atof(over);
    for (size_t i = 1; i < all.size(); ++i)
      if (all[i] > limit)
        std::fprintf(stderr, "present-times frame %zu: %.3f ms, from %.6f to %.6f s\n", i, all[i],
                     Ends()[i - 1], Ends()[i]);
  }
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
  static double last = 0.0;
  // The lists first, so that they are destroyed after the report at exit, not before.
  static const bool registered = (Frames(), Ends(), std::atexit(ReportAll) == 0);
  auto real = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real) real(renderer);
  // A frame ends with its present: its CPU is from the end of the last one to here.
  const double now = ThreadCpuMs();
  if (registered) {
    Frames().push_back(now - last);
    Ends().push_back(MonotonicS());
  }
  last = now;
}

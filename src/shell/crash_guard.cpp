// The alarm in front of the display library's fatal-signal handler.
#include "shell/crash_guard.h"

#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

struct sigaction previous[kSignalCount];

int index_of(int sig) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kFatalSignals[i] == sig) return i;
  return -1;
}

// Only async-signal-safe calls: signal, alarm, raise.
void guard(int sig) {
  signal(SIGALRM, SIG_DFL);
  alarm(kCrashGuardSeconds);
  const int i = index_of(sig);
  const struct sigaction& p = previous[i < 0 ? 0 : i];
  if (i >= 0 && (p.sa_flags & SA_SIGINFO) == 0 && p.sa_handler != SIG_DFL &&
      p.sa_handler != SIG_IGN) {
    p.sa_handler(sig);
  }
  // No handler before us, or it returned: end the way the signal would.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void install_crash_guard() {
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction sa {};
    sa.sa_handler = guard;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_NODEFER;
    sigaction(kFatalSignals[i], &sa, &previous[i]);
  }
}

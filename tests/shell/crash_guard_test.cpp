// The crash guard: a fatal signal whose earlier handler hangs still ends
// the process (by the guard's alarm), and one whose earlier handler returns
// ends it by the signal itself. Each case runs in a child process.
#include "shell/crash_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void hang(int) {
  for (;;) pause();
}
void note_and_return(int) { (void)!write(STDERR_FILENO, "handler ran\n", 12); }

// Runs a child that installs `before`, then the guard, then raises SIGSEGV;
// returns its wait status.
int child_status(void (*before)(int)) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGSEGV, before);
    install_crash_guard();
    raise(SIGSEGV);
    _exit(0);  // not reached
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(CrashGuard, HangingHandlerIsEndedByTheAlarm) {
  const int status = child_status(hang);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGALRM);
}

TEST(CrashGuard, ReturningHandlerThenTheSignalEndsIt) {
  const int status = child_status(note_and_return);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

TEST(CrashGuard, NoHandlerBeforeIt) {
  const int status = child_status(SIG_DFL);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

}  // namespace

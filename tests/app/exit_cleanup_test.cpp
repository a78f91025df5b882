// The way out: quit_program ends the process with its status and the
// at-exit handler puts the standard 336 MHz clock back, only when another
// clock is in force. Each case runs in a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "controls/device.h"

namespace {

int report_fd = -1;

// Registered before exit_cleanup, so it runs after it: tells the parent
// what the handler programmed.
void report_device() {
  int values[2] = {device_log().count, current_cpu_clock()};
  if (write(report_fd, values, sizeof values) != sizeof values) _exit(97);
}

struct Result {
  int status;
  int writes;
  int clock;
};

Result quit_with_clock(int mhz, int status) {
  int fds[2];
  if (pipe(fds) != 0) return {-2, 0, 0};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    report_fd = fds[1];
    open_device();
    std::atexit(report_device);
    std::atexit(exit_cleanup);
    set_cpu_clock(mhz);
    device_log_clear();
    quit_program(status);
  }
  close(fds[1]);
  int values[2] = {-1, -1};
  ssize_t got = read(fds[0], values, sizeof values);
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (got != sizeof values) return {-3, 0, 0};
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, values[0], values[1]};
}

TEST(QuitProgram, RestoresTheStandardClockWhenAnotherIsInForce) {
  Result r = quit_with_clock(300, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.writes, 5);
  EXPECT_EQ(r.clock, 336);
}

TEST(QuitProgram, LeavesTheStandardClockAlone) {
  Result r = quit_with_clock(336, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.writes, 0);
  EXPECT_EQ(r.clock, 336);
}

TEST(QuitProgram, EndsWithTheGivenStatus) {
  Result r = quit_with_clock(336, 3);
  EXPECT_EQ(r.status, 3);
}

}  // namespace

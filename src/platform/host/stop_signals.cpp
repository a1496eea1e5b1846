// The stop flag, its pipe and the handlers.
#include "platform/host/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace upsift {
namespace {

volatile sig_atomic_t g_stop_requested = 0;
bool g_installed = false;
int g_pipe[2] = {-1, -1};

void on_stop_signal(int) {
  const int saved_errno = errno;
  g_stop_requested = 1;
  if (g_pipe[1] >= 0) {
    const char byte = 1;
    // The pipe is non-blocking: once full, it polls readable anyway.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void install_stop_signal_handlers() {
  if (g_installed) return;
  g_installed = true;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool stop_signal_handlers_installed() {
  return g_installed;
}

bool stop_requested() {
  return g_stop_requested != 0;
}

int stop_signal_fd() {
  return g_pipe[0];
}

}  // namespace upsift

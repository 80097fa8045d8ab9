#include "support/extra_x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals

extern char** environ;

namespace wqtest {
namespace {

constexpr int kDisplayNumberFd = 3;
constexpr auto kStartDeadline = std::chrono::seconds(30);

}  // namespace

// Xvfb picks the first free display number and writes it to the descriptor
// -displayfd names once it listens, so no number is guessed and no sleep
// is needed.
ExtraXDisplay::ExtraXDisplay(XListening listening) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], kDisplayNumberFd);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "Xvfb";
  std::string displayfd = "-displayfd";
  std::string fd = std::to_string(kDisplayNumberFd);
  std::string screen = "-screen";
  std::string screen_number = "0";
  std::string screen_size = "1920x1080x24";
  std::string tcp_listening = listening == XListening::kAlsoTcp ? "-listen" : "-nolisten";
  std::string tcp = "tcp";
  char* argv[] = {program.data(),     displayfd.data(),     fd.data(),  screen.data(), screen_number.data(),
                  screen_size.data(), tcp_listening.data(), tcp.data(), nullptr};
  const bool spawned = posix_spawnp(&server_, program.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (!spawned) server_ = -1;

  std::string number;
  const auto end = std::chrono::steady_clock::now() + kStartDeadline;
  pollfd readable{pipe_ends[0], POLLIN, 0};
  while (spawned && std::chrono::steady_clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    char byte = 0;
    if (read(pipe_ends[0], &byte, 1) != 1 || byte == '\n') break;
    number += byte;
  }
  close(pipe_ends[0]);
  if (!number.empty()) name_ = ":" + number;
}

ExtraXDisplay::~ExtraXDisplay() {
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

}  // namespace wqtest

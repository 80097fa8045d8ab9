#include "support/extra_x_display.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals
#include <vector>

#include "support/wait_until.h"

extern char** environ;

namespace wqtest {
namespace {

constexpr int kDisplayNumberFd = 3;
constexpr auto kStartDeadline = std::chrono::seconds(30);

// One authority record (big-endian lengths before each field) for any
// display of any host: a random key of the kind servers check by comparison.
std::string RandomKeyRecord() {
  const std::string name = "MIT-MAGIC-COOKIE-1";
  std::string key(16, '\0');
  std::random_device random;
  for (char& byte : key) byte = static_cast<char>(random());
  auto field = [](const std::string& bytes) {
    return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
  };
  return std::string("\xFF\xFF", 2) + field("") + field("") + field(name) + field(key);
}

}  // namespace

// Xvfb picks the first free display number and writes it to the descriptor
// -displayfd names once it listens, so no number is guessed and no sleep
// is needed. -noreset keeps the server from resetting whenever its last
// client leaves, which would refuse a test connecting in that moment.
ExtraXDisplay::ExtraXDisplay(ExtraXDisplayOptions options) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], kDisplayNumberFd);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> arguments = {"Xvfb",
                                        "-displayfd",
                                        std::to_string(kDisplayNumberFd),
                                        "-screen",
                                        "0",
                                        "1920x1080x" + std::to_string(options.depth),
                                        options.listening == XListening::kLocalSocket ? "-nolisten" : "-listen",
                                        "tcp",
                                        "-noreset"};
  // A number chosen here is told by no descriptor, and another server may
  // hold its lock file and local socket.
  if (options.listening == XListening::kTcpOnly) {
    arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
    arguments.insert(arguments.end(),
                     {":" + std::to_string(options.tcpNumber), "-nolock", "-nolisten", "unix", "-nolisten", "local"});
  }
  if (options.access == XAccess::kKeyHoldersOnly) {
    key_folder_.emplace();
    key_folder_->WriteFile("key", RandomKeyRecord());
    arguments.insert(arguments.end(), {"-auth", (key_folder_->path() / "key").string()});
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const bool spawned = posix_spawnp(&server_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (!spawned) server_ = -1;

  std::string number;
  const auto end = std::chrono::steady_clock::now() + kStartDeadline;
  pollfd readable{pipe_ends[0], POLLIN, 0};
  const bool told = spawned && options.listening != XListening::kTcpOnly;
  while (told && std::chrono::steady_clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    char byte = 0;
    if (read(pipe_ends[0], &byte, 1) != 1 || byte == '\n') break;
    number += byte;
  }
  close(pipe_ends[0]);
  if (!number.empty()) name_ = ":" + number;
  if (spawned && options.listening == XListening::kTcpOnly) AwaitTcpListener(options.tcpNumber);
}

// Ready once its port on this machine takes a connection.
void ExtraXDisplay::AwaitTcpListener(int number) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool listening = WaitUntil(
      [&] {
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        return connected;
      },
      kStartDeadline);
  if (listening) name_ = "localhost:" + std::to_string(number);
}

ExtraXDisplay::~ExtraXDisplay() { End(); }

bool ExtraXDisplay::End() {
  if (server_ <= 0) return false;
  kill(server_, SIGTERM);
  kill(server_, SIGCONT);  // a frozen server takes the end once it goes on
  const bool ended = waitpid(server_, nullptr, 0) == server_;
  server_ = -1;
  return ended;
}

bool ExtraXDisplay::Freeze() { return server_ > 0 && kill(server_, SIGSTOP) == 0; }

bool ExtraXDisplay::Thaw() { return server_ > 0 && kill(server_, SIGCONT) == 0; }

}  // namespace wqtest

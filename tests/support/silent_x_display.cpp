/*
 * Claims a loopback TCP port for the first free display number in the range and names it as an X
 * display. It accepts connections but never reads or answers them, holding each open until
 * destruction.
 */
#include "support/silent_x_display.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace wqtest {
namespace {

constexpr int kXPortBase = 6000;
// Display numbers no server of this machine is given.
constexpr int kFirstNumber = 300;
constexpr int kLastNumber = 399;

}  // namespace

SilentXDisplay::SilentXDisplay() {
  // The loop stops at the first successful bind, because name_ is then set. If every number fails,
  // listener_ stays -1 and name_ stays empty.
  for (int number = kFirstNumber; number <= kLastNumber && name_.empty(); ++number) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Display N listens on kXPortBase + N, so number 300 gives port 6300.
    address.sin_port = htons(static_cast<std::uint16_t>(kXPortBase + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 8) == 0) {
      name_ = "127.0.0.1:" + std::to_string(number);
    } else {
      close(listener_);
      listener_ = -1;
    }
  }
}

SilentXDisplay::~SilentXDisplay() {
  for (int client : clients_) close(client);
  if (listener_ >= 0) close(listener_);
}

int SilentXDisplay::TakeClients(std::chrono::milliseconds deadline) {
  pollfd waiting{listener_, POLLIN, 0};
  // Only the first poll waits for the deadline. After that the wait is 0, so the loop just drains
  // connections already queued.
  for (int wait = static_cast<int>(deadline.count()); poll(&waiting, 1, wait) > 0; wait = 0) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) break;
    clients_.push_back(client);
  }
  return static_cast<int>(clients_.size());
}

}  // namespace wqtest

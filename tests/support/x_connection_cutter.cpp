#include "support/x_connection_cutter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace wqtest {
namespace {

constexpr int kFirstNumber = 400;
constexpr int kLastNumber = 999;

// The address X clients on Linux try first for display N: the abstract
// socket beside the server's file in /tmp/.X11-unix.
socklen_t AbstractDisplayAddress(int number, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  std::memcpy(address->sun_path + 1, path.data(), path.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
}

int ConnectToDisplay(const std::string& display) {
  const int number = std::atoi(display.c_str() + 1);
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return -1;
  sockaddr_un address;
  const socklen_t length = AbstractDisplayAddress(number, &address);
  if (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(socket_fd);
    return -1;
  }
  return socket_fd;
}

bool SendAll(int to, const unsigned char* buffer, ssize_t size) {
  for (ssize_t sent = 0; sent < size;) {
    const ssize_t wrote = send(to, buffer + sent, static_cast<std::size_t>(size - sent), MSG_NOSIGNAL);
    if (wrote <= 0) return false;
    sent += wrote;
  }
  return true;
}

// Follows a client's requests through its byte stream, chunk by chunk: the
// connection set-up first (12 bytes, then the authorisation's name and data,
// each padded to 4), then requests of 4-byte units (a length of 0 announces
// a 32-bit length after the first word). Clients here are little-endian.
class RequestReader {
 public:
  // Whether the chunk holds a request that `cuts` (called with the kind of
  // each request, once its start is in) says to cut at.
  template <typename Cuts>
  bool Holds(const unsigned char* bytes, std::size_t size, Cuts&& cuts) {
    bool found = false;
    for (std::size_t at = 0; at < size; ++at) {
      if (skip_ > 0) {
        --skip_;
        continue;
      }
      start_[filled_++] = bytes[at];
      if (!set_up_) {
        if (filled_ < 12) continue;
        set_up_ = true;
        skip_ = Padded(Word(6)) + Padded(Word(8));
        filled_ = 0;
        continue;
      }
      if (filled_ < 4) continue;
      const std::size_t units = Word(2);
      if (units == 0 && filled_ < 8) continue;
      const std::size_t length = units != 0 ? units * 4 : (Word(4) | Word(6) << 16) * 4;
      if (filled_ < std::min(length, sizeof start_)) continue;
      found = cuts(Kind()) || found;
      skip_ = length > filled_ ? length - filled_ : 0;
      filled_ = 0;
    }
    return found;
  }

 private:
  static std::size_t Padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }
  std::size_t Word(std::size_t at) const { return start_[at] | start_[at + 1] << 8; }

  // The kind of the request whose start is in.
  XConnectionCutter::RequestKind Kind() const {
    const int major = start_[0];
    XConnectionCutter::RequestKind kind{major, major >= 128 ? start_[1] : XConnectionCutter::kAnyMinor};
    if (major == XConnectionCutter::kQueryExtension && filled_ >= 8) {
      const auto* name = reinterpret_cast<const char*>(start_ + 8);
      kind.extension.assign(name, std::min(Word(4), filled_ - 8));
    }
    return kind;
  }

  bool set_up_ = false;
  // The request's start: enough for the longest extension name asked.
  unsigned char start_[72] = {};
  std::size_t filled_ = 0;
  std::size_t skip_ = 0;
};

struct Pair {
  int client;
  int server;
  RequestReader requests;
};

void ClosePair(const Pair& pair) {
  shutdown(pair.client, SHUT_RDWR);
  close(pair.client);
  close(pair.server);
}

// Passes on what waits from the client, unless it holds a request that
// `cuts` says to cut at; false once the connection is to go.
template <typename Cuts>
bool ForwardFromClient(Pair& pair, Cuts&& cuts) {
  unsigned char buffer[65536];
  const ssize_t got = recv(pair.client, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  if (pair.requests.Holds(buffer, static_cast<std::size_t>(got), cuts)) return false;
  return SendAll(pair.server, buffer, got);
}

// Copies what is waiting on `from` to `to`; false once either end is gone.
bool Forward(int from, int to) {
  unsigned char buffer[65536];
  const ssize_t got = recv(from, buffer, sizeof buffer, 0);
  return got > 0 && SendAll(to, buffer, got);
}

}  // namespace

XConnectionCutter::XConnectionCutter(const std::string& display) : upstream_(display) {
  if (pipe2(stop_, O_CLOEXEC) != 0) return;
  for (int number = kFirstNumber; number <= kLastNumber && listener_ < 0; ++number) {
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0) return;
    sockaddr_un address;
    const socklen_t length = AbstractDisplayAddress(number, &address);
    // A display whose server listens only on the file would be reached
    // through the file when nothing is at the abstract address: not ours.
    const bool free_number = access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) != 0;
    if (free_number && bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        listen(socket_fd, 16) == 0) {
      listener_ = socket_fd;
      name_ = ":" + std::to_string(number);
    } else {
      close(socket_fd);
    }
  }
  if (listener_ >= 0) worker_ = std::thread(&XConnectionCutter::PassOn, this);
}

XConnectionCutter::~XConnectionCutter() {
  if (worker_.joinable()) {
    const char stop = 0;
    (void)!write(stop_[1], &stop, 1);
    worker_.join();
  }
  for (int descriptor : {listener_, stop_[0], stop_[1]}) {
    if (descriptor >= 0) close(descriptor);
  }
}

void XConnectionCutter::CutAtRequest(RequestKind kind) {
  std::lock_guard lock(mutex_);
  cut_at_ = kind;
}

void XConnectionCutter::FreezeAtRequest(RequestKind kind) {
  std::lock_guard lock(mutex_);
  freeze_at_ = std::move(kind);
}

bool XConnectionCutter::Frozen() const {
  std::lock_guard lock(mutex_);
  return frozen_;
}

void XConnectionCutter::RecordRequests() {
  std::lock_guard lock(mutex_);
  recording_ = true;
}

std::vector<XConnectionCutter::RequestKind> XConnectionCutter::RecordedRequests() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

int XConnectionCutter::ConnectionsTaken() const {
  std::lock_guard lock(mutex_);
  return connections_taken_;
}

bool XConnectionCutter::CutsAt(const RequestKind& sent) {
  std::lock_guard lock(mutex_);
  if (recording_) recorded_.push_back(sent);
  frozen_ = frozen_ || (freeze_at_ && freeze_at_->Covers(sent));
  return frozen_ || (cut_at_ && cut_at_->Covers(sent));
}

void XConnectionCutter::StayFrozen() {
  pollfd stop{stop_[0], POLLIN, 0};
  while (poll(&stop, 1, -1) < 0) {
  }
}

void XConnectionCutter::PassOn() {
  std::vector<Pair> pairs;
  for (;;) {
    std::vector<pollfd> watched = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Pair& pair : pairs) {
      watched.push_back({pair.client, POLLIN, 0});
      watched.push_back({pair.server, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) break;
    if (watched[1].revents & POLLIN) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = client >= 0 ? ConnectToDisplay(upstream_) : -1;
      if (server >= 0) {
        pairs.push_back({client, server, {}});
        std::lock_guard lock(mutex_);
        ++connections_taken_;
      } else if (client >= 0) {
        close(client);
      }
      continue;  // the new pair is watched from the next round
    }
    std::vector<Pair> kept;
    for (std::size_t index = 0; index < pairs.size(); ++index) {
      Pair& pair = pairs[index];
      const short from_client = watched[2 + 2 * index].revents;
      const short from_server = watched[3 + 2 * index].revents;
      bool open = true;
      if (from_client != 0) open = ForwardFromClient(pair, [this](RequestKind sent) { return CutsAt(sent); });
      if (!open && Frozen()) {
        StayFrozen();
        for (const Pair& each : pairs) ClosePair(each);
        return;
      }
      if (open && from_server != 0) open = Forward(pair.server, pair.client);
      if (open) {
        kept.push_back(pair);
      } else {
        ClosePair(pair);
      }
    }
    pairs = std::move(kept);
  }
  for (const Pair& pair : pairs) ClosePair(pair);
}

}  // namespace wqtest

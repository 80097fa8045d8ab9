// WSAAsyncSelect's watcher thread and its bookkeeping.
#include "ws2_32/socket_events.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/user32.h"
#include "ws2_32/posix_socket.h"
#include "ws2_32/wsa_error.h"

namespace wqplat {
namespace {

// One background thread polls the sockets a program has asked about through WSAAsyncSelect and
// posts the Winsock event messages to their windows. Requests, cancels, re-enables and connect
// states change a map of watches under one mutex, then write to an eventfd so the thread rebuilds
// its poll set. A posted event is disarmed until a later Reenable or Request arms it again, so
// each condition is reported once per enabling. The thread polls without the lock, handles results
// under it, and posts the collected messages only after releasing it.
constexpr LONG kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

enum class ConnectState { kNone, kInCall, kUnderWay };

// The state of one watched socket: an event is posted only when it is both in events, what the
// program asked for, and in armed.
struct Watch {
  HWND window;
  UINT message;
  LONG events;
  LONG armed;  // requested events not posted since their re-enabling
  ConnectState connect;
  bool connected;        // once seen connected, for the rest of its life
  bool input_ended;      // end of stream or reset seen and reported
  bool dormant;          // a hang-up that no armed event can report
  std::uint64_t serial;  // tells a reused descriptor from the one polled
};

// A message collected under the lock and posted after it is released, so PostMessageA never runs
// with mutex_ held.
struct Notice {
  HWND window;
  UINT message;
  WPARAM socket;
  LPARAM reply;
};

class SocketEventWatcher {
 public:
  // The eventfd is always the poll set's first entry; each Wake makes it readable, which ends the
  // thread's poll.
  SocketEventWatcher() : wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~SocketEventWatcher() {
    Stop();
    close(wake_fd_);
  }

  // A new request replaces the window, message and events and arms every event again; zero events
  // removes the watch. The thread starts on the first request that adds a watch.
  void Request(int fd, HWND window, UINT message, LONG events) {
    // Judged now rather than by the poll thread: a connection reset before
    // the thread's first look would seem never to have been connected, and
    // its FD_CLOSE would be lost.
    const bool connected_now = events != 0 && QuerySocketRole(fd) == SocketRole::kConnected;
    {
      std::lock_guard lock(mutex_);
      if (events == 0) {
        watches_.erase(fd);
      } else {
        Watch& watch = watches_[fd];
        watch.window = window;
        watch.message = message;
        watch.events = events & kAllEvents;
        watch.armed = kAllEvents;
        watch.dormant = false;
        // Once true, connected stays true, so a repeated request on a connected socket keeps it.
        watch.connected = watch.connected || connected_now;
        // A new serial makes the thread ignore poll results gathered for this descriptor before
        // the request.
        watch.serial = next_serial_++;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      }
    }
    Wake();
  }

  void Cancel(int fd) {
    {
      std::lock_guard lock(mutex_);
      watches_.erase(fd);
    }
    Wake();
  }

  void Reenable(int fd, LONG event) {
    Update(fd, [event](Watch& watch) {
      // A wake is needed only when the event was disarmed or the watch dormant; otherwise the poll
      // set would come out the same.
      const bool changed = !(watch.armed & event) || watch.dormant;
      watch.armed |= event;
      watch.dormant = false;
      return changed;
    });
  }

  void SetConnectState(int fd, ConnectState state) {
    // kInCall keeps the socket out of the poll while connect runs; kUnderWay polls for POLLOUT to
    // learn the outcome.
    Update(fd, [state](Watch& watch) {
      watch.connect = state;
      return true;
    });
  }

  bool Inherit(int listening_fd, int accepted_fd) {
    {
      std::lock_guard lock(mutex_);
      const auto listening = watches_.find(listening_fd);
      if (listening == watches_.end()) return false;
      // The accepted socket takes the listening socket's window, message and events, but starts
      // connected with every event armed; an unwatched listening socket gives false.
      Watch accepted = listening->second;
      accepted.armed = kAllEvents;
      accepted.connect = ConnectState::kNone;
      accepted.connected = true;
      accepted.input_ended = false;
      accepted.dormant = false;
      accepted.serial = next_serial_++;
      watches_[accepted_fd] = accepted;
    }
    Wake();
    return true;
  }

  void Refresh(int fd) {
    Update(fd, [](Watch&) { return true; });
  }

  void Stop() {
    std::thread thread;
    {
      std::lock_guard lock(mutex_);
      watches_.clear();
      stopping_ = true;
      // The thread is moved out under the lock so the join runs without mutex_, which the thread
      // needs to see stopping_.
      thread.swap(thread_);
    }
    Wake();
    if (thread.joinable()) thread.join();
    std::lock_guard lock(mutex_);
    // Cleared after the join so that a later Request can start a new thread.
    stopping_ = false;
  }

 private:
  template <class Change>
  void Update(int fd, Change change) {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      const auto found = watches_.find(fd);
      // An unwatched descriptor is ignored; the thread is woken only when change returns true.
      if (found != watches_.end()) wake = change(found->second);
    }
    if (wake) Wake();
  }

  void Wake() {
    const std::uint64_t one = 1;
    // Adds 1 to the eventfd's counter; a failed write is ignored.
    [[maybe_unused]] const auto written = write(wake_fd_, &one, sizeof(one));
  }

  void Run() {
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> serials;
    std::vector<Notice> notices;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Entry 0 is the eventfd with serial 0; the watched sockets follow in map order, each with
        // the serial it had when listed.
        polled.assign(1, pollfd{wake_fd_, POLLIN, 0});
        serials.assign(1, 0);
        for (auto& [fd, watch] : watches_) {
          if (const short events = PollEventsFor(fd, watch)) {
            polled.push_back(pollfd{fd, events, 0});
            serials.push_back(watch.serial);
          }
        }
      }
      // No timeout: only socket activity or a Wake ends the wait. EINTR just rebuilds the set, and
      // any other failure ends the thread.
      if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) return;
      if (polled[0].revents) {
        std::uint64_t count;
        // Reading drains the counter, so the eventfd stops being readable until the next Wake.
        [[maybe_unused]] const auto read_count = read(wake_fd_, &count, sizeof(count));
      }
      notices.clear();
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        for (std::size_t i = 1; i < polled.size(); ++i) {
          const auto found = watches_.find(polled[i].fd);
          // Skips results for sockets cancelled while poll ran, and for watches whose serial
          // changed because they were re-requested or reused for a new descriptor.
          if (polled[i].revents == 0 || found == watches_.end() || found->second.serial != serials[i]) continue;
          Handle(polled[i].fd, found->second, polled[i].revents, &notices);
        }
      }
      for (const Notice& notice : notices) PostMessageA(notice.window, notice.message, notice.socket, notice.reply);
    }
  }

  // What to wait for on the socket now; 0 leaves it out of the poll.
  static short PollEventsFor(int fd, Watch& watch) {
    // A dormant socket is left out until Reenable or a new request, since poll would keep
    // returning its hang-up at once.
    if (watch.dormant || watch.connect == ConnectState::kInCall) return 0;
    if (watch.connect == ConnectState::kUnderWay) return POLLOUT;
    const LONG wanted = watch.events & watch.armed;
    // Until seen connected, the socket's role is asked on each pass. A listening socket waits for
    // FD_ACCEPT as POLLIN, and an unconnected one is not polled. A socket found connected is
    // marked so for good.
    if (!watch.connected) {
      const SocketRole role = QuerySocketRole(fd);
      if (role == SocketRole::kListening) return (wanted & FD_ACCEPT) ? POLLIN : 0;
      if (role == SocketRole::kUnconnected) return 0;
      watch.connected = true;
    }
    short events = 0;
    if (!watch.input_ended) {
      // With FD_READ requested, the close is reported once the data before
      // it has been read; otherwise only the peer's shutdown is watched.
      if (wanted & FD_READ) {
        events |= POLLIN | POLLRDHUP;
      } else if ((wanted & FD_CLOSE) && !(watch.events & FD_READ)) {
        events |= POLLRDHUP;
      }
    }
    if (wanted & FD_WRITE) events |= POLLOUT;
    return events;
  }

  static void Handle(int fd, Watch& watch, short revents, std::vector<Notice>* notices) {
    bool reported = false;
    const auto post = [&](LONG event, int error) {
      if (watch.events & watch.armed & event) {
        notices->push_back(
            Notice{watch.window, watch.message, static_cast<WPARAM>(fd), WSAMAKESELECTREPLY(event, error)});
        watch.armed &= ~event;
      }
      reported = true;
    };
    const auto end_input = [&](int error) {
      watch.input_ended = true;
      post(FD_CLOSE, error);
    };

    if (watch.connect == ConnectState::kUnderWay) {
      // A finished non-blocking connect posts FD_CONNECT with SO_ERROR mapped to a Winsock code,
      // or 0 on success, and nothing else on this pass.
      const int error = TakePendingError(fd);
      watch.connect = ConnectState::kNone;
      watch.connected = error == 0;
      post(FD_CONNECT, error ? WsaErrorFromErrno(error) : 0);
      return;
    }
    if (!watch.connected) {
      if (revents & POLLIN) post(FD_ACCEPT, 0);
    } else {
      // One byte is peeked to tell data from end of stream. Data posts FD_READ when armed, and is
      // taken as the close when FD_READ was never requested. End of stream posts FD_CLOSE with 0,
      // a real error posts FD_CLOSE with its Winsock code, and -EAGAIN posts nothing.
      if (!watch.input_ended && (revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR))) {
        const int pending = PeekPendingInput(fd);
        if (pending > 0) {
          if (watch.armed & watch.events & FD_READ) {
            post(FD_READ, 0);
          } else if (!(watch.events & FD_READ)) {
            end_input(0);
          }
        } else if (pending == 0) {
          end_input(0);
        } else if (pending != -EAGAIN) {
          end_input(WsaErrorFromErrno(-pending));
        }
      }
      if (revents & POLLOUT) post(FD_WRITE, 0);
    }
    // A hang-up or error that reached no post call marks the watch dormant, so the next pass
    // leaves it out of the poll.
    if (!reported && (revents & (POLLERR | POLLHUP))) watch.dormant = true;
  }

  std::mutex mutex_;
  std::map<int, Watch> watches_;
  std::thread thread_;
  bool stopping_ = false;
  const int wake_fd_;
  std::uint64_t next_serial_ = 1;
};

SocketEventWatcher& Watcher() {
  // The watcher is created on first use; its destructor stops the thread and closes the eventfd.
  static SocketEventWatcher watcher;
  return watcher;
}

}  // namespace

void RequestSocketEvents(int fd, HWND window, UINT message, LONG events) {
  Watcher().Request(fd, window, message, events);
}

void CancelSocketEvents(int fd) { Watcher().Cancel(fd); }

void ReenableSocketEvent(int fd, LONG event) { Watcher().Reenable(fd, event); }

void BeginConnectCall(int fd) { Watcher().SetConnectState(fd, ConnectState::kInCall); }

void EndConnectCall(int fd, bool under_way) {
  // under_way is set when connect left the connection in progress, so the thread waits for its
  // outcome.
  Watcher().SetConnectState(fd, under_way ? ConnectState::kUnderWay : ConnectState::kNone);
}

bool InheritSocketEvents(int listening_fd, int accepted_fd) { return Watcher().Inherit(listening_fd, accepted_fd); }

void RefreshSocketEvents(int fd) { Watcher().Refresh(fd); }

void StopSocketEvents() { Watcher().Stop(); }

}  // namespace wqplat

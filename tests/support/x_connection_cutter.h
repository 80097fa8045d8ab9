// A go-between for the connections of X clients to a display: clients
// reach the display through it, and on request it cuts a client's
// connection the moment the client sends a request of a given kind, so
// that the client meets the loss while it waits inside the very call that
// made the request, as it does when the server ends or xkill strikes at
// that moment; or it stops answering there, as a server stopped (SIGSTOP)
// at that moment does.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wqtest {

class XConnectionCutter {
 public:
  // Passes connections on to the local display `display` (":N").
  explicit XConnectionCutter(const std::string& display);
  ~XConnectionCutter();
  XConnectionCutter(const XConnectionCutter&) = delete;
  XConnectionCutter& operator=(const XConnectionCutter&) = delete;

  // The DISPLAY value (":M") that reaches the display through the
  // go-between; empty when it could not listen.
  const std::string& display() const { return name_; }
  // Core request numbers of the X protocol.
  static constexpr int kDestroyWindow = 4;
  static constexpr int kMapWindow = 8;
  static constexpr int kUnmapWindow = 10;
  static constexpr int kQueryTree = 15;
  static constexpr int kInternAtom = 16;
  static constexpr int kGrabServer = 36;
  static constexpr int kQueryExtension = 98;
  static constexpr int kAnyRequest = -1;
  static constexpr int kAnyMinor = -1;
  // A kind of request: its major number and, for an extension's requests
  // (major numbers from 128 on, given out by the server), its minor one;
  // for QueryExtension, the extension asked about (empty: any).
  struct RequestKind {
    int major;
    int minor = kAnyMinor;
    std::string extension = {};
    bool operator==(const RequestKind&) const = default;
    // Whether a request of the kind `sent` is one of this kind.
    bool Covers(const RequestKind& sent) const {
      return major == kAnyRequest || (major == sent.major && (minor == kAnyMinor || minor == sent.minor) &&
                                      (extension.empty() || extension == sent.extension));
    }
  };

  // From now on, the first request of the kind (kAnyRequest: of any kind)
  // that a client sends is not passed on, nor anything sent with it: the
  // client's connection is closed at both ends instead.
  void CutAtRequest(int request) { CutAtRequest(RequestKind{request}); }
  void CutAtRequest(RequestKind kind);
  // From now on, the first request of the kind that a client sends is not
  // passed on, nor anything after it, of any client: the connections stay
  // open, unanswered, and new ones are neither taken nor refused.
  void FreezeAtRequest(RequestKind kind);
  // Whether that request has come.
  bool Frozen() const;
  // From now on, notes the kind of every request clients send.
  void RecordRequests();
  // The kinds of the requests sent since RecordRequests, in order.
  std::vector<RequestKind> RecordedRequests() const;
  // How many connections clients have made through it so far.
  int ConnectionsTaken() const;

 private:
  void PassOn();
  // What a client's request of the kind does now: true when it is to cut
  // or to freeze at.
  bool CutsAt(const RequestKind& sent);
  // Passes nothing more until the go-between ends.
  void StayFrozen();

  std::string upstream_;
  std::string name_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::optional<RequestKind> cut_at_;
  std::optional<RequestKind> freeze_at_;
  bool frozen_ = false;
  bool recording_ = false;
  std::vector<RequestKind> recorded_;
  int connections_taken_ = 0;
  std::thread worker_;
};

}  // namespace wqtest

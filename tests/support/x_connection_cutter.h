// A go-between for the connections of X clients to a display: clients
// reach the display through it, and on request it cuts a client's
// connection the moment the client sends a request of a given kind, so
// that the client meets the loss while it waits inside the very call that
// made the request, as it does when the server ends or xkill strikes at
// that moment.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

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
  static constexpr int kInternAtom = 16;
  static constexpr int kAnyRequest = -1;

  // From now on, the first request of the kind (kAnyRequest: of any kind)
  // that a client sends is not passed on, nor anything sent with it: the
  // client's connection is closed at both ends instead.
  void CutAtRequest(int request) { cut_at_.store(request); }

 private:
  void PassOn();

  std::string upstream_;
  std::string name_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  static constexpr int kNoCut = -2;
  std::atomic<int> cut_at_{kNoCut};
  std::thread worker_;
};

}  // namespace wqtest

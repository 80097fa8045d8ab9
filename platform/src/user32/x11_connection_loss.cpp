// Surviving a broken connection to the X display.
#include "user32/x11_connection_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <setjmp.h>
#include <unistd.h>
#include <xcb/xcbext.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel32/abrupt_end.h"
#include "platform/process_start.h"
#include "user32/x11_connection_sockets.h"

// Last: Xlib's inside view of the display, for its event waits (see
// EndEventWaitUnderWay), defines min and max as macros.
#include <X11/Xlibint.h>

namespace wqplat {
namespace {

// Set on whichever thread found the connection broken.
std::atomic<bool> connection_lost{false};
std::atomic<bool> loss_reported{false};
std::atomic<bool> loss_taken{false};
// The display as DISPLAY names it, written before the program first
// connects to it, and so before any thread can meet a loss.
std::string watched_display;
// Set once TellX11ConnectionLoss has run: SDL's connections are watched.
std::atomic<bool> loss_told{false};

// The sockets of the connections whose end is the display's loss: SDL's
// and the single-copy marks'. Each slot holds a socket plus one, 0 when
// free, in its low half and the number of its filling in the high half,
// so that any thread may look without a lock and tell a socket its owner
// closed meanwhile.
class WatchedSockets {
 public:
  void Add(int socket) {
    const std::uint64_t filling = (fillings_.fetch_add(1) + 1) << 32;
    for (std::atomic<std::uint64_t>& slot : slots_) {
      std::uint64_t free_slot = 0;
      if (slot.compare_exchange_strong(free_slot, filling | static_cast<std::uint32_t>(socket + 1))) return;
    }
  }
  // Before the socket is closed.
  void Remove(int socket) {
    for (std::atomic<std::uint64_t>& slot : slots_) {
      std::uint64_t held = slot.load();
      if (SocketIn(held) == socket && slot.compare_exchange_strong(held, 0)) return;
    }
  }
  // The server closes its end of a connection it drops, and so does the
  // system for a server that ended: the socket shows the hang-up before
  // any request or reply would. A socket whose slot changed since it was
  // read was closed by its owner (XCloseDisplay) in between: its state
  // says nothing of the display.
  bool AnyHungUp() const {
    std::array<pollfd, kSlots> watched{};
    std::array<std::uint64_t, kSlots> read_from{};
    std::array<std::size_t, kSlots> slot_of{};
    nfds_t count = 0;
    for (std::size_t index = 0; index < kSlots; ++index) {
      if (const std::uint64_t held = slots_[index].load(); held != 0) {
        watched[count] = {SocketIn(held), POLLRDHUP, 0};
        read_from[count] = held;
        slot_of[count++] = index;
      }
    }
    if (count == 0 || poll(watched.data(), count, 0) <= 0) return false;
    for (nfds_t each = 0; each < count; ++each) {
      if ((watched[each].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0 &&
          slots_[slot_of[each]].load() == read_from[each]) {
        return true;
      }
    }
    return false;
  }

 private:
  static int SocketIn(std::uint64_t held) { return static_cast<int>(static_cast<std::uint32_t>(held)) - 1; }

  // SDL's two and the marks', with room to spare.
  static constexpr std::size_t kSlots = 8;
  std::array<std::atomic<std::uint64_t>, kSlots> slots_{};
  std::atomic<std::uint64_t> fillings_{0};
};
WatchedSockets watched_sockets;
// Tells whether another client destroyed the single-copy mark, once it
// is watched.
std::atomic<bool (*)()> mark_destroyed_check{nullptr};

bool MarkDestroyed() {
  const auto check = mark_destroyed_check.load();
  return check != nullptr && check();
}

// Where a call on the display under way on this thread is left when the
// connection breaks during it; none outside such calls.
thread_local sigjmp_buf* leave_call = nullptr;

void SayConnectionLostOnce(const char* display) {
  if (!loss_reported.exchange(true)) {
    std::fprintf(stderr, "The connection to the X display \"%s\" was lost.\n", display);
  }
}

// Leaves the call on the display under way on this thread, if any, there
// and then: the libraries would go on with what its failed request left
// unset.
void LeaveCallUnderWay() {
  if (leave_call != nullptr) siglongjmp(*leave_call, 1);
}

// An event wait of this thread's (XIfEvent and its kin: SDL waits so for
// the display to confirm a window shown or hidden) holds the display from
// its start to its return, across this handler; leaving the call skips that
// return, so the display is let go as the wait's return would let it go.
// Otherwise it stays held for the process's life: another thread that asks
// for it waits for ever, and every lock this thread takes later (the GL
// library's, as it ends) is taken under it.
void EndEventWaitUnderWay(Display* display) {
  if (display->in_ifevent == 0 || pthread_equal(display->ifevent_thread, pthread_self()) == 0) return;
  display->in_ifevent = 0;
  UnlockDisplay(display);
}

// Xlib calls this first, for any connection. Outside a call on the display
// the watched connection goes on to KeepDisplayDead, the others to Xlib's
// exit.
int SayConnectionLost(Display* display) {
  SayConnectionLostOnce(DisplayString(display));
  if (leave_call == nullptr) return 0;
  connection_lost.store(true);
  // Xlib hands the display to this thread alone before it calls here, for
  // the exit it expects; the thread lives on, and other threads (the
  // libraries' exit handlers among them) wait for the display: it is
  // handed back. What they ask of it from now on Xlib drops.
  XUnlockDisplay(display);
  EndEventWaitUnderWay(display);
  LeaveCallUnderWay();
  return 0;
}

// Returning leaves the connection dead in Xlib's hands rather than ending
// the process.
void KeepDisplayDead(Display*, void*) { connection_lost.store(true); }

// Whether the code at `address` belongs to the library that defines
// `function`.
bool InLibraryOf(const void* address, void* function) {
  Dl_info at{};
  Dl_info defining{};
  return dladdr(address, &at) != 0 && dladdr(function, &defining) != 0 && at.dli_fbase == defining.dli_fbase;
}

}  // namespace

void TellX11ConnectionLoss(const char* display) {
  watched_display = display;
  XSetIOErrorHandler(&SayConnectionLost);
  loss_told.store(true);
}

void WatchX11MarkConnection(int socket, bool (*mark_destroyed)()) {
  mark_destroyed_check.store(mark_destroyed);
  watched_sockets.Add(socket);
}

void GiveUpSilentDisplay(AfterGivingUp after) {
  // No other thread may take the display for lost and go on before the
  // process has ended or the connections are cut.
  if (X11ConnectionLost()) return;
  // Said first: once cut, the program may end before this thread writes.
  if (!loss_reported.exchange(true)) {
    std::fprintf(stderr, "The X display \"%s\" does not answer; the program ends without it.\n",
                 watched_display.c_str());
  }
  if (after == AfterGivingUp::kEndNow) {
    FinishBeforeAbruptEnd();
    std::fflush(nullptr);
    _exit(1);
  }
  connection_lost.store(true);
  // The calls waiting on the display see their connections end, as when
  // the server goes.
  CutX11Connections();
}

bool X11ConnectionLost() {
  if (connection_lost.load()) return true;
  if (!watched_sockets.AnyHungUp() && !MarkDestroyed()) return false;
  SayConnectionLostOnce(watched_display.c_str());
  connection_lost.store(true);
  return true;
}

bool RunUnlessConnectionBreaks(void (*call)(void*), void* context) {
  if (X11ConnectionLost()) return false;
  sigjmp_buf landing;
  sigjmp_buf* const enclosing = leave_call;
  if (sigsetjmp(landing, 0) != 0) {
    leave_call = enclosing;
    return false;
  }
  leave_call = &landing;
  call(context);
  leave_call = enclosing;
  return true;
}

bool TakeX11ConnectionLoss() { return X11ConnectionLost() && !loss_taken.exchange(true); }

}  // namespace wqplat

// The GL library talks to the display through xcb, past Xlib, and xcb has no
// handler for a broken connection: a reply wait then gives nothing back,
// which the library reads as a reply all the same. The program's own
// definition of the wait stands before xcb's (the dynamic linker looks in
// the executable first; the build exports it), and a wait that ends on a
// broken connection during a call on the display leaves the call, as Xlib's
// handler does for Xlib's requests. Not a wait xcb makes for itself (an
// extension's number, the longest request): it holds xcb's own locks, which
// leaving would keep held, and it returns nothing to a caller that then
// meets the broken connection at its own wait.
extern "C" void* xcb_wait_for_reply(xcb_connection_t* connection, unsigned int request, xcb_generic_error_t** error) {
  using ReplyWait = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
  static const auto xcb_own = reinterpret_cast<ReplyWait>(dlsym(RTLD_NEXT, "xcb_wait_for_reply"));
  void* reply = xcb_own(connection, request, error);
  // Only the display's connection is waited on during a call on it.
  if (reply == nullptr && wqplat::leave_call != nullptr && xcb_connection_has_error(connection) != 0 &&
      !wqplat::InLibraryOf(__builtin_return_address(0), reinterpret_cast<void*>(xcb_own))) {
    wqplat::SayConnectionLostOnce(wqplat::watched_display.c_str());
    wqplat::connection_lost.store(true);
    wqplat::LeaveCallUnderWay();
  }
  return reply;
}

// SDL's video opens its connections to the display through these, and
// closes them through XCloseDisplay as it ends; the program's own
// definitions stand before Xlib's (the build exports them). Every one SDL
// opens once the program watches for a loss is watched, so that another
// client having any one of them closed (xkill on its resources) ends the
// program as the display's loss; the program's other connections (the
// probes of a display, a test's own clients) are not.
extern "C" Display* XOpenDisplay(const char* name) {
  using Open = Display* (*)(const char*);
  static const auto xlib_own = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
  Display* display = xlib_own(name);
  if (display != nullptr && wqplat::loss_told.load() &&
      wqplat::InLibraryOf(__builtin_return_address(0), reinterpret_cast<void*>(&SDL_VideoInit))) {
    XSetIOErrorExitHandler(display, &wqplat::KeepDisplayDead, nullptr);
    wqplat::watched_sockets.Add(ConnectionNumber(display));
  }
  return display;
}

extern "C" int XCloseDisplay(Display* display) {
  using Close = int (*)(Display*);
  static const auto xlib_own = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "XCloseDisplay"));
  // Before the socket's number can be given to anything else.
  if (display != nullptr) wqplat::watched_sockets.Remove(ConnectionNumber(display));
  return xlib_own(display);
}

// A loss the program never met did not end it.
int WqProcessExitCode(int program_exit_code) { return wqplat::connection_lost.load() ? 1 : program_exit_code; }

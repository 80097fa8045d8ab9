// Single-copy marks on the X server: windows of a connection of this process's own.
#include "user32/x11_display_claim.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "user32/window_system.h"
#include "user32/x11_connection_loss.h"

namespace wqplat {
namespace {

constexpr char kMarkProperty[] = "_WQLIB_SINGLE_COPY";
// How often a wait for the server looks whether the program has given up
// on the display (a stop it held up, or its loss).
constexpr int kGiveUpCheckMilliseconds = 20;
// Set in an event's type when another client sent it.
constexpr std::uint8_t kSentEventFlag = 0x80;

struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

// A mark of this process's: its window, while it has one.
struct Mark {
  xcb_window_t window = XCB_NONE;
  int windows = 0;
  bool claimed = false;
};

// The connection stays open for the process's life: closing it would take
// the marks with it.
struct MarkConnection {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_NONE;
  xcb_atom_t property = XCB_NONE;
};

std::mutex marks_lock;
std::once_flag connect_once;
MarkConnection server;  // no connection where the server cannot be asked
std::map<std::string, Mark> marks;

// The reply to `sequence`, or null on an error. A display the program
// gives up has this connection cut (x11_connection_sockets.h), which ends
// the wait.
template <typename Reply>
ReplyPointer<Reply> AwaitReply(unsigned int sequence) {
  xcb_generic_error_t* error = nullptr;
  void* reply = xcb_wait_for_reply(server.connection, sequence, &error);
  std::free(error);
  return ReplyPointer<Reply>(static_cast<Reply*>(reply));
}

// A connection made on a thread of its own: a server that hangs meanwhile
// holds the program up only until it gives up on the display, and the
// thread, still waiting, is left to end with the process.
xcb_connection_t* ConnectUnlessGivenUp() {
  struct Attempt {
    std::mutex lock;
    std::condition_variable answered;
    xcb_connection_t* connection = nullptr;
    bool done = false;
  };
  const auto attempt = std::make_shared<Attempt>();
  try {
    std::thread([attempt] {
      xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
      std::lock_guard guard(attempt->lock);
      attempt->connection = connection;
      attempt->done = true;
      attempt->answered.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return xcb_connect(nullptr, nullptr);
  }
  std::unique_lock guard(attempt->lock);
  while (!attempt->done) {
    if (X11ConnectionLost()) return nullptr;
    attempt->answered.wait_for(guard, std::chrono::milliseconds(kGiveUpCheckMilliseconds));
  }
  return attempt->connection;
}

// Whether another client has destroyed a mark of this process's (the only
// notice its windows ask for): the mark is gone as with its connection,
// and a second copy would find none. From any thread; it reads what has
// come on the connection.
bool MarkDestroyed() {
  static std::atomic<bool> destroyed{false};
  while (xcb_generic_event_t* event = xcb_poll_for_event(server.connection)) {
    if ((event->response_type & ~kSentEventFlag) == XCB_DESTROY_NOTIFY) destroyed.store(true);
    std::free(event);
  }
  return destroyed.load();
}

// The first screen's root holds the marks, so that every screen of the
// server is one display.
void Connect() {
  if (WindowSystemDisplayName().rfind("x11 ", 0) != 0) return;
  xcb_connection_t* connection = ConnectUnlessGivenUp();
  if (connection == nullptr) return;
  const xcb_setup_t* setup = xcb_connection_has_error(connection) == 0 ? xcb_get_setup(connection) : nullptr;
  if (setup == nullptr || xcb_setup_roots_length(setup) == 0) {
    xcb_disconnect(connection);
    return;
  }
  server.connection = connection;
  server.root = xcb_setup_roots_iterator(setup).data->root;
  WatchX11MarkConnection(xcb_get_file_descriptor(connection), &MarkDestroyed);
  const xcb_intern_atom_cookie_t atom =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kMarkProperty)), kMarkProperty);
  if (const ReplyPointer<xcb_intern_atom_reply_t> reply = AwaitReply<xcb_intern_atom_reply_t>(atom.sequence)) {
    server.property = reply->atom;
  }
}

bool Connected() {
  std::call_once(connect_once, Connect);
  return server.property != XCB_NONE && !X11ConnectionLost();
}

bool IsOwnMarkWindow(xcb_window_t window) {
  for (const auto& [text, mark] : marks) {
    if (mark.window == window) return true;
  }
  return false;
}

// Whether a window of another client on the root carries the mark. Called
// with the server held, so that no window comes or goes meanwhile.
bool AnotherHasMark(const std::string& text) {
  const xcb_query_tree_cookie_t tree_cookie = xcb_query_tree(server.connection, server.root);
  const ReplyPointer<xcb_query_tree_reply_t> tree = AwaitReply<xcb_query_tree_reply_t>(tree_cookie.sequence);
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  // One word more than the mark: a longer text is another mark.
  const std::uint32_t words = static_cast<std::uint32_t>(text.size() / 4 + 1);
  std::vector<unsigned int> asked;
  for (int index = 0; index < count; ++index) {
    if (IsOwnMarkWindow(children[index])) continue;
    asked.push_back(
        xcb_get_property(server.connection, 0, children[index], server.property, XCB_ATOM_STRING, 0, words).sequence);
  }
  bool found = false;
  for (std::size_t index = 0; index < asked.size(); ++index) {
    if (found) {
      xcb_discard_reply(server.connection, asked[index]);
      continue;
    }
    const ReplyPointer<xcb_get_property_reply_t> value = AwaitReply<xcb_get_property_reply_t>(asked[index]);
    if (!value) continue;
    const int length = xcb_get_property_value_length(value.get());
    found = static_cast<std::size_t>(length) == text.size() &&
            std::memcmp(xcb_get_property_value(value.get()), text.data(), text.size()) == 0;
  }
  return found;
}

// An input-only window that is never shown, outside any window manager's
// care, carrying the mark.
void MakeMarkWindow(const std::string& text, Mark& mark) {
  if (mark.window != XCB_NONE) return;
  mark.window = xcb_generate_id(server.connection);
  // Its destruction by another client is heard (MarkDestroyed).
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(server.connection, XCB_COPY_FROM_PARENT, mark.window, server.root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                    values);
  xcb_change_property(server.connection, XCB_PROP_MODE_REPLACE, mark.window, server.property, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

}  // namespace

bool ClaimX11Mark(const std::string& text) {
  std::lock_guard guard(marks_lock);
  if (!Connected()) return true;
  const auto known = marks.find(text);
  if (known != marks.end() && known->second.claimed) return true;
  xcb_grab_server(server.connection);
  const bool found = AnotherHasMark(text);
  if (!found) {
    Mark& mark = marks[text];
    MakeMarkWindow(text, mark);
    mark.claimed = true;
  }
  xcb_ungrab_server(server.connection);
  xcb_flush(server.connection);
  return !found;
}

void HoldX11Mark(const std::string& text) {
  std::lock_guard guard(marks_lock);
  if (!Connected()) return;
  Mark& mark = marks[text];
  if (mark.windows++ > 0) return;
  MakeMarkWindow(text, mark);
  xcb_flush(server.connection);
}

void ReleaseX11Mark(const std::string& text) {
  std::lock_guard guard(marks_lock);
  const auto known = marks.find(text);
  if (known == marks.end() || known->second.windows == 0 || --known->second.windows > 0 || known->second.claimed) {
    return;
  }
  // Not heard as another's destruction.
  const std::uint32_t no_events = 0;
  xcb_change_window_attributes(server.connection, known->second.window, XCB_CW_EVENT_MASK, &no_events);
  xcb_destroy_window(server.connection, known->second.window);
  xcb_flush(server.connection);
  marks.erase(known);
}

}  // namespace wqplat

// Input contexts: their compositions and the messages that announce changes.
#include "imm32/input_context.h"

#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "kernel32/path_characters.h"
#include "platform/imm.h"
#include "platform/user32.h"

namespace wqplat {
namespace {

// Guards the map and every field of every context in it.
std::mutex contexts_lock;
// One context per window, made on first request; nothing here removes an entry, so handles into it
// stay valid.
std::map<HWND, std::shared_ptr<InputContext>> contexts;

// The first character of the text, as WM_IME_COMPOSITION's wParam carries
// it: a double-byte character's two bytes, lead byte high.
WPARAM FirstCharacter(const std::string& text) {
  // An empty text has no first character: 0.
  if (text.empty()) return 0;
  auto lead = static_cast<unsigned char>(text[0]);
  // A lead byte at the very end has no trail byte and is passed alone; bytes 0x82 0xA0, with 0x82
  // a lead byte, give 0x82A0.
  bool double_byte = IsCp932LeadByte(lead) && text.size() > 1;
  return double_byte ? (WPARAM{lead} << 8) | static_cast<unsigned char>(text[1]) : lead;
}

// Updates the context under the lock, then tells the window.
template <class Change>
void ChangeAndTell(InputContext& context, Change change) {
  // The messages go out after the lock is released, so a window procedure that calls ReadContext
  // or another function here does not block on the non-recursive mutex.
  bool was_composing;
  bool composing;
  WPARAM character;
  LPARAM flags;
  {
    std::lock_guard lock(contexts_lock);
    was_composing = context.composing;
    std::tie(character, flags) = change(context);
    composing = context.composing;
  }
  // Nothing was being composed and the change reports no flags, as when an empty composition
  // replaces nothing: no messages at all.
  if (!was_composing && flags == 0) return;
  // Start, composition, then end, in that order: a result from an idle context gets all three.
  if (!was_composing) SendMessageA(context.window, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessageA(context.window, WM_IME_COMPOSITION, character, flags);
  if (!composing) SendMessageA(context.window, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace

std::shared_ptr<InputContext> ContextOfWindow(HWND window) {
  // An invalid window gets no context and no map entry.
  if (!IsWindow(window)) return nullptr;
  std::lock_guard lock(contexts_lock);
  auto& context = contexts[window];
  if (!context) {
    context = std::make_shared<InputContext>();
    context->window = window;
  }
  return context;
}

// A linear search comparing each context's address with the handle; an unknown handle gives null.
std::shared_ptr<InputContext> ContextOfHandle(HIMC handle) {
  std::lock_guard lock(contexts_lock);
  for (const auto& [window, context] : contexts) {
    if (HandleOfContext(*context) == handle) return context;
  }
  return nullptr;
}

// The handle is the context's address, valid while the map's shared_ptr keeps the context alive.
HIMC HandleOfContext(const InputContext& context) {
  return reinterpret_cast<HIMC>(const_cast<InputContext*>(&context));
}

// A copy made under the lock, so the caller reads consistent fields without holding it.
InputContext ReadContext(const InputContext& context) {
  std::lock_guard lock(contexts_lock);
  return context;
}

void SetOpenStatus(InputContext& context, bool open) {
  {
    std::lock_guard lock(contexts_lock);
    // Setting the status it already has sends no message.
    if (context.open == open) return;
    context.open = open;
  }
  SendMessageA(context.window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
}

void ChangeComposition(InputContext& context, std::string text, int cursor) {
  ChangeAndTell(context, [&](InputContext& changed) -> std::pair<WPARAM, LPARAM> {
    changed.composing = !text.empty();
    changed.composition = std::move(text);
    // The cursor is kept only while composing; an empty text resets it to 0.
    changed.cursor = changed.composing ? cursor : 0;
    // Flags are 0 once the composition is empty, so composing-to-empty sends WM_IME_COMPOSITION
    // with 0 and then WM_IME_ENDCOMPOSITION.
    return {0, changed.composing ? GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS : 0};
  });
}

void FinishComposition(InputContext& context, std::string result) {
  ChangeAndTell(context, [&](InputContext& changed) -> std::pair<WPARAM, LPARAM> {
    changed.composing = false;
    changed.composition.clear();
    changed.cursor = 0;
    changed.result = std::move(result);
    // GCS_RESULTSTR is never 0, so a result is always announced, with start and end messages
    // around it when nothing was being composed.
    return {FirstCharacter(changed.result), GCS_RESULTSTR};
  });
}

}  // namespace wqplat

// Reading waits such as WQ_X11_ANSWER_WAIT_MS: a value that is not a sane
// wait (a sign, trailing text, 0, or one longer than anybody waits) is
// refused aloud rather than read as far as it goes, which made -1 give up
// at once and a huge value wait for ever.
#include "user32/x11_answer_wait.h"

#include <cstdio>
#include <cstdlib>

namespace wqplat {
namespace {

// A server answers a new connection in moments, even over a slow link; one
// that has not answered by then is hung, or the far end of a forwarded
// display is gone.
constexpr std::chrono::milliseconds kDefaultAnswerWait = std::chrono::seconds(10);

}  // namespace

std::chrono::milliseconds ReadWaitSetting(const char* setting, std::chrono::milliseconds default_wait) {
  const char* text = std::getenv(setting);
  if (text == nullptr || *text == '\0') return default_wait;
  if (const auto wait = ParseX11AnswerWait(text)) return *wait;
  std::fprintf(stderr, "%s=\"%s\" is not a whole number of milliseconds from 1 to %lld; the default %lld s is used.\n",
               setting, text, static_cast<long long>(kLongestX11AnswerWait.count()),
               static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(default_wait).count()));
  return default_wait;
}

std::optional<std::chrono::milliseconds> ParseX11AnswerWait(const char* text) {
  long long milliseconds = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return std::nullopt;
    milliseconds = milliseconds * 10 + (*digit - '0');
    // Checked at each digit, so that no number of digits overflows.
    if (milliseconds > kLongestX11AnswerWait.count()) return std::nullopt;
  }
  if (milliseconds == 0) return std::nullopt;  // also the empty text
  return std::chrono::milliseconds(milliseconds);
}

std::chrono::milliseconds X11AnswerWait() {
  // Asked at every attempt on the display; read and said once.
  static const std::chrono::milliseconds wait = ReadWaitSetting("WQ_X11_ANSWER_WAIT_MS", kDefaultAnswerWait);
  return wait;
}

}  // namespace wqplat

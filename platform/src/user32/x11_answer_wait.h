// How long a new connection to an X display is given to answer before the
// display counts as hung: ten seconds, or what WQ_X11_ANSWER_WAIT_MS says;
// and the reading of such waits from the environment.
#pragma once

#include <optional>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals

namespace wqplat {

inline constexpr std::chrono::milliseconds kLongestX11AnswerWait{3'600'000};

// The wait a WQ_X11_ANSWER_WAIT_MS value asks for: decimal digits alone,
// from 1 to kLongestX11AnswerWait milliseconds; nothing for any other text.
std::optional<std::chrono::milliseconds> ParseX11AnswerWait(const char* text);

// The wait the environment variable `setting` gives in such a value when it
// is set and sound, else `default_wait`: an empty value counts as unset,
// and any other that is not sound is refused in one line on stderr.
std::chrono::milliseconds ReadWaitSetting(const char* setting, std::chrono::milliseconds default_wait);

// WQ_X11_ANSWER_WAIT_MS's wait, read (and refused) once.
std::chrono::milliseconds X11AnswerWait();

}  // namespace wqplat

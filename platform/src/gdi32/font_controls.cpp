// The font controls' state.
#include "gdi32/font_controls.h"

#include <mutex>
#include <set>

#include "platform/control/font.h"

namespace wqplat {
namespace {

// Guards refused_char_sets for both the lookup and the control setter.
std::mutex refused_lock;
std::set<unsigned> refused_char_sets;

}  // namespace

bool FontCharSetRefused(unsigned char_set) {
  std::lock_guard guard(refused_lock);
  return refused_char_sets.count(char_set) != 0;
}

}  // namespace wqplat

// Has set semantics: refusing a set that is already refused, or allowing one that is not refused,
// changes nothing.
void WqControlSetFontCharSetRefused(unsigned char_set, bool refused) {
  std::lock_guard guard(wqplat::refused_lock);
  if (refused) {
    wqplat::refused_char_sets.insert(char_set);
  } else {
    wqplat::refused_char_sets.erase(char_set);
  }
}

// Ending the process at the first picture presented, when asked to.
#include "d3d9/first_picture_exit.h"

#include <unistd.h>

#include <cstdlib>

namespace wqplat {

void ExitIfFirstPicture(bool picture_drawn_since_last_present) {
  static const bool enabled = std::getenv("WQ_EXIT_AT_FIRST_PICTURE") != nullptr;
  if (!enabled || !picture_drawn_since_last_present) return;
  static constexpr char kLine[] = "first picture presented\n";
  // Nothing after the present may run: no atexit handlers, no shutdown.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(0);
}

}  // namespace wqplat

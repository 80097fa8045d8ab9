#include "support/deep_folder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace wqtest {

std::filesystem::path MakeDeepFolder(const std::filesystem::path& base, std::size_t length) {
  constexpr std::size_t kLongestComponent = 200;
  std::string path = base.string();
  if (length < path.size() + 2) throw std::invalid_argument("a deep folder must be longer than its base");
  while (path.size() < length) {
    const std::size_t room = length - path.size() - 1;  // after the separator
    std::size_t name = std::min(room, kLongestComponent);
    // A single character left over would need an empty component.
    if (room - name == 1) --name;
    path += '/' + std::string(name, 'd');
  }
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace wqtest

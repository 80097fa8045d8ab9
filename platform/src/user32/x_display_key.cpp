// The key of an X display: DISPLAY split by the X library itself, the local
// socket told apart from the network.
#include "user32/x_display_key.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstdlib>
#include <optional>

namespace wqplat {
namespace {

// What the X library reads in DISPLAY ([protocol/][host]:number[.screen]),
// so that every spelling it takes for one display gives one key: the
// number as it reads it (a sign, leading blanks, a value past an int's
// range wrapped), the host as it cuts it.
struct XDisplayParts {
  std::string protocol;  // before the last slash
  std::string host;
  int number = 0;
};

std::optional<XDisplayParts> SplitXDisplay(const std::string& display) {
  // Given nothing, the library would read DISPLAY instead.
  if (display.empty()) return std::nullopt;
  char* host = nullptr;
  XDisplayParts parts;
  int screen = 0;
  if (xcb_parse_display(display.c_str(), &host, &parts.number, &screen) == 0) return std::nullopt;
  parts.host = host;
  std::free(host);
  if (const std::size_t slash = display.rfind('/'); slash != std::string::npos)
    parts.protocol = display.substr(0, slash);
  return parts;
}

std::string CaseFolded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The address of a host that is an IPv6 address, else nothing.
std::optional<in6_addr> Ipv6Address(const std::string& host) {
  in6_addr address{};
  if (inet_pton(AF_INET6, host.c_str(), &address) != 1) return std::nullopt;
  return address;
}

// Without a host, or with "unix" as protocol or host, the library takes the
// local socket; any other host it reaches over the network.
bool IsLocalSocket(const XDisplayParts& parts, const std::string& host) {
  return parts.protocol == "unix" || (parts.protocol.empty() && (host.empty() || host == "unix"));
}

// What the key was before DISPLAY was parsed: the text less its screen.
std::string WithoutScreen(std::string display) {
  const std::size_t colon = display.rfind(':');
  const std::size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
  if (dot != std::string::npos) display.erase(dot);
  return display;
}

}  // namespace

std::string XDisplayKey(const std::string& display) {
  const std::optional<XDisplayParts> parts = SplitXDisplay(display);
  if (!parts) return WithoutScreen(display);
  std::string host = parts->host;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  host = CaseFolded(host);
  const std::string number = std::to_string(parts->number);
  if (IsLocalSocket(*parts, host)) return ":" + number;
  if (const std::optional<in6_addr> v6 = Ipv6Address(host)) {
    // One spelling for each address, as inet_ntop writes it.
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, &*v6, text, sizeof text);
    return "[" + std::string(text) + "]:" + number;
  }
  // Over the network without a host the library asks this machine.
  return (host.empty() ? "localhost" : host) + ":" + number;
}

}  // namespace wqplat

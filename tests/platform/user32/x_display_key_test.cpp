// The key of an X display's lock files: every spelling of the local socket
// gives one key, and names that may reach different servers different keys;
// the display number is the one the X library itself reads.
#include "user32/x_display_key.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Spelling {
  const char* display;
  const char* key;
};

// The display number the X library reads in `display`, or nothing.
std::optional<int> LibraryDisplayNumber(const char* display) {
  char* host = nullptr;
  int number = 0;
  int screen = 0;
  const bool parsed = xcb_parse_display(display, &host, &number, &screen) != 0;
  std::free(host);
  return parsed ? std::optional<int>(number) : std::nullopt;
}

TEST(XDisplayKeyTest, NamesTheLocalSocketOnceAndTheNetworkByItsName) {
  const Spelling taken[] = {
      // The local socket: the display number as the library reads it, the
      // screen left out.
      {":7", ":7"},
      {":07", ":7"},
      {":007.0", ":7"},
      {":7.1", ":7"},
      {":+7", ":7"},
      {": 7", ":7"},
      {":  +7.+1", ":7"},
      {":4294967303", ":7"},  // 2^32 + 7, wrapped as the library keeps it
      {":-4294967289", ":7"},
      {":99999999999999999999", ":-1"},
      {":+99", ":99"},
      {": 99", ":99"},
      {":4294967395", ":99"},
      {"unix:7", ":7"},
      {"unix/:7", ":7"},
      {"unix/gamebox:7", ":7"},
      {"unix/server.example:7", ":7"},
      {":0", ":0"},
      // The network, this machine's names included: a name that reaches
      // this machine may reach another server there (a forwarded display),
      // so only the name itself counts, but for case, and the number.
      {"tcp/:7", "localhost:7"},
      {"localhost:7", "localhost:7"},
      {"LocalHost:7.0", "localhost:7"},
      {"tcp/localhost:07", "localhost:7"},
      {"gamebox:7", "gamebox:7"},
      {"GAMEBOX:07", "gamebox:7"},
      {"127.0.0.1:7", "127.0.0.1:7"},
      {"[::1]:7", "[::1]:7"},
      {"::1:7", "[::1]:7"},
      {"inet6/[0:0:0:0:0:0:0:1]:7", "[::1]:7"},
      {"Server.Example:7", "server.example:7"},
      {"server.example:07.2", "server.example:7"},
      {"server.example:+7", "server.example:7"},
      {"tcp/server.example:7", "server.example:7"},
      {"10.0.0.2:7", "10.0.0.2:7"},
      {"[FE80::1]:7", "[fe80::1]:7"},
      {"fe80:0::1:7", "[fe80::1]:7"},
  };
  for (const Spelling& spelling : taken) {
    SCOPED_TRACE(spelling.display);
    const std::optional<int> number = LibraryDisplayNumber(spelling.display);
    ASSERT_TRUE(number.has_value()) << "the X library takes this spelling";
    const std::string key = spelling.key;
    EXPECT_EQ(key.substr(key.rfind(':') + 1), std::to_string(*number)) << "the library's own number";
    EXPECT_EQ(wqplat::XDisplayKey(spelling.display), key);
  }

  // Nothing the X library would take: the text less its screen.
  const Spelling not_taken[] = {
      {"server", "server"}, {":x", ":x"},   {":0x7", ":0x7"}, {":7 ", ":7 "},
      {":7.", ":7"},        {":7.a", ":7"}, {":7a.0", ":7a"},
  };
  for (const Spelling& spelling : not_taken) {
    SCOPED_TRACE(spelling.display);
    EXPECT_FALSE(LibraryDisplayNumber(spelling.display).has_value()) << "the X library refuses this spelling";
    EXPECT_EQ(wqplat::XDisplayKey(spelling.display), spelling.key);
  }
  // Given nothing, the library reads DISPLAY instead; the key stays empty.
  EXPECT_EQ(wqplat::XDisplayKey(""), "");
}

}  // namespace

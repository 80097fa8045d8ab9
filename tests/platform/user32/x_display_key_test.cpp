// The key of an X display: every spelling of one server gives one key, and
// different servers different keys.
#include "user32/x_display_key.h"

#include <gtest/gtest.h>

namespace {

constexpr char kThisHost[] = "Gamebox";

struct Spelling {
  const char* display;
  const char* key;
};

TEST(XDisplayKeyTest, NamesEachServerOnceWhateverTheSpelling) {
  const Spelling spellings[] = {
      // This machine: the display number as a number, the screen left out.
      {":7", ":7"},
      {":07", ":7"},
      {":007.0", ":7"},
      {":7.1", ":7"},
      {"unix:7", ":7"},
      {"unix/:7", ":7"},
      {"unix/gamebox:7", ":7"},
      {"unix/server.example:7", ":7"},
      {"gamebox/unix:7", ":7"},
      {"tcp/:7", ":7"},
      {"localhost:7", ":7"},
      {"LocalHost:7.0", ":7"},
      {"gamebox:7", ":7"},
      {"GAMEBOX:07", ":7"},
      {"tcp/gamebox:7", ":7"},
      {"127.0.0.1:7", ":7"},
      {"127.3.2.1:7", ":7"},
      {"[::1]:7", ":7"},
      {"::1:7", ":7"},
      {"inet6/[0:0:0:0:0:0:0:1]:7", ":7"},
      {"::ffff:127.0.0.1:7", ":7"},
      {":0", ":0"},
      // Another host: its name as given but for case, and the number.
      {"Server.Example:7", "server.example:7"},
      {"server.example:07.2", "server.example:7"},
      {"tcp/server.example:7", "server.example:7"},
      {"gamebox.example:7", "gamebox.example:7"},
      {"10.0.0.2:7", "10.0.0.2:7"},
      {"[FE80::1]:7", "[fe80::1]:7"},
      {"fe80:0::1:7", "[fe80::1]:7"},
      // Nothing the X library would take: the text less its screen.
      {"server", "server"},
      {":x", ":x"},
      {":+7", ":+7"},
      {":7.", ":7"},
      {":7.a", ":7"},
      {":7a.0", ":7a"},
      {"", ""},
  };
  for (const Spelling& spelling : spellings) {
    EXPECT_EQ(wqplat::XDisplayKey(spelling.display, kThisHost), spelling.key) << '"' << spelling.display << '"';
  }
}

}  // namespace

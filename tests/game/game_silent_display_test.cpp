// The real game on an X display that takes the connection and never
// answers it (a hung server, a forwarded display whose far end is gone): a
// stop asked for meanwhile ends the game at once, and without one the start
// gives up after its bounded wait with one line saying so.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/game_data_tree.h"
#include "game/game_process.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;

constexpr int kXPortBase = 6000;
constexpr std::chrono::seconds kDeadline{60};

// A listener at the TCP port of an X display on 127.0.0.1: the system takes
// each connection, and nothing ever answers on it.
class SilentXDisplay {
 public:
  SilentXDisplay() {
    for (int number = 300; number < 400 && name_.empty(); ++number) {
      listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(kXPortBase + number));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 8) == 0) {
        name_ = "127.0.0.1:" + std::to_string(number);
      } else {
        close(listener_);
        listener_ = -1;
      }
    }
  }
  ~SilentXDisplay() {
    for (int client : clients_) close(client);
    if (listener_ >= 0) close(listener_);
  }
  SilentXDisplay(const SilentXDisplay&) = delete;
  SilentXDisplay& operator=(const SilentXDisplay&) = delete;

  // "127.0.0.1:N"; empty when no port was free.
  const std::string& name() const { return name_; }

  // Takes the connections made so far, waiting up to `deadline` for the
  // first: how many there have been in all.
  int TakeClients(std::chrono::milliseconds deadline) {
    pollfd waiting{listener_, POLLIN, 0};
    for (int wait = static_cast<int>(deadline.count()); poll(&waiting, 1, wait) > 0; wait = 0) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) break;
      clients_.push_back(client);
    }
    return static_cast<int>(clients_.size());
  }

 private:
  int listener_ = -1;
  std::string name_;
  std::vector<int> clients_;
};

pid_t StartGameOn(const GameDataTree& tree, const SilentXDisplay& display, const std::string& answerWaitMs) {
  return gametest::StartGame(
      tree, {.ownLockFolder = true,
             .environment = {"DISPLAY=" + display.name(), "WAYLAND_DISPLAY=", "WQ_X11_ANSWER_WAIT_MS=" + answerWaitMs},
             .captureStderr = true});
}

// Held in the display's handshake with a wait far past the test's deadline,
// so that only the stop can end it in time.
TEST(GameOnASilentDisplay, StopsAtOnceWhenAskedWhileWaitingForIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    SilentXDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no free port for a display";
    GameDataTree tree(DataSource::kPlainFiles);
    const pid_t game = StartGameOn(tree, display, "3600000");
    ASSERT_GT(game, 0);
    const bool reached = display.TakeClients(kDeadline) == 1;
    kill(game, reached ? signal : SIGKILL);
    const int status = gametest::WaitForGame(game, kDeadline);
    ASSERT_TRUE(reached) << "the game never connected to the display";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(gametest::ReadStderr(tree).find("No usable display"), std::string::npos) << gametest::ReadStderr(tree);
  }
}

TEST(GameOnASilentDisplay, GivesUpAfterItsWaitWithOneLine) {
  SilentXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no free port for a display";
  GameDataTree tree(DataSource::kPlainFiles);
  const pid_t game = StartGameOn(tree, display, "500");
  ASSERT_GT(game, 0);
  const int status = gametest::WaitForGame(game, kDeadline);
  EXPECT_EQ(status, 1);
  const std::string line = "No usable display: the X display \"" + display.name() +
                           "\" takes the connection but does not answer (no answer in 0.5 s).\n";
  EXPECT_NE(gametest::ReadStderr(tree).find(line), std::string::npos) << gametest::ReadStderr(tree);
  EXPECT_EQ(display.TakeClients(std::chrono::milliseconds(0)), 1) << "a silent display is asked once";
}

}  // namespace

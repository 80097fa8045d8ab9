// Standard streams made safe at start-up: each closed one of descriptors 0,
// 1 and 2 opened on /dev/null, the open ones left as they are, nothing else
// opened, and a write into a pipe whose reader has gone failing rather than
// ending the process.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/process_start.h"
#include "support/wait_until.h"

namespace {

// What the child found; its exit code.
enum ChildResult {
  kAsExpected = 0,
  kClosedStreamNotOnDevNull = 1,
  kOpenStreamReplaced = 2,
  kOtherDescriptorOpened = 3,
  kWriteToGoneReaderDidNotFail = 4,
};

constexpr int kStreams = 3;

// The lowest descriptor number free now.
int LowestFreeDescriptor() {
  const int probe = open("/dev/null", O_RDONLY);
  close(probe);
  return probe;
}

bool OnDevNullForReadAndWrite(int descriptor) {
  struct stat opened {};
  struct stat null {};
  return fstat(descriptor, &opened) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(opened.st_mode) &&
         opened.st_rdev == null.st_rdev && (fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDWR;
}

bool SameFile(const struct stat& before, int descriptor) {
  struct stat now {};
  return fstat(descriptor, &now) == 0 && now.st_dev == before.st_dev && now.st_ino == before.st_ino;
}

// Runs in a forked child of this threaded process, so it makes only
// async-signal-safe calls.
ChildResult PrepareWithClosed(const bool (&closed)[kStreams]) {
  // The test process prepared its own streams in main; the child starts
  // as a process that has not, with SIGPIPE's default.
  signal(SIGPIPE, SIG_DFL);
  const int firstFree = LowestFreeDescriptor();
  struct stat before[kStreams] = {};
  for (int stream = 0; stream < kStreams; ++stream) {
    if (closed[stream]) {
      close(stream);
    } else {
      fstat(stream, &before[stream]);
    }
  }
  WqPrepareStandardStreams();
  for (int stream = 0; stream < kStreams; ++stream) {
    if (closed[stream] && !OnDevNullForReadAndWrite(stream)) return kClosedStreamNotOnDevNull;
    if (!closed[stream] && !SameFile(before[stream], stream)) return kOpenStreamReplaced;
  }
  if (LowestFreeDescriptor() != firstFree) return kOtherDescriptorOpened;
  int ends[2];
  if (pipe(ends) != 0) return kWriteToGoneReaderDidNotFail;
  close(ends[0]);
  if (write(ends[1], "x", 1) != -1 || errno != EPIPE) return kWriteToGoneReaderDidNotFail;
  return kAsExpected;
}

TEST(StandardStreamsTest, ClosedOnesOpenOnDevNullAndABrokenPipeFailsTheWrite) {
  struct Case {
    bool closed[kStreams];
  };
  const Case cases[] = {
      {{false, false, false}}, {{true, false, false}}, {{false, false, true}},
      {{false, true, true}},   {{true, false, true}},  {{true, true, true}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string("closed: ") + (each.closed[0] ? "0 " : "") + (each.closed[1] ? "1 " : "") +
                 (each.closed[2] ? "2" : ""));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(PrepareWithClosed(each.closed));
    int status = 0;
    const bool ended = wqtest::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the child did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
  }
}

}  // namespace

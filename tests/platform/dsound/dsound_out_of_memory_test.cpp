// Buffers made while memory runs out: every allocation of a call failed in
// turn gives D_DSERR_OUTOFMEMORY and no buffer, leaves a handed-over block
// with the caller and the layer's own sample bytes as they were; the call
// works once memory is there again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/allocation_failure/failing_allocations.h"
#include "support/direct_sound_fixture.h"

namespace {

const WAVEFORMATEX kMono16 = wqtest::PcmFormat(1, 16, 44100);
// 400 bytes make 200 mono 16-bit frames.
constexpr DWORD kBytes = 400;

// Every block handed back through RecordRelease; a failed run must add nothing, and the run that
// had memory adds its block only when its buffer is released.
std::vector<LPVOID> released;
void RecordRelease(LPVOID samples) { released.push_back(samples); }

class DirectSoundOutOfMemoryTest : public wqtest::DirectSoundFixture {
 protected:
  void SetUp() override {
    // Cleared per test, since the vector outlives each fixture.
    released.clear();
    Open(WqSoundDevice::kManual, wqtest::PcmFormat(2, 16, 44100));
    format_ = kMono16;
    description_.dwSize = sizeof description_;
    description_.dwFlags = wqtest::kAllControls;
    description_.dwBufferBytes = kBytes;
    // description_ points at the member format_, so the pointer holds for every run of a sweep.
    description_.lpwfxFormat = &format_;
  }

  // Fails each allocation of `make` in turn; `make` leaves its buffer in
  // `made` and returns its result. The buffer of the run that had memory.
  template <class Make>
  D_IDirectSoundBuffer* SweepFailures(Make make) {
    // Sample bytes the layer held before the sweep; each failed run must leave the count
    // unchanged, so no failed buffer keeps its samples.
    const std::uint64_t own_bytes = WqControlSoundSampleBytes();
    HRESULT result = D_DS_OK;
    D_IDirectSoundBuffer* made = nullptr;
    // SweepAllocationFailures runs make with allocations failed in turn and calls the check with
    // whether that run hit a failure; once it returns, result and made hold the run that had
    // memory.
    const int failing_runs = wqtest::SweepAllocationFailures([&] { result = make(&made); },
                                                             [&](bool failed) {
                                                               // The run with no failure is checked after the sweep
                                                               // instead.
                                                               if (!failed) return;
                                                               EXPECT_EQ(result, D_DSERR_OUTOFMEMORY);
                                                               EXPECT_EQ(made, nullptr);
                                                               EXPECT_TRUE(released.empty())
                                                                   << "a refused buffer gave the caller's block back";
                                                               EXPECT_EQ(WqControlSoundSampleBytes(), own_bytes);
                                                             });
    // At least one failing run means make did allocate, so the sweep really tested something.
    EXPECT_GT(failing_runs, 0);
    EXPECT_EQ(result, D_DS_OK);
    return made;
  }

  static void ExpectLockable(D_IDirectSoundBuffer* buffer) {
    void* region = nullptr;
    DWORD bytes = 0;
    // Locking all kBytes shows the made buffer has its full sample block.
    ASSERT_EQ(buffer->Lock(0, kBytes, &region, &bytes, nullptr, nullptr, 0), D_DS_OK);
    EXPECT_EQ(bytes, kBytes);
    EXPECT_EQ(buffer->Unlock(region, bytes, nullptr, 0), D_DS_OK);
  }

  WAVEFORMATEX format_{};
  D_DSBUFFERDESC description_{};
};

TEST_F(DirectSoundOutOfMemoryTest, CreateSoundBufferFailsCleanlyAtEachAllocation) {
  D_IDirectSoundBuffer* buffer = SweepFailures(
      [&](D_IDirectSoundBuffer** made) { return sound_->CreateSoundBuffer(&description_, made, nullptr); });
  ASSERT_NE(buffer, nullptr);
  ExpectLockable(buffer);
  buffer->Release();
}

TEST_F(DirectSoundOutOfMemoryTest, CreateSoundBufferOverLeavesTheBlockWithTheCallerAtEachAllocation) {
  std::vector<std::int16_t> samples(kBytes / 2, 1234);
  D_IDirectSoundBuffer* buffer = SweepFailures([&](D_IDirectSoundBuffer** made) {
    // The caller's vector becomes the buffer's samples, and RecordRelease is the callback that
    // gives it back.
    return sound_->CreateSoundBufferOver(&description_, samples.data(), &RecordRelease, made);
  });
  ASSERT_NE(buffer, nullptr);
  ExpectLockable(buffer);
  buffer->Release();
  // The block comes back exactly once, and only when the one made buffer is released.
  EXPECT_EQ(released, std::vector<LPVOID>{samples.data()});
}

TEST_F(DirectSoundOutOfMemoryTest, DuplicateSoundBufferFailsCleanlyAndLeavesTheOriginalPlayable) {
  // Made with memory there before the sweep, so failures hit only the duplication.
  D_IDirectSoundBuffer* original = MakeBuffer(kMono16, kBytes);
  ASSERT_NE(original, nullptr);
  D_IDirectSoundBuffer* duplicate =
      SweepFailures([&](D_IDirectSoundBuffer** made) { return sound_->DuplicateSoundBuffer(original, made); });
  ASSERT_NE(duplicate, nullptr);
  ExpectLockable(duplicate);
  duplicate->Release();
  // Each failed duplicate left the original whole: it still locks and plays.
  ExpectLockable(original);
  EXPECT_EQ(original->Play(0, 0, 0), D_DS_OK);
}

}  // namespace

// Secondary buffers over samples the caller hands over: played where they
// lie, shared by duplicates, given back once with the last buffer, and
// left with the caller when the buffer is refused. The layer's own sample
// bytes count only the buffers it filled itself.
#include "support/direct_sound_fixture.h"

namespace {

const WAVEFORMATEX kMono16 = wqtest::PcmFormat(1, 16, 44100);

// What the release function saw: the blocks given back, in order.
std::vector<LPVOID> released;
void RecordRelease(LPVOID samples) { released.push_back(samples); }

class HandedSamplesTest : public wqtest::DirectSoundFixture {
 protected:
  void SetUp() override {
    released.clear();
    Open(WqSoundDevice::kManual, wqtest::PcmFormat(2, 16, 44100));
  }

  HRESULT MakeOver(std::vector<std::int16_t>* samples, D_IDirectSoundBuffer** buffer,
                   DWORD flags = wqtest::kAllControls, DWORD bytes = 0) {
    WAVEFORMATEX format = kMono16;
    D_DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = flags;
    description.dwBufferBytes = bytes != 0 ? bytes : static_cast<DWORD>(samples->size() * 2);
    description.lpwfxFormat = &format;
    return sound_->CreateSoundBufferOver(&description, samples->data(), &RecordRelease, buffer);
  }
};

TEST_F(HandedSamplesTest, BufferPlaysTheBlockInPlaceAndDuplicatesGiveItBackOnceWithTheLast) {
  std::vector<std::int16_t> samples(100, 7000);
  const std::uint64_t ownBefore = WqControlSoundSampleBytes();
  D_IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(MakeOver(&samples, &buffer), D_DS_OK);
  EXPECT_EQ(WqControlSoundSampleBytes(), ownBefore);

  void* region1 = nullptr;
  DWORD bytes1 = 0;
  ASSERT_EQ(buffer->Lock(0, 200, &region1, &bytes1, nullptr, nullptr, 0), D_DS_OK);
  EXPECT_EQ(region1, samples.data());
  EXPECT_EQ(bytes1, 200u);
  ASSERT_EQ(buffer->Unlock(region1, bytes1, nullptr, 0), D_DS_OK);

  D_IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(sound_->DuplicateSoundBuffer(buffer, &duplicate), D_DS_OK);
  ASSERT_EQ(duplicate->Play(0, 0, 0), D_DS_OK);
  std::vector<std::int16_t> mixed(2 * 10);
  ASSERT_EQ(WqControlMixSound(mixed.data(), 10), 40u);
  EXPECT_EQ(mixed[0], 7000);

  buffer->Release();
  EXPECT_TRUE(released.empty());
  duplicate->Release();
  EXPECT_EQ(released, std::vector<LPVOID>{samples.data()});
}

// Every refusal leaves the block with the caller: nothing is given back.
TEST_F(HandedSamplesTest, RefusedBuffersLeaveTheBlockWithTheCaller) {
  std::vector<std::int16_t> samples(100);
  D_IDirectSoundBuffer* buffer = nullptr;
  EXPECT_EQ(MakeOver(&samples, &buffer, D_DSBCAPS_PRIMARYBUFFER), D_DSERR_INVALIDPARAM);
  EXPECT_EQ(MakeOver(&samples, &buffer, wqtest::kAllControls, 199), D_DSERR_INVALIDPARAM);  // half a frame
  WqControlLimitSoundBuffers(0, 100);
  EXPECT_EQ(MakeOver(&samples, &buffer), D_DSERR_OUTOFMEMORY);
  WqControlLimitSoundBuffers(0, 0);
  WAVEFORMATEX format = kMono16;
  D_DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  description.dwBufferBytes = 200;
  description.lpwfxFormat = &format;
  EXPECT_EQ(sound_->CreateSoundBufferOver(&description, samples.data(), nullptr, &buffer), D_DSERR_INVALIDPARAM);
  EXPECT_EQ(sound_->CreateSoundBufferOver(&description, nullptr, &RecordRelease, &buffer), D_DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_TRUE(released.empty());
}

TEST_F(HandedSamplesTest, BuffersTheLayerFillsCountAsItsOwnBytesUntilReleased) {
  const std::uint64_t before = WqControlSoundSampleBytes();
  D_IDirectSoundBuffer* buffer = MakeBuffer(kMono16, 4000);
  D_IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(sound_->DuplicateSoundBuffer(buffer, &duplicate), D_DS_OK);
  EXPECT_EQ(WqControlSoundSampleBytes(), before + 4000);
  duplicate->Release();
  EXPECT_EQ(WqControlSoundSampleBytes(), before + 4000);
  buffers_.clear();
  buffer->Release();
  EXPECT_EQ(WqControlSoundSampleBytes(), before);
}

}  // namespace

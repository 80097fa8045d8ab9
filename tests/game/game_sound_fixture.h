// For tests of which sounds the game plays when: the library started on the
// platform's manual sound device, where a sound plays until the test mixes
// it, and every music and effect slot filled with a short silent sound.
#pragma once

#include <cstdint>
#include <string>

#include "common/game_state.h"
#include "started_battle_fixture.h"

inline constexpr std::uint32_t kSilentWaveRate = 22050;

// Mono 16-bit silence, a tenth of a second unless told otherwise, as a RIFF
// WAVE file image.
inline std::string ShortSilentWave(std::uint32_t samples = kSilentWaveRate / 10) {
  const std::uint32_t dataBytes = samples * 2;
  std::string wave;
  auto put32 = [&](std::uint32_t value) { wave.append(reinterpret_cast<const char*>(&value), 4); };
  auto put16 = [&](std::uint16_t value) { wave.append(reinterpret_cast<const char*>(&value), 2); };
  wave += "RIFF";
  put32(36 + dataBytes);
  wave += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kSilentWaveRate);
  put32(kSilentWaveRate * 2);
  put16(2);
  put16(16);
  wave += "data";
  put32(dataBytes);
  wave.append(dataBytes, '\0');
  return wave;
}

class GameSoundTest : public StartedBattleTest {
 protected:
  void SetUp() override {
    WqControlSetSoundDevice(WqSoundDevice::kManual);
    StartedBattleTest::SetUp();
    const std::string wave = ShortSilentWave();
    auto load = [&] { return LoadSoundFromMemory(wave.data(), static_cast<int>(wave.size()), 3, -1); };
    for (int& music : stageMusic) music = load();
    for (int* sound : {&titleMusic, &gameOverMusic, &bossBreakSound, &hitSound, &warpSound, &bombSound})
      *sound = load();
    ASSERT_NE(bombSound, -1);
  }
  void TearDown() override {
    StartedBattleTest::TearDown();
    WqControlSetSoundDevice(WqSoundDevice::kSystem);
  }
};

// A battle test with the library started, in window mode on the virtual
// clock, with private log and lock folders: for what a battle draws or
// plays.
#pragma once

#include <gtest/gtest.h>

#include <WqLib.h>

#include "battle_fixture.h"
#include "platform/control/control.h"
#include "support/temp_dir.h"

class StartedBattleTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    WqControlSetSingleCopyLockFolder(folder_.path().c_str());
    SetLogFolder(folder_.WindowsPath().c_str());
    ChangeWindowMode(1);
    SetUseHardwareRenderer(hardwareRenderer_);
    ASSERT_EQ(StartLibrary(), 0);
  }
  void TearDown() override {
    EndLibrary();
    SetUseHardwareRenderer(1);
    WqControlSetSingleCopyLockFolder(nullptr);
  }

  // Set before SetUp runs: 0 draws on the software screen.
  int hardwareRenderer_ = 1;

 private:
  wqtest::TempDir folder_;
};

// The lower floors' hooks in a program that has installed none: their
// defaults answer before start-up, and StartLibrary puts the higher floors'
// functions in place. Run in a helper process, where no test has installed
// them.
#include <gtest/gtest.h>

#include <cmath>

#include "WqLib.h"
#include "core/base/math_utils.h"
#include "graphics/screen/device_rebuild.h"
#include "support/child_process.h"
#include "support/framework/startup_test_support.h"

namespace {

class LibraryHooksTest : public wqtest::LibraryTest {};

// The aspect MatrixPerspective takes from the screen for an aspect below 0.
float ScreenAspectOfTheMatrices() {
  Matrix4 m;
  if (MatrixPerspective(&m, 3.14159265f / 2, 1.0f, 101.0f, -1.0f) != 0) return 0.0f;
  return m.m[0][0];
}

bool Near(float value, float expected) { return std::fabs(value - expected) < 1e-6f; }

WQ_CHILD_PROCESS(HooksBeforeAndAfterStart) {
  wqtest::StartLikeTheTest();
  // Before start-up: a screen not yet set is 640 x 480, and a size set now
  // reaches the matrices without graphics' answer.
  if (!Near(ScreenAspectOfTheMatrices(), 0.75f)) return 1;
  if (SetScreenMode(1280, 720, 32, 60) != 0) return 2;
  if (!Near(ScreenAspectOfTheMatrices(), 0.5625f)) return 3;
  if (IsRestoreGraphCallbackSet() != 0) return 4;

  if (StartLibrary() != 0) return 5;
  // Graphics now answers: a size changed after start-up reaches the
  // matrices too.
  if (SetScreenMode(800, 600, 32, 60) != 0) return 6;
  if (!Near(ScreenAspectOfTheMatrices(), 0.75f)) return 7;
  if (IsRestoreGraphCallbackSet() != 1) return 8;
  EndLibrary();
  return 0;
}

TEST_F(LibraryHooksTest, DefaultsAnswerBeforeStartUpAndStartLibraryInstallsTheFloorsHooks) {
  EXPECT_EQ(RunLibraryChild("HooksBeforeAndAfterStart"), 0);
}

}  // namespace

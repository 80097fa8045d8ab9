// A graph whose textures the platform runs out of memory for: every
// allocation of the creation failing in turn, the framework refuses the
// graph with its log line and keeps running.
#include <gtest/gtest.h>

#include "framework/graphics/graphics_fixture.h"
#include "graphics/graphics_state.h"
#include "support/allocation_failure/failing_allocations.h"
#include "support/framework/log_order.h"

namespace {

using wqtest::ExpectLogInOrder;
using wqtest::GraphicsTest;

TEST_F(GraphicsTest, AGraphWhoseTexturesCannotBeMadeIsRefusedAndLogged) {
  StartInGameMode();
  ASSERT_TRUE(HardwareRendererInUse());
  int graph = -1;
  const int failing_runs = wqtest::SweepAllocationFailures([&] { graph = CreateEmptyGraph(100, 60); },
                                                           [&](bool failed) {
                                                             if (failed) {
                                                               EXPECT_EQ(graph, -1);
                                                             }
                                                           });
  EXPECT_GT(failing_runs, 0);
  ASSERT_NE(graph, -1);
  ExpectLogInOrder(ReadLog(), {"書き込み専用テクスチャの作成に失敗しました"});
  EXPECT_EQ(DrawGraph(0, 0, graph, 0), 0);
  EXPECT_EQ(DeleteGraph(graph), 0);
}

}  // namespace

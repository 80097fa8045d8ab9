// The menu bar and tool bar services: their answers with neither (the state
// of this program), and their record queries over records put in place by
// the test.
#include <gtest/gtest.h>

#include <cstring>

#include "WqLib.h"
#include "core/window/main_window.h"
#include "core/window/menu_toolbar.h"
#include "core/window/window_system_state.h"
#include "platform/windows.h"
#include "support/framework/startup_test_support.h"

namespace {

// Tests here write MenuBar() and ToolBar() records by hand, so TearDown puts both back to
// value-initialised state and destroys any tool bar window a test made. The records are cleared
// first, so ToolBar().window no longer names the window when it is destroyed.
class MenuToolBarTest : public wqtest::StartedLibraryTest {
 protected:
  void TearDown() override {
    MenuBar() = MenuBarState{};
    ToolBar() = ToolBarState{};
    if (toolBarWindow_ != nullptr) DestroyWindow(toolBarWindow_);
    wqtest::StartedLibraryTest::TearDown();
  }

  HWND toolBarWindow_ = nullptr;
};

// With no menu and no tool bar, visibility requests return 0 but change nothing. Record queries
// return -1, the height is 0, and a failed text lookup leaves the caller's buffer as it was.
TEST_F(MenuToolBarTest, WithoutAMenuOrAToolBarEachServiceAnswersAsForAMissingOne) {
  MenuItemRecord record{};
  // The buffer is one byte over kMenuItemTextSize for the terminator. The sentinel text shows
  // whether the lookup wrote anything.
  char text[kMenuItemTextSize + 1] = "unchanged";
  EXPECT_EQ(IsMenuBarShown(), 0);
  EXPECT_EQ(SetMenuBarVisible(1), 0);
  EXPECT_EQ(IsMenuBarShown(), 0);
  EXPECT_EQ(SetMenuBarVisible(0), 0);
  EXPECT_EQ(UpdateFullScreenMenu(), 0);
  EXPECT_EQ(GetMenuItemRecord(nullptr, 0, &record), -1);
  EXPECT_EQ(CollectMenuItems(nullptr), -1);
  EXPECT_EQ(GetMenuItemTextById(1, text), -1);
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(FindToolBarButton(1), -1);
  EXPECT_EQ(GetToolBarHeight(), 0);
  EXPECT_EQ(RemoveAllToolBarButtons(), -1);
  // Nothing shows a menu, so hiding the mouse hides the cursor.
  EXPECT_EQ(SetMouseVisible(0), 0);
  EXPECT_EQ(WindowSystem().cursorShown, 0);
}

// Read from the table: in window mode the menu shows unless hidden by request. Outside window mode
// it shows only if always shown or the hover counter is nonzero, and a request to hide wins over
// both, as the last row shows.
TEST_F(MenuToolBarTest, AMenuShowsUnlessHiddenInWindowModeAlwaysOrWhileHoveredTable) {
  struct ShownCase {
    int windowMode;
    int hiddenByRequest;
    int alwaysShown;
    int hoverCounter;
    int shown;
  };
  const ShownCase cases[] = {
      {1, 0, 0, 0, 1}, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}, {0, 1, 1, 1, 0},
  };
  // Without exists set, every row would answer 0, as in the test above.
  MenuBar().exists = 1;
  for (const ShownCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.windowMode << test.hiddenByRequest << test.alwaysShown
                                    << test.hoverCounter);
    WindowSystem().windowMode = test.windowMode;
    MenuBar().hiddenByRequest = test.hiddenByRequest;
    MenuBar().alwaysShown = test.alwaysShown;
    MenuBar().hoverCounter = test.hoverCounter;
    EXPECT_EQ(IsMenuBarShown(), test.shown);
  }
  // With window mode on and no standing request, SetMenuBarVisible alone now decides the answer.
  WindowSystem().windowMode = 1;
  MenuBar().hiddenByRequest = 0;
  EXPECT_EQ(SetMenuBarVisible(0), 0);
  EXPECT_EQ(IsMenuBarShown(), 0);
  EXPECT_EQ(SetMenuBarVisible(1), 0);
  EXPECT_EQ(IsMenuBarShown(), 1);
}

// GetMenuItemTextById looks through the first itemCount records for the id in the third field.
// Neither record has id 4, so that lookup returns -1.
TEST_F(MenuToolBarTest, ItemTextIsFoundByItsId) {
  MenuBarState& menu = MenuBar();
  menu.items[0] = MenuItemRecord{nullptr, 0, 3, "Open"};
  menu.items[1] = MenuItemRecord{nullptr, 1, 5, "Quit"};
  menu.itemCount = 2;
  char text[kMenuItemTextSize + 1] = "";
  EXPECT_EQ(GetMenuItemTextById(5, text), 0);
  EXPECT_STREQ(text, "Quit");
  EXPECT_EQ(GetMenuItemTextById(4, text), -1);
}

// Counts the WM_USER + 22 messages the test tool bar window receives. RemoveAllToolBarButtons is
// expected to send one per button.
int g_deleteButtonMessages = 0;

LRESULT CountDeleteButtons(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 22) ++g_deleteButtonMessages;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MenuToolBarTest, ToolBarButtonsAreFoundPastSeparatorsAndAllRemoved) {
  WNDCLASSEXA toolBarClass{};
  toolBarClass.cbSize = sizeof(toolBarClass);
  toolBarClass.lpfnWndProc = CountDeleteButtons;
  toolBarClass.lpszClassName = "TestToolBar";
  ASSERT_NE(RegisterClassExA(&toolBarClass), 0);
  toolBarWindow_ = CreateWindowExA(0, "TestToolBar", "", WS_POPUP, 0, 0, 200, 28, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(toolBarWindow_, nullptr);

  ToolBarState& toolBar = ToolBar();
  toolBar.exists = 1;
  toolBar.window = toolBarWindow_;
  // The separator shares id 4 with the next button, so FindToolBarButton(4) must skip it and
  // answer index 1.
  toolBar.buttons[0] = ToolBarButton{4, 0, kToolBarSeparator, 0, 0};
  toolBar.buttons[1] = ToolBarButton{4, 0, 0, 0, 0};
  toolBar.buttons[2] = ToolBarButton{7, 0, 0, 0, 0};
  toolBar.buttonCount = 3;

  EXPECT_EQ(FindToolBarButton(4), 1);
  EXPECT_EQ(FindToolBarButton(7), 2);
  EXPECT_EQ(FindToolBarButton(9), -1);
  // The height is read from the window made above, which is 28 pixels tall.
  EXPECT_EQ(GetToolBarHeight(), 28);

  EXPECT_EQ(RemoveAllToolBarButtons(), 0);
  // Three messages go out for three records, the separator counted too. Afterwards id 7 is no
  // longer found.
  EXPECT_EQ(g_deleteButtonMessages, 3);
  EXPECT_EQ(FindToolBarButton(7), -1);
}

// The stored picture is never set here: drawing it fails, except during
// shutdown, when it is skipped as done.
TEST_F(MenuToolBarTest, TheStoredPictureIsMissingExceptWhileEnding) {
  HDC dc = GetDC(GetMainWindow());
  EXPECT_EQ(DrawStoredScreenGraph(dc), -1);
  // TearDown resets only the menu and tool bar records, so the ending flag is put back by hand.
  WindowSystem().ending = 1;
  EXPECT_EQ(DrawStoredScreenGraph(dc), 0);
  WindowSystem().ending = 0;
  ReleaseDC(GetMainWindow(), dc);
}

}  // namespace

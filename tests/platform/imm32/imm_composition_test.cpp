// The input method's composition and results reaching a window as
// WM_IME_* messages, read back through Imm32 in code page 932.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/control/control.h"
#include "platform/imm.h"
#include "platform/windows.h"
#include "support/window_test_support.h"

namespace {

// Reinterprets a u8 literal's bytes as char for the control calls that take const char*; nothing
// is converted, so the text stays UTF-8.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class ImmCompositionTest : public testing::Test {
 protected:
  // The window is shown and its queue drained before Clear, so creation and showing messages never
  // appear in a test's lists; ASSERT_NE ends SetUp when no context comes back.
  void SetUp() override {
    window_ = window_class_.Create(WS_POPUP, 0, 320, 240);
    ShowWindow(window_, SW_SHOW);
    wqtest::DispatchQueued();
    window_class_.Clear();
    context_ = ImmGetContext(window_);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override { ImmReleaseContext(window_, context_); }

  // Dispatches posted messages first so they are recorded, then returns the recorded ids of only
  // these five kinds, in arrival order.
  std::vector<UINT> ImeMessages() {
    wqtest::DispatchQueued();
    return window_class_.MessageIds(
        {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_NOTIFY, WM_CHAR});
  }

  // Asks for the size with a null buffer, then fills a string of exactly that many bytes; the A
  // call gives code page 932 bytes, so three kana read as six.
  std::string Read(DWORD index) {
    LONG size = ImmGetCompositionStringA(context_, index, nullptr, 0);
    EXPECT_GE(size, 0);
    std::string text(static_cast<std::size_t>(size), '\0');
    EXPECT_EQ(ImmGetCompositionStringA(context_, index, text.data(), static_cast<DWORD>(size)), size);
    return text;
  }

  // Walks the record newest first and returns the lparam of the latest WM_IME_COMPOSITION, whose
  // GCS_ bits say what changed; -1 when the record holds none.
  LPARAM LastCompositionFlags() {
    for (auto it = window_class_.messages().rbegin(); it != window_class_.messages().rend(); ++it) {
      if (it->message == WM_IME_COMPOSITION) return it->lparam;
    }
    return -1;
  }

  wqtest::RecordingWindowClass window_class_;
  HWND window_ = nullptr;
  HIMC context_ = nullptr;
};

TEST_F(ImmCompositionTest, CompositionThenResultArriveAsImeMessagesInCodePage932) {
  // The cursor is passed as 2 but reads back below as 4, a byte offset: each kana is two bytes in
  // code page 932, which also gives six attribute bytes.
  WqControlInjectComposition(window_, Utf8(u8"にほん"), 2);
  EXPECT_EQ(ImeMessages(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
  EXPECT_EQ(LastCompositionFlags() & (GCS_COMPSTR | GCS_CURSORPOS), GCS_COMPSTR | GCS_CURSORPOS);
  EXPECT_EQ(Read(GCS_COMPSTR), "にほん");
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 4);
  EXPECT_EQ(Read(GCS_COMPATTR), std::string(6, ATTR_INPUT));

  window_class_.Clear();
  // Text injected during a composition becomes its result: two characters are four code page 932
  // bytes, so four WM_CHAR follow WM_IME_ENDCOMPOSITION.
  WqControlInjectText(window_, Utf8(u8"日本"));
  // The default procedure types the result for a window that lets it pass.
  EXPECT_EQ(ImeMessages(),
            (std::vector<UINT>{WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR}));
  EXPECT_EQ(LastCompositionFlags(), static_cast<LPARAM>(GCS_RESULTSTR));
  // Clear ran just before the injection, so front() is the result's WM_IME_COMPOSITION.
  EXPECT_EQ(window_class_.messages().front().wparam, WPARAM{0x93FA});
  EXPECT_EQ(Read(GCS_RESULTSTR), "日本");
  EXPECT_EQ(Read(GCS_COMPSTR), "");
}

TEST_F(ImmCompositionTest, AnEmptyCompositionEndsIt) {
  WqControlInjectComposition(window_, "ab", 2);
  // The empty update still sends its own WM_IME_COMPOSITION before the end, and no WM_CHAR follows
  // since nothing was committed.
  WqControlInjectComposition(window_, "", 0);
  EXPECT_EQ(ImeMessages(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                              WM_IME_ENDCOMPOSITION}));
  EXPECT_EQ(Read(GCS_COMPSTR), "");
}

TEST_F(ImmCompositionTest, WithTheInputMethodDisabledOrClosedTextIsTypedAsCharacters) {
  const struct {
    bool enabled;
    bool open;
    bool through_ime;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  // The cases share one window and context, so each sets both flags itself; only enabled and open
  // together routes the character through composition messages, and either way its two bytes
  // arrive as two WM_CHAR.
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.enabled << test.open);
    WINNLSEnableIME(window_, test.enabled);
    ImmSetOpenStatus(context_, test.open);
    // Dispatched before Clear so the open-status notification is not counted with the text's
    // messages.
    wqtest::DispatchQueued();
    window_class_.Clear();
    WqControlInjectText(window_, Utf8(u8"日"));
    std::vector<UINT> expected = test.through_ime ? std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION,
                                                                      WM_IME_ENDCOMPOSITION, WM_CHAR, WM_CHAR}
                                                  : std::vector<UINT>{WM_CHAR, WM_CHAR};
    EXPECT_EQ(ImeMessages(), expected);
  }
}

TEST_F(ImmCompositionTest, OpenStatusChangesAreNotified) {
  EXPECT_TRUE(ImmGetOpenStatus(context_));
  ASSERT_TRUE(ImmSetOpenStatus(context_, FALSE));
  ASSERT_TRUE(ImmSetOpenStatus(context_, FALSE));
  EXPECT_FALSE(ImmGetOpenStatus(context_));
  EXPECT_EQ(ImeMessages(), std::vector<UINT>{WM_IME_NOTIFY});
  EXPECT_EQ(window_class_.messages().back().wparam, WPARAM{IMN_SETOPENSTATUS});
  // Seeded with 1 so a call that left it untouched would fail the check for 0.
  DWORD conversion = 1;
  DWORD sentence = 0;
  ASSERT_TRUE(ImmGetConversionStatus(context_, &conversion, &sentence));
  EXPECT_EQ(conversion, 0u);
}

TEST_F(ImmCompositionTest, TheProgramSetsCancelsAndCompletesTheComposition) {
  const std::string text = "漢字";
  ASSERT_TRUE(ImmSetCompositionStringA(context_, SCS_SETSTR, text.data(), static_cast<DWORD>(text.size()), nullptr, 0));
  EXPECT_EQ(Read(GCS_COMPSTR), text);
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 4);
  // After the cancel there is no composition, so the completion just below has nothing to finish
  // and fails.
  ASSERT_TRUE(ImmNotifyIME(context_, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  EXPECT_EQ(Read(GCS_COMPSTR), "");
  EXPECT_FALSE(ImmNotifyIME(context_, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  ASSERT_TRUE(ImmSetCompositionStringA(context_, SCS_SETSTR, text.data(), static_cast<DWORD>(text.size()), nullptr, 0));
  ASSERT_TRUE(ImmNotifyIME(context_, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  EXPECT_EQ(Read(GCS_RESULTSTR), text);
  // Each round gives start, the set, a second composition message for the cancel or the result,
  // and end; the result's four bytes are typed as four WM_CHAR.
  EXPECT_EQ(ImeMessages(),
            (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION,
                               WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION,
                               WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR}));
}

TEST_F(ImmCompositionTest, BadHandlesAndSmallBuffersAreRefused) {
  // A handle one past the real context gives the general error for the string and a closed status.
  HIMC bogus = reinterpret_cast<HIMC>(context_ + 1);
  EXPECT_EQ(ImmGetCompositionStringA(bogus, GCS_COMPSTR, nullptr, 0), IMM_ERROR_GENERAL);
  EXPECT_FALSE(ImmGetOpenStatus(bogus));
  EXPECT_EQ(ImmGetContext(nullptr), nullptr);
  EXPECT_EQ(ImmGetCandidateListA(context_, 0, nullptr, 0), 0u);
  WqControlInjectComposition(window_, "abcd", 4);
  char small[2];
  // Two bytes cannot hold the four-byte composition, so the call returns the error instead of a
  // byte count.
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, small, sizeof small), IMM_ERROR_GENERAL);
  EXPECT_EQ(ImmGetCompositionStringA(context_, 0x4000, nullptr, 0), IMM_ERROR_GENERAL);
}

}  // namespace

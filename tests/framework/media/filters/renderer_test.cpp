// The renderers on a clock the test moves: a sample renders when its
// advise time comes, the end of the stream follows the last sample, a stop
// releases a waiting sample and waits for a Receive under way; and the
// movie renderer's frame layout.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "framework/media/test_filters.h"
#include "media/filters/base_renderer.h"
#include "support/wait_until.h"

namespace {

using wqtest::MakeType;
using wqtest::TestGuid;

// A result no call gives: the call has not returned yet.
constexpr HRESULT kPending = static_cast<HRESULT>(0x8000000Au);

// Builds a video type with a VIDEOINFOHEADER block at 24 bits per pixel whatever the subtype; the
// height's sign is kept, so a negative height describes a top-down frame.
D_CMediaType VideoType(LONG width, LONG height, const GUID& subtype = D_MEDIASUBTYPE_RGB24) {
  D_VIDEOINFOHEADER info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = 24;
  // The format block is a byte-for-byte copy of the header, as MakeType takes it.
  std::vector<BYTE> block(sizeof(info));
  std::memcpy(block.data(), &info, sizeof(info));
  return MakeType(D_MEDIATYPE_Video, subtype, D_FORMAT_VideoInfo, block);
}

TEST(MovieRendererTypeTest, OnlyRgb24VideoWithAVideoHeaderConnects) {
  HRESULT result = E_FAIL;
  // The renderer is held by the AddRef below and let go by the Release at the end.
  D_CMovieRenderer* renderer = D_CMovieRenderer::Create(nullptr, &result);
  ASSERT_EQ(result, S_OK);
  renderer->AsBaseFilter()->AddRef();
  struct Case {
    const char* name;
    D_CMediaType type;
    HRESULT result;
  };
  // Only RGB24 video with a video header gives S_OK; RGB32 or an audio major gives E_FAIL, and a
  // wave format gives E_INVALIDARG, which is a different error from a wrong major or subtype.
  const Case cases[] = {
      {"RGB24 video", VideoType(320, 240), S_OK},
      {"RGB32 video", VideoType(320, 240, D_MEDIASUBTYPE_RGB32), E_FAIL},
      {"audio with a video header",
       MakeType(D_MEDIATYPE_Audio, D_MEDIASUBTYPE_RGB24, D_FORMAT_VideoInfo,
                std::vector<BYTE>(sizeof(D_VIDEOINFOHEADER))),
       E_FAIL},
      {"a wave format", MakeType(D_MEDIATYPE_Video, D_MEDIASUBTYPE_RGB24, D_FORMAT_WaveFormatEx), E_INVALIDARG},
  };
  // Each case's name is streamed out so a failure says which type it was.
  for (const Case& c : cases) EXPECT_EQ(renderer->CheckMediaType(&c.type), c.result) << c.name;
  EXPECT_EQ(renderer->CheckMediaType(nullptr), E_POINTER);
  renderer->AsBaseFilter()->Release();
}

class RendererTest : public wqtest::FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    // MakeRenderer is virtual so GatedRendererTest can put its own renderer here before anything
    // joins or connects.
    renderer_ = MakeRenderer();
    renderer_->AsBaseFilter()->AddRef();
    source_ = new wqtest::TestSourceFilter;
    source_->AsBaseFilter()->AddRef();
    // 4 * 3 * 2 = 24 bytes: a 4 by 2 frame at 3 bytes a pixel, the size Connect(4, 2) describes.
    source_->pin.bufferSize = 4 * 3 * 2;
    // Joining graph_ lets tests count the D_EC_COMPLETE events the renderer sends.
    renderer_->JoinFilterGraph(&graph_, u"MovieRenderer");
  }
  void TearDown() override {
    // Stops both filters, disconnects both pins and drops the clock before the renderer leaves the
    // graph and is released.
    renderer_->Stop();
    source_->Stop();
    source_->pin.Disconnect();
    renderer_->GetPin(0)->Disconnect();
    renderer_->SetSyncSource(nullptr);
    renderer_->JoinFilterGraph(nullptr, nullptr);
    renderer_->AsBaseFilter()->Release();
    source_->AsBaseFilter()->Release();
    // Checks the clock's count is back to 1, so the renderer has returned every reference it took
    // on it.
    EXPECT_EQ(clock_.references, 1);
    FilterTest::TearDown();
  }
  virtual D_CMovieRenderer* MakeRenderer() {
    HRESULT result = S_OK;
    return D_CMovieRenderer::Create(nullptr, &result);
  }
  void Connect(LONG width, LONG height) {
    source_->pin.proposed = {VideoType(width, height)};
    ASSERT_EQ(source_->pin.AsPin()->Connect(renderer_->GetPin(0)->AsPin(), nullptr), S_OK);
  }
  // Fills each byte with first plus its offset, so rows can be told apart: in a 4 by 2 frame the
  // second row begins at first + 12.
  D_IMediaSample* Frame(D_REFERENCE_TIME start, D_REFERENCE_TIME stop, BYTE first) {
    D_IMediaSample* sample = nullptr;
    EXPECT_EQ(source_->pin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0), S_OK);
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    for (LONG i = 0; i < sample->GetSize(); ++i) data[i] = static_cast<BYTE>(first + i);
    sample->SetTime(&start, &stop);
    return sample;
  }
  // Delivers on a streaming thread of its own, as a source does.
  std::thread Stream(D_IMediaSample* sample, std::atomic<HRESULT>* result) {
    // The thread releases the sample after Deliver returns and stores the result; the caller must
    // join it before result is final.
    return std::thread([this, sample, result] {
      *result = source_->pin.Deliver(sample);
      sample->Release();
    });
  }

  wqtest::RecordingGraph graph_;
  wqtest::ManualClock clock_;
  D_CMovieRenderer* renderer_ = nullptr;
  wqtest::TestSourceFilter* source_ = nullptr;
};

TEST_F(RendererTest, TheFrameBufferFollowsTheMediaType) {
  struct Case {
    LONG width, height;
    LONG pitch;
    LONG bottomUp;
  };
  // The pitch is width * 3 rounded up to a multiple of 4: 320 gives 960, 321 gives 963 → 964, 4
  // gives 12. A negative height gives a top-down frame, bottomUp 0, and frameHeight its absolute
  // value.
  for (const Case& c : {Case{320, 240, 960, 1}, Case{321, 240, 964, 1}, Case{4, -2, 12, 0}}) {
    const D_CMediaType type = VideoType(c.width, c.height);
    ASSERT_EQ(renderer_->SetMediaType(&type), S_OK);
    EXPECT_EQ(renderer_->framePitch, c.pitch) << c.width;
    EXPECT_EQ(renderer_->bottomUp, c.bottomUp);
    EXPECT_EQ(renderer_->frameHeight, c.height < 0 ? -c.height : c.height);
  }
  // A zero width is refused with E_INVALIDARG.
  const D_CMediaType empty = VideoType(0, 10);
  EXPECT_EQ(renderer_->SetMediaType(&empty), E_INVALIDARG);
}

TEST_F(RendererTest, WithoutAClockASampleRendersAtOnceAndRowsAreTurned) {
  Connect(4, 2);
  // No sync source is set, so Deliver renders on this thread and returns only once the frame is
  // drawn.
  ASSERT_EQ(renderer_->Run(0), S_OK);
  ASSERT_EQ(source_->Run(0), S_OK);
  D_IMediaSample* sample = Frame(0, 100, 0);
  EXPECT_EQ(source_->pin.Deliver(sample), S_OK);
  sample->Release();
  EXPECT_EQ(renderer_->newFrame, 1);
  // Bottom-up rows come out top-down.
  EXPECT_EQ(renderer_->frameBuffer[0], 12);
  EXPECT_EQ(renderer_->frameBuffer[12], 0);
  // A short sample gives only the rows it holds.
  renderer_->newFrame = 0;
  sample = Frame(100, 200, 100);
  // 13 bytes hold one whole 12-byte row, bytes 100..111, which lands at frameBuffer[12]; the
  // partial second row is not copied.
  sample->SetActualDataLength(13);
  EXPECT_EQ(source_->pin.Deliver(sample), S_OK);
  sample->Release();
  EXPECT_EQ(renderer_->frameBuffer[12], 100);
  EXPECT_EQ(renderer_->frameBuffer[0], 12) << "the missing row stays as it was";
}

TEST_F(RendererTest, ASampleWaitsForItsAdviseTimeOnTheClock) {
  Connect(4, 2);
  ASSERT_EQ(renderer_->SetSyncSource(&clock_), S_OK);
  ASSERT_EQ(renderer_->Run(0), S_OK);
  ASSERT_EQ(source_->Run(0), S_OK);
  std::atomic<HRESULT> result{kPending};
  std::thread streaming = Stream(Frame(1000000, 1400000, 0), &result);
  ASSERT_TRUE(wqtest::WaitUntil([&] { return clock_.PendingAdvises() == 1; }));
  // The renderer asks the clock for an advise no later than the sample's start of 1000000, 0.1 s.
  const D_REFERENCE_TIME due = clock_.advises[0].due;
  EXPECT_LE(due, 1000000);
  // One tick before the advise time nothing is drawn and Deliver has not returned.
  clock_.SetTime(due - 1);
  EXPECT_EQ(renderer_->newFrame, 0);
  EXPECT_EQ(result, kPending) << "the streaming thread waits in the renderer";
  clock_.SetTime(due);
  streaming.join();
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(renderer_->newFrame, 1);
  // The end of the stream comes within 50 ms of the last stop time: at once.
  clock_.SetTime(1000000);
  ASSERT_EQ(source_->pin.DeliverEndOfStream(), S_OK);
  EXPECT_EQ(graph_.Count(D_EC_COMPLETE), 1);
  EXPECT_TRUE(renderer_->IsEndOfStreamDelivered());
}

TEST_F(RendererTest, AnEndOfStreamDueLaterComesFromATimer) {
  Connect(4, 2);
  ASSERT_EQ(renderer_->SetSyncSource(&clock_), S_OK);
  ASSERT_EQ(renderer_->Run(0), S_OK);
  ASSERT_EQ(source_->Run(0), S_OK);
  std::atomic<HRESULT> result{kPending};
  std::thread streaming = Stream(Frame(0, 600000, 0), &result);
  // Accepts either a pending advise or a delivery already done, since the sample starting at 0 may
  // render without waiting.
  ASSERT_TRUE(wqtest::WaitUntil([&] { return clock_.PendingAdvises() == 1 || result == S_OK; }));
  clock_.SetTime(0);
  streaming.join();
  ASSERT_EQ(result, S_OK);
  ASSERT_EQ(source_->pin.DeliverEndOfStream(), S_OK);
  // At time 0 the stop 600000 is 60 ms away, more than 50 ms, so nothing is sent until the clock
  // reaches 600000.
  EXPECT_EQ(graph_.Count(D_EC_COMPLETE), 0) << "60 ms early: a timer sends it";
  clock_.SetTime(600000);
  EXPECT_TRUE(wqtest::WaitUntil([&] { return graph_.Count(D_EC_COMPLETE) == 1; }));
}

TEST_F(RendererTest, AStopReleasesASampleWaitingForItsTime) {
  Connect(4, 2);
  ASSERT_EQ(renderer_->SetSyncSource(&clock_), S_OK);
  ASSERT_EQ(renderer_->Run(0), S_OK);
  ASSERT_EQ(source_->Run(0), S_OK);
  std::atomic<HRESULT> result{kPending};
  // The sample starts at 0.5 s, so it waits on an advise that never fires in this test.
  std::thread streaming = Stream(Frame(5000000, 5400000, 0), &result);
  ASSERT_TRUE(wqtest::WaitUntil([&] { return clock_.PendingAdvises() == 1; }));
  // Stop lets the waiting Receive return S_OK without drawing, cancels the advise and keeps no
  // current sample.
  ASSERT_EQ(renderer_->Stop(), S_OK);
  streaming.join();
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(renderer_->newFrame, 0);
  EXPECT_EQ(clock_.PendingAdvises(), 0) << "the advise request was cancelled";
  EXPECT_FALSE(renderer_->HaveCurrentSample());
}

// How long the gate stays shut once Stop has reached its wait.
constexpr std::chrono::milliseconds kGateHeld{150};

// A movie renderer whose streaming thread, once its sample is due, holds
// in PrepareRender (still inside Receive) until the test opens the gate.
class GatedRenderer : public D_CMovieRenderer {
 public:
  GatedRenderer() : D_CMovieRenderer(nullptr, nullptr) {}
  // Marks that the streaming thread has arrived, then holds it here until open is set; the
  // expectation fails if the wait times out.
  void PrepareRender() override {
    entered = true;
    EXPECT_TRUE(wqtest::WaitUntil([this] { return open.load(); }));
  }

  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
};

class GatedRendererTest : public RendererTest {
 protected:
  // gated_ and renderer_ point to the same object, so the test can reach the gate flags.
  D_CMovieRenderer* MakeRenderer() override { return gated_ = new GatedRenderer; }

  GatedRenderer* gated_ = nullptr;
};

TEST_F(GatedRendererTest, AStopWaitsForAReceiveUnderWay) {
  Connect(4, 2);
  // No clock is set, so the sample goes straight to PrepareRender and holds there.
  ASSERT_EQ(renderer_->Run(0), S_OK);
  ASSERT_EQ(source_->Run(0), S_OK);
  std::atomic<HRESULT> delivered{kPending};
  std::thread streaming = Stream(Frame(0, 100, 0), &delivered);
  const bool inside = wqtest::WaitUntil([&] { return gated_->entered.load(); });
  std::atomic<pid_t> stopThread{0};
  std::atomic<HRESULT> stopped{kPending};
  std::thread stopping([&] {
    // The thread id lets ThreadIsBlocked check that the stopping thread is asleep inside Stop.
    stopThread = wqtest::CurrentThreadId();
    stopped = renderer_->Stop();
  });
  // Once the stopping thread sleeps, Stop has reached its wait: it must
  // still be there while the sample is inside Receive, however long the
  // gate stays shut (a wait of a pass or a few would end within it). The
  // threads are let go and joined whatever is seen.
  const auto stopReturned = [&] { return stopped != kPending; };
  const auto stopAsleep = [&] { return stopThread != 0 && wqtest::ThreadIsBlocked(stopThread); };
  // True only if the sample is inside, Stop then returned or fell asleep, and Stop does not return
  // within kGateHeld; a Stop that returns early makes the last wait succeed and this false.
  const bool stopWaited = inside && wqtest::WaitUntil([&] { return stopReturned() || stopAsleep(); }) &&
                          !wqtest::WaitUntil(stopReturned, kGateHeld);
  // Opening the gate lets Receive finish, after which Stop can return; both threads are joined
  // before anything is checked.
  gated_->open = true;
  stopping.join();
  streaming.join();
  EXPECT_TRUE(inside) << "the sample never reached PrepareRender";
  EXPECT_TRUE(stopWaited) << "Stop returned while Receive was under way";
  EXPECT_EQ(stopped, S_OK);
  EXPECT_EQ(delivered, S_OK);
  EXPECT_EQ(renderer_->newFrame, 0) << "a sample let go after the stop is not drawn";
}

// The sample that completes the pause is the frame at once, before any run.
TEST_F(RendererTest, APausedRendererIsBetweenStatesUntilItsFirstSampleWhichItShows) {
  Connect(4, 2);
  // Pause gives S_FALSE while no sample has arrived, and GetState reports Paused with
  // D_VFW_S_STATE_INTERMEDIATE.
  EXPECT_EQ(renderer_->Pause(), S_FALSE);
  D_FILTER_STATE state = D_State_Stopped;
  EXPECT_EQ(renderer_->GetState(0, &state), D_VFW_S_STATE_INTERMEDIATE);
  EXPECT_EQ(state, D_State_Paused);
  ASSERT_EQ(source_->Pause(), S_OK);
  std::atomic<HRESULT> result{kPending};
  std::thread streaming = Stream(Frame(0, 100, 0), &result);
  // Waits for the pause to complete, which the delivered sample does; by then it is already drawn
  // with its rows turned.
  EXPECT_EQ(renderer_->GetState(20000, &state), S_OK);
  EXPECT_TRUE(renderer_->HaveCurrentSample());
  EXPECT_EQ(renderer_->newFrame, 1);
  EXPECT_EQ(renderer_->frameBuffer[0], 12) << "rows turned as for a frame drawn running";
  EXPECT_EQ(renderer_->frameBuffer[12], 0);
  EXPECT_EQ(result, kPending) << "the streaming thread is held";
  renderer_->newFrame = 0;
  // Run draws the held sample again and lets the streaming thread out of Receive.
  ASSERT_EQ(renderer_->Run(0), S_OK) << "running draws the sample held in pause";
  streaming.join();
  EXPECT_EQ(renderer_->newFrame, 1);
}

TEST_F(RendererTest, ALateSampleDrawsAtOnceAndCounts) {
  Connect(4, 2);
  ASSERT_EQ(renderer_->SetSyncSource(&clock_), S_OK);
  // The clock is at 0.5 s and the run starts at 0, so the sample at 0.1 s is already late.
  clock_.SetTime(5000000);
  ASSERT_EQ(renderer_->Run(0), S_OK);
  ASSERT_EQ(source_->Run(0), S_OK);
  D_IMediaSample* sample = Frame(1000000, 1400000, 0);
  EXPECT_EQ(source_->pin.Deliver(sample), S_OK) << "no wait for a time already past";
  sample->Release();
  EXPECT_EQ(renderer_->newFrame, 1);
  EXPECT_EQ(clock_.PendingAdvises(), 0);
  D_IQualProp* statistics = nullptr;
  // The statistics count one frame drawn and none dropped; one frame gives an average sync offset
  // of 0.
  ASSERT_EQ(renderer_->AsBaseFilter()->QueryInterface(D_IID_IQualProp, reinterpret_cast<void**>(&statistics)), S_OK);
  int value = -1;
  EXPECT_EQ(statistics->get_FramesDrawn(&value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(statistics->get_FramesDroppedInRenderer(&value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(statistics->get_AvgSyncOffset(&value), S_OK);
  EXPECT_EQ(value, 0) << "one frame gives no offset yet";
  statistics->Release();
}

TEST_F(RendererTest, AQualityMessageBelowFullRateThrottlesDrawing) {
  D_IQualityControl* quality = nullptr;
  ASSERT_EQ(renderer_->AsBaseFilter()->QueryInterface(D_IID_IQualityControl, reinterpret_cast<void**>(&quality)), S_OK);
  struct Case {
    LONG proportion;
    LONG throttle;
  };
  // The expected values fit 388880000 / (proportion + 167) - 330000: 500 gives 583028 - 330000 =
  // 253028, 999 gives 333516 - 330000 = 3516; 1000 and above give no throttle.
  for (const Case& c : {Case{500, 253028}, Case{999, 388880000 / 1166 - 330000}, Case{1000, 0}, Case{1500, 0}}) {
    EXPECT_EQ(quality->Notify(renderer_->AsBaseFilter(), D_Quality{D_Famine, c.proportion, 0, 0}), S_OK);
    EXPECT_EQ(renderer_->Throttle(), c.throttle) << c.proportion;
  }
  quality->Release();
}

TEST_F(RendererTest, ASampleEndingBeforeItStartsIsRefused) {
  Connect(4, 2);
  ASSERT_EQ(renderer_->SetSyncSource(&clock_), S_OK);
  ASSERT_EQ(source_->Pause(), S_OK);
  // A start of 500 after a stop of 100 makes GetSampleTimes refuse the sample with
  // D_VFW_E_START_TIME_AFTER_END.
  D_IMediaSample* sample = Frame(500, 100, 0);
  D_REFERENCE_TIME start = 0;
  D_REFERENCE_TIME stop = 0;
  EXPECT_EQ(renderer_->GetSampleTimes(sample, &start, &stop), D_VFW_E_START_TIME_AFTER_END);
  sample->Release();
}

TEST_F(RendererTest, PositionQuestionsGoUpstream) {
  Connect(4, 2);
  D_IMediaSeeking* seeking = nullptr;
  ASSERT_EQ(renderer_->AsBaseFilter()->QueryInterface(D_IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG position = 0;
  // The renderer forwards to the upstream pin; the test source has no seeking, so the answer is
  // E_NOTIMPL, while a zero rate is refused with E_INVALIDARG first.
  EXPECT_EQ(seeking->GetDuration(&position), E_NOTIMPL) << "the test source cannot seek";
  EXPECT_EQ(seeking->GetCurrentPosition(&position), E_NOTIMPL);
  EXPECT_EQ(seeking->SetRate(0.0), E_INVALIDARG);
  seeking->Release();
}

}  // namespace

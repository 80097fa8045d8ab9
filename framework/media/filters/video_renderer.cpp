// The video renderer's quality management: frame statistics, quality
// messages upstream and the decision to draw a late frame at once, to
// schedule it, or to drop it. Times are in 100 ns units unless named ms.
#include <algorithm>

#include "media/filters/base_renderer.h"

namespace {

// Limits in 100 ns units: kLatenessLimit is 50 s, kEarlyStartShift 8 ms, kLongestSinceDraw 1 s and
// kDropRenderAverageLimit 8 ms. kLatenessLimitMs is in ms.
constexpr LONGLONG kLatenessLimit = 500000000;
constexpr LONGLONG kEarlyStartShift = 80000;
constexpr LONGLONG kLongestSinceDraw = 10000000;
constexpr LONGLONG kDropRenderAverageLimit = 80000;
constexpr int kLatenessLimitMs = 1000;

// A symmetric limit: Clamp(700000000, 500000000) gives 500000000, and its negative gives
// -500000000.
LONGLONG Clamp(LONGLONG value, LONGLONG limit) { return std::clamp(value, -limit, limit); }

// Integer square root by Newton's iteration.
LONGLONG IntegerSquareRoot(LONGLONG value) {
  // Non-positive input gives 0, and anything above 2^30 is held at 32768, the root of 2^30.
  if (value <= 0) return 0;
  if (value > (1LL << 30)) return 32768;
  LONGLONG root = value;
  LONGLONG next = (root + 1) / 2;
  // Stops once the estimate no longer shrinks. For 10 the estimates run 10, 5, 3, 3, and 3 is
  // returned.
  while (next < root) {
    root = next;
    next = (root + value / root) / 2;
  }
  return root;
}

// sum * sum / n, held at the 64-bit limits.
LONGLONG SquareOverCount(LONGLONG sum, LONGLONG n) {
  // The square is formed in 128 bits, so a large sum cannot overflow before the division; n must
  // be nonzero.
  const __int128 product = static_cast<__int128>(sum) * sum / n;
  if (product > INT64_MAX) return INT64_MAX;
  return static_cast<LONGLONG>(product);
}

// Sample standard deviation from a count, a sum of squares and a sum. For 30 and 40, 2500 minus
// 4900/2 leaves 50, dividing by n-1 keeps 50, and the root is 7. A count of one or less gives 0.
int StandardDeviation(LONGLONG n, LONGLONG squares, LONGLONG sum) {
  if (n <= 1) return 0;
  const LONGLONG spread = squares - SquareOverCount(sum, n);
  return static_cast<int>(IntegerSquareRoot(spread / (n - 1)));
}

}  // namespace

D_CBaseVideoRenderer::D_CBaseVideoRenderer(REFCLSID clsid, const char* name, IUnknown* outer, HRESULT* result)
    : D_CBaseRenderer(clsid, name, outer, result) {
  // The statistics are reset at construction as well as when streaming starts.
  ResetStreamingTimes();
}

D_CBaseVideoRenderer::~D_CBaseVideoRenderer() = default;

HRESULT D_CBaseVideoRenderer::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == D_IID_IQualProp) return ReturnInterface(static_cast<D_IQualProp*>(this), object);
  if (iid == D_IID_IQualityControl) return ReturnInterface(static_cast<D_IQualityControl*>(this), object);
  return D_CBaseRenderer::NonDelegatingQueryInterface(iid, object);
}

HRESULT D_CBaseVideoRenderer::ResetStreamingTimes() {
  // A frameDurationAverage_ of -1 keeps SendQuality at the neutral proportion until
  // ShouldDrawSampleNow measures a duration. streamingStart_ holds the start tick in ms.
  lastDraw_ = -1000;
  framesDropped_ = 0;
  framesDrawn_ = 0;
  latenessSum_ = 0;
  latenessSquares_ = 0;
  intervalSum_ = 0;
  intervalSquares_ = 0;
  earliness_ = -300000;
  frameDurationAverage_ = -1;
  renderAverage2_ = 0;
  waitAverage_ = 0;
  framesDroppedInRow_ = 0;
  pendingLateness_ = 0;
  pendingInterval_ = 0;
  streamingStart_ = static_cast<int>(timeGetTime());
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::OnStartStreaming() { return ResetStreamingTimes(); }

HRESULT D_CBaseVideoRenderer::OnStopStreaming() {
  // From here on, streamingStart_ holds the elapsed streaming time in ms rather than a start tick,
  // and get_AvgFrameRate reads it that way when not streaming.
  streamingStart_ = static_cast<int>(timeGetTime()) - streamingStart_;
  return S_OK;
}

BOOL D_CBaseVideoRenderer::ScheduleSample(D_IMediaSample* sample) {
  const BOOL scheduled = D_CBaseRenderer::ScheduleSample(sample);
  // A sample that the base refuses to schedule counts as dropped.
  if (!scheduled) ++framesDropped_;
  return scheduled;
}

void D_CBaseVideoRenderer::RecordFrameLateness(int lateMs, int intervalMs) {
  // Lateness beyond one second is clipped to ±1000 ms once more than one frame has been drawn;
  // before that it is recorded as 0.
  if (lateMs > kLatenessLimitMs || lateMs < -kLatenessLimitMs) {
    lateMs = framesDrawn_ > 1 ? (lateMs > 0 ? kLatenessLimitMs : -kLatenessLimitMs) : 0;
  }
  // The first frame adds no lateness, and the first two add no interval. So the lateness count is
  // framesDrawn_ - 1 and the interval count framesDrawn_ - 2, as the statistics getters assume.
  if (framesDrawn_ >= 1) {
    latenessSum_ += lateMs;
    latenessSquares_ += static_cast<LONGLONG>(lateMs) * lateMs;
  }
  if (framesDrawn_ >= 2) {
    if (intervalMs < 0 || intervalMs > kLatenessLimitMs) intervalMs = kLatenessLimitMs;
    intervalSum_ += intervalMs;
    intervalSquares_ += static_cast<LONGLONG>(intervalMs) * intervalMs;
  }
  ++framesDrawn_;
}

// throttle_ is in 100 ns units, so dividing by 10000 gives ms: 253028 sleeps 25 ms. A non-positive
// throttle still calls Sleep(0).
void D_CBaseVideoRenderer::ThrottleWait() { Sleep(throttle_ >= 1 ? static_cast<DWORD>(throttle_ / 10000) : 0); }

void D_CBaseVideoRenderer::OnRenderStart(D_IMediaSample*) {
  // Records the lateness and interval staged by the last ShouldDrawSampleNow.
  RecordFrameLateness(pendingLateness_, pendingInterval_);
  renderStart_ = timeGetTime();
}

void D_CBaseVideoRenderer::OnRenderEnd(D_IMediaSample*) {
  // The elapsed ms are scaled by 10000 into 100 ns units.
  const int spent = static_cast<int>(timeGetTime() - renderStart_) * 10000;
  // With an average of 100000 and a last time of 100000, a 300000 frame is a spike. A second
  // 300000 frame is not twice the last one, so it enters the average as (300000 + 300000) / 4 =
  // 150000.
  if (spent >= 2 * renderAverage_ && spent >= 2 * lastRenderTime_) {
    // A spike: it does not move the average.
    lastRenderTime_ = spent;
  } else {
    renderAverage_ = (3 * renderAverage_ + spent) / 4;
    lastRenderTime_ = spent;
  }
  ThrottleWait();
}

void D_CBaseVideoRenderer::OnDirectRender(D_IMediaSample*) {
  // The average is cleared and the last time set to 5000000. The next OnRenderEnd is then a spike
  // only if it takes at least 1 s; otherwise it feeds the average from zero.
  renderAverage_ = 0;
  lastRenderTime_ = 5000000;
  RecordFrameLateness(pendingLateness_, pendingInterval_);
  ThrottleWait();
}

HRESULT D_CBaseVideoRenderer::SendQuality(D_REFERENCE_TIME late, D_REFERENCE_TIME now) {
  LONG proportion = 1000;
  if (frameDurationAverage_ >= 0) {
    if (late <= 0) {
      // Asks for 2000 when rendering takes at least a frame's average duration.
      if (renderAverage2_ >= frameDurationAverage_) {
        proportion = 2000;
      } else if (renderAverage2_ > 20000 && late < -20000) {
        // A frame average of 400000 and a renderAverage2_ of 100000 give 400000000 / 320000 =
        // 1250, capped at 2000.
        const LONGLONG share = 1000LL * frameDurationAverage_ / (frameDurationAverage_ - renderAverage2_ + 20000);
        proportion = static_cast<LONG>(std::min<LONGLONG>(share, 2000));
      }
    } else {
      // Being 2000000 (200 ms) late gives 800, and anything past 500 ms late floors at 500.
      proportion = static_cast<LONG>(std::max<LONGLONG>(1000 - late / 10000, 500));
    }
  }
  // The sink is found lazily through the upstream pin's IQualityControl. A failed lookup leaves it
  // null and returns S_FALSE, which the caller reads as the supplier not handling quality.
  if (qualitySink_ == nullptr) {
    D_IPin* upstream = inputPin_ != nullptr ? inputPin_->GetConnected() : nullptr;
    if (upstream == nullptr ||
        FAILED(upstream->QueryInterface(D_IID_IQualityControl, reinterpret_cast<void**>(&qualitySink_)))) {
      qualitySink_ = nullptr;
      return S_FALSE;
    }
  }
  D_Quality quality{};
  quality.Type = late > 0 ? D_Famine : D_Flood;
  quality.Proportion = proportion;
  // Half the average render time is added to the lateness that is reported.
  quality.Late = late + renderAverage_ / 2;
  quality.TimeStamp = now;
  return qualitySink_->Notify(static_cast<D_IBaseFilter*>(this), quality);
}

HRESULT D_CBaseVideoRenderer::ShouldDrawSampleNow(D_IMediaSample* sample, D_REFERENCE_TIME* start,
                                                  D_REFERENCE_TIME* stop) {
  // Start and stop move 8 ms earlier only when the start is at least that large, so the start
  // never goes negative here.
  if (*start >= kEarlyStartShift) {
    *start -= kEarlyStartShift;
    *stop -= kEarlyStartShift;
  }
  lastSampleStart_ = *start;
  D_REFERENCE_TIME clockTime = 0;
  clock_->GetTime(&clockTime);
  const LONGLONG now = clockTime - streamStart_;
  const LONGLONG late = Clamp(now - *start, kLatenessLimit);
  // Only an S_OK from the sink counts as the supplier handling quality.
  supplierHandlesQuality_ = SendQuality(late, now) == S_OK;
  const LONGLONG duration = *stop - *start;
  // A duration change of more than 1/32 resets both values: with 400000 before, any change over
  // 12500 resets them.
  if (std::llabs(duration - previousDuration_) > previousDuration_ / 32) {
    frameDurationAverage_ = static_cast<int>(duration);
    previousDuration_ = static_cast<int>(duration);
  }
  // framesDroppedInRow_ is -1 only right after the drop branch below, so the frame after a drop is
  // forced.
  const bool forced = (supplierHandlesQuality_ && sample->IsDiscontinuity() == S_OK) || framesDroppedInRow_ == -1;
  // A late frame zeroes waitAverage_. An early one takes a newer, less early value, or when
  // forced; otherwise waitAverage_ decays toward zero by an eighth, so -80000 becomes -70000.
  if (late >= 1) {
    waitAverage_ = 0;
  } else if (late >= waitAverage_ || forced) {
    waitAverage_ = static_cast<int>(late);
  } else {
    waitAverage_ -= waitAverage_ / 8;
  }
  // Blends a quarter of the current earliness into renderAverage2_; late frames add none.
  const auto earliness = static_cast<int>((3LL * renderAverage2_ - (late < 0 ? late : 0)) / 4);
  const LONGLONG since = std::min(now - lastDraw_, kLongestSinceDraw);

  if (3LL * renderAverage_ > frameDurationAverage_) {
    // Rendering takes longer than a frame lasts: drop what cannot catch up.
    const bool canDraw = supplierHandlesQuality_ ? late <= 4 * duration : 2 * late < duration;
    if (!canDraw && renderAverage2_ <= kDropRenderAverageLimit && since <= kLongestSinceDraw) {
      framesDroppedInRow_ = -1;
      renderAverage2_ = earliness;
      return E_FAIL;
    }
  }
  // A frame is drawn at once when forced, or when the averaged gap exceeds the duration by a
  // sixteenth and the sample is less than ten durations early. Either way it must be no more than
  // 0.9 s early.
  const bool drawNow = forced || (frameDurationAverage_ > duration + duration / 16 && late > -10 * duration);
  if (late >= -9000000 && drawNow) {
    renderAverage2_ = 3 * renderAverage2_ / 4;
    // Folds the measured gap into the frame-gap average with a weight of one quarter.
    frameDurationAverage_ = static_cast<int>((since + 3LL * frameDurationAverage_) / 4);
    framesDroppedInRow_ = 0;
    // Staged in ms for RecordFrameLateness at render time.
    pendingLateness_ = static_cast<int>(late / 10000);
    pendingInterval_ = static_cast<int>(since / 10000);
    lastDraw_ = now;
    if (waitAverage_ > late) waitAverage_ = static_cast<int>(late);
    return S_OK;
  }
  // Otherwise the sample is scheduled, and its start moves by the average earliness but never
  // earlier than one duration.
  ++framesDroppedInRow_;
  frameDurationAverage_ = static_cast<int>(duration);
  *start += std::max<LONGLONG>(waitAverage_, -duration);
  renderAverage2_ = earliness;
  // A sample that was not early is still drawn at once.
  if (late >= 0) {
    lastDraw_ = now;
    pendingLateness_ = static_cast<int>(late / 10000);
    pendingInterval_ = static_cast<int>(since / 10000);
    return S_OK;
  }
  // For a scheduled sample, the statistics are measured from the scheduled start rather than the
  // clock.
  const LONGLONG scheduledSince = Clamp(*start - lastDraw_, kLatenessLimit);
  const LONGLONG lateness = Clamp(*start - lastSampleStart_, kLatenessLimit);
  lastDraw_ = *start;
  pendingLateness_ = static_cast<int>(lateness / 10000);
  pendingInterval_ = static_cast<int>(scheduledSince / 10000);
  return S_FALSE;
}

HRESULT D_CBaseVideoRenderer::JoinFilterGraph(D_IFilterGraph* graph, LPCWSTR name) {
  // Leaving a graph while joined posts a window-destroyed event before the base handles the
  // change.
  if (graph == nullptr && graph_ != nullptr && eventSink_ != nullptr)
    eventSink_->Notify(D_EC_WINDOW_DESTROYED, reinterpret_cast<LONG_PTR>(static_cast<D_IBaseFilter*>(this)), 0);
  return D_CBaseRenderer::JoinFilterGraph(graph, name);
}

// ---- Statistics -------------------------------------------------------------------

HRESULT D_CBaseVideoRenderer::get_FramesDroppedInRenderer(int* frames) {
  if (frames == nullptr) return E_POINTER;
  D_CAutoLock lock(&objectLock_);
  *frames = framesDropped_;
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::get_FramesDrawn(int* frames) {
  if (frames == nullptr) return E_POINTER;
  D_CAutoLock lock(&objectLock_);
  *frames = framesDrawn_;
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::get_AvgFrameRate(int* rate) {
  if (rate == nullptr) return E_POINTER;
  D_CAutoLock lock(&objectLock_);
  // 300 frames over 10000 ms give 3000, that is 30.00 frames per second.
  const int elapsed = streaming_ ? static_cast<int>(timeGetTime()) - streamingStart_ : streamingStart_;
  // Frames per second times 100.
  *rate = elapsed <= 0 ? 0 : MulDiv(100000, framesDrawn_, elapsed);
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::get_Jitter(int* jitter) {
  if (jitter == nullptr) return E_POINTER;
  // Uses framesDrawn_ - 2 intervals; with no clock the result is 0.
  D_CAutoLock lock(&objectLock_);
  *jitter = clock_ == nullptr ? 0 : StandardDeviation(framesDrawn_ - 2, intervalSquares_, intervalSum_);
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::get_AvgSyncOffset(int* offset) {
  if (offset == nullptr) return E_POINTER;
  // The mean lateness in ms over the framesDrawn_ - 1 recorded entries.
  D_CAutoLock lock(&objectLock_);
  *offset = clock_ == nullptr || framesDrawn_ <= 1 ? 0 : static_cast<int>(latenessSum_ / (framesDrawn_ - 1));
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::get_DevSyncOffset(int* deviation) {
  if (deviation == nullptr) return E_POINTER;
  D_CAutoLock lock(&objectLock_);
  *deviation = clock_ == nullptr ? 0 : StandardDeviation(framesDrawn_ - 1, latenessSquares_, latenessSum_);
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::Notify(D_IBaseFilter*, D_Quality quality) {
  // A proportion of 500 gives 388880000/667 - 330000 = 253028, about 25 ms of sleep per frame in
  // ThrottleWait. A proportion of 1000 or more clears it.
  throttle_ = quality.Proportion < 1000 ? 388880000 / (quality.Proportion + 167) - 330000 : 0;
  return S_OK;
}

HRESULT D_CBaseVideoRenderer::SetSink(D_IQualityControl* sink) {
  D_CAutoLock lock(&objectLock_);
  // Held with a reference, like the sink taken from the connected pin.
  if (sink != nullptr) sink->AddRef();
  // The new sink is AddRef'd before the old one is released, so passing the same sink twice does
  // not free it in between.
  if (qualitySink_ != nullptr) qualitySink_->Release();
  qualitySink_ = sink;
  return S_OK;
}

// The position pass-through: every question goes to the pin upstream, and
// the renderer's kind answers the current position from the sample it
// renders until it is reset.
#include <gtest/gtest.h>

#include "framework/media/test_filters.h"
#include "media/filters/allocator.h"
#include "media/filters/position_pass_through.h"

namespace {

// An output pin that can seek: positions in 100 ns units, a stop of 99.
class SeekingPin : public wqtest::TestOutputPin {
 public:
  // The nullptr second argument is passed to TestOutputPin as it stands; the filter given here
  // owns the pin only in name, since the fixture deletes it itself.
  explicit SeekingPin(wqtest::TestSourceFilter* filter) : TestOutputPin(filter, nullptr) {}
  // Hands out the nested seeking_ object for D_IID_IMediaSeeking, so the pass-through finds an
  // upstream seeker on this pin; every other interface goes to the base pin.
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
    if (iid == D_IID_IMediaSeeking) return ReturnInterface(&seeking_, object);
    return TestOutputPin::NonDelegatingQueryInterface(iid, object);
  }
  // Records the last rate that reached this pin through SetRate, starting at 0, so a test can tell
  // whether a call got past the pass-through.
  double rate = 0;

 private:
  // Forwards QueryInterface, AddRef and Release to the owning pin, so its lifetime is the pin's.
  // Only duration (500), stop (99), current (42), the identity time conversion and SetRate answer;
  // the rest are E_NOTIMPL.
  class Seeking final : public D_IMediaSeeking {
   public:
    explicit Seeking(SeekingPin* pin) : pin_(pin) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return pin_->QueryInterface(iid, object); }
    ULONG AddRef() override { return pin_->AddRef(); }
    ULONG Release() override { return pin_->Release(); }
    HRESULT GetCapabilities(DWORD*) override { return E_NOTIMPL; }
    HRESULT CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
    HRESULT IsFormatSupported(const GUID*) override { return E_NOTIMPL; }
    HRESULT QueryPreferredFormat(GUID*) override { return E_NOTIMPL; }
    HRESULT GetTimeFormat(GUID*) override { return E_NOTIMPL; }
    HRESULT IsUsingTimeFormat(const GUID*) override { return E_NOTIMPL; }
    HRESULT SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
    HRESULT GetDuration(LONGLONG* duration) override {
      *duration = 500;
      return S_OK;
    }
    HRESULT GetStopPosition(LONGLONG* stop) override {
      *stop = 99;
      return S_OK;
    }
    HRESULT GetCurrentPosition(LONGLONG* current) override {
      *current = 42;
      return S_OK;
    }
    // Copies the source value unchanged whatever the two formats are, so a converted position
    // keeps its number.
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID*, LONGLONG source, const GUID*) override {
      *target = source;
      return S_OK;
    }
    HRESULT SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return E_NOTIMPL; }
    HRESULT GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetRate(double rate) override {
      pin_->rate = rate;
      return S_OK;
    }
    HRESULT GetRate(double*) override { return E_NOTIMPL; }
    HRESULT GetPreroll(LONGLONG*) override { return E_NOTIMPL; }

   private:
    SeekingPin* pin_;
  };
  // Holds a back pointer to this pin; SetRate writes through it into rate.
  Seeking seeking_{this};
};

class PositionTest : public wqtest::FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    // The AddRef gives the fixture its own reference, which TearDown drops after the pins are
    // disconnected.
    source_ = new wqtest::TestSourceFilter;
    source_->AsBaseFilter()->AddRef();
    // The pin is a plain object here: TearDown deletes it rather than releasing it.
    seekingPin_ = new SeekingPin(source_);
    // Major TestGuid(1) matches the sink's acceptedMajor set below, so the Connect in the second
    // test can succeed.
    seekingPin_->proposed = {wqtest::MakeType(wqtest::TestGuid(1), wqtest::TestGuid(2))};
    sink_ = new wqtest::TestSinkFilter;
    sink_->AsBaseFilter()->AddRef();
    sink_->Input().acceptedMajor = wqtest::TestGuid(1);
    HRESULT result = S_OK;
    // Built over the sink's input pin, so its upstream is whatever pin that input is connected to;
    // the constructor reports failure only through result.
    position_ = new D_CRendererPosPassThru("Renderer D_CPosPassThru", nullptr, &result, sink_->Input().AsPin());
    ASSERT_EQ(result, S_OK);
    position_->GetNonDelegatingUnknown()->AddRef();
    // The fixture keeps this interface until TearDown, where it is released before the object it
    // came from.
    ASSERT_EQ(position_->NonDelegatingQueryInterface(D_IID_IMediaSeeking, reinterpret_cast<void**>(&seeking_)), S_OK);
  }
  void TearDown() override {
    // Releases the seeking interface, then the object, then disconnects both pins before the pin
    // is deleted and the filters are released.
    seeking_->Release();
    position_->GetNonDelegatingUnknown()->Release();
    seekingPin_->Disconnect();
    sink_->Input().Disconnect();
    delete seekingPin_;
    source_->AsBaseFilter()->Release();
    sink_->AsBaseFilter()->Release();
    FilterTest::TearDown();
  }

  wqtest::TestSourceFilter* source_ = nullptr;
  SeekingPin* seekingPin_ = nullptr;
  wqtest::TestSinkFilter* sink_ = nullptr;
  D_CRendererPosPassThru* position_ = nullptr;
  D_IMediaSeeking* seeking_ = nullptr;
};

TEST_F(PositionTest, WithoutAPeerEveryQuestionIsNotImplemented) {
  LONGLONG value = 0;
  EXPECT_EQ(seeking_->GetDuration(&value), E_NOTIMPL);
  EXPECT_EQ(seeking_->GetCurrentPosition(&value), E_NOTIMPL);
  // A zero rate is refused with E_INVALIDARG even without a peer, not passed on as E_NOTIMPL.
  EXPECT_EQ(seeking_->SetRate(0.0), E_INVALIDARG);
  EXPECT_EQ(position_->EOS(), E_FAIL) << "no sample time was registered";
  D_IMediaPosition* position = nullptr;
  ASSERT_EQ(position_->NonDelegatingQueryInterface(D_IID_IMediaPosition, reinterpret_cast<void**>(&position)), S_OK);
  D_REFTIME length = 0;
  EXPECT_EQ(position->get_Duration(&length), E_NOTIMPL);
  EXPECT_EQ(position->put_Rate(0.0), E_INVALIDARG);
  // A non-null interface id passed to Invoke is refused with DISP_E_UNKNOWNINTERFACE.
  EXPECT_EQ(position->Invoke(0, D_IID_IMediaPosition, 0, 0, nullptr, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  position->Release();
}

TEST_F(PositionTest, TheCurrentPositionComesFromTheRenderedSampleUntilReset) {
  // After this the sink's input has SeekingPin as its peer, so questions reach the fixed answers
  // 500, 99 and 42.
  ASSERT_EQ(seekingPin_->AsPin()->Connect(sink_->Input().AsPin(), nullptr), S_OK);
  LONGLONG value = 0;
  EXPECT_EQ(seeking_->GetDuration(&value), S_OK);
  EXPECT_EQ(value, 500);
  EXPECT_EQ(seeking_->SetRate(2.0), S_OK);
  EXPECT_EQ(seekingPin_->rate, 2.0);
  EXPECT_EQ(seeking_->SetRate(0.0), E_INVALIDARG);
  EXPECT_EQ(seekingPin_->rate, 2.0) << "a zero rate never reaches upstream";
  EXPECT_EQ(seeking_->GetCurrentPosition(&value), S_OK);
  EXPECT_EQ(value, 42) << "nothing rendered yet: the upstream position";
  HRESULT result = S_OK;
  auto* allocator = new D_CMemAllocator("Samples", nullptr, &result);
  allocator->AsAllocator()->AddRef();
  // One buffer of 16 bytes, alignment 1 and no prefix: enough for a single sample to carry times.
  D_ALLOCATOR_PROPERTIES request{1, 16, 1, 0};
  D_ALLOCATOR_PROPERTIES actual{};
  allocator->SetProperties(&request, &actual);
  ASSERT_EQ(allocator->Commit(), S_OK);
  D_IMediaSample* sample = nullptr;
  ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  // A fresh sample has no times yet, so it is refused with D_VFW_E_SAMPLE_TIME_NOT_SET.
  EXPECT_EQ(position_->RegisterMediaTime(sample), D_VFW_E_SAMPLE_TIME_NOT_SET);
  // In 100 ns units the sample runs from 1 s to 1.04 s; its start, 10000000, becomes the current
  // position.
  D_REFERENCE_TIME start = 10000000;
  D_REFERENCE_TIME stop = 10400000;
  sample->SetTime(&start, &stop);
  ASSERT_EQ(position_->RegisterMediaTime(sample), S_OK);
  EXPECT_EQ(seeking_->GetCurrentPosition(&value), S_OK);
  EXPECT_EQ(value, 10000000);
  // After EOS the current position is the upstream stop position, 99, not the last sample's time.
  ASSERT_EQ(position_->EOS(), S_OK);
  EXPECT_EQ(seeking_->GetCurrentPosition(&value), S_OK);
  EXPECT_EQ(value, 99) << "at the end the position is the stop position";
  // Reset forgets the rendered time, so the answer falls back to the upstream 42.
  ASSERT_EQ(position_->ResetMediaTime(), S_OK);
  EXPECT_EQ(seeking_->GetCurrentPosition(&value), S_OK);
  EXPECT_EQ(value, 42);
  // The sample goes back to the allocator before it is decommitted and released.
  sample->Release();
  allocator->Decommit();
  allocator->AsAllocator()->Release();
}

}  // namespace

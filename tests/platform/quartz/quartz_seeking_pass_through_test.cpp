/*
 * Tests the seeking pass-through object made from D_CLSID_SeekingPassThru, aggregated inside a
 * test outer object and also on its own. Stub pins stand in for a filter's input pin and the
 * upstream output pin it connects to. Once Init is given the input pin, IMediaSeeking calls on the
 * pass-through follow ConnectedTo to the upstream pin and are forwarded there. The stubs'
 * reference counts are plain counters that never free anything, so the tests can check that every
 * reference the pass-through takes is given back.
 */
#include <gtest/gtest.h>

#include "platform/dshow.h"
#include "platform/windows.h"

namespace {

// A pin that does nothing but answer ConnectedTo; counted, never freed.
class TestPin : public D_IPin {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Only IUnknown and IPin are answered; for anything else the out pointer is nulled before
    // E_NOINTERFACE, as COM requires.
    if (iid == IID_IUnknown || iid == D_IID_IPin) {
      *object = static_cast<D_IPin*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  // Never deletes: the pins live on the test's stack. The count starts at 1 for that owner, so a
  // count back at 1 means every reference handed out was released.
  ULONG Release() override { return --references; }
  HRESULT Connect(D_IPin*, const D_AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT ReceiveConnection(D_IPin*, const D_AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT Disconnect() override { return E_NOTIMPL; }
  // The peer goes out with an added reference the caller must release. With no peer the out
  // pointer is null and D_VFW_E_NOT_CONNECTED is the pass-through's not-connected case.
  HRESULT ConnectedTo(D_IPin** pin) override {
    *pin = peer;
    if (peer == nullptr) return D_VFW_E_NOT_CONNECTED;
    peer->AddRef();
    return S_OK;
  }
  HRESULT ConnectionMediaType(D_AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT QueryPinInfo(D_PIN_INFO*) override { return E_NOTIMPL; }
  HRESULT QueryDirection(D_PIN_DIRECTION*) override { return E_NOTIMPL; }
  HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT QueryAccept(const D_AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT EnumMediaTypes(D_IEnumMediaTypes**) override { return E_NOTIMPL; }
  HRESULT QueryInternalConnections(D_IPin**, ULONG*) override { return E_NOTIMPL; }
  HRESULT EndOfStream() override { return E_NOTIMPL; }
  HRESULT BeginFlush() override { return E_NOTIMPL; }
  HRESULT EndFlush() override { return E_NOTIMPL; }
  HRESULT NewSegment(D_REFERENCE_TIME, D_REFERENCE_TIME, double) override { return E_NOTIMPL; }

  D_IPin* peer = nullptr;
  ULONG references = 1;
};

// An output pin upstream that can seek: it records what it was told.
class SeekingPin final : public TestPin, public D_IMediaSeeking {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // IMediaSeeking is offered only while can_seek is true, so a test can make upstream stop
    // seeking after it has already answered once.
    if (iid == D_IID_IMediaSeeking && can_seek) {
      *object = static_cast<D_IMediaSeeking*>(this);
      AddRef();
      return S_OK;
    }
    return TestPin::QueryInterface(iid, object);
  }
  // Both bases declare the IUnknown methods; these route them to the single counter in TestPin.
  ULONG AddRef() override { return TestPin::AddRef(); }
  ULONG Release() override { return TestPin::Release(); }
  HRESULT GetCapabilities(DWORD* capabilities) override {
    *capabilities = D_AM_SEEKING_CanSeekAbsolute | D_AM_SEEKING_CanGetDuration;
    return S_OK;
  }
  HRESULT CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
  HRESULT IsFormatSupported(const GUID*) override { return E_NOTIMPL; }
  HRESULT QueryPreferredFormat(GUID*) override { return E_NOTIMPL; }
  HRESULT GetTimeFormat(GUID*) override { return E_NOTIMPL; }
  HRESULT IsUsingTimeFormat(const GUID*) override { return E_NOTIMPL; }
  HRESULT SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
  HRESULT GetDuration(LONGLONG* duration) override {
    *duration = 50'000'000;
    return S_OK;
  }
  HRESULT GetStopPosition(LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
  HRESULT ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
  HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override {
    // A null position is recorded as -1, so a test can tell a missing pointer from a zero one.
    set_current = current ? *current : -1;
    set_current_flags = current_flags;
    set_stop = stop ? *stop : -1;
    set_stop_flags = stop_flags;
    // S_FALSE rather than S_OK lets a test see that the pass-through returns upstream's own
    // result.
    return S_FALSE;
  }
  HRESULT GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT SetRate(double value) override {
    rate = value;
    return S_OK;
  }
  HRESULT GetRate(double*) override { return E_NOTIMPL; }
  HRESULT GetPreroll(LONGLONG*) override { return E_NOTIMPL; }

  bool can_seek = true;
  LONGLONG set_current = 0, set_stop = 0;
  DWORD set_current_flags = 0, set_stop_flags = 0;
  double rate = 0;
};

// The filter that aggregates the pass-through: it answers what its inner
// object answers, under its own identity.
class OuterFilter final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Only IUnknown is answered here; every other interface comes from the inner object, which
    // then counts its references on this outer object.
    if (iid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(iid, object) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }

  IUnknown* inner = nullptr;
  ULONG references = 1;
};

class SeekingPassThruTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    // Passing &filter_ as the outer unknown aggregates the object, and for aggregation
    // IID_IUnknown must be the interface asked for.
    ASSERT_EQ(CoCreateInstance(D_CLSID_SeekingPassThru, &filter_, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&filter_.inner)),
              S_OK);
  }
  void TearDown() override {
    // The inner object's last reference frees it.
    EXPECT_EQ(filter_.inner->Release(), 0u);
    EXPECT_EQ(filter_.references, 1u);  // every reference taken through it came back
    CoUninitialize();
  }

  OuterFilter filter_;
  TestPin input_;
  SeekingPin upstream_;
};

TEST_F(SeekingPassThruTest, SeeksThroughThePinUpstreamOfTheInputOnceInitialised) {
  void* seeking = nullptr;
  // Before Init there is no upstream to seek through, so IMediaSeeking is not exposed at all.
  EXPECT_EQ(filter_.QueryInterface(D_IID_IMediaSeeking, &seeking), E_NOINTERFACE);
  D_ISeekingPassThru* pass_thru = nullptr;
  ASSERT_EQ(filter_.QueryInterface(D_IID_ISeekingPassThru, reinterpret_cast<void**>(&pass_thru)), S_OK);
  EXPECT_EQ(filter_.references, 2u);  // the interface counts on the filter
  EXPECT_EQ(pass_thru->Init(FALSE, nullptr), E_POINTER);
  ASSERT_EQ(pass_thru->Init(FALSE, &input_), S_OK);
  // Init takes a pin only once; a second call fails even with the same pin.
  EXPECT_EQ(pass_thru->Init(FALSE, &input_), E_FAIL);
  pass_thru->Release();

  D_IMediaSeeking* through = nullptr;
  ASSERT_EQ(filter_.QueryInterface(D_IID_IMediaSeeking, reinterpret_cast<void**>(&through)), S_OK);
  IUnknown* identity = nullptr;
  through->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  // Under aggregation, IUnknown asked through any inner interface must give the outer object's
  // identity.
  EXPECT_EQ(identity, &filter_);
  identity->Release();

  LONGLONG duration = 0;
  // With no peer yet, forwarded calls give E_NOTIMPL.
  EXPECT_EQ(through->GetDuration(&duration), E_NOTIMPL);  // not connected
  input_.peer = &upstream_;
  ASSERT_EQ(through->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 50'000'000);
  DWORD capabilities = 0;
  EXPECT_EQ(through->GetCapabilities(&capabilities), S_OK);
  EXPECT_EQ(capabilities, D_AM_SEEKING_CanSeekAbsolute | D_AM_SEEKING_CanGetDuration);
  LONGLONG current = 20'000'000;
  EXPECT_EQ(through->SetPositions(&current, D_AM_SEEKING_AbsolutePositioning, nullptr, D_AM_SEEKING_NoPositioning),
            S_FALSE);
  EXPECT_EQ(upstream_.set_current, 20'000'000);
  EXPECT_EQ(upstream_.set_current_flags, D_AM_SEEKING_AbsolutePositioning);
  EXPECT_EQ(upstream_.set_stop, -1);
  EXPECT_EQ(through->SetRate(1.5), S_OK);
  EXPECT_EQ(upstream_.rate, 1.5);
  // The peer and its seeking interface are released after each forwarded call, not held.
  EXPECT_EQ(upstream_.references, 1u);  // every upstream reference let go

  // Because upstream is asked on each call, turning seeking off now changes the next answer.
  upstream_.can_seek = false;
  EXPECT_EQ(through->GetDuration(&duration), E_NOTIMPL);
  through->Release();
}

TEST_F(SeekingPassThruTest, ARateOfZeroIsRefusedBeforeAnyoneUpstreamIsAsked) {
  D_ISeekingPassThru* pass_thru = nullptr;
  ASSERT_EQ(filter_.QueryInterface(D_IID_ISeekingPassThru, reinterpret_cast<void**>(&pass_thru)), S_OK);
  ASSERT_EQ(pass_thru->Init(TRUE, &input_), S_OK);
  pass_thru->Release();
  D_IMediaSeeking* through = nullptr;
  ASSERT_EQ(filter_.QueryInterface(D_IID_IMediaSeeking, reinterpret_cast<void**>(&through)), S_OK);

  // A zero rate is refused with E_INVALIDARG even with no peer, where other calls give E_NOTIMPL.
  EXPECT_EQ(through->SetRate(0.0), E_INVALIDARG) << "not connected: refused, not unimplemented";
  input_.peer = &upstream_;
  upstream_.rate = 1.0;
  // -0.0 compares equal to 0.0, so both are refused the same way.
  for (double zero : {0.0, -0.0}) {
    EXPECT_EQ(through->SetRate(zero), E_INVALIDARG);
    EXPECT_EQ(upstream_.rate, 1.0) << "upstream was asked";
  }
  // Negative rates are passed on for upstream to accept or refuse.
  EXPECT_EQ(through->SetRate(-1.0), S_OK) << "any other rate is upstream's to judge";
  EXPECT_EQ(upstream_.rate, -1.0);
  through->Release();
}

// Without an outer object, the pass-through answers IMediaSeeking through its own QueryInterface.
TEST(SeekingPassThruAloneTest, WorksUnaggregatedToo) {
  CoInitialize(nullptr);
  D_ISeekingPassThru* pass_thru = nullptr;
  ASSERT_EQ(CoCreateInstance(D_CLSID_SeekingPassThru, nullptr, CLSCTX_INPROC_SERVER, D_IID_ISeekingPassThru,
                             reinterpret_cast<void**>(&pass_thru)),
            S_OK);
  TestPin input;
  SeekingPin upstream;
  input.peer = &upstream;
  ASSERT_EQ(pass_thru->Init(TRUE, &input), S_OK);
  D_IMediaSeeking* seeking = nullptr;
  ASSERT_EQ(pass_thru->QueryInterface(D_IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG duration = 0;
  EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 50'000'000);
  // Both interfaces count on one object, so releasing the seeking interface leaves the one
  // reference held by pass_thru.
  EXPECT_EQ(seeking->Release(), 1u);
  EXPECT_EQ(pass_thru->Release(), 0u);
  CoUninitialize();
}

}  // namespace

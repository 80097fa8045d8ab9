// Small filters for the graph tests: a source that pushes a few samples of
// one type, and a sink that takes a chosen kind of type and records what
// it receives.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/dshow.h"
#include "platform/windows.h"
#include "quartz/media_type_copy.h"
#include "quartz/output_pin.h"
#include "quartz/quartz_filter.h"
#include "quartz/renderer_filter.h"
#include "quartz/streaming_thread.h"

namespace wqtest {

// Both test filters report this one class id.
inline const CLSID kTestFilterClsid = {0x1, 0x2, 0x3, {1, 2, 3, 4, 5, 6, 7, 8}};

// Builds a 24-bit RGB video type whose format pointer aims at a function-local static header.
// Every call rewrites that header and the returned type does not own it, so a caller copies it, as
// GetMediaType does, before another call changes it.
inline D_AM_MEDIA_TYPE VideoType(LONG width, LONG height) {
  static D_VIDEOINFOHEADER info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = 24;
  D_AM_MEDIA_TYPE type{};
  type.majortype = D_MEDIATYPE_Video;
  type.subtype = D_MEDIASUBTYPE_RGB24;
  type.formattype = D_FORMAT_VideoInfo;
  type.cbFormat = sizeof(info);
  type.pbFormat = reinterpret_cast<BYTE*>(&info);
  return type;
}

// Pushes `count` samples of `bytes` bytes, 10 ms apart in stream time,
// then end of stream, once paused.
class TestSource final : public wqplat::QuartzFilter {
 public:
  // pin_ keeps only the source pointer here, and DecideBufferSize reads bytes_ later, after
  // construction has finished.
  TestSource(int count, LONG bytes) : QuartzFilter(kTestFilterClsid), pin_(this), count_(count), bytes_(bytes) {}
  // Push uses pin_ and thread_, so the thread is stopped in the body, before any member is
  // destroyed.
  ~TestSource() override { thread_.Stop(); }

  int PinCount() override { return 1; }
  wqplat::QuartzPin* Pin(int index) override { return index == 0 ? &pin_ : nullptr; }
  D_IPin* output() { return &pin_; }

 protected:
  HRESULT OnPause(D_FILTER_STATE old) override {
    // Only the stopped-to-paused step starts the thread, so a pause from running does not start a
    // second Push. An unconnected pin starts nothing and sends no end of stream.
    if (old == D_State_Stopped && pin_.IsConnected()) thread_.Start([this] { Push(); });
    return S_OK;
  }
  void OnStop() override { thread_.Stop(); }

 private:
  class OutputPin final : public wqplat::QuartzOutputPin {
   public:
    explicit OutputPin(TestSource* source) : QuartzOutputPin(source, u"Out"), source_(source) {}

   protected:
    // Any video major type is accepted. Other types give S_FALSE, a success code, rather than an
    // error code.
    HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) override {
      return type.majortype == D_MEDIATYPE_Video ? S_OK : S_FALSE;
    }
    // Offers only index 0, a 4 by 2 RGB24 type. It is copied into the caller's type so that the
    // result holds its own format block, not VideoType's static one.
    bool GetMediaType(int index, D_AM_MEDIA_TYPE* type) override {
      if (index != 0) return false;
      const D_AM_MEDIA_TYPE proposal = VideoType(4, 2);
      return wqplat::CopyMediaType(*type, proposal);
    }
    // Two buffers, each big enough for one sample of bytes_ bytes.
    void DecideBufferSize(D_ALLOCATOR_PROPERTIES* properties) override {
      properties->cBuffers = 2;
      properties->cbBuffer = source_->bytes_;
    }

   private:
    TestSource* const source_;
  };

  // Times are in 100 ns units, so 100,000 is 10 ms. For example, index 2 gives start 200,000 and
  // stop 300,000. A failed buffer request or any delivery result other than S_OK, S_FALSE
  // included, ends the push without an end of stream.
  void Push() {
    for (int index = 0; index < count_ && !thread_.stopping(); ++index) {
      D_IMediaSample* sample = nullptr;
      if (FAILED(pin_.GetDeliveryBuffer(&sample))) return;
      D_REFERENCE_TIME start = index * 100'000LL;
      D_REFERENCE_TIME stop = start + 100'000;
      sample->SetTime(&start, &stop);
      sample->SetActualDataLength(bytes_);
      const HRESULT delivered = pin_.Deliver(sample);
      // This thread's reference is dropped whether delivery succeeded or not.
      sample->Release();
      if (delivered != S_OK) return;
    }
    // End of stream follows only a loop that ran all count_ samples without a stop being asked.
    if (!thread_.stopping()) pin_.DeliverEndOfStream();
  }

  OutputPin pin_;
  const int count_;
  const LONG bytes_;
  wqplat::StreamingThread thread_;
};

// start and stop keep -1 when GetTime does not fill them.
struct ReceivedSample {
  std::vector<BYTE> bytes;
  D_REFERENCE_TIME start = -1;
  D_REFERENCE_TIME stop = -1;
};

// Takes the types `accepts` allows and keeps a copy of every sample.
class TestSink final : public wqplat::RendererFilter {
 public:
  explicit TestSink(std::function<bool(const D_AM_MEDIA_TYPE&)> accepts)
      : RendererFilter(kTestFilterClsid), accepts_(std::move(accepts)) {}

  D_IPin* input() { return Pin(0); }
  // Returns a copy taken under the lock, because Render appends from the streaming thread while
  // the test reads.
  std::vector<ReceivedSample> Received() {
    std::lock_guard hold(received_lock_);
    return received_;
  }
  size_t ReceivedCount() {
    std::lock_guard hold(received_lock_);
    return received_.size();
  }
  // connected is a copy of the last connected type, and connections counts OnConnected calls.
  // Neither is locked, so read them once connecting is done.
  D_AM_MEDIA_TYPE connected{};
  int connections = 0;

 protected:
  HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) override { return accepts_(type) ? S_OK : E_FAIL; }
  // The previous type's contents are freed before the copy, so a reconnection does not leak the
  // old format. A failed copy reports E_OUTOFMEMORY.
  HRESULT OnConnected(const D_AM_MEDIA_TYPE& type) override {
    ++connections;
    wqplat::FreeMediaTypeContents(connected);
    return wqplat::CopyMediaType(connected, type) ? S_OK : E_OUTOFMEMORY;
  }
  // Copies exactly the actual data length, not the buffer size, then records the times under the
  // lock.
  HRESULT Render(D_IMediaSample* sample) override {
    ReceivedSample copy;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    copy.bytes.assign(data, data + sample->GetActualDataLength());
    sample->GetTime(&copy.start, &copy.stop);
    std::lock_guard hold(received_lock_);
    received_.push_back(std::move(copy));
    return S_OK;
  }

 private:
  // Being private, it forbids a test from deleting the sink or holding it by value. It frees the
  // format block of the last connected type.
  ~TestSink() override { wqplat::FreeMediaTypeContents(connected); }

  std::function<bool(const D_AM_MEDIA_TYPE&)> accepts_;
  std::mutex received_lock_;
  std::vector<ReceivedSample> received_;
};

// Predicates to pass to TestSink.
inline bool AnyType(const D_AM_MEDIA_TYPE&) { return true; }
inline bool Rgb24Video(const D_AM_MEDIA_TYPE& type) {
  return type.majortype == D_MEDIATYPE_Video && type.subtype == D_MEDIASUBTYPE_RGB24 &&
         type.formattype == D_FORMAT_VideoInfo;
}
inline bool PcmAudio(const D_AM_MEDIA_TYPE& type) {
  return type.majortype == D_MEDIATYPE_Audio && type.subtype == D_MEDIASUBTYPE_PCM;
}

// A new graph on a thread with COM initialised.
inline D_IGraphBuilder* CreateGraph() {
  CoInitialize(nullptr);
  D_IGraphBuilder* graph = nullptr;
  // EXPECT rather than ASSERT lets the test go on, so a failed creation returns null.
  EXPECT_EQ(CoCreateInstance(D_CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                             D_IID_IGraphBuilder, reinterpret_cast<void**>(&graph)),
            S_OK);
  return graph;
}

template <class Interface>
Interface* Query(IUnknown* object, const IID& iid) {
  Interface* found = nullptr;
  // A failed query records a failure and returns null.
  EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(&found)), S_OK);
  return found;
}

// The filter's reference count, read by a balanced AddRef and Release.
inline ULONG References(D_IBaseFilter* object) {
  // Release returns the count after its decrement, which is the count before the AddRef. For
  // example, 3 becomes 4 and Release returns 3.
  object->AddRef();
  return object->Release();
}

// Runs the graph until every renderer has ended, then stops it.
inline void RunToCompletion(D_IGraphBuilder* graph) {
  auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
  auto* events = Query<D_IMediaEvent>(graph, D_IID_IMediaEvent);
  EXPECT_EQ(control->Run(), S_OK);
  LONG code = 0;
  // Waits at most 20 seconds, and the event code must be EC_COMPLETE.
  EXPECT_EQ(events->WaitForCompletion(20'000, &code), S_OK);
  EXPECT_EQ(code, D_EC_COMPLETE);
  EXPECT_EQ(control->Stop(), S_OK);
  events->Release();
  control->Release();
}

}  // namespace wqtest

// The memory stream's throttle and ends, the request queue's flush and
// end-of-data rules, and the reader pin's connection and media type.
#include <gtest/gtest.h>

#include <vector>

#include "framework/media/test_filters.h"
#include "media/filters/allocator.h"
#include "media/filters/async_reader.h"
#include "platform/control/control.h"

namespace {

// Bytes fills count bytes with i * 7 cut to one byte, so nearby bytes differ and a read from the
// wrong offset fails the comparisons; for example, byte 99 holds 693 mod 256 = 181.
std::vector<BYTE> Bytes(int count) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<BYTE>(i * 7);
  return bytes;
}

// The virtual clock is switched on before the base set-up and off only after the base tear-down,
// so everything the fixture builds runs under it; the tests compare timeGetTime readings exactly
// and expect time to move only through calls such as Sleep.
class VirtualClockTest : public wqtest::FilterTest {
 protected:
  void SetUp() override {
    WqControlEnableVirtualClock(true);
    FilterTest::SetUp();
  }
  void TearDown() override {
    FilterTest::TearDown();
    WqControlEnableVirtualClock(false);
  }
};

using MemStreamTest = VirtualClockTest;

// A new unthrottled stream reports its full size of 100 at once but 0 bytes available; after one
// millisecond all 100 are available, and reading them moves the clock not at all.
TEST_F(MemStreamTest, WithoutThrottleEverythingArrivesAfterTheFirstMillisecond) {
  const std::vector<BYTE> data = Bytes(100);
  D_CMemStream stream(data.data(), 100, D_CMemStream::kNoThrottle);
  // available starts at -1 so the check below proves Size wrote 0 rather than leaving the value
  // alone.
  LONGLONG available = -1;
  EXPECT_EQ(stream.Size(&available), 100);
  EXPECT_EQ(available, 0);
  Sleep(1);
  EXPECT_EQ(stream.Size(&available), 100);
  EXPECT_EQ(available, 100);
  const DWORD before = timeGetTime();
  BYTE out[100];
  DWORD read = 0;
  EXPECT_EQ(stream.Read(out, 100, FALSE, &read), S_OK);
  EXPECT_EQ(timeGetTime(), before) << "an unthrottled read never sleeps";
  EXPECT_EQ(read, 100u);
}

// With a rate argument of 100, reading 1000 bytes must take at least 10 ms of virtual time, which
// fits 100 bytes per millisecond: 1000 / 100 = 10.
TEST_F(MemStreamTest, AThrottledReadWaitsForItsLastByteToArrive) {
  const std::vector<BYTE> data = Bytes(1000);
  D_CMemStream stream(data.data(), 1000, 100);
  const DWORD made = timeGetTime();
  BYTE out[1000];
  DWORD read = 0;
  ASSERT_EQ(stream.Read(out, 1000, FALSE, &read), S_OK);
  EXPECT_GE(timeGetTime() - made, 10u);
  EXPECT_EQ(read, 1000u);
  EXPECT_EQ(D_CMemStream::Create(data.data(), 1000, 0), nullptr) << "a rate of 0 would never deliver";
}

// Positions 0 through 50 are accepted, 50 being the end itself; 51 and -1 give S_FALSE and leave
// the position where it was.
TEST_F(MemStreamTest, PositionsAndReadsStopAtTheEnd) {
  const std::vector<BYTE> data = Bytes(50);
  D_CMemStream stream(data.data(), 50, D_CMemStream::kNoThrottle);
  EXPECT_EQ(stream.SetPointer(51), S_FALSE);
  EXPECT_EQ(stream.SetPointer(-1), S_FALSE);
  EXPECT_EQ(stream.SetPointer(50), S_OK);
  ASSERT_EQ(stream.SetPointer(40), S_OK);
  BYTE out[20] = {};
  // read starts at 99 so the checks show that each Read writes its own count.
  DWORD read = 99;
  // From position 40 a 20-byte read gets only bytes 40..49, so read is 10 and out[9] holds byte
  // 49.
  EXPECT_EQ(stream.Read(out, 20, FALSE, &read), S_OK);
  EXPECT_EQ(read, 10u);
  EXPECT_EQ(out[9], data[49]);
  EXPECT_EQ(stream.Read(out, 20, FALSE, &read), S_OK);
  EXPECT_EQ(read, 0u) << "a read at the end reports that nothing came";
}

// data_ is declared before stream_, so it is filled first and stream_ is built over a ready
// 100-byte buffer.
class AsyncIoTest : public wqtest::FilterTest {
 protected:
  std::vector<BYTE> data_ = Bytes(100);
  D_CMemStream stream_{data_.data(), 100, D_CMemStream::kNoThrottle};
};

TEST_F(AsyncIoTest, ARequestRunningPastTheEndIsShortAndCompleteOnlyAtTheEnd) {
  D_CAsyncIo io(&stream_);
  BYTE buffer[64];
  int contexts[3];
  // The request covers bytes 80..109 but the stream ends at 100; queuing it starts the worker
  // thread, and the completion carries S_OK with 20 bytes because the short read ends exactly at
  // the end.
  ASSERT_EQ(io.Request(80, 30, FALSE, buffer, &contexts[0], 1), S_OK);
  EXPECT_TRUE(io.HasWorkerThread());
  LPVOID context = nullptr;
  DWORD_PTR user = 0;
  LONG actual = 0;
  // The context and user value come back exactly as given to Request, so a caller can match each
  // completion to its request.
  EXPECT_EQ(io.WaitForNext(20000, &context, &user, &actual), S_OK);
  EXPECT_EQ(context, &contexts[0]);
  EXPECT_EQ(user, 1u);
  EXPECT_EQ(actual, 20);
  EXPECT_EQ(buffer[19], data_[99]);
  // Past the end nothing is read, and a short read before the end fails.
  ASSERT_EQ(io.Request(150, 10, FALSE, buffer, &contexts[1], 2), S_OK);
  EXPECT_EQ(io.WaitForNext(20000, &context, &user, &actual), E_FAIL);
  EXPECT_EQ(actual, 0);
  // Both requests have completed, so a wait of 0 ms finds the queue empty and times out instead of
  // blocking.
  EXPECT_EQ(io.WaitForNext(0, &context, &user, &actual), D_VFW_E_TIMEOUT);
  EXPECT_EQ(io.WaitForNext(0, nullptr, &user, &actual), E_POINTER);
}

// Between BeginFlush and EndFlush both Request and WaitForNext answer D_VFW_E_WRONG_STATE, and the
// refused request starts no thread; after EndFlush the empty queue behaves normally and times out.
TEST_F(AsyncIoTest, AFlushReturnsPendingWorkAndHoldsNewRequestsOff) {
  D_CAsyncIo io(&stream_);
  BYTE buffer[10];
  ASSERT_EQ(io.BeginFlush(), S_OK);
  EXPECT_EQ(io.Request(0, 10, FALSE, buffer, nullptr, 0), D_VFW_E_WRONG_STATE);
  EXPECT_FALSE(io.HasWorkerThread()) << "nothing was queued";
  LPVOID context = nullptr;
  DWORD_PTR user = 0;
  LONG actual = 0;
  EXPECT_EQ(io.WaitForNext(0, &context, &user, &actual), D_VFW_E_WRONG_STATE);
  ASSERT_EQ(io.EndFlush(), S_OK);
  EXPECT_EQ(io.WaitForNext(0, &context, &user, &actual), D_VFW_E_TIMEOUT);
}

TEST_F(AsyncIoTest, SynchronousReadsRunOnTheCaller) {
  D_CAsyncIo io(&stream_);
  BYTE buffer[10];
  LONG actual = 0;
  // Ten bytes from 95 would run to 104, so only the 5 bytes 95..99 come back and S_FALSE marks the
  // shortfall.
  EXPECT_EQ(io.SyncReadAligned(95, 10, buffer, &actual, nullptr), S_FALSE);
  EXPECT_EQ(actual, 5);
  // SyncRead takes no count argument; a full read in range gives S_OK.
  EXPECT_EQ(io.SyncRead(0, 10, buffer), S_OK);
  EXPECT_EQ(buffer[3], data_[3]);
  EXPECT_FALSE(io.HasWorkerThread());
  LONGLONG total = 0;
  // The second out argument may be null; only a null total is refused with E_POINTER.
  EXPECT_EQ(io.Length(&total, nullptr), S_OK);
  EXPECT_EQ(total, 100);
  EXPECT_EQ(io.Length(nullptr, nullptr), E_POINTER);
}

// A pull pin that does or does not ask for the reader interface.
class PullPin : public D_CBaseInputPin {
 public:
  PullPin(wqtest::TestSinkFilter* filter, bool asks)
      : D_CBaseInputPin("Pull pin", filter, &filter->lock, nullptr, u"Pull"), asks_(asks) {}
  HRESULT CheckMediaType(const D_CMediaType*) override { return S_OK; }
  // When asks_ is set the pin demands D_IID_IAsyncReader from its peer and fails with E_FAIL
  // without it; the reference from the query is dropped at once, so reader holds a raw pointer
  // with no reference of its own.
  HRESULT CheckConnect(D_IPin* pin) override {
    if (asks_) {
      if (FAILED(pin->QueryInterface(D_IID_IAsyncReader, reinterpret_cast<void**>(&reader)))) return E_FAIL;
      reader->Release();
    }
    return D_CBaseInputPin::CheckConnect(pin);
  }
  // Written only by a successful query in CheckConnect; stays null for a pin that does not ask.
  D_IAsyncReader* reader = nullptr;

 private:
  // Fixed at construction; chooses whether CheckConnect requires the reader interface.
  bool asks_;
};

// Each test gets a reader over a 100-byte stream typed as Stream / MPEG1Audio and a sink, the
// fixture holding one reference on each; TearDown disconnects the output pin before dropping those
// references.
class AsyncReaderTest : public wqtest::FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    type_.SetType(&D_MEDIATYPE_Stream);
    type_.SetSubtype(&D_MEDIASUBTYPE_MPEG1Audio);
    HRESULT result = S_OK;
    // Create also reports its result in result, but only the returned pointer is checked.
    reader_ = D_CMemReader::Create(&stream_, &type_, &result);
    ASSERT_NE(reader_, nullptr);
    reader_->AsBaseFilter()->AddRef();
    sink_ = new wqtest::TestSinkFilter;
    sink_->AsBaseFilter()->AddRef();
  }
  void TearDown() override {
    reader_->GetPin(0)->Disconnect();
    reader_->AsBaseFilter()->Release();
    sink_->AsBaseFilter()->Release();
    FilterTest::TearDown();
  }
  D_IPin* Output() { return reader_->GetPin(0)->AsPin(); }

  std::vector<BYTE> data_ = Bytes(100);
  D_CMemStream stream_{data_.data(), 100, D_CMemStream::kNoThrottle};
  D_CMediaType type_;
  D_CMemReader* reader_ = nullptr;
  wqtest::TestSinkFilter* sink_ = nullptr;
};

TEST_F(AsyncReaderTest, OffersItsOneTypeAndOnlyPullingPinsConnect) {
  D_CMediaType offered;
  // The reader has one type, so index 1 is past the end and -1 is out of range.
  EXPECT_EQ(reader_->GetPin(0)->GetMediaType(1, &offered), D_VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(reader_->GetPin(0)->GetMediaType(-1, &offered), E_INVALIDARG);
  ASSERT_EQ(reader_->GetPin(0)->GetMediaType(0, &offered), S_OK);
  EXPECT_EQ(offered.subtype, D_MEDIASUBTYPE_MPEG1Audio);
  EXPECT_EQ(Output()->QueryAccept(&offered), S_OK);
  offered.SetSubtype(&D_MEDIASUBTYPE_PCM);
  EXPECT_EQ(Output()->QueryAccept(&offered), S_FALSE);

  auto* pushing = new PullPin(sink_, false);
  // The pin that does not ask for the reader interface cannot connect; the pin that does connects
  // at once.
  EXPECT_EQ(Output()->Connect(pushing->AsPin(), nullptr), D_VFW_E_NO_ACCEPTABLE_TYPES)
      << "completion fails with E_FAIL, one more refused type";
  auto* pulling = new PullPin(sink_, true);
  ASSERT_EQ(Output()->Connect(pulling->AsPin(), nullptr), S_OK);
  // Each side is disconnected on its own; the two pins were made with new and are deleted
  // directly.
  EXPECT_EQ(reader_->GetPin(0)->Disconnect(), S_OK);
  pulling->Disconnect();
  delete pushing;
  delete pulling;
}

// Sample times are byte offsets times 10000000: start 90 and stop 120 ask for bytes 90..119, the
// stream ends at 100, so 10 bytes come back and the stop time is lowered to 100 * 10000000.
TEST_F(AsyncReaderTest, RequestsAreByteRangesInSampleTimes) {
  D_IAsyncReader* reader = nullptr;
  ASSERT_EQ(Output()->QueryInterface(D_IID_IAsyncReader, reinterpret_cast<void**>(&reader)), S_OK);
  HRESULT result = S_OK;
  auto* preferred = new D_CMemAllocator("Preferred", nullptr, &result);
  preferred->AsAllocator()->AddRef();
  // One 64-byte buffer with alignment 0 and no prefix; the call returns the preferred allocator
  // and raises the alignment to 1.
  D_ALLOCATOR_PROPERTIES request{1, 64, 0, 0};
  D_IMemAllocator* actual = nullptr;
  ASSERT_EQ(reader->RequestAllocator(preferred->AsAllocator(), &request, &actual), S_OK);
  EXPECT_EQ(actual, preferred->AsAllocator());
  EXPECT_EQ(request.cbAlign, 1) << "an alignment of 0 becomes the stream's";
  // The allocator must be committed before GetBuffer can hand out a sample.
  ASSERT_EQ(actual->Commit(), S_OK);
  D_IMediaSample* sample = nullptr;
  ASSERT_EQ(actual->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  D_REFERENCE_TIME start = 90 * 10000000LL;
  D_REFERENCE_TIME stop = 120 * 10000000LL;
  sample->SetTime(&start, &stop);
  // 7 is the caller's value, returned unchanged by WaitForNext along with the sample.
  ASSERT_EQ(reader->Request(sample, 7), S_OK);
  D_IMediaSample* done = nullptr;
  DWORD_PTR user = 0;
  EXPECT_EQ(reader->WaitForNext(20000, &done, &user), S_OK);
  EXPECT_EQ(done, sample);
  EXPECT_EQ(user, 7u);
  EXPECT_EQ(done->GetActualDataLength(), 10);
  EXPECT_EQ(done->GetTime(&start, &stop), S_OK);
  EXPECT_EQ(stop, 100 * 10000000LL) << "the times end where the stream does";
  BYTE direct[4];
  // Four bytes from 96 are the last four, so direct[3] is byte 99.
  EXPECT_EQ(reader->SyncRead(96, 4, direct), S_OK);
  EXPECT_EQ(direct[3], data_[99]);
  // The sample is released before Decommit; actual and preferred are the same allocator, each
  // holding one reference of its own.
  sample->Release();
  actual->Decommit();
  actual->Release();
  preferred->AsAllocator()->Release();
  reader->Release();
}

}  // namespace

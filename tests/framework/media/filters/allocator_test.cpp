// The memory allocator's properties, commit states and waiting, and the
// media sample's times, lengths and properties.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "framework/media/test_filters.h"
#include "media/filters/allocator.h"
#include "support/wait_until.h"

namespace {

// Creates one memory allocator per test and keeps an added reference through its allocator
// interface; object_ is used for reference counts and allocator_ for the calls under test.
class AllocatorTest : public wqtest::FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    HRESULT result = S_OK;
    object_ = new D_CMemAllocator("Test allocator", nullptr, &result);
    ASSERT_EQ(result, S_OK);
    allocator_ = object_->AsAllocator();
    // Balanced by the Release in TearDown; the tests count on this reference when checking
    // GetReferenceCount.
    allocator_->AddRef();
  }
  void TearDown() override {
    allocator_->Release();
    FilterTest::TearDown();
  }
  // The reply buffer starts zeroed, so a refused request leaves actual.cbBuffer at 0, which the
  // refused cases expect.
  HRESULT Set(LONG count, LONG size, LONG align, LONG prefix, D_ALLOCATOR_PROPERTIES* actual = nullptr) {
    D_ALLOCATOR_PROPERTIES request{count, size, align, prefix};
    D_ALLOCATOR_PROPERTIES got{};
    const HRESULT result = allocator_->SetProperties(&request, &got);
    if (actual != nullptr) *actual = got;
    return result;
  }

  D_CMemAllocator* object_ = nullptr;
  D_IMemAllocator* allocator_ = nullptr;
};

// Size plus prefix is rounded up to the alignment and the prefix is taken back out. For example,
// 10 with prefix 2 and alignment 8 gives 12, rounded to 16, less 2 is 14. With alignment 3, 10
// becomes 12. Alignment 0 and twice the allocation granularity are refused.
TEST_F(AllocatorTest, PropertiesAreCheckedAndTheSizeRoundedToTheAlignment) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const auto granularity = static_cast<LONG>(system.dwAllocationGranularity);
  struct Case {
    LONG size, align, prefix;
    HRESULT result;
    LONG actualSize;
  };
  const Case cases[] = {
      {10, 0, 0, D_VFW_E_BADALIGN, 0},
      {10, 2 * granularity, 0, D_VFW_E_BADALIGN, 0},
      {10, 3, 0, S_OK, 12},
      {10, 8, 2, S_OK, 14},
      {16, 1, 0, S_OK, 16},
  };
  for (const Case& c : cases) {
    D_ALLOCATOR_PROPERTIES actual{};
    EXPECT_EQ(Set(2, c.size, c.align, c.prefix, &actual), c.result) << c.size << "/" << c.align;
    EXPECT_EQ(actual.cbBuffer, c.actualSize);
  }
  // A null request gives E_POINTER, and once committed the properties cannot change until
  // Decommit.
  EXPECT_EQ(allocator_->SetProperties(nullptr, nullptr), E_POINTER);
  ASSERT_EQ(allocator_->Commit(), S_OK);
  EXPECT_EQ(Set(2, 10, 1, 0), D_VFW_E_ALREADY_COMMITTED);
  EXPECT_EQ(allocator_->Decommit(), S_OK);
}

// Without properties there is nothing to commit, and an uncommitted allocator hands out no
// buffers.
TEST_F(AllocatorTest, CommitWithoutPropertiesFails) {
  EXPECT_EQ(allocator_->Commit(), D_VFW_E_SIZENOTSET);
  D_IMediaSample* sample = nullptr;
  EXPECT_EQ(allocator_->GetBuffer(&sample, nullptr, nullptr, 0), D_VFW_E_NOT_COMMITTED);
}

// With size 10, prefix 4 and alignment 16: 14 rounds to 16, giving 12 usable bytes. The pointer
// given out lies past the prefix, so stepping back 4 reaches a 16-byte boundary.
TEST_F(AllocatorTest, BuffersAreAlignedWithTheirPrefixInFront) {
  ASSERT_EQ(Set(3, 10, 16, 4), S_OK);
  ASSERT_EQ(allocator_->Commit(), S_OK);
  D_IMediaSample* samples[3] = {};
  for (D_IMediaSample*& sample : samples) ASSERT_EQ(allocator_->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  for (D_IMediaSample* sample : samples) {
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    EXPECT_EQ((reinterpret_cast<std::uintptr_t>(buffer) - 4) % 16, 0u);
    EXPECT_EQ(sample->GetSize(), 12);
    sample->Release();
  }
  EXPECT_EQ(allocator_->Decommit(), S_OK);
}

// One-buffer pool: a no-wait request on it fails at once and nulls the out pointer, even though it
// held a sample.
TEST_F(AllocatorTest, AnExhaustedPoolRefusesAtOnceOrWaitsForARelease) {
  ASSERT_EQ(Set(1, 8, 1, 0), S_OK);
  ASSERT_EQ(allocator_->Commit(), S_OK);
  D_IMediaSample* first = nullptr;
  ASSERT_EQ(allocator_->GetBuffer(&first, nullptr, nullptr, 0), S_OK);
  D_IMediaSample* second = first;
  EXPECT_EQ(allocator_->GetBuffer(&second, nullptr, nullptr, D_AM_GBF_NOWAIT), D_VFW_E_TIMEOUT);
  EXPECT_EQ(second, nullptr);
  // The id is set inside the thread so ThreadIsBlocked watches the waiting thread itself.
  std::atomic<pid_t> waiter{0};
  std::atomic<bool> got{false};
  std::thread thread([&] {
    waiter = wqtest::CurrentThreadId();
    D_IMediaSample* sample = nullptr;
    if (allocator_->GetBuffer(&sample, nullptr, nullptr, 0) == S_OK) {
      got = true;
      sample->Release();
    }
  });
  // Releasing only after the thread is seen blocked makes the release, not a race, what satisfies
  // the waiting GetBuffer.
  ASSERT_TRUE(wqtest::WaitUntil([&] { return waiter != 0 && wqtest::ThreadIsBlocked(waiter); }));
  EXPECT_FALSE(got);
  first->Release();
  thread.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(allocator_->Decommit(), S_OK);
}

// A committed allocator holds a reference on itself, and Decommit keeps it while a sample is out.
// Only the return of the last sample drops it, bringing the count back to the fixture's single
// reference.
TEST_F(AllocatorTest, ADecommitWithSamplesOutFreesWhenTheLastComesBack) {
  ASSERT_EQ(Set(2, 8, 1, 0), S_OK);
  ASSERT_EQ(allocator_->Commit(), S_OK);
  EXPECT_EQ(object_->GetReferenceCount(), 2) << "a committed allocator holds itself";
  D_IMediaSample* out = nullptr;
  ASSERT_EQ(allocator_->GetBuffer(&out, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(allocator_->Decommit(), S_OK);
  EXPECT_EQ(object_->GetReferenceCount(), 2) << "the block stays while a sample is out";
  D_IMediaSample* refused = nullptr;
  EXPECT_EQ(allocator_->GetBuffer(&refused, nullptr, nullptr, 0), D_VFW_E_NOT_COMMITTED);
  // A commit before the sample returns takes the pool back as it is.
  ASSERT_EQ(allocator_->Commit(), S_OK);
  ASSERT_EQ(allocator_->Decommit(), S_OK);
  BYTE* before = nullptr;
  out->GetPointer(&before);
  out->Release();
  EXPECT_EQ(object_->GetReferenceCount(), 1);
  D_IMemAllocatorCallbackTemp* callback = nullptr;
  // QueryInterface adds a reference, dropped at the end. A free count of 2 shows both buffers back
  // in the pool.
  ASSERT_EQ(allocator_->QueryInterface(D_IID_IMemAllocatorCallbackTemp, reinterpret_cast<void**>(&callback)), S_OK);
  LONG free = 0;
  EXPECT_EQ(callback->GetFreeCount(&free), S_OK);
  EXPECT_EQ(free, 2);
  callback->Release();
}

// A committed pool of one 64-byte buffer whose only sample is held through its IMediaSample2
// interface. The first interface is released so sample_ holds the one reference that TearDown
// drops.
class SampleTest : public AllocatorTest {
 protected:
  void SetUp() override {
    AllocatorTest::SetUp();
    ASSERT_EQ(Set(1, 64, 1, 0), S_OK);
    ASSERT_EQ(allocator_->Commit(), S_OK);
    D_IMediaSample* sample = nullptr;
    ASSERT_EQ(allocator_->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(sample->QueryInterface(D_IID_IMediaSample2, reinterpret_cast<void**>(&sample_)), S_OK);
    sample->Release();
  }
  void TearDown() override {
    sample_->Release();
    allocator_->Decommit();
    AllocatorTest::TearDown();
  }
  D_IMediaSample2* sample_ = nullptr;
};

TEST_F(SampleTest, TimesAndLengths) {
  D_REFERENCE_TIME start = 5;
  D_REFERENCE_TIME stop = 9;
  // Before any SetTime, GetTime fails.
  EXPECT_EQ(sample_->GetTime(&start, &stop), D_VFW_E_SAMPLE_TIME_NOT_SET);
  start = 100;
  ASSERT_EQ(sample_->SetTime(&start, nullptr), S_OK);
  // With only a start set, the stop reads as start plus one: 100 gives 101.
  EXPECT_EQ(sample_->GetTime(&start, &stop), D_VFW_S_NO_STOP_TIME);
  EXPECT_EQ(stop, 101);
  stop = 200;
  ASSERT_EQ(sample_->SetTime(&start, &stop), S_OK);
  stop = 0;
  EXPECT_EQ(sample_->GetTime(&start, &stop), S_OK);
  EXPECT_EQ(stop, 200);
  LONGLONG mediaStart = 7;
  LONGLONG mediaEnd = 0;
  EXPECT_EQ(sample_->GetMediaTime(&mediaStart, &mediaEnd), D_VFW_E_MEDIA_TIME_NOT_SET);
  mediaEnd = 19;
  ASSERT_EQ(sample_->SetMediaTime(&mediaStart, &mediaEnd), S_OK);
  mediaEnd = 0;
  EXPECT_EQ(sample_->GetMediaTime(&mediaStart, &mediaEnd), S_OK);
  EXPECT_EQ(mediaEnd, 19);
  EXPECT_EQ(sample_->SetActualDataLength(64), S_OK);
  EXPECT_EQ(sample_->SetActualDataLength(65), D_VFW_E_BUFFER_OVERFLOW);
  EXPECT_EQ(sample_->GetActualDataLength(), 64);
  EXPECT_EQ(sample_->IsSyncPoint(), S_FALSE);
  sample_->SetSyncPoint(TRUE);
  EXPECT_EQ(sample_->IsSyncPoint(), S_OK);
}

// The one check is a signed comparison with the buffer size: only a length
// past the buffer overflows, and a refused length leaves the last one.
TEST_F(SampleTest, OnlyALengthPastTheBufferIsRefused) {
  // The cases run in order on one sample, so kept is whatever the last accepted call left.
  // INT32_MAX is refused after -1, so -1 remains.
  struct Case {
    LONG length;
    HRESULT result;
    LONG kept;
  };
  const Case cases[] = {{64, S_OK, 64}, {65, D_VFW_E_BUFFER_OVERFLOW, 64},        {0, S_OK, 0},
                        {-1, S_OK, -1}, {INT32_MAX, D_VFW_E_BUFFER_OVERFLOW, -1}, {INT32_MIN, S_OK, INT32_MIN}};
  for (const Case& c : cases) {
    EXPECT_EQ(sample_->SetActualDataLength(c.length), c.result) << c.length;
    EXPECT_EQ(sample_->GetActualDataLength(), c.kept) << c.length;
  }
}

TEST_F(SampleTest, PropertiesReadAndWriteTheSamplesFields) {
  D_AM_SAMPLE2_PROPERTIES properties{};
  properties.cbData = sizeof(properties);
  properties.dwSampleFlags = D_AM_SAMPLE_TIMEVALID | D_AM_SAMPLE_STOPVALID | D_AM_SAMPLE_SPLICEPOINT;
  properties.lActual = 10;
  properties.tStart = 1000;
  properties.tStop = 2000;
  properties.dwStreamId = 3;
  // A size of 3 is accepted but applies nothing, so the length stays 64.
  EXPECT_EQ(sample_->SetProperties(3, reinterpret_cast<const BYTE*>(&properties)), S_OK) << "too short to count";
  EXPECT_EQ(sample_->GetActualDataLength(), 64);
  // Setting the splice-point flag makes the sample a sync point. GetProperties reports the buffer
  // size of 64 in cbBuffer.
  ASSERT_EQ(sample_->SetProperties(sizeof(properties), reinterpret_cast<const BYTE*>(&properties)), S_OK);
  D_AM_SAMPLE2_PROPERTIES read{};
  ASSERT_EQ(sample_->GetProperties(sizeof(read), reinterpret_cast<BYTE*>(&read)), S_OK);
  EXPECT_EQ(read.lActual, 10);
  EXPECT_EQ(read.tStop, 2000);
  EXPECT_EQ(read.dwStreamId, 3u);
  EXPECT_EQ(read.cbBuffer, 64);
  EXPECT_EQ(sample_->IsSyncPoint(), S_OK);

  struct Case {
    const char* name;
    D_AM_SAMPLE2_PROPERTIES change;
    DWORD size;
  };
  D_AM_SAMPLE2_PROPERTIES badFlags = properties;
  badFlags.dwSampleFlags = 0x200;
  D_AM_SAMPLE2_PROPERTIES otherBuffer = properties;
  otherBuffer.pbBuffer = reinterpret_cast<BYTE*>(&properties);
  D_AM_SAMPLE2_PROPERTIES longer = properties;
  longer.lActual = 65;
  D_AM_SAMPLE2_PROPERTIES oversized = properties;
  oversized.cbData = sizeof(properties) + 1;
  D_AM_SAMPLE2_PROPERTIES typeWithout = properties;
  typeWithout.dwSampleFlags |= D_AM_SAMPLE_TYPECHANGED;
  // Each refused record differs from the accepted one in a single field, so each error traces to
  // that field.
  const Case refused[] = {
      {"flags outside the settable set", badFlags, sizeof(properties)},
      {"another buffer", otherBuffer, sizeof(properties)},
      {"more data than the buffer holds", longer, sizeof(properties)},
      {"a record larger than it can be", oversized, sizeof(properties)},
  };
  for (const Case& c : refused)
    EXPECT_EQ(sample_->SetProperties(c.size, reinterpret_cast<const BYTE*>(&c.change)), E_INVALIDARG) << c.name;
  // The record was zero-initialised, so the type-changed flag comes with no media type pointer;
  // that gives E_POINTER rather than E_INVALIDARG.
  EXPECT_EQ(sample_->SetProperties(sizeof(properties), reinterpret_cast<const BYTE*>(&typeWithout)), E_POINTER);
  // As with SetActualDataLength, the buffer size is the length's only bound.
  D_AM_SAMPLE2_PROPERTIES negative = properties;
  negative.lActual = -1;
  EXPECT_EQ(sample_->SetProperties(sizeof(properties), reinterpret_cast<const BYTE*>(&negative)), S_OK);
  EXPECT_EQ(sample_->GetActualDataLength(), -1);
}

// The type and discontinuity are set, then the sample goes back to the pool. The pool holds one
// buffer, so the next GetBuffer returns it with both cleared.
TEST_F(SampleTest, AReleasedSampleComesBackClean) {
  const D_CMediaType type = wqtest::MakeType(wqtest::TestGuid(1), wqtest::TestGuid(2));
  ASSERT_EQ(sample_->SetMediaType(const_cast<D_CMediaType*>(&type)), S_OK);
  sample_->SetDiscontinuity(TRUE);
  sample_->Release();
  D_IMediaSample* again = nullptr;
  ASSERT_EQ(allocator_->GetBuffer(&again, nullptr, nullptr, 0), S_OK);
  D_AM_MEDIA_TYPE* held = nullptr;
  EXPECT_EQ(again->GetMediaType(&held), S_FALSE);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(again->IsDiscontinuity(), S_FALSE);
  // sample_ is taken again so TearDown's Release has a reference to drop.
  ASSERT_EQ(again->QueryInterface(D_IID_IMediaSample2, reinterpret_cast<void**>(&sample_)), S_OK);
  again->Release();
}

}  // namespace

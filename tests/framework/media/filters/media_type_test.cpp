// Media types, the node-caching list and the two enumerators.
#include <gtest/gtest.h>

#include "framework/media/test_filters.h"
#include "media/filters/enumerators.h"

namespace {

using wqtest::CountedFormat;
using wqtest::MakeType;
using wqtest::TestGuid;

TEST(MediaTypeTest, ANewTypeIsEmptyWithFixedOneByteSamples) {
  // pbFormat must be the last member with no padding after it.
  static_assert(sizeof(D_AM_MEDIA_TYPE) == offsetof(D_AM_MEDIA_TYPE, pbFormat) + sizeof(BYTE*));
  const D_CMediaType type;
  EXPECT_EQ(type.majortype, GUID_NULL);
  EXPECT_EQ(type.formattype, GUID_NULL);
  EXPECT_EQ(type.bFixedSizeSamples, TRUE);
  EXPECT_EQ(type.lSampleSize, 1u);
  EXPECT_EQ(type.cbFormat, 0u);
  // All three GUIDs are null, so the default type counts as only partly specified.
  EXPECT_TRUE(type.IsPartiallySpecified());
}

// A copy gets its own format buffer and one more reference on pUnk, 2 to 3, given back when it is
// destroyed; Set onto itself keeps the changed byte and the count.
TEST(MediaTypeTest, CopiesOwnTheirFormatBlockAndReferenceTheFormatObject) {
  CountedFormat object;
  D_CMediaType original = MakeType(TestGuid(1), TestGuid(2), TestGuid(3), {1, 2, 3, 4});
  original.pUnk = &object;
  object.AddRef();
  {
    const D_CMediaType copy(original);
    EXPECT_NE(copy.pbFormat, original.pbFormat);
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(object.references, 3);
    original.pbFormat[0] = 9;
    EXPECT_TRUE(copy != original) << "the format blocks are compared byte for byte";
  }
  EXPECT_EQ(object.references, 2);
  EXPECT_EQ(original.Set(original), S_OK);
  EXPECT_EQ(original.pbFormat[0], 9) << "setting a type onto itself leaves it as it was";
  EXPECT_EQ(object.references, 2);
}

// A partial type matches when every field it sets equals the full type's, GUID_NULL fields staying
// open; a format type with no block does not match the full type's block {7, 7}.
TEST(MediaTypeTest, PartialTypesMatchWhatTheyLeaveOpen) {
  const D_CMediaType full = MakeType(TestGuid(1), TestGuid(2), TestGuid(3), {7, 7});
  struct Case {
    const char* name;
    D_CMediaType partial;
    bool matches;
  };
  // Major 4 and subtype 5 differ from the full type's 1 and 2, so those cases fail on a set field.
  const Case cases[] = {
      {"empty", D_CMediaType(), true},
      {"major only", MakeType(TestGuid(1), GUID_NULL), true},
      {"other major", MakeType(TestGuid(4), GUID_NULL), false},
      {"major and subtype", MakeType(TestGuid(1), TestGuid(2)), true},
      {"other subtype", MakeType(TestGuid(1), TestGuid(5)), false},
      {"same format block", MakeType(TestGuid(1), TestGuid(2), TestGuid(3), {7, 7}), true},
      {"other format block", MakeType(TestGuid(1), TestGuid(2), TestGuid(3), {7, 8}), false},
      {"format type without block", MakeType(GUID_NULL, GUID_NULL, TestGuid(3)), false},
  };
  for (const Case& c : cases) EXPECT_EQ(full.MatchesPartial(&c.partial), c.matches) << c.name;
}

// Twelve nodes are added and eleven removed in order; the cache keeps at most 10 removed nodes,
// and the next AddTail takes one back, leaving 9.
TEST(BaseListTest, KeepsOrderAndRecyclesUpToTenNodes) {
  D_CGenericList<int> list("test");
  int values[12];
  D_CBaseList::Position positions[12];
  for (int i = 0; i < 12; ++i) positions[i] = list.AddTail(&values[i]);
  EXPECT_EQ(list.GetCount(), 12);
  EXPECT_EQ(list.Find(&values[5]), positions[5]);
  D_CBaseList::Position walk = list.GetHeadPosition();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(list.GetNext(walk), &values[i]);
  EXPECT_EQ(walk, nullptr);
  // Once walk is null GetNext keeps returning null, and Next(nullptr) starts again at the head.
  EXPECT_EQ(list.GetNext(walk), nullptr);
  EXPECT_EQ(list.Next(nullptr), list.GetHeadPosition());
  for (int i = 0; i < 11; ++i) EXPECT_EQ(list.RemoveHead(), &values[i]);
  EXPECT_EQ(list.GetCachedNodeCount(), 10) << "the eleventh removed node is freed";
  // Removing a null position returns null and leaves the list alone.
  EXPECT_EQ(list.Remove(nullptr), nullptr);
  // New nodes come from the cache first.
  list.AddTail(&values[0]);
  EXPECT_EQ(list.GetCachedNodeCount(), 9);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

class EnumeratorTest : public wqtest::FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    source_ = new wqtest::TestSourceFilter;
    source_->AsBaseFilter()->AddRef();
    // Two proposals, both major 1, with subtypes 2 and 3, in that order.
    source_->pin.proposed = {MakeType(TestGuid(1), TestGuid(2)), MakeType(TestGuid(1), TestGuid(3))};
    sink_ = new wqtest::TestSinkFilter;
    sink_->AsBaseFilter()->AddRef();
  }
  void TearDown() override {
    source_->AsBaseFilter()->Release();
    sink_->AsBaseFilter()->Release();
    FilterTest::TearDown();
  }
  // Each type from Next belongs to the caller and is freed with DeleteMediaType, only as many as
  // were fetched.
  static void FreeTypes(D_AM_MEDIA_TYPE** types, ULONG count) {
    for (ULONG i = 0; i < count; ++i) DeleteMediaType(types[i]);
  }

  wqtest::TestSourceFilter* source_ = nullptr;
  wqtest::TestSinkFilter* sink_ = nullptr;
};

TEST_F(EnumeratorTest, MediaTypesComeOutUntilThePinHasNoMore) {
  D_IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(source_->pin.EnumMediaTypes(&types), S_OK);
  D_AM_MEDIA_TYPE* got[5] = {};
  ULONG fetched = 9;
  // Asking for more than one type needs a count pointer, so 2 with null fetched is E_INVALIDARG.
  EXPECT_EQ(types->Next(2, got, nullptr), E_INVALIDARG);
  EXPECT_EQ(types->Next(1, nullptr, &fetched), E_POINTER);
  // Five asked, two available: fetched is 2 and S_FALSE marks the shortfall.
  EXPECT_EQ(types->Next(5, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[1]->subtype, TestGuid(3));
  FreeTypes(got, fetched);
  EXPECT_EQ(types->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(types->Reset(), S_OK);
  // After Reset, Skip(1) passes subtype 2, so Next gives subtype 3 and the next Skip(1) finds
  // nothing.
  EXPECT_EQ(types->Skip(1), S_OK);
  EXPECT_EQ(types->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0]->subtype, TestGuid(3));
  FreeTypes(got, 1);
  EXPECT_EQ(types->Skip(1), S_FALSE);
  types->Release();
}

// Changing the pin's type version after the enumerator was made makes Next and Clone fail, Clone
// writing null; only Reset brings it back in step.
TEST_F(EnumeratorTest, AChangedTypeVersionPutsTheEnumeratorOutOfSyncUntilReset) {
  D_IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(source_->pin.EnumMediaTypes(&types), S_OK);
  source_->pin.IncrementTypeVersion();
  D_AM_MEDIA_TYPE* got = nullptr;
  EXPECT_EQ(types->Next(1, &got, nullptr), D_VFW_E_ENUM_OUT_OF_SYNC);
  D_IEnumMediaTypes* clone = types;
  EXPECT_EQ(types->Clone(&clone), D_VFW_E_ENUM_OUT_OF_SYNC);
  EXPECT_EQ(clone, nullptr);
  EXPECT_EQ(types->Reset(), S_OK);
  ASSERT_EQ(types->Next(1, &got, nullptr), S_OK);
  FreeTypes(&got, 1);
  // The clone is taken after one Next, so it starts at position 1 and gives subtype 3.
  ASSERT_EQ(types->Clone(&clone), S_OK);
  ASSERT_EQ(clone->Next(1, &got, nullptr), S_OK);
  EXPECT_EQ(got->subtype, TestGuid(3)) << "a clone continues where its original stands";
  FreeTypes(&got, 1);
  clone->Release();
  types->Release();
}

// Each pin from Next carries a reference the test releases; pins added after the first Next are
// handed out without repeating pin 0.
TEST_F(EnumeratorTest, APinEnumeratorFollowsAGrowingPinSetWithoutRepeats) {
  D_IEnumPins* pins = nullptr;
  ASSERT_EQ(sink_->AsBaseFilter()->EnumPins(&pins), S_OK);
  D_IPin* got[4] = {};
  ULONG fetched = 0;
  ASSERT_EQ(pins->Next(1, got, &fetched), S_OK);
  EXPECT_EQ(got[0], sink_->pins[0]->AsPin());
  got[0]->Release();
  sink_->AddPin(u"Second");
  sink_->AddPin(u"Third");
  // Four asked and two new pins available, so fetched is 2 with S_FALSE.
  EXPECT_EQ(pins->Next(4, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0], sink_->pins[1]->AsPin());
  EXPECT_EQ(got[1], sink_->pins[2]->AsPin());
  got[0]->Release();
  got[1]->Release();
  EXPECT_EQ(pins->Skip(1), S_FALSE);
  EXPECT_EQ(pins->Reset(), S_OK);
  EXPECT_EQ(pins->Skip(4), S_FALSE) << "a skip past the last pin stays where it was";
  ASSERT_EQ(pins->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0], sink_->pins[0]->AsPin());
  got[0]->Release();
  EXPECT_EQ(pins->Reset(), S_OK);
  EXPECT_EQ(pins->Next(4, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 3u) << "a reset hands every pin out again";
  for (ULONG i = 0; i < fetched; ++i) got[i]->Release();
  pins->Release();
}

// A skip of exactly the pins that remain reaches the end: Next finds
// nothing more, and a skip of none there succeeds.
TEST_F(EnumeratorTest, APinEnumeratorSkipsToItsEnd) {
  sink_->AddPin(u"Second");
  sink_->AddPin(u"Third");
  D_IEnumPins* pins = nullptr;
  ASSERT_EQ(sink_->AsBaseFilter()->EnumPins(&pins), S_OK);
  EXPECT_EQ(pins->Skip(1), S_OK);
  EXPECT_EQ(pins->Skip(2), S_OK) << "the two pins that remain";
  D_IPin* got = nullptr;
  // fetched starts at 1 so the check shows Next wrote 0.
  ULONG fetched = 1;
  EXPECT_EQ(pins->Next(1, &got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(pins->Skip(0), S_OK) << "none, at the end";
  pins->Release();
}

}  // namespace

/*
 * Exercises the document base class, both directly and through a small subclass that supplies a
 * length and a marker list. The cases cover its signals, the processing counter, the registry of
 * live documents, the play range around the cursor, copying, tagged streams and the lookup of the
 * active document. Ranges are pairs of frames with both ends inclusive, and an end below the start
 * means there is no range. The active and the last document come from two installed queries, so
 * the test that sets them also takes them out again.
 */
#include "source/documents/TAudioObject.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/markers/TMarkerSequence.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(TAudioObjectTest, MasterSectionUseSignalsOnlyAChange)
{
  TAudioObject document;
  QSignalSpy spy(&document, &TAudioObject::SignalUseMasterSection);
  EXPECT_TRUE(document.GetUseMasterSection());

  EXPECT_FALSE(document.SetUseMasterSection(true));
  EXPECT_EQ(spy.count(), 0);

  EXPECT_TRUE(document.SetUseMasterSection(false));
  EXPECT_FALSE(document.GetUseMasterSection());
  EXPECT_EQ(spy.count(), 1);

  EXPECT_FALSE(document.SetUseMasterSection(false));
  EXPECT_EQ(spy.count(), 1);
}

namespace
{
// A document of a fixed length, as the audio file documents answer it.
class TLengthDocument : public TAudioObject
{
public:
  // The pattern's 44100 Hz matter to the roll cases: there 3 s are 132300 frames.
  explicit TLengthDocument(frame_t length)
      : TAudioObject(TSamplePattern(EFormatInt16, 2, true, 44100), nullptr, nullptr, QString()),
        m_length(length)
  {
  }
  frame_t GetLength() const override { return m_length; }
  TMarkerSequence* GetRegionMarkers() override { return regionMarkers; }
  // Writes the members directly, with no clipping to the length and no signal. The stream test
  // relies on this to give a document of 1000 frames a selection end of 2^33.
  void Select(frame_t start, frame_t end)
  {
    m_selectionStart = start;
    m_selectionEnd = end;
  }

  // Borrowed from the test, which has to keep the sequence alive while the document uses it; null
  // means there is no marker list.
  TMarkerSequence* regionMarkers = nullptr;

private:
  frame_t m_length;
};
} // namespace

TEST(TAudioObjectTest, SignalsInTheirOrder)
{
  QMetaObject const& meta = TAudioObject::staticMetaObject;
  EXPECT_STREQ(meta.className(), "TAudioObject");
  // Qt numbers the methods a class declares from methodOffset() on, signals first and in the order
  // of declaration. A signal inserted among these nine shifts the later ones and fails here; one
  // added after them does not.
  char const* const expected[] = {"SignalUseMasterSection()",
                                  "SignalNewSize()",
                                  "SignalUpdatedSelectedRange(const TAudioObject*,BUserAction)",
                                  "SignalNewCursorPosition(const TAudioObject*,BUserAction)",
                                  "SignalPossibleStyleSwitch()",
                                  "SignalUpdatedSampleRate()",
                                  "SignalUpdatedBitFormat()",
                                  "SignalUpdatedChannels()",
                                  "SignalMarkerUpdate()"};
  int const first = meta.methodOffset();
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(QByteArray(meta.method(first + i).methodSignature()), QByteArray(expected[i])) << i;
  // The slot is found by its text signature, so a rename that still compiles shows up here.
  EXPECT_GE(meta.indexOfSlot("_ToggleUseMasterSection()"), 0);
}

TEST(TAudioObjectTest, ProcessingCounter)
{
  TAudioObject document;
  document.SetProcessingCount(2);
  // A count that is already above 0 refuses the lock and stays as it was.
  EXPECT_FALSE(document.TryLockProcessing());
  EXPECT_EQ(document.GetProcessingCount(), 2);
  // Unlocking answers the count it found, 2, and goes straight to 0 instead of down by one.
  EXPECT_EQ(document.UnlockProcessing(), 2);
  EXPECT_EQ(document.GetProcessingCount(), 0);
  // An end without a matching begin must not take the count below 0.
  document.EndProcessing();
  EXPECT_EQ(document.GetProcessingCount(), 0);
  EXPECT_TRUE(document.TryLockProcessing());
  EXPECT_TRUE(document.IsBeingProcessed());
  EXPECT_FALSE(document.CanStartProcessing(false));
  // From -1 the guard counts up to 0. Leaving its scope must stop at 0 and not return to -1.
  document.SetProcessingCount(-1);
  {
    TProcessingGuard const guard(&document);
    EXPECT_EQ(document.GetProcessingCount(), 0);
  }
  EXPECT_EQ(document.GetProcessingCount(), 0);
}

TEST(TAudioObjectTest, NewDocumentsAndTheLiveList)
{
  auto* document = new TLengthDocument(100);
  EXPECT_TRUE(IsExistingAudioObject(document));
  EXPECT_FALSE(document->HasSelection());
  EXPECT_EQ(document->GetSelectionStart(), -1);
  // With start -1 and end -2, end - start + 1 gives a length of 0, so the unset selection needs no
  // special case.
  EXPECT_EQ(document->GetSelectionEnd(), -2);
  EXPECT_EQ(document->GetSelectionLength(), 0);
  EXPECT_FALSE(document->IsCursorAtSelectionStart());
  EXPECT_FALSE(document->IsCursorAtSelectionEnd());
  EXPECT_EQ(document->GetRemoteValue("MoveCursor"), -1);
  document->Select(0, 99);
  EXPECT_TRUE(document->IsWholeDocumentSelected());
  EXPECT_EQ(document->GetSelectionLength(), 100);
  delete document;
  // The pointer dangles by now, so the lookup may only compare the address with the live list and
  // must not read through it.
  EXPECT_FALSE(IsExistingAudioObject(document));
}

TEST(TAudioObjectTest, PlayRangeAroundTheCursor)
{
  TLengthDocument document(44100 * 20);
  document.SetCursorPosition(44100 * 10);
  // Selecting the whole file counts as no range, so the first call answers 0, -1.
  document.Select(0, 44100 * 20 - 1);
  EXPECT_EQ(TAudioObject::GetPlayRangeAroundCursor(document, 0), std::make_pair(frame_t(0), frame_t(-1)));
  // With 2 | 4 the range runs from 3 s before the cursor to 3 s after it: 10 s gives 7 s to 13 s,
  // and the whole-file selection plays no part.
  auto const rolled = TAudioObject::GetPlayRangeAroundCursor(document, 2 | 4);
  EXPECT_EQ(rolled, std::make_pair(frame_t(44100 * 7), frame_t(44100 * 13)));
  document.Select(100, 199);
  EXPECT_EQ(TAudioObject::GetPlayRangeAroundCursor(document, 0), std::make_pair(frame_t(100), frame_t(199)));
}

TEST(TAudioObjectTest, PlayRangeBetweenTheMarkersAroundTheCursor)
{
  // Markers: Generic at 1000 and 3000; Region Start at 5000 and Region End at 6000.
  TMarkerSequence markers;
  markers.Insert(new TMarker(1000, "a", QString(), EMarkerGeneric, 0, 0));
  markers.Insert(new TMarker(3000, "b", QString(), EMarkerGeneric, 0, 0));
  markers.Insert(new TMarker(5000, "r", QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(6000, "r", QString(), EMarkerRegionEnd, 0, 0));
  TMarkerSequence generic;
  generic.Insert(new TMarker(1000, "a", QString(), EMarkerGeneric, 0, 0));
  generic.Insert(new TMarker(3000, "b", QString(), EMarkerGeneric, 0, 0));
  // Holds the same four markers but shows no type, so the search has to end as it does with an
  // empty list.
  TMarkerSequence hidden(markers);
  hidden.SetVisibleTypes(0);
  TMarkerSequence none;

  // A selection of -1, -2 is none, and a wanted range of 0, -1 is none. A closing marker is left
  // out of the range: cursor 2000 between markers at 1000 and 3000 gives 1000 to 2999. Without a
  // closing marker the range runs to the last frame, 9999. A Generic marker is not closed by a
  // region marker, so from 3000 the Region Start at 5000 is passed over.
  struct TCase
  {
    char const* name;
    TMarkerSequence* markers;
    frame_t cursor, selectionStart, selectionEnd;
    int options;
    frame_t start, end;
  } const cases[] = {
      {"between two markers", &markers, 2000, -1, -2, 0, 1000, 2999},
      {"on a marker: a Generic one closes at the next Generic", &markers, 3000, -1, -2, 0, 3000, 9999},
      {"before the first marker", &markers, 500, -1, -2, 0, 0, 999},
      {"inside a region", &markers, 5500, -1, -2, 0, 5000, 5999},
      {"after the last marker", &generic, 7000, -1, -2, 0, 3000, 9999},
      {"after the end of the last region", &markers, 7000, -1, -2, 0, 0, -1},
      {"the selection comes first", &markers, 2000, 10, 19, 0, 10, 19},
      {"no markers", &none, 2000, -1, -2, 0, 0, -1},
      {"no marker list", nullptr, 2000, -1, -2, 0, 0, -1},
      {"only hidden markers: the whole file is no range", &hidden, 2000, -1, -2, 0, 0, -1},
      {"no range, with post-roll", &none, 2000, -1, -2, 4, 2000, 9999},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The file is shorter than the 3 s of post-roll, so 2000 + 132300 is cut to 9999.
    TLengthDocument document(10000);
    document.regionMarkers = c.markers;
    document.SetCursorPosition(c.cursor);
    document.Select(c.selectionStart, c.selectionEnd);
    EXPECT_EQ(TAudioObject::GetPlayRangeAroundCursor(document, c.options), std::make_pair(c.start, c.end));
  }
}

TEST(TAudioObjectTest, CopiesTakeTheDocumentAndThePatternButNoState)
{
  TDocManager manager;
  TFileName const name(QString("/audio/take.wav"));
  TSamplePattern const pattern(EFormatInt24, 1, true, 96000);
  TAudioObject original(pattern, nullptr, &name, "Take", &manager);
  // Cursor, master section flag and processing count all leave their defaults, so a copy that took
  // over state would show it.
  original.SetCursorPosition(500);
  original.SetUseMasterSection(false);
  original.BeginProcessing();

  // The flag decides only about the file names; pattern, title and manager come along either way.
  for (bool withNames : {false, true})
  {
    SCOPED_TRACE(withNames);
    TAudioObject copy(original, withNames);
    EXPECT_TRUE(static_cast<TSamplePattern const&>(copy) == pattern);
    EXPECT_EQ(copy.GetTitle(), QString("Take"));
    EXPECT_EQ(copy.GetDocManager(), &manager);
    EXPECT_TRUE(manager.GetDocuments().contains(&copy));
    EXPECT_NE(copy.GetId(), original.GetId());
    EXPECT_EQ(copy.HasUserFileName(), withNames);
    EXPECT_EQ(copy.GetFileName(0).qString(), withNames ? name.qString() : QString());
    EXPECT_TRUE(IsExistingAudioObject(&copy));
    // The state is a new document's.
    EXPECT_EQ(copy.GetCursorPosition(), 0);
    EXPECT_FALSE(copy.HasSelection());
    EXPECT_TRUE(copy.GetUseMasterSection());
    EXPECT_EQ(copy.GetProcessingCount(), 0);
    EXPECT_FALSE(copy.IsChanged());
  }
}

TEST(TAudioObjectTest, CursorAndSelectionInTaggedStreams)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(int(mode));
    TLengthDocument saved(1000);
    // The end needs more than 32 bits, so a value cut short on the way through the stream would
    // fail.
    saved.Select(10, frame_t(1) << 33);
    saved.SetCursorPosition(77);
    TTaggedOutputStream out(mode, "T", EAutoDeleteItems);
    saved.SaveCursorAndSelection(out, "doc", 1);
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(mode, bytes, mode == EXmlMode ? ENoChecksum : EVerifyChecksum, ENoAutoDelete,
                          ECanThrow);
    TLengthDocument loaded(1000);
    loaded.LoadCursorAndSelection(in, "doc", 1);
    EXPECT_EQ(loaded.GetSelection(), std::make_pair(frame_t(10), frame_t(1) << 33));
    EXPECT_EQ(loaded.GetCursorPosition(), 77);
    // A missing section changes nothing.
    TLengthDocument untouched(1000);
    untouched.SetCursorPosition(5);
    untouched.LoadCursorAndSelection(in, "absent", 0);
    EXPECT_EQ(untouched.GetCursorPosition(), 5);
  }
}

TEST(TAudioObjectTest, ApplySamplePatternAnnouncesEachChange)
{
  TAudioObject document;
  QSignalSpy rate(&document, &TAudioObject::SignalUpdatedSampleRate);
  QSignalSpy bits(&document, &TAudioObject::SignalUpdatedBitFormat);
  QSignalSpy channels(&document, &TAudioObject::SignalUpdatedChannels);
  // The new pattern differs from the default in rate, format and channels, hence one signal each.
  document.ApplySamplePattern(TSamplePattern(EFormatInt16, 2, true, 48000));
  EXPECT_EQ(rate.count(), 1);
  EXPECT_EQ(bits.count(), 1);
  EXPECT_EQ(channels.count(), 1);
  // Only the third argument changes, which none of the three signals announces, so their sum stays
  // 3.
  document.ApplySamplePattern(TSamplePattern(EFormatInt16, 2, false, 48000));
  EXPECT_EQ(rate.count() + bits.count() + channels.count(), 3);
  // Two channels set bits 0 and 1, which makes 3.
  EXPECT_EQ(document.GetChannelMask(), 3u);
}

namespace
{
// The queries are lambdas without captures and can reach only variables with static storage, so
// the cases pass their documents through these two.
TAudioObject* s_active = nullptr;
TAudioObject* s_last = nullptr;
} // namespace

TEST(TAudioObjectTest, TheActiveOrElseTheLastActiveDocument)
{
  TAudioObject first;
  TAudioObject second;
  // Without the views nothing is active.
  EXPECT_FALSE(HasActiveAudioObject());
  EXPECT_EQ(GetActiveOrLastAudioObject(), nullptr);
  SetActiveAudioObjectQuery([] { return s_active; });
  SetLastAudioObjectQuery([] { return s_last; });
  // With only a last document the lookup answers it, yet hasActive stays false, since that follows
  // the active document alone.
  struct TCase
  {
    TAudioObject* active;
    TAudioObject* last;
    bool hasActive;
    TAudioObject* expected;
  } const cases[] = {
      {nullptr, nullptr, false, nullptr},
      {nullptr, &second, false, &second},
      {&first, &second, true, &first},
      {&first, nullptr, true, &first},
  };
  for (TCase const& c : cases)
  {
    s_active = c.active;
    s_last = c.last;
    EXPECT_EQ(HasActiveAudioObject(), c.hasActive);
    EXPECT_EQ(GetActiveOrLastAudioObject(), c.expected);
  }
  // Left installed, the queries would give later tests a pointer to a document on this test's
  // stack.
  SetActiveAudioObjectQuery(nullptr);
  SetLastAudioObjectQuery(nullptr);
}

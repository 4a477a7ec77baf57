// Taking over a written file: in place as one undo step (also when the edit fails half-way), inserted as
// a recording, and refused for more than two channels with the file kept.
#include "source/documents/WaveTakeOver.h"
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/documents/TClipPlacement.h"
#include "source/documents/support/FakeRangePane.h"
#include "source/documents/support/WaveFiles.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

namespace
{
// Filled by Record, which is a plain function and so has no object to keep the texts in. Users
// clear it before they count messages, because it outlives the single test.
QStringList s_messages;

// Keeps the first text and drops the second argument.
void Record(QString const& text, QString const&)
{
  s_messages << text;
}

// Cloning segments of the poisoned source fails from the given clone on, as a damaged file would.
class TFailingFactory : public TFakeSegmentFactory
{
public:
  // The order of the tests in the condition matters: the counter moves only when a poisoned source
  // is set and the segment belongs to it, so clones of other files neither count nor fail. With
  // failFrom at 3, clones one and two succeed, and the third and later ones throw.
  TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& segment) override
  {
    if (poison && segment.source == poison && ++poisonClones >= failFrom)
      throw TException(u"injected segment failure");
    return TFakeSegmentFactory::CloneSegment(segment);
  }
  IPhysicalAudioFile const* poison = nullptr;
  int poisonClones = 0;
  int failFrom = 1;
};

// Runs the take-over with the failing factory in place of the base fixture's factory. As long as
// no source is poisoned, it clones just as the fake factory does.
class WaveTakeOverTest : public WaveFixture
{
protected:
  WaveTakeOverTest()
  {
    SetSegmentFactory(&failing);
    SetMessCallbacks(Record, nullptr, nullptr);
    s_messages.clear();
  }
  ~WaveTakeOverTest() override
  {
    SetMessCallbacks(nullptr, nullptr, nullptr);
    // The documents go while the failing factory still exists. It is a member of this class and is
    // destroyed before the base part, so documents left to the base would outlive it.
    documents.clear();
    SetSegmentFactory(&factory);
  }

  // In place over start..end of the document; the result of the written length.
  TWave* InPlace(TWave& document, TAudioFile* written, frame_t start, frame_t end)
  {
    // Both ends of the range are inclusive, so 100 to 199 covers 100 frames. The call gives back
    // the document itself on success and null when the edit fails.
    return TakeOverRenderedFile(QTime(10, 0), TFilePlacement(), 0, &document, nullptr, nullptr, start, end, 3,
                                written, nullptr, false, true, true, true, 2, QStringLiteral("Normalize"), 2,
                                nullptr, TClipPlacement());
  }

  TFailingFactory failing;
};
} // namespace

TEST_F(WaveTakeOverTest, InPlaceReplacesTheRangeAsOneUndoStep)
{
  TWave& document = NewWave(1000);
  TWave* const result = InPlace(document, NewFile(300), 100, 199);
  EXPECT_EQ(result, &document);
  // 1000 frames less the 100 replaced plus the 300 written give 1200.
  EXPECT_EQ(document.GetLength(), 1200);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(document.GetLength(), 1000);
}

// The views hear of a new length from every pass that changes it, also from a later pass of the same
// render that takes no undo step of its own.
TEST_F(WaveTakeOverTest, EveryPassThatChangesTheLengthReportsTheNewSize)
{
  // The replaced range has 100 frames. Writing 300 makes the document 1200 long and must be
  // reported once; writing 100 leaves it at 1000 and must not be reported. The expected count is
  // the same with and without an undo step.
  struct
  {
    bool undoable;
    frame_t written;
    int newSize;
  } const cases[] = {{true, 300, 1}, {false, 300, 1}, {true, 100, 0}, {false, 100, 0}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.undoable);
    TWave& document = NewWave(1000);
    // Attached after the document has been built, so that only signals from the take-over are
    // counted.
    QSignalSpy newSize(&document, &TWave::SignalNewSize);
    EXPECT_EQ(TakeOverRenderedFile(QTime(10, 0), TFilePlacement(), 0, &document, nullptr, nullptr, 100, 199,
                                   3, NewFile(c.written), nullptr, false, false, c.undoable, true, 2,
                                   QStringLiteral("Gain"), 2, nullptr, TClipPlacement()),
              &document);
    EXPECT_EQ(document.GetLength(), 900 + c.written);
    EXPECT_EQ(newSize.count(), c.newSize) << c.written;
  }
}

TEST_F(WaveTakeOverTest, MarkersFollowALengthChangeByTheMarkerMode)
{
  // The marker at 150 lies half-way through the replaced range. In modes 0 and 2 it keeps that
  // relative place: 200 written frames put it at 100 + 50 * 200 / 100 = 200, and 50 put it at 125.
  // The marker at 500 moves by the change in length, to 600 or 450. Mode 9 leaves both where they
  // were, although the document still grows to 1100.
  struct
  {
    int markerMode;
    frame_t written;
    frame_t inside;
    frame_t after;
  } const cases[] = {
      {0, 200, 200, 600}, {2, 200, 200, 600}, {9, 200, 150, 500}, {0, 100, 150, 500}, {0, 50, 125, 450},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.markerMode);
    TWave& document = NewWave(1000);
    document.GetWaveMarkers().Insert(new TMarker(150, QStringLiteral("in"), QString(), EMarkerGeneric, 0, 0));
    document.GetWaveMarkers().Insert(
        new TMarker(500, QStringLiteral("after"), QString(), EMarkerGeneric, 0, 0));
    ASSERT_EQ(TakeOverRenderedFile(QTime(10, 0), TFilePlacement(), 0, &document, nullptr, nullptr, 100, 199,
                                   3, NewFile(c.written), nullptr, false, false, true, true, 2,
                                   QStringLiteral("Gain"), c.markerMode, nullptr, TClipPlacement()),
              &document);
    EXPECT_EQ(document.GetLength(), 900 + c.written);
    ASSERT_EQ(document.GetWaveMarkers().GetCount(), 2);
    EXPECT_EQ(document.GetWaveMarkers().At(0)->GetPosition(), c.inside);
    EXPECT_EQ(document.GetWaveMarkers().At(1)->GetPosition(), c.after);
    // Also holds for the case with 100 written frames, where neither the length nor a marker
    // changes.
    EXPECT_TRUE(document.IsModified());
  }
}

TEST_F(WaveTakeOverTest, FailureAfterTheDestinationChangedKeepsTheUndoStep)
{
  TWave& document = NewWave(1000);
  TAudioFile* const written = NewFile(300);
  failing.poison = failing.SourceFor(written);
  // The temporary document of the written file copies its two channels first; the next copy is the
  // replacement inside the destination.
  failing.failFrom = 3;
  // The injected exception does not reach the caller; the failure shows as a null result.
  EXPECT_EQ(InPlace(document, written, 100, 199), nullptr);
  // Exactly three clones prove that the failure came at the planned point and that no further copy
  // of the written file was tried.
  EXPECT_EQ(failing.poisonClones, 3);
  // Lifted before the undo, so that a clone made while the state is put back cannot fail as well.
  failing.poison = nullptr;
  // The destination was already altered when the copy failed, which is why its undo step has to
  // stay: it is the way back to the 1000 frames.
  EXPECT_NE(document.GetLength(), 1000);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(document.GetLength(), 1000);
}

TEST_F(WaveTakeOverTest, InsertRecordingAtTheCursor)
{
  // 100 frames go in at cursor 300. A cursor moved behind them lands at 300 + 100 plus the offset,
  // so 400 or 405; otherwise it stays at 300. The inserted range ends up selected only in the
  // cases without region markers.
  struct
  {
    bool region;
    bool moveCursor;
    frame_t offset;
    frame_t cursorAfter;
    bool selected;
  } const cases[] = {
      {true, true, 0, 400, false},
      {false, true, 5, 405, true},
      {false, false, 0, 300, true},
  };
  for (auto const& c : cases)
  {
    TWave& target = NewWave(1000);
    TRangeView view(target);
    target.SetCursorPosition(300);
    TClipPlacement insert;
    insert.m_target = &target;
    insert.m_markWithRegion = c.region;
    insert.m_moveCursorBehind = c.moveCursor;
    insert.m_positionOffset = c.offset;
    // Null is the expected result even on success, since no document was passed in to be returned.
    // The outcome is therefore read from the target.
    EXPECT_EQ(TakeOverRenderedFile(QTime(10, 0), TFilePlacement(), 0, nullptr, nullptr, nullptr, 0, 99, 3,
                                   NewFile(100), nullptr, true, false, false, true, 2, QString(), 2, nullptr,
                                   insert),
              nullptr);
    EXPECT_EQ(target.GetLength(), 1100);
    EXPECT_EQ(target.GetCursorPosition(), c.cursorAfter);
    EXPECT_TRUE(view.calls.contains(QStringLiteral("show 300 399 10")));
    EXPECT_EQ(target.HasSelection(), c.selected);
    TWaveMarkerSequence const& markers = target.GetWaveMarkers();
    if (c.region)
    {
      ASSERT_EQ(markers.GetCount(), 2);
      EXPECT_EQ(markers.At(0)->GetType(), EMarkerRegionStart);
      EXPECT_EQ(markers.At(0)->GetPosition(), 300);
      EXPECT_EQ(markers.At(1)->GetType(), EMarkerRegionEnd);
      // The region end stands one past the last inserted frame, 399.
      EXPECT_EQ(markers.At(1)->GetPosition(), 400);
    }
    else
      EXPECT_EQ(markers.GetCount(), 0);
    // The target gets its own named step, although this call passes false where the in-place tests
    // ask for an undo step and gives an empty name.
    ASSERT_EQ(target.GetUndoList().GetCount(), 1);
    EXPECT_EQ(target.GetUndoList().GetHead()->GetName(), QStringLiteral("Insert recording"));
  }
}

// Stands outside the fixture, so it sets up and clears the document manager and the message
// callback itself.
TEST(WaveTakeOverFileTest, MoreThanTwoChannelsKeepsTheFileAndTellsTheUser)
{
  TDocManager manager;
  SetApplicationDocManager(&manager);
  s_messages.clear();
  SetMessCallbacks(Record, nullptr, nullptr);
  QTemporaryDir folder;
  QString const path = folder.filePath("surround.wav");
  WriteSilentWave(path, 100, 6);
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(TakeOverRenderedFile(QTime(10, 0), TFilePlacement::DefaultValid(), 0, nullptr, nullptr, nullptr,
                                 0, 99, 63, file, new TWaveMarkerSequence, true, false, false, true, 2,
                                 QString(), 2, nullptr, TClipPlacement()),
            nullptr);
  EXPECT_TRUE(manager.GetDocuments().isEmpty());
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_EQ(s_messages[0], TooManyChannelsText(path, 6));
  // Carries out pending deletions first. Without this call, a file merely marked for deletion
  // would still exist and pass the next check.
  DeleteCondemnedAudioFiles();
  EXPECT_TRUE(QFileInfo::exists(path));
  SetMessCallbacks(nullptr, nullptr, nullptr);
  // The manager is a local object, so the global pointer must not outlive it.
  SetApplicationDocManager(nullptr);
}

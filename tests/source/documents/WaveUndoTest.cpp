// Undo of audio file edits on a document opened from a Wave file: a cut in a transaction, undo and
// redo with segments and markers restored exactly, edits that change nothing, a failed edit, the
// reports, and the markers stored beside the file afterwards.
#include "source/documents/WaveUndo.h"

#include "core/text/StringUtilities.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "source/audiofile/MarkerChunks.h"
#include "source/audiofile/RiffChunk.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/documents/support/FileSegments.h"
#include "source/documents/support/WaveFixture.h"
#include "source/markers/MarkerFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds a complete 16-bit stereo file in memory. Each frame takes 4 bytes, so 44100 frames give
// 176400 data bytes. The extra chunks are appended as they are and must already carry their own
// headers.
QByteArray StereoWave(int frames, QList<QByteArray> const& chunks)
{
  QByteArray fmt;
  Riff::AppendU16(fmt, 1);
  Riff::AppendU16(fmt, 2);
  Riff::AppendU32(fmt, 44100);
  Riff::AppendU32(fmt, 44100 * 4);
  Riff::AppendU16(fmt, 4);
  Riff::AppendU16(fmt, 16);
  QByteArray body = "WAVE" + ChunkBytes(Riff::FourCC("fmt "), fmt) +
                    ChunkBytes(Riff::FourCC("data"), QByteArray(frames * 4, '\1'));
  for (QByteArray const& chunk : chunks)
    body.append(chunk);
  QByteArray file = "RIFF";
  // The size covers what follows this field, from "WAVE" to the last chunk, so it is taken from
  // the body before the eight leading bytes are joined on.
  Riff::AppendU32(file, uint32_t(body.size()));
  return file + body;
}

// Gives each test a real file of 44100 frames with two markers, opened as a document. The file
// object is held by a raw pointer next to the document, because tests compare it and its user
// count decides who deletes it.
class WaveUndoTest : public ::testing::Test
{
protected:
  WaveUndoTest()
  {
    // Set before the file is opened, so that segments of this document come from the file-based
    // factory.
    SetSegmentFactory(&factory);
    path = dir.filePath("edit.wav");
    TMarkerSequence markers;
    markers.Insert(new TMarker(1000, "Intro", QString(), EMarkerGeneric, 0, 0));
    markers.Insert(new TMarker(30000, "Verse", QString(), EMarkerGeneric, 0, 0));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(StereoWave(44100, WriteCueMarkerChunks(markers)));
    // Closed before the file is opened again for reading, so that buffered bytes have reached the
    // disk.
    out.close();
    file = new TAudioFile();
    file->Open(TFileName(path), false);
    file->OpenDiskFile(TFileName(path), 0);
    wave = std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
    wave->LoadMarkerFile();
  }
  ~WaveUndoTest() override
  {
    // The document goes first, which gives up its use of the file. The file is then deleted here
    // only if no user is left. The earlier factory is put back last, before the member factory is
    // destroyed.
    wave.reset();
    if (file->GetUserCount() == 0)
      file->DeleteSelf();
    SetSegmentFactory(previousFactory);
  }

  // Removes the same range from each channel and then from the markers, so that both stay in step.
  // Channels take an inclusive end and markers the frame after it: Cut(500, 1499) removes 1000
  // frames, and the marker range runs from 500 to 1500.
  void Cut(frame_t from, frame_t to)
  {
    for (TVirtualWave& channel : wave->GetChannels())
      channel.RemoveRange(from, to);
    wave->GetWaveMarkers().DeleteRange(from, to + 1);
    wave->GetWaveMarkers().UpdateRegions();
  }

  // The process-wide factory comes back afterwards.
  IAudioFileSegmentFactory* previousFactory = GetSegmentFactory();
  TFileSegmentFactory factory;
  QTemporaryDir dir;
  QString path;
  TAudioFile* file = nullptr;
  std::unique_ptr<TWave> wave;
};
} // namespace

TEST(WaveUndoTexts, ElapsedTimeText)
{
  // Zero is raised to one millisecond, so a very fast edit never reads as having taken no time.
  EXPECT_EQ(ElapsedTimeTextFor(0), "1 ms");
  EXPECT_EQ(ElapsedTimeTextFor(1), "1 ms");
  EXPECT_EQ(ElapsedTimeTextFor(2), "2 ms");
  EXPECT_EQ(ElapsedTimeTextFor(50), "50 ms");
  EXPECT_EQ(ElapsedTimeTextFor(99), "99 ms");
  EXPECT_EQ(ElapsedTimeTextFor(2500), StringFromMilliseconds(2500));
  // Starts at -1 to show that the call really fills it in. Only a lower bound is checked, because
  // time goes on between the two clock readings.
  int ms = -1;
  ElapsedTimeText(QTime::currentTime().addSecs(-3), &ms);
  EXPECT_GE(ms, 3000);
  EXPECT_EQ(PerformedText("Cut", "5 ms"), "\"Cut\" was performed in 5 ms");
}

TEST_F(WaveUndoTest, CutUndoRedo)
{
  ASSERT_EQ(wave->GetLength(), 44100);
  ASSERT_EQ(wave->GetWaveMarkers().GetCount(), 2);
  // Copies of the channels and markers, compared after the undo to show that the exact segments
  // return and not just the length.
  QVector<TVirtualWave> const before = wave->GetChannels();
  TWaveMarkerSequence const markersBefore(wave->GetWaveMarkers());
  QSignalSpy done(wave.get(), &TWave::SignalOperationDone);
  QSignalSpy titles(wave.get(), &TDocument::SignalViewTitles);
  // Commit, undo and redo each tell the application's display notifier about this document.
  TDisplayNotifier notifier;
  TDisplayNotifier::SetApplicationNotifier(&notifier);
  // Static, because the subscriber is a lambda without captures and can reach no local variable.
  // It is cleared to start empty when the test is repeated in one process.
  static QList<void*> s_changed;
  s_changed.clear();
  notifier.GetPublisher().Subscribe(
      nullptr, TDisplayNotifier::kDocumentChanged,
      [](int, long, double, void* data, void*, TEventPublisher*, int) { s_changed << data; }, nullptr);

  // Selected before the transaction opens, so the selection belongs to the state that undo brings
  // back. Selecting alone must not mark the document as changed.
  wave->SelectRange(500, 1499, 3, false, true);
  ASSERT_FALSE(wave->IsChanged());
  QSignalSpy changedStatus(wave.get(), &TDocument::SignalChangedStatus);
  {
    TWaveUndoTransaction transaction(*wave, kUndoAudio | kUndoMarkers, "Cut");
    Cut(500, 1499);
    EXPECT_TRUE(transaction.Commit());
  }
  // The file no longer holds what the document shows: the framework lists it as changed.
  EXPECT_TRUE(wave->IsChanged());
  EXPECT_EQ(changedStatus.count(), 1);
  EXPECT_EQ(wave->GetLength(), 43100);
  ASSERT_EQ(wave->GetWaveMarkers().GetCount(), 1);
  // The marker at 1000 lay inside the cut and is gone. The one at 30000 moves forward by the 1000
  // removed frames.
  EXPECT_EQ(wave->GetWaveMarkers().At(0)->GetPosition(), 29000);
  ASSERT_EQ(done.count(), 1);
  EXPECT_TRUE(done[0][0].toString().startsWith("\"Cut\" was performed in "));
  QVector<TVirtualWave> const after = wave->GetChannels();
  TWaveMarkerSequence const markersAfter(wave->GetWaveMarkers());

  ASSERT_TRUE(wave->UndoCurrentState());
  EXPECT_EQ(wave->GetLength(), 44100);
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(wave->GetChannels()[i].IsEqual(before[i]));
  EXPECT_TRUE(wave->GetWaveMarkers().IsEqualTo(markersBefore));
  // The selection made before the edit returns together with the audio.
  EXPECT_EQ(wave->GetSelectionStart(), 500);
  EXPECT_EQ(done.last()[0].toString(), "\"Cut\" was undone");

  ASSERT_TRUE(wave->RedoLastUndoneState());
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(wave->GetChannels()[i].IsEqual(after[i]));
  EXPECT_TRUE(wave->GetWaveMarkers().IsEqualTo(markersAfter));
  EXPECT_EQ(done.last()[0].toString(), "\"Cut\" was redone");
  EXPECT_EQ(done.count(), 3) << "a redo reports once";
  // One notification each for commit, undo and redo, all naming this document.
  EXPECT_EQ(s_changed, QList<void*>({wave.get(), wave.get(), wave.get()}));
  EXPECT_EQ(titles.count(), 3);
  // The notifier is local to the test, so the application must let go of it before it is
  // destroyed.
  TDisplayNotifier::SetApplicationNotifier(nullptr);

  // The markers go beside the file and come back with the next opening.
  ASSERT_TRUE(TWave::SaveMarkerFile(&wave->GetWaveMarkers(), TFileName(path), true, false, nullptr));
  TMarkerSequence back;
  ASSERT_TRUE(LoadMarkerFileFor(path, back, nullptr));
  EXPECT_TRUE(back.IsEqualTo(markersAfter));
}

// Selection and cursor moves are not edits: the commit returns false and leaves no step. A
// transaction over markers still sends one marker update, while one over audio alone sends none.
// The spy counts across both, hence zero and then one.
TEST_F(WaveUndoTest, EditsThatChangeNothingTakeNoStep)
{
  QSignalSpy markerUpdates(wave.get(), &TAudioObject::SignalMarkerUpdate);
  {
    TWaveUndoTransaction transaction(*wave, kUndoAudio, "Nothing");
    wave->SelectRange(10, 20, 1, false, true);
    wave->SetCursorPosition(15);
    EXPECT_FALSE(transaction.Commit());
  }
  EXPECT_EQ(markerUpdates.count(), 0);
  {
    TWaveUndoTransaction transaction(*wave, kUndoMarkers, "Markers");
    EXPECT_FALSE(transaction.Commit());
  }
  EXPECT_EQ(markerUpdates.count(), 1);
  EXPECT_TRUE(wave->GetUndoList().IsEmpty());
  EXPECT_FALSE(wave->IsChanged());
}

TEST_F(WaveUndoTest, AnEditWithoutCommitIsPutBack)
{
  QVector<TVirtualWave> const before = wave->GetChannels();
  try
  {
    TWaveUndoTransaction transaction(*wave, kUndoAudio | kUndoMarkers, "Cut");
    Cut(0, 999);
    // Leaves the block without a commit. The transaction's destructor runs during unwinding and
    // restores channels and markers before the handler is reached.
    throw 1;
  }
  catch (int)
  {
  }
  EXPECT_EQ(wave->GetLength(), 44100);
  EXPECT_TRUE(wave->GetChannels()[0].IsEqual(before[0]));
  EXPECT_EQ(wave->GetWaveMarkers().GetCount(), 2);
  EXPECT_TRUE(wave->GetUndoList().IsEmpty());
  EXPECT_FALSE(wave->IsChanged());
}

TEST_F(WaveUndoTest, AnEditWithoutAStepStillMarksTheFileChanged)
{
  // Undo switched off: the cut takes no step, yet the file no longer holds what the document shows.
  wave->SetMaxNumOfUndoMementos(0);
  {
    TWaveUndoTransaction transaction(*wave, kUndoAudio, "Cut");
    Cut(0, 999);
    // False here means that no step was taken, not that the edit was refused. The cut stays, 44100
    // less 1000 frames, unlike an edit left without a commit, which is put back.
    EXPECT_FALSE(transaction.Commit());
  }
  EXPECT_EQ(wave->GetLength(), 43100);
  EXPECT_TRUE(wave->GetUndoList().IsEmpty());
  EXPECT_TRUE(wave->IsChanged());

  // An unrecorded transaction that changes nothing leaves a saved document unchanged.
  wave->_SetChangedStatus(false);
  {
    TWaveUndoTransaction transaction(*wave, kUndoAudio, "Nothing");
    wave->SetCursorPosition(15);
    EXPECT_FALSE(transaction.Commit());
  }
  EXPECT_FALSE(wave->IsChanged());
}

TEST_F(WaveUndoTest, UndoOfARateChange)
{
  QSignalSpy rate(wave.get(), &TAudioObject::SignalUpdatedSampleRate);
  {
    TWaveUndoTransaction transaction(*wave, kUndoAudio, "Sample Rate");
    // Written straight to the field, with no call that announces it. The transaction must find the
    // difference by itself when it commits.
    wave->m_sampleRate = 48000;
    EXPECT_TRUE(transaction.Commit());
  }
  ASSERT_TRUE(wave->UndoCurrentState());
  EXPECT_EQ(wave->m_sampleRate, 44100);
  // One report over commit and undo together.
  EXPECT_EQ(rate.count(), 1);
  // Undo leaves a counter step at the head of the redo list, and its size is checked here: 200 +
  // 208 = 408.
  auto const* memento = dynamic_cast<TWaveUndoMemento const*>(wave->GetRedoList().GetHead());
  ASSERT_NE(memento, nullptr);
  EXPECT_EQ(memento->GetMemorySize(), 200 + 104 * 2);
}

// Follows three things through undo and redo: which file the document uses, which channels are
// edited, and whether the master section is on. The second file object is opened on the same path,
// so only its identity tells the two apart.
TEST_F(WaveUndoTest, FilesEditChannelsAndMasterSectionUseComeBack)
{
  auto* other = new TAudioFile();
  other->Open(TFileName(path), false);
  wave->SelectRange(0, 99, 1, false, true);
  {
    TWaveUndoTransaction transaction(*wave, kUndoAudio, "Take Over");
    wave->PutBackFiles(other, nullptr);
    // The edit channels change from 1 to 2 inside the transaction, so undo must bring back 1 and
    // redo 2.
    wave->SelectRange(0, 99, 2, false, true);
    EXPECT_TRUE(transaction.Commit());
  }
  EXPECT_EQ(wave->GetAudioFile(0), other);
  EXPECT_EQ(other->GetUserCount(), 1);
  auto* step = dynamic_cast<TWaveUndoMemento*>(wave->GetUndoList().GetHead());
  ASSERT_NE(step, nullptr);
  // Set on the finished step after the commit. Undo applies it and switches the master section
  // off, while the counter step keeps the state found before the undo, which is on. Redo then
  // switches it on again.
  step->SetMasterSectionUse(TWaveUndoMemento::EMasterSectionOff);

  ASSERT_TRUE(wave->UndoCurrentState());
  EXPECT_EQ(wave->GetAudioFile(0), file);
  EXPECT_EQ(wave->GetFileCount(), 1);
  // The document no longer uses this file after the undo, yet the object has to stay alive because
  // redo returns to it.
  EXPECT_EQ(other->GetUserCount(), 0);
  EXPECT_EQ(wave->GetRawEditChannels(), 1u);
  EXPECT_FALSE(wave->GetUseMasterSection());
  auto const* counter = dynamic_cast<TWaveUndoMemento const*>(wave->GetRedoList().GetHead());
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->GetMasterSectionUse(), TWaveUndoMemento::EMasterSectionOn);

  ASSERT_TRUE(wave->RedoLastUndoneState());
  EXPECT_EQ(wave->GetAudioFile(0), other);
  EXPECT_EQ(wave->GetRawEditChannels(), 2u);
  EXPECT_TRUE(wave->GetUseMasterSection());
  // The document must release the file before its user count can show that nobody needs it. The
  // fixture's destructor then finds the document already gone, which does no harm.
  wave.reset();
  if (other->GetUserCount() == 0)
    other->DeleteSelf();
}

namespace
{
// An editor view whose main pane keeps a snapshot and records the ones applied.
class TSnapshotView : public TFakeView
{
public:
  using TFakeView::TFakeView;
  // Hands out a copy, so later changes to the view's state leave a snapshot already taken as it
  // was.
  bool GetControlSnapshot(TWaveControlSnapshot& snapshot) const override
  {
    snapshot = state;
    return true;
  }
  void ApplyControlSnapshot(TWaveControlSnapshot const& snapshot) override
  {
    state = snapshot;
    ++applied;
  }
  TWaveControlSnapshot state;
  int applied = 0;
};

// Global, because the query for the active view is a lambda without captures.
QObject* s_activeView = nullptr;

using WaveUndoViewTest = WaveFixture;
} // namespace

TEST_F(WaveUndoViewTest, ViewSnapshotsFollowThePreference)
{
  TWave& wave = NewWave(10000);
  TSnapshotView view(wave);
  s_activeView = &view;
  SetActiveViewQuery([]() { return s_activeView; });
  // Both rounds use the same document, so the second cut adds its step on top of the redone first
  // one. The head of the undo list is therefore the step of the current round.
  for (bool on : {false, true})
  {
    SCOPED_TRACE(on);
    g_waveDocumentOptions.undoRedoWithSnapshot = on;
    view.applied = 0;
    // The view at the time of the edit, and so the one the step must remember.
    view.state.m_visibleRange[0] = 500;
    view.state.m_verticalZoom = 4;
    {
      TWaveUndoTransaction transaction(wave, kUndoAudio, "Cut");
      for (TVirtualWave& channel : wave.GetChannels())
        channel.RemoveRange(0, 99);
      ASSERT_TRUE(transaction.Commit());
    }
    auto const* step = dynamic_cast<TWaveUndoMemento const*>(wave.GetUndoList().GetHead());
    ASSERT_NE(step, nullptr);
    // The snapshot is taken in both rounds. The preference decides only whether undo and redo
    // apply it.
    ASSERT_NE(step->GetViewSnapshot(), nullptr);
    EXPECT_EQ(step->GetViewSnapshot()->m_visibleRange[0], 500);

    // Scrolls away after the edit. With the preference on, undo returns to 500; with it off, the
    // view stays at 9000.
    view.state.m_visibleRange[0] = 9000;
    ASSERT_TRUE(wave.UndoCurrentState());
    EXPECT_EQ(view.applied, on ? 1 : 0);
    EXPECT_EQ(view.state.m_visibleRange[0], on ? 500 : 9000);
    // Scrolled again to tell the redo from the undo. The applied count runs on within the round,
    // so it reaches two here when snapshots are applied.
    view.state.m_visibleRange[0] = 7000;
    ASSERT_TRUE(wave.RedoLastUndoneState());
    // A redo shows the view in which the edit was made.
    EXPECT_EQ(view.applied, on ? 2 : 0);
    EXPECT_EQ(view.state.m_visibleRange[0], on ? 500 : 7000);
  }
  // The option and the query are shared by the whole process, and the view they led to ends with
  // this test.
  g_waveDocumentOptions.undoRedoWithSnapshot = false;
  SetActiveViewQuery(nullptr);
}

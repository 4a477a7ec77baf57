// Drags and drops on the track area through the two passes of the framework's drop: which items a
// row takes, where they land (snapped), the drop line, and what the drop makes of clips, text, files
// and audio ranges; other programs' items and bad data do nothing.
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocMimeData.h"
#include "platform/ambrel/TDropableItem.h"
#include "source/audiofile/FioPlugins.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/views/TMagneticAction.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <functional>

#include <memory>

namespace
{
using montage_test::AddAudioClip;
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using track_area_test::TTrackAreaFixture;

// Sends enter and move at the point; whether the move was taken.
bool DragOver(QWidget& target, QMimeData const* data, QPoint const& point)
{
  QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &move);
  return move.isAccepted();
}

// Whether the first pass took the drop; the second pass runs before this returns.
bool DropAt(QWidget& target, QMimeData const* data, QPoint const& point)
{
  QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  QCoreApplication::sendPostedEvents();
  return drop.isAccepted();
}

class TrackAreaDropTest : public TTrackAreaFixture
{
protected:
  TrackAreaDropTest() : m_media(nullptr)
  {
    // Track 1 mono, the others stereo.
    m_montage.GetTrack(1)->m_channelCount = 1;
    m_stereo = AddAudioClip(m_montage, &m_media, 0, 100, 0, 199, 3);
    m_mono = AddAudioClip(m_montage, &m_media, 1, 300, 0, 99, 1);
    m_area.UpdateClipViews();
  }
  // A point in the row of the track at the x.
  QPoint InTrack(int track, int x) const
  {
    for (TTrackRow const& row : m_layout.GetRows())
      if (row.GetTrack() == track)
        return QPoint(x, (row.top + row.bottom) / 2);
    ADD_FAILURE() << "no row for track " << track;
    return QPoint(x, 0);
  }
  void SelectOnly(TClip* clip)
  {
    for (TClip* other : m_montage.GetClips())
      other->SetSelected(other == clip);
  }

  TFakeMedia m_media;
  TClip* m_stereo = nullptr;
  TClip* m_mono = nullptr;
};

TEST_F(TrackAreaDropTest, AClipLandsOnlyOnATrackOfItsChannels)
{
  struct TCase
  {
    bool stereoClip;
    int track;
    bool accepted;
  } const cases[] = {{true, 0, true}, {true, 1, false}, {false, 1, true}, {false, 2, false}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "stereo " << c.stereoClip << " track " << c.track);
    TMontageDropableItem item(c.stereoClip ? m_stereo : m_mono);
    EXPECT_EQ(DragOver(m_area, &item, InTrack(c.track, 700)), c.accepted);
    EXPECT_EQ(m_area.IsDropLineShown(), c.accepted);
    m_area.EndDropSnapping();
  }
}

TEST_F(TrackAreaDropTest, ADroppedClipIsCopiedAtTheSnappedPositionAsOneStep)
{
  SelectOnly(m_stereo);
  TMontageDropableItem item(m_stereo);
  // 4 px right of the mono clip's start on track 1 snaps there; a stereo clip there is refused, so
  // the copy goes to track 2 at the same x, which has no clip edge: it lands under the mouse.
  ASSERT_TRUE(DragOver(m_area, &item, InTrack(2, 604)));
  auto const before = Snapshot(m_montage);
  EXPECT_TRUE(DropAt(m_area, &item, InTrack(2, 604)));
  ASSERT_EQ(m_montage.GetClips().size(), 3u);
  TClip const* copy = m_montage.GetClips().back();
  EXPECT_EQ(copy->m_track, 2);
  EXPECT_EQ(copy->m_start, 604);
  EXPECT_EQ(copy->m_end - copy->m_start, m_stereo->m_end - m_stereo->m_start);
  EXPECT_FALSE(m_area.IsDropLineShown());
  auto const after = Snapshot(m_montage);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation());
  EXPECT_TRUE(Snapshot(m_montage) == before);
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation());
  EXPECT_TRUE(Snapshot(m_montage).clips.size() == after.clips.size());

  // Near another clip's start on its row the drop snaps to that edge.
  ASSERT_TRUE(DragOver(m_area, &item, InTrack(2, 608)));
  EXPECT_TRUE(DropAt(m_area, &item, InTrack(2, 608)));
  ASSERT_EQ(m_montage.GetClips().size(), 4u);
  EXPECT_EQ(m_montage.GetClips().back()->m_track, 2);
  EXPECT_EQ(m_montage.GetClips().back()->m_start, 604);
}

TEST_F(TrackAreaDropTest, AClipOverItsOwnSpanShowsNoLineAndDropsNothing)
{
  SelectOnly(m_stereo);
  TMontageDropableItem item(m_stereo);
  EXPECT_TRUE(DragOver(m_area, &item, InTrack(0, 150)));
  EXPECT_FALSE(m_area.IsDropLineShown());
  auto const before = Snapshot(m_montage);
  DropAt(m_area, &item, InTrack(0, 150));
  EXPECT_TRUE(Snapshot(m_montage) == before);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

TEST_F(TrackAreaDropTest, ALockedTargetTrackStopsThePasteUnlessTheUserUnlocksIt)
{
  SelectOnly(m_stereo);
  TMontageDropableItem item(m_stereo);
  for (int answer : {EAnswerNo, EAnswerYes})
  {
    SCOPED_TRACE(answer);
    m_montage.GetTrack(2)->m_locked = true;
    TMessageRecorder questions(answer);
    std::size_t const before = m_montage.GetClips().size();
    ASSERT_TRUE(DragOver(m_area, &item, InTrack(2, 800)));
    DropAt(m_area, &item, InTrack(2, 800));
    ASSERT_EQ(questions.texts.size(), 1);
    EXPECT_EQ(questions.texts.first(), "This track is locked. Do you want to remove the lock?");
    EXPECT_EQ(m_montage.GetTrack(2)->m_locked, answer == EAnswerNo);
    EXPECT_EQ(m_montage.GetClips().size(), before + (answer == EAnswerYes ? 1 : 0));
  }
}

TEST_F(TrackAreaDropTest, TextMakesAMarkerAtTheMouseNamedByItsFirstLineCutTo50Characters)
{
  struct TCase
  {
    QString text;
    QPoint point;
    QString name;
  } const cases[] = {
      // The ruler has no row: the marker spans every row at the position under the mouse.
      {QString(60, 'a'), QPoint(250, 5), QString(50, 'a')},
      {"first\tline\nsecond", QPoint(420, 0), "first line"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name.toStdString());
    QMimeData text;
    text.setText(c.text);
    ASSERT_TRUE(DragOver(m_area, &text, c.point));
    EXPECT_TRUE(m_area.IsDropLineShown());
    EXPECT_TRUE(DropAt(m_area, &text, c.point));
    bool found = false;
    for (auto const& marker : Snapshot(m_montage).markers)
      found = found || (marker.name == c.name && marker.position == c.point.x());
    EXPECT_TRUE(found);
  }
  ASSERT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 2);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation());
  EXPECT_EQ(Snapshot(m_montage).markers.size(), 1u);
}

// Data that the area refuses while dragging and that changes nothing when dropped anyway.
TEST_F(TrackAreaDropTest, ForeignItemsAndBadDataAreRefusedAndDropNothing)
{
  struct TCase
  {
    char const* name;
    std::function<void(QMimeData&)> fill;
  } const cases[] = {
      // Another process's clip: our format without our object; its bytes are never read.
      {"foreign item", [](QMimeData& d) { d.setData(TMontageDropableItem::MimeType(), "\x01\x02garbage"); }},
      {"foreign item with text",
       [](QMimeData& d)
       {
         d.setData(TMontageDropableItem::MimeType(), QByteArray());
         d.setText(TMontageDropableItem::MimeType());
       }},
      {"unknown format", [](QMimeData& d) { d.setData("application/x-unknown", "x"); }},
      {"empty url list", [](QMimeData& d) { d.setUrls({}); }},
      {"web url", [](QMimeData& d) { d.setUrls({QUrl("https://example.org/a.wav")}); }},
      {"missing file of no known kind",
       [](QMimeData& d) { d.setUrls({QUrl::fromLocalFile("/nonexistent/a.xyz")}); }},
      {"thousands of files of no known kind",
       [](QMimeData& d)
       {
         QList<QUrl> urls;
         for (int i = 0; i < 5000; ++i)
           urls << QUrl::fromLocalFile(QString("/nonexistent/%1.xyz").arg(i));
         d.setUrls(urls);
       }},
      {"nothing", [](QMimeData&) {}},
  };
  auto const before = Snapshot(m_montage);
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QMimeData data;
    c.fill(data);
    EXPECT_FALSE(DragOver(m_area, &data, InTrack(2, 500)));
    EXPECT_FALSE(m_area.IsDropLineShown());
    DropAt(m_area, &data, InTrack(2, 500));
    EXPECT_TRUE(Snapshot(m_montage) == before);
    m_area.EndDropSnapping();
  }
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

TEST_F(TrackAreaDropTest, TheDropLineBelongsToOneAreaAtATime)
{
  QMimeData text;
  text.setText("x");
  ASSERT_TRUE(DragOver(m_area, &text, QPoint(100, 5)));
  ASSERT_TRUE(m_area.IsDropLineShown());
  TTrackArea other;
  QPoint const point(10, 10);
  TTrackArea::SetDropIndicator(&other, &point, true);
  EXPECT_FALSE(m_area.IsDropLineShown());
  EXPECT_TRUE(other.IsDropLineShown());
  TTrackArea::SetDropIndicator(&other, nullptr, false);
  EXPECT_FALSE(other.IsDropLineShown());
  m_area.EndDropSnapping();
}

TEST_F(TrackAreaDropTest, TheDragCursorTellsOneItemFromSeveral)
{
  SelectOnly(m_stereo);
  TMontageDropableItem one(m_stereo);
  TDropableItem files(nullptr, 4, nullptr);
  TDropableItem text(nullptr, 9, nullptr);
  QPixmap const single = m_area.GetDragCursor(one).pixmap();
  EXPECT_FALSE(single.isNull());
  QPixmap const several = m_area.GetDragCursor(files).pixmap();
  EXPECT_FALSE(several.isNull());
  EXPECT_NE(single.toImage(), several.toImage());
  m_mono->SetSelected(true);
  EXPECT_EQ(m_area.GetDragCursor(one).pixmap().toImage(), several.toImage());
  EXPECT_EQ(m_area.GetDragCursor(text).shape(), Qt::ArrowCursor);
}

TEST_F(TrackAreaDropTest, AMontageDocumentDropsOnlyOnceSavedUnderAChosenName)
{
  // A sub-montage that belongs to another document is never dropped.
  TMontage sub(m_montage, &m_montage);
  {
    TMessageRecorder boxes(EAnswerYes);
    EXPECT_FALSE(m_area.CanDropMontageDocument(&sub));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.first(), "It is not possible to drop an internal sub-montage anywhere.");
  }
  // Cancel keeps it unsaved: no drop.
  TMessageRecorder boxes(1);
  EXPECT_FALSE(m_area.CanDropMontageDocument(&m_montage));
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts.first(),
            "You have to save the audio montage \"M\" first.\n\nDo you want to save it now?");
  EXPECT_FALSE(m_area.CanDropMontageDocument(nullptr));
}

// Drops that open audio files: a range of a file not open, a whole document of another rate.
class TrackAreaFileDropTest : public EditFixture
{
protected:
  TrackAreaFileDropTest() { SetApplicationDocManager(&m_manager); }
  ~TrackAreaFileDropTest() override { SetApplicationDocManager(nullptr); }
  void TearDown() override
  {
    m_area.reset();
    m_montage.reset();
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
    EditFixture::TearDown();
  }
  void SetUp() override
  {
    track_area_test::UseFixedRowMetrics();
    m_montage = std::make_unique<TMontage>(TSamplePattern(0x8105, 1, true, 44100), 0, "M");
    m_layout = std::make_unique<TTrackLayout>(m_montage.get(), &m_window);
    m_area = std::make_unique<TTrackArea>();
    m_area->resize(1000, 400);
    m_area->Init(&m_window, m_layout.get(), m_montage.get());
    m_area->_OnNewSize();
    m_area->SetRange({0, 99999}, false, false);
  }
  QPoint InFirstTrack(int x) const
  {
    TTrackRow const& row = m_layout->GetRows().front();
    return QPoint(x, (row.top + row.bottom) / 2);
  }
  int OpenWaves() const
  {
    int count = 0;
    for (TDocument* document : m_manager.GetDocuments())
      count += qobject_cast<TWave*>(document) ? 1 : 0;
    return count;
  }

  TDocManager m_manager;
  track_area_test::TFakeTrackAreaWindow m_window;
  std::unique_ptr<TMontage> m_montage;
  std::unique_ptr<TTrackLayout> m_layout;
  std::unique_ptr<TTrackArea> m_area;
};

TEST_F(TrackAreaFileDropTest, ARangeOfAFileNotOpenOpensItThenBecomesAClip)
{
  QString const path = Synth("range.wav", {"synth", "1", "sine", "440"});
  ASSERT_EQ(OpenWaves(), 0);
  QMimeData data;
  TMarkerRegion const region("Part", {1000, 4999}, false, 11, 1);
  SetAudioRangeMimeData(data, path, region);
  ASSERT_TRUE(DragOver(*m_area, &data, InFirstTrack(100)));
  ASSERT_TRUE(DropAt(*m_area, &data, InFirstTrack(100)));
  EXPECT_EQ(OpenWaves(), 1);
  ASSERT_EQ(m_montage->GetClips().size(), 1u);
  TClip const* clip = m_montage->GetClips().front();
  EXPECT_EQ(clip->m_sourceStart, 1000);
  EXPECT_EQ(clip->m_sourceEnd, 4999);
  EXPECT_EQ(clip->m_start, m_area->PixelToPosition(100));
  EXPECT_EQ(clip->m_name, "Part");
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 1);
}

TEST_F(TrackAreaFileDropTest, FilesAndWholeFilesOfAnotherRateGoThroughFileInsertion)
{
  // A whole document of another rate is no plain clip: file insertion takes it, which lists a file
  // of another rate as not inserted.
  QStringList refused;
  QList<TWave*> const opened =
      m_montage->OpenAudioDocuments({Synth("other.wav", {"synth", "1", "sine", "440"}, 1, 48000)}, refused);
  ASSERT_EQ(opened.size(), 1);
  TDocMimeData document(opened.first(), "Wave");
  ASSERT_TRUE(DragOver(*m_area, &document, InFirstTrack(200)));
  s_messages.clear();
  ASSERT_TRUE(DropAt(*m_area, &document, InFirstTrack(200)));
  EXPECT_TRUE(m_montage->GetClips().empty());
  EXPECT_TRUE(s_messages.join('|').contains("other.wav")) << s_messages.join('|').toStdString();
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 0);

  // Files of the montage's rate become clips at the drop, one step.
  QString const path = Synth("same.wav", {"synth", "1", "sine", "440"});
  QMimeData urls;
  urls.setUrls({QUrl::fromLocalFile(path)});
  ASSERT_TRUE(DragOver(*m_area, &urls, InFirstTrack(200)));
  ASSERT_TRUE(DropAt(*m_area, &urls, InFirstTrack(200)));
  ASSERT_EQ(m_montage->GetClips().size(), 1u);
  TClip const* clip = m_montage->GetClips().front();
  EXPECT_EQ(clip->m_start, m_area->PixelToPosition(200));
  EXPECT_EQ(clip->m_end - clip->m_start + 1, 44100);
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 1);
}

TEST_F(TrackAreaFileDropTest, AudioFilesOnTheSystemClipboardArePastedIntoTheMontage)
{
  QClipboard* const clipboard = QGuiApplication::clipboard();
  // The program's own formats are the audio files the clipboard may name.
  BuildOpenableExtensions();
  QString const a = Synth("a.wav", {"synth", "1", "sine", "440"});
  QString const b = Synth("b.wav", {"synth", "1", "sine", "660"});
  m_montage->GetOptions().m_autoCrossfadeMode = 0;
  m_montage->SetCursor(1000, BUserIntent);
  auto offer = [clipboard](QStringList const& paths)
  {
    auto* const data = new QMimeData;
    QList<QUrl> urls;
    for (QString const& path : paths)
      urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    clipboard->setMimeData(data);
    // What the application's clipboard hook does on every change.
    RefreshSystemClipboardAudio();
  };

  // Several files are added at the cursor on the focused track, whatever the paste position.
  offer({a, b});
  m_montage->Paste(0, 50000);
  ASSERT_EQ(m_montage->GetClips().size(), 2u) << s_messages.join('|').toStdString();
  // One second each, the next after the 2000 ms gap on the 588-frame grid.
  EXPECT_EQ(m_montage->GetClips()[0]->m_start, 1000);
  EXPECT_EQ(m_montage->GetClips()[1]->m_start, 1000 + 132300);
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 1);

  // One file is the audio clipboard's range, the whole file, pasted where asked.
  offer({a});
  m_montage->Paste(0, 400000);
  ASSERT_EQ(m_montage->GetClips().size(), 3u);
  TClip const* const pasted = m_montage->GetClips().back();
  EXPECT_EQ(pasted->m_start, 400000);
  EXPECT_EQ(pasted->m_sourceStart, 0);
  EXPECT_EQ(pasted->m_sourceEnd, 44099);
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 2);

  clipboard->clear();
  RefreshSystemClipboardAudio();
}

// The drop reports its own point, which the X server's drag may give from an earlier move than the
// last one the area saw: the range lands where the drop line was shown.
TEST_F(TrackAreaFileDropTest, ARangeLandsWhereTheDropLineWasWhateverPointTheDropReports)
{
  QString const path = Synth("range.wav", {"synth", "1", "sine", "440"});
  QMimeData data;
  SetAudioRangeMimeData(data, path, TMarkerRegion("Part", {1000, 4999}, false, 11, 1));
  ASSERT_TRUE(DragOver(*m_area, &data, InFirstTrack(300)));
  EXPECT_TRUE(m_area->IsDropLineShown());
  ASSERT_TRUE(DropAt(*m_area, &data, InFirstTrack(261)));
  ASSERT_EQ(m_montage->GetClips().size(), 1u);
  EXPECT_EQ(m_montage->GetClips().front()->m_start, m_area->PixelToPosition(300));
  // The drop ended the drag's snapping: the next drag places its own line.
  ASSERT_TRUE(DragOver(*m_area, &data, InFirstTrack(600)));
  ASSERT_TRUE(DropAt(*m_area, &data, InFirstTrack(640)));
  ASSERT_EQ(m_montage->GetClips().size(), 2u);
  EXPECT_EQ(m_montage->GetClips().back()->m_start, m_area->PixelToPosition(600));
}

// In a narrow area (hundreds of frames a pixel) a range lands under the mouse, or on a magnet within
// four pixels of it: here the end cue of a clip of two seconds, at four seconds.
TEST_F(TrackAreaFileDropTest, ARangeDroppedInANarrowAreaLandsUnderTheMouseOrOnAMagnetBeside)
{
  QString const bed = Synth("bed.wav", {"synth", "2", "sine", "440"});
  QString const path = Synth("range.wav", {"synth", "2", "sine", "440"});
  QMimeData bedData;
  SetAudioRangeMimeData(bedData, bed, TMarkerRegion("Bed", {0, 88199}, true, 11, 1));
  ASSERT_TRUE(DragOver(*m_area, &bedData, InFirstTrack(0)));
  ASSERT_TRUE(DropAt(*m_area, &bedData, InFirstTrack(0)));
  ASSERT_EQ(m_montage->GetClips().size(), 1u);
  m_montage->GetHistory().CleanupHistory(false);
  frame_t const endCue = 4 * 44100;
  QMimeData data;
  SetAudioRangeMimeData(data, path, TMarkerRegion("Part", {22050, 66149}, false, 11, 1));
  for (int width : {180, 217, 260, 340, 520})
    for (int dx : {-12, -6, -5, -4, -2, 0, 2, 4, 5, 6, 12, 37})
    {
      SCOPED_TRACE(testing::Message() << "width " << width << " dx " << dx);
      m_area->resize(width, 400);
      m_area->_OnNewSize();
      m_area->SetRange({0, 8 * 44100}, true, false);
      m_area->UpdateClipViews();
      // The painting fills the ruler's and markers' magnets.
      m_area->grab();
      QPoint const at = InFirstTrack(m_area->PositionToPixel(endCue) + dx);
      ASSERT_TRUE(DragOver(*m_area, &data, at));
      ASSERT_TRUE(DropAt(*m_area, &data, at));
      ASSERT_EQ(m_montage->GetClips().size(), 2u);
      frame_t const start = m_montage->GetClips().back()->m_start;
      if (std::abs(at.x() - m_area->PositionToPixel(endCue)) <= 4)
        EXPECT_EQ(start, endCue);
      else
        EXPECT_EQ(start, m_area->PixelToPosition(at.x()));
      ASSERT_TRUE(m_montage->GetHistory().UndoOperation(1));
      m_montage->GetHistory().CleanupHistory(false);
    }
}
} // namespace

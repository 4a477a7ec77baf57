// The regions list over sox-made files with marker files, and the preview's states with playback
// recorded through its hooks: toggling, another file, regions, and the late stop of an earlier
// playback.
#include "source/workspace/filebrowser/TAudioRegionWidget.h"
#include "source/workspace/filebrowser/TFileBrowserPlayback.h"

#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/markers/MarkerTypeIconIndex.h"
#include "support/FileInfoTestEnvironment.h"
#include "support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

namespace
{
QString MakeSoxFile(QTemporaryDir const& folder, QString const& name, char const* seconds)
{
  QString const path = folder.filePath(name);
  QProcess sox;
  sox.start("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", seconds, "sine", "440"});
  EXPECT_TRUE(sox.waitForFinished(60000) && sox.exitCode() == 0);
  return path;
}
} // namespace

TEST(MarkerTypeIconIndexTest, KindsByType)
{
  int const expected[] = {-1, -1, 2, 2, 2, -1, 1, 1, 3, 3, -1, 0, 0, 4, 4, 5, 5, -1, -1};
  for (int type = 0; type < int(sizeof expected / sizeof expected[0]); ++type)
    EXPECT_EQ(expected[type], MarkerTypeIconIndex(type)) << type;
}

TEST(AudioRegionWidgetTest, ListsRegionsAndDragsTheCurrentOne)
{
  TFileInfoTestEnvironment environment;
  QTemporaryDir folder;
  QString const looped = MakeSoxFile(folder, "looped.wav", "2");
  QString const plain = MakeSoxFile(folder, "plain.wav", "1");
  {
    // The end marker follows the region's last frame: frames 0 to 44099.
    TWaveMarkerSequence markers;
    markers.Insert(new TMarker(0, QStringLiteral("Loop 1"), QString(), EMarkerLoopStart, 0, 0));
    markers.Insert(new TMarker(44100, QStringLiteral("Loop 1 end"), QString(), EMarkerLoopEnd, 0, 0));
    ASSERT_TRUE(TWave::SaveMarkerFile(&markers, TFileName(looped), true, false, nullptr));
  }
  QFile text(folder.filePath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not audio");
  text.close();
  QFile(folder.filePath("empty.wav")).open(QIODevice::WriteOnly);

  TAudioRegionWidget list;
  // Before any region: a drag carries the whole file.
  TMarkerRegion const& whole = list.GetSelectedRegion();
  EXPECT_EQ(0, whole.start);
  EXPECT_EQ(-1, whole.end);

  ASSERT_TRUE(list.ShowRegions(QFileInfo(looped)));
  ASSERT_EQ(1, list.topLevelItemCount());
  QTreeWidgetItem* const row = list.topLevelItem(0);
  EXPECT_EQ("Loop 1   (1 s)", row->text(1));
  EXPECT_EQ(0, row->data(0, Qt::UserRole + 1).toLongLong());
  EXPECT_EQ(44099, row->data(0, Qt::UserRole + 2).toLongLong());
  EXPECT_FALSE(row->icon(1).isNull()); // the loop icon
  EXPECT_EQ(nullptr, list.currentItem());
  std::unique_ptr<QMimeData> drag(list.mimeData({}));
  ASSERT_TRUE(drag);
  EXPECT_EQ(QList<QUrl>{QUrl::fromLocalFile(looped)}, drag->urls());

  // Files without regions leave the list as it was.
  for (QString const& other :
       {plain, folder.filePath("notes.txt"), folder.filePath("empty.wav"), folder.path()})
  {
    EXPECT_FALSE(list.ShowRegions(QFileInfo(other))) << other.toStdString();
    EXPECT_EQ(1, list.topLevelItemCount());
  }

  list.setCurrentItem(row);
  EXPECT_EQ(0, list.GetSelectedRegion().start);
  EXPECT_EQ(44099, list.GetSelectedRegion().end);
  EXPECT_EQ(TFileName(looped).qString(), list.GetFileName().qString());
  DeleteCondemnedAudioFiles();
}

namespace
{
// Playback as the preview sees it: what it started, whether the engine plays, the engine's number.
struct TRecordedPlayback
{
  struct TStart
  {
    QString path;
    int mode;
    frame_t first;
  };
  static std::vector<TStart> starts;
  static int stops;
  static bool active;
  static int number;

  TRecordedPlayback()
  {
    starts.clear();
    stops = 0;
    active = false;
    number = 0;
    g_previewPlaybackHooks.playFile = [](QString const& path, int mode, frame_t const* range)
    {
      if (path.contains("missing"))
        return false;
      starts.push_back({path, mode, range ? range[0] : -1});
      active = true;
      ++number;
      return true;
    };
    g_previewPlaybackHooks.stop = []
    {
      ++stops;
      active = false;
      return true;
    };
    g_previewPlaybackHooks.isActive = [] { return active; };
    g_previewPlaybackHooks.playbackNumber = [] { return number; };
  }
  ~TRecordedPlayback() { g_previewPlaybackHooks = TPreviewPlaybackHooks(); }
};
std::vector<TRecordedPlayback::TStart> TRecordedPlayback::starts;
int TRecordedPlayback::stops = 0;
bool TRecordedPlayback::active = false;
int TRecordedPlayback::number = 0;
} // namespace

TEST(FileBrowserPlaybackTest, TogglesStartsOthersAndRegions)
{
  TRecordedPlayback playback;
  TFileBrowserPlayback preview;
  QSignalSpy changed(&preview, &TFileBrowserPlayback::SignalPlaybackChanged);
  TFileBrowserPlayRequest const a{"/music/a.wav", 0, -1};
  TFileBrowserPlayRequest const b{"/music/b.wav", 0, -1};

  preview.TogglePlay(a);
  EXPECT_TRUE(preview.IsPlaying());
  preview.TogglePlay(a); // the same file again: stops
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_EQ(1, TRecordedPlayback::stops);
  EXPECT_EQ(2, changed.count());

  preview.TogglePlay(a);
  preview.TogglePlay(b); // another file while one plays: the other starts
  EXPECT_TRUE(preview.IsPlaying());
  EXPECT_FALSE(preview.IsOtherRequest(b));
  ASSERT_EQ(3u, TRecordedPlayback::starts.size());
  EXPECT_EQ("/music/b.wav", TRecordedPlayback::starts.back().path);
  EXPECT_EQ(0, TRecordedPlayback::starts.back().mode);

  // A region starts at its first frame.
  TFileBrowserPlayRequest const region{"/music/b.wav", 22050, 44099};
  EXPECT_TRUE(preview.IsOtherRequest(region));
  preview.TogglePlay(region);
  EXPECT_EQ(2, TRecordedPlayback::starts.back().mode);
  EXPECT_EQ(22050, TRecordedPlayback::starts.back().first);

  // A folder (empty path) or a file that cannot play starts nothing but still signals.
  int const before = changed.count();
  EXPECT_FALSE(preview.Play({QString(), 0, -1}));
  EXPECT_FALSE(preview.Play({"/music/missing.wav", 0, -1}));
  EXPECT_EQ(before + 2, changed.count());
  EXPECT_TRUE(preview.IsPlaying());
}

TEST(FileBrowserPlaybackTest, LateStopOfAnEarlierPlaybackLeavesTheNewOnePlaying)
{
  TRecordedPlayback playback;
  TFileBrowserPlayback preview;
  ASSERT_TRUE(preview.Play({"/music/a.wav", 0, -1}));
  int const first = TRecordedPlayback::number;
  ASSERT_TRUE(preview.Play({"/music/b.wav", 0, -1}));
  // The engine's queued stop of A's playback arrives only now.
  QMetaObject::invokeMethod(
      &preview, [&] { preview._Stop(first); }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_TRUE(preview.IsPlaying());
  EXPECT_EQ(0, TRecordedPlayback::stops);
  // A second later the start is checked: B still plays.
  (void)ProcessUntil([] { return false; }, 1100);
  EXPECT_TRUE(preview.IsPlaying());
  EXPECT_TRUE(TRecordedPlayback::active);

  // B's own stop is taken (as is the stop of a later playback that replaced it).
  preview._Stop(TRecordedPlayback::number);
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_EQ(1, TRecordedPlayback::stops);
}

TEST(FileBrowserPlaybackTest, AStartTheEngineDroppedIsForgottenAfterASecond)
{
  TRecordedPlayback playback;
  TFileBrowserPlayback preview;
  ASSERT_TRUE(preview.Play({"/music/a.wav", 0, -1}));
  TRecordedPlayback::active = false; // the engine gave up at once
  EXPECT_TRUE(ProcessUntil([&] { return !preview.IsPlaying(); }, 10000));
}

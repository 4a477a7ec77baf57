// Drops of audio on a waveform: a file from the desktop inserted whole and its hidden document closed
// again, the target's own file and a document onto itself ignored, a move that takes exactly the
// dropped range from its source while the clipboard stays, and special files never opened.
#include "source/waveeditor/Drops.h"

#include "platform/ambrel/TDocMimeData.h"
#include "source/audiofile/FioPlugins.h"
#include "source/documents/AudioClipboard.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace
{
class DropsTest : public EditFixture
{
protected:
  void SetUp() override { BuildOpenableExtensions(); }
};
} // namespace

TEST_F(DropsTest, AFileFromTheDesktopIsInsertedWhole)
{
  QString const dropped = StereoSource(300, "dropped.wav");
  TWave& target = Open(StereoSource(1000, "target.wav"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(dropped)});
  DropOnWave(&data, 1, &target, 3, 500, false, nullptr, 0, false, TFilePlacement());
  EXPECT_EQ(target.GetLength(), 1300);
  EXPECT_EQ(DocumentSamples(target)[1][500], FileSamples(dropped)[1][0]);

  // The target's own file, and a FIFO named like audio: nothing happens.
  QMimeData own;
  own.setUrls({QUrl::fromLocalFile(Path("target.wav"))});
  DropOnWave(&own, 1, &target, 3, 0, false, nullptr, 0, false, TFilePlacement());
  QString const fifo = Path("pipe.wav");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QMimeData special;
  special.setUrls({QUrl::fromLocalFile(fifo)});
  DropOnWave(&special, 1, &target, 3, 0, false, nullptr, 0, false, TFilePlacement());
  EXPECT_EQ(target.GetLength(), 1300);
}

TEST_F(DropsTest, AMovedRangeLeavesItsSourceOnceTaken)
{
  TWave& source = Open(StereoSource(1000, "source.wav"));
  TWave& target = Open(StereoSource(1000, "target.wav"));
  TPlanar const original = DocumentSamples(source);
  // The clipboard holds something else; the source's selection is not the dragged range.
  source.SelectRange(900, 909, 3, false, false);
  CopyAudio(source);
  TWave* const clipboard = g_audioClipboard;
  source.SelectRange(0, 499, 3, false, false);

  TDocMimeData data(&source, "Wave");
  SetAudioRangeMimeData(data, source.GetFileName().qString(),
                        TMarkerRegion("r", TFrameRange{100, 199}, false, EMarkerRegionStart, 3));
  EXPECT_TRUE(IsWaveMimeData(&data, nullptr));
  EXPECT_FALSE(IsWaveMimeData(&data, &source));
  EXPECT_EQ(GetWaveFromMimeData(&data), &source);

  DropOnWave(&data, 2, &target, 3, 0, false, nullptr, 0, true, TFilePlacement());
  EXPECT_EQ(target.GetLength(), 1100);
  EXPECT_EQ(source.GetLength(), 900);
  EXPECT_TRUE(SameSamples(DocumentSamples(source), WithoutFrames(original, 100, 200)));
  EXPECT_EQ(g_audioClipboard, clipboard);
  EXPECT_EQ(g_audioClipboard->GetLength(), 10);
  // The cut is undoable in the source.
  ASSERT_TRUE(source.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(source), original));

  // A document onto itself without a range: nothing.
  TDocMimeData self(&target, "Wave");
  DropOnWave(&self, 1, &target, 3, 0, false, nullptr, 0, true, TFilePlacement());
  EXPECT_EQ(target.GetLength(), 1100);
}

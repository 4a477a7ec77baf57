// Playing a CD track as the window does: an import task of the playing kind runs under the progress
// dialog in playing mode, reads track 1 of a test-made cue/bin image and plays it on the null device;
// the device plays exactly the bin's samples of that track / 32768, the dialog closes by itself and
// shows no status at the end.
#include "../../transport/PlaybackTestSupport.h"

#include "platform/cdaudio/CdAudioDisc.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackPlayback.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/cdgrabber/TCdGrabber.h"
#include "source/cdgrabber/ui/TImportTrackProgressDialog.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/StreamingServices.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/transport/Playback.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// Runs a track import through the real dialog and playback engine, then compares the device's
// capture with the bin frame by frame. The fixture starts the engine, plays an empty source to its
// end and notes the capture's size, so the test looks only at what comes later. The test makes the
// image, describes the disc, fills the task's track table and runs the dialog. In the cue, track 2
// starts at 2 seconds, so track 1 has 150 sectors.
char const* const kCue = "FILE \"x.bin\" BINARY\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 01 00:02:00\n";

// Gives no frames on the first read, so a playback starts and ends without samples of its own.
class TEmptyReader : public TPlaybackSourceReader
{
public:
  int Read(float* const*, int) override { return 0; }
  TSamplePattern GetSamplePattern() const override { return TSamplePattern(EFormatFloat32, 2, true, 44100); }
};
} // namespace

class PlayCdTrackTest : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    if (QStandardPaths::findExecutable("sox").isEmpty())
      GTEST_SKIP() << "skipped: package sox missing";
    m_engine = StartPumpedPlayback(512);
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    m_engine->SetFileSource(new TEmptyReader);
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = TSamplePattern(EFormatFloat32, 2, true, 44100);
    ASSERT_TRUE(StartPlayback(request));
    ASSERT_TRUE(PumpPlaybackUntil(*m_engine, [&] { return IsPlaybackIdle(*m_engine); }));
    // More pumps after idle, before the size becomes the baseline: bytes written later would count
    // as the track's.
    for (int i = 0; i < 64; ++i)
      PumpPlaybackWhenDue(*m_engine);
    m_captureStart = QFile(FilePath("played.raw")).size();
    CdGrabbingSettings() = TCdGrabbingSettings();
  }
  void TearDown() override
  {
    ShutDownCdAccess();
    CdGrabbingSettings() = TCdGrabbingSettings();
    // SetUp can skip before the engine exists, and TearDown still runs then.
    if (m_engine)
    {
      // The command thread ends before the engine is deleted, and the queued main-thread messages
      // run after that.
      EndPlaybackCommandThread();
      delete m_engine;
      g_mainThreadVitalMessageManager.ExecuteAll();
    }
    PlaybackEngineFixture::TearDown();
  }

  TPlaybackEngine* m_engine = nullptr;
  qint64 m_captureStart = 0;
};

TEST_F(PlayCdTrackTest, TrackOnePlaysUnderTheDialogInPlayingMode)
{
  QString const bin = FilePath("x.bin");
  QString const cue = FilePath("x.cue");
  // Four seconds of 16-bit little-endian stereo make 300 sectors. The channels carry different
  // tones, so swapped channels would fail the comparison, and -D keeps dither out.
  ASSERT_EQ(
      QProcess::execute("sox", {"-D", "-R", "-n", "-t", "raw",   "-r", "44100", "-e",  "signed", "-b",  "16",
                                "-c", "2",  "-L", bin,  "synth", "4",  "sine",  "440", "sine",   "1000"}),
      0);
  {
    QFile file(cue);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCue);
  }
  ASSERT_EQ(InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(cue)), 0);
  TCdGrabber grabber;
  TCdAudioDisc disc;
  ASSERT_TRUE(disc.Open(cue.toStdString(), nullptr));
  grabber.DescribeDisc(disc, TFileName(cue));
  ASSERT_EQ(grabber.description.trackCount, 2);
  TCdTrackDescription const& track = grabber.description.tracks[0];

  TImportTrackTask task(nullptr, TImportTrackTask::EPlay);
  InstallCdPlaybackConsumer(task.readContext);
  task.cdDescription = grabber.description;
  task.trackNames = &grabber.trackNames;
  task.trackFiles = grabber.trackFiles;
  task.readContext.accessData = CurrentCdDrive();
  task.readContext.trimSilence = 0;
  // endSector still belongs to the track, hence the + 1: sectors 0 to 149 give 150 * 588 = 88200
  // frames.
  int64_t const frames = int64_t(track.endSector - track.startSector + 1) * kCdSectorFrames;
  ASSERT_EQ(
      FillCdTrackTable(task.trackTable, grabber.description, {0}, 0, frames, 0, 0, &task.rangeStartSector),
      1);

  // The dialog gets pointers into the task, so the task is declared first and destroyed after it.
  TImportTrackProgressDialog dialog(nullptr, &task.readContext, &task.trackTable, false, true);
  dialog.SetTask(&task);
  // The device is pumped from the dialog's own event loop; a run that never ends is stopped.
  QTimer pump;
  QObject::connect(&pump, &QTimer::timeout, [&]() { PumpPlaybackWhenDue(*m_engine); });
  pump.start(0);
  // With the dialog as context object, a shot still pending when the dialog is destroyed is
  // dropped.
  QTimer::singleShot(120000, &dialog,
                     [&]()
                     {
                       ADD_FAILURE() << "the playing did not end";
                       dialog._Exit();
                     });
  int const result = dialog.exec();
  pump.stop();
  EXPECT_EQ(QDialog::Accepted, result);
  EXPECT_TRUE(task.succeeded);
  EXPECT_EQ(task.readContext.errorCode, 0);
  EXPECT_EQ(dialog.windowTitle(), "Playing CD Track");
  EXPECT_TRUE(dialog.m_labelWriteStatus->text().isEmpty());
  // The timer is stopped, so the rest of the playback is pumped here before the capture is read.
  ASSERT_TRUE(PumpPlaybackUntil(*m_engine, [&] { return IsPlaybackIdle(*m_engine); }));
  EXPECT_TRUE(m_engine->IsEndReached());

  QFile binFile(bin);
  ASSERT_TRUE(binFile.open(QIODevice::ReadOnly));
  QByteArray const all = binFile.readAll();
  QByteArray const expected = all.mid(qint64(track.startSector) * kCdSectorBytes, frames * 4);
  // mid returns fewer bytes when the bin is too short; this check keeps the reads below inside the
  // array.
  ASSERT_EQ(expected.size(), frames * 4);
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> const played = CapturedChannel(FilePath("played.raw"), m_captureStart, channel);
    size_t start = 0;
    while (start < played.size() && played[start] == 0.0f)
      ++start;
    // Leading zero samples of the track cannot be told from the silence before it.
    int64_t leadingZeros = 0;
    while (leadingZeros < frames &&
           std::memcmp(expected.constData() + leadingZeros * 4 + channel * 2, "\0\0", 2) == 0)
      ++leadingZeros;
    // With 1000 zeros of silence and 1 leading zero in the track, the first nonzero sample is at
    // 1001 and start goes back to 1000. The check keeps the unsigned subtraction from wrapping.
    ASSERT_GE(start, size_t(leadingZeros));
    start -= size_t(leadingZeros);
    ASSERT_GE(played.size(), start + size_t(frames));
    for (int64_t k = 0; k < frames; ++k)
    {
      int16_t sample = 0;
      std::memcpy(&sample, expected.constData() + k * 4 + channel * 2, 2);
      // Dividing a 16-bit sample by 32768 is exact in a float, 16384 giving 0.5, so equality needs
      // no tolerance.
      ASSERT_EQ(float(sample) / 32768.0f, played[start + size_t(k)])
          << "frame " << k << " channel " << channel;
    }
  }
}

// The montage file ".mon": the container an independent reader checks (header, CRC-32 by python's
// zlib, length, root name), a montage of two tracks saved and opened again equal, the backup copy
// (compared with cmp), the saves that write nothing (automatic saves, unchanged bytes, the closing
// save by the preference) with the file's dates kept (stat), a full disk that leaves the file as it
// was, a save killed at any instant whose temporaries the next start deletes, damaged and foreign files,
// older roots retitled, missing media, the sample pattern the file lists show, and the chain that keeps a
// montage from containing itself.
#include "source/montage/MontageFile.h"
#include "source/montage/ClipColors.h"
#include "source/montage/MontageStreamer.h"
#include "support/AudioFactorySettings.h"
#include "support/TestChild.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/ClipOperations.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageAutoSave.h"
#include "source/montage/MontageContent.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/waveeditor/support/EditFixture.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/FioPlugins.h"
#include "source/documents/FileInfoCache.h"
#include "source/documents/TWave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kRate = 44100;

QByteArray ReadAll(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

qint64 ModifiedSeconds(QString const& path)
{
  return RunTool("stat", {"-c", "%Y", path}).Out().trimmed().toLongLong();
}

void SetModified(QString const& path, QString const& date)
{
  RunTool("touch", {"-m", "-d", date, path});
}

QByteArray ContentOf(TMontage& montage, EStreamMode mode = ETaggedMode)
{
  TTaggedOutputStream out(mode, "AudioMontage", EAutoDeleteItems);
  montage.WriteContent(out, TMontageFileContext(), "am");
  return out.GetAsByteArray();
}

bool Save(TMontage& montage, QString const& path, int mode, QString const& options = QString())
{
  TFileName name(path);
  TSaveMode saveMode(mode);
  return montage.SaveToFile(nullptr, nullptr, name, saveMode, options);
}

class MontageFileTest : public EditFixture
{
protected:
  MontageFileTest() { SetApplicationDocManager(&m_manager); }
  ~MontageFileTest() override { SetApplicationDocManager(nullptr); }
  void SetUp() override { MontagePreferences() = TMontagePreferences(); }
  void TearDown() override
  {
    SetMissingFileResolver(nullptr);
    MontagePreferences() = TMontagePreferences();
    m_montages.clear();
    EditFixture::TearDown();
  }

  TMontage& Keep(TMontage* montage)
  {
    m_montages.emplace_back(montage);
    return *montage;
  }

  // Two stereo tracks, a clip of a.wav on the first and of b.wav on the second.
  TMontage& TwoTracks()
  {
    m_waves.push_back(&Open(Synth("a.wav", {"synth", "1", "sine", "440"}, 2)));
    m_waves.push_back(&Open(Synth("b.wav", {"synth", "2", "sine", "660"}, 2)));
    // A stereo set as a stored one reads: its type follows its count.
    TSamplePattern pattern(EFormatInt16, 2, true, kRate);
    pattern.SetNumChannels(2, 0, 0);
    auto* montage = new TMontage(pattern, 0, "show", &m_manager);
    montage->UpdateFileNameList(TFileName(Path("show.mon")), 0);
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    EXPECT_TRUE(montage->InsertNewTrack(1, 2, 0, dispatching));
    EXPECT_EQ(montage->GetTrackCount(), 2);
    montage->GetTrack(0)->m_name = "Voice";
    montage->GetTrack(1)->m_name = "Music";
    montage->CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(m_waves[0])), "One", 3,
                        TFrameRange{0, kRate - 1}, 0, false, false);
    montage->CreateClip(kRate, TMediaReference(static_cast<TAbstractMedia*>(m_waves[1])), "Two", 3,
                        TFrameRange{100, 2 * kRate - 1}, 1, false, false);
    return Keep(montage);
  }

  // Closes one of the documents the test opened, and lets its audio file go.
  void CloseDocument(TWave* wave)
  {
    m_waves.erase(std::find(m_waves.begin(), m_waves.end(), wave));
    m_documents.erase(std::find_if(m_documents.begin(), m_documents.end(),
                                   [wave](std::unique_ptr<TWave> const& kept)
                                   { return kept.get() == wave; }));
    DeleteCondemnedAudioFiles();
  }

  TMontage* Reopen(QString const& path, bool warn = true, bool nonInteractive = false)
  {
    TMontage* const montage =
        OpenMontageFile(nullptr, TFileName(path), 0, nullptr, warn, true, nonInteractive);
    if (montage)
      Keep(montage);
    return montage;
  }

  TScopedAudioFactories m_factories;
  TDocManager m_manager;
  std::vector<TWave*> m_waves;
  std::vector<std::unique_ptr<TMontage>> m_montages;
};
} // namespace

TEST_F(MontageFileTest, ASavedMontageHasTheContainerAndOpensAgainEqual)
{
  TMontage& montage = TwoTracks();
  // A clip's stored plug-in chain, which no slot can hold yet, must survive the file.
  {
    TTaggedOutputStream out(ETaggedMode, "Chain", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const laq(out, "laq");
      TTaggedOutputStream::TScopedGroup const eff(out, "eff");
      out.SetValue(1, "Siz");
      TTaggedOutputStream::TScopedGroup const slot(out, "E");
      out.SetValue("Equalizer", "uid");
    }
    QByteArray const chain = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, chain, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    montage.GetClips().front()->LoadSlots(in, "laq");
  }
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  EXPECT_FALSE(montage.IsChanged());

  QByteArray const bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 40);
  EXPECT_EQ(bytes.left(4), QByteArray("LE\0\0", 4));
  EXPECT_EQ(bytes.mid(12, 21), QByteArray("VarneloAudioMontage7\0", 21));
  // An independent reader of the header: CRC-32 of bytes 12 to the end at 4, the length at 8.
  QString const check = RunTool("python3", {"-c",
                                            "import sys,zlib,struct\n"
                                            "d=open(sys.argv[1],'rb').read()\n"
                                            "crc,n=struct.unpack('<II',d[4:12])\n"
                                            "print(crc==zlib.crc32(d[12:]), n==len(d))",
                                            path})
                            .Out()
                            .trimmed();
  EXPECT_EQ(check, "True True");

  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  EXPECT_EQ(ContentOf(*opened), ContentOf(montage))
      << ContentOf(*opened, EXmlMode).toStdString() << "\n----\n"
      << ContentOf(montage, EXmlMode).toStdString();
  EXPECT_EQ(opened->GetTrackCount(), 2);
  EXPECT_EQ(opened->GetClips().size(), 2u);
  EXPECT_FALSE(opened->IsChanged());
  EXPECT_TRUE(ReadAll(path).contains("Equalizer"));
  EXPECT_TRUE(ContentOf(*opened).contains("Equalizer"));
}

// New clips of earlier versions got a lone first-channel envelope of two neutral points, which the
// user's volume line then moved for the left channel only. Such a clip reads with the level envelope
// of every channel, the points kept; any other first-channel envelope reads as it was stored.
TEST_F(MontageFileTest, ALoneFirstChannelEnvelopeOfAnOlderFileReadsAsTheLevelOfEveryChannel)
{
  TMontage& montage = TwoTracks();
  float const minus6 = float(std::pow(10.0, -6.0 / 20));
  std::vector<TClip*> const clips = montage.GetClips();
  ASSERT_EQ(clips.size(), 2u);
  for (TClip* clip : clips)
  {
    // What the earlier versions made for a new clip, the line dragged to -6 dB and one point added.
    clip->m_envelopes.Clear();
    clip->m_envelopes.EnsureEnvelope(2, clip->m_sourceEnd - clip->m_sourceStart + 1);
    TClipEnvelope& old = clip->m_envelopes[0];
    ASSERT_EQ(old.PointCount(), 2);
    old.MutablePoint(0).value = old.MutablePoint(1).value = minus6;
    ASSERT_TRUE(old.InsertPoint(22050, minus6));
    old.UpdateCurve();
  }
  // The second clip's envelope is not one a new clip got: it stays as stored.
  clips[1]->m_envelopes[0].m_flags = 3;
  QString const path = Path("old.mon");
  ASSERT_TRUE(Save(montage, path, 1));

  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  std::vector<TClip*> const read = opened->GetClips();
  ASSERT_EQ(read.size(), 2u);
  ASSERT_EQ(read[0]->m_envelopes.Count(), 1);
  TClipEnvelope const& level = read[0]->m_envelopes[0];
  EXPECT_EQ(level.m_kind, 0x20002);
  EXPECT_EQ(level.m_flags, 1);
  ASSERT_EQ(level.PointCount(), 5);
  double const positions[] = {0, 0, 22050, double(kRate - 1), double(kRate - 1)};
  float const values[] = {0, minus6, minus6, minus6, 0};
  for (int k = 0; k < 5; ++k)
  {
    EXPECT_EQ(level.Point(k).position, positions[k]) << k;
    EXPECT_EQ(level.Point(k).value, values[k]) << k;
  }
  EXPECT_EQ(level.FindFadePointIndex(false), 1);
  EXPECT_EQ(level.FindFadePointIndex(true), 3);
  EXPECT_EQ(read[0]->GetFadeInLength(), 0);
  EXPECT_EQ(read[0]->GetFadeOutLength(), 0);
  ASSERT_EQ(read[1]->m_envelopes.Count(), 1);
  EXPECT_EQ(read[1]->m_envelopes[0].m_kind, 2);
  EXPECT_EQ(read[1]->m_envelopes[0].PointCount(), 3);

  // Played, the first clip is its file (as sox reads it) at -6 dB on both channels.
  TSampleReadOptions options;
  options.flags = kMontagePlaybackReadFlags;
  TMontageStreamer streamer(opened, options, TFrameRange{0, kRate - 1}, false, nullptr, -1, false);
  streamer.SetRange(0, kRate, false, false, 0);
  streamer.Prepare();
  TPlanar played(2);
  std::vector<float> rows[2] = {std::vector<float>(1000), std::vector<float>(1000)};
  float* pointers[2] = {rows[0].data(), rows[1].data()};
  for (int k; (k = streamer.ReadSamples(pointers, 0, 1000, nullptr, false, false, 0, false, nullptr)) > 0;)
    for (int c = 0; c < 2; ++c)
      played[size_t(c)].insert(played[size_t(c)].end(), rows[c].begin(), rows[c].begin() + k);
  TPlanar const source = FileSamples(Path("a.wav"));
  ASSERT_EQ(played[0].size(), size_t(kRate));
  ASSERT_EQ(source[0].size(), size_t(kRate));
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < size_t(kRate); ++i)
      ASSERT_NEAR(played[size_t(c)][i], source[size_t(c)][i] * minus6, 1e-6) << c << " " << i;
}

TEST_F(MontageFileTest, ASaveOverTheFileKeepsTheOldOneAsBackupButSaveAsAndTheClosingSaveDoNot)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  QString const backup = path + ".bak";
  ASSERT_TRUE(Save(montage, path, 1));
  EXPECT_FALSE(QFileInfo::exists(backup));
  QString const first = Path("first.mon");
  ASSERT_TRUE(QFile::copy(path, first));

  montage.SetNotes("second take");
  ASSERT_TRUE(Save(montage, path, 1));
  EXPECT_EQ(RunTool("cmp", {"-s", first, backup}).exitCode, 0);
  EXPECT_EQ(RunTool("cmp", {"-s", first, path}).exitCode, 1);

  struct
  {
    int mode;
    QString options;
  } const noBackup[] = {{2, QString()}, {3, QString()}, {8, TMontage::kClosingSaveOption}};
  MontagePreferences().unmodifiedClosingMode = 0;
  for (auto const& save : noBackup)
  {
    QFile::remove(backup);
    montage.SetNotes(QString("take %1").arg(save.mode));
    ASSERT_TRUE(Save(montage, path, save.mode, save.options)) << save.mode;
    EXPECT_FALSE(QFileInfo::exists(backup)) << save.mode;
    EXPECT_TRUE(ReadAll(path).contains(QString("take %1").arg(save.mode).toUtf8())) << save.mode;
  }
}

// The Save command's save of a changed montage with a file writes that file, without a question.
TEST_F(MontageFileTest, TheSaveCommandWritesAChangedMontageUnderItsOwnName)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  montage.GetTrack(1)->m_name = "Strings";
  montage._SetChangedStatus(true);
  EXPECT_EQ(montage.SaveDocument(nullptr, 0), 0);
  EXPECT_FALSE(montage.IsChanged());
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->GetTrack(1)->m_name, "Strings");
}

namespace
{
int s_closeQuestions = 0;
int CountCloseQuestion(QString const&, QString const&)
{
  ++s_closeQuestions;
  return 1; // no: close without saving
}
} // namespace

// Every reader sees one changed state: an edit after the save, undone back to the saved position,
// redone; the framework's readers ask through the document base, the status signal follows each
// change of the answer, and the close question comes exactly when there is something to lose.
TEST_F(MontageFileTest, EditsAfterASaveCountAsChangesUntilUndoneToTheSavedPosition)
{
  TMontage& montage = TwoTracks();
  TDocument& document = montage;
  ASSERT_TRUE(Save(montage, Path("show.mon"), 1));
  ASSERT_FALSE(document.IsChanged());
  QSignalSpy status(&montage, &TDocument::SignalChangedStatus);
  SetMessCallbacks(RecordOk, AnswerOkCancel, CountCloseQuestion);
  s_closeQuestions = 0;
  TClip& kept = *montage.GetClips().back();
  TOperation const* firstAfterSave = nullptr;

  struct
  {
    char const* step;
    std::function<bool()> act;
    bool changed;
  } const rows[] = {
      {"delete a clip",
       [&]
       {
         bool const done = montage.DeleteClips({montage.GetClips().front()});
         firstAfterSave = montage.GetHistory().FirstUndoableOperation();
         return done;
       },
       true},
      {"move an envelope point",
       [&]
       {
         TClipEnvelope const before = kept.m_envelopes[0];
         TManualFades const fades = TManualFades::Of(kept);
         // The level envelope's first point is its fade-in's silent start: halve the first audible one.
         TClipEnvelope& envelope = kept.m_envelopes[0];
         int index = 0;
         while (index + 1 < envelope.PointCount() && envelope.Point(index).value == 0.0f)
           ++index;
         envelope.MutablePoint(index).value *= 0.5f;
         return montage.ModifyEnvelope(1, kept, 0, before, fades, kept.m_cuePoint, 0, false, nullptr);
       },
       true},
      {"mute a track",
       [&]
       {
         std::vector<bool> const before = montage.GetTrackMuteStates();
         montage.GetTrack(1)->SetMute(true, true);
         return montage.MuteTracks(before);
       },
       true},
      {"undo to the saved position",
       [&]
       {
         return montage.GetHistory().UndoOperation() && montage.GetHistory().UndoOperation() &&
                montage.GetHistory().UndoOperation();
       },
       false},
      {"redo", [&] { return montage.GetHistory().RedoOperation(); }, true},
  };
  bool last = false;
  int reported = 0;
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.step);
    ASSERT_TRUE(row.act());
    EXPECT_EQ(document.IsChanged(), row.changed);
    if (row.changed != last)
    {
      ++reported;
      ASSERT_EQ(status.count(), reported);
      EXPECT_EQ(status.last().at(0).toBool(), row.changed);
    }
    EXPECT_EQ(status.count(), reported);
    last = row.changed;
    int const asked = s_closeQuestions;
    EXPECT_EQ(document.CanCloseDocument(nullptr, 0, true), 1);
    EXPECT_EQ(s_closeQuestions - asked, row.changed ? 1 : 0);
  }
  // Undone to the saved position in one series (as a revert does): unchanged again, and said so;
  // undone past it, changed again.
  ASSERT_TRUE(montage.GetHistory().RedoOperation() && montage.GetHistory().RedoOperation());
  ASSERT_TRUE(montage.GetHistory().UndoUntilOperation(firstAfterSave));
  EXPECT_FALSE(document.IsChanged());
  EXPECT_FALSE(status.last().at(0).toBool());
  ASSERT_TRUE(montage.GetHistory().UndoUntilOperation(nullptr));
  EXPECT_TRUE(document.IsChanged());
  EXPECT_TRUE(status.last().at(0).toBool());
  ASSERT_TRUE(montage.GetHistory().RedoUntilOperation(firstAfterSave));
  // A save clears it for good.
  ASSERT_TRUE(montage.GetHistory().RedoOperation());
  EXPECT_TRUE(document.IsChanged());
  ASSERT_TRUE(Save(montage, Path("show.mon"), 1));
  EXPECT_FALSE(document.IsChanged());
  EXPECT_FALSE(status.last().at(0).toBool());
}

TEST_F(MontageFileTest, SavesThatHaveNothingToWriteLeaveTheFileAndItsDate)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  QByteArray const saved = ReadAll(path);
  SetModified(path, "2001-02-03 04:05:06");
  qint64 const old = ModifiedSeconds(path);
  ASSERT_GT(old, 0);

  // Unchanged bytes: neither an ordinary save nor a closing save in any mode writes, nor backs up.
  ASSERT_TRUE(Save(montage, path, 1));
  for (int const closingMode : {0, 1, 2})
  {
    MontagePreferences().unmodifiedClosingMode = closingMode;
    ASSERT_TRUE(Save(montage, path, 8, TMontage::kClosingSaveOption));
  }
  EXPECT_EQ(ModifiedSeconds(path), old);
  EXPECT_FALSE(QFileInfo::exists(path + ".bak"));
  EXPECT_EQ(ReadAll(path), saved);

  // An automatic save never writes; a closing save in mode 2 neither, even for changed bytes.
  montage.SetNotes("changed");
  EXPECT_TRUE(Save(montage, path, 5));
  MontagePreferences().unmodifiedClosingMode = 2;
  EXPECT_TRUE(Save(montage, path, 8, TMontage::kClosingSaveOption));
  EXPECT_EQ(ReadAll(path), saved);

  // Mode 1 writes and keeps the dates; the montage's own mode 0 (an edit outside the history) wins.
  MontagePreferences().unmodifiedClosingMode = 1;
  EXPECT_TRUE(Save(montage, path, 8, TMontage::kClosingSaveOption));
  EXPECT_NE(ReadAll(path), saved);
  EXPECT_EQ(ModifiedSeconds(path), old);
  MontagePreferences().unmodifiedClosingMode = 2;
  montage.SetNotes("colour change");
  montage.ResetUnmodifiedClosingMode();
  EXPECT_TRUE(Save(montage, path, 8, TMontage::kClosingSaveOption));
  EXPECT_TRUE(ReadAll(path).contains("colour change"));
  EXPECT_NE(ModifiedSeconds(path), old);
  // The save put the montage's own mode back to the preference.
  EXPECT_EQ(montage.GetClosingSaveMode(), 2);
}

TEST_F(MontageFileTest, AFullDiskLeavesTheFileByteIdentical)
{
  QString const mount = Path("small");
  ASSERT_TRUE(QDir().mkpath(mount));
  if (RunTool("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mount}).exitCode != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  struct TUnmount
  {
    QString path;
    ~TUnmount() { RunTool("umount", {path}); }
  } const unmount{mount};

  TMontage& montage = TwoTracks();
  QString const path = mount + "/show.mon";
  ASSERT_TRUE(Save(montage, path, 1));
  QByteArray const saved = ReadAll(path);
  RunTool("sh", {"-c", QString("dd if=/dev/zero of='%1/fill' bs=4k 2>/dev/null; true").arg(mount)});
  montage.SetNotes(QString(4096, 'x'));
  TFileName name(path);
  TSaveMode mode(1);
  int warnings = static_cast<int>(s_messages.size());
  EXPECT_FALSE(montage.SaveToFile(nullptr, nullptr, name, mode, QString()));
  EXPECT_EQ(static_cast<int>(s_messages.size()), warnings + 1);
  EXPECT_EQ(ReadAll(path), saved);
}

// Child half of the killed-save test: saves a montage of 100 clips over and over until it is killed.
TEST_F(MontageFileTest, DISABLED_KilledSaveChild)
{
  QByteArray const folder = qgetenv("VARNELO_MONTAGE_KILL_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "runs only as the child of the killed-save test";
  qputenv("XDG_CONFIG_HOME", folder + "/config");
  LoadAudioFileLog();
  TMontage& montage = TwoTracks();
  for (int i = 2; i < 100; ++i)
    montage.CreateClip(i * kRate, TMediaReference(static_cast<TAbstractMedia*>(m_waves[i % 2])),
                       QString("Clip %1").arg(i), 3, TFrameRange{0, kRate - 1}, i % 2, false, false);
  ASSERT_EQ(montage.GetClips().size(), 100u);
  QString const path = QString::fromUtf8(folder) + "/work/show.mon";
  montage.UpdateFileNameList(TFileName(path), 0);
  for (int i = 0; i < 1000000; ++i)
  {
    montage.SetNotes(QString("take %1").arg(i));
    ASSERT_TRUE(Save(montage, path, 1));
    // The montage and its backup both exist from the second save on.
    if (i == 1)
    {
      QFile ready(QString::fromUtf8(folder) + "/ready");
      ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    }
  }
}

// A save killed at any instant leaves its temporaries in the audio-file log: the next start deletes
// them and leaves the montage and its backup whole (header, length and CRC-32 judged by python).
TEST_F(MontageFileTest, ASaveKilledAtAnyInstantLeavesOnlyTheMontageAndItsBackupAfterTheNextStart)
{
  QByteArray const oldConfig = qgetenv("XDG_CONFIG_HOME");
  int leftovers = 0;
  for (int round = 0; round < 10; ++round)
  {
    QString const folder = Path(QString("kill%1").arg(round));
    QString const work = folder + "/work";
    ASSERT_TRUE(QDir().mkpath(work));
    QProcess child;
    TTestChild run;
    run.filter = QStringLiteral("MontageFileTest.DISABLED_KilledSaveChild");
    run.environment.insert("VARNELO_MONTAGE_KILL_DIR", folder);
    // The killed child never removes its fixture's folder: it makes it inside this test's own.
    run.environment.insert("TMPDIR", folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartTestChild(child, run);
    ASSERT_TRUE(child.waitForStarted(30000));
    QDeadlineTimer const bound(120000);
    while (!QFile::exists(folder + "/ready") && child.state() == QProcess::Running && !bound.hasExpired())
      child.waitForFinished(5);
    ASSERT_TRUE(QFile::exists(folder + "/ready")) << "round " << round;
    // Even rounds aim at the stream's temporary, odd ones at the backup copy's, each a little later
    // after it appears than the round before.
    QStringList const aim = {round % 2 ? QString(".show.mon.bak.*.tmp") : QString("*.$$$")};
    while (QDir(work).entryList(aim, QDir::Files | QDir::Hidden | QDir::System).isEmpty() &&
           child.state() == QProcess::Running && !bound.hasExpired())
    {
    }
    QThread::usleep(static_cast<unsigned long>(round / 2 * 400));
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished(30000));

    QStringList const before = QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System);
    leftovers += static_cast<int>(before.size()) - 2;
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    LoadAudioFileLog();
    EndAudioFileLog();
    QStringList after = QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System);
    after.sort();
    EXPECT_EQ(after, QStringList({"show.mon", "show.mon.bak"}))
        << "round " << round << ", before: " << before.join(' ').toStdString();
    for (QString const& name : {QString("show.mon"), QString("show.mon.bak")})
    {
      QString const check =
          RunTool("python3", {"-c",
                              "import sys,zlib,struct\n"
                              "d=open(sys.argv[1],'rb').read()\n"
                              "crc,n=struct.unpack('<II',d[4:12])\n"
                              "print(d[:4]==b'LE\\0\\0', crc==zlib.crc32(d[12:]), n==len(d))",
                              work + "/" + name})
              .Out()
              .trimmed();
      EXPECT_EQ(check, "True True True") << "round " << round << ": " << name.toStdString();
    }
  }
  qputenv("XDG_CONFIG_HOME", oldConfig);
  // Which instants hit a temporary depends on the machine; the verdict above does not.
  std::printf("temporaries left by the killed saves: %d\n", leftovers);
}

TEST_F(MontageFileTest, DamagedAndForeignFilesGiveNoDocumentAndStayAsTheyWere)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  QByteArray damaged = ReadAll(path);
  damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
  QString const bad = Path("bad.mon");
  WriteAll(bad, damaged);

  TTaggedOutputStream other(ETaggedMode, "SomethingElse", EAutoDeleteItems);
  other.SetValue(1, "x");
  QString const foreign = Path("foreign.mon");
  WriteAll(foreign, other.GetAsByteArray());

  struct
  {
    QString path;
    QString message;
  } const cases[] = {{bad, "The file is damaged"}, {foreign, "This is not a valid Audio Montage file:\n\n"}};
  for (auto const& c : cases)
  {
    QByteArray const before = ReadAll(c.path);
    s_messages.clear();
    EXPECT_EQ(Reopen(c.path), nullptr) << c.path.toStdString();
    ASSERT_EQ(s_messages.size(), 1u) << c.path.toStdString();
    EXPECT_TRUE(s_messages.front().contains(c.message)) << s_messages.front().toStdString();
    EXPECT_EQ(ReadAll(c.path), before);
    EXPECT_FALSE(QFileInfo::exists(c.path + ".bak"));
    TSamplePattern pattern;
    EXPECT_FALSE(ReadMontageSamplePattern(TFileName(c.path), pattern));
  }
}

TEST_F(MontageFileTest, AnOlderRootOpensChangedAndRetitledAndAnXmlFileOpensChanged)
{
  TMontage& montage = TwoTracks();
  // The same content under an older root, and in the XML form.
  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
  {
    TTaggedOutputStream out(mode, mode == ETaggedMode ? "VarneloAudioMontage6" : kMontageRootName,
                            EAutoDeleteItems);
    montage.WriteContent(out, TMontageFileContext(), "am");
    QString const path = Path(mode == ETaggedMode ? "old.mon" : "xml.mon");
    WriteAll(path, out.GetAsByteArray());
    bool retitled = false;
    TMontage* const opened = OpenMontageFile(nullptr, TFileName(path), 0, &retitled, false, true);
    ASSERT_TRUE(opened) << mode;
    Keep(opened);
    EXPECT_TRUE(opened->IsChanged());
    EXPECT_EQ(retitled, mode == ETaggedMode);
    EXPECT_EQ(opened->GetClips().size(), 2u);
    if (mode == ETaggedMode)
    {
      EXPECT_EQ(QFileInfo(opened->GetFileName(0).qString()).fileName(), "old.v9.mon");
    }
  }
  // Not to be converted here: the user is told and nothing opens.
  s_messages.clear();
  EXPECT_EQ(OpenMontageFile(nullptr, TFileName(Path("old.mon")), 0, nullptr, true, false), nullptr);
  ASSERT_EQ(s_messages.size(), 1u);
  EXPECT_TRUE(s_messages.front().contains("needs to be converted"));
}

TEST_F(MontageFileTest, MissingMediaCancelsUnlessAResolverChoosesAReplacement)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  QString const moved = Path("b-moved.wav");
  ASSERT_TRUE(QFile::rename(Path("b.wav"), moved));
  TWave* const b = m_waves[1];
  m_waves.pop_back();

  // The default: nothing opens, nothing is written.
  EXPECT_EQ(Reopen(path), nullptr);
  EXPECT_EQ(Reopen(path, false, true), nullptr);
  EXPECT_FALSE(QFileInfo::exists(path + ".bak"));

  // A resolver that points the missing file to its new place: the second pass takes it.
  b->UpdateFileNameList(TFileName(moved), 0);
  m_waves.push_back(b);
  int asked = 0;
  SetMissingFileResolver(
      [&](QObject*, TFileName const&, TMediaSearchList& list)
      {
        ++asked;
        for (auto const& link : list.m_links)
        {
          link->m_candidates.push_back(
              std::make_unique<TMediaFileInfo>(0, TFileName(moved), TSamplePattern()));
          link->m_chosen = 0;
        }
        return true;
      });
  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(opened->GetClips().size(), 2u);
  EXPECT_TRUE(opened->IsChanged());
}

TEST_F(MontageFileTest, AMissingFileLeftUnresolvedLeavesItsClipWithoutMediaAndNoEntry)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  ASSERT_TRUE(QFile::remove(Path("b.wav")));
  m_waves.pop_back();
  // The user goes on without choosing a replacement.
  SetMissingFileResolver([](QObject*, TFileName const&, TMediaSearchList&) { return true; });
  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  std::vector<TClip*> const clips = opened->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(montage_test::MediaPath(clips[0]->m_media), Path("a.wav"));
  EXPECT_EQ(clips[1]->m_media, nullptr);
  EXPECT_EQ(clips[1]->m_mediaUid, 0);
  ASSERT_EQ(opened->GetMediaFiles().size(), 1u);
  EXPECT_EQ(montage_test::MediaPath(opened->GetMediaFiles()[0]->m_reference.GetMedia()), Path("a.wav"));
  EXPECT_TRUE(opened->IsChanged());
}

TEST_F(MontageFileTest, AClipOfAWholeFileFollowsTheLengthItsFileHasWhenTheMontageOpens)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  // Nothing holds a.wav open any more while another program makes it two seconds long.
  m_montages.clear();
  CloseDocument(m_waves[0]);
  ASSERT_TRUE(QFile::remove(Path("a.wav")));
  Synth("a.wav", {"synth", "2", "sine", "440"}, 2);

  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  std::vector<TClip*> const clips = opened->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->m_sourceStart, 0);
  EXPECT_EQ(clips[0]->m_sourceEnd, 2 * kRate - 1);
  EXPECT_EQ(clips[0]->m_end - clips[0]->m_start + 1, 2 * kRate);
  // A clip of a part of its file keeps its range.
  EXPECT_EQ(clips[1]->m_sourceStart, 100);
  EXPECT_EQ(clips[1]->m_sourceEnd, 2 * kRate - 1);
  EXPECT_TRUE(opened->IsChanged());

  // The same length as stored: nothing to fit, the montage opens unchanged.
  ASSERT_TRUE(Save(*opened, path, 1));
  m_montages.clear();
  DeleteCondemnedAudioFiles();
  TMontage* const again = Reopen(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetClips()[0]->m_sourceEnd, 2 * kRate - 1);
  EXPECT_FALSE(again->IsChanged());
}

TEST_F(MontageFileTest, TheFileListsReadTheSamplePatternAsFloat)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  TSamplePattern pattern;
  ASSERT_TRUE(ReadMontageSamplePattern(TFileName(path), pattern));
  EXPECT_EQ(pattern.m_sampleRate, kRate);
  EXPECT_EQ(pattern.GetSignedBitCount(), -32);
  EXPECT_EQ(pattern.m_formatFlags, int32_t(EFormatFloat32));
}

TEST(MontageBackupFiles, OnlyAFolderNamedBackupMonWithAMarkedPathIsABackup)
{
  struct
  {
    char const* path;
    bool backup;
  } const cases[] = {{"/m/Song_#1/Backup.mon/Song.mon", true},
                     {"/m/Song_#1/backup.MON/Song.mon", true},
                     {"/m/Song/Backup.mon/Song.mon", false},
                     {"/m/Song_#1/Backups/Song.mon", false},
                     {"/m/Song_#1.mon", false}};
  for (auto const& c : cases)
    EXPECT_EQ(IsMontageBackupFile(TFileName(QString(c.path))), c.backup) << c.path;
}

TEST(MontageChain, AMontageMayNotContainItselfNorNestDeeperThanEight)
{
  QTemporaryDir dir;
  QString const a = dir.filePath("a.mon");
  {
    TMontageChainLink const outer{TFileName(a)};
    ASSERT_TRUE(outer.IsAccepted());
    // The same file by another spelling of its path is the same montage.
    TMontageChainLink const again(TFileName(dir.filePath("sub/../a.mon")));
    EXPECT_FALSE(again.IsAccepted());
    EXPECT_EQ(TMontageChainLink::CurrentChain().size(), 1);
  }
  EXPECT_TRUE(TMontageChainLink::CurrentChain().isEmpty());

  std::vector<std::unique_ptr<TMontageChainLink>> links;
  for (int i = 0; i < kMaxMontageChainDepth; ++i)
  {
    links.push_back(std::make_unique<TMontageChainLink>(TFileName(dir.filePath(QString("m%1.mon").arg(i)))));
    EXPECT_TRUE(links.back()->IsAccepted()) << i;
  }
  TMontageChainLink const ninth(TFileName(dir.filePath("m8.mon")));
  EXPECT_FALSE(ninth.IsAccepted());
  links.clear();
  EXPECT_TRUE(TMontageChainLink::CurrentChain().isEmpty());
}

TEST(MontageFactory, ConvertibleTypesGoByExtensionAndOnlyXmlConverts)
{
  struct
  {
    char const* name;
    int type;
  } const cases[] = {{"a.XML", 8192}, {"a.xml", 8192}, {"a.txt", 4096}, {"a.cue", 4096},
                     {"a.adl", 1024}, {"a.dat", 2048}, {"a.wav", 0},    {"a", 0}};
  for (auto const& c : cases)
    EXPECT_EQ(TMontageFactory::GetConvertibleDocType(TFileName(QString(c.name))), c.type) << c.name;
  TMontageFactory factory;
  EXPECT_EQ(factory.CreateFromConvertibleFile(nullptr, TFileName(QString("/nowhere/a.txt"))), nullptr);
  EXPECT_EQ(factory.GetKindName(), QByteArray("AudioMontage"));
  EXPECT_EQ(factory.GetDocType(), 2);
  EXPECT_EQ(factory.GetIdOrExtension(), "200");
  EXPECT_TRUE(factory.IsSupportedFile(TFileName(QString("/m/Song.MON"))));
  // What may be inserted is the framework's default: the files the kind opens.
  EXPECT_TRUE(factory.IsInsertableFileName(TFileName(QString("/m/Song.MON"))));
  EXPECT_FALSE(factory.IsInsertableFileName(TFileName(QString("/m/take.wav"))));
  EXPECT_TRUE(TDocManager::EditableDocFactories().contains(&factory));
  TXmlDocFactory xml;
  EXPECT_EQ(xml.GetDocType(), 8192);
  EXPECT_EQ(xml.GetIdOrExtension(), "923");
  EXPECT_FALSE(TDocManager::EditableDocFactories().contains(&xml));
}

TEST_F(MontageFileTest, TheFactoryOpensMontageFilesAndMontagesStoredAsXml)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  QString const xml = Path("show.xml");
  ASSERT_TRUE(QFile::copy(path, xml));
  TMontageFactory factory;
  for (QString const& name : {path, xml})
  {
    TDocument* const document = name == path ? factory.CreateFromFile(nullptr, TFileName(name), {}, true, 0,
                                                                      false, nullptr, nullptr, true)
                                             : factory.CreateFromConvertibleFile(nullptr, TFileName(name));
    auto* const opened = qobject_cast<TMontage*>(document);
    ASSERT_TRUE(opened) << name.toStdString();
    Keep(opened);
    EXPECT_EQ(ContentOf(*opened).size(), ContentOf(montage).size());
  }
}

TEST_F(MontageFileTest, TheFileInformationCacheListsAMontageWithItsPattern)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  // Installed with the program: nothing else tells the cache how to read a montage.
  TFileInfoRecord const record = LookUpFileInfo(QFileInfo(path));
  EXPECT_FALSE(record->unrecognised);
  EXPECT_EQ(record->title, "show.mon");
  EXPECT_EQ(record->channels, 2);
  EXPECT_EQ(record->sampleRate, kRate);
  EXPECT_EQ(record->bitDepth, -32);
  g_fileInfoFolders.clear();
  g_fileInfoDirtyFolders.clear();
}

namespace
{
QStringList s_exclamations;
void RecordExclamation(QString const& text, char const* key)
{
  s_exclamations << QString("%1|%2").arg(QString::fromLatin1(key), text);
}
} // namespace

TEST_F(MontageFileTest, AnAutoSavePassWritesNothingAndWarnsOnceForUntitledAudio)
{
  TMontage& first = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(first, path, 1));
  first.SetNotes("changed since");
  SetModified(path, "2001-02-03 04:05:06");
  qint64 const old = ModifiedSeconds(path);
  QByteArray const saved = ReadAll(path);

  // Two more montages on an untitled audio file: still one warning.
  TWave untitled(TSamplePattern(EFormatInt16, 2, true, kRate), false, "Untitled", &m_manager);
  ASSERT_TRUE(untitled.IsUntitled());
  for (int i = 0; i < 2; ++i)
  {
    auto* other = new TMontage(TSamplePattern(EFormatInt16, 2, true, kRate), 0, "other", &m_manager);
    other->UpdateFileNameList(TFileName(Path(QString("other%1.mon").arg(i))), 0);
    other->CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(&untitled)), "U", 3, TFrameRange{0, 99},
                      0, false, false);
    Keep(other);
  }
  TAudioFileHost const before = GetAudioFileHost();
  TAudioFileHost host = before;
  host.exclamation = &RecordExclamation;
  InstallAudioFileHost(host);
  s_exclamations.clear();
  AutoSaveMontages();
  InstallAudioFileHost(before);
  m_montages.resize(1);

  EXPECT_EQ(ReadAll(path), saved);
  EXPECT_EQ(ModifiedSeconds(path), old);
  EXPECT_FALSE(QFileInfo::exists(Path("other0.mon")));
  ASSERT_EQ(s_exclamations.size(), 1);
  EXPECT_EQ(s_exclamations.front(), "WarnAutoSaveError|This Audio Montage is referencing some untitled Audio "
                                    "Files. You need to save these files before saving the Audio Montage.");
}

TEST_F(MontageFileTest, ClosingWritesAnUnchangedMontageOnlyWhenItsBytesDifferAndTheModeAllows)
{
  TMontage& made = TwoTracks();
  struct
  {
    QString folder;
    int preference;
    int editOutsideHistory; // 1 notes with the reset, 2 a clip colour the user picks
    bool markChanged;
    bool written;
  } const cases[] = {
      {"plain", 1, 0, false, false},              // the same bytes: nothing written
      {"plain", 2, 1, false, true},               // an edit outside the history wins over mode 2
      {"plain", 2, 2, false, true},               // so does a clip colour
      {"plain", 1, 0, true, false},               // a changed montage is discarded, not saved
      {"Song_#1/Backup.mon", 0, 1, false, false}, // a backup copy is never written
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.editOutsideHistory * 10 + c.markChanged);
    QString const folder = Path(c.folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    QString const path = folder + "/show.mon";
    QFile::remove(path);
    ASSERT_TRUE(Save(made, path, 2));
    SetModified(path, "2001-02-03 04:05:06");
    QByteArray const saved = ReadAll(path);
    TMontage* const opened = OpenMontageFile(nullptr, TFileName(path), 0, nullptr, true, true);
    ASSERT_TRUE(opened);
    ASSERT_FALSE(opened->IsChanged());
    MontagePreferences().unmodifiedClosingMode = c.preference;
    if (c.editOutsideHistory == 1)
    {
      opened->SetNotes("recoloured");
      opened->ResetUnmodifiedClosingMode();
    }
    if (c.editOutsideHistory == 2)
    {
      ASSERT_FALSE(opened->GetClips().empty());
      ASSERT_TRUE(SetUserClipColor(*opened->GetClips().front(), 7));
    }
    if (c.markChanged)
    {
      opened->SetNotes("edited");
      opened->_SetChangedStatus(true);
    }
    opened->DeleteSelf();
    EXPECT_EQ(ReadAll(path) != saved, c.written) << c.folder.toStdString() << c.preference;
    if (!c.written)
    {
      EXPECT_EQ(ModifiedSeconds(path),
                QDateTime::fromString("2001-02-03T04:05:06", Qt::ISODate).toSecsSinceEpoch());
    }
    EXPECT_FALSE(QFileInfo::exists(path + ".bak"));
  }
}

TEST_F(MontageFileTest, ABackupHoldsTheMontageItsMediaAndTheirMarkerFilesFromItsFolderOnly)
{
  TMontage& montage = TwoTracks();
  QString const path = Path("show.mon");
  ASSERT_TRUE(Save(montage, path, 1));
  WriteAll(Path("a.mrk"), "[Markers]\n");
  // The program knows its audio extensions once started.
  BuildOpenableExtensions();
  TFileNameList list;
  ASSERT_TRUE(montage.GetBackupFileList(list, true, true));
  EXPECT_EQ(list.ToQStringList(), QStringList({path, Path("a.wav"), Path("b.wav"), Path("a.mrk")}));

  // From a sub-folder the audio files lie outside the montage's folder.
  ASSERT_TRUE(QDir().mkpath(Path("sub")));
  ASSERT_TRUE(Save(montage, Path("sub/show.mon"), 2));
  s_messages.clear();
  TFileNameList outside;
  EXPECT_FALSE(montage.GetBackupFileList(outside, true, true));
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages.front().contains("must be located in the same folder"))
      << s_messages.front().toStdString();
  EXPECT_TRUE(s_messages.front().contains("\"../a.wav\"")) << s_messages.front().toStdString();
  // Without warn the problem goes untold and the backup may go on.
  TFileNameList quiet;
  EXPECT_TRUE(montage.GetBackupFileList(quiet, true, false));
}

TEST(MontageFactory, ANewMontageTakesThePatternOrTheRateTheUserChooses)
{
  TMontageFactory factory;
  TSamplePattern given(EFormatFloat32, 1, true, 48000);
  std::unique_ptr<TMontage> const fromPattern(factory.CreateEmpty(nullptr, &given));
  ASSERT_TRUE(fromPattern);
  EXPECT_EQ(fromPattern->m_sampleRate, 48000);

  QString asked;
  TMontageFactory::SetRateQuestion(
      [&](QObject*, int32_t& rate, QString const& caption)
      {
        asked = caption;
        rate = 44100;
        return true;
      });
  std::unique_ptr<TMontage> const chosen(factory.CreateEmpty(nullptr, nullptr));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(asked, "Select for the New Audio Montage");
  EXPECT_EQ(chosen->m_sampleRate, 44100);
  EXPECT_EQ(chosen->m_channelCount, 2);
  EXPECT_FALSE(chosen->HasUserFileName());
  TMontageFactory::SetRateQuestion([](QObject*, int32_t&, QString const&) { return false; });
  EXPECT_EQ(factory.CreateEmpty(nullptr, nullptr), nullptr);
  TMontageFactory::SetRateQuestion(nullptr);
}

// A montage standing for files not mounted asks no rate: stereo at 44100 Hz, untitled.
TEST(MontageFactory, AnUnmountedMontageIsFloatStereoWithoutAskingTheRate)
{
  TMontageFactory factory;
  bool asked = false;
  TMontageFactory::SetRateQuestion(
      [&](QObject*, int32_t&, QString const&)
      {
        asked = true;
        return false;
      });
  std::unique_ptr<TMontage> const montage(factory.CreateUnMounted(nullptr, {"/media/a.mon", "/media/b.wav"}));
  TMontageFactory::SetRateQuestion(nullptr);
  ASSERT_TRUE(montage);
  EXPECT_FALSE(asked);
  EXPECT_EQ(montage->m_channelCount, 2);
  EXPECT_EQ(montage->m_sampleRate, 44100);
  EXPECT_FALSE(montage->HasUserFileName());
  EXPECT_TRUE(montage->GetClips().empty());
  EXPECT_FALSE(montage->IsMounted());
  EXPECT_EQ(montage->GetUnmountedFiles(), QStringList({"/media/a.mon", "/media/b.wav"}));
}

TEST(MontageOwnedCopies, AnOwnedCopyRevertsEveryStepAndAnotherMontageNone)
{
  TSamplePattern pattern(EFormatInt16, 2, true, kRate);
  pattern.SetNumChannels(2, 0, 0);
  TMontage source(pattern, 0, "source");
  TDocument owner;
  TMontage owned(source, &owner);
  TMontage free(source, nullptr);
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  for (TMontage* montage : {&owned, &free})
  {
    ASSERT_TRUE(montage->InsertNewTrack(1, 2, 0, dispatching));
    ASSERT_TRUE(montage->InsertNewTrack(2, 2, 0, dispatching));
    ASSERT_EQ(montage->GetTrackCount(), 3);
    montage->RevertOwned();
  }
  EXPECT_EQ(owned.GetOwningDocument(), &owner);
  EXPECT_EQ(owned.GetTrackCount(), 1);
  EXPECT_EQ(free.GetTrackCount(), 3);
}

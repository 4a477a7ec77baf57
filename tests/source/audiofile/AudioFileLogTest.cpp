/*
 * Plays out sessions of the audio file log that end cleanly or crash, then checks which files,
 * entries and log file remain. The fixture points the configuration folder at a temporary
 * directory and installs hooks that report to one shared spy, so recovery runs without a dialog. A
 * test either writes a log by hand in the stream layout or logs through the API and loads again.
 * Loading comes first, RecoverLostRecordings follows, and EndAudioFileLog closes the session. The
 * entry list is process-wide, so it is drained between simulated sessions.
 */
#include "source/audiofile/AudioFileLog.h"

#include "WaveTestSupport.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/TAudioFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// The hook lambdas capture nothing, so they report through this file-level object. The -1 defaults
// tell "never opened" apart from a real offset or frame count of 0.
struct TRecoverySpy
{
  ERecoveryAnswer answer = ERecoveryCancel;
  int asked = 0;
  TFileName opened;
  int64_t offset = -1;
  int64_t frames = -1;
  int adopted = 0;
  // Makes adoptRecovered turn the file down, which plays the case where no document can be made of
  // an opened recording.
  bool refuseDocument = false;
} s_spy;

class AudioFileLogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    // Entries outlive a single test, so any that an earlier one left are dropped before the spy
    // and the hooks are set up.
    for (TAudioFileLogEntry const& entry : GetAudioFileLogEntries())
      UnlogAudioFile(entry.fileName, false);
    s_spy = TRecoverySpy();
    TAudioFileLogHooks hooks;
    hooks.askRecovery = [](TFileName const&)
    {
      ++s_spy.asked;
      return s_spy.answer;
    };
    // Opens the recording for real, read-only, so that adoptRecovered gets a live file whose
    // ownership can be checked, and notes the offset and frame count that recovery worked out.
    hooks.openRecovered =
        [](TFileName const& name, TSamplePattern const& pattern, int64_t offset, int64_t frames)
    {
      s_spy.opened = name;
      s_spy.offset = offset;
      s_spy.frames = frames;
      return new TAudioFile(new TFile(name, TFile::kReadOnly), pattern, offset, frames);
    };
    // Returning true means the hook has taken the file, so it deletes it here in place of a
    // document. Returning false leaves the file with the caller. The count goes up before the
    // refusal, which is why the refused case still expects one adoption.
    hooks.adoptRecovered = [](TAudioFile* file, TSamplePattern const&)
    {
      ++s_spy.adopted;
      if (s_spy.refuseDocument)
        return false;
      delete file;
      return true;
    };
    InstallAudioFileLogHooks(hooks);
  }

  void TearDown() override
  {
    EndAudioFileLog();
    for (TAudioFileLogEntry const& entry : GetAudioFileLogEntries())
      UnlogAudioFile(entry.fileName, false);
    // The log hooks and TFile's operation hook are global, so both are reset; otherwise file
    // operations in later tests would still reach this fixture's spy or the log.
    InstallAudioFileLogHooks(TAudioFileLogHooks());
    TFile::SetFileOperationHook(nullptr);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
  }

  QString Path(QString const& name) const { return m_dir.filePath(name); }
  bool LogExists() const { return QFile::exists(GetAudioFileLogName().qString()); }

  // The log a crashed session left, written from the stream layout.
  void WriteCrashedLog(QList<TAudioFileLogEntry> const& entries, char const* root = "AudioFileLogEntry")
  {
    TFileName const log = GetAudioFileLogName();
    // The configuration folder lies inside the new temporary directory and may not exist yet, so
    // it is made before the save.
    ASSERT_TRUE(TFile::EnsurePath(log.GetPath(), ENoException));
    TTaggedOutputStream stream(ETaggedMode, root, EAutoDeleteItems);
    {
      // Group "sta" holds the count "Siz" and then one group "E" per index. Groups close when
      // their scope ends, so this block has to finish before SaveAs writes the stream.
      TTaggedOutputStream::TScopedGroup group(stream, "sta");
      stream.SetValue(int(entries.size()), "Siz");
      for (int i = 0; i < entries.size(); ++i)
      {
        TTaggedOutputStream::TScopedGroup entry(stream, "E", i);
        stream.SetValue(entries[i].state, "con");
        stream.SetValue(entries[i].fileName.qString(), "fn");
        entries[i].pattern.Save(stream, "sp", 0);
        stream.SetValue(entries[i].deleteWhenClosed, "dcl");
        // "rto" is written only for an entry that has a file to put back; its absence is what
        // marks a plain entry.
        if (!entries[i].restoreTo.IsEmpty())
          stream.SetValue(entries[i].restoreTo.qString(), "rto");
      }
    }
    ASSERT_TRUE(stream.SaveAs(log, false, false, false));
  }

  // A recording cut off by a crash: the header's sizes were never patched.
  QString WriteCrashedRecording(QString const& name, int64_t frames)
  {
    QString const path = Path(name);
    // Writes a complete stereo file first and remembers where its samples begin, so the test can
    // compare that with the offset passed to openRecovered.
    m_dataOffset = WriteTestWave(path, MakePattern(0x20105, 2), TestSamples(0x20105, 2, frames)).dataOffset;
    QFile f(path);
    // ASSERT_TRUE returns without a value, which a function returning QString can't do, hence
    // EXPECT_TRUE.
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    // Byte 4 holds the RIFF size and the four bytes before the samples hold the data chunk's size.
    // With both at zero, the header can't supply the frame count that recovery has to report.
    f.seek(4);
    f.write(QByteArray(4, '\0'));
    f.seek(m_dataOffset - 4);
    f.write(QByteArray(4, '\0'));
    return path;
  }

  QTemporaryDir m_dir;
  QByteArray m_oldConfig;
  int64_t m_dataOffset = 0;
};
} // namespace

// One wave file gives three entries, its two peak files and itself. Logging it again must leave
// three, not six.
TEST_F(AudioFileLogTest, LoggingAWaveFileLogsItsPeakFilesOnce)
{
  LoadAudioFileLog();
  TFileName const name(Path(QStringLiteral("x.wav")));
  LogAudioFile(name, true);
  LogAudioFile(name, true);
  QList<TAudioFileLogEntry> const entries = GetAudioFileLogEntries();
  ASSERT_EQ(entries.size(), 3);
  QStringList names;
  for (TAudioFileLogEntry const& entry : entries)
  {
    names << entry.fileName.qString();
    EXPECT_EQ(entry.state, 1);
    EXPECT_TRUE(entry.deleteWhenClosed);
  }
  // The order matters too: the wave file comes last, so it is the entry read back below as "E"
  // number 2.
  EXPECT_EQ(names, QStringList({name.qString() + ".gpk", name.qString() + ".mpk", name.qString()}));

  // The log file holds them in the stream form.
  TTaggedInputStream stream(ETaggedMode, GetAudioFileLogName(), EAutoDeleteItems, ENoException);
  // The session is still open here, so this also shows that the log reaches the disk while files
  // are being logged and not only at the end.
  ASSERT_TRUE(stream.HasData());
  EXPECT_EQ(QByteArray(stream.m_rootName.c_str()), QByteArray("AudioFileLogEntry"));
  TTaggedInputStream::TScopedGroup group(stream, "sta");
  ASSERT_TRUE(group.Exists());
  EXPECT_EQ(stream.GetValue(0, "Siz"), 3);
  TTaggedInputStream::TScopedGroup last(stream, "E", 2);
  // The fallback values passed here (-5, an empty string, false) differ from the expected ones, so
  // a missing value can't pass for a correct one.
  EXPECT_EQ(stream.GetValue(-5, "con"), 1);
  EXPECT_EQ(stream.GetValue(QString(), "fn"), name.qString());
  EXPECT_TRUE(stream.GetValue(false, "dcl"));
}

TEST_F(AudioFileLogTest, ClosingOrDeletingALoggedFileDeletesItAndItsEntry)
{
  LoadAudioFileLog();
  QString const kept = Path(QStringLiteral("Take.raw"));
  QString const logged = Path(QStringLiteral("take.raw"));
  // Both names must exist side by side, so this test needs a file system that tells upper and
  // lower case apart.
  for (QString const& path : {kept, logged})
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  LogAudioFile(TFileName(logged), false);
  // A name that differs only in case is another file.
  delete new TFile(TFileName(kept), TFile::kReadOnly);
  EXPECT_TRUE(QFile::exists(kept));
  // Destroying the TFile is what closes it. The logged file goes even though it was opened
  // read-only.
  delete new TFile(TFileName(logged), TFile::kReadOnly);
  EXPECT_FALSE(QFile::exists(logged));
  EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
}

TEST_F(AudioFileLogTest, StartUpCleansUpWorkingFilesAndIgnoresForeignLogs)
{
  QString const working = Path(QStringLiteral("working.raw"));
  QString const keep = Path(QStringLiteral("keep.raw"));
  for (QString const& path : {working, keep})
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // The two entries differ only in name and in deleteWhenClosed, so that flag alone decides that
  // working.raw goes and keep.raw stays.
  WriteCrashedLog({TAudioFileLogEntry(1, TFileName(working), g_defaultPcmPattern, true),
                   TAudioFileLogEntry(1, TFileName(keep), g_defaultPcmPattern, false)});
  LoadAudioFileLog();
  EXPECT_FALSE(QFile::exists(working));
  EXPECT_TRUE(QFile::exists(keep));
  EXPECT_FALSE(LogExists());
  EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
  EndAudioFileLog();

  // This entry asks for keep.raw to be deleted, but the root name is foreign. The file must
  // survive, while the unusable log itself is removed.
  WriteCrashedLog({TAudioFileLogEntry(1, TFileName(keep), g_defaultPcmPattern, true)}, "SomethingElse");
  LoadAudioFileLog();
  EXPECT_TRUE(QFile::exists(keep));
  EXPECT_FALSE(LogExists());
}

TEST_F(AudioFileLogTest, AStartAfterACrashedSaveDeletesItsFilesOrPutsBackTheOldOne)
{
  // A save killed while its file was moved aside: the name is empty, the old file comes back. Killed
  // after the new file took the name: what was kept aside goes. The temporary file always goes.
  auto write = [&](QString const& name, QByteArray const& bytes)
  {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write("aside1", "old a");
  write("aside2", "old b");
  write("b.wav", "new b");
  write("temporary", "half");
  auto entry = [&](char const* name, char const* restoreTo)
  {
    // State 2 marks a file left by a save. A null restoreTo leaves the field empty, as for the
    // temporary file.
    TAudioFileLogEntry e(2, TFileName(Path(name)), g_defaultPcmPattern, false);
    if (restoreTo)
      e.restoreTo = TFileName(Path(restoreTo));
    return e;
  };
  // No a.wav was written above, so aside1 is renamed to it and "old a" comes back. b.wav exists
  // with "new b", so aside2 is deleted instead.
  WriteCrashedLog({entry("temporary", nullptr), entry("aside1", "a.wav"), entry("aside2", "b.wav")});
  LoadAudioFileLog();
  RecoverLostRecordings();
  // Leftovers of a save are settled without a question; asking is for recordings.
  EXPECT_EQ(s_spy.asked, 0);
  QDir folder(m_dir.path());
  // QDir::Files leaves out subfolders, so the configuration folder doesn't disturb the comparison.
  EXPECT_EQ(folder.entryList(QDir::Files), QStringList({"a.wav", "b.wav"}));
  EXPECT_EQ(TFile::LoadFileBA(TFileName(Path("a.wav")), 100), "old a");
  EXPECT_EQ(TFile::LoadFileBA(TFileName(Path("b.wav")), 100), "new b");
  EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
  EXPECT_FALSE(LogExists());
}

TEST_F(AudioFileLogTest, ACrashedRecordingIsOfferedAtTheNextStart)
{
  // Each row gives the answer to the question and what must be left after it: the file, its entry,
  // and the number of times a document was asked to take the file.
  struct Case
  {
    ERecoveryAnswer answer;
    bool fileStays;
    bool entryStays;
    int adopted;
    bool refuseDocument = false;
  } const cases[] = {
      {ERecoveryOk, true, false, 1},
      {ERecoveryCancel, true, true, 0},
      {ERecoveryDiscard, false, false, 0},
      // Opened, but no document could be made of it: offered again next time.
      {ERecoveryOk, true, true, 1, true},
  };
  for (Case const& c : cases)
  {
    // Adding 10 for a refusal keeps the two ERecoveryOk rows apart in the trace; the file name
    // carries both values for the same reason.
    SCOPED_TRACE(int(c.answer) + 10 * c.refuseDocument);
    s_spy = TRecoverySpy();
    s_spy.refuseDocument = c.refuseDocument;
    QString const path = WriteCrashedRecording(
        QStringLiteral("rec%1%2.wav").arg(int(c.answer)).arg(int(c.refuseDocument)), 1000);
    TSamplePattern const pattern = MakePattern(0x20105, 2, 48000);
    // The session that recorded it logged it and then ended without a word.
    LoadAudioFileLog();
    LogRecordingFile(TFileName(path), pattern);
    // Empties only the list in memory, as the death of the process would. The log on disk keeps
    // its entry, which the load below has to find.
    for (TAudioFileLogEntry const& entry : GetAudioFileLogEntries())
      UnlogAudioFile(entry.fileName, false);

    LoadAudioFileLog();
    ASSERT_EQ(GetAudioFileLogEntries().size(), 1);
    EXPECT_TRUE(LogExists());
    s_spy.answer = c.answer;
    RecoverLostRecordings();
    // A file no document took was released to the main thread's regular clean-up.
    DeleteCondemnedAudioFiles();
    // Asked once in every case, so loading and recovering together must not repeat the question.
    EXPECT_EQ(s_spy.asked, 1);
    EXPECT_EQ(QFile::exists(path), c.fileStays);
    EXPECT_EQ(GetAudioFileLogEntries().size(), c.entryStays ? 1 : 0);
    EXPECT_EQ(s_spy.adopted, c.adopted);
    // The file is opened only after ERecoveryOk. The 1000 frames must be found although the
    // header's sizes are zero.
    if (c.answer == ERecoveryOk)
    {
      EXPECT_EQ(s_spy.opened.qString(), path);
      EXPECT_EQ(s_spy.offset, m_dataOffset);
      EXPECT_EQ(s_spy.frames, 1000);
    }
    // Quitting keeps a log only for a recording that waits for the next start.
    EndAudioFileLog();
    EXPECT_EQ(LogExists(), c.entryStays);
    // Starts once more to show that the waiting entry kept its sample pattern through the log,
    // including the 48000 rate given when it was logged. The list is then drained again so the
    // next case begins empty.
    if (c.entryStays)
    {
      for (TAudioFileLogEntry const& entry : GetAudioFileLogEntries())
        UnlogAudioFile(entry.fileName, false);
      LoadAudioFileLog();
      ASSERT_EQ(GetAudioFileLogEntries().size(), 1);
      TSamplePattern const kept = GetAudioFileLogEntries()[0].pattern;
      EXPECT_EQ(kept.m_channelCount, 2);
      EXPECT_EQ(kept.m_formatFlags, 0x20105);
      EXPECT_EQ(kept.m_sampleRate, 48000);
      for (TAudioFileLogEntry const& entry : GetAudioFileLogEntries())
        UnlogAudioFile(entry.fileName, false);
      EndAudioFileLog();
    }
  }
}

TEST_F(AudioFileLogTest, AnEmptyRecordingIsDeletedWithoutAsking)
{
  QString const path = Path(QStringLiteral("empty.wav"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A file of zero bytes holds nothing to recover, so it is deleted even though deleteWhenClosed
  // is false.
  WriteCrashedLog({TAudioFileLogEntry(0, TFileName(path), g_defaultPcmPattern, false)});
  LoadAudioFileLog();
  RecoverLostRecordings();
  EXPECT_EQ(s_spy.asked, 0);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
  EXPECT_FALSE(LogExists());
}

TEST_F(AudioFileLogTest, CleanCloseOfARecordingUnlogsIt)
{
  LoadAudioFileLog();
  QString const path = WriteCrashedRecording(QStringLiteral("clean.wav"), 10);
  LogRecordingFile(TFileName(path), g_defaultPcmPattern);
  EXPECT_TRUE(LogExists());
  // Once unlogged, no recording waits for the next start, so ending the session leaves no log
  // behind. The audio file itself must stay.
  UnlogAudioFile(TFileName(path), true);
  EndAudioFileLog();
  EXPECT_FALSE(LogExists());
  EXPECT_TRUE(QFile::exists(path));
}

// The file-information cache over real files in a temporary folder, its cache files in a temporary
// settings root and its flush on an injected clock.
#include "source/documents/FileInfoCache.h"

#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/markers/TMarkerSequence.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

namespace
{
// Runs the cache of file information from the first probe of an audio file to the cache file on
// disk and back. LookUpFileInfo fills the per-folder tables and marks the folder as dirty,
// FlushFileInfoCaches writes dirty folders, and LoadFolderFileInfo reads a folder's records again.
// These steps share global tables, so Reset stands for a program restart: a test flushes first,
// resets, and then whatever it loads must come from disk. Time comes from m_clock, which the tests
// move by hand in milliseconds. Later tests cover montages, open documents and the rule for
// playable files.
void WriteSound(QString const& path, int format, int channels, int rate, int frames)
{
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* const file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path.toStdString();
  std::vector<float> samples(size_t(frames) * size_t(channels), 0.25f);
  sf_writef_float(file, samples.data(), frames);
  sf_close(file);
}

// The file is closed when the function returns, so the bytes are on disk for the next call. A
// failed open ends just this helper, while the test goes on with the failure recorded.
void WriteBytes(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Gives each test its own settings root and audio folder, both deleted with the fixture, and puts
// back the environment, the clock and the montage reader afterwards.
class FileInfoCacheTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_settings.isValid() && m_audio.isValid());
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    // The cache files go below this folder, so it has to be set before a test asks for a cache
    // file name or flushes.
    qputenv("XDG_CONFIG_HOME", m_settings.path().toUtf8());
    BuildOpenableExtensions();
    Reset();
    // The lambda reads the member through this, so it must not outlive the fixture; TearDown
    // removes it.
    SetFileInfoCacheClock([this] { return m_clock; });
  }
  void TearDown() override
  {
    Reset();
    SetFileInfoCacheClock(nullptr);
    SetMontageSamplePatternReader(nullptr);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
  }
  // Forgets what is in memory and leaves the cache files alone. Clearing the dirty set also means
  // that changes not yet flushed are lost.
  static void Reset()
  {
    g_fileInfoFolders.clear();
    g_fileInfoDirtyFolders.clear();
    g_fileInfoLastChange = 0;
  }
  QString Audio(QString const& name) const { return m_audio.filePath(name); }
  TFileName CacheOf(QString const& folder) const { return GetFileInfoCacheFileName(folder); }

  QTemporaryDir m_settings;
  QTemporaryDir m_audio;
  QByteArray m_savedConfig;
  // Starts away from 0, the value Reset gives the last change, so a stamp taken from the clock can
  // be told from no stamp.
  uint64_t m_clock = 50000;
};

TEST_F(FileInfoCacheTest, ProbesAudioFilesOnceAndAnswersFromTheCache)
{
  struct Case
  {
    char const* name;
    int format;
    int channels;
    int rate;
    // Negative for floating-point samples: a 32-bit float file is expected as -32, a 24-bit
    // integer file as 24.
    int bitDepth;
  } const cases[] = {
      {"stereo16.wav", SF_FORMAT_PCM_16, 2, 44100, 16},
      {"mono24.wav", SF_FORMAT_PCM_24, 1, 96000, 24},
      {"float.wav", SF_FORMAT_FLOAT, 1, 48000, -32},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    WriteSound(Audio(c.name), c.format, c.channels, c.rate, 1000);
    QFileInfo const file(Audio(c.name));
    TFileInfoRecord const probed = LookUpFileInfo(file);
    EXPECT_EQ(probed->channels, c.channels);
    EXPECT_EQ(probed->sampleRate, c.rate);
    EXPECT_EQ(probed->frames, 1000);
    EXPECT_EQ(probed->bitDepth, c.bitDepth);
    EXPECT_EQ(probed->type, QStringLiteral("wav"));
    EXPECT_FALSE(probed->unrecognised);
    // The cached copy carries title and modification time.
    TFileInfoRecord const cached = LookUpFileInfo(QFileInfo(Audio(c.name)));
    EXPECT_EQ(cached->title, QString::fromLatin1(c.name));
    EXPECT_EQ(cached->modified, file.lastModified().toMSecsSinceEpoch());
    EXPECT_EQ(cached->sampleRate, c.rate);
  }
  // Three files in one folder leave one entry, since folders are marked and not files. The key is
  // the absolute path.
  EXPECT_EQ(g_fileInfoDirtyFolders, QSet<QString>{QFileInfo(Audio("float.wav")).absolutePath()});
  EXPECT_EQ(g_fileInfoLastChange, m_clock);
}

TEST_F(FileInfoCacheTest, WhatIsNotProbedGivesADefaultRecordAndStoresNothing)
{
  // Wave content under names that must not be probed, a folder and an empty file.
  QDir(m_audio.path()).mkdir(QStringLiteral("sub.wav"));
  // The name has a known extension, so it is the size of 0 that must keep this file from being
  // probed.
  WriteBytes(Audio("empty.wav"), QByteArray());
  for (char const* name : {"take.txt", "take.RAW", "take.Bin", "take.$$$", "take.doc", "take"})
    WriteSound(Audio(name), SF_FORMAT_PCM_16, 2, 44100, 100);
  // The first name is never created. The upper and mixed case extensions show that the exclusion
  // ignores case.
  for (char const* name : {"missing.wav", "sub.wav", "empty.wav", "take.txt", "take.RAW", "take.Bin",
                           "take.$$$", "take.doc", "take"})
  {
    SCOPED_TRACE(name);
    TFileInfoRecord const record = LookUpFileInfo(QFileInfo(Audio(name)));
    EXPECT_EQ(record->sampleRate, 0);
    EXPECT_FALSE(record->unrecognised);
    EXPECT_TRUE(record->title.isEmpty());
  }
  // A folder may have got a table during the look-ups, but it must hold no records; nothing is
  // marked for writing either.
  for (TFileInfoTable const& table : qAsConst(g_fileInfoFolders))
    EXPECT_TRUE(table.isEmpty());
  EXPECT_TRUE(g_fileInfoDirtyFolders.isEmpty());
}

TEST_F(FileInfoCacheTest, DamagedAudioIsStoredAsUnrecognisedAndAChangedFileIsProbedAgain)
{
  // "av" is only part of "wav": it counts as known, is probed and fails.
  for (char const* name : {"noise.wav", "noise.av"})
  {
    // The explicit length is needed because the text holds zero bytes; without it the array would
    // end after five bytes, at the first zero.
    WriteBytes(Audio(name), QByteArray("RIFF\x10\0\0\0JUNKnot a wave file", 24));
    TFileInfoRecord const record = LookUpFileInfo(QFileInfo(Audio(name)));
    // A failed probe is stored too, which is what separates it from the default record of a file
    // that was not probed.
    EXPECT_TRUE(record->unrecognised) << name;
    EXPECT_TRUE(g_fileInfoFolders[m_audio.path()].contains(QString::fromLatin1(name))) << name;
  }
  // The same name, now a real Wave file with a newer time: probed again and replaced.
  WriteSound(Audio("noise.wav"), SF_FORMAT_PCM_16, 2, 22050, 10);
  QFile touched(Audio("noise.wav"));
  // Opened for reading and writing without truncation, so the sound just written stays while its
  // time is changed.
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  ASSERT_TRUE(
      touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
  // Closed before the look-up, so that the new QFileInfo sees the final time.
  touched.close();
  // The old record says unrecognised. A rate of 22050 can therefore come only from a second probe,
  // which the later modification time sets off.
  TFileInfoRecord const record = LookUpFileInfo(QFileInfo(Audio("noise.wav")));
  EXPECT_FALSE(record->unrecognised);
  EXPECT_EQ(record->sampleRate, 22050);
  EXPECT_EQ(g_fileInfoFolders[m_audio.path()][QStringLiteral("noise.wav")]->sampleRate, 22050);
}

// Needs a file system that tells case apart, otherwise the second file would replace the first.
// The table keys must keep the exact spelling in memory as well as after a round trip through the
// cache file.
TEST_F(FileInfoCacheTest, NamesThatDifferOnlyInCaseKeepTwoRecords)
{
  WriteSound(Audio("Take.wav"), SF_FORMAT_PCM_16, 2, 44100, 100);
  WriteSound(Audio("take.wav"), SF_FORMAT_PCM_16, 1, 8000, 200);
  EXPECT_EQ(LookUpFileInfo(QFileInfo(Audio("Take.wav")))->channels, 2);
  EXPECT_EQ(LookUpFileInfo(QFileInfo(Audio("take.wav")))->channels, 1);
  FlushFileInfoCaches(true);
  Reset();
  TFileInfoTable const table = LoadFolderFileInfo(m_audio.path());
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table[QStringLiteral("Take.wav")]->sampleRate, 44100);
  EXPECT_EQ(table[QStringLiteral("take.wav")]->sampleRate, 8000);
}

TEST_F(FileInfoCacheTest, FlushWritesAllChangedFoldersAfterTenQuietSeconds)
{
  QTemporaryDir second;
  WriteSound(Audio("a.wav"), SF_FORMAT_PCM_16, 2, 44100, 100);
  WriteSound(second.filePath("b.wav"), SF_FORMAT_PCM_16, 1, 44100, 100);
  LookUpFileInfo(QFileInfo(Audio("a.wav")));
  // The changes are stamped 50000 and 53000, which lets the test tell whether the quiet time
  // starts at the first or the last one.
  m_clock += 3000;
  LookUpFileInfo(QFileInfo(second.filePath("b.wav")));
  EXPECT_EQ(g_fileInfoDirtyFolders.size(), 2);

  // Quiet is counted from the last change.
  m_clock += 10000;
  // The clock is at 63000, exactly 10000 after the last change, and nothing may be written yet.
  // Counted from the first change it would be 13000 and the flush would have run.
  FlushFileInfoCaches(false);
  EXPECT_FALSE(QFileInfo::exists(CacheOf(m_audio.path()).qString()));
  EXPECT_EQ(g_fileInfoDirtyFolders.size(), 2);
  m_clock += 1;
  // At 63001 the quiet time is 10001, above the limit, and both folders are written in one go.
  FlushFileInfoCaches(false);
  EXPECT_TRUE(g_fileInfoDirtyFolders.isEmpty());
  // A flush that writes also sets the last-change time to the present clock.
  EXPECT_EQ(g_fileInfoLastChange, m_clock);
  for (QString const& folder : {m_audio.path(), second.path()})
  {
    QList<TFileInfoRecord> list;
    ASSERT_TRUE(ReadFileInfoList(list, CacheOf(folder), "FileInfoReg", 1)) << folder.toStdString();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->sampleRate, 44100);
  }
  EXPECT_TRUE(CacheOf(m_audio.path()).qString().endsWith(QStringLiteral("/FileInfoCache.dat")));

  // A forced flush does not wait; the application's name for it forwards.
  WriteSound(Audio("c.wav"), SF_FORMAT_PCM_16, 2, 44100, 100);
  LookUpFileInfo(QFileInfo(Audio("c.wav")));
  // The look-up has just renewed the last change and the clock has not moved, so an unforced call
  // leaves the folder dirty.
  WriteFileInfoCache(false);
  EXPECT_FALSE(g_fileInfoDirtyFolders.isEmpty());
  WriteFileInfoCache(true);
  EXPECT_TRUE(g_fileInfoDirtyFolders.isEmpty());
  QList<TFileInfoRecord> list;
  ASSERT_TRUE(ReadFileInfoList(list, CacheOf(m_audio.path()), "FileInfoReg", 1));
  // The cache file is rewritten with the folder's full table: a.wav from the first flush and
  // c.wav.
  EXPECT_EQ(list.size(), 2);
}

TEST_F(FileInfoCacheTest, ADamagedCacheFileGivesAnEmptyTableAndIsRewrittenAtTheNextFlush)
{
  WriteSound(Audio("a.wav"), SF_FORMAT_PCM_16, 2, 44100, 100);
  // Keeps the audio bytes so the end of the test can show that neither probing nor flushing
  // touched the sound file.
  QByteArray const audioBefore = [&]
  {
    QFile f(Audio("a.wav"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  TFileName const cache = CacheOf(m_audio.path());
  // No flush has run in this settings root, so the folder for the cache file has to be made by
  // hand.
  ASSERT_TRUE(QDir().mkpath(cache.GetPath().qString()));
  WriteBytes(cache.qString(), QByteArray("not a cache file at all"));

  EXPECT_TRUE(LoadFolderFileInfo(m_audio.path()).isEmpty());
  // Loading returns the table to the caller and does not enter it in the global tables here.
  EXPECT_FALSE(g_fileInfoFolders.contains(m_audio.path()));
  EXPECT_EQ(LookUpFileInfo(QFileInfo(Audio("a.wav")))->sampleRate, 44100);
  FlushFileInfoCaches(true);
  QList<TFileInfoRecord> list;
  ASSERT_TRUE(ReadFileInfoList(list, cache, "FileInfoReg", 1));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0]->title, QStringLiteral("a.wav"));
  QFile audio(Audio("a.wav"));
  ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
  EXPECT_EQ(audio.readAll(), audioBefore);
}

TEST_F(FileInfoCacheTest, RecordsOfDeletedFilesAreDroppedAtLoadAndTheCacheFileRewritten)
{
  WriteSound(Audio("keep.wav"), SF_FORMAT_PCM_16, 2, 44100, 100);
  WriteSound(Audio("gone.wav"), SF_FORMAT_PCM_16, 2, 44100, 100);
  LookUpFileInfo(QFileInfo(Audio("keep.wav")));
  LookUpFileInfo(QFileInfo(Audio("gone.wav")));
  FlushFileInfoCaches(true);
  Reset();
  // Removed after the flush, so the cache file on disk still lists a file that no longer exists.
  ASSERT_TRUE(QFile::remove(Audio("gone.wav")));

  TFileInfoTable const table = LoadFolderFileInfo(m_audio.path());
  EXPECT_EQ(table.keys(), QList<QString>{QStringLiteral("keep.wav")});
  // Dropping a record counts as a change. Without the mark the stale entry would stay in the cache
  // file.
  EXPECT_TRUE(g_fileInfoDirtyFolders.contains(m_audio.path()));
  FlushFileInfoCaches(true);
  QList<TFileInfoRecord> list;
  ASSERT_TRUE(ReadFileInfoList(list, CacheOf(m_audio.path()), "FileInfoReg", 1));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0]->title, QStringLiteral("keep.wav"));

  // With every record dropped the file has no "sta" group and reads as an empty list.
  ASSERT_TRUE(QFile::remove(Audio("keep.wav")));
  Reset();
  EXPECT_TRUE(LoadFolderFileInfo(m_audio.path()).isEmpty());
  FlushFileInfoCaches(true);
  ASSERT_TRUE(ReadFileInfoList(list, CacheOf(m_audio.path()), "FileInfoReg", 1));
  // The list still held keep.wav from the read above, so an empty list also shows that reading
  // clears old content first.
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(FileInfoCacheTest, ReadingStopsAtTheFirstMissingRecordWhateverTheCountSays)
{
  struct Case
  {
    char const* what;
    char const* root;
    // The count as written in the stream, independent of items, the number of records that really
    // follow. The smaller of the two decides: 0x7fffffff with 2 records gives 2, 1 with 3 records
    // gives 1, and -5 with 1 record gives 0.
    int count;
    int items;
    bool status;
    // Reading fails for the wrong root alone; a missing status group is a valid empty list.
    bool result;
    int records;
  } const cases[] = {
      {"a count far beyond the records", "FileInfoReg", 0x7fffffff, 2, true, true, 2},
      {"a count below the records", "FileInfoReg", 1, 3, true, true, 1},
      {"a negative count", "FileInfoReg", -5, 1, true, true, 0},
      {"no status group", "FileInfoReg", 0, 0, false, true, 0},
      {"another root", "OtherRoot", 1, 1, true, false, 0},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TTaggedOutputStream stream(ETaggedMode, c.root, EAutoDeleteItems);
    if (c.status)
    {
      // The group stays open until the end of this block, so it has to be closed by its destructor
      // before CloseWriting.
      TTaggedOutputStream::TScopedGroup status(stream, "sta");
      stream.SetValue(c.count, "cnt");
      for (int i = 0; i < c.items; ++i)
      {
        // Each record sits in its own numbered group, and that number is what the reader looks for
        // in turn.
        TTaggedOutputStream::TScopedGroup item(stream, "itm", i);
        stream.SetValue(QStringLiteral("f%1.wav").arg(i), "tit");
        stream.SetValue(44100, "st");
      }
    }
    stream.CloseWriting();
    QList<TFileInfoRecord> list;
    EXPECT_EQ(ReadFileInfoListFromBytes(list, stream.GetAsByteArray(), "FileInfoReg", 1), c.result);
    ASSERT_EQ(list.size(), c.records);
    for (TFileInfoRecord const& record : list)
    {
      EXPECT_EQ(record->sampleRate, 44100);
      // Missing keys read as the default record's values.
      EXPECT_EQ(record->modified, 0);
      EXPECT_EQ(record->channels, 0);
    }
  }
}

TEST_F(FileInfoCacheTest, MontagesGetTheirPatternWithFloatDepthOrAreUnrecognised)
{
  WriteBytes(Audio("a.mon"), QByteArray("montage"));
  WriteBytes(Audio("b.MON"), QByteArray("montage"));
  // No montage reader is installed yet, so the montage can't be described and is stored as
  // unrecognised.
  EXPECT_TRUE(LookUpFileInfo(QFileInfo(Audio("a.mon")))->unrecognised);
  SetMontageSamplePatternReader(
      [](TFileName const&, TSamplePattern& pattern)
      {
        // The reader reports 16-bit integer on purpose: the record must still say -32, as a
        // montage is listed with float depth whatever its pattern holds.
        pattern = TSamplePattern(EFormatInt16, 6, true, 48000);
        return true;
      });
  // A second file is used because a.mon already has a cached record from the look-up without a
  // reader. Its upper case extension has to count as a montage too.
  TFileInfoRecord const record = LookUpFileInfo(QFileInfo(Audio("b.MON")));
  EXPECT_FALSE(record->unrecognised);
  EXPECT_EQ(record->channels, 6);
  EXPECT_EQ(record->sampleRate, 48000);
  EXPECT_EQ(record->bitDepth, -32);
  EXPECT_TRUE(g_fileInfoFolders[m_audio.path()].contains(QStringLiteral("b.MON")));
}
} // namespace

namespace
{
TEST_F(FileInfoCacheTest, AnOpenDocumentAnswersForItsFileAndGivesItsRegions)
{
  WriteSound(Audio("take.wav"), SF_FORMAT_PCM_16, 2, 44100, 5000);
  TFileName const name(Audio("take.wav"));
  // The marker file beside the audio holds one region.
  {
    TWaveMarkerSequence markers;
    markers.Insert(new TMarker(1000, QStringLiteral("Verse"), QString(), EMarkerRegionStart, 0, 0));
    markers.Insert(new TMarker(2000, QStringLiteral("Verse end"), QString(), EMarkerRegionEnd, 0, 0));
    ASSERT_TRUE(TWave::SaveMarkerFile(&markers, name, true, false, nullptr));
  }
  QVector<TMarkerRegion> const fromFile = GetMarkerRegionsOfFile(QFileInfo(Audio("take.wav")));
  ASSERT_EQ(fromFile.size(), 1);
  EXPECT_EQ(fromFile[0].name, QStringLiteral("Verse"));
  EXPECT_EQ(fromFile[0].start, 1000);
  // A folder in place of a file has no regions and must not fail.
  EXPECT_TRUE(GetMarkerRegionsOfFile(QFileInfo(m_audio.path())).isEmpty());
  // The hidden document let go of its audio file.
  DeleteCondemnedAudioFiles();
  // If the file were still open, the next step would get the old object in place of a newly opened
  // one.
  EXPECT_TRUE(FindOpenAudioFile(name) == nullptr);

  // Open as a preview document: the document answers and is kept from then on.
  TDocManager manager;
  TDocManager* const previous = GetApplicationDocManager();
  // The manager has to outlive the document, which is why the document lives in an inner block and
  // the previous manager is put back after it.
  SetApplicationDocManager(&manager);
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(name, &isNew, false);
  ASSERT_NE(file, nullptr);
  {
    TWave document(file, name, true, TWaveMementoRef(), &manager);
    // Marks the document as a short-lived preview. Asking for the file's properties below must
    // clear both marks, since the caller now holds a pointer to the document.
    document.SetPreviewOnly(1);
    document.SetHasLimitedLife(true);
    // These regions are named differently from the ones in the marker file, so the name in the
    // result tells which source answered.
    document.GetWaveMarkers().Insert(
        new TMarker(10, QStringLiteral("Open"), QString(), EMarkerRegionStart, 0, 0));
    document.GetWaveMarkers().Insert(
        new TMarker(20, QStringLiteral("Open end"), QString(), EMarkerRegionEnd, 0, 0));
    TWave* found = nullptr;
    TSamplePattern pattern;
    frame_t frames = 0;
    EXPECT_TRUE(
        GetAudioFileProperties(name, &pattern, &frames, nullptr, nullptr, &found, false, false, nullptr));
    EXPECT_EQ(found, &document);
    EXPECT_EQ(frames, 5000);
    EXPECT_EQ(pattern.m_channelCount, 2);
    EXPECT_EQ(document.GetPreviewOnly(), 0);
    EXPECT_FALSE(document.HasLimitedLife());
    // Checked beforehand, so the opposite result after the region look-up is known to come from
    // that call.
    ASSERT_TRUE(document.IsInMenuHistory());
    QVector<TMarkerRegion> const fromDocument = GetMarkerRegionsOfFile(QFileInfo(Audio("take.wav")));
    ASSERT_EQ(fromDocument.size(), 1);
    EXPECT_EQ(fromDocument[0].name, QStringLiteral("Open"));
    // The browser's look at its regions keeps it out of the recent files.
    EXPECT_FALSE(document.IsInMenuHistory());
  }
  SetApplicationDocManager(previous);
  DeleteAudioFilesMarkedForDeletion();
}
} // namespace

// The extension is taken from the record's title and compared without regard to case. A rate of 0,
// as in a default record, rules a file out even when its name fits. The title take.a shows that a
// mere part of a known extension is not enough here.
TEST_F(FileInfoCacheTest, OnlyAudioFilesOfAKnownExtensionWithARateCanBePlayed)
{
  struct TCase
  {
    char const* title;
    int32_t rate;
    bool playable;
  } const cases[] = {
      {"take.wav", 44100, true}, {"Take.WAV", 44100, true},   {"take.aiff", 48000, true},
      {"take.wav", 0, false},    {"notes.txt", 44100, false}, {"take.a", 44100, false},
      {"take", 44100, false},    {"take.", 44100, false},
  };
  for (TCase const& c : cases)
  {
    TFileInfoRecord record;
    record.Edit().title = QString::fromLatin1(c.title);
    record.Edit().sampleRate = c.rate;
    EXPECT_EQ(CanPlayFileInfo(record), c.playable) << c.title << " " << c.rate;
  }
}

// CanPlayFileInfo judges by title and rate, so the record of the first probe must carry its title
// already; without one the file would become playable only at the second look-up.
TEST_F(FileInfoCacheTest, TheFirstLookUpOfAFileIsPlayableLikeTheCachedOnes)
{
  WriteSound(Audio("first.wav"), SF_FORMAT_PCM_16, 1, 44100, 1000);
  TFileInfoRecord const probed = LookUpFileInfo(QFileInfo(Audio("first.wav")));
  EXPECT_EQ(probed->title, QStringLiteral("first.wav"));
  EXPECT_TRUE(CanPlayFileInfo(probed));
  EXPECT_TRUE(CanPlayFileInfo(LookUpFileInfo(QFileInfo(Audio("first.wav")))));
}

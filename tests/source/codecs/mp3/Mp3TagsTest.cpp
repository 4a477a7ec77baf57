// MP3 tag reading over files made by lame, sox and mutagen and over malformed bytes, and the tag
// update that rewrites a file beside itself and renames it over the old one.
#include "source/codecs/mp3/Mp3Tags.h"

#include "Mp3Fixtures.h"
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFile.h"
#include "support/FileBytes.h"
#include "support/ShutFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Lives at namespace scope because the callback is a plain function without access to the fixture.
// SetUp empties it, so a test counts just the warnings raised since its own start.
QStringList s_warnings;

// Keeps the message text in the order of arrival and ignores the flag. The tests use it both to
// prove silence and to look at the wording of a refusal.
void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

// What one call of ReadMp3Tags gave, gathered from its out parameters and from the TAudioFile it
// filled. The bit rate starts at -1, so a 0 in a result was written by the call; a first frame of
// -1 is what the tests expect where no header is found.
struct TTagsRead
{
  int channels = 0;
  int sampleRate = 0;
  int kind = 0;
  int64_t length = 0;
  QList<QByteArray> tags;
  int32_t bitRate = -1;
  int64_t firstFrame = -1;
};

// Reads from offset 0. The default size of 0 does not stand for an empty range: tests that leave
// it out still expect the tags, the frame and a trailer at the end of the file.
TTagsRead Read(QString const& path, bool askDecoder = false, int64_t size = 0)
{
  TTagsRead result;
  TAudioFile file;
  TFile source(TFileName(path), TFile::kReadOnly);
  // Starts at 7 so that the check after the call proves ReadMp3Tags wrote a 0 here instead of
  // leaving the variable alone.
  uint8_t cleared = 7;
  uint8_t decoder = 7;
  ReadMp3Tags(file, source, 0, size, result.tags, &result.bitRate, &cleared, &decoder, &result.firstFrame,
              askDecoder);
  EXPECT_EQ(cleared, 0);
  result.channels = file.m_channelCount;
  result.sampleRate = file.m_sampleRate;
  result.kind = file.GetKind();
  result.length = file.GetLength();
  // A read that gives no properties has no sample format to compare, so the float flag is expected
  // just where channels were found.
  if (result.channels)
  {
    EXPECT_EQ(file.m_formatFlags, int32_t(EFormatFloat32));
  }
  return result;
}

// Gives a test its own temporary folder, deleted with the fixture object, and routes user warnings
// into s_warnings while the test runs.
class Mp3TagsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A failed assertion in SetUp keeps the test body from running, so no path is built on a
    // folder that was not created.
    ASSERT_TRUE(folder.isValid());
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  // Runs even when an ASSERT has left the body early, so the hook does not stay installed for
  // later tests.
  void TearDown() override { SetWarnUserCallback(nullptr); }

  QString Path(QString const& name) const { return folder.filePath(name); }
  // lame's CBR MP3 of a one-second sine, without tags.
  QString MakeMp3(QString const& name, int rate, int channels, QStringList const& options)
  {
    // An empty string reports a missing tool as well as a failed conversion, so callers assert
    // that the path is not empty before using it.
    if (!HasTool("lame") || !HasTool("sox"))
      return QString();
    // The wave stays in the folder beside the MP3, which matters to tests that count the files
    // there.
    QString const wave = Path(name + ".wav");
    QString const mp3 = Path(name + ".mp3");
    if (!MakeSine(wave, rate, channels, 1.0) || !LameEncode(wave, mp3, options))
      return QString();
    return mp3;
  }
  QTemporaryDir folder;
};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and not the test. The last statement has no semicolon, as the caller
// writes it.
#define REQUIRE_TOOLS()                                                                                      \
  if (!HasTool("lame"))                                                                                      \
    GTEST_SKIP() << "skipped: package lame missing";                                                         \
  if (!HasTool("sox"))                                                                                       \
  GTEST_SKIP() << "skipped: package sox missing"
} // namespace

TEST(Mp3FrameHeaderTest, HeadersAreFoundAndReadAsTheStandardGivesThem)
{
  struct TCase
  {
    QByteArray bytes;
    // End of the offsets at which a header may begin, not of the bytes that may be read. With 11
    // bytes and a header at offset 7, an end of 8 finds it and an end of 7 does not.
    int searchEnd;
    int found;
    // MPEG-2.5 is given as version 25, and bit rates are in bits per second.
    int version, layer, bitRate, sampleRate;
    bool mono;
  };
  // The first row traced: in FB the version bits 11 mean MPEG-1 and the layer bits 01 Layer III;
  // in 90 the upper half, 9, selects 128 kbit/s and the next two bits, 00, select 44100 Hz; the
  // upper two bits of 64 are 01, joint stereo, hence not mono.
  TCase const cases[] = {
      {QByteArray("\xFF\xFB\x90\x64", 4), 4, 0, 1, 3, 128000, 44100, false},
      // MPEG-2 and MPEG-2.5 Layer III take the second row of the bit-rate table and the lower rates.
      {QByteArray("\xFF\xF3\x40\xC4", 4), 4, 0, 2, 3, 32000, 22050, true},
      {QByteArray("\xFF\xE3\x20\xC4", 4), 4, 0, 25, 3, 16000, 11025, true},
      {QByteArray("\xFF\xFD\x94\x00", 4), 4, 0, 1, 2, 160000, 48000, false},
      {QByteArray("\xFF\xFF\xA4\x00", 4), 4, 0, 1, 1, 320000, 48000, false},
      // Free format has no bit rate.
      {QByteArray("\xFF\xFB\x00\x64", 4), 4, 0, 1, 3, 0, 44100, false},
      // Bit-rate index 15, sample-rate index 3 and a broken sync are no headers.
      {QByteArray("\xFF\xFB\xF0\x64", 4), 4, -1, 0, 0, 0, 0, false},
      {QByteArray("\xFF\xFB\x9C\x64", 4), 4, -1, 0, 0, 0, 0, false},
      {QByteArray("\xFF\xDB\x90\x64", 4), 4, -1, 0, 0, 0, 0, false},
      // A header beginning at the block's last byte is tested with the bytes after the block; one that
      // the bytes end inside is not taken.
      {QByteArray(7, '\0') + QByteArray("\xFF\xFB\x90\x64", 4), 8, 7, 1, 3, 128000, 44100, false},
      {QByteArray(7, '\0') + QByteArray("\xFF\xFB\x90", 3), 8, -1, 0, 0, 0, 0, false},
      {QByteArray(7, '\0') + QByteArray("\xFF\xFB\x90\x64", 4), 7, -1, 0, 0, 0, 0, false},
  };
  for (TCase const& c : cases)
  {
    int const found = FindMpegFrameHeader(c.bytes.constData(), c.bytes.size(), c.searchEnd);
    ASSERT_EQ(found, c.found) << c.bytes.toHex().toStdString();
    // Rows without a header end here, so the zeros in their remaining columns are not compared.
    if (found < 0)
      continue;
    TMpegFrameHeader header;
    // Parsing starts at the offset found, not at the start of the bytes; a wrong offset would show
    // up here as a failed parse or as wrong fields.
    ASSERT_TRUE(
        ParseMpegFrameHeader(reinterpret_cast<unsigned char const*>(c.bytes.constData()) + found, header));
    EXPECT_EQ(header.version, c.version) << c.bytes.toHex().toStdString();
    EXPECT_EQ(header.layer, c.layer) << c.bytes.toHex().toStdString();
    EXPECT_EQ(header.bitRate, c.bitRate) << c.bytes.toHex().toStdString();
    EXPECT_EQ(header.sampleRate, c.sampleRate) << c.bytes.toHex().toStdString();
    EXPECT_EQ(header.mono, c.mono) << c.bytes.toHex().toStdString();
  }
}

TEST_F(Mp3TagsTest, MalformedBytesGiveNoPropertiesOrFewerTagsAndNeverAReadPastTheFile)
{
  QByteArray const header("\xFF\xFB\x90\x64", 4);
  // A complete ID3v2.3 header whose size field is 0, so nothing belongs to the tag but these ten
  // bytes.
  QByteArray const emptyId3("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
  // ID3v2 sizes use seven bits of a byte, so 7F 7F claims 127 * 128 + 127 = 16383 bytes, far more
  // than the 100 that follow in the case below.
  QByteArray const tooLongId3("ID3\x03\x00\x00\x00\x00\x7F\x7F", 10);
  struct TCase
  {
    char const* what;
    QByteArray bytes;
    int channels;
    int tags;
    int64_t firstFrame;
  };
  // 3000 headers of four bytes give 12000 bytes with a header at every fourth one; the first must
  // win.
  QByteArray repeatedHeaders;
  for (int i = 0; i < 3000; ++i)
    repeatedHeaders += header;
  // Some rows need their numbers. The 500 empty ID3 headers make 5000 bytes and still count as no
  // tag. After 4093 zeros the header takes bytes 4093 to 4096, so its last byte lies beyond the
  // first 4096 and the search has to join bytes across that boundary. In the last row the tag is
  // kept although no frame follows it.
  TCase const cases[] = {
      {"empty", QByteArray(), 0, 0, -1},
      {"one byte", QByteArray("\xFF", 1), 0, 0, -1},
      {"two bytes", QByteArray("\xFF\xFB", 2), 0, 0, -1},
      {"three bytes", QByteArray("\xFF\xFB\x90", 3), 0, 0, -1},
      {"a header alone", header, 2, 0, 0},
      {"ID3 headers only", emptyId3.repeated(500), 0, 0, -1},
      {"a tag claiming more than the file", tooLongId3 + QByteArray(100, 'x'), 0, 0, -1},
      {"sync bytes everywhere", QByteArray(20000, '\xFF'), 0, 0, -1},
      {"headers everywhere", repeatedHeaders, 2, 0, 0},
      {"a header in the last bytes of the first block",
       QByteArray(4093, '\0') + header + QByteArray(50, '\0'), 2, 0, 4093},
      {"a header cut by the end of the file", QByteArray(5000, '\0') + header.left(3), 0, 0, -1},
      {"a tag, then a header cut off", Id3v23Tag("t") + header.left(2), 0, 1, -1},
  };
  for (TCase const& c : cases)
  {
    QString const path = Path("bad.mp3");
    WriteAll(path, c.bytes);
    TTagsRead const read = Read(path);
    EXPECT_EQ(read.channels, c.channels) << c.what;
    EXPECT_EQ(read.tags.size(), c.tags) << c.what;
    EXPECT_EQ(read.firstFrame, c.firstFrame) << c.what;
  }
  // A "TAG" in the last 128 bytes that begins inside the ID3v2 tag is no trailer.
  QByteArray inside = Id3v23Tag(QByteArray(300, 'x')) + header + QByteArray(20, '\0');
  // Behind the tag stand 4 + 20 = 24 bytes, so a mark 128 bytes before the end falls 104 bytes
  // before the end of the tag and overwrites part of its content.
  inside.replace(inside.size() - 128, 3, "TAG");
  WriteAll(Path("inside.mp3"), inside);
  TTagsRead const read = Read(Path("inside.mp3"));
  EXPECT_EQ(read.tags.size(), 1);
  // The frame begins right behind the tag, at the 24 bytes of header and zeros. Had the mark been
  // taken for a trailer, there would also be a second tag.
  EXPECT_EQ(read.firstFrame, inside.size() - 24);
  // A size claimed past the end of the file reads what is there.
  WriteAll(Path("bad.mp3"), header + QByteArray(200, '\0'));
  // The cast comes before the shift because 1 << 40 does not fit an int.
  EXPECT_EQ(Read(Path("bad.mp3"), false, int64_t(1) << 40).channels, 2);
}

TEST_F(Mp3TagsTest, TwoId3v2TagsAndAnId3v1TrailerComeOutAsThreeBlocksInFileOrder)
{
  REQUIRE_TOOLS();
  QString const plain = MakeMp3("plain", 44100, 2, {"-b", "128", "--cbr"});
  ASSERT_FALSE(plain.isEmpty());
  QByteArray const first = Id3v23Tag("First");
  QByteArray const second = Id3v23Tag("Second title");
  QByteArray const trailer = Id3v1Record("Trailer");
  QString const tagged = Path("tagged.mp3");
  WriteAll(tagged, first + second + ReadAll(plain) + trailer);
  TTagsRead const read = Read(tagged);
  // Whole blocks are compared, with their headers, so a tag that is cut short, merged with its
  // neighbour or returned out of order fails here.
  EXPECT_EQ(read.tags, (QList<QByteArray>{first, second, trailer}));
  // Counted from the start of the file, so both leading tags are included.
  EXPECT_EQ(read.firstFrame, first.size() + second.size());
  EXPECT_EQ(read.channels, 2);
  EXPECT_EQ(read.sampleRate, 44100);
  EXPECT_EQ(read.bitRate, 128000);
  EXPECT_EQ(read.kind, int(EFileTypeMpeg3));
  // The length covers the tags too, not just the audio between them.
  EXPECT_EQ(read.length, QFileInfo(tagged).size());
}

TEST_F(Mp3TagsTest, LameFilesOfTheLowerMpegVersionsAreRecognisedFromTheirHeaders)
{
  REQUIRE_TOOLS();
  struct TCase
  {
    int rate;
    int channels;
    QStringList options;
    int bitRate;
  };
  TCase const cases[] = {
      {22050, 1, {"-b", "32", "--cbr", "-m", "m"}, 32000}, // MPEG-2
      {11025, 1, {"-b", "16", "--cbr", "-m", "m"}, 16000}, // MPEG-2.5
      {24000, 2, {"-b", "64", "--cbr", "-m", "s"}, 64000}, // MPEG-2, stereo
  };
  for (TCase const& c : cases)
  {
    QString const mp3 = MakeMp3(QString("rate%1").arg(c.rate), c.rate, c.channels, c.options);
    ASSERT_FALSE(mp3.isEmpty());
    TTagsRead const read = Read(mp3);
    EXPECT_EQ(read.sampleRate, c.rate);
    EXPECT_EQ(read.channels, c.channels);
    EXPECT_EQ(read.bitRate, c.bitRate);
    EXPECT_EQ(read.kind, int(EFileTypeMpeg3));
    // Zero, together with the empty tag list below, shows that the file begins directly with a
    // frame.
    EXPECT_EQ(read.firstFrame, 0);
    EXPECT_TRUE(read.tags.isEmpty());
  }
  // A truncated last frame changes nothing of the properties.
  QString const whole = MakeMp3("cut", 44100, 2, {"-b", "128", "--cbr"});
  ASSERT_FALSE(whole.isEmpty());
  QByteArray const bytes = ReadAll(whole);
  // A 128 kbit/s frame at 44100 Hz has 144 * 128000 / 44100, about 418 bytes, so taking off 200
  // cuts into the last frame and leaves those before it whole.
  WriteAll(whole, bytes.left(bytes.size() - 200));
  TTagsRead const cut = Read(whole);
  EXPECT_EQ(cut.channels, 2);
  EXPECT_EQ(cut.sampleRate, 44100);
}

TEST_F(Mp3TagsTest, AFreeFormatStreamGetsNoPropertiesFromItsHeaderAlone)
{
  QByteArray const freeHeader("\xFF\xFB\x00\x64", 4);
  WriteAll(Path("free.mp3"), freeHeader + QByteArray(1000, '\0'));
  TTagsRead const read = Read(Path("free.mp3"));
  EXPECT_EQ(read.channels, 0);
  // The preset was -1, so this 0 is the header's own answer. The header is found, as the first
  // frame at 0 shows, yet it yields no channels.
  EXPECT_EQ(read.bitRate, 0);
  EXPECT_EQ(read.firstFrame, 0);
}

namespace
{
// Builds the metadata block that UpdateMp3Tags takes, with one chunk for either kind of tag.
// Passing an empty array asks for a file without that tag, as the update test shows when the old
// trailer disappears.
QByteArray BlockOf(QByteArray const& id3v2, QByteArray const& id3v1)
{
  QByteArray block;
  SetMetaDataChunk(id3v2, block, "id3 ");
  SetMetaDataChunk(id3v1, block, "id31");
  return block;
}

// Relies on the exit status of cmp, which is 0 just for identical files; a file that cannot be
// read therefore counts as different.
bool SameBytes(QString const& a, QString const& b)
{
  return ToolSucceeds(QStringLiteral("cmp"), {a, b});
}
} // namespace

TEST_F(Mp3TagsTest, AnUpdateWritesTheNewTagsAroundTheUnchangedAudioAndKeepsThePermissions)
{
  REQUIRE_TOOLS();
  if (!HasPythonModule("mutagen"))
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  QString const mp3 = MakeMp3("song", 44100, 2, {"-b", "128", "--cbr"});
  ASSERT_FALSE(mp3.isEmpty());
  // Taken before mutagen adds its tags, so this is the bare audio that later updates are measured
  // against.
  QByteArray const audio = ReadAll(mp3);
  WriteAll(Path("audio.bin"), audio);
  // v1=2 makes mutagen create an ID3v1 record where there is none, so the file starts with both
  // kinds of tag and the first update has a trailer to remove.
  ASSERT_TRUE(ToolSucceeds(
      SystemPython(), {"-c",
                       "import sys\nfrom mutagen.id3 import ID3, TIT2\nt = ID3()\n"
                       "t.add(TIT2(encoding=3, text='Old title'))\nt.save(sys.argv[1], v1=2, v2_version=3)\n",
                       mp3}));
  QByteArray const tagged = ReadAll(mp3);
  ASSERT_TRUE(tagged.startsWith("ID3"));
  ASSERT_EQ(tagged.right(128).left(3), QByteArray("TAG"));
  // A mode that a newly created file would not usually get. As the update replaces the file by
  // another one, the mode survives only if it is carried over.
  ASSERT_EQ(::chmod(mp3.toUtf8().constData(), 0640), 0);

  // New ID3v2, no ID3v1: the tag, the audio bytes as they were, no trailer.
  QByteArray const newTag = Id3v23Tag("A new and longer title");
  ASSERT_TRUE(UpdateMp3Tags(TFileName(mp3), BlockOf(newTag, QByteArray())));
  QByteArray const updated = ReadAll(mp3);
  ASSERT_TRUE(updated.startsWith(newTag));
  // Runs to the end of the file, so a trailer left behind would make the comparison fail as well.
  WriteAll(Path("after.bin"), updated.mid(newTag.size()));
  EXPECT_TRUE(SameBytes(Path("audio.bin"), Path("after.bin")));
  struct stat info;
  ASSERT_EQ(::stat(mp3.toUtf8().constData(), &info), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // Both kinds: the ID3v1 record goes behind the audio; mutagen reads both.
  QByteArray const record = Id3v1Record("Trailer title");
  ASSERT_TRUE(UpdateMp3Tags(TFileName(mp3), BlockOf(Id3v23Tag("Second"), record)));
  QByteArray const both = ReadAll(mp3);
  EXPECT_EQ(both.right(128), record);
  // The second argument of mid is a length, so both the tag in front and the 128 bytes of the
  // record are taken off the size.
  WriteAll(Path("after.bin"),
           both.mid(Id3v23Tag("Second").size(), both.size() - 128 - Id3v23Tag("Second").size()));
  EXPECT_TRUE(SameBytes(Path("audio.bin"), Path("after.bin")));
  QByteArray const said =
      ToolOutput(SystemPython(),
                 {"-c",
                  "import sys\nfrom mutagen.id3 import ID3\nfrom mutagen.mp3 import MP3\n"
                  "print(ID3(sys.argv[1])['TIT2'].text[0]); print(int(MP3(sys.argv[1]).info.sample_rate))\n",
                  mp3});
  EXPECT_EQ(said, QByteArray("Second\n44100\n"));
  EXPECT_TRUE(s_warnings.isEmpty());
  // No temporary file stays beside it.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(Mp3TagsTest, AFileWithoutAFrameHeaderIsLeftUntouchedWithoutAWord)
{
  // The filler holds no FF byte, so no frame sync can be found in it.
  QByteArray const bytes = Id3v23Tag("Only a tag") + QByteArray(6000, '\x11');
  WriteAll(Path("noaudio.mp3"), bytes);
  // Refusal is told by the return value alone; the file must stay byte for byte the same and no
  // warning may be raised.
  EXPECT_FALSE(UpdateMp3Tags(TFileName(Path("noaudio.mp3")), BlockOf(Id3v23Tag("New"), QByteArray())));
  EXPECT_EQ(ReadAll(Path("noaudio.mp3")), bytes);
  EXPECT_TRUE(s_warnings.isEmpty());
  // A "TAG" inside the old ID3v2 tag is no trailer: the audio after the tag stays whole.
  QByteArray const audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(20, '\x33');
  QByteArray inside = Id3v23Tag(QByteArray(300, 'x')) + audio;
  // The same layout as in the reading test: 24 bytes of audio put the mark inside the old tag.
  // Cutting 128 bytes off the end here would lose the audio.
  inside.replace(inside.size() - 128, 3, "TAG");
  WriteAll(Path("inside.mp3"), inside);
  ASSERT_TRUE(UpdateMp3Tags(TFileName(Path("inside.mp3")), BlockOf(Id3v23Tag("New"), QByteArray())));
  EXPECT_EQ(ReadAll(Path("inside.mp3")), Id3v23Tag("New") + audio);
  // Removed so that the count at the end covers noaudio.mp3 and tiny.mp3 and would reveal a
  // leftover.
  QFile::remove(Path("inside.mp3"));
  WriteAll(Path("tiny.mp3"), QByteArray("\xFF\xFB\x90", 3));
  EXPECT_FALSE(UpdateMp3Tags(TFileName(Path("tiny.mp3")), BlockOf(Id3v23Tag("New"), QByteArray())));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(Mp3TagsTest, AFolderThatTakesNoNewFileLeavesTheOriginalAndNoTemporaryFile)
{
  REQUIRE_TOOLS();
  QString const mp3 = MakeMp3("shut", 44100, 2, {"-b", "128", "--cbr"});
  ASSERT_FALSE(mp3.isEmpty());
  // A folder of its own keeps the wave and the source MP3 out of the listing checked below.
  QDir().mkpath(Path("box"));
  QString const inside = Path("box/song.mp3");
  QByteArray const bytes = Id3v23Tag("Old") + ReadAll(mp3) + Id3v1Record("Old");
  WriteAll(inside, bytes);
  {
    // The guard lives just for this block, so the checks and the removal of the temporary folder
    // come after it is gone.
    TShutFolder const shut{TFileName(Path("box"))};
    // Where the folder still takes new files the refusal cannot be provoked, so the test is
    // skipped instead of failing.
    if (!shut.IsShut())
      GTEST_SKIP() << "the folder could not be shut here";
    EXPECT_FALSE(UpdateMp3Tags(TFileName(inside), BlockOf(Id3v23Tag("New"), Id3v1Record("New"))));
  }
  EXPECT_EQ(ReadAll(inside), bytes);
  EXPECT_EQ(QDir(Path("box")).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
  // Refused before anything is written, naming the folder.
  ASSERT_EQ(s_warnings.size(), 1);
  // The size is asserted first because front() on an empty list is undefined.
  EXPECT_TRUE(s_warnings.front().startsWith("The folder \"")) << s_warnings.front().toStdString();
  EXPECT_TRUE(s_warnings.front().contains(Path("box"))) << s_warnings.front().toStdString();
}

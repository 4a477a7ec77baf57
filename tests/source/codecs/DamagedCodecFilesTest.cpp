// Damaged compressed files, made here from sox, lame, flac, wavpack and ffmpeg outputs and patched,
// opened as a document opens them. Where the file's own tool finds an error and nothing decodes,
// the user gets one message with the damaged-data text naming the file and no document; a file that decodes
// in part (cut, or noise over its middle) opens with what decodes and the malformed-header notice once, and
// the intact files open without a word. The fixtures also seed the decoders' fuzz targets
// (VARNELO_WRITE_FUZZ_SEEDS names the corpus folder).
#include "../audiofile/WaveTestSupport.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/codecs/aac/AacModule.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/codecs/wavpack/WavPackModule.h"
#include "support/FileBytes.h"
#include "support/TScopedTempFolder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace
{
QStringList s_warnings;
QStringList s_notices;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

void RecordNotice(QString const& text, char const*)
{
  s_notices << text;
}

// Reproducible bytes that no encoder wrote.
QByteArray Noise(int count)
{
  QByteArray bytes(count, '\0');
  uint32_t state = 0x2545f491u;
  for (char& byte : bytes)
  {
    state = state * 1664525u + 1013904223u;
    byte = char(state >> 24);
  }
  return bytes;
}

// The offset of the first audio frame of a FLAC file: after its last metadata block.
int FlacAudioStart(QByteArray const& bytes)
{
  int at = 4;
  for (;;)
  {
    if (at + 4 > bytes.size())
      return -1;
    auto const header = uint8_t(bytes[at]);
    int const length =
        (uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]);
    at += 4 + length;
    if (header & 0x80)
      return at;
  }
}

// The offset of an Ogg Vorbis file's first audio page: the first page with a granule position past 0.
int OggAudioStart(QByteArray const& bytes)
{
  for (int at = bytes.indexOf("OggS"); at >= 0 && at + 14 <= bytes.size(); at = bytes.indexOf("OggS", at + 4))
    if (qFromLittleEndian<qint64>(bytes.constData() + at + 6) > 0)
      return at;
  return bytes.size();
}

class DamagedCodecFilesTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    if (BindMp3DecoderLibrary() && !FindFioPlugin(EFileTypeMpeg3))
      RegisterMp3Plugin();
    if (!FindFioPlugin(33))
      RegisterFioPlugin(&InitFlacPlugin);
    if (!FindFioPlugin(EFileTypeWavPack))
      RegisterWavPackPlugin();
    if (!FindFioPlugin(EFileTypeMpeg4))
      RegisterAacPlugin();
    if (!FindFioPlugin(EFileTypeOggVorbis))
      RegisterOggVorbisPlugin();
  }
  static void TearDownTestSuite()
  {
    DestroyFioPlugins();
    EndFlacLibrary();
  }
  void SetUp() override
  {
    // Every case starts from sox's source; the other tools are each case's own (ToolsFor).
    if (!Missing({"sox"}).isEmpty())
      GTEST_SKIP() << "skipped: sox missing";
    ASSERT_TRUE(m_dir.isValid());
    s_warnings.clear();
    s_notices.clear();
    SetWarnUserCallback(&RecordWarning);
    m_host = GetAudioFileHost();
    TAudioFileHost counting = m_host;
    counting.exclamation = &RecordNotice;
    InstallAudioFileHost(counting);
    m_warnOption = g_audioFileOptions.WarnOnMalformedHeader;
    g_audioFileOptions.WarnOnMalformedHeader = true;
    ASSERT_EQ(0, RunTool("sox", {"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", Path("source.wav"),
                                 "synth", "3", "sine", "440", "sine", "660", "gain", "-3"})
                     .exitCode);
  }
  void TearDown() override
  {
    SetWarnUserCallback(nullptr);
    InstallAudioFileHost(m_host);
    g_audioFileOptions.WarnOnMalformedHeader = m_warnOption;
    DeleteCondemnedAudioFiles();
  }
  QString Path(QString const& name) const { return m_dir.filePath(name); }

  // The tools a file of this name needs: its encoder and, when judged, the tool that reads it back.
  static QStringList ToolsFor(QString const& name, bool judged = true)
  {
    QStringList tools;
    if (name.endsWith(".mp3"))
      tools << "lame" << (judged ? "ffmpeg" : "");
    else if (name.endsWith(".flac"))
      tools << "flac";
    else if (name.endsWith(".wv"))
      tools << "wavpack" << (judged ? "wvunpack" : "");
    else if (name.endsWith(".ogg"))
      tools << "oggenc" << (judged ? "ffmpeg" : "");
    else
      tools << "ffmpeg";
    tools.removeAll(QString());
    return tools;
  }
  static QStringList Missing(QStringList const& tools)
  {
    QStringList missing;
    for (QString const& tool : tools)
      if (QStandardPaths::findExecutable(tool).isEmpty())
        missing << tool;
    return missing;
  }
  // True when a tool of the case is missing: the case is left out and named, and the test ends with
  // SkipLeftOut.
  bool LeftOut(QString const& name, QStringList const& tools)
  {
    QStringList const missing = Missing(tools);
    if (!missing.isEmpty())
      m_leftOut << name + " (" + missing.join(", ") + " missing)";
    return !missing.isEmpty();
  }

  // The encoder's output of the source.
  QByteArray Encoded(QString const& name)
  {
    QString const path = Path(name);
    QString const source = Path("source.wav");
    TToolRun made;
    if (name.endsWith(".mp3"))
      made =
          RunTool("lame", {"--quiet", "-b", "128", "--cbr", "--id3v2-only", "--tt", "Damaged", source, path});
    else if (name.endsWith(".flac"))
      made = RunTool("flac", {"-s", "-f", "-o", path, source});
    else if (name.endsWith(".wv"))
      made = RunTool("wavpack", {"-q", "-y", source, "-o", path});
    else if (name.endsWith(".ogg"))
      made = RunTool("oggenc", {"-Q", "-q", "4", "-o", path, source});
    else
      made = RunTool("ffmpeg", {"-v", "error", "-y", "-i", source, "-c:a", "aac", "-b:a", "128k", path});
    EXPECT_EQ(made.exitCode, 0) << name.toStdString() << ": " << made.err.constData();
    return ReadAll(path);
  }

  // Opened as a document opens it (the user told), released at once.
  bool Opens(QString const& path, int64_t* frames = nullptr)
  {
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, true);
    if (!file)
      return false;
    if (frames)
      *frames = file->GetLength();
    ReleaseAudioFileObject(file);
    return true;
  }

  // The file's own tool finds an error in it.
  static bool ToolFindsAnError(QString const& path)
  {
    TToolRun result;
    if (path.endsWith(".flac"))
      result = RunTool("flac", {"-t", "-s", path});
    else if (path.endsWith(".wv"))
      result = RunTool("wvunpack", {"-q", "-v", path});
    else
      result = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    return result.exitCode != 0 || !result.err.trimmed().isEmpty();
  }

  // Keeps the fixture as a seed of the fuzz target when asked.
  void Seed(char const* target, QString const& name, QByteArray const& bytes)
  {
    QByteArray const corpus = qgetenv("VARNELO_WRITE_FUZZ_SEEDS");
    if (corpus.isEmpty())
      return;
    QString const folder = QString::fromUtf8(corpus) + "/" + target;
    QDir().mkpath(folder);
    WriteAll(folder + "/damaged-" + name, bytes);
  }

  QStringList m_leftOut;
  QTemporaryDir m_dir;
  TScopedTempFolder const m_temp{Path("temp")};
  TAudioFileHost m_host;
  bool m_warnOption = true;
};
} // namespace

TEST_F(DamagedCodecFilesTest, AFileWithNothingToDecodeGivesTheDecodingMessageAndNoDocument)
{
  struct TCase
  {
    char const* name;
    char const* base;
    char const* fuzzTarget;
    std::function<QByteArray(QByteArray)> patch;
  };
  TCase const cases[] = {
      {"cut100.mp3", "base.mp3", "Mp3DecodeFuzz", [](QByteArray b) { return b.left(100); }},
      {"layer1.mp3", "base.mp3", "Mp3DecodeFuzz",
       [](QByteArray b)
       {
         // Every frame header says layer I.
         for (int i = 0; i + 1 < b.size(); ++i)
           if (uint8_t(b[i]) == 0xff && (uint8_t(b[i + 1]) & 0xe6) == 0xe2)
             b[i + 1] = char(uint8_t(b[i + 1]) | 0x06);
         return b;
       }},
      {"bits9.flac", "base.flac", "FlacWrapperFuzz",
       [](QByteArray b)
       {
         // Bits per sample minus one, 8: the low bit of byte 20 and the high nibble of byte 21.
         b[20] = char(uint8_t(b[20]) & 0xfe);
         b[21] = char((uint8_t(b[21]) & 0x0f) | 0x80);
         return b;
       }},
      {"metadata.flac", "base.flac", "FlacWrapperFuzz",
       [](QByteArray b) { return b.left(FlacAudioStart(b)); }},
      {"stco.m4a", "base.m4a", "Mp4AtomWalkFuzz",
       [](QByteArray b)
       {
         int const stco = b.indexOf("stco");
         if (stco < 0)
           return QByteArray();
         int const count = qFromBigEndian<quint32>(b.constData() + stco + 8);
         for (int i = 0; i < count && stco + 12 + 4 * i + 4 <= b.size(); ++i)
           qToBigEndian<quint32>(0x7ffffff0u - quint32(i), b.data() + stco + 12 + 4 * i);
         return b;
       }},
      {"subblock.wv", "base.wv", "WavPackReaderFuzz",
       [](QByteArray b)
       {
         // The first sub-block after the 32-byte block header: a large one of 2^24 - 1 words.
         b[32] = char(uint8_t(b[32]) | 0x80);
         b[33] = b[34] = b[35] = char(0xff);
         return b;
       }},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (LeftOut(c.name, ToolsFor(c.base)))
      continue;
    QString const base = Path(c.base);
    bool const made = QFile::exists(base);
    QByteArray bytes = made ? ReadAll(base) : Encoded(c.base);
    ASSERT_GT(bytes.size(), 1000);
    if (!made)
    {
      // The intact file opens whole and without a word.
      s_warnings.clear();
      s_notices.clear();
      int64_t frames = 0;
      EXPECT_TRUE(Opens(base, &frames)) << s_warnings.join('\n').toStdString();
      EXPECT_GE(frames, 3 * 44100);
      EXPECT_TRUE(s_warnings.isEmpty() && s_notices.isEmpty()) << c.base;
    }
    bytes = c.patch(bytes);
    ASSERT_FALSE(bytes.isEmpty());
    QString const path = Path(c.name);
    WriteAll(path, bytes);
    Seed(c.fuzzTarget, c.name, bytes);
    EXPECT_TRUE(ToolFindsAnError(path));
    s_warnings.clear();
    s_notices.clear();
    EXPECT_FALSE(Opens(path));
    EXPECT_EQ(s_warnings, QStringList{DamagedDecodingText(TFileName(path).qString())});
    EXPECT_TRUE(s_notices.isEmpty()) << s_notices.join('\n').toStdString();
    EXPECT_EQ(ReadAll(path), bytes);
  }
  if (!m_leftOut.isEmpty())
    GTEST_SKIP() << "skipped: " << m_leftOut.join("; ").toStdString();
}

// A stream cut at half whose header gives its exact length opens with what decodes and the notice.
TEST_F(DamagedCodecFilesTest, AFlacOrWavPackCutAtHalfOpensWithWhatDecodesAndTheNoticeOnce)
{
  for (QString const name : {"base.flac", "base.wv"})
  {
    SCOPED_TRACE(name.toStdString());
    if (LeftOut(name, ToolsFor(name)))
      continue;
    QByteArray const base = Encoded(name);
    QString const path = Path("half-" + name);
    WriteAll(path, base.left(base.size() / 2));
    EXPECT_TRUE(ToolFindsAnError(path));
    s_warnings.clear();
    s_notices.clear();
    int64_t frames = 0;
    ASSERT_TRUE(Opens(path, &frames)) << s_warnings.join('\n').toStdString();
    EXPECT_GT(frames, 3 * 44100 / 4);
    EXPECT_LT(frames, 3 * 44100 * 3 / 4);
    EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
    EXPECT_EQ(s_notices, QStringList{WaveMalformedHeaderText()});
  }
  if (!m_leftOut.isEmpty())
    GTEST_SKIP() << "skipped: " << m_leftOut.join("; ").toStdString();
}

TEST_F(DamagedCodecFilesTest, AnMp3DamagedInPartOpensWithWhatDecodesAndTheNoticeOnce)
{
  if (LeftOut("base.mp3", ToolsFor("base.mp3", false)))
    GTEST_SKIP() << "skipped: " << m_leftOut.join("; ").toStdString();
  QByteArray const base = Encoded("base.mp3");
  int64_t whole = 0;
  ASSERT_TRUE(Opens(Path("base.mp3"), &whole));
  EXPECT_TRUE(s_notices.isEmpty());
  EXPECT_GE(whole, 3 * 44100);
  struct TCase
  {
    char const* name;
    QByteArray bytes;
    int64_t least;
    int64_t most;
    bool toolError; // ffmpeg decodes a file cut at a frame's end without a word
  };
  int const middle = base.size() / 2;
  TCase const cases[] = {
      // Cut at half: about half the frames.
      {"half.mp3", base.left(middle), whole / 2 - 4608, whole / 2 + 4608, false},
      // 4000 bytes of noise over the middle: the rest decodes.
      {"noise.mp3", base.left(middle) + Noise(4000) + base.mid(middle + 4000), whole * 3 / 4, whole + 1152,
       true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (LeftOut(c.name, ToolsFor(c.name, c.toolError)))
      continue;
    QString const path = Path(c.name);
    WriteAll(path, c.bytes);
    Seed("Mp3DecodeFuzz", c.name, c.bytes);
    if (c.toolError)
    {
      EXPECT_TRUE(ToolFindsAnError(path));
    }
    s_warnings.clear();
    s_notices.clear();
    int64_t frames = 0;
    ASSERT_TRUE(Opens(path, &frames)) << s_warnings.join('\n').toStdString();
    EXPECT_GE(frames, c.least);
    EXPECT_LE(frames, c.most);
    EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
    EXPECT_EQ(s_notices, QStringList{WaveMalformedHeaderText()});
  }
  if (!m_leftOut.isEmpty())
    GTEST_SKIP() << "skipped: " << m_leftOut.join("; ").toStdString();
}

// The user's cancel of the "Decoding audio data" progress opens nothing and says nothing.
TEST_F(DamagedCodecFilesTest, ACancelledDecodingIsSilent)
{
  struct TCancellingDisplay : TScopedProgressBar::TDisplay
  {
    void Show(QObject*, QString const& text, int64_t, int, bool) override { shown << text; }
    bool Advance(int64_t) override { return false; }
    void Hide() override {}
    QStringList shown;
  } display;
  if (LeftOut("base.flac", ToolsFor("base.flac", false)))
    GTEST_SKIP() << "skipped: " << m_leftOut.join("; ").toStdString();
  Encoded("base.flac");
  TScopedProgressBar::InstallDisplay(&display);
  bool const opened = Opens(Path("base.flac"));
  TScopedProgressBar::InstallDisplay(nullptr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(display.shown, QStringList{"Decoding audio data"});
  EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
  EXPECT_TRUE(s_notices.isEmpty());
  // Asked again without the cancel, it opens.
  EXPECT_TRUE(Opens(Path("base.flac")));
}

// Damage inside a stream the decoder reads past (noise over or between its frames) or a stream cut
// where a frame ends: what decodes opens, with the notice once.
TEST_F(DamagedCodecFilesTest, DamageInTheMiddleOpensWithWhatDecodesAndTheNoticeOnce)
{
  struct TCase
  {
    char const* name;
    char const* base;
    std::function<QByteArray(QByteArray)> patch;
  };
  auto const over = [](QByteArray b)
  { return b.left(b.size() / 2) + Noise(4000) + b.mid(b.size() / 2 + 4000); };
  auto const inserted = [](QByteArray b) { return b.left(b.size() / 2) + Noise(4000) + b.mid(b.size() / 2); };
  TCase const cases[] = {
      {"noise-over.flac", "base.flac", over},
      {"noise-in.flac", "base.flac", inserted},
      {"noise-over.wv", "base.wv", over},
      {"noise-in.wv", "base.wv", inserted},
      {"noise-in.mp3", "base.mp3", inserted},
      {"frame-cut.mp3", "base.mp3",
       [](QByteArray b)
       {
         // Cut just before a frame header past the middle: every frame left is whole.
         for (int i = b.size() / 2; i + 1 < b.size(); ++i)
           if (uint8_t(b[i]) == 0xff && (uint8_t(b[i + 1]) & 0xe0) == 0xe0)
             return b.left(i);
         return QByteArray();
       }},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (LeftOut(c.name, ToolsFor(c.base)))
      continue;
    QString const base = Path(c.base);
    QByteArray const bytes = c.patch(QFile::exists(base) ? ReadAll(base) : Encoded(c.base));
    ASSERT_FALSE(bytes.isEmpty());
    QString const path = Path(c.name);
    WriteAll(path, bytes);
    EXPECT_TRUE(ToolFindsAnError(path) || QString(c.name).startsWith("frame-cut"));
    s_warnings.clear();
    s_notices.clear();
    int64_t frames = 0;
    ASSERT_TRUE(Opens(path, &frames)) << s_warnings.join('\n').toStdString();
    EXPECT_GT(frames, 3 * 44100 / 4);
    EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
    EXPECT_EQ(s_notices, QStringList{WaveMalformedHeaderText()});
  }
  if (!m_leftOut.isEmpty())
    GTEST_SKIP() << "skipped: " << m_leftOut.join("; ").toStdString();
}

// A file whose decoder refuses its data: one message, the damaged-data text naming the file, and no
// document.
TEST_F(DamagedCodecFilesTest, DataTheDecoderRefusesGivesTheDamagedTextWithTheName)
{
  struct TCase
  {
    char const* name;
    char const* base;
    char const* fuzzTarget;
    std::function<QByteArray(QByteArray)> patch;
  };
  TCase const cases[] = {
      {"random.mp3", "base.mp3", "Mp3DecodeFuzz", [](QByteArray) { return Noise(100000); }},
      {"cut300.mp3", "base.mp3", "Mp3DecodeFuzz", [](QByteArray b) { return b.left(300); }},
      // The three header packets whole, the audio cut away or replaced by noise.
      {"cut.ogg", "base.ogg", "OggVorbisHeadersFuzz", [](QByteArray b) { return b.left(OggAudioStart(b)); }},
      {"noise.ogg", "base.ogg", "OggVorbisHeadersFuzz",
       [](QByteArray b)
       {
         int const start = OggAudioStart(b);
         return b.left(start) + Noise(b.size() - start);
       }},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (LeftOut(c.name, ToolsFor(c.base)))
      continue;
    QString const base = Path(c.base);
    QByteArray const bytes = c.patch(QFile::exists(base) ? ReadAll(base) : Encoded(c.base));
    QString const path = Path(c.name);
    WriteAll(path, bytes);
    Seed(c.fuzzTarget, c.name, bytes);
    EXPECT_TRUE(ToolFindsAnError(path));
    s_warnings.clear();
    s_notices.clear();
    EXPECT_FALSE(Opens(path));
    EXPECT_EQ(s_warnings.join('\n').toStdString(),
              DamagedDecodingText(TFileName(path).qString()).toStdString());
    EXPECT_TRUE(s_notices.isEmpty()) << s_notices.join('\n').toStdString();
  }
  if (!m_leftOut.isEmpty())
    GTEST_SKIP() << "skipped: " << m_leftOut.join("; ").toStdString();
}

// A Wave of 7-bit samples is no format the program reads: one refusal, and no notice before it.
TEST_F(DamagedCodecFilesTest, ASevenBitWaveIsRefusedOnceWithoutTheNotice)
{
  QByteArray format;
  for (uint32_t const value : {1u, 2u})
    format.append(char(value & 0xff)).append(char(0));
  format.append(QByteArray::fromHex("44ac0000")); // 44100 Hz
  format.append(QByteArray::fromHex("88580100")); // bytes per second at one byte a frame
  format.append(QByteArray::fromHex("0100"
                                    "0700")); // block align 1, 7 bits
  QByteArray body = QByteArray("WAVEfmt ") + QByteArray::fromHex("10000000") + format + "data" +
                    QByteArray::fromHex("00100000") + QByteArray(4096, '\x21');
  QByteArray const bytes = QByteArray("RIFF") + QByteArray(4, '\0') + body;
  QByteArray file = bytes;
  qToLittleEndian<quint32>(quint32(body.size()), file.data() + 4);
  QString const path = Path("seven.wav");
  WriteAll(path, file);
  Seed("WaveReaderFuzz", "seven.wav", file);
  EXPECT_FALSE(Opens(path));
  ASSERT_EQ(s_warnings.size(), 1) << s_warnings.join('\n').toStdString();
  EXPECT_EQ(s_warnings.front().toStdString(),
            UnrecognizedFormatText(TFileName(path).qString()).toStdString());
  EXPECT_TRUE(s_notices.isEmpty()) << s_notices.join('\n').toStdString();
}

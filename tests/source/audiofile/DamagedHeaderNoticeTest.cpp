// Damaged headers that still open: an AIFF sample rate no repair brings into range, and a Wave or AIFF
// file cut inside its sample data. Each opens as a document opens it, with the malformed-header
// notice shown once through the host while the preference asks for it; the cut file's length is the
// whole frames present (sox decodes as many) and opening writes nothing. sox makes the base files.
#include "WaveTestSupport.h"

#include "source/audiofile/AiffFile.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/TAudioFile.h"
#include "support/FileBytes.h"

#include <memory>

namespace
{
int s_notices = 0;
QString s_noticeText;
QByteArray s_noticeKey;

void CountNotice(QString const& text, char const* key)
{
  ++s_notices;
  s_noticeText = text;
  s_noticeKey = key;
}

class DamagedHeaderNoticeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_host = GetAudioFileHost();
    TAudioFileHost counting = m_host;
    counting.exclamation = &CountNotice;
    InstallAudioFileHost(counting);
    m_warn = g_audioFileOptions.WarnOnMalformedHeader;
    g_audioFileOptions.WarnOnMalformedHeader = true;
    s_notices = 0;
  }
  void TearDown() override
  {
    InstallAudioFileHost(m_host);
    g_audioFileOptions.WarnOnMalformedHeader = m_warn;
  }
  QString Path(QString const& name) const { return m_dir.filePath(name); }

  // 4410 frames of a 16-bit stereo sine at 44100 Hz from sox.
  QByteArray SoxFile(QString const& name)
  {
    QString const path = Path(name);
    TToolRun const sox = RunTool(QStringLiteral("sox"),
                                 {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                  QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                  QStringLiteral("16"), path, QStringLiteral("synth"), QStringLiteral("0.1"),
                                  QStringLiteral("sine"), QStringLiteral("440")});
    EXPECT_EQ(sox.exitCode, 0) << sox.err.constData();
    TToolRun const frames =
        RunTool(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-s"), path});
    EXPECT_EQ(frames.out.trimmed(), "4410");
    return ReadAll(path);
  }

  // Opened as a document opens it; null when refused.
  std::unique_ptr<TAudioFile> Open(QString const& path)
  {
    bool isNew = false;
    return std::unique_ptr<TAudioFile>(GetOrOpenAudioFile(TFileName(path), &isNew, true, true));
  }

  // The whole frames of 16-bit stereo sox decodes from the file.
  static int64_t SoxFrames(QString const& path)
  {
    TToolRun const raw = RunTool(QStringLiteral("sox"),
                                 {path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-")});
    EXPECT_EQ(raw.exitCode, 0) << raw.err.constData();
    return raw.out.size() / 4;
  }

  QTemporaryDir m_dir;
  TAudioFileHost m_host;
  bool m_warn = true;
};
} // namespace

TEST_F(DamagedHeaderNoticeTest, AnAiffRateOutOfRangeOpensAt44100WithTheNotice)
{
  QByteArray const base = SoxFile(QStringLiteral("base.aiff"));
  int const comm = base.indexOf("COMM");
  ASSERT_GT(comm, 0);
  int const rateAt = comm + 8 + 8;
  struct TCase
  {
    char const* name;
    QByteArray rate; // the ten bytes of the extended value
    int32_t expectedRate;
    int notices;
  };
  TCase const cases[] = {
      {"rate bytes all zero", QByteArray(10, '\0'), 44100, 1},
      {"infinite", QByteArray::fromHex("7fff0000000000000000"), 44100, 1},
      {"not a number", QByteArray::fromHex("7fffc000000000000000"), 44100, 1},
      {"swapped, repaired", QByteArray::fromHex("0e40bb80000000000000"), 48000, 0},
      {"swapped, still out of range", QByteArray::fromHex("0040bb80000000000000"), 44100, 1},
      {"in range", QByteArray::fromHex("400dac44000000000000"), 22050, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray patched = base;
    patched.replace(rateAt, 10, c.rate);
    QString const path = Path(QStringLiteral("rate.aiff"));
    WriteAll(path, patched);
    s_notices = 0;
    std::unique_ptr<TAudioFile> const file = Open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->m_sampleRate, c.expectedRate);
    EXPECT_EQ(file->GetLength(), 4410);
    EXPECT_EQ(s_notices, c.notices);
    if (c.notices)
    {
      EXPECT_EQ(s_noticeText, WaveMalformedHeaderText());
      EXPECT_EQ(s_noticeKey, "RiffError");
    }
    EXPECT_EQ(ReadAll(path), patched);

    // The reader counts what it tolerated, also while the preference keeps the notice back.
    g_audioFileOptions.WarnOnMalformedHeader = false;
    s_notices = 0;
    TAiffReadInfo info;
    TMemoryWaveSource source(patched.constData(), patched.size());
    ParseAiffChunks(source, info, path, true);
    EXPECT_EQ(info.malformedHeaderWarnings, c.notices);
    EXPECT_EQ(s_notices, 0);
    g_audioFileOptions.WarnOnMalformedHeader = true;
  }
}

// Cut 1, 2 and 3 bytes into a frame, and at a frame's end: the RIFF, data and SSND sizes still give
// the full 4410 frames.
TEST_F(DamagedHeaderNoticeTest, AFileCutInsideItsDataOpensWithTheFramesPresentAndTheNotice)
{
  for (QString const& name : {QStringLiteral("base.wav"), QStringLiteral("base.aiff")})
  {
    SCOPED_TRACE(name.toStdString());
    QByteArray const base = SoxFile(name);
    bool const wave = name.endsWith(QLatin1String(".wav"));
    int const dataAt = wave ? base.indexOf("data") + 8 : base.indexOf("SSND") + 16;
    ASSERT_GT(dataAt, 16);
    ASSERT_EQ(base.size() - dataAt, 4410 * 4);
    for (int intoFrame : {1, 2, 3, 0})
    {
      SCOPED_TRACE(intoFrame);
      QByteArray const cut = base.left(dataAt + 1000 * 4 + intoFrame);
      QString const path = Path(QStringLiteral("cut") + name.mid(4));
      WriteAll(path, cut);
      s_notices = 0;
      std::unique_ptr<TAudioFile> file = Open(path);
      ASSERT_TRUE(file);
      EXPECT_EQ(file->GetLength(), 1000);
      EXPECT_EQ(file->m_sampleRate, 44100);
      EXPECT_EQ(s_notices, 1);
      EXPECT_EQ(s_noticeText, WaveMalformedHeaderText());
      EXPECT_EQ(s_noticeKey, "RiffError");
      file.reset();
      EXPECT_EQ(ReadAll(path), cut);
      EXPECT_EQ(SoxFrames(path), 1000);
    }
    // The whole file: no notice.
    QString const whole = Path(QStringLiteral("whole") + name.mid(4));
    WriteAll(whole, base);
    s_notices = 0;
    std::unique_ptr<TAudioFile> const file = Open(whole);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetLength(), 4410);
    EXPECT_EQ(s_notices, 0);
  }
}

// A header just written, its samples still to come, is no damage.
TEST_F(DamagedHeaderNoticeTest, AHeaderJustWrittenIsReadBackWithoutTheNotice)
{
  QByteArray const base = SoxFile(QStringLiteral("header.aiff"));
  QByteArray const header = base.left(base.indexOf("SSND") + 16);
  QString const path = Path(QStringLiteral("header.aiff"));
  WriteAll(path, header);
  TAudioFile file;
  ReadAiffFile(file, TFileName(path));
  EXPECT_EQ(file.GetLength(), 4410);
  TWaveReadOptions options;
  options.wantFormatRecord = true;
  QByteArray const wave = SoxFile(QStringLiteral("header.wav"));
  QByteArray const waveHeader = wave.left(wave.indexOf("data") + 8);
  TMemoryWaveSource source(waveHeader.constData(), waveHeader.size());
  TWaveReadInfo info;
  ParseWaveChunks(source, options, info, QStringLiteral("header.wav"));
  EXPECT_EQ(info.length, 4410);
  EXPECT_EQ(s_notices, 0);
}

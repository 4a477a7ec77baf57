// Files written through the output task are judged by the reference tools (ogginfo, oggdec,
// vorbiscomment, numpy), and files made by oggenc are read here with their comments and samples.
#include "OggSupport.h"

#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/ogg/TOggEncoderSettings.h"
#include "source/render/TFileOutputTask.h"
#include "source/render/TWrittenFileInfo.h"
#include "support/TScopedTempFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

namespace
{
// Per channel a sine of its own frequency, 0.4 full scale.
std::vector<std::vector<float>> Sines(int channels, int rate, int frames)
{
  // The samples are planar, one vector per channel, which is the shape both WriteThroughTask and
  // WriteReference take.
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
  // Channel 0 carries 440 Hz and channel 1 carries 660 Hz, so swapped or mixed channels would show
  // up as a low correlation. The product is already a double before it is divided by rate, so no
  // integer division flattens the phase.
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      rows[size_t(c)][size_t(i)] = 0.4f * float(std::sin(2 * M_PI * (440.0 + 220.0 * c) * i / rate));
  return rows;
}

// Writes the rows as a 16-bit WAV file and returns true only when every frame was stored. The rows
// must hold at least one channel, because rows[0] gives the frame count for all of them.
bool WriteReference(QString const& path, std::vector<std::vector<float>> const& rows, int rate)
{
  SF_INFO info{};
  info.channels = int(rows.size());
  info.samplerate = rate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  if (!file)
    return false;
  std::vector<float> interleaved;
  // The outer loop runs over frames and the inner one over channels, which gives the frame order
  // libsndfile expects: left 0, right 0, left 1, right 1.
  for (size_t i = 0; i < rows[0].size(); ++i)
    for (auto const& row : rows)
      interleaved.push_back(row[i]);
  sf_count_t const frames = sf_count_t(rows[0].size());
  // sf_writef_float counts frames, not single samples, so the result is compared with the length
  // of one row.
  bool const ok = sf_writef_float(file, interleaved.data(), frames) == frames;
  sf_close(file);
  return ok;
}

// Returns the interleaved samples. For a file that does not open the result is empty and *channels
// keeps its old value, so the caller has to initialise it.
std::vector<int16_t> ReadWave(QString const& path, int* channels)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  std::vector<int16_t> samples;
  if (!file)
    return samples;
  // The buffer needs frames times channels entries, while the read call below takes the number of
  // frames alone.
  samples.resize(size_t(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  *channels = info.channels;
  return samples;
}

// The lowest correlation over the channels of two 16-bit WAV files of equal length, and their lengths.
char const* const kCorrelation = R"(
import sys, wave, numpy as np
def read(path):
    w = wave.open(path)
    return np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').reshape(-1, w.getnchannels()).astype(float)
a, b = read(sys.argv[1]), read(sys.argv[2])
n = min(len(a), len(b))
print(len(a), len(b), min(np.corrcoef(a[:n, c], b[:n, c])[0, 1] for c in range(a.shape[1])))
)";

// Debian's numpy is the system interpreter's, which another python3 first on the path may lack.
QString NumpyPython()
{
  // Each candidate is tried by really importing numpy, and the first that exits with 0 wins. The
  // empty path FindTool gives for an absent interpreter is passed over before anything is run.
  for (QString const& candidate : {QStringLiteral("/usr/bin/python3"), FindTool("python3")})
    if (!candidate.isEmpty() && RunTool(candidate, {"-c", "import numpy"}).exitCode == 0)
      return candidate;
  // An empty path tells the caller to skip its test rather than fail it.
  return QString();
}

// GoogleTest builds a new fixture for each test, so each gets its own empty folder, while the
// registered module is shared by the whole suite.
class OggVorbisJudgesTest : public testing::Test
{
protected:
  // The plugins are destroyed once, after the suite's last test, because OggModule registers the
  // module on first use and the later tests find it again.
  static void TearDownTestSuite() { DestroyFioPlugins(); }
  void SetUp() override { ASSERT_NE(nullptr, OggModule()); }

  // Writes the rows through the task into name (an .ogg of the folder) with the tags.
  void WriteThroughTask(QString const& name, std::vector<std::vector<float>> const& rows, int rate,
                        QByteArray const& tags)
  {
    TAudioFileFormatConfig config;
    // 16 is also the number under which OggModule looks the module up.
    config.m_fileType = config.m_formatKind = 16;
    config.m_matchResolution = false;
    config.m_resolution = 16;
    config.m_channelMode = EChannelMatchInput;
    config.m_extension = "ogg";
    config.Refresh();
    TOggEncoderSettings settings;
    config.SetEncoderSettings(settings.ToBlock());
    config.SetMetaData(tags);
    TFileName target(folder.filePath(name));
    // This describes the samples handed in, 32-bit float at the rows' own channel count and rate,
    // not the file that comes out.
    TSamplePattern const input{EFormatFloat32, int(rows.size()), false, rate};
    int const frames = int(rows[0].size());
    TFileOutputTask task(config, nullptr, nullptr, input, frames, &target, TFileOutputTaskOptions());
    // The audio goes in as blocks of at most 1000 frames. With 88323 frames that is 88 full blocks
    // and a last one of 323, so a short final block is covered too.
    for (int done = 0; done < frames; done += 1000)
    {
      std::vector<float const*> pointers;
      for (auto const& row : rows)
        pointers.push_back(row.data() + done);
      ASSERT_TRUE(task.WriteSamples(pointers.data(), std::min(1000, frames - done)));
    }
    // The file is complete only after the close, so the tests run the tools on it after this
    // helper returns.
    ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
  }

  QTemporaryDir folder;
};
} // namespace

TEST_F(OggVorbisJudgesTest, FilesWrittenThroughTheOutputTaskPassTheReferenceTools)
{
  REQUIRE_TOOL(ogginfo, "ogginfo", "vorbis-tools");
  REQUIRE_TOOL(oggdec, "oggdec", "vorbis-tools");
  REQUIRE_TOOL(vorbiscomment, "vorbiscomment", "vorbis-tools");
  QString const python = NumpyPython();
  if (python.isEmpty())
    GTEST_SKIP() << "skipped: package python3-numpy missing";
  struct
  {
    int rate, channels;
  } const cases[] = {{44100, 1}, {44100, 2}, {48000, 1}, {48000, 2}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(QString("%1 Hz, %2 channels").arg(c.rate).arg(c.channels).toStdString());
    // The extra 123 frames keep the length off a whole second: 44100 Hz gives 88323 frames. The
    // decoded file must have exactly this length, without padding from the codec's last block.
    int const frames = c.rate * 2 + 123;
    auto const rows = Sines(c.channels, c.rate, frames);
    QString const base = QString("Take %1-%2").arg(c.rate).arg(c.channels);
    // The two uses of %FileName1% must end differently. As the whole title it becomes the base
    // name, such as "Take 44100-1", but inside the longer comment text it stays as written.
    WriteThroughTask(base + ".ogg", rows, c.rate,
                     TagBlock({{"TITLE", "%FileName1%"},
                               {"ARTIST", QString::fromUtf8("Zoë Ångström")},
                               {"COMMENT", "100% of %FileName1%"}}));
    QString const ogg = folder.filePath(base + ".ogg");

    TToolRun const info = RunTool(ogginfo, {ogg});
    EXPECT_EQ(0, info.exitCode) << info.out.constData();
    // Complaints about a stream are looked for in the printed report as well, not just in the exit
    // code.
    EXPECT_FALSE(info.out.contains("WARNING") || info.out.contains("ERROR")) << info.out.constData();
    // Finding the stream's serial line shows that a report was printed, so the absence of warnings
    // above is not just empty output.
    EXPECT_TRUE(info.out.contains("serial")) << info.out.constData();

    TToolRun const comments = RunTool(vorbiscomment, {"-l", ogg});
    ASSERT_EQ(0, comments.exitCode);
    // Passing both values to one arg call fills %1 and %2 in a single pass. The other percent
    // signs are not followed by a digit and survive. The comparison also fixes the order of the
    // comments and the case of their names.
    EXPECT_EQ(QString("TITLE=%1\nARTIST=%2\nCOMMENT=100% of %FileName1%\n")
                  .arg(base, QString::fromUtf8("Zoë Ångström")),
              QString::fromUtf8(comments.out));

    QString const decoded = folder.filePath(base + "-dec.wav");
    QString const reference = folder.filePath(base + "-ref.wav");
    ASSERT_EQ(0, RunTool(oggdec, {"-Q", "-o", decoded, ogg}).exitCode);
    ASSERT_TRUE(WriteReference(reference, rows, c.rate));
    // The script prints three figures: the reference's frames, the decoded file's frames and the
    // lowest correlation of any channel.
    TToolRun const judged = RunTool(python, {"-c", kCorrelation, reference, decoded});
    QStringList const figures = QString::fromLatin1(judged.out).split(' ', Qt::SkipEmptyParts);
    // A script that fails prints no figures, and its error output then explains the failure.
    ASSERT_EQ(3, figures.size()) << judged.err.constData();
    // Both lengths are checked here because the script cuts the two files to the shorter one
    // before correlating them.
    EXPECT_EQ(frames, figures[0].toInt());
    EXPECT_EQ(frames, figures[1].toInt());
    // Vorbis is lossy, so the waveforms are compared by correlation and not sample by sample. A
    // correlation does not notice a change of level.
    EXPECT_GT(figures[2].toDouble(), 0.99);
  }
}

TEST_F(OggVorbisJudgesTest, OggencFilesReadWithTheirCommentsAndSamples)
{
  REQUIRE_TOOL(oggenc, "oggenc", "vorbis-tools");
  REQUIRE_TOOL(oggdec, "oggdec", "vorbis-tools");
  struct
  {
    int rate, channels;
  } const cases[] = {{44100, 2}, {48000, 1}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.channels);
    QString const source = folder.filePath("source.wav");
    QString const ogg = folder.filePath("made.ogg");
    ASSERT_TRUE(WriteReference(source, Sines(c.channels, c.rate, c.rate * 3), c.rate));
    // The title and artist go in through their own options and the description as a raw NAME=value
    // comment, so both ways of tagging are read back.
    ASSERT_EQ(0, RunTool(oggenc, {"-Q", "-q", "4", "-t", QString::fromUtf8("Café Noir"), "-a",
                                  QString::fromUtf8("Žofie Černá"), "-c",
                                  QString::fromUtf8("DESCRIPTION=Ünïcode"), "-o", ogg, source})
                     .exitCode);
    void* handle = OpenFioInputHandle(ogg);
    TFIO_FileProperties properties;
    ASSERT_EQ(0, OggModule()->GetProperties(handle, &properties, nullptr));
    CloseFioHandle(handle);
    EXPECT_EQ(c.channels, properties.channels);
    EXPECT_EQ(c.rate, properties.sampleRate);
    // A Vorbis stream stores no sample depth; 16 is the width of the frames the module's Read
    // delivers.
    EXPECT_EQ(16, properties.resolution);
    auto const tags = TagsOf(properties.metaData);
    // Vorbis comment names ignore case, so the lookup does too. A missing tag gives an empty
    // string, which fails the comparisons below.
    auto const value = [&](char const* name)
    {
      for (auto const& tag : tags)
        if (tag.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
          return tag.second;
      return QString();
    };
    EXPECT_EQ(QString::fromUtf8("Café Noir"), value("title"));
    EXPECT_EQ(QString::fromUtf8("Žofie Černá"), value("artist"));
    EXPECT_EQ(QString::fromUtf8("Ünïcode"), value("description"));

    std::vector<int16_t> ours;
    int channels = 0;
    ASSERT_TRUE(DecodeWithModule(ogg, &ours, &channels));
    QString const decoded = folder.filePath("made.wav");
    ASSERT_EQ(0, RunTool(oggdec, {"-Q", "-o", decoded, ogg}).exitCode);
    int theirChannels = 0;
    std::vector<int16_t> const theirs = ReadWave(decoded, &theirChannels);
    ASSERT_EQ(theirChannels, channels);
    // The sizes must match before the loop below, which uses one index for both vectors.
    ASSERT_EQ(theirs.size(), ours.size());
    // The samples are widened to int before subtracting, since two 16-bit values can differ by up
    // to 65535.
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
      worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
    // oggdec rounds, we truncate toward zero.
    EXPECT_LE(worst, 1);
  }
}

// The program opens an oggenc file as a document does: classified by its extension, its properties
// and comments read and its samples decoded once into the cache.
TEST_F(OggVorbisJudgesTest, AnOggencFileOpensThroughTheProgramsDecodingPath)
{
  REQUIRE_TOOL(oggenc, "oggenc", "vorbis-tools");
  QString const source = folder.filePath("song.wav");
  // The upper-case extension checks that the classification ignores case.
  QString const ogg = folder.filePath("Song.OGG");
  ASSERT_TRUE(WriteReference(source, Sines(2, 44100, 44100), 44100));
  ASSERT_EQ(0, RunTool(oggenc, {"-Q", "-t", QString::fromUtf8("Été"), "-o", ogg, source}).exitCode);
  // Declared before the file is opened and alive until the test ends, so the folder outlasts the
  // audio file deleted below.
  TScopedTempFolder const temp(folder.filePath("temp"));
  TAudioFile* file = OpenAudioFileDecoding(nullptr, TFileName(ogg), nullptr, false, nullptr, 0, EOpenNormal,
                                           false, false, false, true);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(44100, file->GetLength());
  EXPECT_FALSE(file->HasAtMostTwoChannels() && file->GetTypeRecord().properties.channels != 2);
  bool found = false;
  for (auto const& tag : TagsOf(file->GetTypeRecord().properties.metaData))
    found = found ||
            (tag.first.compare("title", Qt::CaseInsensitive) == 0 && tag.second == QString::fromUtf8("Été"));
  EXPECT_TRUE(found);
  delete file;
  DeleteCondemnedAudioFiles();
}

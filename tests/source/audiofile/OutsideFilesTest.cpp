// Files other programs write (sox and libsndfile, in every coding they offer for Wave, AIFF/AIFC and
// AU, at one, two and six channels) open here with libsndfile's format and samples.
#include "SampleJudges.h"
#include "source/audiofile/AiffFile.h"
#include "source/audiofile/AudioFileTypes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kRate = 44100;
// An odd count, so one channel of 8 or 24 bits makes an odd number of bytes (1001 or 3003). Wave
// and AIFF chunks are padded to an even length, and a reader that took the pad byte for sound
// would go wrong here.
constexpr int kFrames = 1001;

struct TSoxCase
{
  // Also used as the file's extension; a type starting with "aif" marks the cases that are refused
  // above two channels.
  char const* type; // sox -t
  char const* encoding;
  int bits;
};

TSoxCase const kSoxCases[] = {
    {"wav", "unsigned-integer", 8},
    {"wav", "signed-integer", 16},
    {"wav", "signed-integer", 24},
    {"wav", "signed-integer", 32},
    {"wav", "floating-point", 32},
    {"wav", "floating-point", 64},
    {"wav", "u-law", 8},
    {"wav", "a-law", 8},
    {"aiff", "signed-integer", 8},
    {"aiff", "signed-integer", 16},
    {"aiff", "signed-integer", 24},
    {"aiff", "signed-integer", 32},
    {"aifc", "floating-point", 32},
    {"aifc", "floating-point", 64},
    {"aifc", "u-law", 8},
    {"aifc", "a-law", 8},
    {"au", "signed-integer", 8},
    {"au", "signed-integer", 16},
    {"au", "signed-integer", 24},
    {"au", "signed-integer", 32},
    {"au", "floating-point", 32},
    {"au", "floating-point", 64},
    {"au", "u-law", 8},
    {"au", "a-law", 8},
};

// Crossed with every container below. sf_format_check drops the pairs libsndfile cannot write, so
// a new entry needs no list of valid pairs.
int const kSndfileSubtypes[] = {SF_FORMAT_PCM_U8, SF_FORMAT_PCM_S8, SF_FORMAT_PCM_16,
                                SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT,
                                SF_FORMAT_DOUBLE, SF_FORMAT_ULAW,   SF_FORMAT_ALAW};
int const kSndfileContainers[] = {SF_FORMAT_WAV, SF_FORMAT_WAVEX, SF_FORMAT_RF64, SF_FORMAT_AIFF,
                                  SF_FORMAT_AU};

// A signal that reaches every bit of a 32-bit sample, the same on every run.
double SignalValue(int frame, int channel)
{
  // The peak is about 0.90001 (0.9 plus at most 96 steps of 1e-7), so nothing clips. One step is
  // roughly 215 units of a 32-bit sample, which puts varied low bits under the sine: frame 1 gives
  // 7919 % 97 = 62, or 6.2e-6. Frequency and phase depend on the channel, so swapped channels
  // show.
  return 0.9 * std::sin(0.01 * frame * (channel + 1) + 0.3 * channel) + 1e-7 * ((frame * 7919) % 97);
}

// libsndfile's reading is the truth; ours must match it, or refuse a layout we do not read with
// the refusal given.
void ExpectReadAsLibsndfileReads(QString const& path, int channels, QString const& refusal = {})
{
  SF_INFO info;
  // Read before the refusal is tried, so a file that libsndfile itself cannot read fails here and
  // does not count as refused. A failed ASSERT leaves only this helper; the caller's loop goes on.
  std::vector<double> const theirs = SndfileSamples(path, info);
  ASSERT_FALSE(theirs.empty()) << sf_strerror(nullptr);
  ASSERT_EQ(info.channels, channels);
  std::unique_ptr<TAudioFile> file;
  if (!refusal.isEmpty())
  {
    TAudioFile refused;
    try
    {
      refused.Open(TFileName(path), true);
      ADD_FAILURE() << "opened";
    }
    catch (TException const& e)
    {
      EXPECT_EQ(QString::fromUtf16(e.GetMessage()), refusal);
    }
    return;
  }
  std::vector<float> const ours = OurSamples(path, file);
  ASSERT_FALSE(ours.empty());
  EXPECT_EQ(file->m_channelCount, channels);
  EXPECT_EQ(file->m_sampleRate, info.samplerate);
  EXPECT_EQ(file->GetLength(), info.frames);
  EXPECT_TRUE(SameSamples(ours, theirs));
}
} // namespace

TEST(OutsideFilesTest, FilesSoxWritesReadAsLibsndfileReadsThem)
{
  QTemporaryDir dir;
  for (TSoxCase const& c : kSoxCases)
    for (int channels : {1, 2, 6})
    {
      // The first arg call fills %1 (twice) and %2 together; the later ones fill the lowest number
      // left, as in sox-wav-u-law-8-2.wav.
      QString const path = dir.filePath(QStringLiteral("sox-%1-%2-%3-%4.%1")
                                            .arg(QLatin1String(c.type), QLatin1String(c.encoding))
                                            .arg(c.bits)
                                            .arg(channels));
      SCOPED_TRACE(path.toStdString());
      // -n is the null input, since synth makes the sound; the options after it describe the
      // output. -R and -D keep random dither out, so a run can be repeated. The s in 1001s makes
      // the length a count of samples, not seconds.
      QStringList arguments = {QStringLiteral("-R"),      QStringLiteral("-D"),
                               QStringLiteral("-n"),      QStringLiteral("-r"),
                               QString::number(kRate),    QStringLiteral("-c"),
                               QString::number(channels), QStringLiteral("-e"),
                               QLatin1String(c.encoding), QStringLiteral("-b"),
                               QString::number(c.bits),   QStringLiteral("-t"),
                               QLatin1String(c.type),     path,
                               QStringLiteral("synth"),   QStringLiteral("%1s").arg(kFrames)};
      // One synth tone per channel, 220 Hz, 440 Hz and so on up to 1320 Hz for six, so channels in
      // the wrong order do not match.
      for (int k = 0; k < channels; ++k)
        arguments << QStringLiteral("sine") << QString::number(220 * (k + 1));
      TToolRun const sox = RunTool(QStringLiteral("sox"), arguments);
      ASSERT_EQ(sox.exitCode, 0) << sox.err.toStdString();
      bool const aiff = QLatin1String(c.type).startsWith(QLatin1String("aif"));
      ExpectReadAsLibsndfileReads(path, channels,
                                  aiff && channels > 2 ? AiffTooManyChannelsText() : QString());
    }
}

TEST(OutsideFilesTest, FilesLibsndfileWritesReadAsLibsndfileReadsThem)
{
  QTemporaryDir dir;
  for (int container : kSndfileContainers)
    for (int subtype : kSndfileSubtypes)
      for (int channels : {1, 2, 6})
      {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = channels;
        info.format = container | subtype;
        if (!sf_format_check(&info))
          continue; // a coding the container does not take (unsigned 8-bit AIFF, signed 8-bit Wave)
        QString const path =
            dir.filePath(QStringLiteral("sndfile-%1-%2-%3").arg(container, 0, 16).arg(subtype).arg(channels));
        SCOPED_TRACE(path.toStdString());
        SNDFILE* out = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
        ASSERT_TRUE(out) << sf_strerror(nullptr);
        std::vector<double> samples;
        for (int i = 0; i < kFrames; ++i)
          for (int c = 0; c < channels; ++c)
            samples.push_back(SignalValue(i, c));
        ASSERT_EQ(sf_writef_double(out, samples.data(), kFrames), kFrames);
        // Closing completes the header, so it has to come before either reader opens the file.
        sf_close(out);
        // AIFC "raw " (unsigned 8 bits) is no compression type of ours; more than two channels of AIFF
        // are refused as such.
        QString refusal;
        // The coding is tested first: a six-channel unsigned 8-bit file is expected to be refused
        // for its compression type, not its channel count.
        if (container == SF_FORMAT_AIFF && subtype == SF_FORMAT_PCM_U8)
          refusal = UnrecognizedFormatText(path);
        else if (container == SF_FORMAT_AIFF && channels > 2)
          refusal = AiffTooManyChannelsText();
        ExpectReadAsLibsndfileReads(path, channels, refusal);
      }
}

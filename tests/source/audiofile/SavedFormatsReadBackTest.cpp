// Every format the save path offers, written as the program writes it (header, samples converted
// from float, header finished), opens again in the program and reads sample for sample in
// libsndfile and sox.
#include "SampleJudges.h"
#include "source/audiofile/AiffFile.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/AudioFileWriting.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
constexpr int kFrames = 301;
constexpr int kRate = 48000;

// Values every offered depth holds exactly (multiples of 1/128 inside the full scale).
float SourceValue(int frame, int channel)
{
  return float((frame * 37 + channel * 11) % 255 - 127) / 128.0f;
}

struct TOffer
{
  int32_t type;
  int32_t resolution;
  int channels;
};

// What the format chooser offers for the type, and what a save in place keeps of a file the
// readers open (32-bit integers, 64-bit float, and float AU).
std::vector<TOffer> OffersOf(int32_t type)
{
  TAudioFileFormatConfig config;
  TFormatChoiceList resolutions;
  TAudioFileFormatConfig::FillFormatChoices(config, type, type, nullptr, 0, nullptr, nullptr, 0, nullptr,
                                            nullptr, nullptr, &resolutions);
  std::vector<int32_t> depths;
  for (TFormatChoice const& choice : resolutions)
    if (choice.id != 0)
      depths.push_back(int32_t(choice.id));
  // The telephony codings have one sample format, whatever the resolution says.
  if (type == EFileTypeMuLaw || type == EFileTypeALaw)
    depths = {8};
  else
  {
    depths.push_back(32);
    depths.push_back(-64);
  }
  if (type == EFileTypeAu)
    depths.push_back(-32);
  std::vector<TOffer> offers;
  for (int32_t depth : depths)
    for (int channels : {1, 2, 6})
      offers.push_back({type, depth, channels});
  return offers;
}

QString NameOf(TOffer const& offer)
{
  return QStringLiteral("type%1-%2bit-%3ch.%4")
      .arg(offer.type)
      .arg(offer.resolution)
      .arg(offer.channels)
      .arg(QString::fromLatin1(AdjustAudioFileExtension(QByteArray(), offer.type, nullptr, QByteArray())));
}

// The program's streamed writing: false (with the text) when the format is refused before writing.
bool WriteOffer(QString const& path, TOffer const& offer, TSamplePattern& stored, QString& refusal)
{
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = offer.type;
  config.m_resolution = offer.resolution;
  config.m_sampleRate = kRate;
  config.m_channelMode = offer.channels == 1 ? 3 : offer.channels == 2 ? 6 : 10;
  TSamplePattern const pattern = config.GetSamplePattern(offer.channels);
  int64_t frames = kFrames;
  TStreamedFileHeader header;
  std::unique_ptr<TAudioFile> file;
  try
  {
    file.reset(CreateAudioFile(TFileName(path), config, pattern, nullptr, {}, {}, frames, nullptr, nullptr,
                               nullptr, header));
  }
  catch (TException const& e)
  {
    refusal = QString::fromUtf16(e.GetMessage());
    return false;
  }
  stored = *file;
  std::vector<std::vector<float>> buffers(size_t(offer.channels), std::vector<float>(kFrames));
  std::vector<float const*> pointers;
  for (int c = 0; c < offer.channels; ++c)
  {
    for (int i = 0; i < kFrames; ++i)
      buffers[size_t(c)][size_t(i)] = SourceValue(i, c);
    pointers.push_back(buffers[size_t(c)].data());
  }
  QByteArray bytes(kFrames * stored.GetBytesPerFrame(), '\0');
  ConvertSamplesFromFloat(pointers.data(), -1, 0, offer.channels, kFrames, bytes.data(), 0,
                          stored.m_formatFlags);
  TFile disk(TFileName(path), TFile::kReadWrite);
  disk.Seek(file->GetDataOffset(), TFile::ESeekBegin, ECanThrow);
  disk.Write(bytes.constData(), unsigned(bytes.size()));
  EXPECT_TRUE(FinishStreamedFileHeader(*file, disk, header, uint64_t(bytes.size()), kFrames, {}));
  disk.Close();
  return true;
}
// How libsndfile and sox are told the layout of a headerless file; false for one they have none for.
bool HeaderlessLayout(TSamplePattern const& stored, SF_INFO& info, QStringList& sox)
{
  struct TLayout
  {
    int32_t flags;
    int subtype;
    char const* encoding;
    int bits;
  };
  TLayout const layouts[] = {
      {EFormatSigned8, SF_FORMAT_PCM_S8, "signed-integer", 8},
      {EFormatMuLaw8, SF_FORMAT_ULAW, "u-law", 8},
      {EFormatALaw8, SF_FORMAT_ALAW, "a-law", 8},
      {EFormatInt16, SF_FORMAT_PCM_16, "signed-integer", 16},
      {EFormatInt24, SF_FORMAT_PCM_24, "signed-integer", 24},
      {EFormatInt32, SF_FORMAT_PCM_32, "signed-integer", 32},
      {EFormatFloat32, SF_FORMAT_FLOAT, "floating-point", 32},
      {EFormatFloat64, SF_FORMAT_DOUBLE, "floating-point", 64},
  };
  bool const big = (stored.m_formatFlags & EFormatBigEndian) != 0;
  int32_t const little = big ? stored.m_formatFlags - 1 : stored.m_formatFlags;
  for (TLayout const& layout : layouts)
    if (layout.flags == little || layout.flags == stored.m_formatFlags)
    {
      info = SF_INFO();
      info.format = SF_FORMAT_RAW | layout.subtype | (big ? SF_ENDIAN_BIG : SF_ENDIAN_LITTLE);
      info.channels = stored.m_channelCount;
      info.samplerate = stored.m_sampleRate;
      sox = QStringList{QStringLiteral("-e"), QString::fromLatin1(layout.encoding), QStringLiteral("-b"),
                        QString::number(layout.bits), big ? QStringLiteral("-B") : QStringLiteral("-L")};
      return true;
    }
  return false;
}
} // namespace

TEST(SavedFormatsReadBackTest, EveryOfferedHeaderlessFormatReadsBackWithItsLayout)
{
  QTemporaryDir dir;
  std::vector<TOffer> offers;
  for (int32_t type : {EFileTypeRawLittle, EFileTypeRawBig, EFileTypeMuLaw, EFileTypeALaw})
    for (TOffer const& offer : OffersOf(type))
      offers.push_back(offer);
  for (TOffer const& offer : offers)
  {
    QString const path = dir.filePath(NameOf(offer));
    SCOPED_TRACE(path.toStdString());
    TSamplePattern stored;
    QString refusal;
    ASSERT_TRUE(WriteOffer(path, offer, stored, refusal)) << refusal.toStdString();
    bool const law = stored.m_formatFlags == EFormatMuLaw8 || stored.m_formatFlags == EFormatALaw8;
    EXPECT_EQ(law, offer.type == EFileTypeMuLaw || offer.type == EFileTypeALaw);

    std::unique_ptr<TAudioFile> file;
    std::vector<float> const ours = OurSamples(path, file, &stored);
    EXPECT_EQ(file->GetLength(), kFrames);
    if (!law)
    {
      std::vector<float> source;
      for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < offer.channels; ++c)
          source.push_back(SourceValue(i, c));
      EXPECT_TRUE(SameSamples(ours, source));
    }
    // Neither judge has a headerless 20-bit layout.
    SF_INFO layout;
    QStringList soxLayout;
    if (!HeaderlessLayout(stored, layout, soxLayout))
    {
      EXPECT_EQ(offer.resolution, 20);
      continue;
    }
    SF_INFO info;
    EXPECT_TRUE(SameSamples(ours, SndfileSamples(path, info, &layout)));
    EXPECT_TRUE(SameSamples(ours, SoxRawSamples(path, soxLayout, offer.channels, kRate)));
  }
}

TEST(SavedFormatsReadBackTest, EveryOfferedFormatReadsBackSampleForSample)
{
  QTemporaryDir dir;
  std::vector<TOffer> offers;
  for (int32_t type : {EFileTypeWave, EFileTypeAiff, EFileTypeAu})
    for (TOffer const& offer : OffersOf(type))
      offers.push_back(offer);
  for (TOffer const& offer : offers)
  {
    QString const path = dir.filePath(NameOf(offer));
    SCOPED_TRACE(path.toStdString());
    TSamplePattern stored;
    QString refusal;
    if (!WriteOffer(path, offer, stored, refusal))
    {
      // AIFF takes one or two channels here, and says so before a file exists.
      EXPECT_EQ(offer.type, EFileTypeAiff);
      EXPECT_GT(offer.channels, 2);
      EXPECT_EQ(refusal, AiffTooManyChannelsText());
      EXPECT_FALSE(QFileInfo::exists(path));
      continue;
    }
    bool const law = stored.m_formatFlags == EFormatMuLaw8 || stored.m_formatFlags == EFormatALaw8;

    std::unique_ptr<TAudioFile> file;
    std::vector<float> const ours = OurSamples(path, file);
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(file->GetFileType(), offer.type);
    EXPECT_EQ(file->m_formatFlags, stored.m_formatFlags);
    EXPECT_EQ(file->m_channelCount, offer.channels);
    EXPECT_EQ(file->m_sampleRate, kRate);
    EXPECT_EQ(file->GetLength(), kFrames);
    if (!law)
    {
      std::vector<float> source;
      for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < offer.channels; ++c)
          source.push_back(SourceValue(i, c));
      EXPECT_TRUE(SameSamples(ours, source));
    }

    SF_INFO info;
    std::vector<double> const sndfile = SndfileSamples(path, info);
    EXPECT_EQ(info.channels, offer.channels);
    EXPECT_EQ(info.samplerate, kRate);
    EXPECT_EQ(info.frames, kFrames);
    EXPECT_TRUE(SameSamples(ours, sndfile));

    // sox reads 20-bit samples in neither Wave form (plain: "does not support this data size";
    // extensible: "padded samples are not supported yet").
    if (offer.type == EFileTypeWave && offer.resolution == 20)
      continue;
    EXPECT_TRUE(SameSamples(ours, SoxSamples(path)));
  }
}

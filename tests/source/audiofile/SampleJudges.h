// The samples of a file as three readers see them: libsndfile, sox and our own reader (the file's
// header through TAudioFile, its bytes through the sample conversion). Every reader gives the
// samples interleaved at full scale 1.0; an empty list says the reader refused the file.
#pragma once

#include "WaveTestSupport.h"
#include "core/runtime/TException.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "support/FileBytes.h"
#include "support/SoxRead.h"

#include <QString>
#include <QStringList>

#include <sndfile.h>

#include <cstring>
#include <memory>
#include <vector>

// A headerless file is read with the format, channels and rate of raw.
inline std::vector<double> SndfileSamples(QString const& path, SF_INFO& info, SF_INFO const* raw = nullptr)
{
  info = raw ? *raw : SF_INFO();
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!file)
    return {};
  std::vector<double> samples(size_t(info.frames * info.channels));
  samples.resize(size_t(sf_readf_double(file, samples.data(), info.frames) * info.channels));
  sf_close(file);
  return samples;
}

// sox's reading of a headerless file of the given layout ("-e", "-b" and "-B" or "-L").
inline std::vector<double> SoxRawSamples(QString const& path, QStringList const& layout, int channels,
                                         int rate)
{
  QStringList arguments = {QStringLiteral("-t"), QStringLiteral("raw")};
  arguments << layout << QStringLiteral("-c") << QString::number(channels) << QStringLiteral("-r")
            << QString::number(rate) << path << QStringLiteral("-t") << QStringLiteral("s32")
            << QStringLiteral("-");
  TToolRun const sox = RunTool(QStringLiteral("sox"), arguments);
  std::vector<double> samples;
  if (sox.exitCode != 0)
    return samples;
  for (int i = 0; i + 4 <= sox.out.size(); i += 4)
  {
    int32_t word;
    std::memcpy(&word, sox.out.constData() + i, 4);
    samples.push_back(double(word) / 2147483648.0);
  }
  return samples;
}

// Opens the file as the program does (a headerless file with the layout given); the object is
// handed out for its format and length.
inline std::vector<float> OurSamples(QString const& path, std::unique_ptr<TAudioFile>& file,
                                     TSamplePattern const* headerless = nullptr)
{
  file = std::make_unique<TAudioFile>();
  try
  {
    file->Open(TFileName(path), true, headerless);
  }
  catch (TException const&)
  {
    return {};
  }
  int const channels = file->m_channelCount;
  int const frames = int(file->GetLength());
  int const frameBytes = WaveBytesPerSample(file->m_formatFlags) * channels;
  QByteArray const bytes = ReadAll(path).mid(int(file->GetDataOffset()), frames * frameBytes);
  std::vector<std::vector<float>> buffers(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
  std::vector<float*> pointers;
  for (auto& buffer : buffers)
    pointers.push_back(buffer.data());
  ConvertSamplesToFloat(bytes.constData(), 0, channels, -1, bytes.size() / frameBytes, pointers.data(), 0, 0,
                        file->m_formatFlags);
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(buffers[size_t(c)][size_t(i)]);
  return samples;
}

// Equal sample for sample, told at the first difference. Our floats hold the judges' doubles
// rounded once.
template<class A, class B> inline ::testing::AssertionResult SameSamples(A const& ours, B const& theirs)
{
  if (ours.size() != theirs.size())
    return ::testing::AssertionFailure() << ours.size() << " samples against " << theirs.size();
  for (size_t i = 0; i < ours.size(); ++i)
    if (float(ours[i]) != float(theirs[i]))
      return ::testing::AssertionFailure() << "sample " << i << ": " << ours[i] << " against " << theirs[i];
  return ::testing::AssertionSuccess();
}

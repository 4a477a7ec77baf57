#include "source/transport/PlayAudioFile.h"

#include "core/runtime/TException.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/transport/Playback.h"

#include <algorithm>

namespace
{
// Frames read from disk at a time: one block of the own loop.
constexpr int kReadFrames = TPlaybackEngine::kBlockFrames;
} // namespace

TAudioFilePlaybackReader::TAudioFilePlaybackReader(TFileName const& name)
{
  TAudioFile header(name, false);
  m_pattern = header;
  m_dataOffset = header.GetDataOffset();
  m_length = header.GetLength();
  m_frameBytes = m_pattern.GetBytesPerSample() * std::max(1, int(m_pattern.m_channelCount));
  if (m_frameBytes <= 0 || m_pattern.m_channelCount <= 0)
    throw TException("The file has no playable samples");
  m_file.setFileName(name.qString());
  if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_dataOffset))
    throw TException("The file cannot be read");
  m_bytes.resize(size_t(kReadFrames) * size_t(m_frameBytes));
}

TAudioFilePlaybackReader::~TAudioFilePlaybackReader() = default;

int TAudioFilePlaybackReader::Read(float* const* channels, int frames)
{
  int const wanted = int(std::min<int64_t>({int64_t(frames), int64_t(kReadFrames), m_length - m_position}));
  if (wanted <= 0)
    return 0;
  qint64 const bytes = m_file.read(m_bytes.data(), qint64(wanted) * m_frameBytes);
  if (bytes < 0)
    return -1;
  int const got = int(bytes / m_frameBytes);
  if (got == 0)
    return 0;
  int const count = int(m_pattern.m_channelCount);
  for (int c = 0; c < std::min(2, count); ++c)
    ConvertSamplesToFloat(m_bytes.data(), 0, count, c, got, channels, 0, c, m_pattern.m_formatFlags);
  m_position += got;
  return got;
}

bool PlayAudioFile(TFileName const& name, bool silent)
{
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine)
    return false;
  std::unique_ptr<TAudioFilePlaybackReader> reader;
  try
  {
    reader.reset(new TAudioFilePlaybackReader(name));
  }
  catch (TException const&)
  {
    return false;
  }
  TPlaybackRequest request;
  request.playKind = EPlayKindFile;
  request.samplePattern = reader->GetSamplePattern();
  request.silent = silent;
  StopPlayback();
  engine->SetFileSource(reader.release());
  try
  {
    if (!StartPlayback(request))
      return false;
  }
  catch (TException const&)
  {
    return false;
  }
  if (WaitUntilPlaying(500, 20))
    return true;
  StopPlayback();
  return false;
}

QString MakePlaybackIdentity(TFileName const& file, int number)
{
  return GetPlaybackKey(file.qString(), number);
}

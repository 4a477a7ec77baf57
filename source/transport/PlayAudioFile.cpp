/*
 * Plays a file outside the documents by giving the playback engine a reader to pull from.
 * PlayAudioFile reads the stored samples directly, while PlayEncodedFile has a codec module decode
 * them; both end in StartFileSource, which passes the reader to the engine and waits for playback
 * to run. Each reader delivers at most kReadFrames frames a call and fills no more than two float
 * channels. A TException on the way is turned into a false result.
 */
#include "source/transport/PlayAudioFile.h"

#include "core/runtime/TException.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"
#include "source/transport/Playback.h"

#include <algorithm>

namespace
{
// Frames read from disk at a time: one block of the own loop.
constexpr int kReadFrames = TPlaybackEngine::kBlockFrames;

// A codec module's decoder as the engine's file source. Its conversion buffer is sized here, so the
// loop thread's reads allocate nothing; the decoder is closed when the engine lets go of the source.
class TDecoderSource : public TPlaybackSourceReader
{
public:
  // Throws TException when the module gives no decoder.
  TDecoderSource(TFileName const& name, TAudioFileType const& type) : m_module(type.module)
  {
    // The module gets a copy it may change; the stream's pattern below is taken from the type
    // record itself.
    TFIO_FileProperties properties = type.properties;
    void* handle = nullptr;
    if (m_module->OpensByName())
    {
      // The handle points into these bytes, so they are kept in a member and not in a local that
      // would end with this block.
      m_name = name.qString().toUtf8();
      handle = m_name.data();
    }
    else
    {
      m_disk = std::make_unique<TFioInputHandle>(name.qString());
      handle = m_disk->get();
    }
    m_decoder = handle ? m_module->OpenInput(handle, &properties, 0) : nullptr;
    // A throw in the constructor means the destructor does not run, so CloseInput is not called
    // with a null decoder; the members already built are still released.
    if (!m_decoder)
      throw TException("The file cannot be decoded");
    // A resolution of 0 is taken as 16 bits.
    int32_t const bits = type.properties.resolution ? type.properties.resolution : 16;
    m_stream = TSamplePattern(WaveFlagsFromBits(bits), std::max(1, type.properties.channels), true,
                              type.properties.sampleRate);
    if (bits == -32 && (m_module->resolutionMask & 0x40))
      m_stream.m_interleaved = false;
    // For 16-bit stereo this is 2 * 2 = 4 bytes, and the buffer holds kReadFrames times that.
    m_frameBytes = m_stream.GetBytesPerSample() * int(m_stream.m_channelCount);
    m_buffer.resize(size_t(kReadFrames) * size_t(m_frameBytes));
  }
  ~TDecoderSource() override
  {
    // The destructor's body runs before the members go, so the decoder is closed while its name or
    // disk handle still exists.
    if (m_module->CloseInput)
      m_module->CloseInput(m_decoder);
  }

  int Read(float* const* channels, int frames) override
  {
    int const wanted = std::min(frames, kReadFrames);
    if (wanted <= 0)
      return 0;
    double progress = 0;
    int32_t const got = m_module->Read(m_decoder, m_buffer.data(), uint32_t(wanted), &progress,
                                       int32_t(size_t(wanted) * size_t(m_frameBytes)));
    // Zero and negative results go to the caller unchanged.
    if (got <= 0)
      return got;
    // Limits the conversion to the frames asked for, even if the module reports more.
    int const count = std::min<int>(got, wanted);
    for (int c = 0; c < std::min(2, int(m_stream.m_channelCount)); ++c)
      ConvertSamplesToFloat(m_buffer.data(), 0, int(m_stream.m_channelCount), c, count, channels, 0, c,
                            m_stream.m_formatFlags);
    return count;
  }
  TSamplePattern GetSamplePattern() const override { return m_stream; }

private:
  TFioPlugin const* m_module;
  QByteArray m_name;
  std::unique_ptr<TFioInputHandle> m_disk;
  void* m_decoder = nullptr;
  TSamplePattern m_stream;
  int m_frameBytes = 0;
  std::vector<char> m_buffer;
};

// Hands the reader to the engine as its file source and starts play kind 6; false when it does not
// run within 500 ms.
bool StartFileSource(TPlaybackEngine& engine, std::unique_ptr<TPlaybackSourceReader> reader,
                     TPlaybackRequest& request)
{
  request.playKind = EPlayKindFile;
  // Must be read before release() empties the pointer.
  request.samplePattern = reader->GetSamplePattern();
  // From here the engine owns the reader, so the failure paths below do not delete it.
  engine.SetFileSource(reader.release());
  try
  {
    if (!StartPlayback(request))
      return false;
  }
  catch (TException const&)
  {
    return false;
  }
  // An accepted start does not yet mean that playback runs; if it does not within the time, it is
  // stopped again.
  if (WaitUntilPlaying(500, 20))
    return true;
  StopPlayback();
  return false;
}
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
  // The seek puts the file at the first sample, so Read can go on sequentially without seeking.
  if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_dataOffset))
    throw TException("The file cannot be read");
  m_bytes.resize(size_t(kReadFrames) * size_t(m_frameBytes));
}

TAudioFilePlaybackReader::~TAudioFilePlaybackReader() = default;

int TAudioFilePlaybackReader::Read(float* const* channels, int frames)
{
  // The remaining length is one of the limits, so bytes stored after the samples are not played.
  // With 100 frames left, a larger request gives 100 and the next one 0.
  int const wanted = int(std::min<int64_t>({int64_t(frames), int64_t(kReadFrames), m_length - m_position}));
  if (wanted <= 0)
    return 0;
  qint64 const bytes = m_file.read(m_bytes.data(), qint64(wanted) * m_frameBytes);
  if (bytes < 0)
    return -1;
  // The division drops an incomplete frame: 1030 bytes at 4 bytes a frame give 257 frames.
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
    // The file is opened before playback is stopped, so an unreadable one leaves the current
    // playback alone.
    reader.reset(new TAudioFilePlaybackReader(name));
  }
  catch (TException const&)
  {
    return false;
  }
  TPlaybackRequest request;
  request.silent = silent;
  StopPlayback();
  return StartFileSource(*engine, std::move(reader), request);
}

bool PlayEncodedFile(TFileName const& name)
{
  // Comes before the checks, so what was playing ends even when this call returns false.
  StopPlayback();
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine)
    return false;
  std::unique_ptr<TPlaybackSourceReader> source;
  TPlaybackRequest request;
  try
  {
    TAudioFile probe;
    probe.Open(name, false);
    TAudioFileType type = probe.GetTypeRecord();
    if (probe.GetFileType() == EFileTypeWave && !probe.GetWaveFormatRecord().isEmpty())
      SetupMpegInWave(type, name, probe.GetWaveFormatRecord());
    // TDecoderSource calls these two entries without testing them; CloseInput may be missing and
    // is tested there.
    if (!type.module || !type.module->OpenInput || !type.module->Read)
      return false;
    source = std::make_unique<TDecoderSource>(name, type);
    int const channels = int(source->GetSamplePattern().m_channelCount);
    // One bit per channel: 2 channels give 3, 6 give 63. From 64 on the mask is written out as all
    // ones, since shifting a 64-bit value by 64 is undefined.
    request.channelMask = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
    request.sampleFormatCode = 0x40111;
    request.streamingBitDepth = GetStreamingBitDepth(type.properties.resolution);
  }
  catch (TException const&)
  {
    return false;
  }
  return StartFileSource(*engine, std::move(source), request);
}

QString MakePlaybackIdentity(TFileName const& file, int number)
{
  return GetPlaybackKey(file.qString(), number);
}

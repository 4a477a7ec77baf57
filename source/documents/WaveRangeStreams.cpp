#include "source/documents/WaveRangeStreams.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/render/TFileOutputTask.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int kScanBlockFrames = 2048;

void WarnOf(TException const& exception)
{
  if (exception.HasMessage())
    TExceptionThrower(true).SetAndThrow(exception);
}
} // namespace

bool ScanWaveRange(TWave& document, QObject* parent, uint64_t channelMask, frame_t first, frame_t last,
                   frame_t margin, TScanBlockCallback callback, void* context, bool midSide,
                   QString const& caption, TSaveProgressCallback progress, void* progressData, int)
{
  frame_t const length = document.GetLength();
  frame_t const start = std::max<frame_t>(0, first - margin);
  frame_t const end = std::min<frame_t>(length - 1, last + margin);
  uint64_t const mask = channelMask & document.m_channelMask;
  int channels = 0;
  for (int c = 0; c < 64; ++c)
    if (mask & (uint64_t(1) << c))
      ++channels;
  if (channels == 0 || !callback)
    return false;
  TSampleReadOptions options;
  TChannelSet const set(channels, mask, 0, 0);
  std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(document, set, options));
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(kScanBlockFrames), 0.0f));
  std::vector<float*> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());
  int const midSideMode = midSide && channels == 2 ? 1 : 0;
  try
  {
    TScopedProgressBar bar(parent, end - start + 1, caption, 1, progress ? -1 : 500);
    for (frame_t position = start; position <= end;)
    {
      double const fraction = double(position - start) / double(end - start + 1);
      if (progress)
      {
        if (!progress(progressData, -1, -1, fraction))
          return false;
      }
      else
        bar.NotifyProgress(position - start);
      int const count = int(std::min<frame_t>(kScanBlockFrames, end - position + 1));
      document.Lock();
      try
      {
        ReadFloatBlock(document, *agent, pointers.data(), 0, position, count, true, options, midSideMode,
                       false);
      }
      catch (...)
      {
        document.Unlock();
        throw;
      }
      document.Unlock();
      TScanBlock const block{channels, kScanBlockFrames, count, pointers.data()};
      if (callback(context, block, 0) == kScanStop)
        return false;
      position += count;
    }
  }
  catch (TException const& exception)
  {
    WarnOf(exception);
    return false;
  }
  TScanBlock const done{channels, kScanBlockFrames, 0, pointers.data()};
  callback(context, done, 2);
  return true;
}

bool WriteSampleStream(QObject* parent, QString const& title, TSamplePattern const& input,
                       TSampleStreamCallback callback, void* data, TFileName const* outputName,
                       TFileCacheInfo const* cacheEntry, TFileCacheBuilder const* namer,
                       TAudioFileFormatConfig const& config, TSaveProgressCallback progress,
                       void* progressData, bool, int, int blockSize, TAudioFile** produced)
{
  if (produced)
    *produced = nullptr;
  int const channels = std::max(1, int(input.m_channelCount));
  int const block = blockSize > 0 ? blockSize : kScanBlockFrames;
  TSamplePattern const floats(EFormatFloat32, channels, false, input.m_sampleRate);
  try
  {
    TFileOutputTask task(config, cacheEntry, namer, floats, -1, outputName, nullptr, nullptr, {});
    if (!task.HasAllFileNames())
    {
      std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(block), 0.0f));
      std::vector<float*> pointers;
      for (auto& row : rows)
        pointers.push_back(row.data());
      TScopedProgressBar bar(parent, 1000, title, 1, progress ? -1 : 500);
      for (;;)
      {
        double fraction = 0;
        int const frames = callback(data, pointers.data(), block, &fraction);
        if (frames < 0)
          return false;
        if (frames == 0)
          break;
        if (!task.WriteSamples(pointers.data(), frames))
          return false;
        if (progress)
        {
          if (!progress(progressData, -1, -1, fraction))
            return false;
        }
        else
          bar.NotifyProgress(int64_t(fraction * 1000));
      }
    }
    QList<TAudioFile*> files;
    if (!task.Close(true, &files))
      return false;
    if (produced && !files.isEmpty())
      *produced = files.takeFirst();
    qDeleteAll(files);
    return true;
  }
  catch (TException const& exception)
  {
    WarnOf(exception);
    return false;
  }
}

namespace
{
// The audio file layer writes its decoded copies through this writer, installed once before main.
bool InstallDecodedStreamWriting()
{
  InstallDecodedStreamWriter(
      [](QObject* parent, QString const& title, TSamplePattern const& input, TSampleStreamCallback callback,
         void* data, TFileName const* outputName, TFileCacheInfo const* cacheEntry,
         TFileCacheBuilder const* namer, TAudioFileFormatConfig const& config, bool buildPeaks,
         int writerOption, int blockSize, TAudioFile** produced)
      {
        return WriteSampleStream(parent, title, input, callback, data, outputName, cacheEntry, namer, config,
                                 nullptr, nullptr, buildPeaks, writerOption, blockSize, produced);
      });
  return true;
}

bool const s_decodedStreamWritingInstalled = InstallDecodedStreamWriting();
} // namespace

#include "source/documents/WaveRangeStreams.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"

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

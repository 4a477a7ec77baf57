/*
 * Converts a whole document by letting ProcessWaveRange push its blocks through an offline
 * resampler. The resampler is set up first, because its latency becomes the margin read around the
 * range.
 */
#include "source/waveeditor/Resample.h"

#include "source/AudioEngine/TOfflineResampler.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/RangeProcessor.h"

#include <QCoreApplication>

bool ResampleAudioFileTo(TWave& document, int32_t rate, QObject* parent)
{
  frame_t const length = document.GetLength();
  // These checks come before CanStartProcessing, so a request with nothing to do never gets that
  // far.
  if (length <= 0 || rate < kMinResampleRate || rate > kMaxResampleRate || rate == document.m_sampleRate)
    return false;
  if (!document.CanStartProcessing(true))
    return false;
  TOfflineResampler resampler;
  int32_t latency = 0;
  resampler.Init(int32_t(document.m_channelCount), length, document.m_sampleRate, latency,
                 g_audioFileOptions.SampleRateQuality, rate);
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = TAudioFileFormatConfig(document, 1);
  args.outputFormat.m_sampleRate = rate;
  args.inputChannels = TChannelSet(document.m_channelCount, document.GetChannelMask(), 0, 0);
  args.start = 0;
  // The end is inclusive.
  args.end = length - 1;
  args.margin = latency;
  args.callback = ResampleBlockCallback;
  args.outputRate = rate;
  // A pointer to a local: it stays valid because ProcessWaveRange finishes before this function
  // returns.
  args.state = &resampler;
  args.caption = QCoreApplication::translate("Audio", "Resample");
  args.undo = true;
  args.valueB = true;
  return ProcessWaveRange(args);
}

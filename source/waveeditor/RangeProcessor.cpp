/*
 * Runs audio of a document through a callback into a file, then hands the result on.
 * ProcessWaveRange has the reader fill an input block, the callback turn it into an output block
 * and the file task store that, until the callback is done; the closed file then replaces the
 * range, becomes a new document or stays under the caller's name. ReadWaveRange skips all this and
 * reads a range into memory at once. TTemporaryWaveWriter offers the file task alone to code that
 * computes its own blocks: Write repeatedly, then Finish once.
 */
#include "source/waveeditor/RangeProcessor.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedDisplayDuration.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TClipPlacement.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerFile.h"
#include "source/documents/WaveTakeOver.h"
#include "source/render/TFileOutputTask.h"

#include <QTime>

#include <algorithm>
#include <cstring>

namespace
{
// Files that still have a user or an owner are left alone. The list is emptied either way, so take
// out a file to be kept before calling this.
void ReleaseFiles(QList<TAudioFile*>& files)
{
  for (TAudioFile* file : files)
    if (file && file->GetUserCount() == 0 && !file->GetOwner())
      ReleaseAudioFileObject(file);
  files.clear();
}
} // namespace

int PassThroughBlock(void*, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  if (callKind != kBlockInput)
    return kBlockDone;
  int const channels = std::min(input.channelCount, output.channelCount);
  for (int c = 0; c < channels; ++c)
    std::memcpy(output.channels[c], input.channels[c], size_t(input.first) * sizeof(float));
  output.first = input.first;
  return kBlockReady;
}

// Checks the arguments, runs the passes, closes the file and takes it over, in that order. The
// document's audio is not replaced before the file is complete, so a failure in the loop leaves
// just a file to discard.
bool ProcessWaveRange(TProcessRangeArgs const& args)
{
  // Cleared ahead of the first early return, so a rejected call reports 0 frames and no document.
  if (args.framesWritten)
    *args.framesWritten = 0;
  if (args.result)
    *args.result = nullptr;
  // The end is inclusive: start 5 and end 5 is one frame, while the defaults 0 and -1 are an empty
  // range and are rejected.
  if (!args.document || args.end < args.start)
    return false;
  TWave& document = *args.document;
  QTime const startTime = QTime::currentTime();
  TBlockCallback const callback = args.callback ? args.callback : PassThroughBlock;
  int32_t const outputRate = args.outputRate == -1 ? document.m_sampleRate : args.outputRate;
  uint64_t const mask = args.inputChannels.m_channelMask & document.GetChannelMask();
  int const inputCount = CountChannels(mask);
  if (inputCount == 0)
    return false;
  // Without a callback the blocks are copied channel for channel, so a requested output count is
  // ignored. With one, a request of 0 becomes 1.
  int const outputCount =
      args.outputChannels == -1 || !args.callback ? inputCount : std::max<int32_t>(1, args.outputChannels);

  TSampleFifo input;
  TSampleFifo output;
  MakeRangeBlock(input, inputCount);
  MakeRangeBlock(output, outputCount);

  TAudioFileFormatConfig format(args.outputFormat);
  // The written file takes the rate the callback produces.
  if (format.m_sampleRate != 0)
    format.m_sampleRate = outputRate;
  TSamplePattern const written(EFormatFloat32, outputCount, false, outputRate);
  // An empty name counts as no name, and the output then goes back into a document.
  TFileName const* const target = args.targetFile && !args.targetFile->IsEmpty() ? args.targetFile : nullptr;
  // The loops travel with the audio, counted from the range's start like the markers of a new file.
  TFrameRange const range{args.start, args.end};
  std::unique_ptr<TFileOutputTask> task =
      std::make_unique<TFileOutputTask>(format, nullptr, nullptr, written, args.end - args.start + 1, target,
                                        nullptr, nullptr, BuildSamplerRecord(document, &range, 1.0f));
  bool failed = false;
  bool cancelled = false;
  int64_t writtenFrames = 0;
  int64_t readFrames = 0;
  int const bytesPerFrame = std::max(1, document.GetBytesPerSample() * int(document.m_channelCount));
  try
  {
    TRangeBlockReader reader(document, mask, args.start, args.end, args.margin, args.editMode);
    // Used as the divisor of the progress fraction, hence at least 1. Frames 0..999 with a margin
    // of 10 give 1000 + 20 - 1 = 1019.
    int64_t const total = std::max<int64_t>(1, (args.end - args.start + 1) + 2 * int64_t(args.margin) - 1);
    bool done = false;
    // Each pass rereads the range from its start, but the output task stays open: frames written
    // in an earlier pass remain in the file.
    for (int pass = 0; !done && !failed; ++pass)
    {
      reader.Rewind();
      TScopedProgressBar bar(args.parent, total, PassCaption(args.caption, pass), 1,
                             args.progress ? -1 : 500);
      int64_t position = 0;
      int last = kBlockContinue;
      bool ended = false;
      bool anotherPass = false;
      for (;;)
      {
        if (args.progress)
        {
          if (!args.progress(double(position) / double(total), args.progressState, readFrames * bytesPerFrame,
                             writtenFrames))
          {
            cancelled = failed = true;
            break;
          }
        }
        else
          bar.NotifyProgress(std::min(position, total));
        int kind;
        int inputFrames = 0;
        // A repeated call does not refill the input, so the callback finds the same block again.
        // inputFrames stays 0, which keeps position and readFrames from counting that block twice.
        if (last == kBlockReadyCallAgain)
          kind = kBlockAgain;
        else
        {
          reader.Fill(input);
          inputFrames = input.first;
          kind = inputFrames == 0 ? kBlockEnd : kBlockInput;
          ended = ended || kind == kBlockEnd;
        }
        // Reset before the call, so a callback that sets no frame count writes nothing instead of
        // the previous block's length.
        output.first = 0;
        last = callback(args.state, input, output, kind);
        readFrames += inputFrames;
        // Leaves before the writing step: whatever the callback put into the output block on this
        // call is dropped.
        if (last == kBlockAnotherPass)
        {
          anotherPass = true;
          break;
        }
        if (last == kBlockFailed)
        {
          failed = true;
          break;
        }
        // After the end of the input only a repeated call or the end can follow: an answer that asks
        // for more input ends the pass.
        if (ended && last != kBlockReadyCallAgain)
          last = kBlockDone;
        if (last == kBlockReady || last == kBlockReadyCallAgain || last == kBlockDone)
        {
          // The callback's count is limited to what the block can hold, and a negative one becomes
          // 0.
          int const frames = std::clamp(output.first, 0, output.capacity);
          if (frames > 0)
          {
            if (!task->WriteSamples(output.channels, frames))
            {
              failed = true;
              break;
            }
            writtenFrames += frames;
          }
        }
        position += inputFrames;
        if (last == kBlockDone)
        {
          done = true;
          break;
        }
      }
      if (!anotherPass && !done)
        failed = true;
    }

    if (args.framesWritten)
      *args.framesWritten = writtenFrames;
    // A run that wrote no frames is discarded unless the caller asked for a commit regardless.
    bool const commit = !failed && (args.commit || writtenFrames != 0);
    QList<TAudioFile*> produced;
    QStringList names;
    // A file written under the caller's name is not opened again: an encoded one would be decoded.
    bool const closed = task->Close(commit, target ? nullptr : &produced, &names);
    // Destroyed and nulled before the take-over, so an exception from there on finds no task and
    // the handlers below do not close it a second time.
    task.reset();
    SetUserHasCancelled(cancelled);
    if (args.files)
      *args.files = names;
    if (!closed || failed)
    {
      ReleaseFiles(produced);
      return false;
    }
    if (target)
    {
      ReleaseFiles(produced);
      return true;
    }
    if (produced.isEmpty())
      return args.commit;
    // The first file becomes the result; taking it out of the list keeps it from being released
    // with the rest.
    TAudioFile* const file = produced.takeFirst();
    ReleaseFiles(produced);
    // The special code takes precedence over the rates. Without it, 44100 to 44100 gives 2 and
    // 44100 to 48000 gives 0.
    int const markerMode = args.specialCode ? 9 : outputRate == document.m_sampleRate ? 2 : 0;
    TWaveMarkerSequence* markers = nullptr;
    // Only a new document is given a copy of the range's markers; an in-place run passes null.
    if (args.newDocument)
    {
      TMarkerSequence const copied(document.GetWaveMarkers(), TFrameRange{args.start, args.end}, 0);
      markers = new TWaveMarkerSequence(copied);
    }
    TWave* const taken =
        TakeOverRenderedFile(startTime, args.placement, 0, &document, nullptr, nullptr, args.start, args.end,
                             mask, file, markers, args.newDocument, true, args.undo, !args.newDocument, 1,
                             args.caption, markerMode, nullptr, TClipPlacement());
    if (args.result)
      *args.result = taken;
    return true;
  }
  catch (TException const&)
  {
    // Closing without commit abandons the partial output before the exception travels on or is
    // turned into false.
    if (task)
      task->Close(false);
    SetUserHasCancelled(cancelled);
    if (!args.keepErrors)
      throw;
    return false;
  }
  catch (...)
  {
    if (task)
      task->Close(false);
    return false;
  }
}

bool ReadWaveRange(TWave& document, uint64_t channelMask, frame_t start, frame_t end, TSampleFifo& record,
                   int32_t editMode)
{
  try
  {
    uint64_t const mask = channelMask & document.GetChannelMask();
    int const channels = CountChannels(mask);
    frame_t const length = end - start + 1;
    // The upper limit exists because the record keeps its frame count and capacity as int.
    if (channels == 0 || length <= 0 || length > INT32_MAX)
      return false;
    // A record that already fits is reused, so repeated reads need no new storage. Otherwise spare
    // frames are added: a length of 10000 with 64 extra frames gives a capacity of 10064. As the
    // capacity may exceed the length, go by first for the valid frames.
    if (!record.channels || record.channelCount != channels || record.capacity < length)
    {
      int64_t const capacity = int64_t(length) + std::max(0, record.extraFrames);
      record.storage.Resize(channels, int(std::min<int64_t>(capacity, INT32_MAX)), false);
      record.channelCount = channels;
      record.capacity = int(std::min<int64_t>(capacity, INT32_MAX));
      record.channels = record.storage.GetChannels();
    }
    int64_t const read =
        ReadThroughCollector(document, record.channels, start, length, mask, TSampleReadOptions(), editMode);
    record.first = int(std::max<int64_t>(read, 0));
    // A short read is a failure, yet first still tells how many frames arrived.
    return read == length;
  }
  catch (...)
  {
    return false;
  }
}

TTemporaryWaveWriter::TTemporaryWaveWriter(int channels, int sampleRate, int64_t expectedFrames)
{
  TSamplePattern const pattern(EFormatFloat32, channels, false, sampleRate);
  // One pattern describes both the incoming blocks and the file. No target name is given, so
  // Finish can collect the written file as an object.
  m_task =
      std::make_unique<TFileOutputTask>(TAudioFileFormatConfig(pattern, 1), nullptr, nullptr, pattern,
                                        expectedFrames, nullptr, nullptr, nullptr, TSamplerSettingsRef());
}

TTemporaryWaveWriter::~TTemporaryWaveWriter()
{
  // Reached with an open task when Finish was not called, for example when the computing loop
  // threw; the partial file is then discarded.
  if (m_task && !m_task->IsClosed())
    m_task->Close(false);
}

void TTemporaryWaveWriter::Write(float const* const* channels, int frames)
{
  // An empty block is accepted and ignored. A failed write throws with the task's own failure
  // text.
  if (frames > 0 && !m_task->WriteSamples(channels, frames))
    TExceptionThrower(false).SetAndThrow(m_task->GetFailureText());
}

std::unique_ptr<TWave> TTemporaryWaveWriter::Finish()
{
  QList<TAudioFile*> produced;
  // Closes the task for good, so no Write may follow. The caller owns the returned document.
  bool const closed = m_task->Close(true, &produced);
  if (!closed || produced.isEmpty())
  {
    ReleaseFiles(produced);
    TExceptionThrower(false).SetAndThrow(m_task->GetFailureText());
  }
  TAudioFile* const file = produced.takeFirst();
  ReleaseFiles(produced);
  return std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
}

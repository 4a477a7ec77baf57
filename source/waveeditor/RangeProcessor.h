// The range processor: reads a range of an audio file document block by block (2048 frames, with a
// margin of zeros or neighbouring frames), hands each block to a callback that makes an output block,
// writes the output through a file output task and puts the written audio over the range as one undo
// step (or into a file, or a new document). Several passes, a progress window and cancellation. Also
// reading a whole range at once and the sample and true peaks of a range. Main thread.
#pragma once

#include "platform/ambrel/TFilePlacement.h"
#include "source/AudioEngine/TSampleFifo.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/WaveRangeStreams.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TChannelSet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QObject;
class TFileName;
class TWave;

// Writes output.channels[c][0..], sets output.first (the frame count) and answers a result code.
// input.first holds the frames of the input block (0 on the end call); a repeated call (kind 1) gets
// the previous input block untouched.
using TBlockCallback = int (*)(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);
// Copies the input and ends at the end call or a repeated call.
int PassThroughBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);

// The arguments of ProcessWaveRange, in their order; the defaults are those of an in-place command.
struct TProcessRangeArgs
{
  TWave* document = nullptr;
  QObject* parent = nullptr;
  TAudioFileFormatConfig outputFormat;
  TChannelSet inputChannels;
  frame_t start = 0;
  frame_t end = -1;
  int32_t margin = 0;
  int64_t* framesWritten = nullptr;
  TBlockCallback callback = nullptr;
  int32_t outputRate = -1;
  int32_t outputChannels = -1;
  void* state = nullptr;
  QString caption;
  TFileName const* targetFile = nullptr;
  TRangeProgressCallback progress = nullptr;
  void* progressState = nullptr;
  bool newDocument = false;
  TFilePlacement placement;
  int32_t editMode = 0;
  int32_t valueA = 0;
  bool keepErrors = false;
  bool commit = false;
  int32_t taskOption = 0;
  bool undo = true;
  bool specialCode = false;
  bool valueB = true;
  QStringList* files = nullptr;
  // Receives the new document (new-document flag) or the processed one; may be null.
  TWave** result = nullptr;
};

// True when the processing completed and the output was taken over. A TException from the callback,
// the reading or the writing reaches the caller unless keepErrors is set.
bool ProcessWaveRange(TProcessRangeArgs const& args);

// The whole range of the masked channels into the record (grown as needed); false on failure.
bool ReadWaveRange(TWave& document, uint64_t channelMask, frame_t start, frame_t end, TSampleFifo& record,
                   int32_t editMode);

// Float blocks into a temporary 32-bit float file, opened as a document at the end: the scratch file
// of the edits that compute samples frame by frame (reverse, mix). Throws TException.
class TTemporaryWaveWriter
{
public:
  TTemporaryWaveWriter(int channels, int sampleRate, int64_t expectedFrames);
  ~TTemporaryWaveWriter();
  TTemporaryWaveWriter(TTemporaryWaveWriter const&) = delete;
  TTemporaryWaveWriter& operator=(TTemporaryWaveWriter const&) = delete;

  void Write(float const* const* channels, int frames);
  // The document over the written file.
  std::unique_ptr<TWave> Finish();

private:
  std::unique_ptr<class TFileOutputTask> m_task;
};

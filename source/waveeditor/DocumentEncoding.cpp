// The encoded save of an audio file document runs through the range processor, which the documents
// cannot see: installed here, before main.
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveSaving.h"
#include "source/waveeditor/RangeProcessor.h"

namespace
{
struct TSaveProgress
{
  TSaveProgressCallback callback;
  void* data;
};

// Adapts the range processor's progress call to the saver's callback: the two counters are dropped
// and sent as -1, and the callback's answer is returned unchanged.
bool ForwardProgress(double fraction, void* state, int64_t, int64_t)
{
  auto const* const progress = static_cast<TSaveProgress const*>(state);
  return progress->callback(progress->data, -1, -1, fraction);
}

bool EncodeDocument(TWave& document, QObject* parent, TAudioFileFormatConfig const& format,
                    TFileName const& target, QString const& caption, TSaveProgressCallback progress,
                    void* progressData)
{
  // Lives on this stack frame, which must outlast the ProcessWaveRange call that uses its address.
  TSaveProgress forward{progress, progressData};
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = format;
  args.inputChannels = TChannelSet(document.m_channelCount, document.GetChannelMask(), 0, 0);
  args.start = 0;
  // The end is inclusive: 1000 frames run from 0 to 999.
  args.end = document.GetLength() - 1;
  args.caption = caption;
  args.targetFile = &target;
  // Without a callback no forwarder is set, because ForwardProgress calls the pointer unchecked.
  args.progress = progress ? &ForwardProgress : nullptr;
  args.progressState = progress ? &forward : nullptr;
  args.undo = false;
  try
  {
    return ProcessWaveRange(args);
  }
  catch (TException const& exception)
  {
    // An exception with a message is thrown on for the caller to report; one without a message
    // becomes a plain false.
    if (exception.HasMessage())
      TExceptionThrower(true).SetAndThrow(exception);
    return false;
  }
}

struct TInstallEncoding
{
  TInstallEncoding() { SetEncodeDocumentHook(&EncodeDocument); }
} const s_installEncoding;
} // namespace

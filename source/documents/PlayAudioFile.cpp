/*
 * Stops the current playback, probes the file for its codec module, and then either passes the
 * name to the encoded-file hook or plays a document. A document that is already open is used as it
 * stands; otherwise a hidden one is made and marked as a preview with limited life. The probe
 * comes first, so a file whose module lacks direct access gets no document here.
 */
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WavePlayRequests.h"

namespace
{
TDocument* OpenHidden(TFileName const& name, bool* wasOpen)
{
  // An installed hook replaces the whole search and open below, and has to report through wasOpen
  // itself.
  if (g_waveDocumentHooks.openDocument)
    return g_waveDocumentHooks.openDocument(name, true, wasOpen);
  *wasOpen = false;
  if (TDocManager* manager = GetApplicationDocManager())
    if (TDocument* open = manager->FindDocument(nullptr, name))
    {
      *wasOpen = true;
      return open;
    }
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(name, &isNew, true);
  if (!file)
    return nullptr;
  try
  {
    return new TWave(file, name, true, TWaveMementoRef());
  }
  catch (TException const& exception)
  {
    // The file object is released only if this call opened it and nobody uses it; an object that
    // was there before belongs to others.
    if (isNew && file->GetUserCount() == 0)
      ReleaseAudioFileObject(file);
    TExceptionThrower(true).SetAndThrow(exception);
    return nullptr;
  }
}

frame_t Milliseconds(frame_t frames, int rate)
{
  // Multiplying first keeps the part below a second: 66150 frames at 44100 give 1500 ms. An
  // unknown rate gives 0.
  return rate > 0 ? frames * 1000 / rate : 0;
}
} // namespace

bool PlayAudioFile(TFileName const& name, int mode, TFrameRange const* range, int options,
                   frame_t* durationMs)
{
  if (durationMs)
    *durationMs = 0;
  if (!TFile::Exist(name, TFile::ETypeFile))
    return false;
  TAudioObject* const playing = DocumentTransport::GetPlayingDocument();
  if (playing && DocumentTransport::IsPlaying(playing) && playing->IsAttachedTo(name))
  {
    // In mode 0 a file that is already playing just goes on, and the duration stays 0; other modes
    // start it again.
    if (mode == 0)
      return true;
    DocumentTransport::StopPlayback();
  }
  DocumentTransport::StopPlayback();
  ProcessApplicationEvents("PlayAudioFile");
  if (ClassifyAudioFile(name) == 0)
    return false;

  TFioPlugin const* module = nullptr;
  int resolution = 0;
  try
  {
    TAudioFile probe;
    probe.Open(name, false);
    // A wave file can carry encoded audio, so its module is looked up from the format record, and
    // the resolution stays 0.
    if (probe.GetFileType() == EFileTypeWave)
      module = FindMpegModule(probe.GetWaveFormatRecord());
    else
    {
      module = probe.GetTypeRecord().module;
      resolution = probe.GetTypeRecord().properties.resolution;
    }
  }
  catch (TException const&)
  {
    return false;
  }
  // Without an installed hook such a file counts as not played.
  if (module && !module->SupportsDirectAccess(resolution))
    return g_documentPlaybackHooks.playEncodedFile && g_documentPlaybackHooks.playEncodedFile(name);

  bool wasOpen = false;
  auto* const document = qobject_cast<TWave*>(OpenHidden(name, &wasOpen));
  if (!document)
    return true;
  // These settings are for a document opened just now; one that was already open must not turn
  // into a preview.
  if (!wasOpen)
  {
    document->SetPreviewOnly(1);
    document->SetHasLimitedLife(true);
    document->AddToMenuHistory(false);
    if (document->GetLength() == 0)
    {
      document->DeleteSelf();
      return true;
    }
  }
  int const rate = document->m_sampleRate;
  if (range)
  {
    std::pair<frame_t, frame_t> played(range->first, range->last);
    TAudioObject::ApplyPreAndPostRoll(*document, played, options);
    // The range is tested after the roll has been applied; if it is empty then, the call below
    // plays without a range.
    if (played.first <= played.second)
    {
      // Bit 1 of the options stops at the end of the range; without it playback runs on, so the
      // duration counts to the end of the document.
      if (options & 1)
      {
        document->PlayDocument(false, 6, played.first, played.second - played.first + 1, nullptr, nullptr,
                               nullptr);
        // The last frame is inclusive, hence the + 1: frames 0..44099 at 44100 last 1000 ms.
        if (durationMs)
          *durationMs = Milliseconds(played.second + 1 - played.first, rate);
      }
      else
      {
        document->PlayDocument(false, 4, played.first, 0, nullptr, nullptr, nullptr);
        if (durationMs)
          *durationMs = Milliseconds(document->GetLength() - played.first, rate);
      }
      return true;
    }
    document->PlayDocument(false, 2, 0, 0, nullptr, nullptr, nullptr);
    return true;
  }
  if (durationMs)
    *durationMs = Milliseconds(document->GetLength(), rate);
  document->PlayDocument(false, 2, 0, 0, nullptr, nullptr, nullptr);
  return true;
}

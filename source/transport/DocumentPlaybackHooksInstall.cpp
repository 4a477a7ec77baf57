// The audio file documents end a one-pass play, preview encoded files and ask for running background
// processes through their playback and document hooks; the transport fills those once, before main,
// beside the transport table (DocumentTransportHooksInstall.cpp).
#include "platform/ambrel/TThreadControllerModel.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WavePlayRequests.h"
#include "source/transport/PlayAudioFile.h"
#include "source/transport/TPlaybackInputPlugin.h"

namespace
{
bool InstallDocumentPlaybackHooks()
{
  g_documentPlaybackHooks.setInputEndOfPass = [](bool end) { SetPlaybackInputEndOfPass(end); };
  g_documentPlaybackHooks.playEncodedFile = [](TFileName const& name) { return PlayEncodedFile(name); };
  g_waveDocumentHooks.backgroundProcesses = []
  { return TThreadControllerModel::Instance().ExistInstances(); };
  return true;
}

bool const s_documentPlaybackHooksInstalled = InstallDocumentPlaybackHooks();
} // namespace

// The pane's document commands: the selection or one channel saved as a file, a chosen audio file
// inserted, copies into new windows, the window's tools, the peak rebuild and the hand-overs to the
// montage, podcast, upload, analysis and Master Section. Each reports its state to the registry and
// acts only when enabled; the slots without a state leave the action as the framework has it.
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "source/codecs/ui/UploadActiveAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/WaveSaving.h"
#include "source/markers/ui/TLevelEnvelopeDialog.h"
#include "source/meters/ui/TSpectrum3dView.h"
#include "source/podcast/PodcastFromFile.h"
#include "source/waveeditor/FileInsertion.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/MontageFromWave.h"

#include <QCoreApplication>

#include <memory>

namespace
{
// Mask 3 has the bits of the first two channels and no others, so mono files and files with
// further channels do not count. A null document gives false, which lets callers dereference the
// document after a true result.
bool IsStereo(TWave const* document)
{
  return document && document->GetChannelMask() == 3;
}
} // namespace

void TWaveControl::_ActSaveSelection(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasSelection()) || !m_document ||
      !m_document->HasSelection())
    return;
  try
  {
    // Saving runs in the foreground: the copy is done with once the user saved or cancelled.
    std::unique_ptr<TWave> const copy(NewWaveFromRange(nullptr, *m_document, false, -1, -1, 4 | 16, 0));
    // The copy is held by a unique_ptr, so it is deleted on every way out, including an exception
    // thrown while saving.
    copy->SaveUnderCurrentNameElseSelect(this, QCoreApplication::translate("TWave", "Audio Selection"), false,
                                         true, 0);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActUploadToSoundCloud(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  UploadActiveAudioFile(m_document);
}

void TWaveControl::_ActSaveLeftChannel(TActionRegistry const* ar)
{
  // CanStartProcessing stands last, so it is asked only when the command is really to run on a
  // stereo file and not while the registry merely collects the state.
  if (!TActionRegistry::Executes(ar, IsStereo(m_document)) || !IsStereo(m_document) ||
      !m_document->CanStartProcessing(true))
    return;
  SaveLeftChannelAs(*m_document, this);
}

void TWaveControl::_ActSaveRightChannel(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, IsStereo(m_document)) || !IsStereo(m_document) ||
      !m_document->CanStartProcessing(true))
    return;
  SaveRightChannelAs(*m_document, this);
}

// The three slots below differ only in where: 0 is the start of the file, 1 the end and 2 the
// cursor.
void TWaveControl::InsertWaveCommand(TActionRegistry const* ar, int where)
{
  // A file being processed is refused here, although the action itself is always reported as
  // enabled.
  if (!TActionRegistry::Executes(ar, true) || !m_document || m_document->IsBeingProcessed())
    return;
  TDocManager* const manager = GetApplicationDocManager();
  if (!manager || !g_waveFactory)
    return;
  // The list receives the chosen document, and wasOpen tells whether it had been open before this
  // command. A result of 0 leaves the function, so first() below has an element to return.
  QList<TDocument*> opened;
  bool wasOpen = false;
  // One file, opened without a window.
  if (LetUserOpenDocuments(*manager, this, g_waveFactory, TFileName(), &opened, true, &wasOpen, true, false,
                           1) == 0)
    return;
  // The guard is taken before the insertion, because the pane may be gone by the time that call
  // returns.
  QPointer<TWaveControl> const self = this;
  // The third argument is true when this command itself opened the file, which lets the insertion
  // tell such a document from one the user already had open.
  frame_t const position =
      InsertOpenedAudioFile(*m_document, qobject_cast<TWave*>(opened.first()), !wasOpen, where);
  // A negative position means there is no place to show. The guard is tested before the pane is
  // used again.
  if (self && position >= 0)
    EnsureFrameCentred(position);
}

void TWaveControl::_ActInsertWaveAtStart(TActionRegistry const* ar)
{
  InsertWaveCommand(ar, 0);
}
void TWaveControl::_ActInsertWaveAtEnd(TActionRegistry const* ar)
{
  InsertWaveCommand(ar, 1);
}
void TWaveControl::_ActInsertWaveAtCursor(TActionRegistry const* ar)
{
  InsertWaveCommand(ar, 2);
}

void TWaveControl::_ActWaveToolTimeSelection(TActionRegistry const* ar)
{
  // The third argument is the checked state, so the action shows as pressed while the view holds
  // this tool. Without a view it is reported as unchecked and nothing happens.
  if (!TActionRegistry::Executes(ar, true, m_view && m_view->GetTool() == 0) || !m_view)
    return;
  m_view->SetTool(0);
}

void TWaveControl::_ActWaveToolSpectrumSelection(TActionRegistry const*) {}

void TWaveControl::_ActWaveToolPlay(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true, m_view && m_view->GetTool() == 1) || !m_view)
    return;
  m_view->SetTool(1);
}

void TWaveControl::_ActWaveToolZoom(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true, m_view && m_view->GetTool() == 2) || !m_view)
    return;
  m_view->SetGestureTool(2);
}

void TWaveControl::_ActWaveToolPen(TActionRegistry const*) {}

// Callers work out enabled so that it implies a document, because m_document is dereferenced below
// without a test of its own. A new caller has to keep to that.
void TWaveControl::ChannelCopyCommand(TActionRegistry const* ar, bool enabled, uint64_t channels,
                                      bool convert, bool alternative)
{
  if (!TActionRegistry::Executes(ar, enabled) || !enabled || !m_view)
    return;
  // The process range is a pair whose second value is the last frame, included in the range. It is
  // repacked because the view takes a TFrameRange.
  auto const range = GetProcessRange(*m_document, nullptr);
  TFrameRange const frames{range.first, range.second};
  m_view->CopyRangeToNewDocument(&frames, channels, convert, alternative, TFilePlacement::DefaultValid());
}

void TWaveControl::_ActWaveLeftChannelCopy(TActionRegistry const* ar)
{
  // Channel masks are 1 for left, 2 for right and 3 for both. A selection on the right channel
  // alone holds nothing of the left one, so the command is disabled for it. Without a selection
  // the edit channels do not matter.
  bool const enabled = IsStereo(m_document) && m_document->HasProcessRange(false) &&
                       !(m_document->HasSelection() && m_document->GetEditChannels() == 2);
  ChannelCopyCommand(ar, enabled, 1, false, false);
}

void TWaveControl::_ActWaveRightChannelCopy(TActionRegistry const* ar)
{
  // This mirrors the left channel command: only a selection restricted to the left channel, mask
  // 1, rules it out.
  bool const enabled = IsStereo(m_document) && m_document->HasProcessRange(false) &&
                       !(m_document->HasSelection() && m_document->GetEditChannels() == 1);
  ChannelCopyCommand(ar, enabled, 2, false, false);
}

void TWaveControl::_ActWaveEmptyCopy(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  // The new document belongs to the unique_ptr until the project has taken it. Only a successful
  // InsertDoc releases it, so a refused document is deleted here instead of leaking.
  std::unique_ptr<TWave> created(NewWaveLike(*m_document));
  if (GetProject().InsertDoc(created.get(), TProject::kVisible, TFilePlacement::DefaultValid(), 1))
    created.release();
}

void TWaveControl::_ActWaveCopyAsIs(TActionRegistry const* ar)
{
  bool const enabled = m_document && m_document->HasProcessRange(false);
  // The edit channels are read only when enabled is true, since the document may be null
  // otherwise. The 0 passed instead is never used, because ChannelCopyCommand returns first.
  ChannelCopyCommand(ar, enabled, enabled ? m_document->GetEditChannels() : 0, false, false);
}

void TWaveControl::_ActWaveCopyToStereo(TActionRegistry const* ar)
{
  bool const enabled = m_document && m_document->CanCopyToStereo();
  // The edit channels are passed on as they are, and the convert flag is what sets this command
  // apart from the plain copy above.
  ChannelCopyCommand(ar, enabled, enabled ? m_document->GetEditChannels() : 0, true, false);
}

void TWaveControl::_ActWaveCopyToMono(TActionRegistry const* ar)
{
  bool const enabled = IsStereo(m_document) && m_document->HasStereoProcessRange();
  // Both channels, mask 3, always go into the mono copy, whatever the edit channels are. The
  // alternative command below differs only in its last flag.
  ChannelCopyCommand(ar, enabled, 3, true, false);
}

void TWaveControl::_ActWaveCopyToMonoAlt(TActionRegistry const* ar)
{
  bool const enabled = IsStereo(m_document) && m_document->HasStereoProcessRange();
  ChannelCopyCommand(ar, enabled, 3, true, true);
}

void TWaveControl::_ActCreateAudioMontageFromWave(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  CreateMontageFromAudioFile(this, m_document);
}

void TWaveControl::_ActCreatePodcastFromWave(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  // The podcast is built from a file name, so a document the user has not yet named gets a message
  // instead.
  if (m_document->HasUserFileName())
    CreatePodcastFromAudioFile(m_document->GetFileName());
  else
    ExclamMessage(QCoreApplication::translate("TWave", "Please save the file before generating the podcast."),
                  QString(), this);
}

void TWaveControl::_ActWaveLevelEnvelope(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true))
    return;
  // No document is needed here, and the dialog is opened for the main workspace instead of for
  // this pane.
  TLevelEnvelopeDialog::Open(GetMainWorkspace());
}

void TWaveControl::_ActRebuildPeakDisplay(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  m_document->RebuildPeakFiles(this, -1, false, false, false);
}

void TWaveControl::_ActWaveformRestorer(TActionRegistry const*) {}
void TWaveControl::_ActTimeStretching(TActionRegistry const*) {}
void TWaveControl::_ActPitchCorrection(TActionRegistry const*) {}
void TWaveControl::_ActPitchQuantize(TActionRegistry const*) {}

void TWaveControl::_ActPlayThoughMasterSection(TActionRegistry const* ar)
{
  // The checked state mirrors the document's own flag, which the call below flips, so the document
  // holds the state and the pane keeps no copy.
  if (!TActionRegistry::Executes(ar, true, m_document && m_document->GetUseMasterSection()) || !m_document)
    return;
  m_document->_ToggleUseMasterSection();
}

void TWaveControl::_ActSpectrum3D(TActionRegistry const* ar)
{
  bool const enabled = m_document && m_document->HasProcessRange(false);
  if (!TActionRegistry::Executes(ar, enabled) || !enabled)
    return;
  // The view is preferred as the widget to open from, with the pane standing in when there is
  // none. The cast gives both branches of the conditional one common type.
  OpenSpectrum3DView(m_view ? static_cast<QWidget*>(m_view) : this, m_document);
}

void TWaveControl::_ActLoudnessDistribution(TActionRegistry const* ar)
{
  TActionRegistry::Executes(ar, true);
}

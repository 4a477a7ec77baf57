// The pane's undo, redo and purge commands and the edits it calls directly (crop, delete, fast mute,
// swap, invert, reverse, DC offset). Each reports its state to the registry and acts only when enabled.
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/SampleOperations.h"
#include "source/waveeditor/SegmentEdits.h"
#include "source/waveeditor/UndoPurge.h"
#include "source/waveeditor/views/TWaveControl.h"

#include <functional>

namespace
{
// Runs the edit; a TException goes to the user.
void Guarded(std::function<void()> const& edit)
{
  // Only a TException is turned into a message, and any other exception passes through to the
  // caller. After a caught one the caller carries on with its next line.
  try
  {
    edit();
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}
} // namespace

void TWaveControl::_ActUndo(TActionRegistry const* ar)
{
  // The document is tested first because the argument of Executes already reads its undo list.
  if (!m_document || !TActionRegistry::Executes(ar, m_document->GetUndoList().GetCount() > 0))
    return;
  // The state shown depends only on the list. Whether the document may be changed right now is
  // asked at the moment of running.
  if (m_document->CanStartProcessing(true))
    m_document->UndoCurrentState();
}

void TWaveControl::_ActUndo2(TActionRegistry const* ar)
{
  _ActUndo(ar);
}

void TWaveControl::_ActRedo(TActionRegistry const* ar)
{
  if (!m_document || !TActionRegistry::Executes(ar, m_document->GetRedoList().GetCount() > 0))
    return;
  if (m_document->CanStartProcessing(true))
    m_document->RedoLastUndoneState();
}

void TWaveControl::_ActRedo2(TActionRegistry const* ar)
{
  _ActRedo(ar);
}

void TWaveControl::_ActPurgeUndo(TActionRegistry const* ar)
{
  // One list with entries is enough, so the command stays available when everything has been
  // undone and only redo states are left.
  if (!m_document || !TActionRegistry::Executes(ar, m_document->GetUndoList().GetCount() > 0 ||
                                                        m_document->GetRedoList().GetCount() > 0))
    return;
  // The five actions depend on the two lists, so they are refreshed at once after a successful
  // purge. Without a registry the purge still takes place and only the refresh is dropped.
  if (PurgeUndoHistory(*m_document) && ar)
  {
    // Slots receive the registry as const, but updating actions needs a mutable one.
    auto* registry = const_cast<TActionRegistry*>(ar);
    registry->UpdateActions({"ActUndo", "ActUndo2", "ActRedo", "ActRedo2", "ActPurgeUndo"});
  }
}

void TWaveControl::_ActTrimWave(TActionRegistry const* ar)
{
  // A selection covering the whole file leaves nothing to crop. In a file of 1000 frames, 0 to 999
  // disables the command, while 0 to 998 enables it.
  bool const enabled =
      m_document && m_document->HasSelection() &&
      !(m_document->GetSelectionStart() <= 0 && m_document->GetSelectionEnd() >= m_document->GetLength() - 1);
  if (!TActionRegistry::Executes(ar, enabled) || !m_document)
    return;
  Guarded([this] { CropAudio(m_document, 0); });
  // Cropping can move the cursor relative to what the pane shows. This also runs when the crop
  // failed, since Guarded swallows the TException.
  EnsureCurrentPositionVisible();
}

void TWaveControl::_ActRemoveWaveRange(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasSelection()) || !m_document)
    return;
  Guarded([this] { DeleteSelection(*m_document, 0); });
}

void TWaveControl::_ActFastMute(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasSelection()) || !m_document)
    return;
  // The check stands before the edit, so a refusal leaves the samples untouched.
  if (!m_document->CanStartProcessing(true))
    return;
  Guarded(
      [this]
      {
        // Only the selected channels between the two selection edges are silenced.
        SilenceAudio(*m_document, m_document->GetEditChannels(), m_document->GetSelectionStart(),
                     m_document->GetSelectionEnd(), true);
      });
}

void TWaveControl::_ActSwapChannels(TActionRegistry const* ar)
{
  // Swapping needs a file with exactly the two stereo channels and a range that covers both of
  // them.
  bool const enabled = m_document && m_document->GetChannelMask() == 3 && m_document->HasStereoProcessRange();
  if (!TActionRegistry::Executes(ar, enabled) || !m_document)
    return;
  Guarded([this] { SwapChannelsCommand(*m_document); });
}

void TWaveControl::_ActInvertPhase(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasProcessRange(false)) || !m_document)
    return;
  Guarded(
      [this]
      {
        // Invert and reverse work on the process range and so do not insist on a selection. The
        // null argument says that it does not matter here whether the range is the whole file.
        auto const range = GetProcessRange(*m_document, nullptr);
        InvertPhase(*m_document, this, m_document->GetEditChannels(), range.first, range.second, 0, true);
      });
}

void TWaveControl::_ActReverseWave(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasProcessRange(false)) || !m_document)
    return;
  Guarded(
      [this]
      {
        auto const range = GetProcessRange(*m_document, nullptr);
        ReverseAudio(*m_document, this, m_document->GetEditChannels(), range.first, range.second, true);
      });
}

void TWaveControl::_ActEliminateDcOffset(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasProcessRange(false)) || !m_document)
    return;
  // Unlike its neighbours this command gets no range or channels from the pane, only the document.
  Guarded([this] { RemoveDCOffsetCommand(this, m_document, false, 0); });
}

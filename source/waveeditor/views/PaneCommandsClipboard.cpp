// The pane's cut, copy and paste commands, several copies in a row and the paste mix with its two
// gains.
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/SampleOperations.h"
#include "source/waveeditor/ui/TPasteMixDialog.h"
#include "source/waveeditor/views/TWaveControl.h"

#include <QCoreApplication>
#include <QInputDialog>

namespace
{
// The clipboard's own document is refused, so audio is never pasted into the clipboard itself. A
// null document gives false, so callers may dereference the document once this has returned true.
bool CanPaste(TWave const* document)
{
  return document && !document->IsAudioClipboard() && HasAudioToPaste(true);
}

// The cast comes first so that the whole product is worked out in 64 bits. For example, 10,000,000
// frames in 2 channels at 3 bytes per sample give 60,000,000 bytes.
int64_t SizeInBytes(TWave const& document)
{
  return int64_t(document.GetLength()) * document.m_channelCount * document.GetBytesPerSample();
}
} // namespace

void TWaveControl::PasteCommand(TActionRegistry const* ar, int mode)
{
  // CanPaste stands here twice because a null registry skips the first half. A direct call without
  // a registry must still be stopped when there is nothing to paste.
  if ((ar && !ar->IsExecuteContext(CanPaste(m_document), false, nullptr, nullptr)) || !CanPaste(m_document))
    return;
  try
  {
    PasteMultipleCopies(*m_document, mode, 1);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActPasteWave(TActionRegistry const* ar)
{
  PasteCommand(ar, 0);
}
void TWaveControl::_ActPasteOverwrite(TActionRegistry const* ar)
{
  PasteCommand(ar, 2);
}
void TWaveControl::_ActPasteAppend(TActionRegistry const* ar)
{
  PasteCommand(ar, 4);
}
void TWaveControl::_ActPastePrepend(TActionRegistry const* ar)
{
  PasteCommand(ar, 8);
}

void TWaveControl::_ActCutWave(TActionRegistry const* ar)
{
  // Cutting needs a selection, while copying below asks only for a document that is not the
  // clipboard.
  bool const enabled = m_document && m_document->HasSelection() && !m_document->IsAudioClipboard();
  if ((ar && !ar->IsExecuteContext(enabled, false, nullptr, nullptr)) || !enabled)
    return;
  try
  {
    CutAudio(*m_document, true);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActCopyWave(TActionRegistry const* ar)
{
  bool const enabled = m_document && !m_document->IsAudioClipboard();
  if ((ar && !ar->IsExecuteContext(enabled, false, nullptr, nullptr)) || !enabled)
    return;
  try
  {
    CopyAudio(*m_document);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActPasteMultipleCopies(TActionRegistry const* ar)
{
  if ((ar && !ar->IsExecuteContext(CanPaste(m_document), false, nullptr, nullptr)) || !CanPaste(m_document))
    return;
  // The global pointer is read only after EnsureAudioClipboard has succeeded, and it is tested
  // before the rate check dereferences it. All of this comes before the dialog, so no count is
  // asked for a paste that cannot happen.
  if (!EnsureAudioClipboard() || !g_audioClipboard || !CheckPasteSampleRate(*m_document, *g_audioClipboard))
    return;
  bool ok = false;
  // The field starts at 2 and takes 0 to 1000. Cancelling leaves ok false, and a count of 0 ends
  // the command in the same way.
  int const count =
      QInputDialog::getInt(this, QCoreApplication::translate("TWave", "Paste Multiple Copies"),
                           QCoreApplication::translate("TWave", "Number of Copies"), 2, 0, 1000, 1, &ok);
  if (!ok || count == 0)
    return;
  // The sum is made in double so that a large count cannot overflow an integer. With a 50,000,000
  // byte clipboard and a 60,000,000 byte document, 38 copies give 1,960,000,000 and pass, while 39
  // give 2,010,000,000 and are refused. Reaching the limit exactly is refused too.
  if (double(count) * double(SizeInBytes(*g_audioClipboard)) + double(SizeInBytes(*m_document)) >=
      2000000000.0)
  {
    MessOk(QCoreApplication::translate(
               "TWave", "Sorry, you cannot increase the Audio File size above the 2 Gigabyte limit."),
           QString());
    return;
  }
  try
  {
    PasteMultipleCopies(*m_document, 0, count);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActPasteMix(TActionRegistry const* ar)
{
  // This tests the clipboard document directly instead of calling CanPaste, because the code below
  // dereferences it and needs at least one frame in it.
  bool const enabled =
      m_document && !m_document->IsAudioClipboard() && g_audioClipboard && g_audioClipboard->GetLength() > 0;
  if ((ar && !ar->IsExecuteContext(enabled, false, nullptr, nullptr)) || !enabled)
    return;
  if (!m_document->CanStartProcessing(true) || !CheckPaste(*m_document, *g_audioClipboard, true, true))
    return;
  TPasteMixDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  dialog.AcceptValues();
  // The gains are read from here after AcceptValues, so the mix uses the values of the dialog that
  // was just confirmed.
  TAudioProcessMisc const& misc = AudioProcessMisc();
  frame_t const position =
      m_document->HasSelection() ? m_document->GetSelectionStart() : m_document->GetCurrentPosition();
  TWave& clipboard = *g_audioClipboard;
  try
  {
    // The source range includes its last frame, so a clipboard of 1000 frames is mixed as 0 to
    // 999.
    MixAudio(*m_document, this, m_document->ClampEditChannels(), position, clipboard,
             clipboard.GetChannelMask(), misc.mixDestGain, misc.mixClipboardGain, 0,
             clipboard.GetLength() - 1, true, true);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

// The pane's fade, Easy Fade and crossfade-paste commands: which range, channels and shape they hand
// to the fade operations, and when they refuse.
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/AudioEngine/FadeDefaults.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/TWave.h"
#include "source/montage/FadeShapes.h"
#include "source/waveeditor/AudioRangeNotices.h"
#include "source/waveeditor/views/TWaveControl.h"

#include <QCoreApplication>

namespace
{
// The one place that names the translation context, so texts passed through here are looked up
// under TWave.
QString WaveText(char const* text)
{
  return QCoreApplication::translate("TWave", text);
}

// The audio clipboard document holds audio (the system clipboard is not asked).
bool ClipboardHoldsAudio(TWave const& document)
{
  return !document.IsAudioClipboard() && g_audioClipboard && g_audioClipboard->GetLength() > 0;
}
} // namespace

// The shape goes to the fade unchanged. The named slots pass 0 to 6, and the plain fade in and
// fade out pass -1.
void TWaveControl::FadeCommand(TActionRegistry const* ar, bool fadeIn, int shape)
{
  if ((ar && !ar->IsExecuteContext(true, false, nullptr, nullptr)) || !m_document)
    return;
  // GetProcessRange sets this when the range stands for the whole file, and the test below relies
  // on it.
  bool whole = false;
  auto const range = GetProcessRange(*m_document, &whole);
  // A fade never covers a whole file that nobody selected.
  if (whole)
  {
    ShowSelectAudioRangeInfo();
    return;
  }
  try
  {
    FadeAudioRange(*m_document, this, m_document->GetEditChannels(), range.first, range.second, fadeIn, shape,
                   true, true);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActEasyFade(TActionRegistry const* ar)
{
  if ((ar && !ar->IsExecuteContext(true, false, nullptr, nullptr)) || !m_document)
    return;
  // An empty file has neither a start nor an end to fade, so it is left without a message.
  frame_t const n = m_document->GetLength();
  if (n == 0)
    return;
  auto const range = GetProcessRange(*m_document, nullptr);
  bool fadeIn;
  // The direction follows from which edge the range touches. In a file of 1000 frames, 0 to 299
  // fades in and 700 to 999 fades out. A range of 0 to 999 touches both edges and 300 to 600
  // touches neither, so both get the message.
  if (range.first == 0 && range.second + 1 != n)
    fadeIn = true;
  else if (range.first >= 1 && range.second >= n - 1)
    fadeIn = false;
  else
  {
    MessOk(
        WaveText("To perform an \"Easy Fade\", you need to select the start or the end of the Audio File."),
        QString());
    return;
  }
  try
  {
    // The shape is the one in the shared fade defaults, read atomically at the moment of the
    // command.
    FadeAudioRange(*m_document, this, m_document->GetEditChannels(), range.first, range.second, fadeIn,
                   g_fadeDefaults.shape.load(), true, true);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActFadeIn(TActionRegistry const* ar)
{
  FadeCommand(ar, true, -1);
}
void TWaveControl::_ActFadeInLinear(TActionRegistry const* ar)
{
  FadeCommand(ar, true, 0);
}
void TWaveControl::_ActFadeInSinus(TActionRegistry const* ar)
{
  FadeCommand(ar, true, 1);
}
void TWaveControl::_ActFadeInSquareRoot(TActionRegistry const* ar)
{
  FadeCommand(ar, true, 2);
}
void TWaveControl::_ActFadeInSinusoid(TActionRegistry const* ar)
{
  FadeCommand(ar, true, 3);
}
void TWaveControl::_ActFadeInLog(TActionRegistry const* ar)
{
  FadeCommand(ar, true, 4);
}
void TWaveControl::_ActFadeInExp(TActionRegistry const* ar)
{
  FadeCommand(ar, true, 5);
}
void TWaveControl::_ActFadeInExpPlus(TActionRegistry const* ar)
{
  FadeCommand(ar, true, 6);
}
void TWaveControl::_ActFadeOut(TActionRegistry const* ar)
{
  FadeCommand(ar, false, -1);
}
void TWaveControl::_ActFadeOutLinear(TActionRegistry const* ar)
{
  FadeCommand(ar, false, 0);
}
void TWaveControl::_ActFadeOutSinus(TActionRegistry const* ar)
{
  FadeCommand(ar, false, 1);
}
void TWaveControl::_ActFadeOutSquareRoot(TActionRegistry const* ar)
{
  FadeCommand(ar, false, 2);
}
void TWaveControl::_ActFadeOutSinusoid(TActionRegistry const* ar)
{
  FadeCommand(ar, false, 3);
}
void TWaveControl::_ActFadeOutLog(TActionRegistry const* ar)
{
  FadeCommand(ar, false, 4);
}
void TWaveControl::_ActFadeOutExp(TActionRegistry const* ar)
{
  FadeCommand(ar, false, 5);
}
void TWaveControl::_ActFadeOutExpPlus(TActionRegistry const* ar)
{
  FadeCommand(ar, false, 6);
}

void TWaveControl::CrossfadeCommand(TActionRegistry const* ar, int shape)
{
  // The document is tested first because ClipboardHoldsAudio takes a reference. A true result also
  // guarantees a clipboard of at least one frame, which the lines below depend on.
  bool const enabled = m_document && ClipboardHoldsAudio(*m_document) && m_document->HasProcessRange(false);
  if ((ar && !ar->IsExecuteContext(enabled, false, nullptr, nullptr)) || !enabled)
    return;
  auto const range = GetProcessRange(*m_document, nullptr);
  uint64_t const channels = m_document->GetEditChannels();
  frame_t const n = g_audioClipboard->GetLength();
  // The last frame belongs to the range, hence the added 1. A range of 200 to 699 is 500 frames
  // long, so a clipboard of 499 frames is refused and one of 500 is accepted.
  if (n < range.second - range.first + 1)
  {
    MessOk(
        WaveText("The data you are about to paste is shorter than the selection it is to be crossfaded with. "
                 "This is not allowed. Please try again, with for example a smaller selection."),
        QString());
    return;
  }
  // The compatibility check comes after the length test, so a clipboard that is too short gets its
  // own message first.
  if (!CheckPaste(*m_document, *g_audioClipboard, true, true))
    return;
  try
  {
    // The whole clipboard is handed over, 0 to n - 1, even when it is longer than the range to be
    // crossfaded.
    PasteAndCrossfade(*m_document, this, channels, range.first, range.second, shape, *g_audioClipboard, 0,
                      n - 1, 0, true);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TWaveControl::_ActXFade(TActionRegistry const* ar)
{
  bool const enabled = m_document && ClipboardHoldsAudio(*m_document) && m_document->HasProcessRange(false);
  // The other crossfade slots run without a registry, but this one has to return, because it does
  // its work only by triggering another action of the registry.
  if (!ar || !ar->IsExecuteContext(enabled, false, nullptr, nullptr))
    return;
  auto* const registry = const_cast<TActionRegistry*>(ar);
  // The ribbon's crossfade button holds the shape last chosen; until it holds one, linear.
  if (registry->GetLinkedAction("ActXFade").isEmpty())
    registry->SetLinkedAction("ActXFade", "ActXFadeLinear");
  // The linked action runs through its own slot. ActXFadeLinear, for example, arrives at
  // CrossfadeCommand with shape 0, where the clipboard and the range are checked again.
  registry->TriggerLinkedAction();
}

void TWaveControl::_ActXFadeLinear(TActionRegistry const* ar)
{
  CrossfadeCommand(ar, 0);
}
void TWaveControl::_ActXFadeSinus(TActionRegistry const* ar)
{
  CrossfadeCommand(ar, 1);
}
void TWaveControl::_ActXFadeSquareRoot(TActionRegistry const* ar)
{
  CrossfadeCommand(ar, 2);
}

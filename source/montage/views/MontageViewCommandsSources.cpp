// The montage window's commands on clip sources and whole documents: playing a clip, opening and
// replacing its source (with a file of the same rate and channels), audio files added at the cursor, the
// montage cloned, and the track headers' layout reset.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/SubMontageChecks.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackHeaders.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
QString Text(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// The audio clip the clip commands take; null when the clip for action is none or not audio.
TClip* AudioClipForAction(TMontage* montage)
{
  TClip* const clip = montage ? montage->GetClipForAction(montage->GetFocusedClip(false)) : nullptr;
  return clip && clip->m_mediaType == 0 ? clip : nullptr;
}
} // namespace

void TMontageView::_ActPlayClip(const TActionRegistry* registry)
{
  TClip* const clip = AudioClipForAction(m_montage);
  if (TActionRegistry::Executes(registry, clip != nullptr) && clip)
    m_montage->PlayClip(clip, false);
}

void TMontageView::_ActPlayClipPreRoll(const TActionRegistry* registry)
{
  TClip* const clip = AudioClipForAction(m_montage);
  if (TActionRegistry::Executes(registry, clip != nullptr) && clip)
    m_montage->PlayClip(clip, true);
}

void TMontageView::_ActPlayClipSelection(const TActionRegistry* registry)
{
  TClip* const clip = AudioClipForAction(m_montage);
  frame_t const start = clip ? std::max(clip->m_start, m_montage->GetSelectionStart()) : 0;
  frame_t const end = clip ? std::min(clip->m_end, m_montage->GetSelectionEnd()) : -1;
  bool const enabled = clip && m_montage->HasSelection() && start <= end;
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    m_montage->Play(true, 7, start, end - start + 1, clip, 0, nullptr);
}

void TMontageView::_ActEditClipSource(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  if (TActionRegistry::Executes(registry, clip != nullptr) && clip)
    m_trackArea->EditClipSource(clip);
}

void TMontageView::_ActReplaceClipSource(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  if (!TActionRegistry::Executes(registry, clip != nullptr) || !clip)
    return;
  if (!ConfirmSubMontageLinkLoss(clip))
    return;
  TFileSelector selector(0);
  selector.SetParent(this);
  selector.SetCaption(Text("Replace Audio File"));
  if (g_waveFactory)
    selector.SetFilter(g_waveFactory->GetOpenFilterText());
  if (!selector.Select() || selector.GetFileName().IsEmpty())
    return;
  QList<TWave*> opened;
  if (OpenWaveDocuments({selector.GetFileName()}, opened, true) != 1)
    return;
  TWave* const document = opened.first();
  // The clip keeps its place and length: only a file the clip's track can play replaces its source.
  if (document->m_sampleRate != m_montage->m_sampleRate || document->m_channelCount != clip->m_channelCount)
  {
    ExclamMessage(
        Text("The audio file \"%1\" cannot replace the clip's source: its sample rate or its number "
             "of channels differs.")
            .arg(document->GetTitle()));
    return;
  }
  m_montage->SubstituteClipMedia(*clip, TMediaReference(document->GetMedia()), document->m_channelMask,
                                 clip->m_sourceStart, clip->m_end - clip->m_start + 1, true);
}

void TMontageView::_ActAutoSplitClip(const TActionRegistry* registry)
{
  TClip* const clip = AudioClipForAction(m_montage);
  bool const enabled = clip && clip->m_media && !qobject_cast<TMontage*>(clip->m_media->GetDocument());
  // Only the state: splitting at silences is not done by the window.
  TActionRegistry::Executes(registry, enabled);
}

void TMontageView::_ActAddAudioFilesAtCursor(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  m_montage->AskAndAddFiles(this, m_montage->GetCursorPosition(), m_montage->GetFocusedTrack(), false);
}

void TMontageView::_ActCloneMontage(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, m_montage != nullptr) && m_montage)
    m_montage->DuplicateAsNewDocument(TFilePlacement::DefaultValid());
}

void TMontageView::_ResetTrackHeaderLayout()
{
  if (m_trackHeader)
  {
    m_trackHeader->RebuildObjects();
    m_trackHeader->update();
  }
  if (m_trackArea)
    m_trackArea->Redraw(true);
  update();
}

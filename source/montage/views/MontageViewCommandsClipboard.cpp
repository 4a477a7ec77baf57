// The montage window's edit and clipboard commands: cut, copy, paste and delete of clips or of the
// time selection's range, and the clip selection at the cursor.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/MontageClipboardObjects.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

namespace
{
QString Text(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// On tracks of these types a time selection isn't used for cut and copy; the selected clips are
// taken whole.
bool IsPictureOrText(int mediaType)
{
  return mediaType == 1 || mediaType == 3;
}
} // namespace

// Brings the named actions up to date in the registry handed in and in the workspace's. When both
// are the same one it is updated once, and either may be missing.
void TMontageView::RefreshActions(const TActionRegistry* registry, std::initializer_list<char const*> names)
{
  QByteArrayList list;
  for (char const* name : names)
    list << QByteArray(name);
  TMainWorkspace* const workspace = GetMainWorkspace();
  TActionRegistry* const main = workspace ? &workspace->GetActionRegistry() : nullptr;
  // The slot was handed the registry that runs it; the update asks it again outside this call.
  if (registry && registry != main)
    const_cast<TActionRegistry*>(registry)->UpdateActions(list);
  if (main)
    main->UpdateActions(list);
}

// Decides what cut and copy work on. A selected picture or text clip comes first, then the time
// selection, then the selected clips. wholeClips tells the caller whether to take the selected
// clips or just the selected range of the returned clip. Null means there is nothing to do;
// messages controls whether the user is told why a time selection gives no clip.
TClip* TMontageView::FindCutCopyTarget(bool messages, bool& wholeClips)
{
  // Set before the first return, so the caller can rely on it whatever the result.
  wholeClips = true;
  if (!m_montage)
    return nullptr;
  if (m_montage->HasSelectedPictureOrTextClip())
    return m_montage->GetFirstSelectedClip();
  if (m_montage->HasSelection())
  {
    int const track = m_montage->GetTimeSelectionTrack();
    TAudioTrack const* const record = m_montage->GetTrack(track);
    if (!record)
      return nullptr;
    // For a picture or text track the code falls through to the selected clips at the end.
    if (!IsPictureOrText(record->m_trackType))
    {
      // 0 stands for no active clip, which is why the comparison below leaves it out.
      int const preferred = m_trackArea ? m_trackArea->GetActiveClipId() : 0;
      int count = 0;
      TFrameRange const range{m_montage->GetSelectionStart(), m_montage->GetSelectionEnd()};
      TClip* const clip = m_montage->FindClipInRange(0, range, track, preferred, &count);
      bool const isPreferred = clip && preferred != 0 && clip->m_uid == preferred;
      // A single overlapping clip is taken as it is; among several, only the active one. If two
      // clips overlap and clip 7 is active, a find of 7 is accepted, while a find of 5 is refused
      // with the message.
      if (clip && (count < 2 || isPreferred))
      {
        wholeClips = false;
        return clip;
      }
      // A clip that was found but not accepted means several overlap; null means that none does.
      if (messages)
        ExclamMessage(clip ? Text("The cut or copy operation cannot be performed because more than one clip "
                                  "overlaps the time selection, and none of them has the focus.")
                           : Text("The cut or copy operation cannot be performed because the time selection "
                                  "does not overlap any clip."));
      return nullptr;
    }
  }
  return m_montage->CountSelectedClips(-1) > 0 ? m_montage->GetFirstSelectedClip() : nullptr;
}

void TMontageView::CutCopyInMontage(const TActionRegistry* registry, bool cut)
{
  bool const enabled = m_montage && (m_montage->HasSelection() || m_montage->HasSelectedClips(false));
  // Executes is given the state even when the command is disabled, so it must run before the
  // return. enabled is tested again because the code below uses m_montage unchecked.
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  bool wholeClips = true;
  TClip* const clip = FindCutCopyTarget(true, wholeClips);
  if (!clip)
    return;
  // For whole clips the returned clip only proves that there is something to take; the montage
  // works on its own selection. The copy passes 3 when CountSelectedClips(0) is 0 or 1, and 2 from
  // two clips on.
  if (wholeClips)
  {
    if (cut)
      m_montage->CutSelectedClips();
    else
      m_montage->CopyToMontageClipboard(m_montage->CountSelectedClips(0) < 2 ? 3 : 2);
  }
  else
  {
    // The full time selection is passed, even where it reaches beyond the clip.
    TFrameRange range{m_montage->GetSelectionStart(), m_montage->GetSelectionEnd()};
    if (cut)
      m_montage->CutClipRange(*clip, range);
    else
      m_montage->CopyClipRange(*clip, range);
  }
}

void TMontageView::_ActCutInMontage(const TActionRegistry* registry)
{
  CutCopyInMontage(registry, true);
}

void TMontageView::_ActCopyInMontage(const TActionRegistry* registry)
{
  CutCopyInMontage(registry, false);
}

// Copies just as CutCopyInMontage does, but needs only a montage to be enabled. The copy mode and
// range handling are repeated here, so a change there belongs here too.
void TMontageView::_ActCopyInMontage0(const TActionRegistry* registry)
{
  // Always enabled: the target check decides, and finds nothing without a selection.
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  bool wholeClips = true;
  TClip* const clip = FindCutCopyTarget(true, wholeClips);
  if (!clip)
    return;
  if (wholeClips)
    m_montage->CopyToMontageClipboard(m_montage->CountSelectedClips(0) < 2 ? 3 : 2);
  else
  {
    TFrameRange range{m_montage->GetSelectionStart(), m_montage->GetSelectionEnd()};
    m_montage->CopyClipRange(*clip, range);
  }
}

void TMontageView::_ActPasteInMontage(const TActionRegistry* registry)
{
  // The montage clipboard's clips, the audio clipboard's range or the system clipboard's audio.
  bool const enabled = m_montage && IsMontagePastePossible();
  // Pastes at the cursor on the focused track; enabled already includes the check for a montage.
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    m_montage->Paste(m_montage->GetFocusedTrack(), m_montage->GetCursorPosition());
}

void TMontageView::_ActDeleteInMontage(const TActionRegistry* registry)
{
  // A time selection goes before selected clips: when both exist, the text names the range and
  // only the range is deleted.
  bool const range = m_montage && m_montage->HasSelection();
  int const selected = m_montage ? m_montage->CountSelectedClips(-1) : 0;
  bool const enabled = range || selected > 0;
  QString text;
  if (range)
    text = Text("Delete Selected Range");
  else if (selected == 1)
    text = Text("Delete Selected Clip");
  else if (selected > 1)
    text = Text("Delete Selected Clips");
  // The text tells what would go: one selected clip gives "Delete Selected Clip", three give
  // "Delete Selected Clips". With nothing to delete, null is passed in place of an empty text.
  if (!TActionRegistry::Executes(registry, enabled, false, text.isEmpty() ? nullptr : &text) || !enabled)
    return;
  if (!range)
  {
    m_montage->DeleteSelectedClips(true);
    return;
  }
  int const track = m_montage->GetTimeSelectionTrack();
  // A negative number names no track, and then nothing is deleted.
  if (track >= 0)
    m_montage->DeleteSelectionRange({m_montage->GetSelectionStart(), m_montage->GetSelectionEnd()}, track,
                                    m_montage->GetRippleMode());
}

void TMontageView::_ActMontageDeleteSelection(const TActionRegistry* registry)
{
  bool const enabled = m_montage && (m_montage->HasSelection() || m_montage->HasSelectedClips(false));
  // Deletes nothing itself but passes the command on to the registry's linked action, so a call
  // without a registry has no effect. The cast is needed because slots receive the registry as
  // const.
  if (TActionRegistry::Executes(registry, enabled) && enabled && registry)
    const_cast<TActionRegistry*>(registry)->TriggerLinkedAction();
}

void TMontageView::_ActSelectClipsAtCursorLeft(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // The track number is passed only when the focused track has a record; otherwise -1 goes in its
  // place.
  m_montage->SelectClipsBefore(m_montage->GetCursorPosition(),
                               m_montage->GetFocusedTrackRecord() ? m_montage->GetFocusedTrack() : -1);
}

void TMontageView::_ActSelectClipsAtCursorRight(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // Uses the same cursor position and track rule as the command for the left side, so the two
  // should change together.
  m_montage->SelectClipsFrom(m_montage->GetCursorPosition(),
                             m_montage->GetFocusedTrackRecord() ? m_montage->GetFocusedTrack() : -1);
}

void TMontageView::_ActDeselectClips(const TActionRegistry* registry)
{
  // Executes stands first so that the registry is given the enabled state even without a montage.
  if (TActionRegistry::Executes(registry, m_montage != nullptr) && m_montage)
    m_montage->DeselectAllClips();
}

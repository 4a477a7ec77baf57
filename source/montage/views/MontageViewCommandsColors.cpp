// The montage window's clip and track colour commands. Colours are the montage's look, changed
// directly with a notification and without an undo step (the closing save still writes them).
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/ClipColors.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/preferences/TMontageStyle.h"

#include <QCoreApplication>

namespace
{
// The numbered commands at the end do nothing but pass their index to ApplyClipColor or
// ApplyTrackColor, which hold all the logic. Both refuse with a message when a mid/side style
// governs the colour. Otherwise they store the index, send a notification, reset the unmodified
// closing mode and redraw the track area. The clip version works on the focused clip and refreshes
// the clip colour actions, while the track version works on the focused track and also recolours
// its clips.
constexpr int kMidSideClipState = 0x4;
constexpr int kClipColorsChanged = 71;
constexpr int kTrackColorChanged = 75;

// Tells the user why a chosen colour was refused, so the command doesn't seem to do nothing.
void ShowMidSidePriority()
{
  AutoCloseMessage_Info(
      QCoreApplication::translate("AudioMontage", "Mid/Side style has priority. This color is not applied."),
      2000);
}
} // namespace

// The action stays enabled for a clip under a mid/side style, so that choosing a colour leads to
// the explanation and not to a greyed entry.
void TMontageView::ApplyClipColor(const TActionRegistry* registry, int color)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  if (!TActionRegistry::Executes(registry, clip != nullptr) || !clip)
    return;
  TAudioTrack const* const track = m_montage->GetTrack(clip->m_track);
  // Either the clip's own state bit or a link on its track is enough to refuse. The track is
  // tested first because GetTrack's result may be null.
  if ((clip->m_state & kMidSideClipState) != 0 || (track && track->m_midSideLink != 0))
  {
    ShowMidSidePriority();
    return;
  }
  // The colour is stored before the notification and the redraw, so whoever responds to them reads
  // the new value.
  SetUserClipColor(*clip, color);
  m_montage->SendNotification(kClipColorsChanged);
  m_montage->ResetUnmodifiedClosingMode();
  m_trackArea->Redraw(true);
  // Builds ActClipColor0, ActClipColor1 and so on, up to and including kLastCustomScheme. The
  // names must match the command methods below, or their actions are not refreshed.
  QByteArrayList names;
  for (int i = 0; i <= kLastCustomScheme; ++i)
    names << QByteArray("ActClipColor") + QByteArray::number(i);
  // UpdateActions needs a non-const registry, while commands receive a const one. A call without a
  // registry has no actions to refresh.
  if (registry)
    const_cast<TActionRegistry*>(registry)->UpdateActions(names);
}

// Also supplies the action's text and check mark, so a menu can show the scheme names and the
// track's present colour.
void TMontageView::ApplyTrackColor(const TActionRegistry* registry, int color)
{
  TAudioTrack* const track = m_montage ? m_montage->GetFocusedTrackRecord() : nullptr;
  bool const audio = track && track->m_trackType == 0;
  // A linked audio track is disabled but can still be checked, since checked looks only at the
  // track type and the stored index.
  bool const enabled = audio && track->m_midSideLink == 0;
  bool const checked = audio && track->m_color == color;
  QString text;
  // The style object may be absent and the index is used on an array, so both are tested before
  // the name is read.
  if (g_montageStyle && color >= 0 && color < kMontageSchemeCount)
    text = g_montageStyle->m_schemes[color].m_name;
  // An empty name is passed as null, meaning no text is supplied. The exit tests track and not
  // enabled, which keeps the mid/side message below within reach for a linked track.
  if (!TActionRegistry::Executes(registry, enabled, checked, text.isEmpty() ? nullptr : &text) || !track)
    return;
  if (track->m_midSideLink != 0)
  {
    ShowMidSidePriority();
    return;
  }
  // Stops the tracks that have no mid/side link but are of a type other than 0.
  if (!enabled)
    return;
  track->m_color = color;
  // The track's clips follow the track colour.
  m_montage->RefreshClipColors(track->m_index, 0);
  m_montage->DeselectAllClips();
  // Sent after the track and its clips have their new colours. It carries the track's index, so
  // receivers can tell which track changed.
  m_montage->SendNotification(kTrackColorChanged, track->m_index);
  m_montage->ResetUnmodifiedClosingMode();
  m_trackArea->Redraw(true);
}

void TMontageView::_ActClipColor0(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 0);
}

void TMontageView::_ActClipColor1(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 1);
}

void TMontageView::_ActClipColor2(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 2);
}

void TMontageView::_ActClipColor3(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 3);
}

void TMontageView::_ActClipColor4(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 4);
}

void TMontageView::_ActClipColor5(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 5);
}

void TMontageView::_ActClipColor6(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 6);
}

void TMontageView::_ActClipColor7(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 7);
}

void TMontageView::_ActClipColor8(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 8);
}

void TMontageView::_ActClipColor9(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 9);
}

void TMontageView::_ActClipColor10(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 10);
}

void TMontageView::_ActClipColor11(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 11);
}

void TMontageView::_ActClipColor12(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 12);
}

void TMontageView::_ActClipColor13(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 13);
}

void TMontageView::_ActClipColor14(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 14);
}

void TMontageView::_ActClipColor15(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 15);
}

void TMontageView::_ActClipColor16(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 16);
}

void TMontageView::_ActClipColor17(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 17);
}

void TMontageView::_ActClipColor18(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 18);
}

void TMontageView::_ActClipColor19(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 19);
}

// The highest clip colour command. The refresh loop in ApplyClipColor runs to kLastCustomScheme,
// so a further command needs that limit to cover its index as well.
void TMontageView::_ActClipColor20(const TActionRegistry* registry)
{
  ApplyClipColor(registry, 20);
}

// The default colour is simply index 0 of the same scheme list that the numbered track commands
// use.
void TMontageView::_ActTrackDefColor(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 0);
}

void TMontageView::_ActTrackColor1(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 1);
}

void TMontageView::_ActTrackColor2(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 2);
}

void TMontageView::_ActTrackColor3(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 3);
}

void TMontageView::_ActTrackColor4(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 4);
}

void TMontageView::_ActTrackColor5(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 5);
}

void TMontageView::_ActTrackColor6(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 6);
}

void TMontageView::_ActTrackColor7(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 7);
}

void TMontageView::_ActTrackColor8(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 8);
}

void TMontageView::_ActTrackColor9(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 9);
}

void TMontageView::_ActTrackColor10(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 10);
}

void TMontageView::_ActTrackColor11(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 11);
}

void TMontageView::_ActTrackColor12(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 12);
}

void TMontageView::_ActTrackColor13(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 13);
}

void TMontageView::_ActTrackColor14(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 14);
}

void TMontageView::_ActTrackColor15(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 15);
}

void TMontageView::_ActTrackColor16(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 16);
}

void TMontageView::_ActTrackColor17(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 17);
}

void TMontageView::_ActTrackColor18(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 18);
}

void TMontageView::_ActTrackColor19(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 19);
}

void TMontageView::_ActTrackColor20(const TActionRegistry* registry)
{
  ApplyTrackColor(registry, 20);
}

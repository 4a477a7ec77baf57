// The montage window's marker selection and binding commands, the marker rename at the mouse, and
// the time ruler's unit, origin and default commands. Marker changes are montage operations; the
// ruler is a view setting of the montage.
#include "platform/ambrel/EditTextAtMouse.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerDialogs.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/preferences/ui/TTimeFormatDialog.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

#include <vector>

namespace
{
// The commands report their state through TActionRegistry::Executes and act only when it returns
// true. Selection changes write the marker flags directly and then send kMarkerSelection, while
// deleting, binding and renaming go through montage calls that take marker ids. The ruler commands
// write into the montage's own format record and then call AnnounceRulerChange, which reads that
// record back, so the write has to come first.
constexpr int kMarkerSelection = 44;
constexpr int kTimeFormatChanged = 32;
constexpr int kSamplesFormat = 0x8004;
} // namespace

// ---- markers ----

void TMontageView::_ActMarkerNaming(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, m_montage != nullptr) && m_montage)
    ShowMarkerNamingDialog(this, m_montage);
}

void TMontageView::_ActDeleteSelectedMarkers(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetMontageMarkers().HasSelected();
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  std::vector<int32_t> ids;
  // The ids are gathered before anything is deleted, so no loop walks the marker sequence while
  // markers disappear from it.
  m_montage->CollectSelectedMarkerIds(ids);
  if (!ids.empty())
    m_montage->DeleteMarkers(ids);
}

void TMontageView::_ActInvertMarkerSelection(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // Every marker flips, so with none selected beforehand all end up selected. The notification
  // follows once after the loop, not per marker.
  for (TMarker* marker : m_montage->GetMontageMarkers())
    if (marker->IsSelected())
      marker->ClearFlags(EMarkerSelected);
    else
      marker->AddFlags(EMarkerSelected);
  m_montage->SendNotification(kMarkerSelection);
}

void TMontageView::_ActDeselectMarkers(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetMontageMarkers().HasSelected();
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  // Tracks whether a flag was really cleared, so that listeners hear nothing when the selection
  // stayed as it was.
  bool changed = false;
  for (TMarker* marker : m_montage->GetMontageMarkers())
    if (marker->IsSelected())
    {
      marker->ClearFlags(EMarkerSelected);
      changed = true;
    }
  if (changed)
    m_montage->SendNotification(kMarkerSelection);
}

// Kind 0 detaches, 1 binds to the clip's start and 2 to its end. The state depends on selected
// markers only, so binding is also offered without a usable clip and then ends in a message.
void TMontageView::AttachSelectedMarkers(const TActionRegistry* registry, int kind)
{
  bool const enabled = m_montage && m_montage->GetMontageMarkers().HasSelected();
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  std::vector<int32_t> ids;
  m_montage->CollectSelectedMarkerIds(ids);
  // Handled before the clip lookup because detaching needs no clip and must work without a focused
  // one.
  if (kind == 0)
  {
    m_montage->ChangeMarkerClipReference(ids, nullptr, 0);
    return;
  }
  TClip* const clip = m_montage->GetClipForAction(m_montage->GetFocusedClip(false));
  if (clip)
    m_montage->ChangeMarkerClipReference(ids, clip, kind);
  else
    ShowNoSelectedClipMessage();
}

void TMontageView::_ActAttachMarkerToClipStart(const TActionRegistry* registry)
{
  AttachSelectedMarkers(registry, 1);
}

void TMontageView::_ActAttachMarkerToClipEnd(const TActionRegistry* registry)
{
  AttachSelectedMarkers(registry, 2);
}

void TMontageView::_ActDetachMarker(const TActionRegistry* registry)
{
  AttachSelectedMarkers(registry, 0);
}

// An index that yields no marker ends the call before anything is selected or asked.
void TMontageView::RenameMarkerAtMouse(int index)
{
  TMarker* const marker = m_montage ? m_montage->GetMontageMarkers().At(index) : nullptr;
  if (!marker)
    return;
  m_montage->GetMontageMarkers().SelectMarker(marker, true, false);
  m_montage->SetFocusedMarker(marker);
  // The montage takes the marker itself, the view only its id.
  SetFocusedMarker(marker->GetId());
  m_montage->SendNotification(kMarkerSelection);
  // Id and name are copied before the text box opens, so the rename afterwards does not depend on
  // the marker pointer. The edit works on the copy, and a cancelled box leaves the marker's name
  // alone, though the new selection and focus remain.
  int32_t const id = marker->GetId();
  QString name = marker->GetName();
  if (EditTextAtMouse(this, QCoreApplication::translate("AudioMontage", "Audio Montage"),
                      QCoreApplication::translate("AudioMontage", "Marker name"), name))
    m_montage->RenameMarker(id, name);
}

// ---- the time ruler ----

void TMontageView::AnnounceRulerChange()
{
  // Needs a montage, which every caller has checked, and a record that already holds the new
  // values, since the signals below are filled from it.
  TTimeRulerFormat const& format = m_montage->GetTimeRulerFormatRecord();
  m_trackArea->Redraw(true);
  emit SignalNewTimeFormat(ETimeFormat(format.timeFormat), format.metrics);
  m_montage->SendNotification(kTimeFormatChanged);
  // The view's own signal was sent above; this one goes out through the workspace's notifier and
  // is skipped when there is no workspace.
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    emit workspace->GetNotifier().SignalNewTimeFormat(ETimeFormat(format.timeFormat), format.metrics);
}

void TMontageView::RulerUnitCommand(const TActionRegistry* registry, int unit)
{
  bool const checked = m_montage && m_montage->GetTimeRulerFormatRecord().unit == unit;
  if (!TActionRegistry::Executes(registry, m_montage != nullptr, checked) || !m_montage)
    return;
  // A reference, so the assignments below change the montage's record directly.
  TTimeRulerFormat& format = m_montage->GetTimeRulerFormatRecord();
  format.unit = unit;
  // Clock and timecode each have their own remembered format, and switching units writes only
  // timeFormat. Going from clock to samples and back therefore restores clockFormat unchanged. Any
  // unit other than the three tested is treated as bars.
  if (unit == ERulerClock)
    format.timeFormat = format.clockFormat;
  else if (unit == ERulerTimecode)
    format.timeFormat = format.timecodeFormat;
  else if (unit == ERulerSamples)
    format.timeFormat = kSamplesFormat;
  else
    format.AdjustBarsFormat();
  AnnounceRulerChange();
  // The units exclude each other, so all four actions are refreshed to move the tick from the old
  // unit to the new one.
  RefreshActions(registry,
                 {"ActTimeRulerTimeCode", "ActTimeRulerClock", "ActTimeRulerSamples", "ActTimeRulerMeter"});
}

void TMontageView::_ActTimeRulerClock(const TActionRegistry* registry)
{
  RulerUnitCommand(registry, ERulerClock);
}

void TMontageView::_ActTimeRulerTimeCode(const TActionRegistry* registry)
{
  RulerUnitCommand(registry, ERulerTimecode);
}

void TMontageView::_ActTimeRulerSamples(const TActionRegistry* registry)
{
  RulerUnitCommand(registry, ERulerSamples);
}

// ERulerBars has no test of its own in RulerUnitCommand and takes the final branch, where the
// record adjusts its format itself.
void TMontageView::_ActTimeRulerMeter(const TActionRegistry* registry)
{
  RulerUnitCommand(registry, ERulerBars);
}

void TMontageView::_ActTimeRulerOffset0(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // Only the origin is reset; unit and format stay as they are.
  m_montage->GetTimeRulerFormatRecord().originOffset = 0;
  AnnounceRulerChange();
}

void TMontageView::_ActTimeRulerOffsetCursor(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // The cursor becomes time 0.
  m_montage->GetTimeRulerFormatRecord().originOffset = -m_montage->GetCursorPosition();
  AnnounceRulerChange();
}

void TMontageView::_ActTimeRulerSaveDef(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // The whole record is copied, origin offset included. The montage's own ruler does not change,
  // so no announcement is needed.
  g_defMontageTimeRulerFormat = m_montage->GetTimeRulerFormatRecord();
  InfoMessageWithOption(QCoreApplication::translate(
                            "AudioMontage", "The settings will be used for newly created Audio Montages."),
                        QStringLiteral("MonTimeRulerSaveDef"), this);
}

void TMontageView::_ActTimeRulerFormat(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // The dialog edits a copy, so cancelling leaves the montage's record untouched and nothing is
  // announced.
  TTimeRulerFormat format = m_montage->GetTimeRulerFormatRecord();
  if (!ExecTimeFormatDialog(this, m_montage, format, m_montage->GetCursorPosition(), 0))
    return;
  m_montage->GetTimeRulerFormatRecord() = format;
  AnnounceRulerChange();
}

// The track area's press dispatcher: the framework's mouse observer asks the area for the gesture of
// each press; the hit test decides between a gesture, a lock question and a popup menu.
#include "platform/ambrel/MessageBoxes.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/MontageEnvelopeActions.h"
#include "source/montage/views/TMontageMouseTools.h"
#include "source/montage/views/TMontageZoomingAction.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

namespace
{
constexpr int kClipLocked = 0x4;
constexpr int kClipTimeLocked = 0x800;

// Sets the area's menu open flag while it lives.
class TMenuOpenScope
{
public:
  explicit TMenuOpenScope(TTrackArea& area) : m_area(area), m_was(area.IsMenuOpen())
  {
    area.SetMenuOpen(true);
  }
  ~TMenuOpenScope() { m_area.SetMenuOpen(m_was); }
  TMenuOpenScope(TMenuOpenScope const&) = delete;
  TMenuOpenScope& operator=(TMenuOpenScope const&) = delete;

private:
  TTrackArea& m_area;
  bool m_was;
};
} // namespace

void TTrackArea::customEvent(QEvent* event)
{
  if (event->type() != TMouseActionChanceEvent::Type())
  {
    QWidget::customEvent(event);
    return;
  }
  auto* const chance = static_cast<TMouseActionChanceEvent*>(event);
  chance->accept();
  TMouseRecord record;
  record.button = chance->m_kind == 2   ? Qt::RightButton
                  : chance->m_kind == 4 ? Qt::MiddleButton
                                        : Qt::LeftButton;
  record.buttons = chance->m_buttons;
  record.point = chance->m_point;
  record.modifiers = chance->m_modifiers;
  chance->m_action = CreateMouseAction(record);
}

void TTrackArea::SelectClipOnPress(TClip* clip, bool noModifiers, bool group, Qt::KeyboardModifiers keys)
{
  if (!m_montage || !clip)
    return;
  bool toggle = false, extend = false;
  if (!noModifiers)
  {
    bool const control = keys & Qt::ControlModifier;
    bool const shift = keys & Qt::ShiftModifier;
    bool const alt = keys & Qt::AltModifier;
    toggle = control && !shift && !alt && !group;
    extend = shift && !control && !alt;
  }
  m_montage->SelectClip(clip, false, toggle, extend);
  m_montage->SendNotification(53, clip->m_track, double(clip->m_start), this);
}

std::unique_ptr<TMouseAction> TTrackArea::CreateMouseAction(TMouseRecord const& record)
{
  if (!m_montage)
    return nullptr;
  if (m_zoomTool && record.button == Qt::RightButton)
  {
    m_zoomTool = false;
    if (m_window)
      m_window->UpdateAction("ActMontageToolZoom");
    return nullptr;
  }
  setFocus(Qt::MouseFocusReason);
  if (record.button == Qt::MiddleButton)
    return std::make_unique<TSlideDisplayAction>(this, -1, 3);
  Qt::KeyboardModifiers const keys = record.modifiers;
  THitResult const hit = HitTest(record.point, false, keys);
  bool const left = record.button == Qt::LeftButton;
  bool const right = record.button == Qt::RightButton;
  TClip* const clip = hit.clipView ? hit.clipView->GetClip() : nullptr;

  if (hit.tool != 0)
  {
    if (hit.tool != 17 && clip && !(!left && clip->IsSelected()))
      if (!MontagePreferences().selectClipWhenItBecomesActive || clip->IsSelected() || right)
        m_montage->SetFocusedClip(clip, right);
    TAudioTrack* track = clip ? m_montage->GetTrack(clip->m_track) : nullptr;
    if (left && hit.tool != 17 && track && track->m_locked)
    {
      if (hit.tool != 4)
        CheckTrackLock(m_montage, clip->m_track);
      return nullptr;
    }
    if (left && clip && (clip->m_flags & kClipLocked) && hit.tool != 4 && hit.tool != 17)
    {
      QString const question =
          QCoreApplication::translate("AudioMontage", "This clip is locked. Do you want to remove the lock?");
      if (YesNo(question) == EAnswerYes)
        m_montage->ToggleClipLock(*clip);
      return nullptr;
    }
    if (right)
    {
      TMenuOpenScope open(*this);
      if (clip && (hit.tool == 12 || hit.tool == 13))
        ShowEnvelopeMenu(this, clip, hit.envelope, hit.point, hit.tool == 12, false);
      else if (clip)
        ShowClipMenu();
      return nullptr;
    }
    if (!left)
      return nullptr;
    switch (hit.tool)
    {
    case 1:
    case 18:
      SelectClipOnPress(clip, false, false, keys);
      return clip ? std::make_unique<TMoveClipAction>(this, clip, hit.tool == 18) : nullptr;
    case 2:
      SelectClipOnPress(clip, false, false, keys);
      return clip ? std::make_unique<TCopyClipAction>(this, clip) : nullptr;
    case 3:
      SelectClipOnPress(clip, false, false, keys);
      return clip ? std::make_unique<TSlideSourceAction>(this, clip) : nullptr;
    case 11:
      return clip ? std::make_unique<TNameFieldAction>(this, clip) : nullptr;
    case 7:
    case 8:
    case 9:
    case 10:
    {
      if (!clip || (clip->m_flags & (kClipLocked | kClipTimeLocked)))
        return nullptr;
      static int const modes[] = {5, 9, 10, 6};
      return std::make_unique<TResizeClipAction>(this, clip, modes[hit.tool - 7]);
    }
    case 12:
    case 13:
      if (!keys)
        m_montage->SetFocusedClip(clip, false);
      return CreateMontageEnvelopeAction(hit.tool, this, clip, nullptr, hit.envelope, hit.point);
    case 14:
      return clip ? std::make_unique<TCutClipAction>(m_montage, clip, m_montage->GetCursorPosition())
                  : nullptr;
    case 15:
      return CreateMontageEnvelopeAction(15, this, clip, nullptr, -1, -1);
    case 16:
      return std::make_unique<TClipRubberAction>(this);
    case 17:
      return std::make_unique<TMontageCursorMouseAction>(this);
    case 19:
    case 20:
    {
      TClip* partner = hit.partnerView ? hit.partnerView->GetClip() : nullptr;
      if (!clip || !partner)
        return nullptr;
      if (hit.tool == 20)
        return CreateMontageEnvelopeAction(20, this, clip, partner, -1, -1);
      // The later-starting clip is resized, on equal starts the partner.
      TClip* later = clip->m_start > partner->m_start ? clip : partner;
      return std::make_unique<TResizeClipAction>(this, later, 1024, later == clip ? partner : clip);
    }
    default:
      return nullptr;
    }
  }

  if (left)
  {
    switch (hit.zone)
    {
    case 2:
      return m_layout && hit.row >= 0
                 ? std::make_unique<TUnfoldTrackAction>(m_montage, m_layout->RowAt(hit.row).track)
                 : nullptr;
    case 3:
    case 6:
      return std::make_unique<TSlideDisplayAction>(this, hit.marker, hit.zone);
    case 4:
      return std::make_unique<TMontageZoomingAction>(this);
    case 5:
      return std::make_unique<TMoveMarkerAction>(this, hit.marker);
    case 8:
      return std::make_unique<TRubberZoomAction>(this);
    case 9:
      m_montage->DeselectAllClips();
      m_montage->SetCursorPosition(hit.position, true, BUserIntent);
      EnsureCursorVisible();
      return nullptr;
    case 10:
      return std::make_unique<TClipRubberAction>(this);
    default:
      return nullptr;
    }
  }
  if (!right)
    return nullptr;
  TMenuOpenScope open(*this);
  switch (hit.zone)
  {
  case 3:
  case 5:
  case 6:
    if ((keys & Qt::AltModifier) && hit.marker >= 0)
      if (TMainWorkspace* workspace = GetMainWorkspace())
        if (TMarker const* marker = m_montage->GetMontageMarkers().At(hit.marker))
          workspace->ShowMarkerInMarkersWindow(false, marker->GetId());
    ShowMarkerMenu(hit);
    break;
  case 4:
    ShowTimeRulerMenu();
    break;
  case 9:
  {
    int const track = m_layout ? m_layout->TrackAtY(record.point.y(), false, -1) : -1;
    if (track >= 0)
    {
      m_montage->SetFocusedTrack(track, true);
      ShowInsertMenu();
    }
    break;
  }
  default:
    break;
  }
  return nullptr;
}

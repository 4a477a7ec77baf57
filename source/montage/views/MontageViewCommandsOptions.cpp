// The montage window's option toggles: automatic fades and crossfading (global options), the snap
// switch, the magnet word, the time grid and the full clip attachment of markers of the montage. They
// are settings, not undoable steps.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/ToggledOptionHint.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"

namespace
{
QAction const* Executed(const TActionRegistry* registry)
{
  return registry ? registry->CurrentlyExecutedAction() : nullptr;
}
} // namespace

void TMontageView::_ActAutoCreateFades(const TActionRegistry* registry)
{
  TGlobalMontageOptions& options = GlobalMontageOptions();
  if (!TActionRegistry::Executes(registry, true, options.autoCreateFades))
    return;
  options.autoCreateFades = !options.autoCreateFades;
  ShowHintAboutToggledOptionWithShortcut(Executed(registry), options.autoCreateFades);
}

void TMontageView::_ActNoXFadingFreeOverlap(const TActionRegistry* registry)
{
  TGlobalMontageOptions& options = GlobalMontageOptions();
  if (!TActionRegistry::Executes(registry, true, options.autoCrossfadeMode == 3))
    return;
  options.autoCrossfadeMode = 3;
  RefreshActions(registry, {"ActNoAutoXFading", "ActNoXFadingFreeOverlap"});
  ShowHintAboutSelectedOptionWithShortcut(Executed(registry));
}

void TMontageView::_ActNoAutoXFading(const TActionRegistry* registry)
{
  TGlobalMontageOptions& options = GlobalMontageOptions();
  if (!TActionRegistry::Executes(registry, true, options.autoCrossfadeMode == 0))
    return;
  options.autoCrossfadeMode = 0;
  RefreshActions(registry, {"ActNoAutoXFading", "ActNoXFadingFreeOverlap"});
  ShowHintAboutSelectedOptionWithShortcut(Executed(registry));
}

void TMontageView::_ActGlobalSnap(const TActionRegistry* registry)
{
  bool const on = m_montage && m_montage->GetOptions().m_snapToMagnets;
  if (!TActionRegistry::Executes(registry, m_montage != nullptr, on) || !m_montage)
    return;
  m_montage->GetOptions().m_snapToMagnets = !on;
  ShowHintAboutToggledOptionWithShortcut(Executed(registry), !on);
}

void TMontageView::ToggleMagnet(const TActionRegistry* registry, int32_t bit)
{
  bool const on = m_montage && (m_montage->GetOptions().m_magnetMask & bit) != 0;
  if (!TActionRegistry::Executes(registry, m_montage != nullptr, on) || !m_montage)
    return;
  m_montage->GetOptions().m_magnetMask ^= bit;
  // The end cue points show only while their magnet is on.
  if (bit == kMagnetEndCue)
  {
    m_trackArea->OnEndCuePointsChanged();
    m_trackArea->Redraw(true);
  }
  ShowHintAboutToggledOptionWithShortcut(Executed(registry), !on);
}

void TMontageView::_ActMonMagnetizeTime(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetTime);
}

void TMontageView::_ActMonMagnetizeCursor(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetCursor);
}

void TMontageView::_ActMonMagnetizeEndCue(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetEndCue);
}

void TMontageView::_ActMonMagnetizeClipStart(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetLeftClipEdge);
}

void TMontageView::_ActMonMagnetizeClipEnd(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetRightClipEdge);
}

void TMontageView::_ActMonMagnetizeStart(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetMontageStart);
}

void TMontageView::_ActMonMagnetizeMarkers(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetMarker);
}

void TMontageView::_ActMonMagnetizeCue(const TActionRegistry* registry)
{
  ToggleMagnet(registry, kMagnetCue);
}

void TMontageView::_ActFullClipAttachment(const TActionRegistry* registry)
{
  // Markers bound to a clip are copied and deleted with it while this is on.
  bool const on = m_montage && m_montage->GetOptions().m_fma;
  if (!TActionRegistry::Executes(registry, m_montage != nullptr, on) || !m_montage)
    return;
  m_montage->GetOptions().m_fma = !on;
}

void TMontageView::_ActMonShowGrid(const TActionRegistry* registry)
{
  bool const on = m_montage && m_montage->GetOptions().m_stg;
  if (!TActionRegistry::Executes(registry, m_montage != nullptr, on) || !m_montage)
    return;
  m_montage->GetOptions().m_stg = !on;
  // The grid lines come from the ruler while the rows are drawn: the whole picture again.
  m_trackArea->Redraw(true);
}

// The montage window's edit commands: the montage's undo and redo, markers at the cursor and the
// marker dialog, and the marker types the montage's list shows (the track area's marker band and the
// Markers window follow).
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerDialogs.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"

namespace
{
// One bit against two: the generic command flips a single type, while the region command treats
// start and end markers as a unit.
uint32_t const kGenericBit = MarkerTypeBit(EMarkerGeneric);
uint32_t const kRegionBits = MarkerTypeBit(EMarkerRegionStart) | MarkerTypeBit(EMarkerRegionEnd);
} // namespace

void TMontageView::_ActUndo(const TActionRegistry* registry)
{
  // The montage test comes first so that a window without a montage reads no history and simply
  // offers nothing to undo.
  bool const can = m_montage && m_montage->GetHistory().GetNumUndoableOperations() > 0;
  // The second test of can keeps UndoOperation from running on a null montage or an empty history,
  // whatever Executes answers.
  if (TActionRegistry::Executes(registry, can) && can)
    m_montage->GetHistory().UndoOperation(1);
}

void TMontageView::_ActRedo(const TActionRegistry* registry)
{
  bool const can = m_montage && m_montage->GetHistory().GetNumRedoableOperations() > 0;
  if (TActionRegistry::Executes(registry, can) && can)
    m_montage->GetHistory().RedoOperation(1);
}

void TMontageView::InsertMarkerCommand(const TActionRegistry* registry, int type)
{
  // Executes gets the enabled state, and the null test after it guards the calls below.
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  TMainWorkspace* const workspace = GetMainWorkspace();
  TRibbonControl* const ribbon = workspace ? workspace->GetRibbon() : nullptr;
  // Without a main window or a ribbon the marker is created with an empty name.
  m_montage->CreateMarker(type, ribbon ? ribbon->GetNextMarkerName(type) : QString(), -1);
}

void TMontageView::_ActInsertGenericMarker(const TActionRegistry* registry)
{
  InsertMarkerCommand(registry, EMarkerGeneric);
}

void TMontageView::_ActInsertRegionStartMarker(const TActionRegistry* registry)
{
  InsertMarkerCommand(registry, EMarkerRegionStart);
}

void TMontageView::_ActInsertRegionEndMarker(const TActionRegistry* registry)
{
  InsertMarkerCommand(registry, EMarkerRegionEnd);
}

void TMontageView::_ActInsertGenericMarkerEx(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, m_montage != nullptr) && m_montage)
    ShowMarkerCreationDialog(this);
}

// With clearWhenAny, bits that show only in part are cleared together. If region starts show and
// region ends do not, the region command hides both, where the exclusive or would hide the starts
// and show the ends. With neither showing, the exclusive or sets both.
void TMontageView::ToggleShownMarkerTypes(const TActionRegistry* registry, uint32_t bits, bool clearWhenAny)
{
  uint32_t const shown = m_montage ? m_montage->GetMontageMarkers().GetVisibleTypes() : 0;
  bool const on = (shown & bits) != 0;
  if (!TActionRegistry::Executes(registry, m_montage != nullptr, on) || !m_montage)
    return;
  // The new types must be stored before the magnets, the track area and the marker list are
  // refreshed below.
  m_montage->GetMontageMarkers().SetVisibleTypes(clearWhenAny && on ? shown & ~bits : shown ^ bits);
  if (TMagnetArray* const magnets = m_trackArea->GetMagnets())
    magnets->Update(kMagnetMarker, false, nullptr);
  m_trackArea->Redraw(true);
  if (TMarkerListModel* const rows = m_montage->GetMarkerListModel())
    rows->Refresh();
}

void TMontageView::_ActFilterGenericMarker(const TActionRegistry* registry)
{
  // For a single bit both ways of toggling give the same result, so false serves here.
  ToggleShownMarkerTypes(registry, kGenericBit, false);
}

void TMontageView::_ActFilterRegionMarkers(const TActionRegistry* registry)
{
  // On while either edge type shows; then both go, else both come back.
  ToggleShownMarkerTypes(registry, kRegionBits, true);
}

// The pane's marker commands: markers at the cursor (or where the marker menu was opened), a region
// from the selection, deleting and selecting markers, the marker dialogs and the shown marker types.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerEdits.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerDialogs.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/markers/ui/TWaveMarkerControl.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"

namespace
{
// The same hint value is defined in PaneCommandsCursor.cpp for markers reached by moving the
// cursor, and the two have to stay equal.
int const kMarkerSelectionHint = 1008;
uint32_t const kGenericBit = 1u << 0;
// The bit number is the marker type used by the insert commands below: type 0 for generic markers,
// 11 for region starts and 12 for region ends. Together the two region bits make 0x1800.
uint32_t const kRegionBits = (1u << 11) | (1u << 12);

bool HasSelectedMarker(TWave* document)
{
  return document && document->GetWaveMarkers().HasSelected();
}
} // namespace

// The caller must have made sure that there is a document. Call this after the selection has
// changed, so that listeners read the new state.
void TWaveControl::MarkerSelectionChanged()
{
  m_document->SignalMarkerSelection();
  m_document->NotifyViews(kMarkerSelectionHint);
}

void TWaveControl::InsertMarkerCommand(TActionRegistry const* ar, int type)
{
  if (!TActionRegistry::Executes(ar, m_document != nullptr) || !m_document)
    return;
  // The ribbon supplies the next name for the type. At any point where the workspace or the ribbon
  // is missing, the marker simply gets an empty name.
  TMainWorkspace* const workspace = GetMainWorkspace();
  TRibbonControl* const ribbon = workspace ? workspace->GetRibbon() : nullptr;
  QString const name = ribbon ? ribbon->GetNextMarkerName(type) : QString();
  // The position of -1 leaves the choice of place to the document. Listeners are told only when a
  // marker was really added.
  if (m_document->AddNewMarker(-1, type, this, name, QString()))
    MarkerSelectionChanged();
}

void TWaveControl::_ActInsertGenericMarker(TActionRegistry const* ar)
{
  InsertMarkerCommand(ar, 0);
}

void TWaveControl::_ActInsertRegionStartMarker(TActionRegistry const* ar)
{
  InsertMarkerCommand(ar, 11);
}

void TWaveControl::_ActInsertRegionEndMarker(TActionRegistry const* ar)
{
  InsertMarkerCommand(ar, 12);
}

void TWaveControl::_ActInsertGenericMarkerEx(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    ShowMarkerCreationDialog(m_view);
}

void TWaveControl::_ActCreateGenericRegionFromSelection(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasDocumentSelection()) || !m_document)
    return;
  CreateRegionFromSelection(m_document, EMarkerRegionStart);
}

void TWaveControl::_ActDeleteSelectedMarkers(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasSelectedMarker(m_document)) || !m_document)
    return;
  // The views are refreshed only when something was deleted.
  if (DeleteSelectedWaveMarkers(*m_document))
    m_document->NotifyDataChanged();
}

void TWaveControl::_ActSelectedAllMarkers(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  // The rows of the Markers window when it shows this file (its table follows into the markers)...
  TWaveMarkerControl* const table = GetWaveMarkerControl();
  // The table may be showing another file, in which case selecting its rows would touch the wrong
  // markers. When it does show this one, the early return keeps the list from being changed a
  // second time.
  if (table && table->GetDocument() == m_document)
  {
    SelectAllInModel(table->GetSelectionModel());
    return;
  }
  // ... else every marker of the list.
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  // Markers already selected are skipped and changes are collected, so repeating the command sends
  // no notice, and many changes send a single one after the loop.
  bool changed = false;
  for (int i = 0; i < markers.GetCount(); ++i)
  {
    if (!markers.At(i)->IsSelected())
      changed |= markers.SelectMarker(markers.At(i), false, false);
  }
  if (changed)
    MarkerSelectionChanged();
}

void TWaveControl::_ActSelectMarkersInTimeRange(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasDocumentSelection()) || !m_document)
    return;
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  // The old selection is dropped first, so only markers inside the range remain selected. The
  // results are joined with |= so that both calls run, whereas a short-circuiting || would skip
  // the second one after a change.
  bool changed = markers.DeselectAll();
  changed |= markers.SelectInRange({m_document->GetSelectionStart(), m_document->GetSelectionEnd()}, true);
  if (changed)
    MarkerSelectionChanged();
}

void TWaveControl::_ActInvertMarkerSelection(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  m_document->GetWaveMarkers().ToggleAllSelected();
  // The notice goes out without a test for changes, so it is sent for an empty list too.
  MarkerSelectionChanged();
}

void TWaveControl::_ActDeselectMarkers(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, HasSelectedMarker(m_document)) || !m_document)
    return;
  if (m_document->GetWaveMarkers().DeselectAll())
    MarkerSelectionChanged();
}

void TWaveControl::_ActMarkerNaming(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    ShowMarkerNamingDialog(window(), m_document);
}

void TWaveControl::_ActFilterGenericMarker(TActionRegistry const* ar)
{
  // Without a document the mask counts as 0, so the action is reported as unchecked.
  uint32_t const shown = m_document ? m_document->GetWaveMarkers().GetVisibleTypes() : 0;
  if (!TActionRegistry::Executes(ar, true, (shown & kGenericBit) != 0) || !m_document)
    return;
  // The exclusive or flips the generic bit alone and leaves the other types as they were: 0x1801
  // becomes 0x1800, and the next call brings 0x1801 back.
  m_document->GetWaveMarkers().SetVisibleTypes(shown ^ kGenericBit);
  m_document->NotifyDataChanged();
}

void TWaveControl::_ActFilterRegionMarkers(TActionRegistry const* ar)
{
  uint32_t const shown = m_document ? m_document->GetWaveMarkers().GetVisibleTypes() : 0;
  // One of the two region bits is enough for the checked state.
  bool const checked = (shown & kRegionBits) != 0;
  if (!TActionRegistry::Executes(ar, true, checked) || !m_document)
    return;
  // Both bits are set or cleared together. If only region starts are shown, the action counts as
  // checked and hides both types, and the next call shows both. Flipping the bits would merely
  // swap starts for ends in that case.
  m_document->GetWaveMarkers().SetVisibleTypes(checked ? shown & ~kRegionBits : shown | kRegionBits);
  m_document->NotifyDataChanged();
}

/*
 * Fills combo boxes and a small menu with marker types or regions and ties each entry to a code,
 * so that callers read the code back and never depend on an entry's position or translated text.
 * Types carry their code as item data or as an action property; regions carry their range as text,
 * which is also the key for finding the entry to preselect. Both combo fillers block the box's
 * signals while they rebuild it, so a caller that relies on a change signal has to update itself
 * afterwards.
 */
#include "source/markers/ui/MarkerTypeLists.h"

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenu.h"
#include "source/documents/TAudioObject.h"
#include "source/markers/MarkerTypeIconIndex.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/markers/TMarkerSequence.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace
{
char const* const kMarkerTypeProperty = "_ambrel_MarkerType";

// By region kind: 0 region, 1 loop, 2 CD track, 3 exclusion, 4 error, 5 correction.
QIcon RegionKindIcon(int kind)
{
  // Indexed by the result of MarkerTypeIconIndex, not by a marker type; an index outside the table
  // gives a null icon.
  static char const* const names[] = {"RegionEdgeMarkers 16", "LoopEdgeMarkers 16",
                                      "TrackEdgeMarkers 16",  "MuteEdgeMarkers 16",
                                      "ErrorEdgeMarkers 16",  "CorrectionEdgeMarkers 16"};
  return kind >= 0 && kind < int(sizeof names / sizeof names[0]) ? Icon(QString::fromLatin1(names[kind]))
                                                                 : QIcon();
}

// The labels are translated in the context "QComboBox", so the texts passed in must match the
// source strings of that context exactly.
QString ComboText(char const* text)
{
  return QCoreApplication::translate("QComboBox", text);
}
} // namespace

QIcon MarkerTypeIcon(int type)
{
  // Indexed by the type code, so the order must follow the marker type enum. The array has a fixed
  // size: a type added to the enum without a name here would leave a null pointer at its place.
  static char const* const names[EMarkerTypeCount] = {
      "GenericMarker 16",       "TemporaryMarker 16",  "TrackStartMarker 16",      "TrackEndMarker 16",
      "TrackFrontierMarker 16", "TrackIndexMarker 16", "LoopStartMarker 16",       "LoopEndMarker 16",
      "MuteStartMarker 16",     "MuteEndMarker 16",    "PlaybackStarterMarker 16", "RegionStartMarker 16",
      "RegionEndMarker 16",     "ErrorStartMarker 16", "ErrorEndMarker 16",        "CorrectionStartMarker 16",
      "CorrectionEndMarker 16"};
  return type >= 0 && type < EMarkerTypeCount ? Icon(QString::fromLatin1(names[type])) : QIcon();
}

void FillMarkerTypeCombo(QComboBox* box, uint32_t typeMask, int options)
{
  // Without the blocker, clear() and the first addItem() would each report a change of the current
  // index, and slots would run on a half-filled box.
  QSignalBlocker const blocker(box);
  box->clear();
  bool const single = (options & EMarkerComboSingleTypes) != 0;
  bool const shortGroups = (options & EMarkerComboShortGroups) != 0;
  auto addType = [&](int type, char const* label)
  {
    if (typeMask & MarkerTypeBit(type))
      box->addItem(MarkerTypeIcon(type), ComboText(label), type);
  };
  // A start/end pair as one entry under the start type's code.
  auto addGroup = [&](int type, char const* longLabel, char const* shortLabel)
  {
    // Only the start type's bit decides. A mask that holds just the Loop End bit lists no loop
    // entry in pair mode, but lists "Loop End" with EMarkerComboSingleTypes.
    if (typeMask & MarkerTypeBit(type))
      box->addItem(RegionKindIcon(MarkerTypeIconIndex(type)), ComboText(shortGroups ? shortLabel : longLabel),
                   type);
  };
  if (options & EMarkerComboNothing)
    box->addItem(ComboText("Nothing"), -1);
  if (options & EMarkerComboAllTypes)
    box->addItem(ComboText("All Marker Types"), -2);
  addType(EMarkerGeneric, "Generic Marker");
  addType(EMarkerTemporary, "Temporary Marker");
  if (single)
  {
    addType(EMarkerCdTrackStart, "CD Track Start");
    addType(EMarkerCdTrackEnd, "CD Track End");
    addType(EMarkerCdTrackSplice, "CD Track Splice");
  }
  else
  {
    addGroup(EMarkerCdTrackStart, "CD Track Markers (Start/End)", "CD Tracks");
    // In pair mode the splice entry depends on its option bit alone; typeMask is not asked, unlike
    // in single mode.
    if (options & EMarkerComboSplice)
      box->addItem(MarkerTypeIcon(EMarkerCdTrackSplice), ComboText("CD Track Splice"),
                   int(EMarkerCdTrackSplice));
  }
  addType(EMarkerCdTrackIndex, "CD Track Index");
  if (single)
  {
    addType(EMarkerLoopStart, "Loop Start");
    addType(EMarkerLoopEnd, "Loop End");
    addType(EMarkerExclusionStart, "Exclusion Start");
    addType(EMarkerExclusionEnd, "Exclusion End");
    addType(EMarkerRegionStart, "Region Start");
    addType(EMarkerRegionEnd, "Region End");
    addType(EMarkerErrorStart, "Error Start");
    addType(EMarkerErrorEnd, "Error End");
    addType(EMarkerCorrectionStart, "Correction Start");
    addType(EMarkerCorrectionEnd, "Correction End");
  }
  else
  {
    addGroup(EMarkerLoopStart, "Loop Markers (Start/End)", "Loops");
    addGroup(EMarkerExclusionStart, "Exclusion Markers (Start/End)", "Exclusion regions");
    addGroup(EMarkerRegionStart, "Region Markers (Start/End)", "Regions");
    addGroup(EMarkerErrorStart, "Error Markers (Start/End)", "Errors");
    addGroup(EMarkerCorrectionStart, "Correction Markers (Start/End)", "Corrections");
  }
  addType(EMarkerPlaybackStart, "Playback Marker");
}

void BuildMarkerTypeMenu(QMenu& menu)
{
  auto add = [&menu](QIcon const& icon, QString const& text, int code)
  {
    // The menu owns the action, and the code travels with it as a property, so reordering entries
    // does not disturb ExecMarkerTypeMenu.
    QAction* const action = menu.addAction(icon, text);
    action->setProperty(kMarkerTypeProperty, code);
  };
  add(Icon(QStringLiteral("delete 16")), QCoreApplication::translate("QObject", "Delete"), 31);
  menu.addSeparator();
  add(MarkerTypeIcon(EMarkerGeneric), GetMarkerTypeName(EMarkerGeneric), EMarkerGeneric);
  menu.addSeparator();
  add(MarkerTypeIcon(EMarkerRegionStart), GetMarkerTypeName(EMarkerRegionStart), EMarkerRegionStart);
  add(MarkerTypeIcon(EMarkerRegionEnd), GetMarkerTypeName(EMarkerRegionEnd), EMarkerRegionEnd);
  menu.addSeparator();
}

int ExecMarkerTypeMenu(QWidget* parent, QPoint const& position)
{
  TMenu menu(QCoreApplication::translate("QObject", "Markers"), parent);
  BuildMarkerTypeMenu(menu);
  QAction const* const chosen = menu.Exec(position, false, false);
  bool ok = false;
  // The generic marker's code is 0, the same value toInt() gives on failure, so ok has to tell
  // them apart: an action without the property yields -1, not a generic marker. The code is read
  // while the local menu, which owns the action, still exists.
  int const code = chosen ? chosen->property(kMarkerTypeProperty).toInt(&ok) : -1;
  return ok ? code : -1;
}

int FillRegionCombo(QComboBox* box, TAudioObject* document, int timeFormat, uint32_t kindMask,
                    TFrameRange const* preferred, QVector<TMarkerRegion>* regions)
{
  TMarkerSequence const* const markers = document ? document->GetMarkers() : nullptr;
  // Without a document or markers the box is left untouched, entries included; only the out list
  // is emptied.
  if (!markers || markers->IsEmpty())
  {
    if (regions)
      regions->clear();
    return -1;
  }
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  QVector<TMarkerRegion> const found = markers->GetRegions(kindMask, int64_t(document->GetChannelMask()));
  TTimeMetrics const metrics(document->m_sampleRate);
  // The regions listed, in the box's order: a region of a type without an icon gets no entry.
  QVector<TMarkerRegion> listed;
  {
    QSignalBlocker const blocker(box);
    box->clear();
    for (TMarkerRegion const& region : found)
    {
      int const kind = MarkerTypeIconIndex(region.type);
      // Skipped regions are left out of both the box and the list, so that entry i of the box
      // stays element i of the returned regions.
      if (kind < 0)
        continue;
      listed << region;
      QString const start = QStringFromTime(static_cast<long long>(region.start), timeFormat, metrics, 0);
      // The two-argument arg() replaces both places in one pass, so a region name that itself
      // contains "%2" is shown as it is.
      box->addItem(RegionKindIcon(kind), QStringLiteral("%1 > %2").arg(region.name, start),
                   RegionRangeText({region.start, region.end}));
      // addItem() has stored the range text under Qt::UserRole, which is 256; role 257 keeps the
      // type beside it without overwriting it.
      box->setItemData(box->count() - 1, region.type, kRegionTypeRole);
    }
  }
  // A range whose last frame lies before its first counts as empty, so {1, 0} means that nothing
  // is wanted. A preferred range such as {100, 50} is ignored in the same way, and the document's
  // selection is tried instead.
  TFrameRange wanted{1, 0};
  if (preferred && preferred->last >= preferred->first)
    wanted = *preferred;
  else if (document->HasSelection())
    wanted = {document->GetSelectionStart(), document->GetSelectionEnd()};
  int result = -1;
  if (wanted.last >= wanted.first)
  {
    QString const text = RegionRangeText(wanted);
    // The whole range must match, as the texts are compared: a selection that only overlaps a
    // region finds nothing and gives -1. Of two regions with the same range the first is found.
    // The index is only returned; making it current is left to the caller.
    result = box->findData(text);
  }
  if (regions)
    *regions = listed;
  return result;
}

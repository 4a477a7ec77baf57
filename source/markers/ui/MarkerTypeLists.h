// The shared fillers of marker-type and region lists: the type combo boxes of the marker dialogs and
// the render window, the small type menu of the Markers windows and the region combo of the render
// window. Item data is the type code (-1 "Nothing", -2 "All Marker Types"). Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QPoint>
#include <QVector>

#include <cstdint>

class QComboBox;
class QIcon;
class QMenu;
class QWidget;
class TAudioObject;
class TMarkerRegion;

// Option bits of FillMarkerTypeCombo.
enum EMarkerTypeComboOption : int
{
  EMarkerComboNothing = 0x1,     // a first entry "Nothing" (-1)
  EMarkerComboAllTypes = 0x2,    // an entry "All Marker Types" (-2)
  EMarkerComboSingleTypes = 0x4, // one entry per type; else one per start/end pair
  EMarkerComboShortGroups = 0x8, // the pairs' short labels ("Regions")
  EMarkerComboSplice = 0x10      // with pairs: "CD Track Splice" beside the CD tracks
};

// The marker icon of the type (16 pixels); none outside 0 to 16.
QIcon MarkerTypeIcon(int type);

// The box is cleared and filled with its signals blocked; the types are the bits of typeMask, the
// playback marker always last.
void FillMarkerTypeCombo(QComboBox* box, uint32_t typeMask, int options);

// The item data role that carries a region entry's type.
constexpr int kRegionTypeRole = 257;

// The menu "Markers": "Delete" (31), Generic (0), Region Start (11), Region End (12); each entry's
// code is its property "_ambrel_MarkerType".
void BuildMarkerTypeMenu(QMenu& menu);
// Runs it at the position: the chosen code, -1 for none.
int ExecMarkerTypeMenu(QWidget* parent, QPoint const& position);

// The document's regions of the types in kindMask as entries "name > start" (start in the time
// format), item data RegionRangeText, role kRegionTypeRole the type. The index of the region that
// equals the preferred range (when given and not empty), else the document's selection; -1 for none
// and for a document without regions. The out list, when given, receives the listed regions in order.
int FillRegionCombo(QComboBox* box, TAudioObject* document, int timeFormat, uint32_t kindMask,
                    TFrameRange const* preferred, QVector<TMarkerRegion>* regions);

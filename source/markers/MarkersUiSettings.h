// The setting group "MarkersUi" of the marker dialogs, the process-wide table of default marker names
// by type that it stores, and the texts the marker lists share. Read at start and written at quit;
// main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/base/FrameTypes.h"

#include <QMap>
#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

// What the group keeps besides the default names, with the defaults of a first start.
struct TMarkersUiSettings
{
  int regionStart = 11;
  // The type last chosen in the creation dialog, 0 to 16.
  int lastMarkerType = 0;
  bool setEndMarkerName = false;
  bool toggleStartEnd = true;
  bool autoMarkerName = false;
  bool exportMarkerName = true;
  bool exportMarkerPosition = true;
  bool exportRegionLength = true;
  bool exportMarkerType = true;
  bool exportMarkerComment = true;
  int textFormatForMarkerExport = 4;
};
TMarkersUiSettings& MarkersUiSettings();

// The default name of each marker type (0 to 16); empty until the settings are read.
extern QMap<int, QString> g_defaultMarkerNames;

// Longer default names read from the settings are cut to this many characters.
constexpr int kMaxDefaultMarkerNameLength = 255;

// Every key in its stored order, then "DefMarkerName" 0 to 16 into the table (the translated "Marker"
// where one is missing). A type outside 0 to 16 reads as 0; other indexes are not read.
void ReadMarkersUiSetting(TTaggedInputStream& stream);
// The same keys, then the table's name of each type (empty where it has none).
void WriteMarkersUiSetting(TTaggedOutputStream& stream);

// The operation kind of generated markers, counted in the history.
extern TOperation::TTemplate const s_GenerateMarkers;

// "first:last" of the range in decimal frames; the item data of region lists.
QString RegionRangeText(TFrameRange const& range);
// The key of a region list's entry: start and end in decimal frames joined by a colon.
QString MakeRegionKey(int64_t start, int64_t end);
// The bounds of a region key: exactly two parts, each read as a 64-bit number (0 for a part that is
// none); any other key gives the empty range 1, 0.
TFrameRange ParseRegionKey(QString const& key);

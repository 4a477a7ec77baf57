/*
 * Loads and stores the single TMarkersUiSettings object and the table of default names through two
 * callbacks, which s_markersUiSetting hands to the settings framework. ReadMarkersUiSetting and
 * WriteMarkersUiSetting must go through the same keys in the same order, so a new setting needs a
 * line in both. The functions at the end turn a frame range into a text key and back;
 * MakeRegionKey and ParseRegionKey have to agree on the separator.
 */
#include "source/markers/MarkersUiSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/QStringUtilities.h"
#include "source/markers/TMarkerSequence.h"

#include <QCoreApplication>
#include <QStringList>

QMap<int, QString> g_defaultMarkerNames;

TOperation::TTemplate const s_GenerateMarkers("s_GenerateMarkers", EOpKeep, "Generate markers", nullptr);

namespace
{
TAutoSetting s_markersUiSetting("MarkersUi", &ReadMarkersUiSetting, &WriteMarkersUiSetting);

char const* const kDefMarkerName = "DefMarkerName";

// Cut without splitting a surrogate pair, so that the cut name writes and reads back the same.
QString CutName(QString const& name)
{
  if (name.size() <= kMaxDefaultMarkerNameLength)
    return name;
  // Counts UTF-16 units: a longer name keeps the units 0 to 254. If unit 254 is the first half of
  // a surrogate pair, its second half would be lost, so 254 units are kept instead.
  int length = kMaxDefaultMarkerNameLength;
  if (name.at(length - 1).isHighSurrogate())
    --length;
  return name.left(length);
}
} // namespace

TMarkersUiSettings& MarkersUiSettings()
{
  // Built on the first call, so the object exists no matter which caller comes first during
  // start-up.
  static TMarkersUiSettings settings;
  return settings;
}

void ReadMarkersUiSetting(TTaggedInputStream& stream)
{
  // A fresh object supplies the fallbacks, so a missing key gives the first-start value and not
  // whatever the live settings hold at that moment.
  TMarkersUiSettings const defaults;
  TMarkersUiSettings& s = MarkersUiSettings();
  s.regionStart = stream.GetValue(defaults.regionStart, "regionStart");
  s.lastMarkerType = stream.GetValue(defaults.lastMarkerType, "lastMarkerType");
  // A stored number outside the enum would otherwise reach code that takes it for a marker type.
  if (s.lastMarkerType < 0 || s.lastMarkerType >= EMarkerTypeCount)
    s.lastMarkerType = EMarkerGeneric;
  s.setEndMarkerName = stream.GetValue(defaults.setEndMarkerName, "setEndMarkerName");
  s.toggleStartEnd = stream.GetValue(defaults.toggleStartEnd, "toggleStartEnd");
  s.autoMarkerName = stream.GetValue(defaults.autoMarkerName, "autoMarkerName");
  s.exportMarkerName = stream.GetValue(defaults.exportMarkerName, "exportMarkerName");
  s.exportMarkerPosition = stream.GetValue(defaults.exportMarkerPosition, "exportMarkerPosition");
  s.exportRegionLength = stream.GetValue(defaults.exportRegionLength, "exportRegionLength");
  s.exportMarkerType = stream.GetValue(defaults.exportMarkerType, "exportMarkerType");
  s.exportMarkerComment = stream.GetValue(defaults.exportMarkerComment, "exportMarkerComment");
  s.textFormatForMarkerExport =
      stream.GetValue(defaults.textFormatForMarkerExport, "textFormatForMarkerExport");
  QString const marker = QCoreApplication::translate("QObject", "Marker");
  for (int type = 0; type < EMarkerTypeCount; ++type)
    g_defaultMarkerNames[type] = CutName(stream.GetValue(marker, kDefMarkerName, type));
}

void WriteMarkersUiSetting(TTaggedOutputStream& stream)
{
  TMarkersUiSettings const& s = MarkersUiSettings();
  stream.SetValue(s.regionStart, "regionStart");
  stream.SetValue(s.lastMarkerType, "lastMarkerType");
  stream.SetValue(s.setEndMarkerName, "setEndMarkerName");
  stream.SetValue(s.toggleStartEnd, "toggleStartEnd");
  stream.SetValue(s.autoMarkerName, "autoMarkerName");
  stream.SetValue(s.exportMarkerName, "exportMarkerName");
  stream.SetValue(s.exportMarkerPosition, "exportMarkerPosition");
  stream.SetValue(s.exportRegionLength, "exportRegionLength");
  stream.SetValue(s.exportMarkerType, "exportMarkerType");
  stream.SetValue(s.exportMarkerComment, "exportMarkerComment");
  stream.SetValue(s.textFormatForMarkerExport, "textFormatForMarkerExport");
  // A type the table lacks (the group was never read) keeps the default name: an empty one would
  // read back as the default in the XML form and as no name in the binary one.
  QString const marker = QCoreApplication::translate("QObject", "Marker");
  for (int type = 0; type < EMarkerTypeCount; ++type)
    stream.SetValue(g_defaultMarkerNames.value(type, marker), kDefMarkerName, type);
}

QString RegionRangeText(TFrameRange const& range)
{
  return MakeRegionKey(range.first, range.last);
}

QString MakeRegionKey(int64_t start, int64_t end)
{
  return QString::number(static_cast<qlonglong>(start)) + g_colon +
         QString::number(static_cast<qlonglong>(end));
}

// "100:250" gives 100 to 250, while "100" or "1:2:3" gives 1 to 0, which is empty because its
// first frame lies after its last.
TFrameRange ParseRegionKey(QString const& key)
{
  QStringList const parts = key.split(g_colon);
  if (parts.size() != 2)
    return {1, 0};
  return {static_cast<frame_t>(parts.at(0).toLongLong()), static_cast<frame_t>(parts.at(1).toLongLong())};
}

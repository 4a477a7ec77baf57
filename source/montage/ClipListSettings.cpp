/*
 * Keeps one settings record for the process and copies it to and from tagged streams. The static
 * registration hands the reader and the writer to the settings system, and both reach the record
 * through the same accessor. The export flags go through one shared table, so reading and writing
 * cannot drift apart in key names or order.
 */
#include "source/montage/ClipListSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

namespace
{
TAutoSetting s_clipListSetting("MontageClipList", &ReadClipListSettings, &WriteClipListSettings);

// Every key with its field, in the stored order after the integer.
struct TBoolKey
{
  char const* key;
  bool TClipListSettings::*field;
};
// A new flag needs just a row here to be both read and written. The row order is the stored order.
TBoolKey const kExportKeys[] = {
    {"export_name", &TClipListSettings::exportName},
    {"export_sourceFile", &TClipListSettings::exportSourceFile},
    {"export_track", &TClipListSettings::exportTrack},
    {"export_posInMontage", &TClipListSettings::exportPosInMontage},
    {"export_posInSource", &TClipListSettings::exportPosInSource},
    {"export_length", &TClipListSettings::exportLength},
    {"export_fadeInLength", &TClipListSettings::exportFadeInLength},
    {"export_fadeOutLength", &TClipListSettings::exportFadeOutLength},
    {"export_gain", &TClipListSettings::exportGain},
    {"export_comment", &TClipListSettings::exportComment},
};
} // namespace

TClipListSettings& ClipListSettings()
{
  // Built on the first call, so code running during static initialisation, in whatever order,
  // still gets a constructed record.
  static TClipListSettings settings;
  return settings;
}

void ReadClipListSettings(TTaggedInputStream& stream)
{
  TClipListSettings& s = ClipListSettings();
  s.autoZoom = stream.GetValue(s.autoZoom, "autoZoom");
  s.autoVisible = stream.GetValue(s.autoVisible, "autoVisible");
  s.textFormatForClipExport = stream.GetValue(s.textFormatForClipExport, "textFormatForClipExport");
  // The field's present value is passed as the fallback.
  for (TBoolKey const& key : kExportKeys)
    s.*key.field = stream.GetValue(s.*key.field, key.key);
}

void WriteClipListSettings(TTaggedOutputStream& stream)
{
  TClipListSettings const& s = ClipListSettings();
  stream.SetValue(s.autoZoom, "autoZoom");
  stream.SetValue(s.autoVisible, "autoVisible");
  stream.SetValue(s.textFormatForClipExport, "textFormatForClipExport");
  for (TBoolKey const& key : kExportKeys)
    stream.SetValue(s.*key.field, key.key);
}

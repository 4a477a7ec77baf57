// Feeds outside bytes to the reader of the setting "RenderSettings" (its flags and the sections "wave",
// "montage" and "asio"), in the tagged and the XML form. Nothing may crash; a section read whatever its
// damage is a record that writes and reads back to the same values, and its stored naming scheme is
// never larger than the input.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/render/RenderSettings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void Read(EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(stream, "RenderSettings");
  ReadRenderSettingsSetting(stream);
}

bool SameTagged(TRenderSettings const& a, TRenderSettings const& b)
{
  return a.formats.single.Compare(b.formats.single) == 0 && a.formats.useMulti == b.formats.useMulti &&
         a.formats.multi.GetEntryCount() == b.formats.multi.GetEntryCount() && a.rangeKind == b.rangeKind &&
         a.regionKind == b.regionKind && a.montageDestination == b.montageDestination &&
         a.inPlace == b.inPlace && a.namedFile == b.namedFile && a.upload == b.upload &&
         a.noTail == b.noTail && a.boundaryFades == b.boundaryFades && a.skipExclusions == b.skipExclusions &&
         a.copyMarkers == b.copyMarkers && a.cdLayout == b.cdLayout && a.cueSheetLayout == b.cueSheetLayout &&
         a.peakFiles == b.peakFiles && a.bypassMasterSection == b.bypassMasterSection &&
         a.bypassMasterSectionOnResult == b.bypassMasterSectionOnResult &&
         a.excludeBypassedPlugins == b.excludeBypassedPlugins && a.reopenCueSheet == b.reopenCueSheet &&
         a.openResult == b.openResult && a.openInNewFileGroup == b.openInNewFileGroup &&
         a.pauseBeforeTrack == b.pauseBeforeTrack && a.pauseAfterTrack == b.pauseAfterTrack &&
         a.namingScheme == b.namingScheme && a.fileTitle == b.fileTitle &&
         a.folder.qString() == b.folder.qString() && a.markedStart == b.markedStart &&
         a.markedEnd == b.markedEnd;
}

void RoundTrip(EStreamMode mode)
{
  TRenderSettings const wave = GetRenderSettings(1);
  TRenderSettings const montage = GetRenderSettings(2);
  TRenderSettingsFlags const flags = RenderSettingsFlags();
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "RenderSettings");
    WriteRenderSettingsSetting(out);
  }
  Read(mode, out.GetAsByteArray());
  Check(RenderSettingsFlags().autoTitle == flags.autoTitle);
  Check(RenderSettingsFlags().autoSelectSource == flags.autoSelectSource);
  Check(SameTagged(wave, GetRenderSettings(1)));
  // The montage record reads with its default format first; what it wrote replaces that again.
  Check(SameTagged(montage, GetRenderSettings(2)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    Read(mode, bytes);
    for (int kind : {1, 2})
      Check(GetRenderSettings(kind).namingScheme.size() <= int(size));
    RoundTrip(mode);
  }
  return 0;
}

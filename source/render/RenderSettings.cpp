/*
 * Keeps the render choices between sessions: loading builds one record per section and fills it
 * from the stream, callers then edit the records through references, and saving writes the records
 * out and frees them. Records are made on demand, so both saving and access work even when nothing
 * was loaded. WriteTags and ReadTags have to agree on every tag and its value type, since a tag
 * that is not found silently yields a fallback.
 */
#include "source/render/RenderSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/TSamplePattern.h"

#include <QUuid>

#include <memory>

TRenderTaskInfo g_defaultRenderTaskInfo;

namespace
{
TAutoSetting s_renderSettings("RenderSettings", &ReadRenderSettingsSetting, &WriteRenderSettingsSetting);

// The sections of the setting, in the order written: audio files, montages, and one kept unchanged.
char const* const kSections[] = {"wave", "montage", "asio"};
// Parallel to kSections: index 0 is "wave", 1 "montage", 2 "asio".
std::unique_ptr<TRenderSettings> s_records[3];

TRenderSettings& Record(int index)
{
  if (!s_records[index])
    s_records[index] = std::make_unique<TRenderSettings>();
  return *s_records[index];
}
} // namespace

TRenderSettings::TRenderSettings() = default;

// The clip, track filter, CD track group and placement have no tag, so they last only as long as
// the record.
void TRenderSettings::WriteTags(TTaggedOutputStream& stream, char const* section) const
{
  TTaggedOutputStream::TScopedGroup group(stream, section);
  formats.WriteState(stream, 0, "afp", 0);
  stream.SetValue(int(rangeKind), "Range2");
  stream.SetValue(inPlace, "Result");
  stream.SetValue(upload, "UploadToSoundCloud");
  stream.SetValue(noTail, "IgnoreEcho");
  stream.SetValue(boundaryFades, "XFade");
  stream.SetValue(skipExclusions, "Mutes");
  stream.SetValue(copyMarkers, "CopyMrk");
  stream.SetValue(cdLayout, "Bacd");
  stream.SetValue(cueSheetLayout, "QSheet");
  stream.SetValue(reopenCueSheet, "ReopenQSheet");
  stream.SetValue(int(montageDestination), "MonFileDest");
  stream.SetValue(int(regionKind), "Region");
  stream.SetValue(peakFiles, "cpf");
  stream.SetValue(namedFile, "USF");
  stream.SetValue(fileTitle, "FileTitle");
  stream.SetValue(folder.qString(), "Path");
  // The casts settle the overload, since int64_t is plain long on some platforms; ReadTags asks
  // for long long as well.
  stream.SetValue(static_cast<long long>(markedStart), "lrg");
  stream.SetValue(static_cast<long long>(markedEnd), "rrg");
  stream.SetValue(bypassMasterSection, "skm");
  stream.SetValue(excludeBypassedPlugins, "ibp");
  stream.SetValue(openResult, "ofa");
  stream.SetValue(openInNewFileGroup, "onp");
  stream.SetValue(pauseBeforeTrack, "rpb");
  stream.SetValue(pauseAfterTrack, "rpa");
  stream.SetValue(bypassMasterSectionOnResult, "bpr");
  stream.SetBinary(namingScheme.constData(), namingScheme.size(), "nsh");
}

bool TRenderSettings::ReadTags(TTaggedInputStream& stream, bool montageDefaults, char const* section)
{
  TTaggedInputStream::TScopedGroup group(stream, section);
  // Leaving before the formats are reset is what keeps the record untouched when the section is
  // absent.
  if (!group.Exists())
    return false;
  if (montageDefaults)
    formats = TAudioFileFormatSet(TAudioFileFormatConfig(g_defaultPcmPattern, 0));
  // A single format under "afg" takes precedence over the set under "afp"; useMulti is then
  // cleared so that this format is the one in use. WriteTags writes only "afp".
  TAudioFileFormatConfig older;
  if (older.RestoreState(stream, 0, "afg", 0))
  {
    formats.single = older;
    formats.useMulti = false;
  }
  else
  {
    formats.RestoreState(stream, 0, "afp", 0);
  }
  // The defaults of a new record, not the values of an in-place render: a section that lost its
  // result flags must not make the next render overwrite its source.
  TRenderSettings const defaults;
  noTail = stream.GetValue(false, "IgnoreEcho");
  // Where the fallback is the field itself, as here, a missing tag keeps the record's current
  // value. That equals the default only in a fresh record, which is why the setting's reader
  // builds new ones first.
  boundaryFades = stream.GetValue(boundaryFades, "XFade");
  skipExclusions = stream.GetValue(false, "Mutes");
  inPlace = stream.GetValue(defaults.inPlace, "Result");
  upload = stream.GetValue(false, "UploadToSoundCloud");
  rangeKind = stream.GetValue(int(ERangeWhole), "Range2");
  copyMarkers = stream.GetValue(false, "CopyMrk");
  cdLayout = stream.GetValue(false, "Bacd");
  cueSheetLayout = stream.GetValue(false, "QSheet");
  reopenCueSheet = stream.GetValue(false, "ReopenQSheet");
  montageDestination = stream.GetValue(int(montageDestination), "MonFileDest");
  regionKind = stream.GetValue(int(regionKind), "Region");
  namedFile = stream.GetValue(defaults.namedFile, "USF");
  peakFiles = stream.GetValue(true, "cpf");
  fileTitle = stream.GetValue(QString(), "FileTitle");
  folder = TFileName(stream.GetValue(QString(), "Path"));
  markedStart = stream.GetValue(0LL, "lrg");
  // The end is inclusive, so the fallbacks 0 and -1 describe an empty range: -1 - 0 + 1 = 0
  // frames.
  markedEnd = stream.GetValue(-1LL, "rrg");
  bypassMasterSection = stream.GetValue(bypassMasterSection, "skm");
  excludeBypassedPlugins = stream.GetValue(excludeBypassedPlugins, "ibp");
  openResult = stream.GetValue(openResult, "ofa");
  openInNewFileGroup = stream.GetValue(openInNewFileGroup, "onp");
  pauseBeforeTrack = stream.GetValue(pauseBeforeTrack, "rpb");
  pauseAfterTrack = stream.GetValue(pauseAfterTrack, "rpa");
  bypassMasterSectionOnResult = stream.GetValue(bypassMasterSectionOnResult, "bpr");
  namingScheme = stream.GetBinary(QByteArray(), "nsh");
  return true;
}

void TRenderSettings::UpdateResultPlacement()
{
  // No placement is needed when nothing is to be opened and the result goes into its source or a
  // named file. An unnamed result, with both flags off, still gets a valid placement even if
  // openResult is off.
  if (!openResult && !reopenCueSheet && (inPlace || namedFile))
    placement = TFilePlacement();
  else if (openInNewFileGroup)
    placement = TFilePlacement::SmartNewFileGroup(QUuid::createUuid());
  else
    placement = TFilePlacement::DefaultValid();
}

TRenderSettings& GetRenderSettings(int documentKind)
{
  // Kinds count from 1 and records from 0: kind 2 gives record 1, "montage". Record 2 cannot be
  // reached from here.
  if (documentKind == 1 || documentKind == 2)
    return Record(documentKind - 1);
  // Shared by all callers with other kinds: what one of them changes, the next one sees.
  static TRenderSettings defaults;
  return defaults;
}

TRenderSettingsFlags& RenderSettingsFlags()
{
  static TRenderSettingsFlags flags;
  return flags;
}

void ReadRenderSettingsSetting(TTaggedInputStream& stream)
{
  TRenderSettingsFlags& flags = RenderSettingsFlags();
  flags.autoTitle = stream.GetValue(true, "autoTitle");
  flags.autoSelectSource = stream.GetValue(false, "autoSelectSource");
  for (int i = 0; i < 3; ++i)
  {
    // Replacing the record drops values from an earlier load, and with them any reference obtained
    // before. If its section is absent, the new record simply keeps its defaults.
    s_records[i] = std::make_unique<TRenderSettings>();
    s_records[i]->ReadTags(stream, i == 1, kSections[i]);
  }
}

void WriteRenderSettingsSetting(TTaggedOutputStream& stream)
{
  TRenderSettingsFlags const& flags = RenderSettingsFlags();
  stream.SetValue(flags.autoTitle, "autoTitle");
  stream.SetValue(flags.autoSelectSource, "autoSelectSource");
  for (int i = 0; i < 3; ++i)
  {
    // Record creates a missing entry, so all three sections are written even if nothing was
    // loaded.
    Record(i).WriteTags(stream, kSections[i]);
    // References from GetRenderSettings end here; a later call gets a new record with default
    // values.
    s_records[i].reset();
  }
}

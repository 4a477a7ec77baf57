/*
 * Puts a map of CD texts into the meta-data block of an output configuration. A format other than
 * Wave hands each text to its module's tag operation, while a Wave output goes through an INFO
 * list filled from a template file or, when there is none, from the built-in table. Both routes
 * edit a copy of the block and store it once at the end, so an early return leaves the
 * configuration as it was.
 */
#include "source/metadata/FormatMetaData.h"

#include "core/files/TFile.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TPseudoConfig.h"

namespace
{
struct TCdTextVariable
{
  char const* key;
  char const* code;
};
constexpr TCdTextVariable kCdTextVariables[] = {
    {"title", "%Title%"},
    {"genre", "%Genre%"},
    {"artist", "%Artist%"},
    {"performer", "%Performer%"},
    {"songWriter", "%SongWriter%"},
    {"composer", "%Composer%"},
    {"arranger", "%Arranger%"},
    {"message", "%Message%"},
    {"track", "%Track%"},
    {"album", "%Album%"},
    {"ISRC", "%ISRC%"},
};

// The entries the CD import has always written, for machines without a template file.
constexpr char const* kBuiltInTemplate[][2] = {
    {"INAM", "%Title%"},    {"IART", "%Performer%"}, {"IWRI", "%SongWriter%"},
    {"IMUS", "%Composer%"}, {"IARR", "%Arranger%"},  {"ICMT", "%Message%"},
    {"ISRC", "%ISRC%"},     {"IPRD", "%Album%"},     {"ITRK", "%Track%"},
};

// One pass over the text, so that a CD-Text value holding a code stays as it is.
bool ExpandCdTextVariables(QByteArray& text, TFormatMetaDataMap const& values)
{
  QString const source = QString::fromUtf8(text);
  QString expanded;
  int i = 0;
  while (i < source.size())
  {
    bool replaced = false;
    // A percent sign that starts no known code is copied like any other character. With title
    // "Song", "50% %Title%" becomes "50% Song".
    if (source.at(i) == QLatin1Char('%'))
      for (TCdTextVariable const& variable : kCdTextVariables)
      {
        QLatin1String const code(variable.code);
        if (source.midRef(i).startsWith(code))
        {
          // A key missing from the map gives an empty string, so its code vanishes. The index
          // moves past the code in the source, and the inserted text is not scanned.
          expanded += values.value(QByteArray(variable.key));
          i += code.size();
          replaced = true;
          break;
        }
      }
    if (!replaced)
      expanded += source.at(i++);
  }
  QByteArray const bytes = expanded.toUtf8();
  if (bytes == text)
    return false;
  text = bytes;
  return true;
}

TFileName CdImportTemplateFile()
{
  return TFileName(TAppSettings::GetRootPath(ESettingScopeActive), u"Presets/Intern/CdImport.dat");
}
} // namespace

void ApplyCdTextToOutputFormat(TAudioFileFormatConfig& config, TFormatMetaDataMap const& map)
{
  // A format whose module has a tag operation takes each text through it; keys it does not know are
  // left out.
  TFioPlugin const* const module =
      config.m_fileType == EFileTypeWave ? nullptr : FindFioPlugin(config.m_formatKind);
  if (module && module->EditMetaData)
  {
    TFIO_FileProperties properties;
    properties.metaData = config.GetMetaData();
    // Each call edits the same properties, so the texts add up in one block. The field's key
    // points into the map's own key, which stays alive during the call.
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
    {
      if (entry.value().isEmpty())
        continue;
      TVorbisCommentField field;
      field.key = entry.key().constData();
      field.text = entry.value();
      module->EditMetaData(0, &properties, 3, 0, &field);
    }
    config.SetMetaData(properties.metaData);
    return;
  }
  if (config.m_fileType != EFileTypeWave || config.m_formatKind != EFileTypeWave)
    return;
  ApplyCdImportMetaData(config, map);
}

void ApplyCdImportMetaData(TAudioFileFormatConfig& config, TFormatMetaDataMap const& values)
{
  ApplyCdImportMetaData(config, values, CdImportTemplateFile());
}

void ApplyCdImportMetaData(TAudioFileFormatConfig& config, TFormatMetaDataMap const& values,
                           TFileName const& templateFile)
{
  bool const hasTemplate = !templateFile.IsEmpty() && TFile::Exist(templateFile);
  QByteArray templateBlock;
  if (hasTemplate)
  {
    TAudioFileFormatConfig copy(config);
    TPseudoConfig preset(&copy, TPseudoConfig::EMetaData);
    // Emptied before loading, so that the block read back does not start from the configuration's
    // own meta-data.
    preset.SetBlock(QByteArray());
    // A template that exists but fails to load ends the import; the built-in table is used only
    // when the file is absent.
    if (!preset.Load(templateFile, false, 0, false))
      return;
    templateBlock = preset.GetBlock();
  }
  if (values.value(QByteArrayLiteral("title")).isEmpty())
    return;
  TInfoTextExpansion const expansion = [&values](QByteArray& text)
  { return ExpandCdTextVariables(text, values); };

  QByteArray block = config.GetMetaData();
  // Merging comes first, so codes in texts the block already held are expanded too.
  if (hasTemplate)
    block = ExpandInfoVariables(expansion, MergeMetaData(block, templateBlock));
  else
  {
    // Starts from the entries already there. With a title but no performer, INAM is replaced and
    // an existing IART stays, because an empty expansion is skipped.
    QMap<QByteArray, QByteArray> entries;
    ParseInfoList(FindMetaDataChunk(block, "LIST", "INFO"), entries);
    bool changed = false;
    for (auto const& entry : kBuiltInTemplate)
    {
      QByteArray text(entry[1]);
      expansion(text);
      if (text.isEmpty())
        continue;
      entries[QByteArray(entry[0])] = text;
      changed = true;
    }
    if (!changed)
      return;
    SetMetaDataChunk(BuildInfoList(entries), block, "LIST", "INFO");
  }
  config.SetMetaData(block);
}

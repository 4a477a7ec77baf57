// Text meta-data of a file to be written, given as a map of keys ("title", "performer",
// "songWriter", "composer", "arranger", "message", "ISRC", "album", "track") to texts, applied to an
// output format configuration's meta-data block. Values; any thread for a configuration it owns.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

class TAudioFileFormatConfig;
class TFileName;

using TFormatMetaDataMap = QMap<QByteArray, QString>;

// A Wave output gets the entries through the CD import's template (ApplyCdImportMetaData); other
// formats are left as they are.
void ApplyCdTextToOutputFormat(TAudioFileFormatConfig& config, TFormatMetaDataMap const& map);

// The CD import's meta-data of a Wave output. The template, the meta-data preset
// "Presets/Intern/CdImport.dat" below the settings root, is merged into the block and its INFO
// texts expanded: "%Title%", "%Genre%", "%Artist%", "%Performer%", "%SongWriter%", "%Composer%",
// "%Arranger%", "%Message%", "%Track%", "%Album%" and "%ISRC%" take the values of "title", "genre",
// "artist", "performer", "songWriter", "composer", "arranger", "message", "track", "album" and
// "ISRC" (empty when absent; an INFO text that expands to nothing is dropped). Without that file,
// the built-in template sets INAM %Title%, IART %Performer%, IWRI %SongWriter%, IMUS %Composer%,
// IARR %Arranger%, ICMT %Message%, ISRC %ISRC%, IPRD %Album% and ITRK %Track% where they expand to
// a text, over what the block held. Nothing changes without a title or when the file cannot be read.
void ApplyCdImportMetaData(TAudioFileFormatConfig& config, TFormatMetaDataMap const& values);
// The same with the template file given.
void ApplyCdImportMetaData(TAudioFileFormatConfig& config, TFormatMetaDataMap const& values,
                           TFileName const& templateFile);

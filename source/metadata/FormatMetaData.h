// Text meta-data of a file to be written, given as a map of keys ("title", "performer",
// "songWriter", "composer", "arranger", "message", "ISRC", "album", "track") to texts, applied to an
// output format configuration's meta-data block. Values; any thread for a configuration it owns.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

class TAudioFileFormatConfig;

using TFormatMetaDataMap = QMap<QByteArray, QString>;

// A Wave output gets every non-empty entry as an INFO text (title INAM, performer IART, songWriter
// IWRI, composer IMUS, arranger IARR, message ICMT, ISRC ISRC, album IPRD, track ITRK, UTF-8) in
// its block, the other entries of the block kept; other formats are left as they are.
void SetFormatMetaDataFromMap(TAudioFileFormatConfig& config, TFormatMetaDataMap const& map);

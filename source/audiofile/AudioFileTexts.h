// The refusal texts of the audio file readers that the application keeps with its common texts. The
// application hands its translated texts down once at start-up; until then (tests, tools) the layer
// uses the same English texts itself. Install before other threads start; read-only afterwards.
#pragma once

#include <QString>

struct TAudioFileTexts
{
  QString damagedData;     // a file whose chunks are damaged
  QString noData;          // a file without sample data
  QString wrongAiffFormat; // not an AIFF or AIFC file
};

// Empty texts keep the layer's own.
void InstallAudioFileTexts(TAudioFileTexts const& texts);
// "$APP_NAME$" already replaced.
QString DamagedDataText();
QString NoDataText();
QString WrongAiffFormatText();

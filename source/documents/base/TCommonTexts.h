// TCommonTexts: translated texts that many parts of the program show, held by the application object,
// which fills them once on the main thread after the translators are installed and offers them to
// every layer (SetCommonTexts); read-only afterwards, so any thread may read them then. Texts may hold "%1"
// for a name; tokens are already replaced.
#pragma once

#include "core/text/TString.h"

#include <QString>

struct TCommonTexts
{
  // Audio files that cannot be opened.
  QString wrongRiffFormat;
  QString damagedData;
  QString noData;
  QString wrongAiffFormat;

  QString track; // a CD track
  QString marker;
  QString playbackFailed;
  QString pluginError; // "%1": the plug-in's name
  QString preset;
  QString otherCategory;
  QString otherVendor;

  // Channel layouts and resolutions.
  QString mono;
  QString stereo;
  QString dualMono;
  QString bits8;
  QString bits16;
  QString bits20;
  QString bits24;
  QString bits32;
  QString float32;
  QString float64;

  // Units.
  QString dB;
  QString pan;
  QString hz;
  QString kHz;

  QString sampleRate;
  TString<char> sampleRateUtf8;
  QString quality; // of a setting
  TString<char> qualityUtf8;

  QString alreadyProcessed; // "%1": the file or document name
};

void FillCommonTexts(TCommonTexts& texts);

// The application's texts; empty texts while none are installed (before the application object is
// made and after it is gone).
TCommonTexts const& GetCommonTexts();
void SetCommonTexts(TCommonTexts const* texts);

/*
 * Fills a caller's TCommonTexts with the translations current at the time of the call. It does not
 * publish them: SetCommonTexts stores the pointer with release order and GetCommonTexts loads it
 * with acquire order, so filling must be finished before installing for readers on other threads
 * to see complete strings. The installed pointer is used directly, so the struct has to outlive
 * its readers.
 */
#include "source/documents/base/TCommonTexts.h"

#include "source/documents/base/TranslationContexts.h"

#include <QFile>

void FillCommonTexts(TCommonTexts& texts)
{
  // The second argument of tr is a disambiguation and takes part in the lookup along with the
  // source text; changing either one loses the existing translation.
  texts.wrongRiffFormat = QFile::tr("There seems to be something wrong with the format of this WAVE file. It "
                                    "can not be opened. Most probably, "
                                    "the application that created this file is responsible. For security "
                                    "reasons, $APP_NAME$ will not open a "
                                    "file that is not perfectly formatted.",
                                    "IDSX_WRONG_RIFF_FORMAT");
  // The compiler joins the adjacent literals into one source text, so the line breaks may move,
  // but the wording and the blanks at the seams may not.
  texts.damagedData = QFile::tr(
      "This Audio File seems to contain corrupted or damaged data. It can not be opened. Most probably, the "
      "application that created this file is responsible. For security reasons, $APP_NAME$ will not open a "
      "file "
      "that is not perfectly formatted.");
  texts.noData = QFile::tr("This Audio File seems to be corrupted. No data could be found in the file. Most "
                           "probably, the application "
                           "that created this file is responsible. For security reasons, $APP_NAME$ will not "
                           "open a file that is not "
                           "perfectly formatted.");

  texts.wrongAiffFormat =
      QFile::tr("There seems to be something wrong with the format of this AIFF file. It can "
                "not be opened. Most probably, the application that created this file is "
                "responsible. For security reasons, $APP_NAME$ will not open a file that is "
                "not perfectly formatted.");

  // The disambiguation separates this "Track" from other uses of the same English word, which may
  // need another translation.
  texts.track = Audio::tr("Track", "Track (CD Context)");
  texts.marker = Audio::tr("Marker");
  texts.playbackFailed = Audio::tr(
      "The Playback command failed (reason unknown). If the problem persists, quit $APP_NAME$ and restart.");
  // "%1" stays in the stored text for the user of the text to replace with arg(); a translation
  // has to keep it.
  texts.pluginError =
      Audio::tr("A serious error has occurred inside the plug-in \"%1\".\n$APP_NAME$ could control "
                "it, but it would be best to save your work and restart $APP_NAME$.");
  texts.preset = Audio::tr("Preset");
  texts.otherCategory = Audio::tr("Other category");
  texts.otherVendor = Audio::tr("Other vendor");

  // GetSampleFormatTexts takes the ten texts from here to float64 and falls back to its own
  // English word for an empty one. A new word has to be added there as well.
  texts.mono = Audio::tr("Mono");
  texts.stereo = Audio::tr("Stereo");
  texts.dualMono = Audio::tr("Dual Mono");
  texts.bits8 = Audio::tr("8 bit");
  texts.bits16 = Audio::tr("16 bit");
  texts.bits20 = Audio::tr("20 bit");
  texts.bits24 = Audio::tr("24 bit");
  texts.bits32 = Audio::tr("32 bit");
  texts.float32 = Audio::tr("32 bit Float");
  texts.float64 = Audio::tr("64 bit Float");

  texts.dB = Audio::tr("dB");
  texts.pan = Audio::tr("Pan");
  texts.hz = Audio::tr("Hz");
  texts.kHz = Audio::tr("kHz");

  texts.sampleRate = Audio::tr("Sample Rate");
  // Converted from the translation stored just above, so the order matters: done earlier, it would
  // hold the previous text. Whoever changes sampleRate later must renew this form too; the same
  // goes for quality and qualityUtf8.
  texts.sampleRateUtf8 = TString<char>(texts.sampleRate.toUtf8().constData());
  texts.quality = Audio::tr("Quality", "for a setting");
  texts.qualityUtf8 = TString<char>(texts.quality.toUtf8().constData());

  texts.alreadyProcessed = QFile::tr("\"%1\" is already being processed.");
}

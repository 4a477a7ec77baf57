/*
 * Looks up the translated words and messages that many places share, and publishes one record of
 * them to the whole program. FillCommonTexts writes the record, RegisterSampleFormatTexts passes
 * its format words on, and SetCommonTexts makes it the one that GetCommonTexts returns. The
 * filling has to come first, since the other steps use the record as it then stands. The only
 * shared state is one atomic pointer, which does not own the record.
 */
#include "source/documents/TCommonTexts.h"

#include "source/documents/SampleFormatTexts.h"
#include "source/documents/TranslationContexts.h"

#include <QFile>

#include <atomic>

// Texts are looked up at the time of the call, so after a change of language the record keeps the
// old words until it is filled again. $APP_NAME$ and %1 are left in the texts as placeholders for
// the user of the text to replace.
void FillCommonTexts(TCommonTexts& texts)
{
  // The last argument is Qt's disambiguation, not shown text. Context, source text and
  // disambiguation together form the key of a translation, so changing even a space in one of them
  // loses the existing translations.
  texts.wrongRiffFormat = QFile::tr("There seems to be something wrong with the format of this WAVE file. It "
                                    "can not be opened. Most probably, "
                                    "the application that created this file is responsible. For security "
                                    "reasons, $APP_NAME$ will not open a "
                                    "file that is not perfectly formatted.",
                                    "IDSX_WRONG_RIFF_FORMAT");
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

  texts.track = Audio::tr("Track", "Track (CD Context)");
  texts.marker = Audio::tr("Marker");
  texts.playbackFailed = Audio::tr(
      "The Playback command failed (reason unknown). If the problem persists, quit $APP_NAME$ and restart.");
  texts.pluginError =
      Audio::tr("A serious error has occurred inside the plug-in \"%1\".\n$APP_NAME$ could control "
                "it, but it would be best to save your work and restart $APP_NAME$.");
  texts.preset = Audio::tr("Preset");
  texts.otherCategory = Audio::tr("Other category");
  texts.otherVendor = Audio::tr("Other vendor");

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
  // Made from the translated text one line above, so the order counts: converted earlier, it would
  // hold the previous content of sampleRate.
  texts.sampleRateUtf8 = TString<char>(texts.sampleRate.toUtf8().constData());
  texts.quality = Audio::tr("Quality", "for a setting");
  texts.qualityUtf8 = TString<char>(texts.quality.toUtf8().constData());

  texts.alreadyProcessed = QFile::tr("\"%1\" is already being processed.");
}

// Takes the words as they are at the call; refilling texts later does not change them here, so
// this has to be called again.
void RegisterSampleFormatTexts(TCommonTexts const& texts)
{
  TSampleFormatTexts words;
  words.mono = texts.mono;
  words.stereo = texts.stereo;
  words.dualMono = texts.dualMono;
  words.bits8 = texts.bits8;
  words.bits16 = texts.bits16;
  words.bits20 = texts.bits20;
  words.bits24 = texts.bits24;
  words.bits32 = texts.bits32;
  words.float32 = texts.float32;
  words.float64 = texts.float64;
  SetSampleFormatTexts(words);
}

namespace
{
// Null until SetCommonTexts is called.
std::atomic<TCommonTexts const*> s_installed{nullptr};
} // namespace

TCommonTexts const& GetCommonTexts()
{
  // Stands in while nothing is installed, so callers get a valid reference with default members
  // and need no null check.
  static TCommonTexts const empty;
  // Acquire pairs with the release in SetCommonTexts: a thread that sees the new pointer also sees
  // the texts written before it was installed.
  TCommonTexts const* const installed = s_installed.load(std::memory_order_acquire);
  return installed ? *installed : empty;
}

// Only the pointer is kept, so the caller must keep the record alive and unchanged while it is
// installed. Null brings back the empty record; references handed out earlier still point to the
// old one.
void SetCommonTexts(TCommonTexts const* texts)
{
  s_installed.store(texts, std::memory_order_release);
}

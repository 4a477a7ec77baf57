// Feeds outside bytes, in the tagged and the XML form, to the readers of the preference groups
// "GeneralPref", "WavePref", "TimeRulerFormat", "SampleRateMenuEditor", "MarkersUi", "MontagePref",
// "LoudnessHelper", "FadeEditor" and "Theme" (on a settings root of its own), of an audio-file style
// entry, the montage style and a style condition, and as whole files to the style file readers.
// Nothing may crash or hang; damage gives defaults, 15 style entries, a montage style, a loudness
// reference in [-70, 0) LUFS and fade times of 1..10000 ms; what was read is written, read again and
// written equal.
// CI budget: 300 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/base/LoudnessText.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/FadeEditorSettings.h"
#include "source/montage/MontagePreferences.h"
#include "source/preferences/GeneralPref.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TWavePref.h"
#include "source/render/LoudnessHelper.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Calls abort itself instead of using assert, so a broken rule also ends the run in a build with
// NDEBUG, and the fuzzer keeps the input that caused it.
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// A settings root for the whole run: the theme reader looks for user files there.
QTemporaryDir& Root()
{
  static QTemporaryDir root;
  // Initialized once, after root, whose path it needs. The variable must be set before a reader
  // looks up the settings folder, which is why each input calls Root() first.
  static bool const set = []
  {
    qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
    return true;
  }();
  (void)set;
  return root;
}

// The records that are read into objects; the group readers take only the stream and leave their
// results in globals. Each reading pass starts with a fresh set.
struct TRecords
{
  TDualWaveStyle entry;
  TMontageStyle montage;
  TWaveStyleCondition condition;
};

void ReadGroups(TTaggedInputStream& stream, TRecords& r)
{
  using TReader = void (*)(TTaggedInputStream&);
  // Names and order mirror the table in WriteGroups. A name changed in one table alone would make
  // the second read miss that group.
  struct
  {
    char const* name;
    TReader read;
  } const groups[] = {{"GeneralPref", &ReadGeneralPref},
                      {"WavePref", &LoadWavePreferences},
                      {"TimeRulerFormat", &ReadTimeRulerFormatSetting},
                      {"SampleRateMenuEditor", &ReadSampleRateMenu},
                      {"MarkersUi", &ReadMarkersUiSetting},
                      {"MontagePref", &ReadMontagePreferences},
                      {"LoudnessHelper", &ReadLoudnessHelperSetting},
                      {"FadeEditor", &ReadFadeEditorSettings}};
  for (auto const& g : groups)
  {
    // Closes at the end of each turn, so the next name is looked up beside this group and not
    // inside it.
    TTaggedInputStream::TScopedGroup const group(stream, g.name);
    // Without its group a reader is not called, and its globals keep the values of the previous
    // pass or input, since nothing here resets them.
    if (group.Exists())
      g.read(stream);
  }
  // Results are ignored: a record that fails to read is still written and compared like the
  // others. The tags "E", "cfg" and "con" must match those in WriteGroups.
  r.entry.RestoreState(stream, "E", 0);
  r.montage.RestoreState(stream, "cfg", 0);
  r.condition.RestoreState(stream, "con", 0);
}

QByteArray WriteGroups(EStreamMode mode, TRecords const& r)
{
  using TWriter = void (*)(TTaggedOutputStream&);
  struct
  {
    char const* name;
    TWriter write;
  } const groups[] = {{"GeneralPref", &WriteGeneralPref},
                      {"WavePref", &SaveWavePreferences},
                      {"TimeRulerFormat", &WriteTimeRulerFormatSetting},
                      {"SampleRateMenuEditor", &WriteSampleRateMenu},
                      {"MarkersUi", &WriteMarkersUiSetting},
                      {"MontagePref", &WriteMontagePreferences},
                      {"LoudnessHelper", &WriteLoudnessHelperSetting},
                      {"FadeEditor", &WriteFadeEditorSettings}};
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  for (auto const& g : groups)
  {
    TTaggedOutputStream::TScopedGroup const group(out, g.name);
    g.write(out);
  }
  r.entry.WriteState(out, "E", 0);
  r.montage.WriteState(out, "cfg", 0);
  r.condition.WriteState(out, "con", 0);
  return out.GetAsByteArray();
}

// Runs straight after reading outside bytes and before anything is written, so a bad value is
// caught in the globals themselves.
void CheckValues()
{
  for (int rate : GetSampleRateMenuRates())
    Check(rate > 0 && rate < kCustomizeSampleRateItem);
  // The loop above passes on an empty list, so emptiness needs its own check.
  Check(!GetSampleRateMenuRates().isEmpty());
  for (TTimeRulerFormat const* f :
       {&g_defWaveMainTimeRulerFormat, &g_defWaveAltTimeRulerFormat, &g_defMontageTimeRulerFormat})
    Check(AreRulerMetricsSound(f->metrics));
  int const type = MarkersUiSettings().lastMarkerType;
  Check(type >= 0 && type < EMarkerTypeCount);
  Check(MontagePreferences().scrollOnPlay != 2);
  for (int32_t ms : {FadeEditorSettings().fadeInTime, FadeEditorSettings().fadeOutTime})
    Check(ms >= kMinFadeTimeMs && ms <= kMaxFadeTimeMs);
  // The range is half open: -70 passes, 0 aborts, and so do NaN and the infinities.
  Check(std::isfinite(g_loudnessReference) && g_loudnessReference >= -70.0f && g_loudnessReference < 0.0f);
  Check(g_defaultMarkerNames.size() <= EMarkerTypeCount);
  for (auto it = g_defaultMarkerNames.cbegin(); it != g_defaultMarkerNames.cend(); ++it)
    Check(it.key() >= 0 && it.key() < EMarkerTypeCount && it.value().size() <= kMaxDefaultMarkerNameLength);
}

void CheckStyles()
{
  // A lower bound only: additional entries pass, fewer than kWaveStyleEntries abort.
  Check(g_waveStyles.size() >= size_t(kWaveStyleEntries));
  Check(g_montageStyle != nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QTemporaryDir& root = Root();
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TRecords records;
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadGroups(stream, records);
    }
    CheckValues();
    // The reference for the comparison is this first output, not the input, because damaged input
    // need not be written back as it came.
    QByteArray const first = WriteGroups(mode, records);
    // Fresh records, so a value that is written but not read back falls to its default and makes
    // the second output differ.
    TRecords again;
    {
      TTaggedInputStream stream(mode, first, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadGroups(stream, again);
    }
    Check(WriteGroups(mode, again) == first);

    // A new stream over the outside bytes, not over the text just written.
    TTaggedInputStream theme(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    {
      TTaggedInputStream::TScopedGroup const group(theme, "Theme");
      ReadThemeSetting(theme);
    }
    CheckStyles();
  }

  // The bytes as style files.
  QString const path = root.filePath("style.dat");
  // Every input reuses this path; Truncate removes the rest of a longer earlier input.
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    file.write(bytes);
    // Flushes the buffered bytes, since the readers below open the file by its path.
    file.close();
    LoadWaveStyles(TFileName(path));
    LoadMontageStyle(TFileName(path));
    CheckStyles();
    // The same file read into local objects, always in tagged mode. No result is checked here; the
    // calls only have to return.
    std::vector<TDualWaveStyle> styles;
    ReadWaveStyleFile(styles, TFileName(path), "DualWaveStyle", ETaggedMode);
    TMontageStyle montage;
    ReadMontageStyleFile(montage, TFileName(path), "AmStyle", ETaggedMode);
  }
  return 0;
}

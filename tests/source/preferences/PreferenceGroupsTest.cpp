// The groups "GeneralPref" and "WavePref": the key order of their writers judged by xmllint on the
// XML form, the defaults of an empty group, round trips, keep keys, "ScrollOnPlay", and a whole
// start and quit on a settings folder of their own (second start, unreadable file).
#include "core/files/TAutoSetting.h"
#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/FrameworkPreferences.h"
#include "source/AudioEngine/FadeDefaults.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/documents/base/LevelUnits.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/MagnetOptions.h"
#include "source/preferences/GeneralPref.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TWavePref.h"
#include "source/waveeditor/WaveformPainter.h"
#include "support/FileBytes.h"
#include "support/TScopedConfigHome.h"
#include "support/TestChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using TWriter = void (*)(TTaggedOutputStream&);
using TReader = void (*)(TTaggedInputStream&);

char const* const kGeneralKeys[] = {"A3Pitch",
                                    "Aes17",
                                    "MidiNoteDisplay",
                                    "AfterClosingTab",
                                    "ToolWindowTransp3",
                                    "DiagTabAlways",
                                    "PlayAlarmAfterLongTask",
                                    "AlarmForBlockingTasksOnly",
                                    "AlarmTimeAsSeconds",
                                    "AlarmSoundFile",
                                    "UndoRedoWithSnapshot2",
                                    "CsvDelimiter",
                                    "useAltFileBrowser",
                                    "altFileBrowser",
                                    "altFileBrowserCmdLine",
                                    "lastPath",
                                    "horzZoomFactor",
                                    "useSaveDialogForShortcut",
                                    "useStandardOpenDialogForShortcut"};

char const* const kWaveKeys[] = {"BackgroundFileSaving",
                                 "Riff-64",
                                 "WriteRiffMarkers",
                                 "WriteMrkMarkers",
                                 "WritePeakFiles",
                                 "DeletePeakFiles",
                                 "SampleRateQuality",
                                 "forceStereoSelection",
                                 "AllowDualMonoOpen",
                                 "DefSampleRate",
                                 "PadAudioFiles",
                                 "IndPeakFilePath",
                                 "WarnOnMalformedHeader",
                                 "ProcessAllIfNoSelection",
                                 "DefFadeTimeAsMs",
                                 "DefFadeShape",
                                 "ScrubberOnlyForPlayTool",
                                 "ScrubberDelay",
                                 "InterpolatedWaveZoomedCurve",
                                 "SaveWaveSettings",
                                 "SaveWaveSettingsInd",
                                 "NoSnapIfHyperZoom",
                                 "SnapScanRange",
                                 "OpenWaveSec",
                                 "DisplayWholeWave",
                                 "rangeIndicatorOnWaveform",
                                 "OpenWaveWithOverView",
                                 "openWaveWithOverViewInExtraTabGroup",
                                 "AutoZoomOverview",
                                 "SaveErrorMarkers",
                                 "SnapToZeroCrossing",
                                 "StopAfterPlaybackScrub",
                                 "Magnet-Mask",
                                 "UseWaveUserMagnets",
                                 "ScrollOnPlay",
                                 "displayFileExtensions"};

// The group as its writer writes it, inside a group of its name.
QByteArray Written(EStreamMode mode, char const* group, TWriter writer)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  out.MoveDown(group);
  writer(out);
  if (mode == EXmlMode)
    out.ExitXmlSection();
  else
    out.MoveUp();
  return out.GetAsByteArray();
}

void ReadFrom(QByteArray const& bytes, char const* group, TReader reader)
{
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  in.MoveDown(group);
  reader(in);
}

void ReadEmpty(TReader reader)
{
  TTaggedInputStream empty(ETaggedMode, ECanThrow);
  reader(empty);
}

// Every value of both groups as the writers write them: equal bytes, equal values.
QByteArray AllValues()
{
  return Written(ETaggedMode, "GeneralPref", &WriteGeneralPref) +
         Written(ETaggedMode, "WavePref", &SaveWavePreferences);
}

// The element name of a key in the XML form: a name ending in "-<digits>" carries its index.
QString XmlName(char const* key)
{
  QString const name = QString::fromUtf8(key);
  return name.contains(QRegularExpression("-[0-9]+$")) ? name + "-0" : name;
}

QString Xpath(QString const& file, QString const& expression)
{
  QProcess lint;
  lint.start("xmllint", {"--xpath", expression, file});
  EXPECT_TRUE(lint.waitForFinished(30000));
  return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

// Values unlike every default, for both groups.
void SetUnusualValues()
{
  g_a3Pitch = 432.5;
  g_levelUnitOptions.aes17 = false;
  Midi::s_midiNoteDisplay.m_order = TMidiNoteDisplay::EKeyOnly;
  g_behaviorAfterClosingTab = EActivateRightTab;
  g_toolWindowTransparency = 55;
  g_diagTabAlways = true;
  g_playAlarmAfterLongTask = true;
  g_alarmForBlockingTasksOnly = true;
  g_alarmTimeAsSeconds = 17;
  g_alarmSoundFile = TFileName(u"/sounds/bell é.wav");
  g_waveDocumentOptions.undoRedoWithSnapshot = true;
  g_csvDelimiter = ',';
  g_useAltFileBrowser = true;
  g_altFileBrowser = TFileName(u"/Applications/Browser.app");
  g_altFileBrowserCmdLine = QStringLiteral("--show \"%1\"");
  g_lastPath = TFileName(u"/home/me/takes");
  g_horzZoomFactor = 5;
  g_useSaveDialogForShortcut = true;
  g_useStandardOpenDialogForShortcut = true;

  g_waveDocumentOptions.backgroundFileSaving = true;
  g_audioFileOptions.riff64 = false;
  g_audioFileOptions.WriteRiffMarkers = false;
  g_waveDocumentOptions.writeMrkMarkers = false;
  g_audioFileOptions.WritePeakFiles = false;
  g_audioFileOptions.DeletePeakFiles = true;
  g_audioFileOptions.SampleRateQuality = 3;
  g_wavePref.forceStereoSelection = true;
  g_audioFileOptions.DefSampleRate = 11025;
  g_audioFileOptions.PadAudioFiles = true;
  g_audioFileOptions.IndPeakFilePath = true;
  g_audioFileOptions.WarnOnMalformedHeader = false;
  g_waveDocumentOptions.processAllIfNoSelection = false;
  g_fadeDefaults.timeAsMs = 250;
  g_fadeDefaults.shape = 4;
  g_wavePref.ScrubberOnlyForPlayTool = true;
  g_wavePref.ScrubberDelay = 120;
  g_wavePaintOptions.interpolatedZoomedCurve = false;
  g_wavePref.SaveWaveSettings = true;
  g_wavePref.SaveWaveSettingsInd = false;
  g_wavePref.NoSnapIfHyperZoom = false;
  g_waveDocumentOptions.snapScanRangeMs = 7;
  g_wavePref.OpenWaveSec = 33;
  g_wavePref.DisplayWholeWave = true;
  g_wavePref.rangeIndicatorOnWaveform = true;
  g_wavePref.OpenWaveWithOverView = false;
  g_wavePref.openWaveWithOverViewInExtraTabGroup = true;
  g_wavePref.AutoZoomOverview = false;
  g_waveDocumentOptions.saveErrorMarkers = true;
  g_waveDocumentOptions.snapToZeroCrossing = false;
  g_wavePref.StopAfterPlaybackScrub = true;
  g_magnetOptions.magnetMask = 0x811;
  g_magnetOptions.useWaveUserMagnets = false;
  g_waveDocumentOptions.scrollOnPlay = 3;
  g_wavePref.displayFileExtensions = true;
}
} // namespace

// Both writers write exactly their tables' keys in order, in the XML form as in the binary one.
TEST(PreferenceGroups, WritersKeepTheKeyOrderOfTheTables)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TGroup
  {
    char const* name;
    TWriter writer;
    std::vector<char const*> keys;
  };
  TGroup const groups[] = {
      {"GeneralPref", &WriteGeneralPref, {std::begin(kGeneralKeys), std::end(kGeneralKeys)}},
      {"WavePref", &SaveWavePreferences, {std::begin(kWaveKeys), std::end(kWaveKeys)}},
  };
  ASSERT_EQ(groups[0].keys.size(), 19u);
  ASSERT_EQ(groups[1].keys.size(), 36u);
  for (TGroup const& group : groups)
  {
    SCOPED_TRACE(group.name);
    QString const file = dir.filePath(QString::fromUtf8(group.name) + ".xml");
    WriteAll(file, Written(EXmlMode, group.name, group.writer));
    QString const base = QStringLiteral("/*/%1").arg(QString::fromUtf8(group.name));
    EXPECT_EQ(Xpath(file, QStringLiteral("count(%1/*)").arg(base)).toInt(), int(group.keys.size()));
    for (size_t i = 0; i < group.keys.size(); ++i)
      EXPECT_EQ(Xpath(file, QStringLiteral("name(%1/*[%2])").arg(base).arg(i + 1)), XmlName(group.keys[i]));
  }
}

// Settings that cannot be read leave the starting values, which must be what a first start reads
// (never a 0 Hz default rate or a 0 ms scrub timer); the title-bar flag is on either way.
TEST(PreferenceGroups, StartingValuesAreTheFirstStartValues)
{
  QByteArray const atStart = AllValues();
  EXPECT_TRUE(g_useEnhancedPluginTitleBar);
  EXPECT_EQ(g_audioFileOptions.DefSampleRate, 8000);
  EXPECT_EQ(g_wavePref.ScrubberDelay, 300);
  EXPECT_EQ(g_audioFileOptions.temporaryResolution, -32);
  ReadEmpty(&ReadGeneralPref);
  ReadEmpty(&LoadWavePreferences);
  EXPECT_EQ(AllValues(), atStart);

  // The first start's values, key by key.
  EXPECT_EQ(g_a3Pitch, 440.0);
  EXPECT_TRUE(g_levelUnitOptions.aes17);
  EXPECT_FALSE(g_playAlarmAfterLongTask);
  EXPECT_EQ(g_alarmTimeAsSeconds, 600);
  EXPECT_TRUE(g_alarmSoundFile.IsEmpty());
  EXPECT_EQ(g_horzZoomFactor, 2);
  EXPECT_EQ(HorizontalZoomPageStep(), 6);
  EXPECT_EQ(g_csvDelimiter, ';');
  EXPECT_FALSE(g_useSaveDialogForShortcut || g_useStandardOpenDialogForShortcut || g_diagTabAlways);
  EXPECT_FALSE(g_waveDocumentOptions.undoRedoWithSnapshot);
  EXPECT_TRUE(g_audioFileOptions.riff64);
  EXPECT_TRUE(g_audioFileOptions.WritePeakFiles);
  EXPECT_EQ(g_fadeDefaults.timeAsMs, 10);
  EXPECT_EQ(g_magnetOptions.magnetMask, 2334);
  EXPECT_EQ(WaveMagnetsInForce(), 2334);
  EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 1);
}

// A group written and read back gives every value again; the title-bar flag comes back on.
TEST(PreferenceGroups, GroupsReadBackWhatTheyWrote)
{
  SetUnusualValues();
  QByteArray const general = Written(ETaggedMode, "GeneralPref", &WriteGeneralPref);
  QByteArray const wave = Written(ETaggedMode, "WavePref", &SaveWavePreferences);
  QByteArray const before = general + wave;
  ReadEmpty(&ReadGeneralPref);
  ReadEmpty(&LoadWavePreferences);
  ASSERT_NE(AllValues(), before);
  g_useEnhancedPluginTitleBar = false;
  ReadFrom(general, "GeneralPref", &ReadGeneralPref);
  ReadFrom(wave, "WavePref", &LoadWavePreferences);
  EXPECT_EQ(AllValues(), before);
  EXPECT_TRUE(g_useEnhancedPluginTitleBar);
  EXPECT_EQ(g_alarmSoundFile.qString(), QString::fromUtf8("/sounds/bell é.wav"));
  EXPECT_EQ(g_altFileBrowserTitle, QStringLiteral("Browser"));
  EXPECT_EQ(HorizontalZoomPageStep(), 15);
  EXPECT_EQ(WaveMagnetsInForce(), 0);
  EXPECT_EQ(g_fadeDefaults.timeAsMs.load(), 250);
}

// Keep keys: an absent key leaves the value held; the others take their defaults.
TEST(PreferenceGroups, AbsentKeepKeysLeaveTheValuesHeld)
{
  SetUnusualValues();
  Midi::s_midiNoteDisplay.m_order = TMidiNoteDisplay::EKeyThenNumber;
  ReadEmpty(&ReadGeneralPref);
  ReadEmpty(&LoadWavePreferences);
  EXPECT_EQ(g_audioFileOptions.SampleRateQuality, 3);
  EXPECT_FALSE(g_wavePaintOptions.interpolatedZoomedCurve);
  EXPECT_FALSE(g_magnetOptions.useWaveUserMagnets);
  EXPECT_EQ(g_behaviorAfterClosingTab, EActivateRightTab);
  EXPECT_EQ(g_toolWindowTransparency, 55);
  EXPECT_EQ(g_csvDelimiter, ',');
  EXPECT_TRUE(g_useAltFileBrowser);
  EXPECT_EQ(g_altFileBrowser.qString(), QStringLiteral("/Applications/Browser.app"));
  EXPECT_EQ(g_altFileBrowserCmdLine, QStringLiteral("--show \"%1\""));
  EXPECT_EQ(Midi::s_midiNoteDisplay.m_order, TMidiNoteDisplay::EKeyThenNumber);
  // Not keep keys.
  EXPECT_EQ(g_a3Pitch, 440.0);
  EXPECT_TRUE(g_lastPath.IsEmpty());
  EXPECT_EQ(g_wavePref.ScrubberDelay, 300);
  EXPECT_EQ(g_magnetOptions.magnetMask, 2334);

  // A note display holding only "seq" changes only that field.
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  out.MoveDown("GeneralPref");
  out.MoveDown("MidiNoteDisplay");
  out.SetValue(int(TMidiNoteDisplay::ENumberOnly), "seq");
  out.MoveUp();
  out.MoveUp();
  TMidiNoteDisplay expected = Midi::s_midiNoteDisplay;
  expected.m_order = TMidiNoteDisplay::ENumberOnly;
  ReadFrom(out.GetAsByteArray(), "GeneralPref", &ReadGeneralPref);
  EXPECT_EQ(Midi::s_midiNoteDisplay, expected);
}

// "ScrollOnPlay" 2 is the older code of 3; "AllowDualMonoOpen" is never read and written false.
TEST(PreferenceGroups, ScrollModesAndDualMonoOpen)
{
  struct TCase
  {
    int stored;
    int read;
  };
  for (TCase c : {TCase{0, 0}, TCase{1, 1}, TCase{2, 3}, TCase{3, 3}})
  {
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    out.MoveDown("WavePref");
    out.SetValue(c.stored, "ScrollOnPlay");
    out.SetValue(true, "AllowDualMonoOpen");
    out.MoveUp();
    g_waveDocumentOptions.allowDualMonoOpen = true;
    g_audioFileOptions.temporaryResolution = 16;
    ReadFrom(out.GetAsByteArray(), "WavePref", &LoadWavePreferences);
    EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, c.read) << c.stored;
    EXPECT_FALSE(g_waveDocumentOptions.allowDualMonoOpen);
    EXPECT_EQ(g_audioFileOptions.temporaryResolution, -32);
  }
  g_waveDocumentOptions.allowDualMonoOpen = true;
  QByteArray const saved = Written(ETaggedMode, "WavePref", &SaveWavePreferences);
  TTaggedInputStream in(ETaggedMode, saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  in.MoveDown("WavePref");
  EXPECT_FALSE(in.GetValue(true, "AllowDualMonoOpen"));
  EXPECT_EQ(in.GetValue(0, "ScrollOnPlay"), 3);
}

// A whole start and quit on a folder of its own (the registry serves one start per process): the
// file written at quit gives a second start every value back.
TEST(PreferenceGroups, SettingsSurviveARestart)
{
  if (RanInOwnProcess())
    return;
  TScopedConfigHome const home;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileName const folder(dir.path());
  TString<char16_t> const name(u"General.dat");
  QByteArray const firstStart = AllValues();

  CreateGlobalObjects(folder, name);
  EXPECT_EQ(AllValues(), firstStart);
  SetUnusualValues();
  QByteArray const chosen = AllValues();
  DeleteGlobalObjects(folder, name);
  ReadEmpty(&ReadGeneralPref);
  ReadEmpty(&LoadWavePreferences);
  ASSERT_NE(AllValues(), chosen);

  QByteArray const file = ReadAll(dir.filePath("General.dat"));
  ASSERT_FALSE(file.isEmpty());
  TTaggedInputStream second(ETaggedMode, file, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_STREQ(second.m_rootName.c_str(), "GlobalObjects");
  ASSERT_TRUE(second.MoveDown("GeneralPref"));
  ReadGeneralPref(second);
  second.MoveUp();
  ASSERT_TRUE(second.MoveDown("WavePref"));
  LoadWavePreferences(second);
  EXPECT_EQ(AllValues(), chosen);
}

// An unreadable shared file: no reader runs, so the starting values must be first-start values; the
// file is kept aside and the quit writes those values, never a 0 Hz rate or a 0 ms scrub timer.
TEST(PreferenceGroups, AnUnreadableFileGivesFirstStartValues)
{
  if (RanInOwnProcess())
    return;
  TScopedConfigHome const home;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileName const folder(dir.path());
  TString<char16_t> const name(u"General.dat");
  QByteArray const firstStart = AllValues();
  WriteAll(dir.filePath("General.dat"), QByteArray("not a settings file"));
  CreateGlobalObjects(folder, name);
  EXPECT_EQ(AllValues(), firstStart);
  // No reader of the themes ran either: the start still gets its styles.
  EXPECT_TRUE(g_waveStyles.empty());
  EnsureStylesLoaded();
  EXPECT_EQ(g_waveStyles.size(), 15u);
  EXPECT_TRUE(g_montageStyle);
  EXPECT_EQ(GetSampleRateMenuRates(), DefaultSampleRateMenuRates());
  DeleteGlobalObjects(folder, name);

  QByteArray const file = ReadAll(dir.filePath("General.dat"));
  TTaggedInputStream written(ETaggedMode, file, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  ASSERT_TRUE(written.MoveDown("WavePref"));
  EXPECT_EQ(written.GetValue(0, "DefSampleRate"), 8000);
  EXPECT_EQ(written.GetValue(0, "ScrubberDelay"), 300);
  EXPECT_TRUE(written.GetValue(false, "Riff-64"));
  EXPECT_TRUE(written.GetValue(false, "WritePeakFiles"));
  written.MoveUp();
  ASSERT_TRUE(written.MoveDown("GeneralPref"));
  EXPECT_TRUE(written.GetValue(false, "Aes17"));
  EXPECT_EQ(written.GetValue(0, "AlarmTimeAsSeconds"), 600);
  EXPECT_EQ(ReadAll(dir.filePath("General.dat.damaged")), QByteArray("not a settings file"));
}

// A rendering thread reads the fade defaults, the peak and padding switches and the temporary
// resolution while the main thread loads the group again and again: each read is a whole value of
// one of the loads (and no data race under ThreadSanitizer).
TEST(PreferenceGroups, WorkerThreadsReadWhileTheGroupLoads)
{
  SetUnusualValues();
  QByteArray const unusual = Written(ETaggedMode, "WavePref", &SaveWavePreferences);
  QByteArray const defaults = []
  {
    ReadEmpty(&LoadWavePreferences);
    return Written(ETaggedMode, "WavePref", &SaveWavePreferences);
  }();
  std::atomic<bool> stop{false};
  std::atomic<int> strange{0};
  std::thread render(
      [&]
      {
        while (!stop.load())
        {
          int const ms = g_fadeDefaults.timeAsMs;
          int const shape = g_fadeDefaults.shape;
          // Each load sets one of them and clears the other; a read between two may see either.
          bool const peaks = g_audioFileOptions.WritePeakFiles;
          bool const pad = g_audioFileOptions.PadAudioFiles;
          (void)peaks;
          (void)pad;
          if ((ms != 10 && ms != 250) || (shape != 0 && shape != 4) ||
              g_audioFileOptions.temporaryResolution != -32)
            strange.fetch_add(1);
        }
      });
  for (int i = 0; i < 200; ++i)
    ReadFrom(i % 2 ? unusual : defaults, "WavePref", &LoadWavePreferences);
  stop.store(true);
  render.join();
  EXPECT_EQ(strange.load(), 0);
}

// A VST3 plug-in in a Master Section slot along a user's path on a real X server without GL, across a
// restart: the user puts TestGain.vst3 (its class "Gain") into slot 0 from the slot's menu, its editor
// turns the gain to -6 dB, and a sine of peak 0.5 played by the play command reaches the Master
// Section's meters at half its level (with empty slots at its own); "Save Preset As..." of the slot's presets
// menu keeps the setting. After a quit (the window gone, the slots emptied and the modules unloaded as
// at quit) and a new main window on the same settings root, the slot is empty as at every start; the
// user inserts the plug-in again and loads the kept preset from the same menu: the same gain, the same
// state bytes, the same level. The screenshot PluginSlotRestartOnXvfb.png shows the slot after the
// restart. Skipped on other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/Vst3HostObjects.h"
#include "source/vst/VstModules.h"
#include "support/MainWindowHarness.h"

#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
QMenu* OpenMenu()
{
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* EntryWithText(QMenu* menu, QString const& text)
{
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
    if (action->text() == text && action->isVisible() && action->isEnabled())
      return action;
  return nullptr;
}

// xdotool's click on a menu entry the user sees; none when the menu does not hold it.
QStringList ClickEntry(QString const& text)
{
  QMenu* const menu = OpenMenu();
  QAction* const entry = EntryWithText(menu, text);
  if (!entry)
    return {};
  return TMainWindowHarness::ClickOn(menu, menu->actionGeometry(entry).center());
}

TVst3Plugin* SlotVst3Plugin()
{
  TPlugin* const slot = g_masterSection ? g_masterSection->GetSlotPlugin(0) : nullptr;
  if (!slot)
    return nullptr;
  TVstShell* shell = nullptr;
  slot->Dispatch(256, &shell);
  return shell && shell->instance ? shell->instance->vst3 : nullptr;
}

MasterSection::TSlot* FirstRow()
{
  return MasterSection::TWindow::Instance()->findChild<MasterSection::TFrame*>()->RowOfSlot(0);
}

// The slot's menu as in the Master Section window: a click on the empty row, the class's name "Gain"
// typed onto the menu, Return on the entry.
std::vector<TMainWindowHarness::TStep> InsertFromTheSlotMenu(QByteArray const& key)
{
  MasterSection::TSlot* const row = FirstRow();
  std::vector<TMainWindowHarness::TStep> steps = {
      {[row] { return TMainWindowHarness::ClickOn(row->findChild<QLabel*>("NameLabel")); },
       [] { return OpenMenu() != nullptr; }},
      {[] {
         return QStringList{"type", "--delay", "80", "gain"};
       },
       [key] { return TMainWindowHarness::MenuEntryWithData(OpenMenu(), key) != nullptr; }},
  };
  for (TMainWindowHarness::TStep const& step :
       TMainWindowHarness::ChooseInOpenMenu(key, [] { return SlotVst3Plugin() != nullptr && !OpenMenu(); }))
    steps.push_back(step);
  return steps;
}

// The mouse over the row shows its presets button; a click on it opens the slot's presets menu.
std::vector<TMainWindowHarness::TStep> OpenThePresetsMenu()
{
  MasterSection::TSlot* const row = FirstRow();
  return {
      // Off the row and back onto it: the mouse may rest on the row since the menu that inserted the
      // plug-in closed, and only an entering mouse shows the button.
      {[row] { return TMainWindowHarness::MouseMoveTo(row, QPoint(row->width() / 3, -row->height())); },
       [row]
       {
         // The widget there has had the mouse's entry.
         QWidget* const above =
             QApplication::widgetAt(row->mapToGlobal(QPoint(row->width() / 3, -row->height())));
         return above && above != row && !row->isAncestorOf(above) && above->underMouse();
       }},
      {[row]
       {
         return TMainWindowHarness::MouseMoveTo(row->findChild<QLabel*>("NameLabel"),
                                                row->findChild<QLabel*>("NameLabel")->rect().center());
       },
       [row]
       {
         return row->findChild<QToolButton*>("PresetsButton") &&
                row->findChild<QToolButton*>("PresetsButton")->isVisible();
       }},
      {[row] { return TMainWindowHarness::ClickOn(row->findChild<QToolButton*>("PresetsButton")); },
       [] { return EntryWithText(OpenMenu(), QStringLiteral("Save Preset As...")) != nullptr; }},
  };
}

// The file played by the play command from its start to its end; the highest level the Master
// Section's meters read on its output, after the slots, during the play (they start afresh with
// each play).
float PlayAndMeasure(TMainWindowHarness& harness, QString const& file)
{
  if (!harness.OpenFiles({file}))
    return -1.0f;
  TAudioObject* const wave = GetActiveAudioObject();
  if (!wave || !harness.Window().GetActionRegistry().TriggerAction("ActTogglePlayback") ||
      !TMainWindowHarness::WaitFor([wave] { return wave->IsBeingPlayed(); }) ||
      !TMainWindowHarness::WaitFor([wave] { return !wave->IsBeingPlayed(); }))
    return -1.0f;
  return std::max(g_masterSection->GetChannelLevels(0).maximum, g_masterSection->GetChannelLevels(1).maximum);
}

// What the program's quit does to the slots and the modules. The device engine stays: this process
// builds its streaming side once.
void Quit()
{
  g_masterSection->Reset();
  CleanupVstDlls();
}
} // namespace

TEST(PluginSlotRestartOnXvfb, AVst3SlotsPresetBringsItsGainBackAfterARestart)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  // VST3 presets go below the home folder, as on every Linux host: a home of the test's own.
  QByteArray const home = qgetenv("HOME");
  qputenv("HOME", folder.filePath("home").toUtf8());
  QString const sine = folder.filePath("sine.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", sine, "synth", "2",
                                         "sine", "440", "vol", "0.5"}));
  // The module as the start-up scan registers a VST3 class: by the class's name and id.
  char cid[40] = {};
  Gain::kProcessorCid.toRegistryString(cid);
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("Gain"), 5, QByteArray(cid));
  ASSERT_NE(nullptr, g_audioEngine);
  g_audioEngine->RegisterVstPlugin(ref, QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3"),
                                   QStringLiteral("Tolvarine"), QString(), QString(), false, false,
                                   &CreateVstElement, &CreateVstOpcodes);
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  QByteArray const gainId = QByteArray::number(Gain::kGainId);
  QByteArray savedState;
  float first = 0.0f;
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    ASSERT_TRUE(harness.ShowMasterSection());
    ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(0));
    // The file's level as the Master Section plays it with empty slots.
    EXPECT_NEAR(0.5, PlayAndMeasure(harness, sine), 0.001);
    ASSERT_TRUE(harness.Activate());
    ASSERT_TRUE(harness.ShowMasterSection());
    ASSERT_TRUE(TMainWindowHarness::RunSteps(InsertFromTheSlotMenu(ref.GetKey())));
    TVst3Plugin* const plugin = SlotVst3Plugin();
    ASSERT_NE(nullptr, plugin);
    ASSERT_TRUE(plugin->EnsureController());
    EXPECT_NEAR(24.0 / 36.0, plugin->GetParameter(gainId), 1e-6) << "0 dB at insertion";

    // What the plug-in's own editor does when the user turns its knob to -6 dB: the controller takes
    // the value and the host hears of the edit through its component handler.
    Tolvarine::Vst::IEditController* const controller = plugin->GetController();
    Tolvarine::TComponentHandler2* const handler = plugin->GetComponentHandler();
    ASSERT_TRUE(controller && handler);
    controller->setParamNormalized(Gain::kGainId, 0.5);
    handler->beginEdit(Gain::kGainId);
    handler->performEdit(Gain::kGainId, 0.5);
    handler->endEdit(Gain::kGainId);

    first = PlayAndMeasure(harness, sine);
    // The sine's peak of 0.5 at -6 dB.
    EXPECT_NEAR(0.2506, first, 0.001);
    ASSERT_TRUE(harness.Activate());
    ASSERT_TRUE(harness.ShowMasterSection());
    // "Save Preset As..." of the slot's presets menu, the name typed into its question.
    std::vector<TMainWindowHarness::TStep> steps = OpenThePresetsMenu();
    steps.push_back({[] { return ClickEntry(QStringLiteral("Save Preset As...")); }, []
                     { return qobject_cast<QInputDialog*>(QApplication::activeModalWidget()) != nullptr; }});
    steps.push_back({[] { return QStringList{"key", "ctrl+a", "type", "--delay", "60", "Kept"}; },
                     []
                     {
                       auto* const question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                       return question && question->textValue() == QStringLiteral("Kept");
                     }});
    steps.push_back({[] {
                       return QStringList{"key", "Return"};
                     },
                     [] { return QApplication::activeModalWidget() == nullptr && !OpenMenu(); }});
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    savedState = plugin->GetState(false);
    EXPECT_NEAR(0.5, plugin->GetParameter(gainId), 1e-6);
  }
  Quit();
  EXPECT_EQ(0, GetLoadedModuleCount()) << "the quit unloads the module";
  // The preset is a file below the user's VST3 preset folder.
  QString preset;
  for (QDirIterator it(GetPluginPresetFolder(QString(), QString(), false, 5, true).qString(),
                       {"Kept.vstpreset"}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    preset = it.next();
  ASSERT_FALSE(preset.isEmpty());

  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    ASSERT_TRUE(harness.ShowMasterSection());
    // Nothing brings the last Master Section back at a start: the slot is empty, as a user finds it.
    ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(0));
    std::vector<TMainWindowHarness::TStep> steps = InsertFromTheSlotMenu(ref.GetKey());
    for (TMainWindowHarness::TStep const& step : OpenThePresetsMenu())
      steps.push_back(step);
    // The kept preset, listed in the menu.
    steps.push_back({[] { return ClickEntry(QStringLiteral("Kept")); },
                     []
                     {
                       TVst3Plugin* const plugin = SlotVst3Plugin();
                       return !OpenMenu() && plugin && std::abs(plugin->GetParameter("0") - 0.5) < 1e-6;
                     }});
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    TVst3Plugin* const plugin = SlotVst3Plugin();
    ASSERT_NE(nullptr, plugin);
    EXPECT_NEAR(0.5, plugin->GetParameter(gainId), 1e-6);
    EXPECT_EQ(savedState, plugin->GetState(false));
    EXPECT_FALSE(TMainWindowHarness::Screenshot("PluginSlotRestartOnXvfb.png").isEmpty());
    // The same level again.
    EXPECT_NEAR(first, PlayAndMeasure(harness, sine), 1e-6);
  }
  Quit();
  QFile::remove(preset);
  qputenv("HOME", home);
}

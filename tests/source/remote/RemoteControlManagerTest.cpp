/*
 * Drives the one process-wide g_remoteControlManager with scripted devices and checks what comes
 * out of it, as text logs, through its registry, its item model and its event queue. A typical
 * test adds a device whose controls carry parameter addresses, posts raw values for a control,
 * calls ProcessPendingEvents and then reads the log of the proxy or device that should have been
 * reached. The manager, the two recording proxies and g_corvaneEqMode are shared by the tests, so
 * the fixture resets them around each one, and a test that installs a further query takes it out
 * again itself. The last tests leave the fixture and check the EQ refresh flag, the VST3 hooks
 * that raise it, and the reading of a stored control whose entry count is too high.
 */
#include "source/remote/TRemoteControlManager.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TControllableParameterProxy.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/remote/TAbstractRemoteControlDevice.h"
#include "tests/support/TScriptedRemoteDevice.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <thread>

// Readable failures.
void PrintTo(QString const& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace
{
// Records what reaches it, as "step name modifier amount", "value name v"; answers 0.75.
class TRecordingProxy : public TControllableParameterProxy
{
public:
  // Amounts go through QString::arg with its default format of six significant digits, so a sum
  // such as twenty times 0.01 reads as 0.2 in the log without a rounding tail.
  void OnParameterStep(TControllableParameter* parameter, int modifier, double step) override
  {
    log << QStringLiteral("step %1 %2 %3")
               .arg(QString::fromLatin1(parameter->GetName()))
               .arg(modifier)
               .arg(step);
  }
  void OnParameterValue(TControllableParameter* parameter, double value) override
  {
    log << QStringLiteral("value %1 %2").arg(QString::fromLatin1(parameter->GetName())).arg(value);
    // Runs inside ProcessPendingEvents, after the entry is logged, so a callback can post new
    // events while the manager is still applying the old ones.
    if (onValue)
      onValue();
  }
  // A fixed answer that no test sends as an input: when 0.75 turns up in a device log, the value
  // must have been asked from a proxy.
  double GetParameterValue(TControllableParameter*) override { return 0.75; }
  QStringList log;
  // Runs after each value, as a device posting while the main thread applies.
  std::function<void()> onValue;
};

// The Master Section fader as the program makes it: a move sends its new value back at once.
class TFeedbackFader : public TControllableParameter
{
public:
  using TControllableParameter::TControllableParameter;
  // The value is stored first and then sent to the devices, all within the manager's own handling
  // of the event. That nesting is what the feedback test needs: the manager still knows which
  // device moved the fader and can leave it out.
  void OnAbsoluteChange(double value) override
  {
    m_value = value;
    g_remoteControlManager.SendExplicitParameterValue(GetContext(), GetName(), GetIndex(), value);
  }
  double GetValue() const override { return m_value; }

private:
  // The parameters live in the global manager, so a moved fader keeps its position for later tests
  // in the same process; 0.5 holds just until the first move.
  double m_value = 0.5;
};

std::unique_ptr<TControllableParameter> CreateParameter(TControllableParameter::TSeed const& seed)
{
  // Wrapping the name in QByteArray compares the text; comparing the two char pointers would
  // compare addresses.
  if (QByteArray(seed.name) == "MasterSectionFader")
    return std::make_unique<TFeedbackFader>(seed);
  // Null hands the choice back to the manager, which then makes a plain
  // TFrameworkControllableParameter, as the feedback test checks for MasterSectionBypass.
  return nullptr;
}

// Before any registration of the process.
[[maybe_unused]] bool const s_creatorInstalled =
    (TRemoteControlManager::SetParameterCreator(&CreateParameter), true);

// These are globals because the queries below are plain functions without state of their own.
// Their logs outlive a test, hence the clearing in SetUp.
TRecordingProxy s_mainWindow;
TRecordingProxy s_application;
bool s_withMainWindow = true;

// The name is filled in even when the returned proxy is null. The manager must go by the null
// pointer then: the context test expects an empty context text and not "MainWorkspace".
TControllableParameterProxy* MainWindow(QByteArray* name)
{
  *name = "MainWorkspace";
  return s_withMainWindow ? &s_mainWindow : nullptr;
}
TControllableParameterProxy* Application()
{
  return &s_application;
}

// Installs the two proxy queries and empties shared state before a test, and drains and empties
// the manager after it. Devices added through Add() need no removal by the test.
class RemoteControlManagerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Called before every test on the same manager. The exact row counts checked below therefore
    // hold only if registering again adds no second set of rows.
    g_remoteControlManager.RegisterProgramParameters();
    TRemoteControlManager::SetMainWindowQuery(&MainWindow);
    TRemoteControlManager::SetApplicationProxyQuery(&Application);
    s_mainWindow.log.clear();
    s_application.log.clear();
    s_withMainWindow = true;
    g_corvaneEqMode = false;
  }
  void TearDown() override
  {
    // Pending events go first, while their controls and the proxies still exist. With the devices
    // removed first, the queue could hold events of deleted controls, and leftovers would spill
    // into the next test.
    g_remoteControlManager.ProcessPendingEvents();
    g_remoteControlManager.RemoveAllDevices();
    TRemoteControlManager::SetMainWindowQuery(nullptr);
    TRemoteControlManager::SetApplicationProxyQuery(nullptr);
    g_corvaneEqMode = false;
  }

  // Builds the device completely before the manager sees it, so that AddDevice finds the controls
  // to bind. The manager takes ownership; the returned raw pointer is good until the device is
  // removed, and is null when the key is already listed.
  TScriptedRemoteDevice* Add(QByteArray const& key, std::function<void(TScriptedRemoteDevice&)> const& build)
  {
    auto device = std::make_unique<TScriptedRemoteDevice>(key);
    build(*device);
    return static_cast<TScriptedRemoteDevice*>(g_remoteControlManager.AddDevice(std::move(device), false));
  }
  // The identifier is context and name joined without a separator, as in "GlobalOption2", and the
  // index picks one of several rows sharing it. Unknown identifiers and indexes give null.
  static TControllableParameter* Parameter(QByteArray const& identifier, int index = 0)
  {
    return g_remoteControlManager.FindParameter(identifier, index);
  }
};

// Every parameter the program registers, in registration order, with every column.
TControllableParameter::TSeed const kExpectedRows[] = {
    {"Global", "TogglePlayback", 0, "Transport", "Play/Stop (toggle)", 1, 1, 0x12},
    {"Global", "StartPlayback", 0, "Transport", "Play", 1, 1, 0x14},
    {"Global", "PlayRange", 0, "Transport", "Play range", 1, 1, 0x12},
    {"Global", "StopPlayback", 0, "Transport", "Stop", 1, 1, 0x14},
    {"Global", "LoopPlayback", 0, "Transport", "Loop mode", 1, 1, 0x14},
    {"Global", "RecordButton", 0, "Transport", "Record", 1, 1, 0x4},
    {"Global", "GotoPrevAnchor", 0, "Transport", "Previous anchor", 3, 1, 0x12},
    {"Global", "GotoNextAnchor", 0, "Transport", "Next anchor", 3, 1, 0x12},
    {"Global", "MoveCursor", 0, "Transport", "Move cursor", 3, 3, 0x12},
    {"Global", "CursorForwards", 0, "Transport", "Move cursor forwards", 3, 2, 0x12},
    {"Global", "CursorBackwards", 0, "Transport", "Move cursor backwards", 3, 2, 0x12},
    {"Global", "SwitchToWaveWorkspace", 0, "Navigation", "Switch to Audio File workspace", 1, 1, 0x4},
    {"Global", "SwitchToMontageWorkspace", 0, "Navigation", "Switch to Audio Montage workspace", 1, 1, 0x4},
    {"Global", "SwitchToControlWindow", 0, "Navigation", "Switch to File Tab", 1, 1, 0x4},
    {"Global", "LastFocusedWorkspace", 0, "Navigation", "Switch to previous workspace", 1, 1, 0x0},
    {"Global", "EditItemAtMouse", 0, "Ornik editing", "Change active parameter", 1, 3, 0x112},
    {"Global", "SetDefValueAtMouse", 0, "Ornik editing", "Set default value", 1, 1, 0x112},
    {"Global", "LockParamAtMouse", 0, "Ornik editing", "Lock", 1, 1, 0x110},
    {"Global", "MasterSectionBypass", 0, "Master Section", "Bypass all", 4, 1, 0x0},
    {"Global", "CorvaneEqMode", 0, "Modes", "Corvane EQ", 4, 1, 0x14},
    {"Global", "SimulShift", 0, "Edit modifiers", "$ShiftKey$", 1, 2, 0x32},
    {"Global", "SimulAlt", 0, "Edit modifiers", "$AltKey$", 1, 2, 0x32},
    {"Global", "SimulControl", 0, "Edit modifiers", "$CtrlKey$", 1, 2, 0x32},
    {"Global", "SimulMeta", 0, "Edit modifiers", "$WinKey$", 1, 2, 0x32},
    {"Global", "Modifier", 0, "Universal Modifiers", "Modifier", 4, 2, 0x31},
    {"Global", "Modifier", 1, "Universal Modifiers", "Modifier", 4, 2, 0x31},
    {"Global", "Modifier", 2, "Universal Modifiers", "Modifier", 4, 2, 0x31},
    {"Global", "Modifier", 3, "Universal Modifiers", "Modifier", 4, 2, 0x31},
    {"Global", "Modifier", 4, "Universal Modifiers", "Modifier", 4, 2, 0x31},
    {"Global", "Modifier", 5, "Universal Modifiers", "Modifier", 4, 2, 0x31},
    {"Global", "Option1", 0, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option1", 1, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option1", 2, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option1", 3, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option1", 4, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option1", 5, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option1", 6, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option1", 7, "Option Group #1", "Option", 5, 1, 0x51},
    {"Global", "Option2", 0, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "Option2", 1, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "Option2", 2, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "Option2", 3, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "Option2", 4, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "Option2", 5, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "Option2", 6, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "Option2", 7, "Option Group #2", "Option", 5, 1, 0x91},
    {"Global", "MasterSectionFader", 0, "Master Section", "Fader", 1, 5, 0x1},
    {"Global", "MasterSectionFader", 1, "Master Section", "Fader", 1, 5, 0x1},
    {"Wave|AudioMontage", "ScrollTime", 0, "View", "Scroll on timeline", 2, 3, 0x2},
    {"Wave|AudioMontage", "ZoomTimeLine", 0, "View", "Zoom timeline", 2, 3, 0x2},
    {"Wave|AudioMontage", "ZoomLevel", 0, "View", "Zoom audio level", 2, 3, 0x2},
    {"Wave|AudioMontage", "MoveCursorToPrevMarker", 0, "Navigation", "Go to previous marker", 1, 1, 0x0},
    {"Wave|AudioMontage", "MoveCursorToNextMarker", 0, "Navigation", "Go to next marker", 1, 1, 0x0},
    {"Wave|AudioMontage", "MoveCursorToPrevRegionEdge", 0, "Navigation", "Go to previous region edge", 1, 1,
     0x0},
    {"Wave|AudioMontage", "MoveCursorToNextRegionEdge", 0, "Navigation", "Go to next region edge", 1, 1, 0x0},
    {"Wave", "ZoomTimeLine2", 0, "View", "Zoom timeline (overview)", 2, 3, 0x2},
    {"Wave", "ZoomLevel2", 0, "View", "Zoom audio level (overview)", 2, 3, 0x2},
    {"Wave", "ScrollTime2", 0, "View", "Scroll on timeline (overview)", 2, 3, 0x2},
    {"Wave", "ScrollVert", 0, "View", "Scroll vertically", 2, 3, 0x2},
    {"Wave", "ScrollVert2", 0, "View", "Scroll vertically (overview)", 2, 3, 0x2},
    {"AudioMontage", "Nudge", 0, "Nudge", "Nudge target", 1, 3, 0x2},
    {"AudioMontage", "NudgetDefValue", 0, "Nudge", "Set default value for target", 3, 1, 0x2},
    {"AudioMontage", "MonEditFadeIn", 0, "Nudge", "Set target: fade-in time", 3, 1, 0x0},
    {"AudioMontage", "MonEditFadeOut", 0, "Nudge", "Set target: fade-out time", 3, 1, 0x0},
    {"AudioMontage", "MonEditVol", 0, "Nudge", "Set target: envelope level", 3, 1, 0x0},
    {"AudioMontage", "ScrollTracks", 0, "View", "Scroll tracks", 2, 3, 0x2},
    {"AudioMontage", "SelectPrevTrack", 0, "Active track", "Select previous", 2, 1, 0x2},
    {"AudioMontage", "SelectNextTrack", 0, "Active track", "Select next", 2, 1, 0x2},
    {"AudioMontage", "TrackGainBoth", 0, "Active track", "Track output level (both channels)", 3, 3, 0x0},
    {"AudioMontage", "TrackGain", 0, "Active track", "Track output level", 3, 5, 0x1},
    {"AudioMontage", "TrackGain", 1, "Active track", "Track output level", 3, 5, 0x1},
    {"AudioMontage", "MoveCursorToPrevClip", 0, "Navigation", "Go to previous clip", 1, 1, 0x0},
    {"AudioMontage", "MoveCursorToNextClip", 0, "Navigation", "Go to next clip", 1, 1, 0x0},
    {"CorvaneEqContext", "EQ1_ON", 0, "EQ 1", "On/Off", 1, 1, 0x0},
    {"CorvaneEqContext", "EQ2_ON", 0, "EQ 2", "On/Off", 1, 1, 0x0},
    {"CorvaneEqContext", "EQ3_ON", 0, "EQ 3", "On/Off", 1, 1, 0x0},
    {"CorvaneEqContext", "EQ4_ON", 0, "EQ 4", "On/Off", 1, 1, 0x0},
    {"CorvaneEqContext", "EQ1_G", 0, "EQ 1", "Gain", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ2_G", 0, "EQ 2", "Gain", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ3_G", 0, "EQ 3", "Gain", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ4_G", 0, "EQ 4", "Gain", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ1_F", 0, "EQ 1", "Frequency", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ2_F", 0, "EQ 2", "Frequency", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ3_F", 0, "EQ 3", "Frequency", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ4_F", 0, "EQ 4", "Frequency", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ1_Q", 0, "EQ 1", "Q", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ2_Q", 0, "EQ 2", "Q", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ3_Q", 0, "EQ 3", "Q", 1, 3, 0x2},
    {"CorvaneEqContext", "EQ4_Q", 0, "EQ 4", "Q", 1, 3, 0x2},
};

// Compares the live registry with the table above column by column, so a row added, dropped, moved
// or changed in the program needs the same edit here.
TEST_F(RemoteControlManagerTest, TheRegistryHoldsEveryRowOfTheFiveTablesInOrder)
{
  QVector<TControllableParameter*> const& registered = g_remoteControlManager.Parameters();
  // Has to stop the test on a mismatch, because the loop runs over the registered rows and would
  // read past the end of kExpectedRows if there were more of them.
  ASSERT_EQ(registered.size(), int(std::size(kExpectedRows)));
  for (int i = 0; i < registered.size(); ++i)
  {
    TControllableParameter::TSeed const& expected = kExpectedRows[i];
    TControllableParameter::TSeed const& seed = registered[i]->GetSeed();
    SCOPED_TRACE(
        QStringLiteral("%1 %2[%3]").arg(expected.context, expected.name).arg(expected.index).toStdString());
    // STREQ compares the characters. The two strings come from different places, so plain equality
    // of the pointers would say nothing.
    EXPECT_STREQ(seed.context, expected.context);
    EXPECT_STREQ(seed.name, expected.name);
    EXPECT_EQ(seed.index, expected.index);
    EXPECT_STREQ(seed.group, expected.group);
    EXPECT_STREQ(seed.label, expected.label);
    EXPECT_EQ(seed.handlerKind, expected.handlerKind);
    EXPECT_EQ(seed.controlKind, expected.controlKind);
    EXPECT_EQ(seed.flags, expected.flags);
    // Looking each row up again must give the very same object. Two rows with equal context, name
    // and index would fail here, since the lookup can return just one of them.
    EXPECT_EQ(
        g_remoteControlManager.FindParameter(QByteArray(expected.context) + expected.name, expected.index),
        registered[i]);
  }
}

TEST_F(RemoteControlManagerTest, RegistryRowsTitlesAndDuplicatesOfOneIdentifier)
{
  EXPECT_NE(Parameter("GlobalOption2", 7), nullptr);
  // Option indexes run from 0 to 7, so 8 is the first one past the end.
  EXPECT_EQ(Parameter("GlobalOption2", 8), nullptr);
  EXPECT_NE(Parameter("GlobalMasterSectionFader", 0), Parameter("GlobalMasterSectionFader", 1));
  EXPECT_NE(Parameter("AudioMontageTrackGain", 0), Parameter("AudioMontageTrackGain", 1));
  EXPECT_NE(Parameter("AudioMontageNudgetDefValue"), nullptr);
  // Counts rows per context by equality of the whole text, so a "Wave|AudioMontage" row counts
  // neither for "Wave" nor for "AudioMontage". The five counts add up to 48 + 7 + 5 + 13 + 16 = 89
  // rows.
  int counts[5] = {};
  char const* const contexts[] = {"Global", "Wave|AudioMontage", "Wave", "AudioMontage", "CorvaneEqContext"};
  for (TControllableParameter const* parameter : g_remoteControlManager.Parameters())
    for (int i = 0; i < 5; ++i)
      counts[i] += parameter->GetContext() == contexts[i];
  EXPECT_EQ(counts[0], 48);
  EXPECT_EQ(counts[1], 7);
  EXPECT_EQ(counts[2], 5);
  EXPECT_EQ(counts[3], 13);
  EXPECT_EQ(counts[4], 16);
  struct
  {
    char const* context;
    char const* title;
  } const titles[] = {{"Global", "Global"},
                      {"AudioMontage", "Audio Montage"},
                      {"Wave", "Audio File"},
                      {"Wave|AudioMontage", "Audio File and Montage"},
                      {"CorvaneEqContext", "Corvane EQ"},
                      {"Other", ""}};
  // The last row stands for an unknown context, which gets an empty title.
  for (auto const& row : titles)
    EXPECT_EQ(g_remoteControlManager.GetContextTitle(row.context), QString::fromLatin1(row.title))
        << row.context;

  // Named icons come from the installed lookup; the document contexts from their factories.
  static QStringList asked;
  TRemoteControlManager::SetIconQuery(
      [](QString const& name)
      {
        // The list is static so that the lambda can fill it without a capture.
        asked << name;
        return QIcon();
      });
  for (char const* context : {"Global", "Wave|AudioMontage", "CorvaneEqContext", "Other"})
    g_remoteControlManager.GetContextIcon(context);
  TRemoteControlManager::SetIconQuery(nullptr);
  // Four contexts were asked for but three names arrive: "Other" has no icon and must not reach
  // the lookup at all.
  EXPECT_EQ(asked, (QStringList{"Varnelo 16", "wave_montage 16", "plugin 16"}));
}

// Walks the model as a view would: contexts at the top, groups below them, parameters below those.
// Further columns appear once a device is displayed.
TEST_F(RemoteControlManagerTest, ModelShowsContextsGroupsParametersAndOneDevicesAssignments)
{
  TRemoteControlManager& model = g_remoteControlManager;
  ASSERT_EQ(model.rowCount(), 5);
  QStringList titles;
  for (int row = 0; row < 5; ++row)
    titles << model.data(model.index(row, 0)).toString();
  EXPECT_EQ(titles,
            (QStringList{"Global", "Audio File and Montage", "Audio File", "Audio Montage", "Corvane EQ"}));
  // The inner call takes the first context, Global, and the outer one its first group.
  QModelIndex const transport = model.index(0, 0, model.index(0, 0));
  EXPECT_EQ(model.data(transport).toString(), "Transport");
  EXPECT_EQ(model.rowCount(transport), 11);
  QModelIndex const play = model.index(0, 0, transport);
  EXPECT_EQ(model.data(play).toString(), "Play/Stop (toggle)");
  EXPECT_EQ(model.GetNode(play)->parameter, Parameter("GlobalTogglePlayback"));
  EXPECT_EQ(model.parent(play), transport);
  EXPECT_EQ(model.columnCount(), 1);

  TScriptedRemoteDevice* device =
      Add("A",
          [](TScriptedRemoteDevice& d)
          {
            d.AddControl("Play", {TParameterAddress("Global", "TogglePlayback")});
            TScriptedControl* knob = d.AddControl("Knob", {TParameterAddress("Global", "EditItemAtMouse")});
            // Bits 0 and 12 are two conditions of one control. Bit 0 is Shift; bit 12 is the third
            // option of group 1, because that group starts at bit 10. They come back as the texts
            // of columns 4 and 5 further down.
            knob->SetConditions((1u << 0) | (1u << 12));
          });
  model.ShowAssignedParametersOnly(true);
  EXPECT_EQ(model.rowCount(transport), 0) << "no displayed device lists no parameter";
  model.SetDisplayedDevice(device);
  EXPECT_EQ(model.columnCount(), 6);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "I/O");
  QModelIndex const transportAgain = model.index(0, 0, model.index(0, 0));
  // Of the eleven transport rows the filter keeps TogglePlayback, the one this device has a
  // control for.
  ASSERT_EQ(model.rowCount(transportAgain), 1);
  QModelIndex const row = model.index(0, 0, transportAgain);
  EXPECT_EQ(model.data(row.sibling(0, 1)).toString(), "Play");
  // The control was added without explicit flags and shows both directions.
  EXPECT_EQ(model.data(row.sibling(0, 2)).toString(), "In/Out");
  // The editing knob's row is off for a device without the mouse knob, and shows nothing.
  QModelIndex const editing = model.index(2, 0, model.index(0, 0));
  // Group row 2 is still "Ornik editing" with the filter on: the Navigation group in between keeps
  // its row although this device has none of its parameters.
  EXPECT_EQ(model.data(editing).toString(), "Ornik editing");
  QModelIndex const knobRow = model.index(0, 0, editing);
  EXPECT_FALSE(model.flags(knobRow) & Qt::ItemIsEnabled);
  // The group is off along with the one parameter row it would offer.
  EXPECT_FALSE(model.flags(editing) & Qt::ItemIsEnabled);
  EXPECT_EQ(model.data(knobRow.sibling(0, 1)).toString(), QString());
  // Nothing tells the model about this change, and the same indexes are used again. The model
  // therefore has to ask the device at each query and must not keep the answer.
  device->mouseKnob = true;
  EXPECT_TRUE(model.flags(knobRow) & Qt::ItemIsEnabled);
  EXPECT_EQ(model.data(knobRow.sibling(0, 1)).toString(), "Knob");
  EXPECT_EQ(model.data(knobRow.sibling(0, 4)).toString(), "Shift");
  EXPECT_EQ(model.data(knobRow.sibling(0, 5)).toString(), "Opt #3 Gr #1");
  model.ShowAssignedParametersOnly(false);
  model.SetDisplayedDevice(nullptr);
  EXPECT_EQ(model.rowCount(transport), 11);
}

// Follows a control's id through its life: entered in the parameter by AddDevice, found again per
// device, and taken out by UnassignParameter.
TEST_F(RemoteControlManagerTest, BindingUnassigningAndTheIdCounter)
{
  TScriptedControl* fader = nullptr;
  TScriptedRemoteDevice* device =
      Add("A",
          [&](TScriptedRemoteDevice& d)
          {
            // The second address names no registered parameter. It must neither stop the device
            // from being added nor be lost later.
            fader = d.AddControl("Fader", {TParameterAddress("Global", "MasterSectionFader", 1),
                                           TParameterAddress("Global", "NoSuchThing")});
          });
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(g_remoteControlManager.AddDevice(std::make_unique<TScriptedRemoteDevice>("A"), false), nullptr)
      << "a listed key";
  TControllableParameter* const parameter = Parameter("GlobalMasterSectionFader", 1);
  // Exactly one id, although the control has two addresses: the unknown one binds to nothing.
  EXPECT_EQ(parameter->GetBoundControls(), QVector<int32_t>{fader->GetId()});
  EXPECT_EQ(g_remoteControlManager.FindDeviceControl(parameter, device), fader);
  // Without a device there is no control to find, even for a parameter that has bound ones.
  EXPECT_EQ(g_remoteControlManager.FindDeviceControl(parameter, nullptr), nullptr);

  // A larger bound id raises the counter when it is met.
  int32_t const larger = g_lastRemoteControlId.load() + 50;
  // Simulates an id coming from elsewhere. With the counter at 12, for instance, 62 is bound here,
  // and the next lookup lifts the counter to 62, so that new ids start above it and cannot clash.
  parameter->BindControl(larger);
  g_remoteControlManager.FindDeviceControl(parameter, nullptr);
  EXPECT_EQ(g_lastRemoteControlId.load(), larger);
  // No control has this id; left in place it would stay bound to the parameter for the tests that
  // follow.
  parameter->UnbindControl(larger);

  // Works on both sides: the parameter loses the control's id, and the control loses the matching
  // address.
  g_remoteControlManager.UnassignParameter(parameter, fader);
  EXPECT_TRUE(parameter->GetBoundControls().isEmpty());
  EXPECT_EQ(fader->Addresses().size(), 1) << "the unregistered address stays";
  // Parameter() returns null for this name, so the call also has to get along with a null
  // parameter.
  g_remoteControlManager.UnassignParameter(Parameter("GlobalNoSuchThing"), fader);
  fader->Addresses().clear();
  TScriptedControl* lamp = device->AddControl("Lamp", {TParameterAddress("Global", "LoopPlayback")});
  // The device is already listed, so the late control is entered by hand here: bound to its
  // parameters, and mapped so that FindControl can find it by id.
  g_remoteControlManager.BindControl(lamp);
  g_remoteControlManager.MapControl(lamp);
  g_remoteControlManager.UnassignParameter(Parameter("GlobalLoopPlayback"), lamp);
  // Losing its last address resets the control: the name is emptied and the id can no longer be
  // looked up.
  EXPECT_TRUE(lamp->GetName().isEmpty());
  EXPECT_EQ(g_remoteControlManager.FindControl(lamp->GetId()), nullptr);
  int const before = device->ControlCount();
  device->RemoveControlsWithoutEvent();
  // Neither fader nor lamp holds an address by now, yet one control goes and not two. An empty
  // address list alone is therefore not what marks a control for removal.
  EXPECT_EQ(device->ControlCount(), before - 1);
}

// Checks the condition bits that decide when a control applies. Bits 0 to 3 are Shift, Alt, Ctrl
// and the Meta key, 4 to 9 the universal modifiers, 10 to 17 option group 1 and 18 to 25 option
// group 2.
TEST_F(RemoteControlManagerTest, OptionsModifiersAndConditionTexts)
{
  TScriptedRemoteDevice* device =
      Add("A",
          [](TScriptedRemoteDevice& d)
          {
            for (int i = 0; i < 8; ++i)
              d.AddControl(QStringLiteral("G1-%1").arg(i), {TParameterAddress("Global", "Option1", i)});
          });
  device->OnParameterValue(Parameter("GlobalOption1", 4), 1);
  device->OnParameterValue(Parameter("GlobalOption2", 1), 1);
  // Option1[4] is bit 10 + 4 = 14 and Option2[1] is bit 18 + 1 = 19. The groups are independent,
  // so both stand at once.
  ASSERT_EQ(device->GetOptionWord(), (1u << (10 + 4)) | (1u << (18 + 1)));
  device->log.clear();
  device->OnParameterValue(Parameter("GlobalOption1", 2), 1);
  // Within a group one option replaces another: bit 14 is gone, bit 12 is set, and bit 19 of the
  // other group is untouched.
  EXPECT_EQ(device->GetOptionWord(), (1u << 12) | (1u << 19));
  // All eight controls of the group are sent their state, not just the two that changed, so lamps
  // on the device cannot drift from the option word.
  ASSERT_EQ(device->log.size(), 8);
  EXPECT_EQ(device->log[2], "value Global/Option1[2]=1");
  EXPECT_EQ(device->log[4], "value Global/Option1[4]=0");
  device->OnParameterValue(Parameter("GlobalOption1", 2), 1);
  // Choosing the active option again switches it off and leaves its group with none.
  EXPECT_EQ(device->GetOptionWord(), 1u << 19);

  g_remoteControlManager.SetSimulatedModifier(1, true);
  EXPECT_EQ(g_remoteControlManager.AddSimulatedModifiers(Qt::ShiftModifier),
            Qt::ShiftModifier | Qt::AltModifier);
  g_remoteControlManager.SetSimulatedModifier(1, false);
  EXPECT_EQ(g_remoteControlManager.AddSimulatedModifiers(Qt::NoModifier), Qt::NoModifier);
  // Numbers from 4 up have no key on the keyboard. They set their condition bit, here 1 << 5, and
  // the test reads them back from the conditions.
  g_remoteControlManager.SetSimulatedModifier(5, true);
  EXPECT_TRUE(g_remoteControlManager.GetModifierConditions() & (1u << 5));
  g_remoteControlManager.SetSimulatedModifier(5, false);
  g_remoteControlManager.UpdateModifierConditions(Qt::ShiftModifier);
  EXPECT_TRUE(g_remoteControlManager.GetModifierConditions() & 1u) << "physical Shift";
  // A Shift held on the keyboard counts as a condition but is not added here; this call adds just
  // the simulated keys, or a real key would be reported as a simulated one.
  EXPECT_EQ(g_remoteControlManager.AddSimulatedModifiers(Qt::NoModifier), Qt::NoModifier);
  g_remoteControlManager.SetSimulatedModifier(2, true);
  g_remoteControlManager.SetSimulatedModifier(2, false);
  EXPECT_TRUE(g_remoteControlManager.GetModifierConditions() & 1u) << "a simulated key keeps the held one";
  g_remoteControlManager.UpdateModifierConditions(Qt::NoModifier);
  EXPECT_EQ(g_remoteControlManager.GetModifierConditions(), 0u);
  // The window system's answer wins over the last key event: a Shift released outside the program.
  TRemoteControlManager::SetPhysicalKeysQuery([] { return Qt::KeyboardModifiers(Qt::MetaModifier); });
  g_remoteControlManager.UpdateModifierConditions(Qt::ShiftModifier);
  g_remoteControlManager.SetSimulatedModifier(1, true);
  // 0x2 is the simulated Alt and 0x8 the Meta key reported by the query. The Shift passed in above
  // is absent, because the query's answer replaces it.
  EXPECT_EQ(g_remoteControlManager.GetModifierConditions(), 0x2u | 0x8u);
  g_remoteControlManager.SetSimulatedModifier(1, false);
  // The query goes first; with it still installed, the next call would read Meta again instead of
  // clearing the bits. The fixture does not reset these conditions.
  TRemoteControlManager::SetPhysicalKeysQuery(nullptr);
  g_remoteControlManager.UpdateModifierConditions(Qt::NoModifier);

  EXPECT_EQ(TRemoteControlManager::GetDefaultConditionName(0, true), "Shift");
  EXPECT_EQ(TRemoteControlManager::GetDefaultConditionName(2, false), "Ctrl");
  // Bit 25 is the last one with a name, so 26 gives an empty text.
  EXPECT_EQ(TRemoteControlManager::GetDefaultConditionName(26, true), QString());
  // Modifiers start at bit 4 and are counted from one: 9 - 4 + 1 = 6. Likewise 25 is option 25 -
  // 18 + 1 = 8 of group 2.
  EXPECT_EQ(TRemoteControlManager::GetDefaultConditionName(9, true), "Modifier #6");
  EXPECT_EQ(TRemoteControlManager::GetDefaultConditionName(25, false), "Opt #8 Gr #2");
  // A device's own control names its condition.
  EXPECT_EQ(g_remoteControlManager.GetConditionName(device, 13, true), "G1-3");
  TRemoteControl control(device);
  control.SetConditions(1u << 12);
  int number = 0;
  EXPECT_EQ(control.GetConditionText(0, false, number), "G1-2");
  // The first argument counts the conditions that are set, not the bits. Slot 0 is bit 12 and
  // reports it in number; slot 1 has nothing, which is an empty text and -1.
  EXPECT_EQ(number, 12);
  EXPECT_EQ(control.GetConditionText(1, false, number), QString());
  EXPECT_EQ(number, -1);
}

// The queue folds events of one control together where it may, looks back a limited distance for
// the event to fold into, and holds kEventRecords entries at most.
TEST_F(RemoteControlManagerTest, QueueMergesBoundsItsSearchAndDropsWhenFull)
{
  TScriptedControl* fader = nullptr;
  TScriptedControl* encoder = nullptr;
  TScriptedControl* other = nullptr;
  Add("A",
      [&](TScriptedRemoteDevice& d)
      {
        fader = d.AddControl("Fader", {TParameterAddress("Global", "Modifier", 0)});
        // Marked relative, so its amounts are added up on merging, where the fader's newer
        // position replaces the older one.
        encoder = d.AddControl("Enc", {TParameterAddress("Global", "Modifier", 1)},
                               TRemoteControl::EFlagSender | TRemoteControl::EFlagRelative);
        other = d.AddControl("Other", {});
      });
  for (int i = 0; i < 50; ++i)
    TScriptedRemoteDevice::Post(fader, i);
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 1);
  g_remoteControlManager.ProcessPendingEvents();
  // Fifty positions became one event carrying the last of them, 49, which is 0.49 on the 0..1
  // scale.
  EXPECT_EQ(s_application.log, QStringList{"value Modifier 0.49"});

  s_application.log.clear();
  for (int i = 0; i < 25; ++i)
    TScriptedRemoteDevice::Post(encoder, 1);
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 1);
  g_remoteControlManager.ProcessPendingEvents();
  // Twenty-five single steps were posted but the merged amount ends at 20, so one event cannot
  // make an arbitrarily large jump.
  EXPECT_EQ(s_application.log, QStringList{"step Modifier 1 0.2"}) << "20 values of 0.01";

  s_application.log.clear();
  // With the third argument true the amounts arrive as whole steps and not as hundredths: 1 + 1 -
  // 1 gives 1.
  for (int step : {1, 1, -1})
    TScriptedRemoteDevice::Post(encoder, step, true);
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(s_application.log, QStringList{"step Modifier 1 1"});
  // Held Shift alone makes the steps fine.
  s_application.log.clear();
  g_remoteControlManager.UpdateModifierConditions(Qt::ShiftModifier);
  TScriptedRemoteDevice::Post(encoder, -2, true);
  g_remoteControlManager.ProcessPendingEvents();
  g_remoteControlManager.UpdateModifierConditions(Qt::NoModifier);
  // The modifier argument falls from 1 to 0 while the amount stays -2: Shift changes how the step
  // is to be read, not its size.
  EXPECT_EQ(s_application.log, QStringList{"step Modifier 0 -2"});

  // Pins the look-back at 40 entries. With 39 events in between, the first fader event is the 40th
  // from the end and takes the new value, leaving 40. With 40 in between it is out of reach, so a
  // second one is queued and 42 are pending.
  for (int between : {39, 40})
  {
    TScriptedRemoteDevice::Post(fader, 1);
    for (int i = 0; i < between; ++i)
      TScriptedRemoteDevice::Post(other, i, false, false);
    TScriptedRemoteDevice::Post(fader, 2);
    EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), between + (between == 39 ? 1 : 2)) << between;
    // Empties the queue for the next round, whose count starts from zero.
    g_remoteControlManager.ProcessPendingEvents();
  }

  // Five posts more than the queue can hold. They are dropped without an error, and the count
  // stays at its limit.
  for (int i = 0; i < TRemoteControlManager::kEventRecords + 5; ++i)
    TScriptedRemoteDevice::Post(other, i, false, false);
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), TRemoteControlManager::kEventRecords);
  // The fader has no pending event to merge with, so this post needs a new entry and is dropped as
  // well.
  TScriptedRemoteDevice::Post(fader, 3);
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), TRemoteControlManager::kEventRecords);
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 0);
}

// One call must handle a fixed number of events. If it ran until the queue was empty, a device
// that posts as fast as events are applied would keep the main thread inside the call for good.
TEST_F(RemoteControlManagerTest, OneCallAppliesOnlyWhatWasPendingTheRestWaitsInOrder)
{
  TScriptedControl* button = nullptr;
  Add("A", [&](TScriptedRemoteDevice& d)
      { button = d.AddControl("B", {TParameterAddress("Global", "Modifier", 1)}); });
  for (int value : {10, 20, 30})
    TScriptedRemoteDevice::Post(button, value, false, false);
  // Every applied event brings a new one, as a flooding port does.
  int next = 100;
  // Posts from within ProcessPendingEvents on the same thread, so the queue has to accept entries
  // while a value is being applied.
  s_application.onValue = [&] { TScriptedRemoteDevice::Post(button, next++, false, false); };
  g_remoteControlManager.ProcessPendingEvents();
  // The callback refers to local variables of this test, while the proxy is global and used again
  // in TearDown, so it has to be removed before the test ends.
  s_application.onValue = nullptr;
  EXPECT_EQ(s_application.log,
            (QStringList{"value Modifier 0.1", "value Modifier 0.2", "value Modifier 0.3"}));
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 3);
  s_application.log.clear();
  g_remoteControlManager.ProcessPendingEvents();
  // The raw values were 100, 101 and 102, which is 1.0, 1.01 and 1.02; the limit turns the last
  // two into 1.
  EXPECT_EQ(s_application.log, (QStringList{"value Modifier 1", "value Modifier 1", "value Modifier 1"}))
      << "limited to 0..1, in order";
}

// Runs posting and applying truly in parallel. The proxy log needs no lock, because values are
// applied on the main thread alone; the second thread touches the queue and the two atomics.
TEST_F(RemoteControlManagerTest, ASecondThreadPostsWhileTheMainThreadApplies)
{
  TScriptedControl* button = nullptr;
  Add("A", [&](TScriptedRemoteDevice& d)
      { button = d.AddControl("B", {TParameterAddress("Global", "Modifier", 1)}); });
  std::atomic<bool> stop{false};
  std::atomic<int> posted{0};
  std::thread midi(
      [&]
      {
        while (!stop.load())
        {
          // Bit 2 of the counter switches merging: posts 0 to 3 are queued separately, 4 to 7 may
          // merge, and so on, so both ways of queueing run against the reader.
          TScriptedRemoteDevice::Post(button, posted.load() % 2, false, (posted.load() & 4) != 0);
          ++posted;
        }
      });
  // Waits until the other thread is really posting; otherwise the fifty ticks below could be over
  // before it had started.
  while (posted.load() < 200)
    std::this_thread::yield();
  for (int tick = 0; tick < 50; ++tick)
  {
    s_application.log.clear();
    g_remoteControlManager.ProcessPendingEvents();
    // The writer never pauses, so this bound fails if a call goes on with events that arrive while
    // it is running.
    EXPECT_LE(s_application.log.size(), TRemoteControlManager::kEventRecords);
  }
  stop = true;
  // The thread is joined before the last drain, otherwise the queue could fill again before the
  // count is read. It must also end before TearDown deletes the button it posts to.
  midi.join();
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 0);
  EXPECT_GT(posted.load(), 200);
}

// Documents that keep the values handed to them as their proxy.
template<typename TBase> class TRecordingDocument : public TBase
{
public:
  using TBase::TBase;
  // Keeps the name and drops the value, since the test below just asks who was reached.
  void OnParameterValue(TControllableParameter* parameter, double) override
  {
    log << QString::fromLatin1(parameter->GetName());
  }
  QStringList log;
};

// Sends one value per address under each kind of active document and notes who took it. This
// covers the two decisions together: whether the address matches the context, and which proxy its
// handler kind leads to.
TEST_F(RemoteControlManagerTest, EachHandlerKindReachesItsProxyInTheActiveContext)
{
  TRecordingDocument<TWave> wave(nullptr);
  TRecordingDocument<TMontage> montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  // Static, so that the query lambda can read it without a capture; the loop then switches
  // documents by assigning to it.
  static TAudioObject* s_document = nullptr;
  TActiveAudioObjectQuery const saved = SetActiveAudioObjectQuery([]() { return s_document; });
  struct TAddress
  {
    char const* context;
    char const* name;
    int index;
  } const addresses[] = {
      {"Global", "Modifier", 0},              // 4 application
      {"Global", "MoveCursor", 0},            // 3 document
      {"Global", "Option1", 0},               // 5 device
      {"Wave|AudioMontage", "ScrollTime", 0}, // 2 main window
      {"Wave", "ScrollVert", 0},              // 2 main window
      {"AudioMontage", "MonEditFadeIn", 0},   // 3 document
  };
  // Each letter belongs to the address at the same position. In "advmm-" the wave case gives
  // Modifier to the application, MoveCursor to the document, Option1 to the device and both scroll
  // addresses to the main window, while the montage address is ignored. Without a document,
  // MoveCursor matches the context but has no receiver.
  struct TCase
  {
    TAudioObject* document;
    // Who took each address's value: a = application, d = document, v = device, m = main window, - nobody.
    char const* takers;
  } const cases[] = {
      {nullptr, "a-v---"},
      {&wave, "advmm-"},
      {&montage, "advm-d"},
  };
  for (TCase const& c : cases)
  {
    s_document = c.document;
    for (int i = 0; i < int(std::size(addresses)); ++i)
    {
      TAddress const& address = addresses[i];
      TScriptedControl* control = nullptr;
      // A new device for each address starts with no option set, so a non-zero option word
      // afterwards can come just from this one post.
      TScriptedRemoteDevice* device =
          Add("T",
              [&](TScriptedRemoteDevice& d) {
                control =
                    d.AddControl("C", {TParameterAddress(address.context, address.name, address.index)});
              });
      s_application.log.clear();
      s_mainWindow.log.clear();
      wave.log.clear();
      montage.log.clear();
      // 100 is full scale, a value that switches an option on; 0 would leave no trace in the
      // option word.
      TScriptedRemoteDevice::Post(control, 100);
      g_remoteControlManager.ProcessPendingEvents();
      char taker = '-';
      if (!s_application.log.isEmpty())
        taker = 'a';
      else if (!s_mainWindow.log.isEmpty())
        taker = 'm';
      else if (!wave.log.isEmpty() || !montage.log.isEmpty())
        taker = 'd';
      else if (device->GetOptionWord() != 0)
        taker = 'v';
      EXPECT_EQ(taker, c.takers[i]) << address.context << " " << address.name << " with document "
                                    << (c.document ? c.document->metaObject()->className() : "none");
      // Also frees the key "T", which the next round uses again; a key still listed would be
      // refused and Add() would return null.
      g_remoteControlManager.RemoveDevice(device);
    }
  }
  // Both documents are locals of this test, so the static pointer is cleared and the former query
  // restored before they are destroyed.
  s_document = nullptr;
  SetActiveAudioObjectQuery(saved);
}

// Adds and deletes devices and controls on one thread while another walks them. AddDevice,
// UnassignParameter, RemoveControlsWithoutEvent and the two removals all have to respect the lock
// that LockDeviceList hands out.
TEST_F(RemoteControlManagerTest, ADispatchHoldingTheDeviceListLockNeverMeetsADeviceBeingDeleted)
{
  std::atomic<bool> stop{false};
  std::atomic<long> seen{0};
  // What dispatch on the MIDI thread does: walk the listed devices and their controls under the lock.
  std::thread midi(
      [&]
      {
        while (!stop.load())
        {
          // Held for one complete walk, as the control pointers must stay valid from one step to
          // the next, and released on each turn so that the main thread gets its chance.
          auto const lock = g_remoteControlManager.LockDeviceList();
          for (TAbstractRemoteControlDevice* device : g_remoteControlManager.Devices())
            for (TRemoteControl* control = device->GetFirstControl(); control;
                 control = device->GetNextControl(control))
              seen += control->GetName().size();
        }
      });
  for (int round = 0; round < 200; ++round)
  {
    // The round number is the key, because devices of even rounds stay listed and a repeated key
    // would be refused.
    TScriptedRemoteDevice* device = Add(QByteArray::number(round),
                                        [](TScriptedRemoteDevice& d)
                                        {
                                          d.AddControl("Fader", {TParameterAddress("Global", "Modifier", 0)});
                                          d.AddControl("Button", {TParameterAddress("Global", "Option1", 1)});
                                        });
    // Takes the button's one address away, so that the next call has a control to delete from a
    // listed device while the other thread may be reading it.
    g_remoteControlManager.UnassignParameter(Parameter("GlobalOption1", 1),
                                             device->GetNextControl(device->GetFirstControl()));
    device->RemoveControlsWithoutEvent();
    // Odd rounds delete their device at once. The others pile up to 100 and go together after the
    // loop, so single and joint removal are both tried against the walking thread.
    if (round % 2)
      g_remoteControlManager.RemoveDevice(device);
  }
  // Comes before stop is set, so that this removal too happens under a running walk.
  g_remoteControlManager.RemoveAllDevices();
  stop = true;
  midi.join();
  EXPECT_TRUE(g_remoteControlManager.Devices().isEmpty());
}

// Shows which of a control's addresses take a value as the active document, the EQ mode and the
// main window change.
TEST_F(RemoteControlManagerTest, ContextsChooseAddressesAndHandlers)
{
  TScriptedControl* both = nullptr;
  TScriptedControl* eq = nullptr;
  TScriptedRemoteDevice* device =
      Add("A",
          [&](TScriptedRemoteDevice& d)
          {
            both = d.AddControl("Both", {TParameterAddress("Wave|AudioMontage", "ScrollTime"),
                                         TParameterAddress("Global", "Modifier", 2)});
            eq = d.AddControl("Eq", {TParameterAddress("Global", "Modifier", 3),
                                     TParameterAddress("CorvaneEqContext", "EQ2_ON")});
          });
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  static TAudioObject* s_document = nullptr;
  TActiveAudioObjectQuery const saved = SetActiveAudioObjectQuery([]() { return s_document; });

  // Without a document the workspace's context matches only "Global"; with a montage both.
  TScriptedRemoteDevice::Post(both, 50);
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(s_application.log, QStringList{"value Modifier 0.5"});
  EXPECT_TRUE(s_mainWindow.log.isEmpty());
  s_document = &montage;
  // With a document active, the context text is its kind and no longer the name that MainWindow()
  // supplies.
  EXPECT_EQ(g_remoteControlManager.GetRemoteControlContext().text, "AudioMontage");
  EXPECT_EQ(g_remoteControlManager.GetRemoteControlContext().document, &montage);
  TScriptedRemoteDevice::Post(both, 60);
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(s_mainWindow.log, QStringList{"value ScrollTime 0.6"});

  // The EQ mode takes the EQ address alone.
  s_application.log.clear();
  g_corvaneEqMode = true;
  TScriptedRemoteDevice::Post(eq, 100);
  g_remoteControlManager.ProcessPendingEvents();
  // The control's first address is Global and would otherwise match, as the same post below shows
  // once the mode is off.
  EXPECT_TRUE(s_application.log.isEmpty());
  g_corvaneEqMode = false;
  TScriptedRemoteDevice::Post(eq, 100);
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(s_application.log, QStringList{"value Modifier 1"});

  // Values that are no number are ignored; others are limited to 0..1.
  s_application.log.clear();
  // Replaces the device's conversion of raw values, so that the manager receives numbers an
  // ordinary control would not produce.
  both->convert = [](int v)
  {
    return v == 1   ? std::numeric_limits<double>::quiet_NaN()
           : v == 2 ? std::numeric_limits<double>::infinity()
                    : 7.0;
  };
  for (int v : {1, 2, 3})
  {
    TScriptedRemoteDevice::Post(both, v);
    // Processed after each post; queued together, the three values would merge and the last one
    // alone would be tested.
    g_remoteControlManager.ProcessPendingEvents();
  }
  // NaN and infinity leave no entry, and 7.0 arrives as 1. The montage is still active, so
  // ScrollTime matches as well: a value goes to each matching address and does not stop at the
  // first.
  EXPECT_EQ(s_application.log, QStringList{"value Modifier 1"});

  // Without a main workspace: an empty context, no document proxy.
  s_withMainWindow = false;
  EXPECT_EQ(g_remoteControlManager.GetRemoteControlContext().text, QByteArray());
  // The montage is still set as the active object, so the missing main window alone makes the
  // document null.
  EXPECT_EQ(g_remoteControlManager.GetRemoteControlContext().document, nullptr);
  (void)device;
  s_document = nullptr;
  SetActiveAudioObjectQuery(saved);
}

// Follows values back from parameters to devices: after a move, by an explicit send, and in a
// refresh of one device.
TEST_F(RemoteControlManagerTest, FeedbackIsNotEchoedToTheMovingDeviceAndRefreshesChooseAddresses)
{
  TScriptedControl* faderA = nullptr;
  TScriptedRemoteDevice* a =
      Add("A",
          [&](TScriptedRemoteDevice& d)
          {
            faderA = d.AddControl("FaderA", {TParameterAddress("Global", "MasterSectionFader", 0)});
            d.AddControl("Loop", {TParameterAddress("Global", "LoopPlayback")});
          });
  TScriptedRemoteDevice* b =
      Add("B",
          [&](TScriptedRemoteDevice& d)
          {
            d.AddControl("FaderB", {TParameterAddress("Global", "MasterSectionFader", 0)});
            d.AddControl("Encoder", {TParameterAddress("Global", "MasterSectionFader", 0)},
                         TRemoteControl::EFlagReceiver | TRemoteControl::EFlagRelative);
            d.AddControl("Unbound", {TParameterAddress("Wave", "ScrollVert")});
          });
  // The cast succeeds just for the type made by CreateParameter, which proves the creator was
  // installed before the parameters were registered.
  ASSERT_NE(dynamic_cast<TFeedbackFader*>(Parameter("GlobalMasterSectionFader", 0)), nullptr)
      << "the installed creator makes the fader";
  EXPECT_EQ(typeid(*Parameter("GlobalMasterSectionBypass")), typeid(TFrameworkControllableParameter));

  // One tick moves the fader; device B's fader follows, device A's own fader is not echoed.
  TScriptedRemoteDevice::PostFromThread([&] { TScriptedRemoteDevice::Post(faderA, 30); });
  g_remoteControlManager.ProcessPendingEvents();
  // 30 becomes 0.3, goes to the fader's OnAbsoluteChange and from there straight back through
  // SendExplicitParameterValue, all during the call above.
  EXPECT_DOUBLE_EQ(Parameter("GlobalMasterSectionFader", 0)->GetValue(), 0.3);
  EXPECT_TRUE(a->log.isEmpty()) << a->log.join(';').toStdString();
  EXPECT_EQ(b->log, QStringList{"value Global/MasterSectionFader[0]=0.3"}) << "relative controls get nothing";

  // Outside an event every device gets it; the application's proxy answers the loop lamp.
  a->log.clear();
  g_remoteControlManager.SendExplicitParameterValue("Global", "MasterSectionFader", 0, 0.25);
  EXPECT_EQ(a->log, QStringList{"value Global/MasterSectionFader[0]=0.25"});
  g_remoteControlManager.SendLoopPlaybackValue();
  // 0.75 is the recording proxy's fixed answer, so the lamp's state was asked from the application
  // and not from a stored value.
  EXPECT_EQ(a->log.value(1), "value Global/LoopPlayback[0]=0.75");
  g_remoteControlManager.SendExplicitParameterValue("Global", "MasterSectionFader", 0, -1);
  g_remoteControlManager.SendExplicitParameterValue("Global", "NoSuchName", 0, 1);
  // Neither call adds an entry. A negative value is dropped on its way out, where an incoming
  // value above the range is limited instead.
  EXPECT_EQ(a->log.size(), 2);

  // A refresh with a list skips a control without an address in the context; one without a list
  // sends it its default (and prefers the Global address).
  b->log.clear();
  g_remoteControlManager.UpdateDevice(b, "Global", {"StopPlayback"});
  // The list names a parameter that none of this device's controls is assigned to, so nothing is
  // sent.
  EXPECT_TRUE(b->log.isEmpty());
  g_remoteControlManager.UpdateDevice(b, "AudioMontage", {});
  // The fader reports 0.3 from the move and not the 0.25 sent later: an explicit send informs
  // devices but leaves the parameter itself alone. ScrollVert belongs to "Wave" and does not match
  // here, so its control gets the default.
  EXPECT_EQ(b->log, (QStringList{"value Global/MasterSectionFader[0]=0.3", "default Unbound"}));
  b->log.clear();
  g_remoteControlManager.UpdateDevice(b, "Wave", {"ScrollVert"});
  EXPECT_EQ(b->log, QStringList{"value Wave/ScrollVert[0]=0.75"}) << "the main window answers for it";
}

// Sending stops as soon as the quitting query says so, while removing devices also clears their
// ids from the parameters.
TEST_F(RemoteControlManagerTest, EndingRemovesEveryDeviceAndNothingIsSentWhileQuitting)
{
  TScriptedRemoteDevice* a =
      Add("A", [&](TScriptedRemoteDevice& d)
          { d.AddControl("Fader", {TParameterAddress("Global", "MasterSectionFader", 1)}); });
  static bool s_quitting = false;
  TRemoteControlManager::SetQuittingQuery([] { return s_quitting; });
  s_quitting = true;
  g_remoteControlManager.SendExplicitParameterValue("Global", "MasterSectionFader", 1, 0.5);
  g_remoteControlManager.UpdateDevices("Global", {});
  // Called once while quitting and once after, so the entry that appears below shows that the flag
  // alone kept this call silent.
  a->ResetControls();
  EXPECT_TRUE(a->log.isEmpty());
  s_quitting = false;
  a->ResetControls();
  EXPECT_EQ(a->log, QStringList{"default Fader all"});
  // The query is global and not touched by TearDown, so it is removed here.
  TRemoteControlManager::SetQuittingQuery(nullptr);

  Add("B", [&](TScriptedRemoteDevice&) {});
  g_remoteControlManager.RemoveAllDevices();
  EXPECT_TRUE(g_remoteControlManager.Devices().isEmpty());
  EXPECT_TRUE(Parameter("GlobalMasterSectionFader", 1)->GetBoundControls().isEmpty());
}

// Writes a control's stored form and reads it back in the tagged and the XML mode; the reader has
// to be given the mode the bytes were written in.
TEST_F(RemoteControlManagerTest, GermStateRoundTripsAndStopsAtTheFirstMissingEntry)
{
  TRemoteControl::TGerm germ;
  germ.name = "Knob";
  // 0x400 is bit 10, the first option of group 1.
  germ.conditions = 0x400;
  germ.sender = true;
  germ.relative = true;
  germ.addresses = {TParameterAddress("Global", "LoopPlayback"),
                    TParameterAddress("AudioMontage", "TrackGain", 1)};
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TTaggedOutputStream out(mode, "Germ", EAutoDeleteItems);
    germ.WriteState(out);
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TRemoteControl::TGerm read;
    ASSERT_TRUE(read.RestoreState(in));
    EXPECT_EQ(read.name, "Knob");
    EXPECT_EQ(read.conditions, 0x400u);
    EXPECT_TRUE(read.sender);
    EXPECT_FALSE(read.receiver);
    EXPECT_TRUE(read.relative);
    EXPECT_EQ(read.addresses, germ.addresses);
    TRemoteControl control(read, nullptr);
    // The three booleans of the germ become one flag word; receiver was not set and adds nothing.
    EXPECT_EQ(control.GetFlags(), uint32_t(TRemoteControl::EFlagSender | TRemoteControl::EFlagRelative));
    // The parameter's own control kind is 1, but a relative control treats it as kind 3. The same
    // question gives 1 again below, after the copy has cleared the flag.
    EXPECT_EQ(control.GetControlKind(*Parameter("GlobalLoopPlayback")), 3);
    // Copying takes name, conditions and flags and adds only the addresses not held yet.
    TRemoteControl other;
    other.AddAddress(TParameterAddress("AudioMontage", "TrackGain", 1));
    other.AddAddress(TParameterAddress("Wave", "ScrollVert"));
    control.CopyFrom(other);
    EXPECT_EQ(control.GetName(), QString());
    EXPECT_EQ(control.GetFlags(), 0u);
    // The control held two addresses and the other has two, but TrackGain[1] is in both: 2 + 2 - 1
    // = 3.
    EXPECT_EQ(control.Addresses().size(), 3);
    // The id is not copied; two controls sharing one could not be told apart in lookups by id.
    EXPECT_NE(control.GetId(), other.GetId());
    EXPECT_EQ(control.GetControlKind(*Parameter("GlobalLoopPlayback")), 1) << "no longer relative";
  }
}
} // namespace

#include "source/remote/RemoteEq.h"
#include "source/vst/TVst3Plugin.h"

namespace
{
// Runs the three checks one after another against the pending flag. The plugin and window checks
// look at the mode and the class id; the parameter check also needs a title of the band switch
// form, as "on2l" against "Gain1" shows. The second case has id and title in another case and
// still counts.
TEST(RemoteEq, HooksRaiseTheRefreshOnlyForTheEqInItsMode)
{
  struct TCase
  {
    bool mode;
    char const* classId;
    char const* title;
    bool raised;
    bool pluginRaises;
  } const cases[] = {
      {true, "{3C0F8A51-2B6D-4E07-9A41-5D2E6B7C8F90}", "on2l", true, true},
      {true, "{3c0f8a51-2b6d-4e07-9a41-5d2e6b7c8f90}", "On4L", true, true},
      {true, "{3C0F8A51-2B6D-4E07-9A41-5D2E6B7C8F90}", "Gain1", false, true},
      {true, "{00000000-2B6D-4E07-9A41-5D2E6B7C8F90}", "On1L", false, false},
      {false, "{3C0F8A51-2B6D-4E07-9A41-5D2E6B7C8F90}", "On1L", false, false},
  };
  for (TCase const& c : cases)
  {
    g_corvaneEqMode = c.mode;
    g_corvaneEqRefreshPending = false;
    CheckCorvaneEqParameter(c.classId, 0, QString::fromLatin1(c.title));
    // exchange reads the flag and clears it in one step, so the next check starts from false and
    // cannot pass on an old result.
    EXPECT_EQ(g_corvaneEqRefreshPending.exchange(false), c.raised) << c.classId << " " << c.title;
    CheckCorvaneEqPlugin(c.classId);
    EXPECT_EQ(g_corvaneEqRefreshPending.exchange(false), c.pluginRaises) << c.classId;
    CheckCorvaneEqWindow(true, c.classId);
    EXPECT_EQ(g_corvaneEqRefreshPending.exchange(false), c.pluginRaises) << c.classId;
    // False is the closing of the editor window, which asks for no refresh, not even for the EQ in
    // its mode.
    CheckCorvaneEqWindow(false, c.classId);
    EXPECT_FALSE(g_corvaneEqRefreshPending.exchange(false)) << "the editor is gone";
  }
  g_corvaneEqMode = false;
}

// Reaches the same flag through the hook functions a hosted plugin uses, to show that they are
// connected.
TEST(RemoteEq, AHostedVst3PluginsHooksReachTheEqChecks)
{
  TVst3PluginHooks const& hooks = GetVst3PluginHooks();
  // Must end the test on failure, because the hooks are called directly below and an unset one
  // cannot be called.
  ASSERT_TRUE(hooks.isWatchedVst3Plugin && hooks.onWatchedParameterEdited &&
              hooks.onWatchedPluginStateChanged);
  ASSERT_TRUE(hooks.isPlaybackActive) << "the other areas' hooks stay";
  QByteArray const eq = kCorvaneEqClassId;
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("Corvane EQ"), 7, eq);
  g_corvaneEqRefreshPending = false;
  g_corvaneEqMode = false;
  // The mode is part of the answer: the EQ's own id is not watched while the mode is off.
  EXPECT_FALSE(hooks.isWatchedVst3Plugin(eq));
  hooks.onWatchedPluginStateChanged(ref);
  EXPECT_FALSE(g_corvaneEqRefreshPending.exchange(false)) << "the mode is off";
  g_corvaneEqMode = true;
  EXPECT_TRUE(hooks.isWatchedVst3Plugin(eq));
  // With the mode on the id still decides, so another plugin is not watched.
  EXPECT_FALSE(hooks.isWatchedVst3Plugin("{00000000-0000-0000-0000-000000000000}"));
  hooks.onWatchedParameterEdited(eq, 12, QStringLiteral("On3L"));
  EXPECT_TRUE(g_corvaneEqRefreshPending.exchange(false));
  hooks.onWatchedParameterEdited(eq, 13, QStringLiteral("Freq3L"));
  EXPECT_FALSE(g_corvaneEqRefreshPending.exchange(false)) << "only the band switches";
  hooks.onWatchedPluginStateChanged(ref);
  EXPECT_TRUE(g_corvaneEqRefreshPending.exchange(false));
  g_corvaneEqMode = false;
}
} // namespace

namespace
{
// Reads a hand-written germ whose count and entries disagree, to fix how far reading goes.
TEST(RemoteGerm, ACountBeyondTheEntriesStopsAtTheFirstMissingOneAndAbsentKeysKeepTheirValues)
{
  // The count says 3 but the entries are E and E-2, so the second of the three is missing. Reading
  // ends there, and Option2[7] is left out although its entry is present. The name after the list
  // is still read.
  QByteArray const xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Germ><Parameters><Siz>3</Siz>"
                         "<E><Context>Global</Context><Name>LoopPlayback</Name><Index>0</Index></E>"
                         "<E-2><Context>Global</Context><Name>Option2</Name><Index>7</Index></E-2>"
                         "</Parameters><Name>Lamp</Name></Germ>";
  TTaggedInputStream in(EXmlMode, xml, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TRemoteControl::TGerm germ;
  // These two are set beforehand because the text has no key for them; reading must leave them as
  // they are and not reset them to defaults.
  germ.receiver = true;
  germ.conditions = 4;
  // A list that ends early still counts as a successful read.
  ASSERT_TRUE(germ.RestoreState(in));
  EXPECT_EQ(germ.addresses, QVector<TParameterAddress>{TParameterAddress("Global", "LoopPlayback")});
  EXPECT_EQ(germ.name, "Lamp");
  EXPECT_TRUE(germ.receiver);
  EXPECT_EQ(germ.conditions, 4u);
}
} // namespace

#include "source/app/TRecordingRemoteDevice.h"
#include "source/app/TVarneloApplication.h"

#include "source/app/ApplicationRemoteParameters.h"
#include "source/documents/TWave.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{
double Get(char const* name, int index = 0)
{
  return g_varneloApplication->GetRemoteParameterValue(TRemoteParameter{name, index});
}

void Set(char const* name, double value, int index = 0)
{
  g_varneloApplication->SetRemoteParameterValue(TRemoteParameter{name, index}, value);
}

// The application in its idle state: nothing plays or records, no view is active, no modifier held.
// A view of an audio document that records the cursor steps it is asked for.
class TStepRecordingView : public TAudioObjectWidget
{
public:
  using TAudioObjectWidget::TAudioObjectWidget;
  void MoveCursorBySteps(int direction, int, double) override { directions << direction; }
  QList<int> directions;
};

class RemoteParametersTest : public testing::Test
{
protected:
  void TearDown() override
  {
    for (int bit = 0; bit < 32; ++bit)
      g_remoteControlManager.SetSimulatedModifier(bit, false);
    g_corvaneEqMode = false;
    g_recorderRunning = false;
    g_recorderMonitoringOnly = false;
    g_waveSignaler.ActivateView(nullptr);
    g_playbackEngine->StopPlayingState();
    g_varneloApplication->ResetRemoteCursorMotion();
  }
};
} // namespace

TEST_F(RemoteParametersTest, IdleValuesOfTheGlobalParameters)
{
  struct TCase
  {
    char const* name;
    double value;
  } const cases[] = {
      {"MasterSectionBypass", 0.0},
      {"Modifier", 0.0},
      {"CorvaneEqMode", 0.0},
      {"StartPlayback", 0.0},
      {"StopPlayback", 1.0},
      {"LoopPlayback", 0.0},
      {"RecordButton", 0.0},
      {"SwitchToWaveWorkspace", 0.0},
      {"SwitchToMontageWorkspace", 0.0},
      {"SwitchToControlWindow", 0.0},
      {"NoSuchParameter", -1.0},
      {"startplayback", -1.0},
      {"", -1.0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value, Get(c.name));
  }
}

TEST_F(RemoteParametersTest, ValuesFollowPlaybackRecordingAndTheActiveView)
{
  TWave wave(nullptr);
  g_playbackEngine->SetPlayingState(&wave, true);
  EXPECT_EQ(1.0, Get("StartPlayback"));
  EXPECT_EQ(0.0, Get("StopPlayback"));
  g_playbackEngine->StopPlayingState();
  EXPECT_EQ(0.0, Get("StartPlayback"));

  g_recorderRunning = true;
  EXPECT_EQ(1.0, Get("RecordButton"));
  // A capture that only monitors is no recording.
  g_recorderMonitoringOnly = true;
  EXPECT_EQ(0.0, Get("RecordButton"));

  auto view = std::make_unique<TWaveView>(&wave);
  g_waveSignaler.ActivateView(view.get());
  EXPECT_EQ(1.0, Get("SwitchToWaveWorkspace"));
  EXPECT_EQ(0.0, Get("SwitchToMontageWorkspace"));
  view.reset();
  EXPECT_EQ(0.0, Get("SwitchToWaveWorkspace"));
}

TEST_F(RemoteParametersTest, ModifierButtonsUseTheBitsAfterTheSimulatedKeys)
{
  Set("Modifier", 1.0, 2);
  EXPECT_TRUE(g_remoteControlManager.IsSimulatedModifierSet(6));
  EXPECT_EQ(1.0, Get("Modifier", 2));
  EXPECT_EQ(0.0, Get("Modifier", 1));
  // The simulated Shift, Alt, Control and Meta are not touched.
  EXPECT_EQ(Qt::KeyboardModifiers(Qt::NoModifier),
            g_remoteControlManager.AddSimulatedModifiers(Qt::NoModifier));
  Set("Modifier", 0.0, 2);
  EXPECT_EQ(0.0, Get("Modifier", 2));

  // Buttons beyond the word are ignored rather than shifted out of range.
  Set("Modifier", 1.0, 40);
  Set("Modifier", 1.0, -9);
  EXPECT_EQ(0.0, Get("Modifier", 40));
  EXPECT_EQ(0.0, Get("Modifier", -9));
}

TEST_F(RemoteParametersTest, CorvaneEqModeTogglesOnEveryCallAndRefreshesTheDevices)
{
  TRecordingRemoteDevice device;
  Set("CorvaneEqMode", 0.0);
  EXPECT_TRUE(g_corvaneEqMode);
  EXPECT_EQ(1.0, Get("CorvaneEqMode"));
  // The EQ switches have no value to send while no EQ window is open.
  EXPECT_EQ(QStringList({"value Global/CorvaneEqMode[0]=1"}), device.lines);

  // Off again: the devices follow the active document's context, and there is none.
  device.lines.clear();
  Set("CorvaneEqMode", 1.0);
  EXPECT_FALSE(g_corvaneEqMode);
  EXPECT_EQ(QStringList({"value Global/CorvaneEqMode[0]=0"}), device.lines);

  TWave wave(nullptr);
  TWaveView view(&wave);
  g_waveSignaler.ActivateView(&view);
  device.lines.clear();
  Set("CorvaneEqMode", 1.0);
  Set("CorvaneEqMode", 1.0);
  // The refresh of the audio file's context reaches the Global controls too.
  EXPECT_EQ("value Global/CorvaneEqMode[0]=0", device.lines.value(1));
  EXPECT_TRUE(device.lines.contains("value Global/StopPlayback[0]=1"))
      << device.lines.join('\n').toStdString();
}

TEST_F(RemoteParametersTest, MasterSectionBypassAndFadersNeedThePanel)
{
  TRecordingRemoteDevice device;
  Set("MasterSectionBypass", 1.0);
  EXPECT_EQ(0.0, Get("MasterSectionBypass"));
  // The faders answer -1 and take nothing without the window.
  for (int index : {0, 1})
  {
    Set("MasterSectionFader", 0.25, index);
    EXPECT_EQ(-1.0, Get("MasterSectionFader", index));
  }
  EXPECT_TRUE(device.lines.isEmpty());
}

TEST_F(RemoteParametersTest, CursorButtonsDriveTheMotionUntilReleasedOrTheDocumentGoes)
{
  TVarneloApplication& app = *g_varneloApplication;
  app.EndStartup();
  auto wave = std::make_unique<TWave>(nullptr);
  auto view = std::make_unique<TStepRecordingView>(wave.get());
  // Each regular task moves the cursor of the document's main view one step in the motion's direction.
  auto stepsOf = [&](char const* parameter, double value)
  {
    wave->OnRemoteTrigger(parameter, value);
    view->directions.clear();
    app.DoRegularTasks();
    return view->directions;
  };
  EXPECT_EQ(stepsOf("CursorForwards", 1.0), QList<int>{1});
  EXPECT_EQ(stepsOf("CursorBackwards", 0.5), QList<int>{2});
  EXPECT_EQ(stepsOf("CursorBackwards", 0.0), QList<int>());
  EXPECT_EQ(stepsOf("GotoNextAnchor", 1.0), QList<int>());

  wave->OnRemoteTrigger("CursorForwards", 1.0);
  app.ResetRemoteCursorMotion();
  view->directions.clear();
  app.DoRegularTasks();
  EXPECT_TRUE(view->directions.isEmpty());

  // A document closed while its cursor moves: the motion has nothing left to move.
  wave->OnRemoteTrigger("CursorForwards", 1.0);
  view.reset();
  wave.reset();
  app.DoRegularTasks();
}

TEST_F(RemoteParametersTest, CursorSpeedFollowsTheHeldModifiers)
{
  struct TCase
  {
    char const* held;
    int shift, alt, control;
    int speed;
  } const cases[] = {
      {"none", 0, 0, 0, 1},
      {"Shift", 1, 0, 0, 0},
      {"Alt", 0, 1, 0, 2},
      {"Shift and Alt", 1, 1, 0, 1},
      {"Shift and Control", 1, 0, 1, 1},
  };
  // No key of the keyboard is held (a key press tells Qt so, whatever earlier events left).
  QWidget widget;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
  ASSERT_EQ(Qt::KeyboardModifiers(Qt::NoModifier), QGuiApplication::keyboardModifiers());
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.held);
    g_remoteControlManager.SetSimulatedModifier(0, c.shift != 0);
    g_remoteControlManager.SetSimulatedModifier(1, c.alt != 0);
    g_remoteControlManager.SetSimulatedModifier(2, c.control != 0);
    EXPECT_EQ(c.speed, g_varneloApplication->GetParameterChangeModifier());
  }
  EXPECT_EQ(Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier),
            g_varneloApplication->AddSimulatedModifiers(Qt::KeypadModifier));
}

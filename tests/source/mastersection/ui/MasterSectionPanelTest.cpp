// The Master Section panel in its window: the form's tree, the effect rows and their placeholder,
// the focused and current slot, metering through the display tick, the stored state, the mix modes
// over 1, 2 and 6 channels, and the window's actions (bypass, render, current-slot commands).
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/MasterSectionPanelState.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionForm.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionMeter.h"
#include "source/mastersection/ui/TMasterSectionRuler.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionSubFrame.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/workspace/ActionSeedTables.h"
#include "support/RenderRequestLog.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace MasterSection;

namespace
{
// Qt takes its message handler as a plain function pointer that can't capture anything, so the
// collected text has to live in a global. Whoever installs CollectWarnings must clear this list
// first, or warnings of an earlier case are counted again.
QStringList g_warnings;
// While this handler is installed it replaces the previous one completely: warnings go into
// g_warnings and messages of the other severities are dropped. It should therefore be installed
// only around the call being checked.
void CollectWarnings(QtMsgType type, QMessageLogContext const&, QString const& text)
{
  if (type == QtWarningMsg)
    g_warnings << text;
}

// The output peaks an element reports, one reading per tick (zeros once the script ran out).
struct TPeakScript
{
  // Consumed from the front, one entry per peak request, so the order here is the order of the
  // metering ticks.
  std::deque<std::vector<float>> readings;
  // The number of channels asked for in each request. An empty list proves that no metering took
  // place, which the zeros of an exhausted script couldn't show.
  std::vector<int> counts;
};

// A test element that answers only the output peak request itself and passes every other opcode to
// TTestElement, so it can be inserted and driven like the other test plug-ins. The script is
// borrowed, not owned: the test keeps it and reads back what was recorded.
class TPeakElement : public TTestElement
{
public:
  TPeakElement(CBQueueDispatcher callback, void* userData, TPluginRef const& ref, TTestRecord* record,
               TPeakScript* s)
      : TTestElement(callback, userData, ref, TTestConfig(), record), script(s)
  {
  }
  int Dispatcher(int opcode, void* ptr, int value, void* extra) override
  {
    if (opcode == EOpReadOutputPeaks)
    {
      script->counts.push_back(value);
      std::vector<float> reading;
      if (!script->readings.empty())
      {
        reading = script->readings.front();
        script->readings.pop_front();
      }
      auto* out = static_cast<float*>(ptr);
      // The caller's buffer holds value floats, and all of them are written. With value 8 and the
      // reading {0.5, 0.25}, the first two channels get these peaks and the other six get 0.
      for (int i = 0; i < value; ++i)
        out[i] = size_t(i) < reading.size() ? reading[size_t(i)] : 0.0f;
      return 1;
    }
    return TTestElement::Dispatcher(opcode, ptr, value, extra);
  }
  TPeakScript* script;
};
} // namespace

class MasterSectionPanel : public TMasterSectionEditorFixture
{
public:
  // The order matters: the global Master Section, the default options, the action tables and the
  // cleared stored state must all be in place before the TWindow is constructed, because a new
  // window starts from the stored state.
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    g_masterSection = section.get();
    *GetMasterSectionOptions() = TMasterSectionOptions();
    g_playThroughMasterSection = true;
    ClearSeedTables();
    RegisterActionSeedTable(g_ambrelActionSeeds);
    RegisterProgramActionSeedTables();
    ForgetStoredState();
    window.reset(new TWindow);
    window->resize(420, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The window goes first, while g_masterSection still points to the live section. The global only
  // borrows the section from the fixture, so it is cleared before the base class tears down.
  void TearDown() override
  {
    window.reset();
    g_masterSection = nullptr;
    ClearSeedTables();
    TMasterSectionEditorFixture::TearDown();
  }

  // What a first run without settings loads: no state left by an earlier test's window.
  static void ForgetStoredState()
  {
    // A tagged stream without any items is valid but has none of the panel's keys, so loading it
    // puts the defaults in place of the stored state. Call this only while no window is open: a
    // closing window stores its own state and would undo it.
    TTaggedOutputStream empty(ETaggedMode, "PanelTest", EAutoDeleteItems);
    QByteArray const bytes = empty.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TWindow::LoadStoredState(in);
  }

  // The window closed and opened again, as the user shows it.
  void Reopen()
  {
    // The old window must be gone before the new one is constructed. A single reset(new TWindow)
    // would build the new window first, and it would miss the state that the old one leaves when
    // it closes.
    window.reset();
    window.reset(new TWindow);
    window->resize(420, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Looked up on each call instead of being kept, so it stays right after Reopen. The result is
  // dereferenced unchecked, so a window must exist.
  TFrame& Frame() const { return *window->findChild<MasterSection::TFrame*>(); }
  TForm& Form() const { return Frame().Form(); }
  TActionRegistry& Registry() const { return window->GetActionRegistry(); }
  // isVisibleTo asks whether a row would show if the frame did, so the answer doesn't depend on
  // the frame itself being on screen.
  std::vector<int> VisibleRows() const
  {
    std::vector<int> rows;
    for (int i = 0; i < TMasterSection::kEffectSlots; ++i)
      if (Frame().RowOfSlot(i)->isVisibleTo(&Frame()))
        rows.push_back(i);
    return rows;
  }
  // Gives the slot of the single placeholder row, -1 if there is none and -2 if there are several;
  // once at -2 it stays there. A result of 0 or more thus also proves that there is just one. The
  // button's visibility is asked relative to its own row, so a row that is itself hidden is
  // examined too.
  int Placeholder() const
  {
    int found = -1;
    for (int i = 0; i < TMasterSection::kEffectSlots; ++i)
      // The placeholder row offers only its add button.
      if (Frame()
              .RowOfSlot(i)
              ->findChild<QAbstractButton*>("OptionsButton")
              ->isVisibleTo(Frame().RowOfSlot(i)))
        found = found == -1 ? i : -2;
    return found;
  }
  // Updates the controls directly instead of waiting for a tick, then lets pending events run so
  // that the checks see the settled widgets.
  void Refresh()
  {
    Frame()._UpdateControls();
    QCoreApplication::processEvents();
  }

  std::unique_ptr<TWindow> window;
};

TEST_F(MasterSectionPanel, FormHasNineItemsAndOnlyTheMasterPaneStretches)
{
  // The form is set up on a plain widget without a frame, so only what the form itself builds is
  // counted. That is why one effect row is found here, while the frame in the next test has four.
  QWidget bare;
  TForm form;
  form.SetupUi(&bare);
  EXPECT_EQ(QStringLiteral("MasterSection"), bare.objectName());
  ASSERT_EQ(9, form.verticalLayout_3->count());
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(i == 3 ? 1 : 0, form.verticalLayout_3->stretch(i)) << i;
  EXPECT_EQ(form.m_masterBox, form.verticalLayout_3->itemAt(3)->widget());
  EXPECT_NE(nullptr, form.verticalLayout_3->itemAt(8)->spacerItem());
  QList<TSlot*> const rows = form.m_effectContents->findChildren<TSlot*>();
  ASSERT_EQ(1, rows.size());
  EXPECT_EQ(QStringLiteral("m_effectSlot1"), rows[0]->objectName());
  EXPECT_EQ(QStringLiteral("Render"), form.m_ActMsRender->text());
}

TEST_F(MasterSectionPanel, RowsGrowWithTheUsedSlotsAndThePlaceholderFollows)
{
  int rows = 0;
  // Counting by object name keeps any other TSlot children of the frame out of the sum.
  for (TSlot const* row : Frame().findChildren<TSlot*>())
    rows += row->objectName().startsWith(QLatin1String("m_effectSlot")) ? 1 : 0;
  ASSERT_EQ(4, rows);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(i, Frame().RowOfSlot(i)->Index());
  EXPECT_EQ(4, Frame().ResamplingRow()->Index());
  Refresh();
  EXPECT_EQ((std::vector<int>{0, 1, 2}), VisibleRows());
  EXPECT_EQ(2, Placeholder());

  // The rows reach one past the highest used slot, with at least three shown and at most four.
  // Using slot 2 shows row 3 as the new placeholder; using slot 3 leaves no row for one, and the
  // result is -1 although slots 0 and 1 are still empty.
  ASSERT_NE(nullptr, Insert(2, QStringLiteral("Two"), false, false));
  Refresh();
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), VisibleRows());
  EXPECT_EQ(3, Placeholder());
  EXPECT_EQ(4, GetMasterSectionOptions()->VisibleSlots);

  ASSERT_NE(nullptr, Insert(3, QStringLiteral("Three"), false, false));
  Refresh();
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), VisibleRows());
  EXPECT_EQ(-1, Placeholder());

  // Emptying the upper slots shrinks the list again, but not below three rows, and the stored
  // VisibleSlots option follows from 4 back to 3.
  section->RemoveSlotPlugin(3);
  section->RemoveSlotPlugin(2);
  Refresh();
  EXPECT_EQ((std::vector<int>{0, 1, 2}), VisibleRows());
  EXPECT_EQ(2, Placeholder());
  EXPECT_EQ(3, GetMasterSectionOptions()->VisibleSlots);
}

TEST_F(MasterSectionPanel, FocusIsClampedWithAWarningAndTheCurrentSlotFollowsAPluginWindow)
{
  struct TCase
  {
    int asked;
    int focused;
    bool warns;
  };
  // Valid indices run from 0 to 4, where 4 is the resampling row and not an error. 7 is clamped to
  // 4 and -1 to 0, each with a warning, while 2 and 4 are taken silently.
  for (TCase const c : {TCase{2, 2, false}, TCase{7, 4, true}, TCase{-1, 0, true}, TCase{4, 4, false}})
  {
    g_warnings.clear();
    // The previous handler is put back right after the call, so messages from the checks below go
    // their usual way and a failing check can't leave the collector installed.
    QtMessageHandler const previous = qInstallMessageHandler(CollectWarnings);
    Frame()._SetFocusedSlot(c.asked);
    qInstallMessageHandler(previous);
    EXPECT_EQ(c.focused, Frame().FocusedSlot()) << c.asked;
    EXPECT_EQ(c.warns,
              !g_warnings.isEmpty() && g_warnings[0].startsWith("Wrong slot index (_SetFocusedSlot)"))
        << c.asked;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(i == c.focused, Frame().RowOfSlot(i)->IsFocused());
    EXPECT_EQ(c.focused == 4, Frame().ResamplingRow()->IsFocused());
    EXPECT_EQ(c.focused, Frame().GetCurrentSlot());
  }

  // A plug-in window of slot 1 that is active decides; one of no slot leaves the focused one.
  Frame()._SetFocusedSlot(3);
  TPlugin* const one = Insert(1, QStringLiteral("One"), false, false);
  ASSERT_NE(nullptr, one);
  TPluginWindow pluginWindow;
  pluginWindow.SetPlugin(one);
  pluginWindow.show();
  QApplication::setActiveWindow(&pluginWindow);
  ASSERT_EQ(&pluginWindow, QApplication::activeWindow());
  // A start value that is not a valid answer here, so the 0 checked below shows that
  // GetCurrentSlot really wrote the output index.
  int output = 9;
  EXPECT_EQ(1, Frame().GetCurrentSlot(&output));
  EXPECT_EQ(0, output);
  // The command acts on slot 1 of the active plug-in window although slot 3 has the focus, which
  // shows that the current-slot commands use GetCurrentSlot and not the focused slot.
  Registry().TriggerAction("ActMsCurrSlotBypass");
  EXPECT_TRUE(section->IsSlotBypassed(1));
  // The plug-in window is still active but now belongs to no slot, so the focused slot 3 counts
  // again.
  pluginWindow.SetPlugin(nullptr);
  EXPECT_EQ(3, Frame().GetCurrentSlot());
}

TEST_F(MasterSectionPanel, TicksMeterTheMonitoredElementAndBlinkTheMixButton)
{
  TPeakScript script;
  TPluginRef const ref(QStringLiteral("Peaks"), kTestKind);
  // The fixture's list owns the record; the raw pointer taken from it is what the factory below
  // hands to the element.
  records.emplace_back(new TTestRecord);
  TTestRecord* record = records.back().get();
  g_audioEngine->RegisterBuiltInPlugins(
      ref, QStringLiteral("Tolvarine"), QString(),
      [ref, record, &script](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
      { return &(new TPeakElement(callback, userData, ref, record, &script))->handle; },
      nullptr, nullptr, QString());
  ASSERT_NE(nullptr, section->InsertSlotPlugin(0, ref, true, false, false, 0));
  // The meters read the monitored slot, so without this the scripted element would not be the one
  // that is metered.
  section->SetMonitorSlot(0, true);

  // Without metering a tick only blinks; a tick of another code does nothing.
  script.readings = {{0.5f, 0.25f}, {0.1f, 0.25f}};
  Frame().DisplayNotification(TFrame::kTickRate);
  EXPECT_TRUE(script.counts.empty());

  // From here on each tick of the right code takes one reading. The two readings are still unused,
  // because the tick before didn't meter.
  Frame()._SetTimer(true);
  Frame().DisplayNotification(0);
  EXPECT_TRUE(script.counts.empty());
  Frame().DisplayNotification(TFrame::kTickRate);
  EXPECT_EQ(std::vector<int>{8}, script.counts);
  EXPECT_EQ(0.5f, section->GetChannelLevels(0).displayed);
  EXPECT_EQ(PeakText(0.5f), Frame().Channels()[0]->PeakLabel()->text());
  TMeter const* const meter = Frame().Channels()[0]->Meter();
  ASSERT_NE(-1, meter->BarTop());
  EXPECT_EQ(meter->RowOfLevel(0.5f), meter->BarTop());
  // The second reading is lower, and the displayed level falls smoothly: 0.7 * 0.5 + 0.3 * 0.1 =
  // 0.38. The first reading of 0.5 was shown at once, so only the fall is damped. The held peak
  // stays at 0.5.
  Frame().DisplayNotification(TFrame::kTickRate);
  EXPECT_FLOAT_EQ(0.7f * 0.5f + 0.3f * 0.1f, section->GetChannelLevels(0).displayed);
  EXPECT_EQ(meter->RowOfLevel(0.7f * 0.5f + 0.3f * 0.1f), meter->BarTop());
  EXPECT_EQ(0.5f, section->GetChannelLevels(0).held);
  // The hold: 50 ticks, then 10 % of the way to the displayed level per tick.
  for (int tick = 2; tick <= 50; ++tick)
    Frame().DisplayNotification(TFrame::kTickRate);
  EXPECT_EQ(0.5f, section->GetChannelLevels(0).held);
  Frame().DisplayNotification(TFrame::kTickRate);
  float const held = section->GetChannelLevels(0).held;
  EXPECT_LT(held, 0.5f);

  // The user's reset: the maximum and the label go back to nothing.
  Registry().TriggerAction("ActMsMixResetPeaks");
  EXPECT_EQ(0.0f, section->GetChannelLevels(0).maximum);
  EXPECT_EQ(PeakText(0.0f), Frame().Channels()[0]->PeakLabel()->text());

  // Stopping the timer clears the displayed level and the bar at once, without waiting for another
  // tick.
  Frame()._SetTimer(false);
  EXPECT_EQ(0.0f, section->GetChannelLevels(0).displayed);
  EXPECT_EQ(meter->RowOfLevel(0.0f), meter->BarTop());
  std::vector<int> const counts = script.counts;
  Frame().DisplayNotification(TFrame::kTickRate);
  EXPECT_EQ(counts, script.counts) << "no metering without the timer";

  // With a mix mode the button is lit 6 ticks of every 14.
  section->SetMixMode(1);
  int lit = 0;
  // Fourteen ticks are one whole blink period, so six lit ones are found wherever in the period
  // the count starts. The timer is off here: blinking doesn't depend on metering.
  for (int tick = 0; tick < 14; ++tick)
  {
    Frame().DisplayNotification(TFrame::kTickRate);
    lit += Form().m_mixButton->isChecked() ? 1 : 0;
  }
  EXPECT_EQ(6, lit);
  section->SetMixMode(0);
  Frame().DisplayNotification(TFrame::kTickRate);
  EXPECT_FALSE(Form().m_mixButton->isChecked());
}

TEST_F(MasterSectionPanel, StateRoundTripsAndAnEmptyStateGivesTheDefaults)
{
  // Each field set here differs from its default, so a field that is not written or not restored
  // shows up in the comparison below.
  TPanelState changed;
  changed.unfolded[EPaneEffects] = true;
  changed.unfolded[EPaneMaster] = false;
  changed.unfolded[EPaneResampling] = true;
  changed.visible[EPaneEffects] = false;
  changed.off = true;
  Frame().ApplyPanelState(changed);
  EXPECT_FALSE(Frame().Pane(EPaneEffects)->isVisibleTo(&Frame()));
  EXPECT_TRUE(Form().m_ActMsPlayback->isChecked());
  EXPECT_EQ(0, Form().verticalLayout_3->stretch(3));

  TTaggedOutputStream out(ETaggedMode, "PanelTest", EAutoDeleteItems);
  window->WriteWindowState(out);
  QByteArray const bytes = out.GetAsByteArray();
  // Back to the defaults before reading, so that the changed state can only come from the bytes.
  Frame().ApplyPanelState(TPanelState());
  EXPECT_FALSE(Form().m_ActMsPlayback->isChecked());
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    window->RestoreWindowState(in);
  }
  EXPECT_TRUE(Frame().GetPanelState() == changed);
  // Restoring checks the button without running its action: playback still goes through.
  EXPECT_TRUE(g_playThroughMasterSection);

  // Damaged (cut short): nothing of it is taken.
  Frame().ApplyPanelState(changed);
  // The changed state is applied again first, so the defaults found afterwards show that a failed
  // read resets the panel and doesn't just leave it alone.
  QByteArray const damaged = bytes.left(bytes.size() / 2);
  {
    TTaggedInputStream in(ETaggedMode, damaged, EVerifyChecksum, ENoAutoDelete, ENoException);
    window->RestoreWindowState(in);
  }
  EXPECT_TRUE(Frame().GetPanelState() == TPanelState());

  // No keys at all: Effects and Resampling folded, Master Level unfolded, every pane visible.
  TTaggedOutputStream empty(ETaggedMode, "PanelTest", EAutoDeleteItems);
  QByteArray const emptyBytes = empty.GetAsByteArray();
  {
    TTaggedInputStream in(ETaggedMode, emptyBytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    window->RestoreWindowState(in);
  }
  TPanelState const state = Frame().GetPanelState();
  EXPECT_TRUE(state == TPanelState());
  EXPECT_FALSE(state.unfolded[EPaneEffects]);
  EXPECT_FALSE(state.unfolded[EPaneResampling]);
  EXPECT_TRUE(state.unfolded[EPaneMaster]);
  EXPECT_TRUE(Frame().Pane(EPaneEffects)->isVisibleTo(&Frame()));
  // The Speaker pane is the exception: it is hidden in this state.
  EXPECT_FALSE(Frame().Pane(EPaneSpeaker)->isVisibleTo(&Frame()));
  EXPECT_EQ(1, Form().verticalLayout_3->stretch(3));
  EXPECT_FALSE(Form().m_ActMsPlayback->isChecked());
}

TEST_F(MasterSectionPanel, TheStateIsKeptAcrossRunsAndAcrossWindows)
{
  TPanelState changed;
  changed.unfolded[EPaneEffects] = true;
  changed.unfolded[EPaneMaster] = false;
  changed.visible[EPaneResampling] = false;
  Frame().ApplyPanelState(changed);

  // Saved at quit from the live window; the next run's window starts with it.
  TTaggedOutputStream out(ETaggedMode, "PanelTest", EAutoDeleteItems);
  TWindow::SaveStoredState(out);
  QByteArray const bytes = out.GetAsByteArray();
  // The window is closed before the stored state is forgotten, because closing stores it again.
  // After both steps only the saved bytes can bring the changed panel back, as in a new run.
  window.reset();
  ForgetStoredState();
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TWindow::LoadStoredState(in);
  }
  Reopen();
  EXPECT_TRUE(Frame().GetPanelState() == changed);

  // A window closed and made again in the same run keeps what the user left.
  changed.unfolded[EPaneResampling] = true;
  Frame().ApplyPanelState(changed);
  Reopen();
  EXPECT_TRUE(Frame().GetPanelState() == changed);

  // Saved after the window went: what it left.
  window.reset();
  TTaggedOutputStream after(ETaggedMode, "PanelTest", EAutoDeleteItems);
  TWindow::SaveStoredState(after);
  QByteArray const afterBytes = after.GetAsByteArray();
  ForgetStoredState();
  {
    TTaggedInputStream in(ETaggedMode, afterBytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TWindow::LoadStoredState(in);
  }
  Reopen();
  EXPECT_TRUE(Frame().GetPanelState() == changed);
}

TEST_F(MasterSectionPanel, MixModesFollowTheChannelCount)
{
  struct TCase
  {
    int channels;
    int32_t layout;
    int sliderSpacing;
    int meterSpacing;
    bool unlink;
    bool twoChannelModes;
    bool stereo;
    // Left Channel Only asked, then the mode the Master Section takes.
    int leftMode;
    int stereoMode;
  };
  // For two channels, Left Channel Only gives mode 2 and the stereo mix is refused; for six it is
  // the reverse, with stereo giving mode 6. A refused mode ends at 0 and doesn't keep the mode set
  // before.
  TCase const cases[] = {
      {1, 0x2, 0, 11, false, false, false, 0, 0},
      {2, 0x10, 0, 11, true, true, false, 2, 0},
      {6, 0x654210, 6, 21, true, false, true, 0, 6},
  };
  for (TCase const& c : cases)
  {
    section->SetFormat(section->GetOutputRate(), c.channels, c.layout);
    // SetFormat changes only the section; this call brings the panel's strips, spacings and
    // buttons in line with the new channel count.
    Frame()._ChannelChange(false);
    ASSERT_EQ(c.channels, section->GetChannelCount());
    EXPECT_EQ(c.sliderSpacing, Form().m_sliderLayout->spacing()) << c.channels;
    EXPECT_EQ(c.meterSpacing, Form().m_meterLayout->spacing()) << c.channels;
    for (int i = 0; i < 8; ++i)
    {
      EXPECT_EQ(i < c.channels, Frame().Channels()[i]->Fader()->isVisibleTo(&Frame()))
          << c.channels << " " << i;
      if (i < c.channels)
      {
        // The last visible strip has a ruler mode of its own. With six channels, strips 0 to 4
        // have 132 and strip 5 has 2; with one channel, strip 0 is also the last and has 2.
        EXPECT_EQ(i == c.channels - 1 ? 2 : 132, Frame().Channels()[i]->Ruler()->Mode());
      }
    }
    EXPECT_EQ(c.unlink, Form().m_ActMsMixUnlink->isEnabled()) << c.channels;
    if (c.channels == 1)
    {
      EXPECT_FALSE(Form().m_ActMsMixUnlink->isChecked());
    }
    // The actions are created before _UpdateMixButtons runs, so that they exist when it sets which
    // of them are enabled.
    Registry().CreateAction("ActMsLeftChannel");
    Registry().CreateAction("ActMsMixStereo");
    Frame()._UpdateMixButtons();
    EXPECT_EQ(c.twoChannelModes, Registry().GetAction("ActMsLeftChannel")->isEnabled()) << c.channels;
    EXPECT_EQ(c.stereo, Registry().GetAction("ActMsMixStereo")->isEnabled()) << c.channels;

    Registry().TriggerAction("ActMsMixMono");
    EXPECT_EQ(1, section->GetMixMode()) << c.channels;
    EXPECT_EQ(QStringLiteral("Mono"), Form().m_mixButton->text());
    // The handler is run by name, not through its action, which is disabled for some of these
    // channel counts. So it is the refusal by the Master Section that is checked, not just the
    // greyed action.
    Registry().ExecuteSlot(window.get(), "_ActMsLeftChannel");
    EXPECT_EQ(c.leftMode, section->GetMixMode()) << c.channels;
    Registry().ExecuteSlot(window.get(), "_ActMsMixStereo");
    EXPECT_EQ(c.stereoMode, section->GetMixMode()) << c.channels;
    Registry().TriggerAction("ActMsNoMix");
    EXPECT_EQ(0, section->GetMixMode());
    EXPECT_EQ(QStringLiteral("Default"), Form().m_mixButton->text());
  }
}

TEST_F(MasterSectionPanel, TheBypassButtonSwitchesPlaybackThroughTheMasterSection)
{
  EXPECT_FALSE(IsMasterSectionBypassed());
  std::vector<bool> heard;
  // The callback is called once on connecting, with the present state, and then on each switch.
  // Two clicks therefore give three entries. It reports whether playback goes through the section,
  // the opposite of the button's checked state.
  window->ConnectOnOff(window.get(), [&heard](bool on) { heard.push_back(on); });
  QTest::mouseClick(Form().m_ActMsPlayback, Qt::LeftButton);
  EXPECT_TRUE(Form().m_ActMsPlayback->isChecked());
  EXPECT_FALSE(g_playThroughMasterSection);
  // The remote bypass is that of the effect slots, not this switch.
  EXPECT_FALSE(IsMasterSectionBypassed());
  EXPECT_EQ(4, Form().m_ActMsPlayback->property("_ambrel_GroupColor").toInt());

  QTest::mouseClick(Form().m_ActMsPlayback, Qt::LeftButton);
  EXPECT_FALSE(Form().m_ActMsPlayback->isChecked());
  EXPECT_TRUE(g_playThroughMasterSection);
  EXPECT_EQ((std::vector<bool>{true, false, true}), heard);

  window.reset();
  EXPECT_FALSE(IsMasterSectionBypassed());
  // With the window gone, the toggle still leaves the playback switch alone.
  ToggleMasterSectionBypass();
  EXPECT_TRUE(g_playThroughMasterSection);
}

TEST_F(MasterSectionPanel, RenderActionsStartRenderingInTheirModes)
{
  // The log is set up before the first click so that it records each request in order. The refused
  // direct render must return false and add no third entry.
  TRenderRequestLog requests;
  QTest::mouseClick(Form().m_ActMsRender, Qt::LeftButton);
  Registry().TriggerAction("ActMsRenderInPlace");
  // The render page, and in place the notice that it needs an audio document.
  EXPECT_EQ((QStringList{"page", "information"}), requests.entries);
  // With the last settings it needs an audio document; there is none.
  EXPECT_FALSE(Registry().TriggerAction("ActMsRenderDirect"));
  EXPECT_EQ(2, requests.entries.size());
}

TEST_F(MasterSectionPanel, CurrentSlotAndBypassAllActions)
{
  // No plug-in: Bypass All bypasses nothing.
  Registry().TriggerAction("ActMsBypassAll");
  EXPECT_FALSE(section->IsSlotBypassed(0));
  ASSERT_NE(nullptr, Insert(0, QStringLiteral("Zero"), false, false));
  ASSERT_NE(nullptr, Insert(2, QStringLiteral("Two"), false, false));
  // Only one of the two plug-ins is bypassed, so the button isn't checked. The click then bypasses
  // both; inverting each slot would have switched slot 0 back on. The second click releases both,
  // so the earlier bypass of slot 0 is not remembered.
  section->SetSlotBypass(0, true, true, -1);
  Refresh();
  EXPECT_FALSE(Form().m_ActMsBypassAll->isChecked());
  QTest::mouseClick(Form().m_ActMsBypassAll, Qt::LeftButton);
  EXPECT_TRUE(section->IsSlotBypassed(0));
  EXPECT_TRUE(section->IsSlotBypassed(2));
  Refresh();
  EXPECT_TRUE(Form().m_ActMsBypassAll->isChecked());
  QTest::mouseClick(Form().m_ActMsBypassAll, Qt::LeftButton);
  EXPECT_FALSE(section->IsSlotBypassed(0));
  EXPECT_FALSE(section->IsSlotBypassed(2));

  // Solo on the focused slot; on the resampling row it does nothing.
  Frame()._SetFocusedSlot(2);
  Registry().TriggerAction("ActMsCurrSlotSolo");
  EXPECT_TRUE(section->IsSoloSlot(2));
  // The same command again takes the solo off. All four slots are checked, so a solo that had
  // moved to another slot would be noticed too.
  Registry().TriggerAction("ActMsCurrSlotSolo");
  EXPECT_FALSE(section->IsSoloSlot(0) || section->IsSoloSlot(1) || section->IsSoloSlot(2) ||
               section->IsSoloSlot(3));
  Frame()._SetFocusedSlot(4);
  Registry().TriggerAction("ActMsCurrSlotSolo");
  EXPECT_FALSE(section->IsSoloSlot(0) || section->IsSoloSlot(1) || section->IsSoloSlot(2) ||
               section->IsSoloSlot(3));
  // The focus keys of the window.
  EXPECT_TRUE(Registry().TriggerAction("ActMsSelectSlot02"));
  EXPECT_EQ(1, Frame().FocusedSlot());
  Frame()._SetFocusedSlot(0);
  Registry().TriggerAction("ActMsCurrSlotClear");
  EXPECT_EQ(nullptr, section->GetSlotPlugin(0));

  // Folding the Master Level pane gives its height back.
  EXPECT_TRUE(Frame().Pane(EPaneMaster)->IsUnfolded());
  QTest::mouseClick(Form().m_ActMsCollapseMasterPanel, Qt::LeftButton);
  EXPECT_FALSE(Frame().Pane(EPaneMaster)->IsUnfolded());
  EXPECT_EQ(0, Form().verticalLayout_3->stretch(3));
}

TEST_F(MasterSectionPanel, ItsTabShowsTheTitleAndIconAndItsDockMovesAndFloatsWithoutAClose)
{
  EXPECT_EQ(window->GetTabPanelDescription().title, "<color1>MASTER</color1><color2>SECTION</color2>");
  EXPECT_FALSE(window->TabIcon().isNull());
  EXPECT_EQ(window->DockFeatures(), 538);
  EXPECT_EQ(window->GetTabPanelDescription().name, "MasterSectionWindow");
  EXPECT_TRUE(HasPropertyShortcutThru(window.get()));
  // The window's own icon has every size; the tab's is the small one.
  EXPECT_GT(window->windowIcon().availableSizes().size(), 1);

  QMainWindow main;
  TWindowManager manager(main);
  TWindow* const shown = window.get();
  // The fixture gives up the window before the manager's dock takes it, since two owners would
  // delete it twice. Until the reset at the end, the window pointer is null and helpers such as
  // Frame() can't be used.
  window.release();
  manager.RegisterTabPanel("MasterSectionWindow", shown);
  QDockWidget* const dock = manager.DockOf("MasterSectionWindow", true);
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->windowTitle(), "MASTER SECTION");
  EXPECT_EQ(dock->windowIcon().cacheKey(), shown->TabIcon().cacheKey());
  EXPECT_EQ(dock->features(), QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  // The dock owns the window now; the fixture's pointer takes it back for its tear-down.
  dock->setWidget(nullptr);
  shown->setParent(nullptr);
  window.reset(shown);
}

TEST_F(MasterSectionPanel, TheContentStateGoesUnderItsTagAndIndex)
{
  EXPECT_TRUE(window->HasContentState());
  TPanelState changed;
  changed.unfolded[EPaneResampling] = true;
  changed.visible[EPaneEffects] = false;
  Frame().ApplyPanelState(changed);
  TTaggedOutputStream out(ETaggedMode, "Layout", EAutoDeleteItems);
  window->WriteState(out, 0, "tpw", 2);
  QByteArray const bytes = out.GetAsByteArray();
  Frame().ApplyPanelState(TPanelState());
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    // Another index has nothing: the panel stays as it is.
    EXPECT_FALSE(window->RestoreState(in, 0, "tpw", 1));
    EXPECT_TRUE(Frame().GetPanelState() == TPanelState());
    EXPECT_TRUE(window->RestoreState(in, 0, "tpw", 2));
  }
  EXPECT_TRUE(Frame().GetPanelState() == changed);
}

#include "source/remote/ui/ControllableParameters.h"

#include "platform/ambrel/EntryControls.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/PlugIns/TPluginRef.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TLevelSliderHost.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionFaderControllableParameter.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/remote/RemoteEq.h"
#include "source/vst/ui/TPluginWindow.h"
#include "tests/support/TScriptedRemoteDevice.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{
// The controls are built before the manager takes ownership, so it sees a complete device. The
// returned pointer does not own the device and is good only until the fixture removes all devices.
TScriptedRemoteDevice* AddDevice(QByteArray const& key,
                                 std::function<void(TScriptedRemoteDevice&)> const& build)
{
  auto device = std::make_unique<TScriptedRemoteDevice>(key);
  build(*device);
  return static_cast<TScriptedRemoteDevice*>(g_remoteControlManager.AddDevice(std::move(device), false));
}

struct TRemoteFixture : testing::Test
{
  void SetUp() override { g_remoteControlManager.RegisterProgramParameters(); }
  void TearDown() override
  {
    // Queued events can name controls of the devices, so they are handled while those devices
    // still exist.
    g_remoteControlManager.ProcessPendingEvents();
    g_remoteControlManager.RemoveAllDevices();
  }
};

// Gives null both for an empty list and for a first entry of another kind, so callers check the
// result before use.
TPolymorphControllableParameter* Polymorph()
{
  auto const& polymorphs = g_remoteControlManager.PolymorphParameters();
  return polymorphs.empty() ? nullptr : dynamic_cast<TPolymorphControllableParameter*>(polymorphs.front());
}
} // namespace

TEST_F(TRemoteFixture, CreationRuleMakesTheProgramKindsBySeedName)
{
  // The typeid comparison is exact: a derived kind does not pass for its base.
  // AudioMontageNudgetDefValue begins with the same letters as AudioMontageNudge yet gets the
  // plain framework kind, so a prefix match in the creation rule would fail here.
  struct
  {
    char const* identifier;
    int index;
    std::type_info const& kind;
  } const cases[] = {
      {"GlobalMasterSectionFader", 0, typeid(TMasterSectionFaderControllableParameter)},
      {"GlobalMasterSectionFader", 1, typeid(TMasterSectionFaderControllableParameter)},
      {"GlobalEditItemAtMouse", 0, typeid(TPolymorphControllableParameter)},
      {"GlobalSetDefValueAtMouse", 0, typeid(TPolymorphDefaulter)},
      {"AudioMontageNudge", 0, typeid(TUserSelectedControllableParameter)},
      {"GlobalLockParamAtMouse", 0, typeid(TFrameworkControllableParameter)},
      {"GlobalTogglePlayback", 0, typeid(TFrameworkControllableParameter)},
      {"AudioMontageNudgetDefValue", 0, typeid(TFrameworkControllableParameter)},
  };
  for (auto const& c : cases)
  {
    TControllableParameter* const parameter = g_remoteControlManager.FindParameter(c.identifier, c.index);
    // This has to stop the test on null, because typeid on a dereferenced null pointer throws.
    ASSERT_NE(nullptr, parameter) << c.identifier;
    EXPECT_EQ(c.kind, typeid(*parameter)) << c.identifier << " " << c.index;
  }
  // Every band of the EQ, with its plug-in title.
  int bands = 0;
  for (char const* band : {"ON", "G", "F", "Q"})
    for (int n = 1; n <= 4; ++n)
    {
      // Gives names such as EQ2_G. The registry lookup needs the context in front,
      // CorvaneEqContextEQ2_G, while the title lookup takes the bare name.
      QByteArray const name = QByteArray("EQ") + QByteArray::number(n) + "_" + band;
      TControllableParameter* const parameter =
          g_remoteControlManager.FindParameter("CorvaneEqContext" + name);
      ASSERT_NE(nullptr, parameter) << name.constData();
      EXPECT_EQ(typeid(TCorvaneEqControllableParameter), typeid(*parameter)) << name.constData();
      EXPECT_FALSE(TCorvaneEqControllableParameter::PluginParameterTitle(name).isEmpty());
      ++bands;
    }
  EXPECT_EQ(16, bands);
  EXPECT_EQ(QStringLiteral("GainP1L"), TCorvaneEqControllableParameter::PluginParameterTitle("EQ2_G"));
  EXPECT_EQ(QStringLiteral("QHFL"), TCorvaneEqControllableParameter::PluginParameterTitle("EQ4_Q"));
  // One polymorph, listed once; a seed without a name makes nothing.
  ASSERT_EQ(1u, g_remoteControlManager.PolymorphParameters().size());
  // The defaulter created for GlobalSetDefValueAtMouse is not in this list, or the size would be
  // 2.
  EXPECT_EQ(g_remoteControlManager.FindParameter("GlobalEditItemAtMouse"),
            g_remoteControlManager.PolymorphParameters().front());
  TControllableParameter::TSeed unnamed;
  unnamed.context = "Global";
  EXPECT_EQ(nullptr, CreateProgramControllableParameter(unnamed));
}

namespace
{
struct TFaderFixture : TRemoteFixture
{
  void SetUp() override
  {
    TRemoteFixture::SetUp();
    ASSERT_EQ(nullptr, g_masterSection);
    g_masterSection = new TMasterSection();
  }
  void TearDown() override
  {
    // The base teardown handles pending events, and a fader move among them still needs the master
    // section, so the deletion comes after it.
    TRemoteFixture::TearDown();
    delete g_masterSection;
    g_masterSection = nullptr;
  }
};
} // namespace

TEST_F(TFaderFixture, ARemoteFaderMoveReachesTheMasterSectionWithinOneTick)
{
  MasterSection::TWindow window;
  // Channel 1 of the frame belongs to index 1 of the fader parameter; the slider and the gain are
  // both checked at that index.
  MasterSection::TChannel& right = *window.findChild<MasterSection::TFrame*>()->Channels()[1];
  Q_EMIT right.SignalLinkSliders(true);
  TParameterAddress const fader("Global", "MasterSectionFader", 1);
  TScriptedControl* moved = nullptr;
  TScriptedRemoteDevice* const a =
      AddDevice("A", [&](TScriptedRemoteDevice& d) { moved = d.AddControl("Fader", {fader}); });
  TScriptedRemoteDevice* const b =
      AddDevice("B", [&](TScriptedRemoteDevice& d) { d.AddControl("Fader", {fader}); });
  ASSERT_TRUE(a && b && moved);
  // Only lines written from here on count in the comparisons below.
  a->log.clear();
  b->log.clear();

  // The posted 25 shows up as 0.25 in the other device's log. One ProcessPendingEvents call must
  // be enough to carry it to the slider, the gain and that device.
  TScriptedRemoteDevice::PostFromThread([&] { TScriptedRemoteDevice::Post(moved, 25); });
  g_remoteControlManager.ProcessPendingEvents();

  EXPECT_EQ(3809, right.Fader()->value());
  EXPECT_FLOAT_EQ(float(MasterSection::TLevelSliderHost::Instance().GainOfPosition(3809)),
                  g_masterSection->GetGain(1));
  // The other device's fader follows; the moving one is not echoed.
  EXPECT_EQ(QStringList{QStringLiteral("value Global/MasterSectionFader[1]=0.25")}, b->log)
      << b->log.join(QChar(10)).toStdString();
  EXPECT_TRUE(a->log.isEmpty()) << a->log.join('\n').toStdString();
}

// The rows fit -120 * step * scale, where modifier 0, 1 or 2 scales by 0.1, 1 or 10, Shift by a
// further 10 and Alt by -0.1. For step 1, modifier 2 and Alt that is -120 * 10 * -0.1 = 120.
TEST(WidgetControllableParameter, WheelDeltaRows)
{
  struct
  {
    double step;
    int modifier;
    Qt::KeyboardModifiers keys;
    int delta;
  } const cases[] = {
      {1, 1, Qt::NoModifier, -120},  {-1, 1, Qt::NoModifier, 120},     {1, 0, Qt::ShiftModifier, -120},
      {1, 2, Qt::AltModifier, 120},  {1, 2, Qt::NoModifier, -1200},    {1, 0, Qt::NoModifier, -12},
      {0.5, 1, Qt::NoModifier, -60}, {1, 1, Qt::ShiftModifier, -1200}, {1, 1, Qt::AltModifier, 12},
  };
  for (auto const& c : cases)
    EXPECT_EQ(c.delta, TWidgetControllableParameter::WheelDelta(c.step, c.modifier, c.keys))
        << c.step << " " << c.modifier << " " << int(c.keys);
}

namespace
{
// Keeps the angle delta of each wheel event it receives, in order, and does not hand the event to
// the base class.
class TWheelRecorder : public QWidget
{
public:
  using QWidget::QWidget;
  QList<QPoint> deltas;

protected:
  void wheelEvent(QWheelEvent* event) override { deltas.append(event->angleDelta()); }
};

// Provides a shown window with two separate widgets to point at, and a device whose single control
// is bound to the lock value. The polymorph belongs to the manager and outlives the window, so its
// lock is cleared both before and after a test.
struct TPolymorphFixture : TRemoteFixture
{
  void SetUp() override
  {
    TRemoteFixture::SetUp();
    polymorph = Polymorph();
    ASSERT_NE(nullptr, polymorph);
    polymorph->SetLock({});
    device = AddDevice("lamps", [](TScriptedRemoteDevice& d)
                       { d.AddControl("Lock", {TParameterAddress("Global", "LockParamAtMouse")}); });
    ASSERT_NE(nullptr, device);
    // Drops whatever setting up has logged, so tests can compare the whole log.
    device->log.clear();
    top = std::make_unique<QWidget>();
    top->setGeometry(100, 100, 300, 200);
    spin = new QSpinBox(top.get());
    spin->setGeometry(10, 10, 120, 30);
    recorder = new TWheelRecorder(top.get());
    recorder->setGeometry(10, 100, 120, 60);
    top->show();
    // PointAt maps widget positions to the screen, so the window has to be up before a test moves
    // the cursor.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
  }
  void TearDown() override
  {
    // Deletes the spin box and the recorder too, as they are children of the window. The device is
    // still attached at this point and is removed last, by the base teardown.
    top.reset();
    polymorph->SetLock({});
    TRemoteFixture::TearDown();
  }
  static void PointAt(QWidget* widget) { QCursor::setPos(widget->mapToGlobal(widget->rect().center())); }

  TPolymorphControllableParameter* polymorph = nullptr;
  TScriptedRemoteDevice* device = nullptr;
  std::unique_ptr<QWidget> top;
  QSpinBox* spin = nullptr;
  TWheelRecorder* recorder = nullptr;
};
} // namespace

TEST_F(TPolymorphFixture, LockAndUnlockSendTheLockValue)
{
  PointAt(spin);
  g_remoteControlManager.ToggleParameterLock();
  EXPECT_TRUE(polymorph->IsLocked());
  EXPECT_EQ(QStringList{QStringLiteral("value Global/LockParamAtMouse[0]=1")}, device->log);
  // The locked target stays wherever the mouse goes.
  QCursor::setPos(900, 700);
  // The cursor is now outside the window, which was placed at 100 to 400 across and 100 to 300
  // down. An unforced search keeps to the held lock and answers 1.
  EXPECT_EQ(1, polymorph->FindTarget(false));
  // Over nothing the lock goes.
  g_remoteControlManager.ToggleParameterLock();
  EXPECT_FALSE(polymorph->IsLocked());
  // value(1) yields an empty string if the second line is missing, so the check fails instead of
  // reading past the end.
  EXPECT_EQ(QStringLiteral("value Global/LockParamAtMouse[0]=0"), device->log.value(1));
  // With the lock gone, a forced search at the same spot finds nothing and answers 0.
  EXPECT_EQ(0, polymorph->FindTarget(true));
}

TEST_F(TPolymorphFixture, ADestroyedTargetReleasesTheLock)
{
  PointAt(spin);
  g_remoteControlManager.ToggleParameterLock();
  ASSERT_TRUE(polymorph->IsLocked());
  device->log.clear();
  // The spin box dies with its parent and nobody calls for an unlock, so the polymorph has to
  // notice by itself. The fixture's spin and recorder pointers must not be used after this.
  top.reset();
  EXPECT_FALSE(polymorph->IsLocked());
  EXPECT_EQ(nullptr, polymorph->GetTarget());
  EXPECT_EQ(QStringList{QStringLiteral("value Global/LockParamAtMouse[0]=0")}, device->log);
  // Nothing dangles: a step after the widget went does nothing.
  polymorph->OnStepChange(1, 1);
}

TEST_F(TPolymorphFixture, AStepTurnsTheWidgetUnderTheMouse)
{
  PointAt(recorder);
  polymorph->OnStepChange(1, 1);
  polymorph->OnStepChange(-1, 2);
  // The delta arrives on the x axis. Step 1 with modifier 1 gives -120; step -1 with modifier 2
  // gives ten times that with the sign turned, 1200.
  EXPECT_EQ((QList<QPoint>{QPoint(-120, 0), QPoint(1200, 0)}), recorder->deltas);
  // A second press over the same widget is the locked target: unlock.
  g_remoteControlManager.ToggleParameterLock();
  EXPECT_EQ(1, polymorph->FindTarget(false));
  g_remoteControlManager.ToggleParameterLock();
  EXPECT_FALSE(polymorph->IsLocked());
  // Disabled, nothing is found.
  recorder->setEnabled(false);
  EXPECT_EQ(0, polymorph->FindTarget(true));
}

namespace
{
// The editor of the EQ plug-in: its parameters by title, kept as values.
class TFakeEqEditor : public TPluginUi
{
public:
  TFakeEqEditor() : TPluginUi(TPluginRef::Create(QStringLiteral("Corvane EQ"), 3, kCorvaneEqClassId)) {}

  QByteArray FindParameterByTitle(QString const& title) override
  {
    int const at = titles.indexOf(title);
    // An unknown title gives an empty id, which is how a band missing from the editor is
    // represented.
    return at < 0 ? QByteArray() : QByteArray::number(at + 10);
  }
  void ChangeParameterBy(QByteArray const& id, double delta) override { steps.append({id, delta}); }
  void SetParameterValue(QByteArray const& id, double value) override { values[id] = value; }
  // Reading an id that was never set gives 0 and inserts nothing, so the later contains check
  // still tells whether a value was written.
  double GetParameterValue(QByteArray const& id) override { return values.value(id); }

  QStringList titles{QStringLiteral("On1L"), QStringLiteral("On2L"), QStringLiteral("GainP1L")};
  QHash<QByteArray, double> values;
  QList<QPair<QByteArray, double>> steps;
};
} // namespace

TEST_F(TRemoteFixture, EqBandsActOnTheEqWindow)
{
  auto* const on2 = dynamic_cast<TCorvaneEqControllableParameter*>(
      g_remoteControlManager.FindParameter("CorvaneEqContextEQ2_ON"));
  auto* const gain2 = dynamic_cast<TCorvaneEqControllableParameter*>(
      g_remoteControlManager.FindParameter("CorvaneEqContextEQ2_G"));
  ASSERT_TRUE(on2 && gain2);
  // Without a window of the EQ: no value, nothing done.
  EXPECT_EQ(-1.0, on2->GetValue());
  on2->OnAbsoluteChange(1.0);

  auto* const editor = new TFakeEqEditor;
  auto window = std::make_unique<TPluginWindow>(nullptr, 2);
  window->AttachUi(nullptr, editor, 0, 0);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // "11" is the id of On2L, the title that EQ2_ON resolves to; the band starts switched on.
  editor->values["11"] = 1.0;

  EXPECT_EQ(1.0, on2->GetValue());
  // Each absolute change of a switch toggles the band, whatever the value.
  on2->OnAbsoluteChange(1.0);
  EXPECT_EQ(0.0, editor->values.value("11"));
  on2->OnAbsoluteChange(0.0);
  EXPECT_EQ(1.0, editor->values.value("11"));
  // A gain ignores absolute changes and has no value; its steps go through the range setting.
  gain2->OnAbsoluteChange(0.3);
  EXPECT_FALSE(editor->values.contains("12"));
  EXPECT_EQ(-1.0, gain2->GetValue());
  gain2->OnStepChange(1, 1);
  gain2->OnStepChange(-1, 2);
  ASSERT_EQ(2, editor->steps.size());
  EXPECT_EQ(QByteArray("12"), editor->steps[0].first);
  // Modifier 1 makes a step of 0.01 and modifier 2 one of 0.1, the same factor of ten as for the
  // wheel.
  EXPECT_DOUBLE_EQ(0.01, editor->steps[0].second);
  EXPECT_DOUBLE_EQ(-0.1, editor->steps[1].second);
  // A band the editor does not know, and a hidden window: nothing.
  auto* const on4 = g_remoteControlManager.FindParameter("CorvaneEqContextEQ4_ON");
  EXPECT_EQ(-1.0, on4->GetValue());
  window->hide();
  on2->OnAbsoluteChange(1.0);
  // The value staying at 1 shows that the hidden window was not reached: a toggle would have made
  // it 0.
  EXPECT_EQ(1.0, editor->values.value("11"));
  EXPECT_EQ(-1.0, on2->GetValue());
  window.reset();
}

namespace
{
// Static storage lets the query lambda read this without a capture.
TAudioObject* s_active = nullptr;
}

TEST_F(TRemoteFixture, NudgeDoesNothingWithoutAMontage)
{
  TControllableParameter* const nudge = g_remoteControlManager.FindParameter("AudioMontageNudge");
  ASSERT_NE(nullptr, nudge);
  TActiveAudioObjectQuery const previous = SetActiveAudioObjectQuery([] { return s_active; });
  TAudioObject document;
  // Covers both ways of having no montage: no active document at all, and an active one that is a
  // plain audio object.
  for (TAudioObject* active : {static_cast<TAudioObject*>(nullptr), &document})
  {
    s_active = active;
    nudge->OnStepChange(1, 1);
    nudge->OnStepChange(-1, 2);
  }
  EXPECT_FALSE(document.IsChanged());
  // The document is a local, so the pointer is cleared before the earlier query is put back.
  s_active = nullptr;
  SetActiveAudioObjectQuery(previous);
}

TEST_F(TPolymorphFixture, TheFocusedNumericEntryIsTheTargetWhateverTheLock)
{
  auto* const entry = new TNumericEditControl(top.get());
  // Lies to the right of the spin box, which ends at x 130. The cursor on the spin box is
  // therefore not over the entry, and only focus can make the entry the target.
  entry->setGeometry(150, 10, 100, 30);
  // A child added to a window that is already visible stays hidden until it is shown itself.
  entry->show();
  PointAt(spin);
  g_remoteControlManager.ToggleParameterLock();
  ASSERT_TRUE(polymorph->IsLocked());
  QApplication::setActiveWindow(top.get());
  entry->setFocus();
  // Activation and focus can take effect later, through the event loop, so the test waits for the
  // entry to hold focus before searching.
  ASSERT_TRUE(QTest::qWaitFor([entry] { return QApplication::focusWidget() == entry; }));
  // Held lock, not forced: the locked target stays; forced: the focused entry.
  EXPECT_EQ(1, polymorph->FindTarget(false));
  EXPECT_EQ(2, polymorph->FindTarget(true));
  // The forced search also replaced the current target, although the lock had been set on the spin
  // box.
  auto const* const target = dynamic_cast<TWidgetControllableParameter const*>(polymorph->GetTarget());
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(entry, target->GetWidget());
}

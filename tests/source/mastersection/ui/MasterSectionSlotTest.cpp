// The Master Section's slot rows: the kind and children a row's name gives it, what it shows of its
// slot (name, locked name, background frame, the resampling row's rate), its buttons reaching the
// model, drops between rows and the question before a plug-in dragged out of the window goes.
#include "source/mastersection/ui/TMasterSectionSlot.h"

#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDrag.h"
#include "platform/ambrel/TMimeData.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/TPluginPreset.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/vst/VstModules.h"
#include "source/vst/ui/PluginMenus.h"
#include "source/vst/ui/TPluginWindow.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegExp>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace MasterSection;

namespace
{
// Runs the function on the next widget of that type that is shown, once the loop that shows it
// (a menu's, a dialog's) runs.
class TWhenShown : public QObject
{
public:
  TWhenShown(QMetaObject const& type, std::function<void(QWidget*)> then)
      : QObject(qApp), m_type(type), m_then(std::move(then))
  {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show && watched->isWidgetType() && m_type.cast(watched) && m_then)
    {
      QPointer<QWidget> widget = static_cast<QWidget*>(watched);
      std::function<void(QWidget*)> then = std::move(m_then);
      m_then = nullptr;
      QTimer::singleShot(0, widget, [widget, then] { then(widget); });
      deleteLater();
    }
    return false;
  }

private:
  QMetaObject const& m_type;
  std::function<void(QWidget*)> m_then;
};

// The shared chain window of the tests, made when first asked for with create.
TTestPluginWindow* s_chain = nullptr;
TPluginChainWindow* MakeChain(bool create)
{
  static bool made = false;
  made = s_chain && (made || create);
  return made ? s_chain : nullptr;
}

template<class T> void WhenShown(std::function<void(T*)> then)
{
  new TWhenShown(T::staticMetaObject, [then](QWidget* w) { then(static_cast<T*>(w)); });
}

class TSlotRowTest : public TMasterSectionEditorFixture
{
public:
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    g_masterSection = section.get();
  }

  void TearDown() override
  {
    rows.clear();
    ReleasePluginMenuBuilder();
    g_masterSection = nullptr;
    TMasterSectionEditorFixture::TearDown();
  }

  // A named row of the slot, shown 300 pixels wide so that its name is not elided.
  TSlot* Row(QString const& name, slotIndex_t index)
  {
    rows.emplace_back(new TSlot);
    TSlot* row = rows.back().get();
    row->setObjectName(name);
    row->SetIndex(index);
    row->resize(300, 20);
    row->show();
    row->SetDisplayState(TSlot::kDisplayNormal);
    return row;
  }

  // The model's queued change notice reaches the rows.
  static void Settle() { QCoreApplication::processEvents(); }

  TPlugin* InsertLeveler(slotIndex_t index)
  {
    return section->InsertPluginByKey(index, LevelerPluginRef().GetKey());
  }

  // The data a row of this process drags for the slot.
  static std::unique_ptr<QMimeData> SlotData(QByteArray const& index, bool thisProcess = true)
  {
    std::unique_ptr<QMimeData> data(thisProcess ? new TMimeData : new QMimeData);
    data->setData(QString::fromLatin1(kSlotMimeType), index);
    data->setData(QString::fromLatin1(kSlotProcessMimeType),
                  IntToByteArray(static_cast<int>(QCoreApplication::applicationPid())));
    return data;
  }

  // A drop on the row as the system delivers it: the enter, the drop, then the posted second pass.
  static void DropOn(TSlot* row, QMimeData const* data)
  {
    QPoint const at(50, 10);
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &enter);
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &drop);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // The user presses on the row and moves the mouse far enough to drag it.
  static void StartDrag(TSlot* row)
  {
    QPoint const from(40, 10);
    QPoint const to(from.x() + 3 * QApplication::startDragDistance(), 10);
    QMouseEvent press(QEvent::MouseButtonPress, from, row->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(row, &press);
    QMouseEvent move(QEvent::MouseMove, to, row->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(row, &move);
  }

  // Runs the menu the row opens: once it is up, activates the entry with the data or text (it must
  // be there and enabled) and records the entries' texts.
  void ChooseInNextMenu(QByteArray const& data)
  {
    WhenShown<QMenu>([this, data](QMenu* menu) { Choose(menu, data); });
  }

  void Choose(QMenu* menu, QByteArray const& data)
  {
    shownMenuEntries.clear();
    QAction* chosen = nullptr;
    std::function<void(QMenu*)> scan = [&](QMenu* m)
    {
      for (QAction* action : m->actions())
      {
        if (action->menu())
          scan(action->menu());
        else if (!qobject_cast<QWidgetAction*>(action) && !action->isSeparator())
        {
          shownMenuEntries << action->text();
          if (action->data().toByteArray() == data || (!data.isEmpty() && action->text().toUtf8() == data))
            chosen = action;
        }
      }
    };
    scan(menu);
    if (!chosen || !chosen->isEnabled())
    {
      ADD_FAILURE() << data.constData() << " cannot be chosen";
      menu->close();
      return;
    }
    // As the user does: into the sub-menu that holds the entry, then Return on it.
    QMenu* holder = menu;
    for (QAction* action : menu->actions())
    {
      if (action->menu() && action->menu()->actions().contains(chosen))
      {
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Right);
        holder = action->menu();
      }
    }
    holder->setActiveAction(chosen);
    QTest::keyClick(holder, Qt::Key_Return);
  }

  // The folder of the plug-in's own presets, as the presets menu finds it.
  static QString UserPresetFolder(TPlugin const& plugin)
  {
    TPluginInfo info;
    g_audioEngine->FindRegistered(plugin.ref, &info);
    return GetPluginPresetFolder(plugin.ref.GetName(), info.vendor, false, plugin.ref.GetKind(), false)
        .qString();
  }

  std::vector<std::unique_ptr<TSlot>> rows;
  QStringList shownMenuEntries;
};

// What the row paints in its middle: the frame's fill of the slot background.
QRgb BackgroundAt(TSlot* row)
{
  return row->grab().toImage().pixel(row->width() / 2, row->height() / 2);
}

// The frame's fill laid over the row's window colour, as the row paints it.
QRgb FrameFill(TSlot* row, int frame)
{
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(row->palette().color(QPalette::Window));
  QImage const frames = Pixmap(QStringLiteral("mastersection/slots")).toImage();
  {
    QPainter p(&image);
    p.drawImage(QPoint(0, 0), frames,
                QRect(frames.width() / 2, frame * frames.height() / 4 + frames.height() / 8, 1, 1));
  }
  return image.pixel(0, 0);
}

bool SameColour(QRgb a, QRgb b)
{
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
         std::abs(qBlue(a) - qBlue(b)) <= 2;
}
} // namespace

TEST(MasterSectionSlotKinds, ByNamePrefixAndByIndex)
{
  struct
  {
    char const* name;
    ESlotKind kind;
  } const names[] = {{"m_effectSlot", ESlotKindEffect},
                     {"m_effectSlot3", ESlotKindEffect},
                     {"m_finalProcessingSlot", ESlotKindFinalProcessing},
                     {"m_resamplingSlot", ESlotKindResampling},
                     {"m_playbackProcessingSlot2", ESlotKindPlaybackProcessing},
                     {"M_effectSlot", ESlotKindNone},
                     {"effectSlot", ESlotKindNone},
                     {"", ESlotKindNone}};
  for (auto const& c : names)
    EXPECT_EQ(c.kind, SlotKindOfName(QString::fromLatin1(c.name))) << c.name;

  struct
  {
    slotIndex_t index;
    bool valid;
    bool effect;
    int kind;
  } const indexes[] = {{-1, false, false, 0},
                       {0, true, true, 1},
                       {3, true, true, 1},
                       {4, true, false, 2},
                       {5, false, false, 0}};
  for (auto const& c : indexes)
  {
    EXPECT_EQ(c.valid, IsValidSlot(c.index)) << c.index;
    EXPECT_EQ(c.effect, IsEffectSlot(c.index)) << c.index;
    EXPECT_EQ(c.kind, MasterSectionSlotKind(c.index)) << c.index;
  }
}

TEST_F(TSlotRowTest, EachKindBuildsItsChildrenWhenNamed)
{
  TSlot unnamed;
  EXPECT_EQ(nullptr, unnamed.findChild<QLabel*>("NameLabel"));

  TSlot* effect = Row(QStringLiteral("m_effectSlot0"), 0);
  EXPECT_EQ(ESlotKindEffect, effect->Kind());
  for (QToolButton* button :
       {effect->findChild<QToolButton*>("BypassButton"), effect->findChild<QToolButton*>("SoloButton"),
        effect->findChild<QToolButton*>("OptionsButton"), effect->findChild<QToolButton*>("PresetsButton")})
    ASSERT_NE(nullptr, button);
  EXPECT_EQ(nullptr, effect->findChild<QToolButton*>("PreferredRateButton"));
  EXPECT_EQ(nullptr, effect->SampleRateCombo());
  EXPECT_EQ(QStringLiteral("Bypass Processing"), effect->findChild<QToolButton*>("BypassButton")->toolTip());
  EXPECT_EQ(QStringLiteral("Solo (Bypass)"), effect->findChild<QToolButton*>("SoloButton")->toolTip());
  EXPECT_EQ(QStringLiteral("Presets"), effect->findChild<QToolButton*>("PresetsButton")->toolTip());
  EXPECT_EQ(20, effect->height());
  EXPECT_EQ(200, effect->minimumSizeHint().width());

  TSlot* final = Row(QStringLiteral("m_finalProcessingSlot"), 3);
  EXPECT_EQ(ESlotKindFinalProcessing, final->Kind());
  EXPECT_NE(nullptr, final->findChild<QToolButton*>("BypassButton"));
  EXPECT_EQ(nullptr, final->findChild<QToolButton*>("SoloButton"));

  TSlot* resampling = Row(QStringLiteral("m_resamplingSlot"), 4);
  EXPECT_EQ(ESlotKindResampling, resampling->Kind());
  EXPECT_NE(nullptr, resampling->findChild<QToolButton*>("PreferredRateButton"));
  EXPECT_NE(nullptr, resampling->SampleRateCombo());
  EXPECT_EQ(nullptr, resampling->findChild<QToolButton*>("BypassButton"));
  EXPECT_EQ(nullptr, resampling->findChild<QToolButton*>("OptionsButton"));
  EXPECT_EQ(nullptr, resampling->findChild<QToolButton*>("PresetsButton"));
}

TEST_F(TSlotRowTest, ShowsThePluginAndItsButtonsReachTheModel)
{
  TSlot* row = Row(QStringLiteral("m_effectSlot0"), 0);
  EXPECT_TRUE(row->findChild<QLabel*>("NameLabel")->text().isEmpty());
  EXPECT_FALSE(row->findChild<QToolButton*>("BypassButton")->isEnabled());
  ASSERT_NE(nullptr, InsertLeveler(0));
  Settle();
  EXPECT_EQ(QStringLiteral("Leveler"), row->findChild<QLabel*>("NameLabel")->text());
  ASSERT_TRUE(row->findChild<QToolButton*>("BypassButton")->isEnabled());

  QTest::mouseClick(row->findChild<QToolButton*>("BypassButton"), Qt::LeftButton);
  EXPECT_TRUE(section->IsSlotBypassed(0));
  Settle();
  EXPECT_TRUE(row->findChild<QToolButton*>("BypassButton")->isChecked());
  QTest::mouseClick(row->findChild<QToolButton*>("BypassButton"), Qt::LeftButton);
  EXPECT_FALSE(section->IsSlotBypassed(0));
}

TEST_F(TSlotRowTest, BackgroundFramesFollowTheSlotAndTheMasterSection)
{
  ASSERT_FALSE(Pixmap(QStringLiteral("mastersection/slots")).isNull());
  ASSERT_EQ(80, Pixmap(QStringLiteral("mastersection/slots")).height());
  // One editor window per plug-in: the row's frame follows its editor alone.
  SetPluginUiSelection(EPluginUiSelectionWindows);
  TSlot* row = Row(QStringLiteral("m_effectSlot0"), 0);
  row->SetMasterSectionOn(true);
  // The four frames differ, so the pixel tells which one is painted.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      ASSERT_FALSE(SameColour(FrameFill(row, a), FrameFill(row, b))) << a << " " << b;

  auto expectFrame = [&](int frame, char const* what)
  {
    EXPECT_EQ(frame, row->BackgroundFrame()) << what;
    EXPECT_TRUE(SameColour(FrameFill(row, frame), BackgroundAt(row)))
        << what << std::hex << " " << FrameFill(row, frame) << " " << BackgroundAt(row);
  };
  expectFrame(0, "empty");
  // Inserted quietly, its editor not shown.
  ASSERT_NE(nullptr, Insert(0, QStringLiteral("Echo"), true, false));
  Settle();
  expectFrame(1, "plug-in on");
  section->ShowSlotWindow(0, true);
  ASSERT_TRUE(section->IsSlotWindowVisible(0));
  Settle();
  expectFrame(2, "editor showing");
  section->ShowSlotWindow(0, false);
  section->SetSlotActive(0, false);
  Settle();
  expectFrame(0, "switched off");
  section->SetSlotActive(0, true);
  row->SetDisplayState(TSlot::kDisplayAddPlaceholder);
  expectFrame(0, "placeholder");
  row->SetDisplayState(TSlot::kDisplayNormal);
  expectFrame(1, "plug-in on again");
  row->SetMasterSectionOn(false);
  expectFrame(3, "Master Section off");
  // The name is in the disabled colour while the Master Section is off.
  EXPECT_EQ(row->palette().color(QPalette::Disabled, QPalette::WindowText),
            row->findChild<QLabel*>("NameLabel")->palette().color(QPalette::Active, QPalette::WindowText));
}

TEST_F(TSlotRowTest, TheNameIsBracketedWhileLockedAndTheSoloButtonReachesTheModel)
{
  TSlot* row = Row(QStringLiteral("m_effectSlot1"), 1);
  ASSERT_NE(nullptr, InsertLeveler(1));
  Settle();
  EXPECT_EQ(QStringLiteral("Leveler"), row->NameText());
  section->SetSlotLocked(1, true);
  Settle();
  EXPECT_EQ(QStringLiteral("[Leveler]"), row->findChild<QLabel*>("NameLabel")->text());
  EXPECT_EQ(QStringLiteral("Leveler"), row->NameText());
  section->SetSlotLocked(1, false);
  Settle();
  EXPECT_EQ(QStringLiteral("Leveler"), row->findChild<QLabel*>("NameLabel")->text());

  QTest::mouseClick(row->findChild<QToolButton*>("SoloButton"), Qt::LeftButton);
  EXPECT_TRUE(section->IsSoloSlot(1));
  Settle();
  EXPECT_TRUE(row->findChild<QToolButton*>("SoloButton")->isChecked());
  QTest::mouseClick(row->findChild<QToolButton*>("SoloButton"), Qt::LeftButton);
  EXPECT_FALSE(section->IsSoloSlot(0) || section->IsSoloSlot(1) || section->IsSoloSlot(2) ||
               section->IsSoloSlot(3));

  // Control-click on the name switches the plug-in off and on.
  QTest::mouseClick(row->findChild<QLabel*>("NameLabel"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(section->IsSlotActive(1));
  Settle();
  EXPECT_FALSE(row->findChild<QToolButton*>("BypassButton")->isEnabled());
  QTest::mouseClick(row->findChild<QLabel*>("NameLabel"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(section->IsSlotActive(1));

  // A pane header's bypass button bypasses the slot too.
  QToolButton header;
  header.setCheckable(true);
  row->ConnectExternalBypass(&header);
  header.click();
  EXPECT_TRUE(section->IsSlotBypassed(1));
}

TEST_F(TSlotRowTest, RowsWithoutIndexOrModelIgnoreEveryRequest)
{
  ASSERT_NE(nullptr, InsertLeveler(0));
  TSlot* unplaced = Row(QStringLiteral("m_effectSlot0"), -1);
  unplaced->_Bypass(true);
  unplaced->_Solo(true);
  unplaced->_Lock(true);
  unplaced->RemovePlugin();
  unplaced->_Drop(SlotData(IntToByteArray(0)).get());
  EXPECT_FALSE(section->IsSlotBypassed(0));
  EXPECT_FALSE(section->IsSoloSlot(0) || section->IsSoloSlot(1) || section->IsSoloSlot(2) ||
               section->IsSoloSlot(3));
  EXPECT_FALSE(section->IsSlotLocked(0));
  EXPECT_NE(nullptr, section->GetSlotPlugin(0));

  g_masterSection = nullptr;
  TSlot* orphan = Row(QStringLiteral("m_effectSlot0"), 0);
  g_masterSection = section.get();
  orphan->_Bypass(true);
  orphan->RemovePlugin();
  EXPECT_TRUE(orphan->findChild<QLabel*>("NameLabel")->text().isEmpty());
  EXPECT_FALSE(section->IsSlotBypassed(0));
  EXPECT_NE(nullptr, section->GetSlotPlugin(0));
}

TEST_F(TSlotRowTest, TheOptionsButtonsMenuPutsLevelerIntoTheSlot)
{
  TSlot* row = Row(QStringLiteral("m_effectSlot2"), 2);
  row->SetDisplayState(TSlot::kDisplayAddPlaceholder);
  ASSERT_TRUE(row->findChild<QToolButton*>("OptionsButton")->isVisible());
  EXPECT_EQ(QStringLiteral("Add Effect"), row->findChild<QToolButton*>("OptionsButton")->toolTip());
  EXPECT_FALSE(row->findChild<QLabel*>("NameLabel")->isVisible());
  ChooseInNextMenu(LevelerPluginRef().GetKey());
  QTest::mousePress(row->findChild<QToolButton*>("OptionsButton"), Qt::LeftButton);
  QTest::mouseRelease(row->findChild<QToolButton*>("OptionsButton"), Qt::LeftButton);
  ASSERT_NE(nullptr, section->GetSlotPlugin(2));
  EXPECT_EQ(QStringLiteral("Leveler"), section->GetSlotPlugin(2)->ref.GetName());
  // In its vendor's folder, named after its category there when the folder is small.
  EXPECT_FALSE(shownMenuEntries.filter(QRegExp(QStringLiteral("^(\\w+: )?Leveler$"))).isEmpty())
      << shownMenuEntries.join(QLatin1Char(',')).toStdString();

  row->SetDisplayState(TSlot::kDisplayNormal);
  Settle();
  EXPECT_EQ(QStringLiteral("Effect Options"), row->findChild<QToolButton*>("OptionsButton")->toolTip());
  EXPECT_FALSE(row->findChild<QToolButton*>("OptionsButton")->isVisible());
  // A right click on the name opens the same menu; its "Remove Plug-in" empties the slot.
  ChooseInNextMenu("RemovePlugin");
  QTest::mouseClick(row->findChild<QLabel*>("NameLabel"), Qt::RightButton);
  EXPECT_EQ(nullptr, section->GetSlotPlugin(2));
}

TEST_F(TSlotRowTest, ALeftClickOnTheNameOpensAndClosesTheEditor)
{
  SetPluginUiSelection(EPluginUiSelectionWindows);
  TSlot* row = Row(QStringLiteral("m_effectSlot0"), 0);
  ASSERT_NE(nullptr, Insert(0, QStringLiteral("Echo"), true, false));
  Settle();
  ASSERT_FALSE(section->IsSlotWindowVisible(0));
  QTest::mouseClick(row->findChild<QLabel*>("NameLabel"), Qt::LeftButton);
  EXPECT_TRUE(section->IsSlotWindowVisible(0));
  QTest::mouseClick(row->findChild<QLabel*>("NameLabel"), Qt::LeftButton);
  EXPECT_FALSE(section->IsSlotWindowVisible(0));
}

TEST_F(TSlotRowTest, TheResamplingRowShowsOffTheDeviceRateOrTheChosenRate)
{
  TAudioStreamingConfig config;
  TAudioStreamingConfig* const saved = g_audioStreamingConfig;
  g_audioStreamingConfig = &config;
  TSlot* row = Row(QStringLiteral("m_resamplingSlot"), 4);
  struct
  {
    EResampling mode;
    int preferred;
    char const* label; // null: the combo box shows instead
  } const cases[] = {{EResamplingOff, 44100, "Off"},
                     {EResamplingDevice, 44100, "44 100 Hz"},
                     {EResamplingDevice, 96000, "96 000 Hz"},
                     {EResamplingChosen, 44100, nullptr},
                     {EResamplingOff, 48000, "Off"}};
  for (auto const& c : cases)
  {
    config.preferredSampleRate = c.preferred;
    section->SetResampling(c.mode, 48000);
    row->SetSampleRate(48000);
    Settle();
    if (c.label)
    {
      EXPECT_TRUE(row->findChild<QLabel*>("NameLabel")->isVisible()) << c.label;
      EXPECT_EQ(QString::fromLatin1(c.label), row->findChild<QLabel*>("NameLabel")->text());
      EXPECT_FALSE(row->SampleRateCombo()->isVisible()) << c.label;
    }
    else
    {
      EXPECT_FALSE(row->findChild<QLabel*>("NameLabel")->isVisible());
      ASSERT_TRUE(row->SampleRateCombo()->isVisible());
      EXPECT_TRUE(row->SampleRateCombo()->isEnabled());
      EXPECT_EQ(48000, GetSelectedSampleRate(row->SampleRateCombo()));
    }
    EXPECT_EQ(c.mode == EResamplingDevice, row->findChild<QToolButton*>("PreferredRateButton")->isChecked())
        << c.mode;
  }
  // The preferred-rate button switches between the device's rate and the chosen one.
  section->SetResampling(EResamplingChosen, 48000);
  row->SetSampleRate(48000);
  row->findChild<QToolButton*>("PreferredRateButton")->click();
  EXPECT_EQ(EResamplingDevice, section->GetResampling());
  row->findChild<QToolButton*>("PreferredRateButton")->click();
  EXPECT_EQ(EResamplingChosen, section->GetResampling());
  // The resampling row has no plug-in menu.
  row->ShowPluginMenu(QRect(0, 0, -1, -1));
  EXPECT_EQ(nullptr, QApplication::activePopupWidget());
  g_audioStreamingConfig = saved;
}

TEST_F(TSlotRowTest, ARowDroppedOnAnotherMovesThePlugInThere)
{
  TSlot* first = Row(QStringLiteral("m_effectSlot0"), 0);
  TSlot* second = Row(QStringLiteral("m_effectSlot1"), 1);
  TPlugin* const leveler = InsertLeveler(0);
  ASSERT_NE(nullptr, leveler);
  Settle();
  // The drag's data carries the source slot; the system drops it on the second row.
  QByteArray dragged;
  TDrag::TExecHook const previous = TDrag::SetExecHook(
      [&](QDrag& drag)
      {
        dragged = drag.mimeData()->data(QString::fromLatin1(kSlotMimeType));
        DropOn(second, drag.mimeData());
        return Qt::MoveAction;
      });
  {
    TMessageRecorder recorder(0);
    StartDrag(first);
    EXPECT_TRUE(recorder.texts.isEmpty());
  }
  TDrag::SetExecHook(previous);
  EXPECT_EQ(IntToByteArray(0), dragged);
  EXPECT_EQ(nullptr, section->GetSlotPlugin(0));
  EXPECT_EQ(leveler, section->GetSlotPlugin(1));
  Settle();
  EXPECT_EQ(QStringLiteral("Leveler"), second->NameText());
  EXPECT_TRUE(first->findChild<QLabel*>("NameLabel")->text().isEmpty());
}

TEST_F(TSlotRowTest, DropsFromAnotherProcessOrWithABadIndexAreIgnored)
{
  TSlot* target = Row(QStringLiteral("m_effectSlot1"), 1);
  TPlugin* const leveler = InsertLeveler(0);
  ASSERT_NE(nullptr, leveler);
  std::unique_ptr<QMimeData> foreign = SlotData(IntToByteArray(0), false);
  foreign->removeFormat(QString::fromLatin1(kSlotProcessMimeType));
  std::unique_ptr<QMimeData> otherPid = SlotData(IntToByteArray(0));
  otherPid->setData(QString::fromLatin1(kSlotProcessMimeType),
                    IntToByteArray(static_cast<int>(QCoreApplication::applicationPid()) + 1));
  std::unique_ptr<QMimeData> const bad[] = {std::move(foreign),
                                            std::move(otherPid),
                                            SlotData(IntToByteArray(5)),
                                            SlotData(IntToByteArray(-1)),
                                            SlotData(IntToByteArray(1 << 20)),
                                            SlotData(QByteArray("0")),
                                            SlotData(QByteArray())};
  for (auto const& data : bad)
  {
    DropOn(target, data.get());
    EXPECT_EQ(leveler, section->GetSlotPlugin(0));
    EXPECT_EQ(nullptr, section->GetSlotPlugin(1));
  }
  // The same drop from this process moves it.
  DropOn(target, SlotData(IntToByteArray(0)).get());
  EXPECT_EQ(leveler, section->GetSlotPlugin(1));
}

TEST_F(TSlotRowTest, ARowReleasedOutsideTheWindowAsksBeforeItsPlugInGoes)
{
  TWindow window;
  window.resize(400, 200);
  window.move(0, 0);
  rows.emplace_back(new TSlot(&window));
  TSlot* row = rows.back().get();
  row->setObjectName(QStringLiteral("m_effectSlot0"));
  row->SetIndex(0);
  row->setGeometry(10, 10, 300, 20);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_NE(nullptr, InsertLeveler(0));
  Settle();
  TDrag::TExecHook const previous = TDrag::SetExecHook([](QDrag&) { return Qt::IgnoreAction; });

  // Released over the window but on no row: nothing happens and nothing is asked.
  QCursor::setPos(window.mapToGlobal(QPoint(200, 150)));
  ASSERT_TRUE(IsValidSlot(0));
  {
    TMessageRecorder recorder(0);
    StartDrag(row);
    EXPECT_TRUE(recorder.texts.isEmpty());
    EXPECT_NE(nullptr, section->GetSlotPlugin(0));
  }
  // Released outside: the question names the plug-in; Cancel keeps it, OK removes it.
  QCursor::setPos(window.mapToGlobal(QPoint(3000, 3000)));
  QString const question = QStringLiteral("Remove the plug-in \"Leveler\" from the Master Section?");
  {
    TMessageRecorder recorder(1);
    StartDrag(row);
    EXPECT_EQ(QStringList({question}), recorder.texts);
    EXPECT_NE(nullptr, section->GetSlotPlugin(0));
  }
  {
    TMessageRecorder recorder(0);
    StartDrag(row);
    EXPECT_EQ(QStringList({question}), recorder.texts);
    EXPECT_EQ(nullptr, section->GetSlotPlugin(0));
  }
  // An empty slot has nothing to drag.
  {
    TMessageRecorder recorder(0);
    StartDrag(row);
    EXPECT_TRUE(recorder.texts.isEmpty());
  }
  TDrag::SetExecHook(previous);
  rows.clear();
}

TEST_F(TSlotRowTest, TheCurrentSlotIsThePluginWindowsWhileItShowsOne)
{
  ASSERT_NE(nullptr, InsertLeveler(2));
  TPluginWindow window;
  EXPECT_EQ(1, CurrentSlot(1, nullptr));
  EXPECT_EQ(1, CurrentSlot(1, &window));
  window.SetPlugin(section->GetSlotPlugin(2));
  EXPECT_EQ(section->GetSlotPlugin(2), window.GetPlugin());
  EXPECT_EQ(2, CurrentSlot(1, &window));
  // A plug-in that is in no slot any more.
  TPlugin stray;
  window.SetPlugin(&stray);
  EXPECT_EQ(1, CurrentSlot(1, &window));
}

TEST_F(TSlotRowTest, ThePresetMenuAppliesAPresetFileAndSavesOne)
{
  TSlot* row = Row(QStringLiteral("m_effectSlot0"), 0);
  TPlugin* const plugin = InsertLeveler(0);
  ASSERT_NE(nullptr, plugin);
  // The left volume in dB, as the element itself answers a read.
  auto leftDb = [plugin]
  {
    TLevelerOpcodes read;
    plugin->GetOpcodes(read.GetRef(), TOpcodes::ETargetAll);
    return read.GetParameter(0);
  };
  Settle();
  // A preset file with the left channel at -6 dB, as "Save As..." writes it.
  MasterSection::TPluginPreset preset(QStringLiteral("Leveler"), UserPresetFolder(*plugin), false);
  TLevelerOpcodes values;
  values.SetParameter(0, -6.0);
  plugin->SetOpcodes(values.GetRef(), TOpcodes::ETargetAll);
  ASSERT_NEAR(-6.0, leftDb(), 1e-4);
  preset.SetPlugin(plugin);
  ASSERT_TRUE(preset.CaptureFromPlugin());
  QDir().mkpath(preset.GetRootFolder().qString());
  ASSERT_TRUE(preset.Save(preset.AbsoluteFileNameFromRelative(QStringLiteral("Quieter.dat"))));
  values.SetParameter(0, 0.0);
  plugin->SetOpcodes(values.GetRef(), TOpcodes::ETargetAll);
  ASSERT_NEAR(0.0, leftDb(), 1e-6);

  // The presets button shows while the mouse is over a used row; its menu lists the file.
  QEvent enter(QEvent::HoverEnter);
  QCoreApplication::sendEvent(row, &enter);
  ASSERT_TRUE(row->findChild<QToolButton*>("PresetsButton")->isVisible());
  ChooseInNextMenu("Quieter");
  QTest::mousePress(row->findChild<QToolButton*>("PresetsButton"), Qt::LeftButton);
  QTest::mouseRelease(row->findChild<QToolButton*>("PresetsButton"), Qt::LeftButton);
  EXPECT_NEAR(-6.0, leftDb(), 1e-4);
  EXPECT_TRUE(shownMenuEntries.contains(QStringLiteral("Save Preset As...")));
  EXPECT_FALSE(row->findChild<QToolButton*>("PresetsButton")->isVisible());
}

TEST_F(TSlotRowTest, FocusMarksTheRowAndAnnouncesItsSlot)
{
  // Two rows in one window whose keyboard focus starts elsewhere.
  QWidget panel;
  auto* layout = new QVBoxLayout(&panel);
  auto* other = new QLineEdit(&panel);
  layout->addWidget(other);
  TSlot* rows[2];
  for (int i = 0; i < 2; ++i)
  {
    rows[i] = new TSlot(&panel);
    rows[i]->setObjectName(QStringLiteral("m_effectSlot%1").arg(i));
    rows[i]->SetIndex(i);
    layout->addWidget(rows[i]);
  }
  TSlot* const first = rows[0];
  TSlot* const second = rows[1];
  panel.resize(300, 80);
  panel.show();
  panel.activateWindow();
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  std::vector<slotIndex_t> focused;
  for (TSlot* row : {first, second})
    QObject::connect(row, &TSlot::SignalFocusedSlot, [&focused](slotIndex_t i) { focused.push_back(i); });
  EXPECT_FALSE(first->IsFocused());
  first->SetFocused(true);
  EXPECT_TRUE(first->IsFocused());
  // Asking again changes nothing and announces nothing.
  first->SetFocused(true);
  EXPECT_EQ(std::vector<slotIndex_t>({0}), focused);
  first->SetFocused(false);
  EXPECT_FALSE(first->IsFocused());
  EXPECT_EQ(std::vector<slotIndex_t>({0}), focused);

  // A click gives the row the keyboard focus, which marks it.
  QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
  EXPECT_TRUE(second->IsFocused());
  EXPECT_EQ(std::vector<slotIndex_t>({0, 1}), focused);
}

TEST_F(TSlotRowTest, HidingTheRowHidesTheEditorWhenAskedAndShowingItBringsItBack)
{
  SetPluginUiSelection(EPluginUiSelectionWindows);
  TSlot* row = Row(QStringLiteral("m_effectSlot0"), 0);
  ASSERT_NE(nullptr, Insert(0, QStringLiteral("Echo"), true, false));
  section->ShowSlotWindow(0, true);
  ASSERT_TRUE(section->IsSlotWindowVisible(0));
  bool const saved = GetMasterSectionOptions()->HidePluginsWithMasterSection;

  GetMasterSectionOptions()->HidePluginsWithMasterSection = false;
  row->hide();
  row->show();
  EXPECT_TRUE(section->IsSlotWindowVisible(0));

  GetMasterSectionOptions()->HidePluginsWithMasterSection = true;
  row->hide();
  EXPECT_FALSE(section->IsSlotWindowVisible(0));
  row->show();
  EXPECT_TRUE(section->IsSlotWindowVisible(0));
  // An editor that was closed while the row was shown stays closed across a hide and show.
  section->ShowSlotWindow(0, false);
  row->hide();
  row->show();
  EXPECT_FALSE(section->IsSlotWindowVisible(0));
  GetMasterSectionOptions()->HidePluginsWithMasterSection = saved;
}

TEST_F(TSlotRowTest, SaveAsInThePresetMenuWritesTheCurrentParameters)
{
  TSlot* row = Row(QStringLiteral("m_effectSlot0"), 0);
  TPlugin* const plugin = InsertLeveler(0);
  ASSERT_NE(nullptr, plugin);
  TLevelerOpcodes values;
  values.SetParameter(0, -12.0);
  plugin->SetOpcodes(values.GetRef(), TOpcodes::ETargetAll);
  Settle();

  // Once "Save As..." asks for the name, the user types one and confirms.
  QString asked;
  WhenShown<QInputDialog>(
      [&asked](QInputDialog* dialog)
      {
        asked = dialog->labelText();
        dialog->setTextValue(QStringLiteral("Much Quieter"));
        dialog->accept();
      });
  ChooseInNextMenu("Save Preset As...");
  row->ShowPresetMenu(QRect(0, 0, -1, -1));
  EXPECT_FALSE(asked.isEmpty());

  MasterSection::TPluginPreset saved(QStringLiteral("Leveler"), UserPresetFolder(*plugin), false);
  TFileName const file = saved.AbsoluteFileNameFromRelative(QStringLiteral("Much Quieter.dat"));
  ASSERT_TRUE(saved.Load(file, true, 0, false)) << file.qString().toStdString();
  ASSERT_NE(nullptr, saved.GetParameterSet());
  TLevelerOpcodes loaded;
  ApplyParameters(const_cast<TConfig*>(saved.GetParameterSet()), &loaded);
  EXPECT_FLOAT_EQ(-12.0f, loaded.values[0]);
}

TEST_F(TSlotRowTest, InTheChainWindowAClickOnTheNameShowsTheSlotsTab)
{
  TTestPluginWindow chain;
  s_chain = &chain;
  SetSharedChainWindowMaker(&MakeChain);
  SetPluginUiSelection(EPluginUiSelectionChain);
  TSlot* row = Row(QStringLiteral("m_effectSlot1"), 1);
  ASSERT_NE(nullptr, Insert(1, QStringLiteral("Chained Fx"), true, false));
  Settle();
  std::vector<slotIndex_t> tabs;
  std::vector<slotIndex_t> focused;
  QObject::connect(row, &TSlot::SignalShowTab, [&tabs](slotIndex_t i) { tabs.push_back(i); });
  QObject::connect(row, &TSlot::SignalFocusedSlot, [&focused](slotIndex_t i) { focused.push_back(i); });

  QTest::mouseClick(row->findChild<QLabel*>("NameLabel"), Qt::LeftButton);
  EXPECT_EQ(std::vector<slotIndex_t>({1}), tabs);
  // The click also gives the row the keyboard focus, which announces the slot as well.
  ASSERT_FALSE(focused.empty());
  EXPECT_EQ(std::vector<slotIndex_t>(focused.size(), 1), focused);
  EXPECT_TRUE(section->IsSlotWindowVisible(1));
  // The editor shows in the chain window; the row marks it while it is the focused one.
  row->SetFocused(true);
  EXPECT_EQ(2, row->BackgroundFrame());
  row->SetFocused(false);
  EXPECT_EQ(1, row->BackgroundFrame());

  // The chain window shows another slot's tab: the click only asks for this tab.
  chain.selectedTab = 3;
  ASSERT_FALSE(section->IsSlotWindowVisible(1));
  QTest::mouseClick(row->findChild<QLabel*>("NameLabel"), Qt::LeftButton);
  EXPECT_EQ(std::vector<slotIndex_t>({1, 1}), tabs);
  EXPECT_TRUE(chain.visible);
  EXPECT_EQ(3, chain.selectedTab);

  section->HideChainWindow();
  s_chain = nullptr;
}

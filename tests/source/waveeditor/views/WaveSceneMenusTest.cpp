// The context menus of an audio file pane, offscreen, with a main workspace: a right press on the
// marker line opens the insert-marker menu with the clicked frame pending while it runs, and on the
// waveform the selection menu. Each menu is closed from the event loop it runs.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/ShownWaveView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace
{
class WaveSceneMenusTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("2"); }
  void SetUp() override
  {
    workspace = new TMainWorkspace;
    for (char const* name : {"ActInsertGenericMarker", "ActCopyWave", "ActLevelRulerDB", "ActLevelRulerDB2"})
    {
      auto* const action = new QAction(QString::fromLatin1(name), workspace);
      action->setObjectName(QString::fromLatin1(name));
      workspace->GetActionRegistry().Register(name, action, [](QAction&) {});
    }
    OpenShown(0);
  }
  void TearDown() override
  {
    TShownWaveSuite::TearDown();
    delete workspace;
  }

  // Right-presses at the point; what the menu that opened offered (empty when none opened), and
  // where the document put a new marker while it ran.
  std::string RightPress(QPoint const& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    return RightPressOn(scene, point, modifiers);
  }
  std::string RightPressOn(QWidget* widget, QPoint const& point,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    std::string shown;
    pendingWhileOpen = -2;
    QTimer::singleShot(0,
                       [&]
                       {
                         auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         if (!menu)
                           return;
                         for (QAction const* action : menu->actions())
                           if (!action->isSeparator())
                             shown += action->objectName().toStdString() + " ";
                         pendingWhileOpen = document->GetNewMarkerPosition();
                         menu->close();
                       });
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::RightButton,
                      Qt::RightButton, modifiers);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), Qt::RightButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
    return shown;
  }

  TMainWorkspace* workspace = nullptr;
  frame_t pendingWhileOpen = -2;
};
} // namespace

TEST_F(WaveSceneMenusTest, EachPartOfTheSceneOpensItsMenu)
{
  TWaveSceneLayout const& layout = scene->GetLayout();
  int const x = 300;
  QPoint const markerLine(x, MarkerLineRect(layout).top() + 1);
  EXPECT_EQ(RightPress(markerLine), "ActInsertGenericMarker ");
  EXPECT_EQ(pendingWhileOpen, scene->PixelToFrame(x));
  EXPECT_EQ(document->GetNewMarkerPosition(), document->GetCursorPosition());

  // The selection menu ends with its submenu of copies.
  EXPECT_EQ(RightPress(QPoint(x, layout.m_channelTop[0] + 5)), "ActCopyWave  ");
  EXPECT_EQ(pendingWhileOpen, document->GetCursorPosition());

  // No press on the scene leaves a gesture behind.
  EXPECT_EQ(TMouseObserver::Of(scene)->GetAction(), nullptr);
}

TEST_F(WaveSceneMenusTest, TheLevelRulerOpensTheMenuOfItsPane)
{
  RegisterProgramMenuSeedTables();
  for (TWaveControl* const pane : {view->GetMainControl(), view->GetOverviewControl()})
  {
    if (!pane)
      continue;
    TLevelRuler* const ruler = pane->GetLevelRuler();
    ASSERT_TRUE(ruler);
    EXPECT_EQ(RightPressOn(ruler, QPoint(ruler->width() / 2, ruler->height() / 2)),
              pane->IsOverview() ? "ActLevelRulerDB2 " : "ActLevelRulerDB ");
    // The menu started no zoom gesture.
    EXPECT_EQ(TMouseObserver::Of(ruler)->GetAction(), nullptr);
  }
  ClearSeedTables();
}

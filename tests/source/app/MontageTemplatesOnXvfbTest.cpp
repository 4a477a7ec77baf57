// Montage templates as a user makes and uses one on a real X server (run by the test
// "MontageTemplatesOnXvfb" under xvfb-run, without GL): a montage of three named tracks opened
// through the command line, its command "Save as Template..." answered in its dialog (the name typed,
// Save), then Ctrl+N, Audio Montage > From Template, the template picked in the list and Create with
// the X server's own mouse: a new untitled montage of the template's tracks shows. The screenshots
// MontageTemplatesOnXvfb-dialog.png, MontageTemplatesOnXvfb-new.png (the New page's list) and
// MontageTemplatesOnXvfb.png are kept. Skipped on other
// platforms.
#include "platform/ambrel/DocumentTemplates.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSaveMode.h"
#include "platform/ambrel/TView.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/montage/ui/TMontageTemplateDialog.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "support/MainWindowHarness.h"
#include "support/TScopedConfigHome.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
QList<TMontage*> Montages()
{
  return TMainWindowHarness::DocumentsOf<TMontage>();
}

QStringList TrackNames(TMontage const& montage)
{
  QStringList names;
  for (int i = 0; i < montage.GetTrackCount(); ++i)
    names << montage.GetTrack(i)->m_name;
  return names;
}
} // namespace

TEST(MontageTemplatesOnXvfb, TheOpenMontageSavedAsATemplateMakesANewMontageOfItsTracks)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  QTemporaryDir folder;
  QString const path = folder.filePath("band.mon");
  QStringList const names{"Drums", "Bass", "Voice"};
  {
    TMontage montage(TSamplePattern(0x8105, 2, true, 48000), 0, "band");
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    ASSERT_TRUE(montage.InsertNewTrack(1, 2, 0, dispatching));
    ASSERT_TRUE(montage.InsertNewTrack(2, 1, 0, dispatching));
    for (int i = 0; i < names.size(); ++i)
      montage.GetTrack(i)->m_name = names[i];
    TFileName name(path);
    TSaveMode mode(2);
    ASSERT_TRUE(montage.SaveToFile(nullptr, nullptr, name, mode, QString()));
  }

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  ASSERT_EQ(Montages().size(), 1);
  TMontage* const band = Montages().first();
  ASSERT_EQ(TrackNames(*band), names);

  // The command's dialog runs its own loop: the user looks at it, types the name and presses Save.
  bool answered = false;
  std::function<void()> answer = [&]
  {
    auto* const dialog = qobject_cast<TMontageTemplateDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow() || !dialog->m_name->hasFocus())
    {
      QTimer::singleShot(20, answer);
      return;
    }
    QTest::keyClicks(dialog->m_name, "Band: live");
    dialog->repaint();
    TMainWindowHarness::Screenshot("MontageTemplatesOnXvfb-dialog.png");
    answered = true;
    QTest::mouseClick(dialog->m_buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  };
  QTimer::singleShot(0, answer);
  ASSERT_TRUE(harness.Window().GetActionRegistry().TriggerAction("ActSaveAsTemplate"));
  EXPECT_TRUE(answered);
  ASSERT_NE(g_montageFactory, nullptr);
  QList<TDocTemplate> const stored = ListDocTemplates(*g_montageFactory);
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].name, "Band- live");
  EXPECT_TRUE(stored[0].file.qString().startsWith(home.Path()));

  // Ctrl+N, Audio Montage > From Template, the template picked, Create: in the main window again.
  ASSERT_TRUE(harness.Activate());
  auto* const page =
      static_cast<TBackstageNewPage*>(harness.Window().GetBackstageView()->PageOfKind(EBackstageNew));
  ASSERT_NE(page, nullptr);
  TNavigatorMenu* const navigator = page->GetNavigator();
  using TStep = TMainWindowHarness::TStep;
  std::vector<TStep> steps = TMainWindowHarness::ShowNewPageFolder(page, navigator, "AudioMontage");
  steps.insert(
      steps.end(),
      {{[navigator]
        { return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindChildAction(7))); },
        [page] { return page->m_stack->currentWidget() == page->m_menuPage && page->m_list->count() == 1; }},
       {[page]() -> QStringList
        {
          QListWidgetItem* const item = page->m_list->item(0);
          if (!item || item->text() != "Band- live")
            return {};
          return TMainWindowHarness::ClickOn(page->m_list->viewport(),
                                             page->m_list->visualItemRect(item).center());
        },
        [page] { return page->m_list->currentRow() == 0 && page->m_create->isEnabled(); }},
       {nullptr,
        []
        {
          TMainWindowHarness::Screenshot("MontageTemplatesOnXvfb-new.png");
          return true;
        }},
       {[page] { return TMainWindowHarness::ClickOn(page->m_create); },
        [] { return Montages().size() == 2 && !GetViewsOf(Montages().last()).isEmpty(); }}});
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([page] { return !page->isVisible(); }));

  TMontage* const made = Montages().last();
  ASSERT_NE(made, band);
  EXPECT_EQ(TrackNames(*made), names);
  EXPECT_EQ(made->m_sampleRate, 48000);
  EXPECT_FALSE(made->HasUserFileName());
  EXPECT_FALSE(made->IsChanged());
  TView* const view = GetViewsOf(made).value(0);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->isVisible(); }));
  EXPECT_TRUE(harness.IsTabInFront(made->GetTitle())) << made->GetTitle().toStdString();
  TMainWindowHarness::Screenshot("MontageTemplatesOnXvfb.png");
}

// The Save All page on sox-made files: what is listed and checked with and without a tab
// selection, marks that come back after a filter change, documents modified or saved while it is
// shown, Save and Close (and a failed save that closes nothing), a file group's own list, and the
// listing of 500 open documents, timed beside a bare tree widget (figures printed).
#include "BackstageFixture.h"

#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/backstage/TBackstageSaveAllPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>

namespace
{
class BackstageSaveAllPageTest : public BackstageTest
{
protected:
  void TearDown() override
  {
    g_waveDocumentHooks.saveUnderCurrentName = nullptr;
    BackstageTest::TearDown();
  }
  TBackstageSaveAllPage& Page()
  {
    return *static_cast<TBackstageSaveAllPage*>(View().PageOfKind(EBackstageSaveAll));
  }
  // sox writes one short file; the copies come from it.
  QString Source()
  {
    QString const path = folder.filePath(QStringLiteral("source.wav"));
    if (!QFile::exists(path))
      QProcess::execute("sox",
                        {"-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth", "0.01", "sine", "440"});
    return path;
  }
  TWave* Open(QString const& title, bool modified)
  {
    QString const path = folder.filePath(title + QStringLiteral(".wav"));
    if (!QFile::exists(path) && !QFile::copy(Source(), path))
      return nullptr;
    m_workspace->show();
    auto* const wave = qobject_cast<TWave*>(
        OpenProperDocument(g_app->GetDocManager(), m_workspace, TFileName(path),
                           TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr, EVisibilityNormal));
    if (wave && modified)
      wave->_SetChangedStatus(true);
    return wave;
  }
  // The empty list's hint is painted in the middle of the list, in the disabled text colour; the few
  // files listed here stay in the top rows.
  bool HintShown()
  {
    QWidget* const viewport = Page().m_files->viewport();
    QImage const image = viewport->grab().toImage();
    QRgb const hint = viewport->palette().color(QPalette::Disabled, QPalette::Text).rgb();
    for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == hint)
          return true;
    return false;
  }
  QUuid KeyOf(TDocument const* document)
  {
    TFileItem const* const item = GetProject().FindFirstFileItemReferringTo(document);
    return item ? item->GetKey() : QUuid();
  }
  void SelectTabs(QList<TDocument const*> const& documents)
  {
    TEditArea* const area = m_workspace->GetEditArea();
    for (TDocument const* const document : documents)
      if (TFileTabGroup* const group = area->TabGroupOfFileItem(KeyOf(document)))
        group->SetFileItemChecked(KeyOf(document), true);
  }
  void Show()
  {
    ShowBackstagePage(EBackstageSaveAll, 0);
    QApplication::processEvents();
  }
  // The listed titles and whether each is checked.
  QStringList Listed()
  {
    QStringList rows;
    for (int i = 0; i < Page().m_files->topLevelItemCount(); ++i)
      for (int k = 0; k < Page().m_files->topLevelItem(i)->childCount(); ++k)
      {
        QTreeWidgetItem const* const row = Page().m_files->topLevelItem(i)->child(k);
        rows << row->text(0) + (row->checkState(0) == Qt::Checked ? QStringLiteral(" +") : QString());
      }
    rows.sort();
    return rows;
  }

  QTemporaryDir folder;
};
} // namespace

TEST_F(BackstageSaveAllPageTest, ListsAndChecksAsTheTabsAndChangesSay)
{
  ASSERT_TRUE(folder.isValid());
  TWave* const a = Open("a", true);
  TWave* const b = Open("b", true);
  TWave* const c = Open("c", false);
  TWave* const d = Open("d", false);
  ASSERT_TRUE(a && b && c && d);
  // The page's entry in the backstage list, as the user sees it.
  QAction* entry = nullptr;
  for (QToolButton* const button : View().findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->text() == Page().windowTitle())
      entry = button->defaultAction();
  ASSERT_NE(entry, nullptr);

  // No tab selection: every modified document, all checked.
  Show();
  ASSERT_TRUE(Page().isVisible());
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_EQ(Listed(), QStringList({"a.wav +", "b.wav +"}));
  EXPECT_TRUE(Page().m_save->isEnabled());
  EXPECT_FALSE(HintShown());
  View()._Hide();

  // A selected modified audio file's tab: the audio file filter, only it checked.
  Page().m_all->setChecked(true);
  SelectTabs({b});
  Show();
  EXPECT_TRUE(Page().m_wavesOnly->isChecked());
  EXPECT_EQ(Listed(), QStringList({"a.wav", "b.wav +"}));

  // Nothing checked, then another filter: the last marks come back.
  for (QTreeWidgetItemIterator it(Page().m_files); *it; ++it)
    if ((*it)->flags() & Qt::ItemIsUserCheckable)
      (*it)->setCheckState(0, Qt::Unchecked);
  QApplication::processEvents();
  EXPECT_FALSE(Page().m_save->isEnabled());
  Page().m_all->setChecked(true);
  EXPECT_EQ(Listed(), QStringList({"a.wav", "b.wav +"}));

  // Modified while shown: listed checked; saved elsewhere: gone.
  c->_SetChangedStatus(true);
  EXPECT_EQ(Listed(), QStringList({"a.wav", "b.wav +", "c.wav +"}));
  a->_SetChangedStatus(false);
  EXPECT_EQ(Listed(), QStringList({"b.wav +", "c.wav +"}));
  View()._Hide();

  // Only an unmodified document's tab selected: nothing checked, Save off.
  m_workspace->GetEditArea()->ResetCheckedFileItemsExcept(nullptr);
  SelectTabs({d});
  Show();
  EXPECT_EQ(Listed(), QStringList({"b.wav", "c.wav"}));
  EXPECT_FALSE(Page().m_save->isEnabled());
  Page().DoDefaultAction();
  EXPECT_TRUE(b->IsChanged());
  View()._Hide();

  // Nothing modified: the hint, and the entry off.
  b->_SetChangedStatus(false);
  c->_SetChangedStatus(false);
  Show();
  EXPECT_TRUE(Listed().isEmpty());
  EXPECT_TRUE(HintShown());
  EXPECT_FALSE(entry->isEnabled());
}

TEST_F(BackstageSaveAllPageTest, SaveAndCloseClosesOnlyWhenEverySaveSucceeded)
{
  ASSERT_TRUE(folder.isValid());
  QPointer<TWave> const a = Open("a", true);
  QPointer<TWave> const b = Open("b", true);
  QPointer<TWave> const c = Open("c", false);
  ASSERT_TRUE(a && b && c);

  // A failing save: nothing closes, the backstage closes all the same.
  g_waveDocumentHooks.saveUnderCurrentName = [](TWave&, QObject*, QString const&, bool, bool, int)
  { return 2; };
  Show();
  Page().findChild<QAction*>("SaveAndCloseAction")->trigger();
  EXPECT_TRUE(a && b);
  EXPECT_FALSE(View().isVisible());
  g_waveDocumentHooks.saveUnderCurrentName = nullptr;

  // Both saved (to disk, as the Save command does) and closed; another document is active.
  Show();
  EXPECT_EQ(Listed(), QStringList({"a.wav +", "b.wav +"}));
  Page().findChild<QAction*>("SaveAndCloseAction")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
  EXPECT_FALSE(View().isVisible());
  EXPECT_EQ(GetActiveDocument(), c.data());
}

// The front file brought forward by its document (not through its tab) and then closed, by Save and
// Close or by its view: the tab left is the active document, so Info describes it.
TEST_F(BackstageSaveAllPageTest, TheTabLeftAfterAFrontFileClosesIsActive)
{
  ASSERT_TRUE(folder.isValid());
  g_waveDocumentHooks.saveUnderCurrentName = [](TWave& wave, QObject*, QString const&, bool, bool, int)
  {
    wave._SetChangedStatus(false);
    return 0;
  };
  std::function<void(TWave&)> const closes[] = {
      [&](TWave&)
      {
        Show();
        Page().findChild<QAction*>("SaveAndCloseAction")->trigger();
      },
      [](TWave& front)
      {
        // The changed file asks before it closes: the user does not keep the change.
        InstallCoreMessageCallbacks();
        TMessageRecorder const no(EAnswerNo);
        GetProject().CloseView(GetViewsOf(&front).value(0));
      },
  };
  for (size_t path = 0; path < std::size(closes); ++path)
  {
    QPointer<TWave> const front = Open(QStringLiteral("front%1").arg(path), true);
    QPointer<TWave> const left = Open(QStringLiteral("left%1").arg(path), false);
    ASSERT_TRUE(left && front);
    // The last one opened leads; the first one's document asks for its view.
    QApplication::processEvents();
    ASSERT_EQ(GetActiveDocument(), left.data());
    ASSERT_TRUE(front->ActivateAnyView());
    QApplication::processEvents();
    ASSERT_EQ(GetActiveDocument(), front.data());
    closes[path](*front);
    QApplication::processEvents();
    EXPECT_FALSE(front) << path;
    EXPECT_EQ(GetActiveDocument(), left.data()) << path;
    GetProject().CloseView(GetViewsOf(left).value(0));
  }
}

TEST_F(BackstageSaveAllPageTest, AFileGroupSavesAndClosesOnlyItsOwnFiles)
{
  ASSERT_TRUE(folder.isValid());
  QPointer<TWave> const first = Open("first", true);
  ASSERT_TRUE(first);
  QUuid const firstGroup = GetProject().GetActiveFileGroupKey();
  GetProject().CreateEmptyFileGroup(1, QUuid::createUuid(), true);
  QPointer<TWave> const second = Open("second", true);
  ASSERT_TRUE(second);
  ASSERT_NE(GetProject().FileGroupKeyFromFileItemKey(KeyOf(second)), firstGroup);

  ShowBackstageSaveAllForFileGroup(firstGroup);
  QApplication::processEvents();
  EXPECT_TRUE(Page().m_currentProjectOnly->isVisible());
  EXPECT_TRUE(Page().m_currentProjectOnly->isChecked());
  EXPECT_EQ(Listed(), QStringList({"first.wav +"}));
  g_waveDocumentHooks.saveUnderCurrentName = [](TWave& wave, QObject*, QString const&, bool, bool, int)
  {
    wave._SetChangedStatus(false);
    return 0;
  };
  Page().findChild<QAction*>("SaveAndCloseAction")->trigger();
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->IsChanged());

  // The backstage's own entry lists every group again.
  Show();
  EXPECT_FALSE(Page().m_currentProjectOnly->isVisible());
  EXPECT_EQ(Listed(), QStringList({"second.wav +"}));
}

TEST_F(BackstageSaveAllPageTest, FiveHundredDocumentsListedBesideABareTree)
{
  ASSERT_TRUE(folder.isValid());
  QStringList names;
  for (int i = 0; i < 500; ++i)
  {
    TWave* const wave = Open(QStringLiteral("take %1").arg(i, 3, 10, QLatin1Char('0')), i % 2 == 0);
    ASSERT_NE(wave, nullptr);
    if (i % 2 == 0)
      names << wave->GetTitle();
  }
  // The fastest of a few runs of each side, so that a busy machine slows both alike.
  auto fastest = [](auto const& run)
  {
    qint64 best = std::numeric_limits<qint64>::max();
    for (int k = 0; k < 5; ++k)
    {
      QElapsedTimer timer;
      timer.start();
      run();
      best = std::min(best, timer.nsecsElapsed());
    }
    return best;
  };
  QElapsedTimer shown;
  shown.start();
  Show();
  qint64 const firstShow = shown.elapsed();
  ASSERT_EQ(Listed().size(), 250);
  qint64 const page = fastest([this] { Page().ShowAllFiles(); });
  QTreeWidget bare;
  qint64 const reference = fastest(
      [&]
      {
        bare.clear();
        for (QString const& name : names)
          new QTreeWidgetItem(&bare, QStringList{name});
      });
  // The figures are reported, not judged: a verdict on time would depend on the machine's load.
  std::printf(
      "500 documents, 250 modified: page %.2f ms, bare tree %.2f ms, ratio %.2f, first show %lld ms\n",
      page / 1e6, reference / 1e6, double(page) / double(reference), firstShow);
  QStringList const listed = Listed();
  EXPECT_EQ(listed.size(), 250);
  EXPECT_EQ(listed.filter(QStringLiteral(" +")).size(), 250);
}

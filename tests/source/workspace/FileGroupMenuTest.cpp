// The file-group context menu: its entries' states follow the group the menu was opened for, and its
// commands act on that group (never on the active one unless it is the same).
#include "source/workspace/FileGroupMenu.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPopupWidgetHandler.h"
#include "platform/ambrel/TProject.h"
#include "source/devices/KestroEngine.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/BackstageShown.h"
#include "support/ProcessUntil.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QInputDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{
// A document that agrees to close, or refuses (as one with unsaved changes the user keeps).
class TTestDocument : public TDocument
{
public:
  explicit TTestDocument(bool mayClose) : m_mayClose(mayClose) {}
  int CanCloseDocument(QObject*, int, bool) override { return m_mayClose ? 1 : 0; }

private:
  bool m_mayClose;
};

class FileGroupMenuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (TFileGroup const* group : GetProject().GetFileGroups())
      m_before << group->GetKey();
    m_active = GetProject().GetActiveFileGroupKey();
    m_workspace = new TMainWorkspace;
    m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  void TearDown() override
  {
    TProject& project = GetProject();
    // Removing a group leaves its documents in the project: the ones made here go first.
    for (QPointer<TTestDocument> const& document : m_documents)
      delete document.data();
    for (TFileGroup const* group : project.GetFileGroups())
      if (!m_before.contains(group->GetKey()))
        project.RemoveFileGroup(group->GetKey());
    project.SetActiveFileGroup(m_active);
    delete m_workspace;
    StopKestroEngineThread();
  }

  TFileGroup* NewGroup() { return GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), false); }
  // A hidden document in the group (a file item without a view).
  TTestDocument* AddDocument(TFileGroup* group, bool mayClose, QString const& title)
  {
    auto* const document = new TTestDocument(mayClose);
    document->SetTitle(title);
    TFilePlacement placement = TFilePlacement::DefaultValid();
    placement.SetFileGroup(group->GetKey());
    EXPECT_TRUE(GetProject().InsertDoc(document, TProject::kHidden, placement, 0));
    m_documents << document;
    return document;
  }
  // The entries' titles ("-" for separators) and which are enabled.
  static QStringList Titles(TFileGroupMenu const& menu)
  {
    QStringList titles;
    for (QAction const* action : menu.menu->actions())
      titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
  }
  static QString States(TFileGroupMenu const& menu)
  {
    QString states;
    for (QAction const* action : menu.menu->actions())
      if (!action->isSeparator() && menu.commands.contains(const_cast<QAction*>(action)))
        states += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
  }
  static void Run(TFileGroupMenu const& menu, QString const& title)
  {
    for (QAction* action : menu.menu->actions())
      if (action->text() == title)
      {
        ASSERT_TRUE(action->isEnabled()) << title.toStdString();
        menu.commands.value(action)();
        return;
      }
    FAIL() << "no entry " << title.toStdString();
  }
  TFileGroupMenu Menu(TFileGroup* group, bool recent = false)
  {
    return CreateFileGroupContextMenu(*m_workspace, m_workspace, *group, recent);
  }

  QList<QUuid> m_before;
  QList<QPointer<TTestDocument>> m_documents;
  QUuid m_active;
  TMainWorkspace* m_workspace = nullptr;
};
} // namespace

TEST_F(FileGroupMenuTest, EntriesAndTheirStatesFollowTheMenusGroup)
{
  TProject& project = GetProject();
  // Start from one group of our own.
  for (TFileGroup const* group : project.GetFileGroups())
    if (group->GetFileItems().isEmpty() && !m_before.contains(group->GetKey()))
      project.RemoveFileGroup(group->GetKey());
  TFileGroup* const first = NewGroup();
  QList<QUuid> others;
  for (TFileGroup const* group : project.GetFileGroups())
    if (group != first)
      others << group->GetKey();
  bool const alone = others.isEmpty();

  TFileGroupMenu const plain = Menu(first);
  EXPECT_EQ(Titles(plain),
            (QStringList{"Save Modified Files", "Close All Files", "Select Files to Close...",
                         "Set Temporary Files to Permanent Files", "-", "Close and Remove from Project",
                         "Remove Other File Groups from Project", "Rename...", "Export File Names..."}));
  EXPECT_EQ(plain.menu->actions().at(1)->whatsThis(), "Closes all the files that belong to this group");
  EXPECT_EQ(plain.menu->GetContext(), 1);
  // Empty and active; the remove entries need a second group.
  EXPECT_EQ(States(plain), alone ? "00000011" : "00001111");

  // A second group becomes the active one; the first holds a changed outside file.
  TFileGroup* const second = NewGroup();
  ASSERT_EQ(project.GetActiveFileGroup(), second);
  TTestDocument* const changed = AddDocument(first, true, QStringLiteral("changed"));
  changed->_SetChangedStatus(true);
  TTestDocument* const kept = AddDocument(second, true, QStringLiteral("kept"));
  project.FindFirstFileItemReferringTo(kept)->SetPersistent(true);
  struct TCase
  {
    TFileGroup* group;
    char const* states;
  };
  // Outside files and "Export" follow the menu's group, not the active one.
  for (TCase const& c : {TCase{first, "11111110"}, TCase{second, "01101111"}})
    EXPECT_EQ(States(Menu(c.group)), QString::fromLatin1(c.states)) << c.states;

  // Making the first group's files permanent leaves the active group's alone.
  TTestDocument* const outside = AddDocument(second, true, QStringLiteral("outside"));
  Run(Menu(first), QStringLiteral("Set Temporary Files to Permanent Files"));
  EXPECT_EQ(first->FindNumOutsideFiles(), 0);
  EXPECT_EQ(second->FindNumOutsideFiles(), 1);
  EXPECT_FALSE(project.FindFirstFileItemReferringTo(outside)->IsPersistent());

  // The recent files follow a separator after "Export File Names...".
  TFileHistorian::Clear();
  QDateTime const now = QDateTime::currentDateTimeUtc();
  TFileHistorian::AddRecentFile(TFileName(QStringLiteral("/music/a.wav")), 1, now, now, 0);
  TFileHistorian::AddRecentFile(TFileName(QStringLiteral("/music/b.mon")), 2, now, now.addSecs(1), 0);
  QStringList const withRecent = Titles(Menu(first, true));
  EXPECT_EQ(withRecent.mid(Titles(plain).size()), (QStringList{"-", "b.mon", "a.wav"}));
  TFileHistorian::Clear();
}

TEST_F(FileGroupMenuTest, CommandsActOnTheMenusGroup)
{
  TProject& project = GetProject();
  TFileGroup* const first = NewGroup();
  QUuid const firstKey = first->GetKey();
  AddDocument(first, true, QStringLiteral("goes"));
  QPointer<TTestDocument> const refuses = AddDocument(first, false, QStringLiteral("stays"));
  TFileGroup* const second = NewGroup();
  QUuid const secondKey = second->GetKey();
  QPointer<TTestDocument> const other = AddDocument(second, true, QStringLiteral("other"));

  // Closing the first group's files closes those that agree.
  Run(Menu(first), QStringLiteral("Close All Files"));
  ASSERT_EQ(first->GetFileItems().size(), 1);
  EXPECT_EQ(first->GetFileItems().first()->GetDocument(), refuses.data());
  EXPECT_TRUE(other);
  // A document that refuses keeps its group.
  Run(Menu(first), QStringLiteral("Close and Remove from Project"));
  EXPECT_EQ(project.FindFileGroup(firstKey), first);

  // Renaming: cancelling keeps the name, an answer renames the menu's group.
  QString const name = first->GetName();
  auto const answer = [](QString const& text)
  {
    QTimer::singleShot(0,
                       [text]
                       {
                         auto* const dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                         ASSERT_NE(dialog, nullptr);
                         if (text.isNull())
                           dialog->reject();
                         else
                         {
                           dialog->setTextValue(text);
                           dialog->accept();
                         }
                       });
  };
  answer(QString());
  Run(Menu(first), QStringLiteral("Rename..."));
  EXPECT_EQ(first->GetName(), name);
  answer(QStringLiteral("  Drums "));
  Run(Menu(first), QStringLiteral("Rename..."));
  EXPECT_EQ(first->GetName(), "Drums");
  EXPECT_NE(second->GetName(), "Drums");

  // Removing the other groups from the second closes the first once its file may close.
  delete refuses.data();
  Run(Menu(second), QStringLiteral("Remove Other File Groups from Project"));
  EXPECT_EQ(project.FindFileGroup(firstKey), nullptr);
  EXPECT_EQ(project.FindFileGroup(secondKey), second);
  EXPECT_EQ(project.GetActiveFileGroup(), second);
  EXPECT_TRUE(other);

  // The pages of the backstage.
  Run(Menu(second), QStringLiteral("Export File Names..."));
  EXPECT_TRUE(ShowsPage(*m_workspace->GetBackstageView(), EBackstageRender));
}

TEST_F(FileGroupMenuTest, ShowingRunsTheChosenCommandAndNothingForNoGroup)
{
  TProject& project = GetProject();
  project.ShowFileGroupContextMenu(m_workspace, nullptr, QPoint(10, 10), false, nullptr);
  TFileGroup* const group = NewGroup();
  TFileGroup* const active = NewGroup();
  QWidget watched;
  TPopupWidgetHandler handler(&watched);
  QPointer<QWidget> shown;
  // Choose "Rename..." in the menu, then answer the dialog.
  QTimer::singleShot(0,
                     [&]
                     {
                       auto* const menu = qobject_cast<TMenu*>(QApplication::activePopupWidget());
                       ASSERT_NE(menu, nullptr);
                       shown = menu;
                       EXPECT_TRUE(handler.IsExtraPopupWidget(menu));
                       for (QAction* action : menu->actions())
                         if (action->text() == "Rename...")
                           menu->setActiveAction(action);
                       QTimer::singleShot(0,
                                          []
                                          {
                                            auto* const dialog = qobject_cast<QInputDialog*>(
                                                QApplication::activeModalWidget());
                                            ASSERT_NE(dialog, nullptr);
                                            dialog->setTextValue(QStringLiteral("Vocals"));
                                            dialog->accept();
                                          });
                       QTest::keyClick(menu, Qt::Key_Return);
                     });
  project.ShowFileGroupContextMenu(m_workspace, group, QPoint(10, 10), false, &handler);
  EXPECT_EQ(group->GetName(), "Vocals");
  EXPECT_NE(active->GetName(), "Vocals");
  EXPECT_TRUE(shown.isNull()) << "the menu is deleted when the call ends";
}

// The file browser's path widgets: splitting typed paths (with HOME set to a temporary tree), the
// look-in combo's items, the path menus.
#include "source/workspace/filebrowser/PathWidgets.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include "platform/ambrel/TFileHistorian.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Checks how typed paths are split for completion, how the look-in combo builds its rows from the
// file history, and how a path button builds and answers its menu. The completer tests put HOME
// inside a temporary tree before they create the model, so "~" leads to known folders. The history
// is shared through static calls, so the look-in test clears it at its start and end.
class HomeTree
{
public:
  HomeTree() : m_oldHome(qgetenv("HOME"))
  {
    QDir(m_tree.path()).mkpath("home/Music/Live");
    QDir(m_tree.path()).mkpath("home/Music/Demo");
    qputenv("HOME", Home().toUtf8());
  }
  // Runs before the members are destroyed, so HOME no longer points into the tree when m_tree
  // removes it.
  ~HomeTree() { qputenv("HOME", m_oldHome); }
  QString Home() const { return QDir::cleanPath(m_tree.path() + "/home"); }

private:
  QTemporaryDir m_tree;
  QByteArray m_oldHome;
};

} // namespace

TEST(PathWidgetsTest, SplitPathExpandsHomeClimbsAndKeepsAbsolutePaths)
{
  HomeTree tree;
  QString const home = tree.Home();
  // The root is a part of its own, and mid(1) drops the leading slash so that split gives no empty
  // part: "/tmp/x/home" becomes "/", "tmp", "x", "home".
  QStringList const homeParts = QStringList{"/"} + home.mid(1).split('/');
  TFileSystemModel model;
  model.setRootPath(home + "/Music/Live");
  TFileBrowserCompleter completer(&model, nullptr);
  // Relative paths start at the model's root path, home/Music/Live: "../Demo" drops Live and adds
  // Demo. A trailing slash leaves an empty last part, as in "../../". The name after "~" is
  // dropped, so "~someone" also leads to HOME.
  struct
  {
    char const* typed;
    QStringList expected;
  } const cases[] = {
      {"~/Mu", homeParts + QStringList{"Mu"}},
      {"~someone/Documents", homeParts + QStringList{"Documents"}},
      {"~", homeParts},
      {"../Demo", homeParts + QStringList{"Music", "Demo"}},
      {"../../", homeParts + QStringList{""}},
      {"Take", homeParts + QStringList{"Music", "Live", "Take"}},
      {"/Volumes/Data", QStringList{"/", "Volumes", "Data"}},
      {"/", QStringList{"/", ""}},
  };
  for (auto const& c : cases)
    EXPECT_EQ(c.expected, completer.splitPath(c.typed)) << c.typed;

  // More ".." than levels: the leftovers stay in front and match nothing.
  int const levels = homeParts.size() + 2; // with Music and Live, the root counted
  // With home at "/tmp/x/home", homeParts has 4 entries and levels is 6; the loop writes 7 climbs,
  // one more than can be taken.
  QString climb;
  for (int i = 0; i < levels + 1; ++i)
    climb += "../";
  QStringList const result = completer.splitPath(climb + "x");
  ASSERT_FALSE(result.isEmpty());
  EXPECT_EQ("..", result.first());
  EXPECT_EQ("x", result.last());
  EXPECT_EQ(QStringList{""}, completer.splitPath(""));
}

TEST(PathWidgetsTest, CompletionGivesTheFullPath)
{
  HomeTree tree;
  TFileSystemModel model;
  model.setRootPath(tree.Home());
  TFileBrowserCompleter completer(&model, nullptr);
  QModelIndex const index = model.index(tree.Home() + "/Music");
  // A completer puts this string into the edit field, so the bare name "Music" would lose the
  // folder.
  EXPECT_EQ(tree.Home() + "/Music", completer.pathFromIndex(index));
}

TEST(PathWidgetsTest, LookInComboListsRecentFoldersAndInsertsTheShownOne)
{
  QTemporaryDir folder;
  QDir(folder.path()).mkpath("a");
  QDir(folder.path()).mkpath("gone");
  QString const a = QDir::cleanPath(folder.path() + "/a");
  QString const gone = QDir::cleanPath(folder.path() + "/gone");
  TFileHistorian::Clear();
  TFileHistorian::AddRecentFile(TFileName(a + "/one.wav"), 1, QDateTime(), QDateTime::currentDateTime(), 0);
  TFileHistorian::AddRecentFile(TFileName(gone + "/two.wav"), 1, QDateTime(), QDateTime::currentDateTime(),
                                0);
  // Removed only after its file was recorded, so the history names a folder that no longer exists
  // when the combo fills its list.
  QDir(gone).removeRecursively();
  TFileSystemModel model;
  model.setRootPath(folder.path());
  TLookInComboWidget combo(nullptr, &model);
  EXPECT_TRUE(combo.isEditable());
  // By default an editable QComboBox adds typed text as a new row on Return; here the rows must
  // stay the folders.
  EXPECT_EQ(QComboBox::NoInsert, combo.insertPolicy());

  combo.SetPath(a);
  // The folder is already among the recent ones, so no row is added. The folder recorded last
  // comes first, which puts "gone" on row 0 and "a" on row 1.
  ASSERT_EQ(2, combo.count());
  EXPECT_EQ(a, combo.currentText());
  EXPECT_EQ(1, combo.findText(a));
  EXPECT_FALSE(combo.itemIcon(0).isNull()); // the gone folder, greyed

  combo.SetPath(folder.path());
  // This folder holds no recent file itself, so it is inserted at row 0 before the two others.
  ASSERT_EQ(3, combo.count());
  EXPECT_EQ(0, combo.currentIndex());
  EXPECT_EQ(folder.path(), combo.currentText());

  QSignalSpy spy(&combo, &TLookInComboWidget::SignalLookInActivated);
  combo.lineEdit()->setText("typed/not/an/item");
  // The text matches no row, so the signal must carry it just as typed.
  QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
  ASSERT_EQ(1, spy.count());
  EXPECT_EQ("typed/not/an/item", spy[0][0].toString());
  TFileHistorian::Clear();
}

TEST(PathWidgetsTest, PathMenuShowsTheHighlightAndSignalsIndexBeforePath)
{
  QWidget browser;
  TPathToolButton button(&browser, "/");
  button.m_paths = QStringList{"/e/", "/d/", "/c/", "/"};
  button.m_useHighlighting = true;
  button.m_highlightingIndex = 0;
  // Builds the menu without opening it, so the test can read the entries without a popup waiting
  // for input.
  button._BeforeShowMenu();
  QList<QAction*> actions = button.menu()->actions();
  ASSERT_EQ(4, actions.size());
  EXPECT_TRUE(actions[0]->font().bold());
  EXPECT_FALSE(actions[1]->font().bold());
  EXPECT_FALSE(actions[3]->icon().isNull()); // the computer entry

  // Both handlers write to one list, because two separate spies could not tell which signal came
  // first.
  QStringList order;
  QObject::connect(&button, &TPathToolButton::SignalIndexChanged,
                   [&](int i) { order << QString("index %1").arg(i); });
  QObject::connect(&button, &TPathToolButton::SignalOpenPath, [&](QString p) { order << "path " + p; });
  // Entry 1 stands for "/d/"; choosing it also moves the highlight there from entry 0.
  actions[1]->trigger();
  EXPECT_EQ((QStringList{"index 1", "path /d/"}), order);
  EXPECT_EQ(1, button.m_highlightingIndex);

  button._BeforeShowMenu();
  // Fetched anew, because the earlier pointers belong to the menu as it was built before.
  actions = button.menu()->actions();
  EXPECT_FALSE(actions[0]->font().bold());
  EXPECT_TRUE(actions[1]->font().bold());
  EXPECT_EQ(1, actions[1]->property("m_index").toInt());
  EXPECT_TRUE(actions[1]->property("m_boldText").toBool());

  button.m_paths.clear();
  // Without paths the rebuild must still drop the former entries.
  button._BeforeShowMenu();
  EXPECT_TRUE(button.menu()->actions().isEmpty());
}

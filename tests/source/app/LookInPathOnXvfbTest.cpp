// The file browser tool window's look-in field as a user types in it on a real X server (run by the
// test "LookInPathOnXvfb" under xvfb-run, without GL), with the X server's own mouse and keys: a
// click in the field, a folder typed over its text and Return show that folder in the list; ".."
// and Return show its parent, and the completer's list is closed. The screenshot of the parent is
// kept. Skipped on other platforms.
#include "source/workspace/filebrowser/PathWidgets.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "support/FileBrowserLook.h"
#include "support/MainWindowHarness.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using TStep = TMainWindowHarness::TStep;

// The folder the browser's list shows, once it lists the child entry.
bool ListShows(TFileBrowser* browser, QString const& folder, QString const& child)
{
  QAbstractItemView* const list = browser->GetFileList();
  QModelIndex const root = list->rootIndex();
  if (root.data(QFileSystemModel::FilePathRole).toString() != folder)
    return false;
  for (int row = 0; row < list->model()->rowCount(root); ++row)
    if (list->model()->index(row, 0, root).data().toString() == child)
      return true;
  return false;
}

// A click in the field, its text selected and replaced by the typed text, then Return; the step ends
// when the list shows the folder with its child.
std::vector<TStep> TypeInLookIn(TFileBrowser* browser, QString const& text, QString const& folder,
                                QString const& child)
{
  TLookInComboWidget* const field = browser->findChild<TLookInComboWidget*>();
  QLineEdit* const edit = field->lineEdit();
  return {{[edit] { return TMainWindowHarness::ClickOn(edit); }, [field, edit]
           { return QApplication::focusWidget() == field || QApplication::focusWidget() == edit; }},
          {[] {
             return QStringList{"key", "ctrl+a"};
           },
           [edit] { return !edit->text().isEmpty() && edit->selectedText() == edit->text(); }},
          {[text] {
             return QStringList{"type", "--delay", "20", text};
           },
           [edit, text] { return edit->text() == text; }},
          {[] {
             return QStringList{"key", "Return"};
           },
           [browser, folder, child] { return ListShows(browser, folder, child); }}};
}
} // namespace

TEST(LookInPathOnXvfb, ReturnShowsTheTypedFolderAndDotDotItsParent)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  QTemporaryDir folder;
  QString const music = folder.filePath("music");
  ASSERT_TRUE(QDir().mkpath(music + "/takes"));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TFileBrowser* browser = nullptr;
  for (TFileBrowser* candidate : harness.Window().findChildren<TFileBrowser*>())
    if (candidate->isVisible())
      browser = candidate;
  ASSERT_NE(browser, nullptr) << "the default layout shows the file browser";

  std::vector<TStep> steps = TypeInLookIn(browser, music, music, "takes");
  std::vector<TStep> const up = TypeInLookIn(browser, "..", folder.path(), "music");
  steps.insert(steps.end(), up.begin(), up.end());
  bool const reached = TMainWindowHarness::RunSteps(steps);
  TMainWindowHarness::Screenshot("LookInPathOnXvfb-parent.png");
  EXPECT_TRUE(reached);
  EXPECT_EQ(test_support::ShownFileModel(browser)->rootPath(), folder.path());
  EXPECT_FALSE(browser->findChild<TLookInComboWidget*>()->lineEdit()->completer()->popup()->isVisible())
      << "the completer's list closes with Return";
}

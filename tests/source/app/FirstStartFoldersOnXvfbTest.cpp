// The first start of an account without a documents folder, through the real main window (run by
// "FirstStartFoldersOnXvfb" under xvfb-run, without GL): the File Browser tool window, the backstage's
// Open browser, for audio files and montages, and the Save As page of a new file show the home folder
// and no message; a folder typed into the look-in field that does not exist is still told. Skipped on
// other platforms.
#include "platform/ambrel/TBackstagePage.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/filebrowser/PathWidgets.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "support/FileBrowserLook.h"
#include "support/MainWindowHarness.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The texts of every message box that shows while it lives.
class TShownBoxes : public QObject
{
public:
  TShownBoxes() { qApp->installEventFilter(this); }
  ~TShownBoxes() override { qApp->removeEventFilter(this); }
  QStringList texts;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show)
      if (auto* const box = qobject_cast<QMessageBox*>(watched))
        texts << box->text();
    return false;
  }
};

class FirstStartFoldersOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(m_home.isValid());
    m_savedHome = qgetenv("HOME");
    // A fresh account: its home has no documents folder.
    qputenv("HOME", m_home.path().toUtf8());
    ASSERT_FALSE(QDir(m_home.path() + "/Documents").exists());
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }
  void TearDown() override
  {
    m_harness.reset();
    if (!m_savedHome.isNull())
      qputenv("HOME", m_savedHome);
  }

  TVarneloBackstageView& Backstage() const { return *m_harness->Window().GetBackstageView(); }

  // The backstage's page, then an entry of its navigator and one of its children, each clicked where
  // the user sees it.
  bool GoTo(QStringList const& texts)
  {
    for (QString const& text : texts)
    {
      QToolButton* button = nullptr;
      auto const start = [&] { return QPoint(12, button->height() / 2); };
      if (!TMainWindowHarness::AwaitSinglePress() ||
          !TMainWindowHarness::WaitFor(
              [&]
              {
                button = TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), text);
                return button && TMainWindowHarness::IsStill(button) &&
                       TMainWindowHarness::IsSeenAt(button, start());
              }) ||
          !TMainWindowHarness::ClickWithMouse(button, start()))
      {
        ADD_FAILURE() << "no button " << qPrintable(text) << " in sight: "
                      << qPrintable(TMainWindowHarness::Screenshot("FirstStartFoldersOnXvfb-missing.png"));
        return false;
      }
    }
    return true;
  }

  // The folder the shared browser shows, once it shows one.
  static bool BrowserShows(QString const& folder)
  {
    return TMainWindowHarness::WaitFor(
        [&]
        {
          TFileBrowser* const browser = GetSharedFileBrowser();
          return browser && browser->isVisible() &&
                 QDir(test_support::ShownFileModel(browser)->rootPath()) == QDir(folder);
        });
  }

  QTemporaryDir m_home;
  QByteArray m_savedHome;
  std::unique_ptr<TMainWindowHarness> m_harness;
};
} // namespace

TEST_F(FirstStartFoldersOnXvfb, TheBrowserAndSaveAsShowTheHomeFolderWithoutAMessage)
{
  TShownBoxes boxes;
  // The File Browser tool window of the first layout.
  TFileBrowser* tool = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        for (QWidget* const widget : QApplication::allWidgets())
          if (auto* const browser = qobject_cast<TFileBrowser*>(widget);
              browser && browser->GetPlacement() == TFileBrowser::EToolWindow && browser->isVisible())
            tool = browser;
        return tool && QDir(test_support::ShownFileModel(tool)->rootPath()) == QDir(m_home.path());
      }))
      << (tool ? test_support::ShownFileModel(tool)->rootPath().toStdString()
               : "no File Browser tool window");
  ASSERT_TRUE(m_harness->ClickFileButton(true));
  ASSERT_TRUE(GoTo({"Open", "Audio File", "Browse"}));
  EXPECT_TRUE(BrowserShows(m_home.path()))
      << test_support::ShownFileModel(GetSharedFileBrowser())->rootPath().toStdString();
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstStartFoldersOnXvfb-open.png").isEmpty());
  // Another kind of document, whose folder the browser goes to.
  ASSERT_TRUE(GoTo({"Audio Montage", "Browse"}));
  EXPECT_TRUE(BrowserShows(m_home.path()))
      << test_support::ShownFileModel(GetSharedFileBrowser())->rootPath().toStdString();

  // A new file, then its Save As page.
  ASSERT_TRUE(GoTo({"New", "Audio File", "Custom"}));
  QPushButton* create = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (create = TMainWindowHarness::ShownButton<QPushButton>(&Backstage(), "Create")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(create));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !Backstage().isVisible(); }));
  ASSERT_EQ(GetProject().GetDocuments().size(), 1);
  ASSERT_TRUE(m_harness->ClickFileButton(true));
  ASSERT_TRUE(GoTo({"Save As"}));
  EXPECT_TRUE(BrowserShows(m_home.path()))
      << test_support::ShownFileModel(GetSharedFileBrowser())->rootPath().toStdString();
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstStartFoldersOnXvfb-saveas.png").isEmpty());
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();

  // A folder that is gone, typed where the user types a folder, is still told.
  QLineEdit* const field = GetSharedFileBrowser()->findChild<TLookInComboWidget*>()->lineEdit();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(field); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(field));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return field->hasFocus(); }));
  m_harness->Press(Qt::Key_A, Qt::ControlModifier);
  QString const gone = m_home.path() + "/Documents";
  m_harness->Type(gone);
  m_harness->Press(Qt::Key_Return);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !boxes.texts.isEmpty(); }));
  EXPECT_TRUE(boxes.texts.value(0).contains(gone + " \n is not a valid path."))
      << boxes.texts.join('\n').toStdString();
  EXPECT_TRUE(BrowserShows(m_home.path()));
}

// The "Open File" menu as a user meets it on a real X server (run by the test "OpenFileMenuOnXvfb"
// under xvfb-run, without GL), with the X server's own mouse: a WAV made by sox is copied to the
// clipboard by another program (xclip, as a file manager does); the command bar's Open button drops
// down the menu, whose entries are Audio File, Audio Montage, Podcast and Open Files from
// Clipboard; the last opens the copied file. With the standard dialogs chosen for the shortcuts,
// Ctrl+O pops the menu up at the mouse. The screenshots of the menu are kept. Skipped on other
// platforms.
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "source/preferences/GeneralPref.h"
#include "support/MainWindowHarness.h"

#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{
// What another program puts on the clipboard: xclip keeps serving it until someone else owns it.
bool CopyToClipboardElsewhere(QString const& file)
{
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "text/uri-list"});
  if (!xclip.waitForStarted(TMainWindowHarness::kWaitMs))
    return false;
  xclip.write(QUrl::fromLocalFile(file).toEncoded() + "\r\n");
  xclip.closeWriteChannel();
  return xclip.waitForFinished(TMainWindowHarness::kWaitMs) && xclip.exitCode() == 0;
}
} // namespace

TEST(OpenFileMenuOnXvfb, TheMenuHasItsFourEntriesAndOpensTheClipboardsFiles)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool() || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
    GTEST_SKIP() << "needs xdotool and xclip";
  QTemporaryDir folder;
  QString const wave = folder.filePath("copied.wav");
  ASSERT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wave, "synth", "0.5", "sine", "440"}),
            0);
  ASSERT_TRUE(CopyToClipboardElsewhere(wave));
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return ClipboardFileNames(QApplication::clipboard()->mimeData()) == QStringList{wave}; }));
    // With the standard dialogs chosen for the shortcuts, Ctrl+O before any file was opened (no
    // kind to open) pops the menu up where the mouse is.
    bool const standardDialog = g_useStandardOpenDialogForShortcut;
    g_useStandardOpenDialogForShortcut = true;
    TMenu* const menu = harness.Window().GetOpenFileMenu();
    auto const poppedAtTheMouse = [menu]
    {
      if (!menu->isVisible())
        return false;
      TMainWindowHarness::Screenshot("OpenFileMenuOnXvfb-ctrl-o.png");
      return menu->geometry().contains(QCursor::pos());
    };
    bool const popped = TMainWindowHarness::RunSteps({{[] {
                                                         return QStringList{"key", "ctrl+o"};
                                                       },
                                                       poppedAtTheMouse},
                                                      {[] {
                                                         return QStringList{"key", "Escape"};
                                                       },
                                                       [menu] { return !menu->isVisible(); }}});
    g_useStandardOpenDialogForShortcut = standardDialog;
    EXPECT_TRUE(popped);

    TQuickAccessBar* const bar = harness.Window().GetRibbon()->GetQuickAccessBar();
    QAction* const quickOpen = bar->FindAction("QuickOpen");
    ASSERT_NE(quickOpen, nullptr);
    QWidget* const button = bar->widgetForAction(quickOpen);
    QStringList entries;
    QAction* clipboardEntry = nullptr;
    std::vector<TMainWindowHarness::TStep> const steps = {
        {[button] { return TMainWindowHarness::ClickOn(button); },
         [menu, &entries, &clipboardEntry]
         {
           if (!menu->isVisible() || menu->actionGeometry(menu->actions().value(0)).isEmpty())
             return false;
           entries.clear();
           for (QAction* const action : menu->actions())
             if (!action->isSeparator() && !action->property("_ambrel_RecentFile").isValid())
             {
               entries << action->objectName();
               if (action->objectName() == "ActOpenClipboardFiles")
                 clipboardEntry = action;
             }
           TMainWindowHarness::Screenshot("OpenFileMenuOnXvfb-menu.png");
           return true;
         }},
        {[menu, &clipboardEntry]
         {
           return clipboardEntry
                      ? TMainWindowHarness::ClickOn(menu, menu->actionGeometry(clipboardEntry).center())
                      : QStringList();
         },
         [&wave]
         {
           QList<TDocument*> const documents = GetProject().GetDocuments();
           return documents.size() == 1 && documents.first()->GetFileName().qString() == wave;
         }}};
    bool const reached = TMainWindowHarness::RunSteps(steps);
    EXPECT_EQ(entries,
              (QStringList{"ActOpenWave", "ActOpenMontage", "ActOpenPodcast", "ActOpenClipboardFiles"}));
    EXPECT_TRUE(reached) << "the copied file opens";
    EXPECT_EQ(clipboardEntry ? clipboardEntry->text() : QString(), "Open Files from Clipboard");
  }
  // Taking the clipboard over ends xclip.
  QApplication::clipboard()->clear();
}

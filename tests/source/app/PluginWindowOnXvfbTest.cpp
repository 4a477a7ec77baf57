// A plug-in's own editor along a user's path in the real main window on a real X server without GL:
// the user puts lsp-plugins' stereo compressor (a Debian VST2 effect whose editor needs no OpenGL)
// into slot 0 from the slot's plug-in menu; its window opens with the plug-in's editor, and the X
// server reports the window as large as the editor's rectangle plus the title and command bars. The
// OpenGL editors of dpf-plugins (3 Band EQ) and dragonfly (Room Reverb) either open at their
// rectangles, where the display offers GLX, or fail as an editor that cannot open does: bars kept,
// an empty view, error 1017 once. The user bypasses the slot from the window's command bar and the
// slot's row shows it. The screenshot PluginWindowOnXvfb.png keeps the compressor's window.
// In the chain window the user puts TestGain.vst3 into slots 0 and 1 (slot 1 from its empty tab) and
// drags the second tab onto the fourth: the plug-in lands in slot 2, the first free one; the
// screenshot PluginChainTabsOnXvfb.png. A "Waves" editor (TestGainWaves.vst3) has its X window taken
// out and put back when its view shows, unless the first diagnostic code is "Waves" (the user folds
// and unfolds the window to show it again); TestGain's is left alone (screenshot
// PluginLateRedrawOnXvfb.png). Skipped on other platforms and without the Debian packages.
#include "core/text/TStringEx.h"
#include "platform/ambrel/TWindowManager.h"
#include "platform/tolvarine/Vst2Abi.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionForm.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/ui/PluginMenus.h"
#include "source/vst/ui/TPluginTabs.h"
#include "source/vst/ui/TPluginTitleBar.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/vst/ui/TSlotCommandBar.h"
#include "source/vst/ui/TVstPluginUi.h"
#include "support/MainWindowHarness.h"
#include "tests/plugins/TestX11View.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
QMenu* OpenMenu()
{
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The size the X server gives the window, from xwininfo; invalid when it cannot tell.
QSize XWindowSize(WId id)
{
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
  if (!info.waitForFinished(30000))
    return QSize();
  QString const text = QString::fromLocal8Bit(info.readAllStandardOutput());
  QRegularExpressionMatch const width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(text);
  QRegularExpressionMatch const height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(text);
  if (!width.hasMatch() || !height.hasMatch())
    return QSize();
  return QSize(width.captured(1).toInt(), height.captured(1).toInt());
}

// The editor's rectangle as the plug-in itself answers it, (right, bottom) as the editor opens it.
QSize PluginEditorRect(TVstPluginUi* editor)
{
  Tolvarine::Vst2::AEffect* const effect = editor->GetVst2Effect();
  if (!effect)
    return QSize();
  Tolvarine::Vst2::ERect* rect = nullptr;
  effect->dispatcher(effect, Tolvarine::Vst2::effEditGetRect, 0, 0, &rect, 0.0f);
  return rect ? QSize(rect->right, rect->bottom) : QSize();
}

TPluginRef RegisterDebianPlugin(QString const& path)
{
  TPluginRef const ref = TPluginRef::Create(QFileInfo(path).completeBaseName(), 7, QByteArray());
  g_audioEngine->RegisterVstPlugin(ref, path, QStringLiteral("Debian"), QString(), QString(), false, false,
                                   &CreateVstElement, &CreateVstOpcodes);
  return ref;
}

TPluginWindow* WindowOfSlot(int slot)
{
  TPluginUi* const editor = g_masterSection ? g_masterSection->GetSlotEditor(slot) : nullptr;
  return editor ? dynamic_cast<TPluginWindow*>(editor->GetWindow()) : nullptr;
}

} // namespace

TEST(PluginWindowOnXvfb, TheCompressorFromTheSlotMenuOpensItsEditorInItsWindow)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QString const compressor = QStringLiteral("/usr/lib/vst/lsp-plugins/compressor-stereo.so");
  if (!QFileInfo::exists(compressor))
    GTEST_SKIP() << "skipped: package lsp-plugins-vst missing";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  std::vector<int> errors;
  SetPluginErrorObserver([&errors](int, QString const&, int code) { errors.push_back(code); });
  TPluginRef const ref = RegisterDebianPlugin(compressor);
  // The plug-in menus follow the registry.
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  ASSERT_TRUE(harness.ShowMasterSection());
  ASSERT_NE(nullptr, g_masterSection);
  ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(0));
  MasterSection::TSlot* const row =
      MasterSection::TWindow::Instance()->findChild<MasterSection::TFrame*>()->RowOfSlot(0);
  QByteArray const key = ref.GetKey();

  auto const windowShown = []
  {
    TPluginWindow* const window = WindowOfSlot(0);
    return !OpenMenu() && window && window->isVisible() && TMainWindowHarness::IsSeenAt(window);
  };
  std::vector<TMainWindowHarness::TStep> steps = {
      // A click on the empty row's name opens the slot's plug-in menu.
      {[row] { return TMainWindowHarness::ClickOn(row->findChild<QLabel*>("NameLabel")); },
       [] { return OpenMenu() != nullptr; }},
      // Typed onto the menu, the name leaves the compressor; the keys walk to it and Return inserts it.
      {[] {
         return QStringList{"type", "--delay", "80", "compressor-st"};
       },
       [key] { return TMainWindowHarness::MenuEntryWithData(OpenMenu(), key) != nullptr; }},
  };
  for (TMainWindowHarness::TStep const& step : TMainWindowHarness::ChooseInOpenMenu(key, windowShown))
    steps.push_back(step);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));

  TPluginWindow* const window = WindowOfSlot(0);
  auto* const editor = qobject_cast<TVstPluginUi*>(window->GetEditor());
  ASSERT_NE(nullptr, editor);
  EXPECT_TRUE(errors.empty());
  QWidget* const native = window->findChild<QWidget*>(QStringLiteral("VstEditorView"));
  ASSERT_NE(nullptr, native);
  // The plug-in's view sits in the window's own view widget, where it was opened.
  EXPECT_EQ(window->GetPluginViewWidget(), native->parentWidget());
  QSize const rect = PluginEditorRect(editor);
  std::printf("compressor editor %dx%d\n", rect.width(), rect.height());
  ASSERT_GT(rect.width(), 100);
  ASSERT_GT(rect.height(), 100);
  QSize const bars(0, TTitleBarAsCommandBar::kHeight + window->GetCommandBar()->height());
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return XWindowSize(window->winId()) == rect + bars; }))
      << XWindowSize(window->winId()).width() << "x" << XWindowSize(window->winId()).height();
  std::printf("window %dx%d: bars of %d px (title bar %d, command bar %d)\n", rect.width(),
              rect.height() + bars.height(), bars.height(), TTitleBarAsCommandBar::kHeight,
              window->GetCommandBar()->height());
  EXPECT_EQ(rect, XWindowSize(native->winId()));
  EXPECT_EQ(QStringLiteral("1:compressor-stereo"), window->windowTitle());
  EXPECT_FALSE(TMainWindowHarness::Screenshot("PluginWindowOnXvfb.png").isEmpty());

  // The user folds the window by its title bar and unfolds it again.
  QWidget* const fold = window->findChild<TTitleBarAsCommandBar*>()->widgetForAction(
      window->findChild<QAction*>(QStringLiteral("TitleBarFold")));
  ASSERT_NE(nullptr, fold);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([fold] { return TMainWindowHarness::IsSeenAt(fold); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fold));
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return XWindowSize(window->winId()) == QSize(rect.width(), bars.height()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([fold] { return TMainWindowHarness::IsSeenAt(fold); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fold));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return XWindowSize(window->winId()) == rect + bars; }));

  // The user bypasses the slot with the window's own command bar: the slot's row shows it.
  TSlotCommandBar* const commandBar = window->GetCommandBar();
  ASSERT_NE(nullptr, commandBar);
  QWidget* const bypass = commandBar->widgetForAction(commandBar->findChild<QAction*>("BypassAction"));
  ASSERT_NE(nullptr, bypass);
  ASSERT_FALSE(row->findChild<QToolButton*>("BypassButton")->isChecked());
  ASSERT_TRUE(TMainWindowHarness::WaitFor([bypass] { return TMainWindowHarness::IsSeenAt(bypass); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(bypass));
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [row] {
        return g_masterSection->IsSlotBypassed(0) &&
               row->findChild<QToolButton*>("BypassButton")->isChecked();
      }));
  EXPECT_TRUE(commandBar->findChild<QAction*>("BypassAction")->isChecked());

  // The OpenGL editors: their rectangles where GLX is offered, else the failure of an editor that
  // cannot open.
  struct TGlEditor
  {
    char const* path;
    int slot;
  } const glEditors[] = {{"/usr/lib/vst/3BandEQ-vst.so", 1},
                         {"/usr/lib/lxvst/DragonflyRoomReverb-vst.so", 2}};
  for (TGlEditor const& gl : glEditors)
  {
    if (!QFileInfo::exists(QString::fromLatin1(gl.path)))
    {
      std::printf("%s: not installed\n", gl.path);
      continue;
    }
    errors.clear();
    TPluginRef const glRef = RegisterDebianPlugin(QString::fromLatin1(gl.path));
    ASSERT_NE(nullptr, g_masterSection->InsertPluginByKey(gl.slot, glRef.GetKey()));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return WindowOfSlot(gl.slot) && WindowOfSlot(gl.slot)->isVisible(); }));
    TPluginWindow* const glWindow = WindowOfSlot(gl.slot);
    auto* const glEditor = qobject_cast<TVstPluginUi*>(glWindow->GetEditor());
    ASSERT_NE(nullptr, glEditor);
    if (errors.empty())
    {
      QSize const glRect = PluginEditorRect(glEditor);
      std::printf("%s: GLX editor opened at %dx%d\n", gl.path, glRect.width(), glRect.height());
      EXPECT_TRUE(
          TMainWindowHarness::WaitFor([&] { return XWindowSize(glWindow->winId()) == glRect + bars; }));
    }
    else
    {
      std::printf("%s: editor failed to open (no GLX)\n", gl.path);
      EXPECT_EQ(std::vector<int>{1017}, errors);
      EXPECT_NE(nullptr, glWindow->findChild<TTitleBarAsCommandBar*>());
      EXPECT_NE(nullptr, glWindow->GetCommandBar());
    }
    g_masterSection->RemovePlugin(gl.slot);
  }

  // Back as it was for the next path.
  SetPluginErrorObserver(nullptr);
  g_masterSection->RemovePlugin(0);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return WindowOfSlot(0) == nullptr; }));
}

namespace
{
QAction* EntryWithText(QMenu* menu, QString const& text)
{
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
    if (action->text() == text)
      return action;
  return nullptr;
}

// Typed onto the open plug-in menu of the slot, "gain" leaves TestGain's entry; the keys walk to it
// and Return inserts it.
std::vector<TMainWindowHarness::TStep> ChooseFromThePluginMenu(QByteArray const& key,
                                                               std::function<bool()> inserted)
{
  std::vector<TMainWindowHarness::TStep> steps = {
      {[] {
         return QStringList{"type", "--delay", "80", "gain"};
       },
       [key] { return TMainWindowHarness::MenuEntryWithData(OpenMenu(), key) != nullptr; }},
  };
  for (TMainWindowHarness::TStep const& step :
       TMainWindowHarness::ChooseInOpenMenu(key, [inserted] { return !OpenMenu() && inserted(); }))
    steps.push_back(step);
  return steps;
}
} // namespace

TEST(PluginWindowOnXvfb, TheChainWindowsTabsReorderTheSlotsWithoutAGap)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // The module as the start-up scan registers a VST3 class: by the class's name and id.
  char cid[40] = {};
  Gain::kProcessorCid.toRegistryString(cid);
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("Gain"), 5, QByteArray(cid));
  g_audioEngine->RegisterVstPlugin(ref, QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3"),
                                   QStringLiteral("Tolvarine"), QString(), QString(), false, false,
                                   &CreateVstElement, &CreateVstOpcodes);
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  ASSERT_TRUE(harness.ShowMasterSection());
  ASSERT_EQ(EPluginUiSelectionWindows, GetPluginUiSelection());
  for (int slot = 0; slot < TMasterSection::kEffectSlots; ++slot)
    ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(slot)) << slot;
  MasterSection::TFrame* const frame =
      MasterSection::TWindow::Instance()->findChild<MasterSection::TFrame*>();
  MasterSection::TSlot* const row = frame->RowOfSlot(0);
  QToolButton* const settings = frame->Form().m_settings;
  QByteArray const key = ref.GetKey();
  QString const chainText = QStringLiteral("Use Plug-in Chain Window");

  // The Master Section's settings menu switches the plug-in windows to the chain window; where the
  // pane is narrower than its panel the user scrolls it sideways until he sees its button.
  auto* const panel =
      MasterSection::TWindow::Instance()->findChild<QScrollArea*>(QStringLiteral("m_masterSectionScroll"));
  ASSERT_NE(nullptr, panel);
  // A click into the bar's trough right of its handle pages to the panel's right end.
  std::function<QStringList()> scrollToTheRight;
  if (panel->horizontalScrollBar()->isVisible())
    scrollToTheRight = [panel]
    {
      QScrollBar* const bar = panel->horizontalScrollBar();
      return TMainWindowHarness::ClickOn(bar, QPoint(bar->width() - 20, bar->height() / 2));
    };
  std::vector<TMainWindowHarness::TStep> steps = {
      {scrollToTheRight, [settings] { return TMainWindowHarness::IsSeenAt(settings); }},
      {[settings] { return TMainWindowHarness::ClickOn(settings); },
       [chainText] { return EntryWithText(OpenMenu(), chainText) != nullptr; }},
      {[chainText]
       {
         QMenu* const menu = OpenMenu();
         return TMainWindowHarness::ClickOn(menu,
                                            menu->actionGeometry(EntryWithText(menu, chainText)).center());
       },
       [] { return !OpenMenu() && GetPluginUiSelection() == EPluginUiSelectionChain; }},
      // The first slot's row offers its plug-in menu.
      {[row] { return TMainWindowHarness::ClickOn(row->findChild<QLabel*>("NameLabel")); },
       [] { return OpenMenu() != nullptr; }},
  };
  auto const chainShown = []
  {
    TPluginWindow* const chain = TPluginWindow::GetSharedWindow(false);
    return chain && chain->isVisible() && chain->GetEditor() && g_masterSection->GetSlotPlugin(0) &&
           TMainWindowHarness::IsSeenAt(chain->findChild<TPluginSelectionBar*>());
  };
  for (TMainWindowHarness::TStep const& step : ChooseFromThePluginMenu(key, chainShown))
    steps.push_back(step);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  TPluginWindow* const chain = TPluginWindow::GetSharedWindow(false);
  ASSERT_NE(nullptr, chain);
  TPluginTabBar* const tabs = chain->findChild<TPluginSelectionBar*>()->GetTabBar();
  ASSERT_EQ(TMasterSection::kSlotCount, tabs->count());
  EXPECT_EQ(QStringLiteral("Gain"), tabs->tabText(0));
  EXPECT_EQ(QStringLiteral("Master Section"), chain->windowTitle());

  // The empty second tab offers the second slot's plug-in menu.
  steps = {{[tabs] { return TMainWindowHarness::ClickOn(tabs, tabs->tabRect(1).center()); },
            [] { return OpenMenu() != nullptr; }}};
  for (TMainWindowHarness::TStep const& step :
       ChooseFromThePluginMenu(key, [] { return g_masterSection->GetSlotPlugin(1) != nullptr; }))
    steps.push_back(step);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  TPlugin* const first = g_masterSection->GetSlotPlugin(0);
  TPlugin* const moved = g_masterSection->GetSlotPlugin(1);
  ASSERT_NE(nullptr, moved);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return tabs->tabText(1) == QStringLiteral("Gain") && chain->GetPlugin() == moved; }));
  EXPECT_EQ(1, chain->GetCurrentTab());

  // The user drags the second tab onto the fourth: with slots 0 and 1 used the plug-in goes to
  // slot 2, and the chain window shows it there.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [tabs] { return TMainWindowHarness::IsSeenAt(tabs, tabs->tabRect(3).center()); }));
  ASSERT_TRUE(TMainWindowHarness::DragWithMouse(tabs, tabs->tabRect(1).center(), tabs->tabRect(3).center()));
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        // The tabs are rebuilt from the slots once the reorder has finished.
        return g_masterSection->GetSlotPlugin(2) == moved && !g_masterSection->GetSlotPlugin(1) &&
               g_masterSection->GetSlotPlugin(0) == first && tabs->tabText(2) == QStringLiteral("Gain");
      }));
  EXPECT_EQ(QStringLiteral("Gain"), tabs->tabText(2));
  EXPECT_EQ(QString(), tabs->tabText(1));
  // The screenshot once the dropped tab has slid into its place: the row's picture holds still.
  QImage shown;
  QElapsedTimer still;
  still.start();
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QImage const now = tabs->grab().toImage();
        if (now != shown)
        {
          shown = now;
          still.restart();
        }
        return still.elapsed() > 500;
      }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("PluginChainTabsOnXvfb.png").isEmpty());

  // A click on the first slot's name while the chain window shows the moved plug-in brings the
  // first slot's tab forward, with its editor.
  QLabel* const firstName = row->findChild<QLabel*>("NameLabel");
  ASSERT_NE(0, chain->GetCurrentTab());
  steps = {{{}, [firstName] { return TMainWindowHarness::IsSeenAt(firstName); }},
           {[firstName] { return TMainWindowHarness::ClickOn(firstName); },
            [&] { return chain->GetCurrentTab() == 0 && chain->GetPlugin() == first; }}};
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));

  // Back as it was for the next path.
  QPointer<TPluginWindow> const closed(chain);
  g_masterSection->RemovePlugin(2);
  g_masterSection->RemovePlugin(0);
  // Closed with the Master Section empty, the chain window goes.
  if (closed)
    closed->close();
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&closed] { return closed.isNull(); }));
  SetPluginUiSelection(EPluginUiSelectionWindows);
}

namespace
{
// The lines of the test modules' log that begin with the module's name and the call.
int LoggedCalls(QString const& log, QString const& module, QString const& call)
{
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  QString const start = module + QLatin1Char(' ') + call + QLatin1Char(' ');
  int count = 0;
  for (QByteArray const& line : file.readAll().split('\n'))
    if (QString::fromUtf8(line).startsWith(start))
      ++count;
  return count;
}
} // namespace

TEST(PluginWindowOnXvfb, AWavesEditorIsAttachedAgainOnceItsWindowShows)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const log = dir.filePath(QStringLiteral("calls.log"));
  qputenv("VARNELO_TEST_PLUGIN_LOG", log.toLocal8Bit());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // Gain in two modules, under class ids of their own, whose factories name the vendors "Tolvarine"
  // and "Waves".
  char cid[40] = {};
  Gain::kProcessorCid.toRegistryString(cid);
  TPluginRef const gain = TPluginRef::Create(QStringLiteral("Gain"), 5, QByteArray(cid));
  g_audioEngine->RegisterVstPlugin(gain, QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3"),
                                   QStringLiteral("Tolvarine"), QString(), QString(), false, false,
                                   &CreateVstElement, &CreateVstOpcodes);
  kWavesGainProcessorCid.toRegistryString(cid);
  TPluginRef const waves = TPluginRef::Create(QStringLiteral("Gain W"), 5, QByteArray(cid));
  g_audioEngine->RegisterVstPlugin(waves, QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGainWaves.vst3"),
                                   QStringLiteral("Waves"), QString(), QString(), false, false,
                                   &CreateVstElement, &CreateVstOpcodes);
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  ASSERT_TRUE(harness.ShowMasterSection());
  ASSERT_EQ(EPluginUiSelectionWindows, GetPluginUiSelection());
  MasterSection::TFrame* const frame =
      MasterSection::TWindow::Instance()->findChild<MasterSection::TFrame*>();
  QString const oldCode = g_diagCode1;

  struct TCase
  {
    int slot;
    QByteArray key;
    // What the preferences' "Special code #1" holds.
    QString code;
  };
  TCase const cases[] = {{1, gain.GetKey(), QString()}, {0, waves.GetKey(), QStringLiteral("Waves")}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot);
    g_diagCode1 = c.code;
    QLabel* const name = frame->RowOfSlot(c.slot)->findChild<QLabel*>("NameLabel");
    int const slot = c.slot;
    std::vector<TMainWindowHarness::TStep> steps = {
        {{}, [name] { return TMainWindowHarness::IsSeenAt(name); }},
        {[name] { return TMainWindowHarness::ClickOn(name); }, [] { return OpenMenu() != nullptr; }}};
    for (TMainWindowHarness::TStep const& step :
         ChooseFromThePluginMenu(c.key,
                                 [slot]
                                 {
                                   TPluginWindow* const window = WindowOfSlot(slot);
                                   return window && window->isVisible() && window->GetPluginViewWidget() &&
                                          TMainWindowHarness::IsSeenAt(window);
                                 }))
      steps.push_back(step);
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    // The late redraw the show queued runs while this case's code holds.
    QCoreApplication::sendPostedEvents();
  }

  // Without the code the "Waves" editor is attached again when its view shows once more: the user
  // folds its window and unfolds it.
  g_diagCode1.clear();
  TPluginWindow* const window = WindowOfSlot(0);
  QAction* const fold = window->findChild<QAction*>(QStringLiteral("TitleBarFold"));
  ASSERT_NE(nullptr, fold);
  QWidget* foldButton = nullptr;
  for (QWidget* widget : fold->associatedWidgets())
    if (qobject_cast<QToolButton*>(widget))
      foldButton = widget;
  ASSERT_NE(nullptr, foldButton);
  QPointer<TPluginViewWidget> const view(window->GetPluginViewWidget());
  std::vector<TMainWindowHarness::TStep> const steps = {
      {{}, [foldButton] { return TMainWindowHarness::IsSeenAt(foldButton); }},
      {[foldButton] { return TMainWindowHarness::ClickOn(foldButton); },
       [window, view] { return window->IsShaded() && view && !view->isVisible(); }},
      {{}, [foldButton] { return TMainWindowHarness::IsSeenAt(foldButton); }},
      {[foldButton] { return TMainWindowHarness::ClickOn(foldButton); },
       [window, view] { return !window->IsShaded() && view && view->isVisible(); }}};
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  // Taken out of its parent and put back in one move.
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      { return LoggedCalls(log, QStringLiteral("TestGainWaves"), QStringLiteral("view.reparented")) >= 1; }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("PluginLateRedrawOnXvfb.png").isEmpty());

  // Each view reads what the server has for it before it lets its window go. A re-attachment asks
  // the server about the view first, which answers after the moves asked for before: moves of the
  // views shown earlier would be read by then.
  for (TCase const& c : cases)
    g_masterSection->RemovePlugin(c.slot);
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return LoggedCalls(log, QStringLiteral("TestGain"), QStringLiteral("view.removed")) == 1 &&
               LoggedCalls(log, QStringLiteral("TestGainWaves"), QStringLiteral("view.removed")) == 1;
      }));
  EXPECT_EQ(0, LoggedCalls(log, QStringLiteral("TestGain"), QStringLiteral("view.reparented")));
  EXPECT_EQ(1, LoggedCalls(log, QStringLiteral("TestGainWaves"), QStringLiteral("view.reparented")));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return !WindowOfSlot(0) && !WindowOfSlot(1); }));

  // Back as it was for the next path.
  g_diagCode1 = oldCode;
  qunsetenv("VARNELO_TEST_PLUGIN_LOG");
}

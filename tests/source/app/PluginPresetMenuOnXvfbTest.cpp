// The Presets button of a plug-in window along a user's path in the real main window on Xvfb: in the
// window of lsp-plugins' stereo compressor (a Debian VST2 effect) in slot 0 the user saves the effect
// as "Warm" from the command bar's preset box, a parameter changes as the plug-in's editor changes it,
// and loading "Warm" from the same menu brings the parameter back. The file dialogs are answered by
// the framework's dialog runner. The screenshot PluginPresetMenuOnXvfb.png keeps the window with its
// menu open. Skipped on other platforms and without the Debian package.
#include "platform/ambrel/TFileSelector.h"
#include "platform/tolvarine/Vst2Abi.h"
#include "source/PlugIns/TPlugInDLL.h"
#include "source/mastersection/TMasterSection.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/vst/ui/TSlotCommandBar.h"
#include "source/vst/ui/TVstPluginUi.h"
#include "support/MainWindowHarness.h"

#include <QFileInfo>
#include <QMenu>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Tolvarine::Vst2::AEffect;

QMenu* OpenMenu()
{
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* EntryWithText(QMenu* menu, QString const& text)
{
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
    if (action->text() == text)
      return action;
  return nullptr;
}

TPluginWindow* WindowOfSlot(int slot)
{
  TPluginUi* const editor = g_masterSection ? g_masterSection->GetSlotEditor(slot) : nullptr;
  return editor ? dynamic_cast<TPluginWindow*>(editor->GetWindow()) : nullptr;
}

// The preset box's button, as the user sees it at the box's right end.
QToolButton* PresetsButton(TSlotCommandBar* bar)
{
  for (QToolButton* button : bar->PresetBox()->findChildren<QToolButton*>())
    if (button->defaultAction() && bar->PresetBox()->actions().contains(button->defaultAction()))
      return button;
  return nullptr;
}

// A click on the Presets button opens the menu; a click on the entry chooses it; reached once the
// menu has closed and what the entry does is done.
std::vector<TMainWindowHarness::TStep> ChooseFromThePresetsMenu(QToolButton* button, QString const& entry,
                                                                std::function<bool()> done,
                                                                bool screenshot = false)
{
  return {
      {[button] { return TMainWindowHarness::ClickOn(button); },
       [entry] { return EntryWithText(OpenMenu(), entry) != nullptr; }},
      {[entry, screenshot]
       {
         QMenu* const menu = OpenMenu();
         if (screenshot)
           TMainWindowHarness::Screenshot("PluginPresetMenuOnXvfb.png");
         return TMainWindowHarness::ClickOn(menu, menu->actionGeometry(EntryWithText(menu, entry)).center());
       },
       [done] { return !OpenMenu() && done(); }},
  };
}
} // namespace

TEST(PluginPresetMenuOnXvfb, AnEffectSavedAsWarmBringsItsParameterBack)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QString const compressor = QStringLiteral("/usr/lib/vst/lsp-plugins/compressor-stereo.so");
  if (!QFileInfo::exists(compressor))
    GTEST_SKIP() << "skipped: package lsp-plugins-vst missing";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TPluginRef const ref = TPluginRef::Create(QFileInfo(compressor).completeBaseName(), 7, QByteArray());
  // As the start-up scan lists the module and registers its plug-in.
  ASSERT_TRUE(FindPluginDll(TFileName(compressor)) || AddPluginDll(TFileName(compressor), QByteArray()));
  g_audioEngine->RegisterVstPlugin(ref, compressor, QStringLiteral("Debian"), QString(), QString(), false,
                                   false, &CreateVstElement, &CreateVstOpcodes);
  ASSERT_NE(nullptr, g_masterSection);
  ASSERT_NE(nullptr, g_masterSection->InsertPluginByKey(0, ref.GetKey()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      []
      {
        TPluginWindow* const window = WindowOfSlot(0);
        return window && window->isVisible() && window->GetCommandBar() &&
               TMainWindowHarness::IsSeenAt(window->GetCommandBar()->PresetBox());
      }));
  TPluginWindow* const window = WindowOfSlot(0);
  auto* const editor = qobject_cast<TVstPluginUi*>(window->GetEditor());
  ASSERT_NE(nullptr, editor);
  AEffect* const effect = editor->GetVst2Effect();
  ASSERT_NE(nullptr, effect);
  ASSERT_GT(effect->numParams, 1);
  // The lock the editor and the element take around the plug-in.
  auto* const wrapper = dynamic_cast<VSTWrapper*>(g_masterSection->GetSlotPlugin(0)->element);
  ASSERT_NE(nullptr, wrapper);
  ASSERT_NE(nullptr, wrapper->Shell().instance);
  QMutex* const mutex = &wrapper->Shell().instance->mutex;
  QToolButton* const button = PresetsButton(window->GetCommandBar());
  ASSERT_NE(nullptr, button);

  // The file dialogs answer Warm.fxp in a folder of the test's own.
  QTemporaryDir folder;
  QString const warm = folder.filePath(QStringLiteral("Warm.fxp"));
  std::vector<int> modes;
  TFileSelector::TDialogRunner const previous = TFileSelector::SetDialogRunner(
      [&](QWidget*, QString const&, QString const&, QString const&, int mode, bool)
      {
        modes.push_back(mode);
        return QStringList{warm};
      });

  // The parameter the test turns, and its value when the effect is saved.
  int const index = 1;
  float saved = 0.0f;
  {
    QMutexLocker const lock(mutex);
    saved = effect->getParameter(effect, index);
  }
  std::printf("parameter %d saved at %f\n", index, double(saved));
  ASSERT_TRUE(TMainWindowHarness::RunSteps(ChooseFromThePresetsMenu(
      button, QStringLiteral("Save Effect..."), [&warm] { return QFileInfo(warm).size() > 0; }, true)));

  // What the plug-in's editor does when the user turns the control.
  float const turned = saved > 0.5f ? saved - 0.4f : saved + 0.4f;
  {
    QMutexLocker const lock(mutex);
    effect->setParameter(effect, index, turned);
  }
  float now = 0.0f;
  {
    QMutexLocker const lock(mutex);
    now = effect->getParameter(effect, index);
  }
  ASSERT_GT(std::fabs(now - saved), 0.1f) << "the parameter did not take the change";

  auto const parameterBack = [&]
  {
    QMutexLocker const lock(mutex);
    return std::fabs(effect->getParameter(effect, index) - saved) < 1e-4f;
  };
  EXPECT_TRUE(TMainWindowHarness::RunSteps(
      ChooseFromThePresetsMenu(button, QStringLiteral("Load Effect..."), parameterBack)));
  TFileSelector::SetDialogRunner(previous);
  EXPECT_EQ(2u, modes.size());

  g_masterSection->RemovePlugin(0);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return WindowOfSlot(0) == nullptr; }));
}

// The built-in leveler's host-drawn editor along a user's path in the real main window on a real X
// server without GL: the user shows the Master Section, puts the leveler into slot 0 from the slot's
// menu (a click on the empty row, "lev" typed, Return), the editor opens with its rows, and the user
// drags its first slider with the X server's mouse: the element's left gain rises. The program has
// no plug-in window of its own yet, so the test installs the window maker the engine opens editors
// through: a plain top-level window that hosts the view. The screenshot GenericEditorOnXvfb.png
// keeps the editor. Skipped on other platforms.
#include "platform/ambrel/TSlider.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/vst/ui/TGenericPluginUi.h"
#include "support/MainWindowHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A top-level window that hosts an editor's view, as the engine asks of a plug-in window.
class TPlainPluginWindow : public TPluginUiWindow
{
public:
  TPlainPluginWindow()
  {
    frame.setWindowTitle(QStringLiteral("Plug-in"));
    frame.move(40, 40);
    new QVBoxLayout(&frame);
  }
  ~TPlainPluginWindow() override
  {
    if (editor && editor->GetWindow() == this)
      editor->SetWindow(nullptr);
  }
  QByteArray SaveGeometry() const override { return QByteArray(); }
  void RestorePlacement(QByteArray const&, bool) override { frame.show(); }
  bool IsShaded() const override { return false; }
  void SetShaded(bool) override {}
  bool IsWindowVisible() const override { return frame.isVisible(); }
  void ShowWindow() override { frame.show(); }
  void HideWindow() override { frame.hide(); }
  void RaiseWindow() override { frame.raise(); }
  void SetWindowTitleText(QString const& title) override { frame.setWindowTitle(title); }
  void MoveBy(QPoint const& offset) override { frame.move(frame.pos() + offset); }
  void AttachUi(TPlugin*, TPluginUi* e, int, int) override { editor = e; }
  void BuildDecorations(TPluginRef const&, int) override {}
  void CreateViewWidget(int, QSize*, void*, bool) override
  {
    view = new QWidget(&frame);
    frame.layout()->addWidget(view);
  }
  void PluginViewResized(QSize size, bool, bool) override { frame.resize(size.expandedTo(QSize(420, 200))); }
  void PrepareUiRemoval(bool, bool) override {}
  void UiRemoved(bool, bool) override { editor = nullptr; }
  TPluginUi* GetEditor() const override { return editor; }
  QWidget* GetViewWidget() const override { return view; }
  QPoint FrameTopLeft() const override { return frame.frameGeometry().topLeft(); }
  void SetPresetNameText(QString const&) override {}
  void RefreshChannelIcon() override {}

  QWidget frame;
  QWidget* view = nullptr;
  QPointer<TPluginUi> editor;
};

std::vector<std::unique_ptr<TPlainPluginWindow>>* s_windows = nullptr;

TPluginUiWindow* MakePlainWindow(TPluginWindowParams const&)
{
  s_windows->emplace_back(new TPlainPluginWindow);
  return s_windows->back().get();
}

QMenu* OpenMenu()
{
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QRect HandleRect(QSlider* slider)
{
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// The element's current left gain in dB, read as any holder reads its block.
double LeftGain(TPlugin* element)
{
  TRefOpcodes* const read = CreateLevelerOpcodes();
  element->GetOpcodes(read, TOpcodes::ETargetAll);
  double const value = read->opcodes->GetParameter(0);
  read->opcodes->Release();
  return value;
}
} // namespace

TEST(GenericEditorOnXvfb, TheLevelersEditorOpensFromTheSlotMenuAndItsSliderMovesTheGain)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  std::vector<std::unique_ptr<TPlainPluginWindow>> windows;
  s_windows = &windows;
  SetPluginWindowMaker(&MakePlainWindow);

  ASSERT_TRUE(harness.ShowMasterSection());
  MasterSection::TWindow* const window = MasterSection::TWindow::Instance();
  MasterSection::TSlot* const row = window->findChild<MasterSection::TFrame*>()->RowOfSlot(0);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [row] { return TMainWindowHarness::IsSeenAt(row->findChild<QLabel*>("NameLabel")); }));
  ASSERT_NE(nullptr, g_masterSection);
  ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(0));
  QByteArray const key = LevelerPluginRef().GetKey();
  TGenericPluginUi* editor = nullptr;
  TSlider* slider = nullptr;
  QPoint grab;
  int before = 0;

  // Its editor opens with a row per parameter once the choice is taken.
  auto const editorShown = [&]
  {
    editor = qobject_cast<TGenericPluginUi*>(g_masterSection->GetSlotEditor(0));
    if (OpenMenu() || !editor || editor->GetRowCount() != 4)
      return false;
    slider = editor->GetRow(0).slider;
    return slider && TMainWindowHarness::IsSeenAt(slider, HandleRect(slider).center());
  };
  std::vector<TMainWindowHarness::TStep> steps = {
      {[row] { return TMainWindowHarness::ClickOn(row->findChild<QLabel*>("NameLabel")); },
       [] { return OpenMenu() != nullptr; }},
      {[] {
         return QStringList{"type", "--delay", "80", "lev"};
       },
       [key] { return TMainWindowHarness::MenuEntryWithData(OpenMenu(), key) != nullptr; }},
  };
  for (TMainWindowHarness::TStep const& step : TMainWindowHarness::ChooseInOpenMenu(key, editorShown))
    steps.push_back(step);
  std::vector<TMainWindowHarness::TStep> const drag = {
      // The first slider ("Volume Left") dragged to the right by its handle.
      {[&]
       {
         before = slider->value();
         grab = slider->mapToGlobal(HandleRect(slider).center());
         return QStringList{"mousemove", "--sync", QString::number(grab.x()), QString::number(grab.y()),
                            "mousedown", "1"};
       },
       [&] { return slider->isSliderDown(); }},
      {[&]
       {
         return QStringList{"mousemove", "--sync", QString::number(grab.x() + 40), QString::number(grab.y()),
                            "mouseup",   "1"};
       },
       [&] { return !slider->isSliderDown() && slider->value() > before; }},
  };
  steps.insert(steps.end(), drag.begin(), drag.end());
  bool const walked = TMainWindowHarness::RunSteps(steps);
  EXPECT_FALSE(TMainWindowHarness::Screenshot("GenericEditorOnXvfb.png").isEmpty());
  ASSERT_TRUE(walked);

  TPlugin* const element = g_masterSection->GetSlotPlugin(0);
  ASSERT_NE(nullptr, element);
  EXPECT_EQ(editor->GetPlugin(), element);
  // The gain as the host reads it from the editor.
  TRefOpcodes* const read = g_audioEngine->CreateOpcodes(editor->GetPluginRef(), nullptr, nullptr, 0);
  ASSERT_TRUE(read && read->opcodes);
  editor->GetOpcodes(read);
  double const shownGain = read->opcodes->GetParameter(0);
  read->opcodes->Release();
  EXPECT_GT(shownGain, 0.0);
  EXPECT_NEAR(LeftGain(element), shownGain, 1e-5);
  EXPECT_EQ(editor->GetRow(0).valueButton->text(), QString::asprintf("%.2f", shownGain));
  EXPECT_EQ(editor->GetRow(2).checkBox->text(), QStringLiteral("Stereo Link"));

  // Back as it was for the next path.
  g_masterSection->RemovePlugin(0);
  SetPluginWindowMaker(nullptr);
  windows.clear();
  s_windows = nullptr;
}

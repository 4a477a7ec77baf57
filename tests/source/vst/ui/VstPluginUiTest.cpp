// The VST2 plug-in's own editor in a plug-in window, with the test modules: the rectangle asked
// before and after effEditOpen and the sizes taken from it (bad rectangles are no size), the failure
// that leaves an empty view and reports error 1017 once, idling on display ticks and effEditClose,
// the events only old editors get, the state moved as a chunk (bank or program) or as the parameter
// list, and the program renamed at the mouse.
#include "source/vst/ui/TVstPluginUi.h"

#include "source/vst/ui/TGenericVstPluginUi.h"

#include "source/AudioEngine/TPlugin.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/vst/TVstOpcodes.h"
#include "support/ViewPluginUiWindow.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace Tolvarine::Vst2;

namespace
{
using TViewWindow = TViewPluginUiWindow;

class VstPluginUi : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    TDisplayNotifier::SetApplicationNotifier(&notifier);
    SetPluginErrorObserver([this](int, QString const& name, int code) { errors.append({name, code}); });
  }
  void TearDown() override
  {
    SetPluginErrorObserver(nullptr);
    editor.reset();
    window.reset();
    block.reset();
    TDisplayNotifier::SetApplicationNotifier(nullptr);
    qunsetenv("VARNELO_TEST_VST2_EDITOR");
    TTestModulesFixture::TearDown();
  }

  // The plug-in (with the editor the rectangle text asks for) and its editor, not yet opened.
  void Make(char const* module, char const* rect)
  {
    if (rect)
      qputenv("VARNELO_TEST_VST2_EDITOR", rect);
    else
      qunsetenv("VARNELO_TEST_VST2_EDITOR");
    name = QString::fromLatin1(module);
    TPluginRef const ref = TPluginRef::Create(name, 7, "1");
    block = std::make_unique<TVstOpcodes>(ref, TestVst2Module(module), nullptr, 1, 0);
    editor = std::make_unique<TVstPluginUi>(ref, name, block->RefOpcodes(), nullptr, 0);
  }

  bool Open()
  {
    window = std::make_unique<TViewWindow>();
    TPluginWindowParams request;
    request.slot = 0;
    return TPluginUi::OpenInWindow(nullptr, editor.get(), window.get(), request, false);
  }

  // The dispatcher calls of the editor's opening, in order, from the first rectangle request on.
  QStringList EditorCalls() const
  {
    QStringList calls = CallsOf(name);
    int const first = calls.indexOf(QStringLiteral("op13"));
    return first < 0 ? QStringList() : calls.mid(first);
  }

  int Count(QString const& call) const { return CallsOf(name).count(call); }

  struct TReport
  {
    QString name;
    int code;
  };
  TDisplayNotifier notifier;
  QList<TReport> errors;
  QString name;
  std::unique_ptr<TVstOpcodes> block;
  std::unique_ptr<TVstPluginUi> editor;
  std::unique_ptr<TViewWindow> window;
};
} // namespace

TEST_F(VstPluginUi, TheEditorRectangleSizesTheViewAndTheWindow)
{
  struct Case
  {
    char const* rect;
    QSize size;
    // The native view before effEditOpen: fitted from 10 x 10 on, else left as made.
    QSize preSized;
    QStringList calls;
  };
  QSize const notFitted(-1, -1);
  QStringList const ready{"op13", "op14", "editParent", "op61", "op13"};
  Case const cases[] = {
      {"0,0,300,400", QSize(400, 300), QSize(400, 300), ready},
      {"0,0,200,9", QSize(9, 200), notFitted, ready},
      {"0,0,10,10", QSize(10, 10), QSize(10, 10), ready},
      // An origin other than (0, 0): the size is (right, bottom), the fitted view the extent.
      {"10,20,310,420", QSize(420, 310), QSize(400, 300), ready},
      // Known only once the editor is open: asked again.
      {"late:0,0,525,972",
       QSize(972, 525),
       notFitted,
       {"op13", "op14", "editParent", "op13", "op61", "op13"}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.rect);
    Make("TestVst2", c.rect);
    QSize const made = QWidget().size();
    ASSERT_TRUE(Open());
    EXPECT_EQ(c.calls, EditorCalls());
    EXPECT_EQ(c.size, window->viewSize);
    // The native window the editor opened its view in, as the window was handed it.
    auto* const native = static_cast<QWidget*>(window->nativeView);
    ASSERT_NE(nullptr, native);
    EXPECT_TRUE(native->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(c.preSized.isValid() ? c.preSized : made, native->size());
    EXPECT_TRUE(notifier.IsSubscribed(editor.get(), g_fastVstGraphics ? 1 : 2));
    EXPECT_TRUE(errors.isEmpty());
    editor.reset();
    block.reset();
    CleanupVstDlls();
    QFile::remove(m_log);
  }
}

TEST_F(VstPluginUi, AnEditorThatCannotOpenLeavesAnEmptyViewAndOneError)
{
  // Throwing, never answering, and rectangles no window can take (negative, inverted, too large).
  char const* const rects[] = {"throw", "none", "-5,0,300,400", "300,0,100,400", "0,0,300,20000"};
  for (char const* rect : rects)
  {
    SCOPED_TRACE(rect);
    errors.clear();
    Make("TestVst2", rect);
    ASSERT_TRUE(Open());
    ASSERT_EQ(1, errors.size());
    EXPECT_EQ(1017, errors[0].code);
    EXPECT_EQ(name, errors[0].name);
    EXPECT_FALSE(notifier.IsSubscribed(editor.get(), 1));
    EXPECT_FALSE(notifier.IsSubscribed(editor.get(), 2));
    // The window keeps its decorations and an empty view widget.
    EXPECT_EQ(1, window->decorations);
    EXPECT_NE(nullptr, window->GetViewWidget());
    EXPECT_EQ(editor.get(), window->GetEditor());
    EXPECT_TRUE(window->viewSize.width() >= 0 && window->viewSize.height() >= 0);
    editor->DestroyEditor(true, true);
    EXPECT_EQ(1, errors.size());
    editor.reset();
    block.reset();
    CleanupVstDlls();
  }
}

TEST_F(VstPluginUi, DisplayTicksIdleTheEditorUntilItCloses)
{
  Make("TestVst2", "0,0,300,400");
  ASSERT_TRUE(Open());
  QPointer<QWidget> const native = static_cast<QWidget*>(window->nativeView);
  ASSERT_FALSE(native.isNull());
  QDeadlineTimer const deadline(10000);
  while (Count(QStringLiteral("op19")) < 2 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_GE(Count(QStringLiteral("op19")), 2);
  editor->DestroyEditor(true, false);
  EXPECT_EQ(1, Count(QStringLiteral("op15")));
  EXPECT_TRUE(native.isNull()) << "the native window goes with the view";
  int const idles = Count(QStringLiteral("op19"));
  // Two more ticks of the slowest rate pass without an idle call.
  QDeadlineTimer const wait(200);
  while (!wait.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(idles, Count(QStringLiteral("op19")));
  // A second teardown does not close again.
  editor->DestroyPluginView();
  EXPECT_EQ(1, Count(QStringLiteral("op15")));
}

TEST_F(VstPluginUi, OnlyOldEditorsGetTheHostsWindowEvents)
{
  struct Case
  {
    char const* module;
    int version;
    bool old;
  } const cases[] = {{"TestVst2", 2400, false}, {"TestVst2Version2300", 2300, true}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.module);
    Make(c.module, "0,0,300,400");
    EXPECT_EQ(c.version, editor->GetVstVersion());
    ASSERT_TRUE(Open());
    QWidget active;
    editor->PaintView();
    editor->MousePress(12, 34);
    QEvent activation(QEvent::ActivationChange);
    editor->WindowChanged(&active, &activation);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, QStringLiteral("a"));
    key.accept();
    editor->KeyPress(&key);
    EXPECT_FALSE(key.isAccepted());
    int const expected = c.old ? 1 : 0;
    for (char const* op : {"op16", "op17", "op18", "op21"})
      EXPECT_EQ(expected, Count(QString::fromLatin1(op))) << op;
    EXPECT_EQ(0, Count(QStringLiteral("op20")));
    editor.reset();
    block.reset();
    CleanupVstDlls();
  }
}

TEST_F(VstPluginUi, AStoredChunkIsSetAsBankOrProgramAndSelectsItsProgram)
{
  struct Case
  {
    char const* module;
    char const* setChunk;
  } const cases[] = {{"TestVst2ProgramKeeping", "setChunk0"}, {"TestVst2Chunks", "setChunk1"}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.module);
    Make(c.module, "0,0,300,400");
    {
      TVstOpcodes stored(*block);
      stored.bankCode = 3;
      editor->ApplyOpcodes(stored.RefOpcodes());
      EXPECT_EQ(1, Count(QString::fromLatin1(c.setChunk)));
      AEffect* const effect = editor->GetVst2Effect();
      EXPECT_EQ(2, int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f)));
      // Read back: the bank-keeping plug-in stores its program, the other none.
      TVstOpcodes read(*block);
      read.bankCode = 99;
      editor->GetOpcodes(read.RefOpcodes());
      EXPECT_EQ(c.setChunk == std::string("setChunk0") ? 3 : 0, read.bankCode);
      EXPECT_FALSE(read.State().isEmpty());
    }
    editor.reset();
    block.reset();
    CleanupVstDlls();
  }
}

TEST_F(VstPluginUi, AShortParameterListSetsOnlyTheParametersItHolds)
{
  Make("TestVst2", "0,0,300,400");
  AEffect* const effect = editor->GetVst2Effect();
  ASSERT_EQ(10, effect->numParams);
  TVstOpcodes stored(*block);
  stored.values = {0.9f, 0.8f, 0.7f};
  editor->ApplyOpcodes(stored.RefOpcodes());
  for (int i = 0; i < 10; ++i)
    EXPECT_FLOAT_EQ(i < 3 ? 0.9f - 0.1f * float(i) : 0.1f * float(i), effect->getParameter(effect, i)) << i;
  // The block the element reads takes the plug-in's values.
  TVstOpcodes read(*block);
  editor->GetOpcodes(read.RefOpcodes());
  ASSERT_EQ(10, read.values.size());
  EXPECT_FLOAT_EQ(0.8f, read.values[1]);
  EXPECT_EQ(QStringLiteral("Test Vendor"), editor->GetVendorName());
}

TEST_F(VstPluginUi, AViewSizeThatCannotBeReadKeepsTheLastGoodOne)
{
  Make("TestVst2", "0,0,300,400");
  ASSERT_TRUE(Open());
  EXPECT_EQ(QSize(400, 300), editor->GetViewSize());
  qputenv("VARNELO_TEST_VST2_EDITOR", "none");
  EXPECT_EQ(QSize(400, 300), editor->GetViewSize());
  qputenv("VARNELO_TEST_VST2_EDITOR", "0,0,200,500");
  EXPECT_EQ(QSize(500, 200), editor->GetViewSize());
  // A widget inside the view widget is the view.
  auto* child = new QWidget(window->GetViewWidget());
  child->resize(640, 480);
  EXPECT_EQ(QSize(640, 480), editor->GetViewSize());
}

TEST_F(VstPluginUi, TheFactoryMakesThePluginsOwnEditorOrHostDrawnRows)
{
  InstallVstEditorFactories();
  for (bool withEditor : {true, false})
  {
    SCOPED_TRACE(withEditor);
    Make("TestVst2", withEditor ? "0,0,300,400" : nullptr);
    FnPluginEditorFactory const factory = GetPluginEditorFactory(7);
    ASSERT_NE(nullptr, factory);
    std::unique_ptr<TPluginUi> made(factory(block->ref, block->RefOpcodes(), 0));
    EXPECT_EQ(withEditor, qobject_cast<TVstPluginUi*>(made.get()) != nullptr);
    EXPECT_EQ(!withEditor, qobject_cast<TGenericVstPluginUi*>(made.get()) != nullptr);
    made.reset();
    editor.reset();
    block.reset();
    CleanupVstDlls();
  }
  SetPluginEditorFactory(5, nullptr);
  SetPluginEditorFactory(7, nullptr);
}

namespace
{
// Answers the box at the mouse once it is up: types the text and accepts, or cancels with Escape.
void AnswerRenameBox(QString const& text, bool accept)
{
  QTimer::singleShot(0,
                     [text, accept]
                     {
                       for (QWidget* widget : QApplication::topLevelWidgets())
                         if (widget->objectName() == QLatin1String("EditTextAtMouse") && widget->isVisible())
                           if (auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("m_text")))
                           {
                             EXPECT_EQ(QStringLiteral("Init"), edit->text());
                             edit->setText(text);
                             QKeyEvent key(QEvent::KeyPress, accept ? Qt::Key_Return : Qt::Key_Escape,
                                           Qt::NoModifier);
                             QCoreApplication::sendEvent(edit, &key);
                           }
                     });
}
} // namespace

TEST_F(VstPluginUi, SelectingAProgramMakesItCurrentAndNamesThePreset)
{
  Make("TestVst2", nullptr);
  AEffect* const effect = editor->GetVst2Effect();
  TPlugin element;
  editor->SetElement(&element);
  SelectVst2Program(editor.get(), block->shell.instance, -1, 2);
  EXPECT_EQ(2, int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f)));
  EXPECT_EQ(QStringLiteral("Dark"), element.presetName);
  // Without an editor only the plug-in changes; without a plug-in nothing does.
  SelectVst2Program(nullptr, block->shell.instance, -1, 1);
  EXPECT_EQ(1, int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f)));
  EXPECT_EQ(QStringLiteral("Dark"), element.presetName);
  SelectVst2Program(editor.get(), nullptr, -1, 0);
  EXPECT_EQ(1, int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f)));
  editor->SetElement(nullptr);
}

TEST_F(VstPluginUi, RenamingTheProgramAtTheMouse)
{
  Make("TestVst2", nullptr);
  AEffect* const effect = editor->GetVst2Effect();
  QWidget parent;
  AnswerRenameBox(QStringLiteral("Never"), false);
  EXPECT_FALSE(RenameVst2Program(&parent, effect));
  EXPECT_EQ(QStringLiteral("Init"), GetVst2ProgramName(effect, -1));
  // The plug-in takes at most 24 bytes.
  AnswerRenameBox(QStringLiteral("A program name of thirty-two ch"), true);
  EXPECT_TRUE(RenameVst2Program(&parent, effect));
  EXPECT_EQ(QStringLiteral("A program name of thirty"), GetVst2ProgramName(effect, -1));
  EXPECT_EQ(QStringLiteral("A program name of thirty"), editor->GetPresetName());
}

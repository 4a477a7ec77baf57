// The editor view container, and on a real X server ("PluginViewOnXvfb", skipped elsewhere) TestGain's
// view "X11 view" attached to it: its X11 child window takes the size the view reports, follows the
// view's own resize requests once the window took them, and the user's resizes through the size
// constraint; the frame's run loop serves the view's connection and timer until the view is released.
#include "source/vst/ui/TPluginViewWidget.h"

#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/VstModules.h"
#include "tests/plugins/TestViewControl.h"
#include "tests/source/vst/TestPluginModules.h"
#include "tests/support/XWindowTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Tolvarine;

namespace
{
TEST(PluginViewWidgetTest, ViewWidgetsHintTheirStoredSize)
{
  auto native = std::make_unique<TPluginViewWidget>(nullptr, 0);
  auto hostDrawn = std::make_unique<TPluginViewWidget>(nullptr, 2);
  EXPECT_TRUE(native->testAttribute(Qt::WA_NativeWindow));
  EXPECT_EQ(Qt::NoFocus, native->focusPolicy());
  EXPECT_FALSE(hostDrawn->testAttribute(Qt::WA_NativeWindow));

  EXPECT_EQ(native->QWidget::sizeHint(), native->sizeHint());
  native->SetStoredSize(QSize(400, 300));
  EXPECT_EQ(QSize(400, 300), native->sizeHint());
  native->SetStoredSize(QSize(-1, 300));
  EXPECT_EQ(native->QWidget::sizeHint(), native->sizeHint());
}

// The plug-in window as the view's frame sees it: it applies the size asked for to its view widget
// and answers that size.
class TEditorWindow : public QWidget
{
  Q_OBJECT
public:
  TEditorWindow()
  {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new TPluginViewWidget(this, 1);
    layout->addWidget(view);
  }
  TPluginViewWidget* view;
  QList<QSize> sizes;
public slots:
  QSize _PluginHasResizedItself(QSize size)
  {
    sizes << size;
    view->SetStoredSize(size);
    resize(size);
    return size;
  }
};

QByteArray RegistryId(FUID const& id)
{
  char text[40] = {};
  id.toRegistryString(text);
  return QByteArray(text);
}

bool WaitFor(std::function<bool()> const& done)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class PluginViewOnXvfb : public TTestModulesFixture
{
protected:
  void TearDown() override
  {
    m_plugin.reset();
    TVstModulePrivate::Release(m_module);
    TTestModulesFixture::TearDown();
  }

  QMutex m_instanceMutex{QMutex::Recursive};
  QMutex* m_instanceMutexPointer = &m_instanceMutex;
  TVstModule m_module;
  std::unique_ptr<TVst3Plugin> m_plugin;
};

// The size of the view's one child window when it sits at the view's origin, as the X server has it.
QSize ChildSize(TXWindowTree const& windows, void* view)
{
  QVector<void*> const children = windows.Children(view);
  if (children.size() != 1)
    return QSize();
  QRect const geometry = windows.Geometry(children.front());
  return geometry.topLeft() == QPoint(0, 0) ? geometry.size() : QSize();
}

TEST_F(PluginViewOnXvfb, TheViewsWindowFollowsItsOwnAndTheUsersResizes)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(m_module.Load(TestVst3Module("TestGain")));
  m_plugin = std::make_unique<TVst3Plugin>(
      m_module.GetFactory(),
      TPluginRef::Create(QStringLiteral("TestGain"), 5, RegistryId(Gain::kProcessorCid)),
      &m_instanceMutexPointer);
  ASSERT_TRUE(m_plugin->EnsureController());
  ITestViewControl* const control = QueryInterface<ITestViewControl>(m_plugin->GetController());
  ASSERT_TRUE(control);
  std::unique_ptr<ITestViewControl, void (*)(ITestViewControl*)> const releaseControl(
      control, [](ITestViewControl* c) { c->release(); });
  control->setMaximumWidth(600);

  TEditorWindow window;
  window.setWindowTitle(QStringLiteral("TestGain"));
  window.setGeometry(100, 100, 300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
  void* const parent = reinterpret_cast<void*>(quintptr(window.view->winId()));
  ASSERT_TRUE(parent);
  TXWindowTree windows;
  ASSERT_TRUE(windows.IsOpen());

  bool resizable = false;
  bool x11 = false;
  ASSERT_TRUE(m_plugin->CreateView(&resizable, &x11));
  ASSERT_TRUE(x11);
  QSize size;
  ASSERT_TRUE(m_plugin->AttachView(&window, parent, &size, x11));
  EXPECT_EQ(QSize(400, 300), size);
  window._PluginHasResizedItself(size); // what opening the editor applies
  ASSERT_TRUE(WaitFor([&] { return ChildSize(windows, parent) == QSize(400, 300); }))
      << "no child window of 400 x 300";

  // The view's own request: the window takes it, then the view lays itself out in onSize.
  EXPECT_EQ(kResultOk, control->requestResize({0, 0, 520, 360}, false));
  ASSERT_TRUE(WaitFor([&] { return ChildSize(windows, parent) == QSize(520, 360); }))
      << "the view kept its old size";
  EXPECT_EQ(QList<QSize>({QSize(400, 300), QSize(520, 360)}), window.sizes);
  EXPECT_TRUE(WaitFor([&] { return window.view->size() == QSize(520, 360); }));
  // The screenshot: the view (blue) fills the window.
  QScreen* const screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  QPixmap const shot = screen->grabWindow(window.winId());
  EXPECT_TRUE(shot.save(QStringLiteral("PluginViewOnXvfb.png")));
  EXPECT_EQ(QColor(0x33, 0x66, 0xCC), shot.toImage().pixelColor(260, 180));
  // A request with no size changes nothing.
  EXPECT_EQ(kResultFalse, control->requestResize({0, 0, 520, -360}, false));
  // The user's resize goes through the view's constraint.
  EXPECT_EQ(QSize(600, 500), m_plugin->FilterNewSize(QSize(700, 500)));
  ASSERT_TRUE(WaitFor([&] { return ChildSize(windows, parent) == QSize(600, 500); }));
  EXPECT_EQ(2, window.sizes.size());

  // The frame ran the view's timer and its connection's descriptor (the expose of its window).
  EXPECT_TRUE(WaitFor([&] { return control->timerCalls() >= 2 && control->descriptorCalls() >= 1; }));

  m_plugin->ReleaseView();
  QStringList const calls = CallsOf(QStringLiteral("TestGain"));
  EXPECT_TRUE(calls.contains(QStringLiteral("view.removed")));
  EXPECT_TRUE(calls.contains(QStringLiteral("view.destroyed")));
  EXPECT_TRUE(WaitFor([&] { return windows.Children(parent).isEmpty(); }));
}
} // namespace

#include "PluginViewWidgetTest.moc"

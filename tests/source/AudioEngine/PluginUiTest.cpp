// The editor object: its end (the dither and the resampler get their observer back through the
// re-attachment, any other element is left without one); opening it in a new or reused window in the
// order of view and window, the sizes the window gets, its teardown; preset names; the channel
// refresh posted from other threads; the display ticks of an open view.
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/AudioEngine/TSilencePlugin.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/mastersection/TResamplerPlugin.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Checks TPluginUi by having a scripted editor and a scripted window write into one string list,
// and comparing that list as a whole, so a missing, extra or swapped call fails. The hooks for
// re-attachment and window making are plain function pointers, which is why what they need lives
// in file-level variables that each test or its fixture sets up and clears again. Tests that
// depend on posted events or display ticks turn the Qt event loop themselves, for ten seconds at
// most. Elements made here have no queue: their dispatcher answers 0 to every request.
intptr_t NoQueue(void*, TPlugin*, int, void*, int, void*)
{
  return 0;
}

// Points at a local object of the running test, so it is only good while that test runs. Reattach
// receives nothing but the element and has no other way to find the observer.
QObject* s_owner = nullptr;
std::vector<TPlugin*> s_reattached;

// Plays the host's side of the hook. It records the element, so the test can count the calls, and
// then sets the observer through the same opcode the test used to attach the editor.
void Reattach(TPlugin* element)
{
  s_reattached.push_back(element);
  element->Dispatch(EOpSetObserver, s_owner);
}
} // namespace

TEST(PluginUi, DestructionGivesTheFixedElementsTheirObserverBack)
{
  QObject owner;
  s_owner = &owner;
  TPluginUi::SetObserverReattachment(&Reattach);
  struct Case
  {
    TPlugin* (*create)(CBQueueDispatcher, void*, TRefOpcodes*);
    bool reattached;
  } const cases[] = {
      {&CreateDitherElement, true}, {&CreateResamplerPlugin, true}, {&CreateLevelerElement, false}};
  for (Case const& c : cases)
  {
    // Emptied for each element, so the size checked below is 0 or 1 for this element alone and not
    // a running total.
    s_reattached.clear();
    TPlugin* handle = c.create(&NoQueue, nullptr, nullptr);
    auto* ui = new TPluginUi(handle->ref);
    ui->SetElement(handle);
    // The editor has to be the observer before it is deleted. Only then does the last check show a
    // change: back to the owner for the first two elements, to null for the leveler.
    handle->Dispatch(EOpSetObserver, ui);
    ui->SetFormat(48000, 2, 16);
    EXPECT_EQ(ui->GetSampleRate(), 48000);
    delete ui;
    EXPECT_EQ(s_reattached.size(), c.reattached ? 1u : 0u) << handle->ref.GetName().toStdString();
    EXPECT_EQ(handle->observer.data(), c.reattached ? &owner : nullptr);
    // The element goes after the editor because its observer is still read once the editor is
    // gone.
    handle->Dispatch(EOpDestroy);
  }
  TPluginUi::SetObserverReattachment(nullptr);
}

// --- Opening editors in windows ------------------------------------------------------------------

namespace
{
// A window that logs what the editor hands it; the editor's view operations log into the same list,
// so the order of the two shows.
class TLogWindow : public TPluginUiWindow
{
public:
  explicit TLogWindow(QStringList* log) : m_log(log) {}
  // Clears the editor's pointer to this window, so an editor that lives longer is not left with a
  // dangling one. The comparison spares an editor that has moved to another window in the
  // meantime.
  ~TLogWindow() override
  {
    if (editor && editor->GetWindow() == this)
      editor->SetWindow(nullptr);
  }

  QByteArray SaveGeometry() const override { return QByteArray(); }
  void RestorePlacement(QByteArray const&, bool) override {}
  bool IsShaded() const override { return false; }
  void SetShaded(bool) override {}
  bool IsWindowVisible() const override { return visible; }
  void ShowWindow() override
  {
    visible = true;
    m_log->append(QStringLiteral("show"));
  }
  void HideWindow() override
  {
    visible = false;
    m_log->append(QStringLiteral("hide"));
  }
  void RaiseWindow() override { m_log->append(QStringLiteral("raise")); }
  bool IsParentWindowHidden() const override { return parentHidden; }
  void SetWindowTitleText(QString const&) override {}
  void MoveBy(QPoint const&) override {}
  // Remembers the editor that GetEditor reports later; this is how reusing a window finds what it
  // showed. The log gives kind and slot: "attach 0 3" is kind 0 in slot 3.
  void AttachUi(TPlugin*, TPluginUi* e, int kind, int slot) override
  {
    editor = e;
    m_log->append(QStringLiteral("attach %1 %2").arg(kind).arg(slot));
  }
  void BuildDecorations(TPluginRef const&, int) override { m_log->append(QStringLiteral("decorations")); }
  // Logs whether a native view came along, not its address, which would differ on each run. "view
  // widget 0 1 1" reads as view kind 0, native view given, container wanted.
  void CreateViewWidget(int viewKind, QSize*, void* nativeView, bool useContainer) override
  {
    m_log->append(
        QStringLiteral("view widget %1 %2 %3").arg(viewKind).arg(nativeView != nullptr).arg(useContainer));
  }
  void PluginViewResized(QSize size, bool, bool applyLimits) override
  {
    viewSize = size;
    m_log->append(QStringLiteral("resized %1x%2 %3").arg(size.width()).arg(size.height()).arg(applyLimits));
  }
  void PrepareUiRemoval(bool canSaveParams, bool) override
  {
    m_log->append(QStringLiteral("prepare removal save=%1").arg(canSaveParams));
  }
  // Only forgets the editor and never deletes the window, even when told it may. The test or
  // s_madeWindows owns the window, so pointers to it stay good after the removal.
  void UiRemoved(bool canDelete, bool force) override
  {
    m_log->append(QStringLiteral("removed %1 %2").arg(canDelete).arg(force));
    editor = nullptr;
  }
  TPluginUi* GetEditor() const override { return editor; }
  QWidget* GetViewWidget() const override { return nullptr; }
  // A fixed corner makes the build origin predictable: the expected logs show 100,245, the same x
  // and 45 further down.
  QPoint FrameTopLeft() const override { return QPoint(100, 200); }
  void SetPresetNameText(QString const& name) override { presetName = name; }
  void RefreshChannelIcon() override { ++channelRefreshes; }

  // Becomes null by itself when the editor is deleted, so the destructor above never touches a
  // freed editor.
  QPointer<TPluginUi> editor;
  bool visible = false;
  bool parentHidden = false;
  QSize viewSize;
  QString presetName;
  std::atomic<int> channelRefreshes{0};

private:
  QStringList* m_log;
};

class TLogEditor : public TPluginUi
{
public:
  // A host-drawn editor hands 2 and true to the base. The 2 shows up again in the log as "view
  // widget 2", where an editor with its own view logs 0.
  TLogEditor(QString const& name, QStringList* log, bool hostDrawn = false)
      : TPluginUi(TPluginRef(name, 64), hostDrawn ? 2 : 0, hostDrawn), m_name(name), m_log(log)
  {
  }
  // Writes to the log during destruction, so the list must outlive the editor.
  ~TLogEditor() override { m_log->append(m_name + QStringLiteral(" deleted")); }

  // Asking for the container gives the final 1 in "view widget 0 1 1". Returning false makes the
  // opening stop before any window is made or changed.
  bool PrepareView(int*, bool* useContainer) override
  {
    m_log->append(m_name + QStringLiteral(" prepare"));
    *useContainer = true;
    return prepares;
  }
  // The editor's own address serves as native view: it only has to be non-null, as the log window
  // never uses it. The size is always written, and -1 in it means that the build knows none.
  void BuildPluginView(void* parent, QSize* size, void** nativeView, bool, QPoint origin) override
  {
    m_log->append(QStringLiteral("%1 build parent=%2 at %3,%4")
                      .arg(m_name)
                      .arg(parent != nullptr)
                      .arg(origin.x())
                      .arg(origin.y()));
    if (nativeView)
      *nativeView = this;
    *size = builtSize;
  }
  // Logs before calling the base, so this line comes ahead of anything the base teardown causes to
  // be logged.
  void DestroyPluginView() override
  {
    m_log->append(m_name + QStringLiteral(" destroy view"));
    TPluginUi::DestroyPluginView();
  }
  QSize GetViewSize() override { return viewSize; }

  bool prepares = true;
  QSize builtSize{-1, -1};
  QSize viewSize{-1, -1};

private:
  QString m_name;
  QStringList* m_log;
};

QStringList* s_windowLog = nullptr;
int s_windowsMade = 0;
std::vector<std::unique_ptr<TLogWindow>> s_madeWindows;

// The list keeps ownership and the caller gets a bare pointer. A window made here lives until
// TearDown, even when its editor has gone earlier.
TPluginUiWindow* MakeLogWindow(TPluginWindowParams const& request)
{
  ++s_windowsMade;
  s_windowLog->append(QStringLiteral("new window kind %1").arg(request.windowKind));
  s_madeWindows.emplace_back(new TLogWindow(s_windowLog));
  return s_madeWindows.back().get();
}

class PluginUiWindows : public ::testing::Test
{
protected:
  void SetUp() override
  {
    s_windowLog = &log;
    s_windowsMade = 0;
    SetPluginWindowMaker(&MakeLogWindow);
  }
  // The maker is taken out first, so no window can be made once the log pointer is null. The
  // windows go next, while the log they point to still exists.
  void TearDown() override
  {
    SetPluginWindowMaker(nullptr);
    s_madeWindows.clear();
    s_windowLog = nullptr;
  }

  // The rate and channel count are looked up on the editor after opening, to show that the request
  // reached it. The slot appears as the second number of the attach line.
  TPluginWindowParams Request(int slot = 3) const
  {
    TPluginWindowParams request;
    request.sampleRate = 96000;
    request.channelCount = 6;
    request.slot = slot;
    return request;
  }

  QStringList log;
};
} // namespace

TEST_F(PluginUiWindows, OpeningFollowsTheOrderOfViewAndWindow)
{
  struct Case
  {
    char const* what;
    bool hostDrawn;
    QSize built;
    QSize viewSize;
    QStringList expected;
  };
  Case const cases[] = {
      // The plug-in's own view is built before the window knows it, and handed over as native view.
      {"own view with size",
       false,
       QSize(400, 300),
       QSize(-1, -1),
       {"e prepare", "new window kind 0", "e build parent=0 at 100,245", "attach 0 3", "decorations",
        "view widget 0 1 1", "resized 400x300 0"}},
      // No size from the build: the editor's view size.
      {"own view without size",
       false,
       QSize(-1, -1),
       QSize(320, 240),
       {"e prepare", "new window kind 0", "e build parent=0 at 100,245", "attach 0 3", "decorations",
        "view widget 0 1 1", "resized 320x240 0"}},
      // No size known at all: the least window.
      {"no size anywhere",
       false,
       QSize(-1, 10),
       QSize(-1, -1),
       {"e prepare", "new window kind 0", "e build parent=0 at 100,245", "attach 0 3", "decorations",
        "view widget 0 1 1", "resized 50x50 0"}},
      // A host-drawn editor is not asked to prepare and builds into the view widget afterwards.
      {"host-drawn",
       true,
       QSize(500, 200),
       QSize(-1, -1),
       {"new window kind 0", "attach 0 3", "decorations", "view widget 2 0 0", "e build parent=0 at 100,245",
        "resized 500x200 0"}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Also drops the "e deleted" line of the previous case: that editor is destroyed at the end of
    // its pass, after its log was compared.
    log.clear();
    TLogEditor editor(QStringLiteral("e"), &log, c.hostDrawn);
    editor.builtSize = c.built;
    editor.viewSize = c.viewSize;
    ASSERT_TRUE(TPluginUi::OpenInWindow(nullptr, &editor, nullptr, Request(), false));
    EXPECT_EQ(c.expected, log);
    EXPECT_EQ(96000, editor.GetSampleRate());
    EXPECT_EQ(6, editor.GetChannelCount());
    ASSERT_NE(nullptr, editor.GetWindow());
    // The window stays alive in s_madeWindows, so the editor on the stack lets go of it before its
    // own end.
    editor.SetWindow(nullptr);
  }
}

TEST_F(PluginUiWindows, WithoutEditorTheWindowIsTheLeastOne)
{
  // With no editor there are no prepare and build lines, and the view widget gets neither native
  // view nor container, hence "view widget 0 0 0".
  ASSERT_TRUE(TPluginUi::OpenInWindow(nullptr, nullptr, nullptr, Request(1), false));
  EXPECT_EQ(
      (QStringList{"new window kind 0", "attach 0 1", "decorations", "view widget 0 0 0", "resized 50x50 0"}),
      log);
}

TEST_F(PluginUiWindows, ARefusedViewTouchesNoWindow)
{
  TLogWindow given(&log);
  TLogEditor shown(QStringLiteral("old"), &log);
  given.editor = &shown;
  shown.SetWindow(&given);
  TLogEditor refusing(QStringLiteral("new"), &log);
  refusing.prepares = false;
  // Runs once without a window and once with one that already shows an editor. The casts are
  // needed because a braced list in a range-for must have a single element type.
  for (TPluginUiWindow* window :
       {static_cast<TPluginUiWindow*>(nullptr), static_cast<TPluginUiWindow*>(&given)})
  {
    log.clear();
    EXPECT_FALSE(TPluginUi::OpenInWindow(nullptr, &refusing, window, Request(), false));
    EXPECT_EQ(QStringList{"new prepare"}, log);
    EXPECT_EQ(nullptr, refusing.GetWindow());
  }
  EXPECT_EQ(0, s_windowsMade);
  EXPECT_EQ(&shown, given.editor.data());
  shown.SetWindow(nullptr);
}

TEST_F(PluginUiWindows, ReusingAWindowDestroysTheEditorItShowedFirst)
{
  for (bool discard : {false, true})
  {
    SCOPED_TRACE(discard);
    log.clear();
    TLogWindow given(&log);
    // Made on the heap because the reuse deletes it; an editor on the stack would be destroyed a
    // second time at the end of the scope.
    auto* old = new TLogEditor(QStringLiteral("old"), &log);
    QPointer<TPluginUi> oldAlive(old);
    given.editor = old;
    old->SetWindow(&given);
    TLogEditor editor(QStringLiteral("new"), &log);
    ASSERT_TRUE(TPluginUi::OpenInWindow(nullptr, &editor, &given, Request(), discard));
    // The discard flag arrives at the window inverted: discard false gives "save=1", discard true
    // gives "save=0".
    QStringList const expected{"new prepare", QStringLiteral("prepare removal save=%1").arg(!discard),
                               "old destroy view",
                               // Not deleted through the window: the caller goes on with it.
                               "removed 0 0", "old deleted", "new build parent=0 at 100,245", "attach 0 3",
                               "decorations", "view widget 0 1 1",
                               // A window that was given applies the view size with its limits.
                               "resized 50x50 1"};
    EXPECT_EQ(expected, log);
    EXPECT_TRUE(oldAlive.isNull());
    EXPECT_EQ(&given, editor.GetWindow());
    EXPECT_EQ(0, s_windowsMade);
    editor.SetWindow(nullptr);
  }
}

TEST_F(PluginUiWindows, WithoutWindowMakerOnlyAHostDrawnEditorOpens)
{
  SetPluginWindowMaker(nullptr);
  TLogEditor own(QStringLiteral("own"), &log);
  EXPECT_FALSE(TPluginUi::OpenInWindow(nullptr, &own, nullptr, Request(), false));
  TLogEditor drawn(QStringLiteral("drawn"), &log, true);
  EXPECT_TRUE(TPluginUi::OpenInWindow(nullptr, &drawn, nullptr, Request(), false));
  EXPECT_EQ(nullptr, drawn.GetWindow());
  // The host-drawn editor opens without a trace: it is not asked to prepare, and with no window
  // there is nothing to build its view for.
  EXPECT_EQ(QStringList{"own prepare"}, log);
}

TEST_F(PluginUiWindows, DeletingTheEditorRemovesItsViewFromTheWindow)
{
  auto* editor = new TLogEditor(QStringLiteral("e"), &log);
  ASSERT_TRUE(TPluginUi::OpenInWindow(nullptr, editor, nullptr, Request(), false));
  log.clear();
  // Fetched before the call, since the editor is deleted in it and cannot be asked afterwards.
  TPluginUiWindow* const window = editor->GetWindow();
  // The window outlives the editor here, so it comes back.
  EXPECT_EQ(window, editor->_DestroyUi(false, true));
  // Closing, without tab bar: the window is told it must go.
  EXPECT_EQ((QStringList{"prepare removal save=0", "e destroy view", "removed 1 1", "e deleted"}), log);
}

TEST_F(PluginUiWindows, ShowingTheEditorShowsAHiddenWindowAndRaisesAVisibleOne)
{
  TLogEditor editor(QStringLiteral("e"), &log);
  // Without a window nothing happens and nothing is visible.
  editor.ShowEditorWindow();
  editor.HideEditorWindow();
  EXPECT_TRUE(log.isEmpty());

  TLogWindow window(&log);
  editor.SetWindow(&window);
  window.parentHidden = true;
  editor.ShowEditorWindow();
  EXPECT_FALSE(window.IsWindowVisible());
  window.parentHidden = false;
  editor.ShowEditorWindow();
  EXPECT_TRUE(window.IsWindowVisible());
  editor.ShowEditorWindow();
  editor.HideEditorWindow();
  EXPECT_FALSE(window.IsWindowVisible());
  // Three entries for four calls: the first finds the parent hidden and does nothing, the second
  // shows the window, the third finds it visible and raises it, and the last hides it.
  EXPECT_EQ((QStringList{"show", "raise", "hide"}), log);
  editor.SetWindow(nullptr);
}

TEST_F(PluginUiWindows, PresetNamesGoToTheElementAndTheWindow)
{
  TLogEditor editor(QStringLiteral("e"), &log);
  TLogWindow window(&log);
  editor.SetWindow(&window);
  // No element: only the window shows it.
  editor.SetPresetName(QStringLiteral("Warm"));
  EXPECT_EQ(QString(), editor.GetPresetName());
  EXPECT_EQ(QStringLiteral("Warm"), window.presetName);

  TPlugin element;
  editor.SetElement(&element);
  editor.SetPresetName(QStringLiteral("Bright"));
  EXPECT_EQ(QStringLiteral("Bright"), editor.GetPresetName());
  // Storing reaches the element alone, so the window keeps "Bright" while the element now holds
  // "Dark".
  editor.StorePresetName(QStringLiteral("Dark"));
  EXPECT_EQ(QStringLiteral("Dark"), element.presetName);
  EXPECT_EQ(QStringLiteral("Bright"), window.presetName);
  // Locals are destroyed in reverse order, element and window before the editor. Both links are
  // cut here so the editor does not end with pointers to dead objects.
  editor.SetElement(nullptr);
  editor.SetWindow(nullptr);
}

TEST_F(PluginUiWindows, AChannelChangeFromAnotherThreadRefreshesLaterOnTheMainThread)
{
  TLogEditor editor(QStringLiteral("e"), &log);
  TLogWindow window(&log);
  editor.SetWindow(&window);
  struct Case
  {
    int rate;
    int channels;
    int layout;
    // A running total over all rows. Going from 2 to 6 channels makes it 1, a new rate or layout
    // alone adds nothing, and going from 6 to 1 makes it 2.
    int refreshes;
  } const cases[] = {
      {48000, 2, 16, 0}, {48000, 2, 24, 0}, {48000, 6, 24, 1}, {96000, 6, 24, 1}, {96000, 1, 24, 2}};
  for (Case const& c : cases)
  {
    std::thread worker([&] { editor.SetFormat(c.rate, c.channels, c.layout); });
    // The new format is readable as soon as the worker has ended; only the refresh waits for the
    // event loop of this thread.
    worker.join();
    EXPECT_EQ(c.rate, editor.GetSampleRate());
    EXPECT_EQ(c.channels, editor.GetChannelCount());
    QDeadlineTimer const deadline(10000);
    while (window.channelRefreshes.load() < c.refreshes && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more turn after the wait, so a refresh too many is caught as well. In rows that expect
    // no new one, the loop above does not run at all.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.refreshes, window.channelRefreshes.load()) << c.rate << " " << c.channels;
  }
  editor.SetWindow(nullptr);
}

namespace
{
class TTickingEditor : public TPluginUi
{
public:
  void BuildPluginView(void*, QSize*, void**, bool, QPoint) override { SubscribeDisplay(); }
  int ticks = 0;

protected:
  void OnDisplayTick() override { ++ticks; }
};
} // namespace

TEST(PluginUi, TheDisplayTicksEndUnderTheRateTheyBeganWith)
{
  TDisplayNotifier notifier;
  TDisplayNotifier::SetApplicationNotifier(&notifier);
  // The setting is global to the program, so its value is kept and put back at the end.
  bool const fast = g_fastVstGraphics;
  for (bool on : {true, false})
  {
    SCOPED_TRACE(on);
    g_fastVstGraphics = on;
    // The expected rate is 1 with the setting on and 2 with it off, so 3 - rate names the other
    // one: 3 - 1 = 2 and 3 - 2 = 1.
    int const rate = on ? 1 : 2;
    TTickingEditor editor;
    editor.BuildPluginView(nullptr, nullptr, nullptr, false, QPoint());
    EXPECT_TRUE(notifier.IsSubscribed(&editor, rate));
    EXPECT_FALSE(notifier.IsSubscribed(&editor, 3 - rate));
    QDeadlineTimer const deadline(10000);
    while (editor.ticks == 0 && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(editor.ticks, 0);
    // The setting changes while the view is open: the end still finds the subscription.
    g_fastVstGraphics = !on;
    editor.DestroyPluginView();
    EXPECT_FALSE(notifier.IsSubscribed(&editor, rate));
    EXPECT_FALSE(notifier.IsSubscribed(&editor, 3 - rate));
  }
  g_fastVstGraphics = fast;
  // Must happen before the local notifier goes out of scope, or the application would keep a
  // pointer to it.
  TDisplayNotifier::SetApplicationNotifier(nullptr);
}

TEST(PluginUi, TheWholeStateIsAppliedWithTheValidTarget)
{
  struct TStateEditor : TPluginUi
  {
    void SetOpcodes(TRefOpcodes const* r) override { target = r->opcodes->targetIndex; }
    int target = 0;
  } editor;
  TRefOpcodes* const r = TSilenceOpcodes::Create();
  // Starts from a different target, so the valid one seen by the editor can only have been put
  // there by ApplyOpcodes.
  r->opcodes->targetIndex = TOpcodes::ETargetMarked;
  editor.ApplyOpcodes(r);
  EXPECT_EQ(int(TOpcodes::ETargetValid), editor.target);
  r->opcodes->Release();
}

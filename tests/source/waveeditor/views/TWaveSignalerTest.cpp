// The active audio file signaller over real documents and views, offscreen.
#include "source/waveeditor/views/TWaveSignaler.h"

#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TActionRegistry.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Drives one TWaveSignaler over real waves and views and counts what it passes on. The fixture
// holds a wave, a view over it and the signaler; a test makes a view active, emits the wave's or
// the scene's signals by hand and compares counts before and after the active view changes. Counts
// add up within a test, so an expectation depends on the steps above it. The receiver below needs
// a slot that can be found by name, so the file ends by including its own moc output.
class TFakeReceiver : public QObject
{
  Q_OBJECT

public slots:
  void _Refresh() { ++refreshes; }

public:
  int refreshes = 0;
};

namespace
{
class TWaveSignalerTest : public testing::Test
{
protected:
  // Lets go of the view while it and the wave still exist. The members are destroyed after this,
  // last declared first: signaler, view, wave.
  void TearDown() override { m_signaler.ActivateView(nullptr); }
  TWaveScene& Scene() const { return *m_view->GetMainScene(); }

  TWave m_wave{nullptr};
  std::unique_ptr<TWaveView> m_view = std::make_unique<TWaveView>(&m_wave);
  TWaveSignaler m_signaler;
};

TEST_F(TWaveSignalerTest, RelaysTheActiveDocumentAndItsCursorMoves)
{
  QSignalSpy active(&m_signaler, &TWaveSignaler::SignalNewActiveWave);
  QSignalSpy updated(&m_signaler, &TWaveSignaler::SignalUpdatedWave);
  std::vector<BUserAction> selection;
  QObject::connect(&m_signaler, &TWaveSignaler::SignalWaveSelectionChanged,
                   [&selection](BUserAction action) { selection.push_back(action); });
  std::vector<std::pair<TAudioObject const*, BUserAction>> cursor;
  QObject::connect(&m_signaler, &TWaveSignaler::SignalNewCursorPosition,
                   [&cursor](TAudioObject const* document, BUserAction action)
                   { cursor.emplace_back(document, action); });
  QSignalSpy master(&m_signaler, &TWaveSignaler::SignalUseMasterSection);
  QSignalSpy style(&m_signaler, &TWaveSignaler::SignalPossibleStyleSwitch);
  QSignalSpy visible(&m_signaler, &TWaveSignaler::SignalNewVisibleRange);

  // Only a change to a new view returns true and is announced. The repeat returns false and leaves
  // the count at 1.
  EXPECT_TRUE(m_signaler.ActivateView(m_view.get()));
  EXPECT_FALSE(m_signaler.ActivateView(m_view.get()));
  EXPECT_EQ(active.size(), 1);
  EXPECT_EQ(m_signaler.GetActiveView(), m_view.get());

  m_wave.SetCursor(1000, BUserIntent);
  ASSERT_EQ(cursor.size(), 1);
  EXPECT_EQ(cursor[0].first, &m_wave);
  EXPECT_EQ(cursor[0].second, BUserIntent);
  // Moving the cursor also reports a selection change, marked as a program action although the
  // move itself was the user's.
  ASSERT_EQ(selection.size(), 1);
  EXPECT_EQ(selection[0], BProgramAction);

  emit m_wave.SignalUpdatedSelectedRange(&m_wave, BUserIntent);
  ASSERT_EQ(selection.size(), 2);
  EXPECT_EQ(selection[1], BUserIntent);

  std::function<void()> const changes[] = {
      [&] { emit m_wave.SignalDataChanged(); },       [&] { emit m_wave.SignalNewSize(); },
      [&] { emit m_wave.SignalUpdatedChannels(); },   [&] { emit m_wave.SignalUpdatedBitFormat(); },
      [&] { emit m_wave.SignalUpdatedSampleRate(); },
  };
  for (auto const& change : changes)
    change();
  EXPECT_EQ(updated.size(), 5);
  emit m_wave.SignalUseMasterSection();
  emit m_wave.SignalPossibleStyleSwitch();
  emit Scene().SignalNewVisibleRange();
  EXPECT_EQ(master.size(), 1);
  EXPECT_EQ(style.size(), 1);
  EXPECT_EQ(visible.size(), 1);

  // A view of another kind: the relayed signals stop, no new active file is announced, the last
  // audio file view stays.
  EXPECT_FALSE(m_signaler.ActivateView(nullptr));
  // Null returns false yet still clears the active view; only the last view survives it.
  EXPECT_EQ(m_signaler.GetActiveView(), nullptr);
  EXPECT_EQ(m_signaler.GetLastView(), m_view.get());
  m_wave.SetCursor(2000, BUserIntent);
  emit m_wave.SignalDataChanged();
  emit Scene().SignalNewVisibleRange();
  EXPECT_EQ(cursor.size(), 1);
  EXPECT_EQ(updated.size(), 5);
  EXPECT_EQ(visible.size(), 1);
  EXPECT_EQ(active.size(), 1);

  // Another document's view: only that one is relayed; a destroyed view reads as none.
  TWave other(nullptr);
  auto otherView = std::make_unique<TWaveView>(&other);
  EXPECT_TRUE(m_signaler.ActivateView(otherView.get()));
  EXPECT_EQ(active.size(), 2);
  // Going from 5 to 6 takes exactly one of these two signals. A 7 would mean that the first wave
  // is still connected.
  emit m_wave.SignalNewSize();
  emit other.SignalNewSize();
  EXPECT_EQ(updated.size(), 6);
  otherView.reset();
  EXPECT_EQ(m_signaler.GetActiveView(), nullptr);
  EXPECT_EQ(m_signaler.GetLastView(), nullptr);
}

TEST_F(TWaveSignalerTest, ScrollingTheActiveViewReevaluatesTheFiveScrollActions)
{
  auto* const workspace = new TMainWorkspace;
  std::map<QByteArray, int> updates;
  char const* const names[] = {"ActScrollToStart",        "ActScrollToEnd",    "ActScrollToSelectionStart",
                               "ActScrollToSelectionEnd", "ActScrollToCursor", "ActZoomSelection"};
  for (char const* name : names)
    workspace->GetActionRegistry().Register(name, new QAction(workspace),
                                            [&updates, name](QAction&) { ++updates[name]; });
  ASSERT_TRUE(m_signaler.ActivateView(m_view.get()));
  emit Scene().SignalNewVisibleRange();
  // ActZoomSelection is the control. It ends at 1 while the others end at 2, and that difference
  // of one is what the scroll adds.
  for (char const* name : names)
    EXPECT_EQ(updates[name], QByteArray(name) == "ActZoomSelection" ? 1 : 2) << name;
  // The registry and the actions, which are children of the workspace, go with it, while the view
  // stays active for the last emission.
  delete workspace;
  // Without a main workspace nothing is re-evaluated, and nothing fails.
  emit Scene().SignalNewVisibleRange();
}

TEST_F(TWaveSignalerTest, TheCurrentViewFollowsEitherSetterAndIgnoresNull)
{
  TWaveView second(&m_wave);
  EXPECT_TRUE(m_signaler.SetCurrentView(&second));
  // False because SetCurrentView has already stored this view: both setters write the value that
  // GetLastView reads.
  EXPECT_FALSE(m_signaler.SetLastView(&second));
  EXPECT_FALSE(m_signaler.SetCurrentView(nullptr));
  EXPECT_EQ(m_signaler.GetLastView(), &second);
  // The current view alone connects nothing.
  EXPECT_EQ(m_signaler.GetActiveView(), nullptr);
  EXPECT_TRUE(m_signaler.ActivateView(m_view.get()));
  EXPECT_EQ(m_signaler.GetLastView(), m_view.get());

  // A receiver of the active file's changes gets both kinds.
  TFakeReceiver receiver;
  ConnectWaveSignals(&m_signaler, &receiver, SLOT(_Refresh()));
  emit m_wave.SignalNewSize();
  m_wave.SetCursor(500, BProgramAction);
  // One call for the new size and one for the cursor move.
  EXPECT_EQ(receiver.refreshes, 2);
}
} // namespace

#include "TWaveSignalerTest.moc"

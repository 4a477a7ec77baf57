/*
 * Checks how playback is started from the focused view, how a tracked playback is remembered and
 * resumed, and how marker ranges and positions are described. The first tests put the focus into
 * small windows whose views record the calls they get. The resume tests replace the play services
 * with lambdas over the fixture, so no audio is needed and the test itself decides what is playing
 * and under which number. One further test goes through the document playback hook instead. The
 * last result, the services and the hook are shared by the whole program, so a test must set or
 * restore what it relies on.
 */
#include "source/transport/ui/PlayActions.h"

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WavePlayRequests.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A view that plays: it records every call and answers a key unless told to stay silent.
class TPlayingView : public QWidget
{
  Q_OBJECT

public:
  using QWidget::QWidget;
  QStringList calls;
  QString answer = QStringLiteral("file-key");

public slots:
  // TPlayingView has no base but QWidget, so this slot can be reached only through Qt's
  // meta-object, and its name and argument types must stay as they are. Queries are recorded like
  // real plays, but get a different answer so that the two can be told apart.
  QString _Play(QString hint, EPlayRangeOptions options)
  {
    calls << QStringLiteral("%1/%2").arg(hint).arg(int(options));
    return hint == ks_playbackQueryHint ? QStringLiteral("would-play") : answer;
  }
};

// Only the one-argument form: never called.
class TOldStyleView : public QWidget
{
  Q_OBJECT

public:
  using QWidget::QWidget;
  int calls = 0;

public slots:
  // Counts its calls, so a caller that fell back to the one-argument form would be seen.
  QString _Play(QString) { return QString::number(++calls); }
};

namespace
{
// Activation has to come first, as QApplication::focusWidget reports a widget of the active
// window. The assertions need a function returning void.
void FocusInWindow(QWidget& window, QWidget& target)
{
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  target.setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), &target);
}
} // namespace

TEST(PlayActionsTest, PlaysTheNearestViewOfferingTheTwoArgumentSlot)
{
  // A known value, so that the call without a focused widget can be shown to leave the last result
  // alone.
  SetLastPlayResult(QStringLiteral("kept"));
  QApplication::setActiveWindow(nullptr);
  if (QWidget* focus = QApplication::focusWidget())
    focus->clearFocus();
  EXPECT_FALSE(InvokePlayOnFocusedView(QString(), EPlayRangeNone));
  EXPECT_EQ(GetLastPlayResult(), QStringLiteral("kept"));

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // The widgets nest as window, oldStyle, view, inner. Going up from the focused inner widget, the
  // view with the two-argument slot is met before the old-style one.
  auto* oldStyle = new TOldStyleView(&window);
  auto* view = new TPlayingView(oldStyle);
  auto* inner = new QWidget(view);
  inner->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(oldStyle);
  FocusInWindow(window, *inner);

  // The hint and the option bits must arrive unchanged, which the recorded "last/3" shows.
  EXPECT_TRUE(InvokePlayOnFocusedView(QStringLiteral("last"), EPlayRangeOptions(3)));
  EXPECT_EQ(view->calls, QStringList({"last/3"}));
  EXPECT_EQ(oldStyle->calls, 0);
  EXPECT_EQ(GetLastPlayResult(), QStringLiteral("file-key"));
  // The text form asks with the query hint: the caller gets the view's answer, while the last
  // result still names the real play before it.
  EXPECT_EQ(InvokePlayOnFocusedViewText(EPlayRangeOptions(1)), QStringLiteral("would-play"));
  EXPECT_EQ(GetLastPlayResult(), QStringLiteral("file-key"));

  // A view that plays nothing answers an empty key: false, and the result is that empty key.
  view->answer.clear();
  EXPECT_FALSE(InvokePlayOnFocusedView(QString(), EPlayRangeNone));
  EXPECT_TRUE(GetLastPlayResult().isEmpty());
}

TEST(PlayActionsTest, WalkStopsAtTheFirstDockWidget)
{
  QMainWindow window;
  auto* view = new TPlayingView(&window);
  window.setCentralWidget(view);
  auto* dock = new QDockWidget(view);
  auto* inside = new QWidget(dock);
  inside->setFocusPolicy(Qt::StrongFocus);
  dock->setWidget(inside);
  dock->setFloating(false);
  window.addDockWidget(Qt::LeftDockWidgetArea, dock);
  FocusInWindow(window, *inside);
  EXPECT_FALSE(InvokePlayOnFocusedView(QString(), EPlayRangeNone));
  EXPECT_TRUE(view->calls.isEmpty());
  // The query finds no view either and answers with empty text.
  EXPECT_TRUE(InvokePlayOnFocusedViewText(EPlayRangeNone).isEmpty());
}

// Stands in for the playback engine. The play lambda records the request but does not advance
// number or set playing, so a test moves both by hand to act out a start or a stop. With number at
// 7, a tracked play is filed under 8, the number the next playback will have.
class PlayActionsResumeTest : public testing::Test
{
protected:
  struct TPlayed
  {
    TAudioObject* document;
    int type;
    frame_t position;
  };

  void SetUp() override
  {
    // Taken as a copy before the first lambda goes in, since the services are changed in place.
    savedServices = GetPlayActionServices();
    TPlayActionServices& services = GetPlayActionServices();
    services.currentPlaybackNumber = [this] { return number; };
    services.isPlayingDocument = [this](TAudioObject const* d) { return d == playing; };
    services.isPlaybackActive = [this] { return playing != nullptr; };
    // Knows one document. Other ids in the map, such as the stale ones below, lead to a null
    // pointer.
    services.findDocument = [this](QUuid const& id) -> TDocument*
    { return id == document.GetId() ? &document : nullptr; };
    services.play = [this](TAudioObject* d, int type, frame_t position) {
      played.push_back({d, type, position});
    };
  }
  // The lambdas capture this, so they must not outlive the fixture.
  void TearDown() override { GetPlayActionServices() = savedServices; }

  TPlayActionServices savedServices;

  TWave document{nullptr};
  TAudioObject* playing = nullptr;
  int32_t number = 7;
  std::vector<TPlayed> played;
};

TEST_F(PlayActionsResumeTest, TrackedPlaybackStoresTheResumePositionOnlyForItsOwnNumber)
{
  TResumeMap map;
  PlayTracked(map, &document, 1234);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].type, 4);
  EXPECT_EQ(played[0].position, 1234);
  // The current number is 7 when the play is requested, hence the key 8.
  EXPECT_EQ(map.value(8), document.GetId());

  EXPECT_FALSE(IsTrackedPlayback(map, &document));
  // Now the number matches, but nothing plays yet; both conditions are needed for a tracked
  // playback.
  number = 8;
  EXPECT_FALSE(IsTrackedPlayback(map, &document)); // not playing
  playing = &document;
  EXPECT_TRUE(IsTrackedPlayback(map, &document));

  // Another playback's end leaves the map and the resume position alone.
  document.SetResumePosition(-1);
  // 9 is not in the map, so this stop belongs to some other playback.
  OnTrackedPlaybackStop(map, 9, 5000);
  EXPECT_EQ(document.GetResumePosition(), -1);
  EXPECT_EQ(map.size(), 1);

  map.insert(5, QUuid::createUuidV5(QUuid(), QStringLiteral("old")));
  map.insert(4, QUuid::createUuidV5(QUuid(), QStringLiteral("older")));
  // 8 is filed for the document, so its stop at 5000 becomes the resume position.
  OnTrackedPlaybackStop(map, 8, 5000);
  EXPECT_EQ(document.GetResumePosition(), 5000);
  EXPECT_EQ(map.keys(), QList<int32_t>({4}));

  // The hidden pass only when nothing plays.
  PlayHiddenPass(&document);
  EXPECT_EQ(played.size(), 1u);
  playing = nullptr;
  // The same call was refused while playing was set; with playing null it goes through as type 12.
  PlayHiddenPass(&document);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].type, 12);
}

TEST_F(PlayActionsResumeTest, ResumeContinuesWhereTheTrackedPlaybackStopped)
{
  TResumeMap map;
  map.insert(3, QUuid::createUuidV5(QUuid(), QStringLiteral("stale")));
  document.SetCursorPosition(400);
  document.SetResumePosition(-1);
  PlayTrackedFromCursor(map, &document);
  // The stale entry under 3 is gone: a new tracked play leaves just its own key here.
  EXPECT_EQ(map.keys(), QList<int32_t>({8}));
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].position, 400);
  // No stop has been reported yet and the resume position is still -1, so there is nothing to
  // continue.
  EXPECT_FALSE(CanResumeTracked(map, &document));
  EXPECT_FALSE(ResumeTracked(map, &document));

  number = 8;
  playing = &document;
  // The stop is reported while the document still counts as playing, and playing is cleared
  // afterwards. The stored 900 is what the resumed play starts from.
  OnTrackedPlaybackStop(map, 8, 900);
  playing = nullptr;
  ASSERT_TRUE(CanResumeTracked(map, &document));
  EXPECT_TRUE(ResumeTracked(map, &document));
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].position, 900);
  // Resuming is a tracked play of its own: with number at 8 it is filed under 9, so it can be
  // stopped and resumed again.
  EXPECT_EQ(map.value(9), document.GetId());
  // While its own tracked playback runs, Resume is not offered.
  number = 9;
  playing = &document;
  EXPECT_FALSE(CanResumeTracked(map, &document));
}

TEST(PlayActionsTrackedTest, ResumeAsksTheDocumentToPlayFromThePositionAndLeavesTheCursor)
{
  static std::vector<TDocumentPlayRequest> s_asked;
  // The vector is static and outlives a run, so a repeated run must begin with an empty one.
  s_asked.clear();
  g_documentPlaybackHooks.startPlayback = [](TDocumentPlayRequest const& request)
  {
    s_asked.push_back(request);
    return true;
  };
  {
    TWave document(TFileName(), TFileName(), 0, 10000, 2, 44100, 16);
    // Declared after the document, so the view is destroyed before the document it points to.
    TWaveView const view(&document);
    document.SetCursorPosition(400);
    TResumeMap map;
    PlayTracked(map, &document, 6000);
    // Cleared before the assertions, because a failed one leaves the test at once and would leave
    // the hook set for later tests.
    g_documentPlaybackHooks.startPlayback = nullptr;
    ASSERT_EQ(1u, s_asked.size());
    EXPECT_EQ(6000, s_asked[0].region.start);
    EXPECT_EQ(6000, s_asked[0].requestedStart);
    // The position travels in the request, so the cursor stays at 400 and is not moved to 6000.
    EXPECT_EQ(400, document.GetCursorPosition());
  }
  // Runs after the inner block, when the view and the document are already gone.
  DeleteCondemnedAudioFiles();
}

TEST(PlayActionsMarkersTest, RangeKindNeedsAPartner)
{
  TWave document(nullptr);
  TMarkerSequence* markers = document.GetMarkers();
  ASSERT_NE(markers, nullptr);
  TMarker start(100, QString(), QString(), 11, 0, 0);
  TMarker generic(300, QString(), QString(), 0, 0, 0);
  // The sequence is still empty, so the marker has no partner and the kind is 0.
  EXPECT_EQ(GetMarkerRangeKind(&document, &start), 0);
  // The sequence gets its own copy, so start is a separate object and the later lookup cannot
  // depend on its being the stored marker.
  InsertSorted(*markers, new TMarker(start));
  InsertSorted(*markers, new TMarker(200, QString(), QString(), 12, 0, 0));
  // Called after both ends are in and before the kind is asked for, so the pair at 100 and 200 is
  // in place when the regions are worked out.
  markers->UpdateRegions();
  EXPECT_EQ(GetMarkerRangeKind(&document, &start), 4);
  EXPECT_EQ(GetMarkerRangeKind(&document, &generic), 0);
  EXPECT_EQ(GetMarkerRangeKind(nullptr, &start), 0);
}

TEST(PlayActionsTextTest, PositionTextByDisplayKind)
{
  // One second and a half at 48000 Hz.
  struct TCase
  {
    int kind;
    char const* text;
  };
  // 72000 / 48000 is 1.5 seconds, which kinds 1 and 2 write as time. Kind 3 gives the bare frame
  // count, where the rate plays no part.
  for (TCase const& c : {TCase{1, "00 h 00 mn 01 s 500 ms"}, TCase{2, "00:00:01.500"}, TCase{3, "72000"}})
    EXPECT_EQ(FormatPositionText(nullptr, c.kind, 72000, 48000), QString::fromLatin1(c.text)) << c.kind;
  // The rate matters: the same frames at 96000 Hz are three quarters of a second.
  EXPECT_EQ(FormatPositionText(nullptr, 2, 72000, 96000), QStringLiteral("00:00:00.750"));
}

#include "PlayActionsTest.moc"

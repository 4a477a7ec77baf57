// The active montage's action maps, watched through a registry whose every action counts its
// refreshes: each signal of the montage, its window and the application refreshes exactly the
// actions of its map, once each, until the montage leaves the main window.
#include "source/workspace/MontageActionMaps.h"

#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QAction>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The application's clipboard signals.
class TFakeApplication : public QObject
{
  Q_OBJECT

signals:
  void SignalMontageClipboardEvent();
  void SignalUpdatedAudioClipboard();
};

class TEventLog : public TEventSubscriber
{
public:
  TEventLog() : TEventSubscriber("TEventLog") {}
  // Keeps the event and its number and drops the other arguments, so comparisons with the log say
  // nothing about those.
  void OnNotification(int event, long, double number, void*, TEventPublisher*, int) override
  {
    events.push_back({event, number});
  }
  std::vector<std::pair<int, double>> events;
};

QByteArrayList const kNavigationKeys = {"ActNavigateBackwards",  "ActNavigateForwards",
                                        "ActNavigateBackwards2", "ActNavigateForwards2",
                                        "ActNavigateBackwards3", "ActNavigateForwards3"};
QByteArrayList const kMarkerKeys = {"ActDeleteSelectedMarkers", "ActAttachMarkerToClipStart",
                                    "ActAttachMarkerToClipEnd", "ActDetachMarker"};
// The fixture doesn't register these three on their own: they have to be in one of the four map
// lists, or their refreshes would go uncounted.
QByteArrayList const kEnvelopePointKeys = {"ActEnvDeleteSelPoints", "ActEnvResetSelectedPoints",
                                           "ActEnvDeselectAllPoints"};

// Two sides of seven shapes give 14 keys, all the fade-ins before the fade-outs. The order matters
// to the comparison with the clip list.
QByteArrayList FadeShapeKeys()
{
  QByteArrayList keys;
  for (char const* side : {"In", "Out"})
    for (char const* shape : {"Linear", "Sinus", "SqRoot", "Sinusoid", "Log", "Exp", "ExpPlus"})
      keys << QByteArray("ActClipFade") + side + shape;
  return keys;
}

class MontageActionMapsTest : public ::testing::Test
{
protected:
  MontageActionMapsTest() : m_media(&m_montage), m_view(&m_montage)
  {
    // A clip of a second, for the edit cursor and the time selection to move over.
    montage_test::AddAudioClip(m_montage, &m_media, 0, 0, 0, 44099);
    // A set, so that a key found in several lists is registered once and gets one counting
    // callback.
    QSet<QByteArray> keys;
    for (QByteArrayList const* list :
         {&MontageClipActionKeys(), &MontageSelectionActionKeys(), &MontageCursorActionKeys(),
          &MontageScrollActionKeys(), &kNavigationKeys, &kMarkerKeys})
      for (QByteArray const& key : *list)
        keys.insert(key);
    // No case expects ActUnmapped, so a refresh that goes beyond the maps shows up as an extra
    // key.
    keys << "ActSave"
         << "ActPasteInMontage"
         << "ActUnmapped";
    for (QByteArray const& key : keys)
      m_registry.Register(key, new QAction(QString::fromLatin1(key), &m_owner),
                          [this, key](QAction&) { ++m_counts[key]; });
    m_parts.registry = &m_registry;
    m_parts.application = &m_application;
    // Subscribed before any attach, so the log also hears what attaching itself sends.
    m_montage.GetPublisher().SubscribeAll(m_log);
  }
  // The log is declared after the montage and so destroyed before it; it has to leave the
  // publisher while both still exist.
  ~MontageActionMapsTest() override { m_montage.GetPublisher().UnsubscribeAll(m_log); }

  // Runs the emission and answers the refreshes it caused, key by key.
  QMap<QByteArray, int> Refreshes(std::function<void()> const& emission)
  {
    // Drops what attaching or an earlier emission counted. The counts are read right after the
    // emission without running the event loop, so a refresh has to happen synchronously to be
    // seen.
    m_counts.clear();
    emission();
    return m_counts;
  }
  // The expected side of a comparison with Refreshes: map equality fails on a missing key, an
  // extra key and a count of two alike.
  static QMap<QByteArray, int> Once(QByteArrayList const& keys)
  {
    QMap<QByteArray, int> counts;
    for (QByteArray const& key : keys)
      counts[key] = 1;
    return counts;
  }

  // Owns the actions. Being declared first it is destroyed last, so the actions outlive the
  // registry that refers to them.
  QObject m_owner;
  TActionRegistry m_registry;
  TFakeApplication m_application;
  // Declared before the media and the view, which are constructed with its address and are
  // destroyed before it.
  TMontage m_montage;
  montage_test::TFakeMedia m_media;
  TMontageView m_view;
  TEventLog m_log;
  TMontageWorkspaceParts m_parts;
  QMap<QByteArray, int> m_counts;
};

TEST_F(MontageActionMapsTest, TheKeyListsHoldTheirCommandsOnce)
{
  struct
  {
    QByteArrayList const& keys;
    int count;
  } const lists[] = {{MontageClipActionKeys(), 76},
                     {MontageSelectionActionKeys(), 12},
                     {MontageCursorActionKeys(), 7},
                     {MontageScrollActionKeys(), 5}};
  for (auto const& list : lists)
  {
    EXPECT_EQ(list.keys.size(), list.count);
    // Putting the keys into a set drops duplicates, so an equal size proves each key is listed
    // once.
    EXPECT_EQ(QSet<QByteArray>(list.keys.begin(), list.keys.end()).size(), list.count);
  }
  QByteArrayList const& clips = MontageClipActionKeys();
  EXPECT_EQ(clips.first(), "ActZoomClipSelection");
  // The 14 fade shapes fill indices 39 to 52. The two fade times follow at 53 and 54, and the 21
  // colours from 0 to 20 take 55 to 75, which makes up the 76 keys.
  EXPECT_EQ(clips.mid(39, 14), FadeShapeKeys()) << "the fade shapes in the clip list's order";
  EXPECT_EQ(clips.mid(53, 3), (QByteArrayList{"ActSetFadeInTime", "ActSetFadeOutTime", "ActClipColor0"}));
  EXPECT_EQ(clips.last(), "ActClipColor20");
}

TEST_F(MontageActionMapsTest, EachSignalRefreshesExactlyTheActionsOfItsMap)
{
  AttachMontageToWorkspace(m_parts, m_montage, &m_view);
  // Sent as 0 in the last case, the same argument as in the "focused clip" case. The two differ
  // only in the number, so 1.0 has to refresh the clip actions and 0.0 nothing.
  TClip* const focused = nullptr;
  struct
  {
    char const* name;
    std::function<void()> emission;
    // The complete result, not a minimum: an empty map means that the emission must refresh
    // nothing.
    QMap<QByteArray, int> expected;
  } const cases[] = {
      {"navigation", [this] { emit m_view.SignalNavigationEvent(); }, Once(kNavigationKeys)},
      {"saved", [this] { emit m_montage.SignalSaved(); }, Once({"ActSave"})},
      {"montage clipboard", [this] { emit m_application.SignalMontageClipboardEvent(); },
       Once({"ActPasteInMontage"})},
      {"audio clipboard", [this] { emit m_application.SignalUpdatedAudioClipboard(); },
       Once({"ActPasteInMontage"})},
      {"edit cursor moved", [this] { m_montage.SetCursorPosition(4410, false, BUserIntent); },
       Once(MontageCursorActionKeys())},
      {"marker selection", [this] { m_montage.SendNotification(44); }, Once(kMarkerKeys)},
      {"focused clip", [this] { m_montage.SendNotification(54, 0, 1.0); }, Once(MontageClipActionKeys())},
      {"clip selection", [this] { m_montage.SendNotification(33); }, Once(MontageClipActionKeys())},
      {"focused clip's envelope", [this] { emit m_montage.SignalModifiedActiveClipEnvelope(); },
       Once(FadeShapeKeys() + kEnvelopePointKeys)},
      {"selected envelope point", [this] { emit m_montage.SignalSelectedEnvelopePoint(); },
       Once(kEnvelopePointKeys)},
      {"time selection", [this] { m_montage.SetSnapshotSelection(4410, 8819, 1); },
       Once(MontageSelectionActionKeys())},
      {"visible range", [] { emit g_montageSignaler.SignalNewVisibleRange(); },
       Once(MontageScrollActionKeys())},
      {"focus kept (54 with 0.0)",
       [this, focused] { m_montage.SendNotification(54, long(focused), 0.0); },
       {}},
  };
  for (auto const& c : cases)
    EXPECT_EQ(Refreshes(c.emission), c.expected) << c.name;

  DetachMontageFromWorkspace(m_parts, m_montage, &m_view);
  // The same emissions run again, now with nothing expected, including the signals of the
  // application and of the global signaler, which live on after the montage is detached.
  for (auto const& c : cases)
    EXPECT_TRUE(Refreshes(c.emission).isEmpty()) << c.name << " after the detach";
}

TEST_F(MontageActionMapsTest, OnlyAMontageViewGetsTheNavigationPairsAndEvent54)
{
  AttachMontageToWorkspace(m_parts, m_montage, &m_view);
  // Attaching with a montage view sends a single event, 54 with 0.0, the form that refreshes no
  // action.
  EXPECT_EQ(m_log.events, (std::vector<std::pair<int, double>>{{54, 0.0}}));
  auto const navigation = [this] { emit m_view.SignalNavigationEvent(); };
  EXPECT_EQ(Refreshes(navigation), Once(kNavigationKeys));
  DetachMontageFromWorkspace(m_parts, m_montage, &m_view);
  EXPECT_TRUE(Refreshes(navigation).isEmpty());

  // A plain QObject and no view at all must behave alike: no event 54 and no navigation map, while
  // the maps of the montage itself still work.
  for (QObject* view : {static_cast<QObject*>(&m_owner), static_cast<QObject*>(nullptr)})
  {
    // Removes the 54 left by the attach above, or by the previous round, so the check sees this
    // attach alone.
    m_log.events.clear();
    AttachMontageToWorkspace(m_parts, m_montage, view);
    EXPECT_TRUE(m_log.events.empty());
    EXPECT_TRUE(Refreshes(navigation).isEmpty());
    EXPECT_EQ(Refreshes([this] { emit m_montage.SignalSaved(); }), Once({"ActSave"}))
        << "every other map is there";
    EXPECT_EQ(Refreshes([this] { m_montage.SetSnapshotSelection(0, 99, 1); }),
              Once(MontageSelectionActionKeys()));
    // Each round detaches with the view it attached, or the next round's maps would add to these
    // and count two refreshes.
    DetachMontageFromWorkspace(m_parts, m_montage, view);
  }
}

TEST_F(MontageActionMapsTest, ConnectingTheActionsAttachesThroughTheWorkspaceSubscriber)
{
  TEventLog window;
  int attached = 0;
  // Starts as an object that no detach below passes, so finding m_view, and later null, proves
  // that the callback ran and set it.
  QObject* detachedView = &m_owner;
  // Both callbacks capture this test's locals by reference, so the subscriber has to be taken away
  // before the test returns.
  TMontage::SetWorkspaceSubscriber(&window, {[&](TMontage& montage)
                                             {
                                               ++attached;
                                               AttachMontageToWorkspace(m_parts, montage, &m_view);
                                             },
                                             [&](TMontage& montage, QObject* view)
                                             {
                                               detachedView = view;
                                               DetachMontageFromWorkspace(m_parts, montage, view);
                                             }});
  m_montage.ConnectActions();
  m_montage.ConnectActions();
  EXPECT_EQ(attached, 1) << "a connected montage is not attached twice";
  EXPECT_EQ(window.events, (std::vector<std::pair<int, double>>{{54, 0.0}})) << "the window hears event 54";
  // Event 13 sent by hand reaches the same map as a real cursor move. One refresh per action also
  // shows that the second ConnectActions added no second set of connections.
  EXPECT_EQ(Refreshes([this] { m_montage.SendNotification(13, 1); }), Once(MontageCursorActionKeys()));
  m_montage.DisconnectActions(&m_view);
  EXPECT_EQ(detachedView, &m_view);
  EXPECT_TRUE(Refreshes([this] { m_montage.SendNotification(13, 1); }).isEmpty());

  // The window goes: a montage still connected detaches, and nothing is called afterwards.
  m_montage.ConnectActions();
  // Taking the subscriber away detaches the connected montage with a null view, unlike
  // DisconnectActions, which hands on the view it is given.
  TMontage::SetWorkspaceSubscriber(nullptr);
  EXPECT_EQ(detachedView, nullptr);
  EXPECT_TRUE(Refreshes([this] { m_montage.SendNotification(33); }).isEmpty());
  m_montage.ConnectActions();
  // Of the four ConnectActions calls the first and the third attach. The second finds the montage
  // connected and the last finds no subscriber, so the count stays at 2.
  EXPECT_EQ(attached, 2);
}
} // namespace

#include "MontageActionMapsTest.moc"

// The podcast signaller's active and recent window, the podcast commands reaching only the active
// podcast window while an audio file is open beside it, and the "EditPodcast" ribbon section.
#include "source/podcast/views/TPodcastSignaler.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/podcast/views/PodcastRibbonSection.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/CommandTargets.h"
#include "source/workspace/TVarneloActionInformer.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// The same value serves twice: as the family looked up to find the active podcast window, and as
// the context expected on each seed in the last test.
constexpr int kPodcastContext = 0x10400;
} // namespace

TEST(PodcastSignalerTest, ActiveAndRecentWindowFollowActivation)
{
  // A signaller of the test's own rather than the global one, so it starts with no window. The
  // podcast is declared before its two windows and therefore outlives them.
  TPodcastSignaler signaler;
  TPodcastDoc podcast;
  auto a = std::make_unique<TPodcastView>(&podcast);
  auto b = std::make_unique<TPodcastView>(&podcast);
  EXPECT_EQ(signaler.GetActiveView(), nullptr);
  EXPECT_EQ(signaler.GetLastView(), nullptr);

  // The steps build on each other: a row starts from the state the row before it left, so moving
  // or dropping one changes what the later rows must expect.
  struct TStep
  {
    char const* what;
    bool recentCall; // SetRecentView instead of SetActiveView
    TPodcastView* view;
    // What the call returns: true when a non-null window newly becomes the active or recent one.
    // Going from a to null does change the active window, yet the answer is still false.
    bool result;
    TPodcastView* active;
    // The recent window survives the activation of another kind: after a and then null, nothing is
    // active but a is still the recent one.
    TPodcastView* recent;
  } const steps[] = {
      {"null before any", false, nullptr, false, nullptr, nullptr},
      {"a", false, a.get(), true, a.get(), a.get()},
      {"a again", false, a.get(), false, a.get(), a.get()},
      {"another kind", false, nullptr, false, nullptr, a.get()},
      {"another kind again", false, nullptr, false, nullptr, a.get()},
      {"b", false, b.get(), true, b.get(), b.get()},
      {"recent null", true, nullptr, false, b.get(), b.get()},
      {"recent b", true, b.get(), false, b.get(), b.get()},
      {"recent a", true, a.get(), true, b.get(), a.get()},
      {"a after recent a", false, a.get(), true, a.get(), a.get()},
  };
  for (TStep const& step : steps)
  {
    SCOPED_TRACE(step.what);
    // In the last two steps the references part and meet again: "recent a" leaves b active with a
    // recent, and activating a then answers true, because the active window changes even though
    // the recent one already was a.
    bool const result =
        step.recentCall ? signaler.SetRecentView(step.view) : signaler.SetActiveView(step.view);
    EXPECT_EQ(result, step.result);
    EXPECT_EQ(signaler.GetActiveView(), step.active);
    EXPECT_EQ(signaler.GetLastView(), step.recent);
  }
  // Closing the only active window leaves both references null; a dead active one counts as none.
  a.reset();
  // Both references named a when it was deleted. The recent one does not fall back to b, although
  // b had been active before and still exists.
  EXPECT_EQ(signaler.GetActiveView(), nullptr);
  EXPECT_EQ(signaler.GetLastView(), nullptr);
  EXPECT_FALSE(signaler.SetActiveView(nullptr));
  // The signaller goes on working after its window died, and b counts as newly activated.
  EXPECT_TRUE(signaler.SetActiveView(b.get()));

  EXPECT_NE(signaler.qt_metacast("TPodcastSignaler"), nullptr);
  // The count includes inherited methods, so an equal count means that no signal, slot or
  // invokable comes on top of QObject's own.
  EXPECT_EQ(signaler.metaObject()->methodCount(), QObject::staticMetaObject.methodCount());
}

TEST(PodcastSignalerTest, PodcastCommandsReachOnlyTheActivePodcastWindow)
{
  // Two podcasts, so that the item counts tell which window a command reached and not merely that
  // it ran.
  TPodcastDoc first;
  TPodcastDoc second;
  TPodcastView firstView(&first);
  TPodcastView secondView(&second);
  TWave wave(nullptr);
  TWaveView waveView(&wave);
  TVarneloActionInformer informer;
  QWidget owner;
  TActionRegistry registry(&owner);

  // As the application activates a view: each signaller gets it cast to its own kind.
  auto const activate = [&](TView* view)
  {
    // The cast gives null for null and for a view of another kind, so activating the audio window
    // clears the active podcast window, and activating a podcast window clears the active audio
    // one.
    g_waveSignaler.ActivateView(qobject_cast<TWaveView*>(view));
    g_podcastSignaler.SetActiveView(qobject_cast<TPodcastView*>(view));
  };
  struct TCase
  {
    char const* what;
    TView* active;
    TPodcastView* target;
    // Running totals after the row, not additions. A new podcast has 2 items: the first row adds
    // one to the first podcast (3, 2), the audio row adds none, and the third adds one to the
    // second podcast (3, 3).
    int firstCount, secondCount;
  } const cases[] = {
      {"first podcast", &firstView, &firstView, 3, 2},
      {"audio file", &waveView, nullptr, 3, 2},
      {"second podcast", &secondView, &secondView, 3, 3},
      {"none", nullptr, nullptr, 3, 3},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    activate(c.active);
    TView* const target = ActiveViewOfContextFamily(kPodcastContext);
    EXPECT_EQ(target, c.target);
    // The informer must agree with the lookup: the context is active exactly when a podcast window
    // was found.
    EXPECT_EQ(informer.IsActionContextActive(kPodcastContext), c.target != nullptr);
    // With no target nothing is run, and the counts below must then equal those of the row before.
    if (target)
    {
      // The slot is called by name on the window just found, with its leading underscore; this
      // registry has no action created for it.
      EXPECT_TRUE(registry.ExecuteSlot(target, "_ActNewEpisode"));
    }
    EXPECT_EQ(first.GetItemCount(), c.firstCount);
    EXPECT_EQ(second.GetItemCount(), c.secondCount);
  }
  activate(&firstView);
  activate(&waveView);
  // The audio window answers for its own family, while the podcast signaller still remembers the
  // first podcast window as the recent one.
  EXPECT_EQ(ActiveViewOfContextFamily(0x10100), &waveView);
  EXPECT_EQ(g_podcastSignaler.GetLastView(), &firstView);
  // The signallers are global but the windows are local to this test, so nothing may stay active
  // when they go out of scope.
  activate(nullptr);
}

namespace
{
// The two upload actions get no button of their own; they are registered because the arrows of the
// update buttons offer them.
char const* const kRibbonActions[] = {
    "ActNewEpisode",     "ActDuplicateEpisode",   "ActDeleteEpisode",  "ActCutPodcast",
    "ActCopyPodcast",    "ActPastePodcast",       "ActMoveEpisodeUp",  "ActMoveEpisodeDown",
    "ActUpdateAllItems", "ActUpdateSelectedItem", "ActUploadAllItems", "ActUploadSelectedItem",
    "ActFtpSite"};
} // namespace

TEST(PodcastSignalerTest, TheEditPodcastSectionShowsForPodcastsOnly)
{
  QWidget host;
  TActionRegistry registry;
  // Plain actions stand in for the real ones. Their text is the action's name, which is what the
  // menu check on "ActUploadAllItems" compares.
  for (char const* name : kRibbonActions)
    registry.Register(name, new QAction(QString::fromLatin1(name), &host));
  RegisterPodcastRibbonSection();
  TRibbonControl ribbon(&host, nullptr, nullptr, &registry);
  TRibbonSection* const section = ribbon.SectionOfKey(11);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->GetName(), QByteArray("EditPodcast"));
  // No document has been shown to the ribbon yet, so the section starts hidden.
  EXPECT_FALSE(section->IsShown());

  QList<TRibbonPanel*> const panels = section->Panels();
  ASSERT_EQ(panels.size(), 2);
  EXPECT_EQ(panels[0]->GetTitle(), QStringLiteral("Episode"));
  EXPECT_EQ(panels[1]->GetTitle(), QStringLiteral("FTP"));
  // Collects the actions in button order, so the comparisons below check the order as well as the
  // names. Buttons without a default action are passed over.
  auto const actionsOf = [](TRibbonPanel* panel)
  {
    QStringList names;
    for (QToolButton* button : panel->Buttons())
      if (button->defaultAction())
        names << button->defaultAction()->objectName();
    return names;
  };
  EXPECT_EQ(actionsOf(panels[0]),
            QStringList({"ActNewEpisode", "ActDuplicateEpisode", "ActDeleteEpisode", "ActCutPodcast",
                         "ActCopyPodcast", "ActPastePodcast", "ActMoveEpisodeUp", "ActMoveEpisodeDown"}));
  EXPECT_EQ(panels[0]->Buttons().last()->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(actionsOf(panels[1]), QStringList({"ActUpdateAllItems", "ActUpdateSelectedItem", "ActFtpSite"}));

  // The update buttons run their action on a click; their arrow offers the matching upload.
  QToolButton* const updateAll = panels[1]->Buttons().at(0);
  EXPECT_EQ(updateAll->popupMode(), QToolButton::MenuButtonPopup);
  ASSERT_NE(updateAll->menu(), nullptr);
  ASSERT_EQ(updateAll->menu()->actions().size(), 1);
  EXPECT_EQ(updateAll->menu()->actions().first()->text(), QStringLiteral("ActUploadAllItems"));
  // The menu is asserted first because the next check goes through the pointer.
  ASSERT_NE(panels[1]->Buttons().at(1)->menu(), nullptr);
  EXPECT_EQ(panels[1]->Buttons().at(1)->menu()->actions().first()->objectName(),
            QStringLiteral("ActUploadSelectedItem"));
  // The spy sits on the registry's own action, so a count of one shows that the click on the
  // button reached it, and did so once.
  QSignalSpy triggered(registry.GetAction("ActUpdateAllItems"), &QAction::triggered);
  updateAll->click();
  EXPECT_EQ(triggered.size(), 1);

  TPodcastDoc podcast;
  TMontage montage;
  QObject other;
  struct TCase
  {
    char const* what;
    QObject* document;
    bool shown;
  } const cases[] = {{"podcast", &podcast, true},
                     {"montage", &montage, false},
                     {"podcast again", &podcast, true},
                     {"another object", &other, false},
                     {"none", nullptr, false}};
  // A podcast follows the montage so that the section must also come back after being hidden, not
  // just appear the first time.
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShowPodcastSection(ribbon, c.document), c.shown);
    EXPECT_EQ(section->IsShown(), c.shown);
    // Configuring the whole ribbon for the same document must come to the same answer as the
    // direct call above.
    ribbon.ConfigureForDocument(c.document);
    EXPECT_EQ(section->IsShown(), c.shown);
  }
}

TEST(PodcastSignalerTest, ThePodcastSeedsCarryTheirTextsKeysAndGroups)
{
  // The table must be registered before the rows are looked up by name.
  RegisterActionSeedTable(g_podcastActionSeeds);
  struct TRow
  {
    char const* name;
    char const* text;
    // Null means the seed has no short text. EXPECT_STREQ takes two nulls as equal but null and an
    // empty string as different, so an empty text would fail here; the same holds for a null icon.
    char const* shortText;
    char const* toolTip;
    char const* icon;
    // An empty sequence means the command has no key. The clipboard commands use Qt's standard
    // keys, the others a written combination.
    QKeySequence keys;
    // The clipboard commands share group 2, the episode commands 1005 and the publishing commands
    // 1006; opening and cloning a podcast are in group 1.
    int group;
  } const rows[] = {
      {"ActCopyPodcast", "Copy", nullptr, "Copy the selected episode to the internal $APP_NAME$ clipboard.",
       "copy_ribbon", QKeySequence::Copy, 2},
      {"ActCutPodcast", "Cut", nullptr, "Cut the selected episode to the internal $APP_NAME$ clipboard.",
       "cut_ribbon", QKeySequence::Cut, 2},
      {"ActPastePodcast", "Paste", nullptr,
       "Paste the episode's contents previously stored in the $APP_NAME$ clipboard.", "paste_ribbon",
       QKeySequence::Paste, 2},
      {"ActOpenSpecifiedPodcast", "Open specified Podcast", nullptr, "Open a specific Podcast file.",
       "podcast_ribbon", QKeySequence(), 1},
      {"ActNewEpisode", "New", nullptr, "Create a new episode.", "new_ribbon", QKeySequence("Ctrl+E"), 1005},
      {"ActDuplicateEpisode", "Duplicate Selected Episode", "Duplicate",
       "Create a copy of the selected episode.", "duplicate_ribbon", QKeySequence("Ctrl+Y"), 1005},
      {"ActMoveEpisodeUp", "Move Up", "Up", "Move episode one position up the list.", "arrow_act_up_ribbon",
       QKeySequence("Ctrl+Up"), 1005},
      {"ActMoveEpisodeDown", "Move Down", "Down", "Move episode one position down the list.",
       "arrow_act_down_ribbon", QKeySequence("Ctrl+Down"), 1005},
      {"ActDeleteEpisode", "Delete Selected Episode", "Delete", "Delete selected episode.", "delete_ribbon",
       QKeySequence("Ctrl+Del"), 1005},
      {"ActUpdateAllItems", "Update All Items", nullptr,
       "Only upload items which have been modified or are not yet present in the FTP location.",
       "upload_update_all", QKeySequence("Ctrl+U"), 1006},
      {"ActUpdateSelectedItem", "Update Selected Item", nullptr,
       "Upload selected item if it has been modified or is not yet present in the FTP location.",
       "upload_update_sel", QKeySequence("Ctrl+L"), 1006},
      {"ActUploadAllItems", "Upload/Replace All Items", nullptr,
       "Upload all items even if already present in the FTP location.", "upload_update_all",
       QKeySequence("Ctrl+Shift+U"), 1006},
      {"ActUploadSelectedItem", "Upload/Replace Selected Items", nullptr,
       "Upload selected items even if already present in the FTP location.", "upload_update_sel",
       QKeySequence("Ctrl+Shift+L"), 1006},
      // Ctrl+E belongs to the new episode alone.
      {"ActViewPublishedPodcast", "View Published Podcast...", nullptr,
       "Open the Internet browser to play the Podcast.", "podcast_view", QKeySequence(), 1006},
      {"ActFtpSite", "FTP Settings", nullptr, "Edit the FTP settings related to this Podcast.", "key",
       QKeySequence(), 1006},
      {"ActClonePodcast", "Clone", nullptr, "Open a window containing a copy of the current Podcast.",
       nullptr, QKeySequence(), 1},
  };
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.name);
    TActionSeed const* const seed = FindActionSeed(row.name);
    // A missing seed ends the whole test here, since the lines below read through the pointer.
    ASSERT_NE(seed, nullptr);
    EXPECT_EQ(seed->context, kPodcastContext);
    EXPECT_STREQ(seed->text, row.text);
    EXPECT_STREQ(seed->shortText, row.shortText);
    EXPECT_STREQ(seed->whatsThis, row.toolTip);
    EXPECT_STREQ(seed->icon, row.icon);
    EXPECT_EQ(DecodeSeedKeys(*seed), row.keys);
    EXPECT_EQ(seed->group, row.group);
  }
  QStringList created;
  // The array ends with a null pointer. It names 14 actions: "ActOpenSpecifiedPodcast" and
  // "ActClonePodcast" have seeds above but are not in it, and the comparison checks the order too.
  for (char const* const* name = g_podcastActionNames; *name; ++name)
    created << QString::fromLatin1(*name);
  EXPECT_EQ(created,
            QStringList({"ActNewEpisode", "ActDuplicateEpisode", "ActDeleteEpisode", "ActCutPodcast",
                         "ActCopyPodcast", "ActPastePodcast", "ActMoveEpisodeUp", "ActMoveEpisodeDown",
                         "ActUpdateAllItems", "ActUpdateSelectedItem", "ActUploadAllItems",
                         "ActUploadSelectedItem", "ActViewPublishedPodcast", "ActFtpSite"}));
}

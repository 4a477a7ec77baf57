// The podcast editor window offscreen: what it shows per row, the episode commands asked and run
// through an action registry, the burst of edits that saves once, the date rule, the link check, the
// play answer, and the document outliving its window.
#include "source/podcast/views/TPodcastView.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/podcast/PodcastFromFile.h"
#include "source/podcast/PodcastPublishing.h"
#include "source/podcast/TFtpConfig.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TEpisodeModel.h"
#include "source/transport/ui/PlayActions.h"
#include "source/workspace/ActionSeedTables.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// The closing null marks the end for CreateActionsFromArray, which is given no length.
char const* const kEpisodeActions[] = {"ActNewEpisode",    "ActDuplicateEpisode", "ActDeleteEpisode",
                                       "ActCutPodcast",    "ActCopyPodcast",      "ActPastePodcast",
                                       "ActMoveEpisodeUp", "ActMoveEpisodeDown",  nullptr};

// A podcast of the feed "F" and the episodes "E1" (row 1), "E2", ... in its window, and a registry
// whose podcast actions the window answers.
struct TWindow
{
  // Item 0 is the feed, so a window of n episodes needs n + 1 items. The first loop adds items to
  // a new podcast that has too few, the second removes from the end if it has too many; with 3
  // episodes the podcast ends at 4 items.
  explicit TWindow(int episodes)
  {
    while (podcast.GetItemCount() < episodes + 1)
      podcast.AddItem(0);
    while (podcast.GetItemCount() > episodes + 1)
      podcast.DeleteItem(podcast.GetItemCount() - 1);
    podcast.GetItem(0)->m_title = "F";
    // Titles are given after the count is right, so they follow the final rows wherever AddItem
    // placed the new items.
    for (int i = 1; i < podcast.GetItemCount(); ++i)
      podcast.GetItem(i)->m_title = QStringLiteral("E%1").arg(i).toUtf8().constData();
    // The titles were set as preparation. Clearing the status before the window opens lets the
    // tests read IsChanged as the effect of their own edits.
    podcast._SetChangedStatus(false);
    view = std::make_unique<TPodcastView>(&podcast);
    RegisterActionSeedTable(g_podcastActionSeeds);
    // The finder ignores the context and answers with this window, so the commands work here
    // without any window being activated. It reads the pointer at each call, not once when it is
    // set.
    registry.SetTargetFinder([this](TActionRegistry const&, int) { return QList<QObject*>{view.get()}; });
    registry.CreateActionsFromArray(kEpisodeActions);
    registry.ConnectActions();
  }

  // Reads the podcast itself, not the editors or the list. A title just typed therefore does not
  // show here until its queued save has run.
  QStringList Titles() const
  {
    QStringList titles;
    for (int i = 0; i < podcast.GetItemCount(); ++i)
      titles << QString::fromUtf8(podcast.GetItem(i)->m_title.c_str());
    return titles;
  }
  // Asks for the state anew, so a change of clipboard or row counts even without Select being
  // called.
  bool Enabled(char const* action) { return registry.UpdateAction(action)->isEnabled(); }
  void Select(int row)
  {
    // The row is set first, because the actions are then refreshed for the row that is current.
    view->SetCurrentRow(row);
    registry.UpdateAllActions();
  }

  TPodcastDoc podcast;
  QWidget owner;
  TActionRegistry registry{&owner};
  // Declared last and so destroyed first: the window goes before the podcast it was given a
  // pointer to.
  std::unique_ptr<TPodcastView> view;
};
} // namespace

TEST(PodcastViewTest, ANewWindowShowsTheFeedAndRegistersWithItsDocument)
{
  TWindow w(1);
  TPodcastView& v = *w.view;
  EXPECT_EQ(v.objectName(), QStringLiteral("PodcastWindow"));
  EXPECT_EQ(v.windowTitle(), QStringLiteral("Podcast"));
  EXPECT_EQ(v.CurrentRow(), 0);
  EXPECT_EQ(v.m_labMedia->text(), QStringLiteral("Picture"));
  EXPECT_TRUE(v.m_mediaMenu->isHidden());
  EXPECT_FALSE(v.m_asMostRecentEpisode->isHidden());
  EXPECT_TRUE(v.m_tabs->tabBar()->isHidden());
  EXPECT_EQ(v.m_title->text(), QStringLiteral("F"));
  // The folder the field's browse button opens its dialog on (answered: nothing chosen).
  auto const browsedFolder = [&v]
  {
    QString folder;
    // The runner is replaced for the whole selector, not for one field, so the previous one is
    // kept and put back before the lambda returns; the temporary one writes to a local variable by
    // reference.
    TFileSelector::TDialogRunner const previous = TFileSelector::SetDialogRunner(
        [&folder](QWidget*, QString const&, QString const& start, QString const&, int, bool)
        {
          folder = start;
          return QStringList();
        });
    // If the button is not found the folder stays empty, and the comparison by the caller fails
    // instead of the test crashing.
    if (auto* const browse = v.m_mediaFileName->findChild<QToolButton*>(QStringLiteral("m_browse")))
      browse->click();
    TFileSelector::SetDialogRunner(previous);
    return folder;
  };
  // On the feed row the field picks a picture, whose folder is kept under its own key.
  TFileSelector::RegisterPath(QStringLiteral("Picture"), QStringLiteral("/podcast/picture"));
  // The kept folder is registered just before the check and emptied right after it, so it does not
  // reach later tests.
  EXPECT_EQ(browsedFolder(), QStringLiteral("/podcast/picture"));
  TFileSelector::RegisterPath(QStringLiteral("Picture"), QString());
  EXPECT_EQ(w.podcast.GetEditorWindow(), &v);
  // The snapshot belongs to the window and the podcast points to that same object; the addresses
  // are compared, then the contents.
  EXPECT_EQ(w.podcast.GetSnapshot(), &v.GetSnapshot());
  EXPECT_TRUE(w.podcast.IsEqual(v.GetSnapshot()));
  EXPECT_NE(dynamic_cast<TEpisodeModel*>(v.m_episodeList->model()), nullptr);

  w.Select(1);
  EXPECT_EQ(v.m_labMedia->text(), QStringLiteral("Audio File"));
  EXPECT_FALSE(v.m_mediaMenu->isHidden());
  EXPECT_TRUE(v.m_asMostRecentEpisode->isHidden());
  // On an episode row it picks the audio, whose folder is kept under a key of its own.
  TFileSelector::RegisterPath(QStringLiteral("PodcastAudio"), QStringLiteral("/podcast/audio"));
  EXPECT_EQ(browsedFolder(), QStringLiteral("/podcast/audio"));
  TFileSelector::RegisterPath(QStringLiteral("PodcastAudio"), QString());
  EXPECT_EQ(v.m_title->text(), QStringLiteral("E1"));
  // Runs the save that the loading queued. Without this turn of the event loop the check below
  // would pass before anything had been written back.
  QCoreApplication::processEvents();
  // Loading and its queued save write back what was loaded: the podcast is not changed by looking.
  EXPECT_FALSE(w.podcast.IsChanged());
}

TEST(PodcastViewTest, AnEpisodesMediaFileNameShowsAndIsKeptAsItsUtf8Text)
{
  TWindow w(2);
  // Two letters outside ASCII, which take two bytes each in UTF-8, so a conversion through a
  // one-byte encoding would change the name.
  QString const media = QStringLiteral("/tmp/\u00c9pisode \u00fcber.mp3");
  w.podcast.GetItem(1)->m_media = media.toUtf8().constData();
  // The name was put into the podcast behind the window's back. Passing through row 2 makes the
  // editors load row 1 afresh.
  w.Select(2);
  w.Select(1);
  EXPECT_EQ(w.view->m_mediaFileName->GetFileName(), media);
  // The second half of the round trip: the queued save writes the field back, and the podcast must
  // hold the same text as before.
  QCoreApplication::processEvents();
  EXPECT_EQ(QString::fromUtf8(w.podcast.GetItem(1)->m_media.c_str()), media);
}

TEST(PodcastViewTest, EpisodeCommandsAreEnabledByRowAndCount)
{
  // The rules behind the table: duplicate needs an episode row; delete and cut also need a second
  // episode, so the last one cannot go; up needs a row above 1 in number; down needs an episode
  // row that is not the last. With 2 episodes, row 1 may move down but not up.
  struct TCase
  {
    int episodes, row;
    bool duplicate, remove, up, down;
  } const cases[] = {
      {1, 0, false, false, false, false}, {1, 1, true, false, false, false},
      {2, 0, false, false, false, false}, {2, 1, true, true, false, true},
      {2, 2, true, true, true, false},    {3, 2, true, true, true, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.episodes << " episodes, row " << c.row);
    // A fresh window for each case, so no row inherits the selection or the count of the one
    // before.
    TWindow w(c.episodes);
    w.Select(c.row);
    EXPECT_TRUE(w.Enabled("ActNewEpisode"));
    EXPECT_TRUE(w.Enabled("ActCopyPodcast"));
    EXPECT_EQ(w.Enabled("ActDuplicateEpisode"), c.duplicate);
    EXPECT_EQ(w.Enabled("ActDeleteEpisode"), c.remove);
    EXPECT_EQ(w.Enabled("ActCutPodcast"), c.remove);
    EXPECT_EQ(w.Enabled("ActMoveEpisodeUp"), c.up);
    EXPECT_EQ(w.Enabled("ActMoveEpisodeDown"), c.down);
  }
}

TEST(PodcastViewTest, ListCommandsChangeTheListAndTheCurrentRow)
{
  TWindow w(3);
  TPodcastView& v = *w.view;

  w.Select(2);
  // The new episode goes to the top of the list, directly below the feed, and becomes current even
  // though row 2 was selected.
  ASSERT_TRUE(w.registry.ExecuteAction("ActNewEpisode"));
  EXPECT_EQ(w.podcast.GetItemCount(), 5);
  EXPECT_EQ(v.CurrentRow(), 1);
  EXPECT_EQ(w.Titles().mid(0, 3), QStringList({"F", "Untitled", "E1"}));

  w.Select(3);
  // The text is copied into a QByteArray because the items move when the list changes. Row 3 holds
  // "E2" at this point, the new episode having pushed the others down.
  QByteArray const guid(w.podcast.GetItem(3)->m_guid.c_str());
  ASSERT_TRUE(w.registry.ExecuteAction("ActDuplicateEpisode"));
  EXPECT_EQ(w.Titles(), QStringList({"F", "Untitled", "E1", "E2", "E2", "E3"}));
  EXPECT_EQ(v.CurrentRow(), 3);
  // The editors hold the new copy above the original: a title typed there goes to it alone.
  v.m_title->setText(QStringLiteral("copy"));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.Titles().mid(3, 2), QStringList({"copy", "E2"}));
  // The title is typed back so that both copies read "E2" again in the lists compared below.
  v.m_title->setText(QStringLiteral("E2"));
  QCoreApplication::processEvents();
  // The copy gets an identifier of its own, while the original, now on row 4, keeps the old one.
  EXPECT_NE(QByteArray(w.podcast.GetItem(3)->m_guid.c_str()), guid);
  EXPECT_EQ(QByteArray(w.podcast.GetItem(4)->m_guid.c_str()), guid);

  // Row 5 is "E3". Moving it up swaps it with row 4 and the selection goes along; moving it down
  // restores the order.
  w.Select(5);
  ASSERT_TRUE(w.registry.ExecuteAction("ActMoveEpisodeUp"));
  EXPECT_EQ(w.Titles(), QStringList({"F", "Untitled", "E1", "E2", "E3", "E2"}));
  EXPECT_EQ(v.CurrentRow(), 4);
  ASSERT_TRUE(w.registry.ExecuteAction("ActMoveEpisodeDown"));
  EXPECT_EQ(w.Titles(), QStringList({"F", "Untitled", "E1", "E2", "E2", "E3"}));
  EXPECT_EQ(v.CurrentRow(), 5);

  {
    // Answers the question with 1, which leaves the episode in place. The recorder is gone at the
    // end of this block, before the next one answers 0.
    TMessageRecorder cancel(1);
    ASSERT_TRUE(w.registry.ExecuteAction("ActDeleteEpisode"));
    EXPECT_EQ(cancel.texts.size(), 1);
  }
  EXPECT_EQ(w.podcast.GetItemCount(), 6);
  TMessageRecorder ok(0);
  // Deleting the last row selects the new last row; any other keeps the row number.
  ASSERT_TRUE(w.registry.ExecuteAction("ActDeleteEpisode"));
  // Six items became five, so row 5 no longer exists and the selection steps back to row 4.
  EXPECT_EQ(w.Titles(), QStringList({"F", "Untitled", "E1", "E2", "E2"}));
  EXPECT_EQ(v.CurrentRow(), 4);
  w.Select(2);
  ASSERT_TRUE(w.registry.ExecuteAction("ActDeleteEpisode"));
  // "E1" was on row 2. The selection keeps that number, and the editors must now show the "E2"
  // that moved up into it.
  EXPECT_EQ(w.Titles(), QStringList({"F", "Untitled", "E2", "E2"}));
  EXPECT_EQ(v.CurrentRow(), 2);
  EXPECT_EQ(v.m_title->text(), QStringLiteral("E2"));
  // Two questions, not three: the cancelled one went to the other recorder.
  EXPECT_EQ(ok.texts, QStringList({"Are you sure you want to delete the selected episode?",
                                   "Are you sure you want to delete the selected episode?"}));
}

TEST(PodcastViewTest, TheEpisodeClipboardKeepsFeedAndEpisodesApart)
{
  // The clipboard belongs to the class and not to a window, so it is emptied first in case an
  // earlier test left something in it.
  TPodcastView::ReleaseEpisodeClipboard();
  TWindow w(3);
  TPodcastView& v = *w.view;
  w.Select(1);
  EXPECT_FALSE(w.Enabled("ActPastePodcast"));

  w.Select(0);
  ASSERT_TRUE(w.registry.ExecuteAction("ActCopyPodcast"));
  w.Select(2);
  EXPECT_FALSE(w.Enabled("ActPastePodcast"));
  w.Select(0);
  EXPECT_TRUE(w.Enabled("ActPastePodcast"));
  // The feed is changed after the copy, so that the paste has something to bring back.
  w.podcast.GetItem(0)->m_title = "changed";
  int const id = w.podcast.GetItem(0)->GetUniqueId();
  QByteArray const guid(w.podcast.GetItem(0)->m_guid.c_str());
  ASSERT_TRUE(w.registry.ExecuteAction("ActPastePodcast"));
  EXPECT_EQ(w.Titles()[0], QStringLiteral("F"));
  // Pasting replaces the contents of the item in place: its unique id stays, while the guid
  // becomes a different one.
  EXPECT_EQ(w.podcast.GetItem(0)->GetUniqueId(), id);
  EXPECT_NE(QByteArray(w.podcast.GetItem(0)->m_guid.c_str()), guid);
  EXPECT_EQ(v.m_title->text(), QStringLiteral("F"));

  // Cut takes the episode out; its paste onto another episode replaces that one's texts.
  w.Select(1);
  ASSERT_TRUE(w.registry.ExecuteAction("ActCutPodcast"));
  EXPECT_EQ(w.Titles(), QStringList({"F", "E2", "E3"}));
  w.Select(0);
  EXPECT_FALSE(w.Enabled("ActPastePodcast")) << "an episode is not pasted onto the feed";
  w.Select(2);
  EXPECT_TRUE(w.Enabled("ActPastePodcast"));
  ASSERT_TRUE(w.registry.ExecuteAction("ActPastePodcast"));
  // The list keeps its three items, as the paste overwrites "E3" instead of inserting a row.
  EXPECT_EQ(w.Titles(), QStringList({"F", "E2", "E1"}));
  EXPECT_EQ(v.m_title->text(), QStringLiteral("E1"));
  TPodcastView::ReleaseEpisodeClipboard();
  EXPECT_FALSE(w.Enabled("ActPastePodcast"));
}

TEST(PodcastViewTest, ThirtyTitleChangesInOneTurnSaveOnce)
{
  TWindow w(2);
  TPodcastView& v = *w.view;
  w.Select(1);
  // Lets the save queued by the selection finish first, so the spy counts the signals of the
  // typing alone.
  QCoreApplication::processEvents();
  QSignalSpy changes(&v, &TPodcastView::SignalChange);
  QString typed;
  for (int i = 0; i < 30; ++i)
  {
    // Thirty letters, a to z and then a to d, so each step differs from the one before and is a
    // real change.
    typed += QChar('a' + i % 26);
    v.m_title->setText(typed);
  }
  // One signal for thirty edits: the first marks a change as pending, and those that follow find
  // it already pending.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_TRUE(v.IsMainChangePending());
  // The save is queued: nothing is written before the event loop runs it.
  EXPECT_EQ(w.Titles()[1], QStringLiteral("E1"));
  QCoreApplication::processEvents();
  // Still one: carrying out the save sends no further signal.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_FALSE(v.IsMainChangePending());
  EXPECT_EQ(w.Titles()[1], typed);
  EXPECT_TRUE(w.podcast.IsChanged());
  // Column 3 of the list shows the title, and it must follow the save as well.
  EXPECT_EQ(v.m_episodeList->model()->data(v.m_episodeList->model()->index(1, 3), Qt::DisplayRole).toString(),
            typed);

  // Typing the old title back makes the podcast equal to its snapshot again.
  v.m_title->setText(QStringLiteral("E1"));
  QCoreApplication::processEvents();
  // The status comes from comparing with the snapshot, not from the fact that something was typed.
  EXPECT_FALSE(w.podcast.IsChanged());
}

TEST(PodcastViewTest, AsMostRecentEpisodeGreysTheFeedsDateOnly)
{
  TWindow w(2);
  TPodcastView& v = *w.view;
  QSignalSpy cells(v.m_episodeList->model(), &QAbstractItemModel::dataChanged);
  v.m_asMostRecentEpisode->setChecked(true);
  EXPECT_FALSE(v.m_dateTimeEdit->isEnabled());
  EXPECT_FALSE(v.m_now->isEnabled());
  // The flag is in the podcast at once, with no turn of the event loop, unlike a typed title.
  EXPECT_NE(w.podcast.GetItem(0)->m_flags & TPodcastItem::EDateOfMostRecentEpisode, 0u);
  ASSERT_FALSE(cells.isEmpty());
  // The two arguments are the corners of the changed range. Both lie in column 2, so the first
  // signal covers that column alone.
  EXPECT_EQ(cells.first().at(0).toModelIndex().column(), 2);
  EXPECT_EQ(cells.first().at(1).toModelIndex().column(), 2);
  // Kept before the queued save runs: the save must leave the feed's stored date as it is while
  // the box is ticked.
  QByteArray const feedDate(w.podcast.GetItem(0)->m_date.c_str());
  QCoreApplication::processEvents();
  EXPECT_EQ(QByteArray(w.podcast.GetItem(0)->m_date.c_str()), feedDate);

  // The greying belongs to the feed row. An episode's date stays editable, and going back to the
  // feed must bring the tick and the greying back from the flag.
  w.Select(1);
  EXPECT_TRUE(v.m_dateTimeEdit->isEnabled());
  EXPECT_TRUE(v.m_now->isEnabled());
  w.Select(0);
  EXPECT_TRUE(v.m_asMostRecentEpisode->isChecked());
  EXPECT_FALSE(v.m_dateTimeEdit->isEnabled());
  v.m_asMostRecentEpisode->setChecked(false);
  EXPECT_TRUE(v.m_dateTimeEdit->isEnabled());
  EXPECT_EQ(w.podcast.GetItem(0)->m_flags & TPodcastItem::EDateOfMostRecentEpisode, 0u);
}

namespace
{
// Records what would have been handed to the desktop instead of starting a program.
class TUrlRecorder : public QObject
{
  Q_OBJECT

public:
  TUrlRecorder()
  {
    // Qt calls the handler by the slot's name, so the text "Open" has to match the slot below, and
    // the class needs Q_OBJECT and the moc file included further down.
    for (char const* scheme : kSchemes)
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // Takes the handlers away again so that no scheme stays tied to an object that no longer exists.
  ~TUrlRecorder() override
  {
    for (char const* scheme : kSchemes)
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  QList<QUrl> opened;

public slots:
  void Open(QUrl const& url) { opened << url; }

private:
  // Schemes the window must refuse are listed too: if one were opened by mistake it would be
  // recorded and fail the test, not start a program.
  static constexpr char const* kSchemes[] = {"http", "https", "ftp", "file", "smb", "javascript", "mailto"};
};
} // namespace

TEST(PodcastViewTest, TheLinkButtonOpensOnlyWebAndFtpAddresses)
{
  struct TCase
  {
    char const* link;
    char const* opened; // null: refused with the message
  } const cases[] = {
      {"www.example.com/show", "http://www.example.com/show"},
      {"https://example.com/feed.xml", "https://example.com/feed.xml"},
      {"ftp://ftp.example.com/pub", "ftp://ftp.example.com/pub"},
      {"letters", "http://letters"},
      {"localhost:8080/feed", "http://localhost:8080/feed"},
      {"has a space", nullptr},
      {"file:///etc/passwd", nullptr},
      {"smb://server/share", nullptr},
      {"javascript:alert(1)", nullptr},
      {"", nullptr},
  };
  TWindow w(1);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.link);
    // Both recorders are made anew for each link, so the lists hold what this click alone caused.
    TUrlRecorder urls;
    TMessageRecorder messages(0);
    // No turn of the event loop lies between the typing and the click, so the button has to work
    // with the text just set.
    w.view->m_url->setText(QString::fromUtf8(c.link));
    w.view->m_gotoUrl->click();
    if (c.opened)
    {
      EXPECT_TRUE(messages.texts.isEmpty());
      // Comparing whole lists also checks that the address was opened once and not twice.
      EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))});
    }
    else
    {
      EXPECT_EQ(messages.texts, QStringList{"The internet link is not correctly formatted."});
      EXPECT_TRUE(urls.opened.isEmpty());
    }
  }
}

TEST(PodcastViewTest, PlayAnswersTheIdentityOfAnExistingMediaFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const media = folder.filePath("ep.wav");
  {
    // The block closes the file before it is used. Its content is no audio at all, so the answer
    // to the query cannot depend on decoding it.
    QFile file(media);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not audio");
  }
  TWindow w(2);
  w.podcast.GetItem(1)->m_media = media.toUtf8().constData();
  w.podcast.GetItem(2)->m_media = folder.filePath("missing.wav").toUtf8().constData();
  w.Select(1);
  // The identity is the file's path followed by "-0".
  EXPECT_EQ(w.view->_Play(ks_playbackQueryHint), media + QStringLiteral("-0"));
  w.Select(2);
  // The file named by episode 2 does not exist, so the answer is empty both for the query and for
  // a call without the hint.
  EXPECT_TRUE(w.view->_Play(ks_playbackQueryHint).isEmpty());
  EXPECT_TRUE(w.view->_Play(QString()).isEmpty());
  // The feed row has no audio to play, so it answers empty as well.
  w.Select(0);
  EXPECT_TRUE(w.view->_Play(ks_playbackQueryHint).isEmpty());
}

TEST(PodcastViewTest, SavingAfterTheWindowClosedTouchesNoWindow)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TFileName const name(folder.filePath("show.pdc"));
  // The podcast is held separately from its window, so the window can be destroyed first and the
  // podcast used afterwards.
  auto podcast = std::make_unique<TPodcastDoc>();
  auto view = std::make_unique<TPodcastView>(podcast.get());
  view->m_title->setText(QStringLiteral("Show"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(podcast->IsChanged());
  // With the window open the save refreshes its snapshot.
  ASSERT_TRUE(podcast->SaveToFile(name));
  // The typed title made the podcast differ from the snapshot; being equal again shows that saving
  // took a new one.
  EXPECT_TRUE(podcast->IsEqual(view->GetSnapshot()));

  view.reset();
  // Closing the window clears both pointers in the podcast. The save below relies on this, because
  // the snapshot was part of the window.
  EXPECT_EQ(podcast->GetEditorWindow(), nullptr);
  EXPECT_EQ(podcast->GetSnapshot(), nullptr);
  // Written straight into the podcast, as there is no editor left to type in.
  podcast->GetItem(0)->m_title = "Later";
  ASSERT_TRUE(podcast->SaveToFile(name));
  // The caller owns the podcast that was read. Finding "Later" in it proves that the second save
  // replaced the first one's content.
  std::unique_ptr<TPodcastDoc> const read(ReadPodcastFile(name, 0));
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetItem(0)->m_title.c_str(), "Later");
}

#include "PodcastViewTest.moc"

// The publishing commands of the window: each upload command reaches the podcast's validation before
// anything is prepared or sent, and "ActViewPublishedPodcast" hands the published feed's address to
// the desktop once the FTP settings are complete.
TEST(PodcastViewTest, PublishingCommandsValidateAndTheViewCommandOpensTheFeedsAddress)
{
  // The view command stands last before the null because the upload loop below leaves out the last
  // name.
  char const* const publishing[] = {"ActUpdateAllItems",     "ActUpdateSelectedItem",   "ActUploadAllItems",
                                    "ActUploadSelectedItem", "ActViewPublishedPodcast", nullptr};
  TWindow w(1);
  // These actions are added to the ones the window fixture already created, and must be connected
  // as well before they can be triggered.
  w.registry.CreateActionsFromArray(publishing);
  w.registry.ConnectActions();
  TFtpConfig& ftp = w.podcast.GetFtpConfig();
  ftp.m_host = "127.0.0.1:2121";
  ftp.m_userName = "anna";
  ftp.m_password = "secret";
  ftp.m_fileName = "podcasts/show.xml";
  ftp.m_url = "www.example.org/podcasts";
  // Complete FTP settings, but the feed has no link: every upload stops at the first check, with the
  // field named.
  static QStringList said;
  // The list is static so that the lambda can use it without a capture.
  SetMessCallbacks([](QString const& text, QString const&) { said << text; }, nullptr, nullptr);
  // Stops when the next entry is null, so the loop runs for the four upload commands and skips the
  // view command.
  for (char const* const* name = publishing; *(name + 1); ++name)
  {
    SCOPED_TRACE(*name);
    // Emptied for each command, so a size of one means that this command stopped at the first
    // field and reported once.
    said.clear();
    ASSERT_TRUE(w.registry.TriggerAction(*name));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(
        QStringLiteral("This Podcast is not valid because this field is not properly set:\n\n\"Internet "
                       "Link (URL)\"")))
        << said[0].toStdString();
  }
  // The callback is removed before the part that expects no message from the view command.
  SetMessCallbacks(nullptr, nullptr, nullptr);

  TUrlRecorder urls;
  TMessageRecorder messages(0);
  ASSERT_TRUE(w.registry.TriggerAction("ActViewPublishedPodcast"));
  EXPECT_TRUE(messages.texts.isEmpty());
  EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(GetPublishedPodcastAddress(ftp))});
  // The address is built from the same settings that hold the password, so it is checked that the
  // password does not appear in it.
  EXPECT_FALSE(urls.opened.value(0).toString().contains(QStringLiteral("secret")));
}

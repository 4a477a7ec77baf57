/*
 * Checks that a podcast can be started from a stored template or from an audio file. The fixture
 * installs its own factory, and the tests store templates through it in a temporary settings
 * folder before they run the creating function. When there is a choice to make, the real template
 * dialog opens and is answered by a handler that reads the row the test has set beforehand. A
 * podcast that comes back is checked for its items and state, then closed, so the project doesn't
 * keep it for the next test.
 */
#include "source/podcast/ui/PodcastTemplates.h"
#include "core/files/TFileName.h"
#include "platform/ambrel/DocumentTemplates.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TTemplateSelectionDialog.h"
#include "platform/ambrel/TView.h"
#include "source/podcast/PodcastFromFile.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastFactory.h"
#include "support/ModalAnswer.h"
#include "support/TScopedConfigHome.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = qEnvironmentVariableIsSet("VARNELO_TEST_OWN_BUS") ||
                         (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

std::string Text(TString<char> const& text)
{
  return std::string(text.c_str(), size_t(text.GetLength()));
}

// A podcast factory of the test's own, templates in a temporary settings folder, and the template
// choice answered in its dialog with the row given (-1: cancelled).
class PodcastTemplatesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_settings.IsValid());
    QStandardPaths::setTestModeEnabled(true);
    m_previousFactory = g_podcastFactory;
    g_podcastFactory = &m_factory;
  }
  void TearDown() override { g_podcastFactory = m_previousFactory; }

  // A template of that many items, the first the feed.
  void StoreTemplate(QString const& name, int items)
  {
    TPodcastDoc podcast;
    // Deletes from the end so that item 0, the feed, stays. For one item the episodes go from the
    // last one back; for four, items are added until the count is reached.
    while (podcast.GetItemCount() > items)
      podcast.DeleteItem(podcast.GetItemCount() - 1);
    while (podcast.GetItemCount() < items)
      podcast.AddItem(0);
    ASSERT_TRUE(WriteDocTemplate(podcast, m_factory, name, nullptr));
  }

  // The podcast shown in its window; closed afterwards.
  static void ExpectShownAndClose(TPodcastDoc* podcast)
  {
    ASSERT_NE(podcast, nullptr);
    EXPECT_TRUE(GetProject().IsInProject(podcast));
    EXPECT_FALSE(GetViewsOf(podcast).isEmpty());
    EXPECT_NE(podcast->GetEditorWindow(), nullptr);
    // The status is cleared before closing; the podcast made from an audio file arrives here
    // marked as changed.
    podcast->_SetChangedStatus(false);
    EXPECT_TRUE(GetProject().CloseDocument(podcast, nullptr));
  }

  TScopedConfigHome m_settings;
  TPodcastFactory m_factory;
  TPodcastFactory* m_previousFactory = nullptr;
  // Read when the dialog opens, so a test sets it before the call that shows the dialog.
  int m_row = -1;
  // The user picks the row and clicks OK, or Cancel.
  TModalAnswerer<TTemplateSelectionDialog> m_choice{
      [this](TTemplateSelectionDialog* dialog)
      {
        EXPECT_EQ(dialog->windowTitle(), "Select Template");
        EXPECT_EQ(dialog->GetList()->item(0)->text(), "No Template");
        // With -1 the selection stays as the dialog made it, since Cancel is clicked anyway.
        if (m_row >= 0)
          dialog->GetList()->setCurrentRow(m_row);
        auto* const buttons = dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(m_row < 0 ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok),
                          Qt::LeftButton);
      }};
};
} // namespace

TEST_F(PodcastTemplatesTest, WithoutTemplatesTheNewCommandShowsADefaultPodcastAtOnce)
{
  TPodcastDoc* const podcast = NewPodcastFromTemplate(nullptr, nullptr, true, false);
  EXPECT_EQ(m_choice.asked, 0);
  ASSERT_NE(podcast, nullptr);
  EXPECT_EQ(podcast->GetItemCount(), 2);
  EXPECT_FALSE(podcast->HasUserFileName());
  ExpectShownAndClose(podcast);
}

TEST_F(PodcastTemplatesTest, ChosenTemplateGivesAnUntitledCopyAndCancelGivesNothing)
{
  StoreTemplate(QStringLiteral("Weekly"), 3);
  m_row = -1;
  EXPECT_EQ(NewPodcastFromTemplate(nullptr, nullptr, true, false), nullptr);
  EXPECT_EQ(m_choice.asked, 1);
  m_row = 1; // after "No Template"
  TPodcastDoc* const podcast = NewPodcastFromTemplate(nullptr, nullptr, true, false);
  ASSERT_NE(podcast, nullptr);
  EXPECT_EQ(podcast->GetItemCount(), 3);
  // The title comes from the template's name, yet there is no user file name: a later save can't
  // silently overwrite the template.
  EXPECT_EQ(podcast->GetTitle(), QStringLiteral("Weekly"));
  EXPECT_FALSE(podcast->HasUserFileName());
  ExpectShownAndClose(podcast);
  // Row 0 is "No Template": it gives the two items of a default podcast although a template of
  // three is stored.
  m_row = 0;
  TPodcastDoc* const plain = NewPodcastFromTemplate(nullptr, nullptr, true, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetItemCount(), 2);
  ExpectShownAndClose(plain);
}

TEST_F(PodcastTemplatesTest, PodcastFromAnAudioFileKeepsTheFeedAndOneEpisodeOfTheFile)
{
  // One template has more items than the two expected and one has fewer, so both surplus episodes
  // and a missing episode are covered.
  struct
  {
    char const* name;
    int items;
  } const rows[] = {{"Four", 4}, {"FeedOnly", 1}};
  for (auto const& row : rows)
    StoreTemplate(QString::fromLatin1(row.name), row.items);
  for (auto const& row : rows)
  {
    // The templates by name after "No Template": FeedOnly, Four.
    m_row = row.items == 1 ? 1 : 2;
    TPodcastDoc* const podcast = CreatePodcastFromAudioFile(TFileName(QStringLiteral("/music/My Song.wav")));
    ASSERT_NE(podcast, nullptr) << row.name;
    ASSERT_EQ(podcast->GetItemCount(), 2) << row.name;
    EXPECT_EQ(Text(podcast->GetItem(0)->m_title), "My Song") << row.name;
    EXPECT_EQ(Text(podcast->GetItem(1)->m_title), "My Song") << row.name;
    EXPECT_EQ(Text(podcast->GetItem(1)->m_media), "/music/My Song.wav") << row.name;
    EXPECT_EQ(Text(podcast->GetItem(0)->m_media), "") << row.name;
    // Nothing of it is on disk: its window's empty snapshot makes the first comparison mark it changed.
    ASSERT_NE(podcast->GetSnapshot(), nullptr) << row.name;
    EXPECT_EQ(podcast->GetSnapshot()->GetItemCount(), 0) << row.name;
    // The comparison runs from the event loop, so the changed status is checked after pending
    // events were handled.
    QCoreApplication::processEvents();
    EXPECT_TRUE(podcast->IsChanged()) << row.name;
    ExpectShownAndClose(podcast);
  }
  // Cancelling the template choice cancels the whole creation.
  m_row = -1;
  EXPECT_EQ(CreatePodcastFromAudioFile(TFileName(QStringLiteral("/music/My Song.wav"))), nullptr);
}

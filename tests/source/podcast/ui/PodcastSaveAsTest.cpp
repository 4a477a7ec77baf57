// An untitled podcast saved by the save command: the framework's name selector shows the save
// dialog with the podcast filter, and the podcast then stands for the file it wrote.
#include "core/files/TFileName.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/audiofile/ui/TSaveAudioFileAsDialog.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastFactory.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::string Text(TString<char> const& text)
{
  // Passes the length explicitly, so the comparison covers the whole stored text rather than
  // stopping at a null character inside it.
  return std::string(text.c_str(), size_t(text.GetLength()));
}

class PodcastSaveAsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    m_previousFactory = g_podcastFactory;
    g_podcastFactory = &m_factory;
    InstallSaveAudioFileAsDialog();
    // No dialog opens in the test: this runner takes its place, records what it was asked for and
    // returns the answer. The call hands back the runner it replaced, which TearDown needs.
    m_previousRunner = TFileSelector::SetDialogRunner(
        [this](QWidget*, QString const&, QString const& start, QString const& filter, int mode, bool)
        {
          ++m_asked;
          m_start = start;
          m_filter = filter;
          m_mode = mode;
          // An empty answer becomes an empty list, which is how the selector learns that the user
          // cancelled.
          return m_answer.isEmpty() ? QStringList() : QStringList{m_answer};
        });
  }
  void TearDown() override
  {
    // The runner captures this fixture, so it has to be replaced before the fixture is destroyed;
    // a later dialog would otherwise call into a dead object.
    TFileSelector::SetDialogRunner(m_previousRunner);
    TDocument::SetNameSelector(nullptr);
    g_podcastFactory = m_previousFactory;
  }

  QString Path(QString const& name) const { return QDir(m_folder.path()).filePath(name); }

  QTemporaryDir m_folder;
  TPodcastFactory m_factory;
  TPodcastFactory* m_previousFactory = nullptr;
  TFileSelector::TDialogRunner m_previousRunner;
  QString m_answer;
  QString m_start;
  QString m_filter;
  // -1 until a dialog has been asked for, so it can't be mistaken for the mode 1 that the save
  // passes.
  int m_mode = -1;
  int m_asked = 0;
};
} // namespace

TEST_F(PodcastSaveAsTest, SaveCommandOnAnUntitledPodcastAsksForAPdcNameAndTakesIt)
{
  TPodcastDoc podcast;
  ASSERT_FALSE(podcast.HasUserFileName());
  podcast.GetItem(0)->m_title = TString<char>("Named Show");
  podcast._SetChangedStatus(true);
  // The user types a title without the extension.
  m_answer = Path(QStringLiteral("show"));
  EXPECT_EQ(podcast.SaveDocument(nullptr, 0), 0);
  EXPECT_EQ(m_asked, 1);
  EXPECT_EQ(m_mode, 1);
  // The dialog shows the kind's label, not its filter text.
  EXPECT_EQ(m_filter, QStringLiteral("Podcast (*.pdc);;All files (*)"));
  EXPECT_TRUE(m_start.endsWith(QStringLiteral(".pdc"))) << m_start.toStdString();
  QString const written = Path(QStringLiteral("show.pdc"));
  ASSERT_TRUE(QFileInfo(written).isFile());
  EXPECT_EQ(podcast.GetFileName(0).qString(), written);
  EXPECT_FALSE(podcast.IsChanged());
  // Reading the file back from disk checks what was written, not what the open podcast still holds
  // in memory.
  std::unique_ptr<TPodcastDoc> const reread(ReadPodcastFile(TFileName(written), 0));
  ASSERT_TRUE(reread);
  EXPECT_EQ(Text(reread->GetItem(0)->m_title), "Named Show");

  // The next save writes under that name without asking.
  podcast.GetItem(0)->m_title = TString<char>("Renamed Show");
  podcast._SetChangedStatus(true);
  EXPECT_EQ(podcast.SaveDocument(nullptr, 0), 0);
  // The counter is not reset between the saves, so staying at 1 proves that no second dialog was
  // asked for.
  EXPECT_EQ(m_asked, 1);
  std::unique_ptr<TPodcastDoc> const again(ReadPodcastFile(TFileName(written), 0));
  ASSERT_TRUE(again);
  EXPECT_EQ(Text(again->GetItem(0)->m_title), "Renamed Show");
}

TEST_F(PodcastSaveAsTest, CancelledDialogLeavesThePodcastUntitledAndChanged)
{
  TPodcastDoc podcast;
  podcast._SetChangedStatus(true);
  m_answer.clear();
  // The save tells a cancelled dialog, 2, from a finished save, 0.
  EXPECT_EQ(podcast.SaveDocument(nullptr, 0), 2);
  EXPECT_EQ(m_asked, 1);
  EXPECT_FALSE(podcast.HasUserFileName());
  EXPECT_TRUE(podcast.IsChanged());
  EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

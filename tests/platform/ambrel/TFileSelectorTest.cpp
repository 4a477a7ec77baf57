/*
 * Drives the selector without a window: the fixture swaps the dialog runner for one that records
 * its arguments in m_seen and returns m_answer. A test sets m_answer before calling Select, then
 * compares m_seen with what the selector was given, and the selector's names with what it made of
 * the answer. An empty m_answer plays a cancel. The filter conversion is also checked directly,
 * with no selector involved.
 */
#include "platform/ambrel/TFileSelector.h"

#include <gtest/gtest.h>

namespace
{
struct TSeen
{
  QString caption, start, filter;
  // The runner receives 0 to open, 1 to save and 2 for a folder, so -1 still standing means it was
  // not called.
  int mode = -1;
  bool several = false;
};

// Scripts the dialogs and restores the real ones and the registered path afterwards.
class FileSelectorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_previous = TFileSelector::SetDialogRunner(
        [this](QWidget*, QString const& caption, QString const& start, QString const& filter, int mode,
               bool several)
        {
          m_seen = {caption, start, filter, mode, several};
          return m_answer;
        });
  }
  void TearDown() override
  {
    // The installed runner captures this fixture, which is destroyed after its test, so it must
    // not stay registered.
    TFileSelector::SetDialogRunner(m_previous);
    // Two tests register under this key and both expect to start at /start, so neither may find
    // the other's folder.
    TFileSelector::RegisterPath("SelectorTest", QString());
  }

  TFileSelector::TDialogRunner m_previous;
  QStringList m_answer;
  TSeen m_seen;
};

class TFixedName : public TSpecialFileSelector
{
public:
  explicit TFixedName(QString name) : m_name(std::move(name)) {}
  bool SelectFileName(QString& result) override
  {
    result = m_name;
    // An empty name plays the cancel, yet result has already been overwritten with it, so a caller
    // must look at the return value before taking the name.
    return !m_name.isEmpty();
  }
  QString m_name;
};
} // namespace

TEST_F(FileSelectorTest, OpenTakesTheChosenFilesAndRemembersTheirFolder)
{
  TFileSelector selector;
  selector.SetCaption("Noise");
  selector.SetFilter("Wave (*.wav)");
  selector.SetFolder("/start");
  selector.SetMultiSelection(true);
  selector.SetPathRegistration("SelectorTest");
  // The second path reduces to /music/b.wav, so both files share the folder /music that is
  // remembered.
  m_answer = QStringList{"/music/a.wav", "/music/sub/../b.wav"};
  ASSERT_TRUE(selector.Select());
  EXPECT_EQ(m_seen.mode, 0);
  EXPECT_TRUE(m_seen.several);
  EXPECT_EQ(m_seen.start, "/start");
  EXPECT_EQ(m_seen.filter, "Wave (*.wav)");
  ASSERT_EQ(selector.GetFileNames().size(), 2);
  EXPECT_EQ(selector.GetFileNames()[1].qString(), "/music/b.wav");
  EXPECT_EQ(TFileSelector::GetRegisteredPath("SelectorTest", "/other"), "/music");
  EXPECT_EQ(selector.GetFolder(), "/music");

  // A cancel leaves the earlier choice.
  m_answer.clear();
  EXPECT_FALSE(selector.Select());
  EXPECT_EQ(selector.GetFileNames().size(), 2);
}

TEST_F(FileSelectorTest, SaveStartsOnTheProposedNameAndGivesTheExtension)
{
  // A bare song.wav is placed in /folder for the start, while an absolute proposal ignores that
  // folder. The answer /out/song lacks an extension and gains .wav; take.aif keeps its own.
  struct TCase
  {
    QString proposed, answer, wanted, start;
  } const cases[] = {
      {"song.wav", "/out/song", "/out/song.wav", "/folder/song.wav"},
      {"/abs/take.wav", "/out/take.aif", "/out/take.aif", "/abs/take.wav"},
  };
  for (TCase const& c : cases)
  {
    TFileSelector selector;
    selector.SetFolder("/folder");
    selector.SetExtension("wav");
    selector.SetProposedFileName(TFileName(c.proposed));
    m_answer = QStringList{c.answer};
    ASSERT_TRUE(selector.SelectNameToSave("Save", QString())) << c.proposed.toStdString();
    EXPECT_EQ(m_seen.mode, 1);
    EXPECT_EQ(m_seen.start, c.start);
    EXPECT_EQ(selector.GetFileName().qString(), c.wanted);
    EXPECT_EQ(selector.GetMode(), 0) << "the save leaves the selector's own mode";
  }
}

TEST_F(FileSelectorTest, OwnersSelectionChoosesTheName)
{
  TFileSelector selector(1);
  TFixedName chosen("/x/y.wav"), cancelled("");
  ASSERT_TRUE(selector.Select(&chosen));
  EXPECT_EQ(selector.GetFileName().qString(), "/x/y.wav");
  EXPECT_FALSE(selector.Select(&cancelled));
  EXPECT_EQ(selector.GetFileName().qString(), "/x/y.wav");
  EXPECT_EQ(m_seen.mode, -1) << "no file dialog ran";
}

TEST_F(FileSelectorTest, AFolderChosenIsTheFolderToStartFromNextTime)
{
  TFileSelector selector(2);
  selector.SetFolder("/start");
  selector.SetPathRegistration("SelectorTest");
  // The trailing slash is dropped, and the chosen folder itself is registered, where choosing
  // files registers the folder that holds them.
  m_answer = QStringList{"/music/takes/"};
  ASSERT_TRUE(selector.Select());
  EXPECT_EQ(m_seen.mode, 2);
  EXPECT_EQ(m_seen.start, "/start");
  EXPECT_EQ(selector.GetFileName().qString(), "/music/takes");
  EXPECT_EQ(TFileSelector::GetRegisteredPath("SelectorTest", "/other"), "/music/takes");
}

TEST(DialogFilterTextTest, FilterTextsBecomeLabelsAndQtFormsStay)
{
  struct Case
  {
    char const* filter;
    char const* shown;
  } const cases[] = {
      {"{pod}Podcast (*.pdc)|*.pdc|;;All files (*)", "Podcast (*.pdc);;All files (*)"},
      {"{mon}Audio Montage (*.mon)|*.mon|", "Audio Montage (*.mon)"},
      {"{wav}Wave (*.wav)|*.wav|{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd||{avi}Video (*.avi)|*.avi",
       "Wave (*.wav);;AIFF (*.aif *.aiff *.snd);;Video (*.avi)"},
      // A label without patterns in it gets them from the pattern list.
      {"{x}Note|*.note;*.nte", "Note (*.note *.nte)"},
      {"JPEG Pictures (*.jpg *.jpeg);;PNG Pictures (*.png)",
       "JPEG Pictures (*.jpg *.jpeg);;PNG Pictures (*.png)"},
      {"", ""},
  };
  // In the wave case the {aiff} tag goes, the semicolons inside its label become spaces, and the
  // empty piece between the two bars before {avi} adds no entry.
  for (Case const& c : cases)
    EXPECT_EQ(DialogFilterText(QString::fromUtf8(c.filter)), QString::fromUtf8(c.shown)) << c.filter;
}

TEST_F(FileSelectorTest, TheDialogGetsLabelsForAFilterText)
{
  TFileSelector selector(1);
  selector.SetFilter(QStringLiteral("{pod}Podcast (*.pdc)|*.pdc|;;All files (*)"));
  m_answer = QStringList{QStringLiteral("/tmp/show.pdc")};
  ASSERT_TRUE(selector.Select());
  EXPECT_EQ(m_seen.filter, QStringLiteral("Podcast (*.pdc);;All files (*)"));
  // The selector keeps the text it was given.
  EXPECT_EQ(selector.GetFilter(), QStringLiteral("{pod}Podcast (*.pdc)|*.pdc|;;All files (*)"));
}

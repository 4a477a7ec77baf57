// The search for a montage's missing files: candidates made from same-named files in a temporary
// tree (audio files opened for their format, montage files by their header, damaged and vanished
// files skipped), the scan on a worker thread that constructs no document, link loops, stopping,
// progress texts, the file types and the folder moves learned from accepted replacements.
#include "source/montage/MissingMediaScanner.h"

#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/montage/MontageFile.h"
#include "source/montage/TMontage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
class MissingMediaScannerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    g_learnedFolderMap.Clear();
    g_learnedPrefixMap.Clear();
  }
  void TearDown() override
  {
    g_learnedFolderMap.Clear();
    g_learnedPrefixMap.Clear();
  }

  QString Path(QString const& relative) const { return m_dir.filePath(relative); }

  // A short sine file made by sox, its folders made first.
  QString Wave(QString const& relative, int channels, int rate)
  {
    QString const path = Path(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QProcess sox;
    sox.start("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", path,
                      "synth", "0.05", "sine", "440"});
    EXPECT_TRUE(sox.waitForFinished(120000));
    EXPECT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().toStdString();
    return path;
  }
  QString Junk(QString const& relative)
  {
    QString const path = Path(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sound file at all");
    return path;
  }
  // An empty stereo montage at 48 kHz saved as the file.
  QString Montage(QString const& relative)
  {
    QString const path = Path(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    TSamplePattern pattern(EFormatInt16, 2, true, 48000);
    pattern.SetNumChannels(2, 0, 0);
    TMontage montage(pattern, 0, "show", &m_manager);
    TFileName name(path);
    TSaveMode mode(1);
    EXPECT_TRUE(montage.SaveToFile(nullptr, nullptr, name, mode, QString()));
    return path;
  }
  TMediaFileLink& Missing(QString const& file, int channels, int rate)
  {
    auto link = std::make_unique<TMediaFileLink>();
    link->m_missing = TMediaFileInfo(0, TFileName(file), TSamplePattern(EFormatInt16, channels, true, rate));
    m_list.m_links.push_back(std::move(link));
    return *m_list.m_links.back();
  }
  // Scans the folder for the links on a worker thread, as the dialog does.
  void Scan(TMediaFileScanner& scanner)
  {
    for (int i = 0; i < int(m_list.m_links.size()); ++i)
      scanner.AddSearchedLink(i);
    std::thread worker([&scanner] { RunMediaFileScan(scanner); });
    worker.join();
    EXPECT_TRUE(scanner.IsFinished());
  }
  static QStringList Names(TMediaFileLink const& link)
  {
    QStringList names;
    for (auto const& candidate : link.m_candidates)
      names << candidate->m_fileName.qString();
    names.sort();
    return names;
  }

  QTemporaryDir m_dir;
  TDocManager m_manager;
  TMediaSearchList m_list;
};
} // namespace

TEST_F(MissingMediaScannerTest, AScanFindsSameNamedReadableFilesOffTheMainThreadWithoutDocuments)
{
  QString const fits = Wave("a/Take.WAV", 2, 44100);
  QString const otherRate = Wave("b/c/take.wav", 2, 48000);
  Junk("junk/take.wav");
  Wave("a/other.wav", 2, 44100);
  QString const montage = Montage("m/show.mon");
  Junk("n/show.mon");
  TMediaFileLink& take = Missing("/old/take.wav", 2, 44100);
  TMediaFileLink& show = Missing("/old/show.mon", 2, 48000);
  take.m_chosen = 0;

  {
    TMediaFileScanner scanner(TFileName(m_dir.path()), "*.wav|*.mon", m_list, true);
    Scan(scanner);
    EXPECT_EQ(scanner.GetHits(), 3);
    EXPECT_EQ(scanner.GetKnown(), 0);
  }

  EXPECT_EQ(Names(take), (QStringList{fits, otherRate}));
  EXPECT_EQ(take.m_chosen, -1);
  ASSERT_EQ(Names(show), QStringList{montage});
  EXPECT_EQ(show.m_candidates[0]->m_pattern.m_sampleRate, 48000);

  TMediaCandidateRules const rules;
  for (auto const& candidate : take.m_candidates)
    EXPECT_EQ(CandidateFits(take, *candidate, rules), candidate->m_fileName.qString() == fits);
  EXPECT_TRUE(CandidateFits(show, *show.m_candidates[0], rules));
  // The montage being opened, or one on its chain, is no replacement for itself.
  TMediaCandidateRules cycle;
  cycle.excludedMontages << QFileInfo(montage).canonicalFilePath();
  EXPECT_FALSE(CandidateFits(show, *show.m_candidates[0], cycle));
  TMediaCandidateRules full;
  full.montagesAllowed = false;
  EXPECT_FALSE(CandidateFits(show, *show.m_candidates[0], full));

  // A second search in the same place only meets known files.
  TMediaFileScanner again(TFileName(m_dir.path()), "*.wav|*.mon", m_list, true);
  Scan(again);
  EXPECT_EQ(again.GetHits(), 0);
  EXPECT_EQ(again.GetKnown(), 3);
  EXPECT_EQ(take.m_candidates.size(), 2u);
}

TEST_F(MissingMediaScannerTest, SubFoldersLinkLoopsVanishedFilesAndStops)
{
  QString const top = Wave("take.wav", 1, 44100);
  Wave("deep/take.wav", 1, 44100);
  // Links back up the tree: followed, they would send the scan round until the names grew too long.
  ASSERT_TRUE(QFile::link(m_dir.path(), Path("deep/loop")));
  ASSERT_TRUE(QFile::link(Path("deep"), Path("deep/again")));
  TMediaFileLink& take = Missing("/old/take.wav", 1, 44100);

  {
    TMediaFileScanner flat(TFileName(m_dir.path()), "*.WAV", m_list, false);
    Scan(flat);
    EXPECT_EQ(Names(take), QStringList{top});
  }
  take.m_candidates.clear();
  {
    TMediaFileScanner deep(TFileName(m_dir.path()), "*.wav", m_list, true);
    Scan(deep);
    EXPECT_EQ(deep.GetHits(), 2);
  }

  // A file that vanished before it was read gives no candidate.
  take.m_candidates.clear();
  EXPECT_EQ(MakeMediaCandidate(0, TFileName(Path("gone.wav"))), nullptr);
  // Other media are taken without reading.
  EXPECT_NE(MakeMediaCandidate(3, TFileName(Path("gone.avi"))), nullptr);

  // Stopped before it starts: nothing is added and the scan still finishes.
  TMediaFileScanner stopped(TFileName(m_dir.path()), "*.wav", m_list, true);
  QString text;
  EXPECT_FALSE(stopped.ReportProgress(&text, true));
  Scan(stopped);
  EXPECT_EQ(stopped.GetHits(), 0);
  EXPECT_TRUE(take.m_candidates.empty());
  EXPECT_TRUE(stopped.ReportProgress(nullptr, false));
}

TEST_F(MissingMediaScannerTest, ProgressTextsAndFileTypes)
{
  Wave("one/take.wav", 1, 44100);
  Wave("two/take.wav", 1, 44100);
  Missing("/old/take.wav", 1, 44100);
  TMediaFileScanner scanner(TFileName(Path("one")), "*.wav", m_list, true);
  QString text;
  scanner.ReportProgress(&text, false);
  EXPECT_EQ(text, QString());
  Scan(scanner);
  EXPECT_TRUE(scanner.ReportProgress(&text, false));
  EXPECT_EQ(text, "1 hit so far / " + Path("one"));
  TMediaFileScanner more(TFileName(m_dir.path()), "*.wav", m_list, true);
  Scan(more);
  more.ReportProgress(&text, false);
  EXPECT_TRUE(text.startsWith("1 hit so far / ")) << text.toStdString();
  m_list.m_links[0]->m_candidates.clear();
  TMediaFileScanner both(TFileName(m_dir.path()), "*.wav", m_list, true);
  Scan(both);
  both.ReportProgress(&text, false);
  EXPECT_TRUE(text.startsWith("2 hits so far / ")) << text.toStdString();

  m_list.m_links.clear();
  std::vector<TMediaFileLink const*> links{&Missing("/x/a.WAV", 1, 1), &Missing("/x/b.aif", 1, 1),
                                           &Missing("/y/c.wav", 1, 1)};
  EXPECT_EQ(MissingFileTypes(links), "*.wav|*.aif");
}

TEST_F(MissingMediaScannerTest, AcceptedMovesTeachFoldersAndTheirLeadingParts)
{
  LearnFolderMove(TFileName("/old/music/album1/a.wav"), TFileName("/new/music/album1/a.wav"));
  ASSERT_NE(g_learnedFolderMap.Find("/old/music/album1"), nullptr);
  EXPECT_EQ(*g_learnedFolderMap.Find("/OLD/music/Album1"), "/new/music/album1");
  ASSERT_NE(g_learnedPrefixMap.Find("/old"), nullptr);
  EXPECT_EQ(*g_learnedPrefixMap.Find("/old"), "/new");

  struct TCase
  {
    char const* recorded;
    char const* proposal;
  } const cases[] = {
      {"/old/music/album1/b.wav", "/new/music/album1/b.wav"},
      {"/Old/music/album2/c.wav", "/new/music/album2/c.wav"},
      {"/elsewhere/d.wav", ""},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(ProposeFromLearnedFolders(TFileName(c.recorded)), QString(c.proposal)) << c.recorded;

  // The same folder teaches nothing; folders that differ only at their end leave no leading part.
  g_learnedFolderMap.Clear();
  g_learnedPrefixMap.Clear();
  LearnFolderMove(TFileName("/a/b/x.wav"), TFileName("/a/b/y.wav"));
  EXPECT_EQ(g_learnedFolderMap.Count(), 0);
  LearnFolderMove(TFileName("/a/take1/x.wav"), TFileName("/a/take2/x.wav"));
  EXPECT_EQ(g_learnedFolderMap.Count(), 1);
  EXPECT_EQ(g_learnedPrefixMap.Count(), 0);
  LearnFolderMove(TFileName("/data/x.wav"), TFileName("/mnt/data/x.wav"));
  EXPECT_EQ(g_learnedPrefixMap.Count(), 0);
}

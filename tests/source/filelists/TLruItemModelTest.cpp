// The recently used files model over sox-made files: its orderings, loading, cleaning, committing,
// filtering and dragging, and the history it reads kept across a restart.
#include "source/filelists/TLruItemModel.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TMimeData.h"
#include "platform/ambrel/TTableModel.h"
#include "support/FileInfoTestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

namespace
{
// Runs the external sox program and waits up to 60 seconds. It gives false when sox cannot be
// started, does not finish in time or exits with an error.
bool Sox(QStringList const& arguments)
{
  QProcess sox;
  sox.start("sox", arguments);
  return sox.waitForFinished(60000) && sox.exitCode() == 0;
}

// Creates or overwrites a file that holds no audio; pass an empty array for an empty file. A
// failed ASSERT leaves only this helper, so the calling test is marked failed but runs on.
void Touch(QString const& path, QByteArray const& bytes = "text")
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A history entry dated back from a fixed moment, so a larger secondsAgo means an older entry and
// the dates are the same in each run. The names may join several paths with "|".
TLruFile Entry(QString const& names, int secondsAgo, bool written = false)
{
  TLruFile entry;
  entry.names = names;
  entry.date = QDateTime::fromSecsSinceEpoch(1800000000 - secondsAgo);
  entry.written = written;
  return entry;
}

// Makes LoadEntries callable from the tests, so rows can be put in directly without passing
// through the file history.
class TTestLruModel : public TLruItemModel
{
public:
  TTestLruModel() : TLruItemModel(nullptr, 0, 1) {}
  using TLruItemModel::LoadEntries;
};

// The file names in row order. An entry of several files gets a trailing "|", which tells "a.wav"
// alone from an entry that starts with a.wav.
QStringList Names(TLruItemModel const& model)
{
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row)
  {
    TLruFile const& entry = model.Entry(row);
    names.append(entry.FileInfo().fileName() + (entry.names.contains('|') ? "|" : ""));
  }
  return names;
}

// The rows in their order, each told apart by all it holds.
QStringList Rows(TLruItemModel const& model)
{
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row)
  {
    TLruFile const& entry = model.Entry(row);
    rows.append(entry.names + " " + entry.date.toString(Qt::ISODate) + (entry.written ? " written" : ""));
  }
  return rows;
}

// The file history is static and shared by the process, so it is cleared before and after each
// test.
class LruItemModelTest : public testing::Test
{
protected:
  void SetUp() override
  {
    TFileHistorian::Clear();
    ASSERT_TRUE(m_dir.isValid());
  }
  void TearDown() override { TFileHistorian::Clear(); }
  // Forward slashes, so that paths compare equal as text whatever separators the system uses.
  QString Path(QString const& name) const { return QDir::fromNativeSeparators(m_dir.filePath(name)); }

  TFileInfoTestEnvironment m_cache;
  QTemporaryDir m_dir;
};
} // namespace

TEST_F(LruItemModelTest, EveryOrderingIsStrictAndWeakOverMixedEntries)
{
  // Four kinds of audio file, five copies each (ties in every audio column), and twenty entries
  // without audio information: text files, empty files, missing files.
  struct Kind
  {
    // Texts, since they go to sox as arguments. The first and last kind differ only in their
    // channels and so tie in rate, bits and length.
    char const* rate;
    char const* channels;
    char const* bits;
    char const* seconds;
  } const kinds[] = {{"44100", "2", "16", "2"},
                     {"8000", "1", "8", "1"},
                     {"48000", "2", "24", "0.5"},
                     {"44100", "1", "16", "2"}};
  QVector<TLruFile> entries;
  for (int k = 0; k < 4; ++k)
  {
    QString const first = Path(QString("k%1_0.wav").arg(k));
    ASSERT_TRUE(Sox({"-n", "-r", kinds[k].rate, "-c", kinds[k].channels, "-b", kinds[k].bits, first, "synth",
                     kinds[k].seconds, "sine", "440"}));
    // Copies 1 and 3 are dated 60 seconds earlier than 0, 2 and 4, and copy 3 alone is marked
    // written.
    for (int copy = 0; copy < 5; ++copy)
    {
      QString const name = Path(QString("k%1_%2.wav").arg(k).arg(copy));
      // Copy 0 is the file sox just made; the others are duplicated from it, so their audio values
      // match exactly.
      ASSERT_TRUE(copy == 0 || QFile::copy(first, name));
      // Equal dates and values, so that the later keys decide too.
      entries.append(Entry(name, (copy % 2) * 60, copy == 3));
    }
  }
  // Touch does not create folders, so this one must exist first.
  QDir(m_dir.path()).mkpath("sub");
  for (int i = 0; i < 20; ++i)
  {
    // Dividing by 4 gives each path to two entries: 0 and 2 both name n0.txt, 1 and 3 both name
    // sub/n0.txt. Their dates, from i % 4, lie 120 seconds apart, so no two rows are identical.
    QString const name = Path(i % 2 ? QString("sub/n%1.txt").arg(i / 4) : QString("n%1.txt").arg(i / 4));
    if (i % 3 == 0)
      Touch(name);
    else if (i % 3 == 1)
      Touch(name, QByteArray());
    entries.append(Entry(name + (i % 5 == 4 ? "|" + Path("x.wav") : QString()), (i % 4) * 60, i % 7 == 0));
  }
  ASSERT_EQ(entries.size(), 40);

  // A strict total order here (only a row ties with itself): whatever order the rows come in, a sort
  // by any column gives the one same sequence, in both directions.
  QVector<TLruFile> reversed(entries.rbegin(), entries.rend());
  QVector<TLruFile> interleaved;
  // Steps of 7 through 40 rows give 0, 7, 14, 21, 28, 35, 2 and so on. As 7 and 40 share no
  // factor, each row is taken exactly once.
  for (int i = 0; i < 40; ++i)
    interleaved.append(entries[(i * 7) % 40]);
  for (int column = 0; column < 8; ++column)
  {
    SCOPED_TRACE(column);
    // Position n in both lists belongs to input n, so the results can be compared by index below.
    QList<QStringList> ascending;
    QList<QStringList> descending;
    for (QVector<TLruFile> const* input : {&entries, &reversed, &interleaved})
    {
      // A new model per input keeps the order left by the previous input from influencing this
      // one.
      TTestLruModel sorted;
      sorted.LoadEntries(*input);
      sorted.sort(column, Qt::AscendingOrder);
      ascending.append(Rows(sorted));
      sorted.sort(column, Qt::DescendingOrder);
      descending.append(Rows(sorted));
    }
    // The sequences are compared with each other, not with an expected order. If two different
    // rows counted as equal, their order could depend on the input and differ here.
    EXPECT_EQ(ascending[1], ascending[0]);
    EXPECT_EQ(ascending[2], ascending[0]);
    EXPECT_EQ(descending[1], descending[0]);
    EXPECT_EQ(descending[2], descending[0]);
  }
  TTestLruModel model;
  model.LoadEntries(entries);
  // Length: the files without audio information first, then the shortest in time (0.5 s at 48 kHz
  // before 1 s at 8 kHz, although it has more frames).
  model.sort(6, Qt::AscendingOrder);
  QStringList const names = Names(model);
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(names[i].startsWith("n")) << i << names[i].toStdString();
  // The k2 files have 0.5 x 48000 = 24000 frames and the k1 files 8000, so sorting by frames would
  // put k1 here.
  EXPECT_TRUE(names[20].startsWith("k2_")) << names[20].toStdString();
  // Both kinds last 2 seconds at 44100 Hz, so either may come last.
  EXPECT_TRUE(names[39].startsWith("k0_") || names[39].startsWith("k3_"));
}

TEST_F(LruItemModelTest, LoadingSortsNewestFirstAndNameTiesPutWrittenThenNewer)
{
  // Given out of order on purpose: 300, 10, 100 and 200 seconds old. Newest first makes that
  // a.wav, c.wav, the pair, b.wav.
  QVector<TLruFile> list = {Entry(Path("b.wav"), 300), Entry(Path("a.wav"), 10), Entry(Path("c.wav"), 100),
                            Entry(Path("a.wav") + "|" + Path("a2.wav"), 200)};
  TFileHistorian::UpdateList(EFileHistoryRecent, list, 1);
  TLruItemModel model(nullptr, EFileHistoryRecent, 1);
  QSignalSpy sorted(&model, &TTableModel::SignalSorted);
  // Setting the type loads the history and sorts it once, as the single signal below shows,
  // although the constructor was already given type 1.
  model.SetDocType(1);
  EXPECT_EQ(Names(model), QStringList({"a.wav", "c.wav", "a.wav|", "b.wav"}));
  EXPECT_EQ(sorted.count(), 1);
  EXPECT_EQ(model.columnCount(), 8);
  // In the date column ascending means newest first, so descending brings the oldest entry, b.wav,
  // to the top.
  model.sort(TLruItemModel::EColumnDate, Qt::DescendingOrder);
  EXPECT_EQ(Names(model).first(), QString("b.wav"));
  // The proxy follows the new order.
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(model.GetProxy()->index(row, 0).data().toString(), model.index(row, 0).data().toString())
        << row;
  EXPECT_EQ(model.index(0, 2).data().toString(),
            QDateTime::fromSecsSinceEpoch(1800000000 - 300).toString("dd.MM.yyyy / hh:mm:ss"));

  // Same title and folder: the written one first, then the newer.
  TTestLruModel ties;
  ties.LoadEntries({Entry(Path("t.wav"), 50), Entry(Path("t.wav"), 10), Entry(Path("t.wav"), 90, true)});
  ties.sort(TLruItemModel::EColumnName, Qt::AscendingOrder);
  ASSERT_EQ(ties.rowCount(), 3);
  // The written entry leads although it is the oldest of the three, at 90 seconds.
  EXPECT_TRUE(ties.Entry(0).written);
  // Row 1 is 10 seconds old and row 2 is 50, so going from row 1 to row 2 is 40 seconds back.
  EXPECT_EQ(ties.Entry(1).date.secsTo(ties.Entry(2).date), -40);
  // Written entries show in colour 2 and pass the written-files filter alone.
  EXPECT_EQ(ties.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), TTableModel::ThemeTextColor(2));
  // An entry that is not written gives no colour at all, which leaves the choice to the view.
  EXPECT_FALSE(ties.index(1, 0).data(Qt::ForegroundRole).isValid());
  ties.GetProxy()->SetOnlyRecentlyWritten(true);
  EXPECT_EQ(ties.GetProxy()->rowCount(), 1);

  // Columns and headers of a non-audio type.
  TLruItemModel podcasts(nullptr, EFileHistoryRecent, 0);
  // Type 32 has three columns where type 1 has eight, so column numbers above 2 are valid for the
  // audio type only.
  podcasts.SetDocType(32);
  EXPECT_EQ(podcasts.columnCount(), 3);
  EXPECT_EQ(podcasts.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Path"));
  EXPECT_EQ(model.headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Audio File length"));
  EXPECT_EQ(model.headerData(7, Qt::Horizontal, Qt::TextAlignmentRole).isValid(), false);
  // 132 is Qt::AlignCenter (128 + 4) and 2 is Qt::AlignRight.
  EXPECT_EQ(model.index(0, 7).data(Qt::TextAlignmentRole).toInt(), 132);
  EXPECT_EQ(model.index(0, 3).data(Qt::TextAlignmentRole).toInt(), 2);
}

TEST_F(LruItemModelTest, CleaningRemovesOnlyFilesMissingFromFoldersThatExist)
{
  Touch(Path("a.wav"));
  Touch(Path("c.wav"));
  QString const gone = QDir::fromNativeSeparators(m_dir.path()) + "/unmounted volume/take.wav";
  // One missing file condemns a whole entry: a.wav exists but b.wav does not. The entry in the
  // folder that does not exist stays, since its files may only be out of reach. With d.wav that
  // makes two removals.
  TFileHistorian::UpdateList(EFileHistoryRecent,
                             {Entry(Path("a.wav") + "|" + Path("b.wav"), 10), Entry(Path("c.wav"), 20),
                              Entry(gone, 30), Entry(Path("d.wav"), 40)},
                             1);
  TLruItemModel model(nullptr, EFileHistoryRecent, 1);
  model.SetDocType(1);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  EXPECT_EQ(model.RemoveNonExistingFiles(), 2);
  // Both removals arrive as one model reset.
  EXPECT_EQ(resets.count(), 1);
  EXPECT_TRUE(model.IsDirty());
  EXPECT_EQ(Names(model), QStringList({"c.wav", "take.wav"}));
  // A second pass finds nothing more and must not reset the views again.
  EXPECT_EQ(model.RemoveNonExistingFiles(), 0);
  EXPECT_EQ(resets.count(), 1);

  // Hidden page: the history receives the rest, newest first.
  QSignalSpy updated(&TFileHistorian::Get(), &TFileHistorian::SignalUpdatedFileHistory);
  // This puts take.wav above c.wav on screen. The history below still gets c.wav first (20 seconds
  // against 30), so the commit does not store the order on display.
  model.sort(TLruItemModel::EColumnName, Qt::DescendingOrder);
  model.CommitChanges();
  EXPECT_FALSE(model.IsDirty());
  EXPECT_EQ(updated.count(), 1);
  QVector<TLruFile> const kept = TFileHistorian::ExtractSubSet(EFileHistoryRecent, 1);
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0].names, Path("c.wav"));
  EXPECT_EQ(kept[1].names, gone);

  // A fresh list whose files all exist: nothing happens.
  TLruItemModel clean(nullptr, EFileHistoryRecent, 1);
  clean.SetDocType(1);
  QSignalSpy cleanResets(&clean, &QAbstractItemModel::modelReset);
  EXPECT_EQ(clean.RemoveNonExistingFiles(), 0);
  EXPECT_EQ(cleanResets.count(), 0);
  EXPECT_FALSE(clean.IsDirty());
  // Titles and folder of an entry of two files.
  TTestLruModel pair;
  // The two titles are joined, while the folder both files share appears once.
  pair.LoadEntries({Entry(Path("a.wav") + "|" + Path("b.wav"), 0)});
  EXPECT_EQ(pair.index(0, 0).data().toString(), QString("a.wav | b.wav"));
  EXPECT_EQ(pair.index(0, 1).data().toString(), QDir::fromNativeSeparators(m_dir.path()));
}

TEST_F(LruItemModelTest, SelectedRowsGoAndDragsCarryFileUrls)
{
  TFileHistorian::UpdateList(
      EFileHistoryFavourites,
      {Entry(Path("a.wav"), 10), Entry(Path("b.wav") + "|" + Path("c.wav"), 20), Entry(Path("d.wav"), 30)},
      1);
  // The entries were stored as favourites, so a model of the recent files shows none until the
  // kind is switched.
  TLruItemModel model(nullptr, EFileHistoryRecent, 1);
  model.SetDocType(1);
  EXPECT_EQ(model.rowCount(), 0);
  model.SetHistoryKind(EFileHistoryFavourites);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(model.IsChecked(1));
  // Only column 0 takes a check mark, and a row beyond the last is refused.
  EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(model.index(5, 0), Qt::Checked, Qt::CheckStateRole));

  EXPECT_EQ(model.mimeTypes(), QStringList("text/uri-list"));
  // Only cells in column 0 count, so row 1 contributes its two files once although two of its
  // cells are passed. With d.wav that gives three URLs. The caller owns the returned object.
  std::unique_ptr<QMimeData> const mime(
      model.mimeData({model.index(1, 0), model.index(1, 1), model.index(2, 0)}));
  ASSERT_NE(mime, nullptr);
  QList<QUrl> const urls = mime->urls();
  ASSERT_EQ(urls.size(), 3);
  EXPECT_EQ(urls[0].toLocalFile(), Path("b.wav"));
  EXPECT_EQ(urls[1].toLocalFile(), Path("c.wav"));
  EXPECT_EQ(urls[2].toLocalFile(), Path("d.wav"));
  EXPECT_TRUE(mime->hasFormat(MimeDataOfPtr(&model)));
  // A drag with no cell of column 0 carries nothing and gives null.
  EXPECT_EQ(model.mimeData({model.index(0, 1)}), nullptr);

  // Removing through the proxy after a search.
  model.GetProxy()->SetSearchText("B.WAV");
  // The search ignores case and finds b.wav inside the entry of two files.
  ASSERT_EQ(model.GetProxy()->rowCount(), 1);
  // The index is row 0 of the filtered proxy but row 1 of the model. The proxy goes along so the
  // row can be translated; taken as it stands, the index would remove a.wav.
  model.RemoveSelectedEntries({model.GetProxy()->index(0, 0)}, model.GetProxy());
  model.GetProxy()->SetSearchText(QString());
  EXPECT_EQ(Names(model), QStringList({"a.wav", "d.wav"}));
  // d.wav has moved up to row 1 and must not inherit the check mark of the removed entry.
  EXPECT_FALSE(model.IsChecked(1));
  model.SetDocType(1);
  EXPECT_EQ(TFileHistorian::ExtractSubSet(EFileHistoryFavourites, 1).size(), 2);
}

TEST_F(LruItemModelTest, HistoryKeepsWrittenMarksAcrossARestart)
{
  QSignalSpy updated(&TFileHistorian::Get(), &TFileHistorian::SignalUpdatedFileHistory);
  TFileHistorian::AddRecentFile(TFileName(Path("saved copy.wav")), 1, QDateTime(),
                                QDateTime::currentDateTime(), TFileHistorian::kContextWritten);
  TFileHistorian::AddRecentFile(TFileName(Path("opened.wav")), 1, QDateTime(), QDateTime::currentDateTime(),
                                0);
  // One signal for each added file.
  EXPECT_EQ(updated.count(), 2);
  // The dates rise with i, so m39.aif is the newest of type 2.
  for (int i = 0; i < 40; ++i)
    TFileHistorian::AddRecentFile(TFileName(Path(QString("m%1.aif").arg(i))), 2, QDateTime(),
                                  QDateTime::fromSecsSinceEpoch(1700000000 + i), 0);
  // The second form writes what the first one restored, so a loss in either round trip shows up.
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const group(out, "FileHistorian");
      TFileHistorian::WriteState(out);
    }
    QByteArray const bytes = out.GetAsByteArray();
    // Without this the old entries would still be there and the checks would pass without any
    // reading.
    TFileHistorian::Clear();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const group(in, "FileHistorian");
    TFileHistorian::RestoreState(in);
    QVector<TLruFile> const waves = TFileHistorian::ExtractSubSet(EFileHistoryRecent, 1);
    // The forty files of type 2 have not pushed these two out, so the limit on entries applies to
    // each type separately.
    ASSERT_EQ(waves.size(), 2);
    EXPECT_EQ(waves[0].names, Path("opened.wav"));
    EXPECT_FALSE(waves[0].written);
    EXPECT_TRUE(waves[1].written);
    QVector<TLruFile> const montages = TFileHistorian::ExtractSubSet(EFileHistoryRecent, 2);
    ASSERT_EQ(montages.size(), TFileHistorian::kMaxEntries);
    EXPECT_EQ(montages[0].names, Path("m39.aif"));
    EXPECT_EQ(montages[0].date, QDateTime::fromSecsSinceEpoch(1700000039));
  }
  // Opening the saved copy clears its mark.
  TFileHistorian::AddRecentFile(TFileName(Path("saved copy.wav")), 1, QDateTime(),
                                QDateTime::currentDateTime(), 0);
  // Adding a known file again also moves it to the front, so it is now entry 0.
  EXPECT_FALSE(TFileHistorian::ExtractSubSet(EFileHistoryRecent, 1)[0].written);
  // The files all lay in the same folder, which is remembered once.
  EXPECT_EQ(TFileHistorian::RecentFolders().GetCount(), 1);
}

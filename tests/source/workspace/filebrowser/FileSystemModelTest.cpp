// The file browser's model and proxy over a folder of sox-made files: every cell against soxi,
// sorting by every column, the search pattern, open and refreshed files.
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "source/workspace/filebrowser/TFileSystemSortFilterProxy.h"

#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/filelists/FileColumns.h"
#include "source/render/TFileOutputTask.h"
#include "source/render/TWrittenFileInfo.h"
#include "support/FileInfoTestEnvironment.h"
#include "support/ProcessUntil.h"
#include "support/SoxRead.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegExp>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <vector>

namespace
{
struct TSoxFile
{
  char const* name;
  QStringList format;
  char const* seconds;
};

// Made by sox.
TSoxFile const kFiles[] = {
    {"cd.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "1"},
    {"float.wav", {"-r", "48000", "-c", "2", "-e", "floating-point", "-b", "32"}, "62"},
    {"eight.wav", {"-r", "8000", "-c", "1", "-b", "8"}, "59"},
    {"hires.wav", {"-r", "192000", "-c", "2", "-b", "24"}, "1"},
    {"short.aif", {"-r", "22050", "-c", "1", "-b", "16"}, "3"},
};

// Long files, at 100 Hz to keep them small, written by python3 (sox takes minutes over hours of
// sound); soxi judges them like the others.
struct TLongFile
{
  char const* name;
  int seconds;
} const kLongFiles[] = {{"long.wav", 8425},
                        {"ten minutes.wav", 600},
                        {"ninety.wav", 5400},
                        {"two hours.wav", 7205},
                        {"ten hours.wav", 36000}};

char const* const kWriteLong = R"(
import sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1); w.setsampwidth(1); w.setframerate(100)
w.writeframes(bytes([128]) * (100 * int(sys.argv[2])))
w.close()
)";

QTemporaryDir* s_folder = nullptr;

QString Folder()
{
  return QDir::fromNativeSeparators(s_folder->path());
}

// The length as the column writes it: hours, minutes and seconds, zero parts left out.
QString LengthText(int seconds)
{
  QStringList parts;
  if (seconds / 3600)
    parts << QString("%1 h").arg(seconds / 3600);
  if (seconds / 60 % 60)
    parts << QString("%1 mn").arg(seconds / 60 % 60);
  if (seconds % 60 || parts.isEmpty())
    parts << QString("%1 s").arg(seconds % 60);
  return parts.join(' ');
}

QString Grouped(QString digits)
{
  for (int i = digits.size() - 3; i > 0; i -= 3)
    digits.insert(i, ' ');
  return digits;
}
} // namespace

class FileSystemModelTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    for (TSoxFile const& f : kFiles)
    {
      QProcess sox;
      sox.start("sox", QStringList{"-n"} + f.format +
                           QStringList{s_folder->filePath(f.name), "synth", f.seconds, "sine", "10"});
      ASSERT_TRUE(sox.waitForFinished(120000) && sox.exitCode() == 0) << f.name;
    }
    for (TLongFile const& f : kLongFiles)
    {
      QProcess python;
      python.start("python3", {"-c", kWriteLong, s_folder->filePath(f.name), QString::number(f.seconds)});
      ASSERT_TRUE(python.waitForFinished(120000) && python.exitCode() == 0) << f.name;
    }
    QFile text(s_folder->filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not audio");
    text.close();
    QFile sized(s_folder->filePath("sized.bin"));
    ASSERT_TRUE(sized.open(QIODevice::WriteOnly));
    sized.write(QByteArray(1536, 'b'));
    sized.close();
    QFile empty(s_folder->filePath("empty.wav"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile fake(s_folder->filePath("fake.wav"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(QByteArray(300, 'x'));
    fake.close();
    QDir(s_folder->path()).mkpath("takes/inner");
    QFile inner(s_folder->filePath("takes/inner/x.wav"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
  }
  static void TearDownTestSuite()
  {
    delete s_folder;
    s_folder = nullptr;
  }

  void SetUp() override
  {
    m_model.SetDocType(1);
    m_proxy.setSourceModel(&m_model);
  }

  // Shows the folder, and waits for its listing and for every probe.
  QModelIndex Show(QString const& folder)
  {
    QSignalSpy loaded(&m_model, &QFileSystemModel::directoryLoaded);
    QModelIndex const root = m_model.setRootPath(folder);
    EXPECT_TRUE(ProcessUntil([&] { return loaded.count() > 0 && m_model.rowCount(root) > 0; }, 60000));
    return root;
  }
  void ProbeAll(QModelIndex const& root)
  {
    for (int row = 0; row < m_model.rowCount(root); ++row)
      for (int column = 0; column < m_model.columnCount(root); ++column)
        m_model.index(row, column, root).data();
    EXPECT_TRUE(ProcessUntil([&] { return !m_model.HasPendingProbes(); }, 120000));
  }
  QString Cell(QString const& name, int column) const
  {
    return m_model.index(m_model.index(Folder() + "/" + name).row(), column, m_model.index(Folder()))
        .data()
        .toString();
  }
  QStringList ProxyNames(QModelIndex const& root) const
  {
    QModelIndex const proxyRoot = m_proxy.mapFromSource(root);
    QStringList names;
    for (int row = 0; row < m_proxy.rowCount(proxyRoot); ++row)
      names << m_proxy.index(row, 0, proxyRoot).data().toString();
    return names;
  }

  TFileInfoTestEnvironment m_cache;
  TFileSystemModel m_model;
  TFileSystemSortFilterProxy m_proxy;
};

TEST_F(FileSystemModelTest, EveryCellIsWhatSoxiSays)
{
  QModelIndex const root = Show(Folder());
  EXPECT_EQ(m_model.columnCount(root), 9);
  // Before the probes: empty audio cells, no freeze.
  EXPECT_EQ(Cell("cd.wav", EFileColumnSampleRate), QString());
  ProbeAll(root);
  QStringList audio;
  for (TSoxFile const& f : kFiles)
    audio << f.name;
  for (TLongFile const& f : kLongFiles)
    audio << f.name;
  for (QString const& name : audio)
  {
    SCOPED_TRACE(name.toStdString());
    QString const path = s_folder->filePath(name);
    bool const isFloat = Soxi("-e", path).startsWith("Floating");
    EXPECT_EQ(Cell(name, EFileColumnType), QFileInfo(path).suffix());
    EXPECT_EQ(Cell(name, EFileColumnSampleRate), Grouped(Soxi("-r", path)));
    EXPECT_EQ(Cell(name, EFileColumnBits), Soxi("-b", path) + (isFloat ? " F" : ""));
    EXPECT_EQ(Cell(name, EFileColumnLength), LengthText(int(Soxi("-D", path).toDouble())));
    EXPECT_EQ(Cell(name, EFileColumnChannels), Soxi("-c", path));
    // PCM carries no bit rate of a codec.
    EXPECT_EQ(Cell(name, EFileColumnBitRate), QString());
  }
  EXPECT_EQ(Cell("long.wav", EFileColumnLength), QString("2 h 20 mn 25 s"));
  EXPECT_EQ(Cell("cd.wav", EFileColumnSampleRate), QString("44 100"));
  EXPECT_EQ(Cell("float.wav", EFileColumnBits), QString("32 F"));
  for (char const* name : {"notes.txt", "empty.wav", "fake.wav", "takes", "sized.bin"})
    for (int column : {2, 4, 5, 6, 7, 8})
      EXPECT_EQ(Cell(name, column), QString()) << name << " " << column;
  EXPECT_EQ(Cell("notes.txt", EFileColumnName), QString("notes.txt"));

  // Headers and alignments.
  int const alignments[] = {1, 1, 1, 1, 2, 2, 2, 2, 132};
  for (int column = 0; column < 9; ++column)
  {
    EXPECT_EQ(m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
              FileColumnTitle(column));
    EXPECT_EQ(m_model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), alignments[column]);
    EXPECT_EQ(m_model.index(0, column, root).data(Qt::TextAlignmentRole).toInt(), alignments[column]);
  }
  EXPECT_EQ(m_model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Sample Rate in Hz"));

  // Another audio type keeps the model; a non-audio type resets it to four columns, and the Type
  // column still names audio files only.
  QSignalSpy resets(&m_model, &QAbstractItemModel::modelReset);
  m_model.SetDocType(2);
  EXPECT_EQ(resets.count(), 0);
  m_model.SetDocType(32);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(m_model.columnCount(root), 4);
  EXPECT_EQ(Cell("cd.wav", EFileColumnType), QString("wav"));
  EXPECT_EQ(Cell("notes.txt", EFileColumnType), QString());
}

TEST_F(FileSystemModelTest, OpenFilesShowNoAudioCellsAndRefreshedSizesAreReadAgain)
{
  QModelIndex const root = Show(Folder());
  QString const cd = Folder() + "/cd.wav";
  m_model.AddOpenedFile(cd);
  EXPECT_FALSE(m_model.index(m_model.index(cd).row(), EFileColumnSampleRate, root).data().isValid());
  EXPECT_FALSE(m_model.HasPendingProbes()) << "an open file is not probed";
  EXPECT_EQ(Cell("cd.wav", EFileColumnName), QString("cd.wav"));
  m_model.RemoveOpenedFile(cd);
  ProbeAll(root);
  EXPECT_EQ(Cell("cd.wav", EFileColumnSampleRate), QString("44 100"));

  struct Case
  {
    qint64 bytes;
    char const* text;
  } const sizes[] = {{0, "0 bytes"},      {999, "999 bytes"},           {1536, "1 KB"},
                     {1048576, "1.0 MB"}, {qint64(3) << 30, "3.00 GB"}, {qint64(1) << 40, "1.000 TB"}};
  for (Case const& c : sizes)
    EXPECT_EQ(TFileSystemModel::SizeText(c.bytes), QString(c.text));

  QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
  m_model.RefreshFileSize(Folder() + "/elsewhere/none.txt", true);
  EXPECT_EQ(changed.count(), 0);
  QString const base = Cell("sized.bin", EFileColumnSize);
  m_model.RefreshFileSize(Folder() + "/sized.bin", true);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(Cell("sized.bin", EFileColumnSize), QString("1 KB"));
  EXPECT_NE(base, QString("1 KB"));
  // Another folder shown: entries of other folders are dropped, one of the new folder in other
  // letter case stays.
  m_model.RefreshFileSize(Folder() + "/TAKES/x.wav", false);
  Show(Folder() + "/takes");
  Show(Folder());
  EXPECT_EQ(Cell("sized.bin", EFileColumnSize), base);
}

// A file a render is still writing carries a header that claims the whole length: the browser shows
// no audio cells for it, probes it not and caches nothing of it, and no damaged-header notice comes.
TEST_F(FileSystemModelTest, AFileARenderIsWritingIsNeitherProbedNorShown)
{
  static int s_notices = 0;
  s_notices = 0;
  TAudioFileHost const host = GetAudioFileHost();
  TAudioFileHost counting = host;
  counting.exclamation = [](QString const&, char const*) { ++s_notices; };
  InstallAudioFileHost(counting);
  bool const warn = g_audioFileOptions.WarnOnMalformedHeader;
  g_audioFileOptions.WarnOnMalformedHeader = true;
  QTemporaryDir folder;
  QString const path = QDir::fromNativeSeparators(folder.path()) + "/growing.wav";
  std::vector<float> silence(44100, 0.0f);
  float const* rows[2] = {silence.data(), silence.data()};
  {
    TFileName const name(path);
    TFileOutputTask task(TAudioFileFormatConfig(), nullptr, nullptr,
                         TSamplePattern(EFormatFloat32, 2, false, 44100), 2 * 44100, &name, nullptr, nullptr,
                         {});
    ASSERT_TRUE(task.WriteSamples(rows, 44100));
    QSignalSpy loaded(&m_model, &QFileSystemModel::directoryLoaded);
    QModelIndex const root = m_model.setRootPath(QDir::fromNativeSeparators(folder.path()));
    ASSERT_TRUE(ProcessUntil([&] { return loaded.count() > 0 && m_model.rowCount(root) > 0; }, 60000));
    QModelIndex const length = m_model.index(m_model.index(path).row(), EFileColumnLength, root);
    EXPECT_EQ(length.data().toString(), QString());
    EXPECT_FALSE(m_model.HasPendingProbes()) << "a file being written is not probed";
    ProbeAll(root);
    EXPECT_EQ(length.data().toString(), QString());
    TFileInfoRecord cached;
    EXPECT_FALSE(LookUpCachedFileInfo(QFileInfo(path), cached));
    ASSERT_TRUE(task.WriteSamples(rows, 44100));
    ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
  }
  EXPECT_EQ(s_notices, 0);
  g_audioFileOptions.WarnOnMalformedHeader = warn;
  InstallAudioFileHost(host);
}

TEST_F(FileSystemModelTest, ProxySortsEveryColumnAndFiltersTheShownFolder)
{
  QModelIndex const root = Show(Folder());
  m_proxy.setFilterRegExp(QRegExp("*.wav", Qt::CaseInsensitive, QRegExp::Wildcard));
  QStringList const wav = ProxyNames(root);
  EXPECT_FALSE(wav.contains("takes"));
  EXPECT_FALSE(wav.contains("notes.txt"));
  EXPECT_FALSE(wav.contains("short.aif"));
  EXPECT_TRUE(wav.contains("cd.wav"));
  // The folders above the shown one stay.
  EXPECT_TRUE(m_proxy.mapFromSource(root).isValid());
  m_proxy.setFilterRegExp(QRegExp());

  // A column the model lacks (a damaged saved header names any) sorts nothing and keeps the order.
  QStringList const before = ProxyNames(root);
  for (int column : {1000000, -7, 9})
    m_proxy.sort(column, Qt::DescendingOrder);
  EXPECT_EQ(before, ProxyNames(root));

  m_proxy.sort(EFileColumnLength, Qt::AscendingOrder);
  EXPECT_FALSE(m_model.HasPendingProbes()) << "the sort probed the folder first";
  QStringList const byLength = ProxyNames(root);
  QStringList const expected = {"eight.wav",     "float.wav", "ten minutes.wav", "ninety.wav",
                                "two hours.wav", "long.wav",  "ten hours.wav"};
  for (int i = 1; i < expected.size(); ++i)
    EXPECT_LT(byLength.indexOf(expected[i - 1]), byLength.indexOf(expected[i])) << expected[i].toStdString();
  // Empty cells first.
  EXPECT_LT(byLength.indexOf("notes.txt"), byLength.indexOf("cd.wav"));

  m_proxy.sort(EFileColumnSampleRate, Qt::AscendingOrder);
  QStringList const byRate = ProxyNames(root);
  EXPECT_LT(byRate.indexOf("eight.wav"), byRate.indexOf("cd.wav"));
  EXPECT_LT(byRate.indexOf("cd.wav"), byRate.indexOf("hires.wav"));
  m_proxy.sort(EFileColumnBits, Qt::AscendingOrder);
  QStringList const byBits = ProxyNames(root);
  EXPECT_LT(byBits.indexOf("hires.wav"), byBits.indexOf("float.wav"));
  m_proxy.sort(EFileColumnChannels, Qt::DescendingOrder);
  EXPECT_EQ(Cell(ProxyNames(root).first(), EFileColumnChannels), QString("2"));

  // The first four columns sort in the file-system model; the proxy keeps its own column.
  m_proxy.sort(EFileColumnName, Qt::DescendingOrder);
  EXPECT_EQ(m_proxy.sortColumn(), EFileColumnChannels);
  QModelIndex const last = m_model.index(m_model.rowCount(root) - 1, 0, root);
  EXPECT_EQ(m_model.index(0, 0, root).data().toString(), QString("two hours.wav"));
  EXPECT_TRUE(last.isValid());
}

namespace
{
// A source whose name cells start another filter call, as a source update may.
class TReentrantModel : public TFileSystemModel
{
public:
  std::function<void()> reenter;
  QVariant data(QModelIndex const& index, int role) const override
  {
    if (reenter && role == Qt::DisplayRole && index.column() == 0)
      reenter();
    return TFileSystemModel::data(index, role);
  }
};

class TTestProxy : public TFileSystemSortFilterProxy
{
public:
  using TFileSystemSortFilterProxy::filterAcceptsRow;
};

QStringList* s_messages = nullptr;
void Collect(QtMsgType, QMessageLogContext const&, QString const& message)
{
  if (s_messages)
    s_messages->append(message);
}
} // namespace

TEST_F(FileSystemModelTest, AReentrantFilterCallRefusesItsRowAndSaysSo)
{
  TReentrantModel model;
  TTestProxy proxy;
  proxy.setSourceModel(&model);
  QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
  QModelIndex const root = model.setRootPath(Folder());
  ASSERT_TRUE(ProcessUntil([&] { return loaded.count() > 0 && model.rowCount(root) > 0; }, 60000));
  int inner = 0;
  bool innerResult = true;
  QStringList messages;
  s_messages = &messages;
  QtMessageHandler const previous = qInstallMessageHandler(&Collect);
  model.reenter = [&]
  {
    ++inner;
    innerResult = proxy.filterAcceptsRow(0, root);
  };
  bool const outer = proxy.filterAcceptsRow(0, root);
  qInstallMessageHandler(previous);
  s_messages = nullptr;
  model.reenter = nullptr;
  EXPECT_TRUE(outer);
  EXPECT_GE(inner, 1);
  EXPECT_FALSE(innerResult);
  EXPECT_EQ(messages.count("filterAcceptsRow recursion"), inner);
}

namespace
{
// Notes whether the wait cursor is up while the list sorts.
class TCursorRecordingModel : public TFileSystemModel
{
public:
  void sort(int column, Qt::SortOrder order) override
  {
    cursors << (QGuiApplication::overrideCursor() != nullptr);
    TFileSystemModel::sort(column, order);
  }
  QList<bool> cursors;
};
} // namespace

// A folder whose entries have not come yet (the list's first sort, while the window is built) sorts
// without the wait cursor; a listed folder under it, whichever column sorts.
TEST_F(FileSystemModelTest, TheWaitCursorShowsOnlyOverEntries)
{
  TCursorRecordingModel model;
  TFileSystemSortFilterProxy proxy;
  proxy.setSourceModel(&model);
  // The model sorts by itself too after a listing: only the proxy's own call counts.
  auto const cursorOfSort = [&](int column)
  {
    model.cursors.clear();
    proxy.sort(column, Qt::AscendingOrder);
    EXPECT_EQ(model.cursors.size(), 1);
    return !model.cursors.isEmpty() && model.cursors.last();
  };
  EXPECT_FALSE(cursorOfSort(0));
  model.setRootPath(Folder());
  EXPECT_FALSE(cursorOfSort(1));
  QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
  ASSERT_TRUE(
      ProcessUntil([&] { return loaded.count() > 0 && model.rowCount(model.index(Folder())) > 0; }, 60000));
  EXPECT_TRUE(proxy.HasEntriesToSort());
  EXPECT_TRUE(cursorOfSort(2));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor goes with the sort";
}

// A user's path over a tree view: the folder opened, sorted by Length, filtered to "*.wav". On a
// real X server too (see tests/CMakeLists.txt); the picture is kept beside the test executable.
TEST_F(FileSystemModelTest, ViewShowsSortsAndFiltersForTheUser)
{
  QModelIndex const root = Show(Folder());
  QTreeView view;
  view.setModel(&m_proxy);
  view.setRootIndex(m_proxy.mapFromSource(root));
  view.setSortingEnabled(true);
  view.resize(1100, 420);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30000));
  // The cells of the rows shown come in the probe passes.
  EXPECT_TRUE(
      ProcessUntil([&] { return !m_model.HasPendingProbes() && Cell("cd.wav", 4) == "44 100"; }, 120000));

  view.header()->setSortIndicator(EFileColumnLength, Qt::AscendingOrder);
  m_proxy.setFilterRegExp(QRegExp("*.wav", Qt::CaseInsensitive, QRegExp::Wildcard));
  EXPECT_TRUE(ProcessUntil([&] { return !m_model.HasPendingProbes(); }, 120000));
  QModelIndex const shown = view.rootIndex();
  QStringList names, lengths;
  for (int row = 0; row < m_proxy.rowCount(shown); ++row)
  {
    names << m_proxy.index(row, 0, shown).data().toString();
    lengths << m_proxy.index(row, EFileColumnLength, shown).data().toString();
  }
  EXPECT_FALSE(names.contains("takes"));
  EXPECT_FALSE(names.contains("short.aif"));
  EXPECT_TRUE(names.contains("empty.wav"));
  int const longest = names.indexOf("ten hours.wav");
  ASSERT_EQ(longest, names.size() - 1) << names.join(", ").toStdString();
  EXPECT_EQ(lengths[longest], QString("10 h"));
  EXPECT_EQ(lengths[names.indexOf("long.wav")], QString("2 h 20 mn 25 s"));
  EXPECT_EQ(m_proxy.headerData(EFileColumnLength, Qt::Horizontal).toString(), QString("Length"));

  // Every column sorts both ways without losing a row.
  for (int column = 0; column < 9; ++column)
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
    {
      view.header()->setSortIndicator(column, order);
      EXPECT_EQ(m_proxy.rowCount(view.rootIndex()), names.size()) << column;
    }
  view.header()->setSortIndicator(EFileColumnLength, Qt::AscendingOrder);
  for (int column = 0; column < 9; ++column)
    view.resizeColumnToContents(column);
  QCoreApplication::processEvents();
  QString const picture =
      QCoreApplication::applicationDirPath() + "/FileListView-" + QGuiApplication::platformName() + ".png";
  EXPECT_TRUE(view.grab().save(picture));
}

namespace
{
// The names a folder's list shows, sorted.
QStringList ShownNames(QAbstractItemModel const& model, QModelIndex const& parent)
{
  QStringList names;
  for (int row = 0; row < model.rowCount(parent); ++row)
    names << model.index(row, 0, parent).data(QFileSystemModel::FileNameRole).toString();
  names.sort();
  return names;
}
} // namespace

// The model keeps its name filters to itself and the proxy hides the files they do not match: the
// list shows what a plain QFileSystemModel given the same filters shows, case-insensitively, line
// breaks, non-ASCII case pairs and folders included.
TEST(FileSystemModelNameFilters, ShowWhatTheBaseModelShows)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const folder = dir.path();
  for (char const* sub : {"dir.wav", "plain", "only"})
    ASSERT_TRUE(QDir(folder).mkdir(sub));
  QStringList const files = {"a.wav",  "B.WAV",      "c.Wav",      "d.aif",     "e.aiff",  "f.txt",
                             "noext",  "g.wav.b",    "h\nx.wav",   "r\rx.wav",  "x.wav\n", ".hidden.wav",
                             "ab.sd2", "k.m\u212Av", "s.\u017Fd2", "only/t.txt"};
  for (QString const& name : files)
  {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
  }
  QDir::Filters const filters =
      QDir::Dirs | QDir::Files | QDir::Drives | QDir::AllDirs | QDir::NoDotAndDotDot;
  QFileSystemModel base;
  base.setFilter(filters);
  base.setNameFilterDisables(false);
  TFileSystemModel model;
  model.setFilter(filters);
  model.setNameFilterDisables(false);
  TFileSystemSortFilterProxy proxy;
  proxy.setSourceModel(&model);
  QSignalSpy baseLoaded(&base, &QFileSystemModel::directoryLoaded);
  QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
  QModelIndex const baseRoot = base.setRootPath(folder);
  QModelIndex const root = model.setRootPath(folder);
  ASSERT_TRUE(ProcessUntil(
      [&]
      {
        return baseLoaded.count() > 0 && loaded.count() > 0 &&
               base.rowCount(baseRoot) == model.rowCount(root) && base.rowCount(baseRoot) > 0;
      },
      60000));
  QStringList const cases[] = {{},
                               {"*.wav"},
                               {"*.wav", "*.aif"},
                               {"*.WAV"},
                               {"*"},
                               {"*.sd2", "*.mkv"},
                               {"?.wav", "[a-c].*"},
                               {"*.wav*"},
                               {"noext", "*."},
                               {"*.none"}};
  for (QStringList const& filter : cases)
  {
    base.setNameFilters(filter);
    model.setNameFilters(filter);
    EXPECT_EQ(model.nameFilters(), filter);
    // The base filters again at its next sort; the proxy at once.
    QStringList const shown = ShownNames(proxy, proxy.mapFromSource(root));
    ProcessUntil([&] { return ShownNames(base, baseRoot) == shown; }, 60000);
    EXPECT_EQ(ShownNames(base, baseRoot), shown) << filter.join(' ').toStdString();
  }
  model.setNameFilters({"*.wav", "*.aif"});
  EXPECT_EQ(
      ShownNames(proxy, proxy.mapFromSource(root)),
      QStringList({"B.WAV", "a.wav", "c.Wav", "d.aif", "dir.wav", "h\nx.wav", "only", "plain", "r\rx.wav"}));

  // A hidden file's size is not refreshed, a shown one's is.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.RefreshFileSize(folder + "/f.txt", true);
  EXPECT_TRUE(changed.isEmpty());
  model.RefreshFileSize(folder + "/a.wav", true);
  EXPECT_FALSE(changed.isEmpty());

  // A folder holding only files the filters hide has no entries to sort.
  QModelIndex const only = model.setRootPath(folder + "/only");
  ASSERT_TRUE(ProcessUntil([&] { return model.rowCount(only) > 0; }, 60000));
  EXPECT_FALSE(proxy.HasEntriesToSort());
  model.setNameFilters({"*.txt"});
  EXPECT_TRUE(proxy.HasEntriesToSort());
}

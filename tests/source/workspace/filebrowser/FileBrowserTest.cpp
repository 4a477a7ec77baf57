// The file browser over a temporary tree of sox-made files: history and ancestors, accepting in the
// three placements, browse modes and their receivers, typed paths, folder creation, the file events
// it follows and the play command's key.
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include "platform/ambrel/AsyncSlotCalls.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocument.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/WaveFactories.h"
#include "source/filelists/TFileBrowserMemento.h"
#include "source/workspace/filebrowser/PathWidgets.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "source/workspace/filebrowser/TFilterComboWidget.h"
#include "support/FileBrowserLook.h"
#include "support/FileInfoTestEnvironment.h"
#include "support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

// The main window's side of the browser: the files it is asked to open.
class TTestReceiver : public QObject
{
  Q_OBJECT

public:
  // One delivery, kept in plain types so that a test can compare it after the slot has returned.
  struct TCall
  {
    int action;
    int docType;
    QStringList files;
  };
  QList<TCall> calls;

public slots:
  void _WantedFiles(EFileAction action, int docType, TFileNameList const& files)
  {
    calls.append({int(action), docType, files.ToQStringList()});
  }
};

// CallSlotAsyncOnce finds its slot by name, so the counter has to be a QObject with a real slot.
// The moc file included at the end supplies the meta object for the classes declared in this
// source file.
class TSlotCounter : public QObject
{
  Q_OBJECT

public:
  int calls = 0;

public slots:
  void _Count() { ++calls; }
};

namespace
{
// A test's browser is a local of the test body, so it is gone before TearDown runs and before the
// receiver and the factory it may use are destroyed.
class FileBrowserTest : public testing::Test
{
protected:
  // The tree is shared by all tests of the suite: a test that adds an entry has to remove it
  // again. The root holds three entries, sub, a.wav and b.wav, and ShowTree waits for that number.
  static void SetUpTestSuite()
  {
    s_tree = new QTemporaryDir;
    QDir(s_tree->path()).mkpath("sub/deeper");
    for (char const* name : {"a.wav", "b.wav"})
    {
      QProcess sox;
      // Each file is a one second mono sine tone with 16 bits at 44100 Hz, real audio from which
      // the browser can read a sample rate and which it can play.
      sox.start("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", s_tree->filePath(name), "synth", "1",
                        "sine", "440"});
      // waitForFinished also returns false when sox could not be started, so a machine without it
      // fails here and not later in some unrelated test.
      ASSERT_TRUE(sox.waitForFinished(60000) && sox.exitCode() == 0);
    }
  }
  static void TearDownTestSuite()
  {
    delete s_tree;
    s_tree = nullptr;
  }
  // The mementos outlive a browser. Without clearing them, a folder or an auto play switch kept by
  // one test would be found by the next one that uses the same document type.
  void SetUp() override { FileBrowserMementos().Clear(); }
  void TearDown() override
  {
    FileBrowserMementos().Clear();
    // The regions were read through audio files the regular tasks would close.
    DeleteCondemnedAudioFiles();
  }

  // The path is cleaned because the tests compare it as text with the model's rootPath().
  static QString Tree() { return QDir::cleanPath(s_tree->path()); }
  static QString Path(char const* name) { return Tree() + "/" + name; }

  // Shows the tree and waits until its entries are listed.
  static void ShowTree(TFileBrowser& browser)
  {
    browser._ShowDirectory(Tree());
    QAbstractItemModel* const list = browser.GetFileList()->model();
    // The folder is listed in the background, so the rows arrive while events are processed. The
    // root index is fetched anew at each check, because a plain QModelIndex must not be kept
    // across model changes. A failing ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(ProcessUntil([&] { return list->rowCount(browser.GetFileList()->rootIndex()) >= 3; }));
  }
  static void Select(TFileBrowser& browser, QStringList const& names)
  {
    browser.GetFileList()->selectionModel()->clearSelection();
    for (QString const& name : names)
    {
      // Paths are known to the file system model, while the list shows a sorting proxy over it. An
      // index has to be mapped from the source before it means anything to the list's selection
      // model. The selection is cleared once before the loop, so several names add up.
      QModelIndex const source = test_support::ShownFileModel(browser)->index(Tree() + "/" + name);
      auto* const proxy = static_cast<QSortFilterProxyModel*>(browser.GetFileList()->model());
      browser.GetFileList()->selectionModel()->select(
          proxy->mapFromSource(source), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  static QTemporaryDir* s_tree;
  TFileInfoTestEnvironment environment;
  TWaveFactory wave;
  TTestReceiver receiver;
};
QTemporaryDir* FileBrowserTest::s_tree = nullptr;
} // namespace

// Seventeen pushes, /f0 to /f16, overflow the sixteen places by one: /f0 falls out, /f1 becomes
// the first entry and the current index stays on the last place, 15.
TEST(BrowserHistoryTest, KeepsSixteenAndDropsTheNewerOnes)
{
  TBrowserHistory history;
  for (int i = 0; i < 17; ++i)
    history.Push(QString("/f%1").arg(i));
  EXPECT_EQ(16, history.Count());
  EXPECT_EQ(15, history.Current());
  EXPECT_EQ("/f1", history.Paths().first());

  TBrowserHistory short_;
  for (char const* path : {"/a", "/b", "/c", "/d"})
    short_.Push(path);
  short_.Push("/d"); // the last one again: nothing
  EXPECT_EQ(4, short_.Count());
  short_.SetCurrent(1); // back twice
  // The current entry is /b at index 1. Pushing from there cuts off /c and /d and appends /x at
  // index 2, as a web browser does after going back.
  short_.Push("/x");
  EXPECT_EQ((QStringList{"/a", "/b", "/x"}), short_.Paths());
  EXPECT_EQ(2, short_.Current());

  struct
  {
    char const* path;
    // The list begins with the path itself and climbs to the root, with a slash at the end of
    // every entry. A slash already present is not doubled, so "/a/" gives two entries and "/"
    // gives one.
    QStringList ancestors;
  } const cases[] = {{"/a/b/c", {"/a/b/c/", "/a/b/", "/a/", "/"}}, {"/", {"/"}}, {"/a/", {"/a/", "/"}}};
  for (auto const& c : cases)
    EXPECT_EQ(c.ancestors, AncestorPaths(c.path)) << c.path;
}

TEST(CallSlotAsyncOnceTest, ABurstCostsOneCall)
{
  TSlotCounter counter;
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(CallSlotAsyncOnce(&counter, "_Count", 5));
  EXPECT_TRUE(ProcessUntil([&] { return counter.calls > 0; }));
  // One more round lets a surplus call that is already queued arrive before the count is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(1, counter.calls);
  // Once the pending call has been delivered, a new request counts again. If the pending mark
  // stayed set, this second call would be lost.
  EXPECT_TRUE(CallSlotAsyncOnce(&counter, "_Count", 0));
  EXPECT_TRUE(ProcessUntil([&] { return counter.calls == 2; }));
  // An unknown slot name is reported at once through the return value, not when the call would be
  // due.
  EXPECT_FALSE(CallSlotAsyncOnce(&counter, "_Missing", 0));
}

TEST_F(FileBrowserTest, NavigatesWithHistoryParentAndTypedPaths)
{
  // The arguments after the receiver are the document type, the placement and the file action. The
  // receiver gets the type and the action back along with the files.
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  ShowTree(browser);
  browser._ShowDirectory(Path("sub"));
  browser._ShowDirectory(Path("sub/deeper"));
  EXPECT_EQ(Path("sub/deeper"), test_support::ShownFileModel(browser)->rootPath());
  EXPECT_TRUE(browser.findChild<TPathToolButton*>("backButton")->isEnabled());
  EXPECT_FALSE(browser.findChild<QToolButton*>("forwardButton")->isEnabled());
  QStringList const ancestors = browser.findChild<TPathToolButton*>("parentButton")->m_paths;
  EXPECT_EQ(Path("sub/deeper") + "/", ancestors.first());
  EXPECT_EQ("/", ancestors.last());

  QTest::keyClick(browser.GetFileList(), Qt::Key_Backspace);
  EXPECT_EQ(Path("sub"), test_support::ShownFileModel(browser)->rootPath());
  EXPECT_TRUE(browser.findChild<QToolButton*>("forwardButton")->isEnabled());
  EXPECT_EQ(1, browser.findChild<TPathToolButton*>("backButton")->m_highlightingIndex);
  QTest::keyClick(browser.GetFileList(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Path("sub/deeper"), test_support::ShownFileModel(browser)->rootPath());
  // The click goes to the viewport because that is the widget which receives the mouse events of
  // an item view.
  QTest::mouseClick(browser.GetFileList()->viewport(), Qt::BackButton);
  EXPECT_EQ(Path("sub"), test_support::ShownFileModel(browser)->rootPath());

  // The parent, through the history; ".." typed does the same.
  int const entries = browser.GetHistory().Count();
  browser.findChild<TPathToolButton*>("parentButton")->click();
  EXPECT_EQ(Tree(), test_support::ShownFileModel(browser)->rootPath());
  EXPECT_EQ(entries, browser.GetHistory().Count()); // the newer entry was dropped, the parent added
  // Typed ".." is resolved against the shown folder, so the browser first returns to sub. The
  // combo's signal then stands in for the user's typing.
  browser._ShowDirectory(Path("sub"));
  emit browser.findChild<TLookInComboWidget*>()->SignalLookInActivated("..");
  EXPECT_EQ(Tree(), test_support::ShownFileModel(browser)->rootPath());

  // A path the list cannot show changes nothing.
  int const count = browser.GetHistory().Count();
  // The path is checked before it is pushed, so a mistyped folder leaves no dead entry for the
  // back button.
  browser._ShowDirectory(Tree() + "/no such folder");
  EXPECT_EQ(Tree(), test_support::ShownFileModel(browser)->rootPath());
  EXPECT_EQ(count, browser.GetHistory().Count());
  // The browser's state keeps the folder for the type.
  EXPECT_EQ(Tree(), TFileBrowserMemento::FindOrCreate(1)->GetPath().qString());
}

TEST_F(FileBrowserTest, KeysOpenAndCloseTheSearchAndStayInTheList)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EDialog, 0);
  QSignalSpy finished(&browser, &QDialog::finished);
  // The rows are one sequence, each starting in the state the previous one left, so their order
  // matters. A plain F does nothing, Ctrl+F opens the search and Escape closes it, a second Escape
  // has nothing left to close, and Ctrl+F then opens and closes it in turn.
  struct
  {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool searching;
  } const keys[] = {
      {Qt::Key_F, Qt::NoModifier, false},      {Qt::Key_F, Qt::ControlModifier, true},
      {Qt::Key_Escape, Qt::NoModifier, false}, {Qt::Key_Escape, Qt::NoModifier, false},
      {Qt::Key_F, Qt::ControlModifier, true},  {Qt::Key_F, Qt::ControlModifier, false},
  };
  for (auto const& k : keys)
  {
    // The event is built by hand so that its accepted flag can be read afterwards. The second
    // Escape has to be accepted as well, since QDialog by default answers that key with reject().
    QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
    EXPECT_TRUE(QCoreApplication::sendEvent(&browser, &press) && press.isAccepted());
    EXPECT_EQ(k.searching, browser.findChild<QToolButton*>("searchButton")->isChecked())
        << k.key << " " << int(k.modifiers);
    // The search text is typed into the filter combo, which is therefore editable just while the
    // search is open.
    EXPECT_EQ(k.searching, browser.findChild<TFilterComboWidget*>()->isEditable());
  }
  EXPECT_EQ(0, finished.count()); // Escape never closed the dialog

  // Up and Down do not step through the look-in entries; letters and arrows stay in the list.
  browser.findChild<TLookInComboWidget*>()->addItem("/one");
  browser.findChild<TLookInComboWidget*>()->addItem("/two");
  browser.findChild<TLookInComboWidget*>()->setCurrentIndex(0);
  // A plain QComboBox would move on to index 1 here, and merely pressing a key would pick another
  // folder.
  QTest::keyClick(browser.findChild<TLookInComboWidget*>(), Qt::Key_Down);
  EXPECT_EQ(0, browser.findChild<TLookInComboWidget*>()->currentIndex());
  browser.show();
  // A widget gets the keyboard focus only in an active window, and the window system may grant
  // that later, hence the wait for hasFocus() below.
  QApplication::setActiveWindow(&browser);
  browser.GetFileList()->setFocus();
  ASSERT_TRUE(ProcessUntil([&] { return browser.GetFileList()->hasFocus(); }));
  for (auto const& key : {std::pair<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_A, Qt::NoModifier},
                          {Qt::Key_Left, Qt::NoModifier},
                          {Qt::Key_A, Qt::ControlModifier}})
  {
    // Qt sends ShortcutOverride to the focus widget before it looks for a matching shortcut.
    // Accepting it makes the key arrive as a normal key press, so letters can be used for
    // searching in the list without setting off a command.
    QKeyEvent override(QEvent::ShortcutOverride, key.first, key.second);
    // A new QKeyEvent starts out accepted. Without ignore() the check would pass even if the list
    // did nothing.
    override.ignore();
    QCoreApplication::sendEvent(browser.GetFileList(), &override);
    EXPECT_TRUE(override.isAccepted()) << key.first;
  }
  // Shift+B is not claimed by the list and stays available as a shortcut.
  QKeyEvent shifted(QEvent::ShortcutOverride, Qt::Key_B, Qt::ShiftModifier);
  shifted.ignore();
  QCoreApplication::sendEvent(browser.GetFileList(), &shifted);
  EXPECT_FALSE(shifted.isAccepted());
}

TEST_F(FileBrowserTest, AcceptingInTheThreePlacements)
{
  // The tool window: no buttons; files go to the receiver, nothing closes.
  {
    TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EToolWindow, 0);
    // The browser has not been shown, so isVisible() would be false for any of its widgets.
    // isHidden() tells whether the box itself was hidden explicitly.
    EXPECT_TRUE(browser.GetButtonBox()->isHidden());
    EXPECT_TRUE(browser.GetButtonBox()->buttons().isEmpty());
    ShowTree(browser);
    Select(browser, {"a.wav"});
    browser.accept();
    ASSERT_TRUE(ProcessUntil([&] { return receiver.calls.size() == 1; }));
    EXPECT_EQ(0, receiver.calls[0].action);
    EXPECT_EQ(1, receiver.calls[0].docType);
    EXPECT_EQ(QStringList{Path("a.wav")}, receiver.calls[0].files);
  }
  // Each block waits for exactly one call, so the calls of the previous placement have to go
  // first.
  receiver.calls.clear();
  // The dialog: a folder only keeps it open; two files close it with Accepted; Cancel sends nothing.
  {
    TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EDialog, 0);
    ShowTree(browser);
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, browser.GetFileList()->selectionMode());
    QSignalSpy finished(&browser, &QDialog::finished);
    Select(browser, {"sub"});
    browser.accept();
    EXPECT_EQ(0, finished.count());
    Select(browser, {"a.wav", "b.wav"});
    EXPECT_TRUE(browser.GetButtonBox()->button(QDialogButtonBox::Open)->isEnabled());
    browser.accept();
    // The dialog has finished by the time accept() returns, so this count needs no wait. The files
    // are waited for because they may reach the receiver later, through the event loop.
    ASSERT_EQ(1, finished.count());
    EXPECT_EQ(QDialog::Accepted, finished[0][0].toInt());
    ASSERT_TRUE(ProcessUntil([&] { return receiver.calls.size() == 1; }));
    // Both files come in a single call, not in one call per file.
    EXPECT_EQ(2, receiver.calls[0].files.size());
    // Rejecting the dialog after it was accepted emits finished once more, so the last entry of
    // the spy is the one to read. Processing events then gives a wrongly queued delivery the
    // chance to show up.
    browser.reject();
    EXPECT_EQ(QDialog::Rejected, finished.last()[0].toInt());
    QCoreApplication::processEvents();
    EXPECT_EQ(1, receiver.calls.size());
  }
  receiver.calls.clear();
  // Embedded with an output action: Save is reported, nothing else.
  {
    // With action 2 the list takes a single file and the filter is locked. The owner learns of the
    // choice from the save signal and has to fetch the name itself.
    TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 2);
    QSignalSpy saved(&browser, &TFileBrowser::SignalUserHasPressedSave);
    ShowTree(browser);
    EXPECT_EQ(QAbstractItemView::SingleSelection, browser.GetFileList()->selectionMode());
    EXPECT_FALSE(browser.findChild<TFilterComboWidget*>()->isEnabled());
    Select(browser, {"a.wav"});
    browser.accept();
    EXPECT_EQ(1, saved.count());
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.calls.isEmpty());
  }
}

TEST_F(FileBrowserTest, BrowseModesLeaveNoEarlierReceiver)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  int saves = 0;
  int selections = 0;
  for (int mode : {3, 4, 0})
  {
    // Changing the mode drops the connections made to these signals before. The three rounds
    // connect six lambdas, but just the two of the last round are left, so each counter ends at 1
    // and not at 3. An owner therefore has to connect after setting the mode, not before.
    browser.SetBrowseMode(mode);
    QObject::connect(&browser, &TFileBrowser::SignalUserHasPressedSave, [&] { ++saves; });
    QObject::connect(&browser, &TFileBrowser::SignalFileNameSelected, [&] { ++selections; });
  }
  emit browser.SignalUserHasPressedSave();
  emit browser.SignalFileNameSelected(QString());
  EXPECT_EQ(1, saves);
  EXPECT_EQ(1, selections);

  // Mode 3 swaps the button box for a separate save button. It starts disabled and waits for the
  // owner to enable it through SetSaveButtonEnabled.
  browser.SetBrowseMode(3);
  EXPECT_TRUE(browser.GetButtonBox()->isHidden());
  EXPECT_FALSE(browser.GetExtraSaveButton()->isHidden());
  EXPECT_FALSE(browser.GetExtraSaveButton()->isEnabled());
  browser.SetSaveButtonEnabled(true);
  EXPECT_TRUE(browser.GetExtraSaveButton()->isEnabled());
}

TEST_F(FileBrowserTest, ATypedFilePathSavesInItsFolder)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 3);
  ShowTree(browser);
  browser._ShowDirectory(Path("sub"));
  QString pathAtSave;
  // The path is read inside the signal, since the order is what counts: the browser must have
  // moved to the file's folder before it reports the save, or the owner would save into the folder
  // shown earlier.
  QObject::connect(&browser, &TFileBrowser::SignalUserHasPressedSave,
                   [&] { pathAtSave = browser.GetCurrentPath(); });
  // The list shows sub while the typed file lies one level above it. This single call changes the
  // folder, selects b.wav and emits the save signal, all before it returns.
  browser._ShowDirectory(Path("b.wav"));
  EXPECT_EQ(Tree(), pathAtSave);
  EXPECT_EQ(QStringList{Path("b.wav")}, browser.GetSelectedFileNames());
}

TEST_F(FileBrowserTest, CreatesSanitisedFolders)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  ShowTree(browser);
  struct
  {
    char const* typed;
    // A null pointer marks a name that must be refused: "..", an empty name, and "sub", which
    // already exists. In "a:b/c" the colon and the slash both become dashes, so the result is one
    // folder and not a nested pair.
    char const* created;
  } const cases[] = {{"a:b/c", "a-b-c"}, {"..", nullptr}, {"", nullptr}, {"sub", nullptr}};
  for (auto const& c : cases)
  {
    EXPECT_EQ(c.created != nullptr, browser.CreateFolder(c.typed)) << c.typed;
    if (c.created)
    {
      EXPECT_TRUE(QFileInfo(Path(c.created)).isDir()) << c.created;
    }
  }
  // The tree is shared: a folder left behind would add a row for the later tests and would be
  // refused as existing if this test ran again.
  QDir(Path("a-b-c")).removeRecursively();
}

TEST_F(FileBrowserTest, FollowsOnlyTheFilesItShows)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  ShowTree(browser);
  // The filters are set by hand, so the cases below do not depend on those that belong to document
  // type 1.
  test_support::ShownFileModel(browser)->setNameFilters({"*.wav", "*.aif"});
  // A file concerns the browser if its flags contain 0x08 or 0x10, its name passes the filters and
  // it lies in the shown tree; 0x18 sets both bits, so those rows test the path alone. "sub/c.WAV"
  // passes because subfolders count and case does not matter, and the file need not exist.
  struct
  {
    QString path;
    int flags;
    bool concerned;
  } const cases[] = {
      {Path("a.wav"), 0x08, true},       {Path("a.wav"), 0x10, true},  {Path("a.wav"), 0x01, false},
      {Path("a.mrk"), 0x18, false},      {Path("a.gpk"), 0x18, false}, {Path("a.vs"), 0x18, false},
      {Path("a.$$$"), 0x18, false},      {Path("notes"), 0x18, false}, {Path("sub/c.WAV"), 0x18, true},
      {"/elsewhere/a.wav", 0x18, false}, {Path("a.txt"), 0x18, false},
  };
  for (auto const& c : cases)
    EXPECT_EQ(c.concerned, browser.ConcernsShownFolder(c.path, c.flags)) << c.path.toStdString() << c.flags;
}

TEST_F(FileBrowserTest, PlayCommandAnswersTheKey)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  ShowTree(browser);
  auto* const proxy = static_cast<QSortFilterProxyModel*>(browser.GetFileList()->model());
  // The play command works on the current row, which is separate from the selection, so the index
  // is set with setCurrentIndex and mapped to the proxy first.
  browser.GetFileList()->setCurrentIndex(
      proxy->mapFromSource(test_support::ShownFileModel(browser)->index(Path("a.wav"))));
  // The key is the path of the file followed by "-0".
  EXPECT_EQ(Path("a.wav") + "-0", browser._Play(TFileBrowserPlayback::PlaybackQueryHint()));
  EXPECT_TRUE(CanPlayFileInfo(LookUpFileInfo(QFileInfo(Path("a.wav")))));
  EXPECT_TRUE(browser.findChild<QToolButton*>("playButton")->isEnabled());
  // Callers can reach the command by its text signature through the meta object. Renaming the
  // method or a parameter type would compile and still break them, and this check notices it.
  EXPECT_GE(browser.metaObject()->indexOfMethod("_Play(QString,EPlayRangeOptions)"), 0);
}

TEST_F(FileBrowserTest, LayoutRoundTripsAndDamageKeepsIt)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  browser.resize(900, 400);
  browser.show();
  QSplitter* const regions = browser.findChild<QSplitter*>("audioRegionSplitter");
  browser.GetFileList()->header()->hideSection(2);
  // Section 1 moves to visual place 3 and section 2 is hidden, so the saved block differs from a
  // fresh header in both order and visibility.
  browser.GetFileList()->header()->moveSection(1, 3);
  QByteArray const saved = browser.SaveLayout();

  TFileBrowser other(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  other.resize(900, 400);
  other.show();
  // An empty block and one that cannot be read must both leave the layout alone, so the sizes are
  // taken before the two attempts.
  QList<int> const before = other.findChild<QSplitter*>("audioRegionSplitter")->sizes();
  other.RestoreLayout(QByteArray());
  other.RestoreLayout(QByteArray("damaged"));
  EXPECT_EQ(before, other.findChild<QSplitter*>("audioRegionSplitter")->sizes());
  EXPECT_FALSE(other.GetFileList()->header()->isSectionHidden(2));
  other.RestoreLayout(saved);
  EXPECT_TRUE(other.GetFileList()->header()->isSectionHidden(2));
  EXPECT_EQ(3, other.GetFileList()->header()->visualIndex(1));
  // The number of panes is compared and not their widths.
  EXPECT_EQ(regions->sizes().size(), other.findChild<QSplitter*>("audioRegionSplitter")->sizes().size());

  // No damaged or cut block crashes (Qt's readers reserve room for any count they read), and the
  // saved layout still applies afterwards.
  for (int i = 0; i < saved.size(); ++i)
  {
    // Every byte is tried twice, once with some bits flipped and once as 0xff, which turns a byte
    // of a stored count into a large one. The copy is fresh for each position, so one byte at a
    // time differs. saved.left(i) then covers every cut length from empty to one byte short.
    QByteArray damaged = saved;
    damaged[i] = char(damaged[i] ^ 0x5a);
    other.RestoreLayout(damaged);
    damaged[i] = char(0xff);
    other.RestoreLayout(damaged);
    other.RestoreLayout(saved.left(i));
  }
  // One of the damaged blocks may have been applied in part. Showing the section first makes sure
  // that its hidden state below comes from the saved layout.
  other.GetFileList()->header()->showSection(2);
  other.RestoreLayout(saved);
  EXPECT_TRUE(other.GetFileList()->header()->isSectionHidden(2));
}

TEST_F(FileBrowserTest, DocumentsTakingAndLeavingFilesReachTheList)
{
  // File notices go through the application object, so the test needs a TApplication. Asserting it
  // here also keeps the cast further down from yielding null.
  ASSERT_NE(nullptr, qobject_cast<TApplication*>(QCoreApplication::instance()));
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  ShowTree(browser);
  auto* const proxy = static_cast<QSortFilterProxyModel*>(browser.GetFileList()->model());
  // The index is looked up by path at every call instead of being kept, because rows move when the
  // model sorts or updates. Column 4 is one of the audio cells and is filled later than the name,
  // once the file has been read.
  auto const rate = [&]
  {
    return proxy->mapFromSource(test_support::ShownFileModel(browser)->index(Path("a.wav"), 4))
        .data()
        .toString();
  };
  ASSERT_TRUE(ProcessUntil([&] { return !rate().isEmpty(); }));
  TFileName const name(Path("a.wav"));
  // The document takes the file when it is built and lets go of it when it is destroyed. Nothing
  // else is told to the browser here, so both changes of the cell come from the notices alone.
  auto document = std::make_unique<TDocument>(nullptr, &name, QString());
  // While a document holds the file its audio cells stay empty.
  ASSERT_TRUE(ProcessUntil([&] { return rate().isEmpty(); }));
  document.reset();
  ASSERT_TRUE(ProcessUntil([&] { return !rate().isEmpty(); }));

  // From the quit on, file events and calls queued for the browser no longer reach it.
  auto* const app = qobject_cast<TApplication*>(QCoreApplication::instance());
  app->NotifyOpenedFile(Path("a.wav"), 0x08); // queued before the quit: dropped with the others
  // Emitting the signal does not end the application; it merely tells the browser that the quit
  // has begun, so the test can go on and watch the list.
  emit app->SignalAboutToQuit_1();
  app->NotifyOpenedFile(Path("a.wav"), 0x08);
  QCoreApplication::processEvents();
  // The second round handles whatever was queued while the first one ran.
  QCoreApplication::processEvents();
  // A notice that got through would have emptied the cell, as the opened document did above.
  EXPECT_FALSE(rate().isEmpty());
}

TEST_F(FileBrowserTest, TypeSwitchKeepsOrChangesTheColumnsAndAutoPlayPerType)
{
  struct TFactory : TDocFactory
  {
    TFactory(char const* kind, char const* extension) : TDocFactory(kind, kind, extension) {}
  };
  TFactory montage("AudioMontage", "mon");
  TFactory podcast("Podcast", "pod");
  // The types are bits and the browser is given three of them. It starts with type 1, which is why
  // the click on auto play below is recorded in that type's memento.
  TFileBrowser browser(nullptr, &receiver, 1 | 2 | 32, TFileBrowser::EEmbedded, 0);
  ShowTree(browser);
  // The folders are stored before the switches because SetDocType takes the folder to show from
  // the memento of the new type.
  TFileBrowserMemento::FindOrCreate(2)->SetOpenPath(TFileName(Path("sub")));
  TFileBrowserMemento::FindOrCreate(32)->SetOpenPath(TFileName(Path("sub/deeper")));
  browser.findChild<QToolButton*>("autoPlayButton")->click();
  EXPECT_TRUE(browser.findChild<QToolButton*>("autoPlayButton")->isChecked());
  EXPECT_TRUE(TFileBrowserMemento::FindOrCreate(1)->GetAutoPlay());
  int const entries = browser.GetHistory().Count();

  // Audio to audio: the columns stay, the folder is recorded.
  browser.SetDocType(2);
  EXPECT_EQ(2, browser.GetDocType());
  // The model's type selects the column set. It stays at 1 although the browser is now at 2, since
  // both types share the audio columns and a change would rebuild the header for nothing.
  EXPECT_EQ(1, test_support::ShownFileModel(browser)->GetDocType());
  EXPECT_EQ(Path("sub"), test_support::ShownFileModel(browser)->rootPath());
  EXPECT_EQ(entries + 1, browser.GetHistory().Count());
  EXPECT_FALSE(browser.findChild<QToolButton*>("autoPlayButton")->isEnabled());
  EXPECT_FALSE(browser.findChild<QToolButton*>("autoPlayButton")->isChecked()); // the montage's own switch

  // Audio to podcast: the columns change, the folder is shown without an entry.
  browser.SetDocType(32);
  EXPECT_EQ(32, test_support::ShownFileModel(browser)->GetDocType());
  EXPECT_EQ(Path("sub/deeper"), test_support::ShownFileModel(browser)->rootPath());
  EXPECT_EQ(entries + 1, browser.GetHistory().Count());

  // The button was unchecked while type 2 was shown. Coming back finds it checked again, so the
  // switch is read from the memento of type 1 and was not overwritten in between.
  browser.SetDocType(1);
  EXPECT_TRUE(browser.findChild<QToolButton*>("autoPlayButton")->isEnabled());
  EXPECT_TRUE(browser.findChild<QToolButton*>("autoPlayButton")->isChecked());
}

TEST_F(FileBrowserTest, SharedInstanceComesBackWithTheSavedLayout)
{
  // The instance is created by the first GetSharedFileBrowser call; asking whether it exists does
  // not create it.
  EXPECT_FALSE(IsSharedFileBrowserCreated());
  TFileBrowser* const first = GetSharedFileBrowser();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, GetSharedFileBrowser());
  EXPECT_EQ(TFileBrowser::EEmbedded, first->GetPlacement());
  EXPECT_TRUE(test_support::TypeButtons(first->findChild<TFilterComboWidget*>()).isEmpty());
  first->GetFileList()->header()->hideSection(3);
  // The layout has to be stored before the browser is deleted. The next instance reads it from
  // this global when it is built, which brings section 3 back hidden.
  g_sharedFileBrowserLayout = first->SaveLayout();
  DeleteSharedFileBrowser();
  EXPECT_FALSE(IsSharedFileBrowserCreated());
  TFileBrowser* const second = GetSharedFileBrowser();
  EXPECT_TRUE(second->GetFileList()->header()->isSectionHidden(3));
  // A page that took it deletes it with itself: the next call builds a new one.
  {
    QWidget page;
    // As a child, the browser is destroyed by the page's destructor. The shared pointer has to
    // notice this, or the next call would return a deleted object.
    second->setParent(&page);
  }
  EXPECT_FALSE(IsSharedFileBrowserCreated());
  EXPECT_NE(nullptr, GetSharedFileBrowser());
  DeleteSharedFileBrowser();
  // The layout is global as well. Left in place, it would hide section 3 in the shared browser of
  // any later test.
  g_sharedFileBrowserLayout.clear();
}

// Showing a page re-selects the browser's mode and type: when neither changes, the name-filter combo
// keeps its rows and the file system model its name filters (setting them again re-sorts and
// re-lays out every row of the list), and the button box keeps its buttons.
TEST_F(FileBrowserTest, TheSameModeAndTypeAgainLeaveTheListAsItIs)
{
  TFileBrowser browser(nullptr, &receiver, 1, TFileBrowser::EEmbedded, 0);
  browser.SetBrowseMode(0);
  browser.SetDocType(1);
  ShowTree(browser);
  QAbstractItemModel* const filters = browser.findChild<TFilterComboWidget*>()->model();
  // The spies are attached after the first setting of mode and type, so they count just what the
  // repeated calls cause.
  QSignalSpy removed(filters, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(filters, &QAbstractItemModel::rowsInserted);
  // The copy shares its data with the model's list. A list set again would be equal in content but
  // have data of its own, which isSharedWith can tell and a comparison with == cannot.
  QStringList const nameFilters = test_support::ShownFileModel(browser)->nameFilters();
  QPushButton* const open = browser.GetButtonBox()->button(QDialogButtonBox::Open);
  ASSERT_NE(open, nullptr);
  int const rows = browser.GetFileList()->model()->rowCount(browser.GetFileList()->rootIndex());
  for (int again = 0; again < 3; ++again)
  {
    browser.SetBrowseMode(0);
    browser.SetDocType(1);
    // Events are processed inside the loop so that a refill which is merely queued is counted too.
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(removed.count() + inserted.count(), 0);
  // Still the very list the model was given first: no new one was set.
  EXPECT_TRUE(test_support::ShownFileModel(browser)->nameFilters().isSharedWith(nameFilters));
  EXPECT_EQ(browser.GetFileList()->model()->rowCount(browser.GetFileList()->rootIndex()), rows);
  EXPECT_EQ(browser.GetButtonBox()->button(QDialogButtonBox::Open), open);

  // Another type still takes its own name filters.
  browser.SetDocType(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(browser.findChild<TFilterComboWidget*>()->GetDocType(), 0u);
  // The rows removed now also prove that the spies work, so the zero above was not the silence of
  // a spy on the wrong model.
  EXPECT_GT(removed.count(), 0);
  EXPECT_NE(test_support::ShownFileModel(browser)->nameFilters(), nameFilters);
}

#include "FileBrowserTest.moc"

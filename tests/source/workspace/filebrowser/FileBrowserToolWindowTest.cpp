// The file browser tool window: its panel, sizes and type buttons, its state under "Ds", and the
// user's path through it over sox-made files (offscreen, and once on a real X server, where a
// screenshot of the window is kept).
#include "source/workspace/filebrowser/TFileBrowserControl.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocFactory.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveFactories.h"
#include "source/filelists/TFileBrowserMemento.h"
#include "source/workspace/filebrowser/PathWidgets.h"
#include "source/workspace/filebrowser/TAudioRegionWidget.h"
#include "source/workspace/filebrowser/TFavoriteFoldersWidget.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "source/workspace/filebrowser/TFilterComboWidget.h"
#include "support/FileBrowserLook.h"
#include "support/FileInfoTestEnvironment.h"
#include "support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

// The main window's side: the files it is asked to open.
class TToolWindowReceiver : public QObject
{
  Q_OBJECT

public:
  // One entry per request, holding the action, the document type and the file names in that order;
  // the tests read them back by these positions.
  QList<QList<QVariant>> calls;

public slots:
  // No test connects this slot; the receiver reaches each panel through the panel's constructor.
  // The arguments are reduced to an int, an int and a QStringList so that a QVariant can hold
  // them.
  void _WantedFiles(EFileAction action, int docType, TFileNameList const& files)
  {
    calls.append({int(action), docType, files.ToQStringList()});
  }
};

namespace
{
// At namespace scope because the playFile hook is a lambda without captures and can only reach
// static storage. Each entry is the first frame of a preview's range, or -1 for a preview started
// without a range.
QList<frame_t> s_previewStarts;

class TMontageFactory : public TDocFactory
{
public:
  TMontageFactory() : TDocFactory("AudioMontage", "Audio Montage", "mon") {}
};

class FileBrowserToolWindowTest : public testing::Test
{
protected:
  // The mementos are reached through a global function and outlive a single test, so they are
  // emptied on both sides of it: no test starts from, or leaves behind, a browser state.
  void SetUp() override { FileBrowserMementos().Clear(); }
  void TearDown() override
  {
    FileBrowserMementos().Clear();
    // Runs while the fixture's members still exist, since TearDown comes before their destruction.
    DeleteCondemnedAudioFiles();
  }

  // Declared first, so it is built before the factories and the receiver and destroyed after them.
  TFileInfoTestEnvironment environment;
  TWaveFactory wave;
  TMontageFactory montage;
  TToolWindowReceiver receiver;
};

// Writes the panel's state under the same section name that Read uses by default, so the two make
// a round trip.
QByteArray Written(TFileBrowserControl const& panel)
{
  TTaggedOutputStream out(ETaggedMode, "Windows", EAutoDeleteItems);
  panel.WriteState(out, 0, "FileBrowserWindow", 0);
  return out.GetAsByteArray();
}

// Passes on what RestoreState returns: false when the stream has no section of the given name,
// true when the section is there, even if it holds nothing the panel knows.
bool Read(TFileBrowserControl& panel, QByteArray const& bytes, char const* name = "FileBrowserWindow")
{
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  return panel.RestoreState(in, 0, name, 0);
}
} // namespace

TEST_F(FileBrowserToolWindowTest, PanelOffersEveryEditableType)
{
  TFileBrowserControl panel(nullptr, &receiver);
  EXPECT_EQ("<color1>FILE</color1><color2>BROWSER</color2>", panel.GetTabPanelDescription().title);
  EXPECT_EQ(89, panel.DockFeatures());
  EXPECT_EQ(QSize(900, 400), panel.sizeHint());
  QSize const minimum = panel.minimumSizeHint();
  int const screenWidth = QGuiApplication::primaryScreen()->availableSize().width();
  // The expected minimum depends on the screen the test runs on, so this branch follows the same
  // 1400 limit as the table below, where 1399 gives 230 and 1400 gives 500.
  if (screenWidth < 1400)
    EXPECT_EQ(minimum.width(), 230) << "a narrow screen: the content's top row wraps";
  else
    EXPECT_GE(minimum.width(), 500);
  EXPECT_GE(minimum.height(), 200);
  // Laptop screens get the narrow floor, wider ones the full one.
  for (auto const& [available, floor] :
       {std::pair{1024, 230}, {1280, 230}, {1366, 230}, {1399, 230}, {1400, 500}, {1920, 500}, {2560, 500}})
    EXPECT_EQ(TFileBrowserControl::MinimumWidthForScreen(available), floor) << available;
  QMenuBar const* const menuBar = panel.findChild<QMenuBar*>("MenuBarFileBrowser");
  ASSERT_NE(nullptr, menuBar);
  // Fatal on a wrong count, because the next line indexes into the list.
  ASSERT_EQ(3, menuBar->actions().size());
  EXPECT_EQ("Recent folders", menuBar->actions()[1]->text());
  TFileBrowser* const browser = panel.findChild<TFileBrowser*>();
  ASSERT_NE(nullptr, browser);
  EXPECT_EQ(TFileBrowser::EToolWindow, browser->GetPlacement());
  // isHidden, not isVisible: this panel is never shown, so isVisible would be false for every
  // child and prove nothing.
  EXPECT_TRUE(browser->GetButtonBox()->isHidden());
  ASSERT_EQ(2, test_support::TypeButtons(browser->findChild<TFilterComboWidget*>()).size());
  EXPECT_EQ("Audio Files", test_support::TypeButtons(browser->findChild<TFilterComboWidget*>())[0]->text());

  // A section the stream lacks leaves the layout; one without "Ds" too.
  TFileBrowserControl other(nullptr, &receiver);
  EXPECT_FALSE(Read(other, Written(panel), "Elsewhere"));
  TTaggedOutputStream empty(ETaggedMode, "Windows", EAutoDeleteItems);
  {
    // The inner block ends the group before the bytes are taken, so the section is complete when
    // it is read.
    TTaggedOutputStream::TScopedGroup const group(empty, "FileBrowserWindow", 0);
    empty.SetValue(1, "xx");
  }
  EXPECT_TRUE(Read(other, empty.GetAsByteArray()));
}

TEST_F(FileBrowserToolWindowTest, UserPathFromFolderToOpenedFile)
{
  QTemporaryDir tree;
  // Serves twice: as the third row the listing waits for, and as the folder dropped into the
  // favourites.
  QDir(tree.path()).mkpath("Takes");
  QString const folder = QDir::cleanPath(tree.path());
  QString const take = folder + "/take.wav";
  for (QString const& path : {take, folder + "/other.wav"})
  {
    QProcess sox;
    sox.start("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "2", "sine", "330"});
    ASSERT_TRUE(sox.waitForFinished(60000) && sox.exitCode() == 0);
  }
  {
    TWaveMarkerSequence markers;
    // At 44100 Hz the region runs from 0.5 s (22050) to 1.5 s (66150), inside the two seconds sox
    // made. Its start is the frame the preview must report later.
    markers.Insert(new TMarker(22050, QStringLiteral("Chorus"), QString(), EMarkerRegionStart, 0, 0));
    markers.Insert(new TMarker(66150, QStringLiteral("Chorus end"), QString(), EMarkerRegionEnd, 0, 0));
    ASSERT_TRUE(TWave::SaveMarkerFile(&markers, TFileName(take), true, false, nullptr));
  }
  // The hooks are global: from here until they are reset below, previews only record their start
  // and play no sound.
  g_previewPlaybackHooks.playFile = [](QString const&, int, frame_t const* range)
  {
    s_previewStarts << (range ? range[0] : -1);
    return true;
  };
  g_previewPlaybackHooks.stop = [] { return true; };
  g_previewPlaybackHooks.isActive = [] { return true; };
  g_previewPlaybackHooks.playbackNumber = [] { return 1; };
  s_previewStarts.clear();

  // Both outlive the inner block, whose end destroys the first panel; the second one can then only
  // get its layout from these bytes and from what the program keeps globally.
  QByteArray state;
  QList<int> mainSizes;
  {
    auto panel = std::make_unique<TFileBrowserControl>(nullptr, &receiver);
    panel->resize(1000, 500);
    panel->show();
    TFileBrowser& browser = *panel->findChild<TFileBrowser*>();
    TFileBrowserFileView* const list = browser.GetFileList();
    auto* const proxy = static_cast<QSortFilterProxyModel*>(list->model());

    // The user types the folder into the look-in field.
    browser.findChild<TLookInComboWidget*>()->setEditText(folder);
    QTest::keyClick(browser.findChild<TLookInComboWidget*>()->lineEdit(), Qt::Key_Return);
    // The listing arrives asynchronously; three rows are the two wave files and Takes.
    ASSERT_TRUE(ProcessUntil([&] { return proxy->rowCount(list->rootIndex()) >= 3; }));
    EXPECT_EQ(9, proxy->columnCount(list->rootIndex())); // the audio columns
    // Rows move while the folder loads and sorts: the row is looked up each time.
    auto const takeRow = [&](int column)
    { return proxy->mapFromSource(test_support::ShownFileModel(browser)->index(take, column)); };
    ASSERT_TRUE(takeRow(0).isValid());
    // The sample rate is empty until the file has been probed, so the cell is polled until text
    // appears.
    ASSERT_TRUE(ProcessUntil([&] { return !takeRow(4).data().toString().isEmpty(); }));
    EXPECT_TRUE(takeRow(4).data().toString().startsWith("44")) << takeRow(4).data().toString().toStdString();

    // Selecting the file shows its region; the user opens the pane and previews the region.
    list->setCurrentIndex(takeRow(0));
    TAudioRegionWidget* const regions = browser.findChild<TAudioRegionWidget*>();
    EXPECT_FALSE(regions->isHidden());
    ASSERT_EQ(1, regions->topLevelItemCount());
    browser.findChild<QSplitter*>("audioRegionSplitter")->setSizes({600, 300});
    QTreeWidgetItem* const region = regions->topLevelItem(0);
    regions->setCurrentItem(region);
    // Emitted directly in place of a mouse click, so the item is made current first, as a click
    // would do.
    emit regions->itemClicked(region, 0);
    ASSERT_EQ(1, s_previewStarts.size());
    EXPECT_EQ(22050, s_previewStarts[0]);

    // A folder dropped into the favourites.
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(folder + "/Takes")});
    EXPECT_TRUE(qobject_cast<TUrlModel*>(browser.findChild<TFavoriteFoldersWidget*>()->model())
                    ->dropMimeData(&drop, Qt::CopyAction, 0, 0, QModelIndex()));

    if (QGuiApplication::platformName() == QLatin1String("xcb"))
    {
      browser.findChild<TFilterComboWidget*>()->showPopup();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
      EXPECT_TRUE(panel->grab().save(QDir::currentPath() + "/FileBrowserToolWindow.png"));
      // The type buttons live in the popup, a window of its own.
      EXPECT_TRUE(browser.findChild<TFilterComboWidget*>()->view()->window()->grab().save(
          QDir::currentPath() + "/FileBrowserTypeButtons.png"));
      browser.findChild<TFilterComboWidget*>()->hidePopup();
    }

    // Activating the file asks the receiver, once, to open it.
    list->setFocus();
    emit list->activated(takeRow(0));
    ASSERT_TRUE(ProcessUntil([&] { return !receiver.calls.isEmpty(); }));
    // Gives a second, unwanted request the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(1, receiver.calls.size());
    EXPECT_EQ(0, receiver.calls[0][0].toInt());
    EXPECT_EQ(1, receiver.calls[0][1].toInt());
    EXPECT_EQ(QStringList{take}, receiver.calls[0][2].toStringList());

    browser.findChild<QSplitter*>("mainSplitter")->setSizes({333, 667});
    // Read back rather than assumed: a splitter adjusts the requested sizes to its real width and
    // its children's minimums.
    mainSizes = browser.findChild<QSplitter*>("mainSplitter")->sizes();
    state = Written(*panel);
  }
  // Puts default hooks back, so later tests do not call the recording lambdas.
  g_previewPlaybackHooks = TPreviewPlaybackHooks();

  // After a restart: the favourite is back from the factory, the splitters as they were left.
  TFileBrowserControl panel(nullptr, &receiver);
  // The same size as the first panel, because the splitter sizes are compared in pixels at the
  // end.
  panel.resize(1000, 500);
  panel.show();
  ASSERT_TRUE(Read(panel, state));
  QList<QUrl> const favourites =
      qobject_cast<TUrlModel*>(
          panel.findChild<TFileBrowser*>()->findChild<TFavoriteFoldersWidget*>()->model())
          ->Urls();
  ASSERT_EQ(1, favourites.size());
  EXPECT_EQ(folder + "/Takes", favourites[0].toLocalFile());
  EXPECT_EQ(mainSizes, panel.findChild<TFileBrowser*>()->findChild<QSplitter*>("mainSplitter")->sizes());
}

#include "FileBrowserToolWindowTest.moc"

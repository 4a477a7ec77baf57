// The File backstage over a main window: kind names and sub-page codes, the command property,
// ShowBackstagePage's kinds and switches, and the view's state with the shared browser's layout.
#include "tests/source/workspace/backstage/BackstageFixture.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/ui/TSaveAudioFileAsDialog.h"
#include "source/devices/KestroEngine.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/WaveSaving.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/preferences/GeneralPref.h"
#include "source/preferences/TStyleSignals.h"
#include "source/waveeditor/WaveStyleSignals.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceApplication.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/ModalAnswer.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
QByteArray WrittenState(TBackstageView const& view)
{
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  view.WriteState(out, 0, "Backstage", 0);
  return out.GetAsByteArray();
}
} // namespace

TEST_F(BackstageViewTest, KindNamesAndSubPageCodes)
{
  struct Case
  {
    int subPage;
    char const* name;
    int docType;
  };
  Case const cases[] = {{1, "Wave", 1},
                        {2, "AudioMontage", 2},
                        {3, "Batch", 4},
                        {4, "FileGroup", 1 << 30},
                        {5, "Project", int(0x80000000u)},
                        {6, "BasicAudioCd", 16},
                        {7, "DvdAudio", 8},
                        {8, "Script", 1 << 29},
                        {9, "Podcast", 32}};
  for (Case const& c : cases)
  {
    EXPECT_EQ(View().GetDocTypeName(c.subPage), QByteArray(c.name)) << c.subPage;
    EXPECT_EQ(View().GetSubPageOfDocType(c.docType), c.subPage) << c.docType;
  }
  EXPECT_EQ(View().GetDocTypeName(10), QByteArray("Render"));
  for (int code : {0, 11, 17, -1})
    EXPECT_TRUE(View().GetDocTypeName(code).isEmpty()) << code;
  // Several flags at once, clip files and no type name no sub-page.
  for (int type : {3, 0, 64, 512})
    EXPECT_EQ(View().GetSubPageOfDocType(type), 0) << type;
}

TEST_F(BackstageViewTest, ShowBackstagePageKindsAndSwitches)
{
  struct Case
  {
    bool saveDialog;
    bool openDialog;
    int kind;
    int subPage;
    bool shown;
    char const* command;
  };
  Case const cases[] = {
      {false, false, 0, 1, true, nullptr},
      {false, false, 0, 9, false, nullptr},
      {false, false, 0, 6, false, nullptr},
      {false, false, 1, 1, true, nullptr},
      {false, false, 3, 0, true, nullptr},
      // Kinds without a page show the view as it is.
      {false, false, 6, 0, true, nullptr},
      {false, false, 4, 0, true, nullptr},
      {false, false, 12, 0, true, nullptr},
      {true, false, 1, 1, true, nullptr},
      {false, true, 1, 0, false, "openFileMenu"},
      {false, true, 1, 1, false, "dialog wav"},
      // No factory of that kind: the Open page after all.
      {false, true, 1, 3, true, nullptr},
      {false, true, 3, 0, true, nullptr},
      // Last: the audio file it saves leaves the main window's layout changed.
      {true, false, 3, 1, false, "saveAs"},
  };
  // The workspace's save-as command asks in the save dialog the program installs at start, for the
  // active audio file; the user cancels it. Its "Open File" menu pops up; the user closes it.
  InstallSaveAudioFileAsDialog();
  TModalAnswerer<TSaveAudioFileAsDialog> const saveAs(
      [this](TSaveAudioFileAsDialog* dialog)
      {
        commands << "saveAs";
        QTest::mouseClick(dialog->m_buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      });
  for (Case const& c : cases)
  {
    View()._Hide();
    commands.clear();
    g_useSaveDialogForShortcut = c.saveDialog;
    g_useStandardOpenDialogForShortcut = c.openDialog;
    std::unique_ptr<TWave> untitled;
    if (c.saveDialog && c.kind == EBackstageSaveAs)
    {
      untitled = std::make_unique<TWave>(nullptr);
      ASSERT_TRUE(
          GetProject().InsertDoc(untitled.get(), TProject::kVisible, TFilePlacement::DefaultValid(), 1));
      untitled->ActivateAnyView();
      ASSERT_TRUE(ProcessUntil([&untitled] { return GetActiveDocument() == untitled.get(); }));
    }
    ShowBackstagePage(c.kind, c.subPage);
    untitled.reset();
    if (QMenu* const open = m_workspace->GetOpenFileMenu(); open->isVisible())
    {
      commands << "openFileMenu";
      QTest::keyClick(open, Qt::Key_Escape);
    }
    std::string const where = std::to_string(c.kind) + "/" + std::to_string(c.subPage);
    // The window itself is not shown: the view's own state.
    EXPECT_EQ(!View().isHidden(), c.shown) << where;
    EXPECT_EQ(commands.join(','), QString::fromLatin1(c.command ? c.command : "")) << where;
    // Kind 0 has its page, shown or not.
    if (c.kind == EBackstageNew)
    {
      EXPECT_EQ(View().GetCurrentPage(), View().PageOfKind(EBackstageNew)) << where;
    }
    if (c.shown)
    {
      EXPECT_EQ(View().geometry(), View().parentWidget()->rect()) << where;
    }
  }
  // The last case left the view hidden: a toggle shows it, another hides it.
  View()._Toggle();
  EXPECT_FALSE(View().isHidden());
  View()._Toggle();
  EXPECT_TRUE(View().isHidden());
  TDocument::SetNameSelector(nullptr);
  InstallSaveAsDialogRunner(nullptr);
}

TEST_F(BackstageViewTest, StateKeepsFrameworkGroupAndSharedBrowserLayout)
{
  // Before any browser exists the layout read at start is written back; none, no "dsb".
  ASSERT_FALSE(IsSharedFileBrowserCreated());
  {
    QByteArray const empty = WrittenState(View());
    TTaggedInputStream in(ETaggedMode, empty, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup group(in, "Backstage");
    ASSERT_TRUE(group.Exists());
    EXPECT_TRUE(in.MoveDown("bas"));
    EXPECT_EQ(in.GetBinarySize("dsb"), 0);
  }
  g_sharedFileBrowserLayout = QByteArray("layout bytes");
  QByteArray const bytes = WrittenState(View());
  g_sharedFileBrowserLayout = QByteArray("other");
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    EXPECT_TRUE(View().RestoreState(in, 0, "Backstage", 0));
    EXPECT_EQ(g_sharedFileBrowserLayout, QByteArray("layout bytes"));
    // No group: false, nothing changed.
    EXPECT_FALSE(View().RestoreState(in, 0, "Elsewhere", 0));
    EXPECT_EQ(g_sharedFileBrowserLayout, QByteArray("layout bytes"));
  }

  // Once the browser exists its live layout is written, and a browser made later takes it back.
  g_sharedFileBrowserLayout.clear();
  TFileBrowser* const browser = GetSharedFileBrowser();
  browser->resize(900, 600);
  QList<QSplitter*> const splitters = browser->findChildren<QSplitter*>();
  ASSERT_FALSE(splitters.isEmpty());
  splitters.first()->setSizes({300, 600});
  QByteArray const live = browser->SaveLayout();
  QByteArray const withBrowser = WrittenState(View());
  QList<int> const sizes = splitters.first()->sizes();
  DeleteSharedFileBrowser();
  {
    TTaggedInputStream in(ETaggedMode, withBrowser, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    EXPECT_TRUE(View().RestoreState(in, 0, "Backstage", 0));
  }
  EXPECT_EQ(g_sharedFileBrowserLayout, live);
  TFileBrowser* const again = GetSharedFileBrowser();
  again->resize(900, 600);
  EXPECT_EQ(again->findChildren<QSplitter*>().first()->sizes(), sizes);
  DeleteSharedFileBrowser();
}

// Counts the paints of the widget it watches.
class TPaintCounter : public QObject
{
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

// The thumbnail follows the style signals of the active view's kind only: the shown backstage
// repaints for them.
TEST_F(BackstageViewTest, ThumbnailChecksFollowTheActiveViewKind)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const path = folder.filePath(QStringLiteral("look.wav"));
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", path, "trim", "0", "0.1"}),
            0);
  TDocument* const wave =
      OpenProperDocument(g_app->GetDocManager(), m_workspace, TFileName(path), TFilePlacement::DefaultValid(),
                         nullptr, nullptr, nullptr, EVisibilityNormal);
  ASSERT_NE(wave, nullptr);
  TView* const waveView = GetViewsOf(wave).value(0);
  ASSERT_NE(qobject_cast<TWaveView*>(waveView), nullptr);
  TMontage montage;
  TMontageView montageView(&montage);
  m_workspace->show();

  using TEmit = void (*)();
  struct TSignal
  {
    char const* name;
    TEmit emitIt;
    bool montage;
  } const signals_[] = {
      {"wave style switch", [] { emit g_waveSignaler.SignalPossibleStyleSwitch(); }, false},
      {"wave style", [] { emit GetWaveStyleSignals().SignalUpdatedWaveStyle(EChangeStyleIndex); }, false},
      {"wave style condition", [] { emit GetWaveStyleSignals().SignalUpdatedWaveStyleCondition(); }, false},
      {"montage style switch", [] { emit g_montageSignaler.SignalPossibleStyleSwitch(); }, true},
      {"montage colours", [] { emit StyleSignals().SignalUpdatedMontageColors(); }, true},
  };
  TPaintCounter counter;
  View().installEventFilter(&counter);
  // The queued refresh, the repaint it asks and the paint itself: a few rounds of the posted events.
  auto const settle = []
  {
    for (int round = 0; round < 4; ++round)
      QCoreApplication::processEvents();
  };
  TView* const views[] = {nullptr, waveView, &montageView};
  for (TSignal const& signal : signals_)
    for (TView* const view : views)
    {
      SetActiveView(view);
      View()._Show();
      settle();
      ASSERT_TRUE(View().isVisible());
      int const before = counter.paints;
      signal.emitIt();
      settle();
      bool const wanted = view && (signal.montage ? view == &montageView : view == waveView);
      EXPECT_EQ(counter.paints > before, wanted)
          << signal.name << " with " << (view ? view->metaObject()->className() : "no view");
    }
  View().removeEventFilter(&counter);
  SetActiveView(nullptr);
}

// A user's path through the audio file window's commands on a real X server (Xvfb, no GL): a sox-made
// stereo file with markers; zooms, the marker and region-edge walk, the selection extended and halved, cut,
// three pasted copies, a paste mix, an inserted file, a fade, a crossfade paste, swap, invert and reverse,
// each equal to what sox makes of the same file and each undone; the rulers' units, the undo purge's question
// and the saved selection. Every refresh leaves the document as it is. Screenshots of the selection menu and
// the dialogs stay in the working folder.
#include "source/waveeditor/support/EditFixture.h"
#include "support/PaneCommandFixture.h"

#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TMenu.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/ui/TZoomDialog.h"
#include "source/waveeditor/views/SelectionMenu.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/AudioFactorySettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace
{
TPlanar s_saved;

class PaneCommandsOnXvfb : public EditFixture
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    SetApplicationDocManager(&manager);
    ownFactories = !g_waveFactory;
    if (ownFactories)
      LoadAudioFactorySettings();
    CreateWaveColumnSpares();
  }
  void TearDown() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      return;
    g_waveDocumentHooks.userSelectsNameAndSave = nullptr;
    SetOpenFilesDialog(nullptr);
    view.reset();
    EditFixture::TearDown();
    for (TDocument* other : QList<TDocument*>(manager.GetDocuments()))
      delete other;
    DeleteCondemnedAudioFiles();
    if (ownFactories)
      SaveAudioFactorySettings();
    SetApplicationDocManager(nullptr);
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
  }

  // Runs the action; true when the pane has it.
  bool Run(char const* name) { return registry.GetAction(name) && registry.ExecuteAction(name); }
  // A refresh of every action changes nothing.
  void RefreshAll(TWave& document)
  {
    frame_t const length = document.GetLength();
    int const undo = document.GetUndoList().GetCount();
    frame_t const start = document.GetSelectionStart();
    frame_t const end = document.GetSelectionEnd();
    registry.UpdateAllActions();
    EXPECT_EQ(document.GetLength(), length);
    EXPECT_EQ(document.GetUndoList().GetCount(), undo);
    EXPECT_EQ(document.GetSelectionStart(), start);
    EXPECT_EQ(document.GetSelectionEnd(), end);
  }
  // Grabs the modal dialog as it opens, keeps its picture, then answers it.
  static void AnswerDialog(QString const& shot, std::function<void(QWidget*)> answer)
  {
    QTimer::singleShot(50,
                       [shot, answer]
                       {
                         QWidget* const dialog = QApplication::activeModalWidget();
                         ASSERT_TRUE(dialog) << shot.toStdString();
                         EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                         dialog->repaint();
                         QString const file = QDir::current().absoluteFilePath(shot);
                         EXPECT_TRUE(dialog->grab().save(file));
                         std::printf("screenshot: %s\n", qPrintable(file));
                         answer(dialog);
                       });
  }
  TDocManager manager;
  bool ownFactories = false;
  std::unique_ptr<TWaveView> view;
  TActionRegistry registry;
};
} // namespace

TEST_F(PaneCommandsOnXvfb, AUsersPathThroughTheCommands)
{
  constexpr int kFrames = 44100 * 20;
  QString const source = Synth("in.wav", {"synth", "20", "sine", "440", "sine", "1000", "vol", "0.25"}, 2);
  QString const other = Synth("other.wav", {"synth", "0.5", "square", "100", "vol", "0.25"}, 2);
  TWave& document = Open(source);
  InsertSorted(document.GetWaveMarkers(), new TMarker(44100, "one", QString(), 0, 0, 0));
  InsertSorted(document.GetWaveMarkers(), new TMarker(88200, "in", QString(), 11, 0, 0));
  InsertSorted(document.GetWaveMarkers(), new TMarker(132300, "out", QString(), 12, 0, 0));
  ASSERT_EQ(
      document.GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  TPlanar const original = DocumentSamples(document);
  view = std::make_unique<TWaveView>(&document);
  view->resize(1000, 600);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  TWaveControl* const pane = view->GetMainControl();
  for (int i = 0; i < 500 && !pane->IsInitialised(); ++i)
    QTest::qWait(10);
  ASSERT_TRUE(pane->IsInitialised());
  RegisterCommandSlots(registry, pane, view.get());
  TWaveScene* const scene = pane->GetScene();
  auto const visible = [scene] { return scene->GetLastVisibleFrame() - scene->GetFirstVisibleFrame() + 1; };
  auto const expectUndone = [&]
  {
    ASSERT_TRUE(document.UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
  };

  // Zooms: 10 s across the pane, the whole file with its margin, the selection with 5 % margins.
  RefreshAll(document);
  ASSERT_TRUE(Run("ActZoom_10SEC"));
  EXPECT_NEAR(double(visible()), 441000.0, 441000.0 / scene->width() * 2);
  ASSERT_TRUE(Run("ActZoomForOverview"));
  EXPECT_EQ(scene->GetFirstVisibleFrame(), 0);
  EXPECT_GE(scene->GetLastVisibleFrame(), kFrames - 1);
  document.SelectRange(44100, 88199, 3, false, false);
  ASSERT_TRUE(Run("ActZoomSelection"));
  EXPECT_LE(scene->GetFirstVisibleFrame(), 44100);
  EXPECT_GE(scene->GetLastVisibleFrame(), 88199);
  EXPECT_LE(visible(), 44100 * 12 / 10);
  // Walking the markers and region edges (a forward edge ends a region, a backward one starts it), then
  // extending the selection edge by edge from no selection and halving it (one frame above half).
  document.ClearSelection(false, BUserIntent);
  document.SetCursorPosition(0);
  struct TStep
  {
    char const* action;
    frame_t cursor, start, end;
  } const steps[] = {{"ActMoveCursorToNextMarker", 44100, -1, -1},
                     {"ActMoveCursorToNextRegionEdge", 132300, -1, -1},
                     {"ActMoveCursorToPrevRegionEdge", 88200, -1, -1},
                     {"ActMoveCursorToPrevMarker", 44100, -1, -1},
                     {"ActSelectWaveExtendTillNextEdge", 88200, 44100, 88199},
                     {"ActSelectWaveExtendTillNextEdge", 132300, 44100, 132299},
                     {"ActHalveWaveSelection", 132300, 44100, 88200}};
  for (TStep const& step : steps)
  {
    SCOPED_TRACE(step.action);
    ASSERT_TRUE(Run(step.action));
    EXPECT_EQ(document.GetCursorPosition(), step.cursor);
    if (step.start < 0)
    {
      EXPECT_FALSE(document.HasSelection());
    }
    else
    {
      EXPECT_EQ(document.GetSelection(), std::make_pair(step.start, step.end));
    }
    RefreshAll(document);
  }

  // The selection menu, kept as a picture and closed.
  QTimer::singleShot(100,
                     []
                     {
                       auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       ASSERT_TRUE(menu);
                       QString const file = QDir::current().absoluteFilePath("SelectionMenuOnXvfb.png");
                       EXPECT_TRUE(menu->grab().save(file));
                       std::printf("screenshot: %s\n", qPrintable(file));
                       EXPECT_EQ(menu->title(), "Audio Selection");
                       menu->close();
                     });
  {
    std::unique_ptr<TMenu> const menu(BuildSelectionMenu(registry, view.get()));
    menu->exec(scene->mapToGlobal(QPoint(200, 100)));
  }

  // Cut: equal to sox's file without those frames; undone.
  document.SelectRange(44100, 88199, 3, false, false);
  ASSERT_TRUE(Run("ActCutWave"));
  QString const head = Sox(source, "head.wav", {"trim", "0", "44100s"});
  QString const tail = Sox(source, "tail.wav", {"trim", "88200s"});
  QString const cut = SoxRaw({head, tail, "-b", "24", Path("cut.wav")});
  EXPECT_TRUE(SameSamples(DocumentSamples(document), FileSamples(cut)));
  RefreshAll(document);
  expectUndone();

  // Three copies of the cut second pasted at the cursor, asked in the dialog.
  document.ClearSelection(false, BUserIntent);
  document.SetCursorPosition(0);
  AnswerDialog("PasteMultipleCopiesOnXvfb.png",
               [](QWidget* dialog)
               {
                 for (QSpinBox* box : dialog->findChildren<QSpinBox*>())
                   box->setValue(3);
                 QMetaObject::invokeMethod(dialog, "accept");
               });
  ASSERT_TRUE(Run("ActPasteMultipleCopies"));
  QString const clip = Sox(source, "clip.wav", {"trim", "44100s", "44100s"});
  QString const copies = SoxRaw({clip, clip, clip, source, "-b", "24", Path("copies.wav")});
  EXPECT_TRUE(SameSamples(DocumentSamples(document), FileSamples(copies)));
  expectUndone();

  // The paste mix with the stored gains (1 and 1 unless the settings say otherwise) at the file start.
  document.SetCursorPosition(0);
  AnswerDialog("PasteMixOnXvfb.png", [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
  ASSERT_TRUE(Run("ActPasteMix"));
  QString const mixed = SoxRaw({"-m", "-v", "1", source, "-v", "1", clip, "-b", "24", Path("mixed.wav")});
  EXPECT_TRUE(SameSamples(DocumentSamples(document), FileSamples(mixed), false, 2.5e-7f));
  expectUndone();

  // A second file inserted at the end.
  SetOpenFilesDialog([other](QWidget*, QString const&, QString const&, QString const&, bool)
                     { return QStringList{other}; });
  ASSERT_TRUE(Run("ActInsertWaveAtEnd"));
  QString const joined = SoxRaw({source, other, "-b", "24", Path("joined.wav")});
  EXPECT_TRUE(SameSamples(DocumentSamples(document), FileSamples(joined)));
  expectUndone();

  // A linear fade in over the first second, as sox fades it.
  document.SelectRange(0, 44099, 3, false, false);
  ASSERT_TRUE(Run("ActFadeInLinear"));
  QString const faded = Sox(source, "faded.wav", {"fade", "t", "44100s"});
  EXPECT_TRUE(SameSamples(DocumentSamples(document), FileSamples(faded), false, 2.5e-7f));
  expectUndone();

  // A crossfade paste of the copied second over a selection: the length stays, the audio changes.
  document.SelectRange(441000, 485099, 3, false, false);
  ASSERT_TRUE(Run("ActXFadeLinear"));
  EXPECT_EQ(document.GetLength(), kFrames);
  EXPECT_FALSE(SameSamples(DocumentSamples(document), original));
  expectUndone();

  // Swap, invert and reverse over the whole file.
  struct TWhole
  {
    char const* action;
    QStringList effects;
  } const wholes[] = {{"ActSwapChannels", {"remix", "2", "1"}},
                      {"ActInvertPhase", {"vol", "-1"}},
                      {"ActReverseWave", {"reverse"}}};
  for (TWhole const& whole : wholes)
  {
    SCOPED_TRACE(whole.action);
    document.ClearSelection(false, BUserIntent);
    ASSERT_TRUE(Run(whole.action));
    QString const expected = Sox(source, QString(whole.action) + ".wav", whole.effects);
    // By value: an inverted zero is -0.
    EXPECT_TRUE(SameSamples(DocumentSamples(document), FileSamples(expected), false));
    RefreshAll(document);
    expectUndone();
  }

  // The rulers in samples and 16-bit values.
  ASSERT_TRUE(Run("ActTimeRulerSamples"));
  EXPECT_EQ(scene->GetRulerFormat().unit, 3);
  ASSERT_TRUE(Run("ActLevelRuler16bit"));
  EXPECT_EQ(pane->GetLevelRuler()->GetUnit(), 3);

  // The zoom dialog, kept as a picture and cancelled: nothing changes.
  frame_t const first = scene->GetFirstVisibleFrame();
  AnswerDialog("ZoomOnXvfb.png", [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
  ASSERT_TRUE(Run("ActZoomCustom"));
  EXPECT_EQ(scene->GetFirstVisibleFrame(), first);
  // Accepted with 20 samples a pixel: the pane shows that zoom.
  AnswerDialog("ZoomAcceptedOnXvfb.png",
               [](QWidget* widget)
               {
                 auto* const dialog = qobject_cast<TZoomDialog*>(widget);
                 ASSERT_TRUE(dialog);
                 dialog->m_zoomSamplesPerPixel->click();
                 dialog->m_zoomFactor->SetInitValue(20);
                 dialog->accept();
               });
  ASSERT_TRUE(Run("ActZoomCustom"));
  EXPECT_EQ(scene->GetZoom().m_factor, 20);

  // The undo purge asks its question and clears the history.
  document.SelectRange(0, 999, 3, false, false);
  ASSERT_TRUE(Run("ActFastMute"));
  s_messages.clear();
  ASSERT_TRUE(Run("ActPurgeUndo"));
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].startsWith("Number of Undo Stages: 1\nNumber of Redo Stages: 0\n"));
  EXPECT_TRUE(s_messages[0].endsWith(
      "\n\nAre you sure you want to make this memory available and lose the current Undo/Redo stages?"));
  EXPECT_TRUE(document.GetUndoList().IsEmpty());

  // The selection saved: what the save is given is the selection, and no document stays behind.
  s_saved.clear();
  g_waveDocumentHooks.userSelectsNameAndSave = [](TWave& copy, QObject*, bool, int)
  {
    s_saved = DocumentSamples(copy);
    return 2;
  };
  document.SelectRange(44100, 88199, 3, false, false);
  ASSERT_TRUE(Run("ActSaveSelection"));
  QString const expectedSelection = Sox(source, "selection.wav", {"trim", "44100s", "44100s"});
  EXPECT_TRUE(SameSamples(s_saved, FileSamples(expectedSelection)));
  for (TDocument* made : manager.GetDocuments())
  {
    if (made != g_audioClipboard)
    {
      EXPECT_EQ(made, &document) << made->GetTitle().toStdString();
    }
  }

  view->repaint();
  QString const shot = QDir::current().absoluteFilePath("PaneCommandsOnXvfb.png");
  EXPECT_TRUE(view->grab().save(shot));
  std::printf("screenshot: %s\n", qPrintable(shot));
}

// An audio file saved in the real main window (offscreen) with the window's own Save command: the
// document's saved and new-name signals reach the window's registry, which re-evaluates the commands
// that follow the saved state at once, without any other event.
#include "platform/ambrel/DocumentRenaming.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class DocumentSavedActions : public ::testing::Test
{
protected:
  void SetUp() override
  {
    path = folder.filePath(fileName);
    ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                        "1", "sine", "440"}),
              0);
    ASSERT_TRUE(harness.IsShown());
    document = OpenWaveInFront(harness, path);
    ASSERT_NE(document, nullptr);
  }

  TActionRegistry& Registry() const { return harness.Window().GetActionRegistry(); }
  bool Enabled(char const* command) const
  {
    QAction* const action = Registry().GetAction(command);
    return action && action->isEnabled();
  }

  // The window's own command, as its menu entry or button runs it: false when it is off.
  bool Run(char const* command) const { return Registry().TriggerAction(command); }

  // Save by the window's command: the document tells it was saved once, which runs the rows the
  // window's registry keeps for that signal.
  void SaveWithTheWindow()
  {
    QSignalSpy saved(document, &TDocument::SignalSaved);
    TMessageRecorder recorder(EAnswerYes);
    ASSERT_TRUE(Run("ActSave"));
    EXPECT_EQ(saved.count(), 1) << recorder.texts.join(" | ").toStdString();
  }

  // The start selected, as a drag over the pane does, and cut by the window's command: a change of
  // the audio with an undo step.
  void CutTheStart()
  {
    document->ClearSelection(false, BUserIntent);
    document->ExtendSelectionFrom(0);
    document->ExtendSelectionTo(999);
    ASSERT_TRUE(document->HasSelection());
    ASSERT_TRUE(Run("ActCutWave"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return document->IsChanged(); }));
  }

  char const* fileName = "tone.wav";
  QTemporaryDir folder;
  QString path;
  TMainWindowHarness harness;
  TWave* document = nullptr;
};

// An AIFF file keeps its markers beside it: a change of the markers alone saves only them.
class DocumentSavedMarkers : public DocumentSavedActions
{
protected:
  DocumentSavedMarkers() { fileName = "tone.aif"; }
};
} // namespace

TEST_F(DocumentSavedActions, SaveIsReEvaluatedRightAfterTheSaveAndAfterTheNextEdit)
{
  ASSERT_NO_FATAL_FAILURE(CutTheStart());
  ASSERT_TRUE(Enabled("ActSave"));
  QSignalSpy renamed(document, &TDocument::SignalNewFileName);
  ASSERT_NO_FATAL_FAILURE(SaveWithTheWindow());
  // Checked before any event runs: only the signals of the save can have updated the commands.
  EXPECT_FALSE(document->IsChanged());
  EXPECT_FALSE(Enabled("ActSave"));
  EXPECT_EQ(renamed.count(), 0);

  ASSERT_NO_FATAL_FAILURE(CutTheStart());
  EXPECT_TRUE(Enabled("ActSave"));
}

TEST_F(DocumentSavedMarkers, AMarkerOnlySaveEndsTheHistoryAndItsCommandsFollow)
{
  ASSERT_TRUE(Run("ActInsertGenericMarker"));
  ASSERT_TRUE(Registry().UpdateAction("ActUndo") && Enabled("ActUndo"));
  ASSERT_TRUE(Enabled("ActSave"));
  QSignalSpy titles(document, &TDocument::SignalViewTitles);
  ASSERT_NO_FATAL_FAILURE(SaveWithTheWindow());
  // The tab loses its changed mark.
  EXPECT_GE(titles.count(), 1);
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
  EXPECT_TRUE(QFile::exists(folder.filePath("tone.mrk")));
  EXPECT_FALSE(document->IsModified());
  EXPECT_FALSE(Enabled("ActUndo"));
  EXPECT_FALSE(Enabled("ActSave"));
}

TEST_F(DocumentSavedActions, ARenameTellsTheNewNameOnce)
{
  QSignalSpy renamed(document, &TDocument::SignalNewFileName);
  QString const target = folder.filePath("renamed.wav");
  TMessageRecorder recorder(EAnswerYes);
  ASSERT_TRUE(RenameAttempt(document, TFileName(target))) << recorder.texts.join(" | ").toStdString();
  EXPECT_EQ(renamed.count(), 1);
  EXPECT_EQ(document->GetFileName(0).qString(), target);
  EXPECT_TRUE(QFile::exists(target));
}

// Every command the saved signal re-evaluates shows the state the save gave it as soon as the signal's
// rows ran: looked at from a slot connected after the window's registry took the document's rows, so
// called right after them in the same emission, before the save goes on to its other signals and
// before any event. A marker-only save ends the history, so every command that was on goes off; each
// shows then what it gives when asked again, and still does once the save returned.
TEST_F(DocumentSavedMarkers, EveryCommandOfTheSavedSignalShowsItsNewStateAtOnce)
{
  char const* const commands[] = {"ActUndo",  "ActUndo2", "ActRedo",
                                  "ActRedo2", "ActSave",  "ActRevertToSavedDoc"};
  // Two markers, the second taken back: steps to undo and to redo.
  ASSERT_TRUE(Run("ActInsertGenericMarker"));
  document->SetCursor(2000, BUserIntent);
  ASSERT_TRUE(Run("ActInsertGenericMarker"));
  ASSERT_TRUE(Registry().UpdateAction("ActUndo") && Run("ActUndo"));
  for (char const* command : commands)
    ASSERT_TRUE(Registry().UpdateAction(command)) << command;
  for (char const* command : commands)
    ASSERT_TRUE(Enabled(command)) << command;
  std::map<std::string, bool> atSignal;
  QMetaObject::Connection const watch = QObject::connect(document, &TDocument::SignalSaved,
                                                         [&]
                                                         {
                                                           for (char const* command : commands)
                                                             atSignal[command] = Enabled(command);
                                                         });
  ASSERT_NO_FATAL_FAILURE(SaveWithTheWindow());
  QObject::disconnect(watch);
  for (char const* command : commands)
  {
    ASSERT_EQ(atSignal.count(command), 1u) << command;
    EXPECT_FALSE(atSignal[command]) << command << " as the saved signal left it";
    bool const shown = Enabled(command);
    EXPECT_FALSE(shown) << command;
    Registry().UpdateAction(command);
    EXPECT_EQ(shown, Enabled(command)) << command;
  }
}

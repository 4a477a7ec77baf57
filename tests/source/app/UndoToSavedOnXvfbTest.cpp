// An audio file undone to the state it was opened or saved in reads unchanged, on a real X server (run
// by the test "UndoToSavedOnXvfb" under xvfb-run, without GL): a WAV made by sox is cut, undone,
// redone, saved and cut again by the program's keys; after each key its tab, Save and the document
// say whether it differs from the file, and closing it unchanged asks nothing. With undo off a cut
// keeps the file changed until it is saved; sox reads what was saved. With nothing changed, Ctrl+Q
// quits without a question. Skipped on other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TView.h"
#include "source/app/TVarneloApplication.h"
#include "source/documents/TWave.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace
{
// What the user does (a command by its key), then whether the file reads changed afterwards.
struct TUndoStep
{
  char const* command;
  bool changed;
};

class UndoToSavedOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(m_folder.isValid());
    m_path = m_folder.filePath("take.wav");
    ASSERT_EQ(QProcess::execute(
                  "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", m_path, "synth", "2", "sine", "440"}),
              0);
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }
  void TearDown() override { m_harness.reset(); }

  TWave* Open()
  {
    if (!m_harness->OpenFiles({m_path}))
      return nullptr;
    return qobject_cast<TWave*>(GetActiveDocument());
  }

  // Runs the steps by the commands' keys; after each, the tab, Save and the document give the verdict.
  void Run(TWave* wave, std::initializer_list<TUndoStep> steps)
  {
    QAction* const save = m_harness->Window().GetActionRegistry().GetAction("ActSave");
    ASSERT_TRUE(save);
    for (TUndoStep const& step : steps)
    {
      SCOPED_TRACE(step.command);
      QByteArray const command(step.command);
      if (command == "ActCutWave")
      {
        m_harness->Press(Qt::Key_Home);
        m_harness->Press(Qt::Key_PageDown, Qt::ShiftModifier);
      }
      frame_t const before = wave->GetLength();
      ASSERT_TRUE(m_harness->PressKeyOf(step.command));
      // An edit, undo or redo is done once the length moved; a save once the file matches.
      ASSERT_TRUE(TMainWindowHarness::WaitFor(
          [&]
          {
            return wave->GetProcessingCount() == 0 && wave->IsChanged() == step.changed &&
                   (command == "ActSave" || wave->GetLength() != before);
          }))
          << "changed " << wave->IsChanged() << ", length " << wave->GetLength();
      QString const tab = step.changed ? QStringLiteral("take.wav*") : QStringLiteral("take.wav");
      EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return m_harness->IsTabInFront(tab); }));
      EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return save->isEnabled() == step.changed; }));
      EXPECT_EQ(wave->IsModified(), step.changed);
    }
  }

  QTemporaryDir m_folder;
  QString m_path;
  std::unique_ptr<TMainWindowHarness> m_harness;
};
} // namespace

TEST_F(UndoToSavedOnXvfb, TheSavedUndoPositionReadsUnchanged)
{
  // Opened, cut, undone: as opened, and closing asks nothing.
  {
    QPointer<TWave> const wave = Open();
    ASSERT_TRUE(wave);
    Run(wave, {{"ActCutWave", true}, {"ActUndo", false}, {"ActRedo", true}, {"ActUndo", false}});
    TMessageRecorder answer(EAnswerCancel);
    ASSERT_TRUE(m_harness->PressKeyOf("ActCloseWindow"));
    EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !wave; }));
    EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(" | ").toStdString();
  }

  // Saved after a cut: one more cut undone is the saved state; redone, one step off, it is changed.
  QPointer<TWave> const wave = Open();
  ASSERT_TRUE(wave);
  Run(wave, {{"ActCutWave", true},
             {"ActSave", false},
             {"ActCutWave", true},
             {"ActUndo", false},
             {"ActRedo", true},
             {"ActUndo", false}});
  frame_t const saved = wave->GetLength();
  EXPECT_EQ(Soxi("-s", m_path), QString::number(saved));
  TMainWindowHarness::Screenshot("UndoToSavedOnXvfb.png");

  // Undo off: the cut has no step of its own, and the file reads changed until it is saved.
  wave->SetMaxNumOfUndoMementos(0);
  Run(wave, {{"ActCutWave", true}, {"ActSave", false}});
  EXPECT_LT(wave->GetLength(), saved);
  EXPECT_EQ(Soxi("-s", m_path), QString::number(wave->GetLength()));

  // Nothing differs from its file: Ctrl+Q quits without a question.
  TMessageRecorder answer(EAnswerCancel);
  ASSERT_TRUE(m_harness->PressKeyOf("ActExitApp"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return g_varneloApplication->IsQuitting(); }));
  EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(" | ").toStdString();
}

// Closing a changed audio file through the real main window asks first (run by "CloseQuestionOnXvfb"
// under xvfb-run, without GL), with a WAV made by sox: the file is cut by the program's key and closed
// by its close key; the question is answered No, Cancel and Yes in turn, and sox judges what is on
// disk after each. The screenshot CloseQuestionOnXvfb.png is kept. Skipped on other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TProject.h"
#include "source/documents/TWave.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{
class CloseQuestionOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(m_folder.isValid());
    m_path = m_folder.filePath("take.wav");
    ASSERT_EQ(QProcess::execute(
                  "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", m_path, "synth", "1", "sine", "440"}),
              0);
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }
  void TearDown() override { m_harness.reset(); }

  // The file open and cut from its start by the user's keys; answers the document.
  TWave* OpenAndCut()
  {
    if (!m_harness->OpenFiles({m_path}))
      return nullptr;
    auto* const wave = qobject_cast<TWave*>(GetActiveDocument());
    if (!wave)
      return nullptr;
    m_harness->Press(Qt::Key_Home);
    m_harness->Press(Qt::Key_PageDown, Qt::ShiftModifier);
    if (!m_harness->PressKeyOf("ActCutWave"))
      return nullptr;
    // The cut builds the peaks again; while they are built the file is busy and cannot close, so the
    // user waits for the waveform, as under a loaded machine a test must too.
    return TMainWindowHarness::WaitFor([&] { return wave->IsChanged() && wave->GetProcessingCount() == 0; })
               ? wave
               : nullptr;
  }

  QTemporaryDir m_folder;
  QString m_path;
  std::unique_ptr<TMainWindowHarness> m_harness;
};
} // namespace

TEST_F(CloseQuestionOnXvfb, NoDiscardsCancelKeepsYesSaves)
{
  QFile original(m_path);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QByteArray const bytes = original.readAll();
  original.close();
  QString const question =
      QStringLiteral("\"take.wav\"\nDo you want to save this Audio File before closing it?");

  // No: the file closes and the disk keeps what it had.
  {
    QPointer<TWave> const wave = OpenAndCut();
    ASSERT_TRUE(wave);
    TMessageRecorder answer(EAnswerNo);
    ASSERT_TRUE(m_harness->PressKeyOf("ActCloseWindow"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !wave; }));
    ASSERT_EQ(answer.texts, QStringList{question});
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
  }
  // Cancel: the file stays open and changed.
  QPointer<TWave> const wave = OpenAndCut();
  ASSERT_TRUE(wave);
  frame_t const length = wave->GetLength();
  ASSERT_LT(length, 44100);
  {
    TMessageRecorder answer(EAnswerCancel);
    ASSERT_TRUE(m_harness->PressKeyOf("ActCloseWindow"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return answer.texts.size() == 1; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(wave);
    EXPECT_TRUE(wave->IsChanged());
    EXPECT_EQ(answer.texts, QStringList{question});
  }
  TMainWindowHarness::Screenshot("CloseQuestionOnXvfb.png");
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave && wave->GetProcessingCount() == 0; }));
  // Yes: saved, then closed; sox reads the shorter file.
  {
    TMessageRecorder answer(EAnswerYes);
    ASSERT_TRUE(m_harness->PressKeyOf("ActCloseWindow"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !wave; }));
    EXPECT_EQ(answer.texts, QStringList{question});
  }
  EXPECT_EQ(Soxi("-s", m_path), QString::number(length));
}

// Quitting asks every changed document first, on a real X server (run by the tests
// "QuitQuestion*OnXvfb" under xvfb-run, without GL; quitting is for good, so each quitting row runs in
// a process of its own). The user has a WAV made by sox cut by the program's keys, a saved montage
// with a clip added and an untitled montage with a clip; the program is quit with Ctrl+Q, File > Exit
// or a second launch "varnelo --quit" handed over to it. Cancel keeps the program and every change; No
// quits and leaves every file as it was (md5); Yes writes them (sox reads the shorter WAV) and the
// untitled montage gets its Save As. A Save As into a shut folder keeps the program running, and so
// does the end of the desktop session when no question may be asked. Skipped on other platforms.
#include "core/files/TFileNameList.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSingleInstance.h"
#include "source/app/TVarneloApplication.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/IsolatedPluginScan.h"
#include "support/MainWindowHarness.h"
#include "support/ShutFolder.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{
enum EQuitPath
{
  ECtrlQ,
  EFileExit,
  ESecondLaunch
};

QByteArray Md5(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                        : QByteArray();
}

class QuitQuestionOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(m_folder.isValid());
    m_wave = m_folder.filePath("take.wav");
    m_montage = m_folder.filePath("road.mon");
    m_untitledTarget = m_folder.filePath("new.mon");
    ASSERT_EQ(QProcess::execute(
                  "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", m_wave, "synth", "1", "sine", "440"}),
              0);
    ASSERT_TRUE(QDir().mkpath(m_folder.filePath("clips")));
    ASSERT_EQ(TMainWindowHarness::SoxSines(m_folder.filePath("clips"), {"clip.wav"}, 2, 1).size(), 1);
    m_clip = m_folder.filePath("clips/clip.wav");
    ASSERT_TRUE(TMainWindowHarness::SaveTwoTrackMontage(m_montage, "road"));
    m_waveMd5 = Md5(m_wave);
    m_montageMd5 = Md5(m_montage);

    // Save As of the untitled montage: the file dialog answers the name the user types.
    m_runnerSet = true;
    m_previousRunner = TFileSelector::SetDialogRunner(
        [this](QWidget*, QString const&, QString const&, QString const&, int mode, bool)
        {
          ++m_saveAsShown;
          return mode == 1 ? QStringList{m_untitledTarget} : QStringList();
        });

    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
    ASSERT_TRUE(m_harness->OpenFiles({m_wave}));
    m_waveDocument = qobject_cast<TWave*>(GetActiveDocument());
    ASSERT_TRUE(m_waveDocument);
    m_harness->Press(Qt::Key_Home);
    m_harness->Press(Qt::Key_PageDown, Qt::ShiftModifier);
    ASSERT_TRUE(m_harness->PressKeyOf("ActCutWave"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return m_waveDocument->IsChanged() && m_waveDocument->GetProcessingCount() == 0; }));
    m_cutLength = m_waveDocument->GetLength();
    ASSERT_LT(m_cutLength, 44100);

    TFileNameList files;
    files.Append(new TFileName(m_clip));
    ASSERT_TRUE(m_harness->OpenFiles({m_montage}, false));
    m_montageDocument = TMainWindowHarness::LastDocumentOf<TMontage>();
    ASSERT_TRUE(m_montageDocument && m_montageDocument->HasUserFileName());
    ASSERT_TRUE(m_montageDocument->AddFilesAt(files, 0, 0, 0));
    TFileNameList const none;
    m_untitled = CreateMontageFromFiles(&none, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(),
                                        QString());
    ASSERT_TRUE(m_untitled && !m_untitled->HasUserFileName());
    ASSERT_TRUE(m_untitled->AddFilesAt(files, 0, 0, 0));
    ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
    ASSERT_TRUE(AllChanged());
    ASSERT_TRUE(m_harness->Activate());
  }

  void TearDown() override
  {
    m_harness.reset();
    if (m_runnerSet)
      TFileSelector::SetDialogRunner(m_previousRunner);
  }

  bool AllChanged() const
  {
    return m_waveDocument && m_waveDocument->IsChanged() && m_montageDocument &&
           m_montageDocument->IsChanged() && m_untitled && m_untitled->IsChanged();
  }

  // The user asks the program to quit along the path; true once the path was taken (the question, if
  // any, answered by the recorder on the way).
  bool Quit(EQuitPath path)
  {
    TMainWorkspace& window = m_harness->Window();
    QAction* const exit = window.GetActionRegistry().GetAction("ActExitApp");
    if (!exit)
      return false;
    switch (path)
    {
    case ECtrlQ:
      return exit->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Q) && m_harness->PressKeyOf("ActExitApp");
    case EFileExit:
    {
      QMenuBar* const bar = window.menuBar();
      QAction* file = nullptr;
      for (QAction* const action : bar->actions())
        if (action->text() == QLatin1String("File"))
          file = action;
      if (!file || !TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(bar); }))
        return false;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
      QMenu* const menu = file->menu();
      if (!menu || !TMainWindowHarness::WaitFor([&] { return menu->isVisible(); }) ||
          !menu->actions().contains(exit))
        return false;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
      return true;
    }
    case ESecondLaunch:
      return LaunchSecondInstance({"--quit"});
    }
    return false;
  }

  // "varnelo <arguments>" started by the user while this program runs: it finds this instance's
  // channel, hands its command line over and ends.
  bool LaunchSecondInstance(QStringList const& arguments)
  {
    if (!m_channel.isValid())
      return false;
    QString const runtime = m_channel.filePath("runtime");
    if (!QDir(runtime).exists())
    {
      // The channel of the running instance, under the runtime folder the second launch uses too; the
      // program's own instance name leads to it.
      QDir().mkpath(runtime);
      QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
      TSingleInstance& instance = g_app->GetSingleInstance();
      if (instance.IsRunning() || !instance.IsListening())
        return false;
      if (!QFile::link(instance.GetSocketPath(),
                       QFileInfo(instance.GetSocketPath()).dir().filePath("VarneloBavo-3.socket")))
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (char const* name : {"DISPLAY", "WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE"})
      environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", m_channel.filePath("config"));
    WriteProgramPluginSettingsWithoutSharedFolders(m_channel.filePath("config/varnelo"));
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("LSAN_OPTIONS", "print_suppressions=0");
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VARNELO_PROGRAM_PATH), arguments);
    // This program takes the message only while its events run.
    bool const ended = TMainWindowHarness::WaitFor([&] { return second.state() == QProcess::NotRunning; });
    if (!ended)
    {
      second.kill();
      second.waitForFinished();
    }
    return ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
  }

  QTemporaryDir m_folder;
  QTemporaryDir m_channel;
  QString m_wave;
  QString m_montage;
  QString m_clip;
  QString m_untitledTarget;
  QByteArray m_waveMd5;
  QByteArray m_montageMd5;
  frame_t m_cutLength = 0;
  int m_saveAsShown = 0;
  bool m_runnerSet = false;
  TFileSelector::TDialogRunner m_previousRunner;
  std::unique_ptr<TMainWindowHarness> m_harness;
  QPointer<TWave> m_waveDocument;
  QPointer<TMontage> m_montageDocument;
  QPointer<TMontage> m_untitled;
};

struct TQuitRow
{
  char const* name;
  EQuitPath path;
  int answer;
};

class QuitQuestionRow : public QuitQuestionOnXvfb, public ::testing::WithParamInterface<TQuitRow>
{
};
} // namespace

// Cancel on each path, then the session's end without a question allowed, then Yes with the untitled
// montage's Save As into a shut folder: the program runs on through all of them.
TEST_F(QuitQuestionOnXvfb, CancelSessionEndAndAFailedSaveKeepTheProgramRunning)
{
  for (EQuitPath const path : {ECtrlQ, EFileExit, ESecondLaunch})
  {
    SCOPED_TRACE(int(path));
    TMessageRecorder answer(EAnswerCancel);
    ASSERT_TRUE(Quit(path));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return answer.texts.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.texts.size(), 1) << "the first refusal ends the asking";
    EXPECT_FALSE(g_varneloApplication->IsQuitting());
    EXPECT_TRUE(m_harness->Window().isVisible());
    EXPECT_TRUE(AllChanged());
    EXPECT_EQ(Md5(m_wave), m_waveMd5);
    EXPECT_EQ(Md5(m_montage), m_montageMd5);
    EXPECT_EQ(m_saveAsShown, 0);
  }
  TMainWindowHarness::Screenshot("QuitQuestionCancelOnXvfb.png");

  // The desktop session ends: the session manager of this display allows no question, so the program
  // asks it to stop the ending, writes nothing and runs on.
  {
    auto* const session = qApp->findChild<QSessionManager*>();
    ASSERT_TRUE(session);
    ASSERT_FALSE(session->allowsInteraction());
    TMessageRecorder answer(EAnswerYes);
    emit qApp->commitDataRequest(*session);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answer.texts.isEmpty());
    EXPECT_FALSE(g_varneloApplication->IsQuitting());
    EXPECT_TRUE(AllChanged());
    EXPECT_EQ(Md5(m_wave), m_waveMd5);
  }

  // Yes, with the untitled montage's name in a folder nothing may be written to: its save fails and
  // the program keeps running with it.
  QString const shut = m_folder.filePath("shut");
  ASSERT_TRUE(QDir().mkpath(shut));
  m_untitledTarget = QDir(shut).filePath("new.mon");
  TShutFolder const closed{TFileName(shut)};
  ASSERT_TRUE(closed.IsShut());
  {
    TMessageRecorder answer(EAnswerYes);
    ASSERT_TRUE(Quit(ECtrlQ));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return m_saveAsShown == 1; }));
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(g_varneloApplication->IsQuitting());
  EXPECT_TRUE(m_harness->Window().isVisible());
  ASSERT_TRUE(m_untitled);
  EXPECT_TRUE(m_untitled->IsChanged());
  EXPECT_FALSE(QFileInfo::exists(m_untitledTarget));
}

// One quit per process: No leaves every file as it was, Yes writes every document.
TEST_P(QuitQuestionRow, EveryChangedDocumentIsAsked)
{
  TQuitRow const row = GetParam();
  TMessageRecorder answer(row.answer);
  ASSERT_TRUE(Quit(row.path));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_varneloApplication->IsQuitting(); }))
      << answer.texts.join(" | ").toStdString();
  QStringList questions;
  for (QString const& text : answer.texts)
    if (text.contains("Do you want to save"))
      questions << text;
  EXPECT_EQ(questions.size(), 3) << answer.texts.join(" | ").toStdString();
  EXPECT_TRUE(questions.contains("\"take.wav\"\nDo you want to save this Audio File before closing it?"))
      << questions.join(" | ").toStdString();
  if (row.answer == EAnswerNo)
  {
    EXPECT_EQ(Md5(m_wave), m_waveMd5);
    EXPECT_EQ(Md5(m_montage), m_montageMd5);
    EXPECT_EQ(m_saveAsShown, 0);
    EXPECT_FALSE(QFileInfo::exists(m_untitledTarget));
    return;
  }
  EXPECT_EQ(Soxi("-s", m_wave), QString::number(m_cutLength));
  EXPECT_NE(Md5(m_montage), m_montageMd5);
  EXPECT_EQ(m_saveAsShown, 1);
  EXPECT_TRUE(QFileInfo(m_untitledTarget).size() > 0);
  EXPECT_FALSE(m_waveDocument->IsChanged());
  EXPECT_FALSE(m_montageDocument->IsChanged());
  EXPECT_FALSE(m_untitled->IsChanged());
}

INSTANTIATE_TEST_SUITE_P(Quit, QuitQuestionRow,
                         ::testing::Values(TQuitRow{"CtrlQNo", ECtrlQ, EAnswerNo},
                                           TQuitRow{"CtrlQYes", ECtrlQ, EAnswerYes},
                                           TQuitRow{"FileExitNo", EFileExit, EAnswerNo},
                                           TQuitRow{"FileExitYes", EFileExit, EAnswerYes},
                                           TQuitRow{"SecondLaunchNo", ESecondLaunch, EAnswerNo},
                                           TQuitRow{"SecondLaunchYes", ESecondLaunch, EAnswerYes}),
                         [](::testing::TestParamInfo<TQuitRow> const& info) { return info.param.name; });

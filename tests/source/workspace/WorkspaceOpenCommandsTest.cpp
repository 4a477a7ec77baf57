// The main window's commands that open named files: a file the command carries opens as its kind's
// document (an open one comes forward), a missing one is named, and without a file the user chooses
// in the kind's open dialog; kinds without a factory do nothing. The montage of the open audio files
// the user picks.
#include "source/workspace/TMainWorkspace.h"

#include "backstage/BackstageFixture.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TProjectFilesDialog.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/TAudioFile.h"
#include "source/devices/KestroEngine.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/WorkspaceApplication.h"
#include "support/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace
{
// A main window over two sox-made audio files and a text file, with the open dialog recorded.
class WorkspaceOpenCommandsTest : public BackstageTest
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    for (char const* name : {"a.wav", "b.wav"})
      EXPECT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16",
                                          s_folder->filePath(QString::fromUtf8(name)), "trim", "0", "0.1"}),
                0);
    QFile text(s_folder->filePath(QStringLiteral("notes.txt")));
    EXPECT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not audio");
  }
  static void TearDownTestSuite()
  {
    delete s_folder;
    s_folder = nullptr;
  }
  void SetUp() override
  {
    m_history = TFileHistorian::ExtractSubSet(EFileHistoryRecent, 1);
    for (TFileGroup const* group : GetProject().GetFileGroups())
      m_groups << group->GetKey();
    m_activeGroup = GetProject().GetActiveFileGroupKey();
    BackstageTest::SetUp();
    m_workspace->GetActionRegistry().ConnectActions();
    SetOpenFilesDialog(
        [this](QWidget*, QString const&, QString const&, QString const& filter, bool several)
        {
          // The kind's own filter comes first, by its labels.
          m_asked << (filter.startsWith(DialogFilterText(WaveOpenFilterText()))
                          ? QStringLiteral("audio files")
                          : filter) +
                         (several ? " several" : "");
          return m_chosen;
        });
  }
  void TearDown() override
  {
    SetActiveView(nullptr);
    g_waveSignaler.ActivateView(nullptr);
    BackstageTest::TearDown();
    for (TFileGroup const* group : GetProject().GetFileGroups())
      if (!m_groups.contains(group->GetKey()))
        GetProject().RemoveFileGroup(group->GetKey());
    GetProject().SetActiveFileGroup(m_activeGroup);
    TFileHistorian::UpdateList(EFileHistoryRecent, m_history, 1);
  }
  TActionRegistry& Registry() { return m_workspace->GetActionRegistry(); }
  static QString Path(char const* name) { return s_folder->filePath(QString::fromUtf8(name)); }
  // The project's documents by file name, and the file of the active view; "-" for none.
  static QString Documents()
  {
    QStringList names;
    for (TDocument* const document : GetProject().GetDocuments())
      names << QFileInfo(document->GetFileName().qString()).fileName();
    return names.isEmpty() ? QStringLiteral("-") : names.join(' ');
  }
  static QList<TMontage*> Montages()
  {
    QList<TMontage*> montages;
    for (TDocument* const document : GetProject().GetDocuments())
      if (auto* const montage = qobject_cast<TMontage*>(document))
        montages << montage;
    return montages;
  }
  static QString Active()
  {
    TView* const view = GetActiveView();
    return view && view->GetDocument() ? QFileInfo(view->GetDocument()->GetFileName().qString()).fileName()
                                       : QStringLiteral("-");
  }

  static inline QTemporaryDir* s_folder = nullptr;
  QVector<TLruFile> m_history;
  QList<QUuid> m_groups;
  QUuid m_activeGroup;
  QStringList m_chosen;
  QStringList m_asked;
};
} // namespace

TEST_F(WorkspaceOpenCommandsTest, NamedFilesOpenOnceMissingOnesAreNamedAndPlainCommandsAsk)
{
  struct TCase
  {
    QByteArray action;
    QStringList chosen;    // the open dialog's answer
    char const* asked;     // the filter the dialog was asked with, "" for none
    char const* message;   // a part of the one message shown, "" for none
    char const* documents; // the project's documents afterwards
    char const* active;    // the file of the active view afterwards
  };
  QByteArray const wave = "ActOpenSpecifiedWave";
  TCase const cases[] = {
      {CreateArgumentedKeyName(wave, Path("a.wav")), {}, "", "", "a.wav", "a.wav"},
      {CreateArgumentedKeyName(wave, Path("b.wav")), {}, "", "", "a.wav b.wav", "b.wav"},
      // Open already: it comes forward, no second document.
      {CreateArgumentedKeyName(wave, Path("a.wav")), {}, "", "", "a.wav b.wav", "a.wav"},
      {CreateArgumentedKeyName(wave, Path("gone.wav")), {}, "", "cannot be found", "a.wav b.wav", "a.wav"},
      {CreateArgumentedKeyName(wave, s_folder->path()), {}, "", "cannot be found", "a.wav b.wav", "a.wav"},
      {CreateArgumentedKeyName(wave, Path("notes.txt")),
       {},
       "",
       "cannot be opened as Wave",
       "a.wav b.wav",
       "a.wav"},
      // Without a file the user chooses among audio files; cancelled, nothing changes.
      {wave, {}, "audio files several", "", "a.wav b.wav", "a.wav"},
      {wave, {Path("b.wav")}, "audio files several", "", "a.wav b.wav", "b.wav"},
      // No montage or podcast kind opens anything yet: nothing is asked or shown.
      {"ActOpenSpecifiedMontage", {Path("a.wav")}, "", "", "a.wav b.wav", "b.wav"},
      {CreateArgumentedKeyName("ActOpenSpecifiedMontage", Path("a.wav")), {}, "", "", "a.wav b.wav", "b.wav"},
      {"ActOpenSpecifiedPodcast", {Path("a.wav")}, "", "", "a.wav b.wav", "b.wav"},
      {CreateArgumentedKeyName("ActOpenSpecifiedPodcast", Path("gone.pdc")),
       {},
       "",
       "",
       "a.wav b.wav",
       "b.wav"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action.constData());
    ASSERT_NE(Registry().CreateAction(c.action), nullptr);
    // Whatever view is active, the window answers a command naming a file.
    if (c.action.contains('>'))
    {
      EXPECT_EQ(Registry().GetCustomActionTarget(c.action), m_workspace);
    }
    m_chosen = c.chosen;
    m_asked.clear();
    TMessageRecorder messages(0);
    QString const documents = Documents();
    QString const active = Active();
    // Asked, the command is enabled and opens, asks and shows nothing.
    ASSERT_TRUE(Registry().UpdateAction(c.action)->isEnabled());
    EXPECT_EQ(Documents(), documents);
    EXPECT_EQ(Active(), active);
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());

    ASSERT_TRUE(Registry().TriggerAction(c.action));
    EXPECT_EQ(m_asked.join('|'), QString::fromUtf8(c.asked));
    if (*c.message)
    {
      ASSERT_EQ(messages.texts.size(), 1);
      EXPECT_TRUE(messages.texts[0].contains(QString::fromUtf8(c.message)))
          << messages.texts[0].toStdString();
    }
    else
    {
      EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    }
    EXPECT_EQ(Documents(), QString::fromUtf8(c.documents));
    EXPECT_EQ(Active(), QString::fromUtf8(c.active));
  }
}

namespace
{
QStringList s_notices;
void RecordNotice(QString const& text, int milliseconds)
{
  s_notices << QStringLiteral("%1 %2").arg(text).arg(milliseconds);
}
} // namespace

TEST_F(WorkspaceOpenCommandsTest, AMontageIsMadeOfTheOpenAudioFilesTheUserPicks)
{
  auto* const previousNotice = g_showAutoCloseInfo;
  g_showAutoCloseInfo = RecordNotice;
  s_notices.clear();
  // The dialog as the user meets it: its rows, then the rows picked and the button clicked (OK takes
  // no click while nothing is picked: Cancel then).
  QStringList rows;
  QList<int> picked;
  int answer = QDialog::Rejected;
  int shown = 0;
  auto const answerDialog = [&]
  {
    AnswerModal<TProjectFilesDialog>(
        [&](TProjectFilesDialog* dialog)
        {
          ++shown;
          QTreeWidget* const list = dialog->GetList();
          EXPECT_FALSE(list->isColumnHidden(1));
          EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
          rows.clear();
          for (int row = 0; row < list->topLevelItemCount(); ++row)
            rows << list->topLevelItem(row)->text(1);
          for (int row : picked)
            list->topLevelItem(row)->setSelected(true);
          auto* const buttons = dialog->findChild<QDialogButtonBox*>();
          QPushButton* const ok = buttons->button(QDialogButtonBox::Ok);
          EXPECT_EQ(ok->isEnabled(), !picked.isEmpty());
          if (answer == QDialog::Accepted)
            QTest::mouseClick(ok, Qt::LeftButton);
          if (dialog->isVisible())
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
  };
  char const* const action = "ActCreateAudioMontageFromOpenWaves";
  auto const trigger = [&]
  {
    ASSERT_TRUE(Registry().UpdateAction(action)->isEnabled());
    EXPECT_EQ(shown, 0) << "asked, it shows nothing";
    EXPECT_TRUE(s_notices.isEmpty());
    ASSERT_TRUE(Registry().TriggerAction(action));
  };

  // No audio file open (an untitled one cannot become a clip): the notice, no dialog, no montage.
  ASSERT_TRUE(
      GetProject().InsertDoc(new TWave(nullptr), TProject::kHidden, TFilePlacement::DefaultValid(), 0));
  trigger();
  EXPECT_EQ(s_notices, QStringList{"There is no opened audio file. 2000"});
  EXPECT_TRUE(Montages().isEmpty());
  s_notices.clear();

  for (char const* name : {"a.wav", "b.wav"})
  {
    QByteArray const open = CreateArgumentedKeyName("ActOpenSpecifiedWave", Path(name));
    ASSERT_NE(Registry().CreateAction(open), nullptr);
    ASSERT_TRUE(Registry().TriggerAction(open));
  }
  struct TCase
  {
    QList<int> picked;
    int answer;
    int made; // montages made so far
  };
  TCase const cases[] = {
      {{1}, QDialog::Rejected, 0},
      {{}, QDialog::Accepted, 0},
      {{1}, QDialog::Accepted, 1},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.picked.size() << " picked, answer " << c.answer);
    picked = c.picked;
    answer = c.answer;
    shown = 0;
    answerDialog();
    trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rows, (QStringList{QDir::toNativeSeparators(Path("a.wav")),
                                 QDir::toNativeSeparators(Path("b.wav"))}));
    EXPECT_TRUE(s_notices.isEmpty());
    EXPECT_EQ(Montages().size(), c.made);
    shown = 0;
  }
  // The montage of the file picked, at the file's rate: the file is mono, so a mono track comes first
  // and takes its clip.
  TMontage* const montage = Montages().value(0);
  ASSERT_NE(montage, nullptr);
  EXPECT_EQ(montage->m_sampleRate, 8000);
  EXPECT_EQ(montage->m_channelCount, 2);
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TClip const* const clip = montage->GetClips().front();
  EXPECT_EQ(clip->m_start, 0);
  EXPECT_EQ(clip->m_end, 799);
  EXPECT_EQ(clip->m_track, 0);
  ASSERT_NE(montage->GetTrack(0), nullptr);
  EXPECT_EQ(montage->GetTrack(0)->m_channelCount, 1);
  ASSERT_NE(clip->m_media, nullptr);
  EXPECT_EQ(clip->m_media->GetMediaDocument()->GetFileName(0).qString(), Path("b.wav"));
  // Made, not edited: nothing to undo, and unsaved.
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), 0);
  EXPECT_TRUE(montage->IsChanged());

  g_showAutoCloseInfo = previousNotice;
}

// On a real X server (the test "MontageFromOpenFilesOnXvfb" under xvfb-run, without GL): the user
// meets the dialog over the shown main window, clicks the second file, keeps a screenshot
// (MontageFromOpenFilesOnXvfb.png in the working folder) and presses OK; the montage is asked for
// that file. Skipped off X.
TEST_F(WorkspaceOpenCommandsTest, OnXvfbTheUserPicksAFileInTheDialog)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  m_workspace->show();
  m_workspace->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace));
  for (char const* name : {"a.wav", "b.wav"})
  {
    QByteArray const open = CreateArgumentedKeyName("ActOpenSpecifiedWave", Path(name));
    ASSERT_NE(Registry().CreateAction(open), nullptr);
    ASSERT_TRUE(Registry().TriggerAction(open));
  }
  bool answered = false;
  std::function<void()> answer = [&]
  {
    auto* const dialog = qobject_cast<TProjectFilesDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
    {
      QTimer::singleShot(20, answer); // the dialog opens in its own loop
      return;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTreeWidget* const list = dialog->GetList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QPushButton* const ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_TRUE(ok->isEnabled());
    dialog->repaint();
    QString const file = QDir::current().absoluteFilePath(QStringLiteral("MontageFromOpenFilesOnXvfb.png"));
    EXPECT_TRUE(dialog->grab().save(file));
    std::printf("screenshot: %s\n", qPrintable(file));
    answered = true;
    QTest::mouseClick(ok, Qt::LeftButton);
  };
  QTimer::singleShot(0, answer);
  ASSERT_TRUE(Registry().TriggerAction("ActCreateAudioMontageFromOpenWaves"));
  EXPECT_TRUE(answered);
  ASSERT_EQ(Montages().size(), 1);
  ASSERT_EQ(Montages()[0]->GetClips().size(), 1u);
  EXPECT_EQ(Montages()[0]->GetClips().front()->m_media->GetMediaDocument()->GetFileName(0).qString(),
            Path("b.wav"));
}

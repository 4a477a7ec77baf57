// The loudness meta-normalizer along a user's path on a real X server (run by the test
// "MontageMetaNormalizerOnXvfb" under xvfb-run, without GL): a montage of two clips made from sox's
// pink noise, the second at half the amplitude of the first (6.02 dB quieter), made with the program's
// own command. The user clicks the first clip, presses the key of "Loudness Meta Normalizer...",
// picks another loudness option and then "Match Loudest Clip" in the dialog with the mouse and clicks
// Apply: the analysis runs through the render queue and the second clip gains 6.02 dB in one undo
// step "Meta Normalizing", which Ctrl+Z takes back to the gains the clips had. The screenshot
// MontageMetaNormalizerOnXvfb.png keeps the dialog as the user applies it. Skipped elsewhere.
#include "core/runtime/TChiefOperator.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/render/ui/MontageMetaNormalizer.h"
#include "source/renderjobs/MetaNormalizer.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/TScopedConfigHome.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
TMontageMetaNormalizerDialog* ShownDialog()
{
  auto* const dialog = qobject_cast<TMontageMetaNormalizerDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() && dialog->isActiveWindow() ? dialog : nullptr;
}
} // namespace

TEST(MontageMetaNormalizerOnXvfb, MatchLoudestClipEvensOutTwoClipsInOneUndoStep)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  // The dialog opens on the last used settings: none here.
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  QTemporaryDir folder;
  QStringList paths;
  for (auto const& [name, volume] :
       {std::pair<char const*, char const*>{"loud.wav", "0.1"}, {"quiet.wav", "0.05"}})
  {
    paths << QDir(folder.path()).filePath(name);
    ASSERT_EQ(0, QProcess::execute("sox", {"-R", "-r", "44100", "-n", "-b", "24", "-c", "2", paths.last(),
                                           "synth", "4", "pinknoise", "vol", volume}));
  }
  TFileNameList files;
  for (QString const& path : paths)
    files.Append(new TFileName(path));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(
      &files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), QStringLiteral("Loudness"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 2u);
  TDiscardedAtEnd const deleteMontage{montage};
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view->GetTrackArea()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  montage->DeselectAllClips();
  std::vector<TClip*> const clips = montage->GetClips();
  float const gainsBefore[2] = {clips[0]->m_gain, clips[1]->m_gain};
  TChiefOperator& history = montage->GetHistory();
  int const stepsBefore = history.GetNumUndoableOperations();

  TTrackArea* const area = view->GetTrackArea();
  TClipView const* firstShown = nullptr;
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return (firstShown = area->FindClipView(clips[0])) != nullptr; }));
  QAction* const command = window.GetActionRegistry().GetAction("ActMontageMetaNormalizer");
  ASSERT_TRUE(command);
  ASSERT_EQ(command->text(), "Loudness Meta Normalizer...");
  ASSERT_FALSE(command->shortcut().isEmpty());
  QString const key = command->shortcut().toString(QKeySequence::PortableText).toLower();

  TMessageRecorder answers(0);
  TMontageMetaNormalizerDialog* dialog = nullptr;
  using TStep = TMainWindowHarness::TStep;
  std::vector<TStep> steps = {
      // A click on the first clip puts the keys into the montage window.
      {[&] {
         return TMainWindowHarness::ClickOn(area, TMainWindowHarness::OffTheLevelLine(firstShown->GetRect()));
       },
       [&] { return clips[0]->IsSelected() && view->isAncestorOf(qApp->focusWidget()); }},
      // The command's key opens the dialog, which runs its own loop.
      {[key] {
         return QStringList{"key", "--clearmodifiers", key};
       },
       [&] { return (dialog = ShownDialog()) != nullptr; }},
  };
  // An entry of the loudness combo, with the mouse: a click opens its list (which takes no release for
  // a double-click interval), a click on the entry picks it.
  auto pick = [&](QString const& text)
  {
    auto opened = std::make_shared<QElapsedTimer>();
    steps.push_back({nullptr, [&] { return TMainWindowHarness::IsSeenAt(dialog->m_loudnessTarget); }});
    steps.push_back({[&] { return TMainWindowHarness::ClickOn(dialog->m_loudnessTarget); },
                     [&dialog, opened]
                     {
                       if (!dialog->m_loudnessTarget->view()->isVisible())
                         return false;
                       if (!opened->isValid())
                         opened->start();
                       return opened->elapsed() > QApplication::doubleClickInterval() + 100;
                     }});
    steps.push_back({[&dialog, text]() -> QStringList
                     {
                       QComboBox* const combo = dialog->m_loudnessTarget;
                       QAbstractItemView* const list = combo->view();
                       QModelIndex const entry =
                           combo->model()->index(combo->findText(text), combo->modelColumn());
                       if (!entry.isValid())
                         return {};
                       list->scrollTo(entry);
                       return TMainWindowHarness::ClickOn(list->viewport(), list->visualRect(entry).center());
                     },
                     [&dialog, text]
                     {
                       return !dialog->m_loudnessTarget->view()->isVisible() &&
                              dialog->m_loudnessTarget->currentText() == text;
                     }});
  };
  // Away from the default and back: the choice is the user's.
  pick("Do Not Change Loudness");
  pick("Match Loudest Clip");
  steps.push_back({nullptr, [&]
                   {
                     QAbstractButton* const apply = dialog->m_buttonBox->button(QDialogButtonBox::Apply);
                     if (!dialog->m_clips->isChecked() || !apply->isEnabled() ||
                         !TMainWindowHarness::IsSeenAt(apply))
                       return false;
                     dialog->repaint();
                     return !TMainWindowHarness::Screenshot("MontageMetaNormalizerOnXvfb.png").isEmpty();
                   }});
  steps.push_back(
      {[&] { return TMainWindowHarness::ClickOn(dialog->m_buttonBox->button(QDialogButtonBox::Apply)); },
       [] { return QApplication::activeModalWidget() == nullptr; }});
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));

  // The analysis runs on the queue; its end applies the gains.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return history.GetNumUndoableOperations() == stepsBefore + 1 && !montage->IsBeingProcessed(); }));
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('|').toStdString();
  EXPECT_EQ(history.GetUndoDescription(0).toStdString(), "Meta Normalizing");
  EXPECT_EQ(clips[0]->m_gain, gainsBefore[0]);
  EXPECT_NEAR(20.0 * std::log10(double(clips[1]->m_gain) / double(gainsBefore[1])), 20.0 * std::log10(2.0),
              0.05);
  EXPECT_FALSE(clips[0]->m_loudnessFinder);
  EXPECT_FALSE(clips[1]->m_loudnessFinder);

  // Back in the montage window (a click on the first clip), Ctrl+Z puts both gains back.
  ASSERT_TRUE(TMainWindowHarness::RunSteps({
      {[&]
       {
         return TMainWindowHarness::ClickOn(
             area, TMainWindowHarness::OffTheLevelLine(area->FindClipView(clips[0])->GetRect()));
       },
       [&] {
         return view->isAncestorOf(qApp->focusWidget()) &&
                history.GetNumUndoableOperations() == stepsBefore + 1;
       }},
      {[] {
         return QStringList{"key", "--clearmodifiers", "ctrl+z"};
       },
       [&] { return history.GetNumUndoableOperations() == stepsBefore; }},
  }));
  EXPECT_EQ(clips[0]->m_gain, gainsBefore[0]);
  EXPECT_EQ(clips[1]->m_gain, gainsBefore[1]);
}

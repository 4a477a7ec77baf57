// The silence generator dialog: its destination buttons per active file (selection, cursor beyond the
// end), the user's last destination coming back, the length control's rule, and Apply replacing the
// selection of the file active at the press by faded silence, and the length entry following the
// editor's time format, and the noise file's browse.
#include "source/waveeditor/ui/TSilenceDialog.h"

#include "platform/ambrel/RadioGroup.h"
#include "platform/ambrel/TFileNameControl.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"
#include "source/workspace/TMainWorkspace.h"

#include <QStandardPaths>

namespace
{
class SilenceDialogTest : public ToolDialogFixture
{
};
} // namespace

TEST_F(SilenceDialogTest, DestinationsFollowTheActiveFile)
{
  TSilenceDialog* dialog = OpenSilenceDialog(m_workspace.get());
  EXPECT_EQ(OpenSilenceDialog(m_workspace.get()), dialog);
  EXPECT_EQ(dialog->windowTitle(), "Silence Generator");
  EXPECT_TRUE(dialog->m_ambiance->isHidden());
  EXPECT_TRUE(dialog->m_presetBox->isHidden());
  EXPECT_FALSE(ApplyEnabled(dialog));
  EXPECT_FALSE(dialog->m_replaceSel->isEnabled());
  EXPECT_TRUE(dialog->m_insert->isEnabled());
  EXPECT_FALSE(dialog->m_untilCursor->isEnabled());
  EXPECT_FALSE(dialog->m_asSelection->isEnabled());

  TWave& document = Open(StereoSource(5000));
  Activate(document);
  struct TCase
  {
    bool selection;
    frame_t cursor;
    int desired; // clicked before, -1 none
    bool replace, insert, until;
    int selected;
  } const cases[] = {
      {true, 100, -1, true, true, false, 1},    {true, 100, 0, true, true, false, 0},
      {false, 100, -1, false, true, false, 1},  {true, 200, -1, true, true, false, 0},
      {false, 6000, -1, false, false, true, 2}, {false, 100, 2, false, true, false, 1},
      {false, 6000, -1, false, false, true, 2},
  };
  for (TCase const& test : cases)
  {
    if (test.selection)
      document.SelectRange(1000, 1999, 3, false, true);
    else
      document.ClearSelection(false, BUserAction(true));
    document.SetCursorPosition(3, test.cursor, false, false, true);
    emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
    if (test.desired == 0)
      dialog->m_replaceSel->click();
    else if (test.desired == 2)
      dialog->m_untilCursor->click();
    EXPECT_EQ(dialog->m_replaceSel->isEnabled(), test.replace) << test.cursor;
    EXPECT_EQ(dialog->m_insert->isEnabled(), test.insert) << test.cursor;
    EXPECT_EQ(dialog->m_untilCursor->isEnabled(), test.until) << test.cursor;
    EXPECT_EQ(RadioGroup::GetSelectedInt(dialog->m_mode), test.selected) << test.cursor;
    EXPECT_EQ(dialog->m_durationBox->isEnabled(), test.selected != 2);
    EXPECT_TRUE(ApplyEnabled(dialog));
  }
  // As Selection with a selection disables the length; without one the length stays enabled.
  document.SetCursorPosition(3, 100, false, false, true);
  document.SelectRange(1000, 1999, 3, false, true);
  emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
  dialog->m_asSelection->setChecked(true);
  EXPECT_FALSE(dialog->m_silenceLength->isEnabled());
  document.ClearSelection(false, BUserAction(true));
  emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
  EXPECT_TRUE(dialog->m_silenceLength->isEnabled());
}

TEST_F(SilenceDialogTest, ApplyReplacesTheSelectionOfTheActiveFile)
{
  TWave& other = Open(StereoSource(5000, "other.wav"));
  TWave& document = Open(StereoSource(5000));
  TSilenceDialog* dialog = OpenSilenceDialog(m_workspace.get());
  Activate(other);
  Activate(document);
  document.SelectRange(1000, 1999, 3, false, true);
  emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
  dialog->m_replaceSel->click();
  dialog->m_asSelection->setChecked(true);
  dialog->m_fadeTime->SetValueMs(10);
  PressApply(dialog);
  EXPECT_EQ(dialog->GetConfig().m_destination, int(TSilenceConfig::EReplaceSelection));
  EXPECT_EQ(dialog->GetConfig().m_fadeTime, 10);
  EXPECT_EQ(other.GetUndoList().GetCount(), 0);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(document.GetLength(), 5000);
  TPlanar const result = DocumentSamples(document);
  // 441 frames of fade at either edge, silence between.
  for (size_t f = 1441; f < 1559; ++f)
    ASSERT_EQ(result[0][f], 0.0f) << f;
  EXPECT_NE(result[0][1000], 0.0f);
}

// The editor's time format reaches the length entry of the open tool at once (not the fade time,
// which stays in milliseconds); a modal dialog keeps the format it started with.
TEST_F(SilenceDialogTest, TheLengthEntryFollowsTheEditorsTimeFormat)
{
  TMainWorkspace workspace;
  TWave& document = Open(StereoSource(5000));
  Activate(document);
  TSilenceDialog* modeless = OpenSilenceDialog(&workspace);
  TSilenceDialog modal(&workspace, EModal);
  ETimeFormat const started = modal.m_silenceLength->GetTimeFormat();
  ETimeFormat const fade = modeless->m_fadeTime->GetTimeFormat();
  EXPECT_EQ(modeless->m_silenceLength->GetTimeFormat(), started);
  for (ETimeFormat const format : {ETimeSamples, ETimeCode, ETimeClock})
  {
    emit workspace.GetNotifier().SignalNewTimeFormat(format, TTimeMetrics());
    EXPECT_EQ(modeless->m_silenceLength->GetTimeFormat(), format);
    EXPECT_EQ(modeless->m_fadeTime->GetTimeFormat(), fade);
    EXPECT_EQ(modal.m_silenceLength->GetTimeFormat(), started);
  }
}

// The noise file is browsed for among audio files, over the dialog, from the folder chosen last
// (at first the music folder); a cancelled browse keeps the name.
TEST_F(SilenceDialogTest, TheNoiseFileIsChosenAmongAudioFilesFromTheLastFolder)
{
  struct TAsked
  {
    QWidget* parent;
    QString start;
    QString filter;
    int mode;
  };
  QList<TAsked> asked;
  QStringList answers{"/music/noise/room.wav", QString()};
  TFileSelector::TDialogRunner const previous = TFileSelector::SetDialogRunner(
      [&asked, &answers](QWidget* parent, QString const&, QString const& start, QString const& filter,
                         int mode, bool)
      {
        asked.append({parent, start, filter, mode});
        QString const answer = answers.takeFirst();
        return answer.isEmpty() ? QStringList() : QStringList{answer};
      });
  TSilenceDialog* dialog = OpenSilenceDialog(m_workspace.get());
  dialog->m_asFile->setChecked(true);
  auto* browse = dialog->m_noiseFileName->findChild<QAbstractButton*>("m_browse");
  ASSERT_NE(browse, nullptr);
  browse->click();
  EXPECT_EQ(dialog->m_noiseFileName->GetFileName(), "/music/noise/room.wav");
  browse->click();
  EXPECT_EQ(dialog->m_noiseFileName->GetFileName(), "/music/noise/room.wav");
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].parent, dialog);
  EXPECT_EQ(asked[0].mode, 0);
  EXPECT_EQ(asked[0].start, QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
  EXPECT_TRUE(asked[0].filter.contains("*.wav")) << asked[0].filter.toStdString();
  EXPECT_EQ(asked[1].start, "/music/noise");
  TFileSelector::SetDialogRunner(previous);
  TFileSelector::RegisterPath("NoiseFiles", QString());
}

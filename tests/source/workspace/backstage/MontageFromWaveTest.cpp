// The dialog that makes a montage of an audio file: its choices start from the file's selection,
// markers and regions (CD tracks leave the split unchecked); OK shows the montage in the project,
// Cancel makes nothing.
#include "source/workspace/backstage/MontageFromWave.h"

#include "platform/ambrel/TFilePlacement.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Keeps no shared state: each test builds its own waves. The test body's locals are destroyed
// before TearDown runs, so the condemned audio files are deleted only after the waves that used
// them are gone.
class MontageFromWaveTest : public ::testing::Test
{
protected:
  void TearDown() override { DeleteCondemnedAudioFiles(); }
};

// Gives a wave without samples, so a test sees only the selection and markers it asked for. The
// caller owns it.
std::unique_ptr<TWave> MakeWave(bool selection, std::vector<int> const& markerTypes)
{
  std::unique_ptr<TWave> wave(NewWave(TSamplePattern(EFormatInt16, 2, true, 48000), "source"));
  // Both branches set the selection, so no case depends on what NewWave leaves; 0 to -1, an end
  // before its start, stands for no selection.
  if (selection)
    wave->SetSelectionRaw(100, 200);
  else
    wave->SetSelectionRaw(0, -1);
  // Each marker lies 10 frames after the one before: four types land at 10, 20, 30 and 40. The
  // order of the types is thus their order in time, and a region start given first precedes its
  // end.
  frame_t position = 0;
  for (int type : markerTypes)
    wave->GetMarkers()->Insert(new TMarker(position += 10, "m", QString(), type, 0, 0));
  return wave;
}

TEST_F(MontageFromWaveTest, TheChoicesStartFromWhatTheFileHolds)
{
  // One region marker of either sort is enough to enable the split. The last case mixes in CD
  // tracks: the split stays enabled but starts unchecked.
  struct
  {
    char const* what;
    bool selection;
    std::vector<int> markers;
    int range;
    bool selectionEnabled, markersChecked, splitEnabled, splitChecked;
  } const cases[] = {
      {"nothing", false, {}, 0, false, false, false, false},
      {"a selection", true, {}, 1, true, false, false, false},
      {"a generic marker", false, {EMarkerGeneric}, 0, false, true, false, false},
      {"regions", false, {EMarkerRegionStart, EMarkerRegionEnd}, 0, false, true, true, true},
      {"a lone region end", false, {EMarkerRegionEnd}, 0, false, true, true, true},
      {"regions and CD tracks",
       true,
       {EMarkerCdTrackStart, EMarkerRegionStart, EMarkerRegionEnd, EMarkerCdTrackEnd},
       1,
       true,
       true,
       true,
       false},
  };
  for (auto const& c : cases)
  {
    std::unique_ptr<TWave> const wave = MakeWave(c.selection, c.markers);
    TMontageFromWave dialog(nullptr, wave.get());
    EXPECT_EQ(dialog.objectName(), "MontageFromWave");
    EXPECT_EQ(dialog.windowTitle(), "Create Audio Montage from Audio File");
    EXPECT_EQ(dialog.GetRangeChoice(), c.range) << c.what;
    EXPECT_EQ(dialog.m_selection->isEnabled(), c.selectionEnabled) << c.what;
    EXPECT_TRUE(dialog.m_all->isEnabled()) << c.what;
    EXPECT_EQ(dialog.m_markers->isChecked(), c.markersChecked) << c.what;
    // Shares the column with the check above: the markers box is enabled exactly when it starts
    // checked.
    EXPECT_EQ(dialog.m_markers->isEnabled(), c.markersChecked) << c.what;
    EXPECT_EQ(dialog.m_regionSplit->isEnabled(), c.splitEnabled) << c.what;
    EXPECT_EQ(dialog.m_regionSplit->isChecked(), c.splitChecked) << c.what;
  }
}

// Answers the dialog when it shows: OK or Cancel.
void AnswerDialog(bool ok, QString& seen)
{
  // Must be called before the dialog opens, because the modal call does not return until it is
  // answered. The timer is on the heap to outlive this function.
  auto* timer = new QTimer;
  // The string is captured by reference and written later, so the caller has to keep it alive
  // until the dialog has closed.
  QObject::connect(timer, &QTimer::timeout,
                   [timer, ok, &seen]
                   {
                     // Null until the dialog is up; that tick does nothing and the next one, 10 ms
                     // later, looks again.
                     auto* dialog = qobject_cast<TMontageFromWave*>(QApplication::activeModalWidget());
                     if (!dialog)
                       return;
                     seen = dialog->m_all->text();
                     if (ok)
                       dialog->accept();
                     else
                       dialog->reject();
                     // Deferred, because the timer is still emitting its own signal here.
                     timer->deleteLater();
                   });
  timer->start(10);
}

TEST_F(MontageFromWaveTest, OkShowsTheMontageAndCancelMakesNothing)
{
  std::vector<int> shownAt;
  // Stands in for showing the montage: it records the visibility and reports success, without
  // keeping the montage.
  SetMontageShowHook(
      [&](TMontage&, int visibility, TFilePlacement const&)
      {
        shownAt.push_back(visibility);
        return true;
      });
  std::unique_ptr<TWave> const wave = MakeWave(false, {EMarkerRegionStart, EMarkerRegionEnd});
  QString seen;
  AnswerDialog(false, seen);
  EXPECT_EQ(CreateMontageFromAudioFile(nullptr, wave.get()), nullptr);
  // Proves that the dialog really opened, so the null result comes from Cancel.
  EXPECT_EQ(seen, "Whole File");
  EXPECT_TRUE(shownAt.empty());

  // Otherwise the text left by the cancelled run would satisfy the second check.
  seen.clear();
  AnswerDialog(true, seen);
  TMontage* montage = CreateMontageFromAudioFile(nullptr, wave.get());
  ASSERT_NE(montage, nullptr);
  EXPECT_EQ(seen, "Whole File");
  EXPECT_EQ(shownAt, std::vector<int>{2});
  // An empty file gives a montage without clips.
  EXPECT_TRUE(montage->GetClips().empty());
  // The hook took no ownership, so the test disposes of the montage.
  montage->DeleteSelf();
  // The hook refers to this test's local vector and must not outlive it.
  SetMontageShowHook({});
}
} // namespace

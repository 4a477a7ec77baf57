// The montage envelope and fade sections of the ribbon on a real X server (run by the test
// "MontageEnvelopeSectionOnXvfb" under xvfb-run, without GL): an audio file open beside a montage of
// two clips made from sox files. With the "Fade" tab in front the user clicks the first clip and starts
// dragging its volume line: the "Envelope" section comes forward. A click on the second clip, which
// also has a pan envelope, makes the section follow it (its type selector lists the second clip's
// kinds). The user brings the audio file to the front: the section lets the montage go, and none of
// the montage's notifications reaches it. The fade section's crossfade box shows the entry of the
// "autoCrossfadeMode" preference. The screenshots MontageEnvelopeSectionOnXvfb-envelope.png and
// MontageEnvelopeSectionOnXvfb-fade.png keep both sections. Skipped on other platforms.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/MontageEnvelopeSection.h"
#include "source/montage/ui/MontageFadeSection.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
int const kFadeSection = 19;
int const kEnvelopeSection = 21;
} // namespace

TEST(MontageEnvelopeSectionOnXvfb, TheSectionsFollowTheEditedClipAndLetTheMontageGo)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths =
      TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav", "solo.wav"}, 2, 3);
  ASSERT_EQ(paths.size(), 3);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  ASSERT_NE(harness.OpenFiles({paths[2]}), nullptr);
  TFileNameList files;
  files.Append(new TFileName(paths[0]));
  files.Append(new TFileName(paths[1]));
  TMontage* const montage = CreateMontageFromFiles(
      &files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), QStringLiteral("Sections"));
  ASSERT_TRUE(montage);
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  for (TClip* clip : clips)
    clip->EnsureLevelEnvelope(false, false);
  clips[1]->AddEnvelope(0x10001);
  montage->GetHistory().CleanupHistory(false);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  area->SetRange({0, 9 * 44100}, true, false);
  area->UpdateClipViews();
  TRibbonControl* const ribbon = window.GetRibbon();
  ASSERT_TRUE(ribbon);
  TRibbonSection* const envelope = ribbon->SectionOfKey(kEnvelopeSection);
  TRibbonSection* const fade = ribbon->SectionOfKey(kFadeSection);
  ASSERT_TRUE(envelope && fade);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return envelope->IsShown() && fade->IsShown(); }));
  auto* const data = dynamic_cast<TMontageEnvelopeRibbonData*>(ribbon->GetEnvelopeRibbonState());
  ASSERT_TRUE(data && data->m_typeSelector);

  // 1. The first clip focused, with the "Fade" tab in front.
  TClipView const* first = area->FindClipView(clips[0]);
  ASSERT_TRUE(first);
  ASSERT_TRUE(
      TMainWindowHarness::ClickWithMouse(area, TMainWindowHarness::OffTheLevelLine(first->GetRect())));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetFocusedClip(false) == clips[0]; }));
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(window, "Fade"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ribbon->CurrentSection() == fade; }));

  // 2. A press on the volume line and the start of a drag: the envelope section comes forward.
  // The line where the area offers to edit the envelope, down the middle of the clip.
  QRect const firstRect = first->GetRect();
  QPoint onLine(-1, -1);
  for (int y = firstRect.top(); y <= firstRect.bottom() && onLine.y() < 0; ++y)
  {
    QPoint const at(firstRect.center().x(), y);
    TTrackArea::THitResult const hit = area->HitTest(at, false, Qt::NoModifier);
    if (hit.clipView == first && hit.cursor == TTrackArea::ECursorEnvelope)
      onLine = at;
  }
  ASSERT_GE(onLine.y(), 0) << "no volume line in the first clip";
  ASSERT_TRUE(TMainWindowHarness::AwaitSinglePress());
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, onLine));
  QStringList press = TMainWindowHarness::MouseMoveTo(area, onLine);
  press << "mousedown"
        << "1" << TMainWindowHarness::MouseMoveTo(area, onLine + QPoint(0, 6));
  QList<int> parts;
  QObject::connect(&window, &TMainWorkspace::SignalEditEnvelope, ribbon,
                   [&parts](TClip*, int, int, int part, frame_t) { parts << part; });
  ASSERT_TRUE(TMainWindowHarness::Xdo(press));
  bool const forward = TMainWindowHarness::WaitFor([&] { return ribbon->CurrentSection() == envelope; });
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1"}));
  ASSERT_TRUE(forward) << "the section in front: " << ribbon->CurrentSection()->GetName().constData()
                       << ", parts edited: " << parts.size() << " " << (parts.isEmpty() ? -1 : parts.first());
  while (montage->GetHistory().GetNumUndoableOperations() > 0)
    ASSERT_TRUE(montage->GetHistory().UndoOperation(1));

  // 3. The second clip focused: the section follows it.
  TClipView const* second = area->FindClipView(clips[1]);
  ASSERT_TRUE(second);
  ASSERT_TRUE(
      TMainWindowHarness::ClickWithMouse(area, TMainWindowHarness::OffTheLevelLine(second->GetRect())));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetFocusedClip(false) == clips[1]; }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return data->m_typeSelector->findData(0x10001) >= 0; }))
      << "the type selector lists " << data->m_typeSelector->count() << " kinds";
  EXPECT_GE(data->m_typeSelector->findData(0x20002), 0);
  EXPECT_TRUE(data->m_zoomPanel->isEnabled());
  EXPECT_EQ(SubscribedMontageOf(envelope), montage);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([envelope] { return TMainWindowHarness::IsSeenAt(envelope); }));
  TMainWindowHarness::Screenshot("MontageEnvelopeSectionOnXvfb-envelope.png");

  // 4. The fade section's crossfade box shows the preference's entry.
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(window, "Fade"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ribbon->CurrentSection() == fade; }));
  auto* const crossfades = fade->findChild<QComboBox*>("CrossfadeMode");
  ASSERT_TRUE(crossfades);
  ASSERT_EQ(crossfades->count(), 2);
  QByteArray const key = CrossfadeModeActionKey(GlobalMontageOptions().autoCrossfadeMode);
  // A mode the box has no entry for leaves its first entry.
  QByteArray const shown = crossfades->findData(key) >= 0 ? key : QByteArray("ActNoAutoXFading");
  EXPECT_EQ(crossfades->currentData().toByteArray(), shown) << GlobalMontageOptions().autoCrossfadeMode;
  ASSERT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(crossfades));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([crossfades] { return TMainWindowHarness::IsSeenAt(crossfades); }));
  TMainWindowHarness::Screenshot("MontageEnvelopeSectionOnXvfb-fade.png");

  // 5. The audio file in front: the sections let the montage go; its notifications reach neither.
  int reached = 0;
  for (TRibbonSection* section : {envelope, fade})
    QObject::connect(section, &TRibbonSection::SignalGenericEvent, section, [&reached] { ++reached; });
  QString const solo = QFileInfo(paths[2]).completeBaseName();
  QTabBar* fileTabs = nullptr;
  int soloTab = -1;
  for (QTabBar* const bar : window.findChildren<QTabBar*>())
    for (int i = 0; bar->isVisible() && bar != ribbon->GetTabBar() && i < bar->count(); ++i)
      if (bar->tabText(i).startsWith(solo))
        fileTabs = bar, soloTab = i;
  ASSERT_TRUE(fileTabs) << "no tab of " << solo.toStdString();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fileTabs, fileTabs->tabRect(soloTab).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !envelope->IsShown() && !fade->IsShown(); }));
  EXPECT_EQ(SubscribedMontageOf(envelope), nullptr);
  EXPECT_EQ(SubscribedMontageOf(fade), nullptr);
  for (int event : {41, 105, 42, 63})
    montage->SendNotification(event, 0, 0, clips[0]);
  // A focus change of the montage behind the audio file neither shows the sections nor subscribes them.
  montage->SetFocusedClip(clips[0]);
  EXPECT_EQ(montage->GetFocusedClip(false), clips[0]);
  montage->SendNotification(41, 0, 0, clips[0]);
  EXPECT_EQ(reached, 0);
  EXPECT_FALSE(envelope->IsShown());
  EXPECT_EQ(SubscribedMontageOf(envelope), nullptr);

  montage->_SetChangedStatus(false);
  montage->DeleteSelf();
}

// The montage fade section of the ribbon on a real X server (run by the test "MontageFadeSectionOnXvfb"
// under xvfb-run, without GL): in a montage window of one clip made from a sox file, the user clicks
// the clip to focus it, chooses the "Fade" tab, picks the sinus fade-in in the section's shape gallery
// (one undo step that gives the clip's fade-in that shape), switches to the fade-out and types 350 ms
// into its time field, which the "FadeEditor" settings keep. The screenshot
// MontageFadeSectionOnXvfb.png keeps the window with the section shown. Skipped on other platforms.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/FadeEditorSettings.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/MontageFadeSection.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/GalleryLook.h"
#include "support/MainWindowHarness.h"
#include "support/RibbonLook.h"

#include <QLineEdit>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
bool Xdo(QStringList const& arguments)
{
  return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A real click at the point of the widget (its middle by default).
bool ClickAt(QWidget const* widget, QPoint at = QPoint(-1, -1))
{
  QPoint const local = at.x() < 0 ? widget->rect().center() : at;
  QPoint const global = widget->mapToGlobal(local);
  return Xdo({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

uint32_t ShapeCode(uint32_t bits)
{
  return (bits >> 20) & 0x1f;
}
} // namespace

TEST(MontageFadeSectionOnXvfb, TheUserPicksAFadeShapeAndSetsTheFadeOutTime)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TFadeEditorSettings const kept = FadeEditorSettings();
  QTemporaryDir folder;
  TFileNameList files;
  QString const path = folder.filePath(QStringLiteral("tone.wav"));
  ASSERT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "3", "sine", "440"}),
            0);
  files.Append(new TFileName(path));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Fades"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TClip* const clip = montage->GetClips().front();
  clip->EnsureLevelEnvelope(false, false);
  clip->SetFadeInLength(22050, true, nullptr, 4);
  montage->GetHistory().CleanupHistory(false);
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  area->SetRange({0, 5 * 44100}, true, false);
  area->UpdateClipViews();

  // 1. A click in the clip focuses it.
  TClipView const* clipView = area->FindClipView(clip);
  ASSERT_TRUE(clipView);
  QPoint const inside = clipView->GetRect().center();
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, inside));
  ASSERT_TRUE(ClickAt(area, inside));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetFocusedClip(false) == clip; }));

  // 2. The "Fade" tab shows the section, its panels usable for the focused clip.
  TRibbonControl* const ribbon = window.GetRibbon();
  ASSERT_TRUE(ribbon);
  TRibbonSection* const section = ribbon->SectionOfKey(19);
  ASSERT_TRUE(section && section->IsShown());
  QTabBar* const tabs = ribbon->GetTabBar();
  int fadeTab = -1;
  for (int index = 0; index < tabs->count(); ++index)
    if (tabs->tabText(index) == QLatin1String("Fade"))
      fadeTab = index;
  ASSERT_GE(fadeTab, 0) << test_support::RibbonTabTitles(ribbon).join(", ").toStdString();
  ASSERT_TRUE(ClickAt(tabs, tabs->tabRect(fadeTab).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ribbon->CurrentSection() == section; }));
  TMontageFadeSection* const fade = FindMontageFadeSection(*ribbon);
  ASSERT_TRUE(fade);
  auto* const fadeInShapes = section->findChild<TRibbonPanel*>("ShapeFadeIn");
  ASSERT_TRUE(fadeInShapes);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return fadeInShapes->isEnabled(); }));

  // 3. The sinus item of the fade-in gallery gives the clip's fade-in that shape, as one step.
  QWidget* const sinus = test_support::GalleryItemButton(fade->FadeInPart().gallery, 1);
  ASSERT_TRUE(sinus);
  // A band narrower than the section scrolls with its arrows.
  ASSERT_TRUE(TMainWindowHarness::IsStill(sinus));
  ASSERT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(sinus));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([sinus] { return TMainWindowHarness::IsSeenAt(sinus); }));
  int const steps = montage->GetHistory().GetNumUndoableOperations();
  ASSERT_TRUE(ClickAt(sinus));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return montage->GetHistory().GetNumUndoableOperations() == steps + 1; }));
  TClipEnvelope const* level = clip->m_envelopes.FindLevelEnvelope(true);
  ASSERT_TRUE(level);
  EXPECT_EQ(ShapeCode(level->GetFadeInShape()), 1u);

  // 4. To the fade-out, and 350 ms typed into its time field.
  auto* const editFadeOut = section->findChild<QToolButton*>("ActEditFadeOut");
  ASSERT_TRUE(editFadeOut);
  ASSERT_TRUE(ClickAt(editFadeOut));
  auto* const field = section->findChild<TTimeEditControl*>("FadeOutTime");
  ASSERT_TRUE(field);
  // The fade-out's part shows, and the band lays it out, before the user scrolls to it.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([field] { return field->isVisible(); }));
  ASSERT_TRUE(TMainWindowHarness::IsStill(field));
  ASSERT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(field));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([field] { return TMainWindowHarness::IsSeenAt(field); }));
  ASSERT_TRUE(ClickAt(field));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([field] { return field->hasFocus(); }));
  ASSERT_TRUE(Xdo({"key", "--clearmodifiers", "ctrl+a"}));
  ASSERT_TRUE(Xdo({"type", "--delay", "20", "0 s 350 ms"}));
  ASSERT_TRUE(Xdo({"key", "Return"}));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return FadeEditorSettings().fadeOutTime == 350; }))
      << field->text().toStdString();
  EXPECT_EQ(FadeEditorSettings().fadeInTime, kept.fadeInTime);
  TMainWindowHarness::Screenshot("MontageFadeSectionOnXvfb.png");

  FadeEditorSettings() = kept;
  montage->_SetChangedStatus(false);
  montage->DeleteSelf();
}

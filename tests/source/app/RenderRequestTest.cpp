// The render request in the main window: a request of mode 0 shows the Render ribbon section, or,
// while the ribbon is locked, the backstage's Export page on its Render folder and leaves the ribbon as it
// was; a request with formats stores and reloads the section.
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/documents/TWave.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/RenderRibbonSection.h"
#include "source/render/ui/RenderStart.h"
#include "source/render/ui/TBackstageExportPage.h"
#include "source/render/ui/TRenderUiHelper.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/Backstage.h"
#include "support/MainWindowHarness.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RenderRequest, ModeZeroShowsTheRenderSectionOrTheRenderPageWhileTheRibbonIsLocked)
{
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 1);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, harness.OpenFiles(files));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  TRibbonControl& ribbon = *harness.Window().GetRibbon();
  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(nullptr, wave);

  ribbon.SetLocked(true);
  TRibbonSection* const before = ribbon.CurrentSection();
  ASSERT_NE(ribbon.SectionOfKey(23), before);
  StartRendering(0, wave);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  // The Export page in front on its Render folder, with the file's options.
  auto* const page = static_cast<TBackstageExportPage*>(backstage.PageOfKind(EBackstageRender));
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(page, backstage.GetCurrentPage());
  EXPECT_EQ(QByteArray("Render"), page->GetNavigator()->GetActiveFolder());
  EXPECT_TRUE(page->m_start->isEnabled());
  EXPECT_EQ(before, ribbon.CurrentSection());
  harness.Press(Qt::Key_Escape);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));

  ribbon.SetLocked(false);
  StartRendering(0, wave);
  EXPECT_EQ(ribbon.SectionOfKey(23), ribbon.CurrentSection());
  EXPECT_FALSE(backstage.isVisible());
}

// The Master Section's request with its formats: what the section showed is stored first, the formats
// replace the stored ones, and the section, brought to the front, shows them.
TEST(RenderRequest, ARequestWithFormatsStoresTheSectionReplacesTheFormatsAndReloads)
{
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 1);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, harness.OpenFiles(files));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(nullptr, wave);
  TRibbonControl& ribbon = *harness.Window().GetRibbon();
  ribbon.SetLocked(false);
  TRenderSection* const section = RenderSectionOf(&ribbon);
  ASSERT_NE(nullptr, section);
  TRenderSettings const saved = GetRenderSettings(1);
  ASSERT_TRUE(ribbon.ActivateSectionByKey(23, true, false));
  bool const named = section->Helper().GetWorkingSettings().namedFile;
  section->Helper().GetWorkingSettings().namedFile = !named;

  TAudioFileFormatSet format = GetRenderSettings(1).formats;
  format.useMulti = !format.useMulti;
  StartRendering(nullptr, wave, 0, &format);
  EXPECT_EQ(!named, GetRenderSettings(1).namedFile) << "the section's values were stored";
  EXPECT_EQ(format.useMulti, GetRenderSettings(1).formats.useMulti);
  EXPECT_EQ(format.useMulti, section->Helper().GetWorkingSettings().formats.useMulti) << "reloaded";
  EXPECT_EQ(section, ribbon.CurrentSection());
  GetRenderSettings(1) = saved;
  section->Helper().ConfigureForDocument(wave, true);
}

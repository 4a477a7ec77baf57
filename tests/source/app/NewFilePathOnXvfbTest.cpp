// The New page as a user goes through it on a real X server (run by the test "NewFilePathOnXvfb"
// under xvfb-run, without GL), with the X server's own mouse and keys: Ctrl+N, Audio File > Custom,
// 24 bit, Mono and 96 000 Hz picked in the combos' lists, Create: the new audio file has these
// properties. "Customize..." in the rate combo opens the menu editor; Escape leaves the combo on the
// rate it stood for. Audio Montage > Custom with 48 000 Hz makes an empty montage of that rate.
// Screenshots of the panel and of the editor are kept. Skipped on other platforms.
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/documents/TMontageSamplePatternConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/TMontage.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "support/MainWindowHarness.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
using TStep = TMainWindowHarness::TStep;

// Ctrl+N, then the audio file folder's "Custom" entry clicked in the page's navigator.
std::vector<TStep> ShowAudioFileCustom(TBackstageNewPage* page)
{
  return {{[] {
             return QStringList{"key", "ctrl+n"};
           },
           [page] { return page->isVisible(); }},
          {[page]
           {
             TNavigatorMenu* const navigator = page->GetNavigator();
             return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindChildAction(2)));
           },
           [page] { return page->m_stack->currentWidget() == page->m_waveCreateBlank; }}};
}

void Append(std::vector<TStep>& steps, std::vector<TStep> const& more)
{
  steps.insert(steps.end(), more.begin(), more.end());
}
} // namespace

TEST(NewFilePathOnXvfb, CustomPanelsTakeThePickedRateAndCustomizeOpensTheEditor)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  TSamplePattern const keptPattern = NewAudioFilePattern();
  TMontageSamplePatternConfig const keptMontage = NewMontageProperties();
  NewAudioFilePattern() = TSamplePattern(EFormatInt16, 2, true, 44100);
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    auto* const page =
        static_cast<TBackstageNewPage*>(harness.Window().GetBackstageView()->PageOfKind(EBackstageNew));
    ASSERT_NE(page, nullptr);

    std::vector<TStep> steps = ShowAudioFileCustom(page);
    Append(steps, TMainWindowHarness::ChooseInCombo(page->m_bits, 24));
    Append(steps, TMainWindowHarness::ChooseInCombo(page->m_channelsWave, 1));
    Append(steps, TMainWindowHarness::ChooseInCombo(page->m_sampleRateWave, 96000));
    steps.push_back({nullptr, [page]
                     {
                       TMainWindowHarness::Screenshot("NewFilePathOnXvfb-custom.png");
                       return true;
                     }});
    steps.push_back({[page] { return TMainWindowHarness::ClickOn(page->m_customWave); },
                     [] { return GetProject().GetDocuments().size() == 1; }});
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    EXPECT_EQ(page->m_sampleRateWave->currentData().toInt(), 96000);
    auto* const wave = qobject_cast<TWave*>(GetProject().GetDocuments().value(0));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->m_sampleRate, 96000);
    EXPECT_EQ(wave->m_channelCount, 1);
    EXPECT_EQ(wave->GetSignedBitCount(), 24);

    // "Customize..." opens the editor; cancelled, the combo stands on the rate it stood for.
    QString editorTitle;
    steps = ShowAudioFileCustom(page);
    Append(steps, TMainWindowHarness::ChooseInCombo(page->m_sampleRateWave, kCustomizeSampleRateItem));
    steps.push_back({nullptr, [&editorTitle]
                     {
                       QWidget* const editor = QApplication::activeModalWidget();
                       if (!editor || !editor->isActiveWindow())
                         return false;
                       editorTitle = editor->windowTitle();
                       TMainWindowHarness::Screenshot("NewFilePathOnXvfb-customize.png");
                       return true;
                     }});
    steps.push_back({[] {
                       return QStringList{"key", "Escape"};
                     },
                     [] { return QApplication::activeModalWidget() == nullptr; }});
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    EXPECT_EQ(editorTitle, "Customize Sample Rate Menu");
    EXPECT_EQ(page->m_sampleRateWave->currentData().toInt(), 96000);

    // The montage panel the same: Audio Montage > Custom, 48 000 Hz, Create.
    auto const montages = []
    {
      QList<TMontage*> found;
      for (TDocument* const document : GetProject().GetDocuments())
        if (auto* const montage = qobject_cast<TMontage*>(document))
          found << montage;
      return found;
    };
    ASSERT_TRUE(montages().isEmpty());
    TNavigatorMenu* const navigator = page->GetNavigator();
    steps = {{[] {
                return QStringList{"key", "ctrl+n"};
              },
              [page] { return page->isVisible(); }},
             {[navigator] {
                return TMainWindowHarness::ClickOn(
                    navigator->ButtonOf(navigator->FindFolderAction("AudioMontage")));
              },
              [navigator] { return navigator->GetActiveFolder() == "AudioMontage"; }},
             {[navigator]
              { return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindChildAction(5))); },
              [page] { return page->m_stack->currentWidget() == page->m_montageCreateBlank; }}};
    Append(steps, TMainWindowHarness::ChooseInCombo(page->m_sampleRateMontage, 48000));
    steps.push_back({[page] { return TMainWindowHarness::ClickOn(page->m_customMontage); },
                     [&montages] { return montages().size() == 1; }});
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    EXPECT_EQ(montages().value(0)->m_sampleRate, 48000);
    EXPECT_TRUE(montages().value(0)->GetClips().empty());
    montages().value(0)->DeleteSelf();
    EXPECT_EQ(NewMontageProperties().m_pattern.m_sampleRate, 48000);
    harness.Window().GetBackstageView()->_Hide();
  }
  NewAudioFilePattern() = keptPattern;
  NewMontageProperties() = keptMontage;
}

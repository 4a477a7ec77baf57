// What a user reads on a laptop's screen and a larger one (run by "ReadableTexts1280OnXvfb",
// "ReadableTexts1366OnXvfb" and "ReadableTexts1600OnXvfb" under xvfb-run on 1280x800, 1366x768 and
// 1600x1000 screens, without GL), with a WAV made by sox: on each ribbon tab every panel, once its arrows
// scroll it into the band, lies whole inside the band and its title and button texts fit; the Open page's
// navigator reads whole and its browser keeps its Open button in sight, and the Info page reveals the file in
// the file manager; the Master Level readouts show their whole text, readable on their ground. The
// screenshots ReadableTextsOnXvfb-<screen>-<tab>.png. Skipped on other platforms.
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/MainWindowHarness.h"
#include "support/RibbonLook.h"
#include "support/TScopedConfigHome.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
QString ScreenName()
{
  QSize const size = QGuiApplication::primaryScreen()->size();
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QRect RectIn(QWidget const* widget, QWidget const* ancestor)
{
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Every text of the panel fits the widget that shows it.
void ExpectPanelReadsWhole(TRibbonPanel* panel)
{
  SCOPED_TRACE(panel->GetTitle().toStdString());
  EXPECT_GE(panel->width(), panel->sizeHint().width());
  for (QLabel* label : panel->findChildren<QLabel*>())
  {
    if (label->isVisible() && label->textFormat() != Qt::RichText)
    {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << label->text().toStdString();
    }
  }
  // The panel's own buttons (a line edit's buttons inside it have the size the edit gives them).
  for (QToolButton* button : panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (button->isVisible())
    {
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      if (button->toolButtonStyle() != Qt::ToolButtonIconOnly)
      {
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width())
            << button->text().toStdString();
      }
    }
}
} // namespace

TEST(ReadableTextsOnXvfb, RibbonTabsAndTheOpenPageReadWhole)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"tone.wav"}, 2, 2);
  ASSERT_FALSE(files.isEmpty());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(nullptr, harness.OpenFiles(files));

  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  TRibbonBand* const band = ribbon->findChild<TRibbonBand*>();
  QTabBar* const tabs = ribbon->GetTabBar();
  QStringList visited;
  for (QString const title : {"View", "Edit", "Insert", "Process", "Fade", "Envelope"})
  {
    int const tab = test_support::RibbonTabTitles(ribbon).indexOf(title);
    if (tab < 0)
      continue;
    SCOPED_TRACE(title.toStdString());
    visited << title;
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(tabs, tabs->tabRect(tab).center()));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return tabs->currentIndex() == tab; }));
    TRibbonSection* const section = ribbon->CurrentSection();
    ASSERT_NE(nullptr, section);
    EXPECT_FALSE(TMainWindowHarness::Screenshot(
                     QStringLiteral("ReadableTextsOnXvfb-%1-%2.png").arg(ScreenName(), title))
                     .isEmpty());
    for (TRibbonPanel* panel : section->Panels())
    {
      if (!panel->isVisible())
        continue;
      EXPECT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(panel)) << panel->GetTitle().toStdString();
      EXPECT_TRUE(band->rect().contains(RectIn(panel, band))) << panel->GetTitle().toStdString();
      ExpectPanelReadsWhole(panel);
    }
    // The window never grows past the screen.
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(harness.Window().frameGeometry()));
  }
  EXPECT_TRUE(visited.contains("View") && visited.contains("Edit")) << visited.join(' ').toStdString();

  // The Open page, its Audio File kind open.
  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(ribbon->GetMainButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  for (QString const text : {"Open", "Audio File"})
    ASSERT_TRUE(TMainWindowHarness::ClickBackstageEntry(&backstage, text)) << qPrintable(text);
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return TMainWindowHarness::ShownButton<QToolButton>(&backstage, "Recent Files") != nullptr; }));
  // The navigator's kinds and their entries read whole.
  auto* const open = backstage.findChild<TBackstageOpenPage*>();
  ASSERT_NE(nullptr, open);
  TNavigatorMenu* const navigator = open->GetNavigator();
  ASSERT_NE(nullptr, navigator);
  EXPECT_GE(navigator->width(), navigator->minimumWidth());
  QStringList texts;
  for (QToolButton* const button : navigator->findChildren<QToolButton*>())
  {
    if (!button->isVisible())
      continue;
    texts << button->text();
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width())
        << button->text().toStdString();
  }
  for (QString const text :
       {"Audio File", "Audio Montage", "Recent Files", "Revert to Saved File", "Open Files from Clipboard"})
    EXPECT_TRUE(texts.contains(text)) << text.toStdString();
  EXPECT_FALSE(
      TMainWindowHarness::Screenshot(QStringLiteral("ReadableTextsOnXvfb-%1-Open.png").arg(ScreenName()))
          .isEmpty());

  // The browser beside the navigator keeps its right part, its Open button included, in sight.
  ASSERT_TRUE(TMainWindowHarness::ClickBackstageEntry(&backstage, "Browse"));
  TFileBrowser* const browser = GetSharedFileBrowser();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return browser->isVisible(); }));
  QAbstractButton* const openButton = browser->GetButtonBox()->button(QDialogButtonBox::Open);
  ASSERT_NE(nullptr, openButton);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsStill(openButton); }));
  EXPECT_TRUE(RectIn(open, open).contains(RectIn(browser, open))) << "the browser ends past the page";
  EXPECT_TRUE(TMainWindowHarness::IsSeenAt(openButton)) << "the Open button is out of sight";
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(
      QRect(openButton->mapToGlobal(QPoint(0, 0)), openButton->size())));
  EXPECT_FALSE(
      TMainWindowHarness::Screenshot(QStringLiteral("ReadableTextsOnXvfb-%1-Browse.png").arg(ScreenName()))
          .isEmpty());

  // The Info page names the file manager.
  ASSERT_TRUE(TMainWindowHarness::ClickBackstageEntry(&backstage, "Info"));
  QPushButton* reveal = nullptr;
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        reveal = TMainWindowHarness::ShownButton<QPushButton>(&backstage, "Reveal in File Manager");
        return reveal != nullptr;
      }));
  EXPECT_FALSE(
      TMainWindowHarness::Screenshot(QStringLiteral("ReadableTextsOnXvfb-%1-Info.png").arg(ScreenName()))
          .isEmpty());
  if (reveal)
  {
    EXPECT_LE(reveal->fontMetrics().horizontalAdvance(reveal->text()), reveal->contentsRect().width());
  }
}

namespace
{
// The relative luminance of a colour (sRGB).
double Luminance(QColor const& colour)
{
  auto const linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double ContrastRatio(QColor const& a, QColor const& b)
{
  double const la = Luminance(a);
  double const lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

TEST(ReadableTextsOnXvfb, MasterLevelReadoutsReadWholeOnTheirGround)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TScopedConfigHome const home;
  QTemporaryDir folder;
  // A peak of -10.4 dB: a readout text as wide as levels get.
  QString const path = folder.filePath("tone.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1",
                                         "sine", "440", "gain", "-10.4"}));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(nullptr, harness.OpenFiles({path}));
  ASSERT_TRUE(harness.ShowMasterSection());
  MasterSection::TFrame* const frame =
      MasterSection::TWindow::Instance()->findChild<MasterSection::TFrame*>();
  ASSERT_NE(nullptr, g_masterSection);
  g_masterSection->ResetGains();
  // A level of -10.4 dB on the left fader.
  g_masterSection->SetGain(0, float(std::pow(10.0, -10.4 / 20.0)));
  frame->Channels()[0]->UpdateFader();

  // Played to its end: the peak readouts hold the file's peak.
  auto* const wave = TMainWindowHarness::LastDocumentOf<TWave>();
  ASSERT_NE(nullptr, wave);
  QLabel* const leftPeak = frame->Channels()[0]->PeakLabel();
  QString const before = leftPeak->text();
  TActionRegistry& registry = harness.Window().GetActionRegistry();
  ASSERT_TRUE(registry.TriggerAction("ActTogglePlayback"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->IsBeingPlayed(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !wave->IsBeingPlayed(); }));
  // Past the fader: -10.4 dB below the file's.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return leftPeak->text() != before; }))
      << leftPeak->text().toStdString();
  EXPECT_TRUE(leftPeak->text().startsWith("-20.8")) << leftPeak->text().toStdString();
  EXPECT_FALSE(TMainWindowHarness::Screenshot(
                   QStringLiteral("ReadableTextsOnXvfb-%1-MasterLevel.png").arg(ScreenName()))
                   .isEmpty());

  for (int channel = 0; channel < 2; ++channel)
    for (QLabel* const readout :
         {frame->Channels()[channel]->GainLabel(), frame->Channels()[channel]->PeakLabel()})
    {
      SCOPED_TRACE(readout->text().toStdString());
      ASSERT_TRUE(TMainWindowHarness::IsSeenAt(readout));
      EXPECT_LE(readout->fontMetrics().horizontalAdvance(readout->text()), readout->contentsRect().width());
      // The ground as the screen shows it, beside the text.
      QPoint const corner = readout->mapToGlobal(QPoint(1, 1));
      QColor const ground = QGuiApplication::primaryScreen()
                                ->grabWindow(0, corner.x(), corner.y(), 1, 1)
                                .toImage()
                                .pixelColor(0, 0);
      EXPECT_GE(ContrastRatio(readout->palette().color(QPalette::WindowText), ground), 4.5)
          << readout->palette().color(QPalette::WindowText).name().toStdString() << " on "
          << ground.name().toStdString();
    }
  EXPECT_TRUE(frame->Channels()[0]->GainLabel()->text().startsWith("-10.4"))
      << frame->Channels()[0]->GainLabel()->text().toStdString();
  g_masterSection->ResetGains();
}

// A translation whose texts are twice as long as the source's (run by "TranslatedTextsOnXvfb" under
// xvfb-run on a 1366x768 screen, without GL): a translator that doubles every text, installed on the
// application before the main window is built, as the program installs its own. On the ribbon's tabs,
// the wave window's status bar, the Master Section, the audio settings, the meta-data editor and Recent
// Files every shown label and button text fits its widget, or ends in "…" and its tooltip holds the whole
// text; the window stays within the screen. The screenshots TranslatedTextsOnXvfb-*.png. Skipped on
// other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TTranslator.h"
#include "source/devices/ui/TAudioSettingsDialog.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/RibbonLook.h"
#include "support/TScopedConfigHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMutex>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
QChar const kEllipsis(0x2026);

// Answers every text with itself twice, its token variables replaced; keeps what it answered.
class TDoublingTranslator : public TTranslator
{
public:
  TDoublingTranslator() : TTranslator(nullptr, false) {}

  QString translate(char const* context, char const* sourceText, char const* disambiguation = nullptr,
                    int n = -1) const override
  {
    QString text = TTranslator::translate(context, sourceText, disambiguation, n);
    if (text.isNull())
      text = QString::fromUtf8(sourceText);
    ReplaceTokenVariables(text);
    if (text.trimmed().isEmpty())
      return text;
    QString const doubled = text + QLatin1Char(' ') + text;
    QMutexLocker const lock(&m_mutex);
    m_answered.insert(doubled);
    return doubled;
  }
  bool isEmpty() const override { return false; }

  // The translations the shown text may be cut from ("…" in place of its end); none for a text
  // that ends so itself.
  QStringList WholesOf(QString const& shown) const
  {
    QString const kept = shown.chopped(1);
    QStringList wholes;
    QMutexLocker const lock(&m_mutex);
    for (QString const& whole : m_answered)
      if (whole.size() > kept.size() && whole.startsWith(kept) && whole != shown)
        wholes << whole;
    return wholes;
  }

private:
  mutable QMutex m_mutex;
  mutable QSet<QString> m_answered;
};

// The translator on the application for a test's life.
struct TScopedDoubling
{
  TDoublingTranslator translator;
  TScopedDoubling() { QCoreApplication::installTranslator(&translator); }
  ~TScopedDoubling() { QCoreApplication::removeTranslator(&translator); }
};

QString Plain(QString const& text)
{
  return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The shown text fits its room; a text cut with "…" has the whole translation in its tooltip.
void ExpectFitsOrElided(TDoublingTranslator const& translator, QWidget const* widget, QString const& text,
                        int room)
{
  SCOPED_TRACE(widget->metaObject()->className());
  EXPECT_LE(widget->fontMetrics().horizontalAdvance(text), room) << text.toStdString();
  if (!text.endsWith(kEllipsis))
    return;
  QStringList const wholes = translator.WholesOf(text);
  if (wholes.isEmpty())
    return; // a text that ends so itself
  QString const toolTip = Plain(widget->toolTip());
  EXPECT_TRUE(std::any_of(wholes.begin(), wholes.end(),
                          [&toolTip](QString const& whole) { return toolTip.contains(whole); }))
      << text.toStdString() << " tooltip: " << widget->toolTip().toStdString();
}

// Every shown label and button text below the widget.
void ExpectTextsFitOrElided(TDoublingTranslator const& translator, QWidget const* root)
{
  for (QLabel const* label : root->findChildren<QLabel*>())
    if (label->isVisible() && label->textFormat() != Qt::RichText && !label->wordWrap() &&
        !Qt::mightBeRichText(label->text()) && !label->text().isEmpty())
    {
      ExpectFitsOrElided(translator, label, label->text(), label->contentsRect().width());
    }
  for (QAbstractButton const* button : root->findChildren<QAbstractButton*>())
  {
    auto const* const tool = qobject_cast<QToolButton const*>(button);
    if (button->isVisible() && !button->text().isEmpty() &&
        !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
    {
      ExpectFitsOrElided(translator, button, button->text(), button->contentsRect().width());
    }
  }
}

void ExpectWindowWithinScreen(TMainWindowHarness const& harness)
{
  QRect const screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(harness.Window().frameGeometry()))
      << harness.Window().frameGeometry().width() << " px wide on " << screen.width();
}
} // namespace

TEST(TranslatedTextsOnXvfb, DoubledTextsFitOrEndElidedWithTheirWholeTextAsTooltip)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  TScopedDoubling const doubling;
  TDoublingTranslator const& translator = doubling.translator;
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"tone.wav"}, 2, 2);
  ASSERT_FALSE(files.isEmpty());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(nullptr, harness.OpenFiles(files));

  // The translation is the one shown.
  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  QStringList const titles = test_support::RibbonTabTitles(ribbon);
  ASSERT_TRUE(titles.contains("View View")) << titles.join('|').toStdString();

  // The ribbon's tabs.
  QTabBar* const tabs = ribbon->GetTabBar();
  for (QString const title : {"View View", "Edit Edit", "Process Process"})
  {
    int const tab = titles.indexOf(title);
    if (tab < 0)
      continue;
    SCOPED_TRACE(title.toStdString());
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(tabs, tabs->tabRect(tab).center()));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return tabs->currentIndex() == tab; }));
    TRibbonSection* const section = ribbon->CurrentSection();
    ASSERT_NE(nullptr, section);
    EXPECT_FALSE(TMainWindowHarness::Screenshot(
                     QStringLiteral("TranslatedTextsOnXvfb-%1.png").arg(title.section(' ', 0, 0)))
                     .isEmpty());
    for (TRibbonPanel* panel : section->Panels())
    {
      if (!panel->isVisible())
        continue;
      SCOPED_TRACE(panel->GetTitle().toStdString());
      ExpectTextsFitOrElided(translator, panel);
    }
    ExpectWindowWithinScreen(harness);
  }

  // The wave window's status bar.
  auto* const view = harness.Window().findChild<TWaveView*>();
  ASSERT_NE(nullptr, view);
  auto* const status = view->findChild<QStatusBar*>();
  ASSERT_NE(nullptr, status);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(status); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("TranslatedTextsOnXvfb-status.png").isEmpty());
  {
    SCOPED_TRACE("status bar");
    ExpectTextsFitOrElided(translator, status);
  }

  // The Master Section.
  ASSERT_TRUE(harness.ShowMasterSection());
  EXPECT_FALSE(TMainWindowHarness::Screenshot("TranslatedTextsOnXvfb-master.png").isEmpty());
  {
    SCOPED_TRACE("Master Section");
    ExpectTextsFitOrElided(translator, MasterSection::TWindow::Instance());
    ExpectWindowWithinScreen(harness);
  }

  // The audio settings.
  ASSERT_TRUE(harness.Window().GetActionRegistry().ExecuteAction("ActAudioStreamingSettings"));
  TAudioSettingsDialog* settings = nullptr;
  bool const settingsShown = TMainWindowHarness::WaitFor(
      [&]
      {
        settings = harness.Window().findChild<TAudioSettingsDialog*>();
        return settings && settings->isVisible() && TMainWindowHarness::IsStill(settings);
      });
  if (!settingsShown)
    TMainWindowHarness::Screenshot("TranslatedTextsOnXvfb-audio-settings-unseen.png");
  ASSERT_TRUE(settingsShown) << (settings ? "shown, not seen" : "not shown");
  EXPECT_FALSE(TMainWindowHarness::Screenshot("TranslatedTextsOnXvfb-audio-settings.png").isEmpty());
  {
    SCOPED_TRACE("audio settings");
    ExpectTextsFitOrElided(translator, settings);
  }
  ASSERT_TRUE(harness.ClickFileButton(false));

  // The meta-data editor, opened by its key.
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[] {
          return QStringList{"key", "--clearmodifiers", "shift+a"};
        },
        [&translator]
        {
          TRiffMetaDataDialog* const editor = ShownMetaDataEditor();
          if (!editor || !TMainWindowHarness::IsStill(editor) ||
              !TMainWindowHarness::IsSeenAt(editor->m_buttonBox))
            return false;
          SCOPED_TRACE("meta-data editor");
          ExpectTextsFitOrElided(translator, editor);
          EXPECT_FALSE(TMainWindowHarness::Screenshot("TranslatedTextsOnXvfb-meta-data.png").isEmpty());
          return true;
        }},
       {[] {
          return TMainWindowHarness::ClickOn(
              ShownMetaDataEditor()->m_buttonBox->button(QDialogButtonBox::Cancel));
        },
        [] { return QApplication::activeModalWidget() == nullptr; }}}));

  // Recent Files on the Open page.
  ASSERT_TRUE(harness.ClickFileButton(true));
  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  for (QString const text : {"Open Open", "Recent Files Recent Files"})
    ASSERT_TRUE(TMainWindowHarness::ClickBackstageEntry(&backstage, text)) << qPrintable(text);
  auto* const open = backstage.findChild<TBackstageOpenPage*>();
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return open->m_removeNonExisting->isVisible() &&
               TMainWindowHarness::IsStill(open->m_removeNonExisting);
      }));
  // The page's texts are cut once its layout has settled: two looks in a row that agree.
  QStringList lastLook;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QStringList look;
        for (QAbstractButton const* button : open->m_recentFilesPage->findChildren<QAbstractButton*>())
          if (button->isVisible())
            look << button->text() + QLatin1Char('|') + QString::number(button->width());
        bool const settled = look == lastLook;
        lastLook = look;
        return settled;
      }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("TranslatedTextsOnXvfb-recent-files.png").isEmpty());
  {
    SCOPED_TRACE("Recent Files");
    ExpectTextsFitOrElided(translator, open->m_recentFilesPage);
    ExpectWindowWithinScreen(harness);
  }
}

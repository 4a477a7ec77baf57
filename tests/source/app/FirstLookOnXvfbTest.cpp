// What a new user meets first, through the real main window on a 1366x768 screen (run by "FirstLookOnXvfb"
// under xvfb-run, without GL), each window looked at before it is clicked and its texts read whole: Find
// Current Peak Value and Find Current Peak Level answer in an information box; the audio settings offer no
// Control Panel that would do nothing; a VBR MP3 made by lame shows its average bit rate as ffprobe reads
// it, with and without its Xing frame; What's This links to no help page, the program having none; the
// Record dialog's buttons, its marker drops among them, each show a picture or a text; the meta-data editor
// names no internal preset and Recent Files' buttons read whole. The screenshots
// FirstLookOnXvfb-<step>.png. Skipped on other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "source/devices/ui/TAudioSettingsDialog.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/waveeditor/ui/TNormalizerDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/TScopedConfigHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWhatsThis>
#include <gtest/gtest.h>

namespace
{
using TStep = TMainWindowHarness::TStep;

// Every shown label and button text of the window fits the widget that shows it.
void ExpectTextsReadWhole(QWidget const* window)
{
  for (QLabel const* label : window->findChildren<QLabel*>())
    if (label->isVisible() && label->textFormat() != Qt::RichText && !label->wordWrap() &&
        !label->text().contains(QLatin1Char('<')))
    {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << label->text().toStdString();
    }
  for (QAbstractButton const* button : window->findChildren<QAbstractButton*>())
    if (button->isVisible() && !button->text().isEmpty())
    {
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width())
          << button->text().toStdString();
    }
}

// The sox-made stereo tone the dialogs work on, opened and selected whole.
QString MakeTone(QTemporaryDir const& folder)
{
  QString const path = folder.filePath("tone.wav");
  if (QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1", "sine", "440",
                                "gain", "-6"}) != 0)
    return {};
  return path;
}

// The steps of a click on the dialog's Find button: the box it shows is an information box with the
// peak's text, kept in a screenshot and closed with its OK button.
std::vector<TStep> FindPeakSteps(QPushButton* find, QString const& shot, QMessageBox::Icon* icon,
                                 QString* text)
{
  auto box = std::make_shared<QPointer<QMessageBox>>();
  return {
      {nullptr, [find] { return TMainWindowHarness::IsStill(find) && TMainWindowHarness::IsSeenAt(find); }},
      {[find] { return TMainWindowHarness::ClickOn(find); },
       [box, icon, text, shot]
       {
         auto* const shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
         if (!shown || !TMainWindowHarness::IsStill(shown) || !TMainWindowHarness::IsSeenAt(shown))
           return false;
         *box = shown;
         *icon = shown->icon();
         *text = shown->text();
         ExpectTextsReadWhole(shown);
         EXPECT_FALSE(TMainWindowHarness::Screenshot(shot).isEmpty());
         return true;
       }},
      {[box]() -> QStringList
       {
         if (!*box)
           return {};
         return TMainWindowHarness::ClickOn((*box)->button(QMessageBox::Ok));
       },
       [] { return QApplication::activeModalWidget() == nullptr; }}};
}
} // namespace

TEST(FirstLookOnXvfb, FoundPeakValuesAreInformation)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  QTemporaryDir folder;
  QString const path = MakeTone(folder);
  ASSERT_FALSE(path.isEmpty());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  ASSERT_TRUE(harness.PressKeyOf("ActSelectAllWave"));

  struct TCase
  {
    char const* command;
    char const* dialog;
    char const* shot;
  };
  for (TCase const& c : {TCase{"ActNormalizer", "Normalizer", "FirstLookOnXvfb-peak-value.png"},
                         TCase{"ActGain", "Gain", "FirstLookOnXvfb-peak-level.png"}})
  {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(harness.Window().GetActionRegistry().ExecuteAction(c.command));
    QPointer<QWidget> const dialog = harness.Window().findChild<QWidget*>(QString::fromLatin1(c.dialog));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return dialog->isVisible() && TMainWindowHarness::IsStill(dialog); }));
    QPushButton* const find = qobject_cast<TNormalizerDialog*>(dialog)
                                  ? qobject_cast<TNormalizerDialog*>(dialog)->m_findMax
                                  : qobject_cast<TGainDialog*>(dialog)->m_findPeak;
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([find] { return find->isEnabled(); }));
    ExpectTextsReadWhole(dialog);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    ASSERT_TRUE(TMainWindowHarness::RunSteps(FindPeakSteps(find, QString::fromLatin1(c.shot), &icon, &text)));
    EXPECT_EQ(icon, QMessageBox::Information);
    // The tone is 6 dB below full scale.
    QRegularExpressionMatch const peak =
        QRegularExpression(R"(^The peak value is (-[0-9.]+) dB$)").match(text);
    ASSERT_TRUE(peak.hasMatch()) << text.toStdString();
    EXPECT_NEAR(peak.captured(1).toDouble(), -6.0, 0.01) << text.toStdString();
    dialog->close();
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !dialog || !dialog->isVisible(); }));
  }
}

TEST(FirstLookOnXvfb, AudioSettingsOfferNoControlPanel)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_TRUE(harness.Window().GetActionRegistry().ExecuteAction("ActAudioStreamingSettings"));
  TAudioSettingsDialog* settings = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        settings = harness.Window().findChild<TAudioSettingsDialog*>();
        return settings && settings->isVisible() && TMainWindowHarness::IsStill(settings) &&
               TMainWindowHarness::IsSeenAt(settings->m_device);
      }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-audio-settings.png").isEmpty());
  QStringList devices;
  for (int i = 0; i < settings->m_device->count(); ++i)
    devices << settings->m_device->itemData(i).toByteArray();
  ASSERT_FALSE(devices.isEmpty());
  EXPECT_TRUE(devices.contains("null:duplex")) << devices.join(' ').toStdString();
  EXPECT_FALSE(settings->m_controlPanel->isVisible())
      << "shown with " << settings->m_device->currentText().toStdString();
  ExpectTextsReadWhole(settings);

  // Each other device, chosen with the mouse, has none either (an ALSA device where the machine has one).
  TMessageRecorder const answers(EAnswerYes);
  for (QString const& device : devices)
  {
    if (device == settings->m_device->currentData().toString())
      continue;
    SCOPED_TRACE(device.toStdString());
    ASSERT_TRUE(TMainWindowHarness::RunSteps(TMainWindowHarness::ChooseInCombo(settings->m_device, device)));
    EXPECT_EQ(settings->m_device->currentData().toString(), device);
    EXPECT_FALSE(settings->m_controlPanel->isVisible());
    if (device.startsWith("alsa:"))
      break;
  }
}

TEST(FirstLookOnXvfb, VbrMp3ShowsItsAverageBitRate)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  for (char const* tool : {"lame", "ffprobe", "sox"})
    ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool;
  TScopedConfigHome const home;
  QTemporaryDir folder;
  // Quiet noise first, then a loud tone and noise: a VBR encoding whose first frames are far below the
  // average.
  QString const source = folder.filePath("source.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth",
                                         "20", "pinknoise", "vol", "0.5", "fade", "h", "8", "20", "0"}));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // With the Xing frame lame writes, and without it (-t).
  for (QString const name : {"xing.mp3", "plain.mp3"})
  {
    SCOPED_TRACE(name.toStdString());
    QString const path = folder.filePath(name);
    QStringList arguments{"--quiet", "-V", "2"};
    if (name == "plain.mp3")
      arguments << "-t";
    ASSERT_EQ(0, QProcess::execute("lame", arguments << source << path));
    // With its Xing frame ffprobe reads the average from it. Without one ffprobe guesses from the first
    // frames; it counts every frame when asked, which gives the length, and the file is all frames.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_packets", "-show_entries",
                            "format=bit_rate:stream=nb_read_packets", "-of", "json", path});
    ASSERT_TRUE(probe.waitForFinished(60000));
    QJsonDocument const json = QJsonDocument::fromJson(probe.readAllStandardOutput());
    double expected = json["format"].toObject()["bit_rate"].toString().toDouble();
    if (name == "plain.mp3")
    {
      double const frames = json["streams"][0].toObject()["nb_read_packets"].toString().toDouble();
      ASSERT_GT(frames, 0);
      expected = double(QFileInfo(path).size()) * 8 / (frames * 1152 / 44100);
    }
    ASSERT_GT(expected, 0);

    ASSERT_NE(harness.OpenFiles({path}), nullptr);
    auto* const view = qobject_cast<TWaveView*>(g_waveSignaler.GetActiveView());
    ASSERT_NE(view, nullptr);
    QAbstractButton* const label = view->findChild<TStatusBarLabel*>(QStringLiteral("m_propertiesLabel"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return label->text().contains("kbps"); }));
    QRegularExpressionMatch const rate = QRegularExpression(R"(\[(\d+) kbps\])").match(label->text());
    ASSERT_TRUE(rate.hasMatch()) << label->text().toStdString();
    EXPECT_NEAR(rate.captured(1).toDouble(), expected / 1000, 1.0) << label->text().toStdString();
    EXPECT_FALSE(
        TMainWindowHarness::Screenshot(QStringLiteral("FirstLookOnXvfb-%1.png").arg(name)).isEmpty());
  }
}

TEST(FirstLookOnXvfb, WhatsThisLinksToNoMissingHelpPage)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  QTemporaryDir folder;
  QString const path = MakeTone(folder);
  ASSERT_FALSE(path.isEmpty());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  // The program has no help pages: no What's-This text anywhere links to one.
  for (QWidget const* widget : QApplication::allWidgets())
  {
    EXPECT_FALSE(widget->whatsThis().contains("href=\"help:")) << widget->objectName().toStdString();
    for (QAction const* action : widget->actions())
      EXPECT_FALSE(action->whatsThis().contains("href=\"help:")) << action->objectName().toStdString();
  }

  // What's This on the transport bar's Play button, as the user asks for it.
  QToolButton* const play = harness.Window().findChild<QToolButton*>(QStringLiteral("m_play"));
  ASSERT_NE(play, nullptr);
  // Its key, Shift+F1, as the window's keys reach it.
  ASSERT_TRUE(harness.Activate());
  ASSERT_TRUE(harness.PressKeyOf("ActWhatsThis"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return QWhatsThis::inWhatsThisMode(); }));
  QWidget* popup = nullptr;
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{nullptr, [play] { return TMainWindowHarness::IsStill(play) && TMainWindowHarness::IsSeenAt(play); }},
       {[play] { return TMainWindowHarness::ClickOn(play); },
        [&popup]
        {
          for (QWidget* const shown : QApplication::topLevelWidgets())
            if (shown->isVisible() && shown->inherits("QWhatsThat"))
              popup = shown;
          return popup != nullptr;
        }}}));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-whats-this.png").isEmpty());
  EXPECT_FALSE(play->whatsThis().contains("More information")) << play->whatsThis().toStdString();
  EXPECT_TRUE(play->whatsThis().startsWith("Start playback from cursor.")) << play->whatsThis().toStdString();
  popup->close();
}

TEST(FirstLookOnXvfb, RecordDialogButtonsShowPictureOrText)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMessageRecorder const answers(EAnswerNo);
  QToolButton* const record = harness.Window().findChild<QToolButton*>(QStringLiteral("m_record"));
  ASSERT_NE(record, nullptr);
  TRecordDialog* dialog = nullptr;
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{nullptr,
        [record] { return TMainWindowHarness::IsStill(record) && TMainWindowHarness::IsSeenAt(record); }},
       {[record] { return TMainWindowHarness::ClickOn(record); },
        [&dialog]
        {
          for (QWidget* const shown : QApplication::topLevelWidgets())
            if (auto* const found = qobject_cast<TRecordDialog*>(shown); found && found->isVisible())
              dialog = found;
          return dialog && TMainWindowHarness::IsStill(dialog) && TMainWindowHarness::IsSeenAt(dialog);
        }}}));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-record.png").isEmpty());
  for (QToolButton const* marker :
       {dialog->m_ActDropMarkerGen, dialog->m_ActDropMarkerRegLeft, dialog->m_ActDropMarkerRegRight})
  {
    EXPECT_TRUE(marker->isVisible()) << marker->objectName().toStdString();
    EXPECT_FALSE(marker->icon().pixmap(16).isNull()) << marker->objectName().toStdString();
    EXPECT_FALSE(marker->toolTip().isEmpty()) << marker->objectName().toStdString();
  }
  // Every button there shows what it does.
  for (QAbstractButton const* button : dialog->findChildren<QAbstractButton*>())
    if (button->isVisible() && !button->inherits("QTabBar") &&
        qstrcmp(button->metaObject()->className(), "QToolBarExtension") != 0)
    {
      EXPECT_TRUE(!button->text().isEmpty() || !button->icon().pixmap(16).isNull())
          << button->objectName().toStdString() << " " << button->metaObject()->className();
    }
  dialog->close();
}

TEST(FirstLookOnXvfb, CutTextsReadWhole)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  QTemporaryDir folder;
  QString const path = MakeTone(folder);
  ASSERT_FALSE(path.isEmpty());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);

  // The meta-data editor names no internal preset.
  QString presetTitle;
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[] {
          return QStringList{"key", "--clearmodifiers", "shift+a"};
        },
        [&presetTitle]
        {
          TRiffMetaDataDialog* const editor = ShownMetaDataEditor();
          if (!editor || !TMainWindowHarness::IsStill(editor) ||
              !TMainWindowHarness::IsSeenAt(editor->m_buttonBox))
            return false;
          presetTitle = editor->m_presetBox->GetTitleText();
          ExpectTextsReadWhole(editor);
          EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-meta-data.png").isEmpty());
          return true;
        }},
       {[] {
          return TMainWindowHarness::ClickOn(
              ShownMetaDataEditor()->m_buttonBox->button(QDialogButtonBox::Cancel));
        },
        [] { return QApplication::activeModalWidget() == nullptr; }}}));
  EXPECT_FALSE(presetTitle.contains("attr_")) << presetTitle.toStdString();

  // Recent Files on the Open page.
  ASSERT_TRUE(harness.ClickFileButton(true));
  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  auto const clickEntry = [&backstage](QString const& text)
  {
    QToolButton* button = nullptr;
    return TMainWindowHarness::WaitFor(
               [&]
               {
                 button = TMainWindowHarness::ShownButton<QToolButton>(&backstage, text);
                 return button && TMainWindowHarness::IsStill(button);
               }) &&
           TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2));
  };
  for (QString const text : {"Open", "Recent Files"})
    ASSERT_TRUE(clickEntry(text)) << qPrintable(text);
  auto* const open = backstage.findChild<TBackstageOpenPage*>();
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return open->m_removeNonExisting->isVisible() &&
               TMainWindowHarness::IsStill(open->m_removeNonExisting);
      }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-recent-files.png").isEmpty());
  EXPECT_EQ(open->m_removeNonExisting->text(), "Remove Non-Existing Files");
  EXPECT_TRUE(open->m_onlyShowRecentlyCreatedFiles->text().startsWith("Only Show Files Created by ") &&
              !open->m_onlyShowRecentlyCreatedFiles->text().contains('$'))
      << open->m_onlyShowRecentlyCreatedFiles->text().toStdString();
  ExpectTextsReadWhole(open->m_recentFilesPage);
  for (QWidget const* widget : std::initializer_list<QWidget const*>{
           open->m_removeNonExisting, open->m_removeSelected, open->m_addFavourite,
           open->m_onlyShowRecentlyCreatedFiles, open->GetOpenButton()})
    if (widget->isVisible())
    {
      EXPECT_TRUE(TMainWindowHarness::IsSeenAt(widget)) << widget->objectName().toStdString();
    }
}

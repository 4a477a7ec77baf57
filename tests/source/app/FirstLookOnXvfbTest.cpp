// What a new user meets first, through the real main window on a 1366x768 screen (run by "FirstLookOnXvfb"
// under xvfb-run, without GL), each window looked at before it is clicked and its texts read whole: Find
// Current Peak Value and Find Current Peak Level answer in an information box; the audio settings offer no
// Control Panel that would do nothing; a VBR MP3 made by lame shows its average bit rate as ffprobe reads
// it, with and without its Xing frame; What's This links to no help page, the program having none; the
// Record dialog's buttons, its marker drops among them, each show a picture or a text; the meta-data editor
// names no internal preset and Recent Files' buttons read whole; normalizing an hour of audio shows its
// progress in a window that moves on while the main window repaints, and its Cancel leaves the samples
// as they were; the ribbon's preset arrows are greyed until a preset is saved, then list it and run it;
// every Preferences page stays inside the window and opens at its left edge; the ribbon's band shows
// only whole panels; played to its end, the waveform shows no trail of the playback cursor. The screenshots
// FirstLookOnXvfb-<step>.png. Skipped on other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TProgressWindow.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/ui/TAudioSettingsDialog.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/waveeditor/ui/TNormalizerDialog.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/PresetBoxLook.h"
#include "support/RibbonLook.h"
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
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

// Frames of the WAV from a second on, as sox reads them, as floats of full scale 1, channel after channel.
std::vector<std::vector<float>> SoxFrames(QString const& path, int second, int seconds)
{
  QProcess sox;
  sox.start("sox", {path, "-t", "raw", "-e", "signed", "-b", "16", "-", "trim", QString::number(second),
                    QString::number(seconds)});
  if (!sox.waitForFinished(TMainWindowHarness::kWaitMs) || sox.exitCode() != 0)
    return {};
  QByteArray const bytes = sox.readAllStandardOutput();
  auto const* const samples = reinterpret_cast<int16_t const*>(bytes.constData());
  size_t const frames = size_t(bytes.size()) / 4;
  std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
  for (size_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < 2; ++c)
      channels[c][i] = float(samples[2 * i + c]) / 32768.0f;
  return channels;
}

// The same frames as the document holds them.
std::vector<std::vector<float>> DocumentFrames(TWave& document, int second, size_t frames)
{
  std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
  float* rows[] = {channels[0].data(), channels[1].data()};
  if (document.ReadSamplesAt(frame_t(second) * 44100, int(frames), 3, rows, 0) != int(frames))
    return {};
  return channels;
}

// The progress window shown, or null.
TProgressWindow* ShownProgressWindow()
{
  for (QWidget* const shown : QApplication::topLevelWidgets())
    if (auto* const window = qobject_cast<TProgressWindow*>(shown); window && window->isVisible())
      return window;
  return nullptr;
}

// The caption and the Cancel button the progress window shows.
QLabel* CaptionOf(TProgressWindow* progress)
{
  return progress->findChild<QLabel*>(QStringLiteral("m_caption"));
}

QPushButton* CancelOf(TProgressWindow* progress)
{
  return progress->findChild<QPushButton*>(QStringLiteral("m_cancel"));
}

// Counts the paint events of a widget.
struct TPaintCounter : QObject
{
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

// Counts the releases of the mouse's buttons on a widget.
struct TPressCounter : QObject
{
  int releases = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::MouseButtonRelease)
      ++releases;
    return false;
  }
};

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
          presetTitle = test_support::PresetTitle(editor->m_presetBox);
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
  for (QString const text : {"Open", "Recent Files"})
    ASSERT_TRUE(TMainWindowHarness::ClickBackstageEntry(&backstage, text)) << qPrintable(text);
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

TEST(FirstLookOnXvfb, LongWorkShowsItsProgressAndCancelKeepsTheSamples)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  QTemporaryDir folder;
  // An hour of stereo at 44.1 kHz, 6 dB below full scale: normalizing it takes seconds.
  QString const path = folder.filePath("hour.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "3600",
                                         "sine", "440", "gain", "-6"}));
  // Where the gain pass writes first, and the middle.
  struct TStretch
  {
    int second;
    std::vector<std::vector<float>> frames;
  };
  std::vector<TStretch> stretches{{0, SoxFrames(path, 0, 5)}, {1800, SoxFrames(path, 1800, 5)}};
  for (TStretch const& stretch : stretches)
    ASSERT_EQ(stretch.frames.size(), 2u);

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  TWave* const document = TMainWindowHarness::LastDocumentOf<TWave>();
  ASSERT_NE(document, nullptr);
  // The user waits until the file's peaks are built: until then the file is busy.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [document]
      {
        return document->GetAudioFile(0) && document->GetAudioFile(0)->GetPeakData(1).IsAvailable() &&
               !document->IsBeingProcessed();
      }));
  ASSERT_TRUE(harness.PressKeyOf("ActSelectAllWave"));
  ASSERT_TRUE(harness.Window().GetActionRegistry().ExecuteAction("ActNormalizer"));
  auto* dialog = harness.Window().findChild<TNormalizerDialog*>(QStringLiteral("Normalizer"));
  ASSERT_NE(dialog, nullptr);
  QPushButton* const apply = dialog->m_buttonBox->button(QDialogButtonBox::Apply);
  ASSERT_NE(apply, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return apply->isEnabled(); }));

  // The window's half-second delay is the work's own; here it shows at once, so that it shows on a
  // machine fast enough to normalize the hour in less.
  struct TNoDelay
  {
    int const before = TProgressWindowDisplay::OverrideDelay(0);
    ~TNoDelay() { TProgressWindowDisplay::OverrideDelay(before); }
  } const noDelay;
  TPaintCounter painted;
  harness.Window().installEventFilter(&painted);
  struct TLook
  {
    QString caption;
    int value = -1;
    int paintsBefore = 0;
  };
  auto first = std::make_shared<TLook>();
  QWidget& window = harness.Window();
  TMessageRecorder const messages(EAnswerNo);
  std::vector<TStep> const steps{
      {nullptr,
       [apply] { return TMainWindowHarness::IsStill(apply) && TMainWindowHarness::IsSeenAt(apply); }},
      // The progress window shows while the work runs: a first look, and a repaint of the main window
      // asked.
      {[apply] { return TMainWindowHarness::ClickOn(apply); },
       [first, &painted, &window]
       {
         TProgressWindow* const progress = ShownProgressWindow();
         if (!progress || !TMainWindowHarness::IsSeenAt(progress->Bar()))
           return false;
         first->caption = CaptionOf(progress)->text();
         first->value = progress->Bar()->value();
         ExpectTextsReadWhole(progress);
         EXPECT_TRUE(TMainWindowHarness::IsSeenAt(CancelOf(progress)));
         EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-progress.png").isEmpty());
         first->paintsBefore = painted.paints;
         window.update();
         return true;
       }},
      // A second look: the bar has moved on, and the main window has repainted meanwhile.
      {nullptr,
       [first, &painted]
       {
         TProgressWindow* const progress = ShownProgressWindow();
         return progress && CaptionOf(progress)->text() == first->caption &&
                progress->Bar()->value() > first->value && painted.paints > first->paintsBefore;
       }},
      // Once the gain pass has written a part of the range, Cancel. The work waits while this look
      // runs, so the click is there before it goes on: it cannot end first.
      {nullptr,
       []
       {
         TProgressWindow* const progress = ShownProgressWindow();
         if (!progress || !CaptionOf(progress)->text().endsWith("(pass #2)") ||
             progress->Bar()->value() == 0 || !TMainWindowHarness::IsSeenAt(CancelOf(progress)))
           return false;
         return TMainWindowHarness::RunXdoTool(TMainWindowHarness::ClickOn(CancelOf(progress)));
       }},
      {nullptr, [document] { return ShownProgressWindow() == nullptr && !document->IsBeingProcessed(); }}};
  bool const walked = TMainWindowHarness::RunSteps(steps);
  harness.Window().removeEventFilter(&painted);
  ASSERT_TRUE(walked) << messages.texts.join('|').toStdString();
  EXPECT_TRUE(first->caption.startsWith("Level Normalizer")) << first->caption.toStdString();
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-progress-cancelled.png").isEmpty());
  // Cancelled: nothing to report, nothing changed.
  EXPECT_TRUE(messages.texts.isEmpty())
      << messages.texts.size() << " [" << messages.texts.join('|').toStdString() << "]";
  EXPECT_FALSE(document->IsChanged());
  for (TStretch const& stretch : stretches)
  {
    SCOPED_TRACE(stretch.second);
    EXPECT_TRUE(DocumentFrames(*document, stretch.second, stretch.frames[0].size()) == stretch.frames);
  }
  dialog->close();
}

TEST(FirstLookOnXvfb, RibbonPresetArrowsListTheSavedPresets)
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
  TWave* const document = TMainWindowHarness::LastDocumentOf<TWave>();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(harness.PressKeyOf("ActSelectAllWave"));

  // The ribbon's Process tab.
  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  QTabBar* const groups = ribbon->GetTabBar();
  int const processTab = test_support::RibbonTabTitles(ribbon).indexOf(QStringLiteral("Process"));
  ASSERT_GE(processTab, 0);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(groups, groups->tabRect(processTab).center()));
  QMap<QString, TPresetMenuButton*> arrows;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        arrows.clear();
        if (QWidget const* const section = ribbon->CurrentSection(); section && section->isVisible())
          for (TPresetMenuButton* const button : section->findChildren<TPresetMenuButton*>())
            if (button->defaultAction() && TMainWindowHarness::IsSeenAt(button))
              arrows[button->defaultAction()->objectName()] = button;
        return arrows.size() == 3;
      }))
      << arrows.keys().join(' ').toStdString();
  EXPECT_EQ(arrows.keys(), (QStringList{"ActGain", "ActNormalizer", "ActWaveLevelEnvelope"}));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-preset-arrows-none.png").isEmpty());

  // The arrow's part of a button, where the user clicks for its menu.
  auto const arrowOf = [](QToolButton const* button)
  { return QPoint(button->width() - 4, button->height() / 2); };
  // With none saved every arrow is greyed, and a click on it opens nothing.
  for (TPresetMenuButton* const button : arrows)
  {
    SCOPED_TRACE(button->defaultAction()->objectName().toStdString());
    EXPECT_TRUE(button->menu()->isEmpty());
    TPressCounter presses;
    button->installEventFilter(&presses);
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, arrowOf(button)));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return presses.releases > 0; }));
    button->removeEventFilter(&presses);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(document->GetUndoList().IsEmpty());
  }

  // A normalizer preset saved in its dialog.
  ASSERT_TRUE(harness.Window().GetActionRegistry().ExecuteAction("ActNormalizer"));
  auto* const dialog = harness.Window().findChild<TNormalizerDialog*>(QStringLiteral("Normalizer"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->isVisible(); }));
  ASSERT_TRUE(dialog->m_presetBox->SavePresetAs("Full Scale"));
  dialog->close();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !dialog->isVisible(); }));

  // The pointer on the Normalize button: its arrow is lit, the others stay greyed.
  TPresetMenuButton* const normalize = arrows["ActNormalizer"];
  ASSERT_TRUE(TMainWindowHarness::Xdo(TMainWindowHarness::MouseMoveTo(normalize, arrowOf(normalize))));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !normalize->menu()->isEmpty(); }));
  EXPECT_TRUE(arrows["ActGain"]->menu()->isEmpty());
  EXPECT_TRUE(arrows["ActWaveLevelEnvelope"]->menu()->isEmpty());
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-preset-arrows-saved.png").isEmpty());

  // Its menu lists the preset; choosing it normalizes the selection with it.
  QStringList listed;
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[&] { return TMainWindowHarness::ClickOn(normalize, arrowOf(normalize)); },
        [&]
        {
          auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (!menu || !TMainWindowHarness::IsSeenAt(menu))
            return false;
          for (QAction const* const entry : menu->actions())
            listed << entry->text();
          ExpectTextsReadWhole(menu);
          EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-preset-menu.png").isEmpty());
          return true;
        }},
       {[]() -> QStringList
        {
          auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (!menu || menu->actions().isEmpty())
            return {};
          menu->setActiveAction(menu->actions().first());
          return {"key", "Return"};
        },
        [document]
        {
          return document->GetUndoList().GetCount() == 1 &&
                 document->GetUndoList().GetHead()->GetName() == "Level Normalizer";
        }}}));
  EXPECT_EQ(listed, QStringList{"Full Scale"});
  // The tone was 6 dB below full scale; the preset's level is full scale.
  std::vector<std::vector<float>> const frames = DocumentFrames(*document, 0, 44100);
  ASSERT_EQ(frames.size(), 2u);
  float peak = 0;
  for (std::vector<float> const& channel : frames)
    for (float const sample : channel)
      peak = std::max(peak, std::abs(sample));
  EXPECT_NEAR(peak, 1.0f, 0.001f);
}

TEST(FirstLookOnXvfb, PreferencePagesStayInsideTheWindow)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TVarneloBackstageView& backstage = *window.GetBackstageView();
  auto const page = [&]
  { return qobject_cast<TBackstageOptionsPage*>(backstage.PageOfKind(EBackstagePreferences)); };
  int const screenWidth = QGuiApplication::primaryScreen()->size().width();
  ASSERT_LE(window.frameGeometry().width(), screenWidth);

  // File, Preferences.
  ASSERT_TRUE(harness.ClickFileButton(true));
  QAbstractButton* entry = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (entry = TMainWindowHarness::ShownButton<QAbstractButton>(&backstage, "Preferences")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(entry, QPoint(12, entry->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page() && page()->isVisible(); }));
  auto* const scroll = page()->findChild<QScrollArea*>(QStringLiteral("m_containerScroll"));
  ASSERT_NE(scroll, nullptr);
  TNavigatorMenu* const navigator = page()->GetNavigator();
  QScrollBar* const sideways = scroll->horizontalScrollBar();

  for (char const* const key : {"Global", "VSTAudioConnections", "Shortcuts", "PlugIns", "Remote", "Folders",
                                "Variables", "Wave", "AudioMontage"})
  {
    SCOPED_TRACE(key);
    QToolButton* const button = navigator->ButtonOf(navigator->FindFolderAction(key));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          TDialogAdapter* const editor = page()->GetEditor();
          return navigator->GetActiveFolder() == key && editor && editor->isVisible() &&
                 TMainWindowHarness::IsStill(editor);
        }));
    EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("FirstLookOnXvfb-preferences-%1.png").arg(key))
                     .isEmpty());
    // The window keeps to the screen, the page to the window; a wider page scrolls in its area, and opens
    // at its left edge.
    EXPECT_LE(window.frameGeometry().width(), screenWidth);
    EXPECT_LE(page()->mapTo(&window, QPoint(page()->width(), 0)).x(), window.width());
    EXPECT_LE(scroll->mapTo(&window, QPoint(scroll->width(), 0)).x(), window.width());
    EXPECT_EQ(sideways->value(), sideways->minimum());
    // Scrolled sideways by the user: the next page still opens at its left edge.
    if (sideways->maximum() > sideways->minimum() && sideways->isVisible())
    {
      int const before = sideways->value();
      ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(
          sideways, QPoint(sideways->width() - sideways->height() - 3, sideways->height() / 2)));
      ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return sideways->value() != before; }));
    }
  }
  ASSERT_TRUE(harness.ClickFileButton(false));
}

TEST(FirstLookOnXvfb, RibbonBandShowsOnlyWholePanels)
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
  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  TRibbonBand* const band = ribbon->findChild<TRibbonBand*>();
  QTabBar* const groups = ribbon->GetTabBar();
  int const editTab = test_support::RibbonTabTitles(ribbon).indexOf(QStringLiteral("Edit"));
  ASSERT_GE(editTab, 0);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(groups, groups->tabRect(editTab).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return groups->currentIndex() == editTab; }));
  TRibbonSection* const section = ribbon->CurrentSection();
  ASSERT_NE(section, nullptr);
  QToolButton* crossfade = nullptr;
  for (QToolButton* const button : section->findChildren<QToolButton*>())
    if (button->text() == "Paste and Crossfade")
      crossfade = button;
  ASSERT_NE(crossfade, nullptr);

  // As the band shows now and after each click of its right arrow: every panel is whole in sight or
  // out of it, and every button in sight reads whole.
  auto const lookAtBand = [&](QString const& shot)
  {
    ASSERT_TRUE(TMainWindowHarness::IsStill(test_support::RibbonBandViewport(band)));
    EXPECT_FALSE(TMainWindowHarness::Screenshot(shot).isEmpty());
    QWidget* const viewport = test_support::RibbonBandViewport(band);
    for (TRibbonPanel* const panel : section->Panels())
    {
      if (!panel->isVisible())
        continue;
      QRect const place(panel->mapTo(viewport, QPoint(0, 0)), panel->size());
      EXPECT_TRUE(viewport->rect().contains(place) || !viewport->rect().intersects(place))
          << panel->GetTitle().toStdString();
      if (!viewport->rect().contains(place))
        continue;
      for (QToolButton const* const button : panel->findChildren<QToolButton*>())
        if (button->isVisible() && button->toolButtonStyle() != Qt::ToolButtonIconOnly)
        {
          EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width())
              << button->text().toStdString();
        }
    }
  };
  lookAtBand("FirstLookOnXvfb-edit-band.png");
  // Paste and Crossfade comes into sight whole with the arrows.
  for (int clicks = 0; clicks < 10 && !TMainWindowHarness::IsSeenAt(crossfade); ++clicks)
  {
    int const before = test_support::RibbonBandScroll(band, band->LeftArrow());
    ASSERT_TRUE(band->RightArrow()->isVisible() && band->RightArrow()->isEnabled());
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(
        band->RightArrow(),
        QPoint(band->RightArrow()->width() / 2, band->RightArrow()->height() / 2 + (clicks % 2 ? 4 : -4))));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return test_support::RibbonBandScroll(band, band->LeftArrow()) != before; }));
    lookAtBand(QStringLiteral("FirstLookOnXvfb-edit-band-%1.png").arg(clicks + 1));
  }
  EXPECT_TRUE(TMainWindowHarness::IsSeenAt(crossfade));
  EXPECT_TRUE(TMainWindowHarness::IsSeenAt(crossfade, QPoint(1, crossfade->height() / 2)));
  EXPECT_TRUE(
      TMainWindowHarness::IsSeenAt(crossfade, QPoint(crossfade->width() - 2, crossfade->height() / 2)));
}

// The main pane: the taller of the shown view's two waveforms.
static TWaveScene* MainPaneOf(TMainWindowHarness& harness)
{
  TWaveScene* scene = nullptr;
  for (TWaveScene* const candidate : harness.Window().findChildren<TWaveScene*>())
    if (candidate->isVisible() && (!scene || candidate->height() > scene->height()))
      scene = candidate;
  return scene;
}

// Played to its end, the waveform reads as a fresh paint of it does: the playback cursor's glow leaves no
// pale trail and no seams over the played range.
TEST(FirstLookOnXvfb, PlaybackLeavesNoTrailOnTheWaveform)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"played.wav"}, 2, 4);
  ASSERT_EQ(files.size(), 1);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TWave* const wave = OpenWaveInFront(harness, files[0]);
  ASSERT_NE(wave, nullptr);
  TWaveScene* const scene = MainPaneOf(harness);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(TMainWindowHarness::IsStill(scene));
  // The edit cursor, which blinks, at the left edge, out of the compared columns.
  QPoint const click(3, scene->height() / 2);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(scene, click));
  ASSERT_TRUE(harness.PressKeyOf("ActPlayToggle"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return wave->IsBeingPlayed(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return !wave->IsBeingPlayed(); }));
  ASSERT_TRUE(TMainWindowHarness::IsStill(scene));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FirstLookOnXvfb-played.png").isEmpty());

  QRect const area(scene->mapToGlobal(QPoint(0, 0)), scene->size());
  auto const onScreen = [&area]
  {
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  QImage const played = onScreen();
  scene->repaint();
  QImage const fresh = onScreen();
  ASSERT_EQ(played.size(), fresh.size());
  int differing = 0;
  for (int x = click.x() + 4; x < played.width(); ++x)
    for (int y = 0; y < played.height(); ++y)
      if (played.pixel(x, y) != fresh.pixel(x, y))
      {
        ++differing;
        break;
      }
  EXPECT_EQ(differing, 0) << "columns of the played range that a fresh paint changes";
  StopKestroEngineThread();
}

// The edit cursor blinks on the screen as the program's own timer drives it, and a cursor moved with the
// mouse blinks where it went while its old columns read as a fresh paint of the waveform.
TEST(FirstLookOnXvfb, TheEditCursorBlinksWhereTheMouseSetsIt)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"blinking.wav"}, 2, 4);
  ASSERT_EQ(files.size(), 1);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TWave* const wave = OpenWaveInFront(harness, files[0]);
  ASSERT_NE(wave, nullptr);
  TWaveScene* const scene = MainPaneOf(harness);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(TMainWindowHarness::IsStill(scene));

  // The columns of the cursor bar and its glow at the cursor, as the screen shows them now.
  auto const strip = [scene](int x)
  {
    QCoreApplication::processEvents();
    QPoint const at = scene->mapToGlobal(QPoint(x - 3, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), 7 + scene->GetPane()->GetStyle().m_cursorWidth, scene->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  auto const cursorColumn = [scene, wave] { return scene->FrameToPixel(wave->GetCursorPosition(), 2); };
  // Looks of the strip in the order the screen showed them, a look repeated in a row counted once.
  auto const watch = [](std::vector<QImage>* looks, QImage const& now)
  {
    if (looks->empty() || looks->back() != now)
      looks->push_back(now);
  };
  // Blinking: two looks, each shown twice, one after the other.
  auto const blinks = [](std::vector<QImage> const& looks)
  {
    size_t const n = looks.size();
    return n >= 4 && looks[n - 1] == looks[n - 3] && looks[n - 2] == looks[n - 4] &&
           looks[n - 1] != looks[n - 2];
  };

  int const width = scene->width();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(scene, QPoint(width / 4, scene->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return std::abs(cursorColumn() - width / 4) <= 2; }));
  int const first = cursorColumn();
  std::vector<QImage> looks;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        watch(&looks, strip(first));
        return blinks(looks);
      }))
      << looks.size() << " looks of the cursor's columns";

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(scene, QPoint(3 * width / 4, scene->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return std::abs(cursorColumn() - 3 * width / 4) <= 2; }));
  int const second = cursorColumn();
  // Once the cursor left them, the old columns keep one look while the new ones blink twice.
  std::vector<QImage> moved;
  std::vector<QImage> left;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        watch(&moved, strip(second));
        watch(&left, strip(first));
        return blinks(moved) && moved.size() >= 6;
      }))
      << moved.size() << " looks of the moved cursor's columns";
  EXPECT_LE(left.size(), 2u) << "the left columns changed after the cursor went";
  // That look is a whole paint's, without the cursor.
  QImage const shown = strip(first);
  scene->repaint();
  EXPECT_EQ(shown, strip(first));
  StopKestroEngineThread();
}

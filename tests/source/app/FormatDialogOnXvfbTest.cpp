// The audio file format dialog along a user's path through the real main window (run by
// "FormatDialogOnXvfb" under xvfb-run, without GL): the user opens a WAV made by sox, goes to Save
// As, opens the format box's Edit, picks FLAC and sets the highest compression in the FLAC encoding
// dialog, accepts both dialogs and sees the FLAC name and format on the page, saves, and flac tests
// and decodes the encoded copy; then picks a 24-bit AIFF in the dialog and saves, and soxi reads the
// file written. The screenshot FormatDialogOnXvfb.png shows the format dialog with FLAC chosen,
// FormatDialogOnXvfb-saved.png the window after the FLAC save. Further walks save an MP3 copy at a
// constant 192 kbit/s and an Ogg copy of a tagged FLAC that inherits its comments, and a FLAC copy of
// a tagged MP3 whose tags and picture the FLAC file takes, shown again in the program's meta-data
// window for the reopened copy. Skipped on other platforms.
#include "core/files/TFileCacheInfo.h"
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/codecs/mp3/ui/TMp3EncodingDialog.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TMetaDataControl.h"
#include "source/metadata/ui/TTagStringDialog.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/MainWindowHarness.h"
#include "support/SoxRead.h"

#include "platform/ambrel/ComboBox.h"
#include "support/PresetBoxLook.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The format the dialog edits (its preset box's), which it gives back on OK.
TAudioFileFormatConfig const& ShownFormat(TAudioFileFormatDialog const& dialog)
{
  return *static_cast<TAudioFileFormatConfig const*>(dialog.GetEditedPreset());
}

constexpr int kFlac = 33;
constexpr int kMp3 = 8;
using TStep = TMainWindowHarness::TStep;

class FormatDialogOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    if (!TMainWindowHarness::HasXdoTool())
      GTEST_SKIP() << "skipped: package xdotool missing";
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16",
                                        m_folder.filePath("a.wav"), "synth", "1", "sine", "440"}),
              0);
    m_harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(m_harness->IsShown());
  }

  TVarneloBackstageView& Backstage() const { return *m_harness->Window().GetBackstageView(); }

  static TAudioFileFormatDialog* FormatDialog()
  {
    auto* const dialog = qobject_cast<TAudioFileFormatDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
  }
  static QDialog* ModalOfClass(char const* name)
  {
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->inherits(name) ? dialog : nullptr;
  }
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

  // A preset box's menu opened with the mouse, then its entry of that text clicked.
  static std::vector<TStep> MenuEntry(std::function<TPresetBox*()> box, QString const& text,
                                      std::function<bool()> reached)
  {
    TStep const open{[box]
                     {
                       TPresetBox* const found = box();
                       return found ? TMainWindowHarness::ClickOn(found->findChild<QToolButton*>(
                                          QStringLiteral("m_presetMenuButton")))
                                    : QStringList();
                     },
                     [box] { return box() && OpenMenu() == box()->GetMenu(); }};
    TStep const pick{[text]() -> QStringList
                     {
                       QMenu* const menu = OpenMenu();
                       for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                         if (action->text() == text && action->isEnabled())
                           return TMainWindowHarness::ClickOn(menu, menu->actionGeometry(action).center());
                       return {};
                     },
                     reached};
    return {open, pick};
  }

  // An entry of one of the format dialog's boxes chosen with the mouse: a click opens the list, a
  // click on the entry (after a double-click interval, which the list ignores) picks it.
  static std::vector<TStep> ChooseInDialogCombo(QComboBox* Ui::AudioFileFormat::*box, int value)
  {
    return ChooseInModalCombo(
        [box]() -> QComboBox* { return FormatDialog() ? FormatDialog()->*box : nullptr; }, value);
  }
  static std::vector<TStep> ChooseInModalCombo(std::function<QComboBox*()> const& combo, int value)
  {
    TStep const open{[combo] { return combo() ? TMainWindowHarness::ClickOn(combo()) : QStringList(); },
                     [combo] { return combo() && combo()->view()->isVisible(); }};
    TStep const wait{[] { return QStringList{"sleep", "0.6"}; }, [] { return true; }};
    TStep const pick{[combo, value]() -> QStringList
                     {
                       QAbstractItemView* const list = combo()->view();
                       QModelIndex const entry = combo()->model()->index(combo()->findData(value), 0);
                       if (!entry.isValid())
                         return {};
                       list->scrollTo(entry);
                       return TMainWindowHarness::ClickOn(list->viewport(), list->visualRect(entry).center());
                     },
                     [combo, value] {
                       return !combo()->view()->isVisible() && ComboBox::GetSelectedInt(combo(), -1) == value;
                     }};
    return {open, wait, pick};
  }

  // The Save As page shown from the File button with the mouse, its name field and format box seen;
  // with a name, the name field's text replaced by it from the keyboard.
  void ShowSaveAsPage(QLineEdit*& title, TPresetBox*& selector, QString const& name = QString())
  {
    QToolButton* const fileButton = m_harness->Window().GetRibbon()->GetMainButton();
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fileButton));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return Backstage().isVisible(); }));
    QToolButton* page = nullptr;
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return (page = TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), "Save As")); }));
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page, QPoint(12, page->height() / 2)));
    // The Save As page's own: the Export page has fields of the same names.
    title = Backstage().PageOfKind(EBackstageSaveAs)->findChild<QLineEdit*>("m_fileTitle");
    selector = Backstage().PageOfKind(EBackstageSaveAs)->findChild<TPresetBox*>("m_audioFormatSelector");
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return TMainWindowHarness::IsSeenAt(title) && TMainWindowHarness::IsSeenAt(selector); }));
    if (name.isEmpty())
      return;
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
    m_harness->Press(Qt::Key_A, Qt::ControlModifier);
    m_harness->Type(name);
  }

  QTemporaryDir m_folder;
  std::unique_ptr<TMainWindowHarness> m_harness;
};

TEST_F(FormatDialogOnXvfb, FormatsChosenInTheDialogReachTheSaveAsPage)
{
  ASSERT_NE(m_harness->OpenFiles({m_folder.filePath("a.wav")}), nullptr);
  QToolButton* const fileButton = m_harness->Window().GetRibbon()->GetMainButton();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return Backstage().isVisible(); }));
  QToolButton* page = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (page = TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), "Save As")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page, QPoint(12, page->height() / 2)));
  // The Save As page's own: the Export page has fields of the same names.
  auto* const title = Backstage().PageOfKind(EBackstageSaveAs)->findChild<QLineEdit*>("m_fileTitle");
  auto* const selector =
      Backstage().PageOfKind(EBackstageSaveAs)->findChild<TPresetBox*>("m_audioFormatSelector");
  ASSERT_NE(selector, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return TMainWindowHarness::IsSeenAt(title) && TMainWindowHarness::IsSeenAt(selector); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  m_harness->Press(Qt::Key_A, Qt::ControlModifier);
  m_harness->Type("encoded");

  int level = -1;
  bool shot = false;
  std::vector<TStep> steps =
      MenuEntry([selector] { return selector; }, "Edit...", [] { return FormatDialog(); });
  // The type list as the user opens it once the dialog shows.
  steps.push_back({[] { return QStringList{"sleep", "0"}; }, [] { return FormatDialog() != nullptr; }});
  TStep const openType{[]
                       {
                         TAudioFileFormatDialog* const dialog = FormatDialog();
                         return dialog ? TMainWindowHarness::ClickOn(dialog->m_fileTypeBox) : QStringList();
                       },
                       [] { return FormatDialog() && FormatDialog()->m_fileTypeBox->view()->isVisible(); }};
  TStep const pickType{[]() -> QStringList
                       {
                         QComboBox* const combo = FormatDialog()->m_fileTypeBox;
                         QAbstractItemView* const list = combo->view();
                         QModelIndex const entry = combo->model()->index(combo->findData(kFlac), 0);
                         if (!entry.isValid())
                           return {};
                         list->scrollTo(entry);
                         return TMainWindowHarness::ClickOn(list->viewport(),
                                                            list->visualRect(entry).center());
                       },
                       [] { return FormatDialog() && ShownFormat(*FormatDialog()).m_fileType == kFlac; }};
  // The list takes no release for a double-click interval after the click that opened it.
  steps.push_back(openType);
  steps.push_back({[] { return QStringList{"sleep", "0.6"}; }, [] { return true; }});
  steps.push_back(pickType);
  std::vector<TStep> const encoding =
      MenuEntry([] { return FormatDialog() ? FormatDialog()->m_encodingBox : nullptr; }, "Edit...",
                [] { return ModalOfClass("TFlacEncodingDialog") != nullptr; });
  steps.insert(steps.end(), encoding.begin(), encoding.end());
  // The highest compression: the slider's right end, then End for the last step.
  steps.push_back(
      {[]
       {
         auto* const slider = ModalOfClass("TFlacEncodingDialog")->findChild<QSlider*>("m_encodingLevel");
         return TMainWindowHarness::ClickOn(slider, QPoint(slider->width() - 3, slider->height() / 2));
       },
       [] { return ModalOfClass("TFlacEncodingDialog")->findChild<QSlider*>()->hasFocus(); }});
  steps.push_back({[] {
                     return QStringList{"key", "End"};
                   },
                   [&level]
                   {
                     auto* const slider =
                         ModalOfClass("TFlacEncodingDialog")->findChild<QSlider*>("m_encodingLevel");
                     level = slider->value();
                     return level == slider->maximum();
                   }});
  steps.push_back({[]
                   {
                     auto* const box = ModalOfClass("TFlacEncodingDialog")->findChild<QDialogButtonBox*>();
                     return TMainWindowHarness::ClickOn(box->button(QDialogButtonBox::Ok));
                   },
                   [] { return FormatDialog() != nullptr; }});
  steps.push_back({[] {
                     return QStringList{"sleep", "0.3"};
                   },
                   [&shot]
                   {
                     shot = !TMainWindowHarness::Screenshot("FormatDialogOnXvfb.png").isEmpty();
                     return true;
                   }});
  steps.push_back(
      {[] { return TMainWindowHarness::ClickOn(FormatDialog()->m_buttonBox->button(QDialogButtonBox::Ok)); },
       [] { return QApplication::activeModalWidget() == nullptr; }});
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("FormatDialogOnXvfb-stopped.png");
  ASSERT_TRUE(reached);
  EXPECT_TRUE(shot);
  EXPECT_EQ(level, 8);
  EXPECT_TRUE(test_support::PresetTitle(selector).contains("FLAC", Qt::CaseInsensitive))
      << qPrintable(test_support::PresetTitle(selector));
  EXPECT_EQ(title->text(), "encoded.flac");

  // Return in the name entry saves as the Save button does (the encoding notice can push that button
  // out of a small screen's sight): the document is encoded into a FLAC copy that flac accepts.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  m_harness->Press(Qt::Key_Return);
  QString const flac = m_folder.filePath("encoded.flac");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] {
        return QFileInfo(flac).size() > 0 && QProcess::execute("flac", {"-t", "-s", flac}) == 0;
      }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("FormatDialogOnXvfb-saved.png").isEmpty());
  QProcess decode;
  decode.start("flac", {"-d", "-s", "-c", flac});
  ASSERT_TRUE(decode.waitForFinished(60000));
  EXPECT_EQ(decode.exitCode(), 0);
  // One second of 16-bit stereo at 44.1 kHz, behind a 44-byte Wave header.
  EXPECT_EQ(decode.readAllStandardOutput().size(), 44 + 44100 * 4);

  // Then a 24-bit AIFF chosen in the dialog, saved from the page again.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return Backstage().isVisible(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (page = TMainWindowHarness::ShownButton<QToolButton>(&Backstage(), "Save As")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(page, QPoint(12, page->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return TMainWindowHarness::IsSeenAt(title) && TMainWindowHarness::IsSeenAt(selector); }));
  // The page proposes the document's own name again.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  m_harness->Press(Qt::Key_A, Qt::ControlModifier);
  m_harness->Type("encoded");
  std::vector<TStep> aiff =
      MenuEntry([selector] { return selector; }, "Edit...", [] { return FormatDialog(); });
  for (auto const& choice : {ChooseInDialogCombo(&Ui::AudioFileFormat::m_fileTypeBox, EFileTypeAiff),
                             ChooseInDialogCombo(&Ui::AudioFileFormat::m_bitResolutionBox, 24)})
    aiff.insert(aiff.end(), choice.begin(), choice.end());
  aiff.push_back(
      {[] { return TMainWindowHarness::ClickOn(FormatDialog()->m_buttonBox->button(QDialogButtonBox::Ok)); },
       [] { return QApplication::activeModalWidget() == nullptr; }});
  bool const chosen = TMainWindowHarness::RunSteps(aiff);
  if (!chosen)
    TMainWindowHarness::Screenshot("FormatDialogOnXvfb-stopped.png");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(title->text(), "encoded.aif");

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  m_harness->Press(Qt::Key_Return);
  QString const written = m_folder.filePath("encoded.aif");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return QFileInfo(written).size() > 0 && TMainWindowHarness::WaitUntilFilesRead(); }));
  EXPECT_EQ(Soxi("-t", written), "aiff");
  EXPECT_EQ(Soxi("-b", written), "24");
  EXPECT_EQ(Soxi("-r", written), "44100");
  EXPECT_EQ(Soxi("-c", written), "2");
}

// MP3 at a constant 192 kbit/s chosen in the format dialog and its MP3 encoding dialog: the copy
// saved from the Save As page starts with its Info frame and decodes, in ffmpeg and lame, to exactly
// the document's frames; the program opens it at that length again.
TEST_F(FormatDialogOnXvfb, AConstantRateMp3CopyKeepsTheDocumentsLength)
{
  for (char const* tool : {"ffmpeg", "lame"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: " << tool << " missing";
  QString const source = m_folder.filePath("odd.wav");
  // Not a whole number of MP3 frames.
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth",
                                      "1.3", "sine", "440"}),
            0);
  int64_t const frames = 57330;
  ASSERT_NE(m_harness->OpenFiles({source}), nullptr);
  QLineEdit* title = nullptr;
  TPresetBox* selector = nullptr;
  ShowSaveAsPage(title, selector, "cbr192");
  ASSERT_FALSE(HasFatalFailure());

  auto const mp3Dialog = [] { return qobject_cast<TMp3EncodingDialog*>(ModalOfClass("TMp3EncodingDialog")); };
  bool shot = false;
  std::vector<TStep> steps =
      MenuEntry([selector] { return selector; }, "Edit...", [] { return FormatDialog(); });
  std::vector<TStep> const type = ChooseInDialogCombo(&Ui::AudioFileFormat::m_fileTypeBox, kMp3);
  steps.insert(steps.end(), type.begin(), type.end());
  std::vector<TStep> const encoding =
      MenuEntry([] { return FormatDialog() ? FormatDialog()->m_encodingBox : nullptr; }, "Edit...",
                [mp3Dialog] { return mp3Dialog() != nullptr; });
  steps.insert(steps.end(), encoding.begin(), encoding.end());
  std::vector<TStep> const rate =
      ChooseInModalCombo([mp3Dialog] { return mp3Dialog() ? mp3Dialog()->m_cbrType : nullptr; }, 192000);
  steps.insert(steps.end(), rate.begin(), rate.end());
  steps.push_back({[mp3Dialog, &shot]
                   {
                     shot = !TMainWindowHarness::Screenshot("FormatDialogOnXvfb-mp3.png").isEmpty();
                     return TMainWindowHarness::ClickOn(
                         mp3Dialog()->m_buttonBox->button(QDialogButtonBox::Ok));
                   },
                   [] { return FormatDialog() != nullptr; }});
  steps.push_back(
      {[] { return TMainWindowHarness::ClickOn(FormatDialog()->m_buttonBox->button(QDialogButtonBox::Ok)); },
       [] { return QApplication::activeModalWidget() == nullptr; }});
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("FormatDialogOnXvfb-mp3-stopped.png");
  ASSERT_TRUE(reached);
  EXPECT_TRUE(shot);
  EXPECT_EQ(title->text(), "cbr192.mp3");

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  m_harness->Press(Qt::Key_Return);
  QString const mp3 = m_folder.filePath("cbr192.mp3");
  auto const decodedFrames = [&mp3]
  {
    QProcess decode;
    decode.start("ffmpeg", {"-v", "error", "-i", mp3, "-f", "s16le", "-ac", "2", "-"});
    decode.waitForFinished(60000);
    return decode.exitCode() == 0 ? int64_t(decode.readAllStandardOutput().size() / 4) : -1;
  };
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return TMainWindowHarness::WaitUntilFilesRead() && decodedFrames() == frames; }))
      << decodedFrames();
  QFile written(mp3);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  QByteArray const start = written.read(200);
  EXPECT_GE(start.indexOf("Info"), 0) << start.toHex().toStdString();
  QProcess probe;
  probe.start("ffprobe",
              {"-v", "error", "-show_entries", "stream=bit_rate", "-of", "default=nw=1:nk=1", mp3});
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("192000"));
  QString const byLame = m_folder.filePath("lame.wav");
  ASSERT_EQ(QProcess::execute("lame", {"--quiet", "--decode", mp3, byLame}), 0);
  EXPECT_EQ(Soxi("-s", byLame), QString::number(frames));
  // The save decodes nothing: the copy is made by the first opening.
  QString const cached =
      GetAudioCacheNamer("wav").GetEncodedFileName(TFileCacheInfo(TFileName(mp3), true)).qString();
  EXPECT_FALSE(QFile::exists(cached)) << cached.toStdString();
  // Opened right after the save: as the file is now, not as the save wrote it.
  ASSERT_NE(m_harness->OpenFiles({mp3}), nullptr);
  auto* const reopened = TMainWindowHarness::LastDocumentOf<TWave>();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetFileName().qString(), mp3);
  // The decoded copy grows while the file decodes.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return reopened->GetLength() == frames; }))
      << reopened->GetLength();
  EXPECT_TRUE(reopened->GetAudioFile()->IsDecodedCopy());
  EXPECT_EQ(reopened->GetAudioFile()->GetFileName().qString(), cached);
}

// Ogg Vorbis with "Inherit from Source File" chosen in the format dialog for a FLAC document that
// metaflac tagged: vorbiscomment lists the same comments, in order and repeats included, on the copy
// saved from the Save As page.
TEST_F(FormatDialogOnXvfb, AFlacDocumentSavedAsOggKeepsItsComments)
{
  for (char const* tool : {"metaflac", "vorbiscomment"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: " << tool << " missing";
  QString const flac = m_folder.filePath("tagged.flac");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", flac, "synth",
                                      "1", "sine", "440"}),
            0);
  QStringList const comments = {"TITLE=Caf\u00e9", "ARTIST=S\u00e4ngerin", "ARTIST=Zweite", "ALBUM=\u00dcber",
                                "DATE=2024",       "GENRE=Rock",           "GENRE=Jazz",    "TRACKNUMBER=3",
                                "COMMENT=line"};
  QStringList tagging = {"--remove-all-tags"};
  for (QString const& comment : comments)
    tagging << "--set-tag=" + comment;
  ASSERT_EQ(QProcess::execute("metaflac", tagging << flac), 0);
  ASSERT_NE(m_harness->OpenFiles({flac}), nullptr);
  QLineEdit* title = nullptr;
  TPresetBox* selector = nullptr;
  ShowSaveAsPage(title, selector);
  ASSERT_FALSE(HasFatalFailure());

  bool shot = false;
  std::vector<TStep> steps =
      MenuEntry([selector] { return selector; }, "Edit...", [] { return FormatDialog(); });
  std::vector<TStep> const type =
      ChooseInDialogCombo(&Ui::AudioFileFormat::m_fileTypeBox, EFileTypeOggVorbis);
  steps.insert(steps.end(), type.begin(), type.end());
  std::vector<TStep> const inherit = MenuEntry(
      [] { return FormatDialog() ? FormatDialog()->m_metaDataBox : nullptr; }, "Inherit from Source File",
      [] { return FormatDialog() && ShownFormat(*FormatDialog()).m_metaDataMode == 2; });
  steps.insert(steps.end(), inherit.begin(), inherit.end());
  steps.push_back({[&shot]
                   {
                     shot = !TMainWindowHarness::Screenshot("FormatDialogOnXvfb-ogg.png").isEmpty();
                     return TMainWindowHarness::ClickOn(
                         FormatDialog()->m_buttonBox->button(QDialogButtonBox::Ok));
                   },
                   [] { return QApplication::activeModalWidget() == nullptr; }});
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("FormatDialogOnXvfb-ogg-stopped.png");
  ASSERT_TRUE(reached);
  EXPECT_TRUE(shot);
  EXPECT_EQ(title->text(), "tagged.ogg");
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  m_harness->Press(Qt::Key_Return);
  QString const ogg = m_folder.filePath("tagged.ogg");
  QString listed;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QProcess list;
        list.start("vorbiscomment", {"-l", ogg});
        list.waitForFinished(60000);
        listed = QString::fromUtf8(list.readAllStandardOutput()).trimmed();
        return list.exitCode() == 0 && !listed.isEmpty() && TMainWindowHarness::WaitUntilFilesRead();
      }));
  EXPECT_EQ(listed.toStdString(), comments.join('\n').toStdString());
}

// A tagged MP3 (mid3v2: title and artist in Greek and Chinese letters, a comment, a PNG picture) saved
// as FLAC with "Inherit from Source File", which the format box reads: metaflac lists the texts and
// exports the picture's bytes; the copy opened again shows the texts in the program's meta-data window
// ("Meta-data..." by its key), which Cancel closes.
TEST_F(FormatDialogOnXvfb, AnMp3SavedAsFlacTakesItsTagsAndPicture)
{
  for (char const* tool : {"metaflac", "lame", "mid3v2"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: " << tool << " missing";
  QString const mp3 = m_folder.filePath("tagme.mp3");
  ASSERT_EQ(QProcess::execute("lame", {"--quiet", m_folder.filePath("a.wav"), mp3}), 0);
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(qRgb(200, 40, 90));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  QString const picture = m_folder.filePath("cover.png");
  {
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
  }
  QString const title = QStringLiteral("夜曲 Ωμέγα");
  QString const artist = QStringLiteral("Σοφία");
  QString const comment = QStringLiteral("注释 σχόλιο");
  ASSERT_EQ(QProcess::execute("mid3v2", {"-t", title, "-a", artist, "-A", "Album", "-y", "2024", "-c",
                                         comment, "--picture", picture + ":Front:3:image/png", mp3}),
            0);
  ASSERT_NE(m_harness->OpenFiles({mp3}), nullptr);
  QLineEdit* name = nullptr;
  TPresetBox* selector = nullptr;
  ShowSaveAsPage(name, selector);
  ASSERT_FALSE(HasFatalFailure());

  QString boxText;
  std::vector<TStep> steps =
      MenuEntry([selector] { return selector; }, "Edit...", [] { return FormatDialog(); });
  std::vector<TStep> const type = ChooseInDialogCombo(&Ui::AudioFileFormat::m_fileTypeBox, kFlac);
  steps.insert(steps.end(), type.begin(), type.end());
  std::vector<TStep> const inherit = MenuEntry(
      [] { return FormatDialog() ? FormatDialog()->m_metaDataBox : nullptr; }, "Inherit from Source File",
      [] { return FormatDialog() && ShownFormat(*FormatDialog()).m_metaDataMode == 2; });
  steps.insert(steps.end(), inherit.begin(), inherit.end());
  steps.push_back({[&boxText]
                   {
                     boxText = test_support::PresetTitle(FormatDialog()->m_metaDataBox);
                     TMainWindowHarness::Screenshot("FormatDialogOnXvfb-tags.png");
                     return TMainWindowHarness::ClickOn(
                         FormatDialog()->m_buttonBox->button(QDialogButtonBox::Ok));
                   },
                   [] { return QApplication::activeModalWidget() == nullptr; }});
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("FormatDialogOnXvfb-tags-stopped.png");
  ASSERT_TRUE(reached);
  EXPECT_EQ(boxText, "Inherit from Source File");
  EXPECT_EQ(name->text(), "tagme.flac");
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(name));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return name->hasFocus(); }));
  m_harness->Press(Qt::Key_Return);
  QString const flac = m_folder.filePath("tagme.flac");
  QStringList listed;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QProcess list;
        list.start("metaflac", {"--export-tags-to=-", flac});
        list.waitForFinished(60000);
        listed = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return list.exitCode() == 0 && !listed.isEmpty() && TMainWindowHarness::WaitUntilFilesRead();
      }));
  listed.sort();
  QStringList const expected = {"ALBUM=Album", "ARTIST=" + artist, "DATE=2024", "DESCRIPTION=" + comment,
                                "TITLE=" + title};
  EXPECT_EQ(listed.join('\n').toStdString(), expected.join('\n').toStdString());
  QProcess exported;
  exported.start("metaflac", {"--export-picture-to=-", flac});
  ASSERT_TRUE(exported.waitForFinished(60000));
  EXPECT_EQ(QCryptographicHash::hash(exported.readAllStandardOutput(), QCryptographicHash::Md5).toHex(),
            QCryptographicHash::hash(png, QCryptographicHash::Md5).toHex());

  // The copy opened again: the Meta-Data tool window and the tag window shows what the file holds.
  ASSERT_NE(m_harness->OpenFiles({flac}), nullptr);
  TWindowManager& manager = m_harness->Window().GetWindowManager();
  QDockWidget* dock = manager.DockOf("MetaDataWindow", false);
  if (!dock || !dock->isVisible())
  {
    ASSERT_TRUE(m_harness->Activate());
    ASSERT_TRUE(m_harness->PressKeyOf("ActShowMetaData"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          dock = manager.DockOf("MetaDataWindow", false);
          return dock && dock->isVisible();
        }));
  }
  auto* const panel = dock->findChild<TMetaDataControl*>();
  ASSERT_NE(panel, nullptr);
  TMainWindowHarness::BringTabToFront(m_harness->Window(), panel->windowTitle());
  TMetaDataPreview* const preview = panel->findChild<TMetaDataPreview*>();
  auto const described = [&]
  {
    QString const text = preview->toPlainText();
    return TMainWindowHarness::IsSeenAt(preview) && text.contains(title) && text.contains(artist) &&
           text.contains(comment);
  };
  EXPECT_TRUE(TMainWindowHarness::WaitFor(described)) << preview->toPlainText().toStdString();
  TMainWindowHarness::Screenshot("FormatDialogOnXvfb-tags-window.png");
  ASSERT_TRUE(m_harness->Activate());
  auto const tagDialog = []
  {
    auto* const dialog = qobject_cast<TTagStringDialog*>(QApplication::activeModalWidget());
    return dialog && TMainWindowHarness::IsSeenAt(dialog->m_list) ? dialog : nullptr;
  };
  QStringList shown;
  std::vector<TStep> const window = {
      {[] {
         return QStringList{"key", "--clearmodifiers", "shift+a"};
       },
       [&]
       {
         TTagStringDialog* const dialog = tagDialog();
         if (!dialog)
           return false;
         for (int row = 0; row < dialog->m_list->rowCount(); ++row)
           if (dialog->m_list->item(row, 1) && !dialog->m_list->item(row, 1)->text().isEmpty())
             shown << dialog->m_list->item(row, 0)->text() + '=' + dialog->m_list->item(row, 1)->text();
         TMainWindowHarness::Screenshot("FormatDialogOnXvfb-tags-reopened.png");
         return true;
       }},
      {[&]
       { return TMainWindowHarness::ClickOn(tagDialog()->m_buttonBox->button(QDialogButtonBox::Cancel)); },
       [] { return QApplication::activeModalWidget() == nullptr; }},
  };
  bool const opened = TMainWindowHarness::RunSteps(window);
  if (!opened)
    TMainWindowHarness::Screenshot("FormatDialogOnXvfb-tags-window-stopped.png");
  ASSERT_TRUE(opened);
  QStringList const fields = {"Title=" + title, "Album title=Album", "Primary artist for the album=" + artist,
                              "Description=" + comment, "Date=2024"};
  EXPECT_EQ(shown.join('\n').toStdString(), fields.join('\n').toStdString());
}
} // namespace

// The "Save Audio File" dialog: the copy option of a PCM save under a new name, the mode of an
// accepted copy, the format kept for the next save, one channel saved as mono, window titles, and
// the document's save-as operation that runs the installed dialog.
#include "source/audiofile/ui/TSaveAudioFileAsDialog.h"

#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveSaving.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{
class SaveAudioFileAsDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    // As when the settings are loaded at start.
    g_DefaultAudioFileFormat = CreateKeptAudioFileFormat();
    static_cast<TSamplePattern&>(document) = TSamplePattern(EFormatInt16, 2, true, 44100);
    selector.SetDocument(&document);
    selector.SetFolder(folder.path());
    selector.SetProposedFileName(TFileName(folder.filePath("take.wav")));
    SetSelectorFormat("Wave 16 bit");
  }
  void TearDown() override
  {
    g_keepAudioFileFormat = false;
    delete g_DefaultAudioFileFormat;
    g_DefaultAudioFileFormat = nullptr;
    InstallSaveAsDialogRunner(nullptr);
  }
  void SetSelectorFormat(char const* name)
  {
    auto format = QSharedPointer<TAudioFileFormatConfig>::create();
    ASSERT_TRUE(MakeFactoryAudioFileFormat(QString::fromUtf8(name), *format));
    selector.SetFileFormat(format);
  }
  TAudioFileFormatConfig const* Handed() const
  {
    return dynamic_cast<TAudioFileFormatConfig const*>(selector.GetFileFormat().data());
  }

  QTemporaryDir folder;
  TWave document{nullptr};
  TFileSelector selector{1};
  TSaveMode mode{2};
};

// Runs answer on the dialog once it is shown modally (polled, so no timing is assumed).
void WhenShown(std::function<void(TSaveAudioFileAsDialog&)> answer)
{
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, answer]
                   {
                     auto* dialog = qobject_cast<TSaveAudioFileAsDialog*>(QApplication::activeModalWidget());
                     if (!dialog || !dialog->isVisible())
                       return;
                     timer->stop();
                     timer->deleteLater();
                     answer(*dialog);
                   });
  timer->start();
}
} // namespace

TEST_F(SaveAudioFileAsDialogTest, PcmAsPcmOffersACopyAndAnAcceptedCopySetsMode4)
{
  TSaveAudioFileAsDialog dialog(selector, TString<char>("wav"), mode, true);
  dialog.PrepareForDocument(&document);
  EXPECT_EQ(dialog.objectName(), QStringLiteral("SaveAudioFileAs"));
  EXPECT_EQ(dialog.m_fileTitle->text(), QStringLiteral("take.wav"));
  EXPECT_EQ(dialog.m_folderName->GetFolder(), folder.path());
  EXPECT_TRUE(dialog.m_infoLine->text().isEmpty());
  EXPECT_FALSE(dialog.m_saveCopy->isHidden());
  EXPECT_TRUE(dialog.m_saveCopy->isEnabled());
  EXPECT_FALSE(dialog.m_saveCopy->isChecked());

  dialog.m_saveCopy->click();
  EXPECT_TRUE(dialog.m_saveCopy->isChecked());
  EXPECT_TRUE(dialog.m_saveCopy->isEnabled());
  EXPECT_TRUE(dialog.m_infoLine->text().contains(
      QStringLiteral("A copy will be saved. The active audio file will remain unchanged.")));
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(mode.mode, 4);

  // Not offered where the caller forbids copies or the mode is no plain save as.
  TSaveMode other(1);
  TSaveAudioFileAsDialog noCopy(selector, TString<char>("wav"), mode, false);
  EXPECT_TRUE(noCopy.m_saveCopy->isHidden());
  TSaveAudioFileAsDialog ownName(selector, TString<char>("wav"), other, true);
  EXPECT_TRUE(ownName.m_saveCopy->isHidden());
}

// The dialog of each save mode on a PCM document saved as PCM: the saves under the document's own or
// a new name (1 and 2) and those that write its file in place (3, 5 and 8) say nothing; a copy (4),
// an encoded copy (7) and the others warn that the active file stays as it is.
TEST_F(SaveAudioFileAsDialogTest, EachSaveModeSaysWhetherTheActiveFileStays)
{
  QString const copyNotice =
      QStringLiteral("A copy will be saved. The active audio file will remain unchanged.");
  struct TRow
  {
    int mode;
    bool copy;
  };
  TRow const rows[] = {{0, true},  {1, false}, {2, false}, {3, false}, {4, true},
                       {5, false}, {6, true},  {7, true},  {8, false}};
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.mode);
    TSaveMode saveMode(row.mode);
    TSaveAudioFileAsDialog dialog(selector, TString<char>("wav"), saveMode, true);
    dialog.PrepareForDocument(&document);
    EXPECT_EQ(dialog.m_infoLine->text().contains(copyNotice), row.copy)
        << dialog.m_infoLine->text().toStdString();
    EXPECT_EQ(dialog.m_infoLine->text().isEmpty(), !row.copy);
  }
}

TEST_F(SaveAudioFileAsDialogTest, AnInvalidTitleKeepsTheDialogOpen)
{
  TSaveAudioFileAsDialog dialog(selector, TString<char>("wav"), mode, true);
  dialog.PrepareForDocument(&document);
  dialog.m_fileTitle->setText(QStringLiteral("a/b"));
  int finished = -1;
  QObject::connect(&dialog, &QDialog::finished, [&finished](int result) { finished = result; });
  // The check's warning box is answered by the test's message hook; the dialog stays.
  WhenShown([](TSaveAudioFileAsDialog&) {});
  QTimer::singleShot(0,
                     []
                     {
                       if (QWidget* box = QApplication::activeModalWidget())
                         box->close();
                     });
  dialog.done(QDialog::Accepted);
  // The closing runs here even when the warning did not wait, never in a later test.
  QCoreApplication::processEvents();
  EXPECT_EQ(finished, -1);
  EXPECT_EQ(mode.mode, 2);
}

TEST_F(SaveAudioFileAsDialogTest, TheKeptFormatStartsTheNextSaveOnlyWhenKept)
{
  for (bool keep : {true, false})
  {
    SCOPED_TRACE(keep);
    g_keepAudioFileFormat = false;
    SetSelectorFormat("Wave 16 bit");
    TSaveMode first(2);
    {
      TSaveAudioFileAsDialog dialog(selector, TString<char>("wav"), first, true);
      dialog.PrepareForDocument(&document);
      EXPECT_FALSE(dialog.m_keepSettings->isChecked());
      ASSERT_TRUE(MakeFactoryAudioFileFormat(QStringLiteral("AIFF 16 bit"), dialog.GetFormat()));
      dialog._LoadedPreset();
      EXPECT_EQ(dialog.m_fileTitle->text(), QStringLiteral("take.aif"));
      dialog.m_keepSettings->setChecked(keep);
      EXPECT_EQ(dialog.GetChosenFileName(), folder.filePath("take.aif"));
      ASSERT_NE(Handed(), nullptr);
      EXPECT_EQ(Handed()->m_fileType, EFileTypeAiff);
    }
    EXPECT_EQ(g_keepAudioFileFormat, keep);
    // The next save of the run.
    SetSelectorFormat("Wave 16 bit");
    TSaveMode second(2);
    TSaveAudioFileAsDialog next(selector, TString<char>("wav"), second, true);
    EXPECT_EQ(next.m_keepSettings->isChecked(), keep);
    EXPECT_EQ(next.GetFormat().m_fileType, keep ? EFileTypeAiff : EFileTypeWave);
    EXPECT_EQ(bool(document.GetSaveAsFormat()), keep);
    document.SetSaveAs(QSharedPointer<TAudioFileFormatConfig>());
  }
}

TEST_F(SaveAudioFileAsDialogTest, OneChannelIsSavedAsMono)
{
  TSaveMode left(2, 1, QStringLiteral("Left Channel"));
  TSaveAudioFileAsDialog dialog(selector, TString<char>("wav"), left, true);
  EXPECT_EQ(g_DefaultAudioFileFormat->m_channelMode, EChannelMonoMix);
}

TEST_F(SaveAudioFileAsDialogTest, WindowTitles)
{
  struct TCase
  {
    char const* caption;
    char const* modeText;
    char const* title;
  } const cases[] = {{"", "", "Save Audio File"},
                     {"", "Left Channel", "Save Audio File (Left Channel)"},
                     {"Save Copy of Take", "Left Channel", "Save Copy of Take"}};
  for (TCase const& c : cases)
  {
    selector.SetCaption(QString::fromUtf8(c.caption));
    TSaveMode titled(2, 0, QString::fromUtf8(c.modeText));
    TSaveAudioFileAsDialog dialog(selector, TString<char>("wav"), titled, true);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
  }
}

TEST_F(SaveAudioFileAsDialogTest, TheDocumentChoosesThroughTheInstalledDialog)
{
  EXPECT_FALSE(document.SelectNameAndFormatToSave(selector, TString<char>("wav"), mode, BCanSaveCopy));
  InstallSaveAudioFileAsDialog();
  WhenShown([](TSaveAudioFileAsDialog& dialog)
            { dialog.m_buttonBox->button(QDialogButtonBox::Cancel)->click(); });
  EXPECT_FALSE(document.SelectNameAndFormatToSave(selector, TString<char>("wav"), mode, BCanSaveCopy));
  WhenShown(
      [](TSaveAudioFileAsDialog& dialog)
      {
        dialog.m_fileTitle->setText(QStringLiteral("other"));
        dialog.m_buttonBox->button(QDialogButtonBox::Save)->click();
      });
  ASSERT_TRUE(document.SelectNameAndFormatToSave(selector, TString<char>("wav"), mode, BCanSaveCopy));
  EXPECT_EQ(selector.GetFileName().qString(), folder.filePath("other.wav"));
  ASSERT_NE(Handed(), nullptr);
  EXPECT_EQ(Handed()->m_fileType, EFileTypeWave);
  TDocument::SetNameSelector(nullptr);
}

// The Save As page on a sox-made 16-bit stereo file: a Save As in 24 bits that sox and numpy judge, a
// Save Copy that leaves the document's name, and a mono mix that offers only the copy, also on Return.
#include "BackstageFixture.h"

#include "../../audiofile/WaveTestSupport.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TView.h"
#include "source/workspace/backstage/TBackstageSaveAsPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace
{
class BackstageSaveAsPageTest : public BackstageTest
{
protected:
  TBackstageSaveAsPage& Page()
  {
    return *static_cast<TBackstageSaveAsPage*>(View().PageOfKind(EBackstageSaveAs));
  }
  QToolButton* SaveButton() { return GetSharedFileBrowser()->GetExtraSaveButton(); }
  void Show(char const* format, char const* title)
  {
    ShowBackstagePage(EBackstageSaveAs, 0);
    ASSERT_TRUE(Page().isVisible());
    Page().m_audioFormatSelector->setCurrentText(QString::fromUtf8(format));
    ASSERT_EQ(Page().m_audioFormatSelector->currentText(), QString::fromUtf8(format));
    GetSharedFileBrowser()->ShowFolder(folder.path());
    Page().m_fileTitle->setText(QString::fromUtf8(title));
  }

  QTemporaryDir folder;
};
} // namespace

TEST_F(BackstageSaveAsPageTest, SaveAsSaveCopyAndACopyOnlyFormat)
{
  ASSERT_TRUE(folder.isValid());
  QString const source = folder.filePath(QStringLiteral("take.wav"));
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "0.5",
                                      "sine", "440", "sine", "660"}),
            0);
  std::vector<int32_t> const words = SoxWords(source);
  m_workspace->show();
  TDocument* const document =
      OpenProperDocument(g_app->GetDocManager(), m_workspace, TFileName(source),
                         TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr, EVisibilityNormal);
  ASSERT_NE(document, nullptr);
  if (GetActiveDocument() != document)
    document->ActivateAnyView();
  ASSERT_EQ(GetActiveDocument(), document);

  // The format of the source is proposed; the name adapts to a chosen format's extension.
  ShowBackstagePage(EBackstageSaveAs, 0);
  EXPECT_EQ(Page().m_audioFormatSelector->currentText(), QStringLiteral("Wave 16 bit"));
  EXPECT_EQ(Page().m_fileTitle->text(), QStringLiteral("take.wav"));
  EXPECT_FALSE(Page().m_includeFileList->isVisibleTo(&Page()));
  Page().m_audioFormatSelector->setCurrentText(QStringLiteral("AIFF 16 bit"));
  EXPECT_EQ(Page().m_fileTitle->text(), QStringLiteral("take.aif"));

  struct TCase
  {
    char const* format;
    char const* title;
    bool copyAction; // the Save Copy entry, else the split button
    bool returnKey;  // Return in the name entry instead
    char const* buttonText;
    char const* written;
    char const* documentName;
    char const* channels;
    char const* bits;
  };
  TCase const cases[] = {
      {"Wave 24 bit", "new take", false, false, "Save", "new take.wav", "new take.wav", "2", "24"},
      {"AIFF 16 bit", "copy", true, false, "Save", "copy.aif", "new take.wav", "2", "16"},
      {"Wave 16 bit mono mix", "mono", false, true, "Save Copy", "mono.wav", "new take.wav", "1", "16"},
      {"Wave 16 bit mono mix", "mono 2", false, false, "Save Copy", "mono 2.wav", "new take.wav", "1", "16"},
  };
  for (TCase const& test : cases)
  {
    Show(test.format, test.title);
    EXPECT_EQ(SaveButton()->text(), QString::fromUtf8(test.buttonText)) << test.written;
    bool const copyOnly = QByteArray(test.buttonText) == "Save Copy";
    EXPECT_EQ(Page().GetSaveAction()->isEnabled(), !copyOnly) << test.written;
    if (test.copyAction)
      Page().GetSaveCopyAction()->trigger();
    else if (test.returnKey)
      QTest::keyClick(Page().m_fileTitle, Qt::Key_Return);
    else
      SaveButton()->click();
    QString const written = folder.filePath(QString::fromUtf8(test.written));
    EXPECT_TRUE(View().isHidden()) << test.written;
    EXPECT_EQ(Page().GetSaveMode().mode, test.copyAction || copyOnly ? 4 : 2) << test.written;
    EXPECT_EQ(document->GetFileName(0).qString(), folder.filePath(QString::fromUtf8(test.documentName)))
        << test.written;
    EXPECT_EQ(Soxi("-c", written), QString::fromUtf8(test.channels)) << test.written;
    EXPECT_EQ(Soxi("-b", written), QString::fromUtf8(test.bits)) << test.written;
    if (QByteArray(test.channels) == "2")
    {
      // sox reads every resolution scaled to the full word: the samples are the source's.
      EXPECT_EQ(SoxWords(written), words) << test.written;
    }
  }
  TToolResult const info = RunTool("sndfile-info", {folder.filePath("copy.aif")});
  EXPECT_TRUE(info.out.contains("AIFF")) << info.out.constData();
}

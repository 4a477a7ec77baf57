// The Save As page on sox-made 16-bit stereo files: a Save As in 24 bits that sox and numpy judge, a
// Save Copy that leaves the document's name, and a mono mix that offers only the copy, also on Return;
// names that may not be written (another open document's, a declined overwrite) keep the page open;
// the kept format committed at a hide and offered to the next document; a new montage saved as
// "<name>.mon", its extension never doubled, and listed in the recent montages.
#include "BackstageFixture.h"

#include "../../audiofile/WaveTestSupport.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/ui/SaveAsData.h"
#include "source/documents/TMontageSamplePatternConfig.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "source/workspace/backstage/TBackstageSaveAsPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/PresetBoxLook.h"
#include "support/RecentFiles.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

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
  // The "Save" entry of the save button's drop-down.
  QAction* SaveAction()
  {
    for (QAction* const action : SaveButton()->actions())
      if (action->text() == QLatin1String("Save"))
        return action;
    return nullptr;
  }
  void Show(char const* format, char const* title)
  {
    ShowBackstagePage(EBackstageSaveAs, 0);
    ASSERT_TRUE(Page().isVisible());
    ASSERT_TRUE(ChooseFormat(*Page().m_audioFormatSelector, QString::fromUtf8(format)));
    ASSERT_EQ(test_support::PresetTitle(Page().m_audioFormatSelector), QString::fromUtf8(format));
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
  EXPECT_EQ(test_support::PresetTitle(Page().m_audioFormatSelector).toStdString(),
            "Wav (PCM) / Stereo / 44 100 Hz / 16 bit");
  EXPECT_EQ(Page().m_fileTitle->text(), QStringLiteral("take.wav"));
  EXPECT_FALSE(Page().m_includeFileList->isVisibleTo(&Page()));
  ASSERT_TRUE(ChooseFormat(*Page().m_audioFormatSelector, QStringLiteral("AIFF 16 bit")));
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
    ASSERT_NE(SaveAction(), nullptr) << test.written;
    EXPECT_EQ(SaveAction()->isEnabled(), !copyOnly) << test.written;
    if (test.copyAction)
      Page().findChild<QAction*>("SaveCopyAction")->trigger();
    else if (test.returnKey)
      QTest::keyClick(Page().m_fileTitle, Qt::Key_Return);
    else
      SaveButton()->click();
    QString const written = folder.filePath(QString::fromUtf8(test.written));
    EXPECT_TRUE(View().isHidden()) << test.written;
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
  TToolRun const info = RunTool("sndfile-info", {folder.filePath("copy.aif")});
  EXPECT_TRUE(info.out.contains("AIFF")) << info.out.constData();
}

TEST_F(BackstageSaveAsPageTest, ANewMontageIsSavedUnderItsNameWithTheMontageExtension)
{
  ASSERT_TRUE(folder.isValid());
  // The montage kind's factory, as the settings make it at start.
  std::unique_ptr<TMontageFactory> own;
  if (!g_montageFactory)
  {
    own = std::make_unique<TMontageFactory>();
    g_montageFactory = own.get();
  }
  m_workspace->show();
  struct
  {
    char const* title;
    char const* written;
    char const* notWritten;
  } const cases[] = {
      {"road", "road.mon", "road"},
      {"take.mon", "take.mon", "take.mon.mon"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.title);
    TMontage* const montage = NewMontageFromProperties(NewMontageProperties());
    ASSERT_NE(montage, nullptr);
    EXPECT_EQ(montage->GetFactory(), g_montageFactory);
    EXPECT_EQ(QByteArray(montage->GetDefaultSaveExtension().c_str()), QByteArray("mon"));
    if (GetActiveDocument() != montage)
      montage->ActivateAnyView();
    ASSERT_EQ(GetActiveDocument(), montage);
    ShowBackstagePage(EBackstageSaveAs, 0);
    ASSERT_TRUE(Page().isVisible());
    GetSharedFileBrowser()->ShowFolder(folder.path());
    Page().m_fileTitle->setText(QString::fromUtf8(c.title));
    ASSERT_NE(SaveAction(), nullptr);
    ASSERT_TRUE(SaveAction()->isEnabled());
    SaveAction()->trigger();
    QString const written = folder.filePath(QString::fromUtf8(c.written));
    EXPECT_TRUE(View().isHidden());
    EXPECT_TRUE(QFileInfo(written).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QString::fromUtf8(c.notWritten))));
    EXPECT_EQ(montage->GetFileName(0).qString(), written);
    EXPECT_FALSE(montage->IsChanged());
    // The kind's recent files (the Recent Files list of montages) lead with it.
    QStringList const recent = test_support::RecentFileNames(g_montageFactory->GetDocType());
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.first(), written);
    // The Open page's montage filter takes it.
    EXPECT_TRUE(g_montageFactory->IsSupportedFile(TFileName(written)));
  }
  CloseDocuments();
  m_workspace->hide();
  if (own)
    g_montageFactory = nullptr;
}

namespace
{
// Two sox-made files open in editor windows, the first active; the core's messages are recorded.
class BackstageSaveAsNamesTest : public BackstageSaveAsPageTest
{
protected:
  void SetUp() override
  {
    BackstageSaveAsPageTest::SetUp();
    InstallCoreMessageCallbacks();
    // As when the settings are loaded at start.
    g_DefaultAudioFileFormat = CreateKeptAudioFileFormat();
    ASSERT_TRUE(folder.isValid());
    for (char const* name : {"first.wav", "second.wav"})
    {
      QString const path = folder.filePath(QString::fromUtf8(name));
      ASSERT_EQ(QProcess::execute(
                    "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "0.2", "sine", "440"}),
                0);
      m_documents << OpenProperDocument(g_app->GetDocManager(), m_workspace, TFileName(path),
                                        TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr,
                                        EVisibilityNormal);
      ASSERT_NE(m_documents.last(), nullptr);
    }
    m_workspace->show();
    m_documents[0]->ActivateAnyView();
    ASSERT_EQ(GetActiveDocument(), m_documents[0]);
  }
  void TearDown() override
  {
    g_keepAudioFileFormat = false;
    delete g_DefaultAudioFileFormat;
    g_DefaultAudioFileFormat = nullptr;
    // The application keeps its callbacks for its lifetime; later tests rely on them.
    InstallCoreMessageCallbacks();
    BackstageSaveAsPageTest::TearDown();
  }
  QList<TDocument*> m_documents;
};
} // namespace

TEST_F(BackstageSaveAsNamesTest, RefusedNamesKeepThePageOpenAndWriteNothing)
{
  QFile existing(folder.filePath("kept.wav"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("not audio");
  existing.close();
  struct TCase
  {
    char const* title;
    int answer; // to the overwrite question: 0 OK, 1 cancel
    bool saved;
    char const* message; // a part of the one message shown, or none
  } const cases[] = {
      {"second.wav", 0, false, "already opened"},
      {"kept", 1, false, "already exists"},
      {"kept", 0, true, "already exists"},
  };
  for (TCase const& test : cases)
  {
    TMessageRecorder recorder(test.answer);
    Show("Wave 16 bit", test.title);
    SaveButton()->click();
    EXPECT_EQ(View().isHidden(), test.saved) << test.title;
    ASSERT_EQ(recorder.texts.size(), 1) << test.title;
    EXPECT_TRUE(recorder.texts[0].contains(QString::fromUtf8(test.message)))
        << recorder.texts[0].toStdString();
    QString const expectedName = folder.filePath(test.saved ? "kept.wav" : "first.wav");
    EXPECT_EQ(m_documents[0]->GetFileName(0).qString(), expectedName) << test.title;
  }
  EXPECT_EQ(m_documents[1]->GetFileName(0).qString(), folder.filePath("second.wav"));
  EXPECT_EQ(Soxi("-b", folder.filePath("second.wav")), QStringLiteral("16"));
  EXPECT_EQ(Soxi("-b", folder.filePath("kept.wav")), QStringLiteral("16"));
}

TEST_F(BackstageSaveAsNamesTest, HidingCommitsTheKeptFormatAndTheNextShowOffersIt)
{
  // A hide without a save (another page) stores the keep flag and the chosen format.
  Show("AIFF 24 bit", "later");
  Page().m_keepSettings->setChecked(true);
  ShowBackstagePage(EBackstageOpen, 0);
  EXPECT_TRUE(g_keepAudioFileFormat);
  auto const kept = qobject_cast<TWave*>(m_documents[0])->GetSaveAsFormat();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->m_fileType, EFileTypeAiff);
  EXPECT_EQ(kept->m_resolution, 24);
  EXPECT_FALSE(QFile::exists(folder.filePath("later.aif")));

  // The other document starts from the kept format, the keep box checked.
  m_documents[1]->ActivateAnyView();
  ShowBackstagePage(EBackstageSaveAs, 0);
  EXPECT_TRUE(Page().m_keepSettings->isChecked());
  EXPECT_EQ(test_support::PresetTitle(Page().m_audioFormatSelector).toStdString(), "AIFF 24 bit");
  EXPECT_EQ(Page().m_fileTitle->text(), QStringLiteral("second.aif"));

  // Unchecked at a save: the flag is off again and a save hides the page without committing twice.
  Page().m_keepSettings->setChecked(false);
  GetSharedFileBrowser()->ShowFolder(folder.path());
  Page().m_fileTitle->setText(QStringLiteral("second copy"));
  SaveButton()->click();
  EXPECT_TRUE(View().isHidden());
  EXPECT_FALSE(g_keepAudioFileFormat);
  EXPECT_EQ(Soxi("-b", folder.filePath("second copy.aif")), QStringLiteral("24"));
}

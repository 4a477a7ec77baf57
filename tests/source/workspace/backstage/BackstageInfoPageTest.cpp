// The Info page on sox-made files: the composed name of typed titles (extensions, separators, pasted
// control characters, paths), Return and the Apply button, a real rename on disk that the caption
// follows and refused ones that change nothing (also while a background process runs), made on the
// document active when the page shows; the audio properties of an audio file (a new bit resolution or
// rate, no undo step), of a pair of mono files (whose channels survive a change of resolution) and of a
// montage; the never-saved document and the podcast; the embedded meta-data form following the audio
// file.
#include "BackstageFixture.h"

#include "core/runtime/TThread.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAbstractThreadController.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TThreadControllerModel.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TMetaDataControl.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/waveeditor/ui/AudioPropertyCombos.h"
#include "source/workspace/backstage/TBackstageInfoPage.h"
#include "support/ProcessUntil.h"
#include "support/TestChild.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
class BackstageInfoPageTest : public BackstageTest
{
protected:
  TBackstageInfoPage& Page() { return *static_cast<TBackstageInfoPage*>(View().PageOfKind(EBackstageInfo)); }

  // A sox file of the format opened as the user does and made active.
  TDocument* Open(char const* name, QStringList const& format)
  {
    QString const path = folder.filePath(QString::fromUtf8(name));
    QStringList arguments{"-n"};
    arguments << format << path << "synth"
              << "0.2"
              << "sine"
              << "440";
    if (QProcess::execute("sox", arguments) != 0)
      return nullptr;
    m_workspace->show();
    TDocument* const document =
        OpenProperDocument(g_app->GetDocManager(), m_workspace, TFileName(path),
                           TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr, EVisibilityNormal);
    if (document && GetActiveDocument() != document)
      document->ActivateAnyView();
    // On a busy machine the activation can come with a later event.
    return document && ProcessUntil([document] { return GetActiveDocument() == document; }) ? document
                                                                                            : nullptr;
  }
  // A document made in memory, shown in its own view and active.
  template<typename T> T* Insert(T* document)
  {
    m_workspace->show();
    if (!GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1))
      return nullptr;
    if (GetActiveDocument() != document)
      document->ActivateAnyView();
    return ProcessUntil([document] { return GetActiveDocument() == document; }) ? document : nullptr;
  }
  void Show()
  {
    ShowBackstagePage(EBackstageInfo, 0);
    ASSERT_TRUE(Page().isVisible());
  }

  QTemporaryDir folder;
};
} // namespace

TEST_F(BackstageInfoPageTest, ComposedNamesOfTypedTitles)
{
  ASSERT_TRUE(folder.isValid());
  TDocument* const document = Open("take.aif", {"-r", "44100", "-c", "2", "-b", "16"});
  ASSERT_NE(document, nullptr);
  Show();
  EXPECT_EQ(Page().m_fileTitleControl->text(), QStringLiteral("take"));
  EXPECT_EQ(Page().m_pathControl->text(), TFileName(folder.path()).qString());
  ASSERT_EQ(Page().m_fileExtensionControl->currentText(), QStringLiteral("aif"));
  EXPECT_TRUE(Page().m_fileExtensionControl->isEnabled());
  EXPECT_FALSE(Page().m_rename->isEnabled());

  QString const base = TFileName::WithEndSeparator(TFileName(folder.path())).qString();
  struct TCase
  {
    char const* title;
    char const* expected; // within the document's folder
  } const cases[] = {
      {"take2", "take2.aif"},
      // One of the format's own extensions is replaced by the chosen one; any other ending stays.
      {"take2.aiff", "take2.aif"},
      {"take.txt", "take.txt.aif"},
      // One path element: no separator survives, pasted control characters go.
      {"a:b/c", "a-b-c.aif"},
      {"/etc/passwd", "-etc-passwd.aif"},
      {"line\nbreak\t", "linebreak.aif"},
      {"../up", "..-up.aif"},
  };
  for (TCase const& c : cases)
  {
    Page().m_fileTitleControl->setText(QString::fromUtf8(c.title));
    EXPECT_EQ(Page().ComposeNewFileName().qString(), base + QString::fromUtf8(c.expected)) << c.title;
    EXPECT_TRUE(Page().m_rename->isEnabled()) << c.title;
  }
  // Back to the current name: nothing to apply; Return then renames nothing.
  Page().m_fileTitleControl->setText(QStringLiteral("take"));
  EXPECT_FALSE(Page().m_rename->isEnabled());
  TMessageRecorder messages(0);
  QTest::keyClick(Page().m_fileTitleControl, Qt::Key_Return);
  EXPECT_TRUE(messages.texts.isEmpty());
  EXPECT_EQ(document->GetFileName(0).qString(), base + QStringLiteral("take.aif"));
}

TEST_F(BackstageInfoPageTest, DISABLED_RenameMovesTheFileAndRefusalsChangeNothing)
{
  ASSERT_TRUE(folder.isValid());
  TDocument* const document = Open("take.wav", {"-r", "44100", "-c", "2", "-b", "16"});
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(QFile(folder.filePath("other.wav")).open(QIODevice::WriteOnly));
  // A montage plays the file in a clip named after it.
  TMontage montage;
  auto* const media = static_cast<TAbstractMedia*>(qobject_cast<TWave*>(document));
  auto clip = std::make_unique<TClip>();
  clip->m_mediaUid = montage.AddMediaFile(TMediaReference(media));
  clip->m_name = QStringLiteral("take");
  TClip* const named = montage.AddClip(std::move(clip));
  ASSERT_NE(named->m_mediaUid, 0);
  Show();
  QString const base = TFileName::WithEndSeparator(TFileName(folder.path())).qString();

  // Refused: the file system's limit of one name, a folder that does not exist, a file that exists.
  struct TRefusal
  {
    QString title;
    QString folder;
  } const refusals[] = {
      {QString(300, QLatin1Char('x')), folder.path()},
      {QStringLiteral("moved"), folder.filePath("missing")},
      {QStringLiteral("other"), folder.path()},
  };
  for (TRefusal const& r : refusals)
  {
    TMessageRecorder messages(0);
    Page().m_pathControl->setText(r.folder);
    Page().m_fileTitleControl->setText(r.title);
    ASSERT_TRUE(Page().m_rename->isEnabled());
    QTest::keyClick(Page().m_fileTitleControl, Qt::Key_Return);
    EXPECT_EQ(messages.texts.size(), 1) << r.title.left(8).toStdString();
    EXPECT_EQ(document->GetFileName(0).qString(), base + QStringLiteral("take.wav"));
    EXPECT_TRUE(QFile::exists(folder.filePath("take.wav")));
    EXPECT_TRUE(Page().m_rename->isEnabled());
    EXPECT_EQ(named->m_name, QStringLiteral("take"));
  }

  // Refused while a background process runs: the user is told which one; nothing moves.
  Page().m_pathControl->setText(folder.path());
  Page().m_fileTitleControl->setText(QStringLiteral("renamed"));
  {
    TThread worker("RenameTest");
    auto render =
        QSharedPointer<TAbstractThreadController>::create(nullptr, QStringLiteral("Render"), 2, true);
    render->ConnectToThread(&worker);
    TThreadControllerModel::Instance().SmartRegister("render", render);
    TMessageRecorder refused(0);
    QTest::keyClick(Page().m_fileTitleControl, Qt::Key_Return);
    EXPECT_EQ(refused.texts,
              QStringList({"The following background process is currently running: \"Render\"\n\n"
                           "Renaming is currently not possible."}));
    EXPECT_EQ(document->GetFileName(0).qString(), base + QStringLiteral("take.wav"));
    EXPECT_TRUE(QFile::exists(folder.filePath("take.wav")));
  }
  ASSERT_TRUE(TThreadControllerModel::Instance().ExistInstances().isEmpty());

  // Return in the title renames; the file moves and the caption names it.
  TMessageRecorder messages(0);
  QTest::keyClick(Page().m_fileTitleControl, Qt::Key_Return);
  EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
  EXPECT_EQ(document->GetFileName(0).qString(), base + QStringLiteral("renamed.wav"));
  EXPECT_TRUE(QFile::exists(folder.filePath("renamed.wav")));
  EXPECT_FALSE(QFile::exists(folder.filePath("take.wav")));
  EXPECT_EQ(View().findChild<QLabel*>(QStringLiteral("backstageCaption"))->text(),
            QStringLiteral("renamed.wav"));
  EXPECT_FALSE(Page().m_rename->isEnabled());
  // The montage is told: its clip takes the file's new title.
  EXPECT_EQ(named->m_name, QStringLiteral("renamed"));
  EXPECT_TRUE(montage.IsChanged());
}

TEST_F(BackstageInfoPageTest, ADocumentMadeActiveWhileThePageIsHiddenIsTheOneItRenames)
{
  ASSERT_TRUE(folder.isValid());
  TDocument* const first = Open("first.wav", {"-r", "44100", "-c", "1", "-b", "16"});
  TDocument* const second = Open("second.wav", {"-r", "48000", "-c", "2", "-b", "16"});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Show();
  EXPECT_EQ(Page().m_fileTitleControl->text(), QStringLiteral("second"));

  // Another page in front, the backstage still shown, while the first file becomes active.
  ShowBackstagePage(EBackstageNew, 0);
  ASSERT_FALSE(Page().isVisible());
  ASSERT_TRUE(View().isVisible());
  first->ActivateAnyView();
  ASSERT_TRUE(ProcessUntil([first] { return GetActiveDocument() == first; }));
  Show();
  EXPECT_EQ(Page().m_fileTitleControl->text(), QStringLiteral("first"));
  EXPECT_FALSE(Page().m_rename->isEnabled());

  Page().m_fileTitleControl->setText(QStringLiteral("renamed"));
  TMessageRecorder messages(0);
  QTest::keyClick(Page().m_fileTitleControl, Qt::Key_Return);
  EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
  EXPECT_EQ(first->GetFileName(0).qString(), folder.filePath("renamed.wav"));
  EXPECT_EQ(second->GetFileName(0).qString(), folder.filePath("second.wav"));
  EXPECT_TRUE(QFile::exists(folder.filePath("second.wav")));
}

TEST_F(BackstageInfoPageTest, AudioFilePropertiesAndFileFacts)
{
  ASSERT_TRUE(folder.isValid());
  auto* const wave = qobject_cast<TWave*>(Open("take.wav", {"-r", "44100", "-c", "2", "-b", "16"}));
  ASSERT_NE(wave, nullptr);
  Show();
  EXPECT_TRUE(Page().m_audioProperties->isVisible());
  EXPECT_TRUE(Page().m_audioProperties->isEnabled());
  EXPECT_EQ(Page().m_audioPropertyStack->currentIndex(), 0);
  EXPECT_FALSE(Page().m_sampleAttributes->isVisible());
  EXPECT_FALSE(Page().m_fileSize->text().isEmpty());
  EXPECT_EQ(Page().m_fileFormat->text(), wave->GetFormatText());
  EXPECT_FALSE(Page().m_applyWaveProperties->isEnabled());

  // Another resolution enables Apply; the own values again disable it.
  Page().m_bits->setCurrentIndex(FindComboValue(Page().m_bits, 24));
  EXPECT_TRUE(Page().m_applyWaveProperties->isEnabled());
  Page().m_bits->setCurrentIndex(FindComboValue(Page().m_bits, 16));
  EXPECT_FALSE(Page().m_applyWaveProperties->isEnabled());

  // A new rate marks the document changed; the undo history gets nothing.
  int const undoSteps = wave->GetUndoList().GetCount();
  SelectSampleRateInCombo(Page().m_sampleRateWave, 48000, BDoNotBlockSignals);
  Page()._NewWaveProperties();
  ASSERT_TRUE(Page().m_applyWaveProperties->isEnabled());
  Page().m_applyWaveProperties->click();
  EXPECT_EQ(wave->m_sampleRate, 48000);
  EXPECT_EQ(wave->m_channelCount, 2);
  EXPECT_TRUE(wave->IsChanged());
  EXPECT_EQ(wave->GetUndoList().GetCount(), undoSteps);
}

TEST_F(BackstageInfoPageTest, PairOfMonoFilesKeepsItsChannels)
{
  auto* const pair =
      Insert(new TWave(TSamplePattern(EFormatInt16, 2, false, 44100), true, QStringLiteral("pair")));
  ASSERT_NE(pair, nullptr);
  ASSERT_TRUE(pair->IsDualFile());
  Show();
  // No single rename for two files; never saved, so no folder, extension or file facts either.
  EXPECT_FALSE(Page().m_fileTitleControl->isEnabled());
  EXPECT_FALSE(Page().m_pathControl->isEnabled());
  EXPECT_FALSE(Page().m_fileExtensionControl->isEnabled());
  EXPECT_TRUE(Page().m_pathControl->text().isEmpty());
  EXPECT_EQ(Page().m_fileExtensionControl->count(), 0);
  EXPECT_FALSE(Page().m_fileProperties->isEnabled());
  EXPECT_TRUE(Page().m_fileSize->text().isEmpty());
  EXPECT_FALSE(Page().m_audioProperties->isEnabled());

  // Only the resolution changes: the pair stays two channels of two files.
  Page().m_bits->setCurrentIndex(FindComboValue(Page().m_bits, 24));
  EXPECT_TRUE(Page().m_applyWaveProperties->isEnabledTo(Page().m_audioProperties));
  Page()._ApplyWaveProperties();
  EXPECT_EQ(pair->GetSignedBitCount(), 24);
  EXPECT_EQ(pair->m_channelCount, 2);
  EXPECT_FALSE(pair->m_interleaved);
}

TEST_F(BackstageInfoPageTest, MontageRateModeAndOtherKinds)
{
  GetProject().RegisterViewFactory("AudioMontage", TMontage::staticMetaObject,
                                   [](TDocument& document, QWidget* parent) -> TView*
                                   { return new TMontageView(static_cast<TMontage*>(&document), parent); });
  auto* const montage = Insert(new TMontage);
  ASSERT_NE(montage, nullptr);
  montage->TSamplePattern::SetSampleRate(44100);
  Show();
  EXPECT_EQ(Page().m_audioPropertyStack->currentIndex(), 1);
  EXPECT_FALSE(Page().m_mediaMode->isVisible());
  EXPECT_EQ(ComboBox::GetSelectedInt(Page().m_channelsMontage, 0), 1);
  EXPECT_FALSE(Page().m_channelsMontage->isEnabled());

  SelectSampleRateInCombo(Page().m_sampleRateMontage, 48000, BDoNotBlockSignals);
  Page()._NewMontageProperties();
  EXPECT_TRUE(Page().m_applyMontageProperties->isEnabledTo(Page().m_audioProperties));
  SelectSampleRateInCombo(Page().m_sampleRateMontage, 44100, BDoNotBlockSignals);
  Page()._NewMontageProperties();
  EXPECT_FALSE(Page().m_applyMontageProperties->isEnabledTo(Page().m_audioProperties));
  // A mode other than 0 keeps Apply on even for the own rate.
  montage->SetMediaMode(1);
  Page()._NewMontageProperties();
  EXPECT_TRUE(Page().m_applyMontageProperties->isEnabledTo(Page().m_audioProperties));
  montage->SetMediaMode(0);

  // A montage never saved has its audio properties disabled; the slot is what the button runs.
  SelectSampleRateInCombo(Page().m_sampleRateMontage, 48000, BDoNotBlockSignals);
  Page()._ApplyMontageProperties();
  EXPECT_EQ(montage->m_sampleRate, 48000);
  EXPECT_TRUE(montage->IsChanged());
  EXPECT_FALSE(Page().m_applyMontageProperties->isEnabledTo(Page().m_audioProperties));

  // A podcast has no audio properties and the empty right-hand page.
  Page().ConfigureForDocType(32);
  EXPECT_FALSE(Page().m_audioProperties->isVisibleTo(&Page()));
  EXPECT_EQ(Page().m_rightSideStack->currentIndex(), 1);
}

TEST_F(BackstageInfoPageTest, TheEmbeddedMetaDataFormFollowsTheAudioFile)
{
  auto* const wave = qobject_cast<TWave*>(Open("form.wav", {"-r", "44100", "-c", "1", "-b", "16"}));
  ASSERT_NE(wave, nullptr);
  Show();
  TMetaDataControl* const form = Page().findChild<TMetaDataControl*>("m_metaDataControl");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Page().m_metaData, nullptr);
  // The embedded form, whose preview offers no Edit button of its own.
  ASSERT_NE(form->findChild<TMetaDataPreview*>(), nullptr);
  EXPECT_EQ(form->findChild<TMetaDataPreview*>()->GetEditButton(), nullptr);
  EXPECT_EQ(form->parentWidget(), Page().m_metaDataContainer);
  EXPECT_EQ(Page().m_rightSideStack->currentWidget(), Page().m_metaDataContainer);
  EXPECT_TRUE(form->isVisible());
  // The embedded form has no button and puts its picture above the text; empty, it shows the caption.
  TMetaDataPreview* const preview = form->findChild<TMetaDataPreview*>();
  EXPECT_EQ(preview->GetEditButton(), nullptr);
  EXPECT_TRUE(preview->IsEmpty());
  EXPECT_EQ(preview->viewport()->property("_ambrel_BackgroundIconCaption").toString(), "Meta-Data");

  // The document's own meta-data edit reaches the form through the workspace's signal.
  TAudioFile* const file = wave->GetAudioFile();
  ASSERT_NE(file, nullptr);
  QByteArray block = file->GetMetaDataBlock();
  SetMetaDataChunk(MakeMetaDataChunk(QByteArray("Form title", 11), "INAM"), block, "LIST", "INFO");
  file->SetMetaDataBlock(block);
  emit m_workspace->SignalMetaDataChanged();
  EXPECT_FALSE(preview->IsEmpty());
  EXPECT_TRUE(preview->toPlainText().contains("Form title")) << preview->toPlainText().toStdString();
}

// The rename with its refusals, the one while a background process runs among them: in a process of its
// own, because a test run before it in the same program can take the message callbacks away.
TEST(BackstageInfoPageRename, RunsInAProcessOfItsOwn)
{
  TTestChild run;
  run.filter = QStringLiteral("BackstageInfoPageTest.DISABLED_RenameMovesTheFileAndRefusalsChangeNothing");
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
}

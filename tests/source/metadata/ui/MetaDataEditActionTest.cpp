// The edit action over real documents: an MP3 file whose tags are rewritten in place at the user's word
// (judged by mutagen) or left for the next save, a montage whose output format takes the edit, and the
// panel's "Edit..." button for an untagged file that is the active document.
#include "platform/ambrel/MessageBoxes.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/TAudioFile.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/metadata/ui/MetaDataEditing.h"
#include "source/metadata/ui/TMetaDataControl.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/montage/TMontage.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
QString const kPython = QStringLiteral("/usr/bin/python3");

bool RunTool(QString const& program, QStringList const& arguments)
{
  return QProcess::execute(program, arguments) == 0;
}

// The file's ID3v2 title as mutagen reads it ("-" when it has none).
QString Mp3Title(QString const& path)
{
  QProcess process;
  process.start(kPython, {"-c",
                          "import sys, mutagen.id3\n"
                          "try:\n"
                          "  print(mutagen.id3.ID3(sys.argv[1])['TIT2'].text[0])\n"
                          "except Exception:\n"
                          "  print('-')\n",
                          path});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The next editor gets the action once it is shown.
void WhenEditorShows(std::function<void(TRiffMetaDataDialog&)> action)
{
  auto* const timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout,
                   [timer, action]
                   {
                     auto* const dialog =
                         qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
                     if (!dialog || !dialog->isVisible())
                       return;
                     timer->stop();
                     timer->deleteLater();
                     dialog->EnsurePagesBuilt();
                     action(*dialog);
                   });
  timer->start(10);
}

void SetId3Title(TRiffMetaDataDialog& dialog, QString const& title)
{
  QTableWidget* const table = dialog.m_id3v2Table;
  for (int row = 0; row < table->rowCount(); ++row)
    if (table->item(row, 0)->text().startsWith("TIT2"))
    {
      table->item(row, 2)->setText(title);
      return;
    }
  ADD_FAILURE() << "no TIT2 row";
}

std::unique_ptr<TWave> OpenDocument(QString const& path)
{
  TWaveFactory factory;
  return std::unique_ptr<TWave>(static_cast<TWave*>(
      factory.CreateFromFile(nullptr, TFileName(path), nullptr, false, 0, false, nullptr, nullptr, false)));
}

TAudioObject* s_active = nullptr;
TAudioObject* ActiveForTest()
{
  return s_active;
}
} // namespace

TEST(MetaDataEditAction, AnMp3FileIsRewrittenInPlaceOnOkAndLeftForTheSaveOnCancel)
{
  for (char const* tool : {"sox", "lame"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: package " << tool << " missing";
  if (!RunTool(kPython, {"-c", "import mutagen"}))
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  RegisterMp3Plugin();
  TCodecDialogs& dialogs = CodecDialogs();
  auto const savedHook = dialogs.editMetaData;
  dialogs.editMetaData = &EditMetaDataOfWindow;

  QTemporaryDir folder;
  QString const wave = folder.filePath("sine.wav");
  ASSERT_TRUE(RunTool(
      "sox", {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "1", wave, "synth", "0.5", "sine", "440"}));
  struct TCase
  {
    char const* name;
    int answer; // of the in-place question: 0 OK, 1 Cancel
    char const* fileTitle;
    bool modified;
  } const cases[] = {{"OK", 0, "New title", false}, {"Cancel", 1, "Old title", true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const mp3 = folder.filePath(QStringLiteral("%1.mp3").arg(c.name));
    ASSERT_TRUE(RunTool("lame", {"--quiet", "-b", "128", wave, mp3}));
    ASSERT_TRUE(RunTool(kPython, {"-c",
                                  "import sys, mutagen.id3\n"
                                  "t = mutagen.id3.ID3()\n"
                                  "t.add(mutagen.id3.TIT2(encoding=3, text='Old title'))\n"
                                  "t.add(mutagen.id3.TPE1(encoding=3, text='Band'))\n"
                                  "t.save(sys.argv[1])\n",
                                  mp3}));
    std::unique_ptr<TWave> document = OpenDocument(mp3);
    ASSERT_NE(document, nullptr);
    TAudioFile* const file = document->GetAudioFile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetTypeRecord().kind, EFileTypeMpeg3);

    WhenEditorShows(
        [](TRiffMetaDataDialog& dialog)
        {
          SetId3Title(dialog, QStringLiteral("New title"));
          dialog.accept();
        });
    TMessageRecorder recorder(c.answer);
    EditMetaDataOfDocument(nullptr, document.get());
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(recorder.texts[0].contains("update the meta-data in the MP3 file now"))
        << recorder.texts[0].toStdString();
    EXPECT_EQ(document->IsChanged(), c.modified);
    EXPECT_EQ(Mp3Title(mp3), QString::fromUtf8(c.fileTitle));
    // The document holds the new title either way; the artist is left alone.
    QByteArray const id3 = GetId3Chunk(file->GetTypeRecord().properties.metaData);
    EXPECT_TRUE(id3.contains("New title"));
    EXPECT_TRUE(id3.contains("Band"));
    document.reset();
  }
  DeleteCondemnedAudioFiles();
  dialogs.editMetaData = savedHook;
}

TEST(MetaDataEditAction, AMontagesEditGoesIntoItsOutputFormatAndMarksItModified)
{
  struct TCase
  {
    char const* name;
    bool accept;
    bool modified;
  } const cases[] = {{"accepted", true, true}, {"cancelled", false, false}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontage montage;
    montage.GetRenderFormat().m_fileType = montage.GetRenderFormat().m_formatKind = EFileTypeWave;
    QByteArray const before = montage.GetRenderFormat().GetMetaData();
    bool const accept = c.accept;
    WhenEditorShows(
        [accept](TRiffMetaDataDialog& dialog)
        {
          dialog.m_infoTable->item(InfoChunkFieldOrder().indexOf("INAM"), 2)->setText("Montage title");
          if (accept)
            dialog.accept();
          else
            dialog.reject();
        });
    EditMetaDataOfMontage(nullptr, &montage);
    EXPECT_EQ(montage.IsChanged(), c.modified);
    QByteArray const after = montage.GetRenderFormat().GetMetaData();
    if (c.modified)
      EXPECT_EQ(FindMetaDataChunk(after, "LIST", "INFO"),
                MakeMetaDataChunk(QByteArray("Montage title", 14), "INAM"));
    else
      EXPECT_EQ(after, before);
  }
}

TEST(MetaDataEditAction, TheButtonOfAnUntaggedActiveFileSitsTopLeftEnabled)
{
  if (QStandardPaths::findExecutable("sox").isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("plain.wav");
  ASSERT_TRUE(RunTool(
      "sox", {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "1", path, "synth", "0.05", "sine", "440"}));
  {
    std::unique_ptr<TWave> document = OpenDocument(path);
    ASSERT_NE(document, nullptr);
    s_active = document.get();
    TActiveAudioObjectQuery const previous = SetActiveAudioObjectQuery(&ActiveForTest);
    TMetaDataControl panel(nullptr, true);
    panel.resize(500, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.ShowMetaDataOfDocument(document.get());
    TMetaDataPreview* const preview = panel.GetPreview();
    EXPECT_TRUE(preview->IsEmpty());
    EXPECT_EQ(preview->viewport()->property("BackgroundDisplayOptions").toInt(), 2);
    EXPECT_EQ(preview->GetEditButton()->pos(), QPoint(4, 4));
    EXPECT_TRUE(preview->GetEditButton()->isEnabled());
    SetActiveAudioObjectQuery(previous);
    s_active = nullptr;
  }
  DeleteCondemnedAudioFiles();
}

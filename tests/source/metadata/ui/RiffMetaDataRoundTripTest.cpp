// A tagged Wave file edited in the meta-data editor and saved: the other programs read the new title
// and every other value as before, the coding history with its CR LF line ends; and a document whose
// meta-data is edited is marked modified only when its block changed.
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include "core/files/MessageCallbacks.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/metadata/ui/MetaDataEditing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidgetItem>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace
{
// Gives one JSON object whatever the program prints: exiftool's -j output is an array with one
// object per file, of which the first is taken, while a plain object is returned as it is. A
// program that fails to start, or prints no valid JSON, yields an empty object, so callers have to
// check for that where it matters.
QJsonObject RunJson(QString const& program, QStringList const& arguments)
{
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  QJsonDocument const document = QJsonDocument::fromJson(process.readAllStandardOutput());
  return document.isArray() ? document.array().at(0).toObject() : document.object();
}

} // namespace

TEST(RiffMetaDataRoundTripTest, AnEditedTitleIsSavedAndNothingElseChanges)
{
  QString const sox = QStandardPaths::findExecutable("sox");
  QString const exiftool = QStandardPaths::findExecutable("exiftool");
  if (sox.isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  if (exiftool.isEmpty())
    GTEST_SKIP() << "skipped: package libimage-exiftool-perl missing";
  // The exit code of a bare import tells whether the module is installed. QProcess::execute
  // returns a negative number when the interpreter itself can't be started, so that case skips the
  // test too.
  if (QProcess::execute("/usr/bin/python3", {"-c", "import mutagen"}) != 0)
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("tagged.wav");
  // Makes 0.1 s of a 440 Hz tone, 4800 mono samples of 16 bits at 48000 Hz. -n means no input
  // file, and -R and -D keep the samples the same on every run.
  ASSERT_EQ(QProcess::execute(sox, {"-R", "-D", "-n", "-r", "48000", "-b", "16", "-c", "1", path, "synth",
                                    "0.1", "sine", "440"}),
            0);
  QString const fixture = QStringLiteral(VARNELO_TESTS_DIR "/source/metadata/wave_metadata_fixture.py");
  ASSERT_EQ(QProcess::execute("/usr/bin/python3", {fixture, "tag", path}), 0);
  // Used unchanged before and after the save, so that both readings decode the RIFF strings as
  // UTF-8 and differ only if the file does.
  QStringList const exifArguments = {"-j", "-charset", "RIFF=UTF8", "-RIFF:All", path};
  QJsonObject before = RunJson(exiftool, exifArguments);
  QJsonObject id3Before = RunJson("/usr/bin/python3", {fixture, "id3", path});
  // Without this an empty reading on both sides would compare equal further down.
  ASSERT_FALSE(before.isEmpty());

  {
    TWaveFactory factory;
    std::unique_ptr<TWave> document(static_cast<TWave*>(
        factory.CreateFromFile(nullptr, TFileName(path), nullptr, false, 0, false, nullptr, nullptr, false)));
    ASSERT_NE(document, nullptr);
    TAudioFile* const file = document->GetAudioFile(0);
    // A local copy: the dialog edits it through the pointer it is given, and the audio file sees
    // the result only through SetMetaDataBlock below.
    QByteArray block = file->GetMetaDataBlock();
    TAudioFileFormatConfig config;
    TMetaDataOptions options;
    TRiffMetaDataDialog dialog(nullptr, &config, &block, MetaDataPageSet, false, &options, 48000, nullptr);
    // A field's row in the table is its position in InfoChunkFieldOrder, and column 2 holds the
    // value.
    int const row = InfoChunkFieldOrder().indexOf("INAM");
    dialog.m_infoTable->item(row, 2)->setText(QStringLiteral("New title"));
    // The dialog is never shown. accept() has to write the fields into block before it returns, as
    // the next line hands block to the file.
    dialog.accept();
    file->SetMetaDataBlock(block);
    // The block was put into the audio file directly, not through EditMetaDataOfDocument, so the
    // document is marked as changed by hand.
    document->_SetChangedStatus(true);

    TAudioFileFormatConfig format;
    format.m_fileType = format.m_formatKind = EFileTypeWave;
    format.m_resolution = 16;
    format.m_channelMode = EChannelMatchInput;
    format.m_metaDataMode = 2;
    TSaveMode mode(1);
    // The target is the path the document was opened from, so the save replaces the tagged file
    // and the readers below look at the same path.
    TFileName target(path);
    ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, mode, QString()));
  }
  // Comes after the scope above has destroyed the document, and before the other programs read the
  // file again.
  DeleteCondemnedAudioFiles();

  QJsonObject after = RunJson(exiftool, exifArguments);
  EXPECT_EQ(after.value("Title").toString(), "New title");
  // The title is the one tag meant to differ. It has been checked above, so it leaves both sides
  // before the rest is compared.
  before.remove("Title");
  after.remove("Title");
  // Saving writes version 1 when it measured no loudness, whatever the editor gave.
  for (char const* volatileKey : {"SourceFile", "FileSize", "FileModifyDate", "FileAccessDate",
                                  "FileInodeChangeDate", "FilePermissions", "BWFVersion"})
  {
    before.remove(volatileKey);
    after.remove(volatileKey);
  }
  // QJsonObject keeps its keys sorted, so equal objects give equal text, and a mismatch prints
  // both readings in full.
  EXPECT_EQ(QJsonDocument(after).toJson().toStdString(), QJsonDocument(before).toJson().toStdString());
  EXPECT_EQ(RunJson("/usr/bin/python3", {fixture, "id3", path}), id3Before);
}

TEST(RiffMetaDataRoundTripTest, EditingADocumentMarksItModifiedOnlyWhenTheBlockChanged)
{
  QString const sox = QStandardPaths::findExecutable("sox");
  if (sox.isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("plain.wav");
  ASSERT_EQ(QProcess::execute(sox, {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "1", path, "synth",
                                    "0.05", "sine", "440"}),
            0);
  struct TCase
  {
    char const* name;
    std::function<void(TRiffMetaDataDialog&)> action;
    bool modified;
  };
  // Each action has to end the dialog with accept() or reject(), otherwise EditMetaDataOfDocument
  // would not return.
  TCase const cases[] = {{"OK unchanged", [](TRiffMetaDataDialog& d) { d.accept(); }, false},
                         {"a new title",
                          [](TRiffMetaDataDialog& d)
                          {
                            d.m_infoTable->item(InfoChunkFieldOrder().indexOf("INAM"), 2)->setText("Title");
                            d.accept();
                          },
                          true},
                         {"cancel after an edit",
                          [](TRiffMetaDataDialog& d)
                          {
                            d.m_infoTable->item(InfoChunkFieldOrder().indexOf("INAM"), 2)->setText("Title");
                            d.reject();
                          },
                          false}};
  // Every case opens the file anew and nothing is saved, so an edit made in one case can't reach
  // the next.
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TWaveFactory factory;
    std::unique_ptr<TWave> document(static_cast<TWave*>(
        factory.CreateFromFile(nullptr, TFileName(path), nullptr, false, 0, false, nullptr, nullptr, false)));
    ASSERT_NE(document, nullptr);
    QByteArray const before = document->GetAudioFile(0)->GetMetaDataBlock();
    // EditMetaDataOfDocument blocks while its dialog is open, so the action has to come from a
    // timer that fires inside the dialog's event loop. It repeats every 10 ms because an early
    // tick may find the dialog not yet visible.
    auto* const timer = new QTimer;
    auto const action = c.action;
    QObject::connect(timer, &QTimer::timeout,
                     [timer, action]
                     {
                       auto* const dialog =
                           qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
                       if (!dialog || !dialog->isVisible())
                         return;
                       // Stopped before the action runs, so that no later tick can repeat it.
                       // deleteLater() is needed because the timer is still emitting the signal
                       // being handled.
                       timer->stop();
                       timer->deleteLater();
                       action(*dialog);
                     });
    timer->start(10);
    EditMetaDataOfDocument(nullptr, document.get());
    EXPECT_EQ(document->IsChanged(), c.modified);
    QByteArray const after = document->GetAudioFile(0)->GetMetaDataBlock();
    // The length 6 takes in the zero byte after the five letters of "Title". The whole INFO
    // content is compared, so any further entry beside INAM would fail the test.
    if (c.modified)
      EXPECT_EQ(FindMetaDataChunk(after, "LIST", "INFO"), MakeMetaDataChunk(QByteArray("Title", 6), "INAM"));
    else
      EXPECT_EQ(after, before);
  }
  DeleteCondemnedAudioFiles();
}

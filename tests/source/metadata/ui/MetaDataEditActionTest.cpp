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
#include "support/RunTool.h"

#include <QApplication>
#include <QFile>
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
#include <string>

namespace
{
// MissingMp3Tool looks for mutagen with this same interpreter, so its answer holds for the scripts
// run later.
QString const kPython = QStringLiteral("/usr/bin/python3");

// The file's ID3v2 title as mutagen reads it ("-" when it has none).
QString Mp3Title(QString const& path)
{
  // With -c, the argument after the script is sys.argv[1], so the path needs no quoting. An
  // exception in the script, such as a missing tag or TIT2 frame, prints "-"; an interpreter that
  // does not start gives an empty string.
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
  // Call this before opening the editor: the modal dialog holds up the caller until it closes, so
  // the action has to run from a timer inside the dialog's own event loop.
  auto* const timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout,
                   [timer, action]
                   {
                     auto* const dialog =
                         qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
                     // Another modal widget, or none, gives null here, and the timer tries again
                     // 10 ms later.
                     if (!dialog || !dialog->isVisible())
                       return;
                     // Stopped before the action runs, so that events handled during the action
                     // cannot start it a second time. The timer is deleted later because this code
                     // runs inside its own signal.
                     timer->stop();
                     timer->deleteLater();
                     dialog->EnsurePagesBuilt();
                     action(*dialog);
                   });
  timer->start(10);
}

// Column 0 starts with the frame id and column 2 holds the value. A missing row is recorded as a
// failure without throwing the caller off its path, so the action still goes on to close the
// dialog.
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

// The caller owns the document. A null result passes through the cast unchanged, so callers check
// for it before use.
std::unique_ptr<TWave> OpenDocument(QString const& path)
{
  TWaveFactory factory;
  return std::unique_ptr<TWave>(static_cast<TWave*>(
      factory.CreateFromFile(nullptr, TFileName(path), nullptr, false, 0, false, nullptr, nullptr, false)));
}

// The package a test of MP3 files lacks (sox, lame or python3-mutagen); empty when none.
QString MissingMp3Tool()
{
  // Gives the first tool not found on the path; mutagen is a Python module, so only an import can
  // tell whether it is there.
  for (char const* tool : {"sox", "lame"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      return QString::fromLatin1(tool);
  return RunTool(kPython, {"-c", "import mutagen"}).Ok() ? QString() : QStringLiteral("python3-mutagen");
}

// The editor answers the codec dialogs' edit hook while it lives.
struct TEditorAsHook
{
  // The old hook is saved in the initializer list, before the body overwrites it. The destructor
  // puts it back even when an ASSERT leaves the test early.
  TEditorAsHook() : saved(CodecDialogs().editMetaData)
  {
    CodecDialogs().editMetaData = &EditMetaDataOfWindow;
  }
  ~TEditorAsHook() { CodecDialogs().editMetaData = saved; }
  // A copy would put the old hook back at its own end, while the first object still relies on the
  // new one.
  TEditorAsHook(TEditorAsHook const&) = delete;
  TEditorAsHook& operator=(TEditorAsHook const&) = delete;
  decltype(TCodecDialogs::editMetaData) saved;
};

// The query is a function without arguments, so the test hands it the document through this
// variable.
TAudioObject* s_active = nullptr;
TAudioObject* ActiveForTest()
{
  return s_active;
}
} // namespace

TEST(MetaDataEditAction, AnMp3FileIsRewrittenInPlaceOnOkAndLeftForTheSaveOnCancel)
{
  QString const missing = MissingMp3Tool();
  if (!missing.isEmpty())
    GTEST_SKIP() << "skipped: package " << missing.toStdString() << " missing";
  RegisterMp3Plugin();
  TEditorAsHook const hook;
  QTemporaryDir folder;
  QString const wave = folder.filePath("sine.wav");
  // sox makes half a second of a 440 Hz sine; -R and -D keep the samples the same from run to run,
  // without random dither.
  ASSERT_TRUE(RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "1", wave, "synth", "0.5",
                              "sine", "440"})
                  .Ok());
  struct TCase
  {
    char const* name;
    int answer; // of the in-place question: 0 OK, 1 Cancel
    char const* fileTitle;
    // Whether the document still counts as changed after the question is answered.
    bool modified;
  } const cases[] = {{"OK", 0, "New title", false}, {"Cancel", 1, "Old title", true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const mp3 = folder.filePath(QStringLiteral("%1.mp3").arg(c.name));
    ASSERT_TRUE(RunTool("lame", {"--quiet", "-b", "128", wave, mp3}).Ok());
    // The artist is there to show that editing the title leaves other frames alone.
    ASSERT_TRUE(RunTool(kPython, {"-c",
                                  "import sys, mutagen.id3\n"
                                  "t = mutagen.id3.ID3()\n"
                                  "t.add(mutagen.id3.TIT2(encoding=3, text='Old title'))\n"
                                  "t.add(mutagen.id3.TPE1(encoding=3, text='Band'))\n"
                                  "t.save(sys.argv[1])\n",
                                  mp3})
                    .Ok());
    std::unique_ptr<TWave> document = OpenDocument(mp3);
    ASSERT_NE(document, nullptr);
    TAudioFile* const file = document->GetAudioFile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetTypeRecord().kind, EFileTypeMpeg3);

    // Set up before the edit call below, which returns only once the editor has closed.
    WhenEditorShows(
        [](TRiffMetaDataDialog& dialog)
        {
          SetId3Title(dialog, QStringLiteral("New title"));
          dialog.accept();
        });
    // Answers the question with the given button and keeps its text for the checks.
    TMessageRecorder recorder(c.answer);
    EditMetaDataOfDocument(nullptr, document.get());
    // Has to stop the test on failure, as the next check reads the first text.
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(recorder.texts[0].contains("update the meta-data in the MP3 file now"))
        << recorder.texts[0].toStdString();
    // After OK the file has the new title and nothing is left to save; after Cancel the file keeps
    // "Old title" and the document stays modified.
    EXPECT_EQ(document->IsChanged(), c.modified);
    EXPECT_EQ(Mp3Title(mp3), QString::fromUtf8(c.fileTitle));
    // The document holds the new title either way; the artist is left alone.
    QByteArray const id3 = GetId3Chunk(file->GetTypeRecord().properties.metaData);
    EXPECT_TRUE(id3.contains("New title"));
    EXPECT_TRUE(id3.contains("Band"));
    document.reset();
  }
  DeleteCondemnedAudioFiles();
}

namespace
{
QString const kId3v24Fixture = QStringLiteral(VARNELO_TESTS_DIR "/source/metadata/id3v24_fixture.py");
} // namespace

// A title edited in an ID3v2.4 tag gives a valid ID3v2.3 tag: mutagen reads version 2.3, every text
// in Latin-1 or UTF-16, the time stamp in TYER, TDAT and TIME, the rest as it was; the audio and the
// picture stay. Without an edit the tag keeps its bytes.
TEST(MetaDataEditAction, AnEditedVersionFourTagComesOutAsAValidVersionThreeTag)
{
  QString const missing = MissingMp3Tool();
  if (!missing.isEmpty())
    GTEST_SKIP() << "skipped: package " << missing.toStdString() << " missing";
  RegisterMp3Plugin();
  TEditorAsHook const hook;
  QTemporaryDir folder;
  QString const wave = folder.filePath("sine.wav");
  ASSERT_TRUE(RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "1", wave, "synth", "0.5",
                              "sine", "440"})
                  .Ok());
  QString const original = folder.filePath("original.mp3");
  ASSERT_TRUE(RunTool("lame", {"--quiet", "-b", "128", wave, original}).Ok());
  ASSERT_TRUE(RunTool(kPython, {kId3v24Fixture, "tag", original}).Ok());
  auto const readAll = [](QString const& path)
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  QByteArray const originalBytes = readAll(original);
  // The byte after "ID3" is the major version. A tag that was not version 4 would leave the
  // conversion untested.
  ASSERT_EQ(originalBytes.mid(0, 4), QByteArray("ID3\x04", 4));

  struct TCase
  {
    char const* name;
    bool edit;
  } const cases[] = {{"unchanged", false}, {"edited", true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const mp3 = folder.filePath(QStringLiteral("%1.mp3").arg(c.name));
    // Each case edits a copy, because the original is the reference for the byte comparison and
    // for the judge script.
    ASSERT_TRUE(QFile::copy(original, mp3));
    std::unique_ptr<TWave> document = OpenDocument(mp3);
    ASSERT_NE(document, nullptr);
    QString year;
    bool const edit = c.edit;
    // The year is captured by reference, which works because the editor closes before the edit
    // call returns and the variable goes out of scope.
    WhenEditorShows(
        [&year, edit](TRiffMetaDataDialog& dialog)
        {
          QTableWidget* const table = dialog.m_id3v2Table;
          for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text().startsWith("TYER"))
              year = table->item(row, 2)->text();
          if (edit)
            SetId3Title(dialog, QStringLiteral("New title"));
          dialog.accept();
        });
    TMessageRecorder recorder(0);
    EditMetaDataOfDocument(nullptr, document.get());
    // The Year row shows the time stamp's year.
    EXPECT_EQ(year, "2024");
    document.reset();
    if (!c.edit)
    {
      // Accepting the editor without a change asks nothing and leaves the file alone, byte for
      // byte.
      EXPECT_TRUE(recorder.texts.isEmpty());
      EXPECT_EQ(readAll(mp3), originalBytes);
      continue;
    }
    ASSERT_EQ(recorder.texts.size(), 1);
    // The script gets both the edited file and the original, so it can compare what should have
    // changed with what should not. Its complaints, on either output, go into the failure message.
    QProcess judge;
    judge.start(kPython, {kId3v24Fixture, "judge", mp3, original});
    ASSERT_TRUE(judge.waitForFinished(60000));
    std::string const said = judge.readAllStandardOutput().toStdString();
    EXPECT_EQ(said, "as expected\n") << said << judge.readAllStandardError().toStdString();
  }
  DeleteCondemnedAudioFiles();
}

// A montage has no file of its own to rewrite here: the edit ends up in the render format's
// meta-data, and the changed flag tells whether it was taken.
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
    // Both fields name Wave, the format whose LIST INFO chunk is looked up below.
    montage.GetRenderFormat().m_fileType = montage.GetRenderFormat().m_formatKind = EFileTypeWave;
    QByteArray const before = montage.GetRenderFormat().GetMetaData();
    bool const accept = c.accept;
    WhenEditorShows(
        [accept](TRiffMetaDataDialog& dialog)
        {
          // The row is the place of INAM in the field order, so the table has to list its fields
          // in that same order. The title is typed in both cases, which makes the cancelled one
          // show that typed text is dropped.
          dialog.m_infoTable->item(InfoChunkFieldOrder().indexOf("INAM"), 2)->setText("Montage title");
          if (accept)
            dialog.accept();
          else
            dialog.reject();
        });
    EditMetaDataOfMontage(nullptr, &montage);
    EXPECT_EQ(montage.IsChanged(), c.modified);
    QByteArray const after = montage.GetRenderFormat().GetMetaData();
    // The 14 bytes are the 13 characters of the title and the closing zero, which the string
    // literal supplies. A cancelled edit has to leave the meta-data identical to the copy taken
    // before.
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
  ASSERT_TRUE(RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "1", path, "synth", "0.05",
                              "sine", "440"})
                  .Ok());
  {
    // The inner block destroys the panel first and then the document, both before the condemned
    // files are deleted at the end.
    std::unique_ptr<TWave> document = OpenDocument(path);
    ASSERT_NE(document, nullptr);
    s_active = document.get();
    // The former query is kept so that later tests in the same process find it again.
    TActiveAudioObjectQuery const previous = SetActiveAudioObjectQuery(&ActiveForTest);
    TMetaDataControl panel(nullptr, true);
    panel.resize(500, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.ShowMetaDataOfDocument(document.get());
    TMetaDataPreview* const preview = panel.findChild<TMetaDataPreview*>();
    EXPECT_TRUE(preview->IsEmpty());
    // The view and button position are those of a panel without a document; the difference is that
    // the button is enabled for the active file.
    EXPECT_EQ(preview->viewport()->property("BackgroundDisplayOptions").toInt(), 2);
    EXPECT_EQ(preview->GetEditButton()->pos(), QPoint(4, 4));
    EXPECT_TRUE(preview->GetEditButton()->isEnabled());
    // Put back while the document still lives; afterwards the pointer behind the test's query
    // would dangle.
    SetActiveAudioObjectQuery(previous);
    s_active = nullptr;
  }
  DeleteCondemnedAudioFiles();
}

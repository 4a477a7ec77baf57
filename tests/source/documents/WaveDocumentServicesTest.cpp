// Titles, the close question, information text, saving only the markers, reverting, renaming with
// the companion files (and a failure at every step), the deletion list and the batch opening, on
// documents over real Wave files.
#include "source/documents/WaveDocumentServices.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/PasteAudio.h"
#include "source/documents/TWave.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/documents/support/WaveFiles.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace
{
// The callbacks below talk to the tests through these variables. The fixture's constructor resets
// all of them except s_answer, so a test that depends on the answer sets it first.
int s_answer = kMessCancel;
int s_questions = 0;
QStringList s_messages;
// Number of the rename that is to fail, counted from 1. With 0 none fails, because s_renames is
// already at least 1 when the two are compared.
int s_failAtRename = 0;
int s_renames = 0;

int Answer(QString const&, QString const&)
{
  ++s_questions;
  // Yes comes back as 0 and every other answer as 1, so kMessNo and kMessCancel look the same to
  // the caller.
  return s_answer == kMessYes ? 0 : 1;
}

void Record(QString const& text, QString const&)
{
  s_messages << text;
}

void FailingRename(TFileName const& from, TFileName const& to)
{
  // The count goes up before the comparison and the exception comes before the disk is touched, so
  // the failing step leaves its own file where it was. Only the exact number fails: later calls go
  // through again, including any made here to undo the earlier steps.
  if (++s_renames == s_failAtRename)
    throw TException(u"injected rename failure");
  // The other steps really move files, so a failure at step 3 leaves two finished renames on disk
  // that have to be undone.
  TFile::Rename(from, to, false, ECanThrow);
}

class WaveDocumentServicesTest : public testing::Test
{
protected:
  WaveDocumentServicesTest()
  {
    // The manager has to be registered before a test opens its first document, because the
    // destructor and the batch test look documents up in it.
    SetApplicationDocManager(&m_manager);
    SetMessCallbacks(Record, nullptr, Answer);
    // The program's own formats; no codec module is registered here.
    BuildOpenableExtensions();
    s_messages.clear();
    s_questions = 0;
    s_renames = 0;
    s_failAtRename = 0;
  }
  // Runs after the locals of the test body are gone, so documents held by a unique_ptr are already
  // deleted. What is left in the manager is deleted while the manager is still registered and
  // while m_folder still exists, since members are destroyed after this body.
  ~WaveDocumentServicesTest() override
  {
    // Undoes whatever a test put into these hooks, even if an assertion ended it early. The
    // playback hooks, the option structures and the overwrite and warning callbacks are not
    // covered, so tests that change those restore them themselves.
    g_waveDocumentHooks = m_startUpHooks;
    SetMessCallbacks(nullptr, nullptr, nullptr);
    // Looping over a copy of the list keeps the iteration valid if deleting a document takes it
    // out of the manager's own list.
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      delete document;
    SetApplicationDocManager(nullptr);
    DeleteCondemnedAudioFiles();
  }

  QString Path(char const* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

  // a.wav with a.mrk and a.wav.gpk, and an older b.mrk.
  std::unique_ptr<TWave> OpenWithCompanions()
  {
    // The four files have different contents, so a test can tell from the bytes which file ended
    // up under a name. b.mrk stands in the way when a.wav is renamed to b.wav.
    WriteSilentWave(Path("a.wav"), 1000);
    WriteAll(Path("a.mrk"), "markers of a");
    WriteAll(Path("a.wav.gpk"), "peaks of a");
    WriteAll(Path("b.mrk"), "older markers of b");
    return std::unique_ptr<TWave>(OpenWaveDocument(Path("a.wav")));
  }

  static QStringList Names(QList<TFileName> const& names)
  {
    // Drops the folder, whose path differs from run to run, so that lists can be compared with
    // fixed names.
    QStringList list;
    for (TFileName const& name : names)
      list << QFileInfo(name.qString()).fileName();
    return list;
  }

  TDocManager m_manager;
  // Copied while the fixture is built, before a test can install a hook of its own; the destructor
  // writes this copy back.
  TWaveDocumentHooks const m_startUpHooks = g_waveDocumentHooks;
  QTemporaryDir m_folder;
};
} // namespace

TEST_F(WaveDocumentServicesTest, RenameMovesAudioMarkerAndPeakFileInOrder)
{
  std::unique_ptr<TWave> document = OpenWithCompanions();
  ASSERT_TRUE(document);
  TFileName newName(Path("b.wav"));
  QList<TFileName> from;
  QList<TFileName> to;
  // The two lists run in parallel: entry i of the first was renamed to entry i of the second. The
  // older b.mrk that had to give way appears in neither.
  ASSERT_TRUE(document->DoRenameAs(newName, &from, &to, 0));
  EXPECT_EQ(Names(from), QStringList({"a.wav", "a.mrk", "a.wav.gpk"}));
  EXPECT_EQ(Names(to), QStringList({"b.wav", "b.mrk", "b.wav.gpk"}));
  for (char const* gone : {"a.wav", "a.mrk", "a.wav.gpk"})
    EXPECT_FALSE(QFileInfo::exists(Path(gone))) << gone;
  EXPECT_EQ(ReadAll(Path("b.mrk")), QByteArray("markers of a"));
  EXPECT_EQ(ReadAll(Path("b.wav.gpk")), QByteArray("peaks of a"));
  EXPECT_EQ(document->GetAudioFile()->GetFileName().qString(), Path("b.wav"));
  EXPECT_EQ(document->GetFileName(0).qString(), Path("b.wav"));
  // No put-aside copy of the replaced marker file is left behind.
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(WaveDocumentServicesTest, FailedRenameAtAnyStepPutsEveryFileBack)
{
  // Renames in order: a.wav, b.mrk put aside, a.mrk, a.wav.gpk.
  for (int step = 1; step <= 4; ++step)
  {
    // Step 1 fails with nothing changed yet. Step 3 fails when a.wav is already b.wav and the old
    // b.mrk is put aside, and step 4 when a.mrk has moved as well, so each round has more to undo.
    SCOPED_TRACE(step);
    std::unique_ptr<TWave> document = OpenWithCompanions();
    ASSERT_TRUE(document);
    g_waveDocumentHooks.renameFile = FailingRename;
    // Counting starts again after the documents and files are set up, so step numbers refer to
    // this round's DoRenameAs.
    s_renames = 0;
    s_failAtRename = step;
    TFileName newName(Path("b.wav"));
    QList<TFileName> from;
    QList<TFileName> to;
    // Static so that the lambda can reach it without a capture. It outlives the round and
    // therefore has to be cleared in each one.
    static QStringList warnings;
    warnings.clear();
    SetWarnUserCallback([](TException const& e, bool)
                        { warnings << QString::fromUtf16(reinterpret_cast<ushort const*>(e.GetMessage())); });
    EXPECT_FALSE(document->DoRenameAs(newName, &from, &to, 0));
    SetWarnUserCallback(nullptr);
    EXPECT_EQ(warnings, QStringList({"injected rename failure"}));
    // The name is passed by reference and is set back on failure, so the caller is left with the
    // name that is really in force.
    EXPECT_EQ(newName.qString(), Path("a.wav"));
    // Both lists stay empty after a failure, even when some renames had succeeded before being
    // undone.
    EXPECT_TRUE(from.isEmpty());
    EXPECT_TRUE(to.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Path("a.wav")));
    EXPECT_FALSE(QFileInfo::exists(Path("b.wav")));
    EXPECT_FALSE(QFileInfo::exists(Path("b.wav.gpk")));
    EXPECT_EQ(ReadAll(Path("a.mrk")), QByteArray("markers of a"));
    EXPECT_EQ(ReadAll(Path("a.wav.gpk")), QByteArray("peaks of a"));
    EXPECT_EQ(ReadAll(Path("b.mrk")), QByteArray("older markers of b"));
    // The three files of a and the older b.mrk make four; a put-aside copy left behind would be a
    // fifth.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 4);
    // Open again under the old name, which exists again.
    ASSERT_NE(document->GetAudioFile()->GetFile(), nullptr);
    EXPECT_EQ(document->GetAudioFile()->GetFileName().qString(), Path("a.wav"));
    EXPECT_EQ(document->GetFileName(0).qString(), Path("a.wav"));
    // The document has to be gone before the next round writes a.wav afresh under the same name.
    document.reset();
    DeleteCondemnedAudioFiles();
    g_waveDocumentHooks.renameFile = nullptr;
  }
}

TEST_F(WaveDocumentServicesTest, RenameToAnotherExtensionRenamesTheAudioFile)
{
  WriteSilentWave(Path("a.wav"), 100);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("a.wav")));
  ASSERT_TRUE(document);
  TFileName newName(Path("c.aif"));
  QList<TFileName> from;
  QList<TFileName> to;
  ASSERT_TRUE(document->DoRenameAs(newName, &from, &to, 0));
  // Only the audio file is listed because this test created no marker or peak file.
  EXPECT_EQ(Names(from), QStringList({"a.wav"}));
  EXPECT_TRUE(QFileInfo::exists(Path("c.aif")));
  EXPECT_FALSE(QFileInfo::exists(Path("a.wav")));
}

TEST_F(WaveDocumentServicesTest, RenameRefusalsAndDeletionList)
{
  WriteSilentWave(Path("x.wav"), 10);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("x.wav")));
  ASSERT_TRUE(document);
  QList<TFileName> list{TFileName(Path("x.wav"))};
  // The list is extended in place and keeps its first entry. The companion names are added
  // although the test wrote none of these files. The .gpk and .mpk endings go after the full name,
  // while .mrk replaces the extension.
  EXPECT_TRUE(document->IsDeletable(true, &list));
  EXPECT_EQ(Names(list), QStringList({"x.wav", "x.wav.gpk", "x.wav.mpk", "x.mrk"}));

  // Letter case in the extension does not matter, and a name without an extension is refused just
  // like one ending in .txt.
  for (auto const& [name, accepted] :
       {std::pair<char const*, bool>{"a.WAV", true}, {"a.aif", true}, {"a.txt", false}, {"a", false}})
    EXPECT_EQ(TWave::AcceptsFileName(TFileName(Path(name))), accepted) << name;

  // This option is global and the fixture does not restore it, so the old value is kept and put
  // back after the loop.
  bool const background = g_waveDocumentOptions.backgroundFileSaving;
  for (bool on : {false, true})
  {
    g_waveDocumentOptions.backgroundFileSaving = on;
    EXPECT_EQ(TWave::SavesInForeground(), !on);
  }
  g_waveDocumentOptions.backgroundFileSaving = background;

  // One process is named within the sentence; with two, the wording turns to the plural and each
  // name gets a line of its own.
  struct
  {
    QStringList processes;
    QString message;
  } const cases[] = {
      {{"Render"},
       "The following background process is currently running: \"Render\"\n\nRenaming is currently "
       "not possible."},
      {{"Render", "Scan"},
       "The following background processes are currently running:\n\"Render\"\n\"Scan\"\n\n"
       "Renaming is currently not possible."},
  };
  static QStringList running;
  // The hook reads the static list at each call, so changing the list is enough to change what the
  // document sees as running.
  g_waveDocumentHooks.backgroundProcesses = [] { return running; };
  for (auto const& c : cases)
  {
    running = c.processes;
    s_messages.clear();
    EXPECT_FALSE(document->CanRenameNow());
    EXPECT_EQ(s_messages, QStringList({c.message}));
  }
  running.clear();
  EXPECT_TRUE(document->CanRenameNow());

  // A pair of mono files is renamed one file at a time.
  TWave pair(TSamplePattern(EFormatInt16, 2, true, 44100), true, QStringLiteral("pair"));
  ASSERT_TRUE(pair.IsDualFile());
  s_messages.clear();
  // The argument decides how the refusal is reported: 0 refuses silently, 1 refuses with one
  // message.
  EXPECT_FALSE(pair.CanRename(0));
  EXPECT_TRUE(s_messages.isEmpty());
  EXPECT_FALSE(pair.CanRename(1));
  EXPECT_EQ(s_messages,
            QStringList({"To rename these 2 files, you need to open each one in a separate window."}));
  EXPECT_TRUE(document->CanRename(1));
}

TEST_F(WaveDocumentServicesTest, RevertAsksOnlyWithoutTheFlag)
{
  WriteSilentWave(Path("r.wav"), 1000);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("r.wav")));
  ASSERT_TRUE(document);
  // Frames 0 to 499 are removed, both ends included, which takes the length from 1000 to 500. The
  // changed flag is set by hand because the edit goes straight to the channels.
  auto edit = [&]
  {
    document->Lock();
    for (TVirtualWave& channel : document->GetChannels())
      channel.RemoveRange(0, 499);
    document->Unlock();
    document->_SetChangedStatus(true);
  };

  // Unmodified: nothing is asked and nothing changes.
  document->RevertToSaved(false);
  EXPECT_EQ(s_questions, 0);

  // In the last row the prepared answer is No and the document is still reverted, which shows that
  // the flag bypasses the question instead of answering it.
  struct
  {
    bool noQuestion;
    int answer;
    int questions;
    frame_t length;
  } const cases[] = {
      {false, kMessNo, 1, 500},
      {false, kMessYes, 1, 1000},
      {true, kMessNo, 0, 1000},
  };
  for (auto const& c : cases)
  {
    edit();
    ASSERT_EQ(document->GetLength(), 500);
    s_questions = 0;
    s_answer = c.answer;
    document->RevertToSaved(c.noQuestion);
    EXPECT_EQ(s_questions, c.questions);
    EXPECT_EQ(document->GetLength(), c.length);
    EXPECT_EQ(document->IsModified(), c.length == 500);
    // After a refused revert the document still has 500 frames. Without this step the next edit
    // would cut it to 0 and the length check at the top of the loop would fail.
    if (c.length == 500)
      document->RevertToSaved(true);
  }
  // The no-question revert of an unmodified document still rebuilds it.
  int changes = 0;
  QObject::connect(document.get(), &TDocument::SignalDataChanged, [&] { ++changes; });
  document->RevertToSaved(true);
  // Only a lower bound is checked, so a rebuild may send the signal more than once.
  EXPECT_GE(changes, 1);
}

TEST_F(WaveDocumentServicesTest, TitlesAndCloseQuestions)
{
  WriteSilentWave(Path("song.wav"), 100);
  WriteSilentWave(Path("source.wav"), 100);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("song.wav")));
  // Held by a plain pointer because the test deletes it halfway to see the title without its
  // originator.
  auto* origin = OpenWaveDocument(Path("source.wav"));
  ASSERT_TRUE(document && origin);
  document->SetOriginator(origin->GetId());
  document->_SetChangedStatus(true);

  // The options are bits: 1 adds the extension, 2 the originator and 4 the star for changes. 7
  // sets all three and shows their order: extension, originator, star.
  struct
  {
    int options;
    char const* title;
  } const cases[] = {
      {0, "song"}, {1, "song.wav"}, {4, "song *"}, {2, "song (#source.wav)"}, {7, "song.wav (#source.wav) *"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(document->GetTitle(c.options), QString::fromUtf8(c.title)) << c.options;
  document->SetIsAudioClipboard(true);
  // The document is still marked as changed, but as the audio clipboard it shows no star.
  EXPECT_EQ(document->GetTitle(4), QStringLiteral("song"));
  document->SetIsAudioClipboard(false);
  delete origin;
  // The originator is stored by id, so once that document is deleted its part of the title simply
  // drops out.
  EXPECT_EQ(document->GetTitle(2), QStringLiteral("song"));

  EXPECT_EQ(document->GetSaveQueryMessage(0),
            QStringLiteral("\"song.wav\"\nDo you want to save this Audio File before closing it?"));
  // Clearing the flag switches the text to the question about markers. No marker was edited here,
  // so the wording follows the changed flag.
  document->_SetChangedStatus(false);
  EXPECT_EQ(
      document->GetSaveQueryMessage(0),
      QStringLiteral("\"song.wav\"\nThe markers in this Audio File have been modified. Do you want to save "
                     "the changes before closing it?"));
  EXPECT_EQ(document->GetFileSelectorCaptionForSaveAs(1), QStringLiteral("Save LEFT channel as..."));
  EXPECT_EQ(document->GetFileSelectorCaptionForSaveAs(2), QStringLiteral("Save RIGHT channel as..."));
  EXPECT_EQ(document->GetFileSelectorCaptionForSaveAs(0), QStringLiteral("Save song as"));
}

TEST_F(WaveDocumentServicesTest, InformationTextAndSaveTitles)
{
  WriteSilentWave(Path("info.wav"), 100);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("info.wav")));
  ASSERT_TRUE(document);
  TAudioFile* const file = document->GetAudioFile();
  // Built from the audio file's own texts, so the checks below test where the description is
  // placed and not how it is worded.
  QString const sample = file->GetDescription(false) + QStringLiteral(", ") + file->GetSampleRateText(true);
  QString const plain = document->GetInfo(0);
  EXPECT_TRUE(plain.startsWith(Path("info.wav") + QStringLiteral("\n\n"))) << plain.toStdString();
  EXPECT_TRUE(plain.endsWith(QStringLiteral("\n") + sample)) << plain.toStdString();
  EXPECT_FALSE(plain.contains(QStringLiteral("Original file: ")));

  // A normal document hands back the colour it was given, here 5; a decoded copy answers 1
  // instead.
  EXPECT_EQ(document->GetTabColor(5), 5);
  EXPECT_FALSE(document->IsDecoded());

  // A document over a cached decoded copy says so in its title, tab and text.
  document->GetAudioFile()->SetDecodedCopy(true);
  EXPECT_EQ(document->GetTabColor(5), 1);
  EXPECT_EQ(document->GetTitle(2), QStringLiteral("info [Decoded]"));
  EXPECT_TRUE(document->GetInfo(0).endsWith(QStringLiteral("\n\nCached file: \"") + Path("info.wav") + '"'));
  // Cleared so that the line about the cached file does not mix with the coded case that follows.
  document->GetAudioFile()->SetDecodedCopy(false);

  // A bit rate in the file type is enough to split the text into an original and a decoded part.
  // The value is in bits per second, so 128000 is shown as 128 kbps.
  document->GetFileType().properties.bitRate = 128000;
  QString const coded = document->GetInfo(0);
  EXPECT_TRUE(coded.contains(QStringLiteral("\n\nOriginal file: "))) << coded.toStdString();
  EXPECT_TRUE(coded.contains(QStringLiteral(", 128 kbps\nDecoded file: ") + sample)) << coded.toStdString();

  // Mode 1 keeps the document's own extension even when only aif is offered, while mode 7 takes
  // the extension that is offered.
  struct
  {
    int mode;
    char const* format;
    QStringList offered;
    char const* title;
  } const cases[] = {
      {1, "", {"wav", "aif"}, "info.wav"}, {1, "", {"aif"}, "info.wav"},  {7, "U", {"mp3"}, "info.mp3"},
      {7, "P", {"wav"}, "info.wav"},       {7, "P", {"mp2"}, "info.mp2"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(document->GetFileTitleForSaving(c.mode, c.offered, QString::fromUtf8(c.format), 0),
              QString::fromUtf8(c.title));
}

TEST_F(WaveDocumentServicesTest, MarkerOnlySaveLeavesTheAudioFileUntouched)
{
  WriteSilentWave(Path("m.wav"), 1000);
  // Read before the document is opened, so the later comparison would also notice a change made by
  // opening it.
  QByteArray const audio = ReadAll(Path("m.wav"));
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("m.wav")));
  ASSERT_TRUE(document);
  bool fullSave = false;
  // The hook's lambda captures nothing and reaches the local flag through this static pointer,
  // which is set anew on each run.
  static bool* s_fullSave = nullptr;
  s_fullSave = &fullSave;
  // Stands in for the full save: it only notes the call and reports 0, so no audio is written
  // through it.
  g_waveDocumentHooks.saveUnderCurrentName = [](TWave&, QObject*, QString const&, bool, bool, int)
  {
    *s_fullSave = true;
    return 0;
  };
  document->GetWaveMarkers().Insert(new TMarker(100, QStringLiteral("cue"), QString(), EMarkerGeneric, 0, 0));
  // Only the markers are marked as modified, not the audio, which is the condition for the save
  // that writes just the marker file.
  document->GetWaveMarkers().SetModified(true);
  bool const riff = g_audioFileOptions.WriteRiffMarkers;
  g_audioFileOptions.WriteRiffMarkers = false;
  EXPECT_EQ(document->SaveUnderCurrentNameElseSelect(nullptr, QString(), false, false, 0), 0);
  EXPECT_FALSE(fullSave);
  EXPECT_EQ(ReadAll(Path("m.wav")), audio);
  EXPECT_TRUE(QFileInfo::exists(Path("m.mrk")));
  EXPECT_TRUE(document->GetUndoList().IsEmpty());

  // With RIFF markers written into Wave files the whole file is saved.
  g_audioFileOptions.WriteRiffMarkers = true;
  // Marked again so that the second save has modified markers whatever the first one did with the
  // mark.
  document->GetWaveMarkers().SetModified(true);
  EXPECT_EQ(document->SaveUnderCurrentNameElseSelect(nullptr, QString(), false, false, 0), 0);
  EXPECT_TRUE(fullSave);
  g_audioFileOptions.WriteRiffMarkers = riff;
}

TEST_F(WaveDocumentServicesTest, FailedBatchOpenDeletesOnlyWhatItOpened)
{
  WriteSilentWave(Path("open.wav"), 100);
  WriteSilentWave(Path("new.wav"), 100);
  WriteAll(Path("notes.txt"), "not audio");
  // A QPointer becomes null when its object is deleted, so the check after the failed batch can
  // tell whether this document survived.
  QPointer<TWave> open(OpenWaveDocument(Path("open.wav")));
  ASSERT_TRUE(open);
  // An unsaved change that has to outlast the failed batch; it would be lost if the document were
  // closed and opened again.
  open->_SetChangedStatus(true);

  QList<TWave*> documents;
  QList<TFileName> const names{TFileName(Path("open.wav")), TFileName(Path("new.wav")),
                               TFileName(Path("notes.txt"))};
  // The text file comes last, so the failure happens after new.wav could be opened. The result is
  // 0, the list is empty and the document of new.wav is gone, while the one that was open before
  // stays.
  EXPECT_EQ(OpenWaveDocuments(names, documents, false), 0);
  EXPECT_TRUE(documents.isEmpty());
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->IsChanged());
  EXPECT_EQ(m_manager.FindDocument(nullptr, TFileName(Path("new.wav"))), nullptr);

  EXPECT_EQ(OpenWaveDocuments({TFileName(Path("open.wav")), TFileName(Path("new.wav"))}, documents, false),
            2);
  ASSERT_EQ(documents.size(), 2);
  // The result follows the order of the names, and a file that is already open yields its existing
  // document instead of a second one.
  EXPECT_EQ(documents[0], open.data());
}

TEST_F(WaveDocumentServicesTest, ANamedPipeIsRefusedAtOnceWithItsReason)
{
  QString const pipe = Path("pipe.wav");
  // Opening a pipe for reading normally blocks until someone writes to it. The refusal has to come
  // before such an open, or this test would hang.
  ASSERT_EQ(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
  static QStringList warnings;
  warnings.clear();
  SetWarnUserCallback([](TException const& exception, bool)
                      { warnings << QString::fromUtf16(exception.GetMessage()); });
  QList<TWave*> documents;
  // The last argument decides whether the reason is shown: with false the batch fails silently,
  // with true the warning callback receives it.
  EXPECT_EQ(OpenWaveDocuments({TFileName(pipe)}, documents, false), 0);
  EXPECT_TRUE(warnings.isEmpty());
  EXPECT_EQ(OpenWaveDocuments({TFileName(pipe)}, documents, true), 0);
  SetWarnUserCallback(nullptr);
  EXPECT_EQ(warnings, QStringList("The file cannot be opened: it is not a regular file but a folder, a named "
                                  "pipe or a device.\n(" +
                                  pipe + ")"));
  EXPECT_TRUE(documents.isEmpty());
}

TEST_F(WaveDocumentServicesTest, SaveCheckAsksOnceForEveryFileWritten)
{
  WriteSilentWave(Path("s.wav"), 10);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("s.wav")));
  ASSERT_TRUE(document);
  static int asked = 0;
  static EOverwriteAction answer = EOverwriteActionOverwrite;
  // The comma expression counts the question first and then returns the answer of the current row.
  TFile::SetMessageOnOverwriteCallback([](TFileName const&, EOverwriteQuery, EOverwritePriority)
                                       { return ++asked, answer; });
  TAudioFileFormatConfig dual;
  dual.m_channelMode = EChannelDualMono;
  QStringList dualNames;
  // The two names come from the program's own function, so the test does not depend on how the
  // channels are named. Both files are created below, yet a single question has to cover them.
  GetChannelModeFileNames(Path("t.wav"), dualNames, EChannelDualMono);
  ASSERT_EQ(dualNames.size(), 2);
  for (QString const& name : dualNames)
    WriteAll(name, "older");

  // A free name is accepted without a question, so the Cancel prepared in the first row is never
  // used. For existing files the answer decides the result.
  struct
  {
    char const* name;
    TAudioFileFormatConfig const* format;
    EOverwriteAction answer;
    int asked;
    bool result;
  } const cases[] = {
      {"free.wav", nullptr, EOverwriteActionCancel, 0, true},
      {"s.wav", nullptr, EOverwriteActionCancel, 1, false},
      {"s.wav", nullptr, EOverwriteActionOverwrite, 1, true},
      {"t.wav", &dual, EOverwriteActionOverwrite, 1, true},
      {"t.wav", &dual, EOverwriteActionCancel, 1, false},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    asked = 0;
    answer = c.answer;
    EXPECT_EQ(document->CanSaveWithName(TFileName(Path(c.name)), c.format,
                                        TOverwritePolicy{EOverwriteQuery(2), EOverwritePriorityNormal},
                                        false),
              c.result);
    EXPECT_EQ(asked, c.asked);
  }
  // The fixture does not reset this callback.
  TFile::SetMessageOnOverwriteCallback(nullptr);
}

TEST_F(WaveDocumentServicesTest, RenamedDocumentRevertsAndPlays)
{
  std::unique_ptr<TWave> document = OpenWithCompanions();
  ASSERT_TRUE(document);
  TFileName newName(Path("b.wav"));
  // Null is accepted for both lists when the caller does not need the names.
  ASSERT_TRUE(document->DoRenameAs(newName, nullptr, nullptr, 0));

  document->Lock();
  for (TVirtualWave& channel : document->GetChannels())
    channel.RemoveRange(0, 99);
  document->Unlock();
  document->_SetChangedStatus(true);
  // The edit left 900 frames. Getting back to 1000 shows that the document reads its audio from
  // b.wav after the rename.
  document->RevertToSaved(true);
  EXPECT_EQ(document->GetLength(), 1000);
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(document->GetAudioFile()->GetFileName().qString(), Path("b.wav"));

  static std::vector<TDocumentPlayRequest> requests;
  requests.clear();
  // Records the request instead of starting playback and reports success.
  g_documentPlaybackHooks.startPlayback = [](TDocumentPlayRequest const& request)
  {
    requests.push_back(request);
    return true;
  };
  // The preview finds the open document of the renamed file and plays it.
  frame_t duration = 0;
  // The end is included here but excluded in the request: 100 to 599 becomes start 100 and end
  // 600, which is 500 frames. At 44100 Hz that is 11 milliseconds, rounded down.
  TFrameRange const range{100, 599};
  EXPECT_TRUE(PlayAudioFile(TFileName(Path("b.wav")), 1, &range, 1, &duration));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].document.data(), document.get());
  EXPECT_EQ(requests[0].region.start, 100);
  EXPECT_EQ(requests[0].region.end, 600);
  EXPECT_EQ(duration, 500 * 1000 / 44100);
  // The document was open in its own right, so playing it through the preview must not turn it
  // into a preview document.
  EXPECT_EQ(document->GetPreviewOnly(), 0);
  // Reset by hand, because the fixture restores only the document hooks.
  g_documentPlaybackHooks.startPlayback = nullptr;
}

TEST_F(WaveDocumentServicesTest, RenameOfADecodedDocumentLeavesThePeakFile)
{
  std::unique_ptr<TWave> document = OpenWithCompanions();
  ASSERT_TRUE(document);
  document->GetAudioFile()->SetDecodedCopy(true);
  // Taken before the rename and compared afterwards, to show that the decoded document keeps the
  // same file object throughout.
  TFile const* const open = document->GetAudioFile()->GetFile();
  TFileName newName(Path("b.wav"));
  QList<TFileName> from;
  ASSERT_TRUE(document->DoRenameAs(newName, &from, nullptr, 0));
  EXPECT_EQ(Names(from), QStringList({"a.wav", "a.mrk"}));
  EXPECT_TRUE(QFileInfo::exists(Path("a.wav.gpk")));
  EXPECT_EQ(document->GetAudioFile()->GetFile(), open);
}

TEST_F(WaveDocumentServicesTest, SaveNameFollowsTheFormatAndRefusesTheOwnName)
{
  WriteSilentWave(Path("own.wav"), 10);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("own.wav")));
  ASSERT_TRUE(document);
  // The wanted extension replaces the one in the name unless that one is in the module's list,
  // separated by | or ;. So x.mp2 stays with "mp3|mp2;mpa" but x.ogg becomes x.mp3. An empty
  // extension changes nothing. The last row turns own.aif into own.wav, which is the document's
  // own file, and is refused.
  struct
  {
    char const* name;
    char const* extension;
    char const* moduleExtensions;
    int channel;
    bool result;
    char const* adjusted;
  } const cases[] = {
      {"x.mp3", "wav", "", 0, true, "x.wav"},        {"x.mp2", "mp3", "mp3|mp2;mpa", 0, true, "x.mp2"},
      {"x.ogg", "mp3", "mp3|mp2", 0, true, "x.mp3"}, {"x", "wav", "", 0, true, "x.wav"},
      {"x.wav", "", "", 1, true, "x.wav"},           {"own.aif", "wav", "", 1, false, "own.wav"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    s_messages.clear();
    TFileName name(Path(c.name));
    EXPECT_EQ(document->CanSaveWithNameInMode(name, QString::fromUtf8(c.extension),
                                              QString::fromUtf8(c.moduleExtensions), c.channel),
              c.result);
    // The name is adjusted in place, also when the answer is a refusal.
    EXPECT_EQ(name.qString(), Path(c.adjusted));
    EXPECT_EQ(s_messages.size(), c.result ? 0 : 1);
  }
  // No file is moved here; the document is only told about it. It answers true when the old name
  // is its own and false for a name that belongs to another file.
  EXPECT_TRUE(document->NotifyFileRenamed(TFileName(Path("own.wav")), TFileName(Path("new.wav"))));
  EXPECT_FALSE(document->NotifyFileRenamed(TFileName(Path("other.wav")), TFileName(Path("new.wav"))));
}

TEST_F(WaveDocumentServicesTest, DiscardingChangesUndoesEveryEdit)
{
  WriteSilentWave(Path("d.wav"), 1000);
  WriteSilentWave(Path("clip.wav"), 100);
  std::unique_ptr<TWave> document(OpenWaveDocument(Path("d.wav")));
  std::unique_ptr<TWave> clip(OpenWaveDocument(Path("clip.wav")));
  ASSERT_TRUE(document && clip);
  // Each paste inserts frames 0 to 99 of the clip at position 10, so three of them add 300 frames
  // and three undo steps.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(
        PasteAudio(*document, 10, -1, 0, *clip, 0, 99, 3, true, false, true, true, QStringLiteral("Paste")));
  EXPECT_EQ(document->GetLength(), 1300);
  EXPECT_EQ(document->GetUndoList().GetCount(), 3);
  document->DiscardChanges();
  EXPECT_EQ(document->GetLength(), 1000);
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
  // Discarding leaves nothing to redo, so the dropped edits cannot be brought back.
  EXPECT_TRUE(document->GetRedoList().IsEmpty());
}

TEST(MarkerCompanionNameTest, OnlyAudioFilesHaveOneAndTheExistenceTestNeedsTheFile)
{
  // The known extensions, as the program builds them at start (the program's own formats at least).
  BuildOpenableExtensions();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const wave = folder.filePath("take.wav");
  QString const marker = folder.filePath("take.mrk");
  // The last two rows use the same name: without the existence test the companion is take.mrk in
  // the same folder, with it the result is empty because that file has not been created yet.
  struct
  {
    QString name;
    bool mustExist;
    QString expected;
  } const cases[] = {
      {QString(), false, QString()},
      {folder.filePath("take"), false, QString()},
      // The dot of a folder is no extension of the file.
      {folder.filePath("take.wav.d/take"), false, QString()},
      {folder.filePath("notes.txt"), false, QString()},
      {wave, false, marker},
      {wave, true, QString()},
  };
  for (auto const& c : cases)
    EXPECT_EQ(GetMarkerCompanionName(TFileName(c.name), c.mustExist).qString(), c.expected)
        << c.name.toStdString();
  // An empty file is enough, since only its existence is tested and not its content.
  QFile file(marker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(GetMarkerCompanionName(TFileName(wave), true).qString(), marker);
}

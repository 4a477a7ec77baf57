/*
 * Tests the wave document from construction to saving: documents made from files, blank ones and
 * ones cut from another, then selection, cursor, playback, closing, markers, media users and file
 * formats. Results are read in two ways, through Qt signals counted by spies and through the hints
 * a fake view records as strings of a code and two values. Several cases change global options,
 * hooks or queries and have to put them back, since later tests share them. Frame ranges include
 * both ends; a cleared selection is 0, -1.
 */
#include "source/documents/TWave.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMemoryStream.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/MontageDeletion.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/documents/support/WaveFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace
{
// The message callback has no argument for a target, so the texts land in this shared list.
QStringList s_messages;
void RecordMessage(QString const& text, QString const&)
{
  s_messages << text;
}

// Empties the list and records messages for one scope. The destructor sets all callbacks to null
// and does not bring back earlier ones, so scopes must not be nested.
struct TScopedMessages
{
  TScopedMessages()
  {
    s_messages.clear();
    SetMessCallbacks(&RecordMessage, nullptr, nullptr);
  }
  ~TScopedMessages() { SetMessCallbacks(nullptr, nullptr, nullptr); }
};

using WaveTest = WaveFixture;
} // namespace

TEST_F(WaveTest, ChannelsReadTheFileAndAMonoDocumentKeepsTwoEntries)
{
  TWave& stereo = NewWave(1000);
  ASSERT_EQ(stereo.GetChannels().size(), 2);
  EXPECT_EQ(stereo.GetLength(), 1000);
  // The second entry reads channel 1 of the same file.
  EXPECT_EQ(factory.GetChannel(*stereo.GetChannels()[1].GetHead()), 1);
  EXPECT_TRUE(stereo.GetChannels()[0].IsEqual(stereo.GetSavedChannels()[0]));
  EXPECT_TRUE(stereo.UsesAudioFile(files.back()));
  EXPECT_EQ(stereo.GetRawEditChannels(), 3u);

  TWave& mono = NewWave(500, 1);
  ASSERT_EQ(mono.GetChannels().size(), 2);
  // The second entry exists but holds no segments, so indexing it is allowed on a mono document
  // too.
  EXPECT_EQ(mono.GetChannels()[1].GetCount(), 0);
  EXPECT_EQ(mono.GetLength(), 500);
  EXPECT_EQ(mono.ChannelWithAudio(1), 1u);
  // Edit channels 3 on a mono document become 1.
  EXPECT_EQ(mono.GetRawEditChannels(), 1u);
  EXPECT_EQ(files.back()->GetUserCount(), 1);
}

TEST_F(WaveTest, EmptyDocumentsRefuseMoreThanTwoChannels)
{
  // With true as the second argument a stereo pattern becomes two files of one channel each.
  TWave dual(TSamplePattern(EFormatInt16, 2, true, 48000), true, "Untitled 1");
  EXPECT_EQ(dual.GetFileCount(), 2);
  EXPECT_EQ(dual.GetAudioFile(1)->m_channelCount, 1);
  EXPECT_EQ(dual.GetLength(), 0);
  EXPECT_EQ(dual.GetTitle(), QString("Untitled 1"));
  TAudioFile* first = dual.GetAudioFile(0);
  TAudioFile* second = dual.GetAudioFile(1);
  files.push_back(first);
  files.push_back(second);

  EXPECT_THROW(TWave(TSamplePattern(EFormatInt16, 6, true, 48000), false, "Surround"), TException);
}

TEST_F(WaveTest, APairOfMonoFilesIsNamedAfterBothOfItsFiles)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TWave dual(TSamplePattern(EFormatInt16, 2, true, 48000), true, "Pair");
  QStringList names;
  for (int i = 0; i < 2; ++i)
  {
    names << folder.filePath(i == 0 ? "take.L.raw" : "take.R.raw");
    QFile raw(names.last());
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(QByteArray(8, '\0'));
    raw.close();
    dual.GetAudioFile(i)->OpenDiskFile(TFileName(names.last()), TFile::kReadOnly);
    files.push_back(dual.GetAudioFile(i));
  }
  // Saving names the document after its first file; a pair keeps both names.
  EXPECT_TRUE(dual.UpdateFileNameList(TFileName(names[0]), 0));
  EXPECT_EQ(dual.GetFileNameCount(), 2);
  EXPECT_EQ(dual.GetFileName(0).qString(), names[0]);
  EXPECT_EQ(dual.GetFileName(1).qString(), names[1]);
}

TEST_F(WaveTest, BlankFileDocuments)
{
  // The size in bytes decides where the audio lives: 1000 frames * 2 channels * 2 bytes are 4000
  // and stay in memory, while 1001 frames make 4004 and go to a file. A bit count of -32 asks for
  // 32-bit float.
  struct TCase
  {
    uint64_t frames;
    int channels, rate, bits;
    int32_t formatFlags;
    bool inMemory;
  } const cases[] = {
      {1000, 2, 44100, 16, EFormatInt16, true}, // 4000 bytes: the most memory holds
      {1001, 2, 44100, 16, EFormatInt16, false},  {10, 1, 48000, 24, EFormatInt24, true},
      {100, 2, 96000, -32, EFormatFloat32, true}, {0, 2, 44100, 16, EFormatInt16, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.frames);
    // The title comes from the second name, Blank 1.wav, and not from the first.
    TWave wave(TFileName(QString("/new/blank.wav")), TFileName(QString("/new/Blank 1.wav")), -1, c.frames,
               c.channels, c.rate, c.bits);
    EXPECT_EQ(wave.m_formatFlags, c.formatFlags);
    EXPECT_EQ(wave.m_channelCount, c.channels);
    EXPECT_EQ(wave.m_sampleRate, c.rate);
    EXPECT_EQ(wave.GetLength(), frame_t(c.frames));
    EXPECT_EQ(wave.GetTitle(), QString("Blank 1.wav"));
    EXPECT_FALSE(wave.IsChanged());
    EXPECT_EQ(wave.GetUndoList().GetCount(), 0);
    ASSERT_EQ(wave.GetFileCount(), 1);
    TAudioFile* const file = wave.GetAudioFile(0);
    EXPECT_EQ(file->GetOwner(), &wave);
    EXPECT_EQ(file->GetNumFrames(), frame_t(c.frames));
    EXPECT_EQ(wave.GetFileType().type, file->GetFileType());
    // The saved copy is not taken: a new file has nothing saved.
    EXPECT_EQ(wave.GetSavedChannels()[0].GetCount(), 0);
    if (c.channels == 1)
    {
      EXPECT_EQ(wave.GetChannels()[1].GetCount(), 0);
    }
    int64_t const bytes = int64_t(c.frames) * c.channels * wave.GetBytesPerSample();
    if (c.inMemory)
    {
      TMemoryFile* const memory = file->GetMemoryFile();
      ASSERT_NE(memory, nullptr);
      // The memory has to be filled with zeros, or the blank document would not be silent.
      EXPECT_EQ(QByteArray(memory->GetData(), int(bytes)), QByteArray(int(bytes), '\0'));
    }
    else
    {
      ASSERT_NE(file->GetFile(), nullptr);
      EXPECT_EQ(file->GetFile()->GetSize(), bytes);
    }
  }
  // Six channels are refused. So are 2^62 frames: at 4 bytes each they make 2^64, which a 64-bit
  // size would wrap to 0.
  EXPECT_THROW(TWave(TFileName(QString("/new/six.wav")), TFileName(), -1, 10, 6, 48000, 16), TException);
  EXPECT_THROW(TWave(TFileName(QString("/new/huge.wav")), TFileName(), -1, uint64_t(1) << 62, 2, 48000, 16),
               TException);
}

TEST_F(WaveTest, TimeReferenceOfTheBextChunk)
{
  QByteArray full;
  TBextRecord record;
  DefaultBextRecord(record);
  // 2^33 only survives if the upper 32 bits of the reference are stored as well.
  record.SetTimeReference(uint64_t(1) << 33);
  SetMetaDataChunk(MakeBextData(record, QByteArray()), full, "bext");
  QByteArray shortChunk;
  SetMetaDataChunk(QByteArray(100, 'x'), shortChunk, "bext");
  QByteArray other;
  SetMetaDataChunk(QByteArray("text"), other, "IKEY", "INFO");

  // A reference of -1 means there is none. A bext chunk of 100 bytes is too short to hold one and
  // reads as 0. In an AIFF file the chunk is neither read nor settable.
  struct TCase
  {
    char const* name;
    int type;
    QByteArray block;
    int64_t reference;
    bool settable;
  } const cases[] = {
      {"Wave with bext", EFileTypeWave, full, int64_t(1) << 33, true},
      {"Wave with a short bext", EFileTypeWave, shortChunk, 0, true},
      {"Wave without bext", EFileTypeWave, other, -1, true},
      {"Wave without meta-data", EFileTypeWave, QByteArray(), -1, true},
      {"AIFF", EFileTypeAiff, full, -1, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAudioFile* const file = NewFile(100);
    file->SetFileTypeAndKind(c.type, c.type);
    file->SetMetaDataBlock(c.block);
    TWave wave(file, TFileName(), true, TWaveMementoRef());
    EXPECT_EQ(wave.GetFileType().type, c.type);
    EXPECT_EQ(wave.GetTimeReference(), c.reference);
    EXPECT_EQ(wave.SetTimeReference(4800), c.settable);
    EXPECT_EQ(wave.IsChanged(), c.settable);
    EXPECT_EQ(wave.GetTimeReference(), c.settable ? 4800 : c.reference);
    // The same value again changes nothing.
    wave._SetChangedStatus(false);
    // For the Wave rows this is a repeat of the value just set; the AIFF row refuses it as it did
    // before.
    EXPECT_FALSE(wave.SetTimeReference(4800));
    EXPECT_FALSE(wave.IsChanged());
    // The file keeps its own record; saving writes the document's.
    EXPECT_EQ(file->GetMetaDataBlock(), c.block);
  }
}

TEST_F(WaveTest, SelectRangeRules)
{
  TWave& wave = NewWave(1000);
  QSignalSpy ranges(&wave, &TAudioObject::SignalUpdatedSelectedRange);
  QSignalSpy cursors(&wave, &TAudioObject::SignalNewCursorPosition);

  // The rows run in order on one document, each from the selection the one before left. Ranges are
  // cut to 0 to 999, so -50 to 20 becomes 0 to 20. A cursor signal comes only where the channels
  // change.
  struct TCase
  {
    frame_t start, end;
    uint64_t channels;
    frame_t wantStart, wantEnd;
    int rangeSignals, cursorSignals;
  } const cases[] = {
      {100, 199, 3, 100, 199, 1, 0}, {100, 199, 3, 100, 199, 0, 0}, // the same again: nothing
      {-50, 20, 3, 0, 20, 1, 0},     {900, 5000, 3, 900, 999, 1, 0},
      {900, 999, 1, 900, 999, 1, 1}, // channels changed
      {50, 10, 1, 0, -1, 1, 0},      // end before start deselects
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    ranges.clear();
    cursors.clear();
    wave.SelectRange(c.start, c.end, c.channels, true, true);
    EXPECT_EQ(wave.GetSelectionStart(), c.wantStart);
    EXPECT_EQ(wave.GetSelectionEnd(), c.wantEnd);
    EXPECT_EQ(ranges.count(), c.rangeSignals);
    EXPECT_EQ(cursors.count(), c.cursorSignals);
  }
  // Deselecting in the last row kept the range it dropped as the previous one.
  EXPECT_EQ(wave.GetPreviousSelection(), std::make_pair(frame_t(900), frame_t(999)));

  // Without a file there are no frames to select, so the end keeps the -2 of a new document.
  TWave empty(nullptr);
  empty.SelectRange(0, 10, 3, true, true);
  EXPECT_FALSE(empty.HasSelection());
  EXPECT_EQ(empty.GetSelectionEnd(), -2);
}

TEST_F(WaveTest, OneSelectionEdgeMovesAndTheOtherStaysWhereItCan)
{
  TWave& wave = NewWave(1000);
  // An edge moved past the other cannot keep it. A start of 300 on 100 to 199 takes the rest of
  // the file, 300 to 999, and an end of 50 goes back to frame 0, giving 0 to 50. Without a
  // selection the same limits fill in the missing edge.
  struct TCase
  {
    frame_t start, end; // the selection before; end < start: none
    bool moveStart;
    frame_t position;
    frame_t wantStart, wantEnd;
  } const cases[] = {
      {100, 199, true, 150, 150, 199}, {100, 199, true, 50, 50, 199},    {100, 199, true, 300, 300, 999},
      {0, -1, true, 400, 400, 999},    {100, 199, false, 150, 100, 150}, {100, 199, false, 500, 100, 500},
      {100, 199, false, 50, 0, 50},    {0, -1, false, 400, 0, 400},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << (c.moveStart ? " start " : " end ")
                                    << c.position);
    if (c.end < c.start)
      wave.ClearSelection(false, BProgramAction);
    else
      wave.SelectRange(c.start, c.end, 2, false, false);
    if (c.moveStart)
      wave.SetSelectionStart(c.position);
    else
      wave.SetSelectionEnd(c.position);
    EXPECT_EQ(wave.GetSelectionStart(), c.wantStart);
    EXPECT_EQ(wave.GetSelectionEnd(), c.wantEnd);
    // The channels of the selection stay.
    if (c.start <= c.end)
    {
      EXPECT_EQ(wave.GetRawEditChannels(), 2u);
    }
  }
}

TEST_F(WaveTest, RangeHintsFollowTheEditChannels)
{
  TWave& wave = NewWave(1000);
  TFakeView view(wave);
  wave.SelectRange(100, 199, 3, true, true);
  // The hint is one frame wider on each side than the selection of 100 to 199.
  EXPECT_EQ(view.hints, QStringList({"1002 99 200"}));
  view.hints.clear();
  wave.SelectRange(100, 299, 3, true, true);
  // Only the end moved, so the hint spans from one frame before the old end, 198, to one past the
  // new end, 300.
  EXPECT_EQ(view.hints, QStringList({"1002 198 300"}));
  view.hints.clear();
  wave.SelectRange(100, 299, 2, true, true);
  // The range is the same but the channels differ, so the hint covers all of it, from 100 to one
  // past 299.
  EXPECT_EQ(view.hints, QStringList({"1002 100 300"}));
  view.hints.clear();
  wave.ClearSelection(true, BUserIntent);
  // Clearing sends the dropped range itself, without widening.
  EXPECT_EQ(view.hints, QStringList({"1001 100 299"}));
  EXPECT_EQ(wave.GetSelectionStart(), 0);
  EXPECT_EQ(wave.GetSelectionEnd(), -1);
}

TEST_F(WaveTest, CursorStaysWithinTheMargin)
{
  TWave& wave = NewWave(441000); // 10 s: the margin makes 70 s
  // 10 s get 60 s on top, while the file of 1000 s further down gets 400 s, so the margin grows
  // with long files.
  EXPECT_EQ(wave.GetLengthWithMargin(), 70 * 44100);
  QSignalSpy cursors(&wave, &TAudioObject::SignalNewCursorPosition);
  wave.SetCursor(-5, BUserIntent);
  EXPECT_EQ(wave.GetCursorPosition(), 0);
  // -5 is cut to 0, where the cursor already was, so no signal is due.
  EXPECT_EQ(cursors.count(), 0);
  wave.SetCursor(100 * 44100, BUserIntent);
  // The last position allowed is one frame before the end of the margin.
  EXPECT_EQ(wave.GetCursorPosition(), 70 * 44100 - 1);
  EXPECT_TRUE(wave.IsCursorMovedByUser());
  EXPECT_EQ(cursors.count(), 1);

  TWave& longer = NewWave(44100 * 1000);
  EXPECT_EQ(longer.GetLengthWithMargin(), 44100 * 1400);
}

// Where a stop leaves the cursor; a later stop without a stop position goes back to where the last
// playback started.
TEST_F(WaveTest, CursorAfterStop)
{
  // A quarter second is 11025 frames, so with 100000 frames a stop at 88973 is kept and one at
  // 88974 goes back to the start, 5. A cancelled stop changes neither the cursor nor the
  // remembered start. Without a stop position, a cursor at 70 returns to the last start, 20, while
  // one at 10, before that start, goes to 0. A last start of -1 means none.
  struct TCase
  {
    char const* name;
    frame_t start, stop;
    bool cancelled, goToStop, backToStart;
    frame_t lastPlayStartBefore, cursorBefore;
    frame_t cursor, lastPlayStart;
  } const cases[] = {
      {"cancelled", 5, 50, true, false, false, -1, 7, 7, -1},
      {"back to start", 5, 50, false, false, true, -1, 7, 5, 5},
      {"stop well before the end", 5, 100000 - 11025 - 2, false, true, false, -1, 7, 100000 - 11025 - 2, 5},
      {"stop within a quarter second of the end", 5, 100000 - 11025 - 1, false, true, false, -1, 7, 5, 5},
      {"plain stop", 5, 50, false, false, false, -1, 7, 50, 5},
      {"no stop: back to the last start", 5, -1, false, false, false, 20, 70, 20, 20},
      {"no stop and no later cursor: the start of the file", 5, -1, false, false, false, 20, 10, 0, 20},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new document for each row, because the remembered start would carry over.
    TWave& wave = NewWave(100000);
    // A stop with back-to-start records its start, which is how the earlier playback is set up. It
    // moves the cursor too, so the cursor is set afterwards.
    if (c.lastPlayStartBefore >= 0)
      wave.DoAfterStopCommand(c.lastPlayStartBefore, 1, false, false, false, true);
    wave.SetCursor(c.cursorBefore, BProgramAction);
    wave.DoAfterStopCommand(c.start, c.stop, c.cancelled, false, c.goToStop, c.backToStart);
    EXPECT_EQ(wave.GetCursorPosition(), c.cursor);
    // With no last start the cursor goes to the start of the file.
    wave.SetCursor(99999, BProgramAction);
    // The remembered start is read by its effect: from 99999, a stop without a position takes the
    // cursor back to it, or to 0 if there is none.
    wave.DoAfterStopCommand(0, -1, false, false, false, false);
    EXPECT_EQ(wave.GetCursorPosition(), std::max<frame_t>(c.lastPlayStart, 0));
  }
}

TEST_F(WaveTest, SetCursorPositionHints)
{
  TWave& wave = NewWave(1000);
  TFakeView view(wave);
  wave.SelectRange(10, 19, 3, false, false);
  // Neither the channels nor the position differ from the current ones, so the call answers false
  // and sends no hint.
  EXPECT_FALSE(wave.SetCursorPosition(3, 0, false, false, false));
  EXPECT_TRUE(wave.SetCursorPosition(3, 500, false, false, false));
  EXPECT_EQ(view.hints, QStringList({"1007 500 0"}));
  view.hints.clear();
  // The position stays 500, but going from channels 3 to 1 counts as a change. The selection 10 to
  // 19 is hinted one frame wider, as 9 to 20.
  EXPECT_TRUE(wave.SetCursorPosition(1, 500, true, false, true));
  EXPECT_EQ(view.hints, QStringList({"1003 0 0", "1003 0 0", "1002 9 20"}));
  EXPECT_TRUE(wave.IsCursorMovedByUser());
}

TEST_F(WaveTest, ProcessRange)
{
  TWave& wave = NewWave(1000);
  bool whole = false;
  EXPECT_EQ(GetProcessRange(wave, &whole), std::make_pair(frame_t(0), frame_t(999)));
  EXPECT_TRUE(whole);
  EXPECT_TRUE(wave.HasProcessRange(false));
  EXPECT_TRUE(wave.HasStereoProcessRange());
  // Puts the global option back however the test ends.
  struct TRestore
  {
    bool const old = g_waveDocumentOptions.processAllIfNoSelection;
    ~TRestore() { g_waveDocumentOptions.processAllIfNoSelection = old; }
  } const restore;
  g_waveDocumentOptions.processAllIfNoSelection = false;
  // With the option off and nothing selected there is no range, which is answered as 1, 0.
  EXPECT_EQ(GetProcessRange(wave, &whole), std::make_pair(frame_t(1), frame_t(0)));
  EXPECT_FALSE(whole);
  EXPECT_FALSE(wave.HasProcessRange(false));
  g_waveDocumentOptions.processAllIfNoSelection = true;
  wave.SelectRange(5, 9, 2, false, false);
  EXPECT_EQ(GetProcessRange(wave, &whole), std::make_pair(frame_t(5), frame_t(9)));
  EXPECT_TRUE(wave.HasMonoProcessRange());
  EXPECT_TRUE(wave.HasSingleChannelSelection());
  EXPECT_FALSE(wave.HasStereoProcessRange());
  // The selection covers mask 2 only: true asks about that channel, false about the other one.
  EXPECT_TRUE(wave.IsChannelSelected(true));
  EXPECT_FALSE(wave.IsChannelSelected(false));
  // The option is on again here, but a file without frames still has nothing to process.
  EXPECT_FALSE(NewWave(0).HasProcessRange(false));
}

TEST_F(WaveTest, CopyToStereoWantsOneChannel)
{
  struct TRestore
  {
    bool const old = g_waveDocumentOptions.processAllIfNoSelection;
    ~TRestore() { g_waveDocumentOptions.processAllIfNoSelection = old; }
  } const restore;
  TWave& stereo = NewWave(1000);
  TWave& mono = NewWave(1000, 1);
  TWave& empty = NewWave(0, 1);
  // One channel of audio is wanted: a stereo document needs a selection on a single channel,
  // whatever the option says. A mono one without a selection depends on the option, and an empty
  // one has nothing to copy.
  struct TCase
  {
    TWave* wave;
    uint64_t channels; // 0: no selection
    bool processAll;
    bool want;
  } const cases[] = {
      {&stereo, 1, true, true},  {&stereo, 2, false, true}, {&stereo, 3, true, false},
      {&stereo, 0, true, false}, {&mono, 0, true, true},    {&mono, 0, false, false},
      {&empty, 0, true, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.wave->m_channelCount << " " << c.channels << " " << c.processAll);
    g_waveDocumentOptions.processAllIfNoSelection = c.processAll;
    if (c.channels)
      c.wave->SelectRange(10, 19, c.channels, false, false);
    else
      c.wave->ClearSelection(false, BProgramAction);
    EXPECT_EQ(c.wave->CanCopyToStereo(), c.want);
  }
}

TEST_F(WaveTest, CursorCommands)
{
  TWave& wave = NewWave(1000);
  TFakeView view(wave);
  wave.MoveCursorToEnd(nullptr);
  // The end is one past the last frame, 999, so new audio would follow there.
  EXPECT_EQ(wave.GetCursorPosition(), 1000);
  EXPECT_EQ(view.calls, QStringList({"visible 1000 -1"}));
  EXPECT_EQ(view.hints.last(), QString("1004 0 0"));
  view.hints.clear();
  // The cursor is already at the end, so the second move sends no hint.
  wave.MoveCursorToEnd(nullptr);
  EXPECT_TRUE(view.hints.isEmpty());

  wave.MoveCursorToStart(nullptr);
  EXPECT_EQ(wave.GetCursorPosition(), 0);

  wave.SelectRange(100, 199, 3, false, false);
  wave.MoveCursorToSelectionEnd(nullptr);
  // The selection ends at 199, and the cursor goes to the frame behind it.
  EXPECT_EQ(wave.GetCursorPosition(), 200);
  wave.MoveCursorToSelectionStart(nullptr);
  EXPECT_EQ(wave.GetCursorPosition(), 100);

  wave.SetCursorPosition(3, 300, false, false, false);
  wave.ClearSelection(false, BProgramAction);
  wave.SelectFromCursorTillStart(nullptr);
  // The frame at the cursor, 300, belongs to the part that runs to the end and not to this one.
  EXPECT_EQ(wave.GetSelection(), std::make_pair(frame_t(0), frame_t(299)));
  wave.SelectFromCursorTillEnd(nullptr);
  EXPECT_EQ(wave.GetSelection(), std::make_pair(frame_t(300), frame_t(999)));

  // Extending.
  wave.SelectRange(100, 199, 3, false, false);
  // 300 lies behind the selected end, 199, so the range runs to the end of the file. Inside 100 to
  // 500, further down, the end 500 is kept.
  wave.ExtendSelectionFrom(300);
  EXPECT_EQ(wave.GetSelection(), std::make_pair(frame_t(300), frame_t(999)));
  wave.SelectRange(100, 500, 3, false, false);
  wave.ExtendSelectionFrom(300);
  EXPECT_EQ(wave.GetSelection(), std::make_pair(frame_t(300), frame_t(500)));
  wave.SelectRange(100, 199, 3, false, false);
  // 50 lies before the selected start, 100, so the range begins at 0 instead.
  wave.ExtendSelectionTo(50);
  EXPECT_EQ(wave.GetSelection(), std::make_pair(frame_t(0), frame_t(50)));
}

TEST_F(WaveTest, ExtendingKeepsSelectionEndsAboveTwoGigaFrames)
{
  // A position squeezed through 32 bits would lose this part and turn big + 500 into 500.
  frame_t const big = frame_t(1) << 32;
  TWave& wave = NewWave(big + 1000);
  wave.SelectRange(100, big + 500, 3, false, false);
  wave.ExtendSelectionFrom(big);
  EXPECT_EQ(wave.GetSelection(), std::make_pair(big, big + 500));
}

TEST_F(WaveTest, ToggleCursorChannel)
{
  TWave& wave = NewWave(1000);
  TFakeView view(wave);
  // Four toggles cover a full turn and its restart: 3 goes to 1, 2, 3 and 1 again.
  uint64_t seen[4] = {};
  for (uint64_t& channels : seen)
  {
    wave.ToggleCursorChannel();
    channels = wave.GetRawEditChannels();
  }
  EXPECT_EQ(seen[0], 1u); // from both
  EXPECT_EQ(seen[1], 2u);
  EXPECT_EQ(seen[2], 3u);
  EXPECT_EQ(seen[3], 1u);
  EXPECT_EQ(view.hints.mid(0, 2), QStringList({"1003 0 0", "1004 0 0"}));

  wave.SelectRange(10, 19, 1, false, false);
  view.hints.clear();
  wave.ToggleCursorChannel();
  EXPECT_EQ(wave.GetRawEditChannels(), 2u);
  // With a selection present the last hint names its range, so that its new channels are drawn.
  EXPECT_EQ(view.hints.last(), QString("1002 10 19"));

  TWave& mono = NewWave(1000, 1);
  mono.ToggleCursorChannel();
  // A mono document has nothing to toggle to and stays at 1.
  EXPECT_EQ(mono.GetRawEditChannels(), 1u);
}

TEST_F(WaveTest, PlaybackHints)
{
  TWave& wave = NewWave(1000);
  TFakeView view(wave);
  QSignalSpy notifications(&wave, &TAudioObject::SignalViewNotification);
  wave.RepaintViews(true);
  wave.RepaintViews(false);
  wave.NotifyPlayingState(true);
  wave.ShowPlaybackPosition(5, 9);
  wave.NotifyPlaybackPosition(-1, 0);
  EXPECT_EQ(view.hints, QStringList({"1004 0 0", "1003 0 0", "1003 0 0", "1005 5 9", "1006 -1 0"}));
  // One signal for each of the five calls, beside the hint each one gives the view.
  EXPECT_EQ(notifications.count(), 5);
  wave.NotifyStyleChanged(true);
  // The flag travels in the last value of the hint.
  EXPECT_EQ(view.hints.last(), QString("0 0 1"));
  EXPECT_EQ(wave.FormatPosition(12), QString("@12"));
  TTimeRulerFormat format;
  EXPECT_TRUE(wave.GetViewTimeRulerFormat(format));
  EXPECT_EQ(format.timeFormat, 7);
}

TEST_F(WaveTest, AfterStop)
{
  TWave& wave = NewWave(44100 * 10);
  TFakeView view(wave);
  // No query is installed, so the rows depend on the document alone and not on an active view left
  // by another test.
  SetActiveViewQuery(nullptr);

  // The rows share one document and run in order. The cancelled stop keeps the 5000 of the row
  // before it, and the last row returns to 100, the start that the plain stop recorded.
  struct TCase
  {
    char const* name;
    frame_t start, stop;
    bool cancelled, goToStop, backToStart;
    frame_t cursor;
  } const cases[] = {
      {"stop far from the end", 100, 2000, false, true, false, 2000},
      {"stop near the end goes back", 100, 44100 * 10 - 10, false, true, false, 100},
      {"back to start", 300, 2000, false, false, true, 300},
      {"plain stop", 100, 5000, false, false, false, 5000},
      {"cancelled keeps the cursor", 100, 7000, true, false, false, 5000},
      {"no stop position returns to the last start", 0, -1, false, false, false, 100},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    wave.DoAfterStopCommand(c.start, c.stop, c.cancelled, true, c.goToStop, c.backToStart);
    EXPECT_EQ(wave.GetCursorPosition(), c.cursor);
  }
  EXPECT_TRUE(view.hints.contains("1006 0 0"));
}

TEST_F(WaveTest, AfterStopScrollsTheActiveView)
{
  TWave& wave = NewWave(44100);
  TFakeView view(wave);
  // Static because a lambda without captures cannot reach a local. It is assigned separately so
  // that a repeated run gets the new view.
  static QObject* s_active = nullptr;
  s_active = &view;
  SetActiveViewQuery([]() { return s_active; });
  view.pendingScroll = 777;
  wave.DoAfterStopCommand(0, 1000, false, true, false, false);
  EXPECT_EQ(view.calls, QStringList({"scroll 777 1"}));
  // The pending scroll is used up and reset to -1, so the next stop does not repeat it.
  EXPECT_EQ(view.pendingScroll, -1);
  view.calls.clear();
  // With the option at 0 and no scroll pending, the stop leaves the view where it is.
  g_waveDocumentOptions.scrollOnPlay = 0;
  wave.DoAfterStopCommand(0, 2000, false, true, false, false);
  EXPECT_TRUE(view.calls.isEmpty());
  // With false as the fourth argument the view is told to show the cursor instead, even with the
  // option at 0.
  wave.DoAfterStopCommand(0, 3000, false, false, false, false);
  EXPECT_EQ(view.calls, QStringList({"visible 3000 -1"}));
  g_waveDocumentOptions.scrollOnPlay = 1;
  // The view is on this stack, so the query must not outlive the test.
  SetActiveViewQuery(nullptr);
}

TEST_F(WaveTest, BusyDocumentsRefuseToClose)
{
  TScopedMessages const messages;
  TWave& wave = NewWave(100);
  EXPECT_FALSE(wave.CheckBusyBeforeClosing(true));
  // 1 allows closing; 2, below, refuses it while the document is being processed.
  EXPECT_EQ(wave.CanCloseDocument(nullptr, 0, false), 1);
  wave.BeginProcessing();
  EXPECT_EQ(wave.CanCloseDocument(nullptr, 0, false), 2);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].endsWith("is being processed. It cannot be closed now."));
  EXPECT_FALSE(wave.CanStartProcessing(true));
  EXPECT_EQ(s_messages.last(), QString("This file is already being processed."));
  wave.EndProcessing();

  // The busy texts name the file with its extension; the editing one with the changed mark too.
  wave.UpdateFileNameList(TFileName(QStringLiteral("/music/take.wav")), 0);
  wave._SetChangedStatus(true);
  wave.BeginProcessing();
  EXPECT_TRUE(wave.CheckBusyBeforeClosing(true));
  EXPECT_EQ(s_messages.last(), QString("take.wav is being processed. It cannot be closed now."));
  wave.ShowAlreadyBeingEdited();
  EXPECT_EQ(s_messages.last(),
            "This operation is not possible because \"" + wave.GetTitle(5) + "\" is already being edited.");
  EXPECT_TRUE(wave.GetTitle(5).startsWith("take.wav")) << wave.GetTitle(5).toStdString();
  wave.EndProcessing();
  wave._SetChangedStatus(false);
}

TEST_F(WaveTest, PreviewDocumentsAskTheManagerToDeleteThem)
{
  TDocManager manager;
  auto* wave = new TWave(NewFile(100), &manager);
  // Turns null when the document is deleted, so it can be tested without touching a dangling
  // pointer.
  QPointer<TWave> alive(wave);
  wave->SetPreviewOnly(1);
  // true keeps the document although it is a preview.
  wave->CloseIfPreviewOnly(true);
  // The deletion is requested and carried out later, so events must run before the pointer tells
  // anything.
  QCoreApplication::processEvents();
  ASSERT_TRUE(alive);
  // Opened by the user, the document is no longer a preview, so the next close request leaves it.
  // The flag is set again below for the close that does delete it.
  wave->OnUserOpeningAlreadyOpenedDocument();
  wave->CloseIfPreviewOnly(false);
  QCoreApplication::processEvents();
  ASSERT_TRUE(alive);
  wave->SetPreviewOnly(1);
  wave->CloseIfPreviewOnly(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(alive);
}

TEST_F(WaveTest, OnlyAChangedDocumentWithoutAViewAsksForOne)
{
  // Static so that the lambda without captures can reach it. A static list outlives the test,
  // hence the clear before use.
  static QList<TWave*> s_shown;
  s_shown.clear();
  auto const saved = g_waveDocumentHooks.showDocument;
  g_waveDocumentHooks.showDocument = [](TWave& document) { s_shown << &document; };
  TWave& wave = NewWave(100);
  // Called by name, as the slot is not reached through a normal call here; the string has to match
  // it.
  QMetaObject::invokeMethod(&wave, "_OpenViewIfChanged");
  EXPECT_TRUE(s_shown.isEmpty());
  wave._SetChangedStatus(true);
  QMetaObject::invokeMethod(&wave, "_OpenViewIfChanged");
  EXPECT_EQ(s_shown, QList<TWave*>{&wave});
  g_waveDocumentHooks.showDocument = saved;
}

TEST_F(WaveTest, OnlyMarkersHint)
{
  TWave& wave = NewWave(1000);
  EXPECT_EQ(wave.GetHintAboutChangedState(), QString());
  wave.GetWaveMarkers().SetChangedSinceSaved(true);
  EXPECT_EQ(wave.GetHintAboutChangedState(), QString("Only Markers"));
  // Ten frames fewer make the channel differ from its saved copy, so the markers are no longer the
  // only change.
  wave.GetChannels()[1].RemoveRange(0, 9);
  EXPECT_EQ(wave.GetHintAboutChangedState(), QString());
}

TEST_F(WaveTest, RemoteCommands)
{
  TWave& wave = NewWave(1000);
  TFakeView view(wave);
  wave.OnRemoteCommand("MoveCursor", 4, -2.5);
  wave.OnRemoteCommand("Other", 4, 1);
  // The view gets the size of -2.5 without its sign, and the unknown command adds no call.
  EXPECT_EQ(view.calls, QStringList({"remote 2 4 2.5"}));
  EXPECT_EQ(wave.GetRemoteValue("MoveCursor"), -1);
}

// A reader walks the segments while this thread moves pieces of them around. Both sides hold the
// document's lock for whole steps, so the reader must find each list unbroken and both channels
// equally long. Faults are counted in an atomic and checked after the join.
TEST_F(WaveTest, ReaderThreadSeesWholeSegmentListsWhileEditsRun)
{
  TWave& wave = NewWave(100000);
  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  std::atomic<int> reads{0};
  std::thread reader(
      [&]
      {
        while (!stop.load())
        {
          // The lock spans both channels. Taken for each alone, it could let the reader compare an
          // edited channel with one not yet edited.
          wave.Lock();
          // A whole list: contiguous, and as long as the other channel.
          frame_t position = 0;
          for (TAbstractAudioFileSegment const* s = wave.GetChannels()[0].GetHead(); s; s = s->next)
          {
            if (s->start != position)
              ++faults;
            position += s->length;
          }
          if (position != wave.GetChannels()[1].GetLength())
            ++faults;
          wave.Unlock();
          ++reads;
        }
      });
  for (int i = 0; i < 500; ++i)
  {
    wave.Lock();
    for (TVirtualWave& channel : wave.GetChannels())
    {
      // Both channels lose the same 100 frames and get them back at the same place. The insert
      // position stays below the 99900 frames left, so nothing is padded and the length returns to
      // 100000.
      TVirtualAudioFile* cut = channel.CutRange(i * 7 % 90000, i * 7 % 90000 + 99);
      channel.InsertFile(cut, (i * 13) % 90000);
    }
    wave.Unlock();
    if (i % 50 == 0)
    {
      // Let the reader in at least once per fifty edits.
      int const before = reads.load();
      // This wait comes after Unlock; with the lock held the reader could not finish a pass and
      // the loop would not end.
      while (reads.load() == before)
        std::this_thread::yield();
    }
  }
  // Must come before the join, as the reader runs until it sees this.
  stop = true;
  reader.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_GT(reads.load(), 0);
}

TEST_F(WaveTest, DocumentsFromARangeOfAnother)
{
  TWave& source = NewWave(1000);
  source.SelectRange(100, 199, 2, false, false);

  // The right channel of the selection into both channels.
  TWave stereo(nullptr, source, true, 0, 0, 4 | 16, 0);
  EXPECT_TRUE(stereo.IsChanged());
  EXPECT_EQ(stereo.m_channelCount, 2);
  EXPECT_EQ(stereo.GetLength(), 100);
  for (int c = 0; c < 2; ++c)
  {
    TAbstractAudioFileSegment const* s = stereo.GetChannels()[c].GetHead();
    ASSERT_NE(s, nullptr);
    // The selection's mask 2 is channel 1, and both channels of the new document read it.
    EXPECT_EQ(factory.GetChannel(*s), 1);
    EXPECT_EQ(s->sourceStart, 100);
  }
  files.push_back(stereo.GetAudioFile(0));

  // The edit channel alone makes a mono document.
  TWave mono(nullptr, source, false, 0, 0, 4 | 16, 0);
  EXPECT_EQ(mono.m_channelCount, 1);
  EXPECT_EQ(factory.GetChannel(*mono.GetChannels()[0].GetHead()), 1);
  files.push_back(mono.GetAudioFile(0));

  // All channels of a given range.
  TWave all(nullptr, source, false, 10, 19, 1 | 8, 0);
  // With 1 | 8 the given range counts and the selection does not: 10 to 19 makes 10 frames.
  EXPECT_EQ(all.GetLength(), 10);
  EXPECT_EQ(all.GetChannels()[1].GetHead()->sourceStart, 10);
  files.push_back(all.GetAudioFile(0));

  // The markers after the range's start and up to its end come along, moved by -start.
  for (frame_t position : {99, 100, 150, 500, 501})
    source.GetWaveMarkers().Insert(
        new TMarker(position, QString::number(position), QString(), EMarkerGeneric, 0, 0));
  TWave range(nullptr, source, false, 100, 500, 1 | 8, 0);
  files.push_back(range.GetAudioFile(0));
  QStringList moved;
  for (TMarker const* marker : range.GetWaveMarkers())
    moved << marker->GetName() + "@" + QString::number(marker->GetPosition());
  // 99 and 501 lie outside, and the marker on the start, 100, is left out while the one on the
  // end, 500, is taken. 150 - 100 gives 50 and 500 - 100 gives 400.
  EXPECT_EQ(moved, QStringList({"150@50", "500@400"}));
  // The markers were copied, so the source still has its five.
  EXPECT_EQ(source.GetWaveMarkers().GetCount(), 5);

  // Every audio file document is of the kind "Wave".
  EXPECT_TRUE(range.IsOfKind("Wave"));
  EXPECT_FALSE(range.IsOfKind("Montage"));
  EXPECT_TRUE(range.IsSameKindAs(source));
  EXPECT_TRUE(all.IsSameKindAs(stereo));
}

TEST_F(WaveTest, ReplaceARangeWithAnotherDocument)
{
  TWave& target = NewWave(1000);
  TWave& source = NewWave(300);
  // 100 frames go and 50 come: 1000 - 100 + 50 = 950. The new piece lies between the two ends of
  // the old segment, which makes three.
  target.ReplaceRangeWithDocument(100, 199, 3, source, 50);
  EXPECT_EQ(target.GetLength(), 950);
  EXPECT_EQ(target.GetChannels()[0].GetCount(), 3);
  EXPECT_EQ(factory.GetChannel(*target.GetChannels()[1].GetHead()->next), 1);
  EXPECT_EQ(target.GetChannels()[1].GetHead()->next->length, 50);
  // The source gives its audio away and ends up empty.
  EXPECT_EQ(source.GetLength(), 0);
  EXPECT_TRUE(target.UsesAudioFile(files[1]));
}

TEST_F(WaveTest, AudioChangesReachTheMediaInterface)
{
  TWave& wave = NewWave(100);
  int events = 0;
  // Counts events numbered 0 in the test's own variable, held by reference so that it can be read
  // from outside.
  struct TCounter : TEventSubscriber
  {
    explicit TCounter(int& count) : TEventSubscriber("test"), m_count(count) {}
    void OnNotification(int event, long, double, void*, TEventPublisher*, int) override
    {
      m_count += event == 0;
    }
    int& m_count;
  } counter(events);
  auto* const subscription = wave.GetMediaPublisher().SubscribeAll(counter);
  QSignalSpy sizes(&wave, &TAudioObject::SignalNewSize);
  QSignalSpy data(&wave, &TDocument::SignalDataChanged);
  wave.NotifyAudioChanged(true);
  wave.NotifyAudioChanged(false);
  EXPECT_EQ(events, 2);
  // Only the call with true announces a new size; both announce changed data and reach the media
  // subscriber.
  EXPECT_EQ(sizes.count(), 1);
  EXPECT_EQ(data.count(), 2);
  // The document outlives the local counter, so the subscription has to end first.
  wave.GetMediaPublisher().Unsubscribe(subscription);
}

TEST_F(WaveTest, ADiscardedMontageRecordingTakesItsMarkerFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const markerPath = folder.filePath("take.mrk");
  QFile marker(markerPath);
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  TFileName const name(folder.filePath("take.wav"));
  TAudioFile* const file = NewFile(100);
  {
    TWave kept(file, name, true, TWaveMementoRef());
    kept.SetFlags(TWave::RecordedForMontage);
  }
  // Without a montage being deleted the recording's marker file stays.
  EXPECT_TRUE(QFile::exists(markerPath));
  // A montage being discarded whose new-files folder lies elsewhere: the recording only loses its mark.
  g_montageDeletionCount = 1;
  DiscardedMontageFolders() = QStringList{folder.filePath("Data")};
  {
    TWave elsewhere(file, name, true, TWaveMementoRef());
    elsewhere.SetFlags(TWave::RecordedForMontage);
  }
  EXPECT_TRUE(QFile::exists(markerPath));
  // The montage that made it in its own folder takes it along.
  DiscardedMontageFolders() = QStringList{folder.path()};
  {
    TWave discarded(file, name, true, TWaveMementoRef());
    discarded.SetFlags(TWave::RecordedForMontage);
  }
  // Both globals are reset before the checks, so a failing one cannot leave them set for later
  // tests.
  g_montageDeletionCount = 0;
  DiscardedMontageFolders().clear();
  EXPECT_FALSE(QFile::exists(markerPath));
  EXPECT_TRUE(file->IsCondemned());
  EXPECT_EQ(file->GetUserCount(), 0);
}

TEST_F(WaveTest, AsMediaItCountsUsersAndIsReleasedByTheLast)
{
  TWave& kept = NewWave(100);
  TDocument user;
  TDocument other;
  kept.AddUser(&user);
  kept.AddUser(&user);
  kept.AddUser(&other);
  kept.RemoveUser(&user);
  // user was added twice: one removal leaves it a user.
  EXPECT_TRUE(kept.IsReferenced(&other));
  kept.RemoveUser(&user);
  kept.RemoveUser(&user); // not a user any more: nothing
  EXPECT_FALSE(kept.IsReferenced(&other));
  // Leaving out user still finds other, the one remaining.
  EXPECT_TRUE(kept.IsReferenced(&user));
  kept.ReleaseMedia(); // one user left: stays
  // Null leaves nobody out.
  EXPECT_TRUE(kept.IsReferenced(nullptr));
  kept.RemoveUser(&other);

  // Has to live on the heap, because releasing it without users deletes it.
  QPointer<TWave> released(new TWave(NewFile(100)));
  released->AddUser(&user);
  released->RemoveUser(&user);
  released->ReleaseMedia();
  EXPECT_TRUE(released.isNull());
}

TEST_F(WaveTest, AsMediaItGivesItsIdFlagAndPeakStateAndShowsItselfInItsView)
{
  TWave& wave = NewWave(100);
  uint8_t id[16];
  wave.GetMediaUniqueId(id);
  // The 16 bytes follow the RFC 4122 order, not the layout of the id in memory.
  EXPECT_EQ(wave.GetId().toRfc4122(), QByteArray(reinterpret_cast<char const*>(id), 16));

  wave.SetFlags(TWave::RecordedForMontage | TWave::kHasLoopMarkers);
  // Takes off the recording mark and leaves the other flag set.
  wave.ClearFlag();
  EXPECT_EQ(TWave::kHasLoopMarkers, wave.GetFlags());

  // Too short to need peaks.
  EXPECT_EQ(16, wave.GetPeakState(nullptr, 0, 0, false, nullptr));

  // Without a view and without a way to open one nothing changes.
  wave.ShowInEditor(10, 20, 15, false, 0, 1.0);
  EXPECT_FALSE(wave.HasSelection());
  TFakeView view(wave);
  // The same call as before now takes effect, since a view is attached: it selects from 10, puts
  // the cursor at 15 and brings that into view.
  wave.ShowInEditor(10, 20, 15, false, 0, 1.0);
  EXPECT_EQ(10, wave.GetSelectionStart());
  EXPECT_EQ(15, wave.GetCursorPosition());
  EXPECT_TRUE(view.calls.contains(QStringLiteral("visible 15 -1"))) << view.calls.join(", ").toStdString();
}

TEST_F(WaveTest, TheFormatADocumentIsSavedIn)
{
  TWave& wave = NewWave(100, 2, 48000);
  TAudioFileType type(EFileTypeWave, EFileTypeWave);
  type.properties.channels = 2;
  // Rate and resolution differ on purpose from the document's 48000 Hz and 16 bits, so the checks
  // can tell which of the two was used.
  type.properties.sampleRate = 44100;
  type.properties.resolution = 24;
  // GetFileType gives a reference, so this assignment changes the document's own record.
  wave.GetFileType() = type;
  EXPECT_TRUE(wave.HasFileHeader());
  EXPECT_FALSE(wave.IsLockedWhileSaving());
  EXPECT_FALSE(wave.HasShadowCopy());
  // The framework's save format: the file's type record with the document's rate and resolution.
  auto const own = qSharedPointerDynamicCast<TAudioFileFormatConfig>(wave.GetSaveFormat());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->m_fileType, EFileTypeWave);
  EXPECT_EQ(own->m_sampleRate, 48000);
  EXPECT_EQ(own->m_resolution, 16);
  // A save-as format once one was chosen, as a copy.
  auto encoded = QSharedPointer<TAudioFileFormatConfig>::create();
  encoded->m_fileType = encoded->m_formatKind = EFileTypeAiff;
  wave.SetSaveAs(encoded);
  auto const chosen = qSharedPointerDynamicCast<TAudioFileFormatConfig>(wave.GetSaveFormat());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->m_fileType, EFileTypeAiff);
  // A different object than the one set, so changing the answer cannot alter the stored choice.
  EXPECT_NE(chosen.data(), encoded.data());
  // An empty pointer drops the save-as choice again.
  wave.SetSaveAs(QSharedPointer<TAudioFileFormatConfig>());
  // Headerless files have no header.
  TAudioFileType raw(EFileTypeRawLittle, EFileTypeRawLittle);
  wave.GetFileType() = raw;
  EXPECT_FALSE(wave.HasFileHeader());
}

// The play requests an audio file document hands to playback (recorded through the hand-over hook),
// showing a range in the main pane, and playing a file without an editor.
#include "source/documents/WavePlayRequests.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "platform/ambrel/TDocManager.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/TWavePlaybackAgent.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/support/FakeRangePane.h"
#include "source/documents/support/WaveFiles.h"
#include "source/documents/support/WaveFixture.h"
#include "source/transport/TPlaybackEngine.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Checks what a document asks of playback without starting a real one: the hooks are replaced so
// that each request lands in these static records, which the tests then compare. RecordedPlayback
// installs the replacements and puts the old hooks back, and WavePlayRequestsTest carries one for
// each test. Further tests feed a recorded request to TWavePlaybackAgent and read samples through
// its collector, preview files through a hidden document, or set a playback engine's state by
// hand. The last fixture takes the transport's hooks away to show how a document behaves without
// them.
std::vector<TDocumentPlayRequest> s_requests;
std::vector<bool> s_endOfPass;
int s_loopCount = 0;
bool s_looping = false;

// The request is copied, so a test can examine it after the call that made it has returned.
// Answering true reports the hand-over as accepted.
bool Record(TDocumentPlayRequest const& request)
{
  s_requests.push_back(request);
  return true;
}

// Keeps the hooks replaced for as long as the object lives. The destructor also runs when an
// ASSERT leaves a test early, so later tests find the hooks they expect. The records are static
// and shared, which is why the constructor empties them.
class RecordedPlayback
{
public:
  // The copy is made in the initializer list, before the body overwrites three of the hooks; the
  // others keep their installed functions.
  RecordedPlayback() : m_startUpHooks(g_documentPlaybackHooks)
  {
    s_requests.clear();
    s_endOfPass.clear();
    s_looping = false;
    s_loopCount = 0;
    g_documentPlaybackHooks.startPlayback = Record;
    g_documentPlaybackHooks.setInputEndOfPass = [](bool end) { s_endOfPass.push_back(end); };
    // The statics are read at the time of the call, so a test can change the loop state after the
    // recorder is built. The count is written even when the answer is false.
    g_documentPlaybackHooks.transportLoop = [](TAudioObject const*, int* count)
    {
      *count = s_loopCount;
      return s_looping;
    };
  }
  ~RecordedPlayback() { g_documentPlaybackHooks = m_startUpHooks; }

private:
  TDocumentPlaybackHooks const m_startUpHooks;
};

class WavePlayRequestsTest : public WaveFixture
{
protected:
  // A member of the derived class is built after the WaveFixture part and destroyed before it, so
  // the hooks are back in place when that part is torn down.
  RecordedPlayback playback;
};
} // namespace

TEST_F(WavePlayRequestsTest, ModesFillTheRequest)
{
  TWave& document = NewWave(44100);
  TRangeView view(document);
  // The last position that counts as near the end: 44100 - 1 - 11025 = 33074. A cursor there
  // starts playback at 0, while 33073 still plays from the cursor.
  frame_t const nearEnd = 44100 - 1 - 44100 / 4;

  struct Case
  {
    char const* name;
    int mode;
    frame_t start;
    frame_t length;
    frame_t cursor;
    bool selection;
    bool looping;
    int loops;
    int64_t regionStart;
    int64_t regionEnd; // -1: not checked
    int positionKind;
    // Compared with the subMode of the region, while positionKind is compared with its mode.
    int playMode;
    // A transport count of 3 is expected as 2 in the request and a count of 0 as kEndlessLoops.
    // Mode 2 does not take over the transport's loop and keeps the default.
    int loopCount; // 0: left as it was
    // The return position is the cursor and not always the start: the selection loop starts at 10
    // but returns to 50, and the case near the end starts at 0 but returns to 33074. An explicit
    // start replaces the cursor.
    frame_t restore;
  };
  Case const cases[] = {
      {"range", 6, 1000, 500, 0, false, false, 0, 1000, 1500, 0, 0, 0, 1000},
      {"explicit loop range", 9, 2000, 10, 0, false, false, 0, 2000, 2010, 0, 8, 0, 2000},
      {"near the end", 1, -1, 0, nearEnd, false, false, 0, 0, -1, 0, 1, 0, nearEnd},
      {"before the last quarter second", 1, -1, 0, nearEnd - 1, false, false, 0, nearEnd - 1, -1, 0, 1, 0,
       nearEnd - 1},
      {"transport loops a selection", 1, -1, 0, 100, true, true, 3, 100, -1, 0, 6, 2, 100},
      {"transport loops endlessly", 1, -1, 0, 100, false, true, 0, 100, -1, 0, 5, TPlayRegion::kEndlessLoops,
       100},
      {"play ignores the transport loop", 2, -1, 0, 100, false, true, 3, 100, -1, 0, 1, 0, 100},
      {"from a position", 4, 500, 0, 0, false, false, 0, 500, -1, 0, 1, 0, 500},
      {"selection loop", 8, -1, 0, 50, true, false, 0, 10, -1, 0, 6, 0, 50},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    s_requests.clear();
    s_looping = c.looping;
    s_loopCount = c.loops;
    // The cases share one document, which keeps the region of its last playback. Region and
    // selection are reset so that no case inherits them from the one before.
    document.SetPlayRegion(TPlayRegion());
    document.ClearSelection(false, BProgramAction);
    if (c.selection)
      document.SelectRange(10, 19999, 3, false, false);
    // The cursor is set after the selection, so the value of the case holds whatever selecting did
    // to it.
    document.SetCursorPosition(c.cursor);
    ASSERT_TRUE(document.PlayDocument(true, c.mode, c.start, c.length, nullptr, nullptr, nullptr));
    ASSERT_EQ(s_requests.size(), 1u);
    TDocumentPlayRequest const& request = s_requests[0];
    EXPECT_EQ(request.document.data(), &document);
    EXPECT_EQ(request.streamFormat, 0x40111);
    EXPECT_EQ(request.channelMask, 3u);
    EXPECT_EQ(request.region.start, c.regionStart);
    if (c.regionEnd >= 0)
    {
      EXPECT_EQ(request.region.end, c.regionEnd);
    }
    EXPECT_EQ(request.region.mode, c.positionKind);
    EXPECT_EQ(request.region.subMode, c.playMode);
    EXPECT_EQ(request.region.loopCount, c.loopCount == 0 ? TPlayRegion::kEndlessLoops : c.loopCount);
    EXPECT_EQ(request.returnPosition, c.restore);
    // The next playback without a region of its own starts from the one kept.
    TPlayRegion kept;
    document.GetPlayRegion(kept, nullptr);
    EXPECT_EQ(kept.subMode, c.playMode);
  }
}

TEST_F(WavePlayRequestsTest, PatternOnlyOnePassAndNothingToPlay)
{
  TWave& document = NewWave(1000);
  TRangeView view(document);
  ASSERT_TRUE(document.PlayDocument(true, 3, -1, 0, nullptr, nullptr, nullptr));
  ASSERT_EQ(s_requests.size(), 1u);
  EXPECT_EQ(s_requests[0].sourceKind, 3);
  EXPECT_TRUE(s_requests[0].patternOnly);
  // With mode 3 the request carries the source pattern in place of the document, so whoever
  // receives it must allow for a null document.
  EXPECT_EQ(s_requests[0].document.data(), nullptr);
  EXPECT_FALSE(s_requests[0].useMasterSection);
  EXPECT_EQ(s_requests[0].sourcePattern.m_sampleRate, 44100);

  s_requests.clear();
  s_endOfPass.clear();
  document.SetUseMasterSection(false);
  ASSERT_TRUE(document.PlayDocument(false, 12, -1, 0, nullptr, nullptr, nullptr));
  ASSERT_EQ(s_requests.size(), 1u);
  // Mode 12 turns the master section on for this request although the document has it switched
  // off.
  EXPECT_TRUE(s_requests[0].useMasterSection);
  EXPECT_TRUE(s_requests[0].onePassFirst && s_requests[0].onePassSecond);
  // One call reaches the hook twice, first with false and then with true, so the state left behind
  // is true.
  EXPECT_EQ(s_endOfPass, std::vector<bool>({false, true}));

  // An empty document plays nothing and answers true.
  s_requests.clear();
  TWave& empty = NewWave(0);
  // True does not mean that playback has started; here nothing reaches the hook at all.
  EXPECT_TRUE(empty.PlayDocument(true, 1, -1, 0, nullptr, nullptr, nullptr));
  EXPECT_TRUE(s_requests.empty());

  // Without a view the cursor goes to the start first.
  TWave& hidden = NewWave(1000);
  hidden.SetCursorPosition(700);
  ASSERT_TRUE(hidden.PlayDocument(true, 1, -1, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(hidden.GetCursorPosition(), 0);
  EXPECT_EQ(s_requests.back().region.start, 0);
}

TEST_F(WavePlayRequestsTest, ShowRangeWidensByATenth)
{
  TWave& document = NewWave(1000);
  TRangeView view(document);
  TFrameRange const range{100, 199};
  document.ShowRange(&range, -1, false, 0);
  EXPECT_EQ(document.GetSelectionStart(), 100);
  EXPECT_EQ(document.GetSelectionEnd(), 199);
  EXPECT_EQ(document.GetRawEditChannels(), 3u);
  EXPECT_EQ(document.GetCursorPosition(), 100);
  // The range holds 100 frames, so a tenth is 10: the pane shows 90 to 209, while the selection
  // stays at 100 to 199.
  EXPECT_TRUE(view.calls.contains(QStringLiteral("range 90 209 100"))) << view.calls.join("; ").toStdString();

  view.calls.clear();
  document.ShowRange(nullptr, 500, false, 2);
  EXPECT_EQ(document.GetCursorPosition(), 500);
  // Without a range the view is zoomed first and then scrolled to the position; the exact list
  // also rules out further calls.
  EXPECT_EQ(view.calls, QStringList({"zoom 2", "scroll 500 1"}));

  // Without a view nothing happens.
  TWave& hidden = NewWave(1000);
  // The return comes before the selection is made, so a document without a view is left unchanged.
  hidden.ShowRange(&range, -1, true, 0);
  EXPECT_FALSE(hidden.HasSelection());
}

TEST(PlayAudioFileTest, PreviewsThroughAHiddenDocument)
{
  // There is no fixture here. Being declared first, the recorder is destroyed last, after the
  // manager and the folder.
  RecordedPlayback playback;
  TDocManager manager;
  SetApplicationDocManager(&manager);
  QTemporaryDir folder;
  QString const path = folder.filePath("take.wav");
  WriteSilentWave(path, 44100);
  WriteSilentWave(folder.filePath("empty.wav"), 0);
  WriteAll(folder.filePath("notes.txt"), "not audio");

  // Starts at a value no case expects, so the 0 after the missing file shows that the duration is
  // written on failure too.
  frame_t duration = -1;
  EXPECT_FALSE(PlayAudioFile(TFileName(folder.filePath("missing.wav")), 1, nullptr, 0, &duration));
  EXPECT_EQ(duration, 0);
  EXPECT_FALSE(PlayAudioFile(TFileName(folder.filePath("notes.txt")), 1, nullptr, 0, &duration));
  EXPECT_TRUE(s_requests.empty());

  // An empty file plays nothing and leaves no document.
  EXPECT_TRUE(PlayAudioFile(TFileName(folder.filePath("empty.wav")), 1, nullptr, 0, &duration));
  EXPECT_TRUE(s_requests.empty());
  EXPECT_TRUE(manager.GetDocuments().isEmpty());

  struct
  {
    bool withRange;
    TFrameRange range;
    int options;
    int subMode;
    int64_t start;
    // In milliseconds, at 44100 frames per second. Frames 4410 to 8819 are 4410 frames, so 100.
    // With option 0 only the range's start counts: from 22050 to the end of the file are 22050
    // frames, so 500. The reversed range 300 to 200 gives duration 0 and plays from 0 with subMode
    // 1, despite option 1.
    frame_t duration;
  } const cases[] = {
      {false, {}, 0, 1, 0, 1000},
      {true, {4410, 8819}, 1, 0, 4410, 100},
      {true, {22050, 30000}, 0, 1, 22050, 500},
      {true, {300, 200}, 1, 1, 0, 0},
  };
  for (auto const& c : cases)
  {
    s_requests.clear();
    EXPECT_TRUE(PlayAudioFile(TFileName(path), 1, c.withRange ? &c.range : nullptr, c.options, &duration));
    ASSERT_EQ(s_requests.size(), 1u);
    EXPECT_EQ(s_requests[0].region.subMode, c.subMode);
    EXPECT_EQ(s_requests[0].region.start, c.start);
    EXPECT_FALSE(s_requests[0].useMasterSection);
    EXPECT_EQ(duration, c.duration);
  }
  // Four plays leave one document behind, so hidden previews do not pile up in the manager.
  ASSERT_EQ(manager.GetDocuments().size(), 1);
  auto* const preview = qobject_cast<TWave*>(manager.GetDocuments().first());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetPreviewOnly(), 1);
  EXPECT_TRUE(preview->HasLimitedLife());
  EXPECT_FALSE(preview->IsInMenuHistory());
  // The preview is deleted while its manager is still alive and installed.
  // DeleteCondemnedAudioFiles comes last, when no document uses the file any more.
  delete preview;
  SetApplicationDocManager(nullptr);
  DeleteCondemnedAudioFiles();
}

TEST(WavePlaybackAgentTest, TheRequestsAgentReadsThePlayedRange)
{
  RecordedPlayback playback;
  QTemporaryDir folder;
  QString const path = folder.filePath("ramp.wav");
  // Left frame i holds i, right -i.
  {
    uint32_t const frames = 1000;
    QByteArray bytes("RIFF");
    auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<char const*>(&v), 4); };
    // Writes the low byte first, as Wave files need. The masks also serve negative values: -1
    // becomes the bytes ff ff.
    auto put16 = [&](int v) { bytes.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    // The 36 bytes are WAVE with 4, the fmt chunk with 24 and the header of the data chunk with 8.
    // Each stereo frame adds 4.
    put32(36 + frames * 4);
    bytes.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    bytes.append("data");
    put32(frames * 4);
    for (int i = 0; i < int(frames); ++i)
    {
      put16(i);
      put16(-i);
    }
    WriteAll(path, bytes);
  }
  std::unique_ptr<TWave> document(OpenWaveDocument(path));
  ASSERT_TRUE(document);
  ASSERT_TRUE(document->PlayDocument(true, 6, 100, 50, nullptr, nullptr, nullptr));
  ASSERT_EQ(s_requests.size(), 1u);
  // A copy and not a reference, because the clear below destroys the recorded element.
  TDocumentPlayRequest const request = s_requests[0];
  s_requests.clear();

  TWavePlaybackAgent const original;
  // The collector is made by a clone, so this also checks that a cloned agent can do the work.
  std::unique_ptr<TPlaybackAgent> const agent(original.Clone());
  int64_t rangeIndex = -1;
  std::unique_ptr<TSampleCollector> collector(
      agent->CreateCollector(document.get(), request.channelMask, 0, request.region, request.returnPosition,
                             request.requestedStart, &rangeIndex, false, nullptr, -1));
  ASSERT_TRUE(collector);
  EXPECT_EQ(rangeIndex, 100) << "the position the collector was set to";
  EXPECT_EQ(collector->GetRangeList().GetCurrentPosition(), 100);
  // The buffers start at 9 so that a sample left untouched differs from one set to silence.
  std::vector<float> left(64, 9.f);
  std::vector<float> right(64, 9.f);
  float* buffers[2] = {left.data(), right.data()};
  // 64 frames are asked for but the range holds 50, so 50 are reported, and the first place behind
  // them is set to 0.
  EXPECT_EQ(collector->ReadSamples(buffers, 0, 64, nullptr, false, false, 0, false, nullptr), 50);
  for (int i : {0, 49})
  {
    // Index 0 is file frame 100 and index 49 is frame 149. Samples are scaled by 1/32768, so the
    // first one on the left is 100/32768 and the right channel mirrors it.
    EXPECT_FLOAT_EQ(left[size_t(i)], float(100 + i) / 32768.f) << i;
    EXPECT_FLOAT_EQ(right[size_t(i)], -float(100 + i) / 32768.f) << i;
  }
  EXPECT_EQ(left[50], 0.f);
  // The order matters: the collector reads from the document and the document uses the file, so
  // they go in that order.
  collector.reset();
  document.reset();
  DeleteCondemnedAudioFiles();
}

// Where the agent's collector starts: a new play pre-rolls from the requested position; a restart
// while the document plays takes the return position as its alternative start, without a new
// pre-roll, and the collector's position as the default of a start mode that finds nothing.
TEST_F(WavePlayRequestsTest, TheAgentPlansANewPlayAndARestartApart)
{
  TWave& document = NewWave(1000);
  struct Case
  {
    char const* name;
    int startMode;
    frame_t requested;
    frame_t returnPosition;
    int64_t current;
    bool alreadyPlaying;
    // A new play subtracts the pre-roll: 500 - 100 = 400 from the requested position, or 600 - 100
    // = 500 from the region's start. A restart subtracts nothing and gives 300, 600 or the
    // collector's 700, depending on the start mode.
    int64_t expected;
  };
  // Pre-roll 100, the region's start 600, no selection.
  Case const cases[] = {
      {"a new play from the position", 1, 500, 300, -1, false, 400},
      {"a restart from the return position", 1, 500, 300, -1, true, 300},
      {"a restart without a return position is a new play", 1, 500, -1, -1, true, 400},
      {"a new play from the region's start", 0, 500, 300, -1, false, 500},
      {"a restart from the region's start", 0, 500, 300, -1, true, 600},
      {"no selection: a new play keeps the position", 3, 500, 300, 700, false, 400},
      {"no selection: a restart keeps the collector's position", 3, 500, 300, 700, true, 700},
  };
  TWavePlaybackAgent agent;
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TPlayRegion region;
    region.mode = c.startMode;
    region.subMode = 1;
    region.start = 600;
    region.preRoll = 100;
    // Passed in as the collector's present position and overwritten with the planned start.
    int64_t position = c.current;
    std::unique_ptr<TSampleCollector> collector(agent.CreateCollector(
        &document, 3, 0, region, c.returnPosition, c.requested, &position, c.alreadyPlaying, nullptr, -1));
    ASSERT_TRUE(collector);
    EXPECT_EQ(c.expected, position) << "the position goes back to the caller";
    EXPECT_EQ(c.expected, collector->GetRangeList().GetCurrentPosition());
  }
}

TEST(WaveBusyTest, ABusyDocumentRefusesToProcess)
{
  RecordedPlayback playback;
  QTemporaryDir folder;
  WriteSilentWave(folder.filePath("p.wav"), 100);
  std::unique_ptr<TWave> document(OpenWaveDocument(folder.filePath("p.wav")));
  ASSERT_TRUE(document);

  // Static, so the callback can reach it without a capture. It outlives the test body and is
  // therefore emptied before use.
  static QStringList messages;
  messages.clear();
  SetMessCallbacks([](QString const& text, QString const&) { messages << text; }, nullptr, nullptr);
  EXPECT_TRUE(document->CanProcess(1));
  document->BeginProcessing();
  EXPECT_FALSE(document->IsIdle());
  // Argument 0 asks silently, while 1 also tells the user. Both refuse while the document is
  // processed.
  EXPECT_FALSE(document->CanProcess(0));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(document->CanProcess(1));
  EXPECT_EQ(messages.size(), 1);
  document->EndProcessing();
  SetMessCallbacks(nullptr, nullptr, nullptr);
  document.reset();
  DeleteCondemnedAudioFiles();
}

TEST(WavePlayingTest, RunningPlaybackOfTheFile)
{
  RecordedPlayback playback;
  TDocManager manager;
  SetApplicationDocManager(&manager);
  QTemporaryDir folder;
  QString const path = folder.filePath("run.wav");
  WriteSilentWave(path, 44100);
  std::unique_ptr<TWave> document(OpenWaveDocument(path));
  ASSERT_TRUE(document);
  TPlaybackEngine engine;
  TPlaybackEngine::SetProcessEngine(&engine);
  engine.SetPlayingState(document.get(), true);

  // Mode 0 leaves the running playback of the file alone.
  EXPECT_TRUE(PlayAudioFile(TFileName(path), 0, nullptr, 0, nullptr));
  EXPECT_TRUE(s_requests.empty());
  EXPECT_TRUE(document->IsBeingPlayed());

  // Static for the hook below, which captures nothing. A null region would be recorded as -1.
  static std::vector<int64_t> repositioned;
  repositioned.clear();
  // These two hooks are not set by the recorder, but it saved the whole set, so its destructor
  // undoes them as well.
  g_documentPlaybackHooks.transportPlaybackRegion = [](TAudioObject const*, TPlayRegion& region)
  {
    region.start = 10;
    return true;
  };
  g_documentPlaybackHooks.repositionAfterEdit = [](TPlayRegion const* region)
  { repositioned.push_back(region ? region->start : -1); };
  document->UpdatePlayRangeWhilePlaying(TFrameRange{0, 99});
  // The start is 10, from the region the transport reports, and not the 0 of the range passed in.
  EXPECT_EQ(repositioned, std::vector<int64_t>({10}));

  // Mode 1 stops it and starts again.
  EXPECT_TRUE(PlayAudioFile(TFileName(path), 1, nullptr, 0, nullptr));
  EXPECT_EQ(s_requests.size(), 1u);
  // The recorder only notes the new request and starts no engine, so the document counts as
  // stopped afterwards.
  EXPECT_FALSE(document->IsBeingPlayed());
  document->UpdatePlayRangeWhilePlaying(TFrameRange{0, 99});
  // Once the document no longer plays, an update of the range repositions nothing; the single
  // entry is the earlier one.
  EXPECT_EQ(repositioned.size(), 1u);

  // The engine is a local object, so the global pointer to it is cleared before it goes.
  TPlaybackEngine::SetProcessEngine(nullptr);
  document.reset();
  SetApplicationDocManager(nullptr);
  DeleteCondemnedAudioFiles();
}

TEST_F(WavePlayRequestsTest, TheStreamingDepthFollowsTheAudioConnection)
{
  // A 16-bit document played through a connection set to 24 bits streams at 24 (or its 32-bit
  // transfer); without a connection at the default 16.
  TWave& document = NewWave(44100);
  TAudioStreamingConfig connection;
  connection.playbackResolution = 24;
  TAudioStreamingConfig* const previous = g_audioStreamingConfig;
  for (TAudioStreamingConfig* current : {static_cast<TAudioStreamingConfig*>(nullptr), &connection})
  {
    g_audioStreamingConfig = current;
    s_requests.clear();
    ASSERT_TRUE(document.PlayDocument(true, 4, 0, 0, nullptr, nullptr, nullptr));
    ASSERT_EQ(s_requests.size(), 1u);
    EXPECT_EQ(s_requests[0].streamingBitDepth, GetStreamingBitDepth(current ? 24 : 16));
  }
  // The connection is local to this test, so the global must stop pointing at it before the test
  // ends.
  g_audioStreamingConfig = previous;
  // Keeps the loop meaningful: if both depths gave 16, it could not tell a connection from none.
  EXPECT_NE(GetStreamingBitDepth(24), 16);
}

namespace
{
// The transport's hooks taken out for the test and put back after it.
class WithoutTransportHooks : public WaveFixture
{
protected:
  // Members are initialized before this body runs, although installed is declared further down, so
  // the hooks are saved before they are replaced by an empty set.
  WithoutTransportHooks() { DocumentTransportHooks() = TDocumentTransportHooks(); }
  ~WithoutTransportHooks() override { DocumentTransportHooks() = installed; }

  TDocumentTransportHooks const installed = DocumentTransportHooks();
};
} // namespace

TEST_F(WithoutTransportHooks, ADocumentReportsNoPlaybackAndStartsNone)
{
  // This executable links the transport, which installed every hook before main.
  EXPECT_TRUE(installed.startPlayback && installed.stopPlayback && installed.isPlaying &&
              installed.playbackPosition && installed.playSettings);

  TWave& document = NewWave(44100);
  TFakeView view(document);
  TPlaybackEngine engine;
  TPlaybackEngine::SetProcessEngine(&engine);
  engine.SetPlayingState(&document, true);
  document.SetCursor(1000, BUserIntent);

  // The engine plays the document, but without the hooks the document cannot know it.
  EXPECT_FALSE(document.IsBeingPlayed());
  // Starts as true, so the false checked below must have been written by the call.
  bool playing = true;
  // With no playback known, the current position falls back to the cursor.
  EXPECT_EQ(document.GetCurrentPosition(&playing), 1000);
  EXPECT_FALSE(playing);
  EXPECT_EQ(document.GetShownPosition(), 1000);
  EXPECT_EQ(DocumentTransport::GetPlaybackPosition(), -1);
  EXPECT_EQ(DocumentTransport::GetPlayingDocument(), nullptr);
  EXPECT_FALSE(DocumentTransport::IsPlaybackActive());

  // Starting through the default hand-over reaches no engine; nothing else fails either.
  EXPECT_TRUE(document.TogglePlayback());
  // True is answered even though nothing can start, so the result alone does not prove that
  // playback runs.
  EXPECT_TRUE(document.PlayDocument(true, 4, 0, 0, nullptr, nullptr, nullptr));
  document.StopPlaying();
  EXPECT_FALSE(document.MovePlayingPosition(10));
  EXPECT_FALSE(document.UpdatePlayingRegion());
  document.SelectRange(100, 199, 3, true, true);
  document.NotifyAudioChanged(false);
  document.UpdatePlayRangeWhilePlaying(TFrameRange{0, 99});
  // No transport: no pre- or post-roll, and the selection is the range.
  std::pair<frame_t, frame_t> const range = TAudioObject::GetPlayRangeAroundCursor(document, 2 | 4);
  EXPECT_EQ(range.first, 100);
  EXPECT_EQ(range.second, 199);

  // With the hooks back the document sees the engine play it.
  DocumentTransportHooks() = installed;
  // The engine's state was set long before the hooks returned. The document asks through them at
  // each call, so nothing has to be announced again.
  EXPECT_TRUE(document.IsBeingPlayed());
  // The playing state is taken back and the global pointer cleared while both the document and the
  // local engine still exist.
  engine.SetPlayingState(&document, false);
  TPlaybackEngine::SetProcessEngine(nullptr);
}

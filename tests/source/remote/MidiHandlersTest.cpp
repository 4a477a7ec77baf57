// The MIDI input handler's filter, modes and throttle (words handed in as the port layer does),
// the output handler's queue, thread and pool (on a port that records instead of sending), and the
// ten remote device slots of the setting "MidiDevices".
#include "source/remote/MidiHandlers.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TMidiEvent.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/RemoteControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace
{
// Collects the MIDI events posted to it.
class TEventSink : public QObject
{
public:
  std::vector<uint32_t> words;
  std::vector<uint64_t> times;

  // Takes only events of TMidiEvent's type and answers true to mark them handled; everything else
  // goes on to QObject, which needs its own events. Words and times are appended together, so
  // equal indexes belong to one message.
  bool event(QEvent* e) override
  {
    if (e->type() != TMidiEvent::Type())
      return QObject::event(e);
    auto* const midi = static_cast<TMidiEvent*>(e);
    words.push_back(midi->GetWord());
    times.push_back(midi->GetTime());
    return true;
  }
};

// Packs the bytes in sending order from the low end: status in bits 0 to 7, first data byte in
// bits 8 to 15, second in bits 16 to 23. Word(0x91, 36, 100) gives 0x642491. Nothing is masked, so
// a value above 255 would spill into the next byte.
uint32_t Word(int status, int d1, int d2)
{
  return uint32_t(status) | uint32_t(d1) << 8 | uint32_t(d2) << 16;
}

// Hands the words in at the given times and answers what reached the target.
std::vector<uint32_t> Deliver(int mode, std::vector<std::pair<uint32_t, uint64_t>> const& words)
{
  // A fresh handler for each call, so no throttle time carries over from one expectation to the
  // next.
  TMidiInputHandler handler(QStringLiteral("test port"));
  TEventSink sink;
  handler.SetTarget(&sink, mode);
  for (auto const& [word, time] : words)
    handler.OnMessage(nullptr, word, time);
  // The handler posts its events rather than calling the sink, and no event loop runs here. This
  // delivers the waiting ones synchronously, before the words are read and the sink is destroyed.
  QCoreApplication::sendPostedEvents(&sink, TMidiEvent::Type());
  return sink.words;
}

struct TFilterCase
{
  char const* what;
  int mode;
  uint32_t word;
  // 0: dropped.
  uint32_t delivered;
};

class MidiInputFilter : public testing::TestWithParam<TFilterCase>
{
};

TEST_P(MidiInputFilter, PassesOrDropsByKindAndMode)
{
  TFilterCase const& c = GetParam();
  std::vector<uint32_t> const got = Deliver(c.mode, {{c.word, 1000}});
  // Zero can stand for "dropped" because a delivered word carries a status byte of at least 0x80
  // and so is never zero itself.
  if (c.delivered == 0)
    EXPECT_TRUE(got.empty()) << c.what;
  else
    EXPECT_EQ(got, std::vector<uint32_t>{c.delivered}) << c.what;
}

// In modes 0 and 1 a note on loses its velocity, so a pad gives the same word however hard it is
// hit; mode 2 keeps it. Note offs, and in mode 2 the note on with velocity 0 that means the same,
// are dropped. Pitch bend needs mode 2, while controller 15 is dropped in mode 1 and passes in
// mode 2. The index serves as test name because googletest allows no spaces or commas there.
INSTANTIATE_TEST_SUITE_P(
    Rows, MidiInputFilter,
    testing::Values(
        TFilterCase{"note on velocity cleared, mode 0", 0, Word(0x91, 36, 100), Word(0x91, 36, 0)},
        TFilterCase{"note on velocity cleared, mode 1", 1, Word(0x91, 36, 100), Word(0x91, 36, 0)},
        TFilterCase{"note on velocity kept, mode 2", 2, Word(0x91, 36, 100), Word(0x91, 36, 100)},
        TFilterCase{"note on velocity 0, mode 2", 2, Word(0x90, 36, 0), 0},
        TFilterCase{"note off, mode 2", 2, Word(0x80, 36, 64), 0},
        TFilterCase{"note off, mode 1", 1, Word(0x80, 36, 64), 0},
        TFilterCase{"pitch bend, mode 0", 0, Word(0xE0, 0, 64), 0},
        TFilterCase{"pitch bend, mode 1", 1, Word(0xE0, 0, 64), 0},
        TFilterCase{"pitch bend, mode 2", 2, Word(0xE3, 1, 64), Word(0xE3, 1, 64)},
        TFilterCase{"controller 15, mode 1", 1, Word(0xB0, 15, 9), 0},
        TFilterCase{"controller 15, mode 2", 2, Word(0xB0, 15, 9), Word(0xB0, 15, 9)},
        TFilterCase{"controller 7, mode 1", 1, Word(0xB2, 7, 9), Word(0xB2, 7, 9)},
        TFilterCase{"program change, mode 1", 1, Word(0xC0, 5, 0), Word(0xC0, 5, 0)},
        TFilterCase{"key pressure, mode 1", 1, Word(0xA0, 5, 7), Word(0xA0, 5, 7)},
        TFilterCase{"channel pressure, mode 0", 0, Word(0xD0, 5, 0), Word(0xD0, 5, 0)},
        TFilterCase{"clock, mode 2", 2, 0xF8, 0},
        TFilterCase{"song position, mode 2", 2, Word(0xF2, 1, 1), 0}),
    [](testing::TestParamInfo<TFilterCase> const& info) { return std::to_string(info.index); });

TEST(MidiInputHandler, ThrottlesOnlyInMode1)
{
  uint32_t const on = Word(0x90, 40, 90);
  // 50 ms apart: one event; 150 ms apart: two.
  EXPECT_EQ(Deliver(1, {{on, 1000}, {on, 1050}}).size(), 1u);
  // With a gap of 100 ms, the word at 1000 sets the next allowed time to 1100: 1050 falls before
  // it and 1150 after it. Were the word at 1099 to move that time on, the one at 1100 would be
  // lost too and the count below would be 1.
  EXPECT_EQ(Deliver(1, {{on, 1000}, {on, 1150}}).size(), 2u);
  // A dropped message does not move the next allowed time on.
  EXPECT_EQ(Deliver(1, {{on, 1000}, {on, 1099}, {on, 1100}}).size(), 2u);
  // The pair that mode 1 reduces to one event passes whole in the other two modes.
  EXPECT_EQ(Deliver(0, {{on, 1000}, {on, 1050}}).size(), 2u);
  EXPECT_EQ(Deliver(2, {{on, 1000}, {on, 1050}}).size(), 2u);
  // Pitch bend in mode 2 neither waits for the throttle nor is counted out by it.
  EXPECT_EQ(Deliver(2, {{Word(0xE0, 0, 1), 1000}, {Word(0xE0, 0, 2), 1001}}).size(), 2u);
}

// The switch and the diagnostic word are process-wide, so the test puts them back for whichever
// test runs next. It uses EXPECT, which carries on after a failure, so the resets are still
// reached.
TEST(MidiInputHandler, IgnoreSwitchDropsEverything)
{
  g_diagMidi = true;
  g_lastMidiInputWord.store(0);
  g_ignoreMidiInputs.store(1);
  EXPECT_TRUE(Deliver(2, {{Word(0x90, 36, 100), 1000}}).empty());
  // With g_diagMidi on, a word that gets through is noted in g_lastMidiInputWord. Still zero here,
  // it shows that the ignore switch acts before the word is noted, not just before it is posted.
  EXPECT_EQ(g_lastMidiInputWord.load(), 0u);
  g_ignoreMidiInputs.store(0);
  EXPECT_EQ(Deliver(2, {{Word(0x90, 36, 100), 1000}}).size(), 1u);
  // The exchange reads the noted word and clears it in one step.
  EXPECT_EQ(g_lastMidiInputWord.exchange(0), Word(0x90, 36, 100));
  g_diagMidi = false;
}

// Follows one handler through three targets states: a live target, a destroyed one, and one that
// was released by the object that had been set.
TEST(MidiInputHandler, TargetIsWeakAndReleasedOnlyByItsOwner)
{
  TMidiInputHandler handler(QStringLiteral("test port"));
  TEventSink other;
  {
    TEventSink sink;
    handler.SetTarget(&sink, 2);
    // Not the current target, so this release must change nothing; the word sent next still has to
    // reach the sink.
    handler.ReleaseTarget(&other);
    handler.OnMessage(nullptr, Word(0xB0, 7, 1), 1000);
    QCoreApplication::sendPostedEvents(&sink, TMidiEvent::Type());
    EXPECT_EQ(sink.words.size(), 1u);
  }
  // The target is gone: nothing is posted and nothing crashes.
  handler.OnMessage(nullptr, Word(0xB0, 7, 2), 2000);
  handler.SetTarget(&other, 2);
  // Here the released object is the current target. The word at 3000 would otherwise be posted to
  // it and show up in the check below.
  handler.ReleaseTarget(&other);
  handler.OnMessage(nullptr, Word(0xB0, 7, 3), 3000);
  QCoreApplication::sendPostedEvents(&other, TMidiEvent::Type());
  EXPECT_TRUE(other.words.empty());
  // The channel nibble counts from 0 and the displayed channel from 1, so status 0x93 reads as
  // channel 4.
  EXPECT_EQ(handler.GetMessageName(Word(0x93, 36, 1)), QStringLiteral("Note On 36, Ch 4"));
  QString text = QStringLiteral("stale");
  // A failed lookup must also empty the caller's text, hence the stale value put in beforehand.
  EXPECT_FALSE(handler.FindAssignment(0, 0x90, 36, text));
  EXPECT_TRUE(text.isEmpty());
}

// An output port that records the words its thread sends; Send can be held closed.
class TRecordingOutput : public TMidiOutputHandler
{
public:
  TRecordingOutput() : TMidiOutputHandler(QStringLiteral("recording port")) {}
  ~TRecordingOutput() override
  {
    // The order matters. A thread held in Send could not finish, so the hold is lifted first. The
    // thread must then be stopped here and not in the base destructor, since by that time the
    // mutex, the condition and this class's Send no longer exist. The record goes last, when the
    // thread can't be using it.
    Release();
    StopSending();
    delete m_record;
    m_record = nullptr;
  }

  // Makes the port count as open without touching a MIDI service: an active record that points
  // back to this handler. No thread is started here; that is left to Queue.
  bool Open() override
  {
    m_record = new TMidiPortRecord;
    m_record->outputHandler = this;
    m_record->active = true;
    return true;
  }

  // Runs on the sending thread. The word is recorded and announced before the wait, so WaitForSent
  // can see it while the thread is still held. Waiting gives up the mutex, which lets Hold,
  // Release and Sent go on working meanwhile.
  void Send(uint32_t word) override
  {
    std::unique_lock<std::mutex> lock(mutex);
    sent.push_back(word);
    changed.notify_all();
    changed.wait(lock, [this] { return !held; });
  }

  // Only sets the flag and doesn't wait for the thread. To be sure that the thread is parked,
  // queue one more word and wait until it has been recorded.
  void Hold()
  {
    std::lock_guard<std::mutex> const lock(mutex);
    held = true;
  }
  void Release()
  {
    std::lock_guard<std::mutex> const lock(mutex);
    held = false;
    changed.notify_all();
  }
  // The count n is the total since construction, not the number of new words, which is why the
  // waits below go up from 1 to 1001, 1003 and 1004. Answers false after 20 seconds.
  bool WaitForSent(size_t n)
  {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return sent.size() >= n; });
  }
  // Returns a copy made under the lock, since the sending thread may append to the vector at any
  // moment.
  std::vector<uint32_t> Sent()
  {
    std::lock_guard<std::mutex> const lock(mutex);
    return sent;
  }

private:
  // Guards both sent and held. The one condition announces changes to either, so each waiter tests
  // its own predicate again after waking.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<uint32_t> sent;
  bool held = false;
};

// Queue is what starts the thread, and only on an open port: on a closed one the word is dropped
// on the spot and no thread appears.
TEST(MidiOutputHandler, ClosedPortDropsAndHasNoThread)
{
  TRecordingOutput output;
  uint32_t const word = Word(0xB0, 7, 1);
  output.Queue(&word, 1);
  EXPECT_FALSE(output.isRunning());
  // Opened later, it sends only what comes after: the dropped word was not kept.
  ASSERT_TRUE(output.Open());
  uint32_t const next = Word(0xB0, 8, 2);
  output.Queue(&next, 1);
  ASSERT_TRUE(output.WaitForSent(1));
  EXPECT_EQ(output.Sent(), std::vector<uint32_t>{next});
}

TEST(MidiOutputHandler, SendsInOrderAndDropsWhatFindsNoFreeMessage)
{
  TRecordingOutput output;
  ASSERT_TRUE(output.Open());
  output.Hold();
  // This word only parks the thread inside Send. Without it the thread would empty the queue while
  // it is being filled, and the pending count would be left to chance.
  uint32_t const first = Word(0x90, 1, 1);
  output.Queue(&first, 1);
  EXPECT_STREQ(output.GetName(), "MidiOutputHandler");
  // The thread sits in Send with the first word; its message is free again.
  ASSERT_TRUE(output.WaitForSent(1));
  std::vector<uint32_t> words;
  // Channel and controller number together spell out i, so all 1200 words differ and a swapped or
  // missing one is noticed. For i = 100 the channel nibble is 4, the controller 6 and the value
  // 100.
  for (int i = 0; i < 1200; ++i)
    words.push_back(Word(0xB0 | (i & 15), (i >> 4) & 127, i & 127));
  output.Queue(words.data(), int(words.size()));
  // The pool holds 1000 messages, so of the 1200 words the first 1000 wait and the last 200 are
  // dropped; Queue doesn't block until messages come free.
  EXPECT_EQ(output.GetPendingCount(), TMidiOutputHandler::kPoolSize);
  output.Release();
  // The parking word plus the 1000 from the pool.
  ASSERT_TRUE(output.WaitForSent(1001));
  std::vector<uint32_t> expected{first};
  expected.insert(expected.end(), words.begin(), words.begin() + TMidiOutputHandler::kPoolSize);
  EXPECT_EQ(output.Sent(), expected);

  // Once sent, the pool takes words again.
  TMidiMessage const again[2] = {TMidiMessage(Word(0xC0, 3, 0)), TMidiMessage(Word(0xE0, 0, 64))};
  output.Queue(again, 2);
  ASSERT_TRUE(output.WaitForSent(1003));
  std::vector<uint32_t> const sent = output.Sent();
  EXPECT_EQ(sent[1001], again[0].word);
  EXPECT_EQ(sent[1002], again[1].word);

  // Every message came back: with the thread held again, a whole pool is queued, none dropped.
  output.Hold();
  // Parks the thread a second time. It is word number 1004, after the 1001 of the first round and
  // the two sent since.
  uint32_t const held = Word(0x90, 2, 2);
  output.Queue(&held, 1);
  ASSERT_TRUE(output.WaitForSent(1004));
  output.Queue(words.data(), TMidiOutputHandler::kPoolSize);
  output.Release();
  // Had even one message failed to return to the pool, the last word would have been dropped and
  // this wait would run into its time limit.
  ASSERT_TRUE(output.WaitForSent(1004 + TMidiOutputHandler::kPoolSize));
  std::vector<uint32_t> const all = output.Sent();
  EXPECT_EQ(std::vector<uint32_t>(all.begin() + 1004, all.end()),
            std::vector<uint32_t>(words.begin(), words.begin() + TMidiOutputHandler::kPoolSize));
}

// Checks both directions of the conversion. A two-byte message leaves the upper byte zero, bytes
// after the first message are ignored (the 0x90 behind the controller), and zero is the answer for
// a system exclusive message or for data bytes without a status.
TEST(MidiPortLayer, WordsFromBytesAndBytesFromWords)
{
  unsigned char const programChange[] = {0xC5, 9};
  EXPECT_EQ(MakeMidiWord(programChange, 2), 0x09C5u);
  unsigned char const control[] = {0xB4, 7, 100, 0x90};
  EXPECT_EQ(MakeMidiWord(control, 4), Word(0xB4, 7, 100));
  unsigned char const sysex[] = {0xF0, 1, 2, 0xF7};
  EXPECT_EQ(MakeMidiWord(sysex, 4), 0u);
  unsigned char const running[] = {7, 100};
  EXPECT_EQ(MakeMidiWord(running, 2), 0u);
  unsigned char const clock[] = {0xF8};
  EXPECT_EQ(MakeMidiWord(clock, 1), 0xF8u);

  struct
  {
    uint32_t word;
    int count;
  } const rows[] = {
      {Word(0x85, 1, 2), 3}, {Word(0x95, 1, 2), 3}, {Word(0xA5, 1, 2), 3}, {Word(0xB5, 7, 99), 3},
      {Word(0xC5, 1, 0), 2}, {Word(0xD5, 1, 0), 2}, {Word(0xE5, 1, 2), 3}, {0xF8, 0},
      {Word(0xF2, 1, 2), 0}};
  // The returned count says how many bytes to send: 2 for program change and channel pressure, 3
  // for the other channel messages, 0 for system messages. The first two bytes are filled in
  // whatever the count, so a caller must go by the count and not by the buffer.
  for (auto const& row : rows)
  {
    unsigned char bytes[3];
    EXPECT_EQ(MidiWordBytes(row.word, bytes), row.count) << std::hex << row.word;
    EXPECT_EQ(bytes[0], row.word & 0xFF);
    EXPECT_EQ(bytes[1], (row.word >> 8) & 0xFF);
  }
  unsigned char bytes[3];
  MidiWordBytes(Word(0xB5, 7, 99), bytes);
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2]}), (std::vector<int>{181, 7, 99}));

  // Only a trailing pair of numbers after a space is cut off, so a name that merely contains a
  // colon stays whole. A name made up of nothing but that pair becomes empty.
  EXPECT_EQ(GetMidiEndpointDisplayName(QStringLiteral("Midi Through:Midi Through Port-0 14:0")),
            QStringLiteral("Midi Through:Midi Through Port-0"));
  EXPECT_EQ(GetMidiEndpointDisplayName(QStringLiteral("midi-peer:out")), QStringLiteral("midi-peer:out"));
  EXPECT_EQ(GetMidiEndpointDisplayName(QStringLiteral(" 20:0")), QString());
}

// Ending MIDI is final: the client is not set up again on demand, and the getters answer null
// without adding a handler to the list. The port lists start with stale entries to show that they
// are emptied even then.
TEST(MidiPortLayer, NoPortOpensOnceMidiEnded)
{
  EndMidi();
  EXPECT_FALSE(EnsureMidiClient());
  QStringList names{QStringLiteral("stale")};
  QStringList identifiers{QStringLiteral("stale")};
  ListMidiInputPorts(names, identifiers);
  EXPECT_TRUE(names.isEmpty() && identifiers.isEmpty());
  EXPECT_FALSE(GetMidiInputHandler(QStringLiteral("any"), false));
  EXPECT_FALSE(GetMidiOutputHandler(QStringLiteral("any"), false));
  EXPECT_EQ(MidiInputHandlers().GetCount(), 0);
  ChooseMidiService(EMidiService::None);
}

// Value and channel appear only if asked for and if the message has them: program change has no
// second value, and a system word shows just its status in hex. Pitch bend joins its two 7-bit
// halves, so 0 and 64 give 64 * 128 + 0 = 8192.
TEST(MidiEventNames, KindNumberValueAndChannel)
{
  struct
  {
    uint32_t word;
    bool withValue;
    bool withChannel;
    char const* name;
  } const rows[] = {{Word(0x90, 36, 1), false, true, "Note On 36, Ch 1"},
                    {Word(0x8F, 60, 0), true, true, "Note Off 60 = 0, Ch 16"},
                    {Word(0xB2, 7, 99), true, false, "Control Change 7 = 99"},
                    {Word(0xC0, 5, 0), true, true, "Program Change 5, Ch 1"},
                    {Word(0xE1, 0, 64), false, true, "Pitch Bend 8192, Ch 2"},
                    {Word(0xD0, 9, 0), false, false, "Channel Pressure 9"},
                    {Word(0xA0, 9, 3), false, false, "Aftertouch 9"},
                    {0xF8, true, true, "System F8"}};
  for (auto const& row : rows)
    EXPECT_EQ(GetMidiEventName(row.word, row.withValue, row.withChannel), QString::fromLatin1(row.name));
  // The event takes the status byte apart: 0x93 gives status 0x90 and channel 3. This channel
  // counts from 0, unlike the one in the names above.
  TMidiEvent const event(Word(0x93, 36, 100), 1234);
  EXPECT_EQ(event.type(), TMidiEvent::Type());
  EXPECT_EQ(event.GetChannel(), 3);
  EXPECT_EQ(event.GetStatus(), 0x90);
  EXPECT_EQ(event.GetData1(), 36);
  EXPECT_EQ(event.GetData2(), 100);
  EXPECT_EQ(event.GetTime(), 1234u);
}

// ---- the setting "MidiDevices" ----

QByteArray WriteSetting(void (*fill)(TTaggedOutputStream&))
{
  // The parameter fill is a plain function pointer, so it takes WriteMidiDevicesSetting itself or
  // a lambda without captures. An empty lambda gives a well-formed setting with no entries.
  TTaggedOutputStream out(EXmlMode, "MidiDevices", EAutoDeleteItems);
  fill(out);
  return out.GetAsByteArray();
}

void ReadSetting(QByteArray const& bytes)
{
  // The checksum is verified, so the bytes have to come from WriteSetting. The result goes to the
  // globals g_midiPortSettings and g_midiPortsScanned, which keep it after the test.
  TTaggedInputStream in(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  ReadMidiDevicesSetting(in);
}

// Keys and names count from 1 but list positions from 0, so slot 0 has the key
// "midiControlDevice1" and MakeMidiPortSettingKey(2) leads to the third slot. Keys are compared
// whole: the bare prefix finds nothing.
TEST(MidiDevicesSetting, EmptySettingMakesTenSlotsAndScansOnce)
{
  ReadSetting(WriteSetting([](TTaggedOutputStream&) {}));
  ASSERT_EQ(g_midiPortSettings.size(), 10);
  for (int i = 0; i < 10; ++i)
  {
    TMidiPortSetting const& slot = g_midiPortSettings[i];
    EXPECT_STREQ(slot.key.c_str(), QByteArray("midiControlDevice" + QByteArray::number(i + 1)).constData());
    EXPECT_EQ(slot.name, QStringLiteral("MIDI Control Device #%1").arg(i + 1));
    EXPECT_EQ(slot.usage, 1);
    EXPECT_TRUE(slot.inputPort.isEmpty());
    EXPECT_FALSE(slot.active);
  }
  EXPECT_TRUE(g_midiPortsScanned);
  EXPECT_EQ(FindMidiPortSetting(MakeMidiPortSettingKey(2)), &g_midiPortSettings[2]);
  EXPECT_EQ(FindMidiPortSetting(TString<char>("midiControlDevice")), nullptr);
}

TEST(MidiDevicesSetting, WrittenSlotsReadBackAndAreNotScannedAgain)
{
  ReadSetting(WriteSetting([](TTaggedOutputStream&) {}));
  // Three slots instead of ten, to show that a stored list keeps its own length and isn't filled
  // up with defaults.
  g_midiPortSettings = g_midiPortSettings.mid(0, 3);
  g_midiPortSettings[1].inputPort = QStringLiteral("Desk:in");
  g_midiPortSettings[1].outputPort = QStringLiteral("Desk:out");
  g_midiPortSettings[1].active = true;
  g_midiPortSettings[2].name = QStringLiteral("Mein Pult \u00e4");
  g_midiPortSettings[2].usage = 0;
  QList<TMidiPortSetting> const written = g_midiPortSettings;
  QByteArray const bytes = WriteSetting(&WriteMidiDevicesSetting);
  EXPECT_TRUE(bytes.contains("MidiInPortsScannedOnce1002"));
  // Both globals are wiped, so whatever is found after reading can only come from the bytes.
  g_midiPortSettings.clear();
  g_midiPortsScanned = false;
  ReadSetting(bytes);
  ASSERT_EQ(g_midiPortSettings.size(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_STREQ(g_midiPortSettings[i].key.c_str(), written[i].key.c_str());
    EXPECT_EQ(g_midiPortSettings[i].name, written[i].name);
    EXPECT_EQ(g_midiPortSettings[i].usage, written[i].usage);
    // The scan would have cleared the input ports that are not known controllers.
    EXPECT_EQ(g_midiPortSettings[i].inputPort, written[i].inputPort);
    EXPECT_EQ(g_midiPortSettings[i].outputPort, written[i].outputPort);
    EXPECT_EQ(g_midiPortSettings[i].active, written[i].active);
  }
}

TEST(MidiDevicesSetting, ReadingStopsAtTheFirstMissingSlot)
{
  ReadSetting(WriteSetting(
      [](TTaggedOutputStream& out)
      {
        TTaggedOutputStream::TScopedGroup const list(out, "MidiDev");
        out.SetValue(5, "Siz");
        // The list announces five slots but leaves out number 2. Reading ends at that gap, so slot
        // 3 is never reached although it was written, and two slots remain.
        for (int i : {0, 1, 3})
        {
          TTaggedOutputStream::TScopedGroup const slot(out, "E", i);
          out.SetValue(QByteArray("k" + QByteArray::number(i)).constData(), "key");
          out.SetValue(1, "usa");
        }
        out.SetValue(true, "MidiInPortsScannedOnce1002");
      }));
  ASSERT_EQ(g_midiPortSettings.size(), 2);
  EXPECT_STREQ(g_midiPortSettings[1].key.c_str(), "k1");
}

// A setting of the older form holds one port name and one switch, which go to the first slot. With
// no slot list the scanned flag is ignored, so the scan runs and clears the port name, as no known
// controller matches it. The switch survives that.
TEST(MidiDevicesSetting, OlderSinglePortKeepsItsStateWithoutAKnownController)
{
  ReadSetting(WriteSetting(
      [](TTaggedOutputStream& out)
      {
        out.SetValue(QStringLiteral("Old Keyboard"), "midiPort");
        out.SetValue(true, "Enabled");
        // Without a slot list the flag does not count.
        out.SetValue(true, "MidiInPortsScannedOnce1002");
      }));
  ASSERT_EQ(g_midiPortSettings.size(), 10);
  EXPECT_TRUE(g_midiPortSettings[0].inputPort.isEmpty());
  EXPECT_TRUE(g_midiPortSettings[0].active);
  EXPECT_FALSE(g_midiPortSettings[1].active);
  EXPECT_TRUE(g_midiPortsScanned);
}
} // namespace

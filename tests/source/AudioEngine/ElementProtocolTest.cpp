/*
 * Sends numbered opcodes to a recording element through its TPlugin handle and checks the answers,
 * the records written back and the log of operations that reached the element. The table kCases
 * holds whole sequences: every case gets a new element, and its steps build on the open, started
 * or bypassed state left by the steps before. The separate tests cover failures during an open,
 * requests from the element to its queue, copies and destruction of handles, and the notices an
 * editor receives. Requests to the queue go either to RecordingQueue, which keeps its data in
 * globals shared between tests, or to a real TAudioQueue.
 */
#include "AllocationHooks.h"
#include "RecordingElement.h"
#include "core/runtime/MessageCapture.h"
#include "source/AudioEngine/TAudioQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace
{
using TLog = std::vector<std::string>;

// One Dispatch call and its expected answer. The record serves as input and output, since opcodes
// such as 3, 5 and 28 write their result back into it.
struct TStep
{
  int opcode;
  int value;
  // Handed as ptr when not empty; compared afterwards with after when that is not empty.
  std::vector<int> record;
  int result;
  std::vector<int> after = {};
};

struct TCase
{
  char const* name;
  TRecordingConfig config;
  std::vector<TStep> steps;
  // The complete expected log, compared entry by entry. An operation that must not run is tested
  // by its absence: the second start in the first case answers 0 and adds no entry.
  TLog log;
};

// Starts from the default configuration so that a case names only what differs. A lambda passed
// here must not capture, or it would not convert to the function pointer.
TRecordingConfig Config(void (*change)(TRecordingConfig&))
{
  TRecordingConfig config;
  change(config);
  return config;
}

// These must stay above kCases: objects at namespace scope in one file are initialised from top to
// bottom, and the cases copy these vectors while they are built.
std::vector<int> const kStereo = {44100, 2, 0, 16};
std::vector<int> const kStereo48 = {48000, 2, 0, 16};

// Opcode 3 opens, 6 starts, 7 stops, 4 closes, 5 changes the format, 31 sets the bypass, 8 asks
// for the delay and 33 for the last error. Closing reads the parameters at index -2 before Remove,
// and before Stop if the element is still processing. An accepted format change goes through that
// same close, then inserts and, if it was running, starts again.
std::vector<TCase> const kCases = {
    {"open, start, stop and close",
     {},
     {{3, 0, kStereo, 0, kStereo}, {6, 0, {}, 0}, {6, 0, {}, 0}, {7, 0, {}, 0}, {4, 0, {}, 0}, {4, 0, {}, 0}},
     {"Insert 44100 2 0 16", "Start null 0", "Stop", "GetOpcodes -2", "Remove"}},
    {"an open that ends with 1006 still completes",
     Config([](TRecordingConfig& c) { c.insertResult = 1006; }),
     {{3, 0, kStereo, 1006, kStereo}, {33, 0, {}, 1006}, {4, 0, {}, 0}},
     {"Insert 44100 2 0 16", "GetOpcodes -2", "Remove"}},
    {"a refused open leaves the element closed",
     Config([](TRecordingConfig& c) { c.insertResult = 1001; }),
     {{3, 0, kStereo, 1001}, {4, 0, {}, 0}},
     {"Insert 44100 2 0 16"}},
    {"the element's output format goes to the next element",
     Config([](TRecordingConfig& c) { c.outputChannels = 2; }),
     {{3, 0, {44100, 1, 5, 16}, 0, {44100, 2, 0, 16}},
      {10, 0, {}, 1},
      {11, 0, {}, 2},
      {12, 0, {}, 44100},
      {68, 0, {}, 16}},
     {"Insert 44100 1 5 16"}},
    {"closing a processing element stops it first",
     {},
     {{3, 0, kStereo, 0}, {6, 0, {}, 0}, {4, 0, {}, 0}},
     {"Insert 44100 2 0 16", "Start null 0", "GetOpcodes -2", "Stop", "Remove"}},
    {"an unchanged format answers the last error and the output format",
     Config(
         [](TRecordingConfig& c)
         {
           // The open completes with 1006, which stays stored as the last error. Repeating the
           // format therefore answers 1006 again without a second Insert, even though the third
           // value went from 0 to 9.
           c.insertResult = 1006;
           // With one channel in and two out, the record shows that opcode 5 hands back the output
           // format even when nothing changed.
           c.outputChannels = 2;
         }),
     {{3, 0, {44100, 1, 0, 16}, 1006}, {5, 0, {44100, 1, 9, 16}, 1006, {44100, 2, 0, 16}}},
     {"Insert 44100 1 0 16"}},
    {"an accepted format change reopens and restarts",
     {},
     {{3, 0, kStereo, 0}, {6, 0, {}, 0}, {5, 0, kStereo48, 0, kStereo48}},
     {"Insert 44100 2 0 16", "Start null 0", "FormatChange 2 2 48000 16", "GetOpcodes -2", "Stop", "Remove",
      "Insert 48000 2 0 16", "Start null 0"}},
    {"a refused format change bypasses a processor",
     Config([](TRecordingConfig& c) { c.formatChangeResult = 1001; }),
     {{3, 0, kStereo, 0}, {5, 0, kStereo48, 1001}, {8, 0, {}, 0}, {31, 0, {}, 1}, {8, 0, {}, 0}},
     {"Insert 44100 2 0 16", "FormatChange 2 2 48000 16", "Stop", "GetDelay"}},
    {"a reader that refuses a format stays active",
     Config(
         [](TRecordingConfig& c)
         {
           // The processor in the case before answers delay 0 after its refusal until bypass is
           // switched off. This kind also answers 1001, but its GetDelay is still reached at once.
           c.kind = 2;
           c.formatChangeResult = 1001;
         }),
     {{3, 0, kStereo, 0}, {5, 0, kStereo48, 1001}, {8, 0, {}, 0}},
     {"Insert 44100 2 0 16", "FormatChange 2 2 48000 16", "GetDelay"}},
    {"a kind-4 element that refuses is reopened and restarted",
     Config(
         [](TRecordingConfig& c)
         {
           // For this kind a refusal does not stand: opcode 5 answers 0, and the element is
           // closed, inserted at 48000 and started again as if it had accepted.
           c.kind = 4;
           c.formatChangeResult = 1001;
         }),
     {{3, 0, kStereo, 0}, {6, 0, {}, 0}, {5, 0, kStereo48, 0}, {8, 0, {}, 0}},
     {"Insert 44100 2 0 16", "Start null 0", "FormatChange 2 2 48000 16", "GetOpcodes -2", "Stop", "Remove",
      "Insert 48000 2 0 16", "Start null 0", "GetDelay"}},
    {"bypass 0 on an active processing element restarts it",
     {},
     {{3, 0, kStereo, 0}, {6, 0, {}, 0}, {31, 0, {}, 0}},
     {"Insert 44100 2 0 16", "Start null 0", "Stop", "Start null 0"}},
    {"a bypassed element answers no delay, latency or end of pass",
     Config([](TRecordingConfig& c) { c.delay = 12; }),
     {{3, 0, kStereo, 0},
      {6, 0, {}, 0},
      {31, 1, {}, 0},
      {8, 0, {}, 0},
      {71, 0, {}, 0},
      {72, 1, {}, 0},
      {9, 64, {}, 1},
      {5, 0, kStereo48, 0, kStereo48},
      {31, 0, {}, 1},
      {8, 0, {}, 12},
      {71, 0, {}, 12}},
     {"Insert 44100 2 0 16", "Start null 0", "Stop", "Start null 0", "GetDelay", "GetDelay"}},
    {"a start while bypassed skips the element",
     {},
     {{3, 0, kStereo, 0}, {31, 1, {}, 0}, {6, 0, {}, 0}, {7, 0, {}, 0}},
     {"Insert 44100 2 0 16"}},
    {"a failed start leaves the element stopped",
     Config([](TRecordingConfig& c) { c.startResult = 1003; }),
     {{3, 0, kStereo, 0}, {6, 0, {}, 1003}, {33, 0, {}, 1003}, {7, 0, {}, 0}},
     {"Insert 44100 2 0 16", "Start null 0"}},
    {"a failed stop is stored and answered",
     Config([](TRecordingConfig& c) { c.stopResult = 1000; }),
     {{3, 0, kStereo, 0}, {6, 0, {}, 0}, {7, 0, {}, 1000}, {33, 0, {}, 1000}, {7, 0, {}, 0}},
     {"Insert 44100 2 0 16", "Start null 0", "Stop"}},
    {"context values call their operations only when they change",
     {},
     {{27, 0, {0, 0, 0, 3}, 1},
      {27, 0, {1, 1, 5, 0}, 1},
      {28, 0, {9, 9, 9, 9}, 1, {1, 1, 5, 0}},
      {27, 0, {1, 0, 5, 0}, 1}},
     {"SoftBypass 1", "Mute 1", "Value2 5", "ChannelProcessing 0", "Mute 0"}},
    {"a format change away from stereo resets the channel processing",
     {},
     {{3, 0, kStereo, 0}, {5, 0, {44100, 1, 0, 16}, 0}, {28, 0, {9, 9, 9, 9}, 1, {0, 0, 0, 0}}},
     {"Insert 44100 2 0 16", "FormatChange 1 2 44100 16", "GetOpcodes -2", "Remove", "Insert 44100 1 0 16"}},
    {"queries and pass hooks",
     {},
     {{3, 0, kStereo, 0},
      {36, 4, {}, 1},
      {37, 0, {}, 0},
      {69, 0, {}, 0},
      {72, 1, {}, 5},
      {33, 0, {}, 5},
      {35, 8, {0, 0}, 1},
      {35, 7, {0, 0}, 0},
      {29, 3, {}, 0},
      {32, 0, {}, 0},
      {66, 1, {}, 1},
      {67, 0, {}, 1}},
     {"Insert 44100 2 0 16", "EndOfPass 1"}},
    {"opcodes the base does not handle reach OnCustomOpcode",
     {},
     {{0, 1, {}, 77},
      {1, 0, {}, 77},
      {34, 0, {}, 77},
      {38, 0, {}, 77},
      {63, 0, {}, 77},
      {70, 0, {}, 77},
      {256, 3, {}, 77}},
     {"Custom 0 1", "Custom 1 0", "Custom 34 0", "Custom 38 0", "Custom 63 0", "Custom 70 0",
      "Custom 256 3"}},
    {"tap switches answer the previous state and respect locks",
     {},
     {{3, 0, kStereo, 0},
      {17, 1, {}, 0},
      {18, 0, {}, -1},
      {17, 0, {}, -1},
      {23, 0, {}, 0},
      {23, 1, {}, 1},
      {24, 0, {}, 1},
      {24, 0, {}, 0},
      {19, 0, {}, 0},
      {19, 0, {}, 1},
      {19, 1, {}, 1},
      {20, 0, {}, -1},
      {20, 0, {}, -1},
      {25, 0, {}, 0},
      {26, 0, {}, 1},
      {26, 0, {}, 0}},
     {"Insert 44100 2 0 16"}},
    {"delay compensation reaches the element unless bypassed",
     {},
     {{3, 0, kStereo, 0}, {9, 100, {}, 1}, {31, 1, {}, 0}, {9, 50, {}, 1}},
     {"Insert 44100 2 0 16", "DelayCompensation 100"}},
};

class ElementProtocolTest : public testing::TestWithParam<TCase>
{
};
} // namespace

TEST_P(ElementProtocolTest, OpcodeSequence)
{
  TCase const& c = GetParam();
  TRecordingElement element(c.config);
  for (size_t i = 0; i < c.steps.size(); ++i)
  {
    // A copy, because Dispatch may write into the record while the table is shared and const.
    TStep step = c.steps[i];
    // An opcode without a record must get a null pointer, and data() of an empty vector is not
    // guaranteed to be null.
    void* ptr = step.record.empty() ? nullptr : step.record.data();
    EXPECT_EQ(element.handle.Dispatch(step.opcode, ptr, step.value), step.result)
        << "step " << i << " opcode " << step.opcode;
    if (!step.after.empty())
    {
      EXPECT_EQ(step.record, step.after) << "step " << i << " opcode " << step.opcode;
    }
  }
  // Compared once after the last step. A wrong answer earlier does not end the loop, so later
  // messages may only follow from the first failed step.
  EXPECT_EQ(element.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ElementProtocolTest, testing::ValuesIn(kCases),
                         [](testing::TestParamInfo<TCase> const& info)
                         {
                           std::string name;
                           // GoogleTest rejects spaces and punctuation in parameter names, so only
                           // letters and digits stay: "open, start, stop and close" becomes
                           // openstartstopandclose. Case names must still differ after this. The
                           // cast is needed because isalnum is undefined for negative values.
                           for (char const* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p)))
                               name += *p;
                           return name;
                         });

TEST(ElementBaseTest, AnExceptionInOnInsertElementAnswers1017WithATrace)
{
  // Created before the open so that it is in place when the exception is traced.
  TMessageCapture capture;
  TRecordingConfig config;
  config.throwOnInsert = true;
  TRecordingElement element(config);
  int format[4] = {44100, 2, 0, 16};
  EXPECT_EQ(element.handle.Dispatch(3, format), 1017);
  EXPECT_EQ(element.IsOpen(), 0);
  EXPECT_EQ(element.handle.Dispatch(33), 1017);
  bool traced = false;
  // The text is matched up to the opening of the line number and then by method name, so moving
  // code within the traced source does not break the test.
  for (QString const& text : capture.Texts())
    traced |= text.startsWith("!!! Error : source/AudioEngine/ae_AbstractElement (line ") &&
              text.contains("TAbstractAudioQueueElement::Open");
  EXPECT_TRUE(traced);
}

TEST(ElementBaseTest, TapArraysThatCannotBeAllocatedAnswer2022)
{
  TRecordingConfig config;
  config.failAllocationsAfterInsert = true;
  TRecordingElement element(config);
  int format[4] = {44100, 2, 0, 16};
  int const result = element.handle.Dispatch(3, format);
  // Cleared before the first expectation, because GoogleTest itself allocates when it reports a
  // failure. For the same reason the answer is kept in a variable first.
  t_failAllocations = false;
  EXPECT_EQ(result, 2022);
  EXPECT_EQ(element.IsOpen(), 0);
  // Nothing was sized, so the levels read as zeros.
  float peaks[2] = {5.0f, 5.0f};
  // The read still answers 1 on the closed element. The starting values of 5 show that the zeros
  // were really written.
  EXPECT_EQ(element.handle.Dispatch(21, peaks, 2), 1);
  EXPECT_EQ(peaks[1], 0.0f);
}

TEST(ElementBaseTest, ReservedOperationsAndRateRatio)
{
  TRecordingElement element;
  EXPECT_EQ(element.ReservedOperationA(), -1015);
  EXPECT_EQ(element.ReservedOperationB(), -1016);
  double ratio = 0.0;
  EXPECT_EQ(element.handle.Dispatch(30, &ratio), 1);
  EXPECT_EQ(ratio, 1.0);
  // The ratio pointer is optional: null gives the same answer and nothing is written.
  EXPECT_EQ(element.handle.Dispatch(30, nullptr), 1);
}

namespace
{
struct TQueueCall
{
  void* userData;
  TPlugin* caller;
  int opcode;
  void* ptr;
  int value;
  void* extra;
};

// Globals, because the callback is a plain function. A test that counts calls clears the list
// first, and one that changes the kind must set it back to 1.
std::vector<TQueueCall> g_queueCalls;
intptr_t g_queueKind = 1;
TPushedSamples g_lastPushed;
TAudioQueueContext g_queueContext;

// Stands in for a queue. Most opcodes answer 1000 plus their number, so 7 gives 1007 and an answer
// mixed up with another opcode's is noticed. Opcode 1 answers the kind, and opcode 15 answers 1
// and passes the context through ptr.
intptr_t RecordingQueue(void* userData, TPlugin* caller, int opcode, void* ptr, int value, void* extra)
{
  g_queueCalls.push_back({userData, caller, opcode, ptr, value, extra});
  if (opcode == 1)
    return g_queueKind;
  // The record is copied here, so the test can look at it after the push has returned.
  if (opcode == 4)
    g_lastPushed = *static_cast<TPushedSamples*>(ptr);
  // As the queue does: the context's address goes through ptr, the answer is 1.
  if (opcode == 15)
  {
    if (ptr)
      *static_cast<TAudioQueueContext**>(ptr) = &g_queueContext;
    return 1;
  }
  return 1000 + opcode;
}
} // namespace

TEST(ElementBaseTest, QueueCallbackCarriesEveryOpcodeWithTheElementsHandle)
{
  g_queueCalls.clear();
  int queue = 0;
  TRecordingElement element({}, &RecordingQueue, &queue);
  // Opcode 4 reads its pointer as a pushed-samples record.
  TPushedSamples extra;
  for (int opcode = 1; opcode <= 18; ++opcode)
  {
    // Values are twice the opcode, so opcode 5 carries 10 and swapped arguments would show up in
    // the loop below.
    intptr_t const expected = opcode == 1 ? g_queueKind : opcode == 15 ? 1 : 1000 + opcode;
    EXPECT_EQ(element.Call(opcode, &extra, opcode * 2, &queue), expected);
  }
  // An assertion that ends the test, since the loop below indexes 18 entries.
  ASSERT_EQ(g_queueCalls.size(), 18u);
  for (int i = 0; i < 18; ++i)
  {
    TQueueCall const& call = g_queueCalls[static_cast<size_t>(i)];
    EXPECT_EQ(call.userData, &queue);
    EXPECT_EQ(call.caller, &element.handle);
    EXPECT_EQ(call.opcode, i + 1);
    EXPECT_EQ(call.value, (i + 1) * 2);
    EXPECT_EQ(call.ptr, &extra);
    EXPECT_EQ(call.extra, &queue);
  }

  g_queueKind = 1;
  EXPECT_FALSE(element.Offline());
  // The answer follows the changed global at once, so Offline asks the queue again instead of
  // keeping an earlier reply.
  g_queueKind = 2;
  EXPECT_TRUE(element.Offline());
  g_queueKind = 1;

  float left[4] = {};
  float* channels[1] = {left};
  EXPECT_EQ(element.Push(channels, 4, 1, true), 1004);
  // The record holds the caller's own channel pointer, so the samples are not copied on their way
  // to the queue.
  EXPECT_EQ(g_lastPushed.channels, channels);
  EXPECT_EQ(g_lastPushed.frames, 4);
  EXPECT_EQ(g_lastPushed.channelCount, 1);
  EXPECT_EQ(g_lastPushed.source, &element.handle);
  EXPECT_TRUE(g_lastPushed.final);

  // Without a callback every request answers 0.
  TRecordingElement alone;
  EXPECT_EQ(alone.Call(7, nullptr, 0, nullptr), 0);
  EXPECT_FALSE(alone.Offline());
}

TEST(ElementBaseTest, RestartsGetTheContextTheQueueWritesThroughTheCallback)
{
  TQueueDescription description;
  description.kind = EQueueOffline;
  TAudioQueue queue(0, "Context Queue", description);
  TAudioQueueContext* expected = nullptr;
  // Asks the queue directly for its context address, which the restarted elements must later
  // receive.
  ASSERT_EQ(1, TAudioQueue::Callback(&queue, nullptr, 15, &expected, 0, nullptr));
  ASSERT_NE(nullptr, expected);

  // Two routes lead to a restart: an accepted format change, and bypass 0 on an element that is
  // already active.
  for (bool const formatChange : {true, false})
  {
    TRecordingElement element({}, &TAudioQueue::Callback, &queue);
    int format[4] = {44100, 2, 0, 16};
    ASSERT_EQ(element.handle.Dispatch(3, format), 0);
    ASSERT_EQ(element.handle.Dispatch(6, nullptr, 4), 0);
    // The first start passed a null context and the value 4. Clearing the field and the log makes
    // sure that what is found afterwards comes from the restart, which passes the queue's context
    // and the value 0.
    element.startContext = nullptr;
    element.log.clear();
    if (formatChange)
    {
      int changed[4] = {48000, 2, 0, 16};
      EXPECT_EQ(element.handle.Dispatch(5, changed), 0);
      EXPECT_EQ("Start context 0", element.log.back());
    }
    else
    {
      // Bypass switched off on a running element.
      EXPECT_EQ(element.handle.Dispatch(31, nullptr, 0), 0);
      EXPECT_EQ(element.log, TLog({"Stop", "Start context 0"}));
    }
    EXPECT_EQ(expected, element.startContext) << formatChange;
  }
}

TEST(PluginHandleTest, EmptyHandleAnswersZeroAndDestroyDeletes)
{
  TPlugin empty;
  for (int opcode : {2, 3, 4, 6, 33, 100})
    EXPECT_EQ(empty.Dispatch(opcode), 0) << opcode;

  bool destroyed = false;
  // Allocated with new because opcode 2 deletes the element, and with it the handle embedded in
  // it. The pointer must not be used after that call.
  auto* element = new TRecordingElement({}, nullptr, nullptr, &destroyed);
  EXPECT_EQ(element->handle.Dispatch(2), 1);
  EXPECT_TRUE(destroyed);

  // Through a copy: the element goes and the copy becomes empty.
  destroyed = false;
  element = new TRecordingElement({}, nullptr, nullptr, &destroyed);
  TPlugin copy(element->handle);
  EXPECT_EQ(copy.element, element);
  EXPECT_EQ(copy.Dispatch(2), 1);
  EXPECT_TRUE(destroyed);
  // The copy outlives the element, so its pointer has to be cleared; later opcodes then answer 0
  // as on an empty handle.
  EXPECT_EQ(copy.element, nullptr);
  EXPECT_EQ(copy.Dispatch(33), 0);
}

TEST(PluginHandleTest, CopiesCloneTheParameterBlock)
{
  TRecordingElement element;
  int format[4] = {44100, 2, 0, 16};
  ASSERT_EQ(element.handle.Dispatch(3, format), 0);
  // An open element's handle points to the element's own block, whereas each copy gets a clone
  // that it owns.
  ASSERT_EQ(element.handle.params, element.ownBlock.GetRef());
  element.ownBlock.values[0] = 0.125;
  element.handle.bypass = 1;
  element.handle.keepEditorOnClose = true;
  element.handle.label = "label";

  TPlugin copy(element.handle);
  EXPECT_TRUE(copy.ownsParams);
  ASSERT_NE(copy.params, nullptr);
  EXPECT_NE(copy.params, element.handle.params);
  EXPECT_EQ(static_cast<TTestOpcodes*>(copy.params->opcodes)->values[0], 0.125);
  EXPECT_EQ(copy.bypass.load(), 1);
  EXPECT_TRUE(copy.keepEditorOnClose);
  EXPECT_EQ(copy.label, QString("label"));
  EXPECT_EQ(copy.ref.GetKey(), element.handle.ref.GetKey());

  TPlugin assigned;
  assigned = copy;
  EXPECT_TRUE(assigned.ownsParams);
  // Assignment clones once more. If two owning handles shared one block, both would release it.
  EXPECT_NE(assigned.params, copy.params);
  assigned = TPlugin();
  EXPECT_EQ(assigned.params, nullptr);
  EXPECT_FALSE(assigned.ownsParams);
}

TEST(PluginHandleTest, ParameterOpcodesSetTheTargetIndex)
{
  TRecordingElement element;
  TTestOpcodes block;
  EXPECT_EQ(element.handle.Dispatch(13, block.GetRef(), 2), 1);
  EXPECT_EQ(element.handle.Dispatch(14, block.GetRef(), 1), 1);
  EXPECT_EQ(element.handle.Dispatch(64, block.GetRef(), -2), 0);
  // A null block is answered with 0 and does not reach the element, so four calls leave three log
  // entries.
  EXPECT_EQ(element.handle.Dispatch(64, nullptr, -2), 0);
  EXPECT_EQ(element.log, TLog({"GetOpcodes 2", "SetOpcodes 1", "GetOpcodes -2"}));
  EXPECT_EQ(block.targetIndex, -2);
}

TEST(EditorObserverTest, TheElementTellsItsEditorInOrder)
{
  TLog uiLog;
  TRecordingElement element;
  // Allocated with new because the editor is deleted when it closes. The log is declared before it
  // and outlives it, since the deletion is recorded there too.
  auto* ui = new TRecordingUi(&uiLog);
  // The link has two directions: SetElement gives the editor its handle, and opcode 65 makes the
  // editor the handle's observer.
  ui->SetElement(&element.handle);
  EXPECT_EQ(element.handle.Dispatch(65, ui), 1);
  EXPECT_EQ(element.handle.observer.data(), ui);

  int format[4] = {44100, 2, 0, 16};
  ASSERT_EQ(element.handle.Dispatch(3, format), 0);
  ASSERT_EQ(element.handle.Dispatch(6), 0);
  int mono[4] = {44100, 1, 0, 16};
  ASSERT_EQ(element.handle.Dispatch(5, mono), 0);
  TTestOpcodes block;
  EXPECT_EQ(element.handle.Dispatch(64, block.GetRef(), 1), 0);
  // Only the fourth value differs from the stored context, so the editor hears of the channel
  // processing alone.
  int context[4] = {0, 0, 0, 2};
  element.handle.Dispatch(27, context);
  ASSERT_EQ(element.handle.Dispatch(7), 0);
  EXPECT_EQ(uiLog, TLog({"ui started", "ui stopped", "ui format 44100 1 16", "ui started", "ui parameters 1",
                         "ui channel processing", "ui stopped"}));
  EXPECT_EQ(ui->GetChannelCount(), 1);

  // Opcode 2 closes the editor unless the holder keeps it.
  element.handle.keepEditorOnClose = true;
  // Sent to the element's Dispatcher and not to the handle, whose opcode 2 would delete this
  // element although it lives on the stack.
  EXPECT_EQ(element.Dispatcher(2, nullptr, 0, nullptr), 1);
  EXPECT_EQ(element.handle.closing.load(), 0);
  element.handle.keepEditorOnClose = false;
  // QPointer turns null when its object is deleted, so the deletion can be checked without
  // touching freed memory.
  QPointer<TPluginUi> alive(ui);
  EXPECT_EQ(element.Dispatcher(2, nullptr, 0, nullptr), 1);
  EXPECT_EQ(element.handle.closing.load(), 1);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(uiLog.back(), "ui deleted");

  // Without an editor opcode 64 reads the element itself.
  element.log.clear();
  EXPECT_EQ(element.handle.Dispatch(64, block.GetRef(), 0), 0);
  EXPECT_EQ(element.log, TLog({"GetOpcodes 0"}));
}

TEST(EditorObserverTest, AHandleThatGoesAwayClearsTheEditorsBackReference)
{
  TLog uiLog;
  // Declared outside the inner block so that the editor outlives the element and its back
  // reference can be read afterwards.
  TRecordingUi ui(&uiLog);
  {
    TRecordingElement element;
    ui.SetElement(&element.handle);
    element.handle.Dispatch(65, &ui);
    TPlugin copy(element.handle);
    // A copy going away leaves the reference to the embedded handle alone.
    copy = TPlugin();
    EXPECT_EQ(ui.GetPlugin(), &element.handle);
  }
  EXPECT_EQ(ui.GetPlugin(), nullptr);
}

TEST(EditorObserverTest, AChannelChangeRefreshesTheDisplayOnTheMainThread)
{
  TLog uiLog;
  TRecordingUi ui(&uiLog);
  ui.SetFormat(48000, 2, 16);
  // A first format with two channels does not count as a channel change; the switch to one channel
  // below does, and is handled within the call on this thread.
  EXPECT_EQ(ui.channelChangeThread, nullptr);
  ui.SetFormat(48000, 1, 0);
  EXPECT_EQ(ui.channelChangeThread, QThread::currentThread());

  ui.channelChangeThread = nullptr;
  // Joining first makes the new format readable here without a race. The values are already set,
  // but the display refresh waits until processEvents runs it on the main thread.
  std::thread([&ui] { ui.SetFormat(44100, 6, 0); }).join();
  EXPECT_EQ(ui.GetChannelCount(), 6);
  EXPECT_EQ(ui.GetSampleRate(), 44100);
  EXPECT_EQ(ui.channelChangeThread, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui.channelChangeThread, QThread::currentThread());
}

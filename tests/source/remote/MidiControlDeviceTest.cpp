/*
 * Checks how MIDI words become control reports and how control values become MIDI words again.
 * Tables feed words through a device's parser, convert values in both directions and compare the
 * exact words encoded. Later tests send feedback through an output handler that records it, then
 * add, dispatch to, reload and start devices through the global manager. That manager, the port
 * handler lists and the port settings are shared by the whole process, so tests that change them
 * put them back or clear them before ending. A config home is set up before a device is built and
 * outlives it.
 */
#include "source/remote/TMidiControlDevice.h"

#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TControllableParameter.h"
#include "platform/ambrel/TMidiEvent.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/RemoteControl.h"
#include "source/remote/TRemoteControlManager.h"
#include "tests/support/TScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Packs the status into the low byte, the first data byte above it and the second above that:
// W(0xB0, 7, 100) is 0x6407B0. Nothing is masked here, so an argument above 255 would spill into
// the next byte.
uint32_t W(int status, int d1, int d2)
{
  return uint32_t(status) | (uint32_t(d1) << 8) | (uint32_t(d2) << 16);
}

// A control as the cases write it.
struct TControlRow
{
  char const* name;
  int status;
  // What the number means depends on addressEncoding. With 0 it is a note or controller, or two
  // controllers as first * 256 + second for a 14-bit pair. With 1 the NRPN number sits above bit
  // 16 and the data controller below, with 2 it is region << 8 | switch, and with 4 it is the
  // "off" controller << 8 | switch.
  int addr;
  int addressEncoding = 0;
  int minValue = 0;
  int maxValue = 127;
  int channel = 0;
  uint32_t conditions = 0;
};

// Leaves both port names empty. Tests that need a port fill in inputPort or outputPort afterwards.
// The slot counts as used and active, which StartRemoteControlSupport requires before it adds a
// device.
TMidiPortSetting Setting(char const* key)
{
  TMidiPortSetting setting;
  setting.key = TString<char>(key);
  setting.usage = 1;
  setting.active = true;
  return setting;
}

// A device of its own with the given controls, never listed: events of its controls are only
// queued, and the queue is drained after each message.
class TParserDevice
{
public:
  explicit TParserDevice(std::vector<TControlRow> const& rows) : device(Setting("midiControlDeviceParser"))
  {
    TMidiDeviceMap map;
    for (TControlRow const& row : rows)
    {
      auto* const germ = new TMidiControl::TGerm();
      germ->name = QString::fromLatin1(row.name);
      germ->conditions = row.conditions;
      // Sender is the direction from the hardware to the program, so these controls report what
      // the parser matches. Feedback to the hardware depends on the receiver flag instead.
      germ->sender = true;
      germ->midi.status = row.status;
      germ->midi.addr = row.addr;
      germ->midi.addressEncoding = row.addressEncoding;
      germ->midi.minValue = row.minValue;
      germ->midi.maxValue = row.maxValue;
      germ->midi.channel = row.channel;
      map.germs.Append(germ);
    }
    device.ApplyMap(map);
  }

  // "Name v 5" (value) or "Name s -1" (step) for each report of the word, and whether it was
  // consumed ("-" when not).
  std::string Feed(uint32_t word)
  {
    // Leftovers in the global queue would otherwise be counted as answers to this word.
    g_remoteControlManager.ProcessPendingEvents();
    bool const consumed = device.GetInputState().HandleMessage(word, 1000);
    std::string result;
    for (TRemoteControl::TEvent const& event : g_remoteControlManager.CopyPendingEvents())
    {
      // An event carries only the control's id, so the name is found by walking this device's
      // controls. An id that belongs to none of them shows as "?".
      TRemoteControl const* control = nullptr;
      for (TRemoteControl* c = device.GetFirstControl(); c; c = device.GetNextControl(c))
        if (c->GetId() == event.controlId)
          control = c;
      if (!result.empty())
        result += "; ";
      result += (control ? control->GetName().toStdString() : std::string("?")) +
                (event.relative ? " s " : " v ") + std::to_string(event.values[0]);
    }
    g_remoteControlManager.ProcessPendingEvents();
    // Three outcomes stay distinct: "-" is neither consumed nor reported, an empty string is
    // consumed without a report, and the suffix marks a report whose word was not consumed.
    if (!consumed)
      result = result.empty() ? "-" : result + " (not consumed)";
    return result;
  }

  // Public because tests also remove controls, look them up and read the input state directly.
  TMidiControlDevice device;
};

// The words of one case go to the same device in order, so a later answer may depend on an earlier
// word.
struct TParserCase
{
  char const* name;
  std::vector<TControlRow> controls;
  std::vector<uint32_t> words;
  // One answer of Feed per word.
  std::vector<std::string> expected;
};

// The number as its two 7-bit halves: controller 99 carries 2 and controller 98 carries 44, which
// makes 300.
int const kNrpn300 = 2 * 128 + 44;

// Two 7-bit bytes combine as high * 128 + low. Pitch bend sends the low byte first, so 0x10, 0x20
// gives 32 * 128 + 16 = 4112, while controllers 7 and 39 with 10 and 20 give 10 * 128 + 20 = 1300.
// The word 0x00FFA490 is note 0xA4 & 127 = 36 with velocity 127. A pad with range 10 to 100
// reports 100 for velocity 1, 10 for velocity 0 and plain 0 for a note-off. Data entry uses up a
// selected NRPN number, whereas increment and decrement leave it selected.
std::vector<TParserCase> const kParserCases = {
    {"NoteOffReportsZeroNotMinValue", {{"Pad", 144, 36, 0, 10, 100}}, {W(0x80, 36, 64)}, {"Pad v 0"}},
    {"NoteOnReportsMaxValue", {{"Pad", 144, 36, 0, 10, 100}}, {W(0x90, 36, 1)}, {"Pad v 100"}},
    {"VelocityZeroReportsMinValue", {{"Pad", 144, 36, 0, 10, 100}}, {W(0x90, 36, 0)}, {"Pad v 10"}},
    {"OtherNoteIsNotConsumed", {{"Pad", 144, 36}}, {W(0x90, 37, 9)}, {"-"}},
    {"NoteOnOtherChannelIsNotConsumed", {{"Pad", 144, 36}}, {W(0x91, 36, 9)}, {"-"}},
    {"KeyPressureReportsItsValue", {{"Touch", 160, 40}}, {W(0xA0, 40, 77)}, {"Touch v 77"}},
    {"ProgramChangeReportsOne", {{"Prog", 192, 5}}, {W(0xC0, 5, 0)}, {"Prog v 1"}},
    {"ChannelPressureReportsOne", {{"Press", 208, 3}}, {W(0xD0, 3, 0)}, {"Press v 1"}},
    {"PitchBendCombinesBothBytes", {{"Bend", 224, 0, 0, 0, 16383}}, {W(0xE0, 0x10, 0x20)}, {"Bend v 4112"}},
    {"NrpnSelectsThenDataEntryReportsAndClears",
     {{"Param", 176, (kNrpn300 << 16) | 6, 1}},
     {W(0xB0, 99, 2), W(0xB0, 98, 44), W(0xB0, 6, 77), W(0xB0, 6, 78)},
     {"", "", "Param v 77", "-"}},
    {"NrpnLsbBeforeMsbLeavesNoNumber",
     {{"Param", 176, (kNrpn300 << 16) | 6, 1}},
     {W(0xB0, 98, 44), W(0xB0, 99, 2), W(0xB0, 6, 77)},
     {"", "", "-"}},
    {"NrpnNullNumberClearsTheSelection",
     {{"Param", 176, (kNrpn300 << 16) | 6, 1}, {"Entry", 176, 6}},
     {W(0xB0, 99, 2), W(0xB0, 98, 44), W(0xB0, 99, 127), W(0xB0, 98, 127), W(0xB0, 6, 5)},
     {"", "", "", "", "Entry v 5"}},
    {"DataIncrementAndDecrementStepAndKeepTheNumber",
     {{"Param", 176, kNrpn300, 1}},
     {W(0xB0, 99, 2), W(0xB0, 98, 44), W(0xB0, 96, 0), W(0xB0, 97, 0), W(0xB0, 96, 0)},
     {"", "", "Param s 1", "Param s -1", "Param s 1"}},
    {"DataIncrementWithoutNumberIsNotConsumed", {{"Param", 176, kNrpn300, 1}}, {W(0xB0, 96, 0)}, {"-"}},
    {"FourteenBitPairReportsTheCombinedValue",
     {{"Fine", 176, 7 * 256 + 39, 0, 0, 16383}},
     {W(0xB0, 7, 10), W(0xB0, 39, 20)},
     {"-", "Fine v 1300"}},
    {"LsbControlAloneGetsTheCombinedValueThenItsOwn",
     {{"Lsb", 176, 39}},
     {W(0xB0, 7, 10), W(0xB0, 39, 20), W(0xB0, 39, 21)},
     {"-", "Lsb v 1300", "Lsb v 21"}},
    {"HighControllerIsItsOwnKey", {{"Knob", 176, 70}}, {W(0xB0, 70, 3)}, {"Knob v 3"}},
    {"HuiRegionThenSwitchOnAndOff",
     {{"Sw", 176, (3 << 8) | 5, 2}},
     {W(0xB0, 15, 3), W(0xB0, 47, 0x40 | 5), W(0xB0, 47, 5), W(0xB0, 47, 0x40 | 6)},
     {"-", "Sw v 1", "Sw v 0", "-"}},
    {"WithoutHuiControlsFifteenAndFortySevenMatchNothing",
     {{"Plain15", 176, 15}, {"Plain47", 176, 47}},
     {W(0xB0, 15, 3), W(0xB0, 47, 5)},
     {"-", "-"}},
    {"JlCooperEvenOffOddOn",
     {{"Sw", 176, (20 << 8) | 5, 4}},
     {W(0xB0, 20, 5), W(0xB0, 21, 5), W(0xB0, 21, 6)},
     {"Sw v 0", "Sw v 1", "-"}},
    {"JlCooperYieldsToAControlOnTheControllerItself",
     {{"Sw", 176, (20 << 8) | 5, 4}, {"Cc20", 176, 20}},
     {W(0xB0, 20, 5)},
     {"Cc20 v 5"}},
    {"DataBytesAboveSevenBitsAreMasked", {{"Pad", 144, 36, 0, 10, 100}}, {0x00FFA490u}, {"Pad v 100"}},
    {"SystemMessagesAreNotConsumed", {{"Pad", 144, 36}}, {W(0xF8, 0, 0), W(0xF0, 36, 1)}, {"-", "-"}},
};

class MidiParser : public testing::TestWithParam<TParserCase>
{
};

// A new device per case keeps parser state, such as a selected NRPN number or the first half of a
// 14-bit pair, from reaching the next case.
TEST_P(MidiParser, ReportsWhatTheWordsSelect)
{
  TScopedConfigHome const home;
  TParserCase const& c = GetParam();
  TParserDevice parser(c.controls);
  // Must come before the loop, which indexes both vectors with one counter.
  ASSERT_EQ(c.words.size(), c.expected.size());
  for (size_t i = 0; i < c.words.size(); ++i)
  {
    std::string const answer = parser.Feed(c.words[i]);
    // An NRPN selection is consumed without a report.
    EXPECT_EQ(answer, c.expected[i]) << "word " << i;
  }
}

// The case name becomes part of the test name, so it must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MidiParser, testing::ValuesIn(kParserCases),
                         [](testing::TestParamInfo<TParserCase> const& info) { return info.param.name; });

// The device's option word and the held modifiers select a control first; without one of that
// condition word the device's options alone, then none.
TEST(MidiParserConditions, FallBackToTheOptionWordThenToNone)
{
  TScopedConfigHome const home;
  // Bit 10 is the condition set by the parameter Option1, and bit 0 is the one set by simulated
  // modifier 0. Together they form the condition word the first control asks for.
  uint32_t const option = 1u << 10;
  uint32_t const shift = 1u << 0;
  // The three controls share channel, status and address and differ only in their conditions, so
  // the condition word alone decides which one answers.
  TParserDevice parser({{"Both", 176, 70, 0, 0, 127, 0, option | shift},
                        {"Option", 176, 70, 0, 0, 127, 0, option},
                        {"Plain", 176, 70}});
  // The first option parameter sets its condition, and a second time clears it.
  TControllableParameter::TSeed seed;
  seed.context = "Global";
  seed.name = "Option1";
  TControllableParameter optionParameter(seed);
  // Sets bit 10 in the device. With the modifier below, the current condition word is option |
  // shift.
  parser.device.OnParameterValue(&optionParameter, 1);
  g_remoteControlManager.SetSimulatedModifier(0, true);
  EXPECT_EQ(parser.Feed(W(0xB0, 70, 1)), "Both v 1");
  // The lookup follows the same fallback as the parser, so it returns the control that has just
  // answered. Removing that one exposes the next: first "Both" goes, then "Option", until "Plain"
  // is left.
  parser.device.RemoveControl(parser.device.FindControl(0, 176, 70, false));
  EXPECT_EQ(parser.Feed(W(0xB0, 70, 2)), "Option v 2");
  parser.device.RemoveControl(parser.device.FindControl(0, 176, 70, false));
  EXPECT_EQ(parser.Feed(W(0xB0, 70, 3)), "Plain v 3");
  // The modifier lives in the global manager and would still be held in later tests if it were not
  // released here.
  g_remoteControlManager.SetSimulatedModifier(0, false);
  // The same call as before with the same value now clears bit 10, so the condition word is back
  // to zero and "Plain" matches directly.
  parser.device.OnParameterValue(&optionParameter, 1);
  EXPECT_EQ(parser.Feed(W(0xB0, 70, 4)), "Plain v 4");
  // Ignoring modifiers looks for the plain key only.
  EXPECT_NE(parser.device.FindControl(0, 176, 70, true), nullptr);
}

// ---- values ----

TControllableParameter::TSeed Seed(int controlKind)
{
  // Only controlKind varies between the tests. The tables use 1 for a trigger, 2 for on/off, 3 for
  // a relative parameter, 4 for an absolute one and 5 for an absolute one with a midpoint.
  TControllableParameter::TSeed seed;
  seed.context = "Test";
  seed.name = "Param";
  seed.handlerKind = 1;
  seed.controlKind = controlKind;
  return seed;
}

// One conversion from a MIDI value to a parameter value. A plain absolute control gives (v - min)
// / (max - min): 60 in the range 10 to 110 is 0.5, and 0 is -0.1 because this path does not clip.
// The midpoint kind does clip, so 200 in the range 0 to 128 gives 1.0. When min equals max the
// result is 1.0 for a value outside that range too.
struct TToParameterCase
{
  int kind;
  bool relative;
  // For a relative control this selects how steps are coded. With 1 they count from midValue, so
  // 70 - 64 = 6 and 60 - 64 = -4. With 2, 66 means +2 but 0 means no step. With 3, 64 is a sign
  // bit, so 3 means +3 and 67 means -3. A relative control with 0 has no valid reading.
  int valueEncoding;
  int minValue;
  // For the midpoint kind, its position also sets the direction: with the midpoint at min, 25 of
  // 100 reads as 0.25, and with the midpoint at max it reads as 0.75.
  int midValue;
  int maxValue;
  int v;
  double expected;
  // Tells whether the result may be used. The number alone does not show it: a trigger receiving 0
  // returns 0.0 but is invalid, while an on/off parameter receiving 0 returns the same 0.0 and is
  // valid.
  bool valid;
};

// Over every kind and encoding of the conversion, the edges included.
TToParameterCase const kToParameterCases[] = {
    // relative controls: step counts
    {4, true, 1, 0, 64, 127, 70, 6.0, true},
    {4, true, 1, 0, 64, 127, 60, -4.0, true},
    {4, true, 2, 0, 64, 127, 0, 0.0, true},
    {4, true, 2, 0, 64, 127, 66, 2.0, true},
    {4, true, 3, 0, 64, 127, 3, 3.0, true},
    {4, true, 3, 0, 64, 127, 67, -3.0, true},
    {4, true, 3, 0, 64, 127, 64, 0.0, true},
    {4, true, 0, 0, 64, 127, 64, -1.0, false},
    // Min = Max
    {4, false, 0, 5, 5, 5, 9, 1.0, true},
    // trigger, on/off, relative parameter
    {1, false, 0, 0, 0, 127, 9, 1.0, true},
    {1, false, 0, 0, 0, 127, 0, 0.0, false},
    {2, false, 0, 0, 0, 127, 9, 1.0, true},
    {2, false, 0, 0, 0, 127, 0, 0.0, true},
    {3, false, 0, 0, 0, 127, 9, -1.0, false},
    // absolute, not clipped
    {4, false, 0, 0, 0, 127, 127, 1.0, true},
    {4, false, 0, 10, 0, 110, 60, 0.5, true},
    {4, false, 0, 10, 0, 110, 0, -0.1, true},
    // absolute with midpoint, linear
    {5, false, 1, 0, 0, 100, 25, 0.25, true},
    {5, false, 1, 0, 100, 100, 25, 0.75, true},
    {5, false, 1, 0, 64, 128, 64, 0.5, true},
    {5, false, 1, 0, 64, 128, 32, 0.25, true},
    {5, false, 1, 0, 64, 128, 96, 0.75, true},
    {5, false, 1, 0, 64, 128, 200, 1.0, true},
    // HUI / binary offset
    {5, false, 2, 0, 64, 128, 64, 0.5, true},
    {5, false, 2, 0, 64, 128, 0, 0.5, true},
    {5, false, 2, 0, 64, 128, 32, 0.25, true},
    {5, false, 2, 0, 64, 128, 96, 0.75, true},
    // two's complement
    {5, false, 3, 0, 64, 128, 64, 0.5, true},
    {5, false, 3, 0, 65, 129, 32, 0.75, true},
    {5, false, 3, 0, 64, 128, 96, 0.25, true},
    {5, false, 3, 0, 1, 128, 0, 1.0, true},
    {5, false, 0, 0, 64, 128, 64, 0.0, false},
    // unknown kind
    {9, false, 0, 0, 0, 127, 5, -1.0, false},
};

TEST(MidiControlValues, ToParameterValueFollowsKindAndEncoding)
{
  for (TToParameterCase const& c : kToParameterCases)
  {
    TControllableParameter parameter(Seed(c.kind));
    TMidiControl control;
    control.SetFlags(c.relative ? uint32_t(TRemoteControl::EFlagRelative) : 0u);
    control.Midi().valueEncoding = c.valueEncoding;
    control.Midi().minValue = c.minValue;
    control.Midi().midValue = c.midValue;
    control.Midi().maxValue = c.maxValue;
    // Starts as the opposite of the expected answer, so a conversion that never writes the flag
    // fails the check.
    bool valid = !c.valid;
    double const result = control.ToParameterValue(&parameter, c.v, valid);
    // The tolerance covers results such as -0.1 that binary floating point cannot hold exactly.
    EXPECT_NEAR(result, c.expected, 1e-12) << "kind " << c.kind << " enc " << c.valueEncoding << " v " << c.v;
    EXPECT_EQ(valid, c.valid) << "kind " << c.kind << " enc " << c.valueEncoding << " v " << c.v;
  }
}

// One conversion from a normalised value x to the MIDI value to send. Address encoding stands
// before value encoding here, the reverse of the order in TMidiFields.
struct TToDeviceCase
{
  int kind;
  int status;
  int addressEncoding;
  int valueEncoding;
  int minValue;
  int midValue;
  int maxValue;
  double x;
  int expected;
};

// Absolute values are rounded and clipped: 0.5 * 127 = 63.5 becomes 64, and 1.5 becomes 127. A HUI
// switch gives 1 for a value above zero such as 0.3, and on/off gives its maximum for 0.2. Value
// encoding 3 turns 0.75 into 32 and 0.25 into 96, which matches the reading direction. A status of
// 0 gives 0, while an unknown kind, or the midpoint kind without a value encoding, falls back to
// minValue.
TToDeviceCase const kToDeviceCases[] = {
    {4, 176, 2, 0, 0, 0, 127, 0.3, 1},     {4, 176, 2, 0, 0, 0, 127, 0.0, 0},
    {4, 0, 0, 0, 0, 0, 127, 0.7, 0},       {4, 176, 0, 0, 9, 9, 9, 0.7, 9},
    {1, 144, 0, 0, 3, 0, 100, 0.0, 3},     {2, 144, 0, 0, 3, 0, 100, 0.2, 100},
    {4, 176, 0, 0, 0, 0, 127, 0.5, 64},    {4, 176, 0, 0, 0, 0, 127, 1.0, 127},
    {4, 176, 0, 0, 0, 0, 127, 1.5, 127},   {5, 176, 0, 1, 0, 0, 100, 0.25, 25},
    {5, 176, 0, 1, 0, 100, 100, 0.25, 75}, {5, 176, 0, 1, 0, 64, 128, 0.5, 64},
    {5, 176, 0, 1, 0, 64, 128, 0.25, 32},  {5, 176, 0, 1, 0, 64, 128, 0.75, 96},
    {5, 176, 0, 2, 0, 64, 128, 0.75, 96},  {5, 176, 0, 2, 0, 64, 128, 0.25, 32},
    {5, 176, 0, 2, 0, 64, 128, 0.5, 64},   {3, 176, 0, 3, 0, 64, 128, 0.5, 64},
    {3, 176, 0, 3, 0, 64, 128, 0.75, 32},  {3, 176, 0, 3, 0, 64, 128, 0.25, 96},
    {5, 176, 0, 0, 0, 64, 128, 0.25, 0},   {9, 176, 0, 0, 5, 64, 128, 0.25, 5},
};

TEST(MidiControlValues, ToDeviceValueFollowsKindAndEncodingAndClips)
{
  for (TToDeviceCase const& c : kToDeviceCases)
  {
    TControllableParameter parameter(Seed(c.kind));
    TMidiControl control;
    // The order is status, value encoding, address encoding, channel, address, minimum, midpoint,
    // maximum, default. Both encodings are plain numbers, so swapping them would still compile.
    control.Midi() = {c.status,   c.valueEncoding, c.addressEncoding, 0, 7,
                      c.minValue, c.midValue,      c.maxValue,        0};
    EXPECT_EQ(control.ToDeviceValue(&parameter, c.x), c.expected)
        << "kind " << c.kind << " enc " << c.valueEncoding << " x " << c.x;
  }
}

// One value and the exact words it must produce, in sending order. An empty list means that
// nothing is sent.
struct TEncodeCase
{
  char const* name;
  TMidiFields midi;
  int value;
  std::vector<uint32_t> words;
};

// Holds the number above bit 16, the high data controller 6 in the middle byte and the low one,
// 38, at the bottom: 0x012C0626. The 7-bit form below has an empty middle byte, and that absence
// is what makes it send one data word instead of two.
int const kNrpnAddr14 = (kNrpn300 << 16) | (6 << 8) | 38;
int const kNrpnAddr7 = (kNrpn300 << 16) | 6;

// 1300 splits into 1300 / 128 = 10 and the remainder 20, with the high half sent first. NRPN
// output selects the number, sends the data and then writes 127 to controllers 99 and 98, which
// deselects it, so a later data entry cannot hit this parameter. A HUI switch adds 64 for "on",
// whereas the JL Cooper form picks the odd controller 21 for "on" and the even 20 for "off". On a
// note, 200 is cut to 200 & 127 = 72.
std::vector<TEncodeCase> const kEncodeCases = {
    {"ControlChange", {176, 0, 0, 2, 7, 0, 0, 127, 0}, 100, {W(0xB2, 7, 100)}},
    {"FourteenBitPair",
     {176, 0, 0, 0, 7 * 256 + 39, 0, 0, 16383, 0},
     1300,
     {W(0xB0, 7, 10), W(0xB0, 39, 20)}},
    {"Nrpn14",
     {176, 0, 1, 1, kNrpnAddr14, 0, 0, 16383, 0},
     1300,
     {W(0xB1, 99, 2), W(0xB1, 98, 44), W(0xB1, 6, 10), W(0xB1, 38, 20), W(0xB1, 99, 127), W(0xB1, 98, 127)}},
    {"Nrpn7",
     {176, 0, 1, 0, kNrpnAddr7, 0, 0, 127, 0},
     77,
     {W(0xB0, 99, 2), W(0xB0, 98, 44), W(0xB0, 6, 77), W(0xB0, 99, 127), W(0xB0, 98, 127)}},
    {"HuiSwitch", {176, 0, 2, 0, (3 << 8) | 5, 0, 0, 1, 0}, 1, {W(0xB0, 15, 3), W(0xB0, 47, 64 + 5)}},
    {"HuiSwitchOff", {176, 0, 2, 0, (3 << 8) | 5, 0, 0, 1, 0}, 0, {W(0xB0, 15, 3), W(0xB0, 47, 5)}},
    {"JlCooperOn", {176, 0, 4, 0, (20 << 8) | 5, 0, 0, 1, 0}, 1, {W(0xB0, 21, 5)}},
    {"JlCooperOff", {176, 0, 4, 0, (20 << 8) | 5, 0, 0, 1, 0}, 0, {W(0xB0, 20, 5)}},
    {"PitchBend", {224, 0, 0, 3, 0, 0, 0, 16383, 0}, 4112, {W(0xE3, 0x10, 0x20)}},
    {"NoteOn", {144, 0, 0, 9, 36, 0, 0, 127, 0}, 127, {W(0x99, 36, 127)}},
    // A value beyond seven bits on a one-word kind keeps its data byte below 128.
    {"NoteOnValueAboveSevenBits", {144, 0, 0, 0, 36, 0, 0, 127, 0}, 200, {W(0x90, 36, 200 & 127)}},
    {"NoStatusSendsNothing", {0, 0, 0, 0, 36, 0, 0, 127, 0}, 5, {}},
};

TEST(MidiControlValues, EncodeMessagesWritesTheExactWords)
{
  for (TEncodeCase const& c : kEncodeCases)
  {
    TMidiControl control;
    control.Midi() = c.midi;
    // The caller supplies room for the longest sequence. The longest here is the 14-bit NRPN with
    // six words.
    TMidiMessage out[TMidiControl::kMostWords];
    int const n = control.EncodeMessages(out, c.value);
    std::vector<uint32_t> words;
    // Only the first n entries belong to the result; the rest of the array is not compared.
    for (int i = 0; i < n; ++i)
      words.push_back(out[i].word);
    EXPECT_EQ(words, c.words) << c.name;
  }
}

// Every data byte of every word stays below 128, whatever value a control is asked to send.
TEST(MidiControlValues, DataBytesNeverCarryBitSeven)
{
  // The values run past 7 bits (128) and past 14 bits (70000), and the address 7 * 256 + 39 is
  // itself wider than one data byte, so both data bytes are put under strain.
  for (int status : {144, 160, 176, 192, 208, 224})
    for (int maxValue : {1, 127, 128, 16383})
      for (int v : {0, 1, 127, 128, 200, 255, 300, 16383, 70000})
      {
        TMidiControl control;
        control.Midi() = {status, 0, 0, 5, 7 * 256 + 39, 0, 0, maxValue, 0};
        uint32_t words[TMidiControl::kMostWords];
        int const n = control.EncodeWords(words, v);
        for (int i = 0; i < n; ++i)
        {
          // The shift binds before the mask, giving 0x808000: bit 7 of the first and of the second
          // data byte. The next check asks for the opposite in the low byte, since a status byte
          // has bit 7 set.
          EXPECT_EQ(words[i] & 0x8080u << 8, 0u) << status << " " << maxValue << " " << v;
          EXPECT_EQ(words[i] & 0x80u, 0x80u);
        }
      }
}

TEST(MidiControlIdentity, HashIsTheCrc32OfTheFourLittleEndianValues)
{
  // The arguments are status, channel, address and conditions, the same order in which the script
  // packs its four values.
  TMidiControl const control(176, 0, 7, 0);
  QString const python = QStringLiteral("/usr/bin/python3");
  if (!QFileInfo::exists(python))
    GTEST_SKIP() << "skipped: package python3 missing";
  QProcess process;
  // zlib computes the checksum in another process, so the expected value does not come from the
  // code under test.
  process.start(python, {"-c", "import zlib,struct;print(zlib.crc32(struct.pack('<4I',176,0,7,0)))"});
  ASSERT_TRUE(process.waitForFinished(30000));
  bool ok = false;
  // The output ends in a newline, hence the trim. Empty output or an error text leaves ok false
  // and stops the test before the comparison.
  uint32_t const expected = QString::fromLatin1(process.readAllStandardOutput()).trimmed().toUInt(&ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(control.GetHashedValue(), expected);
  // Equal keys: status, channel, address and conditions, nothing else.
  TMidiControl other(176, 0, 7, 0);
  // A value range is not part of the key, so two controls that differ only there count as the same
  // one.
  other.Midi().maxValue = 5;
  EXPECT_TRUE(control.IsEqual(other, 0));
  EXPECT_FALSE(control.IsEqual(TMidiControl(176, 0, 7, 1), 0));
  EXPECT_FALSE(control.IsEqual(TMidiControl(176, 1, 7, 0), 0));
  EXPECT_EQ(control.GetId(), 0) << "a lookup key takes no id";
}

TEST(MidiControlIdentity, EventTextNamesTheEncodings)
{
  // A control that has no address yet has no text.
  EXPECT_EQ(FormatMidiEventText(176, -1, 0, 0), QString());
  // Channel, region and switch are counted from 0 in the fields and from 1 in the text: channel 0,
  // controller 20, switch 5 reads "Ch 1 Switch 21-6".
  EXPECT_EQ(FormatMidiEventText(176, (20 << 8) | 5, 4, 0), QStringLiteral("Ch 1 Switch 21-6"));
  EXPECT_EQ(FormatMidiEventText(176, (3 << 8) | 5, 2, 1), QStringLiteral("Ch 2 Region 4 Switch 6"));
  uint32_t const cc6 = W(0xB0, 6, 1);
  // The data controller is named through a sample message, and only the NRPN number is put in
  // front of it.
  EXPECT_EQ(FormatMidiEventText(176, kNrpnAddr7, 1, 0),
            QStringLiteral("Parameter #%1 ").arg(kNrpn300) + GetMidiEventName(cc6, false, true));
  EXPECT_EQ(FormatMidiEventText(144, 36, 0, 0), GetMidiEventName(W(0x90, 36, 1), false, true));
  EXPECT_EQ(FormatMidiEventText(160, 36, 0, 0), QString());
}

// ---- feedback through an output handler ----

// An output port of its own: what the sending thread hands it is kept in order.
class TRecordingOutput : public TMidiOutputHandler
{
public:
  explicit TRecordingOutput(QString const& name) : TMidiOutputHandler(name) {}
  ~TRecordingOutput() override
  {
    // Must come first. The sending thread calls Send, which uses the mutex and vector of this
    // class, and those are destroyed before the base destructor runs.
    StopSending();
    // The record is a member of this object and is gone by the time the base destructor runs, so
    // the base must not find a pointer to it.
    m_record = nullptr;
  }
  bool Open() override
  {
    // No system port is involved: the handler gets a record of its own instead.
    m_record = &m_fake;
    return true;
  }
  void Send(uint32_t word) override
  {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_words.push_back(word);
  }
  std::vector<uint32_t> Words()
  {
    // Send runs on another thread, so the vector is copied under the lock and the caller compares
    // a stable snapshot.
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_words;
  }
  // Until count words arrived (at most 10 s).
  std::vector<uint32_t> WaitFor(size_t count)
  {
    // On a timeout the words received so far are returned, so the caller's comparison fails and
    // shows them. It does not wait for surplus words, but the expected lists are cumulative, so an
    // extra word breaks the next comparison.
    for (int i = 0; i < 1000 && Words().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Words();
  }

private:
  TMidiPortRecord m_fake;
  std::mutex m_mutex;
  std::vector<uint32_t> m_words;
};
} // namespace

TEST(MidiControlFeedback, RepeatsAreSuppressedAndTheDefaultResetsThem)
{
  TScopedConfigHome const home;
  // Not deleted by the test: the list takes the handler, and it leaves the list again when the
  // device at the end of the inner block lets go of it.
  auto* const output = new TRecordingOutput(QStringLiteral("recording-out"));
  ASSERT_TRUE(output->Open());
  MidiOutputHandlers().Append(output);
  TMidiPortSetting setting = Setting("midiControlDeviceFeedback");
  // The device finds its output handler by this name, so it must equal the name given to the
  // recorder.
  setting.outputPort = QStringLiteral("recording-out");
  {
    TMidiControlDevice device(setting);
    // The result is false because the input is missing, yet the output has been attached all the
    // same, as the next check shows.
    EXPECT_FALSE(device.OpenPorts(setting, false)) << "no input port";
    ASSERT_EQ(device.GetOutputRef().Get(), output);
    TControllableParameter fader(Seed(4));
    TMidiControl* const control = device.AddLearnedControl(&fader, nullptr);
    control->SetFlags(TRemoteControl::EFlagSender | TRemoteControl::EFlagReceiver);
    control->Midi() = {176, 0, 0, 0, 7, 0, 0, 127, 0};
    // Status, channel and address are part of the hash key. After they are written directly, the
    // map still files the control under its old key until it is rehashed.
    device.ReHashControl(control);

    // 0.5 * 127 = 63.5 is sent as 64. Then 0.5001 * 127 = 63.51 also rounds to 64 and is dropped,
    // so the first six calls produce only the words for 64 and 127.
    control->SendValue(&fader, 0.5);
    control->SendValue(&fader, 0.5);    // the same normalised value
    control->SendValue(&fader, 0.5001); // another value, the same MIDI value
    control->SendValue(&fader, 1.0);
    control->SendValue(&fader, -1.0); // nothing for negative values
    control->SendValue(&fader, std::nan(""));
    EXPECT_EQ(output->WaitFor(2), (std::vector<uint32_t>{W(0xB0, 7, 64), W(0xB0, 7, 127)}));

    control->SendDefaultValue(false); // a control change sends its default only when forced
    control->SendDefaultValue(true);
    // 1.0 was also the last value before the default. It goes out again because sending the
    // default forgets what was sent last.
    control->SendValue(&fader, 1.0);
    EXPECT_EQ(output->WaitFor(4),
              (std::vector<uint32_t>{W(0xB0, 7, 64), W(0xB0, 7, 127), W(0xB0, 7, 0), W(0xB0, 7, 127)}));

    // Other kinds send their default unforced, and the next value always goes out.
    control->Midi() = {144, 0, 0, 0, 36, 0, 0, 127, 5};
    device.ReHashControl(control);
    // Still suppressed although the control is now a note: changing the fields does not reset the
    // remembered value.
    control->SendValue(&fader, 1.0); // the value sent last
    // Sends the last field of the new setting, 5, as the velocity of note 36.
    control->SendDefaultValue(false);
    control->SendValue(&fader, 1.0);
    EXPECT_EQ(output->WaitFor(6), (std::vector<uint32_t>{W(0xB0, 7, 64), W(0xB0, 7, 127), W(0xB0, 7, 0),
                                                         W(0xB0, 7, 127), W(0x90, 36, 5), W(0x90, 36, 127)}));

    control->SetFlags(TRemoteControl::EFlagSender);
    control->SendValue(&fader, 0.0);
    // There is no word to wait for, so the sending thread is given time in which an unwanted one
    // would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(output->Words().size(), 6u) << "a control that does not receive sends nothing";
    // Learning a control registers it with the global manager. Both links have to go before the
    // device is destroyed at the end of this block.
    g_remoteControlManager.UnmapControl(control);
    g_remoteControlManager.ClearControlAddresses(control);
  }
  // The device held the last reference.
  EXPECT_EQ(MidiOutputHandlers().GetCount(), 0);
}

TEST(MidiControlDevice, LearnedControlsTakeTheirKindFromTheParameter)
{
  TScopedConfigHome const home;
  TMidiControlDevice device(Setting("midiControlDeviceLearn"));
  EXPECT_TRUE(device.IsEmpty());
  // The value encoding follows the parameter kind too: 3 for a relative parameter, 1 for one with
  // a midpoint and 0 for the others. Triggers and on/off parameters become notes, the rest control
  // changes.
  struct
  {
    int kind;
    int status;
    int encoding;
  } const cases[] = {{1, 144, 0}, {2, 144, 0}, {3, 176, 3}, {4, 176, 0}, {5, 176, 1}};
  for (auto const& c : cases)
  {
    TControllableParameter parameter(Seed(c.kind));
    // The model supplies the name and the address. Its receiver flag is set on purpose to show
    // that flags are not taken over.
    TMidiControl model;
    model.SetName(QStringLiteral("Model"));
    model.SetFlags(TRemoteControl::EFlagReceiver);
    model.Midi().addr = 9;
    TMidiControl* const control = device.AddLearnedControl(&parameter, &model);
    EXPECT_EQ(control->Midi().status, c.status) << c.kind;
    EXPECT_EQ(control->Midi().valueEncoding, c.encoding) << c.kind;
    EXPECT_EQ(control->Midi().addr, 9);
    EXPECT_EQ(control->GetFlags(), uint32_t(TRemoteControl::EFlagSender)) << "sends only";
    EXPECT_EQ(control->GetName(), QStringLiteral("Model"));
    // Binding to the parameter gives the control one address, and the manager can already find it
    // by id without a separate mapping call.
    ASSERT_EQ(control->Addresses().size(), 1);
    EXPECT_EQ(g_remoteControlManager.FindControl(control->GetId()), control);
    g_remoteControlManager.UnmapControl(control);
    g_remoteControlManager.ClearControlAddresses(control);
  }
  TMidiControl* const bare = device.AddLearnedControl(nullptr, nullptr);
  // Without a parameter the address is -1, which marks a control with no event, and the range is 0
  // to 1.
  EXPECT_EQ(bare->Midi(), (TMidiFields{0, 0, 0, 0, -1, 0, 0, 1, 0}));
  EXPECT_FALSE(bare->HasEvent());
  g_remoteControlManager.UnmapControl(bare);
  EXPECT_FALSE(device.IsEmpty());
}

TEST(MidiControlDevice, EncodingFlagsFollowTheControls)
{
  TScopedConfigHome const home;
  TParserDevice hui({{"Sw", 176, 5, 2}});
  EXPECT_TRUE(hui.device.GetInputState().hasHuiSwitches);
  EXPECT_FALSE(hui.device.GetInputState().hasJlCooperSwitches);
  TParserDevice jl({{"Sw", 176, 5, 4}});
  EXPECT_TRUE(jl.device.GetInputState().hasJlCooperSwitches);
  // The encodings are bits, so 1 | 2 sets both NRPN and HUI. The NRPN bit wins when the flags are
  // worked out.
  TParserDevice nrpn({{"Sw", 176, 5, 1 | 2}});
  EXPECT_FALSE(nrpn.device.GetInputState().hasHuiSwitches) << "an NRPN control counts for neither";
  // Removing the last control of that kind must clear the flag again, so it reflects the present
  // map and not what was once loaded.
  jl.device.RemoveControl(jl.device.GetFirstControl());
  EXPECT_FALSE(jl.device.GetInputState().hasJlCooperSwitches);
}

// ---- the manager's MIDI devices ----

namespace
{
// An input port of its own, never opened: the devices share it through the handler list.
TMidiInputHandler* AddInputHandler(QString const& name)
{
  // Devices are tied to a handler by name: a test copies GetPortName() into the inputPort of its
  // setting. The handler leaves the list once the last device using it is removed.
  auto* const handler = new TMidiInputHandler(name);
  MidiInputHandlers().Append(handler);
  return handler;
}

// Gives tests of the global manager a common start and end, so that devices, queued events and the
// dialog flag do not carry over from one test to the next.
class ManagerMidiDevices : public testing::Test
{
protected:
  void SetUp() override
  {
    // A failure here ends SetUp, and the framework then skips the test body.
    ASSERT_TRUE(m_home.IsValid());
    InstallFactoryFolder();
    // Built-in maps bind to these parameters, and FindParameter finds GlobalStartPlayback among
    // them.
    g_remoteControlManager.RegisterProgramParameters();
  }
  void TearDown() override
  {
    // Runs after a failed test too, which may have left the flag set. Pending events are drained
    // while the devices they name still exist.
    g_remoteControlManager.SetDialogShown(false);
    g_remoteControlManager.ProcessPendingEvents();
    g_remoteControlManager.RemoveAllDevices();
  }

  // A member, so it is created before SetUp and destroyed after TearDown has removed the devices.
  TScopedConfigHome m_home;
};
} // namespace

TEST_F(ManagerMidiDevices, AddDeviceKeepsOnlyDevicesWithAPortAndAMapUnlessAskedTo)
{
  TMidiInputHandler* const port = AddInputHandler(QStringLiteral("VarneloTestCtl port"));
  TMidiPortSetting known = Setting("midiControlDevice1");
  known.inputPort = port->GetPortName();
  TMidiPortSetting unknown = Setting("midiControlDevice2");
  unknown.inputPort = port->GetPortName();
  TMidiPortSetting noPort = Setting("midiControlDevice3");

  // Accepting empty devices, the second argument, does not help a setting without an input port.
  EXPECT_EQ(g_remoteControlManager.AddDevice(noPort, true, false, false), nullptr) << "no input port";
  TMidiControlDevice* const device = g_remoteControlManager.AddDevice(known, false, false, false);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetInputRef().Get(), port);
  EXPECT_EQ(port->GetUseCount(), 1);
  // Keys are unique in the device list: a second device with the same key is refused even with the
  // empty flag set.
  EXPECT_EQ(g_remoteControlManager.AddDevice(known, true, false, false), nullptr) << "the key is listed";
  // A port name with no known model reads no map: kept only when an empty device is accepted.
  unknown.inputPort = port->GetPortName();
  // Building a device reads its map from the port name but takes no reference to the port. The
  // probe is still alive when the handler count is checked below, and that count is zero.
  TMidiControlDevice probe(unknown);
  EXPECT_FALSE(probe.IsEmpty()) << "the port is the known test controller's";
  TMidiInputHandler* const other = AddInputHandler(QStringLiteral("Some Synth"));
  unknown.inputPort = other->GetPortName();
  // The same setting is refused and then accepted, so the flag alone decides whether a device with
  // no controls is kept.
  EXPECT_EQ(g_remoteControlManager.AddDevice(unknown, false, false, false), nullptr);
  ASSERT_NE(g_remoteControlManager.AddDevice(unknown, true, false, false), nullptr);
  EXPECT_EQ(g_remoteControlManager.Devices().size(), 2);

  // Every control of a kept device is bound and mapped.
  for (TRemoteControl* c = device->GetFirstControl(); c; c = device->GetNextControl(c))
    EXPECT_EQ(g_remoteControlManager.FindControl(c->GetId()), c);
  EXPECT_TRUE(device->IsMouseKnobDevice());

  g_remoteControlManager.RemoveAllDevices();
  EXPECT_EQ(MidiInputHandlers().GetCount(), 0) << "the last reference closed both ports";
}

TEST_F(ManagerMidiDevices, DispatchGoesToTheDeviceOfThePortUntilTheDialogIsShown)
{
  TMidiInputHandler* const portA = AddInputHandler(QStringLiteral("VarneloTestCtl A"));
  TMidiInputHandler* const portB = AddInputHandler(QStringLiteral("VarneloTestCtl B"));
  TMidiPortSetting a = Setting("midiControlDevice1");
  a.inputPort = portA->GetPortName();
  TMidiPortSetting b = Setting("midiControlDevice2");
  b.inputPort = portB->GetPortName();
  TMidiControlDevice* const deviceA = g_remoteControlManager.AddDevice(a, false, false, false);
  TMidiControlDevice* const deviceB = g_remoteControlManager.AddDevice(b, false, false, false);
  ASSERT_TRUE(deviceA && deviceB);
  // Both devices load the same built-in map, so only the control's id shows which of them received
  // the message.
  TRemoteControl const* const playB = deviceB->FindControl(0, 144, 36, true);
  ASSERT_NE(playB, nullptr);

  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_TRUE(g_remoteControlManager.DispatchMidiMessage(portB, W(0x90, 36, 100), 5));
  std::vector<TRemoteControl::TEvent> const events = g_remoteControlManager.CopyPendingEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].controlId, playB->GetId());
  // A note-on reports the control's maximum, 127, and not the velocity 100 that was sent.
  EXPECT_EQ(events[0].values[0], 127);
  EXPECT_FALSE(g_remoteControlManager.DispatchMidiMessage(portB, W(0x90, 50, 100), 5)) << "no control";
  EXPECT_FALSE(g_remoteControlManager.DispatchMidiMessage(nullptr, W(0x90, 36, 100), 5));

  // Port and control must both match: controller 60 is found on either port, while 61 belongs to
  // no control.
  EXPECT_EQ(g_remoteControlManager.FindDeviceForMessage(portA, 0, 176, 60), deviceA);
  EXPECT_EQ(g_remoteControlManager.FindDeviceForMessage(portB, 0, 176, 60), deviceB);
  EXPECT_EQ(g_remoteControlManager.FindDeviceForMessage(portA, 0, 176, 61), nullptr);

  g_remoteControlManager.ProcessPendingEvents();
  g_remoteControlManager.SetDialogShown(true);
  // While the dialog is shown the word is neither consumed nor queued. It is lost and not replayed
  // when the dialog closes, so the last check sends a new one.
  EXPECT_FALSE(g_remoteControlManager.DispatchMidiMessage(portB, W(0x90, 36, 100), 6));
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 0);
  g_remoteControlManager.SetDialogShown(false);
  EXPECT_TRUE(g_remoteControlManager.DispatchMidiMessage(portB, W(0x90, 36, 100), 7));
}

// Showing the dialog waits for a dispatch under way, so the map it then edits is no longer read:
// while a MIDI thread floods the port, the dialog's map changes never meet the parser.
TEST_F(ManagerMidiDevices, MapChangesNeverMeetTheParserOnceTheDialogIsShown)
{
  TMidiInputHandler* const port = AddInputHandler(QStringLiteral("VarneloTestCtl flood"));
  TMidiPortSetting setting = Setting("midiControlDevice1");
  setting.inputPort = port->GetPortName();
  TMidiControlDevice* const device = g_remoteControlManager.AddDevice(setting, false, false, false);
  ASSERT_NE(device, nullptr);

  // A dispatch in progress holds the device list; the flag cannot be set until it ends.
  std::atomic<bool> shown{false};
  // Declared outside the block because it can be joined only after the lock is released: the
  // setter waits for that lock, and joining inside would deadlock.
  std::thread dialog;
  {
    auto const dispatching = g_remoteControlManager.LockDeviceList();
    std::thread setter(
        [&]
        {
          g_remoteControlManager.SetDialogShown(true);
          shown = true;
        });
    // Moves the running thread out of the block. The setter is left empty, so its destructor does
    // not terminate the program.
    dialog.swap(setter);
    // Gives the setter time to reach the lock. Without the pause the check could pass simply
    // because the thread had not started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(shown.load()) << "the flag was set while a dispatch ran";
  }
  dialog.join();
  EXPECT_TRUE(shown.load());
  g_remoteControlManager.SetDialogShown(false);

  std::atomic<bool> stop{false};
  std::atomic<long> dispatched{0};
  std::thread midi(
      [&]
      {
        for (int i = 0; !stop.load(); ++i)
        {
          // Notes 36 to 39 are the addresses the learned controls take below, so the parser keeps
          // looking up the keys that are being changed.
          g_remoteControlManager.DispatchMidiMessage(port, W(0x90, 36 + i % 4, 100), uint64_t(i));
          g_remoteControlManager.DispatchMidiMessage(port, W(0xB0, 7, i % 128), uint64_t(i));
          ++dispatched;
        }
      });
  // The flood has begun before the map changes do, however busy the machine is.
  for (auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       dispatched.load() == 0 && std::chrono::steady_clock::now() < until;)
    std::this_thread::yield();
  if (dispatched.load() == 0)
  {
    stop = true;
    // FAIL returns from the test, and destroying a thread that has not been joined would end the
    // whole process.
    midi.join();
    FAIL() << "the MIDI thread never ran";
  }
  for (int round = 0; round < 200; ++round)
  {
    // Once this returns no dispatch is reading the map, and new ones are turned away until the
    // flag is cleared. All map changes of the round must stay between the two calls.
    g_remoteControlManager.SetDialogShown(true);
    // What the dialog does to the map: learn, clear, reload.
    TControllableParameter* const play = g_remoteControlManager.FindParameter("GlobalStartPlayback");
    TMidiControl* const learned = device->AddLearnedControl(play, nullptr);
    // The address is written first and the map told afterwards, leaving the key stale for a
    // moment. A parser running here could look up a half-changed entry.
    learned->Midi().addr = 36 + round % 4;
    device->ReHashControl(learned);
    // The manager's links are cut before the control is removed, so that it keeps none to a
    // control that is gone.
    g_remoteControlManager.UnmapControl(learned);
    g_remoteControlManager.ClearControlAddresses(learned);
    device->RemoveControl(learned);
    // Rounds 0, 20 and so on to 180 replace the whole map, ten times in all.
    if (round % 20 == 0)
    {
      // The old controls are detached while they still exist, because loading replaces them. The
      // new ones then need binding and mapping before the manager can find them.
      for (TRemoteControl* c = device->GetFirstControl(); c; c = device->GetNextControl(c))
      {
        g_remoteControlManager.UnmapControl(c);
        g_remoteControlManager.ClearControlAddresses(c);
      }
      device->LoadBuiltInControls(QStringLiteral("again"), GetKnownMidiControllers()[0].builtInControls);
      g_remoteControlManager.BindDevice(device);
      g_remoteControlManager.MapDeviceControls(device);
    }
    g_remoteControlManager.SetDialogShown(false);
    // Empties the queue in each round so that it does not grow for as long as the flood lasts.
    g_remoteControlManager.ProcessPendingEvents();
  }
  stop = true;
  midi.join();
}

TEST_F(ManagerMidiDevices, ReloadDeviceReplacesTheMapOrKeepsItOnABadFile)
{
  TMidiInputHandler* const port = AddInputHandler(QStringLiteral("VarneloTestCtl reload"));
  TMidiPortSetting setting = Setting("midiControlDevice1");
  setting.inputPort = port->GetPortName();
  TMidiControlDevice* const device = g_remoteControlManager.AddDevice(setting, false, false, false);
  ASSERT_NE(device, nullptr);
  // Taken before the failed reload, to show that a missing file leaves the built-in map in place.
  int const builtIn = device->GetControlMap().GetCount();
  EXPECT_FALSE(g_remoteControlManager.ReloadDevice(device, m_home.Path() + QStringLiteral("/missing.xml")));
  EXPECT_EQ(device->GetControlMap().GetCount(), builtIn);

  QString const factory = TFileName(GetMidiFactoryPresetFolder(), u"VarneloTestPreset.xml").qString();
  ASSERT_TRUE(g_remoteControlManager.ReloadDevice(device, factory));
  EXPECT_EQ(device->GetMapName(), QStringLiteral("Varnelo Test Preset"));
  EXPECT_EQ(device->GetControlMap().GetCount(), 4);
  // The reload creates new controls, and the manager must find these by id without further calls.
  for (TRemoteControl* c = device->GetFirstControl(); c; c = device->GetNextControl(c))
    EXPECT_EQ(g_remoteControlManager.FindControl(c->GetId()), c);
  TControllableParameter* const play = g_remoteControlManager.FindParameter("GlobalStartPlayback");
  ASSERT_NE(play, nullptr);
  // Finding a control through its parameter shows that the reload also bound the map.
  EXPECT_NE(g_remoteControlManager.FindDeviceControl(play, device), nullptr);
}

TEST_F(ManagerMidiDevices, StartAddsTheDevicesOfActiveSlotsWithAnInputPort)
{
  TMidiInputHandler* const port = AddInputHandler(QStringLiteral("VarneloTestCtl start"));
  // The settings list is global, so it is set aside and put back after the start.
  QList<TMidiPortSetting> const saved = g_midiPortSettings;
  g_midiPortSettings.clear();
  for (int i = 0; i < 4; ++i)
  {
    TMidiPortSetting setting = Setting(MakeMidiPortSettingKey(i).c_str());
    setting.inputPort = port->GetPortName();
    g_midiPortSettings.append(setting);
  }
  // Slots 1 to 3 each miss exactly one condition: being active, being in use, or having an input
  // port. Only slot 0 meets them all.
  g_midiPortSettings[1].active = false;
  g_midiPortSettings[2].usage = 0;
  g_midiPortSettings[3].inputPort.clear();
  StartRemoteControlSupport();
  // Restored before the first ASSERT, which would leave the test at once on failure and keep the
  // changed list.
  g_midiPortSettings = saved;
  ASSERT_EQ(g_remoteControlManager.Devices().size(), 1);
  // Slot 0 has the key midiControlDevice1: slots count from 0 and keys from 1.
  EXPECT_EQ(g_remoteControlManager.Devices().front()->GetKey(), QByteArray("midiControlDevice1"));
}

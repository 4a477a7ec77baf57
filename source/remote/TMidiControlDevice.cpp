/*
 * Turns incoming MIDI words into control events, and parameter values into MIDI output, for one
 * control surface. TMidiControlDevice owns the controls in a hashed container and fills it from a
 * preset, a device map or learning. On input, TMidiInputState assembles multi-message controllers
 * per channel, asks FindControl for the match and posts the event to the manager. On output,
 * SendValue scales through ToDeviceValue, then SendMidiValue encodes, drops repeats and queues.
 * Applying a map, learning and removal change the container under the manager's device list lock.
 */
#include "source/remote/TMidiControlDevice.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TextEncodings.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TControllableParameter.h"
#include "platform/ambrel/TMidiEvent.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TRemoteControlManager.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace
{
// 127 * 128 + 127, the parameter number that means none is selected.
constexpr int32_t kNrpnNull = 16383;

// Packs the status into the low byte and the data bytes above it, each masked to 7 bits. Status
// 0xB0, channel 2, data 7 and 100 give 0x6407B2.
uint32_t Word(int status, int channel, int d1, int d2)
{
  return uint32_t((status & 0xF0) | (channel & 0x0F)) | (uint32_t(d1 & 0x7F) << 8) |
         (uint32_t(d2 & 0x7F) << 16);
}

uint32_t ControllerWord(int channel, int controller, int value)
{
  return Word(TMidiControl::EStatusControlChange, channel, controller, value);
}

int Clip(int value, int low, int high)
{
  return value < low ? low : (value > high ? high : value);
}

double Clip01(double x)
{
  return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}
} // namespace

bool TMidiFields::operator==(TMidiFields const& other) const
{
  return status == other.status && valueEncoding == other.valueEncoding &&
         addressEncoding == other.addressEncoding && channel == other.channel && addr == other.addr &&
         minValue == other.minValue && midValue == other.midValue && maxValue == other.maxValue &&
         defValue == other.defValue;
}

// ---- TMidiControl ----

TMidiControl::TMidiControl(TMidiControlDevice* device) : TRemoteControl(device) {}

// Builds a bare search key: it sets just the four values that IsEqual and GetHashedValue read.
TMidiControl::TMidiControl(int32_t status, int32_t channel, int32_t addr, uint32_t conditions)
    : TRemoteControl(TProbe())
{
  m_midi.status = status;
  m_midi.channel = channel;
  m_midi.addr = addr;
  SetConditions(conditions);
}

TMidiControl::~TMidiControl() = default;

// Must compare the same four fields that GetHashedValue covers. After one of them changes in a
// control that a device holds, ReHashControl is needed, or lookups may miss it.
bool TMidiControl::IsEqual(TObject const& other, long) const
{
  // The map holds controls only, and its keys are controls.
  TMidiControl const& o = static_cast<TMidiControl const&>(other);
  return m_midi.status == o.m_midi.status && m_midi.channel == o.m_midi.channel &&
         m_midi.addr == o.m_midi.addr && GetConditions() == o.GetConditions();
}

uint32_t TMidiControl::GetHashedValue() const
{
  // Little-endian, in this order, whatever the machine: presets and tests rely on the value.
  uint32_t const values[4] = {uint32_t(m_midi.status), uint32_t(m_midi.channel), uint32_t(m_midi.addr),
                              GetConditions()};
  unsigned char bytes[16];
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b)
      bytes[i * 4 + b] = static_cast<unsigned char>(values[i] >> (8 * b));
  return ComputeCrc32(bytes, sizeof bytes);
}

TMidiControlDevice* TMidiControl::GetMidiDevice() const
{
  return dynamic_cast<TMidiControlDevice*>(GetDevice());
}

bool TMidiControl::HasEvent() const
{
  // An address of -1 marks a control without an event, whatever the base class answers.
  return m_midi.addr != -1 && TRemoteControl::HasEvent();
}

void TMidiControl::ClearEvent()
{
  TRemoteControl::ClearEvent();
  m_midi.addr = -1;
}

void TMidiControl::CopyFrom(TRemoteControl const& other)
{
  TRemoteControl::CopyFrom(other);
  if (TMidiControl const* const midi = dynamic_cast<TMidiControl const*>(&other))
    m_midi = midi->m_midi;
}

void TMidiControl::CopyFrom(TMidiControl const* other)
{
  if (other)
    CopyFrom(static_cast<TRemoteControl const&>(*other));
}

// Converts a received value to a signed step for relative controls, otherwise to 0 to 1 by the
// parameter's kind. valid comes back false where the value says nothing, such as the release of a
// kind 1 parameter.
double TMidiControl::ToParameterValue(TControllableParameter* parameter, int v, bool& valid) const
{
  valid = true;
  int const min = m_midi.minValue;
  int const mid = m_midi.midValue;
  int const max = m_midi.maxValue;
  if (IsRelative())
  {
    switch (m_midi.valueEncoding)
    {
    case EValueLinear:
      return v - mid;
    case EValueHui:
      return v == 0 ? 0.0 : double(v - mid);
    // Values below mid step up, values above it step down by their distance from mid: with mid 64,
    // 3 gives 3 and 67 gives -3.
    case EValueTwosComplement:
      return v < mid ? double(v) : (v > mid ? double(mid - v) : 0.0);
    default:
      valid = false;
      return -1.0;
    }
  }
  // Leaving here also keeps span from being 0 in the divisions below.
  if (min == max)
    return 1.0;
  int const kind = parameter ? parameter->GetControlKind() : 4;
  double const span = double(max) - double(min);
  switch (kind)
  {
  case 1:
    if (v != 0)
      return 1.0;
    // Kind 1 reacts to the press alone; kind 2 also takes the release, as 0.
    valid = false;
    return 0.0;
  case 2:
    return v != 0 ? 1.0 : 0.0;
  case 3:
    valid = false;
    return -1.0;
  case 4:
    return (v - min) / span;
  case 5:
    switch (m_midi.valueEncoding)
    {
    // The place of mid picks the shape: at min a plain scale, at max an inverted one, in between
    // two slopes that meet at 0.5. With 0, 64 and 127, a value of 32 gives 0.25. Handling the
    // first two cases early keeps the later divisors from being 0.
    case EValueLinear:
      if (mid == min)
        return Clip01((v - min) / span);
      if (max == mid)
        return Clip01(1.0 - (v - min) / span);
      if (v == mid)
        return 0.5;
      if (v < mid)
        return Clip01(0.5 * (v - min) / double(mid - min));
      return Clip01(0.5 + 0.5 * (v - mid) / double(max - mid));
    // Below mid the result falls as the value grows: with 0, 64 and 127, 32 gives 0.25 and 63
    // about 0.008. Both 0 and 64 are the centre.
    case EValueHui:
      if (v == mid || (v == 0 && v < mid))
        return 0.5;
      if (v < mid)
        return Clip01(0.5 - 0.5 * (v - min) / double(mid - min));
      return Clip01(0.5 + 0.5 * (v - mid) / double(max - mid));
    case EValueTwosComplement:
      if (v == mid)
        return 0.5;
      // The lower half holds the upward side: with 0, 64 and 127, 0 gives 0.5, 63 gives 1.0 and
      // 127 gives 0.0. The fixed 1.0 avoids a divisor of 0 or less when mid is at most one above
      // min.
      if (v < mid)
        return mid <= min + 1 ? 1.0 : Clip01(0.5 + 0.5 * (v - min) / double(mid - min - 1));
      return Clip01(0.5 - 0.5 * (v - mid) / double(max - mid));
    default:
      valid = false;
      return 0.0;
    }
  default:
    valid = false;
    return -1.0;
  }
}

// Goes the opposite way to ToParameterValue, for feedback: a position from 0 to 1 becomes a value
// in the control's range.
int TMidiControl::ToDeviceValue(TControllableParameter const* parameter, double x) const
{
  // EncodeWords asks of these switches only whether the value is zero, so the range plays no part.
  if (m_midi.addressEncoding & EAddressHuiSwitch)
    return x != 0.0 ? 1 : 0;
  if (m_midi.status == EStatusNone)
    return 0;
  int const min = m_midi.minValue;
  int const mid = m_midi.midValue;
  int const max = m_midi.maxValue;
  if (min == max)
    return min;
  int result = 0;
  switch (parameter ? GetControlKind(*parameter) : 4)
  {
  case 1:
  case 2:
    result = x == 0.0 ? min : max;
    break;
  case 4:
    result = min + RoundToClosestInteger32(x * (max - min));
    break;
  case 3:
  // Kind 3 has no absolute reading in ToParameterValue, yet is sent like kind 5.
  case 5:
    switch (m_midi.valueEncoding)
    {
    case EValueLinear:
      if (mid == min)
        result = min + RoundToClosestInteger32(x * (max - min));
      else if (max == mid)
        result = min + RoundToClosestInteger32((1.0 - x) * (max - min));
      else if (x == 0.5)
        result = mid;
      else if (x < 0.5)
        result = min + RoundToClosestInteger32(2.0 * x * (mid - min));
      else
        result = mid + RoundToClosestInteger32((x - 0.5) * 2.0 * (max - mid));
      break;
    case EValueHui:
      if (x == 0.5)
        result = mid;
      else if (x > 0.5)
        result = mid + RoundToClosestInteger32((x - 0.5) * 2.0 * (max - mid));
      else
        result = mid - RoundToClosestInteger32(2.0 * x * (mid - min));
      break;
    // With 0, 64 and 127, 1.0 gives 63, 0.5 gives 64 and 0.0 gives 127, which ToParameterValue
    // reads back as the same positions.
    case EValueTwosComplement:
      if (x == 0.5)
        result = mid;
      else if (x > 0.5)
        result = min + RoundToClosestInteger32((x - 0.5) * 2.0 * (mid - min - 1));
      else
        result = mid + RoundToClosestInteger32((0.5 - x) * 2.0 * (max - mid));
      break;
    default:
      result = 0;
      break;
    }
    break;
  default:
    result = 0;
    break;
  }
  return Clip(result, min, max);
}

// Returns the number of words written, 0 for a control with neither a status nor special
// addressing. Their order matters: the receiver reads later words in the light of earlier ones.
int TMidiControl::EncodeWords(uint32_t (&out)[kMostWords], int v) const
{
  int const c = m_midi.channel;
  int const a = m_midi.addr;
  int n = 0;
  if (m_midi.addressEncoding & EAddressHuiSwitch)
  {
    // Selects the region, then sends switch and state in one byte: address 3 * 256 + 5 switched on
    // sends 3 on controller 15 and 69 on controller 47.
    out[n++] = ControllerWord(c, 15, (a >> 8) & 127);
    out[n++] = ControllerWord(c, 47, (a & 7) + (v != 0 ? 64 : 0));
    return n;
  }
  if (m_midi.addressEncoding & EAddressJlCooperSwitch)
  {
    // The state travels in the lowest bit of the controller number, so the address must hold an
    // even number there.
    out[n++] = ControllerWord(c, ((a >> 8) & 127) | (v != 0 ? 1 : 0), a & 127);
    return n;
  }
  bool const nrpn = (m_midi.addressEncoding & EAddressNrpn) != 0;
  if (nrpn)
  {
    // The parameter number starts at bit 16 of the address: 261 goes out as 2 on controller 99 and
    // 5 on controller 98.
    out[n++] = ControllerWord(c, 99, (a >> 23) & 127);
    out[n++] = ControllerWord(c, 98, (a >> 16) & 127);
  }
  if (m_midi.status != EStatusNone)
  {
    if (m_midi.status == EStatusPitchBend)
      out[n++] = Word(EStatusPitchBend, c, v & 127, (v >> 7) & 127);
    else if (m_midi.maxValue > 127)
    {
      // A 14-bit value takes two messages, high part first: for a controller at address 7 * 256 +
      // 39, the value 1000 sends 7 on controller 7 and 104 on controller 39.
      out[n++] = Word(m_midi.status, c, (a >> 8) & 127, (v >> 7) & 127);
      out[n++] = Word(m_midi.status, c, a & 127, v & 127);
    }
    else
      // A data byte never has bit 7 set: the device would read it as a new status byte.
      out[n++] = Word(m_midi.status, c, a & 127, v & 127);
  }
  if (nrpn)
  {
    // Deselects the parameter, so that later plain controllers are not taken for its data.
    out[n++] = ControllerWord(c, 99, 127);
    out[n++] = ControllerWord(c, 98, 127);
  }
  return n;
}

int TMidiControl::EncodeMessages(TMidiMessage (&out)[kMostWords], int value) const
{
  uint32_t words[kMostWords];
  int const n = EncodeWords(words, value);
  for (int i = 0; i < n; ++i)
    out[i].word = words[i];
  return n;
}

void TMidiControl::SendMidiValue(int value)
{
  if (!IsReceiver())
    return;
  TMidiMessage messages[kMostWords];
  int const n = EncodeMessages(messages, value);
  TMidiControlDevice* const device = GetMidiDevice();
  if (n == 0 || !device)
    return;
  TMidiOutputHandler* const output = device->GetOutputRef().Get();
  if (!output)
    return;
  // Compares encoded words and not values, so a changed channel or address is sent even if the
  // value stays the same.
  if (n == m_sentCount)
  {
    bool same = true;
    for (int i = 0; i < n && same; ++i)
      same = messages[i].word == m_sent[i];
    if (same)
      return;
  }
  output->Queue(messages, n);
  for (int i = 0; i < n; ++i)
    m_sent[i] = messages[i].word;
  m_sentCount = n;
}

void TMidiControl::SendValue(TControllableParameter* parameter, double x)
{
  // Drops repeats and unusable values, such as the -1.0 with which GetParameterValue answers for
  // an unknown parameter.
  if (std::isnan(x) || x < 0.0 || x == GetLastValueSent())
    return;
  SetLastValueSent(x);
  SendMidiValue(ToDeviceValue(parameter, x));
}

void TMidiControl::SendDefaultValue(bool force)
{
  if (!IsReceiver())
    return;
  // Without force, controllers and pitch bend keep their position; notes and the other statuses
  // are still reset.
  if (!force && (m_midi.status == EStatusControlChange || m_midi.status == EStatusPitchBend))
    return;
  SendMidiValue(m_midi.defValue);
  // Lies outside 0 to 1, so the next SendValue is not mistaken for a repeat.
  SetLastValueSent(std::numeric_limits<double>::max());
}

QString TMidiControl::GetEventText() const
{
  return FormatMidiEventText(m_midi.status, m_midi.addr, m_midi.addressEncoding, m_midi.channel);
}

QString FormatMidiEventText(int status, int a, int encoding, int c)
{
  if (a == -1)
    return {};
  // Masking with 126 drops the state bit, and the numbers shown count from 1: address 66 * 256 + 5
  // on channel 0 reads "Ch 1 Switch 67-6".
  if (encoding & TMidiControl::EAddressJlCooperSwitch)
    return QStringLiteral("Ch %1 Switch %2-%3")
        .arg((c & 15) + 1)
        .arg(((a >> 8) & 126) + 1)
        .arg((a & 127) + 1);
  if (encoding & TMidiControl::EAddressHuiSwitch)
    return QStringLiteral("Ch %1 Region %2 Switch %3")
        .arg((c & 15) + 1)
        .arg(((a >> 8) & 127) + 1)
        .arg((a & 7) + 1);
  QString text;
  if (encoding & TMidiControl::EAddressNrpn)
    text = QCoreApplication::translate("TRemoteControlManager", "Parameter #%1").arg((a >> 16) & 32767) +
           QLatin1Char(' ');
  if (status == TMidiControl::EStatusNoteOn || status == TMidiControl::EStatusControlChange ||
      status == TMidiControl::EStatusProgramChange || status == TMidiControl::EStatusPitchBend)
  {
    // The second data byte is 1 because a note-on with 0 means note-off in MIDI.
    uint32_t const word = uint32_t((status & 0xF0) | (c & 15)) | (uint32_t(a & 255) << 8) | (1u << 16);
    text += GetMidiEventName(word, false, true);
  }
  return text;
}

// ---- TMidiInputState ----

TMidiInputState::TMidiInputState(TMidiControlDevice* owner) : device(owner)
{
  Reset();
}

// Drops half-received sequences on all channels; -1 stands for no selected parameter and no
// waiting high part.
void TMidiInputState::Reset()
{
  for (int ch = 0; ch < 16; ++ch)
  {
    nrpn[ch] = -1;
    nrpnMsb[ch] = 0;
    lastLow[ch] = -1;
    lastLowValue[ch] = 0;
    huiRegion[ch] = 0;
  }
}

void TMidiInputState::Report(TMidiControl const& control, uint64_t time, int32_t kind, int32_t value,
                             bool merge)
{
  g_remoteControlManager.PostControlEvent(control.GetId(), time, kind, value, merge, &control);
}

// Returns true if the word reached a control or served to select a parameter. Messages other than
// controllers are complete in themselves and return at once, so they do not disturb a controller
// sequence in progress.
bool TMidiInputState::HandleMessage(uint32_t word, uint64_t time)
{
  if (!device)
    return false;
  int const st = int(word & 0xF0);
  int const ch = int(word & 0x0F);
  // Data bytes are 7 bits; anything above comes from a broken sender.
  int const d1 = int((word >> 8) & 0x7F);
  int const d2 = int((word >> 16) & 0x7F);
  TMidiControl const* control = nullptr;
  switch (st)
  {
  case TMidiControl::EStatusNoteOff:
    // Note controls are looked up under the note-on status, so a release must search with it too.
    control = device->FindControl(ch, TMidiControl::EStatusNoteOn, d1, false);
    if (!control)
      return false;
    Report(*control, time, 0, 0, false);
    return true;
  case TMidiControl::EStatusNoteOn:
    control = device->FindControl(ch, TMidiControl::EStatusNoteOn, d1, false);
    if (!control)
      return false;
    // Velocity counts only as on or off; a note-on with velocity 0 is a release.
    Report(*control, time, 0, d2 != 0 ? control->Midi().maxValue : control->Midi().minValue, false);
    return true;
  case TMidiControl::EStatusKeyPressure:
    control = device->FindControl(ch, st, d1, false);
    if (!control)
      return false;
    Report(*control, time, 0, d2, true);
    return true;
  case TMidiControl::EStatusProgramChange:
  case TMidiControl::EStatusChannelPressure:
    control = device->FindControl(ch, st, d1, false);
    if (!control)
      return false;
    // The data byte is already the address, so only the arrival itself is left to report.
    Report(*control, time, 0, 1, true);
    return true;
  case TMidiControl::EStatusPitchBend:
    control = device->FindControl(ch, st, 0, false);
    if (!control)
      return false;
    // The centre position, sent as 0 and 64, gives 8192.
    Report(*control, time, 0, d1 + d2 * 128, true);
    return true;
  case TMidiControl::EStatusControlChange:
    break;
  default:
    return false;
  }

  bool consumed = false;
  switch (d1)
  {
  case 15:
    if (hasHuiSwitches)
      huiRegion[ch] = d2;
    break;
  case 47:
    if (hasHuiSwitches)
    {
      // Uses the region that controller 15 last set on this channel; bit 6 carries the state.
      // Region 3, then 69, means address 3 * 256 + 5, switched on.
      control = device->FindControl(ch, st, huiRegion[ch] * 256 + (d2 & 7), false);
      if (control)
      {
        Report(*control, time, 0, (d2 >> 6) & 1, false);
        consumed = true;
      }
    }
    break;
  case 96:
  case 97:
    if (nrpn[ch] != -1)
    {
      control = device->FindControl(ch, st, nrpn[ch], false);
      if (control)
      {
        Report(*control, time, 1, d1 == 96 ? 1 : -1, true);
        consumed = true;
      }
    }
    break;
  case 98:
    // Completes the number begun by controller 99: 2 and then 5 give 261.
    nrpn[ch] = nrpnMsb[ch] * 128 + d2;
    if (nrpn[ch] == kNrpnNull)
      nrpn[ch] = -1;
    nrpnMsb[ch] = 0;
    consumed = true;
    break;
  case 99:
    // Ends the old selection at once, so that nothing is matched against a half-changed number.
    nrpn[ch] = -1;
    nrpnMsb[ch] = d2;
    consumed = true;
    break;
  default:
  {
    int v = d2;
    int firstKey = -1;
    // Joins this low part to the high part before it: 7 on controller 7, then 104 on controller
    // 39, give 1000 at address 7 * 256 + 39, the form EncodeWords sends.
    if (d1 >= 32 && d1 <= 63 && lastLow[ch] != -1)
    {
      v = lastLowValue[ch] * 128 + d2;
      firstKey = lastLow[ch] * 256 + d1;
    }
    else if (d1 >= 64)
      firstKey = d1;
    int const nrpnPart = nrpn[ch] != -1 ? nrpn[ch] * 65536 : 0;
    // The joined address is tried first, so a 14-bit control wins over one on the low controller
    // alone.
    if (firstKey != -1)
      control = device->FindControl(ch, st, firstKey + nrpnPart, false);
    if (!control)
      control = device->FindControl(ch, st, d1 + nrpnPart, false);
    if (control)
    {
      Report(*control, time, 0, v, true);
      // A match uses up the selection; otherwise the next plain controller would be looked up
      // under this parameter.
      nrpn[ch] = -1;
      consumed = true;
    }
    else if (hasJlCooperSwitches)
    {
      // Strips the state bit to get the switch's address: controller 67 with value 5 is address 66
      // * 256 + 5, switched on.
      control = device->FindControl(ch, st, (d1 & 126) * 256 + (v & 127), false);
      if (control)
      {
        Report(*control, time, 0, d1 & 1, false);
        nrpn[ch] = -1;
        consumed = true;
      }
    }
    break;
  }
  }
  // A high part waits only for the next controller message on its channel. Any controller from 32
  // up clears it, so a later low part is not joined to a stale value.
  if (d1 < 32)
  {
    lastLow[ch] = d1;
    lastLowValue[ch] = d2;
  }
  else
  {
    lastLow[ch] = -1;
    lastLowValue[ch] = 0;
  }
  return consumed;
}

// ---- TMidiControlDevice ----

TMidiControlDevice::TMidiControlDevice(TMidiPortSetting const& setting)
    : TAbstractRemoteControlDevice(QByteArray(setting.key.c_str())), m_controls(100, EAutoDeleteItems),
      m_input(this)
{
  ChoosePreset(setting);
}

TMidiControlDevice::~TMidiControlDevice()
{
  m_controls.DeleteAll();
}

// Looks for a preset file under the known controller's key, or under the port's own key if the
// input is not recognised. Without a file, a known controller falls back to its built-in controls
// or else its factory preset.
void TMidiControlDevice::ChoosePreset(TMidiPortSetting const& setting)
{
  TKnownMidiController const* known = nullptr;
  FindKnownMidiController(setting.inputPort, known);
  QString const relative = GetMidiPresetPath(known ? QByteArray(known->key) : GetKey());
  bool factory = false;
  TFileName const file = TAppSettings::GetUserPresetElseFactoryPresetFileNameForReadOnly(relative, &factory);
  if (!file.IsEmpty() && QFileInfo(file.qString()).isFile())
  {
    LoadFile(file);
    // A known controller's factory file is not kept here; the preset key set below identifies it.
    if (!(known && factory))
      m_presetFile = file;
  }
  else if (known)
  {
    if (known->builtInControls)
      LoadBuiltInControls(QCoreApplication::translate("DeviceName", known->displayName),
                          known->builtInControls);
    else if (!known->factoryPreset ||
             !LoadFile(TFileName(GetMidiFactoryPresetFolder(), known->factoryPreset)))
      known = nullptr;
  }
  // Null by now if the fallback to the factory preset failed, so such a device gets neither preset
  // key nor icon.
  if (known)
  {
    SetPresetKey(QByteArray(known->key));
    if (known->iconName && *known->iconName)
      SetIconName(QByteArray(known->iconName));
  }
}

bool TMidiControlDevice::OpenPorts(TMidiPortSetting const& setting, bool showError)
{
  // Opens both ports before taking the lock. Only the input may show an error and decides the
  // result; an empty port name drops the old connection.
  TMidiInputHandlerRef input = setting.inputPort.isEmpty()
                                   ? TMidiInputHandlerRef()
                                   : GetMidiInputHandler(setting.inputPort, showError);
  TMidiOutputHandlerRef output = setting.outputPort.isEmpty()
                                     ? TMidiOutputHandlerRef()
                                     : GetMidiOutputHandler(setting.outputPort, false);
  // The replaced references go after the lock: closing a port waits for the MIDI thread.
  TMidiInputHandlerRef oldInput;
  TMidiOutputHandlerRef oldOutput;
  {
    auto const lock = g_remoteControlManager.LockDeviceList();
    oldInput = m_inputRef;
    oldOutput = m_outputRef;
    m_inputRef = input;
    m_outputRef = output;
  }
  return input.Get() != nullptr;
}

// A device without controls still counts as filled if it has a preset file or preset key.
bool TMidiControlDevice::IsEmpty() const
{
  return m_controls.IsEmpty() && m_presetFile.IsEmpty() && GetPresetKey().isEmpty();
}

void TMidiControlDevice::ApplyMap(TMidiDeviceMap const& map)
{
  auto const lock = g_remoteControlManager.LockDeviceList();
  SetMapName(map.name);
  // Pointers to the previous controls are invalid from here on.
  m_controls.DeleteAll();
  for (TMidiControl::TGerm const* germ = map.germs.GetHead(); germ; germ = map.germs.GetNext(germ))
  {
    auto* const control = new TMidiControl(this);
    control->SetName(germ->name);
    control->SetConditions(germ->conditions);
    control->SetFlags((germ->sender ? TRemoteControl::EFlagSender : 0u) |
                      (germ->receiver ? TRemoteControl::EFlagReceiver : 0u) |
                      (germ->relative ? TRemoteControl::EFlagRelative : 0u));
    for (TParameterAddress const& address : germ->addresses)
      control->AddAddress(address);
    // Set before Add, because status, channel and address are part of the hash that places the
    // control.
    control->Midi() = germ->midi;
    m_controls.Add(control);
  }
  UpdateEncodingFlags();
}

// Creates a control for the parameter, starting from the model's settings if one is given. The
// container owns it, so the returned pointer lasts only until the control is removed.
TMidiControl* TMidiControlDevice::AddLearnedControl(TControllableParameter* parameter,
                                                    TMidiControl const* model)
{
  auto* const control = new TMidiControl(this);
  control->Midi().maxValue = 1;
  if (model)
  {
    control->SetName(model->GetName());
    control->SetConditions(model->GetConditions());
    control->SetFlags(model->GetFlags());
    control->Midi() = model->Midi();
  }
  control->SetDevice(this);
  control->SetFlags(TRemoteControl::EFlagSender);
  if (parameter)
  {
    control->AddAddress(
        TParameterAddress(parameter->GetContext(), parameter->GetName(), parameter->GetIndex()));
    // The parameter's kind overrides the model's status: note-on for kinds 1 and 2, controller for
    // 3 to 5. This must precede Add, as the status is hashed.
    switch (parameter->GetControlKind())
    {
    case 3:
      control->Midi().status = TMidiControl::EStatusControlChange;
      control->Midi().valueEncoding = TMidiControl::EValueTwosComplement;
      break;
    case 4:
      control->Midi().status = TMidiControl::EStatusControlChange;
      break;
    case 5:
      control->Midi().status = TMidiControl::EStatusControlChange;
      control->Midi().valueEncoding = TMidiControl::EValueLinear;
      break;
    case 1:
    case 2:
      control->Midi().status = TMidiControl::EStatusNoteOn;
      break;
    default:
      break;
    }
  }
  {
    // Held for the container change alone and released before the manager binds and maps the
    // control.
    auto const lock = g_remoteControlManager.LockDeviceList();
    m_controls.Add(control);
    UpdateEncodingFlags();
  }
  g_remoteControlManager.BindControl(control);
  g_remoteControlManager.MapControl(control);
  return control;
}

// Searches from the most specific conditions to none. With option 12 on and a modifier held, a
// control for both wins, then one for option 12 alone, then one without conditions.
// ignoreModifiers skips the options too and finds only the last sort.
TMidiControl* TMidiControlDevice::FindControl(int channel, int status, int address,
                                              bool ignoreModifiers) const
{
  TMidiControl key(status, channel, address, 0);
  if (ignoreModifiers)
    return m_controls.FindEqual(key);
  uint32_t const options = GetOptionWord();
  uint32_t const conditions = options | g_remoteControlManager.GetModifierConditions();
  key.SetConditions(conditions);
  if (TMidiControl* const found = m_controls.FindEqual(key))
    return found;
  if (conditions == 0)
    return nullptr;
  // With no modifier held this would repeat the search just made.
  if (options != 0 && options != conditions)
  {
    key.SetConditions(options);
    if (TMidiControl* const found = m_controls.FindEqual(key))
      return found;
  }
  key.SetConditions(0);
  return m_controls.FindEqual(key);
}

// Must run after each change to the controls or their encoding, since HandleMessage tries the two
// switch forms only while their flags are set.
void TMidiControlDevice::UpdateEncodingFlags()
{
  bool hui = false;
  bool jlCooper = false;
  for (TMidiControl const* control = m_controls.GetHead(); control; control = m_controls.GetNext(control))
  {
    int32_t const encoding = control->Midi().addressEncoding;
    if (encoding & TMidiControl::EAddressNrpn)
      continue;
    if (encoding & TMidiControl::EAddressHuiSwitch)
      hui = true;
    else if (encoding & TMidiControl::EAddressJlCooperSwitch)
      jlCooper = true;
  }
  m_input.hasHuiSwitches = hui;
  m_input.hasJlCooperSwitches = jlCooper;
}

void TMidiControlDevice::ReHashControl(TMidiControl* control)
{
  if (!control || !m_controls.HasElement(control))
    return;
  auto const lock = g_remoteControlManager.LockDeviceList();
  // Called after the hashed fields have changed, so that the container can file the control under
  // its new hash.
  m_controls.NotifyReHashed(control);
  UpdateEncodingFlags();
}

TRemoteControl* TMidiControlDevice::GetFirstControl() const
{
  return m_controls.GetHead();
}

TRemoteControl* TMidiControlDevice::GetNextControl(TRemoteControl* control) const
{
  return control ? m_controls.GetNext(static_cast<TMidiControl*>(control)) : nullptr;
}

// All controls count as used here, so both walks give the same sequence.
TRemoteControl* TMidiControlDevice::GetFirstUsedControl() const
{
  return GetFirstControl();
}

TRemoteControl* TMidiControlDevice::GetNextUsedControl(TRemoteControl* control) const
{
  return GetNextControl(control);
}

// Deletes the control, so a caller walking the list must fetch the next one first. Null and
// controls of other devices are ignored.
void TMidiControlDevice::RemoveControl(TRemoteControl* control)
{
  auto* const midi = static_cast<TMidiControl*>(control);
  if (!midi || !m_controls.HasElement(midi))
    return;
  auto const lock = g_remoteControlManager.LockDeviceList();
  m_controls.Delete(midi);
  UpdateEncodingFlags();
}

bool TMidiControlDevice::IsMouseKnobDevice() const
{
  TMidiInputHandler const* const input = m_inputRef.Get();
  return input && input->HasMouseKnob();
}

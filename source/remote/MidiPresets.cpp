/*
 * Carries MIDI control maps between a live device, preset XML and compiled-in tables, and picks a
 * controller model from a port name. TMidiDeviceMap is the common middle form: loading a file or a
 * built-in table fills a local map and passes it to ApplyMap, while saving copies the device's
 * controls into a map and writes that out. Each TGerm in the map holds one control's base
 * settings, parameter addresses and MIDI fields. Exceptions thrown while a preset is read or
 * written end as a false result within the map's file methods.
 */
#include "source/remote/MidiPresets.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/remote/TRemoteControlManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace
{
// Presets in other letter case exist in the field; the factory folder keeps its own spelling.
char16_t const kPresetFolder[] = u"Remote control devices/MIDI";
// Relative to the factory root, and so it names the "Presets" level itself. The spelling counts on
// file systems that tell letter case apart.
char16_t const kFactoryFolder[] = u"Presets/Remote Control Devices/MIDI";

// The project's own test controller: two faders, four lamp buttons and a knob.
TBuiltInMidiControl const kTestControllerControls[] = {
    // The faders are absolute with a midpoint: linear from Min, the midpoint at Min.
    {"Master Fader L", 1, 0, 176, 1, 0, 0, 7, 0, 0, 127, 0, {{"Global", "MasterSectionFader", 0}}},
    {"Master Fader R", 1, 0, 176, 1, 0, 0, 8, 0, 0, 127, 0, {{"Global", "MasterSectionFader", 1}}},
    {"Play", 3, 0, 144, 0, 0, 0, 36, 0, 0, 127, 0, {{"Global", "StartPlayback", 0}}},
    {"Stop", 3, 0, 144, 0, 0, 0, 37, 0, 0, 127, 0, {{"Global", "StopPlayback", 0}}},
    {"Loop", 3, 0, 144, 0, 0, 0, 38, 0, 0, 127, 0, {{"Global", "LoopPlayback", 0}}},
    {"Record", 3, 0, 144, 0, 0, 0, 39, 0, 0, 127, 0, {{"Global", "RecordButton", 0}}},
    {"Edit Knob", 9, 0, 176, 3, 0, 0, 60, 0, 64, 127, 0, {{"Global", "EditItemAtMouse", 0}}},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
};

// Each model here brings either built-in controls or a factory file name, with null for the other.
// The searches stop at the null portText, so the last entry has to stay last.
TKnownMidiController const kKnownControllers[] = {
    {"VarneloTestCtl", "varnelo-test-controller", QT_TRANSLATE_NOOP("DeviceName", "Varnelo Test Controller"),
     "", 1, kTestControllerControls, nullptr},
    {"VarneloTestPreset", "varnelo-test-preset", QT_TRANSLATE_NOOP("DeviceName", "Varnelo Test Preset"), "",
     0, nullptr, "VarneloTestPreset.xml"},
    {nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};

// Channels are counted from 0, so 15 passes and 16 does not. Address -1 stands for "none" and
// passes, -2 does not.
bool IsStorable(TMidiFields const& midi)
{
  return midi.channel >= 0 && midi.channel <= 15 && midi.addr >= -1;
}
} // namespace

// ---- TMidiControl::TGerm ----

TObject* TMidiControl::TGerm::Create(long, int, char const*)
{
  return new TGerm();
}

// Opens no group of its own: the caller must have opened one for this control, or the keys of
// several controls would collide. The key names must stay the same as in RestoreState, or saved
// presets lose those values.
void TMidiControl::TGerm::WriteState(TTaggedOutputStream& stream) const
{
  TRemoteControl::TGerm::WriteState(stream);
  stream.SetValue(int(midi.status), "MidiStatus");
  stream.SetValue(int(midi.valueEncoding), "ValueEncoding");
  stream.SetValue(int(midi.addressEncoding), "AddressEncoding");
  stream.SetValue(int(midi.channel), "MidiChannel");
  stream.SetValue(int(midi.addr), "Addr");
  stream.SetValue(int(midi.minValue), "MinValue");
  stream.SetValue(int(midi.midValue), "MidValue");
  stream.SetValue(int(midi.maxValue), "MaxValue");
  stream.SetValue(int(midi.defValue), "DefValue");
}

bool TMidiControl::TGerm::RestoreState(TTaggedInputStream& stream)
{
  TRemoteControl::TGerm::RestoreState(stream);
  midi.status = stream.GetValue(int(0), "MidiStatus");
  midi.valueEncoding = stream.GetValue(int(0), "ValueEncoding");
  midi.addressEncoding = stream.GetValue(int(0), "AddressEncoding");
  midi.channel = stream.GetValue(int(0), "MidiChannel");
  // An absent address has to read as -1, because 0 is a usable address and would turn "none" into
  // a real one.
  midi.addr = stream.GetValue(int(-1), "Addr");
  midi.minValue = stream.GetValue(int(0), "MinValue");
  midi.midValue = stream.GetValue(int(0), "MidValue");
  midi.maxValue = stream.GetValue(int(0), "MaxValue");
  midi.defValue = stream.GetValue(int(0), "DefValue");
  return true;
}

// ---- TMidiDeviceMap ----

TMidiDeviceMap::TMidiDeviceMap() : germs(EAutoDeleteItems, &TMidiControl::TGerm::Create) {}

// The scoped groups close when they leave scope, in reverse order, so "itm" lies inside "sta" and
// each "E" closes before the next one opens.
void TMidiDeviceMap::WriteState(TTaggedOutputStream& stream) const
{
  TTaggedOutputStream::TScopedGroup const sta(stream, "sta");
  stream.SetValue(name, "nam");
  TTaggedOutputStream::TScopedGroup const itm(stream, "itm");
  stream.SetValue(germs.GetCount(), "Siz");
  int i = 0;
  for (TMidiControl::TGerm const* germ = germs.GetHead(); germ; germ = germs.GetNext(germ), ++i)
  {
    TTaggedOutputStream::TScopedGroup const entry(stream, "E", i);
    germ->WriteState(stream);
  }
}

// Without "sta" the map stays as it was. With "sta" but no "itm" the result is a named map with no
// controls, which still counts as success.
bool TMidiDeviceMap::RestoreState(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup const sta(stream, "sta");
  if (!sta.Exists())
    return false;
  name = stream.GetValue(QString(), "nam");
  // Cleared before "itm" is looked for, so that a map used a second time never keeps controls from
  // the earlier preset.
  germs.DeleteAll();
  TTaggedInputStream::TScopedGroup const itm(stream, "itm");
  if (!itm.Exists())
    return true;
  int const count = stream.GetValue(0, "Siz");
  // The stored count is not trusted: the list ends at the first missing entry.
  for (int i = 0; i < count; ++i)
  {
    // With "Siz" 1000 and only three entries stored, the loop stops at i = 3. A missing or
    // negative count reads no entries.
    TTaggedInputStream::TScopedGroup const entry(stream, "E", i);
    if (!entry.Exists())
      break;
    auto* const germ = new TMidiControl::TGerm();
    germ->RestoreState(stream);
    // A control on no MIDI channel, or with an address below "none", is not one of ours.
    if (IsStorable(germ->midi))
      germs.Append(germ);
    else
      delete germ;
  }
  return true;
}

bool TMidiDeviceMap::ReadBytes(QByteArray const& bytes, char const* rootName)
{
  try
  {
    TTaggedInputStream stream(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    // The root name tells this kind of preset from other XML written by the same stream classes.
    // It is compared exactly, letter case included.
    if (!stream.IsValid() || std::strcmp(stream.m_rootName.c_str(), rootName) != 0)
      return false;
    return RestoreState(stream);
  }
  catch (...)
  {
    return false;
  }
}

bool TMidiDeviceMap::ReadFile(TFileName const& file, char const* rootName)
{
  // isFile also refuses a folder of that name, before a stream is opened on it.
  if (file.IsEmpty() || !QFileInfo(file.qString()).isFile())
    return false;
  try
  {
    TTaggedInputStream stream(EXmlMode, file, EAutoDeleteItems, ECanThrow);
    if (!stream.IsValid() || std::strcmp(stream.m_rootName.c_str(), rootName) != 0)
      return false;
    return RestoreState(stream);
  }
  catch (...)
  {
    return false;
  }
}

bool TMidiDeviceMap::WriteFile(TFileName const& file, char const* rootName) const
{
  try
  {
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the save here.
    if (file.IsEmpty() || !QDir().mkpath(file.GetPath().qString()))
      return false;
    TTaggedOutputStream stream(EXmlMode, rootName, EAutoDeleteItems);
    WriteState(stream);
    return stream.SaveAs(file, false, false, false);
  }
  catch (...)
  {
    return false;
  }
}

// ---- device presets ----

bool TMidiControlDevice::LoadFile(TFileName const& file)
{
  // Reading into a local map keeps the device's present controls when the file is refused or fails
  // halfway.
  TMidiDeviceMap map;
  if (!map.ReadFile(file))
    return false;
  ApplyMap(map);
  return true;
}

// A null table leaves the device as it is, whereas a table holding only its end entry would still
// apply an empty map.
void TMidiControlDevice::LoadBuiltInControls(QString const& name, TBuiltInMidiControl const* definitions)
{
  if (!definitions)
    return;
  TMidiDeviceMap map;
  map.name = name;
  for (TBuiltInMidiControl const* d = definitions; d->name; ++d)
  {
    if (!d->seeds[0].name || !*d->seeds[0].name)
      continue;
    auto* const germ = new TMidiControl::TGerm();
    // The table's English name is the lookup key, so the control gets its name in the language
    // installed at the time of loading.
    germ->name = QCoreApplication::translate("MidiControlDevice", d->name);
    germ->conditions = d->modifiers;
    // The flags are bits: 9, as for "Edit Knob", is 8 + 1, a relative control that sends but does
    // not receive; 3 sends and receives.
    germ->sender = d->flags & 1;
    germ->receiver = d->flags & 2;
    germ->relative = d->flags & 8;
    // Values are matched by position, so this order must follow the fields of TMidiFields.
    germ->midi = {d->status,   d->valueEncoding, d->addressEncoding, d->channel, d->addr,
                  d->minValue, d->midValue,      d->maxValue,        d->defValue};
    // Slots left out of a table entry are null and are passed over, so one control can carry from
    // one to five addresses.
    for (TBuiltInMidiControl::TSeed const& seed : d->seeds)
      if (seed.name && *seed.name)
        germ->addresses.append(TParameterAddress(seed.context, seed.name, seed.index));
    map.germs.Append(germ);
  }
  ApplyMap(map);
}

// The reverse of LoadFile: every control is copied into a new germ, so the device itself is not
// changed by saving.
void TMidiControlDevice::SaveToFile(TFileName const& file) const
{
  TMidiDeviceMap map;
  map.name = GetMapName();
  for (TMidiControl const* control = GetControlMap().GetHead(); control;
       control = GetControlMap().GetNext(control))
  {
    auto* const germ = new TMidiControl::TGerm();
    germ->name = control->GetName();
    germ->conditions = control->GetConditions();
    germ->sender = control->GetFlags() & TRemoteControl::EFlagSender;
    germ->receiver = control->GetFlags() & TRemoteControl::EFlagReceiver;
    germ->relative = control->GetFlags() & TRemoteControl::EFlagRelative;
    // Addresses are filtered one by one: a control with two addresses, one of them unknown to the
    // manager, is saved with the other alone.
    for (TParameterAddress const& address : control->Addresses())
      if (g_remoteControlManager.FindParameter(address.identifier, address.index))
        germ->addresses.append(address);
    // A control that drives nothing the program knows would come back as a dead entry.
    if (germ->addresses.isEmpty())
    {
      delete germ;
      continue;
    }
    germ->midi = control->Midi();
    map.germs.Append(germ);
  }
  map.WriteFile(file);
}

void TMidiControlDevice::SaveUserPreset() const
{
  // A device without a preset key of its own is filed under its device key.
  QByteArray const key = GetPresetKey().isEmpty() ? GetKey() : GetPresetKey();
  SaveToFile(TFileName(TAppSettings::GetUserPresetRoot(), GetMidiPresetPath(key)));
}

// ---- presets and known controllers ----

QString GetMidiPresetPath(QByteArray const& key)
{
  // The key "varnelo-test-preset" gives "Remote control devices/MIDI/varnelo-test-preset.xml".
  return QString::fromUtf16(kPresetFolder) + QLatin1Char('/') + QString::fromUtf8(key) +
         QStringLiteral(".xml");
}

TFileName GetMidiFactoryPresetFolder()
{
  return TFileName(TAppSettings::GetRootPath(ESettingScopeFactory), kFactoryFolder);
}

TKnownMidiController const* GetKnownMidiControllers()
{
  return kKnownControllers;
}

bool FindKnownMidiController(QString const& portName, TKnownMidiController const*& entry)
{
  return FindKnownMidiController(kKnownControllers, portName, entry);
}

// The caller's table must end with a null portText. On false, entry is null, whatever it held
// before.
bool FindKnownMidiController(TKnownMidiController const* table, QString const& portName,
                             TKnownMidiController const*& entry)
{
  entry = nullptr;
  if (portName.isEmpty() || !table)
    return false;
  int bestLength = -1;
  for (TKnownMidiController const* k = table; k->portText; ++k)
  {
    QString const text = QString::fromUtf8(k->portText);
    if (!portName.contains(text, Qt::CaseInsensitive))
      continue;
    // No contained text can beat the whole name, so the search ends here.
    if (text.compare(portName, Qt::CaseInsensitive) == 0)
    {
      entry = k;
      return true;
    }
    // Strictly longer, so of two texts of equal length the earlier entry stays. For
    // "VarneloTestCtl MIDI 1" only the 14-character "VarneloTestCtl" is contained, and it beats
    // the starting -1.
    if (text.size() > bestLength)
    {
      entry = k;
      bestLength = text.size();
    }
  }
  return entry != nullptr;
}

// Unlike the port-name search, the key must match exactly, letter case included. The result points
// into the static table, so it stays valid and must not be deleted; null means an unknown key.
TKnownMidiController const* FindKnownMidiControllerByKey(QByteArray const& key)
{
  for (TKnownMidiController const* k = kKnownControllers; k->portText; ++k)
    if (key == k->key)
      return k;
  return nullptr;
}

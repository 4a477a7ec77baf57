// The persistent form of a MIDI device's map: TMidiControl::TGerm, TMidiDeviceMap and its XML
// preset file (root "xmlMidiControlDevice"), where presets live, and the table of controller models
// recognised by their port names with their built-in controls. Main thread; a preset is outside
// input: reading refuses or skips what does not fit and never throws to its caller.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TFlexList.h"
#include "platform/ambrel/TControllableParameter.h"
#include "source/remote/TMidiControlDevice.h"

#include <QString>

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

class TMidiControl::TGerm : public TRemoteControl::TGerm, public TListElement
{
public:
  // The list's element factory: every field 0 but Addr -1.
  static TObject* Create(long context, int id, char const* name);

  using TListElement::RestoreState;
  using TListElement::WriteState;

  // The base's keys, then "MidiStatus" ... "DefValue", in the current group.
  void WriteState(TTaggedOutputStream& stream) const;
  bool RestoreState(TTaggedInputStream& stream);

  TMidiFields midi;
};

class TMidiDeviceMap
{
public:
  static constexpr char const kRootName[] = "xmlMidiControlDevice";

  TMidiDeviceMap();

  // The group "sta" with "nam" and "itm" ("Siz", "E", "E-1" ...).
  void WriteState(TTaggedOutputStream& stream) const;
  // False without "sta"; a control list ends at the first missing entry.
  bool RestoreState(TTaggedInputStream& stream);
  // False for a missing, unreadable or foreign file; reports nothing.
  bool ReadFile(TFileName const& file, char const* rootName = kRootName);
  // The same from bytes (the preset's fuzz target reads through it).
  bool ReadBytes(QByteArray const& bytes, char const* rootName = kRootName);
  // Creates the folder; false on any failure, reports nothing.
  bool WriteFile(TFileName const& file, char const* rootName = kRootName) const;

  QString name;
  TFlexList<TMidiControl::TGerm> germs;
};

// One control of a known controller model; an array ends with an entry without a name.
struct TBuiltInMidiControl
{
  struct TSeed
  {
    char const* context;
    char const* name;
    int32_t index;
  };

  char const* name;
  // Bit 0 sends, bit 1 receives, bit 3 relative values.
  uint8_t flags;
  uint32_t modifiers;
  int32_t status;
  int32_t valueEncoding;
  int32_t addressEncoding;
  int32_t channel;
  int32_t addr;
  int32_t minValue;
  int32_t midValue;
  int32_t maxValue;
  int32_t defValue;
  // A seed counts when its name is set; an entry whose first seed is empty is skipped.
  TSeed seeds[5];
};

// A controller model recognised by its input port's name; the table ends with an entry without
// port-name text.
struct TKnownMidiController
{
  char const* portText;
  char const* key;
  // Translated in the context "DeviceName".
  char const* displayName;
  char const* iconName;
  int32_t mouseKnob;
  TBuiltInMidiControl const* builtInControls;
  char const* factoryPreset;
};

TKnownMidiController const* GetKnownMidiControllers();
// The longest port-name text found in the name (letter case ignored) wins; a text equal to the
// whole name is taken at once. False for an empty name.
bool FindKnownMidiController(QString const& portName, TKnownMidiController const*& entry);
// The same over another table.
bool FindKnownMidiController(TKnownMidiController const* table, QString const& portName,
                             TKnownMidiController const*& entry);
TKnownMidiController const* FindKnownMidiControllerByKey(QByteArray const& key);

// "Remote control devices/MIDI/<key>.xml", relative to the presets roots.
QString GetMidiPresetPath(QByteArray const& key);
// Where the factory files of known controller models lie, below the factory root.
TFileName GetMidiFactoryPresetFolder();

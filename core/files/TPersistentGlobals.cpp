/*
 * Keeps four hash maps, one for each value type, and moves them to and from the settings streams.
 * The getters and setters work on the maps alone; a static TAutoSetting hands over LoadGlobalMap
 * and SaveGlobalMap, which read and write all four, each under its own tag. A changed value
 * therefore reaches a stream only when SaveGlobalMap runs. Nothing here locks.
 */
#include "core/files/TPersistentGlobals.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "core/text/TStringEx.h"

#include <QHash>

#include <cstring>

namespace
{
// Keys compare byte for byte (TString has no value equality of its own).
struct TGlobalKey
{
  TString<char> name;
  bool operator==(TGlobalKey const& other) const
  {
    return std::strcmp(name.c_str(), other.name.c_str()) == 0;
  }
};

// QHash finds this function through the key's namespace. It must agree with operator==: names that
// compare equal have to give the same hash, or lookups miss stored entries.
uint qHash(TGlobalKey const& key, uint seed)
{
  return key.name.GetHashValue(true, seed);
}

// Created on first use: modules may set values during static initialisation.
QHash<TGlobalKey, bool>& Bools()
{
  static QHash<TGlobalKey, bool> map;
  return map;
}
QHash<TGlobalKey, int>& Ints()
{
  static QHash<TGlobalKey, int> map;
  return map;
}
QHash<TGlobalKey, double>& Doubles()
{
  static QHash<TGlobalKey, double> map;
  return map;
}
QHash<TGlobalKey, QString>& Strings()
{
  static QHash<TGlobalKey, QString> map;
  return map;
}

// One overload for each map type lets the ReadMap template choose by the type of the value;
// QString has a restore function of its own. All entries share the tag "val" and are told apart by
// the index i.
void ReadValue(bool& value, TTaggedInputStream& stream, int i)
{
  RestoreState<bool>(value, stream, 0, "val", i);
}
void ReadValue(int& value, TTaggedInputStream& stream, int i)
{
  RestoreState<int>(value, stream, 0, "val", i);
}
void ReadValue(double& value, TTaggedInputStream& stream, int i)
{
  RestoreState<double>(value, stream, 0, "val", i);
}
void ReadValue(QString& value, TTaggedInputStream& stream, int i)
{
  RestoreState_QString(value, stream, 0, "val", i);
}

void WriteValue(bool value, TTaggedOutputStream& stream, int i)
{
  WriteState<bool>(value, stream, 0, "val", i);
}
void WriteValue(int value, TTaggedOutputStream& stream, int i)
{
  WriteState<int>(value, stream, 0, "val", i);
}
void WriteValue(double value, TTaggedOutputStream& stream, int i)
{
  WriteState<double>(value, stream, 0, "val", i);
}
void WriteValue(QString const& value, TTaggedOutputStream& stream, int i)
{
  WriteState_QString(value, stream, 0, "val", i);
}

template<class V> void ReadMap(QHash<TGlobalKey, V>& map, TTaggedInputStream& stream, char const* tag)
{
  // Cleared before the group is looked for, so loading replaces the map instead of merging into
  // it, and a stream without the group leaves it empty.
  map.clear();
  TTaggedInputStream::TScopedGroup group(stream, tag, 0);
  if (!group.Exists())
    return;
  int const count = stream.GetValue(0, "cnt", 0);
  // With a count of 1000 but only 3 stored entries, the missing key at i = 3 ends the loop and the
  // 3 entries read so far stay. A negative count reads none.
  for (int i = 0; i < count; ++i)
  {
    TGlobalKey key;
    // The count comes from the file: a damaged one must not make the loop outrun the entries.
    if (!key.name.RestoreState(stream, 0, "key", i))
      break;
    V value{};
    ReadValue(value, stream, i);
    // If a key is stored twice, the later entry wins.
    map.insert(key, value);
  }
}

template<class V> void WriteMap(QHash<TGlobalKey, V> const& map, TTaggedOutputStream& stream, char const* tag)
{
  // No group is written for an empty map; ReadMap takes the missing group as an empty map, so the
  // two agree.
  if (map.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, tag, 0);
  stream.SetValue(map.size(), "cnt", 0);
  int i = 0;
  // QHash iterates in no fixed order, so an index only ties a key to its value within one save;
  // the same name may get another index next time.
  for (auto it = map.cbegin(); it != map.cend(); ++it, ++i)
  {
    it.key().name.WriteState(stream, 0, "key", i);
    WriteValue(it.value(), stream, i);
  }
}

// These tags are the stored format and must match those in SaveGlobalMap: a tag changed on one
// side loses that map's values on the next load.
void LoadGlobalMap(TTaggedInputStream& stream)
{
  ReadMap(Bools(), stream, "__globalBools");
  ReadMap(Ints(), stream, "__globalInts");
  ReadMap(Doubles(), stream, "__globalDoubles");
  ReadMap(Strings(), stream, "__globalStrings");
}

void SaveGlobalMap(TTaggedOutputStream& stream)
{
  WriteMap(Bools(), stream, "__globalBools");
  WriteMap(Ints(), stream, "__globalInts");
  WriteMap(Doubles(), stream, "__globalDoubles");
  WriteMap(Strings(), stream, "__globalStrings");
}

TAutoSetting s_globalMapSetting("__GlobalMap__", &LoadGlobalMap, &SaveGlobalMap);

// A null name is looked up as the empty string, so both mean the same entry. A miss returns the
// default without storing it. V is deduced from the map and from the default, so the two types
// must match exactly.
template<class V> V Get(QHash<TGlobalKey, V> const& map, char const* name, V const& defaultValue)
{
  return map.value(TGlobalKey{TString<char>(name ? name : "")}, defaultValue);
}
template<class V> void Set(QHash<TGlobalKey, V>& map, char const* name, V const& value)
{
  map.insert(TGlobalKey{TString<char>(name ? name : "")}, value);
}
} // namespace

bool GetPersistentBool(char const* name, bool defaultValue)
{
  return Get(Bools(), name, defaultValue);
}
// Goes through c_str(), so the name counts up to its first NUL and finds the same entry as the
// plain text overload.
bool GetPersistentBool(TString<char> const& name, bool defaultValue)
{
  return Get(Bools(), name.c_str(), defaultValue);
}
// Each type has its own map: an int stored as "x" is not seen by GetPersistentBool("x"), and both
// can exist side by side.
int GetPersistentInt(char const* name, int defaultValue)
{
  return Get(Ints(), name, defaultValue);
}
int GetPersistentInt(TString<char> const& name, int defaultValue)
{
  return Get(Ints(), name.c_str(), defaultValue);
}
double GetPersistentDouble(char const* name, double defaultValue)
{
  return Get(Doubles(), name, defaultValue);
}
double GetPersistentDouble(TString<char> const& name, double defaultValue)
{
  return Get(Doubles(), name.c_str(), defaultValue);
}
QString GetPersistentString(char const* name, QString const& defaultValue)
{
  return Get(Strings(), name, defaultValue);
}
QString GetPersistentString(TString<char> const& name, QString const& defaultValue)
{
  return Get(Strings(), name.c_str(), defaultValue);
}

void SetPersistentBool(char const* name, bool value)
{
  Set(Bools(), name, value);
}
void SetPersistentBool(TString<char> const& name, bool value)
{
  Set(Bools(), name.c_str(), value);
}
void SetPersistentInt(char const* name, int value)
{
  Set(Ints(), name, value);
}
void SetPersistentInt(TString<char> const& name, int value)
{
  Set(Ints(), name.c_str(), value);
}
void SetPersistentDouble(char const* name, double value)
{
  Set(Doubles(), name, value);
}
void SetPersistentDouble(TString<char> const& name, double value)
{
  Set(Doubles(), name.c_str(), value);
}
void SetPersistentString(char const* name, QString const& value)
{
  Set(Strings(), name, value);
}
void SetPersistentString(TString<char> const& name, QString const& value)
{
  Set(Strings(), name.c_str(), value);
}

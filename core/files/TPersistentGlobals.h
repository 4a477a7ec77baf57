// Named flags, numbers and texts that survive from one run to the next without a setting group of
// their own: four maps (bools, ints, doubles, strings) kept in the shared settings file under
// "__GlobalMap__", filled at start and written at quit. Names are case-sensitive. Main thread only.
#pragma once

#include "core/text/TString.h"

#include <QString>

#pragma GCC visibility push(default)

// The stored value when the name is held, else the default.
bool GetPersistentBool(char const* name, bool defaultValue);
bool GetPersistentBool(TString<char> const& name, bool defaultValue);
int GetPersistentInt(char const* name, int defaultValue);
int GetPersistentInt(TString<char> const& name, int defaultValue);
double GetPersistentDouble(char const* name, double defaultValue);
double GetPersistentDouble(TString<char> const& name, double defaultValue);
QString GetPersistentString(char const* name, QString const& defaultValue);
QString GetPersistentString(TString<char> const& name, QString const& defaultValue);

// Inserts the value, or replaces the one stored under the name. Values set before the settings are
// loaded at start are replaced by the stored ones.
void SetPersistentBool(char const* name, bool value);
void SetPersistentBool(TString<char> const& name, bool value);
void SetPersistentInt(char const* name, int value);
void SetPersistentInt(TString<char> const& name, int value);
void SetPersistentDouble(char const* name, double value);
void SetPersistentDouble(TString<char> const& name, double value);
void SetPersistentString(char const* name, QString const& value);
void SetPersistentString(TString<char> const& name, QString const& value);

#pragma GCC visibility pop

// The file naming scheme carried by render settings and render jobs: tokens joined by a separator,
// a counter start, a digit count and a flag. Stored, copied and compared only; nothing composes a
// file name from it yet. A plain value; main thread for loading and saving.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <QList>
#include <QString>

class TContextualVariableSet;

// One element of a scheme: 0 a text (which may hold variable codes), 2 a number, 3 the unchanged name.
struct TNamingToken
{
  int m_type = -1;
  QString m_text;
  int m_extension = 0;

  bool operator==(TNamingToken const& other) const
  {
    return m_type == other.m_type && m_text == other.m_text && m_extension == other.m_extension;
  }
  bool operator!=(TNamingToken const& other) const { return !(*this == other); }
};

class TNamingSchemeConfig : public TAbstractPreset
{
public:
  // One token (3, "", 0), counter start 1, separator "-", no digits, flag on.
  TNamingSchemeConfig();
  TNamingSchemeConfig(TNamingSchemeConfig const& other) = default;
  TNamingSchemeConfig& operator=(TNamingSchemeConfig const& other) = default;
  ~TNamingSchemeConfig() override;

  int Compare(TAbstractPreset const& other) const override;
  bool IsDifferent(TAbstractPreset const& other) const { return Compare(other) != 0; }
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  bool ResetToDefaults() override;
  // "Unchanged Name".
  static QString NameOfDefaultSettings();

  // The group: "bas", "tok" (absent without tokens: "cnt" and one "itm" group per token holding "typ",
  // "txt" and "ext"), "cnt", "sep", "dig", "ics".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, nothing changed, when the group is missing. A group without "tok" leaves no tokens; absent
  // values keep theirs. Outside bytes: tokens are read while their groups exist, at most 100000.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  QList<TNamingToken> m_tokens;
  int m_counterStart = 1;
  QString m_separator;
  int m_digits = 0;
  bool m_flag = true;
};

// A scheme bound to a variable set; neither is owned.
struct TNamingContext
{
  TNamingContext(TNamingSchemeConfig const* scheme, TContextualVariableSet const* variables)
      : m_scheme(scheme), m_variables(variables)
  {
  }

  QString m_name;
  int m_counter = 0;
  int m_secondNumber = 0;
  TNamingSchemeConfig const* m_scheme = nullptr;
  TContextualVariableSet const* m_variables = nullptr;
};

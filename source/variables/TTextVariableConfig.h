// TTextVariableConfig: a preset of user variables ("TextVariableConfig" in "Presets/TextVariables").
// A plain value; main thread for loading and saving.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/variables/TTextVariable.h"

#include <QList>

class TTextVariableConfig : public TAbstractPreset
{
public:
  TTextVariableConfig();
  TTextVariableConfig(TTextVariableConfig const&) = default;
  TTextVariableConfig& operator=(TTextVariableConfig const&) = default;
  ~TTextVariableConfig() override;

  // 0 when the variables are equal item by item.
  int Compare(TAbstractPreset const& other) const override;
  bool IsDifferent(TAbstractPreset const& other) const { return Compare(other) != 0; }
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  bool ResetToDefaults() override;
  // The group holds the variables as the vector "var".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, nothing changed, when the group is missing; else the variables are replaced.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  QList<TTextVariable> m_variables;
};

/*
 * Stores, compares and copies a preset whose content is a list of user variables, using the vector
 * functions of TTextVariableSet.cpp for the list and the base class for the rest of its state.
 */
#include "source/variables/TTextVariableConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/variables/TTextVariableSet.h"

TTextVariableConfig::TTextVariableConfig()
    : TAbstractPreset("TextVariableConfig", "Presets/TextVariables", false, nullptr)
{
}

TTextVariableConfig::~TTextVariableConfig() = default;

// Looks at the variables alone; the base state is not compared. Another preset type counts as
// different.
int TTextVariableConfig::Compare(TAbstractPreset const& other) const
{
  auto const* config = dynamic_cast<TTextVariableConfig const*>(&other);
  if (!config)
    return 1;
  // The length decides before the content: two variables come before three, whatever their names.
  if (m_variables.size() != config->m_variables.size())
    return m_variables.size() < config->m_variables.size() ? -1 : 1;
  for (int i = 0; i < m_variables.size(); ++i)
    if (int const c = m_variables.at(i).Compare(config->m_variables.at(i)))
      return c;
  return 0;
}

TAbstractPreset* TTextVariableConfig::Clone() const
{
  return new TTextVariableConfig(*this);
}

TAbstractPreset* TTextVariableConfig::CreateDefault() const
{
  return new TTextVariableConfig();
}

bool TTextVariableConfig::ResetToDefaults()
{
  *this = TTextVariableConfig();
  return true;
}

void TTextVariableConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteBaseState(stream);
  WriteTextVariableVector(m_variables, stream, "var", 0);
}

bool TTextVariableConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  // RestoreTextVariableVector appends, so without this the old variables would stay in front. A
  // group without "var" leaves the list empty.
  m_variables.clear();
  RestoreTextVariableVector(m_variables, stream, "var", 0);
  return true;
}

/*
 * Keeps a naming scheme as a preset that can be compared, cloned, reset and stored in tagged
 * groups. WriteState and RestoreState mirror each other: a tag changed in one must be changed in
 * the other, or stored schemes lose that value on loading. Both use scoped groups, so the braces
 * decide which group a value belongs to.
 */
#include "source/variables/NamingScheme.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/QStringUtilities.h"

#include <QCoreApplication>
#include <QStringList>

namespace
{
// A damaged count must not read or allocate without end.
constexpr int kMaxTokens = 100000;
} // namespace

TNamingSchemeConfig::TNamingSchemeConfig()
    : TAbstractPreset("NamingScheme", "Presets/NamingScheme", true, nullptr), m_separator(g_dash)
{
  m_tokens.append(TNamingToken{3, QString(), 0});
}

TNamingSchemeConfig::~TNamingSchemeConfig() = default;

// Tells equal from different only: 1 does not mean greater, so the result cannot be used for
// sorting. The base class's own state is not compared here.
int TNamingSchemeConfig::Compare(TAbstractPreset const& other) const
{
  auto const* scheme = dynamic_cast<TNamingSchemeConfig const*>(&other);
  if (!scheme)
    return 1;
  bool const same = m_tokens == scheme->m_tokens && m_counterStart == scheme->m_counterStart &&
                    m_separator == scheme->m_separator && m_digits == scheme->m_digits &&
                    m_flag == scheme->m_flag;
  return same ? 0 : 1;
}

TAbstractPreset* TNamingSchemeConfig::Clone() const
{
  return new TNamingSchemeConfig(*this);
}

TAbstractPreset* TNamingSchemeConfig::CreateDefault() const
{
  return new TNamingSchemeConfig();
}

bool TNamingSchemeConfig::ResetToDefaults()
{
  *this = TNamingSchemeConfig();
  return true;
}

QString TNamingSchemeConfig::NameOfDefaultSettings()
{
  return QCoreApplication::translate("QFile", "Unchanged Name");
}

void TNamingSchemeConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteBaseState(stream);
  if (!m_tokens.isEmpty())
  {
    // The "cnt" inside this group is the number of tokens; the "cnt" written after the group
    // closes is the counter start.
    TTaggedOutputStream::TScopedGroup tokens(stream, "tok");
    stream.SetValue(int(m_tokens.size()), "cnt");
    for (int i = 0; i < m_tokens.size(); ++i)
    {
      TTaggedOutputStream::TScopedGroup item(stream, "itm", i);
      stream.SetValue(m_tokens.at(i).m_type, "typ");
      stream.SetValue(m_tokens.at(i).m_text, "txt");
      stream.SetValue(m_tokens.at(i).m_extension, "ext");
    }
  }
  stream.SetValue(m_counterStart, "cnt");
  stream.SetValue(m_separator, "sep");
  stream.SetValue(m_digits, "dig");
  stream.SetValue(m_flag, "ics");
}

bool TNamingSchemeConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  // Cleared only once the group is known to exist, so a failed restore keeps the old tokens.
  m_tokens.clear();
  {
    TTaggedInputStream::TScopedGroup tokens(stream, "tok");
    if (tokens.Exists())
    {
      // A stored 200000 becomes 100000, and a negative count skips the loop. With a count of 5 but
      // groups only for 0 to 2, the break leaves three tokens.
      int const count = qMin(stream.GetValue(0, "cnt"), kMaxTokens);
      for (int i = 0; i < count; ++i)
      {
        TTaggedInputStream::TScopedGroup item(stream, "itm", i);
        if (!item.Exists())
          break;
        TNamingToken token;
        token.m_type = stream.GetValue(token.m_type, "typ");
        token.m_text = stream.GetValue(token.m_text, "txt");
        token.m_extension = stream.GetValue(token.m_extension, "ext");
        m_tokens.append(token);
      }
    }
  }
  m_counterStart = stream.GetValue(m_counterStart, "cnt");
  m_separator = stream.GetValue(m_separator, "sep");
  m_digits = stream.GetValue(m_digits, "dig");
  m_flag = stream.GetValue(m_flag, "ics");
  return true;
}

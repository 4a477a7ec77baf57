/*
 * Gives the variable a total order and a stored form: sorting and equality both go through
 * Compare, and RestoreState reads back the three texts WriteState stores.
 */
#include "source/variables/TTextVariable.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TTextVariable::TTextVariable(int kind, int scope, QString const& code, QString const& category,
                             QString const& name, QString const& value, int icon)
    : m_code(code), m_name(name), m_value(value), m_category(category), m_kind(kind), m_scope(scope),
      m_icon(icon)
{
}

// The scope takes no part, so two variables that differ only in it count as equal. Names "title"
// and "Title" tie here too, and then the code, compared with case, decides.
int TTextVariable::Compare(TTextVariable const& other, long) const
{
  if (m_kind != other.m_kind)
    return m_kind < other.m_kind ? -1 : 1;
  if (int const c = m_category.compare(other.m_category, Qt::CaseInsensitive))
    return c;
  if (m_icon != other.m_icon)
    return m_icon < other.m_icon ? -1 : 1;
  if (int const c = m_name.compare(other.m_name, Qt::CaseInsensitive))
    return c;
  if (int const c = m_code.compare(other.m_code, Qt::CaseSensitive))
    return c;
  return m_value.compare(other.m_value, Qt::CaseSensitive);
}

void TTextVariable::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(m_code, "cod");
  stream.SetValue(m_name, "nam");
  stream.SetValue(m_value, "val");
}

bool TTextVariable::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  // The kind is not stored, so it is set here; left at EUnset (-1) the variable would sort before
  // the user variables.
  m_kind = EUser;
  m_code = stream.GetValue(m_code, "cod");
  m_name = stream.GetValue(m_name, "nam");
  m_value = stream.GetValue(m_value, "val");
  return true;
}

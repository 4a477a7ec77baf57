// TTextVariable: one user variable ("%Title%"), snippet or catalogue row of the automatic variables
// ("@Name@"): code, name, value, category, kind, scope and icon number. A plain value; main thread.
#pragma once

#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

class TTextVariable
{
public:
  // Kinds: a catalogue row, a user variable, not yet set.
  enum EKind : int
  {
    EUnset = -1,
    EUser = 0,
    ECatalogue = 1
  };

  TTextVariable() = default;
  TTextVariable(int kind, int scope, QString const& code, QString const& category, QString const& name,
                QString const& value, int icon);

  // Kind, category (ignoring case), icon number, name (ignoring case), code, value; the first
  // difference decides. The context is not used.
  int Compare(TTextVariable const& other, long context = 0) const;
  bool operator==(TTextVariable const& other) const { return Compare(other) == 0; }
  bool operator<(TTextVariable const& other) const { return Compare(other) < 0; }

  // The group (tag, index) holds "cod", "nam" and "val"; category, kind, scope and icon are not kept.
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, nothing changed, when the group is missing; a found group makes it a user variable.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  QString m_code;
  QString m_name;
  QString m_value;
  QString m_category;
  int m_kind = EUnset;
  int m_scope = 0;
  int m_icon = 0;
};

// A regular-expression text and its case-sensitivity flag, held and persisted; nothing here matches.
// Equality, order and hash are the object's identity.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
class CmRegularExpression : public CmObject
{
public:
  CmRegularExpression() = default;
  CmRegularExpression(CmRegularExpression const& other)
      : CmObject(other), m_expression(other.m_expression), m_caseSensitive(other.m_caseSensitive)
  {
  }
  ~CmRegularExpression() override {}

  FClassID className() const override { return "CmRegularExpression"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmRegularExpression") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmRegularExpression* Clone() const override { return new CmRegularExpression(*this); }

  String const& GetExpression() const { return m_expression; }
  void SetExpression(String const& expression) { m_expression = expression; }
  void SetCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }

  // The expression in the archive text form, then the flag as a 16-bit boolean.
  bool WriteData(FStreamer* stream) const;
  // The expression, and the flag only when the expression was read.
  bool ReadData(FStreamer* stream);
  // Defined with the attribute trees: "Expression" (a 16-bit copy) and "CaseSensitive" (0 or 1);
  // restoring leaves what is missing as it was.
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;

  // Defined with the object archives, through the archive's stream.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  static MetaClass metaClass;

private:
  String m_expression;
  bool m_caseSensitive = true;
};
} // namespace Tolvarine

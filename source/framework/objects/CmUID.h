// A 16-byte class or interface identifier that is also a Cm object. In an archive it travels as its
// 32 upper-case hexadecimal digits in the 8-bit archive text form.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
class CmUID : public CmObject, public FUID
{
public:
  CmUID() = default;
  explicit CmUID(FUID const& id) : FUID(id) {}
  CmUID(CmUID const& other) : CmObject(other), FUID(other) {}
  ~CmUID() override {}

  FClassID className() const override { return "CmUID"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmUID") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmUID* Clone() const override { return new CmUID(*this); }

  // All 16 bytes against another CmUID; false for any other object.
  bool IsEqual(CmObject const* other) const override;

  bool WriteData(FStreamer* stream) const;
  // Decodes the text's first 32 characters pair by pair into the bytes from the first on; a character
  // that is no hexadecimal digit gives 0 bits, bytes beyond the text keep their values. False, and
  // nothing changed, when no text could be read.
  bool ReadData(FStreamer* stream);
  // The decoding alone.
  void DecodeText(char8 const* text);
  // Defined with the attribute trees: the 16-bit text "GUID" of the 32 digits; restoring takes exactly
  // 32 hexadecimal digits and changes nothing otherwise.
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;

  // Defined with the object archives, through the archive's stream.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  static MetaClass metaClass;
};
} // namespace Tolvarine

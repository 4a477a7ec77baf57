// A text that is a Cm object and answers the published text interfaces IStringResult and IString.
// Reading a text in the other width converts it in place, as the SDK base's String does. Not locked:
// one thread at a time.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
class CmString : public CmObject, public String, public IStringResult, public IString
{
public:
  CmString() = default;
  // A negative length takes the text up to its terminator.
  explicit CmString(char8 const* text, int32 length = -1) : String(text, length) {}
  explicit CmString(char16 const* text, int32 length = -1) : String(text, length) {}
  explicit CmString(String const& text, int32 length = -1) : String(text, length) {}
  // Keeps the source's width.
  CmString(CmString const& other) : CmObject(other), String(other), IStringResult(), IString() {}
  ~CmString() override {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "CmString"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmString") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmString* Clone() const override { return new CmString(*this); }

  // Case-sensitive over the whole text against another CmString; identity otherwise.
  bool IsEqual(CmObject const* other) const override;
  // Against another CmString the text order (an empty text first); the address order otherwise.
  int32 Compare(CmObject const* other) const override;
  // Over the characters in the text's own width; 0 without text.
  uint32 Hash(uint32 tableSize) const override;
  // Defined with the attribute trees: the text attribute "s", which borrows this string's buffer.
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;

  void AssignText8(char8 const* text);
  void AssignText16(char16 const* text);
  char8 const* Text8() { return text8(); }
  char16 const* Text16() { return text16(); }
  // Adopts a malloc'ed, terminated text of that width.
  void TakeBuffer(void* buffer, bool wide) { String::take(buffer, wide); }
  bool IsWide() const { return isWide(); }

  // The text interfaces, on the operations above.
  void setText(char8 const* text) override { AssignText8(text); }
  void setText8(char8 const* text) override { AssignText8(text); }
  void setText16(char16 const* text) override { AssignText16(text); }
  char8 const* getText8() override { return Text8(); }
  char16 const* getText16() override { return Text16(); }
  void take(void* s, bool isWide) override { TakeBuffer(s, isWide); }
  bool isWideString() const override { return IsWide(); }
  using String::take;

  // Defined with the object archives, through the archive's stream.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  static MetaClass metaClass;
};
} // namespace Tolvarine

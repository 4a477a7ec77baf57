// A loosely typed value: one 8-byte integer, float, text, framework object, interface or opaque
// pointer, with a flags word that names the kind, who owns the value and how the attribute that holds
// it is archived. FStringIDAttribute and FIntIDAttribute key values by a text or an integer ID so that
// they can be kept in containers. Not locked: even the getters may change the stored text (width
// conversion, borrowed to owned), so one thread at a time.
#pragma once

#include "source/framework/objects/CmString.h"

namespace Tolvarine
{
// Asked of an owned interface value when the value is copied; the first operation after the FUnknown
// ones gives a copy (a reference for the caller) or null.
class ICloneable : public FUnknown
{
public:
  virtual FUnknown* clone() = 0;

  static constexpr FUID iid = MakeFuid(0xD45406B9, 0x3A2D4443, 0x9DAD9BA9, 0x85A1454B);
};

class FAttributeValue : public CmObject
{
public:
  enum Flags : uint16
  {
    kInteger = 0x0001,
    kObject = 0x0002,
    kFloat = 0x0004,
    kString = 0x0008,
    kInterface = 0x0100,
    kPointer = 0x0200,
    // A text borrowed from the caller; an object or interface counted (a reference held).
    kBorrowed = 0x0010,
    kCounted = 0x0010,
    // An object or interface that holds the reference it was given; copies copy the object.
    kOwned = 0x0020,
    kWide = 0x0400,
    // Attribute options, kept by every setter.
    kTransient = 0x0040,
    kNotCopied = 0x0080,
    kInline = 0x0800,
    kOptionMask = 0x08C0,
    kKindMask = 0x030F
  };

  FAttributeValue() = default;
  // Objects marked owned are cloned, owned interfaces copied through ICloneable (or held counted when
  // they cannot be); the options are copied.
  FAttributeValue(FAttributeValue const& other);
  FAttributeValue& operator=(FAttributeValue const&) = delete;
  ~FAttributeValue() override;

  FClassID className() const override { return "FAttributeValue"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FAttributeValue") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FAttributeValue* Clone() const override { return new FAttributeValue(*this); }
  // The value form: the flags, then the value by its kind (objects and owned texts through the
  // archive's object write, shared unless inline). Borrowed texts, opaque pointers and empty values
  // cannot be written.
  bool Write(FArchive* archive) const override;
  // A value read keeps the reference the archive handed over, whatever ownership the flags claimed,
  // so that it neither leaks nor outlives the archive's table; damaged flags give -97.
  bool Read(FArchive* archive) override;

  void SetInt(int64 value);
  void SetFloat(double value);
  // Copies the text, or with borrow keeps the caller's pointer, which must outlive the value.
  void SetString8(char8 const* text, bool borrow = false);
  void SetString16(char16 const* text, bool borrow = false);
  void SetString(char16 const* text, bool borrow = false) { SetString16(text, borrow); }
  // flags may hold kCounted (a reference is added) or kOwned (the given reference is taken over).
  // The pointer the value already holds changes nothing, not even the ownership.
  void SetObject(CmObject* object, uint16 flags);
  void SetInterface(FUnknown* object, uint16 flags);
  // Releases by the ownership rule and clears the pointer; the flags stay.
  void ReleaseValue();
  // A borrowed text becomes an owned copy in the same width.
  void MakeStringOwned();

  bool IsWideString() const;
  // A text's first decimal number; 0 for anything else, floats included.
  int64 GetInt();
  // A text's first decimal number, with a comma taken as the decimal point; 0 for anything else,
  // integers included.
  double GetFloat();
  // Valid until the value changes; a text held in the other width is converted and stays so.
  char8 const* GetString8();
  char16 const* GetString16();
  char16 const* GetStringData() { return GetString16(); }

  uint16 GetFlags() const { return m_flags; }
  uint16 GetKind() const { return m_flags & kKindMask & ~kBorrowed; }
  void* GetPointer() const { return m_value.pointer; }
  // The options, set or cleared; kept by every setter.
  void SetOptions(uint16 options) { m_flags = uint16((m_flags & ~kOptionMask) | (options & kOptionMask)); }

  static MetaClass metaClass;

protected:
  bool WriteValue(FArchive* archive) const;
  bool ReadValue(FArchive* archive);

  union Value
  {
    int64 integer;
    double real;
    void* pointer;
  };

  // The released value's flags give way to the new ones; the options stay.
  void Assign(Value value, uint16 flags);
  CmString* OwnedString() const;
  CmString* ObjectString() const;

  Value m_value{0};
  uint16 m_flags = 0;
};

// A value keyed by an 8-bit text ID: a copy of the ID, or a view of caller text for lookup keys.
class FStringIDAttribute : public FAttributeValue
{
public:
  enum Options : int32
  {
    kOptionTransient = 1,
    kOptionNotCopied = 2,
    // Setters append a new attribute instead of updating the first with the ID.
    kOptionAppend = 4,
    kOptionInline = 8
  };

  // A null ID is the empty one. With view the ID is the caller's text, which must outlive the
  // attribute.
  explicit FStringIDAttribute(char8 const* id = nullptr, int32 options = 0, bool view = false);
  FStringIDAttribute(FStringIDAttribute const& other);
  ~FStringIDAttribute() override {}

  FClassID className() const override { return "FStringIDAttribute"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FStringIDAttribute") || (askBaseClass && FAttributeValue::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FStringIDAttribute* Clone() const override { return new FStringIDAttribute(*this); }
  // The ID in the archive text form, then the value form.
  bool Write(FArchive* archive) const override;
  bool Read(FArchive* archive) override;

  // By ID, case-sensitive; identity against other objects.
  bool IsEqual(CmObject const* other) const override;
  int32 Compare(CmObject const* other) const override;

  // The view when it is not empty, else the copy; never null.
  char8 const* GetID() const;

  static MetaClass metaClass;

private:
  String m_id;
  char8 const* m_view = nullptr;
};

class FIntIDAttribute : public FAttributeValue
{
public:
  explicit FIntIDAttribute(int32 id = 0) : m_id(id) {}
  FIntIDAttribute(FIntIDAttribute const& other) : FAttributeValue(other), m_id(other.m_id) {}
  ~FIntIDAttribute() override {}

  FClassID className() const override { return "FIntIDAttribute"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FIntIDAttribute") || (askBaseClass && FAttributeValue::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FIntIDAttribute* Clone() const override { return new FIntIDAttribute(*this); }
  // The ID as unsigned 32-bit, then the value form.
  bool Write(FArchive* archive) const override;
  bool Read(FArchive* archive) override;

  bool IsEqual(CmObject const* other) const override;
  // The IDs compared as unsigned.
  int32 Compare(CmObject const* other) const override;

  int32 GetID() const { return m_id; }

  static MetaClass metaClass;

private:
  int32 m_id;
};

// The attribute options of FStringIDAttribute's constructor as flag bits.
uint16 AttributeOptionFlags(int32 options);
} // namespace Tolvarine

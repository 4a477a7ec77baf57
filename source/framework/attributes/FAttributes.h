// The framework's typed attribute tree: named integers, floats, texts, binary blocks, sub-trees,
// lists and objects, kept in insertion order in one owning CmArray of FStringIDAttribute. Framework
// classes store and restore themselves through it; plug-in style callers reach it as IAttributes2,
// whose values travel in an FAttrVariant. The container is counted and may be shared by trees that
// stored into or restored from each other. Not locked: one thread at a time.
#pragma once

#include "source/framework/attributes/AttributeArray.h"
#include "source/framework/attributes/FAttrLists.h"

namespace Tolvarine
{
class BufferPool;

// The one process-wide pool of idle buffer blocks, for the archive writers.
BufferPool& SharedBufferPool();

// A value of the interface operations: a type word, then 8 bytes.
struct FAttrVariant
{
  enum Type : uint16
  {
    kEmpty = 0,
    kInteger = 1,
    kFloat = 2,
    kString8 = 4,
    kObject = 8,
    // Added to a type: the variant owns its content (texts freed with delete[], objects released).
    kOwner = 16,
    kString16 = 32
  };

  FAttrVariant() { value.integer = 0; }
  FAttrVariant(FAttrVariant const&) = delete;
  FAttrVariant& operator=(FAttrVariant const&) = delete;
  ~FAttrVariant() { clear(); }

  uint16 kind() const { return uint16(type & ~kOwner); }
  // Frees owned content; the variant is empty afterwards.
  void clear();

  uint16 type = kEmpty;
  union
  {
    int64 integer;
    double real;
    char8* text8;
    char16* text16;
    FUnknown* object;
  } value;
};

// Results: 0 done, 1 not done.
class IAttributes : public FUnknown
{
public:
  virtual tresult SetValue(char8 const* name, FAttrVariant& value) = 0;
  virtual tresult AppendValue(char8 const* name, FAttrVariant& value) = 0;
  virtual tresult SetBinary(char8 const* name, void const* data, uint32 size, bool copy) = 0;
  virtual tresult GetValue(char8 const* name, FAttrVariant& value) = 0;
  virtual tresult TakeNextValue(char8 const* name, FAttrVariant& value) = 0;
  virtual int32 ListCount(char8 const* name) = 0;
  virtual tresult RewindList(char8 const* name) = 0;
  virtual tresult RewindAllLists() = 0;
  virtual tresult CopyBinary(char8 const* name, void* buffer, uint32 size) = 0;
  virtual uint32 GetBinarySize(char8 const* name) = 0;

  static constexpr FUID iid = MakeFuid(0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58);
};

class IAttributes2 : public IAttributes
{
public:
  virtual int32 AttributeCount() = 0;
  // Null outside the attributes.
  virtual char8 const* AttributeIDAt(int32 index) = 0;

  static constexpr FUID iid = MakeFuid(0x1382126A, 0xFECA4871, 0x97D52A45, 0xB042AE99);
};

class FAttributes : public CmObject, public IAttributes2
{
public:
  // Name of the sub-tree that ExportAdditionalAttributes and ImportAdditionalAttributes use by default.
  static constexpr char8 const* kAdditionalAttributes = "Additional Attributes";

  FAttributes() = default;
  FAttributes(FAttributes const&) = delete;
  FAttributes& operator=(FAttributes const&) = delete;
  ~FAttributes() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FAttributes"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FAttributes") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // Every attribute without the not-copied option, cloned.
  FAttributes* Clone() const override;
  // The target tree shares this tree's container from then on.
  bool Store(FAttributes* target) const override;
  // This tree shares the source's container from then on.
  bool Restore(FAttributes* source) override;
  // The binary tree form on the archive's stream; objects the tree holds are written once, then by ID.
  bool Write(FArchive* archive) const override;
  // Appends what it reads; objects come back as archived object records. The attributes read before
  // a failure stay.
  bool Read(FArchive* archive) override;

  // The interface operations.
  tresult SetValue(char8 const* name, FAttrVariant& value) override;
  tresult AppendValue(char8 const* name, FAttrVariant& value) override;
  // A copy in a CmBuffer, or the caller's block borrowed in an FAttrBuffer; always 0.
  tresult SetBinary(char8 const* name, void const* data, uint32 size, bool copy) override;
  tresult GetValue(char8 const* name, FAttrVariant& value) override;
  tresult TakeNextValue(char8 const* name, FAttrVariant& value) override;
  int32 ListCount(char8 const* name) override;
  tresult RewindList(char8 const* name) override;
  // Every list, also in members and in the trees of sub-lists, back at its first item.
  tresult RewindAllLists() override;
  // 0 when size bytes were copied.
  tresult CopyBinary(char8 const* name, void* buffer, uint32 size) override;
  uint32 GetBinarySize(char8 const* name) override;
  int32 AttributeCount() override;
  char8 const* AttributeIDAt(int32 index) override;

  // Numbers: integers as they are, floats truncated, texts by their first decimal integer.
  bool GetInt64(char8 const* name, int64& value) const;
  bool GetInt16(char8 const* name, int16& value) const;
  bool GetInt32(char8 const* name, int32& value) const;
  bool GetUInt16(char8 const* name, uint16& value) const;
  bool GetUInt32(char8 const* name, uint32& value) const;
  // True in value when the number is above 0.
  bool GetBool(char8 const* name, bool& value) const;
  bool SetInt(char8 const* name, int64 value, int32 flags = 0);
  bool SetFloat(char8 const* name, double value, int32 flags = 0);
  // In the String's width; without copy the String's buffer is borrowed and must outlive the tree.
  bool SetString(char8 const* name, String const& text, bool copy);
  // Null removes the attribute and gives false.
  bool SetString16(char8 const* name, char16 const* text, bool copy);
  bool SetString8(char8 const* name, char8 const* text, bool copy);
  bool GetString(char8 const* name, String& text) const;
  char16 const* GetStringData(char8 const* name) const;
  bool SetObject(char8 const* name, CmObject* object, bool owned);
  // With a reference added; null when missing or not of the class.
  CmObject* GetObject(char8 const* name, FClassID className = nullptr) const;
  void const* GetBinaryData(char8 const* name) const;

  bool AppendInt(char8 const* name, int64 value);
  bool AppendFloat(char8 const* name, double value);
  // The list's ownership must match the copy flag.
  bool AppendString16(char8 const* name, char16 const* text, bool copy);
  bool AppendString8(char8 const* name, char8 const* text);
  // The list's ownership must match the flag.
  bool AppendObject(char8 const* name, CmObject* object, bool owned);
  CmObject* NextObject(char8 const* name, FClassID className = nullptr);

  bool SetAttributes(char8 const* name, FAttributes* tree, bool owned);
  // The object's Store into a new owned sub-tree.
  bool SetMember(char8 const* name, CmObject const* object);
  // No reference added.
  FAttributes* GetAttributes(char8 const* name) const;
  bool RestoreMember(char8 const* name, CmObject* object) const;
  bool AppendAttributes(char8 const* name, FAttributes* tree);
  bool AppendMember(char8 const* name, CmObject const* object);
  // With a reference added; null past the end.
  FAttributes* NextAttributes(char8 const* name);
  bool RestoreNextMember(char8 const* name, CmObject* object);

  // The array's values that are neither transient nor opaque pointers, into a new owned sub-tree
  // (kAdditionalAttributes for a null name) when there is at least one.
  bool ExportAdditionalAttributes(AttributeArraySlot const* array, char8 const* name = nullptr);
  // The sub-tree's values into the array; with onlyMissing names present there are skipped.
  bool ImportAdditionalAttributes(AttributeArraySlot* array, char8 const* name = nullptr,
                                  bool onlyMissing = false);

  // Setters shared with the archive readers. Without FStringIDAttribute::kOptionAppend an existing
  // attribute is updated (a null object removes it); otherwise, or when none exists, one is appended.
  bool SetObjectValue(char8 const* name, CmObject* object, int32 mode, int32 flags = 0);
  bool SetFloatValue(char8 const* name, double value, int32 flags = 0);
  bool SetString16Value(char8 const* name, char16 const* text, bool borrow, int32 flags = 0);
  bool SetString8Value(char8 const* name, char8 const* text, bool borrow, int32 flags = 0);
  int32 IndexOfAttribute(char8 const* name) const;

  FStringIDAttribute* Find(char8 const* name) const;
  CmArray* GetContainer() const { return m_container; }

  static MetaClass metaClass;
  static MetaClass aliasClass;
  static MetaClass interfaceClass;
  static MetaClass interface2Class;

private:
  CmArray* Container();
  FStringIDAttribute* Target(char8 const* name, int32 flags);
  // The attribute's list when it is of that class.
  template<class TList> TList* ListOf(char8 const* name, FClassID listClass) const;
  // That list, or a new one replacing whatever the name held.
  template<class TList, class... TArgs>
  TList* ListToAppend(char8 const* name, FClassID listClass, TArgs... args);

  CmArray* m_container = nullptr;
};
} // namespace Tolvarine

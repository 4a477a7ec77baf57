// The lists an attribute tree holds under one name, each with a read cursor for taking the items one
// by one, and the borrowed binary block. Not locked: one thread at a time.
#pragma once

#include "source/framework/objects/CmArray.h"

namespace Tolvarine
{
class FAttributes;

class FAttrList : public CmObject
{
public:
  FAttrList() = default;
  FAttrList(FAttrList const& other) : CmObject(other), m_cursor(other.m_cursor) {}

  FClassID className() const override { return "FAttrList"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FAttrList") || (askBaseClass && CmObject::isTypeOf(s, true));
  }

  virtual int32 Count() const = 0;
  void SetCursor(int32 cursor) { m_cursor = cursor; }
  // The cursor's index, then a step; -1 and the cursor back at 0 past the end.
  int32 TakeIndex();

protected:
  int32 m_cursor = 0;
};

#define VARNELO_ATTR_LIST_TYPE(Name)                                                                         \
  FClassID className() const override                                                                        \
  {                                                                                                          \
    return #Name;                                                                                            \
  }                                                                                                          \
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override                                         \
  {                                                                                                          \
    return ClassIdsEqual(s, #Name) || (askBaseClass && FAttrList::isTypeOf(s, true));                        \
  }                                                                                                          \
  Name* Clone() const override                                                                               \
  {                                                                                                          \
    return new Name(*this);                                                                                  \
  }

class FIntList : public FAttrList
{
public:
  FIntList() = default;
  FIntList(FIntList const& other) : FAttrList(other), m_items(other.m_items) {}
  VARNELO_ATTR_LIST_TYPE(FIntList)

  int32 Count() const override { return m_items.total(); }
  bool Append(int64 value) { return m_items.add(value); }
  int64 At(int32 index) const { return m_items.at(index); }

private:
  mutable TArray<int64> m_items{0, 10};
};

class FFloatList : public FAttrList
{
public:
  FFloatList() = default;
  FFloatList(FFloatList const& other) : FAttrList(other), m_items(other.m_items) {}
  VARNELO_ATTR_LIST_TYPE(FFloatList)

  int32 Count() const override { return m_items.total(); }
  bool Append(double value) { return m_items.add(value); }
  double At(int32 index) const { return m_items.at(index); }

private:
  mutable TArray<double> m_items{0, 10};
};

// 16-bit texts, owned (freed with delete[]) or borrowed as the list was made.
class FStringList : public FAttrList
{
public:
  explicit FStringList(bool ownsStrings = true) : m_ownsStrings(ownsStrings) {}
  // Owns copies of every text; the cursor starts at 0.
  FStringList(FStringList const& other);
  ~FStringList() override;
  VARNELO_ATTR_LIST_TYPE(FStringList)

  int32 Count() const override { return m_items.total(); }
  bool OwnsStrings() const { return m_ownsStrings; }
  // Taken over when the list owns its texts.
  bool Append(char16 const* text) { return m_items.add(text); }
  char16 const* At(int32 index) const { return m_items.at(index); }

private:
  mutable TArray<char16 const*> m_items{0, 10};
  bool m_ownsStrings;
};

class FObjectList : public FAttrList
{
public:
  explicit FObjectList(bool owning = false);
  FObjectList(FObjectList const& other);
  VARNELO_ATTR_LIST_TYPE(FObjectList)

  int32 Count() const override { return m_items.GetCount(); }
  bool Owns() const { return m_items.GetOwnership() == CmContainer::kOwning; }
  bool Append(CmObject* object) { return m_items.Add(object); }
  CmObject* At(int32 index) const { return m_items.At(index); }

private:
  CmArray m_items{0, 10};
};

// Owns its trees.
class FSubList : public FAttrList
{
public:
  FSubList();
  FSubList(FSubList const& other);
  VARNELO_ATTR_LIST_TYPE(FSubList)

  int32 Count() const override { return m_items.GetCount(); }
  bool Append(FAttributes* tree);
  FAttributes* At(int32 index) const;

private:
  CmArray m_items{0, 10};
};

#undef VARNELO_ATTR_LIST_TYPE

// A binary block borrowed from its owner, who keeps it alive; clones share it.
class FAttrBuffer : public CmObject
{
public:
  FAttrBuffer(void const* data, uint32 size) : m_data(data), m_size(size) {}
  FAttrBuffer(FAttrBuffer const& other) : CmObject(other), m_data(other.m_data), m_size(other.m_size) {}

  FClassID className() const override { return "FAttrBuffer"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FAttrBuffer") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  FAttrBuffer* Clone() const override { return new FAttrBuffer(*this); }

  void const* GetData() const { return m_data; }
  uint32 GetSize() const { return m_size; }

private:
  void const* m_data;
  uint32 m_size;
};
} // namespace Tolvarine

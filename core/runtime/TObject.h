// Root of every persistent or listable object: ordering, equality, cloning, hashing,
// self-deletion and tagged-stream persistence as virtual operations in a fixed slot order.
// TListElement / THashableElement carry their own list links (and bucket index): one list at a time.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

class TTaggedOutputStream;
class TTaggedInputStream;

class TObject
{
public:
  TObject() = default;
  TObject(TObject const&) = default;
  TObject& operator=(TObject const&) = default;

  // Negative when this orders before other; the context comes unchanged from the container.
  virtual int Compare(TObject const& other, long context) const;
  virtual bool IsEqual(TObject const& other, long context) const;
  // The context comes from the container's copy operation.
  virtual TObject* CreateClone(void* context) const;
  virtual TObject* CreateNew() const;
  // Kept only to hold its place in the slot order; always null.
  virtual void* GetAuxiliaryPointer() const;
  virtual uint32_t GetHashedValue() const;
  // Owning containers delete their items only through this.
  virtual void DeleteSelf();
  // True when the class identifies itself for persistence: a non-empty name (at most 59
  // characters, into a 60-byte buffer) or, with the name left empty, an integer id.
  virtual bool GetClassId(int* id, char* name) const;
  virtual bool IsPersistent(long context) const;
  virtual void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  virtual bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);
  virtual ~TObject();
};

// Element of an intrusive list; the list that holds it writes the links.
class TListElement : public TObject
{
public:
  TListElement() = default;
  // A copy belongs to no list.
  TListElement(TListElement const& other) : TObject(other) {}
  // Assignment copies the value only: the element stays where it is linked.
  TListElement& operator=(TListElement const& other)
  {
    TObject::operator=(other);
    return *this;
  }
  ~TListElement() override;

  TListElement* next = nullptr;
  TListElement* previous = nullptr;
};

// Range-for over intrusive members, following their next links to the end; T is the members'
// class. The loop body must not unlink the current member.
template<class T> class TListElementIterator
{
public:
  explicit TListElementIterator(TListElement* e) : current(e) {}
  T* operator*() const { return static_cast<T*>(current); }
  TListElementIterator& operator++()
  {
    current = current->next;
    return *this;
  }
  bool operator!=(TListElementIterator const& other) const { return current != other.current; }

private:
  TListElement* current;
};

// Element of a hash map; the map writes the bucket index.
class THashableElement : public TListElement
{
public:
  THashableElement() = default;
  THashableElement(THashableElement const& other) : TListElement(other) {}
  THashableElement& operator=(THashableElement const& other)
  {
    TListElement::operator=(other);
    return *this;
  }
  ~THashableElement() override;

  int32_t bucketIndex = -1;
};

#pragma GCC visibility pop

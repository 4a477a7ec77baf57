// Common base of the containers: ownership flag, element count and the factory that re-creates
// items when a container is restored from a tagged stream. No lock: one thread at a time.
// TCollectionOfPointers knows its plain-pointer items only through three callbacks.
#pragma once

#include "core/runtime/CoreTypes.h"

#include <cstdint>

#pragma GCC visibility push(default)

class TObject;

// Creates an empty item for restoring: (context, class id, class name).
using TObjectFactory = TObject* (*)(long context, int id, char const* name);

class TCollection
{
public:
  enum : uint32_t
  {
    kAutoDeleteBit = 1u << 0,
    kKeepSortedBit = 1u << 1,
    kSortedBit = 1u << 2,
    // Bits 3-16 belong to the owner; the collection only copies them.
    kOwnerBitsMask = 0x3FFFu << 3,
    kCopiedBitsMask = 0x1FFFFu,
    kSwappedBitsMask = kAutoDeleteBit | kKeepSortedBit | kSortedBit
  };

  TCollection(EAutoDelete autoDelete, TObjectFactory factory);
  TCollection(TCollection const& other);
  TCollection& operator=(TCollection const& other);
  virtual ~TCollection();

  // A valid index is kept; any other becomes 0 (items present, true) or -1 (empty, false).
  bool ValidateIndex(int& index) const;
  void SwapWith(TCollection& other);

  int GetCount() const { return count; }
  bool IsEmpty() const { return count == 0; }
  bool IsAutoDelete() const { return (flags & kAutoDeleteBit) != 0; }

  uint32_t flags;
  int32_t count;
  TObjectFactory factory;
};

class TCollectionOfPointers : public TCollection
{
public:
  using TDeleteCallback = void (*)(void* item);
  using TCompareCallback = int (*)(void const* a, void const* b);
  using TCloneCallback = void* (*)(void const* item, void const* context);

  explicit TCollectionOfPointers(EAutoDelete autoDelete);
  TCollectionOfPointers(TCollectionOfPointers const& other);
  // Assignment keeps the own callbacks.
  TCollectionOfPointers& operator=(TCollectionOfPointers const& other);
  ~TCollectionOfPointers() override;

  TDeleteCallback deleteCallback = nullptr;
  TCompareCallback compareCallback = nullptr;
  TCloneCallback cloneCallback = nullptr;
};

#pragma GCC visibility pop

/*
 * Keeps the settings and item count that containers share, without touching the items themselves.
 * Copying therefore takes over flags and factory but leaves the count at 0, while swapping
 * exchanges only part of the flags. The pointer variant adds callbacks, which copy construction
 * takes over and assignment leaves alone.
 */
#include "core/runtime/TCollection.h"

#include <utility>

TCollection::TCollection(EAutoDelete autoDelete, TObjectFactory factory_)
    : flags(autoDelete == EAutoDeleteItems ? kAutoDeleteBit : 0u), count(0), factory(factory_)
{
}

TCollection::TCollection(TCollection const& other)
    : flags(other.flags & kCopiedBitsMask), count(0), factory(other.factory)
{
}

TCollection& TCollection::operator=(TCollection const& other)
{
  if (this != &other)
  {
    // Flag bits above bit 16 lie outside the mask and keep the target's values.
    flags = (flags & ~uint32_t(kCopiedBitsMask)) | (other.flags & kCopiedBitsMask);
    count = 0;
    factory = other.factory;
  }
  return *this;
}

TCollection::~TCollection() = default;

bool TCollection::ValidateIndex(int& index) const
{
  if (index >= 0 && index < count)
    return true;
  // With 3 items, index 7 becomes 0; with none, even 0 becomes -1.
  if (count > 0)
  {
    index = 0;
    return true;
  }
  index = -1;
  return false;
}

void TCollection::SwapWith(TCollection& other)
{
  std::swap(factory, other.factory);
  std::swap(count, other.count);
  // Saved first because the next line overwrites these bits; owner bits stay with their object.
  uint32_t const mine = flags & kSwappedBitsMask;
  flags = (flags & ~uint32_t(kSwappedBitsMask)) | (other.flags & kSwappedBitsMask);
  other.flags = (other.flags & ~uint32_t(kSwappedBitsMask)) | mine;
}

TCollectionOfPointers::TCollectionOfPointers(EAutoDelete autoDelete) : TCollection(autoDelete, nullptr) {}

TCollectionOfPointers::TCollectionOfPointers(TCollectionOfPointers const& other)
    : TCollection(other), deleteCallback(other.deleteCallback), compareCallback(other.compareCallback),
      cloneCallback(other.cloneCallback)
{
}

TCollectionOfPointers& TCollectionOfPointers::operator=(TCollectionOfPointers const& other)
{
  TCollection::operator=(other);
  return *this;
}

TCollectionOfPointers::~TCollectionOfPointers() = default;

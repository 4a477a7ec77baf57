/*
 * Defaults for classes that override nothing: such an object orders before whatever it is compared
 * with, equals nothing, has no clone, hashes to 0 and saves no state.
 */
#include "core/runtime/TObject.h"

int TObject::Compare(TObject const&, long) const
{
  return -1;
}

bool TObject::IsEqual(TObject const& other, long context) const
{
  return Compare(other, context) == 0;
}

TObject* TObject::CreateClone(void*) const
{
  return nullptr;
}

TObject* TObject::CreateNew() const
{
  return nullptr;
}

void* TObject::GetAuxiliaryPointer() const
{
  return nullptr;
}

uint32_t TObject::GetHashedValue() const
{
  return 0;
}

// Works only for objects made with plain new; the virtual destructor then destroys the most
// derived class.
void TObject::DeleteSelf()
{
  delete this;
}

bool TObject::GetClassId(int*, char*) const
{
  return false;
}

bool TObject::IsPersistent(long) const
{
  return true;
}

void TObject::WriteState(TTaggedOutputStream&, long, char const*, int) const {}

bool TObject::RestoreState(TTaggedInputStream&, long, char const*, int)
{
  return false;
}

TObject::~TObject() = default;

TListElement::~TListElement() = default;

THashableElement::~THashableElement() = default;

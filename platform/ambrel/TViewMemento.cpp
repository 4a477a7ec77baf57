/*
 * The base memento carries no state: a clone is a plain copy, writing adds nothing and restoring
 * reports success.
 */
#include "platform/ambrel/TViewMemento.h"

TViewMemento::~TViewMemento() = default;

TViewMemento* TViewMemento::Clone() const
{
  return new TViewMemento(*this);
}

bool TViewMemento::GetClassId(int*, char*) const
{
  return false;
}

void TViewMemento::WriteState(TTaggedOutputStream&, long, char const*, int) const {}

bool TViewMemento::RestoreState(TTaggedInputStream&, long, char const*, int)
{
  return true;
}

#include "source/vst/TDspUnit.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TDspUnit::~TDspUnit() = default;

void TDspUnit::SaveSlots(TTaggedOutputStream& stream, char const* tag) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag);
}

void TDspUnit::LoadSlots(TTaggedInputStream& stream, char const* tag)
{
  // No slot can be built yet: a stored slot list is passed over.
  TTaggedInputStream::TScopedGroup const group(stream, tag);
}

#include "source/vst/TDspUnit.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TDspUnit::~TDspUnit() = default;

void TDspUnit::CreatePluginInstances(bool create)
{
  // No slot holds a plug-in to instantiate yet.
  (void)create;
  if (GetOwnerDocument())
    OnSlotEvent(61, 0);
}

void TDspUnit::SaveSlots(TTaggedOutputStream& stream, char const* tag) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag);
  m_storedChain.Write(stream);
}

void TDspUnit::LoadSlots(TTaggedInputStream& stream, char const* tag)
{
  // No slot can be built yet: the stored chain is kept for the next save.
  m_storedChain.Read(stream, tag);
}

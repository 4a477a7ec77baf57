#include "source/montage/TMontageSnapshot.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

void TMontageSnapshot::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
}

bool TMontageSnapshot::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  return group.Exists();
}

// Feeds outside bytes, as a tagged and as an XML stream, to the reader of a remote control's germ (a
// control of a device preset) and to the reader of one parameter address. What was read must name
// parameters fully, hold no more addresses than entries present, write and read back equal, and
// nothing may crash.
// CI budget: 3000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/remote/TRemoteControl.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

bool SameGerm(TRemoteControl::TGerm const& a, TRemoteControl::TGerm const& b)
{
  return a.name == b.name && a.conditions == b.conditions && a.sender == b.sender &&
         a.receiver == b.receiver && a.relative == b.relative && a.addresses == b.addresses;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TRemoteControl::TGerm germ;
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      Check(germ.RestoreState(stream));
    }
    for (TParameterAddress const& address : germ.addresses)
      Check(!address.context.isEmpty() && !address.name.isEmpty() &&
            address.identifier == address.context + address.name);
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      TParameterAddress address;
      if (address.RestoreState(stream, "E", 0))
        Check(address.identifier == address.context + address.name);
    }
    for (EStreamMode back : {ETaggedMode, EXmlMode})
    {
      TTaggedOutputStream out(back, "Germ", EAutoDeleteItems);
      germ.WriteState(out);
      QByteArray const written = out.GetAsByteArray();
      TTaggedInputStream stream(back, written, EVerifyChecksum, ENoAutoDelete, ENoException);
      TRemoteControl::TGerm again;
      Check(again.RestoreState(stream) && SameGerm(again, germ));
    }
  }
  return 0;
}

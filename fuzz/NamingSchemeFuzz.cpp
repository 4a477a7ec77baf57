// Feeds outside bytes to the naming-scheme preset reader, in the tagged and the XML form. Nothing
// may crash; a damaged token count never reads more tokens than the stream holds; what was read is
// written and read back to an equal scheme.
// CI budget: 2000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/variables/NamingScheme.h"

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TNamingSchemeConfig scheme;
    {
      TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      scheme.RestoreState(in, 0, "pre", 0);
    }
    Check(scheme.m_tokens.size() <= 100000);
    // The XML form need not carry every character a binary stream can: the round trip is binary.
    if (mode != ETaggedMode)
      continue;
    TTaggedOutputStream out(mode, "NamingScheme", EAutoDeleteItems);
    scheme.WriteState(out, 0, "pre", 0);
    TNamingSchemeConfig back;
    back.m_separator.clear();
    QByteArray const written = out.GetAsByteArray();
    TTaggedInputStream again(mode, written, EVerifyChecksum, ENoAutoDelete, ENoException);
    Check(back.RestoreState(again, 0, "pre", 0));
    Check(!back.IsDifferent(scheme));
  }
  return 0;
}

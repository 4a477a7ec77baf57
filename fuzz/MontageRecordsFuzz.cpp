// Feeds outside bytes, in the tagged and the XML form, to the readers of the montage's records: the
// setting group "AudioMontageMain". Nothing may crash; what was read is written, read again and
// written equal.
// CI budget: 3000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/montage/MontageOptions.h"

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

void ReadRecords(TTaggedInputStream& stream)
{
  GlobalMontageOptions() = TGlobalMontageOptions();
  TTaggedInputStream::TScopedGroup const group(stream, "AudioMontageMain");
  if (group.Exists())
    ReadGlobalMontageOptions(stream);
}

QByteArray WriteRecords(EStreamMode mode)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "AudioMontageMain");
    WriteGlobalMontageOptions(out);
  }
  return out.GetAsByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadRecords(stream);
    }
    QByteArray const first = WriteRecords(mode);
    {
      TTaggedInputStream stream(mode, first, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadRecords(stream);
    }
    Check(WriteRecords(mode) == first);
  }
  return 0;
}

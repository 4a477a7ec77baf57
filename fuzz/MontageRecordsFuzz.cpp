// Feeds outside bytes, in the tagged and the XML form, to the readers of the montage's records: the
// setting group "AudioMontageMain" (what was read is written, read again and written equal) and a
// media file entry, read without asking and without opening a file (its uid is always a usable one).
// Nothing may crash.
// CI budget: 3000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/montage/MediaFileLinks.h"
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

void ReadEntries(TTaggedInputStream& stream)
{
  for (bool windowsNames : {false, true})
  {
    TMediaReadContext context;
    context.windowsNames = windowsNames;
    TMediaFileEntry entry;
    try
    {
      if (entry.ReadState(stream, "ss", 0, context))
        Check(entry.m_reference.m_uid > 0 && !entry.m_reference.IsMediaOpen());
    }
    catch (TException const&)
    {
      // A missing file stops a reading that may not ask.
    }
  }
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
      ReadEntries(stream);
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

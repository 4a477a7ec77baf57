/*
 * Compares, merges and serialises the set of meta-data on/off options. ToByteArray and
 * FromByteArray share the root name, the group "sta" and the names from Key, so these must change
 * together. Neither lets a TException out: failure shows as an empty array or as false.
 */
#include "source/audiofile/AudioFileTypes.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"

#include <cstring>

// The meta-data processing options on their own: the readers of blocks use them without the file
// types around them.
char const* TMetaDataOptions::Key(int option)
{
  // The names follow the order of the option enum. They are also the stored tags, so renaming one
  // loses its saved setting.
  static char const* const keys[ECount] = {"128", "RPG", "md5", "ixm", "cmk", "usi", "umi"};
  return option >= 0 && option < ECount ? keys[option] : "";
}

bool TMetaDataOptions::operator==(TMetaDataOptions const& other) const
{
  return std::memcmp(m_on, other.m_on, sizeof m_on) == 0;
}

bool EqualMetaDataProcessOptions(TMetaDataOptions const& a, TMetaDataOptions const& b)
{
  return a == b;
}

bool TMetaDataOptions::IsDefault() const
{
  return *this == TMetaDataOptions();
}

void TMetaDataOptions::Merge(TMetaDataOptions const& other)
{
  // Merging only switches options on; none is ever cleared.
  for (int i = 0; i < ECount; ++i)
    m_on[i] = m_on[i] || other.m_on[i];
}

QByteArray TMetaDataOptions::ToByteArray() const
{
  try
  {
    TTaggedOutputStream stream(ETaggedMode, "MetaDataProcess", EAutoDeleteItems);
    {
      // The inner scope closes the group before the bytes are fetched.
      TTaggedOutputStream::TScopedGroup group(stream, "sta");
      for (int i = 0; i < TMetaDataOptions::ECount; ++i)
        stream.SetValue(m_on[i], Key(i));
    }
    return stream.GetAsByteArray();
  }
  catch (TException const&)
  {
    return QByteArray();
  }
}

bool TMetaDataOptions::FromByteArray(QByteArray const& data)
{
  if (data.isEmpty())
    return false;
  try
  {
    TTaggedInputStream stream(ETaggedMode, data, EVerifyChecksum, ENoAutoDelete, ENoException);
    if (!stream.HasData() || !stream.m_tagged ||
        std::strcmp(stream.m_rootName.c_str() ? stream.m_rootName.c_str() : "", "MetaDataProcess") != 0)
      return false;
    TTaggedInputStream::TScopedGroup group(stream, "sta");
    if (!group.Exists())
      return false;
    // Read into a copy: a stream that fails halfway leaves the caller's options as they were.
    TMetaDataOptions read = *this;
    // The current value is passed as the fallback for each option.
    for (int i = 0; i < ECount; ++i)
      read.m_on[i] = stream.GetValue(read.m_on[i], Key(i));
    *this = read;
    return true;
  }
  catch (TException const&)
  {
    return false;
  }
}

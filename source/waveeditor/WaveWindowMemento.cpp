/*
 * Saves and restores an editor window's state as tagged data. ToBytes and FromBytes wrap
 * WriteState and RestoreState in a stream of their own with the root name and the group "wvm", so
 * both directions must use the same tags, group nesting and index. Exceptions do not leave these
 * two: they become an empty array or false.
 */
#include "source/waveeditor/WaveWindowMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <cstring>

namespace
{
char const* const kRootName = "WaveViewMemento";
} // namespace

bool TWaveViewMemento::GetClassId(int* id, char typeName[5]) const
{
  if (id)
    *id = -1;
  if (typeName)
    std::memcpy(typeName, "Wave", 5);
  return true;
}

void TWaveViewMemento::WriteState(TTaggedOutputStream& stream, long argument, char const* tag,
                                  int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  TViewMemento::WriteState(stream, argument, tag, index);
  stream.SetValue(m_mainHeight, "mvh");
  stream.SetValue(m_overviewHeight, "ovh");
  stream.SetValue(m_syncViews, "sla");
  {
    TTaggedOutputStream::TScopedGroup main(stream, "mvm", 0);
    m_mainMemento.WriteState(stream, "wsm", 0);
  }
  {
    TTaggedOutputStream::TScopedGroup overview(stream, "avm", 0);
    m_overviewMemento.WriteState(stream, "wsm", 0);
  }
}

bool TWaveViewMemento::RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  TViewMemento::RestoreState(stream, argument, tag, index);
  // The current value is passed as the default, so a missing tag leaves the field as it was.
  m_mainHeight = stream.GetValue(m_mainHeight, "mvh");
  m_overviewHeight = stream.GetValue(m_overviewHeight, "ovh");
  m_syncViews = stream.GetValue(m_syncViews, "sla");
  {
    TTaggedInputStream::TScopedGroup main(stream, "mvm", 0);
    if (main.Exists())
      m_mainMemento.RestoreState(stream, "wsm", 0);
  }
  {
    TTaggedInputStream::TScopedGroup overview(stream, "avm", 0);
    if (overview.Exists())
      m_overviewMemento.RestoreState(stream, "wsm", 0);
  }
  return true;
}

QByteArray TWaveViewMemento::ToBytes() const
{
  try
  {
    TTaggedOutputStream stream(ETaggedMode, kRootName, EAutoDeleteItems);
    WriteState(stream, 0, "wvm", 0);
    stream.CloseWriting();
    // This constructor copies the bytes, which is needed because the stream is destroyed on
    // return.
    return QByteArray(reinterpret_cast<char const*>(stream.GetData()), int(stream.GetSize()));
  }
  catch (...)
  {
    return QByteArray();
  }
}

bool TWaveViewMemento::FromBytes(QByteArray const& bytes)
{
  if (bytes.isEmpty())
    return false;
  try
  {
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    if (!stream.HasData() || !stream.IsValid())
      return false;
    // Restoring into a copy keeps this object unchanged when reading fails halfway; fields without
    // a tag start from the present values.
    TWaveViewMemento read(*this);
    if (!read.RestoreState(stream, 0, "wvm", 0))
      return false;
    *this = read;
    return true;
  }
  catch (...)
  {
    return false;
  }
}

// Feeds outside bytes to the tagged input stream from memory and walks everything it accepts.
// The first byte chooses the form (untagged, tagged binary, XML) and whether the checksum is
// checked; the rest is the stream. Only the damaged-stream exception may come out.
// CI budget: 30000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedStream.h"
#include "core/runtime/TException.h"
#include "core/runtime/TFlexList.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/documents/TWaveMemento.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
uint32_t Get32(unsigned char const* p)
{
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void ReadEverything(TTaggedInputStream& in, char const* tag)
{
  (void)in.GetValue(false, tag);
  (void)in.GetValue('c', tag);
  (void)in.GetValue(static_cast<short>(1), tag);
  (void)in.GetValue(2, tag, 1);
  (void)in.GetValue(3LL, tag);
  (void)in.GetValue(4.0f, tag);
  (void)in.GetValue(5.0, tag);
  (void)in.GetValueA("a", tag);
  (void)in.GetValueBS("b", tag);
  (void)in.GetValue(QString("q"), tag);
  (void)in.GetValue(u"w", tag);
  (void)in.GetValue(QUuid(), tag);
  (void)in.GetBinary(QByteArray("x"), tag);
  char small[7];
  (void)in.GetBinary(small, nullptr, static_cast<int>(sizeof small), tag);
  bool usedOld = false;
  (void)in.GetStringCompat(QString(), "absent", tag, 0, &usedOld);
  int node = 0;
  if (unsigned char const* data = in.MoveToDataStart(tag, 0, &node))
  {
    TString<char> text;
    in.m_input.ReadString(text);
    (void)data;
  }
}

// Walks the tree through the stream's own lookups, by the stored tags of the nodes it finds.
void Walk(TTaggedInputStream& in, int depth)
{
  if (depth > 64)
    return;
  unsigned char const* buffer = in.m_input.m_start;
  int group = in.m_currentGroup;
  for (uint32_t node = Get32(buffer + group + TaggedNode::kFirstChild); node != 0;
       node = Get32(buffer + node + TaggedNode::kNext))
  {
    char const* tag = reinterpret_cast<char const*>(buffer + node + buffer[node + TaggedNode::kTagOffset]);
    (void)in.ExistKey(tag, 0, 0);
    if (buffer[node + TaggedNode::kDataOffset] != 0)
    {
      ReadEverything(in, tag);
      continue;
    }
    int savedNode = in.m_lastFoundNode;
    int savedGroup = in.m_lastFoundGroup;
    if (in.MoveDown(tag))
    {
      Walk(in, depth + 1);
      in.MoveUp();
    }
    in.m_currentGroup = group;
    in.m_lastFoundNode = savedNode;
    in.m_lastFoundGroup = savedGroup;
  }
  in.ForEachGroup(
      [](TTaggedInputStream* s, char const* tag, int, unsigned long)
      {
        (void)s->GetValue(0, tag);
        return true;
      },
      0);
  (void)in.MoveDown("a/b/c", 2);
  in.m_currentGroup = group;
}

void Read(EStreamMode mode, unsigned char const* data, size_t size, EChecksum checksum)
{
  try
  {
    TTaggedInputStream in(mode, data, static_cast<int>(size), checksum, ENoAutoDelete, ECanThrow);
    if (in.m_mode == EUntaggedMode)
    {
      for (int i = 0; i < 64 && in.m_input.Remaining() > 0; ++i)
      {
        ReadEverything(in, "u");
        (void)in.GetBinarySize("u");
      }
      return;
    }
    Walk(in, 0);
    // The document memento of an audio file reads its group, whatever it holds: defaults for what
    // is missing or damaged, and never more snapshots than the stream has.
    TWaveMemento memento;
    (void)memento.RestoreState(in, 0, "wav", 0);
    // The audio-file log reads its entries the same way: never more than the stream holds.
    TFlexList<TAudioFileLogEntry> log(
        EAutoDeleteItems, [](long, int, char const*) -> TObject* { return new TAudioFileLogEntry; });
    (void)log.RestoreState(in, 0, "sta", 0);
  }
  catch (TException const& e)
  {
    if (QString::fromUtf16(e.GetMessage()) != "The file is damaged (or it is of the wrong format).")
      std::abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1 || size > (1u << 20))
    return 0;
  EStreamMode mode = static_cast<EStreamMode>(data[0] % 3);
  EChecksum checksum = data[0] & 4 ? ENoChecksum : EVerifyChecksum;
  Read(mode, data + 1, size - 1, checksum);
  return 0;
}

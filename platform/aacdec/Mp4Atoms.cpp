#include "platform/aacdec/Mp4Atoms.h"

namespace
{
int const kMaxDepth = 16;
int64_t const kMaxValue = int64_t(64) << 20;

struct TBox
{
  QByteArray type;
  int64_t body = 0; // where the contents begin
  int64_t end = 0;
};

uint32_t Big32(uint8_t const* p)
{
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The box at position inside [position, parentEnd); false when it does not fit there.
bool ReadBox(TMp4Reader const& read, int64_t position, int64_t parentEnd, TBox& box)
{
  if (parentEnd - position < 8)
    return false;
  uint8_t header[16];
  if (!read(position, header, 8))
    return false;
  uint64_t size = Big32(header);
  box.type = QByteArray(reinterpret_cast<char const*>(header + 4), 4);
  int64_t headerSize = 8;
  if (size == 1)
  {
    if (parentEnd - position < 16 || !read(position + 8, header + 8, 8))
      return false;
    size = uint64_t(Big32(header + 8)) << 32 | Big32(header + 12);
    headerSize = 16;
  }
  else if (size == 0)
    size = uint64_t(parentEnd - position);
  if (size < uint64_t(headerSize) || size > uint64_t(parentEnd - position))
    return false;
  box.body = position + headerSize;
  box.end = position + int64_t(size);
  return true;
}

// The first child of that type inside [from, end).
bool FindChild(TMp4Reader const& read, int64_t from, int64_t end, char const* type, TBox& found)
{
  for (int64_t position = from; position < end;)
  {
    TBox box;
    if (!ReadBox(read, position, end, box))
      return false;
    if (box.type == type)
    {
      found = box;
      return true;
    }
    position = box.end;
  }
  return false;
}

// "meta" is a full box: a version and flags word before its children, except in files that leave it
// out (then its first child's type stands there).
int64_t MetaChildren(TMp4Reader const& read, TBox const& meta)
{
  uint8_t probe[8];
  if (meta.end - meta.body >= 8 && read(meta.body, probe, 8) &&
      QByteArray(reinterpret_cast<char const*>(probe + 4), 4) == "hdlr")
    return meta.body;
  return meta.body + 4;
}

void ReadItems(TMp4Reader const& read, TBox const& list, TMp4Items& items)
{
  for (int64_t position = list.body; position < list.end;)
  {
    TBox item;
    if (!ReadBox(read, position, list.end, item))
      return;
    position = item.end;
    TBox data;
    if (items.contains(item.type) || !FindChild(read, item.body, item.end, "data", data))
      continue;
    int64_t const valueSize = data.end - data.body - 8;
    if (valueSize < 0 || valueSize > kMaxValue)
      continue;
    QByteArray value(int(valueSize), Qt::Uninitialized);
    if (valueSize > 0 && !read(data.body + 8, value.data(), uint32_t(valueSize)))
      continue;
    items.insert(item.type, value);
  }
}

// Looks for "ilst" along the usual paths below the box, at most kMaxDepth levels down.
bool FindItemList(TMp4Reader const& read, TBox const& parent, int depth, TBox& list)
{
  if (depth > kMaxDepth)
    return false;
  TBox meta;
  if (FindChild(read, parent.body, parent.end, "meta", meta))
  {
    if (FindChild(read, MetaChildren(read, meta), meta.end, "ilst", list))
      return true;
  }
  TBox udta;
  return FindChild(read, parent.body, parent.end, "udta", udta) && FindItemList(read, udta, depth + 1, list);
}
} // namespace

TMp4Items ReadMp4Items(TMp4Reader const& read, int64_t fileSize)
{
  TMp4Items items;
  TBox moov;
  if (fileSize <= 0 || !FindChild(read, 0, fileSize, "moov", moov))
    return items;
  TBox list;
  if (FindItemList(read, moov, 1, list))
    ReadItems(read, list, items);
  return items;
}

#include "source/vst/Vst3PresetFile.h"

#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
constexpr int kEntrySize = 20;
constexpr int kMaxEntries = 128;

void Put32(QByteArray& out, int32_t v)
{
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

void Put64(QByteArray& out, int64_t v)
{
  char b[8];
  qToLittleEndian(v, b);
  out.append(b, 8);
}

// Reads at a position inside the bytes; false past the end.
struct TReader
{
  QByteArray const& bytes;
  int64_t pos = 0;

  bool Has(int64_t n) const { return pos >= 0 && n >= 0 && pos <= bytes.size() - n; }
  bool Read(void* to, int n)
  {
    if (!Has(n))
      return false;
    std::memcpy(to, bytes.constData() + pos, static_cast<size_t>(n));
    pos += n;
    return true;
  }
  bool Read32(int32_t* v)
  {
    char b[4];
    if (!Read(b, 4))
      return false;
    *v = qFromLittleEndian<int32_t>(b);
    return true;
  }
  bool Read64(int64_t* v)
  {
    char b[8];
    if (!Read(b, 8))
      return false;
    *v = qFromLittleEndian<int64_t>(b);
    return true;
  }
};

// The bytes of a chunk that lie inside the file, sized as the chunk says when that fits the file.
QByteArray ChunkBytes(QByteArray const& bytes, int64_t offset, int64_t size)
{
  if (size <= 0)
    return QByteArray();
  offset = offset < 0 ? 0 : offset;
  if (offset >= bytes.size())
    return QByteArray();
  int64_t const available = std::min<int64_t>(size, bytes.size() - offset);
  return bytes.mid(static_cast<int>(offset), static_cast<int>(available));
}
} // namespace

QByteArray Vst3ClassIdFromText(QByteArray const& id)
{
  if (id.size() == 16)
    return id;
  QByteArray digits;
  for (char c : id)
  {
    if (c == '{' || c == '}' || c == '-')
      continue;
    digits.append(c);
  }
  if (digits.size() != 32)
    return QByteArray();
  for (char c : digits)
  {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return QByteArray();
  }
  return QByteArray::fromHex(digits);
}

QByteArray BuildVst3PresetBytes(QByteArray const& classId, QByteArray const& component,
                                QByteArray const& controller)
{
  QByteArray out;
  out.append("VST3", 4);
  Put32(out, 1);
  QByteArray id = classId.toHex().toUpper();
  id = id.leftJustified(32, '0', true);
  out.append(id);
  Put64(out, 0);
  int64_t const compOffset = out.size();
  out.append(component);
  int64_t const contOffset = out.size();
  out.append(controller);
  int64_t const listOffset = out.size();
  char offset[8];
  qToLittleEndian(listOffset, offset);
  out.replace(40, 8, offset, 8);
  out.append("List", 4);
  Put32(out, 2);
  out.append("Comp", 4);
  Put64(out, compOffset);
  Put64(out, component.size());
  out.append("Cont", 4);
  Put64(out, contOffset);
  Put64(out, controller.size());
  return out;
}

bool ParseVst3Preset(QByteArray const& classId, QByteArray const& bytes, QByteArray* component,
                     QByteArray* controller)
{
  component->clear();
  controller->clear();
  TReader r{bytes};
  char magic[4];
  int32_t version = 0;
  char idText[32];
  int64_t listOffset = 0;
  if (!r.Read(magic, 4) || std::memcmp(magic, "VST3", 4) != 0 || !r.Read32(&version) || !r.Read(idText, 32) ||
      !r.Read64(&listOffset) || listOffset <= 0 || listOffset > bytes.size())
    return false;
  QByteArray const fileId = Vst3ClassIdFromText(QByteArray(idText, 32));
  if (fileId.isEmpty() || fileId != classId)
    return false;
  r.pos = listOffset;
  int32_t count = 0;
  if (!r.Read(magic, 4) || std::memcmp(magic, "List", 4) != 0 || !r.Read32(&count) || count < 1)
    return false;
  count = std::min(count, kMaxEntries);
  bool haveComp = false;
  bool haveCont = false;
  int64_t compOffset = 0, compSize = 0, contOffset = 0, contSize = 0;
  int entries = 0;
  for (int i = 0; i < count && r.Has(kEntrySize); ++i, ++entries)
  {
    char chunkId[4];
    int64_t offset = 0;
    int64_t size = 0;
    r.Read(chunkId, 4);
    r.Read64(&offset);
    r.Read64(&size);
    if (!haveComp && std::memcmp(chunkId, "Comp", 4) == 0)
    {
      haveComp = true;
      compOffset = offset;
      compSize = size;
    }
    else if (!haveCont && std::memcmp(chunkId, "Cont", 4) == 0)
    {
      haveCont = true;
      contOffset = offset;
      contSize = size;
    }
  }
  if (entries == 0 || !haveComp)
    return false;
  *component = ChunkBytes(bytes, compOffset, compSize);
  if (haveCont)
    *controller = ChunkBytes(bytes, contOffset, contSize);
  return true;
}

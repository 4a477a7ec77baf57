// ID3v2 tags built by hand from the byte layout, for the tests of the ID3 codec.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace Id3Test
{
inline QByteArray SyncSafe(uint32_t n)
{
  QByteArray b(4, '\0');
  b[0] = char((n >> 21) & 0x7F);
  b[1] = char((n >> 14) & 0x7F);
  b[2] = char((n >> 7) & 0x7F);
  b[3] = char(n & 0x7F);
  return b;
}

inline QByteArray BigEndian(uint32_t n, int bytes = 4)
{
  QByteArray b;
  for (int i = bytes - 1; i >= 0; --i)
    b.append(char((n >> (8 * i)) & 0xFF));
  return b;
}

// A version 2.3 frame (plain size), or 2.4 with a sync-safe size.
inline QByteArray Frame(QByteArray const& id, QByteArray const& body, int version = 3, char flags2 = 0)
{
  return id + (version >= 4 ? SyncSafe(uint32_t(body.size())) : BigEndian(uint32_t(body.size()))) + char(0) +
         flags2 + body;
}

inline QByteArray Frame22(QByteArray const& id, QByteArray const& body)
{
  return id + BigEndian(uint32_t(body.size()), 3) + body;
}

inline QByteArray Tag(QByteArray const& frames, int version = 3, char flags = 0)
{
  return QByteArray("ID3") + char(version) + char(0) + flags + SyncSafe(uint32_t(frames.size())) + frames;
}

inline QByteArray Text(QByteArray const& text)
{
  return char(0) + text;
}
} // namespace Id3Test

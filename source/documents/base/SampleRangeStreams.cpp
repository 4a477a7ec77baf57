/*
 * Stores number pairs in a tagged stream and reads them back, with one pair of functions for
 * 64-bit and one for 32-bit values. The writers choose between text and binary by the stream's
 * mode, the readers by whether the stream came from XML, and both sides must agree on the format.
 * A reader returns either a complete stored pair or the caller's default, never a mix of the two.
 */
#include "source/documents/base/SampleRangeStreams.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QByteArray>
#include <QList>

#include <cstring>

void WriteSampleRange(TTaggedOutputStream& stream, TSampleRange const& range, char const* tag, int index)
{
  if (stream.m_mode == EXmlMode)
  {
    QByteArray const text =
        QByteArray::number(qlonglong(range.first)) + ',' + QByteArray::number(qlonglong(range.second));
    stream.SetValue(text.constData(), tag, index);
    return;
  }
  // Copied into a plain array so that the stored size is fixed at 16 bytes, which is what the
  // reader checks for.
  int64_t values[2] = {range.first, range.second};
  stream.SetBinary(values, int(sizeof values), tag, index);
}

TSampleRange ReadSampleRange(TTaggedInputStream& stream, TSampleRange const& defaultRange, char const* tag,
                             int index)
{
  // A stream read from XML holds every value as text.
  if (stream.m_xmlSourced)
  {
    // An absent value comes back as the empty default, which does not split into two parts and so
    // ends in defaultRange.
    QByteArray const text = stream.GetValueBS(QByteArray(), tag, index);
    QList<QByteArray> const parts = text.split(',');
    if (parts.size() != 2)
      return defaultRange;
    bool firstOk = false;
    bool secondOk = false;
    qlonglong const first = parts[0].trimmed().toLongLong(&firstOk);
    qlonglong const second = parts[1].trimmed().toLongLong(&secondOk);
    // Both halves must parse: "10, 20" gives (10, 20) because blanks are trimmed, while "10,"
    // fails on its empty second half.
    return firstOk && secondOk ? TSampleRange(first, second) : defaultRange;
  }
  QByteArray const bytes = stream.GetBinary(QByteArray(), tag, index);
  // The exact size is checked before the copy, since memcpy below reads 16 bytes whatever the
  // buffer holds.
  if (bytes.size() != 2 * int(sizeof(int64_t)))
    return defaultRange;
  int64_t values[2];
  std::memcpy(values, bytes.constData(), sizeof values);
  return TSampleRange(values[0], values[1]);
}

void WriteInt32Pair(TTaggedOutputStream& stream, TInt32Pair const& pair, char const* tag, int index)
{
  if (stream.m_mode == EXmlMode)
  {
    QByteArray const text = QByteArray::number(pair.first) + ',' + QByteArray::number(pair.second);
    stream.SetValue(text.constData(), tag, index);
    return;
  }
  int32_t const values[2] = {pair.first, pair.second};
  stream.SetBinary(values, int(sizeof values), tag, index);
}

TInt32Pair ReadInt32Pair(TTaggedInputStream& stream, TInt32Pair const& defaultPair, char const* tag,
                         int index)
{
  if (stream.m_xmlSourced)
  {
    QList<QByteArray> const parts = stream.GetValueBS(QByteArray(), tag, index).split(',');
    if (parts.size() != 2)
      return defaultPair;
    bool firstOk = false;
    bool secondOk = false;
    // toInt also fails outside the 32-bit range, so "0,3000000000" gives the default rather than a
    // wrapped number.
    int const first = parts[0].trimmed().toInt(&firstOk);
    int const second = parts[1].trimmed().toInt(&secondOk);
    return firstOk && secondOk ? TInt32Pair(first, second) : defaultPair;
  }
  QByteArray const bytes = stream.GetBinary(QByteArray(), tag, index);
  // Eight bytes here against sixteen for a sample range, so a value written by WriteSampleRange is
  // rejected under the same tag.
  if (bytes.size() != 2 * int(sizeof(int32_t)))
    return defaultPair;
  int32_t values[2];
  std::memcpy(values, bytes.constData(), sizeof values);
  return TInt32Pair(values[0], values[1]);
}

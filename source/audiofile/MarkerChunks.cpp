/*
 * Translates between a TMarkerSequence and the forms it has outside the program. On reading,
 * ReadMarkersFromChunks walks the chunk list in three passes, and the helpers build markers that
 * go through AddUnique, so an earlier source wins over a later one with the same position and
 * type. On writing, WriteCueMarkerChunks gives a start marker a cue point and folds its end marker
 * into the note and region length of that point; ReadCue unfolds them again. The note text is
 * built by BuildMarkerNote and taken apart by SplitMarkerNote, so the two must agree on keys and
 * escapes. The tagged-stream methods at the end save and restore the same markers without any
 * chunk.
 */
#include "source/audiofile/MarkerChunks.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/RiffChunk.h"
#include "source/markers/TMarkerSequence.h"

#include <QSet>

#include <algorithm>
#include <memory>

using Riff::FourCC;

namespace
{
constexpr uint32_t kCue = FourCC("cue ");
constexpr uint32_t kList = FourCC("LIST");
constexpr uint32_t kAdtl = FourCC("adtl");
constexpr uint32_t kLabl = FourCC("labl");
constexpr uint32_t kNote = FourCC("note");
constexpr uint32_t kLtxt = FourCC("ltxt");
constexpr uint32_t kRgn = FourCC("rgn ");
constexpr uint32_t kData = FourCC("data");
constexpr uint32_t kR64m = FourCC("r64m");
constexpr uint32_t kCart = FourCC("cart");
// Offsets used inside a record: flags at 0, position at 4, label at 28 to 283, record kind at 288,
// then type, marker flags and extra at 304, 308 and 312.
constexpr int kRecordSize = 320;
constexpr int kLabelSize = 256;
// The upper limit for positions and region lengths in the cue and "ltxt" fields; both are compared
// as 64-bit frames before they are narrowed.
constexpr frame_t kLargest32 = 0xFFFFFFFFll;

// The record kind of the system's own "r64m" records, in RFC 4122 byte order.
uint8_t const kOwnRecordKind[16] = {0x4B, 0x84, 0x6A, 0xDB, 0xC6, 0x91, 0x4F, 0xDB,
                                    0x86, 0xC6, 0xFE, 0x31, 0xAD, 0x6B, 0x44, 0xF8};

// Sub-chunk: id, size (cue id, text, NUL and pad), cue id, text, NUL, pad to even.
QByteArray TextSubChunk(uint32_t id, uint32_t cueId, QByteArray const& text)
{
  // The text "ab" gives 4 + 2 + 1 = 7 bytes, padded to 8, and the size field says 8. The pad is
  // counted here, so a reader that skips by the size alone stays aligned.
  QByteArray body;
  Riff::AppendU32(body, cueId);
  body.append(text);
  body.append('\0');
  if (body.size() & 1)
    body.append('\0');
  QByteArray bytes;
  Riff::AppendU32(bytes, id);
  Riff::AppendU32(bytes, uint32_t(body.size()));
  bytes.append(body);
  return bytes;
}

void AppendEscaped(QByteArray& note, QByteArray const& value)
{
  // The value a=b|c becomes a\=b\|c, which SplitMarkerNote reads back as one value. Without the
  // backslashes it would fall apart into two items.
  for (char c : value)
  {
    if (c == '|' || c == '=' || c == '\\')
      note.append('\\');
    note.append(c);
  }
}

void AppendItem(QByteArray& note, char const* key, QByteArray const& value)
{
  // The separator goes in front of an item and not behind it, so a note neither begins nor ends
  // with one.
  if (!note.isEmpty())
    note.append('|');
  note.append(key);
  note.append('=');
  AppendEscaped(note, value);
}

QByteArray Number(int value)
{
  return QByteArray::number(value);
}

// Decimal text as a 32-bit field; numbers written unsigned wrap ("4294967295" gives -1).
int32_t ParseField(QByteArray const& text)
{
  bool ok = false;
  // The signed parse comes first so that "-1" works. The unsigned one takes over for numbers above
  // the signed 64-bit range; text that is no number gives 0.
  qlonglong const value = text.trimmed().toLongLong(&ok);
  if (ok)
    return int32_t(uint32_t(uint64_t(value)));
  qulonglong const unsignedValue = text.trimmed().toULongLong(&ok);
  return ok ? int32_t(uint32_t(unsignedValue)) : 0;
}

int ValidTypeOr0(int type)
{
  // Types arrive from files and streams, so a number outside 0 to EMarkerTypeCount - 1 becomes the
  // generic type before it is stored in a marker.
  return type >= 0 && type < EMarkerTypeCount ? type : EMarkerGeneric;
}

QString DecodeName(QByteArray const& bytes)
{
  // This program writes labels in UTF-8, but other programs may not, so bytes that fail the UTF-8
  // test are read in the system's 8-bit encoding.
  if (IsUtf8(bytes.constData()))
    return QString::fromUtf8(bytes);
  return QString::fromLocal8Bit(bytes);
}

// Bytes up to the first NUL.
QByteArray UpToNul(char const* data, int length)
{
  // The length bounds the scan, so a field filled to its end without a NUL is fine. The result is
  // a copy and outlives the chunk it came from.
  int n = 0;
  while (n < length && data[n] != '\0')
    ++n;
  return QByteArray(data, n);
}

// Adds the marker unless one of its position and type is there; deletes it otherwise.
bool AddUnique(TMarkerSequence& markers, std::unique_ptr<TMarker> marker)
{
  // A null marker is accepted because ReadCue passes its partner whether or not one was made. A
  // duplicate is freed when the pointer goes out of scope.
  if (!marker || markers.ContainsEqual(*marker))
    return false;
  // From here the sequence owns the marker.
  markers.Insert(marker.release());
  return true;
}

bool ReadR64m(Riff::Chunk const& chunk, TMarkerSequence& markers)
{
  bool added = false;
  if (!chunk.data)
    return false;
  // The division drops an incomplete record at the end: 700 bytes give 2 records, and the last 60
  // bytes are not read.
  int const records = int(chunk.size / kRecordSize);
  for (int r = 0; r < records; ++r)
  {
    uint8_t const* record = chunk.data + size_t(r) * kRecordSize;
    uint32_t const flags = Riff::ReadU32(record);
    // Bit 0 marks a record in use; the others are passed over without ending the walk.
    if (!(flags & 0x1))
      continue;
    uint64_t const position = Riff::ReadU64(record + 4);
    // The stored position is unsigned, while frame_t is signed. A larger value would turn into a
    // negative position.
    if (position > uint64_t(INT64_MAX))
      continue;
    auto const* label = reinterpret_cast<char const*>(record + 28);
    QByteArray const nameBytes = UpToNul(label, kLabelSize);
    // Bit 4 of the flags says that the label is UTF-8; without it the bytes are taken as Latin-1.
    QString const name = flags & 0x10 ? QString::fromUtf8(nameBytes) : QString::fromLatin1(nameBytes);
    auto marker = std::make_unique<TMarker>(frame_t(position), name, QString(), EMarkerGeneric, 0, 0);
    // The bytes from 304 on are read as type, flags and extra just when the kind matches, since
    // another program's record may hold something else there.
    if (std::equal(kOwnRecordKind, kOwnRecordKind + 16, record + 288))
    {
      marker->SetType(ValidTypeOr0(int32_t(Riff::ReadU32(record + 304))));
      marker->SetFlags(int32_t(Riff::ReadU32(record + 308)));
      marker->SetExtra(int32_t(Riff::ReadU32(record + 312)));
      // The comment shares the label field and starts behind the NUL of the name. With the name
      // "Intro" it starts at byte 6 and has up to 250 bytes; a name of 253 bytes still leaves 2.
      if (nameBytes.size() <= 253)
      {
        int const from = nameBytes.size() + 1;
        marker->SetComment(QString::fromUtf8(UpToNul(label + from, kLabelSize - from)));
      }
    }
    // The operator does not short-circuit, so AddUnique runs for this marker even when an earlier
    // one was added.
    added |= AddUnique(markers, std::move(marker));
  }
  return added;
}

// One "adtl" list as its sub-chunks (id, data) in order.
struct TSubChunk
{
  uint32_t id;
  // The bytes without a pad, copied out of the chunk, so StoreList can free the chunk's data while
  // the parts are still in use.
  QByteArray data;
};

QList<TSubChunk> SplitList(Riff::Chunk const& chunk)
{
  QList<TSubChunk> parts;
  if (!chunk.data || chunk.size < 4)
    return parts;
  auto const* bytes = reinterpret_cast<char const*>(chunk.data);
  // The first four bytes are the list type; the sub-chunks follow it.
  uint32_t at = 4;
  while (at + 8 <= chunk.size)
  {
    uint32_t const id = Riff::ReadU32(bytes + at);
    uint32_t const size = Riff::ReadU32(bytes + at + 4);
    // The loop condition leaves room for the sub-chunk header, so this subtraction does not go
    // below zero.
    uint32_t const available = chunk.size - at - 8;
    // A size that runs past the list is cut to what is there. In a list of 30 bytes, a first part
    // that claims 40 gets 18, and the step to the next one then ends the loop.
    uint32_t const taken = std::min(size, available);
    parts.append({id, QByteArray(bytes + at + 8, int(taken))});
    // Computed in 64 bits: with a size near 4294967295 a 32-bit sum would wrap to a small offset
    // and the walk would go back over earlier bytes.
    uint64_t const next = uint64_t(at) + 8 + size + (size & 1);
    if (next > chunk.size)
      break;
    at = uint32_t(next);
  }
  return parts;
}

void StoreList(Riff::Chunk& chunk, QList<TSubChunk> const& parts)
{
  // The new content is complete before the old data is freed.
  QByteArray data;
  Riff::AppendU32(data, kAdtl);
  for (TSubChunk const& part : parts)
  {
    Riff::AppendU32(data, part.id);
    // The size leaves out the pad here, unlike in TextSubChunk. SplitList reads both forms,
    // because it skips a pad after an odd size and nothing after an even one.
    Riff::AppendU32(data, uint32_t(part.data.size()));
    data.append(part.data);
    if (part.data.size() & 1)
      data.append('\0');
  }
  chunk.FreeData();
  // AllocateData is given no length, so the size has to be set before it.
  chunk.size = uint32_t(data.size());
  std::copy(data.constBegin(), data.constEnd(), reinterpret_cast<char*>(chunk.AllocateData()));
}

bool IsAdtlList(Riff::Chunk const& chunk)
{
  // "LIST" chunks also carry INFO texts; the first four data bytes tell the two apart.
  if (chunk.id != kList)
    return false;
  if (chunk.data && chunk.size >= 4)
    return Riff::ReadU32(chunk.data) == kAdtl;
  return false;
}

void ApplyNote(QByteArray const& note, TMarker& marker, std::unique_ptr<TMarker>& partner, bool& hadType)
{
  for (auto const& item : SplitMarkerNote(note))
  {
    QByteArray const& key = item.first;
    QByteArray const& value = item.second;
    if (key == "type")
    {
      marker.SetType(ValidTypeOr0(ParseField(value)));
      // Tells ReadCue that the note came with a type. Notes without one are applied too, but stay
      // in the list, which keeps the plain notes of other programs.
      hadType = true;
    }
    else if (key == "flags")
      marker.SetFlags(ParseField(value));
    else if (key == "extra")
      marker.SetExtra(ParseField(value));
    else if (key == "comment")
      marker.SetComment(QString::fromUtf8(value));
    else
    {
      // The remaining keys describe the partner, which is made on first need at the marker's own
      // position. If the region length comes later in the list, ReadCue moves the partner then; if
      // it came earlier, the partner already exists and keeps its position.
      if (!partner)
        partner = std::make_unique<TMarker>(marker.GetPosition(), QString(), QString(), EMarkerGeneric, 0, 0);
      if (key == "name2")
        partner->SetName(DecodeName(value));
      else if (key == "type2")
        partner->SetType(ValidTypeOr0(ParseField(value)));
      else if (key == "flags2")
        partner->SetFlags(ParseField(value));
      else if (key == "extra2")
        partner->SetExtra(ParseField(value));
      else if (key == "comment2")
        partner->SetComment(QString::fromUtf8(value));
    }
  }
}

bool ReadCue(Riff::Chunk const& cue, TMetaDataChunkList& chunks, TMarkerSequence& markers)
{
  if (!cue.data || cue.size < 4)
    return false;
  bool added = false;
  uint32_t const stored = Riff::ReadU32(cue.data);
  // The stored count is capped by the points that fit: a chunk of 52 bytes that claims 10 points
  // gives (52 - 4) / 24 = 2.
  uint32_t const count = std::min<uint32_t>(stored, (cue.size - 4) / 24);
  for (uint32_t c = 0; c < count; ++c)
  {
    uint8_t const* point = cue.data + 4 + size_t(c) * 24;
    uint32_t const cueId = Riff::ReadU32(point);
    // A point is used if it refers to the "data" chunk with chunk start and block start at 0,
    // since just then its offset is a plain frame number.
    if (Riff::ReadU32(point + 8) != kData || Riff::ReadU32(point + 12) != 0 || Riff::ReadU32(point + 16) != 0)
      continue;
    uint32_t const offset = Riff::ReadU32(point + 20);
    // The sample offset has priority and the play position stands in when it is 0.
    // WriteCueMarkerChunks stores the same number in both.
    frame_t const position = offset ? offset : Riff::ReadU32(point + 4);
    auto marker = std::make_unique<TMarker>(position, QString(), QString(), EMarkerGeneric, 0, 0);
    std::unique_ptr<TMarker> partner;
    // Counts the sub-chunks found for this cue point. A label, a region length and a note make
    // three, after which no further list is searched; a list already begun is walked to its end.
    int used = 0;
    for (Riff::Chunk* list = chunks.GetHead(); list && used < 3;)
    {
      // Fetched first, because the list may be deleted at the end of this round.
      Riff::Chunk* const nextList = TMetaDataChunkList::GetNext(list);
      if (!IsAdtlList(*list))
      {
        list = nextList;
        continue;
      }
      QList<TSubChunk> parts = SplitList(*list);
      bool changed = false;
      for (int i = 0; i < parts.size();)
      {
        TSubChunk const& part = parts[i];
        // The sub-chunks begin with the id of their cue point. Those of other points stay for a
        // later round, and those too short for an id are left alone.
        if (part.data.size() < 4 || Riff::ReadU32(part.data.constData()) != cueId)
        {
          ++i;
          continue;
        }
        bool remove = false;
        if (part.id == kLabl)
        {
          QString name = DecodeName(UpToNul(part.data.constData() + 4, part.data.size() - 4));
          int type = marker->GetType();
          // The tag is cut out of the name before the name is set, and the type changes if a tag
          // was found.
          if (ParseCdTrackTag(name, type))
            marker->SetType(type);
          marker->SetName(name);
          remove = true;
          ++used;
        }
        else if (part.id == kLtxt && part.data.size() >= 12 &&
                 Riff::ReadU32(part.data.constData() + 8) == kRgn)
        {
          frame_t const length = Riff::ReadU32(part.data.constData() + 4);
          if (!partner)
            partner = std::make_unique<TMarker>(position, QString(), QString(), EMarkerGeneric, 0, 0);
          // The partner ends up at start plus length: a marker at 1000 with a length of 500 gives
          // 1500. A partner already made by a note keeps its name and type.
          partner->SetPosition(marker->GetPosition() + length);
          remove = true;
          ++used;
        }
        else if (part.id == kNote)
        {
          bool hadType = false;
          ApplyNote(UpToNul(part.data.constData() + 4, part.data.size() - 4), *marker, partner, hadType);
          remove = hadType;
          ++used;
        }
        if (remove)
        {
          // The index stays, since the next part moves into this place. The reference "part" must
          // not be used after this line.
          parts.removeAt(i);
          changed = true;
        }
        else
          ++i;
      }
      // A list with nothing left is deleted. One that merely lost some parts is rebuilt, and an
      // untouched one keeps its bytes.
      if (parts.isEmpty())
        chunks.Delete(list);
      else if (changed)
        StoreList(*list, parts);
      list = nextList;
    }
    added |= AddUnique(markers, std::move(marker));
    added |= AddUnique(markers, std::move(partner));
  }
  return added;
}

bool ReadCart(Riff::Chunk const& chunk, TMarkerSequence& markers)
{
  TCartChunk image;
  GetCartChunk(chunk.DataBytes(), image);
  bool added = false;
  for (int i = 0; i < 8; ++i)
  {
    QByteArray usage = image.TimerUsage(i).left(4);
    // A timer whose four usage bytes are zero is unset.
    if (usage.size() < 4 || Riff::ReadU32(usage.constData()) == 0)
      continue;
    // The code is trimmed again after the cut, because a NUL at the end shields the spaces before
    // it: "AB", a space and a NUL survive the first trim, and the second one gives "AB".
    QByteArray code = usage.trimmed();
    int const nul = code.indexOf('\0');
    if (nul >= 0)
      code.truncate(nul);
    code = code.trimmed();
    int type = EMarkerGeneric;
    // Tested before the suffixes, so "MRKs" stays a generic marker, while "AUDs" starts a region
    // and "AUDe" ends one.
    if (code.startsWith("MRK") || code.startsWith("EOD"))
      type = EMarkerGeneric;
    else if (code.endsWith('s'))
      type = EMarkerRegionStart;
    else if (code.endsWith('e'))
      type = EMarkerRegionEnd;
    added |= AddUnique(markers, std::make_unique<TMarker>(frame_t(image.TimerValue(i)),
                                                          QString::fromLatin1(code), QString(), type, 0, 0));
  }
  return added;
}
} // namespace

QByteArray BuildMarkerNote(TMarker const& marker, TMarker const* partner)
{
  // Zero numbers and an empty comment are left out, so a plain marker without a partner gives an
  // empty note and the caller writes no "note" sub-chunk.
  QByteArray note;
  if (marker.GetType() != 0)
    AppendItem(note, "type", Number(marker.GetType()));
  if (marker.GetExtra() != 0)
    AppendItem(note, "extra", Number(marker.GetExtra()));
  if (!marker.GetComment().isEmpty())
    AppendItem(note, "comment", marker.GetComment().toUtf8());
  // EMarkerAddedLast is masked out, so this bit does not reach the file; the same holds for the
  // partner's flags below.
  if (marker.GetFlags() != 0)
    AppendItem(note, "flags", Number(marker.GetFlags() & ~EMarkerAddedLast));
  if (partner)
  {
    // Name and type of the partner are written even when the name is empty. A marker of type 2
    // with a nameless partner of type 3 and nothing else set gives type=2|name2=|type2=3.
    AppendItem(note, "name2", partner->GetName().toUtf8());
    AppendItem(note, "type2", Number(partner->GetType()));
    if (partner->GetExtra() != 0)
      AppendItem(note, "extra2", Number(partner->GetExtra()));
    if (!partner->GetComment().isEmpty())
      AppendItem(note, "comment2", partner->GetComment().toUtf8());
    if (partner->GetFlags() != 0)
      AppendItem(note, "flags2", Number(partner->GetFlags() & ~EMarkerAddedLast));
  }
  return note;
}

QList<QPair<QByteArray, QByteArray>> SplitMarkerNote(QByteArray const& note)
{
  QList<QPair<QByteArray, QByteArray>> items;
  // Collects the current item: it starts with one empty part for the key, and an unescaped "="
  // opens the next. "a=b" ends with two parts and is kept; "a" or "a=b=c" is dropped.
  QList<QByteArray> parts{QByteArray()};
  auto finishItem = [&]()
  {
    if (parts.size() == 2)
      items.append({parts[0], parts[1]});
    parts = {QByteArray()};
  };
  for (int i = 0; i < note.size(); ++i)
  {
    char const c = note[i];
    // The escaped byte is taken as it is and skipped by the loop. A single backslash at the very
    // end has nothing to escape and is kept as text.
    if (c == '\\' && i + 1 < note.size())
      parts.last().append(note[++i]);
    else if (c == '|')
      finishItem();
    else if (c == '=')
      parts.append(QByteArray());
    else
      parts.last().append(c);
  }
  // The last item has no separator behind it, so it is closed here.
  finishItem();
  return items;
}

QList<QByteArray> WriteCueMarkerChunks(TMarkerSequence const& markers)
{
  QByteArray points;
  QByteArray list;
  uint32_t cueId = 0;
  // The end types named here get no cue point of their own; they travel in the note and region
  // length of their start marker.
  auto getsCuePoint = [](TMarker const* marker)
  {
    int const type = marker->GetType();
    frame_t const position = marker->GetPosition();
    return marker->IsStored() && type != EMarkerTemporary && type != EMarkerCdTrackEnd &&
           type != EMarkerLoopEnd && type != EMarkerExclusionEnd && type != EMarkerRegionEnd &&
           position >= 0 && position <= kLargest32;
  };
  // A loop start where another marker already has its cue point adds none: the sampler chunk holds
  // the loop, and a second cue at one position is a duplicate to every other reader.
  QSet<frame_t> otherCuePositions;
  // A pass of its own, because the other marker at a loop start's position may come later in the
  // sequence.
  for (TMarker const* marker : markers)
    if (getsCuePoint(marker) && marker->GetType() != EMarkerLoopStart)
      otherCuePositions.insert(marker->GetPosition());
  for (TMarker const* marker : markers)
  {
    if (!getsCuePoint(marker))
      continue;
    int const type = marker->GetType();
    frame_t const position = marker->GetPosition();
    if (type == EMarkerLoopStart && otherCuePositions.contains(position))
      continue;
    TMarker const* partner = nullptr;
    switch (type)
    {
    case EMarkerCdTrackStart:
    case EMarkerLoopStart:
    case EMarkerExclusionStart:
    case EMarkerRegionStart:
    case EMarkerErrorStart:
    case EMarkerCorrectionStart:
      partner = markers.FindAtOrAfter(position, nullptr, false, MarkerTypeBit(GetPartnerType(type)));
      // A region length that no 32-bit field holds is left out rather than cut.
      if (partner && partner->GetPosition() - position > kLargest32)
        partner = nullptr;
      break;
    default:
      break;
    }
    // Counted up just for markers that are written, so ids run from 1 without gaps and the final
    // value is also the number of points in the "cue " header.
    ++cueId;
    Riff::AppendU32(points, cueId);
    Riff::AppendU32(points, uint32_t(position));
    Riff::AppendU32(points, kData);
    Riff::AppendU32(points, 0);
    Riff::AppendU32(points, 0);
    Riff::AppendU32(points, uint32_t(position));

    // The label is written even for an empty name.
    list.append(TextSubChunk(kLabl, cueId, marker->GetName().toUtf8()));
    QByteArray const note = BuildMarkerNote(*marker, partner);
    if (!note.isEmpty())
      list.append(TextSubChunk(kNote, cueId, note));
    if (partner)
    {
      Riff::AppendU32(list, kLtxt);
      // Four bytes each for cue id, length and purpose, plus four 16-bit zeros: 12 + 8 = 20, which
      // is even and needs no pad.
      Riff::AppendU32(list, 20);
      Riff::AppendU32(list, cueId);
      Riff::AppendU32(list, uint32_t(partner->GetPosition() - position));
      Riff::AppendU32(list, kRgn);
      for (int i = 0; i < 4; ++i)
        Riff::AppendU16(list, 0);
    }
  }
  QList<QByteArray> chunks;
  if (cueId == 0)
    return chunks;
  QByteArray cueData;
  Riff::AppendU32(cueData, cueId);
  cueData.append(points);
  chunks.append(ChunkBytes(kCue, cueData));
  QByteArray listData;
  Riff::AppendU32(listData, kAdtl);
  listData.append(list);
  chunks.append(ChunkBytes(kList, listData));
  return chunks;
}

QList<QByteArray> BuildMarkerChunks(TMarkerSequence const& markers, int32_t)
{
  return WriteCueMarkerChunks(markers);
}

QList<QPair<QByteArray, int64_t>> MarkerNamesAndPositions(TMarkerSequence const& markers)
{
  QList<QPair<QByteArray, int64_t>> entries;
  // Unlike for the cue points, end markers are included as long as they are stored.
  for (TMarker const* marker : markers)
    if (marker->IsStored())
      entries.append({marker->GetName().toUtf8(), marker->GetPosition()});
  return entries;
}

bool ReadMarkersFromChunks(TMetaDataChunkList& chunks, TMarkerSequence& markers)
{
  bool added = false;
  for (Riff::Chunk* chunk = chunks.GetHead(); chunk;)
  {
    Riff::Chunk* const next = TMetaDataChunkList::GetNext(chunk);
    // The "r64m" records go first because AddUnique keeps the marker that came first: a cue point
    // of the same position and type is then dropped and the 64-bit record stands.
    if (chunk->id == kR64m)
    {
      added |= ReadR64m(*chunk, markers);
      chunks.Delete(chunk);
    }
    chunk = next;
  }
  for (Riff::Chunk* chunk = chunks.GetHead(); chunk;)
  {
    if (chunk->id == kCue)
    {
      // ReadCue deletes "adtl" lists but not the cue chunk itself, so the pointer is still good
      // for the call below. The restart ends, as each round takes at least this chunk out.
      added |= ReadCue(*chunk, chunks, markers);
      // The walk may have removed lists: start again from the head after taking this one out.
      chunks.Delete(chunk);
      chunk = chunks.GetHead();
      continue;
    }
    chunk = TMetaDataChunkList::GetNext(chunk);
  }
  // The "cart" chunk stays: it holds more than its timers, and the writer rewrites the timers.
  for (Riff::Chunk* chunk = chunks.GetHead(); chunk; chunk = TMetaDataChunkList::GetNext(chunk))
    if (chunk->id == kCart)
      added |= ReadCart(*chunk, markers);
  // The helpers add markers source by source, so the order is restored once at the end.
  if (added)
    markers.Sort();
  return added;
}

bool ParseCdTrackTag(QString& label, int& type)
{
  // The order must match the marker types that follow EMarkerCdTrackStart: "[t-splice]" has index
  // 2 and gives EMarkerCdTrackStart + 2.
  static char const* const tags[] = {"[t-start]", "[t-end]", "[t-splice]", "[t-index]"};
  for (int i = 0; i < 4; ++i)
  {
    QString const tag = QString::fromLatin1(tags[i]);
    int const at = label.indexOf(tag);
    if (at >= 0)
    {
      // One occurrence is cut and the spaces around it stay: "Song [t-start]" becomes "Song" with
      // a space at the end.
      label.remove(at, tag.size());
      type = EMarkerCdTrackStart + i;
      return true;
    }
  }
  return false;
}

QByteArray WriteAudioRangeRecord(TMarkerRegion const& region, QString const& fileName)
{
  TTaggedOutputStream stream(EXmlMode, "AudioRange", EAutoDeleteItems);
  stream.SetValue(fileName.toUtf8().constData(), "FileName");
  stream.SetValue(region.name, "Name");
  stream.SetValue(static_cast<long long>(region.start), "SelStart");
  // The end frame belongs to the region: 100 to 199 gives a size of 100.
  stream.SetValue(static_cast<long long>(region.end - region.start + 1), "SelSize");
  stream.SetValue(static_cast<long long>(region.channels), "Channels");
  stream.SetValue(region.fullRange, "IsFullRange");
  return stream.GetAsByteArray();
}

// --- Tagged-stream form ------------------------------------------------------------------------

void TMarker::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  // These tags are the stored format; RestoreState has to ask for the same names.
  stream.MoveDown(tag, index);
  stream.SetValue(static_cast<long long>(m_position), "pos");
  stream.SetValue(m_name, "na8");
  stream.SetValue(m_comment, "com");
  stream.SetValue(int(m_type), "ty");
  stream.SetValue(int(m_flags), "fl");
  stream.SetValue(int(m_extra), "ex");
  stream.SetValue(int(m_clipId), "cid");
  stream.MoveUp();
}

bool TMarker::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  if (!stream.MoveDown(tag, index))
    return false;
  // A negative stored position is raised to 0.
  m_position = std::max<long long>(0, stream.GetValue(0ll, "pos"));
  bool usedOld = false;
  m_name = stream.GetStringCompat(QString(), "na8", "nam", 0, &usedOld);
  m_comment = stream.GetValue(QString(), "com");
  m_type = ValidTypeOr0(stream.GetValue(0, "ty"));
  m_flags = stream.GetValue(0, "fl");
  m_extra = stream.GetValue(0, "ex");
  m_clipId = stream.GetValue(0, "cid");
  // Clip, clip offset and id are not in the stream, so the clip is cleared and a new id is taken.
  m_clipOffset = 0;
  m_clip = nullptr;
  m_id = NewId();
  stream.MoveUp();
  return true;
}

void TMarkerSequence::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  stream.MoveDown(tag, index);
  // The same tag is entered twice: the inner level holds the elements and their count, the outer
  // one the visible types. RestoreState goes down in the same way.
  stream.MoveDown(tag, index);
  stream.SetValue(GetCount(), "Siz");
  for (int i = 0; i < GetCount(); ++i)
    At(i)->WriteState(stream, "E", i);
  stream.MoveUp();
  stream.SetValue(int(m_visibleTypes), "vi");
  stream.MoveUp();
}

bool TMarkerSequence::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  if (!stream.MoveDown(tag, index))
    return false;
  if (stream.MoveDown(tag, index))
  {
    int const size = stream.GetValue(0, "Siz");
    for (int i = 0; i < size; ++i)
    {
      auto marker = std::make_unique<TMarker>();
      // The first element that is missing ends the loop, so a count larger than the elements
      // present does no harm.
      if (!marker->RestoreState(stream, "E", i))
        break;
      // Markers are added to those the sequence already holds; nothing is cleared here. Order and
      // regions are brought up to date once, after the loop.
      m_markers.Append(marker.release());
    }
    stream.MoveUp();
  }
  // The current value is the default, so a stream without this entry leaves the visible types as
  // they are.
  m_visibleTypes = uint32_t(stream.GetValue(int(m_visibleTypes), "vi"));
  stream.MoveUp();
  Sort();
  UpdateRegions();
  return true;
}

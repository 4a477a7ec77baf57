/*
 * Handles the meta-data block, a byte array of RIFF-style entries (id, size, data, pad), and
 * carries it into a Wave file. The functions at the top find, replace and merge single entries,
 * with ForEachEntry as the shared walk that bounds each access. For a file,
 * PrepareWaveMetaDataChunks first turns the block into chunk lists, PlaceChunksAsInSource then
 * sorts them around the samples, and CompleteWaveMetaData runs on the written file. That last step
 * appends what BuildPostWriteChunks returns, corrects the size in the header and rewrites the ID3
 * chunk when ReplayGain is wanted. A chunk that the last step computes must not keep its source
 * place, which IsComputedChunk decides for both sides.
 */
#include "source/audiofile/MetaDataBlock.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/IxmlHelpers.h"
#include "source/audiofile/MarkerChunks.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/metadata/id3/Id3ReplayGain.h"
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstring>

namespace
{
uint32_t Id(char const* id)
{
  return Riff::IdFromBytes(id);
}

// One entry of a block, bounded by the block.
struct TEntry
{
  int offset = 0; // of the header
  uint32_t id = 0;
  // As stored: without the header and without the pad byte.
  uint32_t size = 0;
  int Data() const { return offset + 8; }
  // Rounds an odd size up for the pad: offset 0 and size 5 give 14. At the end of a block without
  // its last pad byte this is one past the end, so callers that cut there have to cap it.
  int Next() const { return int(int64_t(offset) + 8 + ((int64_t(size) + 1) & ~int64_t(1))); }
};

// Visits the entries that fit the block; the first that does not fit ends the walk.
template<class F> void ForEachEntry(QByteArray const& block, F&& visit)
{
  int64_t offset = 0;
  int64_t const length = block.size();
  // The visitor returns true to go on. The length is read once and entries are offsets, so the
  // block must not change during the walk.
  while (offset + 8 <= length)
  {
    char const* at = block.constData() + offset;
    TEntry entry;
    entry.offset = int(offset);
    entry.id = Riff::ReadU32(at);
    entry.size = Riff::ReadU32(at + 4);
    // The size is compared in 64 bits with what remains. A missing pad after the last entry is
    // accepted, as the pad is not part of the check.
    if (!IsPrintableChunkId(at) || int64_t(entry.size) > length - offset - 8)
      return;
    if (!visit(entry))
      return;
    offset += 8 + ((int64_t(entry.size) + 1) & ~int64_t(1));
  }
}

bool Matches(QByteArray const& block, TEntry const& entry, uint32_t id, char const* listType)
{
  if (entry.id != id)
    return false;
  // Without a list type the id alone decides; with one, the first four data bytes must match it as
  // well.
  if (!listType)
    return true;
  return entry.size >= 4 && std::memcmp(block.constData() + entry.Data(), listType, 4) == 0;
}

bool IsId3Id(uint32_t id)
{
  // The spellings under which a file may carry its ID3 tag.
  return id == Id("id3 ") || id == Id("ID3 ") || id == Id("ID32");
}
} // namespace

bool IsValidMetaDataBlock(QByteArray const& block)
{
  if (block.size() < 8 || !IsPrintableChunkId(block.constData()))
    return false;
  // Looks at the first entry alone: it must have a printable id, some data and a size that fits.
  // Later entries are checked by ForEachEntry as it reaches them.
  uint32_t const size = Riff::ReadU32(block.constData() + 4);
  return size > 0 && int64_t(size) <= int64_t(block.size()) - 8;
}

QByteArray FindMetaDataChunk(QByteArray const& block, char const* id, char const* listType)
{
  if (!IsValidMetaDataBlock(block))
    return {};
  QByteArray found;
  uint32_t const wanted = Id(id);
  ForEachEntry(block,
               [&](TEntry const& entry)
               {
                 if (!Matches(block, entry, wanted, listType))
                   return true;
                 // The list type is not part of the result: a "LIST" entry of size 30 found with
                 // "INFO" gives 26 bytes. The pad is left out too.
                 int const skip = listType ? 4 : 0;
                 found = block.mid(entry.Data() + skip, int(entry.size) - skip);
                 return false;
               });
  return found;
}

QByteArray MakeMetaDataChunk(QByteArray const& data, char const* id, char const* listType)
{
  QByteArray entry;
  entry.append(id, 4);
  // The size counts the list type but not the pad. Five data bytes with a list type give size 9
  // and an entry of 8 + 9 + 1 = 18 bytes.
  uint32_t const size = uint32_t(data.size() + (listType ? 4 : 0));
  Riff::AppendU32(entry, size);
  if (listType)
    entry.append(listType, 4);
  entry.append(data);
  if (size & 1)
    entry.append('\0');
  return entry;
}

void SetMetaDataChunk(QByteArray const& data, QByteArray& block, char const* id, char const* listType)
{
  // For ID3 the first entry of any spelling is the one replaced, and the new one is written as
  // "id3 ". Otherwise a block with "ID32" would end up with two tags.
  bool const id3 = IsId3Id(Id(id));
  char const* const writtenId = id3 ? "id3 " : id;
  // The walk just notes the range; the block is changed after it, since the walk relies on the
  // block's bytes and length.
  int at = -1, next = -1;
  ForEachEntry(block,
               [&](TEntry const& entry)
               {
                 bool const match = id3 ? IsId3Id(entry.id) : Matches(block, entry, Id(id), listType);
                 if (!match)
                   return true;
                 at = entry.offset;
                 // Next can point one byte past a block that lacks its last pad.
                 next = std::min(entry.Next(), int(block.size()));
                 return false;
               });
  // Empty data means removal: an entry that exists is replaced by nothing, and where none exists
  // nothing is appended.
  QByteArray const replacement = data.isEmpty() ? QByteArray() : MakeMetaDataChunk(data, writtenId, listType);
  if (at >= 0)
    block.replace(at, next - at, replacement);
  else
    block.append(replacement);
}

QByteArray GetId3Chunk(QByteArray const& block)
{
  // The order of the spellings decides, not the order in the block, and an entry without data is
  // passed over for the next spelling.
  for (char const* id : {"id3 ", "ID3 ", "ID32"})
  {
    QByteArray data = FindMetaDataChunk(block, id);
    if (!data.isEmpty())
      return data;
  }
  return {};
}

QByteArray GetId3v1Chunk(QByteArray const& block)
{
  return FindMetaDataChunk(block, "id31");
}

TMetaDataOptions ReadMetaDataOptions(QByteArray const& block)
{
  TMetaDataOptions options;
  // The options travel in the block as a private entry; without one, FromByteArray gets an empty
  // array.
  options.FromByteArray(FindMetaDataChunk(block, "$mp$"));
  return options;
}

QByteArray AssembleEditedMetaData(TEditedChunks const& chunks, TEditedChunks const& chunksAtOpen,
                                  QByteArray const& entryBlock)
{
  // Without an edit the block goes back byte for byte, including its order and any bytes after the
  // last readable entry.
  if (chunks == chunksAtOpen)
    return entryBlock;
  QByteArray result;
  for (TEditedChunk const& chunk : chunks)
  {
    // A chunk the user emptied is not written, but it stays in the list, so "written" still
    // matches it below and the old entry is dropped as well.
    if (!chunk.data.isEmpty())
      result += MakeMetaDataChunk(chunk.data, chunk.id.constData(),
                                  chunk.listType.isEmpty() ? nullptr : chunk.listType.constData());
  }
  // The editor read its ID3 tag and its aXML from one entry each, maybe under another spelling; that
  // entry is replaced by what it writes, the others are not its own.
  uint32_t loadedId3 = 0;
  // The same order as in GetId3Chunk, so this finds the entry the tag was loaded from.
  for (char const* const id : {"id3 ", "ID3 ", "ID32"})
  {
    if (!FindMetaDataChunk(entryBlock, id).isEmpty())
    {
      loadedId3 = Id(id);
      break;
    }
  }
  // "aXML" counts as the editor's own just when there is no "axml" with data; otherwise it is kept
  // as a separate entry.
  bool const axmlMissing = FindMetaDataChunk(entryBlock, "axml").isEmpty();
  auto const written = [&](QByteArray const& id, QByteArray const& listType)
  {
    // A chunk without a list type covers each entry of its id; one with a list type covers lists
    // of that type, so an edited INFO list leaves an "adtl" list alone.
    for (TEditedChunk const& chunk : chunks)
      if (chunk.id == id && (chunk.listType.isEmpty() || chunk.listType == listType))
        return true;
    return false;
  };
  ForEachEntry(entryBlock,
               [&](TEntry const& entry)
               {
                 QByteArray const id = entryBlock.mid(entry.offset, 4);
                 // Cut from entries that are no lists too; there the bytes do not matter as long
                 // as the edited chunk has no list type.
                 QByteArray const listType = entry.size >= 4 ? entryBlock.mid(entry.Data(), 4) : QByteArray();
                 bool const edited = written(id, listType) ||
                                     (IsId3Id(entry.id) && entry.id == loadedId3 && written("id3 ", {})) ||
                                     (axmlMissing && id == "aXML" && written("axml", {}));
                 // Entries that were not edited follow the edited ones in their old order, copied
                 // with header and pad.
                 if (!edited)
                   result += entryBlock.mid(entry.offset, entry.Next() - entry.offset);
                 return true;
               });
  return result;
}

QByteArray MergeMetaData(QByteArray const& base, QByteArray const& incoming)
{
  // Each section reads from "base" and writes to "result", so a section does not see what an
  // earlier one changed. What "incoming" lacks stays as it is in "base".
  QByteArray result = base;

  // INFO, entry by entry in id order.
  QByteArray const incomingInfo = FindMetaDataChunk(incoming, "LIST", "INFO");
  if (!incomingInfo.isEmpty())
  {
    QMap<QByteArray, QByteArray> entries, added;
    ParseInfoList(FindMetaDataChunk(base, "LIST", "INFO"), entries);
    ParseInfoList(incomingInfo, added);
    bool changed = false;
    for (auto it = added.constBegin(); it != added.constEnd(); ++it)
      changed |= MergeTextBlock(entries[it.key()], it.value());
    if (changed)
      SetMetaDataChunk(BuildInfoList(entries), result, "LIST", "INFO");
  }

  QByteArray const incomingBext = FindMetaDataChunk(incoming, "bext");
  if (!incomingBext.isEmpty())
  {
    QByteArray const baseBext = FindMetaDataChunk(base, "bext");
    TBextRecord record, other;
    ReadBextRecord(baseBext, record);
    ReadBextRecord(incomingBext, other);
    QByteArray history = GetCodingHistory(baseBext);
    // These three texts and the coding history are merged; date, time, time reference, UMID and
    // loudness stay those of the base record.
    bool changed = MergeFixedField(record.Description(), other.Description(), 256);
    changed |= MergeFixedField(record.Originator(), other.Originator(), 32);
    changed |= MergeFixedField(record.OriginatorReference(), other.OriginatorReference(), 32);
    changed |= MergeTextBlock(history, GetCodingHistory(incomingBext));
    if (changed)
      SetMetaDataChunk(MakeBextData(record, history), result, "bext");
  }

  QByteArray incomingAxml = FindMetaDataChunk(incoming, "axml");
  // The second spelling is asked when the first gives no data. The merged text is written as
  // "axml".
  if (incomingAxml.isEmpty())
    incomingAxml = FindMetaDataChunk(incoming, "aXML");
  if (!incomingAxml.isEmpty())
  {
    QByteArray text = FindMetaDataChunk(base, "axml");
    if (text.isEmpty())
      text = FindMetaDataChunk(base, "aXML");
    if (MergeTextBlock(text, incomingAxml))
      SetMetaDataChunk(text, result, "axml");
  }

  QByteArray const incomingCart = FindMetaDataChunk(incoming, "cart");
  if (!incomingCart.isEmpty())
  {
    QByteArray const baseCart = FindMetaDataChunk(base, "cart");
    TCartChunk image, other;
    GetCartChunk(baseCart, image);
    GetCartChunk(incomingCart, other);
    // Offset and width of the text fields. Timers and level reference are not listed, so they stay
    // those of the base chunk.
    static int const fields[][2] = {{TCartChunk::kTitle, 64},
                                    {TCartChunk::kArtist, 64},
                                    {TCartChunk::kCutId, 64},
                                    {TCartChunk::kClientId, 64},
                                    {TCartChunk::kCategory, 64},
                                    {TCartChunk::kClassification, 64},
                                    {TCartChunk::kOutCue, 64},
                                    {TCartChunk::kStartDate, 10},
                                    {TCartChunk::kStartTime, 8},
                                    {TCartChunk::kEndDate, 10},
                                    {TCartChunk::kEndTime, 8},
                                    {TCartChunk::kProducerAppId, 64},
                                    {TCartChunk::kProducerAppVersion, 64},
                                    {TCartChunk::kUserDefined, 64},
                                    {TCartChunk::kUrl, 1024}};
    bool changed = false;
    for (auto const& field : fields)
      changed |= MergeFixedField(image.Field(field[0]), other.Field(field[0]), field[1]);
    QByteArray tag = GetCartTagText(baseCart);
    changed |= MergeTextBlock(tag, GetCartTagText(incomingCart));
    if (changed)
      SetMetaDataChunk(MakeCartData(image, tag), result, "cart");
  }

  QByteArray const incomingId3 = GetId3Chunk(incoming);
  if (!incomingId3.isEmpty())
  {
    QByteArray id3 = GetId3Chunk(base);
    if (MergeId3Template(id3, incomingId3))
      SetMetaDataChunk(id3, result, "id3 ");
  }

  QByteArray const incomingV1 = GetId3v1Chunk(incoming);
  TId3v1Tag other;
  // A missing or unreadable ID3v1 entry ends this part here.
  if (other.Read(incomingV1))
  {
    if (!other.IsEmpty())
    {
      TId3v1Tag record;
      record.Read(GetId3v1Chunk(base));
      bool changed = false;
      // Offsets of title, artist, album and comment in the 128-byte ID3v1 tag, 30 bytes each. Year
      // and genre are not merged and keep the base's values.
      for (int offset : {3, 33, 63, 97})
        changed |= MergeFixedField(record.bytes + offset, other.bytes + offset, 30);
      if (changed)
        SetMetaDataChunk(QByteArray(record.bytes, TId3v1Tag::kSize), result, "id31");
    }
  }
  return result;
}

QByteArray ExpandInfoVariables(TInfoTextExpansion const& expansion, QByteArray const& block)
{
  // An empty function object means that there are no variables, and the block goes back as it is.
  if (!expansion || !IsValidMetaDataBlock(block))
    return block;
  QByteArray const info = FindMetaDataChunk(block, "LIST", "INFO");
  if (info.isEmpty())
    return block;
  QMap<QByteArray, QByteArray> entries;
  ParseInfoList(info, entries);
  bool changed = false;
  // The texts are expanded in place in the map; if none changed, the block is returned untouched
  // instead of being rebuilt.
  for (auto it = entries.begin(); it != entries.end(); ++it)
    changed |= expansion(it.value());
  if (!changed)
    return block;
  QByteArray result = block;
  SetMetaDataChunk(BuildInfoList(entries), result, "LIST", "INFO");
  return result;
}

void PrepareWaveMetaDataChunks(TWaveMetaDataTarget const& target, TMetaDataChunkList& headerChunks,
                               TMetaDataChunkList& otherChunks, TInfoTextExpansion const* expansion,
                               bool applyDefaultPreset, QByteArray const& sourceBlock)
{
  // The chunks of the source are kept just when both source and target have file type 3; otherwise
  // the lists start empty.
  if (otherChunks.m_fileType != target.fileType || target.fileType != 3)
  {
    headerChunks.DeleteAll();
    otherChunks.DeleteAll();
  }
  headerChunks.m_fileType = 3;
  otherChunks.m_fileType = 3;
  QByteArray dummy;
  // Refers to the caller's block when there is one, so the preset, the iXML clean-up and the merge
  // below change it for the caller too. The dummy spares a null test at each use.
  QByteArray& block = target.block ? *target.block : dummy;
  // The preset fills in when nothing else is there: no chunks from the source, an empty block, and
  // a mode other than 1.
  if (applyDefaultPreset && target.metaDataMode != 1 && headerChunks.IsEmpty() && otherChunks.IsEmpty() &&
      block.isEmpty() && target.defaultBlock)
    block = target.defaultBlock();

  // In modes 2 and 3 meta-data is written; the other modes empty both lists further down.
  if (target.metaDataMode == 2 || target.metaDataMode == 3)
  {
    // The source's cart chunk goes; a cart reaches the file through the block.
    otherChunks.RemoveChunks(Id("cart"));
    if (IsValidMetaDataBlock(block))
    {
      QByteArray ixml = FindMetaDataChunk(block, "iXML");
      if (!ixml.isEmpty())
      {
        // The text ends at the first zero byte; what follows is filling and would disturb the
        // comparison with the re-encoded text below.
        int const zero = ixml.indexOf('\0');
        if (zero >= 0)
          ixml.truncate(zero);
        QString text = QString::fromUtf8(ixml);
        for (char const* name : {zidProjectPath, zidAssetLength, zidAssetStartTime})
          RemoveIxmlAttribute(ixml, text, QLatin1String(name));
        // The entry is replaced just when the text came out different, so an unaffected iXML entry
        // keeps its exact bytes.
        if (text.toUtf8() != ixml)
          SetMetaDataChunk(text.toUtf8(), block, "iXML");
      }
    }
    // Without a variable set the texts are written as they are: the block is split all the same, so
    // that what the source carried reaches the file.
    auto expand = [&](QByteArray const& from)
    { return expansion && *expansion ? ExpandInfoVariables(*expansion, from) : from; };
    if (!sourceBlock.isEmpty())
    {
      // The source's texts are expanded before the merge and the result goes into the block, while
      // the expansion of the whole block further down works on a copy. Variables in the block's
      // own texts therefore stay in the caller's block for the next file.
      QByteArray const expanded = expand(sourceBlock);
      if (!expanded.isEmpty())
        block = MergeMetaData(block, expanded);
    }
    bool const capable = target.fileType == 3 || target.fileType == 8 || target.fileType == 27;
    if (capable && IsValidMetaDataBlock(block))
    {
      QByteArray const expanded = expand(block);
      ForEachEntry(expanded,
                   [&](TEntry const& entry)
                   {
                     // An entry too large for a Wave's chunks is left out; the rest still go.
                     if (entry.size > 10485760)
                       return true;
                     // The block has priority: chunks of this id are taken out of both lists
                     // before the block's entry goes in.
                     headerChunks.RemoveChunks(entry.id);
                     otherChunks.RemoveChunks(entry.id);
                     // With its pad byte as the block holds it.
                     QByteArray const data = expanded.mid(entry.Data(), int(entry.size + (entry.size & 1)));
                     auto* chunk = new Riff::Chunk(entry.id, data, 0);
                     // The data was passed with its pad, so the size is set back to the entry's
                     // own length; a pad that is counted would become part of the content. At the
                     // end of a block the pad may be missing, and then nothing needs correcting.
                     if (uint32_t(data.size()) > entry.size)
                       chunk->size = entry.size;
                     (IsId3Id(entry.id) ? headerChunks : otherChunks).Append(chunk);
                     return true;
                   });
    }
  }
  else
  {
    headerChunks.DeleteAll();
    otherChunks.DeleteAll();
  }
  uint32_t const adtl = Id("adtl");
  // Markers and sampler loops are written afresh by BuildPostWriteChunks from the marker list and
  // the sampler data. Left here, the old chunks would reach the file next to the new ones.
  TakeChunks(otherChunks, Id("LIST"), &adtl);
  TakeChunks(otherChunks, Id("cue "));
  TakeChunks(otherChunks, Id("r64m"));
  RemoveSamplerChunks(otherChunks);
}

namespace
{
// The chunks the post-write pass makes afresh from what the samples and the options give: they go
// where new chunks go, whatever place the source gave them.
bool IsComputedChunk(QByteArray const& key, TMetaDataOptions const& options)
{
  // These conditions must follow the options BuildPostWriteChunks tests: a chunk that is rewritten
  // there but reported as not computed would go back with its old content.
  if (key == "bext")
    return options.Get(TMetaDataOptions::ELoudness) || options.Get(TMetaDataOptions::EUsid) ||
           options.Get(TMetaDataOptions::EUmid);
  if (key == "iXML")
    return options.Get(TMetaDataOptions::EIxml);
  if (key == "MD5 ")
    return options.Get(TMetaDataOptions::EMd5);
  // ReplayGain is written into the ID3 chunk where the header put it.
  if (key == "id3 " || key == "ID3 " || key == "ID32")
    return options.Get(TMetaDataOptions::EReplayGain);
  return false;
}

bool SameResolution(QByteArray const& formatRecord, TSamplePattern const& pattern)
{
  // A record too short for the bits field counts as a different resolution, so the cart gets a new
  // level reference.
  if (formatRecord.size() < 16)
    return false;
  auto const* r = reinterpret_cast<uint8_t const*>(formatRecord.constData());
  uint32_t tag = Riff::ReadU16(r);
  uint32_t bits = Riff::ReadU16(r + 14);
  // In the extensible format the real tag is at 24 and the valid bits at 18. 24-bit samples in a
  // 32-bit container count as 24; a valid-bits field of 0 leaves the container's size.
  if (tag == 0xFFFE && formatRecord.size() >= 40)
  {
    if (Riff::ReadU16(r + 18))
      bits = Riff::ReadU16(r + 18);
    tag = Riff::ReadU16(r + 24);
  }
  // Tag 3 is floating point. Both the kind and the number of bits must agree: 32-bit integer and
  // 32-bit float are different resolutions.
  return (tag == 3) == ((pattern.m_formatFlags & 0x10) != 0) && int(bits) == pattern.m_bitsPerSample;
}

// Where a chunk was in the source: the nth chunk of a key in the list at the nth place of that key in
// the source's order; -1 when the source had none there.
class TSourcePlaces
{
public:
  explicit TSourcePlaces(QList<QByteArray> const& order) : m_order(order) {}
  int PlaceOf(Riff::Chunk const* chunk)
  {
    QByteArray const key = ChunkOrderKey(chunk);
    // Each call counts one more chunk of the key, so PlaceOf must be called once per chunk and in
    // list order. With the order junk, data, junk the first "junk" gets 0, the second 2 and a
    // third -1.
    int const nth = m_seen[key]++;
    int found = -1;
    for (int i = 0, count = 0; i < m_order.size(); ++i)
      if (m_order[i] == key && count++ == nth)
      {
        found = i;
        break;
      }
    return found;
  }
  // -1 when the source's order has no "data".
  int DataPlace() const { return m_order.indexOf("data"); }

private:
  // A reference: the order list has to outlive this object.
  QList<QByteArray> const& m_order;
  QMap<QByteArray, int> m_seen;
};
} // namespace

void PlaceChunksAsInSource(TMetaDataChunkList& headerChunks, TMetaDataChunkList& otherChunks,
                           TMetaDataOptions const& options)
{
  if (!otherChunks.m_keepsLayout)
    return;
  // Places below this one lie before the samples. Without "data" it is -1, and no chunk is moved
  // to the front.
  int const data = otherChunks.m_order.indexOf("data");
  QList<QPair<int, Riff::Chunk*>> before;
  TMetaDataChunkList after;
  // The header's own chunks (ID3) first, then the others: each list keeps its places.
  for (TMetaDataChunkList* list : {&headerChunks, &otherChunks})
  {
    // Made anew for each list, so the count of equal keys starts again with the second one.
    TSourcePlaces places(otherChunks.m_order);
    for (Riff::Chunk* chunk = list->GetHead(); chunk;)
    {
      // Fetched before Detach takes the chunk out of the list.
      Riff::Chunk* const next = TMetaDataChunkList::GetNext(chunk);
      int const place = places.PlaceOf(chunk);
      bool const computed = IsComputedChunk(ChunkOrderKey(chunk), options);
      if (!computed && place >= 0 && place < data)
        before.append({place, list->Detach(chunk)});
      else if (!computed && place > data && list == &headerChunks)
        after.Append(list->Detach(chunk));
      chunk = next;
    }
  }
  // Stable, because a chunk from each list can get the same place; the header's then stays in
  // front.
  std::stable_sort(before.begin(), before.end(),
                   [](QPair<int, Riff::Chunk*> const& a, QPair<int, Riff::Chunk*> const& b)
                   { return a.first < b.first; });
  // What is left of the header (an ID3 chunk the source did not have) follows the source's chunks.
  TMetaDataChunkList rest;
  // Emptied first, so that the source's chunks can be appended in their order and the remaining
  // header chunks after them.
  rest.TakeAllFrom(headerChunks);
  for (auto const& placed : before)
    headerChunks.Append(placed.second);
  headerChunks.TakeAllFrom(rest);
  otherChunks.TakeAllFrom(after);
}

void InitMetaDataWriteInfo(TMetaDataWriteInfo& info)
{
  info = TMetaDataWriteInfo();
}

bool HasLoudnessValues(TMetaDataWriteInfo const& info)
{
  for (float value : {info.integratedLoudness, info.loudnessRange, info.replayGainLoudness,
                      info.maxMomentaryLoudness, info.maxShortTermLoudness, info.maxTruePeak})
    if (value != -1000)
      return true;
  return false;
}

namespace
{
int16_t LoudnessField(float value)
{
  // 0x7FFF marks a value as not set, and LoudnessText leaves such a field out. The -1000 of an
  // unmeasured value falls under this test too.
  if (value <= -144)
    return 0x7FFF;
  double const scaled = double(value) * 100;
  // Hundredths, rounded half away from zero: -14.256 gives -1425.6 and is stored as -1426. The
  // sign is handled apart because floor alone would round negative halves the other way.
  double const rounded = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
  return int16_t(std::max(-32768.0, std::min(32767.0, rounded)));
}

QByteArray LoudnessText(int16_t field, int version, char const* unit)
{
  // The loudness fields of a "bext" chunk have a meaning from version 2 on. A field of -2304 gives
  // "-23.04" and the unit; an empty text makes UpdateIxml leave the element out.
  if (version < 2 || field == 0x7FFF)
    return {};
  return QByteArray::number(field * 0.01, 'f', 2) + ' ' + unit;
}

QByteArray HexText(QByteArray const& bytes)
{
  return bytes.toHex();
}

bool IsAllZero(uint8_t const* bytes, int n)
{
  for (int i = 0; i < n; ++i)
    if (bytes[i])
      return false;
  return true;
}

QByteArray MakeUsid(char const* reference)
{
  // Reads 17 bytes: 2 for the country, 3 for the organisation and 12 for the serial number. A part
  // that starts with a zero byte gets a placeholder. With 6 digits of time and 9 random ones the
  // result is 32 characters, the width of the field.
  QByteArray const old(reference, 17);
  QByteArray usid;
  usid += old[0] ? old.mid(0, 2) : QByteArray("CC");
  usid += old[2] ? old.mid(2, 3) : QByteArray("OOO");
  usid += old[5] ? old.mid(5, 12) : QByteArray("NNNNNNNNNNNN");
  usid += QTime::currentTime().toString(QStringLiteral("hhmmss")).toLatin1();
  for (int i = 0; i < 9; ++i)
    usid += char('0' + QRandomGenerator::global()->bounded(10));
  return usid;
}

QByteArray ChunkKey(QByteArray const& chunkBytes)
{
  QByteArray key = chunkBytes.left(4);
  // A list's key includes its type, such as "LISTINFO"; with the bare id, lists of different types
  // would replace each other in the map.
  if (key == "LIST" && chunkBytes.size() >= 12)
    key += chunkBytes.mid(8, 4);
  return key;
}

// The chunks the post-write pass writes or rewrites, and those of the meta-data block.
bool IsPostWriteChunkId(uint32_t id)
{
  for (char const* known :
       {"LIST", "bext", "iXML", "axml", "aXML", "cart", "MD5 ", "cue ", "smpl", "inst", "plst", "r64m"})
    if (id == Id(known))
      return true;
  return false;
}

void AddUnderName(QMap<QByteArray, QByteArray>& map, QByteArray const& name, QList<QByteArray> const& chunks)
{
  for (int i = 0; i < chunks.size(); ++i)
    map.insert(name + QByteArray::number(i) + chunks[i].left(4), chunks[i]);
}

bool QualifiesForTimer(QByteArray const& name)
{
  // Accepts a known prefix with an optional fourth character: "SEG", "SEG1" and "AUDs" pass,
  // "SEGx" and "SEG12" do not.
  if (name.size() != 3 && name.size() != 4)
    return false;
  if (name.size() == 4)
  {
    char const c = name[3];
    if (!((c >= '0' && c <= '9') || c == 'e' || c == 's' || c == '\0'))
      return false;
  }
  static char const* const prefixes[] = {"SEG", "AUD", "INT", "OUT", "SEC", "TER", "MRK", "EOD"};
  for (char const* prefix : prefixes)
    if (std::memcmp(name.constData(), prefix, 3) == 0)
      return true;
  return false;
}

void UpdateIxml(QMap<QByteArray, QByteArray>& map, TBextRecord& record, QByteArray const& history)
{
  QByteArray const old = map.value("iXML");
  // Cuts off the 8-byte header and, by the stored size, the pad byte.
  QByteArray data = old.size() > 8 ? old.mid(8, int(Riff::ReadU32(old.constData() + 4))) : QByteArray();
  int const zero = data.indexOf('\0');
  if (zero >= 0)
    data.truncate(zero);
  QString text = QString::fromUtf8(data);
  // Just the BEXT tags themselves are removed here; the elements between them are removed one by
  // one by AddIxmlElement below, and elements it does not know survive.
  if (!text.isEmpty())
    text.remove(QRegularExpression(QStringLiteral("</?BEXT>"), QRegularExpression::CaseInsensitiveOption));
  else
    text = QStringLiteral("<?xml version=\"1.0\" "
                          "encoding=\"UTF-8\"?>\n<BWFXML>\n\t<IXML_VERSION>1.52</IXML_VERSION>\n</BWFXML>");

  QStringList lines;
  bool const hasUmid = !IsAllZero(record.Umid(), 64);
  QByteArray const umid = HexText(QByteArray(reinterpret_cast<char const*>(record.Umid()), 64));
  // An existing FILE_UID is kept. The new line goes in front of the BEXT element because it
  // belongs to the level above.
  if (hasUmid && !text.contains(QLatin1String("<FILE_UID>")))
    AddIxmlElement(lines, "FILE_UID", QString::fromUtf8(umid), text);
  lines.append(QStringLiteral("<BEXT>"));
  // Called for empty values too: AddIxmlElement then adds no line but still removes the old
  // element, so an outdated value does not stay behind.
  auto field = [&](char const* name, QByteArray const& value)
  { AddIxmlElement(lines, name, QString::fromUtf8(value), text); };
  field("BWF_DESCRIPTION", FixedFieldToText(record.Description(), 256).toUtf8());
  field("BWF_ORIGINATOR", FixedFieldToText(record.Originator(), 32).toUtf8());
  field("BWF_ORIGINATOR_REFERENCE", FixedFieldToText(record.OriginatorReference(), 32).toUtf8());
  field("BWF_ORIGINATION_DATE", FixedFieldToText(record.OriginationDate(), 10).toUtf8());
  field("BWF_ORIGINATION_TIME", FixedFieldToText(record.OriginationTime(), 8).toUtf8());
  // The 64-bit time reference is split in two: 4294967301 gives low 5 and high 1.
  field("BWF_TIME_REFERENCE_LOW", QByteArray::number(uint32_t(record.TimeReference())));
  field("BWF_TIME_REFERENCE_HIGH", QByteArray::number(uint32_t(record.TimeReference() >> 32)));
  field("BWF_VERSION", QByteArray::number(record.Version()));
  field("BWF_UMID", hasUmid ? umid : QByteArray());
  field("BWF_CODING_HISTORY", history);
  int const version = record.Version();
  // The index must match the one BuildPostWriteChunks stores under: 0 integrated, 1 range, 2 true
  // peak, 3 momentary, 4 short-term.
  field("BWF_LOUDNESS_RANGE", LoudnessText(record.Loudness(1), version, "LU"));
  field("BWF_LOUDNESS_VALUE", LoudnessText(record.Loudness(0), version, "LUFS"));
  field("BWF_MAX_MOMENTARY_LOUDNESS", LoudnessText(record.Loudness(3), version, "LUFS"));
  field("BWF_MAX_SHORT_TERM_LOUDNESS", LoudnessText(record.Loudness(4), version, "LUFS"));
  field("BWF_MAX_TRUE_PEAK_LEVEL", LoudnessText(record.Loudness(2), version, "dBTP"));
  lines.append(QStringLiteral("</BEXT>"));
  // The removed elements leave blank lines behind; only lines between tags are dropped.
  QRegularExpression const blank(QStringLiteral(">[ \\t]*\\r?\\n([ \\t]*\\r?\\n)+"));
  text.replace(blank, QStringLiteral(">\n"));
  QRegularExpression const end(QStringLiteral("</BWFXML>"), QRegularExpression::CaseInsensitiveOption);
  // The new lines go in front of the closing root tag. This comes last because the calls above
  // would otherwise remove the elements just added.
  text.replace(end, lines.join(QLatin1Char('\n')) + QStringLiteral("\n</BWFXML>"));
  map.insert("iXML", ChunkBytes(Id("iXML"), text.toUtf8()));
}
} // namespace

QByteArray BuildPostWriteChunks(TMetaDataWriteInfo const& info, TSamplePattern const& pattern,
                                TMetaDataOptions const& options)
{
  // Keyed by ChunkKey or AddUnderName. The key order is also the order in the file, and inserting
  // under a key that exists replaces the chunk.
  QMap<QByteArray, QByteArray> map;
  // Chunks of no meaning here (another program's, private ones) go after the known ones, each one
  // byte for byte and in the order the source had them.
  QByteArray foreign;
  // A file that keeps its source's format keeps its chunks too: those the source had after the samples
  // go back byte for byte in the source's order, before the new and computed ones.
  bool const keepsLayout = info.chunks && info.chunks->m_keepsLayout;
  // Keyed by the place in the source, so iterating gives the source's order.
  QMap<int, QByteArray> placed;
  if (info.chunks)
  {
    TSourcePlaces places(info.chunks->m_order);
    for (Riff::Chunk const* chunk : *info.chunks)
    {
      QByteArray const bytes = ChunkToBytes(chunk);
      // Asked for each chunk before any is skipped, since PlaceOf counts equal keys by its calls.
      int const place = places.PlaceOf(chunk);
      if (keepsLayout && chunk->id != Id("$mp$") && place > places.DataPlace() &&
          !IsComputedChunk(ChunkOrderKey(chunk), options))
      {
        placed.insert(place, bytes);
        continue;
      }
      // A new checksum replaces the source's, which was made from other samples or is written
      // again below.
      if (chunk->id == Id("MD5 ") && !info.md5.isEmpty())
        continue;
      // ID3 chunks are not appended here, and "$mp$" holds this program's options, which do not
      // belong in the file.
      if (chunk->id == Id("id3 ") || chunk->id == Id("id31") || chunk->id == Id("$mp$"))
        continue;
      if (IsPostWriteChunkId(chunk->id))
        map.insert(ChunkKey(bytes), bytes);
      else
        foreign.append(bytes);
    }
  }

  auto chunkData = [&](char const* key)
  {
    QByteArray const bytes = map.value(key);
    if (bytes.size() < 8)
      return QByteArray();
    // The data without header and pad, capped by the bytes that are there.
    return bytes.mid(8, int(std::min<int64_t>(Riff::ReadU32(bytes.constData() + 4), bytes.size() - 8)));
  };

  bool const loudness = HasLoudnessValues(info) && options.Get(TMetaDataOptions::ELoudness);
  if (loudness || options.Get(TMetaDataOptions::EUsid) || options.Get(TMetaDataOptions::EUmid))
  {
    bool const created = !map.contains("bext");
    // Remembered because a record made here has no version or loudness of its own to keep.
    if (created)
    {
      TBextRecord record;
      DefaultBextRecord(record);
      map.insert("bext", ChunkBytes(Id("bext"), MakeBextData(record, {})));
    }
    QByteArray const old = chunkData("bext");
    TBextRecord record;
    ReadBextRecord(old, record);
    if (options.Get(TMetaDataOptions::EUmid))
    {
      QByteArray umid = GenerateUmid();
      // If no UMID could be made, the record keeps the one it has. A shorter one is filled with
      // zeros to the field's 64 bytes.
      if (!umid.isEmpty())
      {
        umid.append(QByteArray(64 - umid.size(), '\0'));
        std::memcpy(record.Umid(), umid.constData(), 64);
      }
    }
    if (options.Get(TMetaDataOptions::EUsid))
    {
      CopyToFixedField(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), record.OriginationTime(),
                       8);
      // The old reference supplies the country, organisation and serial parts, so it is read
      // before the field is overwritten.
      CopyToFixedField(MakeUsid(record.OriginatorReference()), record.OriginatorReference(), 32);
    }
    if (loudness)
    {
      // Version 2 is the first with loudness fields; with a lower one LoudnessText would ignore
      // them.
      record.SetVersion(2);
      record.SetLoudness(0, LoudnessField(info.integratedLoudness));
      record.SetLoudness(1, LoudnessField(info.loudnessRange));
      record.SetLoudness(2, LoudnessField(info.maxTruePeak));
      record.SetLoudness(3, LoudnessField(info.maxMomentaryLoudness));
      record.SetLoudness(4, LoudnessField(info.maxShortTermLoudness));
    }
    else if (created)
    {
      record.SetVersion(1);
      for (int i = 0; i < 5; ++i)
        record.SetLoudness(i, 0);
    }
    // Nothing measured: a stored record keeps its version and loudness.
    map.insert("bext", ChunkBytes(Id("bext"), MakeBextData(record, GetCodingHistory(old))));
  }

  // Has to come after the "bext" update, because the iXML elements repeat that record's final
  // values.
  if (options.Get(TMetaDataOptions::EIxml) && map.contains("bext"))
  {
    QByteArray const bext = chunkData("bext");
    TBextRecord record;
    ReadBextRecord(bext, record);
    UpdateIxml(map, record, GetCodingHistory(bext));
  }

  if (info.sampler)
    AddUnderName(map, "SampleLoop", BuildSamplerChunks(*info.sampler, pattern.m_sampleRate));
  if (info.markers && g_audioFileOptions.WriteRiffMarkers)
    AddUnderName(map, "Markers", BuildMarkerChunks(*info.markers, pattern.m_sampleRate));

  if (map.contains("cart"))
  {
    QByteArray const old = chunkData("cart");
    TCartChunk image;
    GetCartChunk(old, image);
    int const bits = pattern.m_bitsPerSample;
    // The level reference belongs to the resolution: a cart the source had keeps its own unless the
    // resolution changed.
    bool const kept = info.chunks && info.chunks->m_order.contains("cart") &&
                      SameResolution(info.chunks->m_formatRecord, pattern);
    // Full scale of the resolution: 32768 for 16 bits, 8388608 for 24 bits or floating point.
    // Other resolutions keep the value the chunk has.
    if (!kept && bits == 16)
      image.SetLevelReference(0x8000);
    else if (!kept && (bits == 24 || (pattern.m_formatFlags & 0x10)))
      image.SetLevelReference(0x800000);
    if (options.Get(TMetaDataOptions::ECmk) && info.markers)
    {
      // Advances just for markers that qualify, so the eight slots fill without gaps in list
      // order.
      int timer = 0;
      for (auto const& marker : MarkerNamesAndPositions(*info.markers))
      {
        if (timer >= 8)
          break;
        // A timer is an unsigned 32-bit field; a position outside it would be stored as another
        // place, so the marker is passed over.
        if (marker.second < 0 || marker.second >= (int64_t(1) << 32) || !QualifiesForTimer(marker.first))
          continue;
        QByteArray usage = marker.first;
        // The usage field has four characters, so "AUD" is stored with a space behind it.
        usage.append(QByteArray(4 - usage.size(), ' '));
        image.SetTimer(timer++, usage, uint32_t(marker.second));
      }
    }
    // The tag text after the image goes back byte for byte: its NULs and an odd length stay, the pad
    // byte goes after the chunk.
    QByteArray data(image.bytes, TCartChunk::kSize);
    if (old.size() > TCartChunk::kSize)
      data.append(old.mid(TCartChunk::kSize));
    map.insert("cart", ChunkBytes(Id("cart"), data));
  }

  if (!info.md5.isEmpty())
  {
    // The sum is stored back to front: the bytes 01 02 03 become 03 02 01.
    QByteArray reversed(info.md5.size(), '\0');
    std::reverse_copy(info.md5.constBegin(), info.md5.constEnd(), reversed.begin());
    map.insert("MD5 ", ChunkBytes(Id("MD5 "), reversed));
  }

  QByteArray appended;
  // The order in the file: chunks at their source places, then the known and computed ones in key
  // order, then the foreign ones.
  for (QByteArray const& bytes : placed)
    appended.append(bytes);
  for (QByteArray const& bytes : map)
    appended.append(bytes);
  appended.append(foreign);
  return appended;
}

void CompleteWaveMetaData(TFileName const& name, TMetaDataWriteInfo const& info,
                          TSamplePattern const& pattern, TMetaDataOptions const& options)
{
  // Needs a file whose header and samples are complete, since the chunks go to its end. They are
  // built before the file is opened.
  QByteArray const appended = BuildPostWriteChunks(info, pattern, options);
  QByteArray replayGain;
  int64_t id3Position = -1;
  if (options.Get(TMetaDataOptions::EReplayGain))
  {
    TWaveReadOptions readOptions;
    readOptions.metaDataOnly = true;
    readOptions.strictSizes = true;
    readOptions.wantId3Position = true;
    TWaveReadInfo read;
    // The header part has already written the ID3 chunk, so its bytes and position are read back
    // from the file itself.
    ReadWaveInfo(name, readOptions, read);
    TakeChunks(read.chunks, Id("id3 "), nullptr, &replayGain);
    id3Position = read.id3Position;
    // The tag is written over the old one in place further down, so this relies on the frames
    // fitting the length the tag already has.
    if (!replayGain.isEmpty())
      WriteReplayGainFrames(replayGain, info.replayGainLoudness, info.maxTruePeak);
  }
  if (appended.isEmpty() && replayGain.isEmpty())
    return;

  TFile file(name, TFile::kReadWrite);
  char head[12];
  file.Seek(0, TFile::ESeekBegin, ECanThrow);
  file.ReadSecure(head, 12, ECanThrow);
  // RF64 files keep their size in a 64-bit field and are free of the limit tested below.
  bool const rf64 = std::memcmp(head, "RF64", 4) == 0;
  if (!appended.isEmpty())
  {
    int64_t const size = file.GetSize();
    // A RIFF file cannot grow past its 32-bit size; what does not fit is reported, never cut.
    if (rf64 || uint64_t(size) + uint64_t(appended.size()) <= 0xFFFFFFFFull)
    {
      file.Seek(size, TFile::ESeekBegin, ECanThrow);
      file.Write(appended.constData(), unsigned(appended.size()));
    }
    else
      TExceptionThrower(true).SetAndThrow(WaveFileTooLargeText());
    // Read again after the write; the header size comes from what is in the file now.
    int64_t const newSize = file.GetSize();
    if (rf64)
    {
      uint8_t bytes[8];
      Riff::WriteU64(bytes, uint64_t(newSize) - 8);
      // In RF64 the "ds64" chunk follows the 12-byte head; after its 8-byte header, at 20, comes
      // the 64-bit RIFF size. The size leaves out the first 8 bytes of the file.
      file.Seek(20, TFile::ESeekBegin, ECanThrow);
      file.Write(bytes, 8);
    }
    else
    {
      uint8_t bytes[4];
      Riff::WriteU32(bytes, uint32_t(std::min<int64_t>(newSize - 8, 0xFFFFFFFF)));
      // In a plain RIFF file the size is the 32-bit field right after the first id.
      file.Seek(4, TFile::ESeekBegin, ECanThrow);
      file.Write(bytes, 4);
    }
  }
  // The position found earlier is still right, because the chunks went to the end and moved
  // nothing. It stays -1 when no lookup was made.
  if (id3Position > 0 && !replayGain.isEmpty())
  {
    file.Seek(id3Position, TFile::ESeekBegin, ECanThrow);
    file.Write(replayGain.constData(), unsigned(replayGain.size()));
  }
  file.Close();
}

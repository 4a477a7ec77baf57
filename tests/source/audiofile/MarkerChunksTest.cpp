// The marker chunks of Wave files: the bytes we write, what libsndfile reads of them, and reading back
// ours and the other kinds ("r64m", "cart"), damaged ones included.
#include "source/audiofile/MarkerChunks.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/RiffChunk.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstring>

namespace
{
// Takes the type before the comment, unlike the TMarker constructor, so the comment can be left
// out. Nothing here deletes the marker; it is left to the list.
TMarker* Add(TMarkerSequence& list, frame_t position, QString const& name, int type,
             QString const& comment = {}, int flags = 0, int extra = 0)
{
  auto* marker = new TMarker(position, name, comment, type, flags, extra);
  list.Insert(marker);
  return marker;
}

// Complete chunk bytes as the entries of a chunk list, as the Wave reader gives them.
void ToChunkList(QList<QByteArray> const& chunks, TMetaDataChunkList& list)
{
  for (QByteArray const& bytes : chunks)
  {
    uint32_t const id = Riff::IdFromBytes(bytes.constData());
    uint32_t const size = Riff::ReadU32(bytes.constData() + 4);
    // The size field does not count the pad byte, so taking exactly that many bytes drops the pad
    // of an odd chunk.
    auto* chunk = new Riff::Chunk(id, bytes.mid(8, int(size)));
    // The list type is stored apart, but the data still starts with the same four bytes, so a
    // reader of the data has to step over them.
    if (id == Riff::FourCC("LIST"))
      chunk->listType = Riff::ReadU32(bytes.constData() + 8);
    list.Append(chunk);
  }
}

// The sub-chunks of a "LIST" chunk's bytes: id and the data after the size.
QList<QPair<QByteArray, QByteArray>> SubChunks(QByteArray const& list)
{
  QList<QPair<QByteArray, QByteArray>> parts;
  // Skips "LIST", its size and the list type, four bytes each.
  int at = 12;
  while (at + 8 <= list.size())
  {
    uint32_t const size = Riff::ReadU32(list.constData() + at + 4);
    parts.append({list.mid(at, 4), list.mid(at + 8, int(size))});
    // Sub-chunks start at even offsets, so an odd size has one byte more to skip: 9 data bytes
    // take 8 + 10.
    at += 8 + int(size + (size & 1));
  }
  return parts;
}

// Builds a mono 16-bit PCM file at 44100 Hz, so each frame is two zero bytes and the byte rate is
// 88200. The given chunks follow the samples and must already include their pad bytes, as the RIFF
// size is simply the length of everything after it.
QByteArray WaveWith(QList<QByteArray> const& chunks, int frames)
{
  QByteArray fmt;
  Riff::AppendU16(fmt, 1);
  Riff::AppendU16(fmt, 1);
  Riff::AppendU32(fmt, 44100);
  Riff::AppendU32(fmt, 88200);
  Riff::AppendU16(fmt, 2);
  Riff::AppendU16(fmt, 16);
  QByteArray body = "WAVE" + ChunkBytes(Riff::FourCC("fmt "), fmt) +
                    ChunkBytes(Riff::FourCC("data"), QByteArray(frames * 2, '\0'));
  for (QByteArray const& chunk : chunks)
    body.append(chunk);
  QByteArray file = "RIFF";
  Riff::AppendU32(file, uint32_t(body.size()));
  return file + body;
}
} // namespace

TEST(MarkerChunks, LoopWritesOneCuePointWithNoteAndRegionLength)
{
  TMarkerSequence list;
  Add(list, 1000, "Loop A", EMarkerLoopStart, "round");
  Add(list, 5000, "Loop A end", EMarkerLoopEnd);
  QList<QByteArray> const chunks = WriteCueMarkerChunks(list);
  ASSERT_EQ(chunks.size(), 2);
  QByteArray const& cue = chunks[0];
  EXPECT_EQ(cue.left(4), "cue ");
  // The size is 4 bytes for the count and 24 for the single record. Within the record the id is at
  // 12, the position at 16, the chunk name at 20 and the sample offset at 32, all counted from the
  // start of the chunk.
  EXPECT_EQ(Riff::ReadU32(cue.constData() + 4), 4u + 24u);
  EXPECT_EQ(Riff::ReadU32(cue.constData() + 8), 1u);
  EXPECT_EQ(Riff::ReadU32(cue.constData() + 12), 1u);
  EXPECT_EQ(Riff::ReadU32(cue.constData() + 16), 1000u);
  EXPECT_EQ(cue.mid(20, 4), "data");
  EXPECT_EQ(Riff::ReadU32(cue.constData() + 32), 1000u);

  auto const parts = SubChunks(chunks[1]);
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0].first, "labl");
  // The 6 extra bytes are the 4-byte cue id and two zeros. An odd text needs just one zero to
  // reach an even size, as "abc" shows in NoteRules: 4 + 3 + 1 is 8.
  EXPECT_EQ(parts[0].second.size(), 6 + 6); // "Loop A" is even: text + 6
  EXPECT_EQ(parts[0].second.mid(4), QByteArray("Loop A\0\0", 8));
  EXPECT_EQ(parts[1].first, "note");
  // The end marker has no cue point of its own: its name and type travel in the start marker's
  // note, and its position follows from the length in "ltxt", 5000 - 1000 = 4000. The type numbers
  // are stored in files, so changing the enum values would change what old files mean.
  EXPECT_EQ(parts[1].second.mid(4).split('\0').first(), "type=6|comment=round|name2=Loop A end|type2=7");
  EXPECT_EQ(parts[2].first, "ltxt");
  ASSERT_EQ(parts[2].second.size(), 20);
  EXPECT_EQ(Riff::ReadU32(parts[2].second.constData() + 4), 4000u);
  EXPECT_EQ(parts[2].second.mid(8, 4), "rgn ");

  TMetaDataChunkList read;
  ToChunkList(chunks, read);
  TMarkerSequence back;
  ASSERT_TRUE(ReadMarkersFromChunks(read, back));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_TRUE(back.IsEqualTo(list));
  // Chunks that were turned into markers are taken out of the list, so they are not written a
  // second time from it.
  EXPECT_EQ(read.GetCount(), 0);
}

TEST(MarkerChunks, NoteRules)
{
  TMarker plain(10, "x", QString(), EMarkerGeneric, 0, 0);
  EXPECT_TRUE(BuildMarkerNote(plain, nullptr).isEmpty());
  TMarker addedLast(10, "x", QString(), EMarkerGeneric, EMarkerAddedLast, 0);
  // The flag itself is masked out of the stored value, but a note is still made because the
  // marker's flags are not zero.
  EXPECT_EQ(BuildMarkerNote(addedLast, nullptr), "flags=0");
  TMarker odd(10, "abc", QString(), EMarkerGeneric, 0, 0);
  TMarkerSequence list;
  // The list gets a copy on the heap, as the local marker ends with the test.
  list.Insert(new TMarker(odd));
  auto const parts = SubChunks(WriteCueMarkerChunks(list)[1]);
  ASSERT_EQ(parts.size(), 1);
  EXPECT_EQ(parts[0].second.size(), 3 + 5); // odd text: + 5
}

TEST(MarkerChunks, EscapedTextsRoundTrip)
{
  TMarkerSequence list;
  // The texts contain the note's own separators "|" and "=" and the backslash that escapes them;
  // unescaped, "x=1|y" would be split into further entries.
  Add(list, 100, "a|b=c", EMarkerRegionStart, "x=1|y\\z");
  Add(list, 900, "end=|", EMarkerRegionEnd, "|=|");
  TMetaDataChunkList read;
  ToChunkList(WriteCueMarkerChunks(list), read);
  TMarkerSequence back;
  ASSERT_TRUE(ReadMarkersFromChunks(read, back));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.At(0)->GetName(), "a|b=c");
  EXPECT_EQ(back.At(0)->GetComment(), "x=1|y\\z");
  EXPECT_EQ(back.At(1)->GetName(), "end=|");
  EXPECT_EQ(back.At(1)->GetComment(), "|=|");
  // A note without backslashes reads as before.
  auto const items = SplitMarkerNote("type=6|bogus|a=b=c|comment=hi");
  // Only entries with exactly one "=" are kept, so "bogus" and "a=b=c" drop out and the comment
  // becomes the second item.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[1].second, "hi");
}

TEST(MarkerChunks, WhatGetsNoCuePoint)
{
  TMarkerSequence temporary;
  Add(temporary, 10, "t", EMarkerTemporary);
  EXPECT_TRUE(WriteCueMarkerChunks(temporary).isEmpty());

  TMarkerSequence far;
  // Cue positions are 32-bit, and 2^33 does not fit. The marker is left out rather than cut to its
  // low bits, which would be 0, and the count in the chunk covers only the points written.
  Add(far, frame_t(1) << 33, "far", EMarkerGeneric);
  Add(far, 20, "near", EMarkerGeneric);
  QList<QByteArray> const chunks = WriteCueMarkerChunks(far);
  ASSERT_EQ(chunks.size(), 2);
  EXPECT_EQ(Riff::ReadU32(chunks[0].constData() + 8), 1u);
}

TEST(MarkerChunks, ErrorEndIsWrittenTwiceAndReadOnce)
{
  // Error markers are written only with this global option. It is switched off again before the
  // first ASSERT, because an ASSERT leaves the test at once and the option would stay on for later
  // tests.
  g_waveDocumentOptions.saveErrorMarkers = true;
  TMarkerSequence list;
  Add(list, 100, "e", EMarkerErrorStart);
  Add(list, 200, "f", EMarkerErrorEnd);
  QList<QByteArray> const chunks = WriteCueMarkerChunks(list);
  g_waveDocumentOptions.saveErrorMarkers = false;
  ASSERT_EQ(chunks.size(), 2);
  // A loop pair takes one cue point, an error pair two. The reader still has to give one end
  // marker, not two.
  EXPECT_EQ(Riff::ReadU32(chunks[0].constData() + 8), 2u);
  TMetaDataChunkList read;
  ToChunkList(chunks, read);
  TMarkerSequence back;
  ReadMarkersFromChunks(read, back);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.At(1)->GetType(), EMarkerErrorEnd);
}

TEST(MarkerChunks, LibsndfileReadsOurCuePoints)
{
  TMarkerSequence list;
  Add(list, 1000, "Intro", EMarkerGeneric);
  Add(list, 30000, "Loop", EMarkerLoopStart);
  Add(list, 40000, "Loop end", EMarkerLoopEnd);
  Add(list, 50000, "Chorus", EMarkerGeneric);
  QTemporaryDir dir;
  QString const path = dir.filePath("cues.wav");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(WaveWith(WriteCueMarkerChunks(list), 60000));
  // Closing writes out what QFile still buffers, so libsndfile sees the complete file.
  file.close();

  SF_INFO info{};
  SNDFILE* sf = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
  uint32_t count = 0;
  ASSERT_EQ(sf_command(sf, SFC_GET_CUE_COUNT, &count, sizeof count), SF_TRUE);
  // Four markers give three cue points, since the loop's end goes into the start's note. The ids
  // count on from 1 without a gap.
  ASSERT_EQ(count, 3u);
  SF_CUES cues{};
  ASSERT_EQ(sf_command(sf, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
  uint32_t const expected[3] = {1000, 30000, 50000};
  for (uint32_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(cues.cue_points[i].indx, int32_t(i + 1));
    EXPECT_EQ(cues.cue_points[i].position, expected[i]);
    EXPECT_EQ(cues.cue_points[i].sample_offset, expected[i]);
    EXPECT_EQ(cues.cue_points[i].fcc_chunk, int32_t(Riff::FourCC("data")));
  }
  sf_close(sf);
}

TEST(MarkerChunks, R64mRecords)
{
  // Each record is written into an array of its own size, which the optimiser can see.
  std::array<char, 320> own{};
  // Each record takes 320 bytes: position at 4, name and comment at 28 as two texts with a zero
  // between them, a 16-byte kind at 288, then type, flags and extra value from 304.
  Riff::WriteU32(own.data(), 17);
  Riff::WriteU64(own.data() + 4, (uint64_t(1) << 32) + 5);
  std::memcpy(own.data() + 28, "Name\0Comment", 12);
  uint8_t const kind[16] = {0x4B, 0x84, 0x6A, 0xDB, 0xC6, 0x91, 0x4F, 0xDB,
                            0x86, 0xC6, 0xFE, 0x31, 0xAD, 0x6B, 0x44, 0xF8};
  std::memcpy(own.data() + 288, kind, sizeof kind);
  Riff::WriteU32(own.data() + 304, EMarkerRegionStart);
  Riff::WriteU32(own.data() + 308, EMarkerLocked);
  Riff::WriteU32(own.data() + 312, 7);
  std::array<char, 320> foreign{};
  Riff::WriteU32(foreign.data(), 1);
  // Only the low half of the 64-bit position is written; the array starts out as zeros, so the
  // high half is 0.
  Riff::WriteU32(foreign.data() + 4, 900);
  std::memcpy(foreign.data() + 28, "Other\0Ignored", 13);
  // The first word of this record is 0, unlike in the other two, and it gives no marker.
  std::array<char, 320> invalid{};
  Riff::WriteU32(invalid.data() + 4, 50);
  auto const bytes = [](std::array<char, 320> const& record)
  { return QByteArray(record.data(), int(record.size())); };
  // A short tail record is not read past the chunk.
  QByteArray const data = bytes(own) + bytes(foreign) + bytes(invalid) + QByteArray(100, 'x');

  TMetaDataChunkList chunks;
  chunks.Append(new Riff::Chunk(Riff::FourCC("r64m"), data));
  TMarkerSequence markers;
  ASSERT_TRUE(ReadMarkersFromChunks(chunks, markers));
  ASSERT_EQ(markers.GetCount(), 2);
  // Markers come out by position, not in the order of the records. Without our kind bytes the type
  // is generic and the text after the name's zero is not taken as a comment.
  EXPECT_EQ(markers.At(0)->GetPosition(), 900);
  EXPECT_EQ(markers.At(0)->GetType(), EMarkerGeneric);
  EXPECT_TRUE(markers.At(0)->GetComment().isEmpty());
  EXPECT_EQ(markers.At(1)->GetPosition(), (int64_t(1) << 32) + 5);
  EXPECT_EQ(markers.At(1)->GetName(), "Name");
  EXPECT_EQ(markers.At(1)->GetComment(), "Comment");
  EXPECT_EQ(markers.At(1)->GetType(), EMarkerRegionStart);
  EXPECT_EQ(markers.At(1)->GetFlags(), EMarkerLocked);
  EXPECT_EQ(markers.At(1)->GetExtra(), 7);
  EXPECT_EQ(chunks.GetCount(), 0);
}

TEST(MarkerChunks, CartTimers)
{
  TCartChunk image;
  image.SetTimer(0, "SEGs", 48000);
  image.SetTimer(1, "MRK ", 1000);
  image.SetTimer(2, "ENDe", 96000);
  TMetaDataChunkList chunks;
  chunks.Append(new Riff::Chunk(Riff::FourCC("cart"), MakeCartData(image, QByteArray())));
  TMarkerSequence markers;
  ASSERT_TRUE(ReadMarkersFromChunks(chunks, markers));
  ASSERT_EQ(markers.GetCount(), 3);
  // The padding blank of "MRK " is trimmed. The timers are stored out of order and come back
  // sorted by position.
  EXPECT_EQ(markers.At(0)->GetName(), "MRK");
  EXPECT_EQ(markers.At(0)->GetType(), EMarkerGeneric);
  EXPECT_EQ(markers.At(1)->GetName(), "SEGs");
  EXPECT_EQ(markers.At(1)->GetPosition(), 48000);
  EXPECT_EQ(markers.At(1)->GetType(), EMarkerRegionStart);
  EXPECT_EQ(markers.At(2)->GetType(), EMarkerRegionEnd);
  // The cart chunk carries more than its timers: it stays for the writer.
  EXPECT_EQ(chunks.GetCount(), 1);
}

TEST(MarkerChunks, DamagedChunksGiveWhatTheyHold)
{
  // A "labl" whose size claims more than the list holds, a cue count beyond the chunk.
  QByteArray cue;
  Riff::AppendU32(cue, 50);
  // One complete record of six values follows the count of 50: cue id 1 at position 300. The label
  // below refers to the same id, and so its cut text still finds its marker.
  for (uint32_t v : {1u, 300u, Riff::FourCC("data"), 0u, 0u, 300u})
    Riff::AppendU32(cue, v);
  QByteArray list = "adtl";
  Riff::AppendU32(list, Riff::FourCC("labl"));
  Riff::AppendU32(list, 1000);
  Riff::AppendU32(list, 1);
  list.append("Cut");
  TMetaDataChunkList chunks;
  chunks.Append(new Riff::Chunk(Riff::FourCC("cue "), cue));
  auto* listChunk = new Riff::Chunk(Riff::FourCC("LIST"), list);
  // Set by hand, as this chunk is not made by ToChunkList; the four type bytes also stay in front
  // of the data.
  listChunk->listType = Riff::FourCC("adtl");
  chunks.Append(listChunk);
  TMarkerSequence markers;
  ASSERT_TRUE(ReadMarkersFromChunks(chunks, markers));
  ASSERT_EQ(markers.GetCount(), 1);
  EXPECT_EQ(markers.At(0)->GetPosition(), 300);
  EXPECT_EQ(markers.At(0)->GetName(), "Cut");
}

TEST(MarkerChunks, CdTrackTagsInLabels)
{
  QString label = "Song[t-start]";
  int type = 0;
  // The tag is cut out of the label in place and the type is set through the second argument.
  EXPECT_TRUE(ParseCdTrackTag(label, type));
  EXPECT_EQ(label, "Song");
  EXPECT_EQ(type, EMarkerCdTrackStart);
  QString plain = "Song";
  EXPECT_FALSE(ParseCdTrackTag(plain, type));
}

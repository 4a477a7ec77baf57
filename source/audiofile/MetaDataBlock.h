// The meta-data block: a file's descriptive meta-data (INFO, bext, iXML, axml, cart, ID3, MD5, the
// processing options) held as one byte array of RIFF-style chunk entries, whatever the file's
// format; the operations on it, the merge of two blocks, and the post-write pass that appends the
// generated chunks to a finished Wave file. Blocks are values; nothing here locks.
#pragma once

#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TSamplerSettings.h"

#include <QByteArray>
#include <QList>

#include <functional>

class TFileName;
class TSamplePattern;

// Whether the block can be searched: at least 8 bytes and a first entry with a printable id and a size
// that fits.
bool IsValidMetaDataBlock(QByteArray const& block);
// The data of the first entry with the id (and list type: then the data after it); empty when none.
// Entries that do not fit the block end the search.
QByteArray FindMetaDataChunk(QByteArray const& block, char const* id, char const* listType = nullptr);
// One complete entry.
QByteArray MakeMetaDataChunk(QByteArray const& data, char const* id, char const* listType = nullptr);
// Replaces the first matching entry (removes it for empty data) or appends a new one; "id3 " stands for
// any of "id3 ", "ID3 ", "ID32" and is always written as "id3 ".
void SetMetaDataChunk(QByteArray const& data, QByteArray& block, char const* id,
                      char const* listType = nullptr);
QByteArray GetId3Chunk(QByteArray const& block);
QByteArray GetId3v1Chunk(QByteArray const& block);
// The processing options of the block's "$mp$" entry over the defaults; the defaults without one.
TMetaDataOptions ReadMetaDataOptions(QByteArray const& block);

// One chunk the meta-data editor writes, empty data for one it removes; the list type only for "LIST".
struct TEditedChunk
{
  QByteArray id;
  QByteArray listType;
  QByteArray data;
  bool operator==(TEditedChunk const& other) const
  {
    return id == other.id && listType == other.listType && data == other.data;
  }
};
using TEditedChunks = QList<TEditedChunk>;
// The block the editor hands back: the entry block itself when the chunks are those it built when
// it opened (an unchanged editor never rewrites a block); otherwise the chunks in their order,
// empty ones left out, then every entry of the entry block of a kind the chunks do not name (the first
// ID3 tag or "aXML" counts as the "id3 " or "axml" it was read as), unchanged and in its old order.
QByteArray AssembleEditedMetaData(TEditedChunks const& chunks, TEditedChunks const& chunksAtOpen,
                                  QByteArray const& entryBlock);

// The base block with the incoming block's fields merged in.
QByteArray MergeMetaData(QByteArray const& base, QByteArray const& incoming);
// Hands every INFO text to the expansion (true when it changed the text); the block with the rebuilt
// INFO list when any changed, else the block unchanged.
using TInfoTextExpansion = std::function<bool(QByteArray& text)>;
QByteArray ExpandInfoVariables(TInfoTextExpansion const& expansion, QByteArray const& block);

// What the chunk preparation reads and updates of an output-format configuration.
struct TWaveMetaDataTarget
{
  int fileType = 3;
  int metaDataMode = 0;        // 0 none, 1 save nothing, 2 inherit from the source, 3 specific
  QByteArray* block = nullptr; // the configuration's meta-data block
  // The format's default meta-data, asked for only when a new file gets it; none gives nothing.
  std::function<QByteArray()> defaultBlock;
};

// Fills the chunks of a new Wave file from the configuration's block: the ID3 chunk goes to the header
// chunks (written before the samples), every other chunk to the other chunks (appended after them by
// the post-write pass). With applyDefaultPreset, a mode other than 1, no chunks carried over and an
// empty block, the block becomes the format's default meta-data first. Modes other than 2 and 3 write
// nothing; marker, loop and "r64m" chunks are
// always dropped, as the post-write pass writes them afresh. The expansion, when given, passes the INFO
// texts through the text variables.
void PrepareWaveMetaDataChunks(TWaveMetaDataTarget const& target, TMetaDataChunkList& headerChunks,
                               TMetaDataChunkList& otherChunks, TInfoTextExpansion const* expansion,
                               bool applyDefaultPreset, QByteArray const& sourceBlock);

// For a file that keeps its source's format (the other chunks' m_keepsLayout): moves the chunks the
// source had before its samples into the header chunks, in the source's order, and an ID3 chunk the
// source had after them to the other chunks. Chunks the post-write pass computes stay where it puts them.
void PlaceChunksAsInSource(TMetaDataChunkList& headerChunks, TMetaDataChunkList& otherChunks,
                           TMetaDataOptions const& options);

class TMarkerSequence;

// What the writer of a new Wave file hands to the post-write pass.
struct TMetaDataWriteInfo
{
  TMetaDataChunkList* chunks = nullptr;
  TSamplerSettingsRef sampler;
  TMarkerSequence const* markers = nullptr;
  float integratedLoudness = -1000;
  float loudnessRange = -1000;
  float replayGainLoudness = -1000;
  float maxMomentaryLoudness = -1000;
  float maxShortTermLoudness = -1000;
  float maxTruePeak = -1000;
  QByteArray md5;
};
void InitMetaDataWriteInfo(TMetaDataWriteInfo& info);
bool HasLoudnessValues(TMetaDataWriteInfo const& info);

// The chunk map of the post-write pass, in key order, as the bytes appended after the samples; the
// chunks of the list it knows nothing of follow, unchanged and in their order.
QByteArray BuildPostWriteChunks(TMetaDataWriteInfo const& info, TSamplePattern const& pattern,
                                TMetaDataOptions const& options);
// Appends the generated chunks to the finished Wave file and patches its RIFF (or RF64) size. Chunks
// that would take a RIFF file past 4 GiB are not appended and the user is warned.
void CompleteWaveMetaData(TFileName const& name, TMetaDataWriteInfo const& info,
                          TSamplePattern const& pattern, TMetaDataOptions const& options);

// The AIFF and AIFF-C formats: reading a file's chunks into an audio file object, writing the header of
// a new file and rewriting it in place once the sample data are written. Sample values are never
// touched here. A refusal throws a TException with one of the readers' texts and leaves the object with
// no chunks and no instrument data; the file itself is never changed by reading. Calling thread, no locks.
#pragma once

#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TSamplerSettings.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TAudioFile;
class TFile;
class TFileName;
class TOutputStream;

namespace Aiff
{
// One chunk kept from an AIFF or AIFC file, with the form type of the file it came from ("AIFF" for
// chunks the writer makes). The id packs the four bytes in file order, as Riff::FourCC does.
class Chunk : public Riff::Chunk
{
public:
  Chunk(uint32_t id, uint32_t size, uint32_t formType) : Riff::Chunk(id, size, 0, 0), formType(formType) {}
  uint32_t formType;
  uint16_t flags = 0;
};
} // namespace Aiff

// The kind of a chunk list read from an AIFF file (3 is the Wave kind).
constexpr int32_t kAiffChunkListKind = 4;

// The loops of an AIFF file are the sampler settings' two loops: loops[0] the sustain loop, loops[1]
// the release loop. AIFF names each marker: the begin marker's name is kept in `name`, the end
// marker's in `comment`.

// IEEE 754 80-bit extended, big-endian, as COMM stores the sample rate.
void EncodeExtended80(double value, uint8_t bytes[10]);
double DecodeExtended80(uint8_t const bytes[10]);

// What the reader found.
struct TAiffReadInfo
{
  TSamplePattern pattern;
  int64_t frames = 0;
  int64_t dataOffset = 0;
  uint32_t formType = 0;
  TMetaDataChunkList chunks; // kind 4
  TSamplerSettingsRef instrument;
  // Tolerated damage, each shown as the Wave reader's malformed-header warning: a sample rate that
  // no repair brings into 1000..384000 (read as 44100), an "SSND" chunk cut by the end of the file.
  int malformedHeaderWarnings = 0;
};

// Walks the chunks of any byte source (a file, or memory for tests and fuzzing). Throws TException;
// the info's chunks and instrument are empty then. With checkDataEnd (opening a file, not reading
// back a header just written) an "SSND" chunk that ends past the end of the source warns and the
// frames are at most the whole frames present.
void ParseAiffChunks(IWaveByteSource& source, TAiffReadInfo& info, QString const& fileName,
                     bool checkDataEnd = false);
// ReadAiffFile (declared with the audio file object) fills the object from ParseAiffChunks.

// The header bytes in front of the sample data of a file of `frames` frames; frames is replaced by the
// length the finished file will have (pad byte after odd sample data included). Only chunk lists of
// kind 4 are written; with instrument data, their "MARK" and "INST" chunks are replaced by new ones.
// Throws TException when the pattern cannot be stored (more than two channels among it) or the file
// would reach 2 GB.
QByteArray BuildAiffHeader(TSamplePattern const& pattern, TMetaDataChunkList const& chunks, int32_t& frames,
                           TSamplerSettings const* instrument);
// Creates (or empties) the file and writes the header with one write; a failed write leaves no file.
void WriteAiffHeaderFile(TFileName const& name, TSamplePattern const& pattern,
                         TMetaDataChunkList const& chunks, int32_t& frames,
                         TSamplerSettings const* instrument);
// Rewrites the header of the open file for dataBytes of sample data, in whole 4096-byte pages. False,
// with the file unchanged, when the new header would not end where the sample data start. Throws what
// the file layer throws, and the too-large text.
bool FinishAiffHeader(TAudioFile& file, TFile& disk, uint32_t dataBytes, TSamplerSettings const* instrument);

// "The file has become too large: ... 2 Gigabytes!"
QString AiffFileTooLargeText();
// The refusal of a file (to read or to write) of more than two channels.
QString AiffTooManyChannelsText();

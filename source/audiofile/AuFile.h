// The AU (Sun/NeXT ".snd") format: reading its header. All numbers are big-endian: magic ".snd",
// data offset, data size (0xFFFFFFFF: up to the end of the file), encoding, sample rate, channels;
// the samples follow at the data offset. Writing lives with the other streamed headers
// (AudioFileWriting.h). A refusal throws a TException with one of the readers' texts; the file is
// never changed. Calling thread, no locks.
#pragma once

#include "source/audiofile/WaveFile.h"
#include "source/documents/base/TSamplePattern.h"

#include <QString>

#include <cstdint>

class TAudioFile;
class TFileName;

struct TAuReadInfo
{
  TSamplePattern pattern;
  int64_t dataOffset = 0;
  int64_t frames = 0;
  int32_t encoding = 0;
};

// True when the bytes start with the AU magic.
bool IsAuHeader(char const* bytes, int64_t size);
// The sample format of an AU encoding (1 µ-law, 2, 3, 4, 5 linear 8 to 32 bits, 6 float, 7 double,
// 27 A-law), or 0 for one the readers do not know.
int32_t AuFormatFlagsOf(int32_t encoding);
// Reads the header of any byte source (a file, or memory for tests and fuzzing). Throws TException.
void ParseAuHeader(IWaveByteSource& source, TAuReadInfo& info, QString const& fileName);
// Fills the object from the file's header: sample format, data offset, length; no chunks, no sampler
// settings. Type 5; kind 17 for A-law and 12 for linear 8 bits (kind 5 would save them as µ-law),
// else 5.
void ReadAuFile(TAudioFile& file, TFileName const& name);

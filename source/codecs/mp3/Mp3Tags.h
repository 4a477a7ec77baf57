// The stream properties and the ID3 blocks of an MP3 file, and the rewrite of its tags without
// re-encoding. Reads are bounded by the range and the file: malformed bytes give fewer tags or no
// properties, never a read outside the file. Any thread; UpdateMp3Tags reports on the main thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class TAudioFile;
class TFile;
class TFileName;

// An MPEG audio frame header as the first four bytes of a frame give it.
struct TMpegFrameHeader
{
  int version = 1;     // 1, 2, or 25 for MPEG-2.5
  int layer = 3;       // 1, 2, 3 (the reserved layer counts as 3 and has no bit rate)
  int32_t bitRate = 0; // bit/s; 0 for free format
  int32_t sampleRate = 0;
  bool mono = false;
};

// The first position below searchEnd where a frame header begins whose four bytes lie within size
// bytes (so a header beginning in the last bytes of a block is tested with the bytes after it when
// the caller hands them over), or -1.
int FindMpegFrameHeader(char const* bytes, int size, int searchEnd);
// False when the bytes do not begin with the frame sync.
bool ParseMpegFrameHeader(unsigned char const* bytes, TMpegFrameHeader& header);

// Scans size bytes from start (0 or less: the whole file): every ID3v2 block before the first frame
// header and the 128-byte ID3v1 trailer go to tags in file order; the frame header (or, with
// askDecoder, the decoder library) gives channels and rate, which fill the file as 32-bit float data
// of kind 7 (Layer I, II) or 8 (Layer III). Without a usable frame the file's channel count stays 0.
// Every out pointer may be null: bit rate in bit/s; clearedFlag is always 0; decoderByte the decoder's
// stream flag; firstFrameOffset the absolute position of the first frame header.
void ReadMp3Tags(TAudioFile& file, TFile& source, int64_t start, int64_t size, QList<QByteArray>& tags,
                 int32_t* bitRate, uint8_t* clearedFlag, uint8_t* decoderByte, int64_t* firstFrameOffset,
                 bool askDecoder = true);

// Replaces the file's ID3v2 and ID3v1 tags by the "id3 " and "id31" chunks of the meta-data block,
// keeping the audio bytes. The new file is written beside the old one and renamed over it, with the
// old file's permissions: on any failure the file stays as it was and no temporary file is left.
// False when nothing was written (no frame header: silently; else the user is told why). Main thread.
bool UpdateMp3Tags(TFileName const& file, QByteArray const& metaDataBlock);
// "The MP3 file could not be updated. ..."
QString Mp3UpdateFailedText();

// ID3 tags as bytes: the 128-byte ID3v1 record, the reading of ID3v2.2, 2.3 and 2.4 tags (several
// per block, unsynchronisation, sync-safe sizes, 2.2 ids converted) and the tag object the editor,
// the summaries and the writers share. Malformed bytes never stop a caller and are never read past:
// they only give fewer frames or empty texts. Pure functions and values, any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMultiMap>
#include <QString>

#include <cstdint>

// Frame id to frame body, ids in byte order; an entry added under an id goes before those it holds.
using TId3FrameMap = QMultiMap<QByteArray, QByteArray>;

// The ID3v1 record as it stands in a file: "TAG", title, artist, album, year, comment, genre byte.
struct TId3v1Tag
{
  static constexpr int kSize = 128;
  static constexpr int kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97, kGenre = 127;

  TId3v1Tag(); // "TAG", zeros, genre 255
  // The first 128 bytes of the data; false (and a new record) when there are fewer.
  bool Read(QByteArray const& data);
  // No text and a genre byte of 0 or 255.
  bool IsEmpty() const;

  char bytes[kSize];
};

// A fixed field's bytes up to its first zero byte, white space trimmed at both ends.
QByteArray Id3v1FieldToBytes(char const* field, int width);
QString Id3v1FieldToText(char const* field, int width);
void TextToId3v1Field(QString const& text, char* field, int width);

// True when the bytes begin with a valid ID3v2 header whose whole tag fits in the available bytes;
// a header whose size runs past them is logged as a warning in "Log.AudioFileFormat".
bool ParseId3v2Header(char const* bytes, int* totalLength, int64_t available);
// Every complete ID3v2 tag of the block with its header, in order; ID3v1 records are passed over.
// One warning at most per block for headers whose size runs past the block.
QList<QByteArray> SplitId3v2Tags(QByteArray const& block);
QByteArray CollectId3v2Tags(QByteArray const& block);
// The frames of every tag of the block; each id's entries come out last-read first.
TId3FrameMap ParseId3v2Frames(QByteArray const& block);
QByteArray RemoveId3Unsynchronisation(QByteArray const& bytes);
// The highest major version (2, 3 or 4) among the block's tags; 0 when it holds none.
int Id3v2MajorVersion(QByteArray const& block);
// The ID3v2.4 time stamps in the frames ID3v2.3 has for them: "TDRC" gives "TYER", and "TDAT" (DDMM)
// and "TIME" (HHMM) when it holds a valid date and time; "TDOR" gives "TORY". A frame that already
// holds text is kept; an empty time stamp is dropped, and one without a valid year becomes a "TXXX"
// described by its id ("TDRC") holding its text.
void ConvertId3v24TimeStamps(TId3FrameMap& frames);

// Table frames to known (comments included), "USLT" and "APIC" to lyrics, the rest to other; each
// target holds an id's entries in the order of the data.
void SortId3v2Frames(TId3FrameMap const& frames, TId3FrameMap& known, TId3FrameMap& lyrics,
                     TId3FrameMap& other);

// Encoding 0 ISO-8859-1, 1 UTF-16 (byte-order mark honoured, little-endian without), 2 UTF-16
// big-endian, 3 UTF-8; each up to its first terminator. Any other encoding gives an empty text.
QString DecodeId3Text(int encoding, QByteArray const& bytes);
// The terminated string at the position; rest gets the bytes behind its terminator.
QString SplitId3TerminatedText(int encoding, QByteArray const& body, int position, QByteArray* rest);
// The shown value of a frame; the description is handed out for "TXXX", "WXXX", "COMM" and "USLT".
QString DecodeId3FrameText(QByteArray const& id, QByteArray const& body, QString* description = nullptr);
// An "APIC" body taken apart without loading its image: the image's bytes.
QByteArray SplitId3Picture(QByteArray const& body, int* pictureType, QString* description,
                           QByteArray* mimeType);
// An "APIC" body taken apart; a null image when the bytes do not load.
QImage DecodeId3Picture(QByteArray const& body, int* pictureType, QString* description, QByteArray* mimeType,
                        QByteArray* imageBytes = nullptr);

// The rating byte shown as 0..10; 0 reads as no rating.
QString Id3RatingText(int ratingByte);

// One ID3v2 chunk in memory. Header, flags and padding of the bytes read are not kept; an entry with
// an empty body is a placeholder and never written.
class TId3v2Tag
{
public:
  TId3v2Tag() = default;
  explicit TId3v2Tag(QByteArray const& chunkData);

  TId3FrameMap knownFrames;          // table frames, "TXXX", "WXXX", "IPLS", "POPM", further comments
  TId3FrameMap lyricsAndMainComment; // "USLT" and the first comment without description
  TId3FrameMap otherFrames;          // never interpreted, written back as read
  QList<QByteArray> pictures;        // "APIC" bodies
  // The major version read; from 4 on the time stamps are already in the ID3v2.3 frames and the rest
  // is converted when written.
  int version = 3;
};

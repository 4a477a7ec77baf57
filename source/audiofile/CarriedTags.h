// The text tags and the picture a source file hands an output whose kind cannot take the source's
// meta-data block as it is: read from the source's ID3v2, INFO and ID3v1 (or, for any other kind,
// through its module's tag operation) and written in the output's own form. Values, any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

struct TCarriedTags
{
  // Under the keys of the codec modules' tag operation ("title", "artist", "album", "message",
  // "genre", "date", "track", "composer", "ISRC"); each text up to its first zero character, trimmed,
  // never empty.
  QList<QPair<char const*, QString>> texts;
  // The source's first picture (its ID3v2 tag's "APIC" or its first FLAC picture record) as an "APIC"
  // body in the ID3v2.3 form; empty when none.
  QByteArray picture;
  bool IsEmpty() const { return texts.isEmpty() && picture.isEmpty(); }
};

// The tags of a source of that kind with that block: a meta-data capable kind's block is read as
// chunks (of each field the ID3v2 text first, then INFO's, then ID3v1's); any other kind's through its
// module's tag operation, the picture too where the module keeps one.
TCarriedTags ReadCarriedTags(int32_t kind, QByteArray const& block);

// The block with the tags written in the output's form where it has none of that form yet: a Wave
// file gets an INFO list (and an ID3v2.3 tag with the picture alone), an MP3 an ID3v2.3 tag (the picture
// first), FLAC and Ogg Vorbis Vorbis comments and the picture (METADATA_BLOCK_PICTURE), any other kind whose
// module has a tag operation the texts through it. What the form cannot hold is left out: a picture too large
// for a FLAC metadata block, an entry past the ID3v2 size.
QByteArray WriteCarriedTags(int32_t fileType, int32_t kind, TCarriedTags const& tags,
                            QByteArray const& block = QByteArray());

// Whether an output of that type and kind can hold any of a source's tags.
bool OutputCarriesTags(int32_t fileType, int32_t kind);

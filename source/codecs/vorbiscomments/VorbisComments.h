// The Vorbis comments the Ogg Vorbis and FLAC modules share: how a comment list read from a file
// becomes the tag set of the properties' meta-data block, the table of fields offered for editing,
// and the meta-data callback both descriptors point to.
#pragma once

#include "source/audiofile/FioInterface.h"
#include "source/codecs/vorbiscomments/FileTags.h"

#include <QString>

#include <cstdint>

// The fields offered in the tag dialog, in order: 23 rows (separators named "-") and the end row.
extern TFileTagRow const g_VorbisCommentFields[24];

// Converts a null-terminated list of "name=value" comments (UTF-8; anything else becomes replacement
// characters) into the tag set of properties->metaData. A comment without "=" is both name and value;
// one with an empty name or value is skipped; every other is kept, in list order, a repeated name
// too. A list without a usable comment leaves the block as it was. Null properties or list: nothing
// happens.
void StoreVorbisComments(TFIO_FileProperties* properties, char const* const* comments);

// The meta-data callback of both modules, on the tag set in properties->metaData; key is unused by
// every operation (the CD-Text key travels in text). By operation:
//  1 is empty: 1 when the block is empty or its set has no entry, else 0; text unused.
//  2 get: text is a TVorbisCommentField*; for a key of "title", "songWriter", "artist", "genre",
//    "composer", "message", "track", "album", "ISRC", "date" or "picture" (a FLAC PICTURE block's data
//    in base64, kept as METADATA_BLOCK_PICTURE) its text receives the value of the comment the
//    key stands for (its first value; empty when absent; for "message" without DESCRIPTION, COMMENT's)
//    and the result is 0; any other key: -1, text untouched.
//  3 set: text is a TVorbisCommentField*; for a key of that table its text (an empty one too) becomes
//    the comment's one value (repeats of the name removed), the set is written back into the block and the
//    result is 0; any other key: -1, nothing changed.
//  4 describe: text is a QString* that receives the HTML summary (result 0), or 1 when there is
//    nothing to describe.
//  5 add keys: no keys are offered; -1, text untouched.
//  any other (0 is used) edit: text unused; runs the tag dialog over the window with that id (main
//    thread): 0 when the user accepted a change, now in the block; -1 when cancelled, unchanged or
//    no dialog is installed, the block unchanged.
int32_t VorbisCommentMetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t operation,
                              int32_t key, void* text);

// The montage content stream: the section "am" (TMontage::WriteContent, ReadContent) and the counted
// lists of its media entries ("ss") and tracks ("Tracks:tr"). Main thread, under the document mutex
// where the montage is shared.
#pragma once

#include "core/files/TFileName.h"
#include "source/montage/MediaFileLinks.h"

#include <QString>

#include <memory>
#include <vector>

class TAudioTrack;
class TMediaFileEntry;
class TMontage;
class TTaggedInputStream;
class TTaggedOutputStream;
struct TMontageLoadContext;

// What the montage file code hands to the content stream.
struct TMontageFileContext
{
  // Only the sample format, "plt", the creation time, the uid, the document name and the new-files
  // folder are read.
  bool skipContent = false;
  // "plt" when the file has none; 1 marks a file written on Windows.
  int32_t defaultPlatform = 2;
  // Read: the platform value and the new-files folder taken.
  int32_t platform = 2;
  QString newFilesFolder;
  // How the media entries find their files.
  TMediaReadContext media;
  // Read: where the clips' and tracks' chains record missing plug-ins or take the user's
  // replacements; none reads them as a first pass of their own.
  TMontageLoadContext* plugins = nullptr;
};

// A group (key, index) holding "Siz" and one group "E" per item, with the item's index.
void WriteMediaFileList(std::vector<TMediaFileEntry const*> const& list, TTaggedOutputStream& stream,
                        TFileName const& montageFileName, char const* key, int index);
void WriteTrackList(std::vector<TAudioTrack> const& list, TTaggedOutputStream& stream, char const* key,
                    int index);
// Append the stored items; false, with the stream as it was, when the group is absent. An item that
// cannot be read ends the list, the items before it kept; an exception of an item's reader (a
// missing file that may not be asked for) passes to the caller.
bool ReadMediaFileList(std::vector<std::unique_ptr<TMediaFileEntry>>& list, TTaggedInputStream& stream,
                       TMediaReadContext& context, char const* key, int index);
bool ReadTrackList(std::vector<TAudioTrack>& list, TTaggedInputStream& stream, TMontage* owner,
                   char const* key, int index);
// A copy of the track at the end of the array.
TAudioTrack& AppendTrackCopy(std::vector<TAudioTrack>& list, TAudioTrack const& track);
// -1, 0 or 1 by ascending uid.
int CompareMediaFileUid(TMediaFileEntry const& a, TMediaFileEntry const& b);
// Ascending uids; the order of equal uids is not kept.
void SortMediaFilesByUid(std::vector<std::unique_ptr<TMediaFileEntry>>& list);

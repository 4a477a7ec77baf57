#include "source/montage/MontageContent.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TAudioTrack.h"

#include <algorithm>

void WriteMediaFileList(std::vector<std::unique_ptr<TMediaFileEntry>> const& list,
                        TTaggedOutputStream& stream, TFileName const& montageFileName, char const* key,
                        int index)
{
  TTaggedOutputStream::TScopedGroup const group(stream, key, index);
  stream.SetValue(int(list.size()), "Siz");
  for (size_t i = 0; i < list.size(); ++i)
    list[i]->WriteState(stream, "E", int(i), montageFileName);
}

void WriteTrackList(std::vector<TAudioTrack> const& list, TTaggedOutputStream& stream, char const* key,
                    int index)
{
  TTaggedOutputStream::TScopedGroup const group(stream, key, index);
  stream.SetValue(int(list.size()), "Siz");
  for (size_t i = 0; i < list.size(); ++i)
    list[i].WriteState(stream, "E", int(i));
}

bool ReadMediaFileList(std::vector<std::unique_ptr<TMediaFileEntry>>& list, TTaggedInputStream& stream,
                       TMediaReadContext& context, char const* key, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, key, index);
  if (!group.Exists())
    return false;
  int const count = stream.GetValue(0, "Siz");
  for (int i = 0; i < count; ++i)
  {
    auto entry = std::make_unique<TMediaFileEntry>();
    if (!entry->ReadState(stream, "E", i, context))
      break;
    list.push_back(std::move(entry));
  }
  return true;
}

bool ReadTrackList(std::vector<TAudioTrack>& list, TTaggedInputStream& stream, TMontage* owner,
                   char const* key, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, key, index);
  if (!group.Exists())
    return false;
  int const count = stream.GetValue(0, "Siz");
  for (int i = 0; i < count; ++i)
  {
    TAudioTrack track(nullptr, TAudioTrack::kTrackUnit);
    if (!track.RestoreState(stream, "E", i, owner))
      break;
    AppendTrackCopy(list, track);
  }
  return true;
}

TAudioTrack& AppendTrackCopy(std::vector<TAudioTrack>& list, TAudioTrack const& track)
{
  if (list.size() == list.capacity())
    list.reserve(list.size() + 1);
  list.push_back(track);
  return list.back();
}

int CompareMediaFileUid(TMediaFileEntry const& a, TMediaFileEntry const& b)
{
  int32_t const left = a.m_reference.m_uid;
  int32_t const right = b.m_reference.m_uid;
  return left < right ? -1 : left > right ? 1 : 0;
}

void SortMediaFilesByUid(std::vector<std::unique_ptr<TMediaFileEntry>>& list)
{
  std::sort(list.begin(), list.end(),
            [](auto const& a, auto const& b) { return CompareMediaFileUid(*a, *b) < 0; });
}

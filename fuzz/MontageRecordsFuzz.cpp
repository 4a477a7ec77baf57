// Feeds outside bytes, in the tagged and the XML form, to the readers of the montage's records: the
// setting group "AudioMontageMain" (what was read is written, read again and written equal) and a
// media file entry, read without asking and without opening a file (its uid is always a usable one),
// a track and a clip for a montage (what was read is written and read back equal, ids usable).
// Nothing may crash.
// CI budget: 3000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void ReadEntries(TTaggedInputStream& stream)
{
  for (bool windowsNames : {false, true})
  {
    TMediaReadContext context;
    context.windowsNames = windowsNames;
    TMediaFileEntry entry;
    try
    {
      if (entry.ReadState(stream, "ss", 0, context))
        Check(entry.m_reference.m_uid > 0 && !entry.m_reference.IsMediaOpen());
    }
    catch (TException const&)
    {
      // A missing file stops a reading that may not ask.
    }
  }
}

QByteArray WriteTrack(EStreamMode mode, TAudioTrack const& track)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  track.WriteState(out, "tr", 0);
  return out.GetAsByteArray();
}

void CheckTrack(EStreamMode mode, QByteArray const& bytes)
{
  for (int32_t kind : {TAudioTrack::kTrackUnit, TAudioTrack::kOutputUnit})
  {
    TAudioTrack track(nullptr, kind);
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      if (!track.RestoreState(stream, "tr", 0, nullptr))
        continue;
    }
    Check(track.m_heightDivisor >= 1 && !track.m_name.isEmpty());
    Check(track.m_channelCount >= 0 && track.m_channelCount <= 64);
    QByteArray const first = WriteTrack(mode, track);
    TAudioTrack back(nullptr, kind);
    TTaggedInputStream stream(mode, first, EVerifyChecksum, ENoAutoDelete, ENoException);
    Check(back.RestoreState(stream, "tr", 0, nullptr));
    Check(WriteTrack(mode, back) == first);
  }
}

QByteArray WriteClip(EStreamMode mode, TClip const& clip)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  clip.WriteState(out, "ac", 0);
  return out.GetAsByteArray();
}

bool UsableOrNone(int32_t id)
{
  return id >= 0 && id <= TClip::kMaxId;
}

void CheckClip(EStreamMode mode, QByteArray const& bytes)
{
  TMontage montage;
  TClip clip;
  {
    TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    if (!clip.RestoreState(stream, "ac", 0, &montage))
      return;
  }
  Check(clip.m_uid >= 1 && UsableOrNone(clip.m_uid) && UsableOrNone(clip.m_siblingUid) &&
        UsableOrNone(clip.m_group));
  Check(clip.m_track >= 0 && clip.m_track <= TClip::kMaxTrack && clip.m_sourceStart >= 0);
  QByteArray const first = WriteClip(mode, clip);
  TClip back;
  TTaggedInputStream stream(mode, first, EVerifyChecksum, ENoAutoDelete, ENoException);
  Check(back.RestoreState(stream, "ac", 0, &montage));
  Check(WriteClip(mode, back) == first);
}

void ReadRecords(TTaggedInputStream& stream)
{
  GlobalMontageOptions() = TGlobalMontageOptions();
  TTaggedInputStream::TScopedGroup const group(stream, "AudioMontageMain");
  if (group.Exists())
    ReadGlobalMontageOptions(stream);
}

QByteArray WriteRecords(EStreamMode mode)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "AudioMontageMain");
    WriteGlobalMontageOptions(out);
  }
  return out.GetAsByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadRecords(stream);
      ReadEntries(stream);
    }
    CheckTrack(mode, bytes);
    CheckClip(mode, bytes);
    QByteArray const first = WriteRecords(mode);
    {
      TTaggedInputStream stream(mode, first, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadRecords(stream);
    }
    Check(WriteRecords(mode) == first);
  }
  return 0;
}

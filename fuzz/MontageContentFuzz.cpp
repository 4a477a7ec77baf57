// Feeds outside bytes, in the tagged and the XML form, to the reader of a montage's content section
// "am", collecting only: no file is opened and nothing is asked. Whatever is read leaves every clip
// on an existing track, the focused track in range and the new-files folder inside the montage's
// folder; what was read is written and read again. Nothing may crash.
// CI budget: 2000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageContent.h"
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

void CheckRead(TMontage const& montage)
{
  for (TClip const* clip : montage.GetClips())
    Check(clip->m_track >= 0 && clip->m_track < montage.GetTrackCount());
  Check(montage.GetFocusedTrack() >= 0 &&
        (montage.GetTrackCount() == 0 || montage.GetFocusedTrack() < montage.GetTrackCount()));
  QString const folder = montage.GetOptions().m_newFilesFolder;
  Check(CheckedNewFilesFolder(folder) == folder);
  Check(!montage.GetUid().isEmpty());
}

// False when the section was absent or a media file that may not be asked for was missing.
bool Read(TMontage& montage, EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TMontageFileContext context;
  try
  {
    return montage.ReadContent(stream, context, "am");
  }
  catch (TException const&)
  {
    return false;
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    QByteArray written;
    {
      TMontage montage;
      if (!Read(montage, mode, bytes))
        continue;
      CheckRead(montage);
      TTaggedOutputStream out(mode, "AudioMontage", EAutoDeleteItems);
      montage.WriteContent(out, TMontageFileContext(), "am");
      written = out.GetAsByteArray();
    }
    TMontage again;
    Check(Read(again, mode, written));
    CheckRead(again);
  }
  return 0;
}

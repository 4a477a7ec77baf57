/*
 * Asks the user whether to remove a track's lock and tells the caller whether the lock still
 * stands.
 */
#include "platform/ambrel/MessageBoxes.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"

#include <QCoreApplication>

// True means the caller should stop; a null montage, an out-of-range index or an unlocked track
// gives false.
bool TTrackArea::CheckTrackLock(TMontage* montage, int track)
{
  if (!montage || track < 0 || track >= montage->GetTrackCount())
    return false;
  TAudioTrack* audioTrack = montage->GetTrack(track);
  if (!audioTrack || !audioTrack->m_locked)
    return false;
  QString const question =
      QCoreApplication::translate("TTrackArea", "This track is locked. Do you want to remove the lock?");
  if (YesNo(question) != EAnswerYes)
    return true;
  audioTrack->SetLocked(false);
  return false;
}

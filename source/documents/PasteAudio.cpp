#include "source/documents/PasteAudio.h"

#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"

#include <algorithm>

bool PasteAudio(TWave& destination, frame_t position, int64_t destinationChannels, int pasteFlags,
                TWave& source, frame_t sourceStart, frame_t sourceEnd, uint64_t sourceChannels, bool update,
                bool select, bool, bool processingCheck, QString const& undoName)
{
  if (pasteFlags != 0 || sourceEnd < sourceStart || &destination == &source)
    return false;
  if (processingCheck && !destination.CanStartProcessing(true))
    return false;
  position = std::clamp<frame_t>(position, 0, destination.GetLength());
  frame_t const length = sourceEnd - sourceStart + 1;
  uint64_t const channels = uint64_t(destinationChannels) & destination.GetChannelMask();
  {
    TWaveUndoTransaction transaction(destination, 3, undoName);
    destination.Lock();
    source.Lock();
    QVector<TVirtualWave>& to = destination.GetChannels();
    QVector<TVirtualWave> const& from = source.GetChannels();
    for (int c = 0; c < to.size() && c < 64; ++c)
    {
      if (!(channels & (uint64_t(1) << c)))
        continue;
      // A mono source feeds every destination channel.
      int const s =
          c < from.size() && (sourceChannels & (uint64_t(1) << c)) && source.m_channelCount > c ? c : 0;
      to[c].InsertFile(from[s].CopyRange(sourceStart, sourceEnd), position);
    }
    source.Unlock();
    destination.Unlock();
    destination.EqualizeChannelLengths(true, false);
    TWaveMarkerSequence& markers = destination.GetWaveMarkers();
    markers.ShiftAfter(position - 1, length);
    TMarkerSequence copied(source.GetWaveMarkers(), TFrameRange{sourceStart, sourceEnd + 1}, position);
    markers.MergeFrom(copied);
    markers.SetModified(true);
    destination._SetChangedStatus(true);
    transaction.Commit();
  }
  if (update)
  {
    if (select)
      destination.SelectRange(position, position + length - 1, channels, true, true);
    destination.NotifyAudioChanged(true);
  }
  return true;
}

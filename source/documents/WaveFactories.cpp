#include "source/documents/WaveFactories.h"

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWaveMarkerSequence.h"

TWave* CreateNewWave(TAudioFile*, TFileName const&, TWaveMarkerSequence* markers, bool, TUndoMemento*, bool,
                     TSamplePattern const*)
{
  delete markers;
  return nullptr;
}

TWave* AdoptRenderedAudio(int*, TFilePlacement const&, TAudioObject*, QUuid const&, TFrameRangeList const*,
                          frame_t, frame_t, frame_t, TAudioFile* file, TWaveMarkerSequence* markers, bool,
                          bool, bool, bool, int, QString const&, int, TClipPlacement const&)
{
  delete markers;
  // Consumed: a file that no document uses goes at once.
  if (file && file->GetUserCount() == 0)
    ReleaseAudioFileObject(file);
  return nullptr;
}

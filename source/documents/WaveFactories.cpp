#include "source/documents/WaveFactories.h"

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveTakeOver.h"

#include <QTime>
#include <QUuid>

TWave* CreateNewWave(TAudioFile*, TFileName const&, TWaveMarkerSequence* markers, bool, TUndoMemento*, bool,
                     TSamplePattern const*)
{
  delete markers;
  return nullptr;
}

TWave* AdoptRenderedAudio(int* writtenFileCode, TFilePlacement const& placement, TAudioObject* source,
                          QUuid const& originator, TFrameRangeList const* regions, frame_t start, frame_t end,
                          frame_t target, TAudioFile* file, TWaveMarkerSequence* markers, bool newFile,
                          bool selectResult, bool undoable, bool untitledCopy, int masterSectionUse,
                          QString const& operationName, int applyMode, TClipPlacement const& montageTarget)
{
  // The target value carries the processed channels; 0 (none given) stands for all of them.
  return TakeOverRenderedFile(QTime::currentTime(), placement, writtenFileCode ? *writtenFileCode : 0, source,
                              originator.isNull() ? nullptr : &originator, regions, start, end,
                              target > 0 ? uint64_t(target) : ~uint64_t(0), file, markers, newFile,
                              selectResult, undoable, untitledCopy, masterSectionUse, operationName,
                              applyMode, nullptr, montageTarget);
}

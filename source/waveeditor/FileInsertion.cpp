/*
 * Builds a temporary document over the source's audio file, with a marker sequence made from the
 * source's markers, and pastes its whole length into the destination. The guard for the source is
 * set up ahead of the first check, so early returns and exceptions close it too when the caller
 * asked for that.
 */
#include "source/waveeditor/FileInsertion.h"

#include "core/runtime/TException.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/PasteAudio.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveFactories.h"

#include <QCoreApplication>

#include <memory>

namespace
{
// Closes a source opened for the insertion, whichever way the insertion ends.
struct TOpenedSource
{
  TWave* source;
  bool close;
  ~TOpenedSource()
  {
    if (close && source)
      source->DeleteSelf();
  }
};
} // namespace

frame_t InsertOpenedAudioFile(TWave& destination, TWave* source, bool closeSource, int where)
{
  // It outlives the temporary document in the try block below, so the source is still there while
  // that document is pasted and destroyed.
  TOpenedSource const opened{source, closeSource};
  if (!source || !CheckPasteSampleRate(destination, *source))
    return -1;
  try
  {
    std::unique_ptr<TWave> const temporary(CreateNewWave(source->GetAudioFile(0), TFileName(),
                                                         new TWaveMarkerSequence(source->GetWaveMarkers()),
                                                         false, TWaveMementoRef(), false, nullptr));
    if (!temporary)
      return -1;
    frame_t const position = where == 0   ? 0
                             : where == 1 ? destination.GetLength()
                                          : destination.GetCursorPosition();
    // The range end is inclusive: a file of 100 frames is pasted as 0 to 99.
    if (!PasteAudio(destination, position, 3, kPasteTemporaryMarker, *temporary, 0,
                    temporary->GetLength() - 1, 3, true, true, true, true,
                    QCoreApplication::translate("TWave", "Insert Audio File")))
      return -1;
    return position;
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
  return -1;
}

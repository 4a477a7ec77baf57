// A reader of one channel of a document over a range of frames, through a read buffer that the caller
// owns and keeps alive while the iterator reads; buffer slot i serves the document's channel i.
#pragma once

#include "source/audiofile/TVirtualFileIterator.h"

class TAudioFileReadBuffer;
class TVirtualAudioFile;

struct TWaveInputIterator : TVirtualFileIterator
{
  // Stands on start afterwards (a negative end means the last frame), or is invalid when the range
  // holds no frame; sampleSize 0 reads the file's own sample size.
  TWaveInputIterator(TSampleReadOptions const& options, TAudioFileReadBuffer& buffer, int bufferSlot,
                     TVirtualAudioFile const& file, frame_t start, frame_t end, int sampleSize);
};

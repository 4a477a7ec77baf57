/*
 * Copies the buffer, slot, sample size and options into the base iterator first, so that
 * SetIteratorRange, called last, receives an object whose fields already hold their values.
 */
#include "source/documents/TWaveInputIterator.h"

#include "source/documents/SampleAccess.h"
#include "source/documents/TVirtualAudioFile.h"

TWaveInputIterator::TWaveInputIterator(TSampleReadOptions const& options, TAudioFileReadBuffer& buffer_,
                                       int bufferSlot_, TVirtualAudioFile const& file_, frame_t start,
                                       frame_t end, int sampleSize_)
{
  buffer = &buffer_;
  bufferSlot = bufferSlot_;
  sampleSize = sampleSize_;
  firstFileFrame = 0;
  registrationFlag = false;
  readOptions = options;
  SetIteratorRange(*this, file_, start, end, true);
}

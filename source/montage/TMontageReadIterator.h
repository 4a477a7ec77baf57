// TMontageReadIterator: the read state one montage stream shares among all its clips: a multi-file
// buffer whose windows cache the blocks of every clip's file, so that clips of one file, or of files
// read in turn, take their blocks from one budget of windows. Each file reader of the stream holds
// its own run of channel slots in it, so that no pull re-registers a file. Used on the stream's pull
// thread under the montage mutex; made and deleted with the streamer.
#pragma once

#include "source/documents/SampleAccess.h"

#include <memory>

class TMontage;

class TMontageReadIterator : public TReadAgent
{
public:
  // The buffer has max(2, channels of the selection, extraSlots) channel slots, three windows per
  // track of the montage, the cache mode of the options, read-ahead key 3 in playback (flag 2) and
  // one key per reading thread otherwise.
  TMontageReadIterator(TMontage* montage, TChannelSet const& channels, TSampleReadOptions const& options,
                       int extraSlots);
  ~TMontageReadIterator() override;
  TMontageReadIterator(TMontageReadIterator const&) = delete;
  TMontageReadIterator& operator=(TMontageReadIterator const&) = delete;

  TMultiFileBuffer* GetBuffer() const { return m_buffer.get(); }
  // The first of count free channel slots, now taken; -1 when fewer are left.
  int ReserveSlots(int count);
  // One more pull of the stream: windows left unused for two pulls may be taken for other blocks.
  void CountAccess();

private:
  std::unique_ptr<TMultiFileBuffer> m_buffer;
  int m_slotsUsed = 0;
};

// TVirtualAudioFile: one channel of audio as an ordered list of segments, each a stretch of one channel
// of an audio file or a stretch of silence. Edits split, trim, clone, move and join segments and never
// touch a sample. The segments follow one another without gap or overlap (the first starts at 0);
// neighbours that continue each other are joined after every insertion and removal, so a long
// recording edited many times stays a short list. No lock of its own: a document's channels change
// only under the document's mutex. TVirtualWave is the form a document keeps per channel.
#pragma once

#include "source/audiofile/TVirtualFileIterator.h"
#include "source/documents/base/FrameTypes.h"

#include <QVector>

class TVirtualAudioFile;

// Makes and compares the segments of virtual files; the process-wide one makes audio file segments.
class IAudioFileSegmentFactory
{
public:
  // A new file on the heap holding clones of all segments of the given one.
  virtual TVirtualAudioFile* CloneFile(TVirtualAudioFile const& file);
  virtual TAbstractAudioFileSegment* CreateSilence(frame_t length) = 0;
  virtual TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& segment) = 0;
  // Equal length, source, first source frame (and channel).
  virtual bool IsSameAs(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const = 0;
  // b reads on where a stops: the same source (and channel) and, unless both are silence, the
  // source frame after a's last one.
  virtual bool IsContinuedBy(TAbstractAudioFileSegment const& a,
                             TAbstractAudioFileSegment const& b) const = 0;
  // The channel of the source file that the segment reads.
  virtual int GetChannel(TAbstractAudioFileSegment const& segment) const = 0;
  // A segment reading frames of one channel of an audio file; it counts a use of the file.
  virtual TAbstractAudioFileSegment* CreateFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length,
                                                       int channel) = 0;
  // What the segments of an audio file name as their source.
  virtual IPhysicalAudioFile const* SourceOf(TAudioFile const* file) const = 0;

protected:
  ~IAudioFileSegmentFactory() = default;
};

// The joining rules of segments, given the channel each reads: the same stretch of the same source;
// b reading on where a stops (silence continues silence). Every factory answers with these.
bool IsSameSegment(TAbstractAudioFileSegment const& a, int channelA, TAbstractAudioFileSegment const& b,
                   int channelB);
bool IsSegmentContinuedBy(TAbstractAudioFileSegment const& a, int channelA,
                          TAbstractAudioFileSegment const& b, int channelB);

// The process-wide factory of audio file segments, installed by its implementation; new files without
// a factory of their own use it.
IAudioFileSegmentFactory* GetSegmentFactory();
void SetSegmentFactory(IAudioFileSegmentFactory* factory);

class TVirtualAudioFile
{
public:
  explicit TVirtualAudioFile(IAudioFileSegmentFactory* factory = GetSegmentFactory());
  TVirtualAudioFile(TVirtualAudioFile const& other);
  TVirtualAudioFile& operator=(TVirtualAudioFile const& other);
  virtual ~TVirtualAudioFile();

  IAudioFileSegmentFactory* GetFactory() const { return m_factory; }
  TAbstractAudioFileSegment* GetHead() const { return m_head; }
  TAbstractAudioFileSegment* GetTail() const { return m_tail; }
  int GetCount() const { return m_count; }
  // The end of the last segment + 1, or 0.
  frame_t GetLength() const { return m_tail ? m_tail->end + 1 : 0; }

  // Takes the segment over; it starts at the position afterwards (a file shorter than the position
  // is padded with silence first).
  void InsertSegment(TAbstractAudioFileSegment* segment, frame_t position);
  // Frames a..b (inclusive); later frames move forward. Beyond the end nothing is removed.
  void RemoveRange(frame_t a, frame_t b);
  // Clones of the segments of a..b (what exists of it), or null when b < a. The caller owns it.
  TVirtualAudioFile* CopyRange(frame_t a, frame_t b) const;
  TVirtualAudioFile* CutRange(frame_t a, frame_t b);
  // Takes the other file over, moves its segments in at the position and deletes it; null: nothing.
  void InsertFile(TVirtualAudioFile* other, frame_t position);
  void InsertCopyOf(TVirtualAudioFile const* other, frame_t position);
  // Takes the other file over; it replaces as many frames as it holds from the position.
  void OverwriteWithFile(TVirtualAudioFile* other, frame_t position);
  void OverwriteWithCopyOf(TVirtualAudioFile const* other, frame_t position);
  void InsertSilence(frame_t position, frame_t length);
  void AppendSilence(frame_t length);
  // The frames of a..b that exist become silence; the length stays (also for the whole file).
  void ReplaceWithSilence(frame_t a, frame_t b);
  // The frames of a..b that exist become silence and overwrite the file from the destination on.
  void MoveRangeLeavingSilence(frame_t a, frame_t b, frame_t destination);
  // Makes both files equally long by appending silence to the shorter one, after dropping a silent
  // last segment of either with trimSilentTails; true when either length changed.
  bool EqualizeLengths(TVirtualAudioFile& other, bool trimSilentTails);
  void MergeAdjacent();
  void Clear();
  // Clones of the other's segments replace these; the other is deleted. Null leaves the file empty.
  void AssignAndDelete(TVirtualAudioFile* other);
  bool ContainsFile(IPhysicalAudioFile const* source) const;
  // Calls back for each segment from the first until the callback answers true; true then.
  bool ForEachSegmentUntil(bool (*callback)(TAbstractAudioFileSegment& segment, void* user),
                           void* user) const;
  // Same number of segments, same length, each segment the same as its counterpart.
  bool IsEqual(TVirtualAudioFile const& other) const;

private:
  void Append(TAbstractAudioFileSegment* segment);
  void InsertBefore(TAbstractAudioFileSegment* segment, TAbstractAudioFileSegment* before);
  void Unlink(TAbstractAudioFileSegment* segment);
  void Renumber();
  void CopySegmentsOf(TVirtualAudioFile const& other);

  IAudioFileSegmentFactory* m_factory = nullptr;
  TAbstractAudioFileSegment* m_head = nullptr;
  TAbstractAudioFileSegment* m_tail = nullptr;
  int m_count = 0;
};

class TVirtualWave : public TVirtualAudioFile
{
public:
  using TVirtualAudioFile::TVirtualAudioFile;

  // When the file is exactly one segment that reads the whole of its source: that source, with the
  // channel; otherwise null.
  IPhysicalAudioFile* GetWholeSourceFile(int* channel) const;
};

// The segments of all channels.
int CountSegments(QVector<TVirtualWave> const& channels);

// Walking a virtual file: the reader's window onto the current segment, which the segment's source
// narrows to what its read window holds. A position inside the window only moves the offset.
// Puts the iterator at the start of the range (a negative end means the last frame); with
// expectFrames the source is told how many frames follow. False (and invalid) without a segment.
bool SetIteratorRange(TVirtualFileIterator& iterator, TVirtualAudioFile const& file, frame_t start,
                      frame_t end, bool expectFrames);
bool SeekIterator(TVirtualFileIterator& iterator, TVirtualAudioFile const& file, frame_t position);

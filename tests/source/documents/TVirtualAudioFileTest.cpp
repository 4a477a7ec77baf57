/*
 * Tests the segment list behind a virtual audio file, where a segment points at a stretch of a
 * source or, without a source, stands for silence. The main case applies 3000 random edits both to
 * the list and to a plain vector with one entry per frame, then checks the links and compares the
 * two after each edit. Smaller cases pin down single rules such as splitting, rejoining, padding
 * and equal lengths. The last two drive an iterator that keeps a window of source frames and asks
 * for another when a seek leaves it.
 */
#include "source/documents/TVirtualAudioFile.h"

#include "source/documents/support/FakeSegments.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
// What one frame of a virtual file reads: (source index, channel, source frame); silence is (-1, 0, 0).
struct TFrame
{
  int source = -1;
  int channel = 0;
  frame_t frame = 0;
  bool operator==(TFrame const& o) const
  {
    return source == o.source && channel == o.channel && frame == o.frame;
  }
};
using TModel = std::vector<TFrame>;

// Holds three sources of 1000 frames by pointer, so the addresses kept in the segments stay put.
// The tests' files are locals and therefore go before the sources do.
class VirtualAudioFileTest : public ::testing::Test
{
protected:
  VirtualAudioFileTest()
  {
    for (int i = 0; i < 3; ++i)
      sources.push_back(std::make_unique<TFakeSource>(1000, QString("take%1.wav").arg(i)));
  }

  int IndexOf(IPhysicalAudioFile const* source) const
  {
    for (size_t i = 0; i < sources.size(); ++i)
      if (sources[i].get() == source)
        return int(i);
    // An unknown source gives -2, because -1 means silence and would let a stray pointer pass for
    // it.
    return -2;
  }

  // Returns a raw segment that the caller hands on to InsertSegment; nothing here deletes it.
  TAbstractAudioFileSegment* Segment(int source, frame_t sourceStart, frame_t length, int channel = 0)
  {
    return new TFakeSegment(sources[size_t(source)].get(), sourceStart, length, channel);
  }

  // Writes one entry per frame, so lists cut differently but reading the same audio expand alike.
  // Whether the cuts are right is left to CheckShape.
  TModel Expand(TVirtualAudioFile const& file) const
  {
    TModel model;
    for (TAbstractAudioFileSegment const* s = file.GetHead(); s; s = s->next)
      for (frame_t i = 0; i < s->length; ++i)
        model.push_back(s->source ? TFrame{IndexOf(s->source), factory.GetChannel(*s), s->sourceStart + i}
                                  : TFrame{});
    return model;
  }

  // The list is contiguous from 0, counted right, and no two neighbours could have been joined.
  void CheckShape(TVirtualAudioFile const& file) const
  {
    frame_t position = 0;
    int count = 0;
    TAbstractAudioFileSegment const* previous = nullptr;
    for (TAbstractAudioFileSegment const* s = file.GetHead(); s; previous = s, s = s->next)
    {
      ASSERT_EQ(s->prev, previous);
      ASSERT_GE(s->length, 1);
      ASSERT_EQ(s->start, position);
      // Ends are inclusive: 10 frames at 20 end at 29.
      ASSERT_EQ(s->end, position + s->length - 1);
      if (previous)
      {
        ASSERT_FALSE(factory.IsContinuedBy(*previous, *s)) << "unjoined neighbours at " << s->start;
      }
      position += s->length;
      ++count;
    }
    // previous is now the last segment, or null for an empty list, and the tail has to match in
    // both cases.
    ASSERT_EQ(file.GetTail(), previous);
    ASSERT_EQ(file.GetCount(), count);
    ASSERT_EQ(file.GetLength(), position);
  }

  TFakeSegmentFactory factory;
  std::vector<std::unique_ptr<TFakeSource>> sources;
};

// A portable draw in 0..n-1 from a fixed-seed engine.
frame_t Draw(std::mt19937& engine, frame_t n)
{
  // The early 0 avoids a modulo by zero. The standard fixes the engine's output but not that of
  // its distributions, so the plain modulo draws the same edits with each library.
  return n <= 0 ? 0 : frame_t(engine() % uint32_t(n));
}

// Removes a to b inclusive after clipping to the model: from 10 frames, -5 to 3 takes the four
// frames 0 to 3. A range that is empty after clipping changes nothing.
void ModelRemove(TModel& m, frame_t a, frame_t b)
{
  a = std::max<frame_t>(a, 0);
  b = std::min<frame_t>(b, frame_t(m.size()) - 1);
  if (b >= a)
    m.erase(m.begin() + a, m.begin() + b + 1);
}

// Past the end it pads with silence first: 5 frames and p = 8 give three silent frames, then the
// inserted ones.
void ModelInsert(TModel& m, TModel const& what, frame_t p)
{
  if (frame_t(m.size()) < p)
    m.resize(size_t(p));
  m.insert(m.begin() + p, what.begin(), what.end());
}

TModel ModelCopy(TModel const& m, frame_t a, frame_t b)
{
  a = std::max<frame_t>(a, 0);
  b = std::min<frame_t>(b, frame_t(m.size()) - 1);
  return b < a ? TModel() : TModel(m.begin() + a, m.begin() + b + 1);
}
} // namespace

TEST_F(VirtualAudioFileTest, RandomEditsFollowAPerFrameModel)
{
  std::mt19937 engine(20261227u);
  TVirtualAudioFile file(&factory);
  TModel model;
  for (int step = 0; step < 3000; ++step)
  {
    frame_t const length = frame_t(model.size());
    int const op = int(Draw(engine, 9));
    // a runs from -5 to length + 14 and b from a - 3 to a + 56, so ranges before 0, past the end
    // and empty ones all can come up.
    frame_t const a = Draw(engine, length + 20) - 5;
    frame_t const b = a + Draw(engine, 60) - 3;
    SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " a " << a << " b " << b);
    switch (op)
    {
    case 0:
    {
      int const source = int(Draw(engine, 3));
      int const channel = int(Draw(engine, 2));
      // At most 899 plus 40 frames stays inside the source's 1000.
      frame_t const start = Draw(engine, 900);
      frame_t const count = 1 + Draw(engine, 40);
      frame_t const p = std::max<frame_t>(a, 0);
      file.InsertSegment(Segment(source, start, count, channel), p);
      TModel what;
      for (frame_t i = 0; i < count; ++i)
        what.push_back({source, channel, start + i});
      ModelInsert(model, what, p);
      break;
    }
    case 1:
      file.RemoveRange(a, b);
      ModelRemove(model, a, b);
      break;
    case 2:
    {
      // Cut and paste elsewhere.
      TVirtualAudioFile* cut = file.CutRange(a, b);
      // The model's copy has to be taken before the removal, which shifts the frames behind a.
      TModel const what = ModelCopy(model, a, b);
      ModelRemove(model, a, b);
      // Drawn from the length after the cut, so the paste may land up to two frames past the new
      // end.
      frame_t const p = Draw(engine, frame_t(model.size()) + 3);
      if (cut)
      {
        ASSERT_EQ(Expand(*cut), what);
        file.InsertFile(cut, p);
        ModelInsert(model, what, p);
      }
      break;
    }
    case 3:
    {
      frame_t const p = std::max<frame_t>(a, 0);
      frame_t const count = 1 + Draw(engine, 30);
      file.InsertSilence(p, count);
      ModelInsert(model, TModel(size_t(count)), p);
      break;
    }
    case 4:
    {
      file.ReplaceWithSilence(a, b);
      frame_t const first = std::max<frame_t>(a, 0);
      for (frame_t i = first; i <= std::min<frame_t>(b, length - 1); ++i)
        model[size_t(i)] = TFrame{};
      break;
    }
    case 5:
    {
      frame_t const destination = Draw(engine, length + 10);
      file.MoveRangeLeavingSilence(a, b, destination);
      // The copy comes before the silencing, or it would hold silence. With 10 frames, moving 2 to
      // 4 to 8 silences 2 to 4, overwrites 8 and 9 and leaves 11 frames.
      TModel const what = ModelCopy(model, a, b);
      for (frame_t i = std::max<frame_t>(a, 0); i <= std::min<frame_t>(b, length - 1); ++i)
        model[size_t(i)] = TFrame{};
      if (!what.empty())
      {
        if (frame_t(model.size()) < destination)
          model.resize(size_t(destination));
        ModelRemove(model, destination, destination + frame_t(what.size()) - 1);
        ModelInsert(model, what, destination);
      }
      break;
    }
    case 6:
    {
      std::unique_ptr<TVirtualAudioFile> copy(file.CopyRange(a, b));
      TModel const what = ModelCopy(model, a, b);
      frame_t const p = Draw(engine, length + 10);
      // A copy can be present and yet hold no frames. Writing it past the end still pads the file,
      // so the model grows to p even when what is empty.
      if (copy)
      {
        file.OverwriteWithCopyOf(copy.get(), p);
        if (frame_t(model.size()) < p)
          model.resize(size_t(p));
        ModelRemove(model, p, p + frame_t(what.size()) - 1);
        ModelInsert(model, what, p);
      }
      break;
    }
    case 7:
    {
      // Removing a range and putting it back gives the same segments.
      TVirtualAudioFile const before(file);
      std::unique_ptr<TVirtualAudioFile> cut(file.CutRange(a, b));
      // A cut without frames is not put back, since inserting it past the end would pad the file
      // and break the comparison. With a negative a the cut began at 0.
      if (cut && cut->GetLength() > 0)
        file.InsertFile(cut.release(), std::max<frame_t>(a, 0));
      ASSERT_TRUE(file.IsEqual(before));
      break;
    }
    default:
      // Halving a long list bounds the cost of the comparison by frames. The range ends one frame
      // past the last, which the clipping absorbs.
      if (length > 400)
      {
        file.RemoveRange(length / 2, length);
        ModelRemove(model, length / 2, length);
      }
      break;
    }
    // A failed ASSERT only leaves CheckShape itself; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(CheckShape(file));
    ASSERT_EQ(Expand(file), model);
  }
}

TEST_F(VirtualAudioFileTest, SplitHalvesReadTheRightFramesAndRejoinWhenRemoved)
{
  TVirtualAudioFile file(&factory);
  file.InsertSegment(Segment(0, 100, 50), 0);
  // Ten frames at 20 split the 50 into 20 and 30. The second half reads from source frame 100 + 20
  // = 120 and moves to position 30.
  file.InsertSegment(Segment(1, 0, 10), 20);
  ASSERT_EQ(file.GetCount(), 3);
  TAbstractAudioFileSegment const* second = file.GetTail();
  EXPECT_EQ(second->sourceStart, 120);
  EXPECT_EQ(second->length, 30);
  EXPECT_EQ(second->start, 30);
  // The halves now read 100 to 119 and 120 to 149, which continue each other, so they must become
  // one segment again.
  file.RemoveRange(20, 29);
  EXPECT_EQ(file.GetCount(), 1);
  EXPECT_EQ(file.GetHead()->sourceStart, 100);
  EXPECT_EQ(file.GetLength(), 50);
}

TEST_F(VirtualAudioFileTest, EdgeCasesOfTheListOperations)
{
  TVirtualAudioFile file(&factory);
  file.InsertSegment(Segment(0, 0, 100), 0);
  file.RemoveRange(10, 9);
  EXPECT_EQ(file.GetLength(), 100);
  // An inverted range gives null, while a range beyond the end gives a file without frames.
  EXPECT_EQ(file.CopyRange(5, 4), nullptr);

  // Two silences side by side become one.
  file.InsertSilence(100, 5);
  file.AppendSilence(7);
  EXPECT_EQ(file.GetCount(), 2);
  EXPECT_EQ(file.GetTail()->length, 12);

  // Inserting beyond the end pads with silence first.
  file.InsertSegment(Segment(1, 0, 3), 120);
  // The padding fills 112 to 119 and joins the 12 silent frames before it, so there are three
  // segments and not four.
  EXPECT_EQ(file.GetLength(), 123);
  EXPECT_EQ(file.GetCount(), 3);

  // A copy beyond the end is empty; one running past the end holds what exists.
  std::unique_ptr<TVirtualAudioFile> beyond(file.CopyRange(500, 600));
  EXPECT_EQ(beyond->GetLength(), 0);
  std::unique_ptr<TVirtualAudioFile> past(file.CopyRange(110, 600));
  // Frames 110 to 122 exist, which makes 13.
  EXPECT_EQ(past->GetLength(), 13);

  file.AssignAndDelete(nullptr);
  EXPECT_EQ(file.GetLength(), 0);
  EXPECT_EQ(file.GetCount(), 0);
}

TEST_F(VirtualAudioFileTest, SilencingTheWholeFileKeepsItsLength)
{
  TVirtualAudioFile file(&factory);
  file.InsertSegment(Segment(0, 0, 100), 0);
  file.ReplaceWithSilence(0, 99);
  ASSERT_EQ(file.GetCount(), 1);
  EXPECT_EQ(file.GetLength(), 100);
  EXPECT_EQ(file.GetHead()->source, nullptr);

  TVirtualAudioFile moved(&factory);
  moved.InsertSegment(Segment(0, 0, 100), 0);
  // The audio lands on 20 to 119 and overwrites most of the silence it left behind, so only 0 to
  // 19 stay silent.
  moved.MoveRangeLeavingSilence(0, 99, 20);
  EXPECT_EQ(moved.GetLength(), 120);
  EXPECT_EQ(moved.GetHead()->source, nullptr);
  EXPECT_EQ(moved.GetHead()->length, 20);
  EXPECT_EQ(moved.GetTail()->sourceStart, 0);
}

TEST_F(VirtualAudioFileTest, EqualizeLengths)
{
  TVirtualAudioFile a(&factory);
  TVirtualAudioFile b(&factory);
  a.InsertSegment(Segment(0, 0, 100), 0);
  b.InsertSegment(Segment(1, 0, 60), 0);
  // The result tells whether anything was padded: b gets 40 silent frames now, and the second call
  // finds equal lengths.
  EXPECT_TRUE(a.EqualizeLengths(b, false));
  EXPECT_EQ(b.GetLength(), 100);
  EXPECT_EQ(b.GetTail()->source, nullptr);
  EXPECT_EQ(b.GetTail()->length, 40);
  EXPECT_FALSE(a.EqualizeLengths(b, true));
  EXPECT_EQ(b.GetCount(), 2);
}

TEST_F(VirtualAudioFileTest, QueriesOverSources)
{
  TVirtualWave wave(&factory);
  wave.InsertSegment(Segment(2, 0, 1000, 1), 0);
  int channel = -1;
  EXPECT_EQ(wave.GetWholeSourceFile(&channel), sources[2].get());
  EXPECT_EQ(channel, 1);
  EXPECT_TRUE(wave.ContainsFile(sources[2].get()));
  EXPECT_FALSE(wave.ContainsFile(sources[0].get()));

  // The foreign frames split the segment into 500, 10 and 500, so the wave no longer reads one
  // source from end to end.
  wave.InsertSegment(Segment(0, 0, 10), 500);
  EXPECT_EQ(wave.GetWholeSourceFile(&channel), nullptr);

  QVector<TVirtualWave> channels;
  channels.append(wave);
  channels.append(TVirtualWave(&factory));
  EXPECT_EQ(CountSegments(channels), 3);

  int visited = 0;
  // Returning true stops the walk. The first segment has 500 frames and the second 10, hence two
  // visits.
  EXPECT_TRUE(wave.ForEachSegmentUntil(
      [](TAbstractAudioFileSegment& s, void* user)
      {
        ++*static_cast<int*>(user);
        return s.source == nullptr || s.length == 10;
      },
      &visited));
  EXPECT_EQ(visited, 2);
}

TEST_F(VirtualAudioFileTest, IteratorAsksTheSourceOnlyWhenLeavingItsWindow)
{
  TVirtualAudioFile file(&factory);
  file.InsertSegment(Segment(0, 0, 100), 0);
  file.InsertSilence(100, 20);
  TFakeSource& source = *sources[0];

  TVirtualFileIterator it;
  // An end of -1 stands for the last frame, here 119.
  ASSERT_TRUE(SetIteratorRange(it, file, 0, -1, true));
  EXPECT_EQ(it.rangeEnd, 119);
  EXPECT_EQ(source.prepareCount, 1);
  // The first window covers frames 0 to 15, so a seek to 10 needs no request and one to 16 does.
  EXPECT_EQ(it.windowEnd, 15);

  ASSERT_TRUE(SeekIterator(it, file, 10));
  EXPECT_EQ(source.prepareCount, 1);
  EXPECT_EQ(it.offset, 10);

  // The frame after the window, still in the segment: a new window.
  ASSERT_TRUE(SeekIterator(it, file, 16));
  EXPECT_EQ(source.prepareCount, 2);
  EXPECT_EQ(it.windowStart + it.offset, 16);

  // Silence has no source to ask, so the pointer is null. The count of 3 further down comes from
  // the seek back to 3 alone.
  ASSERT_TRUE(SeekIterator(it, file, 110));
  EXPECT_EQ(it.formatFlags, -1);
  EXPECT_EQ(it.framePointer, nullptr);

  ASSERT_TRUE(SeekIterator(it, file, 3));
  EXPECT_EQ(it.windowStart + it.offset, 3);
  EXPECT_EQ(source.prepareCount, 3);

  EXPECT_FALSE(SeekIterator(it, file, 500));
  EXPECT_FALSE(it.valid);

  TVirtualAudioFile empty(&factory);
  EXPECT_FALSE(SetIteratorRange(it, empty, 0, -1, false));
  EXPECT_EQ(it.rangeStart, -1);
}

TEST_F(VirtualAudioFileTest, ASourceThatGivesNoWindowReadsAsSilence)
{
  TVirtualAudioFile file(&factory);
  file.InsertSegment(Segment(0, 0, 100), 0);
  file.InsertSegment(Segment(1, 0, 100), 100);
  sources[1]->failing = true;

  TVirtualFileIterator it;
  ASSERT_TRUE(SetIteratorRange(it, file, 0, -1, true));
  ASSERT_NE(it.framePointer, nullptr);
  // Set by hand so that the failed read has to clear it.
  it.mappedWindow = true;

  // Forward and backward into the source whose read fails: the first window's pointer must not be
  // read at the second's offsets.
  ASSERT_TRUE(SeekIterator(it, file, 150));
  EXPECT_EQ(it.framePointer, nullptr);
  EXPECT_EQ(it.samplePointer, nullptr);
  EXPECT_EQ(it.formatFlags, -1);
  EXPECT_FALSE(it.mappedWindow);

  ASSERT_TRUE(SeekIterator(it, file, 3));
  ASSERT_NE(it.framePointer, nullptr);
  // Starts at the second segment, which holds frame 120, so the backward path meets the failing
  // source too.
  ASSERT_TRUE(it.SeekSegmentBackward(120, it.GetCurrentSegment()->next, true));
  EXPECT_EQ(it.framePointer, nullptr);
  EXPECT_EQ(it.samplePointer, nullptr);
}

/*
 * Checks the keys of plug-in references and the blocks that carry parameter values with one mark
 * per parameter. A mark stands for a change still to be applied, and targetIndex decides how
 * ShouldApply and ShouldRead use the marks. Copying a block takes its marks over, while CopyFrom,
 * Clone and SetOpcodes clear them in the block they read from. Each block also holds a handle,
 * refOpcodes, that points back to it and through which the other blocks and the element reach it.
 */
#include "RecordingElement.h"

#include "source/AudioEngine/TOpcodes.h"
#include "source/PlugIns/TPluginRef.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Gathers the marks in a plain vector, so that one comparison covers the whole block and a failure
// prints them all.
std::vector<bool> Marks(TOpcodes const& block)
{
  std::vector<bool> marks;
  for (int i = 0; i < block.parameterCount; ++i)
    marks.push_back(block.IsMarked(i));
  return marks;
}
} // namespace

TEST(PluginRefTest, KeysFollowNameKindAndId)
{
  struct TCase
  {
    QString name;
    int kind;
    QByteArray id;
    QByteArray key;
  };
  // The key is the name in lower case, the kind and, if there is one, the id. Kind 5 uses the bare
  // id instead, and a reference without name and id has an empty key. Kind 0 with an id is written
  // as 7 in the key, while GetKind still answers 0. Lower-casing covers letters beyond ASCII, and
  // the key is UTF-8.
  TCase const cases[] = {
      {"Leveler", 1, "", "[leveler/1]"},
      {"My Delay", 7, "4321", "[my delay/7/4321]"},
      {"Ümlaut Fx", 3, "", "[\xc3\xbcmlaut fx/3]"},
      {"Some", 0, "99", "[some/7/99]"},
      {"Some", 0, "", "[some/0]"},
      {"", 1, "", ""},
      {"Remove plug-in slot", 5, "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}",
       "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"},
  };
  for (TCase const& c : cases)
  {
    TPluginRef ref = TPluginRef::Create(c.name, c.kind, c.id);
    EXPECT_EQ(ref.GetKey(), c.key) << c.name.toStdString();
    EXPECT_EQ(ref.GetKind(), c.kind);
    EXPECT_EQ(ref.GetName(), c.name);
  }
  EXPECT_TRUE(TPluginRef().IsEmpty());
  // The constructor with name and kind must give the same key form as Create with an empty id,
  // since lookups compare keys.
  EXPECT_EQ(TPluginRef("Silence", 1).GetKey(), QByteArray("[silence/1]"));
}

TEST(PluginRefTest, CopiesShareAcrossThreads)
{
  TPluginRef original = TPluginRef::Create("Shared", 1, "");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back(
        [&original]
        {
          // Each round makes and drops references to the same original in four threads at once. If
          // the sharing weren't thread-safe, the shared data could be freed too early or twice.
          for (int i = 0; i < 10000; ++i)
          {
            TPluginRef copy(original);
            TPluginRef other;
            other = copy;
            // Self-assignment must not let go of the data before taking it again.
            other = other;
          }
        });
  // The threads hold original by reference, so they must end before it is read below and
  // destroyed.
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(original.GetKey(), QByteArray("[shared/1]"));
}

TEST(ParameterBlockTest, NewBlockHasTargetAllAndItsDefaultsMarked)
{
  TTestOpcodes block;
  EXPECT_EQ(block.targetIndex, -3);
  // The handle leads back to the block that owns it, so a block and its handle must never be
  // paired with another's.
  EXPECT_EQ(block.refOpcodes.opcodes, &block);
  EXPECT_EQ(block.refOpcodes.count, 3);
  EXPECT_EQ(block.refOpcodes.flags, 0);
  EXPECT_EQ(Marks(block), std::vector<bool>({true, true, true}));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(block.ShouldApply(i));
  EXPECT_EQ(block.GetPluginRef().GetKey(), QByteArray("[test element/1]"));
}

TEST(ParameterBlockTest, SelectionFollowsTheTargetIndex)
{
  // Marks: 0 set, 1 clear, 2 set. Index 2 is refused by IsValidIndex in the -2 rows.
  struct TCase
  {
    int target;
    std::vector<bool> apply;
    std::vector<bool> read;
  };
  // Target -3 takes every index and -2 every index that IsValidIndex accepts, both without regard
  // to marks. Target -1 applies the marked ones and reads the unmarked ones, so the two are
  // opposites there. An index from 0 up takes just that parameter, marked or not, and -4 takes
  // none. The refusal of index 2 counts in the -2 row alone.
  TCase const cases[] = {
      {-3, {true, true, true}, {true, true, true}},       {-2, {true, true, false}, {true, true, false}},
      {-1, {true, false, true}, {false, true, false}},    {1, {false, true, false}, {false, true, false}},
      {-4, {false, false, false}, {false, false, false}},
  };
  for (TCase const& c : cases)
  {
    TTestOpcodes block;
    block.rejected = 2;
    block.MarkUnset(1);
    block.targetIndex = c.target;
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(block.ShouldApply(i), c.apply[i]) << "target " << c.target << " index " << i;
      EXPECT_EQ(block.ShouldRead(i), c.read[i]) << "target " << c.target << " index " << i;
    }
    // The indices just outside the range are refused for every target, even for -3.
    for (int i : {-1, 3})
    {
      EXPECT_FALSE(block.ShouldApply(i));
      EXPECT_FALSE(block.ShouldRead(i));
    }
  }
}

TEST(ParameterBlockTest, BadIndicesChangeNothing)
{
  TTestOpcodes block;
  block.MarkUnset(0);
  EXPECT_FALSE(block.MarkSet(-1));
  EXPECT_FALSE(block.MarkSet(3));
  EXPECT_FALSE(block.MarkUnset(3));
  block.SetParameter(3, 9.0);
  block.SetParameter(-1, 9.0);
  EXPECT_EQ(block.GetParameter(3), 0.0);
  EXPECT_EQ(block.GetParameterKey(3), nullptr);
  EXPECT_TRUE(block.GetParameterName(-1).isEmpty());
  // Index 0 is clear from the valid call at the top; the refused calls have changed no mark.
  EXPECT_EQ(Marks(block), std::vector<bool>({false, true, true}));

  TParameterRange range;
  // A bad index still fills in the whole range with defaults, so the caller never reads fields
  // left unset. The same variable is used again for index 0, which shows that a real range
  // replaces them.
  block.GetParameterRange(7, &range);
  EXPECT_EQ(range.kind, 2);
  EXPECT_EQ(range.minimum, 0.0);
  EXPECT_EQ(range.maximum, 1.0);
  EXPECT_EQ(range.step, 1.0);
  EXPECT_STREQ(range.unit, "");
  EXPECT_EQ(range.entryHint, 0);
  EXPECT_EQ(range.flagA, 0);
  EXPECT_EQ(range.flagB, 0);
  block.GetParameterRange(0, &range);
  EXPECT_EQ(range.minimum, -12.0);
  EXPECT_STREQ(range.unit, "dB");
  EXPECT_EQ(range.kind, 2);

  // No data parameters: the base answers -1 and the bytes stay empty.
  int count = 5;
  int size = 5;
  EXPECT_EQ(block.GetParameterDataSize(0, &count, &size), -1);
  EXPECT_TRUE(block.GetParameterBytes(0).isEmpty());
  EXPECT_FALSE(block.HasParameterChoices(0));
  EXPECT_TRUE(block.GetParameterChoices(0).isEmpty());
}

TEST(ParameterBlockTest, MarksAreCopiedOnWrite)
{
  TTestOpcodes a;
  a.MarkUnset(1);
  TTestOpcodes b(a);
  EXPECT_EQ(b.targetIndex, -3);
  // The copy's handle must lead to the copy. Had it been copied as it was, changes made through
  // b's handle would reach a.
  EXPECT_EQ(b.refOpcodes.opcodes, &b);
  EXPECT_EQ(Marks(b), std::vector<bool>({true, false, true}));
  // Both blocks may share their marks until one writes. These writes must split them, and the
  // later write to a must not show in b.
  b.MarkSet(1);
  b.MarkUnset(0);
  EXPECT_EQ(Marks(a), std::vector<bool>({true, false, true}));
  EXPECT_EQ(Marks(b), std::vector<bool>({false, true, true}));
  a.MarkUnset(2);
  EXPECT_EQ(Marks(b), std::vector<bool>({false, true, true}));
}

TEST(ParameterBlockTest, CopyFromReadsTheSourceAndMarksTheDestination)
{
  TTestOpcodes source;
  source.values[0] = 3.0;
  source.values[1] = 4.0;
  source.values[2] = 5.0;
  TTestOpcodes destination;
  for (int i = 0; i < 3; ++i)
    destination.MarkUnset(i);
  // Copying changes the source too: its marks are cleared because its values count as taken, and
  // they are set in the destination, where the values are now pending.
  destination.CopyFrom(source.GetRef());
  EXPECT_EQ(Marks(source), std::vector<bool>({false, false, false}));
  EXPECT_EQ(Marks(destination), std::vector<bool>({true, true, true}));
  EXPECT_EQ(destination.values[2], 5.0);

  // A source with fewer parameters copies only its own count.
  TTestOpcodes shorter;
  // The count in the handle sets the limit, not the block's own number of parameters. With 1,
  // value 0 becomes 8.0, while value 1 keeps the 4.0 of the first copy and not the 9.0 of the
  // source.
  shorter.refOpcodes.count = 1;
  shorter.values[0] = 8.0;
  shorter.values[1] = 9.0;
  destination.CopyFrom(shorter.GetRef());
  EXPECT_EQ(destination.values[0], 8.0);
  EXPECT_EQ(destination.values[1], 4.0);
}

TEST(ParameterBlockTest, CloneIsFullyMarkedAndLeavesTheClonedBlockUnmarked)
{
  TTestOpcodes block;
  block.values[1] = 0.25;
  block.MarkUnset(2);
  // Neither the target nor the cleared mark limits Clone: it takes all the values, and the clone
  // starts as a new block does, with target -3 and everything marked.
  block.targetIndex = 1;
  TRefOpcodes* clone = block.Clone();
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->opcodes, &block);
  auto* copy = static_cast<TTestOpcodes*>(clone->opcodes);
  EXPECT_EQ(copy->targetIndex, -3);
  EXPECT_EQ(copy->values[1], 0.25);
  EXPECT_EQ(clone->ref.GetKey(), block.GetPluginRef().GetKey());
  EXPECT_EQ(Marks(*copy), std::vector<bool>({true, true, true}));
  EXPECT_EQ(Marks(block), std::vector<bool>({false, false, false}));
  // The clone belongs to the caller, who gives it up through Release.
  clone->opcodes->Release();
}

TEST(ParameterBlockTest, ApplyingThroughTheHandleClearsTheMarksItReads)
{
  TRecordingElement element;
  TTestOpcodes edit;
  // Differs from the element's own 0.5, so an unmarked value that was applied by mistake would
  // show below.
  edit.values[0] = 0.0;
  for (int i = 0; i < 3; ++i)
    edit.MarkUnset(i);
  edit.SetParameter(1, 0.75);
  // Index 1 alone is marked, so only its 0.75 reaches the element. The call also stores the target
  // in the block passed in and clears the mark, as the change is no longer pending.
  element.handle.SetOpcodes(edit.GetRef(), -1);
  EXPECT_EQ(edit.targetIndex, -1);
  EXPECT_EQ(Marks(edit), std::vector<bool>({false, false, false}));
  EXPECT_EQ(element.ownBlock.values[1], 0.75);
  EXPECT_EQ(element.ownBlock.values[0], 0.5);

  // Reading with target -1 refreshes only what has no pending change.
  edit.SetParameter(0, 0.1);
  // Index 0 has just been marked by SetParameter and keeps its 0.1 although the element holds 0.5.
  // Indices 1 and 2 are unmarked and are read from the element.
  element.handle.GetOpcodes(edit.GetRef(), -1);
  EXPECT_EQ(edit.values[0], 0.1);
  EXPECT_EQ(edit.values[2], 0.0);
  EXPECT_EQ(edit.values[1], 0.75);
  EXPECT_EQ(edit.targetIndex, -1);
}

/*
 * Checks the small record that keeps a wave document's selection, edit channels, cursor, view
 * state and view snapshots. One group of cases sends it through a tagged or XML stream, either
 * whole or with groups written by hand to leave parts out. The other takes a memento from a live
 * document with a fake view attached, applies one to it, or opens a document with one.
 */
#include "source/documents/TWaveMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/support/WaveFixture.h"

#include <gtest/gtest.h>

namespace
{
// Writes the memento into a stream, reads the bytes into a fresh one and returns that. found, if
// given, receives whether the section was there, as the returned memento alone would not tell.
TWaveMemento RoundTrip(TWaveMemento const& memento, EStreamMode mode, bool* found = nullptr)
{
  TTaggedOutputStream out(mode, "root", EAutoDeleteItems);
  memento.WriteState(out, 0, "doc", 2);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(mode, bytes, mode == EXmlMode ? ENoChecksum : EVerifyChecksum, ENoAutoDelete,
                        ECanThrow);
  TWaveMemento read;
  bool const ok = read.RestoreState(in, 0, "doc", 2);
  if (found)
    *found = ok;
  return read;
}

using WaveMementoTest = WaveFixture;
} // namespace

TEST(WaveMemento, DefaultsAndClassId)
{
  TWaveMemento memento;
  // No selection is -1, -1 here, while a new document has -1, -2.
  EXPECT_EQ(memento.selectionStart, -1);
  EXPECT_EQ(memento.selectionEnd, -1);
  EXPECT_EQ(memento.editChannels, 3);
  EXPECT_EQ(memento.cursor, 0);
  int id = 0;
  // Four letters and the terminating zero that the string comparison needs.
  char name[5] = {};
  EXPECT_TRUE(memento.GetClassId(&id, name));
  EXPECT_EQ(id, -1);
  EXPECT_STREQ(name, "Wave");
  std::unique_ptr<TDocMemento> clone(memento.Clone());
  // The clone has to keep the derived type, or the wave's own fields would be lost behind the base
  // pointer.
  EXPECT_NE(dynamic_cast<TWaveMemento*>(clone.get()), nullptr);
}

TEST(WaveMemento, SurvivesBinaryAndXmlStreams)
{
  TWaveMemento memento;
  memento.selectionStart = 100;
  // Needs more than 32 bits, so a shortened value would show.
  memento.selectionEnd = frame_t(1) << 40;
  memento.editChannels = 2;
  memento.cursor = 12345;
  memento.AssignSubWindowMemento("pane");
  TWaveControlSnapshot snapshot;
  snapshot.m_cursor = 9;
  snapshot.m_verticalZoom = 2.5;
  memento.snapshots << snapshot << TWaveControlSnapshot();

  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    bool found = false;
    TWaveMemento const read = RoundTrip(memento, mode, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(read.selectionStart, 100);
    EXPECT_EQ(read.selectionEnd, frame_t(1) << 40);
    EXPECT_EQ(read.editChannels, 2);
    EXPECT_EQ(read.cursor, 12345);
    EXPECT_EQ(read.GetSubWindowMemento(), QByteArray("pane"));
    EXPECT_EQ(read.snapshots, memento.snapshots);
  }
}

TEST(WaveMemento, MissingPartsKeepDefaults)
{
  // No snapshots: no "snp" group, and an empty vector when read.
  TTaggedOutputStream out(ETaggedMode, "root", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(out, "doc", 2);
    out.SetValue(5LL, "lft");
    TTaggedOutputStream::TScopedGroup snp(out, "snp", 0);
    out.SetValue(7, "unrelated");
  }
  // Both scoped groups ended with the block above, so the bytes are taken from closed groups.
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TWaveMemento read;
  // One entry beforehand shows that reading empties the vector even when the stream gives no
  // count.
  read.snapshots << TWaveControlSnapshot();
  EXPECT_TRUE(read.RestoreState(in, 0, "doc", 2));
  EXPECT_EQ(read.selectionStart, 5);
  EXPECT_EQ(read.editChannels, 3);
  EXPECT_TRUE(read.snapshots.isEmpty());
  EXPECT_FALSE(read.RestoreState(in, 0, "other", 0));
}

TEST(WaveMemento, AClaimedCountStopsAtTheFirstMissingItem)
{
  TTaggedOutputStream out(ETaggedMode, "root", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(out, "doc", 0);
    TTaggedOutputStream::TScopedGroup snp(out, "snp", 0);
    // Claims 2147483647 items although one follows. Reading has to go by the items it finds and
    // not by this number.
    out.SetValue(2147483647, "cnt");
    TWaveControlSnapshot().WriteState(out, 0, "itm", 0);
  }
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TWaveMemento read;
  EXPECT_TRUE(read.RestoreState(in, 0, "doc", 0));
  EXPECT_EQ(read.snapshots.size(), 1);
}

TEST_F(WaveMementoTest, GrabAndApply)
{
  TWave& wave = NewWave(1000);
  TFakeView view(wave);
  wave.SelectRange(10, 20, 1, false, false);
  wave.SetCursorPosition(1, 15, false, false, false);
  TWaveMementoRef const memento = wave.GrabMemento();
  // Grabbing also stores the memento in the document.
  EXPECT_EQ(wave.GetDocMemento(), memento);
  EXPECT_EQ(memento->selectionStart, 10);
  EXPECT_EQ(memento->selectionEnd, 20);
  EXPECT_EQ(memento->editChannels, 1);
  EXPECT_EQ(memento->cursor, 15);
  EXPECT_EQ(memento->GetSubWindowMemento(), QByteArray("view state"));

  // Applied as it is, also beyond the end.
  TWaveMementoRef const other(new TWaveMemento);
  // All positions lie beyond the 1000 frames, so clipping on the way in would change them.
  other->selectionStart = 5000;
  other->selectionEnd = 6000;
  other->cursor = 7000;
  other->snapshots << TWaveControlSnapshot();
  view.hints.clear();
  EXPECT_TRUE(wave.ApplyMemento(other));
  EXPECT_EQ(wave.GetSelection(), std::make_pair(frame_t(5000), frame_t(6000)));
  EXPECT_EQ(wave.GetCursorPosition(), 7000);
  EXPECT_EQ(wave.GetViewSnapshots().size(), 1);
  // Applying sends no hint to the views.
  EXPECT_TRUE(view.hints.isEmpty());

  // Null is refused and leaves the cursor, but it still replaces the memento the document had
  // kept.
  EXPECT_FALSE(wave.ApplyMemento(TWaveMementoRef()));
  EXPECT_FALSE(wave.GetDocMemento());
  EXPECT_EQ(wave.GetCursorPosition(), 7000);
}

TEST_F(WaveMementoTest, ADocumentOpensWithItsMemento)
{
  TWaveMementoRef const memento(new TWaveMemento);
  memento->selectionStart = 1;
  memento->selectionEnd = 2;
  memento->editChannels = 2;
  memento->cursor = 3;
  // The memento's values count from the start, with no separate call to apply it.
  TWave wave(NewFile(100), TFileName(), true, memento);
  EXPECT_EQ(wave.GetSelection(), std::make_pair(frame_t(1), frame_t(2)));
  EXPECT_EQ(wave.GetRawEditChannels(), 2u);
  EXPECT_EQ(wave.GetCursorPosition(), 3);
}

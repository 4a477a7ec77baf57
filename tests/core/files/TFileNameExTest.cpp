/*
 * Checks a file name type that adds three flags, a small signed type number and an owned extra
 * object to a plain file name. The sort test fills an owning list, sets a compare mode and reads
 * back the titles; the copy test follows clones of the extra object through a static count of
 * living instances, which must start and end at zero. The state test writes both the extended and
 * the base form into one stream, then reads them back in tagged and in XML mode.
 */
#include "core/files/TFileNameEx.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TFlexList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// An extra object that counts how many of its kind are alive.
class TCountedExtra : public TObject
{
public:
  // Both constructors raise the count and the destructor lowers it, so a leaked clone or a double
  // delete shows up as a wrong s_alive.
  explicit TCountedExtra(int value) : m_value(value) { ++s_alive; }
  TCountedExtra(TCountedExtra const& other) : TObject(other), m_value(other.m_value) { ++s_alive; }
  ~TCountedExtra() override { --s_alive; }
  TObject* CreateClone(void*) const override { return new TCountedExtra(*this); }
  void DeleteSelf() override { delete this; }

  int m_value;
  static int s_alive;
};
int TCountedExtra::s_alive = 0;

int ValueOf(TFileNameEx const& name)
{
  // -1 means that no extra object is set. The cast is unchecked, so extra must be null or point to
  // a TCountedExtra.
  return name.extra ? static_cast<TCountedExtra*>(name.extra)->m_value : -1;
}

std::string Text(TFileName const& name)
{
  return name.qString().toStdString();
}

struct TEntry
{
  char16_t const* name;
  bool ifo;
  signed char typ;
};

std::vector<std::string> SortedTitles(std::vector<TEntry> const& entries, long mode)
{
  TFlexList<TFileNameEx> list(EAutoDeleteItems);
  for (TEntry const& e : entries)
    list.Append(new TFileNameEx(TFileName(e.name), e.ifo, false, false, e.typ));
  // The mode has to be set before Sort, which takes no argument of its own.
  list.SetCompareContext(mode);
  list.Sort();
  std::vector<std::string> titles;
  for (TFileNameEx const* name : list)
    titles.push_back(Text(TFileName(name->GetTitle())));
  return titles;
}
} // namespace

TEST(TFileNameExTest, IfoEntriesSortFirstThenByModeOrder)
{
  std::vector<TEntry> const entries = {
      {u"/z/b.wav", false, 1}, {u"/a/D.wav", true, 2},  {u"/y/a.wav", false, 3},
      {u"/b/c.wav", true, 1},  {u"/x/C.wav", false, 2},
  };
  struct TCase
  {
    long mode;
    // Entries with ifo set lead in each mode. Mode 1 then orders by title without regard to case,
    // mode 4 by rising typ (b 1, C 2, a 3) and mode 5 by falling typ (a 3, C 2, b 1).
    std::vector<std::string> order;
  } const cases[] = {
      {1, {"c.wav", "D.wav", "a.wav", "b.wav", "C.wav"}},
      {4, {"c.wav", "D.wav", "b.wav", "C.wav", "a.wav"}},
      {5, {"D.wav", "c.wav", "a.wav", "C.wav", "b.wav"}},
      // The whole text: /a/D before /b/c, then /x, /y, /z.
      {0, {"D.wav", "c.wav", "C.wav", "a.wav", "b.wav"}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(SortedTitles(entries, c.mode), c.order);
  }
}

TEST(TFileNameExTest, CopiesOwnTheirCloneOfTheExtraObject)
{
  // The counts below are absolute, so an object left over from elsewhere would falsify them.
  ASSERT_EQ(TCountedExtra::s_alive, 0);
  {
    TFileNameEx original(TFileName(u"/a/x.wav"), true, false, true, -3);
    original.m_value = 9;
    original.extra = new TCountedExtra(5);

    TFileNameEx copy(original);
    EXPECT_EQ(TCountedExtra::s_alive, 2);
    EXPECT_NE(copy.extra, original.extra);
    EXPECT_EQ(ValueOf(copy), 5);
    EXPECT_EQ(Text(copy), "/a/x.wav");
    EXPECT_EQ(copy.m_value, 9);
    EXPECT_TRUE(copy.ifo && !copy.ise && copy.cfo);
    EXPECT_EQ(copy.typ, -3);

    std::unique_ptr<TObject> clone(original.CreateClone(nullptr));
    EXPECT_EQ(ValueOf(static_cast<TFileNameEx&>(*clone)), 5);
    EXPECT_EQ(TCountedExtra::s_alive, 3);
    clone.reset();
    EXPECT_EQ(TCountedExtra::s_alive, 2);

    // Assignment deletes the own object first; assignment to itself keeps everything.
    TFileNameEx other(TFileName(u"/b"), false, true, false, 1);
    other.extra = new TCountedExtra(7);
    EXPECT_EQ(TCountedExtra::s_alive, 3);
    // The count stays at 3 because the object holding 7 goes and a clone of the one holding 5
    // comes.
    other = original;
    EXPECT_EQ(TCountedExtra::s_alive, 3);
    EXPECT_EQ(ValueOf(other), 5);
    EXPECT_TRUE(other.ifo && !other.ise);
    TFileNameEx& self = other;
    other = self;
    EXPECT_EQ(ValueOf(other), 5);
    EXPECT_EQ(TCountedExtra::s_alive, 3);

    // CopyExtraFrom takes only the object: text and flags stay.
    TFileNameEx plain(TFileName(u"/p"), false, false, false, 0);
    plain.CopyExtraFrom(original);
    EXPECT_EQ(ValueOf(plain), 5);
    EXPECT_EQ(Text(plain), "/p");
    // The temporary has no extra object, so plain loses its own and the count falls from 4 back to
    // 3.
    plain.CopyExtraFrom(TFileNameEx());
    EXPECT_EQ(plain.extra, nullptr);
    EXPECT_EQ(TCountedExtra::s_alive, 3);
  }
  EXPECT_EQ(TCountedExtra::s_alive, 0);
}

class TFileNameExStateTest : public testing::TestWithParam<EStreamMode>
{
};

TEST_P(TFileNameExStateTest, ExtendsTheFileNameGroup)
{
  TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
  TFileNameEx written(TFileName(u"/a/caf\u00e9.wav"), true, false, true, -5);
  // This value does not fit into 32 bits, so a narrower round trip would lose it.
  written.m_value = 1LL << 40;
  written.extra = new TCountedExtra(1);
  written.WriteState(out, 0, "fn", 3);
  // The base type's group alone: the flags stay as they are when read.
  TFileName(u"/plain").WriteState(out, 0, "fn", 4);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);

  // Flags and typ start out different from those in written, so a field that is not restored
  // cannot pass by chance.
  TFileNameEx read(TFileName(u"/old"), false, true, false, 2);
  ASSERT_TRUE(read.RestoreState(in, 0, "fn", 3));
  EXPECT_EQ(Text(read), Text(written));
  EXPECT_EQ(read.m_value, 1LL << 40);
  EXPECT_TRUE(read.ifo);
  EXPECT_FALSE(read.ise);
  EXPECT_TRUE(read.cfo);
  EXPECT_EQ(read.typ, -5);
  EXPECT_EQ(read.extra, nullptr) << "the extra object is not persisted";

  ASSERT_TRUE(read.RestoreState(in, 0, "fn", 4));
  EXPECT_EQ(Text(read), "/plain");
  EXPECT_TRUE(read.ifo && !read.ise && read.cfo);
  EXPECT_EQ(read.typ, -5);

  // Nothing was written under index 0, so the call fails and leaves the text from the previous
  // read.
  EXPECT_FALSE(read.RestoreState(in, 0, "fn", 0));
  EXPECT_EQ(Text(read), "/plain");

  // The base type reads the extended group as its own.
  TFileName base;
  ASSERT_TRUE(base.RestoreState(in, 0, "fn", 3));
  EXPECT_EQ(Text(base), Text(written));
}

INSTANTIATE_TEST_SUITE_P(Modes, TFileNameExStateTest, testing::Values(ETaggedMode, EXmlMode));

/*
 * Exercises the tagged persistence helpers by writing values to an in-memory output stream and
 * reading them back through a checksum-verifying input stream. Each test owns a round-trip helper
 * whose writer must be filled before the first read, because that first read freezes the bytes.
 * Some tests go through matching write and restore helpers; others set raw keys by hand to pin the
 * stored layout or to imitate older, partial or damaged data. Many targets start with a
 * non-default value, so the checks tell a reader that keeps its target from one that resets,
 * replaces or appends.
 */
#include "core/files/TaggedValuePersistence.h"

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Writes with the given mode, then reads the bytes back as a file of that form would be read.
class TRoundTrip
{
public:
  explicit TRoundTrip(EStreamMode mode) : m_mode(mode), m_out(mode, "Test", EAutoDeleteItems) {}

  TTaggedOutputStream& Out() { return m_out; }
  // The first call takes the writer's bytes and builds the reader; later calls return that same
  // reader with its current position. Anything written through Out() after the first call is
  // therefore never seen here.
  TTaggedInputStream& In()
  {
    if (!m_in)
    {
      m_bytes = m_out.GetAsByteArray();
      m_in = std::make_unique<TTaggedInputStream>(m_mode, m_bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    }
    return *m_in;
  }

private:
  EStreamMode m_mode;
  TTaggedOutputStream m_out;
  // Declared before m_in, so these bytes are destroyed after the reader built on them.
  QByteArray m_bytes;
  std::unique_ptr<TTaggedInputStream> m_in;
};

// A variant's data-stream form as stored texts hold it.
QByteArray StreamOf(QVariant const& value)
{
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Pinning the stream version keeps the bytes independent of the default version of the Qt
  // library the test runs with.
  out.setVersion(QDataStream::Qt_5_6);
  out << value;
  return bytes;
}

class TaggedValueModesTest : public testing::TestWithParam<EStreamMode>
{
};
} // namespace

// Each value gets its own pair of tag and index, so it can be read back independently of its
// neighbours.
TEST_P(TaggedValueModesTest, ValuesRoundTrip)
{
  TRoundTrip trip(GetParam());
  TTaggedOutputStream& out = trip.Out();
  QDateTime const date(QDate(2021, 3, 4), QTime(5, 6, 7, 8));
  TSerializedData data;
  data.m_version = 3;
  data.m_ownVersion = 9;
  // The length is given because the data starts with a zero byte; without it the constructor would
  // stop there and yield an empty array.
  data.m_bytes = QByteArray("\x00\x01\x02", 3);
  data.m_id = QUuid::createUuid();
  QMap<QString, QString> map{{"b", "2"}, {"a", "1"}};

  WriteState_QString(QString::fromUtf8("caf\xc3\xa9"), out, 0, "str", 0);
  WriteState_QByteArray(QByteArray("\x00\xff", 2), out, 0, "ba", 1);
  WriteState_QVariant(QVariant(42), out, 0, "var", 0);
  WriteState_QVariant(QVariant(QStringList{"x", "y"}), out, 0, "var", 1);
  WriteState(date, out, 0, "dat", 0);
  WriteState(QStringList{"a", "b"}, out, 0, "lst", 0);
  // An empty list written this way still leaves a record: reading index 1 below returns true and
  // clears the list. WriteQStringList differs, as AbsentTags shows.
  WriteState(QStringList(), out, 0, "lst", 1);
  WriteQStringList(QStringList{"p", "q"}, out, "cnt", 0);
  WriteMapStringStringList(map, out, "map", 0);
  WriteState(QRect(1, 2, 30, 40), out, 0, "rc", 0);
  WriteState_QSize(QSize(7, 8), out, 0, "sz", 0);
  WriteState_QPoint(QPoint(-3, 4), out, 0, "pt", 0);
  WriteState(data, out, 0, "sd", 0);
  WriteState(true, out, 0, "b", 0);
  WriteState(-12, out, 0, "i", 0);
  WriteState(2.5, out, 0, "d", 0);

  TTaggedInputStream& in = trip.In();
  QString s;
  EXPECT_TRUE(RestoreState_QString(s, in, 0, "str", 0));
  EXPECT_EQ(s, QString::fromUtf8("caf\xc3\xa9"));
  QByteArray ba;
  EXPECT_TRUE(RestoreState_QByteArray(ba, in, 0, "ba", 1));
  EXPECT_EQ(ba, QByteArray("\x00\xff", 2));
  QVariant v;
  EXPECT_TRUE(RestoreState_QVariant(v, in, 0, "var", 0));
  EXPECT_EQ(v, QVariant(42));
  EXPECT_TRUE(RestoreState_QVariant(v, in, 0, "var", 1));
  // The extra parentheses are needed because the preprocessor does not treat braces as grouping
  // and would split the macro argument at the comma.
  EXPECT_EQ(v.toStringList(), (QStringList{"x", "y"}));
  QDateTime d;
  EXPECT_TRUE(RestoreState(d, in, 0, "dat", 0));
  EXPECT_EQ(d, date);
  // Starting with "x" proves that the restore replaces the content instead of appending to it.
  QStringList list{"x"};
  EXPECT_TRUE(RestoreState(list, in, 0, "lst", 0));
  EXPECT_EQ(list, (QStringList{"a", "b"}));
  EXPECT_TRUE(RestoreState(list, in, 0, "lst", 1));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(RestoreQStringList(in, "cnt", 0), (QStringList{"p", "q"}));
  EXPECT_EQ(RestoreMapStringStringList(in, "map", 0), map);
  QRect r;
  EXPECT_TRUE(RestoreState(r, in, 0, "rc", 0));
  EXPECT_EQ(r, QRect(1, 2, 30, 40));
  QSize size;
  EXPECT_TRUE(RestoreState_QSize(size, in, 0, "sz", 0));
  EXPECT_EQ(size, QSize(7, 8));
  QPoint p;
  EXPECT_TRUE(RestoreState_QPoint(p, in, 0, "pt", 0));
  EXPECT_EQ(p, QPoint(-3, 4));
  TSerializedData back;
  EXPECT_TRUE(RestoreState(back, in, 0, "sd", 0));
  EXPECT_TRUE(back == data);
  bool b = false;
  int i = 0;
  double dbl = 0;
  EXPECT_TRUE(RestoreState(b, in, 0, "b", 0));
  EXPECT_TRUE(RestoreState(i, in, 0, "i", 0));
  EXPECT_TRUE(RestoreState(dbl, in, 0, "d", 0));
  EXPECT_TRUE(b);
  EXPECT_EQ(i, -12);
  EXPECT_EQ(dbl, 2.5);
  // Every reader left the stream where it was.
  EXPECT_EQ(in.m_currentGroup, in.m_rootGroup);
}

// Pins what each reader does when its tag is missing, which is not uniform. Text, dates, lists and
// serialized data keep the caller's value, while byte arrays, variants, rectangles, sizes and
// points are reset.
TEST_P(TaggedValueModesTest, AbsentTags)
{
  TRoundTrip trip(GetParam());
  // Empty lists and maps leave no key at all with these two writers, so on reading they look the
  // same as something never written.
  WriteQStringList(QStringList(), trip.Out(), "none", 0);
  WriteMapStringStringList(QMap<QString, QString>(), trip.Out(), "none", 1);
  WriteState_QByteArray(QByteArray(), trip.Out(), 0, "emptyBlock", 0);
  TTaggedInputStream& in = trip.In();
  EXPECT_FALSE(in.ExistKey("none", 0, 0));
  EXPECT_FALSE(in.ExistKey("none", 1, 0));

  QString s("kept");
  // The text reader returns true even for a missing tag, so its result cannot be used to detect
  // absence.
  EXPECT_TRUE(RestoreState_QString(s, in, 0, "absent", 0));
  EXPECT_EQ(s, QString("kept"));
  QByteArray ba("x");
  EXPECT_FALSE(RestoreState_QByteArray(ba, in, 0, "absent", 0));
  EXPECT_TRUE(ba.isEmpty());
  ba = "x";
  // A stored empty block gives the same result as a missing one: false and an empty array.
  EXPECT_FALSE(RestoreState_QByteArray(ba, in, 0, "emptyBlock", 0));
  EXPECT_TRUE(ba.isEmpty());
  QVariant v(5);
  // The return value depends on the source: it equals the reader's m_xmlSourced flag. The variant
  // ends up invalid either way.
  EXPECT_EQ(RestoreState_QVariant(v, in, 0, "absent", 0), in.m_xmlSourced);
  EXPECT_FALSE(v.isValid());
  QDateTime date(QDate(2000, 1, 1), QTime(0, 0));
  EXPECT_FALSE(RestoreState(date, in, 0, "absent", 0));
  EXPECT_EQ(date, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
  QStringList list{"x"};
  EXPECT_FALSE(RestoreState(list, in, 0, "absent", 0));
  EXPECT_EQ(list, QStringList{"x"});
  QRect r(1, 1, 1, 1);
  EXPECT_FALSE(RestoreState(r, in, 0, "absent", 0));
  EXPECT_TRUE(r.isNull());
  // isNull() alone would accept a zero-sized rectangle at any position, so the corners are checked
  // as well.
  EXPECT_EQ(r, QRect(QPoint(0, 0), QPoint(-1, -1)));
  QSize size(1, 1);
  EXPECT_FALSE(RestoreState_QSize(size, in, 0, "absent", 0));
  EXPECT_EQ(size, QSize(-1, -1));
  QPoint p(1, 1);
  EXPECT_FALSE(RestoreState_QPoint(p, in, 0, "absent", 0));
  EXPECT_EQ(p, QPoint(0, 0));
  TSerializedData data;
  data.m_version = 77;
  EXPECT_FALSE(RestoreState(data, in, 0, "absent", 0));
  EXPECT_EQ(data.m_version, 77);
  EXPECT_TRUE(RestoreQStringList(in, "none", 0).isEmpty());
  EXPECT_TRUE(RestoreMapStringStringList(in, "none", 1).isEmpty());
  EXPECT_TRUE(RestoreRelativeFileName(in, TFileName(), "absent", 0).IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BinaryAndXml, TaggedValueModesTest, testing::Values(ETaggedMode, EXmlMode));

// Reads the raw keys instead of using the restore helpers, so a change made to writer and reader
// together still fails here. The second half feeds the readers groups with only one field present.
TEST(TaggedValuePersistenceTest, StoredLayouts)
{
  TRoundTrip trip(ETaggedMode);
  TTaggedOutputStream& out = trip.Out();
  WriteState(QStringList{"a", "b"}, out, 0, "lst", 0);
  WriteMapStringStringList(QMap<QString, QString>{{"b", "2"}, {"a", "1"}}, out, "map", 0);
  WriteState(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)), out, 0, "dat", 0);
  // MoveDown changes the current group, so it is saved and put back after each hand-written group;
  // otherwise "sd" would be nested inside "rc".
  int saved = out.m_currentGroup;
  out.MoveDown("rc");
  out.SetValue(5, "L");
  out.m_currentGroup = saved;
  out.MoveDown("sd");
  out.SetValue(4, "Ver");
  out.m_currentGroup = saved;

  TTaggedInputStream& in = trip.In();
  ASSERT_TRUE(in.MoveDown("lst"));
  EXPECT_EQ(in.GetValue(0, "num"), 2);
  EXPECT_EQ(in.GetValue(QString(), "s"), QString("a"));
  EXPECT_EQ(in.GetValue(QString(), "s", 1), QString("b"));
  // Back to the root, since "map" is a sibling of "lst" and not a child of it.
  in.m_currentGroup = in.m_rootGroup;
  ASSERT_TRUE(in.MoveDown("map"));
  // Keys and values are parallel items joined by index. The map was filled with "b" first, but
  // QMap iterates in key order, so index 0 is "a" and index 1 pairs "b" with "2".
  EXPECT_EQ(in.GetValue(QString(), "k"), QString("a"));
  EXPECT_EQ(in.GetValue(QString(), "k", 1), QString("b"));
  EXPECT_EQ(in.GetValue(QString(), "s", 1), QString("2"));
  in.m_currentGroup = in.m_rootGroup;
  // QDataStream's form of a local date-time: 8 bytes for the day, 4 for the time and 1 for the
  // time spec make 13.
  EXPECT_EQ(in.GetBinarySize("dat"), 13);

  QRect r;
  EXPECT_TRUE(RestoreState(r, in, 0, "rc", 0));
  // Edges are stored, not width and height. Only "L" was written, so left is 5 while top, right
  // and bottom fall back to 0, -1 and -1, and the restore still reports success.
  EXPECT_EQ(r, QRect(QPoint(5, 0), QPoint(-1, -1)));
  TSerializedData data;
  data.m_bytes = "old";
  data.m_ownVersion = 6;
  // False does not mean the target is untouched: the version found is already stored, the bytes
  // are cleared, and only m_ownVersion keeps its earlier value.
  EXPECT_FALSE(RestoreState(data, in, 0, "sd", 0));
  EXPECT_EQ(data.m_version, 4);
  EXPECT_EQ(data.m_ownVersion, 6);
  EXPECT_TRUE(data.m_bytes.isEmpty());
}

TEST(TaggedValuePersistenceTest, OlderListFormIsPreferred)
{
  TRoundTrip trip(ETaggedMode);
  TTaggedOutputStream& out = trip.Out();
  WriteState(QStringList{"new"}, out, 0, "lst", 0);
  int saved = out.m_currentGroup;
  out.MoveDown("old");
  // The older form holds its count under "Siz" and its items under "E", where the current one uses
  // "num" and "s".
  out.SetValue(2, "Siz");
  out.SetValue(QString("o1"), "E");
  out.SetValue(QString("o2"), "E", 1);
  out.m_currentGroup = saved;

  QStringList list;
  // Both forms are present and the one under the second tag wins. The next call names a missing
  // second tag and so falls back to "lst".
  EXPECT_TRUE(RestoreStateTV(list, trip.In(), "lst", "old", 0));
  EXPECT_EQ(list, (QStringList{"o1", "o2"}));
  EXPECT_TRUE(RestoreStateTV(list, trip.In(), "lst", "absent", 0));
  EXPECT_EQ(list, QStringList{"new"});
  TVector<QString> vector;
  vector.Append("keep");
  // Unlike the QStringList readers, this one appends: "keep" stays at index 0 and the two stored
  // items follow, giving 3.
  EXPECT_TRUE(vector.RestoreState(trip.In(), 0, "old", 0));
  ASSERT_EQ(vector.GetCount(), 3);
  EXPECT_EQ(vector[2], QString("o2"));
}

// A stored count is not trusted: reading stops where the items end.
TEST(TaggedValuePersistenceTest, DamagedCountsCostNothing)
{
  TRoundTrip trip(ETaggedMode);
  TTaggedOutputStream& out = trip.Out();
  int saved = out.m_currentGroup;
  out.MoveDown("lst");
  // The largest 32-bit int as count, with a single item behind it: the reader returns that one
  // item and still reports success.
  out.SetValue(2147483647, "num");
  out.SetValue(QString("a"), "s");
  out.m_currentGroup = saved;
  out.MoveDown("cnt");
  out.SetValue(2147483647, "cnt");
  out.m_currentGroup = saved;

  QStringList list;
  EXPECT_TRUE(RestoreState(list, trip.In(), 0, "lst", 0));
  EXPECT_EQ(list, QStringList{"a"});
  EXPECT_TRUE(RestoreMapStringStringList(trip.In(), "cnt", 0).isEmpty());
}

// Untagged streams have no item to miss: a damaged count used to drive the loops to its end,
// appending two billion empty texts (found by fuzzing).
TEST(TaggedValuePersistenceTest, DamagedCountsInUntaggedStreamsStopAtTheEnd)
{
  TRoundTrip trip(EUntaggedMode);
  TTaggedOutputStream& out = trip.Out();
  // Four pairs of count and text give the four reads below something to consume, as they share one
  // reader. That makes eight stored values, which is the upper bound checked on each result.
  for (int i = 0; i < 4; ++i)
  {
    out.SetValue(2147483647, "num");
    out.SetValue(QString("a"), "s");
  }
  QStringList list;
  RestoreState(list, trip.In(), 0, "lst", 0);
  EXPECT_LE(list.size(), 8);
  EXPECT_LE(RestoreQStringList(trip.In(), "cnt", 0).size(), 8);
  EXPECT_LE(RestoreMapStringStringList(trip.In(), "cnt", 0).size(), 8);
  TVector<QString> vector;
  vector.RestoreState(trip.In(), 0, "tv", 0);
  EXPECT_LE(vector.GetCount(), 8);
}

// Stored bytes never choose what gets built: only the plain value types are read back.
TEST(TaggedValuePersistenceTest, VariantsOfOtherTypesAreNotBuilt)
{
  // Built by hand in the layout QDataStream uses for a variant of a user type: type id, null flag,
  // then type name.
  QByteArray userType;
  {
    QDataStream s(&userType, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_6);
    s << quint32(QMetaType::User) << qint8(0) << QByteArray("QObject*");
  }
  struct Case
  {
    char const* what;
    QByteArray bytes;
    bool valid;
  };
  // The last case keeps 9 bytes: 4 of type id, 1 of null flag and 4 of text length. The length
  // announces 18 bytes of UTF-16, but none follow.
  Case const cases[] = {
      {"int", StreamOf(QVariant(7)), true},
      {"text", StreamOf(QVariant(QString("t"))), true},
      {"date", StreamOf(QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4)))), true},
      {"list of variants", StreamOf(QVariant(QVariantList{QVariant(1)})), false},
      {"map of variants", StreamOf(QVariant(QVariantMap{{"k", QVariant(1)}})), false},
      {"user type", userType, false},
      {"unknown type id", QByteArray("\x00\x00\x7f\xff\x00", 5), false},
      {"cut short", StreamOf(QVariant(QString("long text"))).left(9), false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TRoundTrip trip(ETaggedMode);
    // The bytes are stored directly, bypassing the variant writer, so that forms it might not
    // produce reach the reader.
    trip.Out().SetBinary(c.bytes.constData(), c.bytes.size(), "var");
    QVariant v(99);
    // A rejected variant still returns true; only isValid() shows the rejection. Starting from 99
    // proves that the old value is dropped.
    EXPECT_TRUE(RestoreState_QVariant(v, trip.In(), 0, "var", 0));
    EXPECT_EQ(v.isValid(), c.valid);
  }
}

TEST(TaggedValuePersistenceTest, MovedFilesAreFoundUnderTheBase)
{
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("old/media"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("new/media"));
  // a.wav exists under both bases and b.wav only under the old one, which separates the relocated
  // case from the fallback. Empty files are enough, as only paths are compared.
  for (char const* path : {"old/media/a.wav", "new/media/a.wav", "old/media/b.wav"})
  {
    QFile f(dir.filePath(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TFileName const oldBase(dir.filePath("old"));
  TFileName const newBase(dir.filePath("new"));
  TFileName const a(dir.filePath("old/media/a.wav"));
  TFileName const b(dir.filePath("old/media/b.wav"));

  TRoundTrip trip(ETaggedMode);
  WriteRelativeFileName(trip.Out(), a, oldBase, "one", 0);
  TFileNameList list;
  list.Append(new TFileName(a));
  list.Append(new TFileName(b));
  WriteRelativeFileNames(trip.Out(), list, oldBase, "many", 0);

  TTaggedInputStream& in = trip.In();
  EXPECT_EQ(RestoreRelativeFileName(in, newBase, "one", 0).qString(), dir.filePath("new/media/a.wav"));
  // With an empty base there is nowhere to relocate to, so the path comes back as it was written.
  EXPECT_EQ(RestoreRelativeFileName(in, TFileName(), "one", 0).qString(), a.qString());
  TFileNameList found;
  found.Append(new TFileName(u"/stale"));
  RestoreRelativeFileNames(in, found, newBase, "many", 0);
  ASSERT_EQ(found.GetCount(), 2);
  EXPECT_EQ(found[0]->qString(), dir.filePath("new/media/a.wav"));
  // No b.wav exists under the new base, so the original full path is returned instead of a path to
  // a missing file.
  EXPECT_EQ(found[1]->qString(), b.qString());
  // A missing tag empties the list, so the two entries from the previous call do not survive.
  RestoreRelativeFileNames(in, found, newBase, "absent", 0);
  EXPECT_EQ(found.GetCount(), 0);
}

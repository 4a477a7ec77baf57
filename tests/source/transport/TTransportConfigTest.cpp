// The transport configuration as a preset: factory values, both stream forms (the XML judged by
// xmllint), the order it writes its tags in, the comparison rules and what a partial group keeps.
#include "source/transport/TransportPlaySettings.h"
#include "support/PresetStreams.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace
{
// Gives the callback an open stream and takes the bytes once it has returned. Opening and closing
// a group is left to the callback, so any TScopedGroup in it has ended by the time GetAsByteArray
// runs.
QByteArray Write(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "Transport", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

// Serves as the counterpart to the factory values: a field that is lost or reset on the way shows
// up in a comparison. 512, 4 and 3 for anchorKind, rangeKind and loopCount are values the reader
// accepts, so they survive a round trip. aupFlag and aurFlag are not touched, because setting them
// on both sides takes ancValue and rangeKind out of IsDifferent.
TTransportConfig Changed()
{
  TTransportConfig c;
  c.ancValue = 7;
  c.anchorKind = 512;
  c.rangeKind = 4;
  c.priValue = 3;
  c.triValue = 4;
  c.loopCount = 3;
  c.timeUnit = 2;
  c.preFlag = c.posFlag = c.wrapAnchors = c.returnAfterPlay = c.skipFlag = c.jogFlag = c.loop = true;
  c.returnAfterRange = false;
  c.areFlag = c.ausFlag = c.restoreOnStop = true;
  c.presetFlags[0] = c.presetFlags[5] = false;
  c.actionOnSelection = 4;
  c.SetTitle("Loop Region");
  return c;
}
} // namespace

TEST(TTransportConfigTest, FactoryValues)
{
  TTransportConfig const c;
  EXPECT_EQ(c.GetKind(), QByteArray("Transport"));
  EXPECT_EQ(c.GetFolder(), QStringLiteral("Presets/Transport"));
  EXPECT_TRUE(c.returnAfterRange);
  EXPECT_EQ(c.priValue, 1);
  EXPECT_EQ(c.triValue, 1);
  EXPECT_EQ(c.timeUnit, -1);
  for (bool flag : c.presetFlags)
    EXPECT_TRUE(flag);
  EXPECT_EQ(c.anchorKind, 0);
  EXPECT_EQ(c.rangeKind, 0);
  EXPECT_EQ(c.loopCount, 0);
  EXPECT_EQ(c.actionOnSelection, 0);
  EXPECT_FALSE(c.loop || c.wrapAnchors || c.returnAfterPlay || c.skipFlag || c.restoreOnStop);

  // Starting from changed values proves that the reset writes the fields back; a fresh object
  // would pass even if it did nothing.
  TTransportConfig reset = Changed();
  EXPECT_TRUE(reset.ResetToDefaults());
  EXPECT_TRUE(reset == c);
  // CreateDefault and Clone hand over a raw pointer that the caller must delete, here through the
  // TAbstractPreset base. Compare answers 0 for equal presets, so 0 is the good result in these
  // checks.
  std::unique_ptr<TAbstractPreset> const made(c.CreateDefault());
  EXPECT_EQ(made->Compare(c), 0);
  std::unique_ptr<TAbstractPreset> const copy(Changed().Clone());
  EXPECT_EQ(copy->Compare(Changed()), 0);
  EXPECT_NE(copy->Compare(c), 0);
}

// The parameter is the stream form, so a test written once runs for the tagged and for the XML
// form.
class TTransportConfigForms : public testing::TestWithParam<EStreamMode>
{
};

TEST_P(TTransportConfigForms, EveryFieldComesBack)
{
  TTransportConfig const written = Changed();
  QByteArray const bytes =
      Write(GetParam(), [&](TTaggedOutputStream& out) { written.WriteState(out, 0, "cfg", 0); });
  if (GetParam() == EXmlMode)
  {
    // XmlLintVerdict reports a problem as text, so an empty verdict is the passing result. The
    // tagged form is not XML and skips this step.
    EXPECT_EQ(XmlLintVerdict(bytes), QString());
  }
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTransportConfig read;
  // An assertion rather than an expectation, since the comparisons below say nothing about a
  // configuration that was never restored.
  ASSERT_TRUE(read.RestoreState(in, 0, "cfg", 0));
  EXPECT_TRUE(read == written);
  // Checked apart from operator==, so a comparison that passed over one of these could not hide
  // its loss.
  EXPECT_EQ(read.ancValue, 7);
  EXPECT_EQ(read.GetTitle(), QStringLiteral("Loop Region"));
  // A stream without the group changes nothing.
  TTransportConfig untouched = written;
  // The lookup runs on the same stream after "cfg" has been read. Because the object starts from
  // the changed values, falling back to factory values on failure would be noticed too.
  EXPECT_FALSE(untouched.RestoreState(in, 0, "other", 0));
  EXPECT_TRUE(untouched == written);
}

TEST_P(TTransportConfigForms, MissingTagsKeepTheirValues)
{
  QByteArray const bytes = Write(GetParam(),
                                 [](TTaggedOutputStream& out)
                                 {
                                   // The group closes when the lambda returns, which is before
                                   // Write takes the bytes.
                                   TTaggedOutputStream::TScopedGroup const group(out, "cfg");
                                   out.SetValue(16, "nan");
                                   out.SetValue(9, "tu"); // outside its list: the factory value
                                 });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTransportConfig read = Changed();
  // The object starts as Changed(), which separates two cases. A tag that is absent keeps the old
  // value, so rangeKind stays 4 and loopCount stays 3. A tag that is present with an illegal value
  // does not: timeUnit goes from 2 to -1, not back to 2. The legal 16 replaces the anchorKind of
  // 512.
  ASSERT_TRUE(read.RestoreState(in, "cfg"));
  EXPECT_EQ(read.anchorKind, 16);
  EXPECT_EQ(read.timeUnit, -1);
  EXPECT_EQ(read.rangeKind, 4);
  EXPECT_EQ(read.loopCount, 3);
  EXPECT_FALSE(read.presetFlags[0]);
  EXPECT_TRUE(read.restoreOnStop);
}

INSTANTIATE_TEST_SUITE_P(Forms, TTransportConfigForms, testing::Values(ETaggedMode, EXmlMode));

TEST(TTransportConfigTest, WritesItsTagsInOrder)
{
  // The configuration is a factory one, so the tags have to appear even when their values are the
  // defaults.
  QByteArray const xml =
      Write(EXmlMode, [](TTaggedOutputStream& out) { TTransportConfig().WriteState(out, 0, "cfg", 0); });
  QStringList const expected = {"bas", "anc", "nan", "ran", "wra", "aup", "aur", "mcb", "mbl", "ski",
                                "jog", "loo", "pri", "tri", "pre", "pos", "nlo", "tu",  "apl", "ros",
                                "are", "aus", "p1",  "p2",  "p3",  "p4",  "p5",  "p6"};
  QString const text = QString::fromUtf8(xml);
  int at = text.indexOf(QStringLiteral("<cfg"));
  ASSERT_GE(at, 0) << text.toStdString();
  for (QString const& tag : expected)
  {
    // The character after the name makes the match exact, so a longer tag that merely begins with
    // the same letters is not taken. Searching from at + 1 makes the order count: a tag that is
    // missing after this point, or that stands earlier in the text, gives -1 and fails the
    // assertion below.
    int const next = text.indexOf(QRegularExpression(QStringLiteral("<%1[ >/]").arg(tag)), at + 1);
    ASSERT_GT(next, at) << tag.toStdString() << "\n" << text.toStdString();
    at = next;
  }
}

TEST(TTransportConfigTest, ComparisonRules)
{
  struct TCase
  {
    char const* what;
    std::function<void(TTransportConfig&)> change;
    bool different;
  };
  // The change goes to one of two factory configurations, and the other stays as it is. Setting
  // aupFlag on one side alone therefore still gives a difference. The tags p1 to p6 count from one
  // and presetFlags from zero, so p4 is presetFlags[3].
  TCase const cases[] = {
      {"anc", [](TTransportConfig& c) { c.ancValue = 5; }, true},
      {"anc under aup", [](TTransportConfig& c) { c.ancValue = 5, c.aupFlag = true; }, true},
      {"ran", [](TTransportConfig& c) { c.rangeKind = 2; }, true},
      {"tu", [](TTransportConfig& c) { c.timeUnit = 3; }, true},
      {"p4", [](TTransportConfig& c) { c.presetFlags[3] = false; }, true},
      {"apl", [](TTransportConfig& c) { c.actionOnSelection = 1; }, true},
      {"ros", [](TTransportConfig& c) { c.restoreOnStop = true; }, true},
      {"title", [](TTransportConfig& c) { c.SetTitle("Other"); }, false},
  };
  for (TCase const& c : cases)
  {
    TTransportConfig a;
    TTransportConfig b;
    c.change(b);
    EXPECT_EQ(a.IsDifferent(b), c.different) << c.what;
  }
  // With the flag on both sides the value no longer counts.
  TTransportConfig a;
  TTransportConfig b;
  // aurFlag takes rangeKind out of the comparison and aupFlag does the same for ancValue, in both
  // cases when the two sides have it set.
  a.aurFlag = b.aurFlag = true;
  b.rangeKind = 8;
  EXPECT_FALSE(a.IsDifferent(b));
  a.aupFlag = b.aupFlag = true;
  b.ancValue = 3;
  EXPECT_FALSE(a.IsDifferent(b));
  // With aurFlag set on b alone, the rangeKind of 0 against 8 counts again, while aupFlag still
  // covers ancValue.
  a.aurFlag = false;
  EXPECT_TRUE(a.IsDifferent(b));
}

// The presets delivered with the program are files of the factory folder that read back as what the
// code makes of their names; VARNELO_WRITE_FACTORY_TEMPLATES writes them anew.
TEST(TTransportConfigTest, FactoryPresetsReadBackAsTheirNamesSay)
{
  // The variable counts as soon as it is set, even to an empty value.
  bool const rewrite = qEnvironmentVariableIsSet("VARNELO_WRITE_FACTORY_TEMPLATES");
  struct TCase
  {
    char const* name;
    int32_t rangeKind;
    bool loop;
    bool skip;
  };
  TCase const cases[] = {
      {"Standard", 0, false, false},
      {"Skip Selection", 0, false, true},
      {"Loop Selection", 2, true, false},
      {"Play Selection Range", 2, false, false},
  };
  InstallFactoryFolder();
  // The folder holds these presets and no other.
  QDir const folder =
      QFileInfo(
          TTransportConfig().AbsoluteFileNameFromRelative(QStringLiteral("%factory%/Standard.dat")).qString())
          .absoluteDir();
  QStringList names;
  for (TCase const& test : cases)
    names.append(QString::fromUtf8(test.name) + ".dat");
  // The listing comes back sorted by name, while the cases above are in another order: Loop, Play,
  // Skip and Standard is the sorted one.
  names.sort();
  // An expectation, so that a rewriting run carries on and saves the presets even when the folder
  // does not match yet.
  EXPECT_EQ(folder.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name), names);
  for (TCase const& test : cases)
  {
    SCOPED_TRACE(test.name);
    TTransportConfig made;
    made.rangeKind = test.rangeKind;
    made.loop = test.loop;
    made.skipFlag = test.skip;
    made.SetTitle(QString::fromUtf8(test.name));
    if (rewrite)
    {
      ASSERT_TRUE(
          made.Save(made.AbsoluteFileNameFromRelative(QStringLiteral("%factory%/") + test.name + ".dat")));
    }
    // As the commands name them.
    TTransportConfig loaded = Changed();
    // loaded starts as Changed(), so a field the file fails to set keeps a foreign value. A
    // loopCount of 3, for example, would survive and make the last comparison fail.
    ASSERT_TRUE(
        loaded.LoadFromRawRelativeFileName(QStringLiteral("%factory%/") + test.name + ".dat", 0, false));
    EXPECT_EQ(loaded.Compare(made), 0);
    EXPECT_EQ(loaded.GetTitle(), QString::fromUtf8(test.name));
    EXPECT_EQ(loaded.rangeKind, test.rangeKind);
    EXPECT_EQ(loaded.loop, test.loop);
    EXPECT_EQ(loaded.skipFlag, test.skip);
    // Everything else is the factory's.
    TTransportConfig expected;
    // No title is set here, which is fine because IsDifferent does not look at titles.
    expected.rangeKind = test.rangeKind;
    expected.loop = test.loop;
    expected.skipFlag = test.skip;
    EXPECT_FALSE(loaded.IsDifferent(expected));
  }
}

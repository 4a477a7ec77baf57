// Naming schemes: the stored form, what a missing group keeps or empties, the comparison, and the
// three schemes delivered with the program.
#include "source/variables/NamingScheme.h"
#include "platform/ambrel/TAppSettings.h"
#include "support/PresetStreams.h"

#include <gtest/gtest.h>

namespace
{
// ASSERT_EQ returns from this helper only, so a wrong token count spares at(0) an index out of
// range while the calling test still runs on.
void ExpectDefault(TNamingSchemeConfig const& scheme)
{
  ASSERT_EQ(1, scheme.m_tokens.size());
  // The default holds one token of type 3 with no text and extension 0.
  EXPECT_EQ((TNamingToken{3, QString(), 0}), scheme.m_tokens.at(0));
  EXPECT_EQ(1, scheme.m_counterStart);
  EXPECT_EQ(QStringLiteral("-"), scheme.m_separator);
  EXPECT_EQ(0, scheme.m_digits);
  EXPECT_TRUE(scheme.m_flag);
}

// Reads the tagged form only, so XML bytes do not belong here. "tok" is opened while "Preset" is
// still in scope, which makes it a lookup inside that group and not at the top of the stream.
bool HasTokGroup(QByteArray const& bytes)
{
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup preset(in, "Preset", 0);
  TTaggedInputStream::TScopedGroup tok(in, "tok", 0);
  return preset.Exists() && tok.Exists();
}
} // namespace

TEST(NamingScheme, DefaultRoundTripInBothForms)
{
  TNamingSchemeConfig const scheme;
  ExpectDefault(scheme);
  EXPECT_EQ(QStringLiteral("Unchanged Name"), TNamingSchemeConfig::NameOfDefaultSettings());
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    // A new config already equals the default, so its tokens and separator are spoilt first;
    // otherwise a reader that did nothing would pass. Counter, digits and flag get values other
    // than the defaults in the next test.
    TNamingSchemeConfig back;
    back.m_tokens.clear();
    back.m_separator = QStringLiteral("_");
    ASSERT_TRUE(ReadPreset(back, mode, WritePreset(scheme, mode)));
    ExpectDefault(back);
    EXPECT_FALSE(back.IsDifferent(scheme));
  }
}

TEST(NamingScheme, NoTokensWriteNoGroupAndReadBackEmpty)
{
  // Each of the five fields differs from its default (one token, "-", 1, 0, true), so nothing
  // expected of the copy below can stem from its constructor.
  TNamingSchemeConfig scheme;
  scheme.m_tokens.clear();
  scheme.m_separator = QStringLiteral(" ");
  scheme.m_counterStart = 7;
  scheme.m_digits = 3;
  scheme.m_flag = false;
  QByteArray const bytes = WritePreset(scheme, ETaggedMode);
  EXPECT_FALSE(HasTokGroup(bytes));
  // The counter-check: a scheme with one token does write the group, so the false above is not
  // just a helper that finds nothing.
  EXPECT_TRUE(HasTokGroup(WritePreset(TNamingSchemeConfig(), ETaggedMode)));
  TNamingSchemeConfig back;
  ASSERT_TRUE(ReadPreset(back, ETaggedMode, bytes));
  EXPECT_TRUE(back.m_tokens.isEmpty());
  EXPECT_EQ(7, back.m_counterStart);
  EXPECT_EQ(QStringLiteral(" "), back.m_separator);
  EXPECT_EQ(3, back.m_digits);
  EXPECT_FALSE(back.m_flag);
}

TEST(NamingScheme, AGroupWithoutSeparatorKeepsItsOwnAndAMissingGroupChangesNothing)
{
  // Written by hand, because a saved scheme would also carry its separator; this group holds
  // nothing but the counter.
  TTaggedOutputStream out(ETaggedMode, "Preset", EAutoDeleteItems);
  {
    // The inner block closes the group before the bytes are taken from the stream.
    TTaggedOutputStream::TScopedGroup group(out, "Preset", 0);
    out.SetValue(5, "cnt");
  }
  TNamingSchemeConfig scheme;
  scheme.m_separator = QStringLiteral("+");
  ASSERT_TRUE(ReadPreset(scheme, ETaggedMode, out.GetAsByteArray()));
  // Three outcomes of one read: the absent separator keeps "+", the stored counter replaces 1 with
  // 5, and the absent "tok" group empties the token list, although the constructor had put one
  // token there.
  EXPECT_EQ(QStringLiteral("+"), scheme.m_separator);
  EXPECT_EQ(5, scheme.m_counterStart);
  EXPECT_TRUE(scheme.m_tokens.isEmpty());

  TNamingSchemeConfig untouched;
  // The bytes hold "Preset" but are searched for "Other": the read reports failure and leaves even
  // the tokens alone, unlike a group that is found without "tok".
  EXPECT_FALSE(ReadPreset(untouched, ETaggedMode, out.GetAsByteArray(), "Other"));
  ExpectDefault(untouched);
}

TEST(NamingScheme, DifferencesThatCount)
{
  TNamingSchemeConfig base;
  // The base now has two tokens, the default one at index 0 and this one at index 1, which is the
  // one the token cases below alter or remove.
  base.m_tokens.append(TNamingToken{0, QStringLiteral("@Date12@"), 0});
  struct TCase
  {
    char const* what;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    void (*change)(TNamingSchemeConfig&);
  } const cases[] = {
      {"text case", [](TNamingSchemeConfig& s) { s.m_tokens[1].m_text = QStringLiteral("@date12@"); }},
      {"type", [](TNamingSchemeConfig& s) { s.m_tokens[1].m_type = 2; }},
      {"extension", [](TNamingSchemeConfig& s) { s.m_tokens[1].m_extension = 1; }},
      {"one token less", [](TNamingSchemeConfig& s) { s.m_tokens.removeLast(); }},
      {"flag", [](TNamingSchemeConfig& s) { s.m_flag = false; }},
      {"separator case", [](TNamingSchemeConfig& s) { s.m_separator = QStringLiteral("x"); }},
      {"counter", [](TNamingSchemeConfig& s) { s.m_counterStart = 0; }},
      {"digits", [](TNamingSchemeConfig& s) { s.m_digits = 2; }},
  };
  for (TCase const& c : cases)
  {
    // A fresh copy for each case keeps one change from hiding the lack of another. It must first
    // compare equal, and after the change the difference must show from both sides.
    TNamingSchemeConfig changed(base);
    EXPECT_FALSE(changed.IsDifferent(base)) << c.what;
    c.change(changed);
    EXPECT_TRUE(changed.IsDifferent(base)) << c.what;
    EXPECT_TRUE(base.IsDifferent(changed)) << c.what;
  }
  TNamingSchemeConfig reset(base);
  // Resetting has to drop the appended token too, going from two tokens back to one.
  EXPECT_TRUE(reset.ResetToDefaults());
  ExpectDefault(reset);
  // The caller owns the clone, hence the unique_ptr. Compare gives 0 for equal presets.
  std::unique_ptr<TAbstractPreset> clone(base.Clone());
  EXPECT_EQ(0, clone->Compare(base));
}

TEST(NamingScheme, AHugeTokenCountReadsOnlyTheTokensThatExist)
{
  TTaggedOutputStream out(ETaggedMode, "Preset", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(out, "Preset", 0);
    TTaggedOutputStream::TScopedGroup tok(out, "tok", 0);
    // The count claims the largest 32-bit int while a single "itm" follows, so the reader must
    // stop at the first missing item and not trust the number.
    out.SetValue(2147483647, "cnt");
    TTaggedOutputStream::TScopedGroup item(out, "itm", 0);
    out.SetValue(2, "typ");
  }
  TNamingSchemeConfig scheme;
  ASSERT_TRUE(ReadPreset(scheme, ETaggedMode, out.GetAsByteArray()));
  ASSERT_EQ(1, scheme.m_tokens.size());
  // The item stored only its type; text and extension come back as empty and 0.
  EXPECT_EQ((TNamingToken{2, QString(), 0}), scheme.m_tokens.at(0));
}

// Rewrites the delivered schemes: VARNELO_WRITE_FACTORY_TEMPLATES=1 and this test alone.
TEST(NamingScheme, FactorySchemesLoad)
{
  bool const rewrite = qEnvironmentVariableIsSet("VARNELO_WRITE_FACTORY_TEMPLATES");
  struct TCase
  {
    char const* file;
    char const* title;
    TNamingToken first;
    TNamingToken second;
    bool flag;
  } const cases[] = {
      {"Date Stamp", "Date Stamp", {3, QString(), 0}, {0, QStringLiteral("@Date12@"), 0}, false},
      {"ISRC Suffix", "isrc", {3, QString(), 0}, {0, QStringLiteral("@ISRC@"), 0}, true},
      {"Numeric Prefix", "Untitled", {2, QString(), 0}, {3, QString(), 0}, true},
  };
  InstallFactoryFolder();
  for (TCase const& c : cases)
  {
    TFileName const file(TNamingSchemeConfig().GetFactoryFolder(),
                         QString::fromUtf8(c.file) + QStringLiteral(".dat"));
    if (rewrite)
    {
      // Counter, separator and digits stay at the constructor's values, which are the ones checked
      // after loading.
      TNamingSchemeConfig made;
      made.m_tokens = {c.first, c.second};
      made.m_flag = c.flag;
      made.SetTitle(QString::fromUtf8(c.title));
      // Saving comes before loading, so a rewriting run also checks what it has just written. A
      // failed save ends the test, and the schemes after it are not written.
      ASSERT_TRUE(made.Save(file));
    }
    TNamingSchemeConfig scheme;
    ASSERT_TRUE(scheme.Load(file, false, 0, false)) << c.file;
    ASSERT_EQ(2, scheme.m_tokens.size()) << c.file;
    EXPECT_EQ(c.first, scheme.m_tokens.at(0)) << c.file;
    EXPECT_EQ(c.second, scheme.m_tokens.at(1)) << c.file;
    EXPECT_EQ(1, scheme.m_counterStart);
    EXPECT_EQ(QStringLiteral("-"), scheme.m_separator);
    EXPECT_EQ(0, scheme.m_digits);
    EXPECT_EQ(c.flag, scheme.m_flag) << c.file;
    // The title is stored in the scheme and need not match the file name: "ISRC Suffix.dat"
    // answers "isrc".
    EXPECT_EQ(QString::fromUtf8(c.title), scheme.ComputeTitle()) << c.file;
  }
}

/*
 * Checks how volume names are coded into brace groups, decoded again, and how whole file names are
 * rewritten relative to a volume or base. The tests are tables of inputs and expected results; W
 * and Utf8 convert between the plain literals and the 16-bit strings. SCOPED_TRACE names the
 * failing row.
 */
#include "core/files/VolumeNameCoding.h"

#include "core/files/TFileName.h"
#include "core/text/TStringPattern.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Utf8(TString<char16_t> const& text)
{
  return text.qString().toStdString();
}

TString<char16_t> W(char const* text)
{
  return TString<char16_t>(text);
}
} // namespace

TEST(VolumeNameCodingTest, EncodesPlainVolumesAndShares)
{
  // Two leading slashes mark a network share and give two groups; deeper folders are dropped.
  // Other names give one group. Outer slashes and blanks go, but the colon of "C:" stays inside
  // the braces.
  struct TCase
  {
    char const* volume;
    char const* coded;
  } const cases[] = {
      {"Users", "{Users}"},
      {"Users//", "{Users}"},
      {"//server/share/", "{server}{share}"},
      {"//srv/share/more/deeper", "{srv}{share}"},
      {" srv / share ", "{srv}{share}"},
      {"/Users", "{Users}"},
      {"C:", "{C:}"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(Utf8(EncodeVolumeName(W(c.volume))), c.coded);
  }
}

TEST(VolumeNameCodingTest, DecodesOnlyLeadingBraceGroups)
{
  // One leading group becomes a name with a colon, two adjacent ones a share, and what follows is
  // dropped: "{a}x{b}" gives "a:" as the 'x' parts the groups. An empty group, or one holding a
  // slash or brace, is no group, and the text comes back unchanged.
  struct TCase
  {
    char const* coded;
    char const* volume;
  } const cases[] = {
      {"{C}", "C:"},
      {"{server}{share}", "//server/share"},
      {"{server}{share}/dir/f.wav", "//server/share"},
      {"{a}x{b}", "a:"},
      {"{a/b}", "{a/b}"},
      {"{a\\b}", "{a\\b}"},
      {"{}", "{}"},
      {"{{a}}", "{{a}}"},
      {"x{a}", "x{a}"},
      {"plain", "plain"},
      {"", ""},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.coded);
    EXPECT_EQ(Utf8(DecodeVolumeName(W(c.coded))), c.volume);
  }
}

TEST(VolumeNameCodingTest, DecodeFileNameReplacesTheCodedVolumeInPlace)
{
  // Unlike DecodeVolumeName, this keeps the rest of the name: "{C}x{D}/f" becomes "C:x{D}/f".
  struct TCase
  {
    char const* coded;
    char const* decoded;
  } const cases[] = {
      {"{server}{share}/dir/f.wav", "//server/share/dir/f.wav"},
      {"{C}/dir/f.wav", "C:/dir/f.wav"},
      {"{C}{D}", "//C/D"},
      {"{C}x{D}/f", "C:x{D}/f"},
      {"{a/b}/f.wav", "{a/b}/f.wav"},
      {"/dir/{C}/f.wav", "/dir/{C}/f.wav"},
      {"", ""},
  };
  // One pattern object serves all rows, so a match left from one row must not affect the next.
  TStringPattern<char16_t> pattern(kVolumeGroupPattern, true);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.coded);
    // A null pattern and a given one must agree. The cast gives both list entries one type,
    // without which the braced list would not compile.
    for (TStringPattern<char16_t>* given : {static_cast<TStringPattern<char16_t>*>(nullptr), &pattern})
    {
      TFileName name(W(c.coded));
      name.m_value = 4;
      DecodeFileName(name, given);
      EXPECT_EQ(Utf8(name), c.decoded);
      EXPECT_EQ(name.m_value, 4);
    }
  }
}

TEST(FileNameTransformTest, RewritesIntoEachForm)
{
  struct TCase
  {
    char const* what;
    char const* name;
    int mode;
    char const* base;
    char const* prefix;
    bool keepDot;
    char const* result;
    // Tells whether m_value survives the rewrite as 3 or is reset to 0.
    bool keepsValue;
  } const cases[] = {
      {"title", "/Users/me/a.wav", EPathTitle, "", "", false, "a.wav", false},
      {"without volume", "/Users/me/a.wav", EPathWithoutVolume, "", "", false, "me/a.wav", true},
      {"without volume, drive only", "/Users", EPathWithoutVolume, "", "", false, "", true},
      {"without volume, network", "smb:/srv/share/a.wav", EPathWithoutVolume, "", "", false, "share/a.wav",
       true},
      {"coded volume", "/Users/me/a.wav", EPathCodedVolume, "", "", false, "{Users}/me/a.wav", true},
      {"folder of base", "/Users/me/audio/a.wav", EPathRelativeToBaseFolder, "/Users/me/doc.mon", "", false,
       "audio/a.wav", false},
      {"folder of base, prefix", "/Users/me/audio/a.wav", EPathRelativeToBaseFolder, "/Users/me/doc.mon",
       "$DOC", false, "$DOC/audio/a.wav", false},
      {"base, upward", "/Users/x/a.wav", EPathRelativeToBase, "/Users/me", "", false, "../x/a.wav", false},
      {"base itself", "/Users/me", EPathRelativeToBase, "/Users/me", "", false, "", false},
      {"base itself, dot", "/Users/me", EPathRelativeToBase, "/Users/me/", "", true, ".", false},
      {"base itself, prefix", "/Users/me", EPathRelativeToBase, "/Users/me", "P", false, "P/", false},
      {"base itself, prefix and dot", "/Users/me", EPathRelativeToBase, "/Users/me", "P", true, "P/.", false},
      // No relative form on another drive: the whole name, which takes no prefix.
      {"other drive", "/home/a.wav", EPathRelativeToBase, "/Users/me", "P", false, "/home/a.wav", true},
      {"mode 0", "/Users/me/a.wav", 0, "", "", false, "", false},
      {"mode 6", "/Users/me/a.wav", 6, "/Users", "P", true, "", false},
  };
  for (TCase const& c : cases)
  {
    // For EPathRelativeToBaseFolder the last part of the base is dropped, so "/Users/me/doc.mon"
    // counts as "/Users/me"; EPathRelativeToBase takes the base itself as the folder.
    SCOPED_TRACE(c.what);
    TFileName name(W(c.name));
    name.m_value = 3;
    // The same value on both, so that a name equal to its base compares equal, values included.
    TFileName base(W(c.base));
    base.m_value = 3;
    // The cast lets the table pass 0 and 6, which name no form and yield an empty name.
    TFileName& result = name.Transform(static_cast<EPathMode>(c.mode), base, W(c.prefix), c.keepDot);
    EXPECT_EQ(&result, &name);
    EXPECT_EQ(Utf8(name), c.result);
    EXPECT_EQ(name.m_value, c.keepsValue ? 3 : 0);
  }
}

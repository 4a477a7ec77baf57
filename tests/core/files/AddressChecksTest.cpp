/*
 * Checks address validators, a helper that adds a missing scheme and two cloning helpers against
 * fixed expectations. The address tests walk tables of text and expected result, and SCOPED_TRACE
 * names the row that fails. The clone assignment test instead takes one target pointer through
 * several steps, each starting from what the last one left, and measures them by a count of live
 * objects.
 */
#include "core/files/AddressChecks.h"

#include "core/runtime/TObject.h"

#include <gtest/gtest.h>

namespace
{
// In each row url is true exactly when http or ftp is, and bareUrl is true wherever url is; a new
// row should fit both rules.
struct AddressCase
{
  char const* text;
  bool http;
  bool ftp;
  bool url;
  bool bareUrl; // IsValidUrl(text, true)
};

TEST(AddressChecksTest, WebAndFtpAddressesMatchTheWholeText)
{
  AddressCase const cases[] = {
      {"http://example.com", true, false, true, true},
      {"https://example.com/path?q=1&r=2#top", true, false, true, true},
      {"HTTP://EXAMPLE.COM/Feed.xml", true, false, true, true},
      {"HtTpS://Example.com", true, false, true, true},
      {"ftp://ftp.example.com/pub/file.mp3", false, true, true, true},
      {"FTP://host", false, true, true, true},
      // The last character may not be a punctuation mark.
      {"http://example.com.", false, false, false, false},
      {"http://example.com,", false, false, false, false},
      {"http://example.com?", false, false, false, false},
      {"http://example.com!", false, false, false, false},
      {"http://example.com:", false, false, false, false},
      {"http://example.com;", false, false, false, false},
      // Blanks and characters outside the class break the match.
      {"http://exa mple.com", false, false, false, false},
      {" http://example.com", false, false, false, false},
      {"http://example.com/caf\xC3\xA9", false, false, false, false},
      {"mailto:me@example.com", false, false, false, true},
      // No scheme: only the bare form accepts it.
      {"www.example.com/podcast/feed.xml", false, false, false, true},
      {"example.com", false, false, false, true},
      {"sftp://host", false, false, false, true},
      {"", false, false, false, false},
      {"http://", false, false, false, true},
  };
  for (AddressCase const& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidHttp(c.text), c.http);
    EXPECT_EQ(IsValidFtp(c.text), c.ftp);
    EXPECT_EQ(IsValidUrl(c.text, false), c.url);
    EXPECT_EQ(IsValidUrl(c.text, true), c.bareUrl);
  }
}

TEST(AddressChecksTest, NullTextIsNoAddress)
{
  EXPECT_FALSE(IsValidHttp(nullptr));
  EXPECT_FALSE(IsValidFtp(nullptr));
  EXPECT_FALSE(IsValidUrl(nullptr, true));
  EXPECT_FALSE(IsValidEmail(nullptr));
}

// The length limits are tried from both sides: one letter (c) and six (museum) fail, two (de) and
// four (info) pass, and a digit (c0m) fails at a valid length. A trailing blank fails too, so the
// text is not trimmed first.
TEST(AddressChecksTest, EmailNeedsTwoToFourLetterTopLevelPart)
{
  struct Case
  {
    char const* text;
    bool expected;
  } const cases[] = {
      {"me@example.com", true},
      {"First.Last%tag-x@Mail.Example.ORG", true},
      {"a@b.de", true},
      {"a@b.info", true},
      {"a@b.c", false},
      {"a@b.museum", false},
      {"a@b.c0m", false},
      {"@example.com", false},
      {"me@", false},
      {"me@example", false},
      {"me example@example.com", false},
      {"me@example.com ", false},
      {"me@@example.com", false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidEmail(c.text), c.expected);
  }
}

TEST(AddressChecksTest, EnsureHttpFormatAddsTheSchemeWhereMissing)
{
  struct Case
  {
    char const* text;
    char const* expected;
  } const cases[] = {
      {"  //example.com/feed.xml\t", "http://example.com/feed.xml"},
      {"example.com", "http://example.com"},
      {"///a", "http://a"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://example.com", "HTTPS://example.com"},
      {" FTP://host/x ", "FTP://host/x"},
      {"http:/example.com", "http://http:/example.com"},
      {"", ""},
      {" \t ", ""},
      {"/", "http://"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(EnsureHttpFormat(c.text).c_str(), c.expected);
    EXPECT_EQ(EnsureHttpFormat(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
  }
  EXPECT_STREQ(EnsureHttpFormat(static_cast<char const*>(nullptr)).c_str(), "");
  // The text is not checked for validity: the accented letter that IsValidHttp rejects passes
  // through unchanged.
  EXPECT_EQ(EnsureHttpFormat(QString::fromUtf8(" caf\xC3\xA9.fr ")),
            QString::fromUtf8("http://caf\xC3\xA9.fr"));
}

TEST(AddressChecksTest, PointerClonerReturnsTheItem)
{
  int value = 3;
  // The two calls together show that the first argument comes back as it is and the second has no
  // effect.
  EXPECT_EQ(CB_PointerCloner(&value, nullptr), &value);
  EXPECT_EQ(CB_PointerCloner(nullptr, &value), nullptr);
}

// Counts live objects, so that a leak or a double deletion shows.
class CountedObject : public TObject
{
public:
  explicit CountedObject(int v) : value(v) { ++s_live; }
  // CreateClone copies through this constructor. An implicit one would not add to the count, while
  // the copy's destructor would still subtract one.
  CountedObject(CountedObject const& other) : TObject(other), value(other.value) { ++s_live; }
  ~CountedObject() override { --s_live; }
  TObject* CreateClone(void*) const override { return new CountedObject(*this); }

  int value;
  static int s_live;
};
int CountedObject::s_live = 0;

TEST(AddressChecksTest, AssignCloneVirtualReplacesTheTarget)
{
  // Lives on the stack for the whole test, so the count is 1, not 0, when no target is left.
  CountedObject const source(7);
  TObject* target = new CountedObject(1);
  ASSERT_EQ(CountedObject::s_live, 2);

  __AssignCloneVirtual(&source, &target);
  ASSERT_NE(target, nullptr);
  EXPECT_NE(target, &source);
  EXPECT_EQ(static_cast<CountedObject*>(target)->value, 7);
  EXPECT_EQ(CountedObject::s_live, 2);

  // Assigning the held object to itself keeps a valid copy.
  __AssignCloneVirtual(target, &target);
  // This works only if the clone is made before the held object is deleted; the count of 2 below
  // shows that the old object is gone.
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(static_cast<CountedObject*>(target)->value, 7);
  EXPECT_EQ(CountedObject::s_live, 2);

  __AssignCloneVirtual(nullptr, &target);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(CountedObject::s_live, 1);

  // An empty target simply receives the clone.
  __AssignCloneVirtual(&source, &target);
  EXPECT_EQ(CountedObject::s_live, 2);
  target->DeleteSelf();
  EXPECT_EQ(CountedObject::s_live, 1);
}
} // namespace

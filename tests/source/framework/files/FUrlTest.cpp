#include "source/framework/files/FUrl.h"

#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FUrlHandler.h"
#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
String Wide(std::string const& text)
{
  String wide(text.c_str(), int32(text.size()));
  wide.toWideString(kCP_Utf8);
  return wide;
}

std::string FullPath(FUrl const& url)
{
  String text;
  url.getFullPath(text);
  return Narrow(text);
}

// Every URL of these tests that names no port takes "http"'s from the registry.
void EnsureHttpEntry()
{
  if (!FindUrlMetaHandler(String("http")))
    registerUrlHandler("http", 80, nullptr);
}

class FUrlTest : public ::testing::Test
{
protected:
  void SetUp() override { EnsureHttpEntry(); }
};

TEST_F(FUrlTest, ParsesPartsAndComposesThePath)
{
  struct Case
  {
    char const* text;
    char const* protocol;
    char const* user;
    char const* password;
    char const* host;
    uint16 port;
    char const* file;
    char const* folder;
    char const* name;
    int16 kind;
    char const* fullPath;
  };
  uint16 const http = FindUrlMetaHandler(String("http"))->defaultPort();
  ASSERT_EQ(http, 80);
  Case const cases[] = {
      {"http://joe:secret@server:8080/a/b.txt", "http", "joe", "secret", "server", 8080, "a/b.txt",
       "http://server:8080/a", "b.txt", FPath::kFile, "http://server:8080/a/b.txt"},
      {"http://server", "http", "", "", "server", 80, "", "http://server:80", "", FPath::kFolder,
       "http://server:80/"},
      {"  file:///Users/x/y.wav\t", "file", "", "", "", 0, "/Users/x/y.wav", "file:///Users/x", "y.wav",
       FPath::kFile, "file:///Users/x/y.wav"},
      {"http://h/dir/", "http", "", "", "h", 80, "dir/", "http://h:80", "dir", FPath::kFolder,
       "http://h:80/dir/"},
      // Without a registry entry no port is taken.
      {"nohandler://h/dir/", "nohandler", "", "", "h", 0, "dir/", "nohandler://h", "dir", FPath::kFolder,
       "nohandler://h/dir/"},
      {"file:///a/dir/", "file", "", "", "", 0, "/a/dir/", "file:///a", "dir", FPath::kFolder,
       "file:///a/dir/"},
      // A user part without ":" sets neither user nor password.
      {"http://joe@h:81/x", "http", "", "", "h", 81, "x", "http://h:81", "x", FPath::kFile, "http://h:81/x"},
      {"http://u:p:q@h/", "http", "u", "p:q", "h", 80, "", "http://h:80", "", FPath::kFolder, "http://h:80/"},
      {"server/a", "", "", "", "server", 0, "a", "://server", "a", FPath::kFile, "://server/a"},
  };
  for (Case const& c : cases)
  {
    FUrl const url{String(c.text)};
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Narrow(url.getProtocol()), c.protocol);
    EXPECT_EQ(Narrow(url.getUser()), c.user);
    EXPECT_EQ(Narrow(url.getPassword()), c.password);
    EXPECT_EQ(Narrow(url.getHost()), c.host);
    EXPECT_EQ(url.getPort(), c.port);
    EXPECT_EQ(Narrow(url.getFile()), c.file);
    EXPECT_EQ(Narrow(url.getFolder()), c.folder);
    EXPECT_EQ(Narrow(url.getName()), c.name);
    EXPECT_EQ(url.kind(), c.kind);
    EXPECT_EQ(FullPath(url), c.fullPath);
    EXPECT_EQ(url.isRoot(), *c.file == 0);
    EXPECT_FALSE(url.portRefused());
  }
  FUrl const parts("http", " host ", 0, String(u" a/b "), String(u"u"), String(u"p"));
  EXPECT_EQ(FullPath(parts), "http://host/a/b");
  EXPECT_EQ(Narrow(parts.getFolder()), "http://host/a");
}

TEST_F(FUrlTest, APortOutside16BitsIsRefusedNotWrapped)
{
  struct Case
  {
    char const* text;
    uint16 port;
    bool refused;
  };
  // 70000 stored in 16 bits would be 4464, another server's port.
  Case const cases[] = {{"http://h:70000/", 0, true},
                        {"http://h:65536/x", 0, true},
                        {"http://h:0/", 0, true},
                        {"http://h:/", 0, true},
                        {"http://h:8o/", 0, true},
                        {"http://h:-1/", 0, true},
                        {"http://h:18446744073709551617/", 0, true},
                        {"http://h:65535/", 65535, false},
                        {"http://h:1/", 1, false}};
  for (Case const& c : cases)
  {
    FUrl const url{String(c.text)};
    EXPECT_EQ(url.getPort(), c.port) << c.text;
    EXPECT_EQ(url.portRefused(), c.refused) << c.text;
    EXPECT_EQ(Narrow(url.getHost()), "h") << c.text;
  }
  // A stored port outside 16 bits is refused the same way.
  auto* tree = new FAttributes;
  tree->SetString("Protocol", String("http"), true);
  tree->SetString("Host", String("h"), true);
  tree->SetInt("Port", 70000);
  FUrl restored;
  EXPECT_TRUE(restored.Restore(tree));
  tree->release();
  EXPECT_EQ(restored.getPort(), 0);
  EXPECT_TRUE(restored.portRefused());
}

TEST_F(FUrlTest, EscapesAndUnescapes)
{
  struct Case
  {
    char const* text;
    char const* escaped;
  };
  Case const escapes[] = {{"a b&c.txt", "a%20b&c.txt"},
                          {"\t", "%09"},
                          {"-./_~&+=?AZaz09", "-./_~&+=?AZaz09"},
                          {"100%", "100%25"},
                          {"t\xc3\xa4ke", "t%c3%a4ke"}};
  for (Case const& c : escapes)
  {
    String wide = Wide(c.text);
    FUrl::escape(wide);
    EXPECT_EQ(Narrow(wide), c.escaped) << c.text;
    EXPECT_TRUE(wide.isWide());
    String narrow(c.text);
    FUrl::escape(narrow);
    EXPECT_EQ(Narrow(narrow), c.escaped) << c.text;
  }
  // A "%" without two hex digits and "%00" stay: a 0 byte would cut the native path short.
  Case const unescapes[] = {{"%2F%2f", "//"}, {"a%20b", "a b"},
                            {"%2541", "%41"}, {"a%zz.wav", "a%zz.wav"},
                            {"%00x", "%00x"}, {"%0", "%0"},
                            {"%", "%"},       {"x%4g", "x%4g"},
                            {"%%41", "%A"},   {"t%c3%a4ke", "t\xc3\xa4ke"},
                            {"%01", "\x01"}};
  for (Case const& c : unescapes)
  {
    String wide = Wide(c.text);
    FUrl::unescape(wide);
    EXPECT_EQ(Narrow(wide), c.escaped) << c.text;
  }
  // Bytes that are no UTF-8 leave a 16-bit text as it was.
  for (char const* text : {"a%ffb", "%c3", "%ed%a0%80", "%c0%af"})
  {
    String broken = Wide(text);
    FUrl::unescape(broken);
    EXPECT_EQ(Narrow(broken), text);
  }
}

TEST_F(FUrlTest, PathOperationsWorkOnTheFile)
{
  FUrl url{String("http://h/a/b/c")};
  EXPECT_TRUE(url.ascend());
  EXPECT_EQ(Narrow(url.getFile()), "a/b/");
  EXPECT_EQ(url.kind(), FPath::kFolder);
  EXPECT_EQ(Narrow(url.getName()), "b");
  FUrl shallow{String("http://h/a")};
  EXPECT_TRUE(shallow.ascend());
  EXPECT_EQ(Narrow(shallow.getFile()), "");
  EXPECT_TRUE(shallow.isRoot());
  EXPECT_FALSE(shallow.ascend());

  url.descend(String(u"new dir"), FPath::kFolder);
  EXPECT_EQ(Narrow(url.getFile()), "a/b/new%20dir/");
  url.descend(String(u"f#1.txt"), FPath::kFile);
  EXPECT_EQ(FullPath(url), "http://h:80/a/b/new%20dir/f%231.txt");
  EXPECT_EQ(url.kind(), FPath::kFile);
  EXPECT_EQ(Narrow(url.getName()), "f%231.txt");
  url.setName(String(u"x y"));
  EXPECT_EQ(Narrow(url.getName()), "x%20y");
  EXPECT_FALSE(url.isRoot());
}

TEST_F(FUrlTest, EqualityCoversAllSixParts)
{
  FUrl const base{String("http://u:p@h:1/f")};
  char const* others[] = {"http://u:q@h:1/f", "http://v:p@h:1/f", "http://u:p@H:1/f",
                          "http://u:p@h:2/f", "http://u:p@h:1/F", "https://u:p@h:1/f"};
  for (char const* other : others)
  {
    FUrl const url{String(other)};
    EXPECT_FALSE(base.IsEqual(&url)) << other;
  }
  FUrl const same{String(u"http://u:p@h:1/f")};
  EXPECT_TRUE(base.IsEqual(&same));
  FPath const path(String("http://h:1/f"), FPath::kFile);
  EXPECT_FALSE(base.IsEqual(&path));
  FUrl* copy = base.Clone();
  EXPECT_TRUE(base.IsEqual(copy));
  EXPECT_EQ(Narrow(copy->getFolder()), "http://h:1");
  copy->release();
}

TEST_F(FUrlTest, NeitherPersistedFormHoldsThePassword)
{
  FUrl const url{String("http://joe:pw-sEcReT@server:8080/a/b.txt")};
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    ASSERT_TRUE(writer.StoreObject(&url, false));
  }
  std::string const bytes(stream.data(), size_t(stream.size()));
  EXPECT_EQ(bytes.find("pw-sEcReT"), std::string::npos);
  EXPECT_NE(bytes.find("joe"), std::string::npos);
  stream.rewind();
  FSimpleArchive reader(&stream, false);
  CmObject* loaded = reader.LoadObject("FUrl", false);
  ASSERT_NE(loaded, nullptr);
  auto* read = static_cast<FUrl*>(loaded);
  EXPECT_EQ(Narrow(read->getUser()), "joe");
  EXPECT_EQ(Narrow(read->getPassword()), "");
  EXPECT_EQ(FullPath(*read), "http://server:8080/a/b.txt");
  EXPECT_EQ(Narrow(read->getName()), "b.txt");
  loaded->release();

  // Cut short, the read fails and keeps what it had.
  FMemoryStream cut;
  {
    FSimpleArchive writer(&cut, true);
    ASSERT_TRUE(url.Write(&writer));
  }
  cut.setSize(10);
  cut.rewind();
  FSimpleArchive cutReader(&cut, false);
  FUrl partial;
  EXPECT_FALSE(partial.Read(&cutReader));

  auto* tree = new FAttributes;
  ASSERT_TRUE(url.Store(tree));
  EXPECT_EQ(tree->GetStringData("Password"), nullptr);
  String user;
  EXPECT_TRUE(tree->GetString("User", user));
  EXPECT_EQ(Narrow(user), "joe");
  FUrl restored;
  EXPECT_TRUE(restored.Restore(tree));
  tree->release();
  EXPECT_EQ(Narrow(restored.getPassword()), "");
  EXPECT_EQ(FullPath(restored), "http://server:8080/a/b.txt");
  EXPECT_EQ(restored.getPort(), 8080);
  EXPECT_EQ(Narrow(restored.getFolder()), "http://server:8080/a");
}

std::string Hex(std::string const& bytes)
{
  static char const digits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes)
  {
    hex += digits[uint8(c) >> 4];
    hex += digits[uint8(c) & 15];
  }
  return hex;
}

void AppendUtf8(std::string& out, char32_t c)
{
  if (c < 0x80)
    out += char(c);
  else if (c < 0x800)
  {
    out += char(0xc0 | (c >> 6));
    out += char(0x80 | (c & 0x3f));
  }
  else if (c < 0x10000)
  {
    out += char(0xe0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3f));
    out += char(0x80 | (c & 0x3f));
  }
  else
  {
    out += char(0xf0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3f));
    out += char(0x80 | ((c >> 6) & 0x3f));
    out += char(0x80 | (c & 0x3f));
  }
}

// Texts of printable ASCII, control characters, Latin, other BMP characters (no surrogates) and
// characters beyond it, as UTF-8.
std::vector<std::string> RandomTexts(int count)
{
  std::mt19937 random(3781);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> range(0, 9);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
  {
    std::string text;
    int const size = length(random);
    for (int k = 0; k < size; ++k)
    {
      int const r = range(random);
      char32_t c = 0;
      if (r < 6)
        c = char32_t(std::uniform_int_distribution<int>(0x20, 0x7e)(random));
      else if (r == 6)
        c = char32_t(std::uniform_int_distribution<int>(1, 0x1f)(random));
      else if (r == 7)
        c = char32_t(std::uniform_int_distribution<int>(0x7f, 0x7ff)(random));
      else if (r == 8)
      {
        c = char32_t(std::uniform_int_distribution<int>(0x800, 0xfffd)(random));
        if (c >= 0xd800 && c < 0xe000)
          c = 0x4e2d;
      }
      else
        c = char32_t(std::uniform_int_distribution<int>(0x10000, 0x10ffff)(random));
      AppendUtf8(text, c);
    }
    texts.push_back(text);
  }
  return texts;
}

TEST_F(FUrlTest, EscapingMatchesPythonQuote)
{
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "skipped: package python3 missing";
  std::vector<std::string> const texts = RandomTexts(10000);
  char folder[] = "/tmp/furl-quote-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string const input = std::string(folder) + "/in.txt";
  {
    std::ofstream out(input);
    for (std::string const& text : texts)
      out << Hex(text) << "\n";
  }
  std::string const script = "import sys, re, urllib.parse\n"
                             "for line in open(sys.argv[1]):\n"
                             "    s = bytes.fromhex(line.strip()).decode('utf-8')\n"
                             "    q = urllib.parse.quote(s, safe='-./_~&+=?')\n"
                             "    print(re.sub('%[0-9A-F]{2}', lambda m: m.group(0).lower(), q))\n";
  std::string const scriptPath = std::string(folder) + "/quote.py";
  std::ofstream(scriptPath) << script;
  std::string const command = "/usr/bin/python3 " + scriptPath + " " + input;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string judged;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
    judged.append(chunk, got);
  ASSERT_EQ(pclose(pipe), 0);
  std::istringstream lines(judged);
  int mismatches = 0;
  for (std::string const& text : texts)
  {
    std::string expected;
    ASSERT_TRUE(std::getline(lines, expected));
    String wide = Wide(text);
    FUrl::escape(wide);
    std::string const escaped = Narrow(wide);
    if (escaped != expected && ++mismatches <= 5)
      ADD_FAILURE() << Hex(text) << ": " << escaped << " against " << expected;
    // Unescaping gives the text back.
    FUrl::unescape(wide);
    if (Narrow(wide) != text && ++mismatches <= 5)
      ADD_FAILURE() << Hex(text) << " does not come back from " << escaped;
  }
  EXPECT_EQ(mismatches, 0);
  std::remove(input.c_str());
  std::remove(scriptPath.c_str());
  rmdir(folder);
}
} // namespace
} // namespace Tolvarine

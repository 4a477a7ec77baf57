/*
 * Checks the Base64 and MD5 text functions against fixed results and against command line tools
 * acting as independent judges. Texts supplies the input for both comparisons, which write it to
 * temporary files, run the tool through Output and compare its answer with the function under
 * test. If a tool is absent that comparison is skipped, while the fixed cases still run.
 */
#include "source/framework/objects/TextDigests.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
std::string Hex(uint8_t const* bytes, int count)
{
  static char const digits[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < count; ++i)
  {
    // High half first, so the byte 0xd4 becomes "d4".
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

std::string DigestHex(ConstString const& text)
{
  uint8_t digest[kMD5DigestSize];
  MD5Digest(text, digest);
  return Hex(digest, kMD5DigestSize);
}

// Answers an empty string both when the command cannot be started and when it ends with a non-zero
// status, so a failed tool shows up as a mismatch or as missing lines.
std::string Output(std::string const& command)
{
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return {};
  std::string out;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
    out.append(chunk, got);
  return pclose(pipe) == 0 ? out : std::string();
}

// Texts of every length around the MD5 block and padding edges, then random lengths, with every byte
// but 0 (the 8-bit text ends there).
std::vector<std::string> Texts(int count)
{
  // A fixed seed makes a failing text come back on the next run with the same standard library.
  std::mt19937 random(116);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> length(0, 300);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
  {
    // The first 130 texts have their index as length, which steps through 55, 56 and 64 bytes,
    // where MD5 padding spills into another block or a block is exactly full.
    int const size = i < 130 ? i : length(random);
    std::string text;
    for (int k = 0; k < size; ++k)
      text += char(byte(random));
    texts.push_back(text);
  }
  return texts;
}

TEST(Base64EncodeStringTest, EncodesInPlaceWithPaddingAndRefusesEmptyText)
{
  struct Case
  {
    char const* text;
    char const* encoded;
  };
  // One byte left over gives two padding signs, two give one, three give none. The row with bytes
  // above 127 shows that they count as unsigned: 0xFF 0xFE splits into 63, 63 and 56, which are
  // "/", "/" and "4".
  Case const cases[] = {{"a", "YQ=="},
                        {"ab", "YWI="},
                        {"abc", "YWJj"},
                        {"u:p", "dTpw"},
                        {"abcd", "YWJjZA=="},
                        {"\xFF\xFE", "//4="},
                        {"user:secret", "dXNlcjpzZWNyZXQ="}};
  for (Case const& c : cases)
  {
    String text(c.text);
    EXPECT_TRUE(Base64EncodeString(text)) << c.text;
    EXPECT_FALSE(text.isWide()) << c.text;
    EXPECT_STREQ(text.text8(), c.encoded) << c.text;
  }

  String empty;
  EXPECT_FALSE(Base64EncodeString(empty));
  EXPECT_TRUE(empty.isEmpty());
  String emptyText("");
  EXPECT_FALSE(Base64EncodeString(emptyText));
  EXPECT_EQ(emptyText.length(), 0);

  // A 16-bit text is encoded as its 8-bit conversion.
  String wide(u"u:p");
  // Without this check the case could pass on a text that was 8-bit from the start.
  ASSERT_TRUE(wide.isWide());
  EXPECT_TRUE(Base64EncodeString(wide));
  EXPECT_STREQ(wide.text8(), "dTpw");
}

TEST(Base64EncodeStringTest, MatchesTheBase64Command)
{
  if (std::system("command -v base64 >/dev/null") != 0)
    GTEST_SKIP() << "skipped: package coreutils missing";
  // A writable array, because mkstemp puts the chosen name in place of the X letters.
  char path[] = "/tmp/varnelo-base64-XXXXXX";
  int const file = mkstemp(path);
  ASSERT_GE(file, 0);
  close(file);
  for (std::string const& text : Texts(40))
  {
    // The function refuses empty text, so there is nothing to compare.
    if (text.empty())
      continue;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the command reads it.
    std::ofstream(path, std::ios::binary) << text;
    String encoded(text.c_str());
    ASSERT_TRUE(Base64EncodeString(encoded));
    // With -w0 the tool prints neither line breaks nor a final newline; echo adds one, matched by
    // the one appended on the left.
    EXPECT_EQ(std::string(encoded.text8()) + "\n", Output("base64 -w0 " + std::string(path) + "; echo"))
        << text.size();
  }
  unlink(path);
}

TEST(MD5DigestTest, EmptyTextGivesThePublishedDigest)
{
  EXPECT_EQ(DigestHex(String()), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(DigestHex(String("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(DigestHex(String("Main")), "a02c83a7dbd96295beaefb72c2bee2de");
  EXPECT_EQ(DigestHex(String(u"Main")), "a02c83a7dbd96295beaefb72c2bee2de");
  EXPECT_EQ(DigestHex(ConstString("The quick brown fox jumps over the lazy dog")),
            "9e107d9d372bb6826bd81d3542a419d6");
}

// Ten thousand texts judged by python3's hashlib and, written to files, by md5sum.
TEST(MD5DigestTest, MatchesHashlibAndMd5sumOnManyTexts)
{
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "skipped: package python3 missing";
  if (std::system("command -v md5sum >/dev/null") != 0)
    GTEST_SKIP() << "skipped: package coreutils missing";
  std::vector<std::string> const texts = Texts(10000);
  char folder[] = "/tmp/varnelo-md5-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string const base = folder;
  {
    std::ofstream hexes(base + "/texts.hex");
    for (std::string const& text : texts)
      hexes << Hex(reinterpret_cast<uint8_t const*>(text.data()), int(text.size())) << "\n";
  }
  // The empty text arrives as a blank line, which still yields one digest, so the answers stay in
  // step with the texts.
  std::ofstream(base + "/judge.py") << "import sys, hashlib\n"
                                       "for line in open(sys.argv[1]):\n"
                                       "  print(hashlib.md5(bytes.fromhex(line.strip())).hexdigest())\n";
  std::string const hashlib = Output("/usr/bin/python3 " + base + "/judge.py " + base + "/texts.hex");
  mkdir((base + "/t").c_str(), 0700);
  for (size_t i = 0; i < texts.size(); ++i)
  {
    char name[32];
    std::snprintf(name, sizeof name, "/t/%05zu", i);
    std::ofstream(base + name, std::ios::binary) << texts[i];
  }
  // md5sum prints the files in the order given, which the zero-padded names keep.
  std::string const md5sum = Output("cd " + base + "/t && ls | xargs md5sum | cut -c1-32");
  std::istringstream byHashlib(hashlib);
  std::istringstream byMd5sum(md5sum);
  int wrong = 0;
  int judged = 0;
  for (std::string const& text : texts)
  {
    std::string one;
    std::string two;
    // Stops as soon as either judge has fewer lines than there are texts, since later comparisons
    // would have no partner.
    ASSERT_TRUE(std::getline(byHashlib, one) && std::getline(byMd5sum, two)) << judged;
    std::string const ours = DigestHex(String(text.c_str()));
    // The bracket comes first, so each mismatch is counted, but no more than five are printed.
    if ((ours != one || ours != two) && ++wrong <= 5)
      ADD_FAILURE() << "text " << judged << ": " << ours << " " << one << " " << two;
    ++judged;
  }
  EXPECT_EQ(judged, 10000);
  EXPECT_EQ(wrong, 0);
  std::system(("rm -rf '" + base + "'").c_str());
}
} // namespace
} // namespace Tolvarine

/*
 * Drives the XML writer into a memory stream and compares the exact bytes, then checks the
 * escaping functions on their own. The last test joins both ends: one list of awkward values is
 * escaped, written, and parsed back by the framework's parser, and where the tools exist the same
 * document also goes to xmllint and Python's ElementTree. Small helpers turn buffers, streams and
 * Latin-1 text into strings that can be compared. A plain IBStream shows that the writer also
 * accepts a stream from outside the framework.
 */
#include "source/framework/files/FXmlWriter.h"

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/XmlEscaping.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// The length comes from size(), so zero bytes inside the stream are kept and no terminator is
// needed.
std::string Bytes(FMemoryStream* stream)
{
  return std::string(stream->data(), static_cast<size_t>(stream->size()));
}

// The input is passed by c_str() and so ends at its first zero byte; the result is measured by
// getFill(), not by a terminator.
std::string Escaped(std::string const& text, bool standardOnly)
{
  Buffer buffer;
  EXPECT_TRUE(AppendXmlEscaped(buffer, text.c_str(), standardOnly));
  return std::string(buffer.str8(), buffer.getFill());
}

// A plain byte stream that is no framework stream.
class VectorStream : public IBStream
{
public:
  // Hands itself out without counting, in line with addRef and release, which both answer 1: the
  // object lives on the test's stack and must not be deleted by a reference.
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IBStream::iid.Equals(iid) || FUnknown::iid.Equals(iid))
    {
      *object = static_cast<IBStream*>(this);
      return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult read(void*, int32, int32* numBytesRead) override
  {
    if (numBytesRead)
      *numBytesRead = 0;
    return kResultFalse;
  }
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override
  {
    bytes.append(static_cast<char*>(buffer), static_cast<size_t>(numBytes));
    if (numBytesWritten)
      *numBytesWritten = numBytes;
    return kResultOk;
  }
  tresult seek(int64, int32, int64*) override { return kResultFalse; }
  // Writing only appends and seeking is refused, so the number of bytes collected is also the
  // position. Unlike in write, the pointer must not be null.
  tresult tell(int64* pos) override
  {
    *pos = static_cast<int64>(bytes.size());
    return kResultOk;
  }
  std::string bytes;
};

TEST(FXmlWriterTest, OneElementPerLineIndentedByTabs)
{
  auto* stream = new FMemoryStream;
  FXmlWriter* writer = new FXmlWriter;
  // The test keeps its own reference to the stream, so Bytes can still read it while the writer is
  // in use; both are released at the end.
  ASSERT_EQ(writer->setStream(static_cast<FObject*>(stream)), kResultOk);
  char8 const* names[] = {"k"};
  char8 const* values[] = {"v"};
  EXPECT_EQ(writer->startElement("r", 0, nullptr, nullptr, false), kResultOk);
  EXPECT_EQ(writer->startElement("e", 1, names, values, false), kResultOk);
  EXPECT_EQ(writer->characterData("t", 1), kResultOk);
  // Only the innermost open element can be closed. The refused call writes nothing, and e is still
  // open for the next line.
  EXPECT_EQ(writer->endElement("r"), kResultFalse);
  EXPECT_EQ(writer->endElement("e"), kResultOk);
  // Each line of the text gets its own indentation and CR LF, so this one call gives two output
  // lines.
  EXPECT_EQ(writer->characterData("two\nwords", 9), kResultOk);
  // Text made of line breaks alone is accepted but adds no line, while a length of 0 is answered
  // with kResultFalse.
  EXPECT_EQ(writer->characterData("\n\n", 2), kResultOk);
  EXPECT_EQ(writer->characterData("x", 0), kResultFalse);
  // With true as last argument the element is closed at once, so the next endElement has to name
  // r, not x.
  EXPECT_EQ(writer->startElement("x", 0, nullptr, nullptr, true), kResultOk);
  EXPECT_EQ(writer->endElement("r"), kResultOk);
  EXPECT_EQ(writer->endElement("r"), kResultFalse);
  EXPECT_EQ(Bytes(stream),
            "<r>\r\n\t<e k=\"v\">\r\n\t\tt\r\n\t</e>\r\n\ttwo\r\n\twords\r\n\t<x/>\r\n</r>\r\n");
  writer->release();
  stream->release();
}

// With standardOnly, line breaks, tabs, control bytes and bytes from 0x80 up pass unchanged;
// without it they become hexadecimal references, such as &#xe9; for the byte E9. The apostrophe
// stays plain in both modes.
TEST(FXmlWriterTest, EscapesOnlyWhatStandardParsersKnow)
{
  struct
  {
    std::string in;
    std::string escaped;
    std::string standard;
  } const cases[] = {
      {"&<>\"'", "&amp;&lt;&gt;&quot;'", "&amp;&lt;&gt;&quot;'"},
      {"$^`", "$^`", "$^`"},
      {"a\nb\rc\td", "a&#xa;b&#xd;c&#x9;d", "a\nb\rc\td"},
      {"\xE9\xFF\x01", "&#xe9;&#xff;&#x1;", "\xE9\xFF\x01"},
      {"", "", ""},
  };
  for (auto const& c : cases)
  {
    EXPECT_EQ(Escaped(c.in, false), c.escaped) << c.in;
    EXPECT_EQ(Escaped(c.in, true), c.standard) << c.in;
  }
  // One buffer serves all three calls, so the final comparison also shows that the two refused
  // null texts left nothing in it.
  Buffer buffer;
  EXPECT_FALSE(AppendXmlEscaped(buffer, nullptr, false));
  EXPECT_FALSE(AppendXmlEscapedUtf8(buffer, nullptr));
  // U+00E9 becomes the two bytes C3 A9 and U+263A the three bytes E2 98 BA, while < and & still
  // turn into entities.
  EXPECT_TRUE(AppendXmlEscapedUtf8(buffer, u"a<\u00E9\u263A&"));
  EXPECT_EQ(std::string(buffer.str8(), buffer.getFill()), "a&lt;\xC3\xA9\xE2\x98\xBA&amp;");
}

TEST(FXmlWriterTest, StreamsOfOtherKindsAndNone)
{
  VectorStream plain;
  FXmlWriter* writer = new FXmlWriter;
  EXPECT_EQ(writer->setStream(&plain), kResultOk);
  ASSERT_NE(writer->stream(), nullptr);
  // A stream that is no framework object gets wrapped, yet the output still reaches plain.bytes
  // directly below.
  EXPECT_TRUE(writer->stream()->isTypeOf("FIBStream"));
  EXPECT_EQ(writer->startElement("a", 0, nullptr, nullptr, true), kResultOk);
  EXPECT_EQ(plain.bytes, "<a/>\r\n");
  // Taking the stream away succeeds, but afterwards an element has nowhere to go and is refused.
  EXPECT_EQ(writer->setStream(nullptr), kResultOk);
  EXPECT_EQ(writer->stream(), nullptr);
  EXPECT_EQ(writer->startElement("a", 0, nullptr, nullptr, true), kResultFalse);
  writer->release();

  FUnknown* made = ClassFactory::Instance()->createInstance(IXmlWriter::iid);
  IXmlWriter* fromRegistry = QueryInterface<IXmlWriter>(made);
  ASSERT_NE(fromRegistry, nullptr);
  fromRegistry->release();
  made->release();
}

// Collects every attribute and text so a written document can be compared with what went in.
class CollectingParser : public FXmlParser
{
public:
  explicit CollectingParser(FStream* stream) : FXmlParser(stream, true) {}
  // Attribute values are stored as the parser delivers them, whereas element text is still decoded
  // in endElement. Clearing the text here drops the line breaks and tabs that stood before this
  // element.
  bool startElement(char8 const*, CmContainer* attributes, bool, void*) override
  {
    for (int32 i = 0; i < attributes->GetCount(); ++i)
      values.push_back(static_cast<FXmlAttribute*>(attributes->At(i))->value.text8());
    text.clear();
    return true;
  }
  bool endElement(char8 const* name, void*) override
  {
    if (std::string(name) == "t")
    {
      std::string trimmed = text;
      // Trimming has to come before decoding: at this point only the writer's layout is raw, while
      // line breaks and tabs of the value are still references such as &#xa;. If the text is
      // layout only, the first erase empties it, and npos + 1 wraps to 0 in the second.
      trimmed.erase(0, trimmed.find_first_not_of("\r\n\t"));
      trimmed.erase(trimmed.find_last_not_of("\r\n\t") + 1);
      // decodeEntities works in place on zero-terminated text, hence the copy with a 0 at its end.
      std::vector<char8> decoded(trimmed.begin(), trimmed.end());
      decoded.push_back(0);
      bool high = false;
      decodeEntities(decoded.data(), high, false);
      values.push_back(decoded.data());
    }
    return true;
  }
  // Appends, so that text arriving in several pieces is whole by the time endElement looks at it.
  void characterData(char8 const* piece, int32 length, void*) override
  {
    text.append(piece, static_cast<size_t>(length));
  }
  std::vector<std::string> values;
  std::string text;
};

// The loop variable is unsigned because a negative char would be widened with its sign: E9 would
// become ffffffe9 and be cut to "ff" by the three-byte buffer.
std::string Hex(std::string const& bytes)
{
  std::string out;
  char digits[3];
  for (unsigned char c : bytes)
  {
    std::snprintf(digits, sizeof digits, "%02x", c);
    out += digits;
  }
  return out;
}

// A Latin-1 byte is its own code point, and from 0x80 up it needs two UTF-8 bytes: E9 gives C0 | 3
// = C3 and 80 | 29 = A9.
std::string Latin1AsUtf8(std::string const& bytes)
{
  std::string out;
  for (unsigned char c : bytes)
    if (c < 0x80)
      out += static_cast<char>(c);
    else
    {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  return out;
}

TEST(FXmlWriterTest, AwkwardValuesPassStandardParsersAndReadBackEqual)
{
  std::vector<std::string> const values = {"&<>\"'$^`",
                                           "a\rb",
                                           "a\nb",
                                           "line\r\nend",
                                           "caf\xE9",
                                           "\xFF",
                                           "tab\there",
                                           std::string(2048, 'x'),
                                           std::string(2049, 'y')};
  auto* stream = new FMemoryStream;
  FXmlWriter* writer = new FXmlWriter;
  writer->setStream(static_cast<FObject*>(stream));
  std::string const declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  // characterData does not escape, which is why the declaration can pass through it and why the
  // texts below are escaped before the call.
  writer->characterData(declaration.c_str(), static_cast<int32>(declaration.size()));
  writer->startElement("doc", 0, nullptr, nullptr, false);
  std::vector<std::string> expected;
  for (std::string const& value : values)
  {
    // Attributes are limited to values whose escaped form is shorter than 2048 characters, so the
    // two long values appear as element text only. The other seven appear twice, which makes 7 * 2
    // + 2 = 16 expected entries, pushed in document order.
    if (Escaped(value, false).size() < 2048)
    {
      char8 const* names[] = {"k"};
      char8 const* pair[] = {value.c_str()};
      writer->startElement("v", 1, names, pair, true);
      expected.push_back(value);
    }
    writer->startElement("t", 0, nullptr, nullptr, false);
    std::string const text = Escaped(value, false);
    writer->characterData(text.c_str(), static_cast<int32>(text.size()));
    writer->endElement("t");
    expected.push_back(value);
  }
  // A 16-bit text outside Latin-1, as UTF-8.
  Buffer wide;
  AppendXmlEscapedUtf8(wide, u"\u263A \u4E2D & \u00E9");
  std::string const utf8(wide.str8(), wide.getFill());
  writer->startElement("t", 0, nullptr, nullptr, false);
  writer->characterData(utf8.c_str(), static_cast<int32>(utf8.size()));
  writer->endElement("t");
  writer->endElement("doc");
  writer->release();
  std::string const document = Bytes(stream);

  // Writing left the stream at its end, and the parser has to start at the first byte. The test
  // then drops its reference, so parsing relies on the one the parser holds.
  stream->rewind();
  CollectingParser parser(stream);
  stream->release();
  ASSERT_TRUE(parser.parse(nullptr));
  // The one extra value is the wide text, which is compared on its own as UTF-8.
  ASSERT_EQ(parser.values.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(parser.values[i], expected[i]) << i;
  EXPECT_EQ(parser.values.back(), "\xE2\x98\xBA \xE4\xB8\xAD & \xC3\xA9");

  // The comparison with the framework's parser has already run by now; only the outside readers
  // are skipped.
  if (std::system("command -v xmllint >/dev/null") != 0)
    GTEST_SKIP() << "skipped: package libxml2-utils missing";
  char path[] = "/tmp/varnelo-xmlwriter-XXXXXX";
  int const file = mkstemp(path);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, document.data(), document.size()), static_cast<ssize_t>(document.size()));
  close(file);
  EXPECT_EQ(std::system(("xmllint --noout " + std::string(path)).c_str()), 0);
  // Printing each value as hex on a line of its own keeps line breaks and non-ASCII characters in
  // the values from disturbing the comparison.
  std::string const script = "import sys, xml.etree.ElementTree as E\n"
                             "for e in E.parse(sys.argv[1]).getroot():\n"
                             "  v = e.get('k') if e.tag == 'v' else e.text.strip('\\r\\n\\t')\n"
                             "  print(v.encode('utf-8').hex())\n";
  std::string const scriptPath = std::string(path) + ".py";
  std::ofstream(scriptPath) << script;
  FILE* pipe = popen(("/usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char chunk[4096];
  size_t got = 0;
  // The pipe is read until it is empty before pclose, so the child cannot block on a full pipe
  // while the test waits for it.
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
    out.append(chunk, got);
  EXPECT_EQ(pclose(pipe), 0);
  std::string want;
  for (std::string const& value : expected)
  {
    // Python has decoded &#xe9; to a character and prints its UTF-8 bytes c3a9, so the Latin-1
    // values are converted first. The wide text below is UTF-8 already.
    want += Hex(Latin1AsUtf8(value)) + "\n";
  }
  want += Hex("\xE2\x98\xBA \xE4\xB8\xAD & \xC3\xA9") + "\n";
  EXPECT_EQ(out, want);
  unlink(path);
  unlink(scriptPath.c_str());
}
} // namespace
} // namespace Tolvarine

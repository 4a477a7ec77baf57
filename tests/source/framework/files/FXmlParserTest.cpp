/*
 * Runs XML documents through FXmlParser and compares the recorded callbacks, error code and code
 * page with expected results. RecordingParser overrides the callbacks to log them, and can refuse
 * an element or parse its content from within the callback. The helper Parse builds a stream and a
 * fresh parser for each run, takes over the settings of an optional setup object and returns an
 * Outcome. A table covers short documents; separate tests cover long text, nested parsing, the
 * error sink, depth and cut-off input.
 */
#include "source/framework/files/FXmlParser.h"

#include "source/framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// Writes every callback as one line of text.
class RecordingParser : public FXmlParser
{
public:
  RecordingParser(FStream* stream, bool large) : FXmlParser(stream, large) {}

  bool startElement(char8 const* name, CmContainer* attributes, bool isEmpty, void*) override
  {
    // An empty tag is marked with " /" and gets no E line later, so the mark is the only sign in
    // the log that the element is complete.
    std::string line = std::string("S ") + name + (isEmpty ? " /" : "");
    for (int32 i = 0; i < attributes->GetCount(); ++i)
    {
      auto* attribute = static_cast<FXmlAttribute*>(attributes->At(i));
      line += std::string(" ") + attribute->name.text8() + "=" + attribute->value.text8();
    }
    log.push_back(line);
    // Calling parse inside the callback reads the element's content up to and including its end
    // tag. The outer parse then goes on after that tag and does not report the end a second time.
    if (nestOn == name)
    {
      bool const ok = parse(nullptr);
      log.push_back(std::string("nested ") + (ok ? "ok" : "failed") + " " + name);
      return ok;
    }
    // Answering false makes the parse fail with error 2; endElement follows the same rule.
    return rejectStart != name;
  }
  bool endElement(char8 const* name, void*) override
  {
    log.push_back(std::string("E ") + name);
    return rejectEnd != name;
  }
  void characterData(char8 const* text, int32 length, void*) override
  {
    // The length is logged as well, so the empty piece that ends a text shows up as "T 0 ".
    log.push_back("T " + std::to_string(length) + " " + std::string(text, static_cast<size_t>(length)));
  }
  void comment(char8 const* text, void*, bool isFinal) override
  {
    log.push_back(std::string("C ") + text + (isFinal ? " final" : ""));
  }

  std::vector<std::string> log;
  std::string nestOn;
  std::string rejectStart;
  std::string rejectEnd;
};

struct Outcome
{
  bool ok = false;
  // As the tests below show, 0 means no error, 1 malformed data, 2 an element refused by a
  // callback and 3 input that ended too early.
  int32 error = 0;
  uint32 codePage = 0;
  std::vector<std::string> log;
};

// setup serves only as a carrier for the three element names and is never parsed itself, which is
// why callers can build it with a null stream.
Outcome Parse(std::string const& document, uint32 options, bool large, RecordingParser* setup = nullptr)
{
  auto* stream = new FMemoryStream;
  stream->writeRaw(document.data(), static_cast<int64>(document.size()));
  stream->rewind();
  RecordingParser parser(stream, large);
  // The parser reads the stream after this release, so the helper relies on the parser holding a
  // reference of its own.
  stream->release();
  parser.setOptions(options);
  if (setup)
  {
    parser.nestOn = setup->nestOn;
    parser.rejectStart = setup->rejectStart;
    parser.rejectEnd = setup->rejectEnd;
  }
  Outcome run;
  run.ok = parser.parse(nullptr);
  run.error = parser.error();
  run.codePage = parser.codePage();
  // The log is copied out because the parser is destroyed on return.
  run.log = parser.log;
  return run;
}

std::string Joined(std::vector<std::string> const& lines)
{
  std::string all;
  for (auto const& line : lines)
    all += line + "|";
  return all;
}

struct Case
{
  char const* what;
  std::string document;
  // A set of bits that can be combined. In the table 0x01 delivers comments, 0x04 splits nested
  // ones, 0x08 keeps whitespace between tags and 0x10 stops after the root; 0x05 joins the first
  // two.
  uint32 options;
  int32 error;
  // Holds the callbacks made up to the end or the failure, so a failing document can still have
  // entries here.
  std::string log;
};

std::vector<Case> Cases()
{
  // Once text has begun, child tags belong to it: in the first case x<b>y</b> arrives as one piece
  // of 9 bytes and b gets no callbacks. References are decoded once, so &amp;lt; becomes &lt; and
  // not a bare bracket. The last cases mark the limits: an attribute value may have 2047 bytes but
  // not 2048, and a name of 48 bytes is refused.
  return {
      {"a child is part of the text", "<a>x<b>y</b></a>", 0, 0, "S a|T 9 x<b>y</b>|T 0 |E a|"},
      {"empty tag", "<a k=\"v\"/>", 0, 0, "S a / k=v|"},
      {"end tag of a shorter name", "<ab></a>", 0, 1, "S ab|"},
      {"end tag of a longer name", "<a></ab>", 0, 0, "S a|E a|"},
      {"space in an end tag", "<a></a >", 0, 1, "S a|"},
      {"utf-8 declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", 0, 0, "S a /|"},
      {"line break in a declaration", "<?xml version=\"1.0\"\n encoding=\"utf-8\"?><a/>", 0, 1, ""},
      {"whitespace between tags", "<a>\r\n\t <b/>\n</a>", 0, 0, "S a|S b /|E a|"},
      {"kept whitespace between tags", "<a><b/> </a>", 0x08, 0, "S a|S b /|T 1  |T 0 |E a|"},
      {"kept whitespace, attributes still read", "<a k='1' l = \"2\"></a>", 0x08, 0, "S a k=1 l=2|E a|"},
      {"character references", "<a k=\"&#x263A;&#65;&lt;&amp;lt;&#X41;&#0;&nope;\"/>", 0, 0,
       "S a / k=&#x263A;A<&lt;&#X41;&#0;&nope;|"},
      {"framework names of older files", "<a k=\"&dollar;&nl;&circ;&grave;&cr;\"/>", 0, 0,
       "S a / k=$\n^`\r|"},
      {"a utf-8 document decodes references above 255",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><a k=\"&#x263A;&#xe9;\"/>", 0, 0,
       "S a / k=\xE2\x98\xBA\xE9|"},
      {"Mac OS Roman column", "<a k=\"&Agrave;&Aacute;&Acirc;\"/>", 0, 0, "S a / k=\xCB\xE7\xE5|"},
      {"ISO-8859-1 column", "<a k=\"&Agrave;&Aacute;&Acirc;\"/>", 0x40, 0, "S a / k=\xC0\xC1\xC2|"},
      {"comment skipped with its nested comment", "<a><!-- x <!-- y --> z --></a>", 0, 0, "S a|E a|"},
      {"comment delivered", "<!-- ab-c --><a/>", 0x01, 0, "C  abc  final|S a /|"},
      {"nested comment split, the first end closes", "<!--a<!--b-->c--><a/>", 0x05, 0,
       "C a final|C b final|T 4 c-->|T 0 |S a /|"},
      {"CDATA and doctype skipped", "<!DOCTYPE a [<!ENTITY x \">\">]><![CDATA[<x>]]><a/>", 0, 0, "S a /|"},
      {"end inside a comment", "<a/><!-- x", 0, 3, "S a /|"},
      {"end inside CDATA", "<a/><![CDATA[ x", 0, 3, "S a /|"},
      {"end inside a doctype", "<!DOCTYPE a [ x", 0, 3, ""},
      {"end between tags with an element open", "<a><b></b>", 0, 3, "S a|S b|E b|"},
      {"end inside text of an open element", "<a>some text", 0, 3, "S a|"},
      {"top-level text up to the end is dropped", "<a/>trailing", 0, 0, "S a /|"},
      {"stop after root", "<a></a><b/>", 0x10, 0, "S a|E a|"},
      {"single quotes and spaces around =", "<a k = 'v w'/>", 0, 0, "S a / k=v w|"},
      {"backslash keeps a quote", "<a k=\"x\\\"y\"/>", 0x02, 0, "S a / k=x\\\"y|"},
      {"a quote never closed", "<a k=\"v/><b/>", 0, 1, ""},
      {"end tag with nothing open", "</a>", 0, 1, ""},
      {"unknown <! form", "<!x>", 0, 1, ""},
      {"attribute name of 48 bytes", "<a " + std::string(48, 'n') + "=\"v\"/>", 0, 1, ""},
      {"attribute value of 2048 bytes", "<a k=\"" + std::string(2048, 'v') + "\"/>", 0, 1, ""},
      {"attribute value of 2047 bytes", "<a k=\"" + std::string(2047, 'v') + "\"/>", 0, 0,
       "S a / k=" + std::string(2047, 'v') + "|"},
  };
}

TEST(FXmlParserTest, DocumentsGiveTheirCallbacks)
{
  for (Case const& c : Cases())
    for (bool large : {false, true})
    {
      Outcome const run = Parse(c.document, c.options, large);
      EXPECT_EQ(run.error, c.error) << c.what << (large ? " (large)" : " (small)");
      EXPECT_EQ(run.ok, c.error == 0) << c.what;
      EXPECT_EQ(Joined(run.log), c.log) << c.what << (large ? " (large)" : " (small)");
    }
}

TEST(FXmlParserTest, DeclarationEncodingIsCaseSensitive)
{
  // 65001 is the Windows code page number for UTF-8. The upper-case spelling is not recognised and
  // leaves the code page at 0, yet a code page of 0 is no error in itself.
  EXPECT_EQ(Parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", 0, true).codePage, 65001u);
  EXPECT_EQ(Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", 0, true).codePage, 0u);
}

TEST(FXmlParserTest, LongTextArrivesInPiecesEndedByAnEmptyOne)
{
  std::string const text(10000, 't');
  Outcome const run = Parse("<a>" + text + "</a>", 0, true);
  ASSERT_TRUE(run.ok);
  std::string joined;
  // Five entries are the start, the empty piece, the end and at least two pieces with text, so
  // this proves that the text was split.
  ASSERT_GE(run.log.size(), 5u);
  EXPECT_EQ(run.log.front(), "S a");
  EXPECT_EQ(run.log.back(), "E a");
  EXPECT_EQ(run.log[run.log.size() - 2], "T 0 ");
  // Leaves out the start at the front and the last two entries, the empty piece and the end.
  for (size_t i = 1; i + 2 < run.log.size(); ++i)
  {
    std::string const& line = run.log[i];
    ASSERT_EQ(line.substr(0, 2), "T ");
    // The search begins after "T ", so it finds the space behind the length. In "T 12 abc" that is
    // index 4: the length is the two characters from index 2 and the text begins at index 5.
    size_t const space = line.find(' ', 2);
    EXPECT_GT(std::stoi(line.substr(2, space - 2)), 0);
    joined += line.substr(space + 1);
  }
  EXPECT_EQ(joined, text);
}

TEST(FXmlParserTest, NestedParseReadsTheElementsContent)
{
  RecordingParser setup(nullptr, true);
  setup.nestOn = "b";
  Outcome const run = Parse("<a><b><c/></b><d/></a>", 0, true, &setup);
  EXPECT_TRUE(run.ok);
  // E b comes before "nested ok b" because the nested parse consumes the end tag of b before it
  // returns. The outer parse then continues with d.
  EXPECT_EQ(Joined(run.log), "S a|S b|S c /|E b|nested ok b|S d /|E a|");
}

TEST(FXmlParserTest, RejectedCallbacksGiveError2)
{
  RecordingParser setup(nullptr, true);
  setup.rejectStart = "b";
  EXPECT_EQ(Parse("<a><b/></a>", 0, true, &setup).error, 2);
  RecordingParser setupEnd(nullptr, true);
  setupEnd.rejectEnd = "a";
  EXPECT_EQ(Parse("<a></a>", 0, true, &setupEnd).error, 2);
}

TEST(FXmlParserTest, ErrorsAreReportedThroughTheSink)
{
  std::vector<std::string> reports;
  // The sink outlives a single parse and captures reports by reference, so it must be removed
  // before this function returns.
  SetXmlErrorSink([&](String const& report) { reports.push_back(report.text8()); });
  Outcome const malformed = Parse("<a><b></c></a>", 0, true);
  Outcome const cut = Parse("<a><!-- x", 0, true);
  RecordingParser setup(nullptr, true);
  setup.rejectStart = "a";
  Outcome const rejected = Parse("<a/>", 0, true, &setup);
  SetXmlErrorSink(nullptr);
  EXPECT_EQ(malformed.error, 1);
  EXPECT_EQ(cut.error, 3);
  EXPECT_EQ(rejected.error, 2);
  // Stops the test here if a report is missing, since the lines below index all three.
  ASSERT_EQ(reports.size(), 3u);
  std::string const rule(72, '-');
  EXPECT_EQ(reports[0],
            "Error Message:     Xml data malformed!\nCurrent Start Tag: a\nCurrent Token:     </c>\n" + rule +
                "\n\n<a><b></c></a>");
  // The first 56 characters reach into the second line here, while in the next check they end
  // exactly with the longer message.
  EXPECT_EQ(reports[1].substr(0, 56), "Error Message:     Unexpected end of file!\nCurrent Start");
  EXPECT_EQ(reports[2].substr(0, 56), "Error Message:     Unexpected tag or invalid attributes!");
  // Without a sink nothing is reported and nothing fails.
  EXPECT_EQ(Parse("<a></b>", 0, true).error, 1);
}

TEST(FXmlParserTest, AtMost256ElementsAreOpen)
{
  std::string deep;
  for (int i = 0; i < 256; ++i)
    deep += "<e>";
  std::string closing;
  for (int i = 0; i < 256; ++i)
    closing += "</e>";
  EXPECT_TRUE(Parse(deep + closing, 0, true).ok);
  // The 257th open element is the one refused. Error 1 matters: had the depth been accepted, the
  // missing end tag would give error 3 instead.
  EXPECT_EQ(Parse(deep + "<e>" + closing, 0, true).error, 1);
  std::string hostile;
  for (int i = 0; i < 100000; ++i)
    hostile += "<e>";
  // None of these elements is closed, so error 1 again shows that the depth limit ended the parse
  // and not the end of the input.
  EXPECT_EQ(Parse(hostile, 0, true).error, 1);
}

TEST(FXmlParserTest, CutOffDocumentsFailAtEveryOffset)
{
  std::string const document =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<x>\r\n   <int name=\"a\" value=\"5\"/>\r\n"
      "   <s>text &amp; more</s>\r\n</x>\r\n";
  EXPECT_TRUE(Parse(document, 0, true).ok);
  // Index just behind the root's end tag; from there on a cut leaves the root element complete.
  size_t const rootEnd = document.find("</x>") + 4;
  // The shortest cut still holds the "<" of the root and the longest lacks only the final ">", so
  // each one ends inside the root element and must fail.
  for (size_t cut = document.find("<x>") + 1; cut < rootEnd; ++cut)
    for (bool large : {false, true})
      EXPECT_FALSE(Parse(document.substr(0, cut), 0, large).ok) << cut;
}
} // namespace
} // namespace Tolvarine

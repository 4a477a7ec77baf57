/*
 * Feeds XML held in memory streams through FXmlParser2 and compares the callbacks it makes, its
 * answers and its error lines with expected values. One handler writes events into a log and can
 * stop or suspend the parser from inside startElement; the other keeps one long attribute. Two
 * stream classes derived from FMemoryStream hide the memory interface or fail their reads. A
 * typical test fills a stream, rewinds it, parses, checks the log or the position left in the
 * stream, and releases what it created.
 */
#include "source/framework/files/FXmlParser2.h"

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FXmlWriter.h"
#include "source/framework/objects/CmString.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Tolvarine
{
namespace
{
// Callbacks append entries ended by a bar, so their order can be compared as one string: an
// element a with k=v and the text x gives S a k=v|T x|E a|.
class LogHandler : public XmlHandler
{
public:
  void startElement(INewXmlParser* parser, char8 const* name, char8 const** attributes) override
  {
    log += std::string("S ") + name;
    // Names and values alternate and a null name ends the list, hence the step of two: a[0] is a
    // name and a[1] its value.
    for (char8 const** a = attributes; a && *a; a += 2)
      log += std::string(" ") + a[0] + "=" + a[1];
    log += "|";
    ++starts;
    if (stopOn == name)
      stopAnswer = parser->stop();
    // starts already counts this element, so with suspendEvery at 1000 the 1000th, 2000th and
    // later multiples suspend. The second call records what suspend answers while a suspension is
    // already pending.
    if (suspendEvery > 0 && starts % suspendEvery == 0)
    {
      suspendAnswer = parser->suspend();
      secondSuspendAnswer = parser->suspend();
    }
  }
  void endElement(INewXmlParser*, char8 const* name) override { log += std::string("E ") + name + "|"; }
  void characterData(INewXmlParser*, char8 const* text, int32 length) override
  {
    // The text comes with a length, so the string is built from both and needs no terminating
    // zero.
    log += "T " + std::string(text, static_cast<size_t>(length)) + "|";
  }
  void comment(INewXmlParser*, char8 const* text) override { log += std::string("C ") + text + "|"; }

  std::string log;
  int32 starts = 0;
  std::string stopOn;
  // Stays at -1 until stop is called, which keeps "not called" apart from either answer.
  int32 stopAnswer = -1;
  int32 suspendEvery = 0;
  bool suspendAnswer = false;
  // Starts as the opposite of the expected answer, so a second suspend call that never took place
  // makes the test fail.
  bool secondSuspendAnswer = true;
};

// Writing leaves the position at the end, so the stream is rewound before it is handed out. The
// caller owns the returned stream and must release it.
FMemoryStream* StreamOf(std::string const& bytes)
{
  auto* stream = new FMemoryStream;
  stream->writeRaw(bytes.data(), static_cast<int64>(bytes.size()));
  stream->rewind();
  return stream;
}

std::string ErrorText(FXmlParser2& parser)
{
  CmString* text = new CmString;
  EXPECT_TRUE(parser.getErrorText(text));
  std::string const result = text->text8();
  text->release();
  return result;
}

// Keeps the one attribute of the element named value, whole.
class ValueHandler : public XmlHandler
{
public:
  void startElement(INewXmlParser*, char8 const* name, char8 const** attributes) override
  {
    // attributes[0] is checked first because an element without attributes has no pair to read.
    // The log leaves the value out and so stays short however long the value is.
    if (std::string(name) == "value" && attributes && attributes[0])
      value.assign(attributes[1]);
    log += std::string("S ") + name + "|";
  }
  void characterData(INewXmlParser*, char8 const* text, int32 length) override
  {
    log += "T " + std::string(text, static_cast<size_t>(length)) + "|";
  }
  std::string value;
  std::string log;
};

// A long value that holds multi-byte characters and runs across every block boundary.
std::string LongValue(size_t size)
{
  // Each run of 97 characters holds one two-byte character and 96 letters, 98 bytes in all. A
  // two-byte character at the end can carry the result one byte past size (a size of 1 gives 2
  // bytes), so comparisons must use the size of the returned string.
  std::string value;
  value.reserve(size + 16);
  for (size_t i = 0; value.size() < size; ++i)
    value += (i % 97 == 0) ? std::string("\xC3\xA9") : std::string(1, char('a' + i % 26));
  return value;
}

// Bytes in memory that do not say so: the parser reads them as it reads a file.
class PlainStream : public FMemoryStream
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IMemoryStream::iid.Equals(iid))
    {
      *object = nullptr;
      return kNoInterface;
    }
    return FMemoryStream::queryInterface(iid, object);
  }
};

// Every read fails with a count of zero, so the parser never gets a byte from it.
class FailingStream : public FMemoryStream
{
public:
  tresult read(void*, int32, int32* numBytesRead) override
  {
    if (numBytesRead)
      *numBytesRead = 0;
    return kResultFalse;
  }
};

TEST(FXmlParser2Test, ADocumentFollowedByOtherBytesLeavesTheStreamAfterIt)
{
  std::string const document = "<a k=\"v\">x<!--c--><b/></a>";
  FMemoryStream* stream = StreamOf(document + "more bytes");
  LogHandler* handler = new LogHandler;
  FXmlParser2 parser(handler);
  EXPECT_TRUE(parser.parse(stream));
  EXPECT_EQ(handler->log, "S a k=v|T x|C c|S b|E b|E a|");
  // The document is 26 bytes long, so the stream must stand at 26 although more bytes follow it.
  EXPECT_EQ(stream->tell(), static_cast<int64>(document.size()));
  handler->release();

  // A document that begins inside the stream: the stream still stands right after it.
  FMemoryStream* embedded = StreamOf("HEADER" + document + "more bytes");
  // Skips the six bytes of HEADER. The end position then counts from the start of the stream, 6 +
  // 26 = 32, and not from where the parse began.
  embedded->seek(6, FStreamer::kSeekSet);
  FXmlParser2 inner;
  EXPECT_TRUE(inner.parse(embedded));
  EXPECT_EQ(embedded->tell(), static_cast<int64>(6 + document.size()));
  embedded->release();

  // Without a handler nothing is called and the parse still answers.
  FXmlParser2 bare;
  stream->rewind();
  EXPECT_TRUE(bare.parse(stream));
  stream->release();
}

TEST(FXmlParser2Test, FailingFirstReadAndErrorText)
{
  FailingStream* failing = new FailingStream;
  FXmlParser2 empty;
  EXPECT_FALSE(empty.parse(failing));
  EXPECT_EQ(ErrorText(empty), "Xml Error: no element found \r\nLine: 1");
  failing->release();

  FMemoryStream* stream = StreamOf("<a>\n<b>\n</c>\n");
  FXmlParser2 parser;
  EXPECT_FALSE(parser.parse(stream));
  EXPECT_EQ(ErrorText(parser), "Xml Error: mismatched tag \r\nLine: 3");
  EXPECT_EQ(parser.errorLine(), 3);
  stream->release();
}

TEST(FXmlParser2Test, StopFromACallbackEndsTheParse)
{
  FMemoryStream* stream = StreamOf("<a>\n<b/>\n<c/>\n</a>");
  LogHandler* handler = new LogHandler;
  handler->stopOn = "b";
  FXmlParser2 parser(handler);
  EXPECT_FALSE(parser.parse(stream));
  EXPECT_EQ(handler->stopAnswer, 1);
  // An empty tag gives both a start and an end, and expat still delivers that end after a stop
  // made in the start callback. Nothing after b may appear.
  EXPECT_EQ(handler->log, "S a|T \n|S b|E b|");
  // Aborted on line 2: the line is counted back by one.
  EXPECT_EQ(parser.errorLine(), 1);
  handler->release();
  stream->release();
}

TEST(FXmlParser2Test, SuspendAndResumeAcrossBlocks)
{
  std::string document = "<r>";
  int32 elements = 0;
  while (document.size() < 100 * 1024)
  {
    document += "<e n=\"" + std::to_string(elements) + "\"/>";
    ++elements;
  }
  document += "</r>";
  FMemoryStream* stream = StreamOf(document);
  LogHandler* handler = new LogHandler;
  // The root is a start too. Filling 100 KiB takes 7963 e elements, so 7964 starts are expected
  // and seven of them suspend.
  handler->suspendEvery = 1000;
  FXmlParser2 parser(handler);
  EXPECT_TRUE(parser.parse(stream));
  int32 resumes = 0;
  // parse and resume answer true for a suspended document as well as a finished one, so the number
  // of starts tells when it is done. The bound of 1000 ends the loop if resume makes no progress.
  while (handler->starts < elements + 1 && resumes < 1000)
  {
    EXPECT_TRUE(handler->suspendAnswer);
    EXPECT_FALSE(handler->secondSuspendAnswer);
    // Cleared so that the next round passes only if this resume led to a new suspension.
    handler->suspendAnswer = false;
    ASSERT_TRUE(parser.resume(stream)) << resumes;
    ++resumes;
  }
  EXPECT_EQ(handler->starts, elements + 1);
  // Parsing has finished: expat refuses.
  EXPECT_FALSE(parser.suspend());
  EXPECT_GE(resumes, (elements + 1) / 1000);
  EXPECT_NE(handler->log.find("S e n=" + std::to_string(elements - 1) + "|E e|E r|"), std::string::npos);
  handler->release();
  stream->release();
}

TEST(FXmlParser2Test, SuspendAndResumeOverAStreamReadInGrowingBlocks)
{
  // A long token in the middle makes the blocks grow; suspensions before and after it still hold.
  std::string const value = LongValue(1u << 20);
  std::string document = "<r>";
  int32 elements = 0;
  for (; elements < 6000; ++elements)
  {
    if (elements == 3000)
      document += "<long v=\"" + value + "\"/>";
    document += "<e n=\"" + std::to_string(elements) + "\"/>";
  }
  document += "</r>";
  PlainStream* stream = new PlainStream;
  stream->writeRaw(document.data(), static_cast<int64>(document.size()));
  stream->rewind();
  LogHandler* handler = new LogHandler;
  // The elements r and long add two starts to the 6000 e elements, and 6002 starts give six
  // suspensions. The long element is start 3002, so three suspensions come before it and three
  // after.
  handler->suspendEvery = 1000;
  FXmlParser2 parser(handler);
  EXPECT_TRUE(parser.parse(stream));
  int32 resumes = 0;
  while (handler->starts < elements + 2 && resumes < 100)
  {
    EXPECT_TRUE(handler->suspendAnswer);
    handler->suspendAnswer = false;
    ASSERT_TRUE(parser.resume(stream)) << resumes;
    ++resumes;
  }
  EXPECT_EQ(handler->starts, elements + 2);
  EXPECT_EQ(resumes, (elements + 2) / 1000);
  // Checking the neighbours on both sides shows that no event is lost or repeated around the long
  // token.
  EXPECT_NE(handler->log.find("|S e n=2999|E e|S long v=" + value + "|E long|S e n=3000|"),
            std::string::npos);
  EXPECT_NE(handler->log.find("S e n=5999|E e|E r|"), std::string::npos);
  handler->release();
  stream->release();
}

TEST(FXmlParser2Test, ReadsWhatTheWriterWrites)
{
  auto* stream = new FMemoryStream;
  FXmlWriter* writer = new FXmlWriter;
  writer->setStream(static_cast<FObject*>(stream));
  char8 const* names[] = {"k", "l"};
  // XML turns raw line breaks and tabs in an attribute into spaces, so they come back intact only
  // if the writer wrote them as references. The bytes E9 and FF go in as single-byte characters
  // and come back as the UTF-8 pairs C3 A9 and C3 BF.
  char8 const* values[] = {"&<>\"'$^`", "a\r\nb\t\xE9\xFF"};
  std::string const declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  writer->characterData(declaration.c_str(), static_cast<int32>(declaration.size()));
  // The last argument also closes the element: the log ends with E r although endElement is never
  // called on the writer.
  writer->startElement("r", 2, names, values, true);
  writer->release();
  stream->rewind();
  LogHandler* handler = new LogHandler;
  FXmlParser2 parser(handler);
  EXPECT_TRUE(parser.parse(stream));
  EXPECT_EQ(handler->log, "S r k=&<>\"'$^` l=a\r\nb\t\xC3\xA9\xC3\xBF|E r|");
  handler->release();
  stream->release();
}

TEST(FXmlParser2Test, AThirtyTwoMegabyteAttributeComesWholeAndTheStreamStandsAfterTheDocument)
{
  std::string const value = LongValue(32u << 20);
  std::string const document = "<r><value v=\"" + value + "\"/><after>x</after></r>";
  std::string const bytes = document + "<trailing/>";
  for (bool plain : {false, true})
  {
    // The same bytes go once through a stream that offers IMemoryStream and once through one that
    // denies it, and both must give the same results.
    FMemoryStream* stream = plain ? new PlainStream : new FMemoryStream;
    stream->writeRaw(bytes.data(), static_cast<int64>(bytes.size()));
    stream->rewind();
    ValueHandler* handler = new ValueHandler;
    FXmlParser2 parser(handler);
    EXPECT_TRUE(parser.parse(stream)) << plain;
    EXPECT_EQ(handler->value.size(), value.size()) << plain;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two 32 MiB strings.
    EXPECT_TRUE(handler->value == value) << plain;
    EXPECT_EQ(handler->log, "S r|S value|S after|T x|") << plain;
    EXPECT_EQ(stream->tell(), static_cast<int64>(document.size())) << plain;
    handler->release();
    stream->release();
  }

  // The skip returns from the test here, after the parser checks above have already run.
  if (std::system("command -v xmllint >/dev/null") != 0)
    GTEST_SKIP() << "skipped: package libxml2-utils missing";
  // mkstemp replaces the six X characters in place, so the path must be a writable array.
  char path[] = "/tmp/varnelo-xmlparser2-XXXXXX";
  int const file = mkstemp(path);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, document.data(), document.size()), static_cast<ssize_t>(document.size()));
  close(file);
  // An independent parser confirms that the generated document is well-formed. The --huge option
  // lifts libxml2's limit on text length, which this value exceeds.
  EXPECT_EQ(std::system(("xmllint --huge --noout " + std::string(path)).c_str()), 0);
  unlink(path);
}

TEST(FXmlParser2Test, RegistryRecordAndCopy)
{
  FUnknown* made = ClassFactory::Instance()->createInstance(INewXmlParser::iid);
  // The queried interface carries a reference of its own, so parser and made are released
  // separately.
  INewXmlParser* parser = QueryInterface<INewXmlParser>(made);
  ASSERT_NE(parser, nullptr);
  EXPECT_TRUE(parser->setEncoding("ISO-8859-1"));
  EXPECT_TRUE(parser->reset(nullptr));
  parser->release();
  made->release();

  LogHandler* handler = new LogHandler;
  FXmlParser2 original(handler);
  FXmlParser2* copy = original.Clone();
  // The test gives up its own reference but reads the log below, so it relies on the parsers to
  // keep the handler alive. The copy's events landing in that log show that Clone passes on the
  // same handler.
  handler->release();
  FMemoryStream* stream = StreamOf("<a/>");
  EXPECT_TRUE(copy->parse(stream));
  EXPECT_EQ(handler->log, "S a|E a|");
  copy->release();
  stream->release();
}
} // namespace
} // namespace Tolvarine

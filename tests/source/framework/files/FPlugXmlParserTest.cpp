#include "source/framework/files/FPlugXmlParser.h"

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmString.h"

#include <gtest/gtest.h>

#include <string>

namespace Tolvarine
{
namespace
{
class LogHandler : public IXmlParserHandler
{
public:
  bool startElement(IXmlParser2*, char8 const* name, int32 count, char8 const** names, char8 const** values,
                    bool isEmpty, void*) override
  {
    log += std::string("S ") + name + (isEmpty ? "/" : "");
    for (int32 i = 0; i < count; ++i)
      log += std::string(" ") + names[i] + "=" + values[i];
    log += "|";
    return true;
  }
  bool endElement(IXmlParser2*, char8 const* name, void*) override
  {
    log += std::string("E ") + name + "|";
    return true;
  }
  void characterData(IXmlParser2*, char8 const* text, int32 length, void*) override
  {
    log += "T " + std::string(text, static_cast<size_t>(length)) + "|";
  }
  std::string log;
};

FMemoryStream* StreamOf(std::string const& bytes)
{
  auto* stream = new FMemoryStream;
  stream->writeRaw(bytes.data(), static_cast<int64>(bytes.size()));
  stream->rewind();
  return stream;
}

IXmlParser2* NewParser(FUID const& iid)
{
  FUnknown* made = ClassFactory::Instance()->createInstance(iid);
  EXPECT_NE(made, nullptr);
  IXmlParser2* parser = QueryInterface<IXmlParser2>(made);
  if (made)
    made->release();
  return parser;
}

TEST(FPlugXmlParserTest, RegistryParsersReadAndGiveReadAheadBack)
{
  for (FUID const& iid : {IXmlParser::iid, IXmlParser2::iid})
  {
    IXmlParser2* parser = NewParser(iid);
    ASSERT_NE(parser, nullptr);
    LogHandler handler;
    EXPECT_EQ(parser->parse(nullptr), kNotInitialized);
    std::string const document = "<r k=\"v\"><e/> t</r>";
    FMemoryStream* stream = StreamOf(document + "TAIL after the root");
    EXPECT_EQ(parser->setSource(static_cast<FObject*>(stream), &handler), kResultOk);
    EXPECT_EQ(parser->setSource(static_cast<FObject*>(stream), &handler), kResultFalse);
    EXPECT_EQ(parser->parse(nullptr), kResultOk);
    // Whitespace is kept and parsing ends after the root.
    EXPECT_EQ(handler.log, "S r k=v|S e/|T  t|T |E r|");
    EXPECT_EQ(parser->syncStreamPosition(), kResultOk);
    EXPECT_EQ(stream->tell(), static_cast<int64>(document.size()));
    CmString* tag = new CmString;
    parser->getCurrentTag(tag);
    EXPECT_STREQ(tag->text8(), "");
    tag->release();
    stream->release();
    parser->release();
  }
}

TEST(FPlugXmlParserTest, SourcesAndAttributeLimits)
{
  IXmlParser2* parser = NewParser(IXmlParser2::iid);
  ASSERT_NE(parser, nullptr);
  LogHandler handler;
  CmString* notAStream = new CmString("x");
  EXPECT_EQ(parser->setSource(static_cast<FObject*>(notAStream), &handler), kInvalidArgument);
  notAStream->release();
  parser->release();

  for (int32 count : {50, 51})
  {
    IXmlParser2* limited = NewParser(IXmlParser2::iid);
    std::string tag = "<r";
    for (int32 i = 0; i < count; ++i)
      tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    FMemoryStream* stream = StreamOf(tag + "/>");
    LogHandler limitedHandler;
    ASSERT_EQ(limited->setSource(static_cast<FObject*>(stream), &limitedHandler), kResultOk);
    EXPECT_EQ(limited->parse(nullptr), count <= 50 ? kResultOk : kResultFalse) << count;
    EXPECT_EQ(limitedHandler.log.empty(), count > 50);
    stream->release();
    limited->release();
  }
}

TEST(FPlugXmlParserTest, KeepWhitespaceCanBeCleared)
{
  IXmlParser2* parser = NewParser(IXmlParser2::iid);
  uint32 const cleared = parser->setKeepWhitespace(false);
  EXPECT_EQ(cleared & 0x08u, 0u);
  EXPECT_EQ(parser->setKeepWhitespace(true), cleared | 0x08u);
  parser->release();
}
} // namespace
} // namespace Tolvarine

/*
 * Runs a byte stream through expat and passes element, text and comment events to one
 * reference-counted handler. install() ties the expat parser to this object, and the static
 * callbacks use that tie to reach the handler. parse() pulls blocks until the input ends, expat
 * fails or a callback suspends it; resume() lets expat work off the bytes it still holds before
 * parse() reads on. A null m_parser, left when expat could not create one, makes these calls fail.
 */
#include "source/framework/files/FXmlParser2.h"

#include "source/framework/files/FMemoryStream.h"

#include <algorithm>
#include <cstdio>

namespace Tolvarine
{
namespace
{
FUnknown* CreateXmlParser2()
{
  return static_cast<INewXmlParser*>(new FXmlParser2);
}

MetaClass g_xmlParser2Record;
// Initialising this constant performs the registration; the record stands above it so that it is
// constructed first.
bool const g_xmlParser2Registered =
    RegisterMetaClass(&g_xmlParser2Record, nullptr, &CreateXmlParser2, &INewXmlParser::iid, nullptr);
} // namespace

FXmlParser2::FXmlParser2(INewXmlHandler* handler, char8 const* encoding)
    : m_parser(XML_ParserCreate(encoding)), m_handler(handler)
{
  if (m_handler)
    m_handler->addRef();
  install();
}

FXmlParser2::FXmlParser2(FXmlParser2 const& other)
    : CmObject(other), INewXmlParser(), m_parser(XML_ParserCreate(nullptr)), m_handler(other.m_handler)
{
  if (m_handler)
    m_handler->addRef();
  install();
}

FXmlParser2::~FXmlParser2()
{
  if (m_parser)
    XML_ParserFree(m_parser);
  if (m_handler)
    m_handler->release();
}

void FXmlParser2::install()
{
  if (!m_parser)
    return;
  // The callbacks cast this pointer back to FXmlParser2, so it must be passed as exactly that
  // type.
  XML_SetUserData(m_parser, this);
  XML_SetElementHandler(m_parser, &OnStart, &OnEnd);
  XML_SetCharacterDataHandler(m_parser, &OnText);
  XML_SetCommentHandler(m_parser, &OnComment);
}

tresult FXmlParser2::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (INewXmlParser::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<INewXmlParser*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

void FXmlParser2::setHandler(INewXmlHandler* handler)
{
  // Taking the new reference first keeps the handler alive when the same one is set again.
  if (handler)
    handler->addRef();
  if (m_handler)
    m_handler->release();
  m_handler = handler;
}

bool FXmlParser2::parse(IBStream* stream)
{
  if (!m_parser)
    return false;
  // Expat counts bytes from where its document began, which need not be the stream's start.
  XML_ParsingStatus status;
  XML_GetParsingStatus(m_parser, &status);
  // Recorded only before expat has seen any input: resume() also enters here in mid-document,
  // where the first position must stay.
  if (status.parsing == XML_INITIALIZED && stream && stream->tell(&m_documentStart) != kResultOk)
    m_documentStart = 0;
  // Expat scans an unfinished token again from its start with every block it gets. Growing the
  // block while no token completes keeps that rescanning, and so the whole parse, linear in the
  // token's length; the block falls back to its size once expat moves on.
  int32 blockSize = kBlockSize;
  XML_Index lastIndex = -1;
  // A memory stream's bytes are all there already: the rest of them go to expat as one block.
  if (IMemoryStream* memory = QueryInterface<IMemoryStream>(stream))
  {
    auto* bytes = static_cast<FMemoryStream*>(memory);
    // The lower bound keeps short or empty rests at a normal block: 100 bytes left still ask for
    // 32768, while 1 MiB left asks for all of it.
    blockSize = int32(std::clamp<int64>(bytes->size() - bytes->tell(), kBlockSize, kMaxBlockSize));
    memory->release();
  }
  for (;;)
  {
    void* block = XML_GetBuffer(m_parser, blockSize);
    if (!block)
      return false;
    int32 count = 0;
    // A missing stream or failed read counts as the end of input, so expat gets a final empty
    // block and judges whether the document was complete.
    if (!stream || stream->read(block, blockSize, &count) != kResultOk || count < 0)
      count = 0;
    XML_Status const status = XML_ParseBuffer(m_parser, count, count == 0);
    // True here means paused, not finished. The stream already stands behind the whole block,
    // whose unparsed rest expat keeps for resume().
    if (status == XML_STATUS_SUSPENDED)
      return true;
    if (status == XML_STATUS_ERROR)
    {
      if (XML_GetErrorCode(m_parser) != XML_ERROR_JUNK_AFTER_DOC_ELEMENT)
        return false;
      // The document ended before the stream: leave the stream right after it.
      XML_Index const end = XML_GetCurrentByteIndex(m_parser);
      // Expat's index is relative to the document: one that began at 100 and ended at index 50
      // leaves the stream at 150.
      if (end >= 1 && stream)
        stream->seek(m_documentStart + end, IBStream::kIBSeekSet);
      return true;
    }
    if (count == 0)
      return true;
    XML_Index const index = XML_GetCurrentByteIndex(m_parser);
    // An unchanged index means the last block completed no token. With a long token from a plain
    // stream the reads go 32, 32, 64, 128 KiB; a short read does not grow the block, and the
    // halved limit keeps doubling within kMaxBlockSize.
    if (index != lastIndex)
      blockSize = kBlockSize;
    else if (count == blockSize && blockSize <= kMaxBlockSize / 2)
      blockSize *= 2;
    lastIndex = index;
  }
}

int32 FXmlParser2::stop()
{
  return m_parser ? static_cast<int32>(XML_StopParser(m_parser, XML_FALSE)) : 0;
}

bool FXmlParser2::suspend()
{
  return m_parser && XML_StopParser(m_parser, XML_TRUE) == XML_STATUS_OK;
}

bool FXmlParser2::resume(IBStream* stream)
{
  if (!m_parser)
    return false;
  // Also fails when the parser was not suspended.
  XML_Status const status = XML_ResumeParser(m_parser);
  if (status == XML_STATUS_ERROR)
    return false;
  if (status == XML_STATUS_SUSPENDED)
    return true;
  XML_ParsingStatus parsing;
  XML_GetParsingStatus(m_parser, &parsing);
  // The suspension came during the final block, so nothing is left to read.
  if (parsing.parsing == XML_FINISHED)
    return true;
  return parse(stream);
}

bool FXmlParser2::reset(char8 const* encoding)
{
  if (!m_parser)
    return false;
  XML_ParserReset(m_parser, encoding);
  m_documentStart = 0;
  // XML_ParserReset drops the user data and callbacks, so they must be set again before the next
  // parse.
  install();
  return true;
}

bool FXmlParser2::setEncoding(char8 const* encoding)
{
  return m_parser && XML_SetEncoding(m_parser, encoding) == XML_STATUS_OK;
}

int64 FXmlParser2::errorLine() const
{
  if (!m_parser)
    return 0;
  int64 line = static_cast<int64>(XML_GetCurrentLineNumber(m_parser));
  if (XML_GetErrorCode(m_parser) == XML_ERROR_ABORTED)
    --line;
  return line;
}

bool FXmlParser2::getErrorText(IStringResult* result)
{
  if (!m_parser)
    return false;
  XML_LChar const* text = XML_ErrorString(XML_GetErrorCode(m_parser));
  if (!text)
    return false;
  char message[512];
  std::snprintf(message, sizeof message, "Xml Error: %s \r\nLine: %lld", text,
                static_cast<long long>(errorLine()));
  String(message).toStringResult(result);
  return true;
}

void XMLCALL FXmlParser2::OnStart(void* user, XML_Char const* name, XML_Char const** attributes)
{
  auto* parser = static_cast<FXmlParser2*>(user);
  if (parser->m_handler)
    parser->m_handler->startElement(parser, name, attributes);
}

void XMLCALL FXmlParser2::OnEnd(void* user, XML_Char const* name)
{
  auto* parser = static_cast<FXmlParser2*>(user);
  if (parser->m_handler)
    parser->m_handler->endElement(parser, name);
}

void XMLCALL FXmlParser2::OnText(void* user, XML_Char const* text, int length)
{
  auto* parser = static_cast<FXmlParser2*>(user);
  // Expat may deliver one run of text in several calls, so a handler that needs all of it must
  // join the pieces.
  if (parser->m_handler)
    parser->m_handler->characterData(parser, text, length);
}

void XMLCALL FXmlParser2::OnComment(void* user, XML_Char const* text)
{
  auto* parser = static_cast<FXmlParser2*>(user);
  if (parser->m_handler)
    parser->m_handler->comment(parser, text);
}

tresult XmlHandler::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (INewXmlHandler::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<INewXmlHandler*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}
} // namespace Tolvarine

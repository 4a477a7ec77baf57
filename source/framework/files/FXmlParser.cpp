#include "source/framework/files/FXmlParser.h"

#include "source/framework/files/XmlEntities.h"

#include <cctype>
#include <cstring>

namespace Tolvarine
{
namespace
{
XmlErrorSink& ErrorSink()
{
  static XmlErrorSink sink;
  return sink;
}

bool IsSpaceOrTab(uint8_t c)
{
  return c == ' ' || c == '\t';
}

bool IsWhitespace(uint8_t c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Digits of one base up to the end; false for none, another byte, or a value past Unicode.
bool ScanReference(char8 const* digits, char8 const* end, bool hex, uint32& value)
{
  if (digits >= end)
    return false;
  value = 0;
  for (char8 const* p = digits; p < end; ++p)
  {
    int digit = -1;
    char8 c = *p;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0)
      return false;
    value = value * (hex ? 16 : 10) + static_cast<uint32>(digit);
    if (value > 0x10FFFF)
      return false;
  }
  return true;
}

int32 EncodeUtf8(uint32 code, uint8_t* out)
{
  if (code >= 0xD800 && code <= 0xDFFF)
    return 0;
  if (code < 0x800)
  {
    out[0] = static_cast<uint8_t>(0xC0 | (code >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000)
  {
    out[0] = static_cast<uint8_t>(0xE0 | (code >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | (code >> 18));
  out[1] = static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (code & 0x3F));
  return 4;
}
} // namespace

void SetXmlErrorSink(XmlErrorSink sink)
{
  ErrorSink() = std::move(sink);
}

FXmlParser::FXmlParser(FStream* stream, bool largeBuffer)
    : m_buffer(largeBuffer ? kLargeBufferSize : 1), m_attributes(0, 10), m_pool(0, 10)
{
  m_pool.SetOwnership(CmContainer::kOwning);
  setStream(stream);
}

FXmlParser::~FXmlParser()
{
  if (m_stream)
    m_stream->release();
}

void FXmlParser::setStream(FStream* stream)
{
  if (stream)
    stream->addRef();
  if (m_stream)
    m_stream->release();
  m_stream = stream;
  m_fill = 0;
  m_position = 0;
  m_hasPeeked = false;
  m_bufferStart = m_stream ? m_stream->tell() : 0;
}

bool FXmlParser::endElement(char8 const*, void*)
{
  return true;
}

void FXmlParser::characterData(char8 const*, int32, void*) {}

void FXmlParser::comment(char8 const*, void*, bool) {}

String FXmlParser::ErrorMessage(int32 error)
{
  switch (error)
  {
  case kMalformed:
    return String(u"Xml data malformed!");
  case kUnexpectedTag:
    return String(u"Unexpected tag or invalid attributes!");
  case kUnexpectedEnd:
    return String(u"Unexpected end of file!");
  case kTooFewAttributes:
    return String(u"Not enough actual attributes in tag!");
  case kUnexpectedTagDerived:
    return String(u"Unexpected Tag!");
  default:
    return String();
  }
}

bool FXmlParser::refill()
{
  int64 const start = m_bufferStart + m_fill;
  m_bufferStart = start;
  m_position = 0;
  m_fill = 0;
  if (m_hasPeeked)
  {
    m_buffer[0] = m_peeked;
    m_fill = 1;
    m_hasPeeked = false;
  }
  if (m_stream && m_fill < static_cast<int32>(m_buffer.size()))
  {
    int64 const count =
        m_stream->readRaw(m_buffer.data() + m_fill, static_cast<int64>(m_buffer.size()) - m_fill);
    if (count > 0)
      m_fill += static_cast<int32>(count);
  }
  return m_fill > 0;
}

bool FXmlParser::readByte(uint8_t& c)
{
  if (m_position >= m_fill && !refill())
    return false;
  c = m_buffer[static_cast<size_t>(m_position++)];
  return true;
}

bool FXmlParser::peekByte(uint8_t& c)
{
  if (m_position < m_fill)
  {
    c = m_buffer[static_cast<size_t>(m_position)];
    return true;
  }
  if (!m_hasPeeked)
  {
    if (!m_stream || m_stream->readRaw(&m_peeked, 1) != 1)
      return false;
    m_hasPeeked = true;
  }
  c = m_peeked;
  return true;
}

void FXmlParser::giveBack(int32 count)
{
  if (count <= 0)
    return;
  if (m_position >= count)
  {
    m_position -= count;
    return;
  }
  // Before the buffer: read that part of the stream again.
  int64 const target = logicalPosition() - count;
  if (m_stream)
    m_stream->seek(target, FStreamer::kSeekSet);
  m_bufferStart = target;
  m_fill = 0;
  m_position = 0;
  m_hasPeeked = false;
}

bool FXmlParser::match(char const* s, bool& ended)
{
  int32 const count = static_cast<int32>(std::strlen(s));
  for (int32 i = 0; i < count; ++i)
  {
    uint8_t c = 0;
    if (!readByte(c))
    {
      ended = true;
      giveBack(i);
      return false;
    }
    if (c != static_cast<uint8_t>(s[i]))
    {
      giveBack(i + 1);
      return false;
    }
  }
  return true;
}

void FXmlParser::countLineEnd(uint8_t c)
{
  if (c != '\n' && c != '\r')
    return;
  uint8_t next = 0;
  if (peekByte(next) && (next == '\n' || next == '\r') && next != c)
    readByte(next);
  ++m_lineCount;
}

FXmlParser::Token FXmlParser::nextToken(char8* out, int32& length, bool inTag)
{
  int32 const capacity = length - 1;
  int32 n = 0;
  length = 0;
  out[0] = 0;
  m_endInText = false;
  auto put = [&](uint8_t c)
  {
    if (n >= capacity)
      return false;
    out[n++] = static_cast<char8>(c);
    out[n] = 0;
    return true;
  };

  uint8_t c = 0;
  if (!readByte(c) || c == 0)
    return kEndOfInput;
  if (c == '\n' || c == '\r')
  {
    countLineEnd(c);
    return kNewline;
  }
  if (IsSpaceOrTab(c) && (inTag || !(m_options & kKeepWhitespace)))
  {
    while (peekByte(c) && IsSpaceOrTab(c))
      readByte(c);
    return kWhitespace;
  }
  put(c);

  if (inTag)
  {
    uint8_t next = 0;
    if (c == '>')
      return kTagEnd;
    if (c == '/' || c == '?')
    {
      if (!readByte(next) || next != '>')
        return kError;
      put(next);
      return c == '/' ? kEmptyTagEnd : kDeclarationEnd;
    }
    while (c != '=')
    {
      if (!readByte(c) || c == 0 || !put(c))
        return kError;
    }
    while (peekByte(c) && IsWhitespace(c))
    {
      readByte(c);
      countLineEnd(c);
    }
    uint8_t quote = 0;
    if (!readByte(quote) || (quote != '"' && quote != '\'') || !put(quote))
      return kError;
    uint8_t previous = 0;
    for (;;)
    {
      if (!readByte(c) || c == 0 || !put(c))
        return kError;
      if (c == quote && !((m_options & kBackslashQuotes) && previous == '\\'))
        break;
      previous = c;
    }
    return kAttribute;
  }

  if (c == '<')
  {
    uint8_t next = 0;
    if (!peekByte(next))
      return kStartTag;
    if (next == '/')
    {
      readByte(next);
      put(next);
      do
      {
        if (!readByte(c) || c == 0 || IsWhitespace(c) || !put(c))
          return kError;
      } while (c != '>');
      return kEndTag;
    }
    if (next == '!')
    {
      readByte(next);
      put(next);
      uint8_t kind = 0;
      if (!peekByte(kind))
        return kError;
      int32 const more = kind == '-' ? 2 : (kind == '[' || kind == 'D' || kind == 'd') ? 7 : 0;
      if (more == 0)
        return kError;
      for (int32 i = 0; i < more; ++i)
        if (!readByte(c) || c == 0 || !put(c))
          return kError;
      return kind == '-' ? kCommentStart : kind == '[' ? kCDataStart : kDocTypeStart;
    }
    bool const declaration = next == '?';
    if (declaration)
    {
      readByte(next);
      put(next);
    }
    while (peekByte(c) && c != 0 && !IsWhitespace(c) && (declaration || (c != '/' && c != '>')))
    {
      readByte(c);
      if (!put(c))
        return kError;
    }
    return declaration ? kDeclarationStart : kStartTag;
  }

  // Text: inside an element it runs to the element's own end tag.
  for (;;)
  {
    if (n >= capacity)
    {
      length = n;
      return kText;
    }
    if (!peekByte(c) || c == 0)
    {
      readByte(c);
      m_endInText = true;
      out[0] = 0;
      return kEndOfInput;
    }
    if (c == '<')
    {
      if (m_open.empty())
        break;
      readByte(c);
      std::string const& name = m_open.back();
      int32 read = 0;
      bool closes = true;
      for (int32 i = 0; i <= static_cast<int32>(name.size()); ++i)
      {
        uint8_t b = 0;
        if (!readByte(b))
        {
          closes = false;
          break;
        }
        ++read;
        if (b != static_cast<uint8_t>(i == 0 ? '/' : name[static_cast<size_t>(i - 1)]))
        {
          closes = false;
          break;
        }
      }
      if (closes)
      {
        giveBack(read + 1);
        break;
      }
      giveBack(read);
      put('<');
      continue;
    }
    readByte(c);
    if (c == '\n')
      ++m_lineCount;
    put(c);
  }
  length = n;
  return kText;
}

bool FXmlParser::decodeEntities(char8* text, bool& high, bool latin1)
{
  if (!text)
    return true;
  char8* scan = text;
  while ((scan = std::strchr(scan, '&')) != nullptr)
  {
    char8* const semicolon = std::strchr(scan, ';');
    if (!semicolon)
      break;
    uint8_t bytes[4] = {};
    int32 count = 0;
    char8 const* ref = scan + 1;
    if (ref[0] == '#')
    {
      uint32 value = 0;
      bool const hex = ref[1] == 'x';
      if (ScanReference(ref + (hex ? 2 : 1), semicolon, hex, value) && value != 0)
      {
        if (value <= 0xFF)
          bytes[count++] = static_cast<uint8_t>(value);
        else if (m_codePage == kUtf8CodePage)
          count = EncodeUtf8(value, bytes);
      }
    }
    else if (XmlEntity const* entity = FindXmlEntity(ref, static_cast<int32>(semicolon - ref)))
    {
      uint8_t const byte = latin1 ? entity->latin1 : entity->macRoman;
      if (byte != 0)
        bytes[count++] = byte;
    }
    if (count == 0)
    {
      ++scan;
      continue;
    }
    for (int32 i = 0; i < count; ++i)
    {
      scan[i] = static_cast<char8>(bytes[i]);
      if (bytes[i] >= 0x80)
        high = true;
    }
    std::memmove(scan + count, semicolon + 1, std::strlen(semicolon + 1) + 1);
    scan += count;
  }
  return true;
}

FXmlAttribute* FXmlParser::parseAttribute(char8 const* token)
{
  char8 const* p = token;
  char8 const* const nameStart = p;
  while (*p && !IsWhitespace(static_cast<uint8_t>(*p)) && *p != '=')
    ++p;
  int32 const nameLength = static_cast<int32>(p - nameStart);
  if (nameLength >= kMaxNameLength)
    return nullptr;
  while (*p && IsWhitespace(static_cast<uint8_t>(*p)))
    ++p;
  if (*p != '=')
    return nullptr;
  ++p;
  while (*p && IsWhitespace(static_cast<uint8_t>(*p)))
    ++p;
  char8 const quote = *p;
  if (quote != '"' && quote != '\'')
    return nullptr;
  ++p;
  char8 const* const valueStart = p;
  while (*p && !(*p == quote && !((m_options & kBackslashQuotes) && p > valueStart && p[-1] == '\\')))
    ++p;
  int32 const valueLength = static_cast<int32>(p - valueStart);
  if (valueLength >= kMaxValueLength)
    return nullptr;
  char8 value[kMaxValueLength];
  std::memcpy(value, valueStart, static_cast<size_t>(valueLength));
  value[valueLength] = 0;
  bool high = false;
  decodeEntities(value, high, (m_options & kLatin1Entities) != 0);

  FXmlAttribute* attribute = nullptr;
  int32 const spares = m_pool.GetCount();
  if (spares > 0)
  {
    attribute = static_cast<FXmlAttribute*>(m_pool.At(spares - 1));
    m_pool.SetOwnership(CmContainer::kReferencing);
    m_pool.RemoveAt(spares - 1);
    m_pool.SetOwnership(CmContainer::kOwning);
  }
  else
  {
    attribute = new FXmlAttribute;
  }
  attribute->name.assign(nameStart, nameLength);
  attribute->value.assign(value);
  if ((m_options & kWideHighValues) && high)
    attribute->value.toWideString(kCP_Default);
  return attribute;
}

void FXmlParser::recycleAttributes(CmArray& attributes)
{
  for (int32 i = 0; i < attributes.GetCount(); ++i)
    m_pool.Add(attributes.At(i));
  attributes.RemoveAll();
}

void FXmlParser::reportError(char8 const* token)
{
  XmlErrorSink const& sink = ErrorSink();
  if (!m_reportErrors || !sink)
    return;
  String report("Error Message:     ");
  report.append(ErrorMessage(m_error));
  report.append('\n');
  report.append("Current Start Tag: ");
  report.append(currentTag());
  report.append('\n');
  report.append("Current Token:     ");
  report.append(token ? token : "");
  report.append('\n');
  report.append('-', 72);
  report.append("\n\n");
  if (m_fill > 0)
    report.append(reinterpret_cast<char8 const*>(m_buffer.data()), m_fill);
  sink(report);
}

void FXmlParser::setError(int32 error, char8 const* token)
{
  m_error = error;
  reportError(token);
}

bool FXmlParser::readStartTag(char8 const* token, void* user)
{
  std::string const name(token + 1);
  if (openCount() >= kMaxOpenElements)
  {
    setError(kMalformed, token);
    return false;
  }
  CmArray attributes(0, 10);
  bool isEmpty = false;
  char8 buffer[kTokenSize];
  for (;;)
  {
    int32 length = kTokenSize;
    Token const kind = nextToken(buffer, length, true);
    if (kind == kWhitespace || kind == kNewline)
      continue;
    if (kind == kAttribute)
    {
      FXmlAttribute* attribute = parseAttribute(buffer);
      if (!attribute)
      {
        setError(kMalformed, buffer);
        break;
      }
      attributes.Add(attribute);
      continue;
    }
    if (kind == kEmptyTagEnd || kind == kTagEnd)
    {
      isEmpty = kind == kEmptyTagEnd;
      break;
    }
    setError(kMalformed, buffer);
    break;
  }
  if (m_error == kNoError)
  {
    if (!isEmpty)
      m_open.push_back(name);
    if (!startElement(name.c_str(), &attributes, isEmpty, user) && m_error == kNoError)
      setError(kUnexpectedTag, name.c_str());
  }
  recycleAttributes(attributes);
  return m_error == kNoError;
}

bool FXmlParser::readEndTag(char8 const* token, void* user)
{
  if (m_open.empty())
  {
    setError(kMalformed, token);
    return false;
  }
  std::string const name = std::move(m_open.back());
  m_open.pop_back();
  if (std::strncmp(name.c_str(), token + 2, name.size()) != 0)
  {
    setError(kMalformed, token);
    return false;
  }
  if (!m_suppressCallbacks && !endElement(name.c_str(), user))
    setError(kUnexpectedTag, token);
  return m_error == kNoError;
}

void FXmlParser::readText(char8 const* token, int32 length, void* user)
{
  if (!m_suppressCallbacks)
    characterData(token, length, user);
  char8 raw[kTokenSize];
  int32 n = 0;
  for (;;)
  {
    uint8_t c = 0;
    if (!readByte(c) || c == 0)
    {
      setError(kUnexpectedEnd, raw);
      return;
    }
    if (c == '<')
    {
      uint8_t next = 0;
      if (peekByte(next) && (std::isalpha(next) || next == '!' || next == '/' || next == '?' || next == '_'))
      {
        giveBack(1);
        break;
      }
    }
    raw[n++] = static_cast<char8>(c);
    if (n == kTokenSize)
    {
      if (!m_suppressCallbacks)
        characterData(raw, n, user);
      n = 0;
    }
  }
  if (!m_suppressCallbacks)
  {
    if (n > 0)
      characterData(raw, n, user);
    raw[0] = 0;
    characterData(raw, 0, user);
  }
}

bool FXmlParser::readDeclaration(char8 const* token)
{
  (void)token;
  CmArray attributes(0, 10);
  char8 buffer[kTokenSize];
  for (;;)
  {
    int32 length = kTokenSize;
    Token const kind = nextToken(buffer, length, true);
    if (kind == kWhitespace)
      continue;
    if (kind == kAttribute)
    {
      FXmlAttribute* attribute = parseAttribute(buffer);
      if (!attribute)
      {
        setError(kMalformed, buffer);
        break;
      }
      attributes.Add(attribute);
      continue;
    }
    if (kind != kDeclarationEnd)
      setError(kMalformed, buffer);
    break;
  }
  for (int32 i = 0; i < attributes.GetCount(); ++i)
  {
    auto* attribute = static_cast<FXmlAttribute*>(attributes.At(i));
    if (std::strcmp(attribute->name.text8(), "encoding") == 0 &&
        std::strcmp(attribute->value.text8(), "utf-8") == 0)
      m_codePage = kUtf8CodePage;
  }
  recycleAttributes(attributes);
  return m_error == kNoError;
}

bool FXmlParser::skipComment(void* user)
{
  bool const deliver = (m_options & kDeliverComments) != 0;
  char8 text[kTokenSize];
  int32 n = 0;
  int32 depth = 0;
  auto flush = [&](bool isFinal)
  {
    if (n == 0)
      return;
    text[n] = 0;
    comment(text, user, isFinal);
    n = 0;
  };
  for (;;)
  {
    uint8_t c = 0;
    if (!readByte(c) || c == 0)
    {
      setError(kUnexpectedEnd, "<!--");
      return false;
    }
    countLineEnd(c);
    bool ended = false;
    if (c == '<')
    {
      if (match("!--", ended))
      {
        if (deliver && (m_options & kSplitNestedComments))
          flush(true);
        else
          ++depth;
      }
      continue;
    }
    if (c == '-')
    {
      if (match("->", ended))
      {
        if (depth == 0)
        {
          if (deliver)
            flush(true);
          return true;
        }
        --depth;
      }
      continue;
    }
    if (deliver)
    {
      text[n++] = static_cast<char8>(c);
      if (n == kTokenSize - 2)
        flush(false);
    }
  }
}

bool FXmlParser::skipCData()
{
  for (;;)
  {
    uint8_t c = 0;
    if (!readByte(c) || c == 0)
    {
      setError(kUnexpectedEnd, "<![CDATA[");
      return false;
    }
    countLineEnd(c);
    bool ended = false;
    if (c == ']' && match("]>", ended))
      return true;
  }
}

bool FXmlParser::skipDocType()
{
  bool quoted = false;
  bool bracketed = false;
  for (;;)
  {
    uint8_t c = 0;
    if (!readByte(c) || c == 0)
    {
      setError(kUnexpectedEnd, "<!DOCTYPE");
      return false;
    }
    countLineEnd(c);
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c == '[')
      bracketed = true;
    else if (!quoted && c == ']')
      bracketed = false;
    else if (!quoted && !bracketed && c == '>')
      return true;
  }
}

bool FXmlParser::parse(void* user)
{
  m_error = kNoError;
  int32 const depth = openCount();
  char8 token[kTokenSize];
  while (m_error == kNoError && !m_stopRequested)
  {
    int32 length = kTokenSize;
    Token const kind = nextToken(token, length, false);
    switch (kind)
    {
    case kEndOfInput:
      // A document cut off inside an element is not a whole document.
      if (openCount() > depth || (m_endInText && !m_open.empty()))
        setError(kUnexpectedEnd, token);
      return m_error == kNoError;
    case kStartTag:
      readStartTag(token, user);
      break;
    case kEndTag:
      if (readEndTag(token, user))
      {
        if ((m_options & kStopAfterRoot) && m_open.empty())
          return true;
        if (openCount() == depth - 1)
          return true;
      }
      break;
    case kText:
      readText(token, length, user);
      break;
    case kNewline:
    case kWhitespace:
      break;
    case kDeclarationStart:
      readDeclaration(token);
      break;
    case kCommentStart:
      skipComment(user);
      break;
    case kCDataStart:
      skipCData();
      break;
    case kDocTypeStart:
      skipDocType();
      break;
    default:
      setError(kMalformed, token);
      return false;
    }
  }
  return m_error == kNoError;
}

void FXmlParser::skipElement()
{
  m_suppressCallbacks = true;
  parse(nullptr);
  m_suppressCallbacks = false;
}
} // namespace Tolvarine

#include "source/framework/translation/TranslationParserOld.h"

#include "source/framework/objects/ApplicationContext.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <strings.h>

namespace Tolvarine
{
namespace
{
char8 const kNonClosedComment[] = "Non closed comment";
char8 const kTooLongComment[] = "Too long comment";
char8 const kNonSupportedBangTag[] = "Non supported '<!' tag";
char8 const kNonClosedInstruction[] = "Non closed processing instruction ( '<? ... ?>')";
char8 const kTooLongInstruction[] = "Too long processing instruction";
char8 const kNonExpectedEndTag[] = "Non expected end tag";
char8 const kSyntaxErrorAtEndTag[] = "syntax error at end tag";
char8 const kTooManyPairs[] = "Too many attribute/value pairs";
char8 const kAttributeFieldNotValid[] = "Attribute field not valid";
char8 const kAttributeValueInvalid[] = "Attribute value invalid (or too long)";
char8 const kNameNotLegal[] = "Name is not legal";
char8 const kNameTooLong[] = "Name too long";
char8 const kTagNotSupportedInContext[] = "This tag is not supported in that context!";
char8 const kTagWithoutAttributes[] = "This tag doesn't support attributes (or unknown tag)!";
char8 const kLanguageTagNeedsOnePair[] = "The language tag requires a single key/value pair!";
char8 const kLanguageAttributeNotSupported[] = "This tag doesnt support this attribute name!";
char8 const kStringTagNeedsKey[] = "The string tag requires a single 'key' attribute with value!";
char8 const kStringAttributeNotSupported[] = "The string tag doesn't support this attribute name!";
char8 const kStringKeyAlreadySet[] = "The string key is already set!";
char8 const kStringKeyFirst[] = "You must set the string key first!";
char8 const kPairsNotSupported[] = "Attribute/value pairs are not supported in that context!";
char8 const kTranslationNotFinished[] = "You haven't finished the previous translation!";
char8 const kLanguageCodeNotSet[] = "The language code is not set! Can't read a language name yet!";
char8 const kNoContextForText[] = "The context is not valid for raw text yet!";
char8 const kKeyNotSet[] = "The key is not set!";
char8 const kLanguageNotSet[] = "The language is not set!";
char8 const kTooDeeplyNested[] = "Too deeply nested elements";

constexpr int32 kMaxPairs = 8;
char8 const kMarker[] = "  <====== HERE ======  ";

bool IsLetterOrDigit(uint8_t c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsOutsidePrintableAscii(uint8_t c)
{
  return c < 0x20 || c > 0x7F;
}

bool IsNameStart(uint8_t c)
{
  return IsLetterOrDigit(c) || c == ':' || c == '_' || IsOutsidePrintableAscii(c);
}

bool IsNameChar(uint8_t c)
{
  return IsNameStart(c) || c == '-' || c == '.';
}

bool IsLineBreak(char8 c)
{
  return c == '\r' || c == '\n';
}

bool IsJapanese(char8 const* languageKey)
{
  return languageKey && strcasecmp(languageKey, "jp") == 0;
}
} // namespace

struct TranslationParserOld::StartTag
{
  char8 const* name = nullptr;
  bool empty = false;
  int32 count = 0;
  char8 const* names[kMaxPairs] = {};
  char8 const* values[kMaxPairs] = {};
};

TranslationParserOld::TranslationParserOld(ITranslationReceiver* receiver, void const* data, uint32 size,
                                           bool registerLanguages)
    : m_receiver(receiver), m_begin(static_cast<char8 const*>(data)), m_end(m_begin + (data ? size : 0)),
      m_cursor(m_begin), m_registerLanguages(registerLanguages)
{
  setCursor(m_begin);
}

TranslationParserOld::~TranslationParserOld() = default;

void TranslationParserOld::nextChar()
{
  if (m_cursor < m_end)
    ++m_cursor;
  m_char = m_cursor < m_end ? int32(static_cast<int8_t>(*m_cursor)) : 0;
}

uint8_t TranslationParserOld::byteAt(uint32 ahead) const
{
  return uint32(m_end - m_cursor) > ahead ? static_cast<uint8_t>(m_cursor[ahead]) : 0;
}

void TranslationParserOld::setCursor(char8 const* at)
{
  m_cursor = at;
  m_char = m_cursor < m_end ? int32(static_cast<int8_t>(*m_cursor)) : 0;
}

bool TranslationParserOld::fail(char8 const* message)
{
  if (!m_error)
    m_error = message;
  return false;
}

void TranslationParserOld::skipWhitespace()
{
  while (!atEnd())
  {
    char8 const c = char8(m_char);
    if (c == '\r' || c == '\n')
    {
      ++m_lineCount;
      nextChar();
      // CR LF and LF CR end one line.
      if (!atEnd() && IsLineBreak(char8(m_char)) && char8(m_char) != c)
        nextChar();
    }
    else if (c == '\t' || c == ' ')
      nextChar();
    else
      break;
  }
}

char8* TranslationParserOld::workArea(int32 level)
{
  while (int32(m_workAreas.size()) <= level)
    m_workAreas.emplace_back(new char8[kWorkAreaSize]);
  return m_workAreas[size_t(level)].get();
}

bool TranslationParserOld::parseContent(char8 const* endName)
{
  char8* const area = workArea(m_level);
  for (;;)
  {
    char8 const* const remembered = m_cursor;
    if (!m_rawText)
      skipWhitespace();
    if (atEnd())
      return !endName;

    if (m_char != '<')
    {
      // Leading whitespace belongs to the text.
      setCursor(remembered);
      uint32 length = 0;
      // A text too long fails at the top level as well: the rest of the table would go unread.
      if (!readText(area, length) || !handleText(area, length))
        return false;
      continue;
    }

    uint8_t const second = byteAt(1);
    if (second == '!')
    {
      if (byteAt(2) != '-' || byteAt(3) != '-')
        return fail(kNonSupportedBangTag);
      for (int i = 0; i < 4; ++i)
        nextChar();
      if (!skipUntil("-->", kTooLongComment, kNonClosedComment))
        return false;
      continue;
    }
    if (second == '?')
    {
      nextChar();
      nextChar();
      if (!skipUntil("?>", kTooLongInstruction, kNonClosedInstruction))
        return false;
      continue;
    }
    if (second == '/')
    {
      nextChar();
      nextChar();
      uint32 fill = 0;
      char8 const* name = nullptr;
      // A name that cannot be read is no end tag of the open element either.
      if (!endName || readName(area, fill, name) || std::strcmp(name, endName) != 0)
        return fail(kNonExpectedEndTag);
      skipWhitespace();
      if (atEnd() || m_char != '>')
        return fail(kSyntaxErrorAtEndTag);
      nextChar();
      return true;
    }

    nextChar();
    StartTag tag;
    if (!parseStartTag(area, tag))
      return false;
    if (m_level >= kMaxNesting)
      return fail(kTooDeeplyNested);
    if (!handleElement(tag))
      return false;
  }
}

char8 const* TranslationParserOld::readName(char8* area, uint32& fill, char8 const*& name)
{
  if (atEnd() || !IsNameStart(uint8_t(m_char)))
    return kNameNotLegal;
  char8* const out = area + fill;
  uint32 const room = kWorkAreaSize - fill;
  uint32 n = 0;
  while (!atEnd() && IsNameChar(uint8_t(m_char)))
  {
    if (n + 1 >= room)
      return kNameTooLong;
    out[n++] = char8(m_char);
    nextChar();
  }
  out[n] = 0;
  name = out;
  fill += n + 1;
  return nullptr;
}

bool TranslationParserOld::readValue(char8* area, uint32& fill, char8 const*& value)
{
  char8* const out = area + fill;
  uint32 const room = kWorkAreaSize - fill;
  uint32 n = 0;
  nextChar(); // the opening quote
  while (!atEnd() && m_char != '"')
  {
    char8 c = char8(m_char);
    if (c == '\\')
    {
      uint8_t const escaped = byteAt(1);
      if (escaped == '"' || escaped == '<' || escaped == '\\' || escaped == 'n' || escaped == 't')
      {
        nextChar();
        c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : char8(escaped);
      }
    }
    if (n + 1 >= room)
      return fail(kAttributeValueInvalid);
    out[n++] = c;
    nextChar();
  }
  if (n >= room)
    return fail(kAttributeValueInvalid);
  out[n] = 0;
  value = out;
  fill += n + 1;
  nextChar(); // the closing quote, when the data has one
  return true;
}

bool TranslationParserOld::readText(char8* area, uint32& length)
{
  bool const unchanged = IsJapanese(m_languageKey);
  uint32 n = 0;
  while (!atEnd() && m_char != '<')
  {
    char8 c = char8(m_char);
    // Shift-JIS uses the backslash byte inside characters, so Japanese texts have no escapes.
    if (c == '\\' && !unchanged)
    {
      uint8_t const escaped = byteAt(1);
      if (escaped == '"' || escaped == '<' || escaped == '\\' || escaped == 'n' || escaped == 't')
      {
        nextChar();
        c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : char8(escaped);
      }
    }
    if (n + 1 >= kWorkAreaSize)
      return false;
    area[n++] = c;
    nextChar();
  }
  area[n] = 0;
  length = n;
  return true;
}

bool TranslationParserOld::skipUntil(char8 const* terminator, char8 const* tooLong, char8 const* notClosed)
{
  uint32 const terminatorLength = uint32(std::strlen(terminator));
  uint32 n = 0;
  for (;;)
  {
    if (atEnd())
      return fail(notClosed);
    if (uint32(m_end - m_cursor) >= terminatorLength &&
        std::memcmp(m_cursor, terminator, terminatorLength) == 0)
    {
      for (uint32 i = 0; i < terminatorLength; ++i)
        nextChar();
      return true;
    }
    // Counted as if kept in the work area with its terminator; nothing reads it afterwards.
    if (n + 1 >= kWorkAreaSize)
      return fail(tooLong);
    ++n;
    nextChar();
  }
}

bool TranslationParserOld::parseStartTag(char8* area, StartTag& tag)
{
  uint32 fill = 0;
  if (char8 const* message = readName(area, fill, tag.name))
    return fail(message);
  for (;;)
  {
    skipWhitespace();
    if (!atEnd() && m_char == '>')
    {
      nextChar();
      return true;
    }
    if (!atEnd() && m_char == '/' && byteAt(1) == '>')
    {
      nextChar();
      nextChar();
      tag.empty = true;
      return true;
    }
    if (tag.count == kMaxPairs)
      return fail(kTooManyPairs);
    if (char8 const* message = readName(area, fill, tag.names[tag.count]))
      return fail(message);
    skipWhitespace();
    if (atEnd() || m_char != '=')
      return fail(kAttributeFieldNotValid);
    nextChar();
    skipWhitespace();
    if (atEnd() || m_char != '"')
      return fail(kAttributeValueInvalid);
    if (!readValue(area, fill, tag.values[tag.count]))
      return false;
    ++tag.count;
  }
}

bool TranslationParserOld::parseNested(char8 const* name)
{
  ++m_level;
  bool const ok = parseContent(name);
  --m_level;
  return ok;
}

bool TranslationParserOld::handleElement(StartTag const& tag)
{
  char8 const* const name = tag.name;
  if (m_inLanguageTable)
  {
    if (std::strcmp(name, "language") != 0)
      return fail(kTagNotSupportedInContext);
    if (tag.count != 1)
      return fail(kLanguageTagNeedsOnePair);
    if (std::strcmp(tag.names[0], "key") != 0)
      return fail(kLanguageAttributeNotSupported);
    m_languageKey = tag.values[0];
    bool const ok = tag.empty || parseNested(name);
    m_languageKey = nullptr;
    return ok;
  }

  if (m_inStringTable)
  {
    if (std::strcmp(name, "String") == 0)
    {
      if (m_stringKey)
        return fail(kStringKeyAlreadySet);
      if (tag.count != 1)
        return fail(kStringTagNeedsKey);
      if (std::strcmp(tag.names[0], "Key") != 0)
        return fail(kStringAttributeNotSupported);
      m_stringKey = tag.values[0];
      bool const ok = tag.empty || parseNested(name);
      m_stringKey = nullptr;
      return ok;
    }
    // Any other element inside a String is named by its language code.
    if (!m_stringKey)
      return fail(kStringKeyFirst);
    if (m_languageKey)
      return fail(kTranslationNotFinished);
    if (tag.count != 0)
      return fail(kPairsNotSupported);
    m_languageKey = name;
    m_rawText = true;
    bool const ok = tag.empty || parseNested(name);
    m_languageKey = nullptr;
    m_rawText = false;
    return ok;
  }

  if (tag.count != 0)
    return fail(kTagWithoutAttributes);
  bool* state = nullptr;
  if (std::strcmp(name, "LanguageTable") == 0)
    state = &m_inLanguageTable;
  else if (std::strcmp(name, "StringTable") == 0)
    state = &m_inStringTable;
  else if (std::strcmp(name, "Translation") == 0)
    return !tag.empty && parseNested(name);
  else
    return fail(kTagNotSupportedInContext);
  *state = true;
  bool const ok = tag.empty || parseNested(name);
  *state = false;
  return ok;
}

bool TranslationParserOld::widen(Buffer& buffer, char8 const* text, uint32 length, uint32 codePage)
{
  return buffer.setFillSize(0) && buffer.put(text, length) && buffer.put(uint8_t(0)) &&
         buffer.toWideString(codePage);
}

bool TranslationParserOld::handleText(char8 const* text, uint32 length)
{
  if (m_inLanguageTable)
  {
    if (!m_languageKey)
      return fail(kLanguageCodeNotSet);
    if (m_receiver && m_registerLanguages && widen(m_textBuffer, text, length, kCP_Default))
      m_receiver->addLanguage(m_languageKey, m_textBuffer.str16());
    return true;
  }
  if (m_inStringTable)
  {
    if (!m_stringKey)
      return fail(kKeyNotSet);
    if (!m_languageKey)
      return fail(kLanguageNotSet);
    if (!m_receiver)
      return true;
    uint32 const codePage = IsJapanese(m_languageKey) ? kCP_ShiftJIS : kCP_ANSI;
    if (!widen(m_keyBuffer, m_stringKey, uint32(std::strlen(m_stringKey)), kCP_Default) ||
        !widen(m_textBuffer, text, length, codePage))
      return true;
    return m_receiver->addString(m_keyBuffer.str16(), m_languageKey, m_textBuffer.str16()) !=
           ITranslationReceiver::kStopParsing;
  }
  return fail(kNoContextForText);
}

void TranslationParserOld::errorContext(String& text) const
{
  text.assign(m_error ? m_error : "");
  text.append("\n\n");

  char8 const* const cursor = m_cursor < m_end ? m_cursor : m_end;
  // Back to the start of the cursor's line, then line by line until two earlier lines and 30 bytes
  // are shown, 300 bytes are, or the data begins.
  char8 const* start = cursor;
  int32 breaks = 0;
  while (start > m_begin && cursor - start < 300)
  {
    char8 const c = start[-1];
    if (IsLineBreak(c))
    {
      if (breaks >= 2 && cursor - start >= 30)
        break;
      ++breaks;
      --start;
      if (start > m_begin && IsLineBreak(start[-1]) && start[-1] != c)
        --start;
      continue;
    }
    --start;
  }
  if (cursor > start)
    text.append(start, int32(cursor - start));
  text.append(kMarker);
  int32 const after = int32(std::min<ptrdiff_t>(m_end - cursor, 200));
  if (after > 0)
    text.append(cursor, after);
}

void TranslationParserOld::reportError() const
{
  Alert::IDialog* const dialog = GetAlertDialog();
  if (!dialog)
    return;
  Alert::Request request;
  request.kind = 0;
  errorContext(request.message);
  Alert::Answer const answer = dialog->ask(request);
  if (answer.object)
    answer.object->release();
}
} // namespace Tolvarine

// Reads translation tables of the old format, 8-bit XML-like text without an encoding declaration,
// from memory and hands their languages and strings to a receiver. The first failure ends the parse
// and leaves its message, the line count and the cursor for the error text. One thread; the bytes
// must outlive the parser.
#pragma once

#include "source/framework/translation/ITranslationReceiver.h"

#include "platform/tolvarine/SdkBuffer.h"

#include <memory>
#include <vector>

namespace Tolvarine
{
class TranslationParserOld
{
public:
  // Each nesting level reads its names, values, texts, comments and instructions into one area.
  static constexpr uint32 kWorkAreaSize = 32000;
  // Elements nested deeper fail: a hostile table must not exhaust memory or the stack.
  static constexpr int32 kMaxNesting = 64;

  // receiver may be null: the table is then only parsed.
  TranslationParserOld(ITranslationReceiver* receiver, void const* data, uint32 size, bool registerLanguages);
  virtual ~TranslationParserOld();
  TranslationParserOld(TranslationParserOld const&) = delete;
  TranslationParserOld& operator=(TranslationParserOld const&) = delete;

  // One byte on; the current character is 0 at or past the end.
  virtual void nextChar();

  // Reads the content of the element named endName and its end tag, or the whole table for null.
  bool parseContent(char8 const* endName);

  // The message of the first failure; null while all is well and for failures without a message.
  char8 const* error() const { return m_error; }
  int32 lineCount() const { return m_lineCount; }

  // The message, two line feeds, and the data around the cursor with a marker at the cursor.
  void errorContext(String& text) const;
  // Shows the error text through the alert service.
  void reportError() const;

private:
  struct StartTag;

  bool atEnd() const { return m_cursor >= m_end; }
  uint8_t byteAt(uint32 ahead) const;
  void setCursor(char8 const* at);
  bool fail(char8 const* message);
  void skipWhitespace();

  char8* workArea(int32 level);
  // Null when read, else the message.
  char8 const* readName(char8* area, uint32& fill, char8 const*& name);
  bool readValue(char8* area, uint32& fill, char8 const*& value);
  bool readText(char8* area, uint32& length);
  bool skipUntil(char8 const* terminator, char8 const* tooLong, char8 const* notClosed);
  bool parseStartTag(char8* area, StartTag& tag);

  bool handleElement(StartTag const& tag);
  bool parseNested(char8 const* name);
  bool handleText(char8 const* text, uint32 length);
  bool widen(Buffer& buffer, char8 const* text, uint32 length, uint32 codePage);

  ITranslationReceiver* m_receiver;
  char8 const* m_begin;
  char8 const* m_end;
  char8 const* m_cursor;
  char8 const* m_error = nullptr;
  int32 m_char = 0;
  bool m_inStringTable = false;
  bool m_inLanguageTable = false;
  char8 const* m_languageKey = nullptr;
  char8 const* m_stringKey = nullptr;
  int32 m_lineCount = 0;
  bool m_rawText = false;
  bool m_registerLanguages;
  Buffer m_keyBuffer;
  Buffer m_textBuffer;
  // The areas of the levels reached so far, on the heap; one level's area stays put while deeper
  // levels are read, so the keys may point into it.
  std::vector<std::unique_ptr<char8[]>> m_workAreas;
  int32 m_level = 0;
};
} // namespace Tolvarine

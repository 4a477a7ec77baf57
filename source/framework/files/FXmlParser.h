// The framework's own small XML reader: cuts 8-bit text from a framework stream into tokens and
// reports start tags, end tags, attributes and character data to the callbacks a derived class
// implements. Text inside an element is one run up to the element's own end tag; CDATA and document
// types are skipped; entities come from a fixed table. Input cut off inside an open element fails
// (error 3), and at most kMaxOpenElements elements may be open. One thread at a time.
#pragma once

#include "source/framework/files/FStream.h"
#include "source/framework/objects/CmArray.h"

#include <functional>
#include <string>
#include <vector>

namespace Tolvarine
{
// The attribute a parser hands to its callbacks: name and value, 8-bit texts as read.
class FXmlAttribute : public CmObject
{
public:
  FXmlAttribute() = default;
  FXmlAttribute(FXmlAttribute const& other) : CmObject(other), name(other.name), value(other.value) {}

  FClassID className() const override { return "FXmlAttribute"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FXmlAttribute") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  FXmlAttribute* Clone() const override { return new FXmlAttribute(*this); }

  String name;
  String value;
};

// Where parsers send their error reports; empty by default (nothing is reported). Process-wide.
using XmlErrorSink = std::function<void(String const&)>;
void SetXmlErrorSink(XmlErrorSink sink);

class FXmlParser
{
public:
  enum Options : uint32
  {
    kDeliverComments = 0x01,
    kBackslashQuotes = 0x02,
    kSplitNestedComments = 0x04,
    kKeepWhitespace = 0x08,
    kStopAfterRoot = 0x10,
    kWideHighValues = 0x20,
    kLatin1Entities = 0x40
  };

  enum Errors : int32
  {
    kNoError = 0,
    kMalformed = 1,
    kUnexpectedTag = 2,
    kUnexpectedEnd = 3,
    kTooFewAttributes = 4,
    kUnexpectedTagDerived = 5
  };

  static constexpr int32 kTokenSize = 4096;
  static constexpr int32 kLargeBufferSize = 2048;
  static constexpr int32 kMaxNameLength = 48;
  static constexpr int32 kMaxValueLength = 2048;
  // Deeper documents fail: callers (and derived readers) recurse once per level.
  static constexpr int32 kMaxOpenElements = 256;
  static constexpr uint32 kUtf8CodePage = 65001;

  // Holds a reference on the stream. A small buffer reads the stream one byte at a time.
  FXmlParser(FStream* stream, bool largeBuffer);
  virtual ~FXmlParser();
  FXmlParser(FXmlParser const&) = delete;
  FXmlParser& operator=(FXmlParser const&) = delete;

  // True to go on; false fails the parse with error 2. Called even while callbacks are suppressed.
  virtual bool startElement(char8 const* name, CmContainer* attributes, bool isEmpty, void* user) = 0;
  virtual bool endElement(char8 const* name, void* user);
  virtual void characterData(char8 const* text, int32 length, void* user);
  virtual void comment(char8 const* text, void* user, bool isFinal);

  // Reads until the input ends, an error, a stop request, or the end tag of the element open when it
  // was called. True when no error was set.
  bool parse(void* user);
  // The rest of the current element, without end and text callbacks.
  void skipElement();
  // Decodes the references of a zero-terminated text in place; high is set when a decoded byte is
  // 0x80 or above. References above 255 become UTF-8 in a UTF-8 document and stay as written elsewhere.
  bool decodeEntities(char8* text, bool& high, bool latin1);

  static String ErrorMessage(int32 error);

  int32 error() const { return m_error; }
  int32 lineCount() const { return m_lineCount; }
  uint32 codePage() const { return m_codePage; }
  uint32 options() const { return m_options; }
  void setOptions(uint32 options) { m_options = options; }
  void setReportErrors(bool report) { m_reportErrors = report; }
  // The innermost open element's name, or empty.
  char8 const* currentTag() const { return m_open.empty() ? "" : m_open.back().c_str(); }
  int32 openCount() const { return static_cast<int32>(m_open.size()); }

protected:
  enum Token
  {
    kEndOfInput,
    kError,
    kNewline,
    kWhitespace,
    kStartTag,
    kEndTag,
    kDeclarationStart,
    kCommentStart,
    kCDataStart,
    kDocTypeStart,
    kText,
    kTagEnd,
    kEmptyTagEnd,
    kDeclarationEnd,
    kAttribute
  };

  // One token into out (kTokenSize bytes, zero-terminated); length gives the text's length.
  Token nextToken(char8* out, int32& length, bool inTag);
  // A recycled or new attribute (the caller owns it), or null when the token cannot be parsed.
  FXmlAttribute* parseAttribute(char8 const* token);
  void readText(char8 const* token, int32 length, void* user);
  void reportError(char8 const* token);
  void setError(int32 error, char8 const* token);

  // Replaces the stream (a reference is held) and forgets the buffered bytes.
  void setStream(FStream* stream);
  // Where the next unread byte lies in the stream.
  int64 logicalPosition() const { return m_bufferStart + m_position; }

  FStream* m_stream = nullptr;
  int32 m_lineCount = 0;
  bool m_suppressCallbacks = false;
  bool m_stopRequested = false;
  int32 m_error = 0;
  uint32 m_options = 0;
  uint32 m_codePage = 0;
  bool m_reportErrors = true;

private:
  bool readByte(uint8_t& c);
  bool peekByte(uint8_t& c);
  // Gives back the last count bytes read.
  void giveBack(int32 count);
  bool refill();
  // Consumes s when the input continues with it; otherwise gives back what it read. ended is set when
  // the input ran out on the way.
  bool match(char const* s, bool& ended);
  void countLineEnd(uint8_t c);

  bool readStartTag(char8 const* token, void* user);
  bool readEndTag(char8 const* token, void* user);
  bool readDeclaration(char8 const* token);
  bool skipComment(void* user);
  bool skipCData();
  bool skipDocType();
  void recycleAttributes(CmArray& attributes);
  bool m_endInText = false;

  std::vector<uint8_t> m_buffer;
  int32 m_fill = 0;
  int32 m_position = 0;
  // Stream offset of the buffer's first byte.
  int64 m_bufferStart = 0;
  bool m_hasPeeked = false;
  uint8_t m_peeked = 0;
  std::vector<std::string> m_open;
  // The attributes of the tag being read, and spares for reuse.
  CmArray m_attributes;
  CmArray m_pool;
};
} // namespace Tolvarine

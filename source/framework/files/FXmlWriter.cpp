/*
 * Writes XML as indented lines to a framework stream, wrapping a plain IBStream when given one.
 * Start and end tags are assembled in m_line, text is cut at its line feeds, and both leave
 * through writeLine(), which adds the tabs and the line ending. The stack of open names sets the
 * indentation and decides which end tag is accepted, so elements must be closed innermost first.
 */
#include "source/framework/files/FXmlWriter.h"

#include "source/framework/files/XmlEscaping.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateXmlWriter()
{
  return static_cast<IXmlWriter*>(new FXmlWriter);
}

MetaClass g_xmlWriterRecord;
bool const g_xmlWriterRegistered =
    RegisterMetaClass(&g_xmlWriterRecord, nullptr, &CreateXmlWriter, &IXmlWriter::iid, nullptr);
} // namespace

FXmlWriter::FXmlWriter(FXmlWriter const& other)
    : CmObject(other), IXmlWriter(), m_stream(other.m_stream), m_open(other.m_open),
      m_options(other.m_options), m_line(other.m_line)
{
  // The copy shares the stream and needs its own reference, since each destructor releases one.
  if (m_stream)
    m_stream->addRef();
}

FXmlWriter::~FXmlWriter()
{
  if (m_stream)
    m_stream->release();
}

tresult FXmlWriter::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IXmlWriter::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IXmlWriter*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

tresult FXmlWriter::setStream(FUnknown* stream)
{
  if (m_stream)
    m_stream->release();
  m_stream = nullptr;
  // Null just detaches the writer; writeLine() then returns false until another stream is set.
  if (!stream)
    return kResultOk;
  FObject* object = AsFObject(stream);
  if (object && object->isTypeOf("FStream", true))
  {
    m_stream = dynamic_cast<FStream*>(object);
    if (m_stream)
    {
      m_stream->addRef();
      return kResultOk;
    }
  }
  if (IBStream* bytes = QueryInterface<IBStream>(stream))
  {
    m_stream = new FIBStream(bytes);
    // The caller keeps the stream alive while writing.
    bytes->release();
  }
  return kResultOk;
}

tresult FXmlWriter::startElement(char8 const* name, int32 count, char8 const** names, char8 const** values,
                                 bool isEmpty)
{
  if (!name)
    return kResultFalse;
  m_line.setFillSize(0);
  m_line.put(static_cast<uint8_t>('<'));
  m_line.put(name);
  for (int32 i = 0; i < count && names && values; ++i)
  {
    char8 const* value = values[i] ? values[i] : "";
    // An attribute without a name is dropped. A null value counts as empty: it is written as
    // name="" unless kSkipEmptyValues leaves the attribute out.
    if (!names[i] || ((m_options & kSkipEmptyValues) && !*value))
      continue;
    m_line.put(static_cast<uint8_t>(' '));
    m_line.put(names[i]);
    m_line.put("=\"");
    if (m_options & kEscapeValues)
      AppendXmlEscaped(m_line, value, false);
    else
      m_line.put(value);
    m_line.put(static_cast<uint8_t>('"'));
  }
  // Read before the name is pushed, so the tag is indented like its siblings and only its content
  // goes one level deeper.
  int32 const at = depth();
  if (isEmpty)
    m_line.put("/>");
  else
  {
    m_line.put(static_cast<uint8_t>('>'));
    m_open.emplace_back(name);
  }
  return writeLine(m_line.str8(), m_line.getFill(), at) ? kResultOk : kResultFalse;
}

tresult FXmlWriter::endElement(char8 const* name)
{
  // A name other than the innermost open one is refused with nothing written and the stack
  // unchanged.
  if (!name || m_open.empty() || m_open.back() != name)
    return kResultFalse;
  // Popped before depth() is read below, which puts the end tag at the same indentation as its
  // start tag.
  m_open.pop_back();
  m_line.setFillSize(0);
  m_line.put("</");
  m_line.put(name);
  m_line.put(static_cast<uint8_t>('>'));
  return writeLine(m_line.str8(), m_line.getFill(), depth()) ? kResultOk : kResultFalse;
}

tresult FXmlWriter::characterData(char8 const* text, int32 size)
{
  if (!text || size <= 0)
    return kResultFalse;
  char8 const* end = text + size;
  for (char8 const* piece = text; piece < end;)
  {
    char8 const* lineEnd =
        static_cast<char8 const*>(std::memchr(piece, '\n', static_cast<size_t>(end - piece)));
    if (!lineEnd)
      lineEnd = end;
    // Empty lines are dropped: "a\n\nb" comes out as two lines, a and b, each indented to the
    // current depth.
    if (lineEnd > piece)
      writeLine(piece, static_cast<uint32>(lineEnd - piece), depth());
    piece = lineEnd + 1;
  }
  return kResultOk;
}

bool FXmlWriter::writeLine(char8 const* text, int32 depth)
{
  return writeLine(text, text ? static_cast<uint32>(std::strlen(text)) : 0, depth);
}

bool FXmlWriter::writeLine(char8 const* text, uint32 length, int32 depth)
{
  if (!m_stream)
    return false;
  // Nothing to write counts as success and leaves no blank line behind.
  if (!text || length == 0)
    return true;
  for (int32 i = 0; i < depth; ++i)
    if (!m_stream->writeChar8('\t'))
      return false;
  if (m_stream->writeRaw(text, length) <= 0)
    return false;
  m_stream->writeChar8('\r');
  m_stream->writeChar8('\n');
  return true;
}
} // namespace Tolvarine

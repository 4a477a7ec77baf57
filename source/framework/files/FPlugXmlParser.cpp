/*
 * Lets other modules use the framework's XML parser through IXmlParser and IXmlParser2, and
 * registers it under both ids at start-up along with the XML file type. setSource comes first, as
 * parse and abort answer kNotInitialized until a handler is set. parse then runs the base parser,
 * whose events arrive in the overrides here and go on to the handler with this parser and the
 * caller's user pointer.
 */
#include "source/framework/files/FPlugXmlParser.h"

#include "source/framework/objects/FFileType.h"
#include "source/framework/registry/OneTimeProcedures.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreatePlugXmlParser()
{
  // One factory serves both ids, since IXmlParser2 derives from IXmlParser.
  return static_cast<IXmlParser2*>(new FPlugXmlParser);
}

FFileType& XmlFileType()
{
  // Built on the first call and kept until exit, so the registered address stays valid.
  static FFileType fileType(u"XML File", nullptr, u"xml", u"xml", u"text/xml", nullptr);
  return fileType;
}

// The escape table it once built is a constant now.
bool XmlParserOneTimeProcedure()
{
  RegisterFileType(&XmlFileType());
  return true;
}

OneTimeProcedure g_xmlParserProcedure;
bool const g_xmlParserProcedureRegistered =
    RegisterOneTimeProcedure(&g_xmlParserProcedure, true, &XmlParserOneTimeProcedure, "FXmlParser", 0);

MetaClass g_xmlParserRecord;
MetaClass g_xmlParser2Record;
bool const g_xmlParserRegistered =
    RegisterMetaClass(&g_xmlParserRecord, nullptr, &CreatePlugXmlParser, &IXmlParser::iid, nullptr);
bool const g_xmlParser2Registered =
    RegisterMetaClass(&g_xmlParser2Record, nullptr, &CreatePlugXmlParser, &IXmlParser2::iid, nullptr);
} // namespace

FPlugXmlParser::FPlugXmlParser() : FXmlParser(nullptr, true)
{
  m_options = kKeepWhitespace | kStopAfterRoot;
}

bool FPlugXmlParser::startElement(char8 const* name, CmContainer* attributes, bool isEmpty, void* user)
{
  int32 const count = attributes ? attributes->GetCount() : 0;
  // The arrays below hold 50 entries, so an element with 51 attributes is refused and never
  // reaches the handler. A null container counts as no attributes.
  if (!m_handler || count > kMaxAttributes)
    return false;
  // Both arrays live on this stack frame; a handler must copy what it wants to keep beyond the
  // call.
  char8 const* names[kMaxAttributes] = {};
  char8 const* values[kMaxAttributes] = {};
  for (int32 i = 0; i < count; ++i)
  {
    auto* attribute = static_cast<FXmlAttribute*>(attributes->At(i));
    names[i] = attribute->name.text8();
    values[i] = attribute->value.text8();
  }
  return m_handler->startElement(this, name, count, names, values, isEmpty, user);
}

bool FPlugXmlParser::endElement(char8 const* name, void* user)
{
  return m_handler && m_handler->endElement(this, name, user);
}

void FPlugXmlParser::characterData(char8 const* text, int32 length, void* user)
{
  if (m_handler)
    m_handler->characterData(this, text, length, user);
}

tresult FPlugXmlParser::setSource(FUnknown* stream, IXmlParserHandler* handler)
{
  // A handler is accepted once; while one is held, further calls change nothing.
  if (m_handler)
    return kResultFalse;
  m_handler = handler;
  if (!stream)
    return kInvalidArgument;
  // A stream that some other module implemented itself fails here, because the base parser needs
  // an FStream and not just a byte stream interface.
  FStream* framework = dynamic_cast<FStream*>(AsFObject(stream));
  if (!framework || !framework->isTypeOf("FStream", true))
    return kInvalidArgument;
  setStream(framework);
  return kResultOk;
}

tresult FPlugXmlParser::parse(void* user)
{
  if (!m_handler)
    return kNotInitialized;
  return FXmlParser::parse(user) ? kResultOk : kResultFalse;
}

tresult FPlugXmlParser::abort(int32 mode)
{
  if (!m_handler)
    return kNotInitialized;
  // Only records the error. As the parser is used by one thread at a time, stopping a running
  // parse means calling this from a handler event.
  m_error = mode == 1 ? kUnexpectedTag : kMalformed;
  return kResultOk;
}

tresult FPlugXmlParser::getCurrentTag(IStringResult* tag)
{
  if (tag)
    tag->setText(currentTag());
  return kResultOk;
}

uint32 FPlugXmlParser::setKeepWhitespace(bool keep)
{
  if (keep)
    m_options |= kKeepWhitespace;
  else
    m_options &= ~static_cast<uint32>(kKeepWhitespace);
  return m_options;
}

tresult FPlugXmlParser::stopAfterRoot()
{
  m_options |= kStopAfterRoot;
  return kResultOk;
}

tresult FPlugXmlParser::syncStreamPosition()
{
  if (m_stream)
  {
    // The stream stands past the parsed text because of reading ahead. If it was read to byte 1000
    // while parsing got to 300, it goes back to 300.
    m_stream->seek(logicalPosition(), FStreamer::kSeekSet);
    // The buffered bytes are read again from there.
    setStream(m_stream);
  }
  return kResultOk;
}

tresult FPlugXmlParser::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (FUnknown::iid.Equals(iid) || IXmlParser::iid.Equals(iid) || IXmlParser2::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IXmlParser2*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

uint32 FPlugXmlParser::addRef()
{
  // Counts in m_refCount, which starts at 1, so whoever creates the parser owns the first
  // reference.
  return static_cast<uint32>(AtomicAdd32(m_refCount, 1));
}

uint32 FPlugXmlParser::release()
{
  // The count is kept in a local because the member is gone after the delete.
  int32 const count = AtomicAdd32(m_refCount, -1);
  if (count == 0)
    delete this;
  return static_cast<uint32>(count);
}
} // namespace Tolvarine

// The framework's second XML parser: expat reads an IBStream in 32 KiB blocks and its element, text
// and comment events go to an INewXmlHandler. It accepts full XML (mixed content, CDATA, references,
// encodings); expat's protection against entity expansion stays on and no external entity is ever
// loaded. One thread at a time per parser; the handler is called inside parse and resume.
#pragma once

#include "source/framework/files/FPlugXmlParser.h"

#include <expat.h>

namespace Tolvarine
{
class INewXmlParser;

class INewXmlHandler : public FUnknown
{
public:
  // attributes: expat's zero-terminated array of alternating names and values.
  virtual void startElement(INewXmlParser* parser, char8 const* name, char8 const** attributes) = 0;
  virtual void endElement(INewXmlParser* parser, char8 const* name) = 0;
  // Not zero-terminated.
  virtual void characterData(INewXmlParser* parser, char8 const* text, int32 length) = 0;
  virtual void comment(INewXmlParser* parser, char8 const* text) = 0;

  static constexpr FUID iid = MakeFuid(0x8BC2E9B8, 0x99104B12, 0xAB3540EA, 0x0F9DD7E1);
};

class INewXmlParser : public IXmlModule
{
public:
  // Holds a reference on the handler; null leaves none.
  virtual void setHandler(INewXmlHandler* handler) = 0;
  // The whole stream; a document followed by other bytes leaves the stream right after it.
  virtual bool parse(IBStream* stream) = 0;
  // Ends parsing for good: 1 when expat agreed, 0 when it refused.
  virtual int32 stop() = 0;
  // Pauses parsing; true when expat agreed.
  virtual bool suspend() = 0;
  virtual bool resume(IBStream* stream) = 0;
  virtual bool reset(char8 const* encoding) = 0;
  virtual bool setEncoding(char8 const* encoding) = 0;
  // "Xml Error: <expat's text> \r\nLine: <line>"; false when expat has no text for its error.
  virtual bool getErrorText(IStringResult* result) = 0;

  static constexpr FUID iid = MakeFuid(0xF36C8ED3, 0x96534BCC, 0xB627E1B8, 0x4951078F);
};

class FXmlParser2 : public CmObject, public INewXmlParser
{
public:
  static constexpr int32 kBlockSize = 32768;
  // The largest block asked for while a long token stays unfinished.
  static constexpr int32 kMaxBlockSize = 1 << 28;

  explicit FXmlParser2(INewXmlHandler* handler = nullptr, char8 const* encoding = nullptr);
  // A new expat parser with the same handler and no parse state.
  FXmlParser2(FXmlParser2 const& other);
  ~FXmlParser2() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FXmlParser2"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FXmlParser2") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  FXmlParser2* Clone() const override { return new FXmlParser2(*this); }

  void setHandler(INewXmlHandler* handler) override;
  bool parse(IBStream* stream) override;
  int32 stop() override;
  bool suspend() override;
  bool resume(IBStream* stream) override;
  bool reset(char8 const* encoding) override;
  bool setEncoding(char8 const* encoding) override;
  bool getErrorText(IStringResult* result) override;

  // Expat's current line, one less after an abort.
  int64 errorLine() const;

private:
  void install();
  static void XMLCALL OnStart(void* user, XML_Char const* name, XML_Char const** attributes);
  static void XMLCALL OnEnd(void* user, XML_Char const* name);
  static void XMLCALL OnText(void* user, XML_Char const* text, int length);
  static void XMLCALL OnComment(void* user, XML_Char const* text);

  XML_Parser m_parser = nullptr;
  INewXmlHandler* m_handler = nullptr;
  // The stream position the current document began at.
  int64 m_documentStart = 0;
};

// A handler whose callbacks do nothing; concrete handlers derive from it. Its array is theirs to fill.
class XmlHandler : public CmObject, public INewXmlHandler
{
public:
  XmlHandler() : m_items(0, 10) { m_items.SetOwnership(CmContainer::kOwning); }
  XmlHandler(XmlHandler const& other) : CmObject(other), INewXmlHandler(), m_items(other.m_items) {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "XmlHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "XmlHandler") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  XmlHandler* Clone() const override { return new XmlHandler(*this); }

  void startElement(INewXmlParser*, char8 const*, char8 const**) override {}
  void endElement(INewXmlParser*, char8 const*) override {}
  void characterData(INewXmlParser*, char8 const*, int32) override {}
  void comment(INewXmlParser*, char8 const*) override {}

  CmArray& items() { return m_items; }

protected:
  CmArray m_items;
};
} // namespace Tolvarine

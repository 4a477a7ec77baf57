// The framework's XML reader behind a plain interface: other modules obtain it from the class
// registry (IXmlParser or IXmlParser2), hand it a framework stream and a handler, and receive start
// tags, end tags and text. It keeps whitespace and stops after the root. One thread at a time; the
// reference count is atomic.
#pragma once

#include "source/framework/files/FXmlParser.h"

namespace Tolvarine
{
// The framework's result for an object used before it was set up.
constexpr tresult kNotInitialized = 5;

// The common base of the framework's XML interfaces.
class IXmlModule : public FUnknown
{
};

class IXmlParser2;

// Receives the plug-in parser's events; no reference counting.
class IXmlParserHandler
{
public:
  virtual ~IXmlParserHandler() {}
  virtual bool startElement(IXmlParser2* parser, char8 const* name, int32 count, char8 const** names,
                            char8 const** values, bool isEmpty, void* user) = 0;
  virtual bool endElement(IXmlParser2* parser, char8 const* name, void* user) = 0;
  virtual void characterData(IXmlParser2* parser, char8 const* text, int32 length, void* user) = 0;
};

class IXmlParser : public IXmlModule
{
public:
  // 1 when a handler is set already; 2 when the object is not a framework stream.
  virtual tresult setSource(FUnknown* stream, IXmlParserHandler* handler) = 0;
  virtual tresult parse(void* user) = 0;
  // Mode 1 ends a running parse with error 2, any other mode with error 1.
  virtual tresult abort(int32 mode) = 0;
  virtual tresult getCurrentTag(IStringResult* tag) = 0;

  static constexpr FUID iid = MakeFuid(0x1E918FA1, 0x96E911D5, 0xBECC00A0, 0xC9A636BC);
};

class IXmlParser2 : public IXmlParser
{
public:
  // Answers the new option bits.
  virtual uint32 setKeepWhitespace(bool keep) = 0;
  virtual tresult stopAfterRoot() = 0;
  // Gives the bytes read ahead back to the stream.
  virtual tresult syncStreamPosition() = 0;

  static constexpr FUID iid = MakeFuid(0x2537E8B9, 0xF40C4885, 0x8FFD8E5D, 0x5FE6C312);
};

class FPlugXmlParser : public FXmlParser, public IXmlParser2
{
public:
  static constexpr int32 kMaxAttributes = 50;

  FPlugXmlParser();

  bool startElement(char8 const* name, CmContainer* attributes, bool isEmpty, void* user) override;
  bool endElement(char8 const* name, void* user) override;
  void characterData(char8 const* text, int32 length, void* user) override;

  tresult setSource(FUnknown* stream, IXmlParserHandler* handler) override;
  tresult parse(void* user) override;
  tresult abort(int32 mode) override;
  tresult getCurrentTag(IStringResult* tag) override;
  uint32 setKeepWhitespace(bool keep) override;
  tresult stopAfterRoot() override;
  tresult syncStreamPosition() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override;
  uint32 release() override;

private:
  ~FPlugXmlParser() override = default;

  int32 m_refCount = 1;
  IXmlParserHandler* m_handler = nullptr;
};
} // namespace Tolvarine

// The framework's XML writer: every start tag, end tag and line of text becomes one line, indented by
// a tab per open element and ended by CR LF. Attribute values are escaped so that standard parsers
// read them; text is written as given. Handed out by the class registry as IXmlWriter. One thread at
// a time.
#pragma once

#include "source/framework/files/FPlugXmlParser.h"

#include "platform/tolvarine/SdkBuffer.h"

#include <memory>
#include <string>
#include <vector>

namespace Tolvarine
{
class IXmlWriter : public IXmlModule
{
public:
  // A framework stream is written directly, any other IBStream through an FIBStream; null leaves none.
  virtual tresult setStream(FUnknown* stream) = 0;
  virtual tresult startElement(char8 const* name, int32 count, char8 const** names, char8 const** values,
                               bool isEmpty) = 0;
  // 1 when the name is not the innermost open element's.
  virtual tresult endElement(char8 const* name) = 0;
  virtual tresult characterData(char8 const* text, int32 size) = 0;

  static constexpr FUID iid = MakeFuid(0xB17ED555, 0xCA824F33, 0xAF3AE93C, 0x6B7260B7);
};

// A framework stream over a foreign IBStream; it holds no reference on that stream. Copies share the
// one streamer.
class FIBStream : public FStream
{
public:
  explicit FIBStream(IBStream* stream) : m_streamer(std::make_shared<IBStreamer>(stream, 0)) {}

  FClassID className() const override { return "FIBStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FIBStream") || (askBaseClass && FStream::isTypeOf(s, true));
  }
  FIBStream* Clone() const override { return new FIBStream(*this); }

  int64 readRaw(void* buffer, int64 size) override
  {
    return m_streamer ? m_streamer->readRaw(buffer, size) : 0;
  }
  int64 writeRaw(void const* buffer, int64 size) override
  {
    return m_streamer ? m_streamer->writeRaw(buffer, size) : 0;
  }
  int64 seek(int64 position, int32 mode) override
  {
    return m_streamer ? m_streamer->seek(position, mode) : 0;
  }
  int64 tell() override { return m_streamer ? m_streamer->tell() : 0; }
  using FStream::seek;
  using FStream::tell;
  void rewind() override { seek(0, kSeekSet); }

private:
  FIBStream(FIBStream const& other) : FStream(other), m_streamer(other.m_streamer) {}

  std::shared_ptr<IBStreamer> m_streamer;
};

class FXmlWriter : public CmObject, public IXmlWriter
{
public:
  enum Options : uint32
  {
    kSkipEmptyValues = 0x01,
    kEscapeValues = 0x02
  };

  FXmlWriter() = default;
  FXmlWriter(FXmlWriter const& other);
  ~FXmlWriter() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FXmlWriter"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FXmlWriter") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  FXmlWriter* Clone() const override { return new FXmlWriter(*this); }

  tresult setStream(FUnknown* stream) override;
  tresult startElement(char8 const* name, int32 count, char8 const** names, char8 const** values,
                       bool isEmpty) override;
  tresult endElement(char8 const* name) override;
  tresult characterData(char8 const* text, int32 size) override;
  // depth tabs, the text and CR LF; an empty text writes nothing and answers true.
  virtual bool writeLine(char8 const* text, int32 depth);

  FStream* stream() const { return m_stream; }
  int32 depth() const { return static_cast<int32>(m_open.size()); }

private:
  bool writeLine(char8 const* text, uint32 length, int32 depth);

  FStream* m_stream = nullptr;
  std::vector<std::string> m_open;
  uint32 m_options = kEscapeValues;
  Buffer m_line;
};
} // namespace Tolvarine

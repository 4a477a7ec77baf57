// Feeds outside bytes to the framework's XML readers: its own parser with both buffer sizes and two
// option sets, the attribute archive's reader into a tree, a group and a pool restored from a
// "Defaults" document as the defaults pools read their files, and the expat-based parser with an
// empty handler, over a memory stream (one block) and over a stream it reads in growing blocks. Damage must
// give false, never a crash, a read outside the buffers, a hang or a recursion past the nesting limit. CI
// budget: 20000 runs
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FXmlArchive.h"
#include "source/framework/defaults/FDefaultPool.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FXmlParser.h"
#include "source/framework/files/FXmlParser2.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace Tolvarine;

// Reads nested elements through nested parse calls, as derived readers do.
class NestingParser : public FXmlParser
{
public:
  NestingParser(FStream* stream, bool large) : FXmlParser(stream, large) {}
  bool startElement(char8 const*, CmContainer* attributes, bool isEmpty, void*) override
  {
    if (!attributes || openCount() > kMaxOpenElements)
      std::abort();
    if (isEmpty)
      return true;
    return parse(nullptr);
  }
  void characterData(char8 const* text, int32 length, void*) override
  {
    if (length < 0 || length > kTokenSize || (length > 0 && !text))
      std::abort();
  }
};

// Bytes in memory that do not say so, read as a file is read.
class PlainStream : public FMemoryStream
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IMemoryStream::iid.Equals(iid))
    {
      *object = nullptr;
      return kNoInterface;
    }
    return FMemoryStream::queryInterface(iid, object);
  }
};

FMemoryStream* StreamOf(uint8_t const* data, size_t size, bool plain = false)
{
  FMemoryStream* stream = plain ? new PlainStream : new FMemoryStream;
  stream->writeRaw(data, static_cast<int64>(size));
  stream->rewind();
  return stream;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  for (bool large : {false, true})
    for (uint32_t options : {0u, 0x1Fu})
    {
      FMemoryStream* stream = StreamOf(data, size);
      {
        NestingParser parser(stream, large);
        parser.setOptions(options);
        bool const ok = parser.parse(nullptr);
        if (ok != (parser.error() == 0))
          std::abort();
      }
      stream->release();
    }
  for (char8 const* root : {"x", "Settings"})
  {
    FMemoryStream* stream = StreamOf(data, size);
    {
      FXmlArchive archive(stream);
      auto* tree = new FAttributes;
      ReadDocument(&archive, root, tree);
      tree->release();
    }
    stream->release();
  }
  for (bool pool : {false, true})
  {
    FMemoryStream* stream = StreamOf(data, size);
    CmObject* target = pool ? static_cast<CmObject*>(new FPlugDefaults) : new FDefaults("Main");
    if (ReadAttributesFromXmlStream(stream, "Defaults", target))
    {
      // What was restored stores again.
      auto* tree = new FAttributes;
      target->Store(tree);
      tree->release();
    }
    target->release();
    stream->release();
  }
  for (bool plain : {false, true})
  {
    FMemoryStream* stream = StreamOf(data, size, plain);
    XmlHandler* handler = new XmlHandler;
    {
      FXmlParser2 parser(handler);
      parser.parse(stream);
      if (stream->tell() < 0 || stream->tell() > static_cast<int64>(size))
        std::abort();
    }
    handler->release();
    stream->release();
  }
  return 0;
}

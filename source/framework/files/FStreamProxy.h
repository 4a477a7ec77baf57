// Streams in front of a foreign IBStream: IStreamProxy holds a counted reference to it and passes
// every raw operation on; FPluginStreamProxy also holds the plug-in file-system adapter that opened
// the stream and gives back its open-stream count when it goes.
#pragma once

#include "source/framework/files/FStream.h"

namespace Tolvarine
{
class IStreamProxy : public FStream
{
public:
  // Takes its own reference to the stream (which may be null).
  explicit IStreamProxy(IBStream* stream = nullptr);
  ~IStreamProxy() override;
  IStreamProxy& operator=(IStreamProxy const&) = delete;

  // The stream's own interfaces first, then whatever the wrapped stream offers.
  tresult queryInterface(TUID const iid, void** object) override;

  FClassID className() const override { return "IStreamProxy"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "IStreamProxy") || (askBaseClass && FStream::isTypeOf(s, true));
  }
  // A new proxy with its own reference to the same stream.
  IStreamProxy* Clone() const override;

  // -1 when the wrapped stream reports nothing.
  int64 readRaw(void* buffer, int64 size) override;
  int64 writeRaw(void const* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override;
  using FStream::seek;
  using FStream::tell;
  void rewind() override { seek(0, kSeekSet); }

  IBStream* stream() const { return m_stream; }

protected:
  IStreamProxy(IStreamProxy const& other);

private:
  IBStream* m_stream;
};

class FPluginStreamProxy : public IStreamProxy
{
public:
  // References the stream and the adapter; the adapter counted this stream among its open ones in
  // the count given, which the proxy's end decrements.
  FPluginStreamProxy(IBStream* stream, FObject* adapter, int32* adapterOpenStreams);
  ~FPluginStreamProxy() override;

  FClassID className() const override { return "FPluginStreamProxy"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FPluginStreamProxy") || (askBaseClass && IStreamProxy::isTypeOf(s, true));
  }
  // Its own references to both, and one more open stream of the adapter.
  FPluginStreamProxy* Clone() const override;

  FObject* adapter() const { return m_adapter; }

private:
  FPluginStreamProxy(FPluginStreamProxy const& other);

  FObject* m_adapter;
  int32* m_adapterOpenStreams;
};
} // namespace Tolvarine

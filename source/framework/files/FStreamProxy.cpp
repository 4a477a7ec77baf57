#include "source/framework/files/FStreamProxy.h"

#include <limits>

namespace Tolvarine
{
namespace
{
int32 ClampedCount(int64 size)
{
  return size > std::numeric_limits<int32>::max() ? std::numeric_limits<int32>::max() : int32(size);
}
} // namespace

IStreamProxy::IStreamProxy(IBStream* stream) : m_stream(stream)
{
  if (m_stream)
    m_stream->addRef();
}

IStreamProxy::IStreamProxy(IStreamProxy const& other) : FStream(other), m_stream(other.m_stream)
{
  if (m_stream)
    m_stream->addRef();
}

IStreamProxy::~IStreamProxy()
{
  if (m_stream)
    m_stream->release();
}

IStreamProxy* IStreamProxy::Clone() const
{
  return new IStreamProxy(*this);
}

tresult IStreamProxy::queryInterface(TUID const iid, void** object)
{
  tresult const own = FStream::queryInterface(iid, object);
  if (own == kResultOk || !object)
    return own;
  if (!m_stream)
  {
    *object = nullptr;
    return kNoInterface;
  }
  return m_stream->queryInterface(iid, object);
}

int64 IStreamProxy::readRaw(void* buffer, int64 size)
{
  int32 count = -1;
  if (m_stream)
    m_stream->read(buffer, ClampedCount(size), &count);
  return count;
}

int64 IStreamProxy::writeRaw(void const* buffer, int64 size)
{
  int32 count = -1;
  if (m_stream)
    m_stream->write(const_cast<void*>(buffer), ClampedCount(size), &count);
  return count;
}

int64 IStreamProxy::seek(int64 position, int32 mode)
{
  if (mode >= 3)
    mode = kSeekSet;
  int64 result = -1;
  if (m_stream)
    m_stream->seek(position, mode, &result);
  return result;
}

int64 IStreamProxy::tell()
{
  int64 result = -1;
  if (m_stream)
    m_stream->tell(&result);
  return result;
}

FPluginStreamProxy::FPluginStreamProxy(IBStream* stream, FObject* adapter, int32* adapterOpenStreams)
    : IStreamProxy(stream), m_adapter(adapter), m_adapterOpenStreams(adapterOpenStreams)
{
  if (m_adapter)
    m_adapter->addRef();
}

FPluginStreamProxy::FPluginStreamProxy(FPluginStreamProxy const& other)
    : IStreamProxy(other), m_adapter(other.m_adapter), m_adapterOpenStreams(other.m_adapterOpenStreams)
{
  if (m_adapter)
    m_adapter->addRef();
  // The clone is an open stream of the adapter as well, given back when it goes.
  if (m_adapterOpenStreams)
    __atomic_add_fetch(m_adapterOpenStreams, 1, __ATOMIC_SEQ_CST);
}

FPluginStreamProxy::~FPluginStreamProxy()
{
  if (m_adapterOpenStreams)
    __atomic_sub_fetch(m_adapterOpenStreams, 1, __ATOMIC_SEQ_CST);
  if (m_adapter)
    m_adapter->release();
}

FPluginStreamProxy* FPluginStreamProxy::Clone() const
{
  return new FPluginStreamProxy(*this);
}
} // namespace Tolvarine

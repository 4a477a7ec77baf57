// A minimal host for the device library's own tests: host classes that hand out an idle-handler list,
// a messenger that keeps what is posted and plain messages, plus a processor that records each block.
#pragma once

#include "platform/kestro/KestroInterfaces.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kestrotest
{
using namespace Tolvarine;

// Knows just two interfaces, FUnknown and I, and sets the result to null for others. self arrives
// already converted to I*, so the void pointer holds the address of that base, which matters for a
// class with several bases such as TTestHost.
template<class I> tresult Answer(TUID const iid, void** object, I* self)
{
  if (FUnknown::iid.Equals(iid) || I::iid.Equals(iid))
  {
    *object = self;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

// Starts with one reference, which belongs to whoever created it, and deletes itself when the last
// one is released. It is therefore made with new and never placed on the stack.
class TTestMessage final : public IMessage2
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    return Answer<IMessage2>(iid, object, this);
  }
  uint32 addRef() override { return ++references; }
  uint32 release() override
  {
    // The count is read once, from the atomic decrement itself. After delete this no member may be
    // touched, so the local copy is returned.
    uint32 const left = --references;
    if (left == 0)
      delete this;
    return left;
  }
  bool isMessage(char const* text) override { return id == text; }
  // The pointer leads into id and holds until the next setMessageID or the end of the message, so
  // a caller that keeps the text must copy it.
  char const* getMessageID() override { return id.c_str(); }
  void setMessageID(char const* text) override { id = text; }
  // The key is ignored: there is a single integer, the last one set under whatever name, and
  // getInt answers -1 until then.
  tresult setInt(char const*, int64 value) override
  {
    deviceIndex = value;
    return kResultOk;
  }
  tresult getInt(char const*, int64* value) override
  {
    *value = deviceIndex;
    return kResultOk;
  }
  tresult setFloat(char const*, double) override { return kResultOk; }
  tresult getFloat(char const*, double*) override { return kResultFalse; }
  tresult setString8(char const*, char const*) override { return kResultOk; }
  char const* getString8(char const*) override { return nullptr; }
  tresult setObject(char const*, FUnknown*) override { return kResultOk; }
  FUnknown* getObject(char const*) override { return nullptr; }
  tresult setString(char const*, char16_t const*) override { return kResultOk; }
  char16_t const* getString(char const*) override { return nullptr; }
  tresult setStringW(char const*, char16_t const*) override { return kResultOk; }
  char16_t const* getStringW(char const*) override { return nullptr; }

  std::atomic<uint32> references{1};
  std::string id;
  int64 deviceIndex = -1;
};

// One object plays class factory, platform and messenger. queryInterface admits to IHostClasses
// alone, and the other two roles are reached through createClassInstance. The fixture owns the
// object, so its reference count is fixed.
class TTestHost final : public IHostClasses, public IPlatform2, public IMessenger
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    return Answer<IHostClasses>(iid, object, static_cast<IHostClasses*>(this));
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  tresult createClassInstance(TUID const cid, void** object) override
  {
    // Each branch casts to the interface asked for before the address goes into the void pointer,
    // as the bases lie at different offsets. A message is a new object whose first reference goes
    // to the caller. An unknown class returns kResultFalse and leaves the result pointer as it
    // was.
    if (IPlatform2::iid.Equals(cid))
      *object = static_cast<IPlatform2*>(this);
    else if (IMessenger::iid.Equals(cid))
      *object = static_cast<IMessenger*>(this);
    else if (IMessage2::iid.Equals(cid))
      *object = static_cast<IMessage2*>(new TTestMessage);
    else
      return kResultFalse;
    return kResultOk;
  }

  bool doUpdates() override { return true; }
  tresult addIdleHandler(IIdleHandler* handler) override
  {
    // Duplicates are accepted: a handler added twice is called twice by Idle and needs two
    // removals.
    idleHandlers.push_back(handler);
    return kResultOk;
  }
  tresult removeIdleHandler(IIdleHandler* handler) override
  {
    for (auto i = idleHandlers.begin(); i != idleHandlers.end(); ++i)
      if (*i == handler)
      {
        // erase invalidates the iterator, so the loop must be left at once.
        idleHandlers.erase(i);
        return kResultOk;
      }
    return kResultFalse;
  }
  void setWaitCursor(bool) override {}
  bool isWaitCursor() override { return false; }
  void reserved() override {}
  tresult beginPlugModal() override { return kResultOk; }
  tresult beginPlugModal2() override { return kResultOk; }
  tresult endPlugModal() override { return kResultOk; }
  bool isInModalMode() override { return false; }
  void sleep(int32) override {}
  uint32 getTicks() override { return 0; }
  bool isQuitting() override { return false; }
  bool hasActiveWindow() override { return false; }
  bool isMainThread() override { return true; }
  bool isStartingUp() override { return false; }
  int32 getModifiers() override { return 0; }
  tresult waitDoubleClick() override { return kResultOk; }
  tresult waitDrag() override { return kResultOk; }
  int32 getVersion() override { return 1; }

  tresult postMessage(IMessageReceiver*, IMessage2* message) override
  {
    messages.push_back(message->getMessageID());
    // Posting takes over the caller's reference. The id is copied first, since this release may
    // delete the message.
    message->release();
    return kResultOk;
  }
  tresult removeMessage(IMessageReceiver*, IMessage2*) override { return kResultFalse; }
  // The receiver is not looked at, and this class takes nothing out of messages, so the answer
  // stays true after the first post.
  bool hasMessages(IMessageReceiver*) override { return !messages.empty(); }

  // What the command thread's idle time does.
  void Idle()
  {
    // A handler must not add or remove handlers from within onIdle, as that would invalidate the
    // iterators of this loop.
    for (IIdleHandler* handler : idleHandlers)
      handler->onIdle();
  }

  std::vector<IIdleHandler*> idleHandlers;
  std::vector<std::string> messages;
};

// Stands in as a receiver address. TTestHost::postMessage only keeps the ids and calls no
// receiver, so tests read host.messages instead.
class TTestReceiver final : public IMessageReceiver
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    return Answer<IMessageReceiver>(iid, object, this);
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int32 onMessage(IMessage2*) override { return 1; }
};

// Keeps every block: its position, size and the first active input's samples; writes a ramp into
// every active output port.
class TRecordingProcessor final : public Kestro::IProcessor
{
public:
  explicit TRecordingProcessor(Kestro::IDeviceManager& manager) : m_manager(manager) {}
  tresult queryInterface(TUID const iid, void** object) override
  {
    return Answer<Kestro::IProcessor>(iid, object, this);
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult process(int64, int64 samplePosition, Kestro::IDeviceList* devices) override
  {
    // Held for the whole block, so that a test holding the mutex sees positions, sizes and inputs
    // that belong together.
    std::lock_guard<std::mutex> const lock(mutex);
    positions.push_back(samplePosition);
    // Asked anew for each block, because the size can change while the device runs.
    int32 const frames = m_manager.getBlockSize();
    sizes.push_back(frames);
    // The query's reference is given back by the release below. Without a device the block still
    // counts in positions and sizes.
    auto* device = QueryInterface<Kestro::IDevice>(devices->getDevice(0));
    if (!device)
      return kResultOk;
    for (int32 k = 0; k < device->countPorts(Kestro::kInput); ++k)
      if (device->getPort(Kestro::kInput, k)->isActive())
      {
        float const* in = device->getPort(Kestro::kInput, k)->getBuffer();
        // Blocks are appended end to end, so while streaming runs on from 0 the index in inputs is
        // the sample position. The break keeps a second active input from being mixed in.
        inputs.insert(inputs.end(), in, in + frames);
        break;
      }
    for (int32 k = 0; k < device->countPorts(Kestro::kOutput); ++k)
    {
      Kestro::IPort* port = device->getPort(Kestro::kOutput, k);
      // Looked at before the ramp is written, on inactive ports too, and only at the first sample.
      // Once false, the flag stays false.
      outputsClear = outputsClear && port->getBuffer()[0] == 0.0f;
      // The whole part of a sample names the port and the fraction its position: sample 640 on
      // port 1 is 640 / 65536 + 1 = 1.009765625. This holds for positions below 65536.
      if (port->isActive())
        for (int32 i = 0; i < frames; ++i)
          port->getBuffer()[i] = static_cast<float>(samplePosition + i) / 65536.0f + static_cast<float>(k);
    }
    device->release();
    return kResultOk;
  }

  std::mutex mutex;
  std::vector<int64> positions;
  std::vector<int32> sizes;
  std::vector<float> inputs;
  bool outputsClear = true;

private:
  Kestro::IDeviceManager& m_manager;
};
} // namespace kestrotest

// The host-side objects handed to VST3 plug-ins. TVstHostApplication is the one host application
// object every factory, component and controller gets as its host context; it lives for the whole
// process and is not reference counted (addRef and release only answer). The other objects are
// counted (1 after construction, deleted at 0) and made by the hosted plug-in (TVst3Plugin): the
// messages plug-ins ask for, the parameter change lists of every processed block, the memory streams
// of state and presets, the editor view's frame and the controller's component handler.
#pragma once

#include "platform/tolvarine/IPluginFactory.h"
#include "platform/tolvarine/Vst3Interfaces.h"
#include "source/PlugIns/TPluginRef.h"

#include <QBuffer>
#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <map>
#include <string>
#include <vector>

class QObject;

class TVstHostApplication final : public Tolvarine::Vst::IHostApplication
{
public:
  TVstHostApplication();
  ~TVstHostApplication();
  TVstHostApplication(TVstHostApplication const&) = delete;
  TVstHostApplication& operator=(TVstHostApplication const&) = delete;

  // FUnknown and IHostApplication give the object, IPlatform2 the platform object; anything else
  // kNoInterface with null.
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  // "Varnelo 4".
  Tolvarine::tresult getName(Tolvarine::Vst::String128 name) override;
  // Only messages (class and interface IMessage) are made.
  Tolvarine::tresult createInstance(Tolvarine::TUID cid, Tolvarine::TUID iid, void** obj) override;

  // Gives the factory this object as its host context; nothing for null.
  void SetFactoryHostContext(Tolvarine::IPluginFactory3* factory);

private:
  Tolvarine::FUnknown* m_platform = nullptr;
};

// The process-wide host application object.
TVstHostApplication* GetVstHostApplication();

// The common reference counting of the counted host objects.
class TVstRefCounted
{
public:
  TVstRefCounted() = default;
  virtual ~TVstRefCounted() = default;
  TVstRefCounted(TVstRefCounted const&) = delete;
  TVstRefCounted& operator=(TVstRefCounted const&) = delete;

protected:
  Tolvarine::uint32 AddRefCount();
  Tolvarine::uint32 ReleaseCount();

private:
  Tolvarine::int32 m_refCount = 1;
};

#define VARNELO_VST_REFCOUNTED                                                                               \
  Tolvarine::uint32 addRef() override                                                                        \
  {                                                                                                          \
    return AddRefCount();                                                                                    \
  }                                                                                                          \
  Tolvarine::uint32 release() override                                                                       \
  {                                                                                                          \
    return ReleaseCount();                                                                                   \
  }

class TVstAttributeList final : public Tolvarine::Vst::IAttributeList, public TVstRefCounted
{
public:
  // A list embedded in its message is freed with it, whatever a plug-in releases.
  explicit TVstAttributeList(bool embedded = false) : m_embedded(embedded) {}

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return m_embedded ? 1 : AddRefCount(); }
  Tolvarine::uint32 release() override { return m_embedded ? 1 : ReleaseCount(); }
  Tolvarine::tresult setInt(AttrID id, Tolvarine::int64 value) override;
  Tolvarine::tresult getInt(AttrID id, Tolvarine::int64& value) override;
  Tolvarine::tresult setFloat(AttrID id, double value) override;
  Tolvarine::tresult getFloat(AttrID id, double& value) override;
  Tolvarine::tresult setString(AttrID id, Tolvarine::Vst::TChar const* string) override;
  // An absent attribute writes an empty text and answers kResultFalse, so that absent and empty differ.
  Tolvarine::tresult getString(AttrID id, Tolvarine::Vst::TChar* string,
                               Tolvarine::uint32 sizeInBytes) override;
  Tolvarine::tresult setBinary(AttrID id, void const* data, Tolvarine::uint32 sizeInBytes) override;
  // Only a stored byte array answers; numbers and texts answer kResultFalse.
  Tolvarine::tresult getBinary(AttrID id, void const*& data, Tolvarine::uint32& sizeInBytes) override;

private:
  QVariant const* Find(AttrID id) const;
  std::map<std::string, QVariant> m_values;
  bool m_embedded;
};

class TVstMessage final : public Tolvarine::Vst::IMessage, public TVstRefCounted
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  VARNELO_VST_REFCOUNTED
  Tolvarine::FIDString getMessageID() override { return m_id.c_str(); }
  void setMessageID(Tolvarine::FIDString id) override { m_id = id ? id : ""; }
  // Without a reference added; lives as long as the message.
  Tolvarine::Vst::IAttributeList* getAttributes() override { return &m_attributes; }

private:
  std::string m_id;
  TVstAttributeList m_attributes{true};
};

// Timed values of one parameter, sorted by offset, one point per offset.
class TParamValueQueue final : public Tolvarine::Vst::IParamValueQueue, public TVstRefCounted
{
public:
  explicit TParamValueQueue(Tolvarine::Vst::ParamID id = 0xFFFFFFFF);

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  VARNELO_VST_REFCOUNTED
  Tolvarine::Vst::ParamID getParameterId() override { return m_id; }
  Tolvarine::int32 getPointCount() override { return Tolvarine::int32(m_points.size()); }
  Tolvarine::tresult getPoint(Tolvarine::int32 index, Tolvarine::int32& sampleOffset,
                              Tolvarine::Vst::ParamValue& value) override;
  Tolvarine::tresult addPoint(Tolvarine::int32 sampleOffset, Tolvarine::Vst::ParamValue value,
                              Tolvarine::int32& index) override;

  // Reuses the queue for another parameter without freeing its room.
  void Reset(Tolvarine::Vst::ParamID id);

private:
  struct TPoint
  {
    double value;
    Tolvarine::int32 sampleOffset;
  };
  Tolvarine::Vst::ParamID m_id;
  std::vector<TPoint> m_points;
};

// The parameter changes of one block: a pool of queues reused from block to block, the used ones at
// the front.
class TParameterChanges final : public Tolvarine::Vst::IParameterChanges, public TVstRefCounted
{
public:
  ~TParameterChanges() override;

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  VARNELO_VST_REFCOUNTED
  Tolvarine::int32 getParameterCount() override { return m_used; }
  Tolvarine::Vst::IParamValueQueue* getParameterData(Tolvarine::int32 index) override;
  Tolvarine::Vst::IParamValueQueue* addParameterData(Tolvarine::Vst::ParamID const& id,
                                                     Tolvarine::int32& index) override;

  // Makes the pool hold n queues (a negative n does nothing).
  void Resize(Tolvarine::int32 n);
  void Clear() { m_used = 0; }

private:
  std::vector<TParamValueQueue*> m_pool;
  Tolvarine::int32 m_used = 0;
};

// A memory stream over a byte array of its own or the creator's, opened read-only or read-write.
class TBinaryStream final : public Tolvarine::IBStream, public TVstRefCounted
{
public:
  // Over its own empty buffer.
  explicit TBinaryStream(QIODevice::OpenMode mode);
  // Over the given bytes, which must outlive the stream.
  TBinaryStream(QByteArray* bytes, QIODevice::OpenMode mode);

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  VARNELO_VST_REFCOUNTED
  Tolvarine::tresult read(void* buffer, Tolvarine::int32 numBytes, Tolvarine::int32* numBytesRead) override;
  Tolvarine::tresult write(void* buffer, Tolvarine::int32 numBytes,
                           Tolvarine::int32* numBytesWritten) override;
  Tolvarine::tresult seek(Tolvarine::int64 pos, Tolvarine::int32 mode, Tolvarine::int64* result) override;
  Tolvarine::tresult tell(Tolvarine::int64* pos) override;

  QByteArray const& GetBytes() const { return m_buffer.data(); }

private:
  QByteArray m_own;
  QBuffer m_buffer;
};

// Whether a rectangle a plug-in reports is a size at all: coordinates from 0, not inverted, at most
// 16384 px wide and high. Anything else is "no size".
bool IsUsableViewRect(Tolvarine::ViewRect const& rect);

// The frame of an editor view, and its run loop. The view's own resize requests reach the editor's
// window on the main thread's next turn: its slot "_PluginHasResizedItself" (QSize) is called, and
// when the window took the size (a slot returning QSize answers the size it took, an invalid one for
// none; a void slot takes the size asked), the attached view gets onSize with that rectangle, once.
// Requests with no size or from another thread than the main thread are answered kResultFalse and
// change nothing. The view's file descriptors and timers run on the main thread (QSocketNotifier,
// QTimer) until they are unregistered or the listener is detached from its view. Main thread, but
// for the reference count.
class TPluginSizeListener final : public Tolvarine::IPlugFrame,
                                  public Tolvarine::Linux::IRunLoop,
                                  public TVstRefCounted
{
public:
  explicit TPluginSizeListener(QObject* editor);
  ~TPluginSizeListener() override;

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  VARNELO_VST_REFCOUNTED
  Tolvarine::tresult resizeView(Tolvarine::IPlugView* view, Tolvarine::ViewRect* newSize) override;
  Tolvarine::tresult registerEventHandler(Tolvarine::Linux::IEventHandler* handler,
                                          Tolvarine::Linux::FileDescriptor fd) override;
  Tolvarine::tresult unregisterEventHandler(Tolvarine::Linux::IEventHandler* handler) override;
  Tolvarine::tresult registerTimer(Tolvarine::Linux::ITimerHandler* handler,
                                   Tolvarine::Linux::TimerInterval milliseconds) override;
  Tolvarine::tresult unregisterTimer(Tolvarine::Linux::ITimerHandler* handler) override;

  Tolvarine::int32 GetLastWidth() const { return m_width; }
  Tolvarine::int32 GetLastHeight() const { return m_height; }
  // The view that gets onSize after its accepted requests; not owned.
  void SetView(Tolvarine::IPlugView* view) { m_view = view; }
  // From now on nothing reaches the view: no onSize, no descriptor or timer call; every handler is
  // dropped and later registrations are refused.
  void Detach();

private:
  struct THandler
  {
    Tolvarine::FUnknown* handler;
    QObject* source; // the QSocketNotifier or QTimer
  };

  void DeliverResize(QSize size);
  template<class F> void Dispatch(F&& call);
  Tolvarine::tresult Unregister(std::vector<THandler>& list, Tolvarine::FUnknown* handler);
  void Drop(THandler const& entry);

  QPointer<QObject> m_editor;
  Tolvarine::IPlugView* m_view = nullptr;
  Tolvarine::int32 m_width = -1;
  Tolvarine::int32 m_height = -1;
  bool m_detached = false;
  // While the view is given onSize: its request for that very size is already met.
  bool m_delivering = false;
  QSize m_delivered;
  std::vector<THandler> m_eventHandlers;
  std::vector<THandler> m_timers;
  // A handler that unregisters itself from its own call is released after that call returns.
  int m_dispatchDepth = 0;
  std::vector<Tolvarine::FUnknown*> m_laterReleases;
};

// What the component handler calls on the hosted plug-in.
class IVst3Plugin
{
public:
  virtual Tolvarine::tresult PerformEdit(Tolvarine::uint32 id, double value) = 0;
  virtual void EndEdit(Tolvarine::uint32 id) = 0;

protected:
  virtual ~IVst3Plugin() = default;
};

namespace Tolvarine
{
// The controller's edits go to the hosted plug-in; the host never restarts a component.
class TComponentHandler : public Vst::IComponentHandler, public TVstRefCounted
{
public:
  TComponentHandler(IVst3Plugin* delegate, TPluginRef const& ref);

  tresult queryInterface(TUID const iid, void** object) override;
  VARNELO_VST_REFCOUNTED
  tresult beginEdit(Vst::ParamID id) override;
  tresult performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized) override;
  tresult endEdit(Vst::ParamID id) override;
  tresult restartComponent(int32) override { return kNotImplemented; }

protected:
  IVst3Plugin* m_delegate;
  TPluginRef m_ref;
};

class TComponentHandler2 final : public TComponentHandler, public Vst::IComponentHandler2
{
public:
  using TComponentHandler::TComponentHandler;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return AddRefCount(); }
  uint32 release() override { return ReleaseCount(); }
  tresult setDirty(bool) override { return kResultOk; }
  tresult requestOpenEditor(FIDString) override { return kNotImplemented; }
  tresult startGroupEdit() override { return kNotImplemented; }
  tresult finishGroupEdit() override { return kNotImplemented; }
};
} // namespace Tolvarine

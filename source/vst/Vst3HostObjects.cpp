/*
 * Implements the objects a VST3 host hands to its plug-ins, from the host application and its
 * messages to parameter changes, byte streams, the view's frame and the edit handlers. Several
 * answer interface queries through one template that also adds the caller's reference. Parameter
 * queues are pooled and reused, and the frame turns socket and timer events of the Qt loop into
 * calls on the plug-in's handlers. The frame has to be detached before its view goes; from then on
 * it refuses new registrations and resizes.
 */
#include "source/vst/Vst3HostObjects.h"

#include "core/runtime/TThread.h"
#include "platform/tolvarine/SdkPlatform.h"
#include "source/documents/base/AppLogCategories.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaObject>
#include <QSize>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

// ---------------------------------------------------------------------------------------------------
// TVstHostApplication

TVstHostApplication::TVstHostApplication()
{
  auto* platform = new Platform2;
  // The query gives m_platform a reference of its own, so the one from creation is given back at
  // once. The destructor returns the remaining one.
  m_platform = QueryInterface<IPlatform2>(static_cast<IPlatform2*>(platform));
  platform->release();
}

TVstHostApplication::~TVstHostApplication()
{
  if (m_platform)
    m_platform->release();
}

tresult TVstHostApplication::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  // No reference is added for this object, which lives as a static in GetVstHostApplication; the
  // platform object below is counted and gets one.
  if (FUnknown::iid.Equals(iid) || IHostApplication::iid.Equals(iid))
  {
    *object = static_cast<IHostApplication*>(this);
    return kResultOk;
  }
  if (IPlatform2::iid.Equals(iid) && m_platform)
  {
    m_platform->addRef();
    *object = static_cast<IPlatform2*>(m_platform);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

tresult TVstHostApplication::getName(String128 name)
{
  if (!name)
    return kInvalidArgument;
  char16_t const text[] = u"Varnelo 4";
  for (size_t i = 0; i < sizeof(text) / sizeof(text[0]); ++i)
    name[i] = text[i];
  return kResultOk;
}

tresult TVstHostApplication::createInstance(TUID cid, TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  // Messages are the one class served; asking for another class or interface leaves obj null. The
  // new message belongs to the caller, who releases it.
  if (!cid || !iid || !IMessage::iid.Equals(cid) || !IMessage::iid.Equals(iid))
    return kResultFalse;
  *obj = static_cast<IMessage*>(new TVstMessage);
  return kResultOk;
}

void TVstHostApplication::SetFactoryHostContext(IPluginFactory3* factory)
{
  if (factory)
    factory->setHostContext(this);
}

TVstHostApplication* GetVstHostApplication()
{
  static TVstHostApplication application;
  return &application;
}

// ---------------------------------------------------------------------------------------------------
// TVstRefCounted

uint32 TVstRefCounted::AddRefCount()
{
  return uint32(AtomicAdd32(m_refCount, 1));
}

uint32 TVstRefCounted::ReleaseCount()
{
  // The decision rests on the result of the atomic step, not on a second look at m_refCount: with
  // two threads releasing the last two references at once, exactly one sees 0. After the delete no
  // member may be touched.
  int32 const count = AtomicAdd32(m_refCount, -1);
  if (count == 0)
  {
    delete this;
    return 0;
  }
  return uint32(count);
}

namespace
{
template<class I, class T> tresult Answer(T* self, TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (FUnknown::iid.Equals(iid) || I::iid.Equals(iid))
  {
    *object = static_cast<I*>(self);
    self->addRef();
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// TVstAttributeList

tresult TVstAttributeList::queryInterface(TUID const iid, void** object)
{
  return Answer<IAttributeList>(this, iid, object);
}

QVariant const* TVstAttributeList::Find(AttrID id) const
{
  if (!id)
    return nullptr;
  auto const it = m_values.find(id);
  return it == m_values.end() ? nullptr : &it->second;
}

tresult TVstAttributeList::setInt(AttrID id, int64 value)
{
  if (!id)
    return kInvalidArgument;
  m_values[id] = QVariant(qlonglong(value));
  return kResultOk;
}

tresult TVstAttributeList::getInt(AttrID id, int64& value)
{
  QVariant const* found = Find(id);
  // A missing id yields 0 and kResultFalse. A value stored under another type is converted by
  // QVariant, so 3 set as an integer reads as 3.0 through getFloat; text that is no number gives 0
  // with kResultOk.
  value = found ? found->toLongLong() : 0;
  return found ? kResultOk : kResultFalse;
}

tresult TVstAttributeList::setFloat(AttrID id, double value)
{
  if (!id)
    return kInvalidArgument;
  m_values[id] = QVariant(value);
  return kResultOk;
}

tresult TVstAttributeList::getFloat(AttrID id, double& value)
{
  QVariant const* found = Find(id);
  value = found ? found->toDouble() : 0.0;
  return found ? kResultOk : kResultFalse;
}

tresult TVstAttributeList::setString(AttrID id, TChar const* string)
{
  if (!id)
    return kInvalidArgument;
  m_values[id] = QVariant(string ? QString::fromUtf16(string) : QString());
  return kResultOk;
}

tresult TVstAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes)
{
  QVariant const* found = Find(id);
  // The size is in bytes and a character takes 2: with 8 bytes there is room for 3 characters and
  // the terminator, and longer text is cut.
  uint32 const room = sizeInBytes / 2;
  if (string && room > 0)
  {
    QString const text = found ? found->toString() : QString();
    uint32 const n = std::min<uint32>(uint32(text.size()), room - 1);
    std::memcpy(string, text.utf16(), n * sizeof(TChar));
    string[n] = 0;
  }
  return found ? kResultOk : kResultFalse;
}

tresult TVstAttributeList::setBinary(AttrID id, void const* data, uint32 sizeInBytes)
{
  if (!id || (!data && sizeInBytes > 0))
    return kInvalidArgument;
  m_values[id] = QVariant(QByteArray(static_cast<char const*>(data), int(sizeInBytes)));
  return kResultOk;
}

tresult TVstAttributeList::getBinary(AttrID id, void const*& data, uint32& sizeInBytes)
{
  QVariant const* found = Find(id);
  // Unlike the other getters this one does not convert, and it leaves data and size untouched when
  // it fails.
  if (!found || found->userType() != QMetaType::QByteArray)
    return kResultFalse;
  // The stored array itself, not a copy: the pointer stays valid while the value does.
  QByteArray const* bytes = static_cast<QByteArray const*>(found->constData());
  data = bytes->constData();
  sizeInBytes = uint32(bytes->size());
  return kResultOk;
}

// ---------------------------------------------------------------------------------------------------
// TVstMessage

tresult TVstMessage::queryInterface(TUID const iid, void** object)
{
  return Answer<IMessage>(this, iid, object);
}

// ---------------------------------------------------------------------------------------------------
// TParamValueQueue

TParamValueQueue::TParamValueQueue(ParamID id) : m_id(id)
{
  // Room for 10 points is taken ahead, and Reset keeps it, so the first 10 points of a reused
  // queue allocate nothing.
  m_points.reserve(10);
}

tresult TParamValueQueue::queryInterface(TUID const iid, void** object)
{
  return Answer<IParamValueQueue>(this, iid, object);
}

tresult TParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
  if (index < 0 || index >= int32(m_points.size()))
    return kResultFalse;
  sampleOffset = m_points[size_t(index)].sampleOffset;
  value = m_points[size_t(index)].value;
  return kResultOk;
}

// Keeps the points sorted by offset with one point per offset. With points at 0 and 64, adding 32
// gives index 1 and moves 64 to index 2; adding 64 again replaces its value. Indexes got earlier
// can therefore be out of date after an insertion.
tresult TParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
  for (size_t i = 0; i < m_points.size(); ++i)
  {
    if (m_points[i].sampleOffset == sampleOffset)
    {
      m_points[i].value = value;
      index = int32(i);
      return kResultOk;
    }
    if (m_points[i].sampleOffset > sampleOffset)
    {
      m_points.insert(m_points.begin() + std::ptrdiff_t(i), TPoint{value, sampleOffset});
      index = int32(i);
      return kResultOk;
    }
  }
  m_points.push_back(TPoint{value, sampleOffset});
  index = int32(m_points.size()) - 1;
  return kResultOk;
}

void TParamValueQueue::Reset(ParamID id)
{
  m_id = id;
  m_points.clear();
}

// ---------------------------------------------------------------------------------------------------
// TParameterChanges

TParameterChanges::~TParameterChanges()
{
  Resize(0);
}

tresult TParameterChanges::queryInterface(TUID const iid, void** object)
{
  return Answer<IParameterChanges>(this, iid, object);
}

IParamValueQueue* TParameterChanges::getParameterData(int32 index)
{
  if (index < 0 || index >= m_used)
    return nullptr;
  return m_pool[size_t(index)];
}

IParamValueQueue* TParameterChanges::addParameterData(ParamID const& id, int32& index)
{
  for (int32 i = 0; i < m_used; ++i)
  {
    if (m_pool[size_t(i)]->getParameterId() == id)
    {
      index = i;
      return m_pool[size_t(i)];
    }
  }
  TParamValueQueue* queue = nullptr;
  // The first m_used queues of the pool are in use, the rest are spares. After Resize(4) on an
  // empty object four parameters are served without a new queue; the fifth gets one, which stays
  // in the pool.
  if (int32(m_pool.size()) > m_used)
  {
    queue = m_pool[size_t(m_used)];
    queue->Reset(id);
  }
  else
  {
    queue = new TParamValueQueue(id);
    m_pool.push_back(queue);
  }
  index = m_used++;
  return queue;
}

void TParameterChanges::Resize(int32 n)
{
  if (n < 0)
    return;
  while (int32(m_pool.size()) < n)
    m_pool.push_back(new TParamValueQueue);
  while (int32(m_pool.size()) > n)
  {
    // Released and not deleted, as a plug-in may still hold a reference.
    m_pool.back()->release();
    m_pool.pop_back();
  }
  if (m_used > n)
    m_used = n;
}

// ---------------------------------------------------------------------------------------------------
// TBinaryStream

TBinaryStream::TBinaryStream(QIODevice::OpenMode mode) : m_buffer(&m_own)
{
  m_buffer.open(mode);
}

// The bytes stay the caller's and have to outlive the stream.
TBinaryStream::TBinaryStream(QByteArray* bytes, QIODevice::OpenMode mode) : m_buffer(bytes)
{
  m_buffer.open(mode);
}

tresult TBinaryStream::queryInterface(TUID const iid, void** object)
{
  return Answer<IBStream>(this, iid, object);
}

tresult TBinaryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  qint64 const got = buffer && numBytes > 0 ? m_buffer.read(static_cast<char*>(buffer), numBytes) : 0;
  int32 const n = got > 0 ? int32(got) : 0;
  if (numBytesRead)
    *numBytesRead = n;
  // A short read hands over what there was and still answers kResultFalse: 16 bytes asked with 10
  // left gives 10. Asking for 0 bytes succeeds, a negative number fails.
  return n == numBytes ? kResultOk : kResultFalse;
}

tresult TBinaryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  bool const writable = m_buffer.openMode() & QIODevice::WriteOnly;
  qint64 const put =
      writable && buffer && numBytes > 0 ? m_buffer.write(static_cast<char const*>(buffer), numBytes) : 0;
  int32 const n = put > 0 ? int32(put) : 0;
  if (numBytesWritten)
    *numBytesWritten = n;
  return n == numBytes ? kResultOk : kResultFalse;
}

tresult TBinaryStream::seek(int64 pos, int32 mode, int64* result)
{
  // The target is counted from the start unless the mode says otherwise: with 100 bytes, -20 from
  // the end is 80, and -200 is held at 0.
  int64 target = pos;
  if (mode == kIBSeekCur)
    target += m_buffer.pos();
  else if (mode == kIBSeekEnd)
    target += m_buffer.size();
  if (target < 0)
    target = 0;
  if (target > m_buffer.size())
  {
    // A read-only buffer ends where its bytes end; a writable one grows with zero bytes.
    if (!(m_buffer.openMode() & QIODevice::WriteOnly) || target > INT32_MAX)
      return kResultFalse;
    m_buffer.buffer().append(QByteArray(int(target - m_buffer.size()), '\0'));
  }
  if (!m_buffer.seek(target))
    return kResultFalse;
  if (result)
    *result = target;
  return kResultOk;
}

tresult TBinaryStream::tell(int64* pos)
{
  if (!pos)
    return kInvalidArgument;
  *pos = m_buffer.pos();
  return kResultOk;
}

// ---------------------------------------------------------------------------------------------------
// TPluginSizeListener

bool IsUsableViewRect(ViewRect const& rect)
{
  // The largest width or height let through. An empty rectangle passes; an inverted one or one
  // with a negative corner does not.
  constexpr int64 kLargest = 16384;
  return rect.left >= 0 && rect.top >= 0 && rect.right >= rect.left && rect.bottom >= rect.top &&
         int64(rect.right) - rect.left <= kLargest && int64(rect.bottom) - rect.top <= kLargest;
}

TPluginSizeListener::TPluginSizeListener(QObject* editor) : m_editor(editor) {}

TPluginSizeListener::~TPluginSizeListener()
{
  Detach();
  for (FUnknown* handler : m_laterReleases)
    handler->release();
}

tresult TPluginSizeListener::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (FUnknown::iid.Equals(iid) || IPlugFrame::iid.Equals(iid))
    *object = static_cast<IPlugFrame*>(this);
  else if (Linux::IRunLoop::iid.Equals(iid))
    *object = static_cast<Linux::IRunLoop*>(this);
  else
  {
    *object = nullptr;
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

// Checks and notes the size, then queues the work, so the window is resized after the plug-in's
// call has returned. kResultOk means accepted for delivery, not that the window has changed.
tresult TPluginSizeListener::resizeView(IPlugView*, ViewRect* newSize)
{
  if (!newSize || !IsUsableViewRect(*newSize))
  {
    qCInfo(LogPluginUi, "resizeView refused: no size");
    return kResultFalse;
  }
  // The window is only ever touched on its own thread.
  if (!IsMainThread() || !QCoreApplication::instance() || !m_editor || m_detached)
    return kResultFalse;
  int32 const width = newSize->right - newSize->left;
  int32 const height = newSize->bottom - newSize->top;
  qCInfo(LogPluginUi, "_PluginHasResizedItself (%d, %d)", width, height);
  m_width = width;
  m_height = height;
  QSize const size(width, height);
  // A view that confirms, from its onSize, the size it is being given asks for nothing new.
  if (m_delivering && size == m_delivered)
    return kResultOk;
  // The frame stays until the call has run, or was dropped unrun at quit.
  addRef();
  std::shared_ptr<TPluginSizeListener> const self(this,
                                                  [](TPluginSizeListener* listener) { listener->release(); });
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [self, size] { self->DeliverResize(size); }, Qt::QueuedConnection);
  return kResultOk;
}

// Runs from the event loop, so editor and view are checked anew. The slot is found by name and
// signature; without it nothing happens. If it returns a size, that is what the view gets: 800 x
// 600 asked and 800 x 500 accepted ends in onSize with 0, 0, 800, 500.
void TPluginSizeListener::DeliverResize(QSize size)
{
  QObject* const editor = m_editor.data();
  if (!editor || m_detached)
    return;
  QMetaObject const* const meta = editor->metaObject();
  int const index = meta->indexOfMethod("_PluginHasResizedItself(QSize)");
  if (index < 0)
    return;
  QMetaMethod const method = meta->method(index);
  QSize accepted = size;
  if (method.returnType() == QMetaType::QSize)
    method.invoke(editor, Qt::DirectConnection, Q_RETURN_ARG(QSize, accepted), Q_ARG(QSize, size));
  else
    method.invoke(editor, Qt::DirectConnection, Q_ARG(QSize, size));
  // The window may have closed the editor meanwhile, or refused the size.
  ViewRect rect{0, 0, accepted.width(), accepted.height()};
  if (!m_view || m_detached || !accepted.isValid() || !IsUsableViewRect(rect))
    return;
  qCInfo(LogPluginUi) << "onSize after resizeView" << accepted;
  // While set, a resizeView from inside onSize with this same size is answered at once; queued, it
  // would lead to onSize again and again.
  m_delivering = true;
  m_delivered = accepted;
  m_view->onSize(&rect);
  m_delivering = false;
}

template<class F> void TPluginSizeListener::Dispatch(F&& call)
{
  // The call may release the view and with it this frame: the frame stays until the call is over.
  addRef();
  ++m_dispatchDepth;
  call();
  // Calls can nest when a handler runs an event loop; put-off releases wait for the outermost one.
  // They are swapped out first because releasing a handler may re-enter this object and change the
  // member list.
  if (--m_dispatchDepth == 0)
  {
    std::vector<FUnknown*> later;
    later.swap(m_laterReleases);
    for (FUnknown* handler : later)
      handler->release();
  }
  // Has to be last: it may delete this frame.
  release();
}

void TPluginSizeListener::Drop(THandler const& entry)
{
  entry.source->disconnect();
  if (auto* notifier = qobject_cast<QSocketNotifier*>(entry.source))
    notifier->setEnabled(false);
  else if (auto* timer = qobject_cast<QTimer*>(entry.source))
    timer->stop();
  // During a dispatch the source may be the one whose signal is running and the handler the one
  // being called, so both must outlive it. Outside of one they can go at once.
  if (m_dispatchDepth > 0)
  {
    entry.source->deleteLater();
    m_laterReleases.push_back(entry.handler);
  }
  else
  {
    delete entry.source;
    entry.handler->release();
  }
}

// Removes each entry of the handler, which may be registered for several descriptors.
tresult TPluginSizeListener::Unregister(std::vector<THandler>& list, FUnknown* handler)
{
  if (!handler)
    return kInvalidArgument;
  bool found = false;
  for (size_t i = 0; i < list.size();)
  {
    if (list[i].handler != handler)
    {
      ++i;
      continue;
    }
    // A copy, as the erase ends the reference, and releasing the handler may change the list. The
    // size is tested anew on each turn for the same reason.
    THandler const entry = list[i];
    list.erase(list.begin() + std::ptrdiff_t(i));
    Drop(entry);
    found = true;
  }
  return found ? kResultOk : kResultFalse;
}

tresult TPluginSizeListener::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
  if (!handler || fd < 0)
    return kInvalidArgument;
  if (!IsMainThread() || !QCoreApplication::instance() || m_detached)
    return kResultFalse;
  auto* const notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  handler->addRef();
  m_eventHandlers.push_back(THandler{handler, notifier});
  // The lambda holds a plain pointer to this frame. That works because Detach, which the
  // destructor calls too, disconnects each source.
  QObject::connect(notifier, &QSocketNotifier::activated,
                   [this, handler, fd] { Dispatch([handler, fd] { handler->onFDIsSet(fd); }); });
  return kResultOk;
}

tresult TPluginSizeListener::unregisterEventHandler(Linux::IEventHandler* handler)
{
  return Unregister(m_eventHandlers, handler);
}

tresult TPluginSizeListener::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
  if (!handler)
    return kInvalidArgument;
  if (!IsMainThread() || !QCoreApplication::instance() || m_detached)
    return kResultFalse;
  auto* const timer = new QTimer;
  // A 0 ms timer would run the view on every turn of the loop.
  timer->setInterval(int(std::clamp<Linux::TimerInterval>(milliseconds, 1, 0x7FFFFFFF)));
  handler->addRef();
  m_timers.push_back(THandler{handler, timer});
  QObject::connect(timer, &QTimer::timeout, [this, handler] { Dispatch([handler] { handler->onTimer(); }); });
  timer->start();
  return kResultOk;
}

tresult TPluginSizeListener::unregisterTimer(Linux::ITimerHandler* handler)
{
  return Unregister(m_timers, handler);
}

void TPluginSizeListener::Detach()
{
  // Set first: dropping a handler may run plug-in code that tries to register or resize again, and
  // that is refused from here on. The lists are emptied before the drops for the same reason, and
  // a second call finds nothing to do.
  m_detached = true;
  m_view = nullptr;
  std::vector<THandler> entries;
  entries.swap(m_eventHandlers);
  entries.insert(entries.end(), m_timers.begin(), m_timers.end());
  m_timers.clear();
  for (THandler const& entry : entries)
    Drop(entry);
}

// ---------------------------------------------------------------------------------------------------
// TComponentHandler

namespace Tolvarine
{
TComponentHandler::TComponentHandler(IVst3Plugin* delegate, TPluginRef const& ref)
    : m_delegate(delegate), m_ref(ref)
{
}

tresult TComponentHandler::queryInterface(TUID const iid, void** object)
{
  return Answer<IComponentHandler>(this, iid, object);
}

tresult TComponentHandler::beginEdit(ParamID id)
{
  qCInfo(LogPluginUi) << "TComponentHandler::beginEdit" << id;
  return kResultOk;
}

tresult TComponentHandler::performEdit(ParamID id, ParamValue valueNormalized)
{
  qCInfo(LogPluginUi) << "TComponentHandler::performEdit" << id << valueNormalized;
  // The delegate's answer goes back to the plug-in; without a delegate the edit is refused, while
  // beginEdit and endEdit still succeed.
  return m_delegate ? m_delegate->PerformEdit(id, valueNormalized) : kResultFalse;
}

tresult TComponentHandler::endEdit(ParamID id)
{
  qCInfo(LogPluginUi) << "TComponentHandler::endEdit" << id;
  if (m_delegate)
    m_delegate->EndEdit(id);
  return kResultOk;
}

tresult TComponentHandler2::queryInterface(TUID const iid, void** object)
{
  if (object && IComponentHandler2::iid.Equals(iid))
  {
    *object = static_cast<IComponentHandler2*>(this);
    addRef();
    return kResultOk;
  }
  return TComponentHandler::queryInterface(iid, object);
}
} // namespace Tolvarine

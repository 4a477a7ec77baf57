/*
 * Implements the objects through which an audio device library sees this host: platform services,
 * application texts, class creation and messages. THostClasses hands out the others:
 * queryInterface gives the application objects, and createClassInstance gives the process-wide
 * platform, factory and messenger or a new TMessage2. A posted message waits in TMessenger until
 * DeliverMessages passes it to its receiver, and idle handlers wait in TPlatform2 for
 * CallIdleHandlers. Questions about windows, modifiers and quitting are answered from atomic
 * values in GetKestroHostWindowState, not from widgets.
 */
#include "source/devices/KestroHostObjects.h"

#include "core/runtime/TThread.h"
#include "core/runtime/TTimer.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/kestro/KestroInterfaces.h"
#include "source/devices/KestroHostState.h"
#include "source/documents/base/AppLogCategories.h"

#include <QLoggingCategory>
#include <QThread>
#include <QVariant>

#include <cstring>

using namespace Tolvarine;

namespace
{
// Answers object for the plain-object identifier and for each identifier given.
template<class I> tresult Answer(TUID const iid, void** object, I* self, std::initializer_list<FUID> ids)
{
  // The plain-object identifier always matches, so callers list only their own interfaces.
  bool matches = FUnknown::iid.Equals(iid);
  for (FUID const& id : ids)
    matches = matches || id.Equals(iid);
  if (!matches)
  {
    *object = nullptr;
    return kNoInterface;
  }
  // The caller receives a reference of its own and has to release it. self already has the
  // interface type I, which matters because the conversion to void* discards the type and no later
  // cast could adjust the address.
  self->addRef();
  *object = self;
  return kResultOk;
}

QByteArray Hex(TUID const iid)
{
  char text[33];
  FUID::FromBytes(iid).toString(text);
  return QByteArray(text);
}

// Holds each text twice, as UTF-16 for THostApplicationW and in the local 8-bit encoding for
// THostApplicationA. The getters return pointers into these strings.
struct THostTextCache
{
  QString name, version, build, path;
  QByteArray name8, version8, build8, path8;
};

THostTextCache const& HostTexts()
{
  // Filled once, at the first call, and constant from then on, so the pointers handed out stay
  // valid while the process runs. A later change of the host texts does not show here.
  static THostTextCache const cache = []
  {
    TKestroHostTexts const& texts = GetKestroHostTexts();
    return THostTextCache{texts.name,
                          texts.version,
                          texts.build,
                          texts.applicationPath,
                          texts.name.toLocal8Bit(),
                          texts.version.toLocal8Bit(),
                          texts.build.toLocal8Bit(),
                          texts.applicationPath.toLocal8Bit()};
  }();
  return cache;
}

char16_t const* Utf16(QString const& text)
{
  // No copy is made: the result is valid only as long as text lives unchanged.
  return reinterpret_cast<char16_t const*>(text.utf16());
}
} // namespace

// TPlatform2

tresult TPlatform2::queryInterface(TUID const iid, void** object)
{
  return Answer<IPlatform2>(iid, object, this, {IPlatform2::iid, IPlatform::iid});
}

bool TPlatform2::doUpdates()
{
  qCInfo(LogAudioStreaming()) << "TPlatform2::doUpdates";
  // Lets pending events run but holds back user input, so a click or key cannot start something
  // new inside the library's call.
  ProcessApplicationEvents("virtual bool TPlatform2::doUpdates()", 1, QEventLoop::ExcludeUserInputEvents);
  return true;
}

tresult TPlatform2::addIdleHandler(IIdleHandler* handler)
{
  // A null handler is ignored but still answered with kResultOk. A handler added twice is stored
  // twice and called twice per round.
  if (handler)
    m_idleHandlers.append(handler);
  qCInfo(LogAudioStreaming(), "Idle handler added (%p) Number of handlers: %d", static_cast<void*>(handler),
         m_idleHandlers.size());
  return kResultOk;
}

tresult TPlatform2::removeIdleHandler(IIdleHandler* handler)
{
  // Takes out one entry, so a handler added twice needs two removals; an unknown one gives
  // kResultFalse.
  bool const removed = m_idleHandlers.removeOne(handler);
  qCInfo(LogAudioStreaming(), "Removing Idle handler (%p) -> %s Remaining handlers: %d",
         static_cast<void*>(handler), removed ? "OK" : "FALSE", m_idleHandlers.size());
  return removed ? kResultOk : kResultFalse;
}

void TPlatform2::setWaitCursor(bool on)
{
  // The cursor belongs to the main thread; elsewhere nothing happens.
  if (!IsMainThread())
    return;
  // Calls are not counted: a second true keeps the existing cursor object, and a single false ends
  // it however often it was switched on.
  if (!on)
    m_waitCursor.reset();
  else if (!m_waitCursor)
    m_waitCursor = std::make_unique<TKestroWaitCursor>();
}

bool TPlatform2::isWaitCursor()
{
  // Reads the window state's override-cursor flag rather than m_waitCursor; off the main thread
  // the answer is false.
  return IsMainThread() && GetKestroHostWindowState().overrideCursor.load();
}

tresult TPlatform2::beginPlugModal()
{
  qCWarning(LogAudioStreaming()) << "TPlatform2::beginPlugModal -> Not implemented";
  return kResultOk;
}

tresult TPlatform2::beginPlugModal2()
{
  qCWarning(LogAudioStreaming()) << "TPlatform2::beginPlugModal2 -> Not implemented";
  return kResultOk;
}

tresult TPlatform2::endPlugModal()
{
  qCWarning(LogAudioStreaming()) << "TPlatform2::endPlugModal -> Not implemented";
  return kResultOk;
}

bool TPlatform2::isInModalMode()
{
  qCWarning(LogAudioStreaming()) << "TPlatform2::isInModalMode -> Not implemented";
  TKestroHostWindowState const& state = GetKestroHostWindowState();
  return state.hasActiveWindow.load() && state.activeWindowModal.load();
}

void TPlatform2::sleep(int32 milliseconds)
{
  // Negative times become 0. Converted to unsigned unchanged, -1 would mean a sleep of weeks or
  // longer.
  QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds)));
}

uint32 TPlatform2::getTicks()
{
  return GetMsCount32();
}

bool TPlatform2::isQuitting()
{
  // Like the other state queries, this reads an atomic and so can be answered on any thread.
  return GetKestroHostWindowState().quitting.load();
}

bool TPlatform2::hasActiveWindow()
{
  return GetKestroHostWindowState().hasActiveWindow.load();
}

bool TPlatform2::isMainThread()
{
  return IsMainThread();
}

bool TPlatform2::isStartingUp()
{
  return GetKestroHostWindowState().startingUp.load();
}

int32 TPlatform2::getModifiers()
{
  return GetKestroHostWindowState().modifiers.load();
}

tresult TPlatform2::waitDoubleClick()
{
  qCWarning(LogAudioStreaming()) << "??? TPlatform2::waitDoubleClick";
  return kResultOk;
}

tresult TPlatform2::waitDrag()
{
  qCWarning(LogAudioStreaming()) << "??? TPlatform2::waitDrag";
  return kResultOk;
}

void TPlatform2::CallIdleHandlers()
{
  // A handler may remove itself while it runs.
  QList<IIdleHandler*> const handlers = m_idleHandlers;
  // The copy keeps the loop valid while the list changes, and the contains test skips a handler
  // that an earlier one removed in this round. Handlers added meanwhile wait for the next round.
  for (IIdleHandler* handler : handlers)
    if (m_idleHandlers.contains(handler))
      handler->onIdle();
}

// THostApplicationW and THostApplicationA

tresult THostApplicationW::queryInterface(TUID const iid, void** object)
{
  return Answer<IHostApplicationW>(iid, object, this, {IHostApplicationW::iid});
}

char16_t const* THostApplicationW::getName()
{
  return Utf16(HostTexts().name);
}

char16_t const* THostApplicationW::getVersion()
{
  return Utf16(HostTexts().version);
}

char16_t const* THostApplicationW::getBuild()
{
  return Utf16(HostTexts().build);
}

tresult THostApplicationW::getApplicationPath(char16_t* buffer, int32 capacity)
{
  QString const& path = HostTexts().path;
  if (!buffer || capacity <= 0)
    return kResultFalse;
  // capacity counts characters including the closing zero: a path of 10 characters needs 11. One
  // that does not fit is not cut short; the buffer gets an empty string and the call fails.
  if (path.size() >= capacity)
  {
    buffer[0] = 0;
    return kResultFalse;
  }
  // The extra character copied is the closing zero, which utf16() guarantees.
  std::memcpy(buffer, path.utf16(), sizeof(char16_t) * static_cast<size_t>(path.size() + 1));
  return kResultOk;
}

tresult THostApplicationA::queryInterface(TUID const iid, void** object)
{
  return Answer<IHostApplicationA>(iid, object, this, {IHostApplicationA::iid});
}

char const* THostApplicationA::getName()
{
  // The pointer belongs to the text cache; the caller must not free it.
  return HostTexts().name8.constData();
}

char const* THostApplicationA::getVersion()
{
  return HostTexts().version8.constData();
}

char const* THostApplicationA::getBuild()
{
  return HostTexts().build8.constData();
}

tresult THostApplicationA::getApplicationPath(char const** path)
{
  // Unlike the wide version, this hands out a pointer into the text cache instead of filling a
  // buffer.
  if (!path)
    return kResultFalse;
  *path = HostTexts().path8.constData();
  return kResultOk;
}

tresult THostApplicationA::getMainWindow(void** handle)
{
  // The main thread keeps the handle; no widget is touched from here.
  void* const window = reinterpret_cast<void*>(GetKestroHostWindowState().mainWindow.load());
  // The handle is written even when it is null, but the result is kResultOk only if there is a
  // window and somewhere to put it.
  if (handle)
    *handle = window;
  qCInfo(LogAudioStreaming(), "THostApplicationA::getMainWindow -> %p", window);
  return handle && window ? kResultOk : kResultFalse;
}

// THostClasses

tresult THostClasses::queryInterface(TUID const iid, void** object)
{
  // The application interfaces are answered by separate objects. Each pointer is cast to its
  // interface before it becomes void*, because the receiver will read it as exactly that type. No
  // reference is added here, unlike in Answer.
  if (FUnknown::iid.Equals(iid) || IHostClasses::iid.Equals(iid))
    *object = static_cast<IHostClasses*>(this);
  else if (IHostApplicationW::iid.Equals(iid))
    *object = static_cast<IHostApplicationW*>(&GetHostApplicationW());
  else if (IHostApplicationA::iid.Equals(iid))
    *object = static_cast<IHostApplicationA*>(&GetHostApplicationA());
  else
  {
    *object = nullptr;
    if (g_diagAudioStreaming)
      qCInfo(LogAudioStreaming(), "THostClasses::queryInterface unknown %s", Hex(iid).constData());
    return kNoInterface;
  }
  return kResultOk;
}

tresult THostClasses::createClassInstance(TUID const cid, void** object)
{
  if (!object)
    return kResultFalse;
  *object = nullptr;
  // The platform, factory and messenger are shared objects, the same at each request; a message is
  // newly allocated each time. IMessage is also answered with an IMessage2 pointer.
  if (IPlatform2::iid.Equals(cid))
    *object = static_cast<IPlatform2*>(&GetPlatform2());
  else if (IComponentFactory::iid.Equals(cid))
    *object = static_cast<IComponentFactory*>(&GetComponentFactory());
  else if (IMessenger::iid.Equals(cid))
    *object = static_cast<IMessenger*>(&GetMessenger());
  else if (IMessage::iid.Equals(cid) || IMessage2::iid.Equals(cid))
    *object = static_cast<IMessage2*>(new TMessage2);
  if (*object)
    return kResultOk;
  // The search through the factory only finds a readable name for the log; it does not create the
  // class.
  if (g_diagAudioStreaming)
  {
    QByteArray name = "??? unknown class id";
    if (IPluginFactory3* factory = GetComponentFactory().GetFactory())
      for (int32 i = 0; i < factory->countClasses(); ++i)
      {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk && FUID::FromBytes(info.cid).Equals(cid))
          name = QByteArray(info.name, static_cast<int>(strnlen(info.name, sizeof(info.name))));
      }
    qCWarning(LogAudioStreaming(), "THostClasses::createClassInstance FAILED -> %s", name.constData());
  }
  return kResultFalse;
}

// TComponentFactory

tresult TComponentFactory::queryInterface(TUID const iid, void** object)
{
  return Answer<IComponentFactory>(iid, object, this, {IComponentFactory::iid});
}

void TComponentFactory::SetFactory(IPluginFactory3* factory)
{
  m_factory = factory;
}

int32 TComponentFactory::countClasses(char const* category)
{
  int32 count = 0;
  // A null category is treated as an empty one, so it counts the classes whose category is empty.
  QByteArray const wanted(category ? category : "");
  if (m_factory)
    for (int32 i = 0; i < m_factory->countClasses(); ++i)
    {
      PClassInfo info{};
      // The category field is a fixed array that may be filled without a closing zero, so strnlen
      // limits the length to the array. The comparison is exact, including upper and lower case.
      if (m_factory->getClassInfo(i, &info) == kResultOk &&
          QByteArray(info.category, static_cast<int>(strnlen(info.category, sizeof(info.category)))) ==
              wanted)
        ++count;
    }
  qCInfo(LogAudioStreaming(), "TComponentFactory::countClasses for \"%s\" -> %d", wanted.constData(), count);
  return count;
}

char const* TComponentFactory::getClassName(char const* category, int32 index)
{
  QByteArray const wanted(category ? category : "");
  std::memset(&m_classInfo, 0, sizeof(m_classInfo));
  // index runs over all classes of the factory, not over those of the category: if class 0 has
  // another category and class 1 the wanted one, index 0 fails and index 1 succeeds.
  if (m_factory && index >= 0 && index < m_factory->countClasses() &&
      m_factory->getClassInfo(index, &m_classInfo) == kResultOk &&
      QByteArray(m_classInfo.category,
                 static_cast<int>(strnlen(m_classInfo.category, sizeof(m_classInfo.category)))) == wanted)
  {
    // Ends the name even if the factory filled the whole array, since it is returned as a plain C
    // string.
    m_classInfo.name[sizeof(m_classInfo.name) - 1] = 0;
    qCInfo(LogAudioStreaming(), "TComponentFactory::getClassName for \"%s\" (%d) -> \"%s\"",
           wanted.constData(), index, m_classInfo.name);
    return m_classInfo.name;
  }
  // Clears whatever was read for a class that did not match, so a failure returns an empty string,
  // never null. The result points into m_classInfo and is overwritten by the next call.
  std::memset(&m_classInfo, 0, sizeof(m_classInfo));
  qCInfo(LogAudioStreaming(), "TComponentFactory::getClassName FAILED for \"%s\" (%d)", wanted.constData(),
         index);
  return m_classInfo.name;
}

FUnknown* TComponentFactory::createClassInstance(char const* category, char const* name)
{
  QByteArray const wantedCategory(category ? category : "");
  QByteArray const wantedName(name ? name : "");
  if (m_factory)
    for (int32 i = 0; i < m_factory->countClasses(); ++i)
    {
      PClassInfo info{};
      // Category and name must both match; the first class that does decides the result, even if
      // creating it fails.
      if (m_factory->getClassInfo(i, &info) != kResultOk ||
          QByteArray(info.category, static_cast<int>(strnlen(info.category, sizeof(info.category)))) !=
              wantedCategory ||
          QByteArray(info.name, static_cast<int>(strnlen(info.name, sizeof(info.name)))) != wantedName)
        continue;
      qCInfo(LogAudioStreaming(), "TComponentFactory::createClassInstance for \"%s\" (\"%s\")",
             wantedCategory.constData(), wantedName.constData());
      void* object = nullptr;
      // Asks for the plain-object interface, which is what makes the cast from void* to FUnknown*
      // below valid. The new object is passed on to the caller without a further reference.
      if (m_factory->createInstance(info.cid, FUnknown::iid.data, &object) != kResultOk)
        object = nullptr;
      return static_cast<FUnknown*>(object);
    }
  // A failure for this category, in upper or lower case, is left out of the log.
  if (wantedCategory.compare("ASIO3", Qt::CaseInsensitive) != 0)
    qCInfo(LogAudioStreaming(), "TComponentFactory::createClassInstance FAILED (%s / %s)",
           wantedCategory.constData(), wantedName.constData());
  return nullptr;
}

// TMessenger

tresult TMessenger::queryInterface(TUID const iid, void** object)
{
  return Answer<IMessenger>(iid, object, this, {IMessenger::iid});
}

tresult TMessenger::postMessage(IMessageReceiver* receiver, IMessage2* message)
{
  TScopedCriticalSection const lock(m_mutex);
  // No reference is added, while DeliverMessages and DropMessages each release one: the sender
  // hands its own over with the message.
  m_pending.append(TPair(receiver, message));
  return kResultOk;
}

tresult TMessenger::removeMessage(IMessageReceiver* receiver, IMessage2* message)
{
  TScopedCriticalSection const lock(m_mutex);
  // Takes out the first matching pair only. Nothing is released, so the message's reference is the
  // caller's again.
  return m_pending.removeOne(TPair(receiver, message)) ? kResultOk : kResultFalse;
}

bool TMessenger::hasMessages(IMessageReceiver* receiver)
{
  TScopedCriticalSection const lock(m_mutex);
  for (TPair const& pair : m_pending)
    if (pair.first == receiver)
      return true;
  return false;
}

void TMessenger::DeliverMessages()
{
  // Takes one message at a time from the front, so the order of posting is kept and messages
  // posted during delivery are handled in the same call.
  for (;;)
  {
    TPair pair;
    {
      // The lock covers only the removal from the list. Held during onMessage, it would make other
      // threads wait to post until the receiver had finished.
      TScopedCriticalSection const lock(m_mutex);
      if (m_pending.isEmpty())
        return;
      pair = m_pending.takeFirst();
    }
    if (!pair.first)
    {
      // Nobody takes it: its reference would be lost otherwise.
      if (pair.second)
        pair.second->release();
      return;
    }
    // The reference is released only after onMessage returns; a receiver that wants to keep the
    // message must add its own.
    pair.first->onMessage(pair.second);
    if (pair.second)
      pair.second->release();
  }
}

void TMessenger::DropMessages()
{
  QList<TPair> pending;
  {
    TScopedCriticalSection const lock(m_mutex);
    // Empties the queue in one step under the lock and releases afterwards, because a release can
    // delete the message and run the code of an object it holds.
    pending.swap(m_pending);
  }
  for (TPair const& pair : pending)
    if (pair.second)
      pair.second->release();
}

// TStringResult

tresult TStringResult::queryInterface(TUID const iid, void** object)
{
  return Answer<IStringResult>(iid, object, this, {IStringResult::iid});
}

void TStringResult::setText(char const* value)
{
  text = value ? value : "";
  qCInfo(LogAudioStreaming(), "TStringResult %s", text.constData());
}

// TMessage2

TMessage2::~TMessage2()
{
  if (!m_holdsObject)
    return;
  if (auto* object = static_cast<FUnknown*>(property(m_id.constData()).value<void*>()))
    object->release();
}

tresult TMessage2::queryInterface(TUID const iid, void** object)
{
  return Answer<IMessage2>(iid, object, this, {IMessage2::iid, IMessage::iid});
}

uint32 TMessage2::addRef()
{
  // fetch_add returns the count before the change, so 1 is added to report the new one.
  return m_references.fetch_add(1) + 1;
}

uint32 TMessage2::release()
{
  // Whoever brings the count from 1 to 0 deletes the message, so it has to be allocated with new.
  // left is a local copy because no member may be read after the delete.
  uint32 const left = m_references.fetch_sub(1) - 1;
  if (left == 0)
    delete this;
  return left;
}

bool TMessage2::isMessage(char const* id)
{
  // A null id matches no message.
  return id && m_id == id;
}

tresult TMessage2::setInt(char const* name, int64 value)
{
  // The values are dynamic Qt properties of the message: setting a name again replaces its value,
  // whatever type it had.
  setProperty(name, QVariant::fromValue<qint64>(value));
  return kResultOk;
}

tresult TMessage2::getInt(char const* name, int64* value)
{
  QVariant const stored = property(name);
  // A name that was never set gives kResultFalse and leaves *value untouched. A value of another
  // type is converted, so the text "12" reads as 12.
  if (!stored.isValid())
    return kResultFalse;
  if (value)
    *value = stored.toLongLong();
  return kResultOk;
}

tresult TMessage2::setFloat(char const* name, double value)
{
  setProperty(name, value);
  return kResultOk;
}

tresult TMessage2::getFloat(char const* name, double* value)
{
  // The same rules as getInt: an integer 3 stored earlier reads as 3.0, and a null value pointer
  // merely tests whether the name is set.
  QVariant const stored = property(name);
  if (!stored.isValid())
    return kResultFalse;
  if (value)
    *value = stored.toDouble();
  return kResultOk;
}

tresult TMessage2::setString8(char const* name, char const* text)
{
  // Copies the text, so the caller's buffer may go away. Null is stored as an empty string, which
  // getString8 later tells apart from a name never set.
  setProperty(name, QByteArray(text ? text : ""));
  return kResultOk;
}

char const* TMessage2::getString8(char const* name)
{
  QVariant const stored = property(name);
  if (!stored.isValid())
    return nullptr;
  // The cache keeps the bytes alive after the local variant is gone. The pointer lasts until the
  // next getString8 on this message, whatever name that asks for.
  m_byteCache = stored.toByteArray();
  return m_byteCache.constData();
}

tresult TMessage2::setObject(char const* name, FUnknown* object)
{
  // The message keeps a reference of its own, so the object stays alive after the sender releases
  // its one.
  if (object)
    object->addRef();
  setProperty(name, QVariant::fromValue<void*>(object));
  m_holdsObject = true;
  return kResultOk;
}

FUnknown* TMessage2::getObject(char const* name)
{
  // Adds no reference; a caller that keeps the object longer than the message must add one. An
  // unknown name gives null.
  return static_cast<FUnknown*>(property(name).value<void*>());
}

tresult TMessage2::setString(char const* name, char16_t const* text)
{
  // A null text still sets the property, so getString then returns an empty string rather than
  // null.
  setProperty(name, text ? QString::fromUtf16(text) : QString());
  return kResultOk;
}

char16_t const* TMessage2::getString(char const* name)
{
  QVariant const stored = property(name);
  if (!stored.isValid())
    return nullptr;
  // Cached separately from the 8-bit text, so a getString8 call does not invalidate this pointer,
  // but the next getString does.
  m_textCache = stored.toString();
  return Utf16(m_textCache);
}

// The process-wide objects

TPlatform2& GetPlatform2()
{
  // This and the accessors below create their object at the first call, which C++ makes
  // thread-safe, and return the same one until the process ends.
  static TPlatform2 platform;
  return platform;
}

THostApplicationW& GetHostApplicationW()
{
  static THostApplicationW application;
  return application;
}

THostApplicationA& GetHostApplicationA()
{
  static THostApplicationA application;
  return application;
}

THostClasses& GetHostClasses()
{
  static THostClasses classes;
  return classes;
}

TComponentFactory& GetComponentFactory()
{
  static TComponentFactory factory;
  return factory;
}

TMessenger& GetMessenger()
{
  static TMessenger messenger;
  return messenger;
}

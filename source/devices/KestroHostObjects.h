// The host objects the device library asks for: the platform services, the application object in
// UTF-16 and 8-bit form, the host class object, the component factory over the library's classes, the
// messenger with its pending messages, the text result of a device load and the message object. All
// but TMessage2 and TStringResult are process-wide and not reference counted. The messenger may be
// called from any thread; the platform's window operations only read what the main thread keeps.
#pragma once

#include "core/runtime/TCriticalSection.h"
#include "platform/tolvarine/IHostServices.h"
#include "platform/tolvarine/IMessage.h"
#include "platform/tolvarine/IPluginFactory.h"
#include "source/devices/KestroHostState.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>

class TPlatform2 final : public Tolvarine::IPlatform2
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  bool doUpdates() override;
  Tolvarine::tresult addIdleHandler(Tolvarine::IIdleHandler* handler) override;
  Tolvarine::tresult removeIdleHandler(Tolvarine::IIdleHandler* handler) override;
  void setWaitCursor(bool on) override;
  bool isWaitCursor() override;
  void reserved() override {}
  Tolvarine::tresult beginPlugModal() override;
  Tolvarine::tresult beginPlugModal2() override;
  Tolvarine::tresult endPlugModal() override;
  bool isInModalMode() override;
  void sleep(Tolvarine::int32 milliseconds) override;
  Tolvarine::uint32 getTicks() override;
  bool isQuitting() override;
  bool hasActiveWindow() override;
  bool isMainThread() override;
  bool isStartingUp() override;
  Tolvarine::int32 getModifiers() override;
  Tolvarine::tresult waitDoubleClick() override;
  Tolvarine::tresult waitDrag() override;
  Tolvarine::int32 getVersion() override { return 1; }

  // Calls every idle handler once, in registration order ("Kestro Commands").
  void CallIdleHandlers();
  int CountIdleHandlers() const { return m_idleHandlers.size(); }

private:
  QList<Tolvarine::IIdleHandler*> m_idleHandlers;
  // The wait cursor this object shows on the main thread.
  std::unique_ptr<TKestroWaitCursor> m_waitCursor;
};

class THostApplicationW final : public Tolvarine::IHostApplicationW
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  char16_t const* getName() override;
  char16_t const* getVersion() override;
  char16_t const* getBuild() override;
  Tolvarine::tresult getApplicationPath(char16_t* buffer, Tolvarine::int32 capacity) override;
  Tolvarine::tresult getHostCode(char16_t*) override { return Tolvarine::kResultOk; }
};

class THostApplicationA final : public Tolvarine::IHostApplicationA
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  char const* getName() override;
  char const* getVersion() override;
  char const* getBuild() override;
  Tolvarine::tresult getApplicationPath(char const** path) override;
  Tolvarine::tresult getMainWindow(void** handle) override;
};

class THostClasses final : public Tolvarine::IHostClasses
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  Tolvarine::tresult createClassInstance(Tolvarine::TUID const cid, void** object) override;
};

class TComponentFactory final : public Tolvarine::IComponentFactory
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  Tolvarine::int32 countClasses(char const* category) override;
  char const* getClassName(char const* category, Tolvarine::int32 index) override;
  Tolvarine::FUnknown* createClassInstance(char const* category, char const* name) override;
  // The library's own objects are not tracked and its factory is given, not described: nothing done.
  Tolvarine::int32 releaseInstance(Tolvarine::FUnknown*) override { return 0; }
  Tolvarine::tresult addFactoryClasses(Tolvarine::IPluginFactory*, Tolvarine::FUnknown*) override
  {
    return Tolvarine::kResultOk;
  }

  // The library's factory, set by the engine's load (with one reference taken) and released by its
  // unload (null).
  void SetFactory(Tolvarine::IPluginFactory3* factory);
  Tolvarine::IPluginFactory3* GetFactory() const { return m_factory; }

private:
  Tolvarine::IPluginFactory3* m_factory = nullptr;
  Tolvarine::PClassInfo m_classInfo{};
};

class TMessenger final : public Tolvarine::IMessenger
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  Tolvarine::tresult postMessage(Tolvarine::IMessageReceiver* receiver,
                                 Tolvarine::IMessage2* message) override;
  Tolvarine::tresult removeMessage(Tolvarine::IMessageReceiver* receiver,
                                   Tolvarine::IMessage2* message) override;
  bool hasMessages(Tolvarine::IMessageReceiver* receiver) override;

  // Delivers every pending message, also those posted meanwhile, and releases each ("Kestro Commands").
  void DeliverMessages();
  // At unload: the messages still pending are released undelivered.
  void DropMessages();

private:
  using TPair = QPair<Tolvarine::IMessageReceiver*, Tolvarine::IMessage2*>;
  TCriticalSection m_mutex;
  QList<TPair> m_pending;
};

// Lives on the stack of one device load.
class TStringResult final : public Tolvarine::IStringResult
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  void setText(char const* text) override;

  QByteArray text;
};

class TMessage2 final : public QObject, public Tolvarine::IMessage2
{
public:
  TMessage2() = default;
  ~TMessage2() override;

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override;
  Tolvarine::uint32 release() override;
  bool isMessage(char const* id) override;
  char const* getMessageID() override { return m_id.constData(); }
  void setMessageID(char const* id) override { m_id = id; }
  Tolvarine::tresult setInt(char const* name, Tolvarine::int64 value) override;
  Tolvarine::tresult getInt(char const* name, Tolvarine::int64* value) override;
  Tolvarine::tresult setFloat(char const* name, double value) override;
  Tolvarine::tresult getFloat(char const* name, double* value) override;
  Tolvarine::tresult setString8(char const* name, char const* text) override;
  char const* getString8(char const* name) override;
  Tolvarine::tresult setObject(char const* name, Tolvarine::FUnknown* object) override;
  Tolvarine::FUnknown* getObject(char const* name) override;
  Tolvarine::tresult setString(char const* name, char16_t const* text) override;
  char16_t const* getString(char const* name) override;
  Tolvarine::tresult setStringW(char const* name, char16_t const* text) override
  {
    return setString(name, text);
  }
  char16_t const* getStringW(char const* name) override { return getString(name); }

private:
  std::atomic<Tolvarine::uint32> m_references{1};
  QByteArray m_id;
  QByteArray m_byteCache;
  QString m_textCache;
  bool m_holdsObject = false;
};

// The process-wide host objects.
TPlatform2& GetPlatform2();
THostApplicationW& GetHostApplicationW();
THostApplicationA& GetHostApplicationA();
THostClasses& GetHostClasses();
TComponentFactory& GetComponentFactory();
TMessenger& GetMessenger();

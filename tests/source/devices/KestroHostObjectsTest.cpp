/*
 * Checks the services the host offers to the device library: messages, class creation, the
 * component factory, idle handlers, window questions, application texts and the wait cursor. Small
 * local implementations of the library's interfaces count references or note calls, and the tests
 * compare these with what the host objects should have done. The host objects are reached through
 * global getters and live on between tests, so a test takes back the factory, handler or window
 * state it has set. Some calls are made from a second thread, because the answers must not depend
 * on the main thread or must be passed on to it.
 */
#include "StreamingTestSupport.h"
#include "support/ProcessUntil.h"

#include "core/runtime/TThread.h"
#include "source/devices/KestroHostObjects.h"
#include "source/devices/KestroHostState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace Tolvarine;

namespace
{
// An object that counts its references.
class TCounted final : public FUnknown
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  // Just counts and deletes nothing, so the object can sit on the stack and still be read after
  // its last release.
  uint32 addRef() override { return ++references; }
  uint32 release() override { return --references; }
  // Starts with the test's own reference, so 1 means that nobody else holds the object.
  uint32 references = 1;
};

// Records what it is told, and posts one more message the first time.
class TReceiver final : public IMessageReceiver
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int32 onMessage(IMessage2* message) override
  {
    // Copied into a string, because the message and its text may be gone after the delivery.
    ids.push_back(message->getMessageID());
    if (postDuring)
    {
      // Cleared before posting, so that the extra message does not post another one when it is
      // delivered itself.
      postDuring = false;
      void* object = nullptr;
      GetHostClasses().createClassInstance(IMessage2::iid.data, &object);
      static_cast<IMessage2*>(object)->setMessageID("posted during delivery");
      // Not released here: the messenger takes over the reference of a posted message.
      GetMessenger().postMessage(this, static_cast<IMessage2*>(object));
    }
    return 1;
  }
  std::vector<std::string> ids;
  bool postDuring = false;
};

// The caller owns one reference until it posts the message. The object comes as a void pointer
// asked for as IMessage, so the cast relies on the host classes giving an IMessage2 for that
// identifier too.
IMessage2* NewMessage(char const* id)
{
  void* object = nullptr;
  EXPECT_EQ(kResultOk, GetHostClasses().createClassInstance(IMessage::iid.data, &object));
  auto* message = static_cast<IMessage2*>(object);
  message->setMessageID(id);
  return message;
}

// A library factory with two classes of different categories.
class TFactory final : public IPluginFactory3
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult getFactoryInfo(PFactoryInfo*) override { return kResultOk; }
  int32 countClasses() override { return 2; }
  tresult getClassInfo(int32 index, PClassInfo* info) override
  {
    // Clears the fields not set below, so the identifier differs in its first byte only: class 0
    // has 1, class 1 has 2.
    std::memset(info, 0, sizeof(*info));
    info->cid[0] = static_cast<uint8_t>(index + 1);
    std::strcpy(info->category, index == 0 ? "Audio Device Manager" : "Tools");
    std::strcpy(info->name, index == 0 ? "Device Manager" : "Meter");
    return kResultOk;
  }
  tresult createInstance(TUID const cid, TUID const, void** object) override
  {
    // Notes the first byte of the identifier, which tells which class was asked for. The instance
    // is handed out without an extra reference.
    created.push_back(cid[0]);
    *object = &instance;
    return kResultOk;
  }
  // Refusing the extended descriptions means that the classes can be found through getClassInfo
  // alone.
  tresult getClassInfo2(int32, PClassInfo2*) override { return kNotImplemented; }
  tresult getClassInfoUnicode(int32, PClassInfoW*) override { return kNotImplemented; }
  tresult setHostContext(FUnknown*) override { return kResultOk; }

  TCounted instance;
  std::vector<int> created;
};

class TIdle final : public IIdleHandler
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  void onIdle() override { ++calls; }
  int calls = 0;
};

std::vector<bool> s_cursorCalls;
std::vector<bool> s_cursorOnMainThread;
void RecordCursor(bool on)
{
  s_cursorCalls.push_back(on);
  // Noted next to the call itself, so both lists keep the same length and order.
  s_cursorOnMainThread.push_back(IsMainThread());
}
} // namespace

TEST(KestroHostObjectsTest, TheMessengerDeliversInOrderAndReleasesEveryMessage)
{
  TReceiver receiver;
  receiver.postDuring = true;
  TCounted object;
  IMessage2* first = NewMessage("first");
  first->setObject("first", &object);
  // One reference is the test's, the other is held by the message.
  EXPECT_EQ(2u, object.references);
  GetMessenger().postMessage(&receiver, first);
  GetMessenger().postMessage(&receiver, NewMessage("second"));
  IMessage2* removed = NewMessage("removed");
  GetMessenger().postMessage(&receiver, removed);
  // Taking a message out of the queue hands its reference back, which is why the test releases it
  // below. A second removal finds nothing.
  EXPECT_EQ(kResultOk, GetMessenger().removeMessage(&receiver, removed));
  EXPECT_EQ(kResultFalse, GetMessenger().removeMessage(&receiver, removed));
  removed->release();
  EXPECT_TRUE(GetMessenger().hasMessages(&receiver));
  // One call also delivers what a receiver posts meanwhile, behind the messages that were already
  // waiting.
  GetMessenger().DeliverMessages();
  EXPECT_EQ((std::vector<std::string>{"first", "second", "posted during delivery"}), receiver.ids);
  EXPECT_FALSE(GetMessenger().hasMessages(&receiver));
  // The first message held the object under its own identifier and released it when it went.
  EXPECT_EQ(1u, object.references);
}

TEST(KestroHostObjectsTest, AMessageWithoutReceiverEndsTheDeliveryAndIsReleased)
{
  TReceiver receiver;
  TCounted object;
  IMessage2* orphan = NewMessage("orphan");
  orphan->setObject("orphan", &object);
  GetMessenger().postMessage(nullptr, orphan);
  GetMessenger().postMessage(&receiver, NewMessage("later"));
  // The delivery ends at the orphan, so "later" stays queued although it has a receiver, and the
  // second call delivers it.
  GetMessenger().DeliverMessages();
  EXPECT_EQ(1u, object.references) << "the orphan was released";
  EXPECT_TRUE(receiver.ids.empty());
  GetMessenger().DeliverMessages();
  EXPECT_EQ((std::vector<std::string>{"later"}), receiver.ids);
}

TEST(KestroHostObjectsTest, MessageAttributesKeepTheirValues)
{
  IMessage2* message = NewMessage("kestroStopped");
  EXPECT_TRUE(message->isMessage("kestroStopped"));
  // The whole identifier has to match; a common beginning is not enough.
  EXPECT_FALSE(message->isMessage("kestro"));
  int64 value = 0;
  EXPECT_EQ(kResultFalse, message->getInt("deviceIndex", &value));
  // 2 to the power of 40 does not fit into 32 bits, so a value cut short on the way would show.
  message->setInt("deviceIndex", INT64_C(1) << 40);
  EXPECT_EQ(kResultOk, message->getInt("deviceIndex", &value));
  EXPECT_EQ(INT64_C(1) << 40, value);
  double number = 0;
  // 48000.5 is exact in a double, so it may be compared for equality.
  message->setFloat("rate", 48000.5);
  EXPECT_EQ(kResultOk, message->getFloat("rate", &number));
  EXPECT_EQ(48000.5, number);
  EXPECT_EQ(nullptr, message->getString8("text"));
  message->setString8("text", "bytes");
  EXPECT_STREQ("bytes", message->getString8("text"));
  message->setStringW("name", u"Gerät");
  EXPECT_EQ(std::u16string(u"Gerät"), message->getString("name"));
  // An object under another name than the identifier is held, and not released with the message.
  TCounted object;
  // Unlike in the delivery test, the name differs from the identifier "kestroStopped". The
  // reference stays at 2 after the message is gone.
  message->setObject("other", &object);
  EXPECT_EQ(&object, message->getObject("other"));
  EXPECT_EQ(2u, message->addRef());
  EXPECT_EQ(1u, message->release());
  message->release();
  EXPECT_EQ(2u, object.references);
}

TEST(KestroHostObjectsTest, TheHostClassesGiveTheHostServices)
{
  THostClasses& classes = GetHostClasses();
  void* object = nullptr;
  EXPECT_EQ(kResultOk, classes.queryInterface(IHostApplicationA::iid.data, &object));
  // A void pointer keeps no type, so it must hold the address of exactly the interface asked for.
  EXPECT_EQ(static_cast<IHostApplicationA*>(&GetHostApplicationA()), object);
  EXPECT_EQ(kResultOk, classes.queryInterface(IHostApplicationW::iid.data, &object));
  // The messenger can be created through the host classes, as shown below, but is not an interface
  // of theirs. A failure also clears the pointer left by the call before.
  EXPECT_EQ(kNoInterface, classes.queryInterface(IMessenger::iid.data, &object));
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(kResultOk, classes.createClassInstance(IPlatform2::iid.data, &object));
  EXPECT_EQ(static_cast<IPlatform2*>(&GetPlatform2()), object);
  EXPECT_EQ(kResultOk, classes.createClassInstance(IMessenger::iid.data, &object));
  EXPECT_EQ(static_cast<IMessenger*>(&GetMessenger()), object);
  EXPECT_EQ(kResultOk, classes.createClassInstance(IComponentFactory::iid.data, &object));
  EXPECT_EQ(kResultFalse, classes.createClassInstance(IHostClasses::iid.data, &object));
  EXPECT_EQ(nullptr, object);
  // The platform answers for both its identifiers.
  EXPECT_EQ(kResultOk, GetPlatform2().queryInterface(IPlatform::iid.data, &object));
  EXPECT_TRUE(GetPlatform2().isMainThread());
}

TEST(KestroHostObjectsTest, TheComponentFactoryFindsClassesByCategoryAndName)
{
  TLogCollector log;
  TFactory factory;
  TComponentFactory& components = GetComponentFactory();
  // Has to run before the factory is set, and relies on no other test leaving one behind.
  EXPECT_EQ(0, components.countClasses("Tools")) << "no factory yet";
  components.SetFactory(&factory);
  EXPECT_EQ(1, components.countClasses("Tools"));
  EXPECT_EQ(0, components.countClasses("tools"));
  // The index counts the factory's classes of every category: "Meter" is number 1 although it is
  // the first in "Tools". A number with another category or past the end gives an empty text.
  EXPECT_STREQ("Meter", components.getClassName("Tools", 1));
  EXPECT_STREQ("", components.getClassName("Tools", 0)) << "class 0 has another category";
  EXPECT_STREQ("", components.getClassName("Tools", 2));
  EXPECT_EQ(&factory.instance, components.createClassInstance("Tools", "Meter"));
  // 2 is the identifier of class 1, so the name was matched and not just the first class taken.
  EXPECT_EQ((std::vector<int>{2}), factory.created);
  // A missing class of this category fails without a log entry, while the one in "Tools" below is
  // logged.
  EXPECT_EQ(nullptr, components.createClassInstance("asio3", "Driver"));
  EXPECT_EQ(0, log.Count(QStringLiteral("createClassInstance FAILED")));
  EXPECT_EQ(nullptr, components.createClassInstance("Tools", "Scope"));
  EXPECT_EQ(1, log.Count(QStringLiteral("TComponentFactory::createClassInstance FAILED (Tools / Scope)")));
  // The library's objects are not tracked and its classes not described here: nothing done, 0.
  factory.created.clear();
  uint32 const references = factory.instance.references;
  EXPECT_EQ(0, components.releaseInstance(&factory.instance));
  EXPECT_EQ(references, factory.instance.references);
  EXPECT_EQ(kResultOk, components.addFactoryClasses(&factory, nullptr));
  EXPECT_EQ((std::vector<int>{}), factory.created);
  // The component factory outlives this test and must not keep a pointer to the local object.
  components.SetFactory(nullptr);
}

TEST(KestroHostObjectsTest, IdleHandlersRunInOrderAndAnUnknownOneIsNotRemoved)
{
  TLogCollector log;
  TIdle a, b, never;
  TPlatform2& platform = GetPlatform2();
  EXPECT_EQ(kResultOk, platform.addIdleHandler(&a));
  EXPECT_EQ(kResultOk, platform.addIdleHandler(&b));
  platform.CallIdleHandlers();
  EXPECT_EQ(1, a.calls);
  EXPECT_EQ(1, b.calls);
  // The failed removal leaves both handlers in place, as the logged remainder of 2 confirms.
  EXPECT_EQ(kResultFalse, platform.removeIdleHandler(&never));
  EXPECT_EQ(1, log.Count(QStringLiteral("-> FALSE Remaining handlers: 2")));
  EXPECT_EQ(kResultOk, platform.removeIdleHandler(&a));
  EXPECT_EQ(kResultOk, platform.removeIdleHandler(&b));
  platform.CallIdleHandlers();
  EXPECT_EQ(1, a.calls);
}

TEST(KestroHostObjectsTest, WindowQuestionsAreAnsweredFromWhatTheMainThreadKeeps)
{
  TKestroHostWindowState& state = GetKestroHostWindowState();
  // Not null beforehand, so that the null below must have been written by the failing call.
  void* handle = reinterpret_cast<void*>(1);
  EXPECT_EQ(kResultFalse, GetHostApplicationA().getMainWindow(&handle)) << "no main window yet";
  EXPECT_EQ(nullptr, handle);
  EXPECT_EQ(kResultFalse, GetHostApplicationA().getMainWindow(nullptr));
  state.mainWindow = 0x4200;
  state.hasActiveWindow = true;
  state.activeWindowModal = true;
  // Asked from another thread, as the library does: no widget is touched.
  std::thread(
      [&]
      {
        EXPECT_EQ(kResultOk, GetHostApplicationA().getMainWindow(&handle));
        EXPECT_TRUE(GetPlatform2().hasActiveWindow());
        EXPECT_TRUE(GetPlatform2().isInModalMode());
        EXPECT_FALSE(GetPlatform2().isMainThread());
        EXPECT_FALSE(GetPlatform2().isWaitCursor());
      })
      .join();
  EXPECT_EQ(reinterpret_cast<void*>(0x4200), handle);
  // The state belongs to the whole process, so later tests need it back as it was.
  state.mainWindow = 0;
  state.hasActiveWindow = false;
  state.activeWindowModal = false;
  EXPECT_FALSE(GetPlatform2().isInModalMode());
}

TEST(KestroHostObjectsTest, TheApplicationTextsAndFolderFitTheirBuffers)
{
  char16_t buffer[4096];
  // The size is given in characters, not bytes.
  ASSERT_EQ(kResultOk, GetHostApplicationW().getApplicationPath(buffer, 4096));
  EXPECT_EQ(GetKestroHostTexts().applicationPath, QString::fromUtf16(buffer));
  // Filled with characters that are not zero, so the 0 below shows that a path that doesn't fit
  // leaves an empty text and not its beginning.
  char16_t tiny[2] = {u'x', u'x'};
  EXPECT_EQ(kResultFalse, GetHostApplicationW().getApplicationPath(tiny, 2))
      << "a path longer than the buffer";
  EXPECT_EQ(0, tiny[0]);
  char const* path = nullptr;
  EXPECT_EQ(kResultOk, GetHostApplicationA().getApplicationPath(&path));
  EXPECT_EQ(GetKestroHostTexts().applicationPath.toLocal8Bit(), QByteArray(path));
}

TEST(KestroHostObjectsTest, AWaitCursorAskedOnAnotherThreadIsShownOnTheMainThread)
{
  s_cursorCalls.clear();
  s_cursorOnMainThread.clear();
  SetKestroWaitCursorHandler(&RecordCursor);
  // The cursor is made and gone again before the main thread handles an event. Both changes then
  // find no cursor left, hence false twice.
  std::thread([] { TKestroWaitCursor const cursor; }).join();
  ASSERT_TRUE(ProcessUntil([] { return s_cursorCalls.size() == 2; }));
  EXPECT_EQ((std::vector<bool>{false, false}), s_cursorCalls) << "applied after both changes arrived";
  EXPECT_EQ((std::vector<bool>{true, true}), s_cursorOnMainThread);
  // On the main thread it changes at once; the platform's cursor also only acts there.
  s_cursorCalls.clear();
  {
    TKestroWaitCursor const cursor;
    EXPECT_EQ((std::vector<bool>{true}), s_cursorCalls);
  }
  GetPlatform2().setWaitCursor(true);
  // Repeating the same state calls nobody: the four entries below are two from the scope and one
  // each for switching on and off here.
  GetPlatform2().setWaitCursor(true);
  GetPlatform2().setWaitCursor(false);
  // Asked on another thread, the platform's cursor does nothing, not even later when events are
  // processed.
  std::thread([] { GetPlatform2().setWaitCursor(true); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ((std::vector<bool>{true, false, true, false}), s_cursorCalls);
  EXPECT_EQ(0, TKestroWaitCursor::GetCount());
  SetKestroWaitCursorHandler(nullptr);
}

/*
 * Checks reference-counted objects and the update handler that carries change messages from an
 * object to its registered dependents. A change is delivered at once, or queued until the handler
 * is triggered; once the dependents have been told, the object gets updateDone with the same
 * message. Dependents and objects can write to one log, whose order is therefore the order of the
 * calls. The handler FObject uses is shared state, so a test that replaces it puts the previous
 * one back. The remaining tests cover class queries, interface queries and the string object.
 */
#include "platform/tolvarine/SdkObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Tolvarine;

namespace
{
// Remembers what it was told, and may act from inside update.
class TDependent : public FObject
{
public:
  TDependent(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void update(FUnknown*, int32 message) override
  {
    // The entry is written before the callback runs, so it stands ahead of anything the callback
    // sets off.
    m_log.push_back(m_name + ":" + std::to_string(message));
    if (m_onUpdate)
      m_onUpdate();
  }
  std::vector<std::string>& m_log;
  std::string m_name;
  std::function<void()> m_onUpdate;
};

class TChanging : public FObject
{
public:
  // Without a log updateDone records nothing, and the test finds only the entries of the
  // dependents.
  explicit TChanging(std::vector<std::string>* log = nullptr) : m_log(log) {}
  ~TChanging() override
  {
    // A dependent told about the destruction may take and drop a reference.
    addRef();
    release();
    if (m_destroyed)
      ++*m_destroyed;
  }
  void updateDone(int32 message) override
  {
    if (m_log)
      m_log->push_back("done:" + std::to_string(message));
  }
  std::vector<std::string>* m_log;
  // The counter lies outside the object, so it can still be read after the deletion.
  int* m_destroyed = nullptr;
};

// A handler of the test's own, installed for FObject's operations while it lives.
struct SdkObjectHandlerTest : ::testing::Test
{
  SdkObjectHandlerTest()
  {
    m_previous = FObject::getUpdateHandler();
    m_handler = new UpdateHandler;
    FObject::setUpdateHandler(m_handler);
  }
  ~SdkObjectHandlerTest() override
  {
    // The previous handler goes back first, so FObject does not point at a released one. The
    // objects of the test body are already destroyed here, so they could still reach the test's
    // handler while they went.
    FObject::setUpdateHandler(m_previous);
    m_handler->release();
  }
  UpdateHandler* m_handler;
  IUpdateHandler* m_previous;
  std::vector<std::string> m_log;
};
} // namespace

TEST(SdkObjectTest, CountingAndClassQueries)
{
  int destroyed = 0;
  auto* object = new TChanging;
  object->m_destroyed = &destroyed;
  EXPECT_EQ(object->addRef(), 2u);
  EXPECT_EQ(object->release(), 1u);
  EXPECT_EQ(object->release(), 0u);
  EXPECT_EQ(destroyed, 1) << "deleted once, although its destructor took and dropped a reference";

  UpdateHandler* handler = new UpdateHandler;
  // The second argument says whether base classes count: with false only the object's own class
  // name matches.
  EXPECT_FALSE(handler->isTypeOf("FObject", false));
  EXPECT_TRUE(handler->isTypeOf("FObject", true));
  EXPECT_TRUE(handler->isA("UpdateHandler"));
  EXPECT_FALSE(handler->isA(nullptr));
  EXPECT_STREQ(handler->className(), "UpdateHandler");

  char text[39];
  FObject::iid.toRegistryString(text);
  EXPECT_TRUE(FObject::iid.isValid()) << text;
  EXPECT_NE(FObject::iid, IDependent::iid);
  FObject plain;
  EXPECT_EQ(AsFObject(&plain), &plain);
  // The interface pointer may hold another address than the FObject part, so the way back has to
  // be asked for rather than cast.
  EXPECT_EQ(AsFObject(static_cast<IUpdateHandler*>(handler)), static_cast<FObject*>(handler));
  // Still 1, so AsFObject hands out a pointer without leaving a reference behind.
  EXPECT_EQ(plain.getRefCount(), 1);

  void* answer = nullptr;
  EXPECT_EQ(handler->queryInterface(IUpdateManager::iid.data, &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IUpdateManager*>(handler));
  // A successful query adds a reference, which has to be given back here.
  static_cast<IUpdateManager*>(answer)->release();
  // The answer still holds the pointer from the query before, so the null checked next was written
  // by the failing call.
  EXPECT_EQ(handler->queryInterface(MakeFuid(1, 2, 3, 4).data, &answer), kNoInterface);
  EXPECT_EQ(answer, nullptr);
  handler->release();

  char published[39];
  FUnknown::iid.toRegistryString(published);
  // Interface ids are how separately built binaries recognise each other's interfaces, so these
  // texts must stay as they are.
  EXPECT_STREQ(published, "{00000000-0000-0000-C000-000000000046}");
  IDependent::iid.toRegistryString(published);
  EXPECT_STREQ(published, "{F52B7AAE-DE72-416D-8AF1-8ACE9DD7BD5E}");
}

TEST(SdkObjectTest, WithoutAHandlerChangesAreDoneAtOnce)
{
  IUpdateHandler* previous = FObject::getUpdateHandler();
  FObject::setUpdateHandler(nullptr);
  std::vector<std::string> log;
  TChanging object(&log);
  object.changed(5);
  // With no handler there is no queue, so even a deferred change goes straight to updateDone.
  object.deferUpdate(4);
  FObject::setUpdateHandler(previous);
  EXPECT_EQ(log, (std::vector<std::string>{"done:5", "done:4"}));
}

TEST_F(SdkObjectHandlerTest, DependentsAreToldInOrderAndOncePerEntry)
{
  TChanging object(&m_log);
  TDependent a(m_log, "A"), b(m_log, "B");
  object.addDependent(&a);
  object.addDependent(&b);
  // A second registration is kept as an entry of its own, so A is told twice, before and after B.
  object.addDependent(&a);
  object.changed(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"A:1", "B:1", "A:1", "done:1"}));
  object.removeDependent(&a);
  m_log.clear();
  object.changed(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"B:1", "done:1"})) << "one removal takes both entries";
  object.removeDependent(&b);

  m_log.clear();
  // With no dependents left the handler answers kResultFalse, yet the object still gets its
  // updateDone for an ordinary message.
  EXPECT_EQ(m_handler->triggerUpdates(&object, 1), kResultFalse);
  EXPECT_EQ(m_handler->triggerUpdates(&object, IDependent::kDestroyed), kResultFalse);
  EXPECT_EQ(m_log, (std::vector<std::string>{"done:1"})) << "no updateDone for message 2";
  EXPECT_EQ(m_handler->addDependent(&object, nullptr), kResultFalse);
  EXPECT_EQ(m_handler->addDependent(nullptr, &a), kResultFalse);
  EXPECT_EQ(m_handler->removeDependent(nullptr, nullptr), kResultFalse);
}

TEST_F(SdkObjectHandlerTest, ADependentRemovedDuringDeliveryIsNotCalled)
{
  TChanging object;
  TDependent a(m_log, "A"), b(m_log, "B");
  // A runs first and unregisters B, which was still registered when the delivery began. A removed
  // dependent may be destroyed right away, so calling it afterwards could reach a dead object.
  a.m_onUpdate = [&] { object.removeDependent(&b); };
  object.addDependent(&a);
  object.addDependent(&b);
  object.changed(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"A:1"}));
  object.removeDependent(&a);
}

TEST_F(SdkObjectHandlerTest, DeferredChanges)
{
  TChanging object(&m_log);
  TDependent a(m_log, "A");
  object.addDependent(&a);
  object.deferUpdate(1);
  object.deferUpdate(1);
  EXPECT_EQ(m_handler->countDeferedChanges(), 1) << "identical pending changes merge";
  // Another message makes another entry, even for the same object, and 0 is a message like the
  // rest. The queue is then delivered in the order of the deferring calls.
  object.deferUpdate(0);
  EXPECT_EQ(m_handler->countDeferedChanges(), 2);
  EXPECT_EQ(m_handler->triggerDeferedUpdates(), kResultOk);
  EXPECT_EQ(m_log, (std::vector<std::string>{"A:1", "done:1", "A:0", "done:0"}));
  EXPECT_EQ(m_handler->countDeferedChanges(), 0);

  // Removing the last dependent cancels the queued changes.
  object.deferUpdate(3);
  object.removeDependent(&a);
  EXPECT_EQ(m_handler->countDeferedChanges(), 0);

  // Without dependents: done at once, except for message 2.
  m_log.clear();
  object.deferUpdate(4);
  object.deferUpdate(IDependent::kDestroyed);
  EXPECT_EQ(m_log, (std::vector<std::string>{"done:4"}));
  EXPECT_EQ(m_handler->countDeferedChanges(), 0);
}

TEST_F(SdkObjectHandlerTest, AChangeOfAnObjectInDeliveryIsSetAside)
{
  // The run covers both ways of triggering: the whole queue, and the changes of one object.
  for (bool byObject : {false, true})
  {
    m_log.clear();
    TChanging object;
    TDependent a(m_log, "A");
    object.addDependent(&a);
    object.deferUpdate(7);
    bool first = true;
    // Traced: changed(1) logs A:1, and the callback triggers the queue while that delivery is
    // still running, so message 7 stays queued and the count is 1. The trigger after changed()
    // logs A:7. The flag lets the callback act only on its first call; without it the delivery of
    // 7 would trigger the queue once more.
    a.m_onUpdate = [&]
    {
      // Delivered while a delivery to the same object is under way: set aside, queued again.
      if (!std::exchange(first, false))
        return;
      if (byObject)
        m_handler->triggerDeferedUpdates(&object);
      else
        m_handler->triggerDeferedUpdates();
    };
    object.changed(1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:1"})) << byObject;
    EXPECT_EQ(m_handler->countDeferedChanges(), 1) << byObject;
    m_handler->triggerDeferedUpdates();
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:1", "A:7"})) << byObject;
    // Both objects end with this round of the loop, so the registration is undone first.
    object.removeDependent(&a);
  }
}

TEST_F(SdkObjectHandlerTest, ManyDependents)
{
  TChanging object;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<TDependent>> dependents;
  for (int i = 0; i < 1500; ++i)
  {
    dependents.push_back(std::make_unique<TDependent>(log, "d"));
    object.addDependent(dependents.back().get());
  }
  object.changed(1);
  EXPECT_EQ(log.size(), 1500u) << "past the 1024 on the stack";
  // The vector is destroyed before the object, which was declared earlier; entries left registered
  // would then point at deleted dependents.
  for (auto& dependent : dependents)
    object.removeDependent(dependent.get());
}

TEST(SdkObjectTest, TheSingleHandler)
{
  UpdateHandler* handler = UpdateHandler::instance();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(UpdateHandler::instance(false), handler);
  EXPECT_EQ(UpdateHandler::instance(), handler);
  EXPECT_FALSE(SingleInstanceRegistry::isTerminated());
}

TEST(SdkObjectTest, StringObjectAnswersItsInterfacesInOrder)
{
  // The object starts with one reference, and each successful query below is matched by a release.
  // That is why the last release of the test answers 0; one left out would keep the object alive.
  auto* text = new StringObject;
  void* answer = nullptr;
  ASSERT_EQ(text->queryInterface(IStringResult::iid.data, &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IStringResult*>(text));
  static_cast<IStringResult*>(answer)->setText("eight");
  static_cast<IStringResult*>(answer)->release();
  // The width follows the last setter: setText stores 8-bit text, setText16 makes the string wide,
  // and getText8 can still be asked for the narrow form.
  EXPECT_FALSE(text->isWideString());
  IString* string = QueryInterface<IString>(static_cast<FObject*>(text));
  ASSERT_NE(string, nullptr);
  string->setText16(u"wide");
  EXPECT_TRUE(string->isWideString());
  EXPECT_STREQ(string->getText8(), "wide");
  string->release();
  EXPECT_EQ(AsFObject(static_cast<IString*>(text)), static_cast<FObject*>(text));
  EXPECT_TRUE(text->isTypeOf("FObject"));
  EXPECT_FALSE(text->isTypeOf("FObject", false));

  // A wide string hands itself to a result that speaks IString as 16-bit text.
  String(u"h\u00E9").toStringResult(text);
  EXPECT_TRUE(text->isWideString());
  EXPECT_EQ(std::u16string(text->getText16()), u"h\u00E9");
  EXPECT_EQ(text->release(), 0u);
}

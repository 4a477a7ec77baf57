/*
 * Checks the platform services object: the interfaces it answers, the fixed answers of its
 * services, the event hook and its deletion at the last release. The count starts at 1 and a
 * successful query adds one, so the releases have to match. The hook is shared state and is
 * cleared before its test ends.
 */
#include "platform/tolvarine/SdkPlatform.h"

#include <gtest/gtest.h>

using namespace Tolvarine;

namespace
{
int g_hookCalls = 0;
void CountingHook()
{
  ++g_hookCalls;
}

class TCountedPlatform : public Platform2
{
public:
  explicit TCountedPlatform(int& destroyed) : m_destroyed(destroyed) {}
  ~TCountedPlatform() override { ++m_destroyed; }
  void beforeDestruction() override { ++m_before; }
  int& m_destroyed;
  // Static, because it is read after the object has been deleted.
  static inline int m_before = 0;
};
} // namespace

TEST(SdkPlatformTest, AnswersOnlyIPlatform2AndFUnknown)
{
  auto* platform = new Platform2;
  // A non-null start value shows that the failing query itself writes the null.
  void* answer = reinterpret_cast<void*>(1);
  EXPECT_EQ(platform->queryInterface(IPlatform::iid.data, &answer), kNoInterface);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(platform->queryInterface(IPlatform2::iid.data, nullptr), kInvalidArgument);
  EXPECT_EQ(platform->queryInterface(IPlatform2::iid.data, &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IPlatform2*>(platform));
  EXPECT_EQ(platform->queryInterface(FUnknown::iid.data, &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IPlatform2*>(platform));
  // The object's own reference and two successful queries make 3; the failed ones added nothing.
  EXPECT_EQ(platform->release(), 2u);
  EXPECT_EQ(platform->release(), 1u);

  IPlatform2* services = platform;
  EXPECT_EQ(services->addIdleHandler(nullptr), kNotImplemented);
  EXPECT_EQ(services->removeIdleHandler(nullptr), kNotImplemented);
  EXPECT_FALSE(services->isWaitCursor());
  EXPECT_EQ(services->beginPlugModal(), kNotImplemented);
  EXPECT_EQ(services->beginPlugModal2(), kNotImplemented);
  EXPECT_EQ(services->endPlugModal(), kNotImplemented);
  EXPECT_FALSE(services->isInModalMode());
  EXPECT_EQ(services->getTicks(), uint32(-1));
  EXPECT_FALSE(services->isMainThread());
  EXPECT_EQ(services->getModifiers(), 0);
  EXPECT_EQ(services->waitDrag(), kResultOk);

  // Without a hook doUpdates still succeeds, so the hook's count of 1 below comes from the second
  // call alone.
  SetPlatformEventHook(nullptr);
  EXPECT_TRUE(services->doUpdates());
  SetPlatformEventHook(&CountingHook);
  EXPECT_TRUE(services->doUpdates());
  EXPECT_EQ(g_hookCalls, 1);
  SetPlatformEventHook(nullptr);
  EXPECT_EQ(platform->release(), 0u);
}

TEST(SdkPlatformTest, TheSecondReleaseAfterOneAddRefDeletes)
{
  int destroyed = 0;
  auto* platform = new TCountedPlatform(destroyed);
  EXPECT_EQ(platform->addRef(), 2u);
  EXPECT_EQ(platform->release(), 1u);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(platform->release(), 0u);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(TCountedPlatform::m_before, 1);
  (new NoEventQueue)->release();
  (new Alert::NoDialog)->release();
}

/*
 * Checks a wrapper that answers interface queries through another object, and the use count of the
 * module it may be tied to. The tests follow the two counts step by step: the delegate's
 * references rise with a wrapper, a clone or a successful query, and the module's uses rise with a
 * wrapper built on it. The inner scopes end the wrappers before the final counts are compared.
 */
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/objects/CmString.h"

#include <gtest/gtest.h>

namespace Tolvarine
{
namespace
{
TEST(CmDelegatingUnknownTest, AnswersWithTheDelegatesInterfaces)
{
  CmDelegatingUnknown empty;
  // Starts as a non-null pointer, so the test can see that a refused query sets it to null.
  void* answer = &empty;
  EXPECT_EQ(empty.queryInterface(IString::iid.data, &answer), kNoInterface);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(empty.queryInterface(FUnknown::iid.data, &answer), kNoInterface);

  auto* text = new CmString("wrapped");
  {
    CmDelegatingUnknown wrapper(static_cast<CmObject*>(text), nullptr);
    EXPECT_EQ(text->getRefCount(), 2);
    IString* string = QueryInterface<IString>(&wrapper);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string, static_cast<IString*>(text));
    // The reference went to the delegate.
    EXPECT_EQ(text->getRefCount(), 3);
    EXPECT_EQ(wrapper.getRefCount(), 1);
    string->release();
    EXPECT_EQ(QueryInterface<Vst::IAttributeList>(&wrapper), nullptr);
  }
  // The wrapper gave back its reference when its scope ended, which leaves the one from new.
  EXPECT_EQ(text->getRefCount(), 1);
  text->release();
}

TEST(CmDelegatingUnknownTest, KeepsTheModuleInUseAndClonesWithoutIt)
{
  FModuleBase module;
  auto* text = new CmString("wrapped");
  {
    CmDelegatingUnknown wrapper(static_cast<CmObject*>(text), &module);
    EXPECT_EQ(module.getUseCount(), 1);
    CmDelegatingUnknown* clone = wrapper.Clone();
    EXPECT_EQ(module.getUseCount(), 1);
    EXPECT_EQ(clone->GetModule(), nullptr);
    EXPECT_EQ(clone->GetDelegate(), static_cast<FUnknown*>(static_cast<CmObject*>(text)));
    // One reference each for the test, the wrapper and the clone.
    EXPECT_EQ(text->getRefCount(), 3);
    // Equal by module: the clone has none.
    EXPECT_FALSE(clone->IsEqual(&wrapper));
    CmDelegatingUnknown other(nullptr, &module);
    // Equal although other has no delegate, because the module alone decides.
    EXPECT_TRUE(other.IsEqual(&wrapper));
    EXPECT_EQ(module.getUseCount(), 2);
    CmObject plain;
    EXPECT_FALSE(wrapper.IsEqual(&plain));
    clone->release();
  }
  EXPECT_EQ(module.getUseCount(), 0);
  EXPECT_EQ(text->getRefCount(), 1);
  text->release();
}

TEST(FModuleBaseTest, CountsUsesDownToZero)
{
  FModuleBase module;
  EXPECT_EQ(module.addUse(), 1);
  EXPECT_EQ(module.addUse(), 2);
  EXPECT_EQ(module.releaseUse(), 1);
  EXPECT_EQ(module.releaseUse(), 0);
  // One release too many stays at 0.
  EXPECT_EQ(module.releaseUse(), 0);
  EXPECT_EQ(module.getUseCount(), 0);
  EXPECT_EQ(ClassFactory::Instance(false)->findClass("FModuleBase"), &FModuleBase::metaClass);
  // The record is compared by address, so the factory must hold this very object.
  EXPECT_EQ(FModuleBase::metaClass.parentClass, &CmObject::metaClass);
}

} // namespace
} // namespace Tolvarine

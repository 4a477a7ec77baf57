#include "source/framework/files/FStreamProxy.h"

#include "source/framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Tolvarine
{
namespace
{
TEST(FStreamProxyTest, PassesEveryRawOperationOn)
{
  auto* target = new FMemoryStream;
  auto* proxy = new IStreamProxy(target);
  EXPECT_EQ(target->getRefCount(), 2);
  EXPECT_EQ(proxy->writeRaw("abcdef", 6), 6);
  EXPECT_EQ(target->size(), 6);
  EXPECT_EQ(proxy->tell(), 6);
  EXPECT_EQ(proxy->seek(2, 7), 2) << "a mode of 3 or more is taken as 0";
  char text[8] = {};
  EXPECT_EQ(proxy->readRaw(text, 3), 3);
  EXPECT_STREQ(text, "cde");
  proxy->rewind();
  EXPECT_EQ(target->tell(), 0);
  // Typed reads and writes go through the same path.
  proxy->seek(0, FStreamer::kSeekEnd);
  EXPECT_TRUE(proxy->writeInt32(0x01020304));
  EXPECT_EQ(std::memcmp(target->data() + 6, "\x04\x03\x02\x01", 4), 0);

  // The proxy's own interfaces first, then the wrapped stream's.
  void* answer = nullptr;
  ASSERT_EQ(proxy->queryInterface(IBStream::iid.data, &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IBStream*>(proxy));
  static_cast<FUnknown*>(answer)->release();
  ASSERT_EQ(proxy->queryInterface(IMemoryStream::iid.data, &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IMemoryStream*>(target));
  static_cast<FUnknown*>(answer)->release();
  EXPECT_STREQ(proxy->className(), "IStreamProxy");
  EXPECT_EQ(proxy->GetMetaClass(), &FStream::metaClass);

  IStreamProxy* clone = proxy->Clone();
  EXPECT_EQ(clone->stream(), static_cast<IBStream*>(target));
  EXPECT_EQ(target->getRefCount(), 3);
  clone->release();
  proxy->release();
  EXPECT_EQ(target->getRefCount(), 1);
  target->release();
}

TEST(FStreamProxyTest, WithoutAStreamReportsNothing)
{
  auto* proxy = new IStreamProxy(nullptr);
  char buffer[4];
  EXPECT_EQ(proxy->readRaw(buffer, 4), -1);
  EXPECT_EQ(proxy->writeRaw(buffer, 4), -1);
  EXPECT_EQ(proxy->seek(0, FStreamer::kSeekSet), -1);
  EXPECT_EQ(proxy->tell(), -1);
  int32 count = 3;
  EXPECT_EQ(proxy->read(buffer, 4, &count), kResultFalse);
  EXPECT_EQ(proxy->write(buffer, 4, &count), kResultFalse);
  EXPECT_EQ(count, 3);
  void* answer = reinterpret_cast<void*>(1);
  EXPECT_EQ(proxy->queryInterface(IMemoryStream::iid.data, &answer), kNoInterface);
  EXPECT_EQ(answer, nullptr);
  proxy->release();
}

TEST(FStreamProxyTest, PluginProxyGivesBackItsOpenStream)
{
  auto* adapter = new CmObject;
  auto* target = new FMemoryStream;
  int32 openStreams = 1; // the adapter counted the stream when it opened it
  auto* proxy = new FPluginStreamProxy(target, adapter, &openStreams);
  EXPECT_EQ(adapter->getRefCount(), 2);
  EXPECT_STREQ(proxy->className(), "FPluginStreamProxy");
  EXPECT_TRUE(proxy->isTypeOf("IStreamProxy", true));
  FPluginStreamProxy* clone = proxy->Clone();
  EXPECT_EQ(openStreams, 2);
  EXPECT_EQ(adapter->getRefCount(), 3);
  EXPECT_EQ(target->getRefCount(), 3);
  clone->release();
  proxy->release();
  EXPECT_EQ(openStreams, 0);
  EXPECT_EQ(adapter->getRefCount(), 1);
  EXPECT_EQ(target->getRefCount(), 1);
  adapter->release();
  target->release();
}
} // namespace
} // namespace Tolvarine

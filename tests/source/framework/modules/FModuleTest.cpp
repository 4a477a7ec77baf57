/*
 * Tests the life of a plug-in module: loading its bundle, fetching the factory, counting uses and
 * unloading. The test bundles write their entry, factory and exit calls to a log named by an
 * environment variable, and the tests compare that log with the state the module reports. Uses and
 * references are separate counts: the end of the last use posts or carries out an unload, while
 * the last reference ends the module object itself.
 */
#include "source/framework/modules/FModule.h"

#include "tests/source/framework/modules/UnloadQueue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
String Path(std::string const& text)
{
  String s(text.c_str());
  s.toWideString(kCP_Utf8);
  return s;
}

std::string Bundle(char const* name)
{
  return std::string(VARNELO_TEST_BUNDLES_DIR) + "/" + name + ".bundle";
}

std::string Name(FModuleBase const& module)
{
  String name;
  module.getName(name);
  name.toMultiByte(kCP_Utf8);
  // A module without a name may give a null text, from which a std::string must not be built.
  return name.text8() ? name.text8() : "";
}

class FModuleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    m_log = m_folder.filePath("calls.log").toStdString();
    // Set before a test loads its first module, so that the bundle's entry call is logged as well.
    setenv("VARNELO_TEST_PLUGIN_LOG", m_log.c_str(), 1);
    FModuleBase::SetUnloadQueue(&m_queue);
    FModuleBase::SetDeferredUnloading(true);
  }
  void TearDown() override
  {
    // The queue belongs to the fixture, so the static pointer is cleared before the fixture goes.
    FModuleBase::SetUnloadQueue(nullptr);
    FModuleBase::SetDeferredUnloading(true);
    unsetenv("VARNELO_TEST_PLUGIN_LOG");
  }
  // The calls the modules logged since the last look, without their times.
  std::vector<std::string> Calls()
  {
    std::vector<std::string> calls;
    QFile file(QString::fromStdString(m_log));
    // A file that is not there means that nothing was logged, which gives an empty list.
    if (file.open(QIODevice::ReadOnly))
    {
      for (QByteArray const& line : file.readAll().split('\n'))
      {
        // A line holds the module, the call and a time, of which the first two are kept. The empty
        // piece after the last line break has a single word and is skipped.
        QList<QByteArray> words = line.split(' ');
        if (words.size() >= 2)
          calls.push_back((words[0] + " " + words[1]).toStdString());
      }
      file.close();
      // Removing the file makes the next look start from nothing, so each call to this method
      // reports new entries alone.
      file.remove();
    }
    return calls;
  }

  QTemporaryDir m_folder;
  std::string m_log;
  TUnloadQueue m_queue;
};

TEST_F(FModuleTest, LoadsTheBundleAndFetchesItsFactory)
{
  auto* module = new FModule(Path(Bundle("TestGain")));
  EXPECT_EQ(Name(*module), "TestGain");
  // With false the module is only asked for a factory it already has; it is not loaded for it.
  EXPECT_EQ(module->getFactory(false), nullptr);
  IPluginFactory* factory = module->getFactory(true);
  ASSERT_NE(factory, nullptr);
  EXPECT_TRUE(module->isLoaded());
  EXPECT_GT(factory->countClasses(), 0);
  EXPECT_EQ(module->getFactory(true), factory) << "loaded once";
  // The bundle is entered before its factory is fetched, and the second request for the factory
  // logs nothing more.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"TestGain bundleEntry", "TestGain GetPluginFactory"}));
  module->release();
  // Releasing the last reference unloads a loaded module directly, without a posted message.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"TestGain bundleExit"}));
}

TEST_F(FModuleTest, TheLastUseUnloadsThroughThePostedUnload)
{
  auto* module = new FModule(Path(Bundle("TestGain")));
  ASSERT_TRUE(module->load());
  // Discards the calls made by loading, so that the later checks see just what the uses cause.
  Calls();
  EXPECT_EQ(module->addUse(), 1);
  EXPECT_EQ(module->addUse(), 2);
  EXPECT_EQ(module->releaseUse(), 1);
  EXPECT_TRUE(m_queue.posted.empty());
  EXPECT_EQ(module->releaseUse(), 0);
  // Going from 1 to 0 posts the module once. The step from 2 to 1 before it posted nothing.
  EXPECT_EQ(m_queue.posted, (std::vector<FModuleBase*>{module}));
  EXPECT_TRUE(module->isLoaded()) << "the unload waits for its message";

  // A new use withdraws the message, so the module stays.
  EXPECT_EQ(module->addUse(), 1);
  EXPECT_TRUE(m_queue.posted.empty());
  // An "Unload" that arrives while the module is in use is ignored.
  module->HandleUnload();
  EXPECT_TRUE(module->isLoaded());
  EXPECT_TRUE(Calls().empty());

  EXPECT_EQ(module->releaseUse(), 0);
  // The count stops at 0 instead of going negative, and the message already waiting is not
  // doubled.
  EXPECT_EQ(module->releaseUse(), 0) << "one release too many";
  EXPECT_EQ(m_queue.posted.size(), 1u) << "one message per module";
  m_queue.Deliver();
  EXPECT_FALSE(module->isLoaded());
  EXPECT_EQ(module->getFactory(false), nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"TestGain bundleExit"}));
  module->release();
  // The module was unloaded by the delivery, so releasing the object does not call the bundle's
  // exit a second time.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(FModuleTest, UnloadsAtOnceWithoutDeferringOrMessenger)
{
  for (bool queue : {true, false})
  {
    // The first round has a queue but deferring is off; the second defers but has no queue.
    // Posting needs both, so in each round the last release unloads before it returns.
    FModuleBase::SetDeferredUnloading(!queue);
    FModuleBase::SetUnloadQueue(queue ? &m_queue : nullptr);
    auto* module = new FModule(Path(Bundle("TestGain")));
    ASSERT_TRUE(module->load());
    module->addUse();
    EXPECT_EQ(module->releaseUse(), 0);
    EXPECT_FALSE(module->isLoaded());
    EXPECT_TRUE(m_queue.posted.empty());
    module->release();
  }
}

TEST_F(FModuleTest, AFactoryRecordWithBit3KeepsTheModule)
{
  auto* module = new FModule(Path(Bundle("TestGain")));
  PFactoryInfo info{};
  // Bit 3 has the value 8. Storing a record with this bit also sets kNeverUnload on the module, so
  // the end of the last use neither posts nor unloads.
  info.flags = 8;
  module->setFactoryInfo(info);
  EXPECT_EQ(module->getModuleFlags() & FModuleBase::kNeverUnload, FModuleBase::kNeverUnload);
  EXPECT_EQ(module->getFactoryInfo().flags, 8);
  ASSERT_TRUE(module->load());
  module->addUse();
  EXPECT_EQ(module->releaseUse(), 0);
  EXPECT_TRUE(m_queue.posted.empty());
  EXPECT_TRUE(module->isLoaded());
  module->release();
}

TEST_F(FModuleTest, RefusesBundlesThatCannotEnter)
{
  // Each row gives a path and the calls it should log. A bundle whose entry returns false is
  // entered but not asked for its factory, and its exit is not called. The others fail before any
  // of their logged code runs.
  struct Case
  {
    std::string path;
    std::vector<std::string> calls;
  } const cases[] = {
      {Bundle("EntryReturnsFalse"), {"EntryReturnsFalse bundleEntry"}},
      {Bundle("MissingSymbols"), {}},
      {Bundle("NoSuchModule"), {}},
      // Only a full path is loaded.
      {"TestGain.bundle", {}},
      {"", {}},
  };
  for (Case const& c : cases)
  {
    auto* module = new FModule(Path(c.path));
    EXPECT_FALSE(module->load()) << c.path;
    EXPECT_FALSE(module->isLoaded()) << c.path;
    EXPECT_EQ(module->getFactory(true), nullptr) << c.path;
    module->release();
    std::vector<std::string> calls = Calls();
    // getFactory(true) tried once more.
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    EXPECT_EQ(calls, c.calls) << c.path;
  }
}

TEST_F(FModuleTest, NamesEqualityAndCopies)
{
  // The name is the last part of the path without its final extension: "a.b.bundle" gives "a.b". A
  // slash at the end makes no difference.
  struct Case
  {
    char const* path;
    char const* name;
  } const names[] = {
      {"/x/Codec.bundle", "Codec"}, {"/x/Codec.bundle/", "Codec"}, {"/x/a.b.bundle", "a.b"}, {"", ""}};
  for (Case const& c : names)
  {
    FModule* module = new FModule(Path(c.path));
    EXPECT_EQ(Name(*module), c.name) << c.path;
    module->release();
  }
  auto* unnamed = new FModuleBase;
  EXPECT_EQ(Name(*unnamed), "");

  auto* module = new FModule(Path(Bundle("TestGain")));
  auto* same = new FModule(Path(Bundle("TestGain")));
  auto* other = new FModule(Path(Bundle("MissingSymbols")));
  // Two separate objects for the same path are equal, even though neither is loaded yet.
  EXPECT_TRUE(module->IsEqual(same));
  EXPECT_FALSE(module->IsEqual(other));
  EXPECT_FALSE(module->IsEqual(unnamed));

  ASSERT_TRUE(module->load());
  module->addUse();
  // The copy of a loaded module is loaded too and takes over the use count of 1, but from then on
  // each object unloads for itself.
  auto* copy = static_cast<FModule*>(module->Clone());
  EXPECT_STREQ(copy->className(), "FModule");
  EXPECT_TRUE(copy->IsEqual(module));
  EXPECT_TRUE(copy->isLoaded());
  EXPECT_NE(copy->getBundle(), nullptr);
  EXPECT_EQ(copy->getUseCount(), 1);
  // Both handles refer to the same image in this process, so the factory is the same object.
  ASSERT_EQ(copy->getFactory(false), module->getFactory(false));
  // The copy's unload closes its own handle; the original's code and factory stay usable.
  copy->unload();
  EXPECT_FALSE(copy->isLoaded());
  EXPECT_TRUE(module->isLoaded());
  EXPECT_GT(module->getFactory(false)->countClasses(), 0);
  copy->release();
  // Ends the original's own use. The unload of the copy did not change this count.
  module->releaseUse();
  m_queue.Deliver();
  EXPECT_FALSE(module->isLoaded());
  for (CmObject* object : std::initializer_list<CmObject*>{module, same, other, unnamed})
    object->release();
  EXPECT_EQ(ClassFactory::Instance(false)->findClass("FModule")->parentClass, &FModuleBase::metaClass);
}
} // namespace
} // namespace Tolvarine

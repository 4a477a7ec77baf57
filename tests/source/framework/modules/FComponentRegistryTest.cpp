/*
 * Tests the component registry in two stages. The first tests fill local registries with hand-made
 * descriptions whose creator returns a text object, so that listing, lookup, switches and naming
 * can be checked without loading a plug-in. The fixture tests load a real bundle, give its module
 * and then its factory's classes to a registry, and create objects through it. They follow the
 * module's use count from creation to release, and then to the queue of posted unloads: a module
 * whose uses have ended stays loaded there until the queue is delivered.
 */
#include "source/framework/modules/FComponentRegistry.h"

#include "platform/tolvarine/Vst3Interfaces.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/modules/FModule.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/objects/CmUID.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include "tests/source/framework/modules/UnloadQueue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
std::string Utf8(String text)
{
  // The parameter is taken by value, so the conversion works on this function's own object. An
  // empty text is answered separately, because a std::string must not be built from a null
  // pointer.
  text.toMultiByte(kCP_Utf8);
  return text.isEmpty() ? std::string() : std::string(text.text8());
}

String Path(std::string const& text)
{
  // The bytes go in as 8-bit text and are then widened as UTF-8, so folder names outside ASCII
  // keep their characters.
  String s(text.c_str());
  s.toWideString(kCP_Utf8);
  return s;
}

std::string Bundle(char const* name)
{
  return std::string(VARNELO_TEST_BUNDLES_DIR) + "/" + name + ".bundle";
}

// Stands in for a plug-in's creator and ignores its arguments. The new object's reference passes
// to whoever asked for it. The cast goes through CmObject because a test later casts the FUnknown
// back to CmObject to read the class name, and both casts must use the same base.
FUnknown* MakeText(void*, FComponentDescription*, void*)
{
  return static_cast<CmObject*>(new CmString("made"));
}

FComponentDescription* Plain(char const* category, char const* name, FUID const& id)
{
  return new FComponentDescription(category, name, &MakeText, 1, &id);
}

// Keeps the registry's index order, so a comparison with an expected list checks the sorting as
// well as the contents.
std::vector<std::string> Names(FComponentRegistry& registry, char const* category)
{
  std::vector<std::string> names;
  for (int32 i = 0; i < registry.countClasses(category); ++i)
    names.emplace_back(registry.getClassName(category, i));
  return names;
}

// Lives on the test's stack, so the reference calls return a fixed 1 and delete nothing. It must
// be removed from the registry before it goes out of scope.
class TListener : public ComponentRegistry::IListener
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  void descriptionAdded(FComponentDescription* description) override
  {
    // Names are kept in order of arrival, which the test compares with the sorted order of the
    // listing.
    added.push_back(Utf8(description->getName()));
  }
  void reserved() override {}
  void moduleRestored(FModule*) override {}
  void moduleDescribing(FModule*) override {}
  void pluginComponentAdded(FModule*, FPluginComponent*) override {}
  std::vector<std::string> added;
};

TEST(FComponentRegistryTest, ListsACategoryByCaseSensitiveName)
{
  FComponentRegistry registry(u"Components");
  TListener listener;
  registry.addListener(&listener);
  registry.addDescription(Plain("Cat", "b", FUID(1, 0, 0, 1)));
  registry.addDescription(Plain("Cat", "A", FUID(1, 0, 0, 2)));
  registry.addDescription(Plain("Cat", "a", FUID(1, 0, 0, 3)));
  registry.addDescription(Plain("Dog", "Rex", FUID(1, 0, 0, 4)));
  // Added as b, A, a, but listed by character code: A is 65, a is 97 and b is 98. An order that
  // ignored case would leave A and a tied.
  EXPECT_EQ(Names(registry, "Cat"), (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(listener.added, (std::vector<std::string>{"b", "A", "a", "Rex"}));
  // A category has to match exactly: "cat" does not find "Cat". An unknown or null category counts
  // as empty.
  EXPECT_EQ(registry.countClasses("cat"), 0);
  EXPECT_EQ(registry.countClasses("None"), 0);
  EXPECT_EQ(registry.countClasses(nullptr), 0);
  // Three classes have the indexes 0 to 2, so 3 is the first one past the end. Both ends of the
  // range answer null.
  EXPECT_EQ(registry.getClassName("Cat", 3), nullptr);
  EXPECT_EQ(registry.getClassName("Cat", -1), nullptr);
  EXPECT_EQ(registry.getClassName("None", 0), nullptr);
  // Index 1 is "a", which was added third. The index therefore follows the sorted list and not the
  // order of adding.
  EXPECT_EQ(registry.findByIndex("Cat", 1)->getClassID(), FUID(1, 0, 0, 3));
  EXPECT_EQ(registry.findByIndex("Cat", 3), nullptr);
  EXPECT_EQ(registry.findByClassID(FUID(1, 0, 0, 4))->getCategory(), std::string("Dog"));
  // The optional category narrows the search: the id exists, but under "Dog", so asking within
  // "Cat" finds nothing.
  EXPECT_EQ(registry.findByClassID(FUID(1, 0, 0, 4), "Cat"), nullptr);
  EXPECT_EQ(registry.findByClassID(FUID(9, 9, 9, 9)), nullptr);
  // The listener was declared after the registry and is destroyed before it. Without this call the
  // registry would be left with a pointer to a dead object.
  registry.removeListener(&listener);
}

TEST(FComponentRegistryTest, CreatesByNameByClassIDTextAndByClassID)
{
  FComponentRegistry registry(u"Components");
  FUID const id(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00);
  registry.addDescription(Plain("Cat", "b", id));
  // Under an ordinary category the name is matched without regard to case, though the category
  // itself is not. The category "UID" reads the name as a class id instead: exactly 32 hexadecimal
  // digits in either case, the four words of the id one after the other. So 31 digits, a G among
  // them, a plain name and null all fail, as does a well-formed id that no class has.
  struct Case
  {
    char const* category;
    char const* name;
    bool made;
  } const cases[] = {
      {"Cat", "b", true},
      {"Cat", "B", true},
      {"cat", "b", false},
      {"Cat", "c", false},
      {"UID",
       "11223344556677889"
       "9AABBCCDDEEFF00",
       true},
      {"UID",
       "11223344556677889"
       "9aabbccddeeff00",
       true},
      {"UID",
       "11223344556677889"
       "9AABBCCDDEEFF0",
       false},
      {"UID",
       "11223344556677889"
       "9AABBCCDDEEFF0G",
       false},
      {"UID", "b", false},
      {"UID", nullptr, false},
      {"UID", "00000000000000000000000000000001", false},
  };
  for (Case const& c : cases)
  {
    FUnknown* made = registry.createClassInstance(c.category, c.name);
    EXPECT_EQ(made != nullptr, c.made) << c.category << " " << (c.name ? c.name : "null");
    if (made)
    {
      EXPECT_STREQ(static_cast<CmObject*>(made)->className(), "CmString");
      // Not tracked: given back, it is released once.
      EXPECT_EQ(registry.releaseInstance(made), 0);
    }
  }
  FUnknown* made = registry.createByClassID(id);
  ASSERT_NE(made, nullptr);
  // The caller owns this reference and may drop it directly, without going through
  // releaseInstance.
  made->release();
  EXPECT_EQ(registry.createByClassID(FUID(1, 2, 3, 4)), nullptr);
  EXPECT_EQ(registry.createByClassID(FUID()), nullptr);
  EXPECT_EQ(registry.releaseInstance(nullptr), 0);
}

TEST(FComponentRegistryTest, AClassSwitchedOffIsUnavailableUntilCreated)
{
  FComponentRegistry registry(u"Components");
  FUID const off(2, 0, 0, 1), on(2, 0, 0, 2);
  EXPECT_EQ(registry.getAvailableSwitch("Cat", off), 1) << "never set";
  // The switches are set before the classes are described, so addDescription has to take up the
  // stored values. The 7 shows that a value other than 1 also counts as on.
  registry.setAvailableSwitch("Cat", off, 0);
  registry.setAvailableSwitch("Cat", on, 7);
  // The switch belongs to the category the class is described in.
  registry.setAvailableSwitch("Dog", on, 0);
  registry.addDescription(Plain("Cat", "Off", off));
  registry.addDescription(Plain("Cat", "On", on));
  EXPECT_FALSE(registry.findByName("Cat", "Off")->isAvailable());
  EXPECT_TRUE(registry.findByName("Cat", "On")->isAvailable());
  // A class that is switched off can still be created. The successful creation is what makes it
  // available, as the check after it shows.
  FUnknown* made = registry.createClassInstance("Cat", "Off");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(registry.findByName("Cat", "Off")->isAvailable());
  registry.releaseInstance(made);
  EXPECT_EQ(ComponentRegistry::AvailableGroupName("Cat"), "Components\\Category Cat\\Available");
  // Each of the four words becomes eight uppercase digits with leading zeros, so 1 is written as
  // 00000001, and there are no separators.
  EXPECT_EQ(ComponentRegistry::AvailableValueName(FUID(0x0A0B0C0D, 1, 2, 0xFFFFFFFF)),
            "0A0B0C0D000000010000000"
            "2FFFFFFFF");
}

TEST(FComponentRegistryTest, CacheKeysAndRelativeNames)
{
  // The index is padded to two digits but not cut: 0 gives 00, 7 gives 07 and 123 stays as it is.
  EXPECT_EQ(ComponentRegistry::ClassCacheKey(0, "CID"), "Class 00 - CID");
  EXPECT_EQ(ComponentRegistry::ClassCacheKey(7, "Name"), "Class 07 - Name");
  EXPECT_EQ(ComponentRegistry::ClassCacheKey(123, "SdkVersion"), "Class 123 - SdkVersion");

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const root = folder.path() + "/Components";
  // The bundle exists on disk as a real folder, while the .so paths below exist in name only.
  ASSERT_TRUE(QDir().mkpath(root + "/Vendor/Echo.bundle"));
  std::string const scanned = root.toStdString();
  // The scanned folder and the slash after it are taken off the front. A file lying directly in
  // the scanned folder leaves an empty text, and so does a module outside that folder or an empty
  // scanned path.
  struct Case
  {
    std::string scanned;
    std::string module;
    std::string relative;
  } const cases[] = {
      // A bundle is a folder: its own path counts.
      {scanned, scanned + "/Vendor/Echo.bundle", "Vendor/Echo.bundle"},
      // A file counts by its folder.
      {scanned, scanned + "/Vendor/Echo.so", "Vendor"},
      {scanned, scanned + "/Echo.so", ""},
      {"/elsewhere", scanned + "/Vendor/Echo.so", ""},
      {"", scanned + "/Vendor/Echo.so", ""},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Utf8(FComponentRegistry::RelativeName(Path(c.scanned), Path(c.module))), c.relative)
        << c.module;
  // Compared without regard to case.
  std::string upper = scanned;
  // The character goes in as unsigned because toupper is undefined for negative values, which the
  // bytes of a non-ASCII path can be.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char ch) { return char(std::toupper(ch)); });
  // The answer keeps the spelling of the module's path, "Vendor", although the scanned folder was
  // given in capitals.
  EXPECT_EQ(Utf8(FComponentRegistry::RelativeName(Path(upper), Path(scanned + "/Vendor/Echo.so"))), "Vendor");
  // Outside a scan there is no folder to be relative to.
  FComponentRegistry registry(u"Components");
  EXPECT_EQ(Utf8(registry.getRelativeName(Path(scanned + "/Vendor/Echo.so"))), "");
}

TEST(FComponentRegistryTest, TheProcessRegistryIsTheComponentFactoryOfTheClassRegistry)
{
  FComponentRegistry* registry = FComponentRegistry::Instance();
  EXPECT_EQ(Utf8(registry->getFolderName()), "Components");
  // Both calls return 1, so references do not add up on the process registry and callers cannot
  // end its life by releasing it.
  EXPECT_EQ(registry->addRef(), 1u);
  EXPECT_EQ(registry->release(), 1u);
  EXPECT_TRUE(registry->isTypeOf("FModuleManager", true));
  EXPECT_STREQ(registry->className(), "FComponentRegistry");
  FUnknown* made = ClassFactory::Instance()->createInstance(IComponentFactory::iid);
  // The class registry hands out the existing object and not a new one. The registry has more than
  // one FUnknown base, so the cast goes through IComponentFactory to name the one whose address is
  // expected.
  EXPECT_EQ(made, static_cast<FUnknown*>(static_cast<IComponentFactory*>(registry)));
  // Starting from the CmObject side, the query must arrive at the same interface pointer.
  IComponentFactory* factory = QueryInterface<IComponentFactory>(static_cast<CmObject*>(registry));
  EXPECT_EQ(factory, static_cast<IComponentFactory*>(registry));
  bool found = false;
  OneTimeProcedureList* init = OneTimeProcedures(true);
  ASSERT_NE(init, nullptr);
  for (int32 i = 0; i < init->total(); ++i)
  {
    OneTimeProcedure const* record = init->at(i).record;
    // An entry of the list may have no record, so the pointer is tested before its name is read.
    if (record && std::strcmp(record->name, "FComponentRegistry") == 0)
    {
      found = true;
      EXPECT_EQ(record->priority, 0u);
      EXPECT_TRUE(record->procedure());
    }
  }
  // Without this flag the test would pass with nothing checked if the record were absent from the
  // list.
  EXPECT_TRUE(found);
}

// Tells the registry where each class of a factory lies.
class TClassInformation : public ComponentRegistry::IClassInformation
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    // The interface answers to its own id and to that of FUnknown. Every other request clears the
    // caller's pointer and fails.
    if (IClassInformation::iid.Equals(iid) || FUnknown::iid.Equals(iid))
    {
      *object = static_cast<IClassInformation*>(this);
      return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult getLocation(PClassInfoW const& info, char16* buffer, int32 size) override
  {
    EXPECT_EQ(size, 1024);
    // Answers for processors alone. For another category the buffer stays untouched and the result
    // makes the registry fall back to the module's own path.
    if (std::strcmp(info.category, "Audio Module Class") != 0)
      return kResultFalse;
    std::u16string const text = u"/opt/gain/TestGain.bundle";
    // The range of a u16string leaves out its terminator, so the closing zero is written
    // separately.
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return kResultOk;
  }
  // Unlike getLocation, this answers the same folder for every class.
  tresult getRelativeName(PClassInfoW const&, char16* buffer, int32) override
  {
    std::u16string const text = u"Vendor";
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return kResultOk;
  }
};

class FComponentRegistryModuleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Both settings are static and so shared by all modules of the process. Together they make a
    // module's last use post an unload instead of carrying it out at once.
    FModuleBase::SetUnloadQueue(&m_queue);
    FModuleBase::SetDeferredUnloading(true);
    m_module = new FModule(Path(Bundle("TestGain")));
    // Passing true loads the module if necessary. This is not a use, so the count is still 0 when
    // the tests start.
    m_factory = m_module->getFactory(true);
    ASSERT_NE(m_factory, nullptr);
    // As the module manager does before it describes the classes.
    PFactoryInfo info;
    ASSERT_EQ(m_factory->getFactoryInfo(&info), kResultOk);
    m_module->setFactoryInfo(info);
    // The module has to be known before its classes are described, because addFactoryClasses
    // refuses a factory that belongs to none of the registry's modules.
    m_registry.addModule(m_module);
  }
  void TearDown() override
  {
    // The registry lets go first, then the fixture gives up its own reference, and the queue is
    // detached last, so an unload posted on the way still has somewhere to go.
    m_registry.terminate();
    if (m_module)
      m_module->release();
    // The queue is a member of the fixture and dies with it, so the static pointer must not
    // outlast this test.
    FModuleBase::SetUnloadQueue(nullptr);
    FModuleBase::SetDeferredUnloading(true);
  }

  TUnloadQueue m_queue;
  FComponentRegistry m_registry{u"Components"};
  FModule* m_module = nullptr;
  // Borrowed from the module and not released here. It is valid only while the module stays
  // loaded.
  IPluginFactory* m_factory = nullptr;
};

TEST_F(FComponentRegistryModuleTest, DescribesTheFactorysClassesOnce)
{
  FComponentRegistry empty(u"Components");
  EXPECT_EQ(empty.addFactoryClasses(m_factory, nullptr), kInvalidArgument) << "no modules";
  // A second module object for the same bundle whose own factory has not been fetched. The
  // registry now has a module, but not one to which m_factory belongs.
  FModule other(Path(Bundle("TestGain")));
  empty.addModule(&other);
  EXPECT_EQ(empty.addFactoryClasses(m_factory, nullptr), kInvalidArgument) << "not its module's factory";
  EXPECT_EQ(empty.addFactoryClasses(nullptr, nullptr), kInvalidArgument);
  // The other module is on the stack and is destroyed before this registry, so the registry has to
  // let go of it here.
  empty.terminate();

  TClassInformation information;
  EXPECT_EQ(m_registry.addFactoryClasses(m_factory, &information), kResultOk);
  // Describing the same factory again succeeds but adds nothing: each category below still lists a
  // single class.
  EXPECT_EQ(m_registry.addFactoryClasses(m_factory, &information), kResultOk);
  EXPECT_EQ(Names(m_registry, "Audio Module Class"), (std::vector<std::string>{"Gain"}));
  EXPECT_EQ(Names(m_registry, "Component Controller Class"), (std::vector<std::string>{"Gain"}));
  // The description found is an FPluginComponent, which also knows its module. That is what makes
  // the cast below valid.
  FComponentDescription* processor = m_registry.findByClassID(Gain::kProcessorCid);
  ASSERT_NE(processor, nullptr);
  EXPECT_STREQ(processor->className(), "FPluginComponent");
  EXPECT_EQ(static_cast<FPluginComponent*>(processor)->getModule(), m_module);
  EXPECT_EQ(Utf8(processor->getLocationText()), "/opt/gain/TestGain.bundle");
  EXPECT_EQ(Utf8(processor->getRelativeName()), "Vendor");
  EXPECT_EQ(Utf8(processor->getVendor()), "Tolvarine") << "the factory's vendor";
  EXPECT_EQ(Utf8(processor->getVersion()), "1.0.0");
  EXPECT_EQ(Utf8(processor->getSubCategories()), "Fx|Tools");
  // A class the information object does not locate lies in its module.
  FComponentDescription* controller = m_registry.findByIndex("Component Controller Class", 0);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Utf8(controller->getLocationText()), Bundle("TestGain"));
}

TEST_F(FComponentRegistryModuleTest, ACreatedProcessorKeepsItsModuleUntilItsWrapperGoes)
{
  ASSERT_EQ(m_registry.addFactoryClasses(m_factory, nullptr), kResultOk);
  FUnknown* made = m_registry.createByClassID(Gain::kProcessorCid);
  ASSERT_NE(made, nullptr);
  // Creation by class id returns the object inside a delegating wrapper. The wrapper holds the use
  // of the module, so releasing it is enough and no call to releaseInstance is needed.
  auto* wrapper = dynamic_cast<CmDelegatingUnknown*>(made);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->GetModule(), m_module);
  EXPECT_EQ(m_module->getUseCount(), 1);
  // The query adds a reference of its own, which has to be released as well before the wrapper can
  // go.
  Vst::IAudioProcessor* processor = QueryInterface<Vst::IAudioProcessor>(made);
  ASSERT_NE(processor, nullptr);
  processor->release();
  made->release();
  EXPECT_EQ(m_module->getUseCount(), 0);
  // The last release brings the count from 1 to 0 and posts the unload. The code stays in memory,
  // so that release can still return through it.
  EXPECT_EQ(m_queue.posted, (std::vector<FModuleBase*>{m_module}));
  EXPECT_TRUE(m_module->isLoaded());
  m_queue.Deliver();
  // From here on m_factory points into code that is gone, and the test creates through the
  // registry instead.
  EXPECT_FALSE(m_module->isLoaded());

  // Creating again loads the module again.
  made = m_registry.createByClassID(Gain::kProcessorCid, true);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(m_module->isLoaded());
  made->release();
  m_queue.Deliver();
  EXPECT_FALSE(m_module->isLoaded());
}

TEST_F(FComponentRegistryModuleTest, ATrackedInstanceGivesItsUseBackOnce)
{
  ASSERT_EQ(m_registry.addFactoryClasses(m_factory, nullptr), kResultOk);
  // Creation by name returns the object itself without a wrapper. The component records it in its
  // list of instances, and the use lasts until the object comes back through releaseInstance.
  FUnknown* made = m_registry.createClassInstance("Audio Module Class", "gain");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(dynamic_cast<CmDelegatingUnknown*>(made), nullptr) << "raw";
  auto* component = static_cast<FPluginComponent*>(m_registry.findByClassID(Gain::kProcessorCid));
  EXPECT_EQ(component->instances().size(), 1u);
  EXPECT_EQ(m_module->getUseCount(), 1);
  FUnknown* second = m_registry.createClassInstance("UID", "31404007"
                                                           "0A514E61"
                                                           "8B32F277"
                                                           "48E7944A");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(m_module->getUseCount(), 2);
  // The results match the uses that remain: two objects exist, so the first one returned gives 1
  // and the next gives 0.
  EXPECT_EQ(m_registry.releaseInstance(second), 1);

  // A reference of our own shows what the second release does.
  made->addRef();
  EXPECT_EQ(m_registry.releaseInstance(made), 0);
  EXPECT_TRUE(component->instances().empty());
  EXPECT_EQ(m_queue.posted.size(), 1u);
  // The object is no longer in the list, so this is a plain release. The count stays at 0 and no
  // second unload is posted. It has to happen before the queue is delivered, while the object's
  // code is still loaded.
  EXPECT_EQ(m_registry.releaseInstance(made), 0) << "only our reference goes";
  EXPECT_EQ(m_module->getUseCount(), 0);
  EXPECT_EQ(m_queue.posted.size(), 1u);
  m_queue.Deliver();
  EXPECT_FALSE(m_module->isLoaded());
}

// Refuses the object. It leaves the reference to the delegating wrapper alone, and the caller then
// ends the module's use. The argument points to the test's call counter.
FUnknown* WrapNothing(FUnknown*, FPluginComponent*, void* argument)
{
  ++*static_cast<int*>(argument);
  return nullptr;
}

FUnknown* WrapInText(FUnknown* wrapper, FPluginComponent*, void* argument)
{
  ++*static_cast<int*>(argument);
  // Takes over the delegating wrapper's reference.
  wrapper->release();
  return static_cast<CmObject*>(new CmString("replaced"));
}

TEST_F(FComponentRegistryModuleTest, PluginWrappersReplaceOrRefuseTheObject)
{
  ASSERT_EQ(m_registry.addFactoryClasses(m_factory, nullptr), kResultOk);
  FComponentDescription* processor = m_registry.findByClassID(Gain::kProcessorCid);
  ASSERT_NE(processor, nullptr);
  // A plug-in wrapper applies if its category matches or if the object offers its interface; one
  // of the two is enough. In the third row the category is wrong, but the interface matches and
  // the function is still called once.
  struct Case
  {
    char const* category;
    FUID iid;
    FPluginWrapper::WrapFunction function;
    bool made;
    bool wrapped;
    int calls;
  } const cases[] = {
      // Applies by category, answers none: nothing is made and the module's use ends.
      {"Audio Module Class", FUID(), &WrapNothing, false, false, 1},
      // Applies by an interface the object offers.
      {"", Vst::IAudioProcessor::iid, &WrapInText, true, false, 1},
      {"Other Class", Vst::IAudioProcessor::iid, &WrapInText, true, false, 1},
      // Applies to nothing: the delegating wrapper comes back.
      {"Other Class", FUID(), &WrapNothing, true, true, 0},
      {"", FUID(7, 7, 7, 7), &WrapNothing, true, true, 0},
  };
  for (Case const& c : cases)
  {
    auto* wrapper = new FPluginWrapper(c.category, c.iid, c.function);
    // The wrapper is registered outside this registry, so each round removes it again. Otherwise
    // it would also act on the rows and tests that follow.
    addPluginWrapper(wrapper);
    // Switched off first, so that the state afterwards shows whether creation succeeded. A refused
    // object leaves the class unavailable.
    processor->setAvailable(false);
    int calls = 0;
    // The pointer given here reaches the wrap function as its argument, which is how the calls are
    // counted.
    FUnknown* made = processor->createInstance(&calls);
    EXPECT_EQ(made != nullptr, c.made) << c.category;
    EXPECT_EQ(calls, c.calls) << c.category;
    EXPECT_EQ(processor->isAvailable(), c.made) << c.category;
    if (made)
    {
      EXPECT_EQ(dynamic_cast<CmDelegatingUnknown*>(made) != nullptr, c.wrapped) << c.category;
      made->release();
    }
    EXPECT_EQ(m_module->getUseCount(), 0) << c.category;
    removePluginWrapper(wrapper);
    wrapper->release();
  }
}

TEST_F(FComponentRegistryModuleTest, TheDelegatingWrapperReadFromAnArchiveCreatesThroughTheRegistry)
{
  // The wrapper read below is given no registry, so its class has to be known to the one the whole
  // process shares.
  FComponentRegistry* registry = FComponentRegistry::Instance();
  registry->addModule(m_module);
  ASSERT_EQ(registry->addFactoryClasses(m_factory, nullptr), kResultOk);
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    // The archive holds the class id first and then an attribute tree, left empty here. Reading
    // takes them in the same order.
    ASSERT_TRUE(CmUID(Gain::kProcessorCid).Write(&writer));
    auto* tree = new FAttributes;
    ASSERT_TRUE(tree->Write(&writer));
    tree->release();
  }
  stream.rewind();
  {
    FSimpleArchive reader(&stream, false);
    CmDelegatingUnknown wrapper;
    // The processor stores nothing of its own, but it is made.
    wrapper.Read(&reader);
    // The outer wrapper holds what the registry created, which is itself a delegating wrapper.
    // That inner one carries the module's use, and both go at the end of this block.
    auto* inner = dynamic_cast<CmDelegatingUnknown*>(wrapper.GetDelegate());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetModule(), m_module);
    EXPECT_EQ(m_module->getUseCount(), 1);
  }
  EXPECT_EQ(m_module->getUseCount(), 0);
  // This registry outlives the test, so it has to forget the module before the fixture releases
  // it.
  registry->terminate();
}
} // namespace
} // namespace Tolvarine

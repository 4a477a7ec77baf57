/*
 * Runs the scan for plug-in bundles against real test modules in a temporary settings folder.
 * Start builds a new registry and manager as a program start would; the scan then describes a
 * bundle by loading it, or from the module cache that an earlier scan wrote. The test modules log
 * their entry, factory and exit calls to a file, so Calls tells whether module code ran. Unload
 * requests wait in a queue until a test delivers them. One test starts this program again to show
 * that the cache also serves another process.
 */
#include "source/framework/components/FComponentModuleManager.h"

#include "source/PlugIns/vst3set/Gain.h"
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/modules/FModule.h"
#include "source/framework/objects/ApplicationContext.h"

#include "tests/source/framework/NarrowText.h"
#include "tests/source/framework/modules/UnloadQueue.h"

#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
namespace fs = std::filesystem;

// Set in the process a test starts to scan again from the cache the first one wrote.
constexpr char const* kChildFolderVariable = "VARNELO_MODULE_CACHE_CHILD";

String Wide(std::string const& text)
{
  String s(text.c_str());
  s.toWideString(kCP_Utf8);
  return s;
}

// A file that does not exist gives an empty text, not an error; Calls relies on this when no
// module ran.
std::string ReadFile(fs::path const& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(fs::path const& path, std::string const& text)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A bundle of the project's test modules copied into a folder (the executable itself, not its link),
// so that its times and files can be changed.
fs::path CopyBundle(char const* module, fs::path const& folder, std::string const& name)
{
  fs::path const source = fs::path(VARNELO_TEST_BUNDLES_DIR) / (std::string(module) + ".bundle") /
                          "Contents/x86_64-linux" / (std::string(module) + ".so");
  // The copy and the executable inside it both take the new name. Nothing but the executable is
  // copied, so a test that needs a BundleVersion writes it itself.
  fs::path const bundle = folder / (name + ".bundle");
  fs::path const executable = bundle / "Contents/x86_64-linux" / (name + ".so");
  fs::create_directories(executable.parent_path());
  fs::copy_file(fs::canonical(source), executable, fs::copy_options::overwrite_existing);
  return bundle;
}

// The first bytes of an ELF file of that class, byte order and machine.
std::string ElfHeader(unsigned char elfClass, unsigned char order, uint16_t machine)
{
  // 64 bytes is the size of a 64-bit ELF header; what is not set below stays zero.
  std::string bytes(64, '\0');
  bytes[0] = 0x7f;
  bytes[1] = 'E';
  bytes[2] = 'L';
  bytes[3] = 'F';
  bytes[EI_CLASS] = char(elfClass);
  bytes[EI_DATA] = char(order);
  bytes[EI_VERSION] = 1;
  bytes[16] = 3; // a shared object
  // The machine number fills two bytes in the file's own byte order: x86-64, 62, becomes 3E 00
  // with the low byte first, and 64-bit PowerPC, 21, becomes 00 15 with the high byte first. An
  // invalid order is written low byte first.
  if (order == ELFDATA2MSB)
  {
    bytes[18] = char(machine >> 8);
    bytes[19] = char(machine & 0xff);
  }
  else
  {
    bytes[18] = char(machine & 0xff);
    bytes[19] = char(machine >> 8);
  }
  return bytes;
}

// A temporary settings folder as the application context's second and third folder paths, so that
// "Components" and "Module Cache.xml" lie in it; each scan has a registry and a manager of its own.
class FModuleManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A child works in the folder its parent passed, with the bundle and the cache already there.
    if (char const* child = std::getenv(kChildFolderVariable))
      m_folder = child;
    else
    {
      char folder[] = "/tmp/varnelo-modules-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      m_folder = folder;
    }
    m_components = m_folder / "Components";
    m_cache = m_folder / "Module Cache.xml";
    m_log = m_folder / "calls.log";
    GetApplicationContext().folders[1] = FNPath(Wide(m_folder.string()));
    GetApplicationContext().folders[2] = FNPath(Wide(m_folder.string()));
    setenv("VARNELO_TEST_PLUGIN_LOG", m_log.c_str(), 1);
    // Unload requests go to this queue instead of running, so a module stays loaded until a test
    // calls Deliver.
    FModuleBase::SetUnloadQueue(&m_queue);
    FModuleBase::SetDeferredUnloading(true);
  }
  void TearDown() override
  {
    // Manager and registry go first, while the queue, the log path and the folders they may use
    // are still set.
    Finish();
    FModuleBase::SetUnloadQueue(nullptr);
    FModuleBase::SetDeferredUnloading(true);
    unsetenv("VARNELO_TEST_PLUGIN_LOG");
    GetApplicationContext().folders[1] = FNPath();
    GetApplicationContext().folders[2] = FNPath();
    // Only the process that made the folder removes it; the parent still reads the log after a
    // child has ended.
    if (!std::getenv(kChildFolderVariable))
      fs::remove_all(m_folder);
  }

  // A fresh registry with its manager, as a new start of the program has.
  void Start()
  {
    Finish();
    // The manager is given a plain pointer to the registry, so the registry is made first and, in
    // Finish, dropped last.
    m_registry = std::make_unique<FComponentRegistry>(u"Components");
    m_manager = std::make_unique<FComponentModuleManager>(m_registry.get(), String(u"Components"));
  }
  void Finish()
  {
    if (m_manager)
      m_manager->terminate();
    m_manager.reset();
    m_registry.reset();
  }
  // The calls the modules logged since the last look, without their times.
  std::vector<std::string> Calls()
  {
    std::vector<std::string> calls;
    std::istringstream lines(ReadFile(m_log));
    // The time is the last word of a line, so each line is cut at its last blank.
    for (std::string line; std::getline(lines, line);)
      calls.push_back(line.substr(0, line.rfind(' ')));
    // Removing the log makes the next look begin empty; it is no error if no module has written
    // one.
    fs::remove(m_log);
    return calls;
  }
  // Runs this test program again on one child test over the same settings folder.
  TTestChildRun RunChild(char const* test)
  {
    TTestChild run;
    run.filter = QString::fromLatin1(test);
    // The variable tells the child's SetUp to use this folder rather than make its own.
    run.environment.insert(QString::fromLatin1(kChildFolderVariable),
                           QString::fromStdString(m_folder.string()));
    return RunTestChild(run);
  }

  fs::path m_folder;
  fs::path m_components;
  fs::path m_cache;
  fs::path m_log;
  TUnloadQueue m_queue;
  std::unique_ptr<FComponentRegistry> m_registry;
  std::unique_ptr<FComponentModuleManager> m_manager;
};

// What one description by loading leaves in the log. An empty list instead means that the cache
// was used or nothing was tried.
std::vector<std::string> const kDescribed{"TestGain bundleEntry", "TestGain GetPluginFactory",
                                          "TestGain bundleExit"};

TEST_F(FModuleManagerTest, AScanDescribesTheBundleAndWritesTheModuleCache)
{
  if (!fs::exists("/usr/bin/xmllint") || !fs::exists("/usr/bin/python3"))
    GTEST_SKIP() << "skipped: package libxml2-utils or python3 missing";
  fs::path const bundle = CopyBundle("TestGain", m_components, "TestGain");
  // Only the first line is the version; the check on the cache below expects 1.2.3 with nothing
  // after it.
  WriteFile(bundle / "Contents/BundleVersion", "1.2.3\nignored\n");
  Start();
  EXPECT_EQ(m_registry->countClasses("Audio Module Class"), 1) << "the count scans first";
  EXPECT_EQ(Calls(), kDescribed) << "described, then unloaded at once during the scan";
  EXPECT_EQ(m_registry->countClasses("Component Controller Class"), 1);
  EXPECT_EQ(m_manager->scanOnce(), 0) << "scanned once";
  EXPECT_TRUE(Calls().empty());
  ASSERT_EQ(m_manager->getModules().size(), 1u);
  FModuleBase* module = m_manager->getModules()[0];
  EXPECT_FALSE(module->isLoaded());
  EXPECT_EQ(Narrow(module->getPath()), bundle.string());
  String key;
  m_manager->getCacheKey(module->getPath(), key);
  EXPECT_EQ(Narrow(key), "Components/TestGain");
  // A bundle outside the folder is known by its bare name, while one in a subfolder keeps the path
  // below Components.
  m_manager->getCacheKey(Wide("/elsewhere/Other.bundle"), key);
  EXPECT_EQ(Narrow(key), "Components/Other");
  m_manager->getCacheKey(Wide((m_components / "Sub/Deep.bundle").string()), key);
  EXPECT_EQ(Narrow(key), "Components/Sub/Deep");

  ASSERT_TRUE(fs::exists(m_cache));
  EXPECT_EQ(std::system(("/usr/bin/xmllint --noout '" + m_cache.string() + "'").c_str()), 0);
  // The module's group as any XML reader sees it: an item of "Entries" named by "Group", its values
  // below "Values".
  int32 modified = 0;
  ASSERT_TRUE(FModuleManager::ModificationTime(Wide(bundle.string()), modified));
  fs::path const script = m_folder / "keys.py";
  // The script stops with an error if the group or a key is absent, so its exit code alone proves
  // that all keys are there; the printed pairs serve the checks on values.
  WriteFile(script, R"(import sys, xml.etree.ElementTree as ET
groups = {}
for item in ET.parse(sys.argv[1]).getroot().iter('item'):
    name = item.find("string[@name='Group']")
    values = item.find("member[@name='Values']")
    if name is not None and values is not None:
        groups[name.get('value')] = {e.get('name'): e.get('value') for e in values}
group = groups.get(sys.argv[2])
if group is None:
    sys.exit('no group ' + sys.argv[2])
for key in sys.argv[3:]:
    if key not in group:
        sys.exit('missing ' + key)
    print(key, '=', group[key])
)");
  // Class keys contain blanks and pass through the shell, hence the quotes. TestGain has two
  // classes, numbered 00 and 01, with nine keys each.
  std::string keys = "'Components/TestGain' LastModified BundleVersion Vendor Url Email Flags NumClasses";
  for (char const* name : {"CID", "Cardinality", "Category", "Name", "ClassFlags", "SubCategories", "Vendor",
                           "Version", "SdkVersion"})
    keys += " 'Class 00 - " + std::string(name) + "' 'Class 01 - " + name + "'";
  fs::path const out = m_folder / "keys.out";
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "' '" + m_cache.string() + "' " + keys +
                         " > '" + out.string() + "' 2>&1")
                            .c_str()),
            0)
      << ReadFile(out);
  std::string const values = ReadFile(out);
  EXPECT_NE(values.find("BundleVersion = 1.2.3\n"), std::string::npos) << values;
  EXPECT_NE(values.find("LastModified = " + std::to_string(modified) + "\n"), std::string::npos) << values;
  EXPECT_NE(values.find("NumClasses = 2\n"), std::string::npos) << values;
  EXPECT_NE(values.find("31404007"
                        "0A514E61"
                        "8B32F277"
                        "48E7944A"),
            std::string::npos)
      << values;
}

// The road of a start that scans, creates and releases, and of the next start, which reads the cache.
TEST_F(FModuleManagerTest, ScanCreateReleaseUnloadAndTheNextProcessReadsTheCache)
{
  CopyBundle("TestGain", m_components, "TestGain");
  Start();
  EXPECT_EQ(m_registry->countClasses("Audio Module Class"), 1);
  EXPECT_EQ(Calls(), kDescribed);
  ASSERT_EQ(m_manager->getModules().size(), 1u);
  auto* module = static_cast<FModule*>(m_manager->getModules()[0]);

  FUnknown* made = m_registry->createByClassID(Gain::kProcessorCid);
  ASSERT_NE(made, nullptr);
  // The registry hands out a wrapper around the object, which knows the module it came from.
  auto* wrapper = dynamic_cast<CmDelegatingUnknown*>(made);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->GetModule(), module);
  EXPECT_TRUE(module->isLoaded());
  // The class is described as Gain, so the search by name ignores case. This second object raises
  // the use count to 2 on the same load.
  FUnknown* raw = m_registry->createClassInstance("Audio Module Class", "GAIN");
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(module->getUseCount(), 2);
  EXPECT_EQ(m_registry->releaseInstance(raw), 1);
  made->release();
  EXPECT_EQ(module->getUseCount(), 0);
  EXPECT_EQ(m_queue.posted, (std::vector<FModuleBase*>{module})) << "the last use posts \"Unload\"";
  EXPECT_TRUE(module->isLoaded());
  m_queue.Deliver();
  EXPECT_FALSE(module->isLoaded());
  Finish();
  // Two objects, yet a single load: one entry, one factory call and one exit.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"TestGain bundleEntry", "TestGain GetPluginFactory",
                                               "TestGain bundleExit"}));

  // The log was emptied just above, so any call found after the run would come from the child. The
  // name has to match the test below exactly.
  TTestChildRun const child = RunChild("FModuleManagerTest.DISABLED_ChildTakesTheDescriptionFromTheCache");
  EXPECT_TRUE(child.passed) << child.verdict.toStdString();
  EXPECT_TRUE(Calls().empty()) << "no code of the module ran in the second process";
}

// Runs only in the process the test above starts.
TEST_F(FModuleManagerTest, DISABLED_ChildTakesTheDescriptionFromTheCache)
{
  // No bundle is copied here: the folder comes from the parent, with the cache it wrote. Google
  // Test skips names that begin with DISABLED_ in an ordinary run.
  Start();
  EXPECT_EQ(m_registry->countClasses("Audio Module Class"), 1);
  ASSERT_EQ(m_manager->getModules().size(), 1u);
  EXPECT_FALSE(m_manager->getModules()[0]->isLoaded());
  FComponentDescription* processor = m_registry->findByClassID(Gain::kProcessorCid);
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(Narrow(processor->getName()), "Gain");
  EXPECT_EQ(Narrow(processor->getVendor()), "Tolvarine");
  EXPECT_EQ(Narrow(processor->getSubCategories()), "Fx|Tools");
}

TEST_F(FModuleManagerTest, AChangedBundleIsDescribedAgain)
{
  struct Case
  {
    // The cases build on one another: each starts from the cache that the one before left behind.
    char const* change;
    bool touch;
    char const* version;
  } const cases[] = {{"unchanged", false, "1.0"}, {"touched", true, "1.0"}, {"new version", false, "1.1"}};
  fs::path const bundle = CopyBundle("TestGain", m_components, "TestGain");
  WriteFile(bundle / "Contents/BundleVersion", "1.0\n");
  Start();
  EXPECT_EQ(m_manager->scanOnce(), 1);
  EXPECT_EQ(Calls(), kDescribed);
  for (Case const& c : cases)
  {
    if (c.touch)
    {
      // The new time lies in the past, so the scan has to look for a different time, not only for
      // a later one.
      ASSERT_EQ(std::system(("touch -d '2001-02-03 04:05:06' '" + bundle.string() + "'").c_str()), 0);
    }
    // Rewriting this file does not change the time of the bundle folder itself, so the unchanged
    // case must stay with the cache.
    WriteFile(bundle / "Contents/BundleVersion", std::string(c.version) + "\n");
    Start();
    // A cache used as it was is not written again.
    auto const old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // Set back by two days so that a rewrite shows in the file's time.
    fs::last_write_time(m_cache, old);
    EXPECT_EQ(m_manager->scanOnce(), 1) << c.change;
    EXPECT_EQ(m_registry->findByClassID(Gain::kProcessorCid) != nullptr, true) << c.change;
    bool const loaded = c.touch || std::strcmp(c.version, "1.0") != 0;
    EXPECT_EQ(Calls(), loaded ? kDescribed : std::vector<std::string>{}) << c.change;
    EXPECT_EQ(fs::last_write_time(m_cache) != old, loaded) << c.change;
  }
  // The group now holds the new version and time: the next start reads it.
  Start();
  EXPECT_EQ(m_manager->scanOnce(), 1);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(FModuleManagerTest, OnlyA64BitX86ExecutableIsLoadable)
{
  struct Case
  {
    char const* what;
    // Class, byte order and machine must all fit, and the length too: the header cut to 20 bytes
    // still holds these three fields and is refused.
    std::string bytes;
    bool loadable;
  } const cases[] = {
      {"x86-64", ElfHeader(ELFCLASS64, ELFDATA2LSB, EM_X86_64), true},
      {"32-bit i386", ElfHeader(ELFCLASS32, ELFDATA2LSB, EM_386), false},
      {"32-bit class with the x86-64 machine", ElfHeader(ELFCLASS32, ELFDATA2LSB, EM_X86_64), false},
      {"64-bit ARM", ElfHeader(ELFCLASS64, ELFDATA2LSB, EM_AARCH64), false},
      {"64-bit PowerPC", ElfHeader(ELFCLASS64, ELFDATA2MSB, EM_PPC64), false},
      {"bad byte order", ElfHeader(ELFCLASS64, 7, EM_X86_64), false},
      {"not ELF", std::string(64, 'x'), false},
      {"cut short", ElfHeader(ELFCLASS64, ELFDATA2LSB, EM_X86_64).substr(0, 20), false},
      {"empty", std::string(), false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(FModuleManager::IsLoadableElfHeader(reinterpret_cast<unsigned char const*>(c.bytes.data()),
                                                  c.bytes.size()),
              c.loadable)
        << c.what;

  // A bundle that holds only a 32-bit executable is never accepted nor loaded.
  WriteFile(m_components / "Old32.bundle/Contents/x86_64-linux/Old32.so",
            ElfHeader(ELFCLASS32, ELFDATA2LSB, EM_386));
  // Nor one without an executable, nor one whose executable is a pipe (which must not block the scan).
  fs::create_directories(m_components / "Empty.bundle/Contents");
  fs::create_directories(m_components / "Pipe.bundle/Contents/x86_64-linux");
  ASSERT_EQ(mkfifo((m_components / "Pipe.bundle/Contents/x86_64-linux/Pipe.so").c_str(), 0600), 0);
  Start();
  EXPECT_EQ(m_manager->scanOnce(), 0);
  EXPECT_TRUE(m_manager->getModules().empty());
  EXPECT_FALSE(fs::exists(m_cache)) << "no module, no cache written";
  // The counter-check with a real executable, kept outside Components so that it takes no part in
  // the scan.
  FModule real(Wide(CopyBundle("TestGain", m_folder / "elsewhere", "TestGain").string()));
  EXPECT_TRUE(m_manager->isLoadable(&real));
  FModule old(Wide((m_components / "Old32.bundle").string()));
  EXPECT_FALSE(m_manager->isLoadable(&old));
  EXPECT_FALSE(m_manager->isLoadable(nullptr));
}

TEST_F(FModuleManagerTest, ALinkInComponentsIsTakenThroughItsTarget)
{
  fs::path const target = CopyBundle("TestGain", m_folder / "elsewhere", "TestGain");
  fs::create_directories(m_components);
  fs::create_directory_symlink(target, m_components / "Linked.bundle");
  // A dangling link is no module.
  fs::create_directory_symlink(m_folder / "gone.bundle", m_components / "Gone.bundle");
  Start();
  EXPECT_EQ(m_manager->scanOnce(), 1);
  ASSERT_EQ(m_manager->getModules().size(), 1u);
  // The module goes by the path of the real bundle, not by that of the link.
  EXPECT_EQ(Narrow(m_manager->getModules()[0]->getPath()), target.string());
  EXPECT_EQ(Calls(), kDescribed);
  EXPECT_NE(m_registry->findByClassID(Gain::kProcessorCid), nullptr);
}

TEST_F(FModuleManagerTest, AModuleThatAddedNoClassIsSkippedLater)
{
  CopyBundle("EntryReturnsFalse", m_components, "EntryReturnsFalse");
  CopyBundle("MissingSymbols", m_components, "MissingSymbols");
  Start();
  EXPECT_EQ(m_manager->scanOnce(), 0);
  // A false from the entry ends the attempt: no factory is asked for and no exit is called. The
  // bundle without the symbols logs nothing at all.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"EntryReturnsFalse bundleEntry"}));
  EXPECT_TRUE(
      FComponentModuleManager::IsFailedModule(Wide((m_components / "EntryReturnsFalse.bundle").string())));
  EXPECT_TRUE(
      FComponentModuleManager::IsFailedModule(Wide((m_components / "MissingSymbols.bundle").string())));
  EXPECT_FALSE(fs::exists(m_cache));

  // The next scan of this process does not try them again.
  Start();
  // The failed paths are kept for the whole process, not in the manager: this one is new and still
  // skips them.
  EXPECT_EQ(m_manager->scanOnce(), 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(FModuleManagerTest, ADamagedCacheGivesModulesDescribedFromTheirFactories)
{
  CopyBundle("TestGain", m_components, "TestGain");
  Start();
  EXPECT_EQ(m_manager->scanOnce(), 1);
  Calls();
  Finish();
  std::string const good = ReadFile(m_cache);
  ASSERT_FALSE(good.empty());
  std::string lied = good;
  // Another class ID text in place of the processor's: not a valid one.
  std::string const id = "314040070A514E618B32F27748E7944A";
  ASSERT_NE(lied.find(id), std::string::npos);
  // The XML stays well-formed here, so the damage shows only when the class entry is restored, not
  // while parsing.
  lied.replace(lied.find(id), id.size(), "not a class ID");
  std::string const damaged[] = {"<?xml version=\"1.0\"?><ModuleManager><Entries>", "garbage", lied};
  for (std::string const& text : damaged)
  {
    WriteFile(m_cache, text);
    Start();
    EXPECT_EQ(m_manager->scanOnce(), 1);
    EXPECT_EQ(Calls(), kDescribed) << text.substr(0, 60);
    FComponentDescription* processor = m_registry->findByClassID(Gain::kProcessorCid);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(Narrow(processor->getName()), "Gain");
    Finish();
    EXPECT_NE(ReadFile(m_cache).find(id), std::string::npos) << "written anew";
  }
}

TEST_F(FModuleManagerTest, AMissingFolderGivesNoModules)
{
  Start();
  // An absent folder gives the same 0 as an empty one and does not stop the scan that follows.
  EXPECT_EQ(m_manager->scanFolder(Wide((m_folder / "none").string())), 0);
  EXPECT_EQ(m_manager->scanOnce(), 0);
  EXPECT_TRUE(fs::is_directory(m_components)) << "made when missing";
  // The scan unloads modules at once; afterwards deferred unloading must be on again.
  EXPECT_TRUE(FModuleBase::IsDeferredUnloading());
  EXPECT_TRUE(m_manager->getCurrentFolder().isEmpty());
  // The plain manager makes no modules and has nothing to cache: creating gives null and restoring
  // false, while storing still answers true.
  FModuleManager base(String(u"Components"));
  EXPECT_EQ(base.createModule(Wide("/x.bundle")), nullptr);
  EXPECT_FALSE(base.restoreFromCache(nullptr, nullptr));
  EXPECT_TRUE(base.storeToCache(nullptr, nullptr));
  FFileType const& type = base.getModuleFileType();
  EXPECT_EQ(Narrow(type.displayName), "Module");
  EXPECT_EQ(Narrow(type.dosType), "bundle");
  EXPECT_EQ(Narrow(type.contentType), "com.apple.bundle");
}
} // namespace
} // namespace Tolvarine

// The VST3 test modules: one source, one behaviour per build (VARNELO_TEST_MODULE_KIND). Each exports
// the Linux entry points "ModuleEntry", "ModuleExit" and "GetPluginFactory" unless its kind is the
// missing of one of them.
#include "platform/tolvarine/IPluginFactory.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"
#include "tests/plugins/TestPluginLog.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#define KIND_GAIN 1
#define KIND_MULTI 2
#define KIND_CRASH_IN_ENTRY 3
#define KIND_HANG_IN_ENTRY 4
#define KIND_EXIT_IN_ENTRY 5
#define KIND_NULL_FACTORY 6
#define KIND_MISSING_SYMBOLS 7
#define KIND_ENTRY_RETURNS_FALSE 8

#ifndef VARNELO_TEST_MODULE_KIND
#error "VARNELO_TEST_MODULE_KIND names the module's behaviour"
#endif
#ifndef VARNELO_TEST_MODULE_NAME
#error "VARNELO_TEST_MODULE_NAME names the module in its log"
#endif

using namespace Tolvarine;

namespace
{
#if VARNELO_TEST_MODULE_KIND == KIND_MULTI
FUnknown* CreateNothing(void*)
{
  return nullptr;
}

PClassInfo2 ClassInfo(uint32 n, char const* name, char const* subCategories)
{
  PClassInfo2 info;
  std::memset(&info, 0, sizeof(info));
  MakeFuid(0x54455354, 0x4D554C54, 0x49000000, n).toTUID(info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  std::strncpy(info.category, "Audio Module Class", sizeof(info.category));
  std::strncpy(info.name, name, sizeof(info.name));
  std::strncpy(info.subCategories, subCategories, sizeof(info.subCategories));
  return info;
}

IPluginFactory* MakeMultiFactory()
{
  PFactoryInfo factoryInfo;
  std::memset(&factoryInfo, 0, sizeof(factoryInfo));
  std::strncpy(factoryInfo.vendor, "Test Vendor", sizeof(factoryInfo.vendor));
  auto* factory = new CPluginFactory(factoryInfo);
  PClassInfo2 const a = ClassInfo(1, "Effect A", "Fx|Dynamics");
  PClassInfo2 const b = ClassInfo(2, "Instrument B", "Instrument|Synth");
  PClassInfo2 const c = ClassInfo(3, "Effect C", "Fx");
  PClassInfo2 const d = ClassInfo(4, "Effect D", "Fx|Delay");
  factory->appendClass(&a, &CreateNothing, nullptr);
  factory->appendClass(&b, &CreateNothing, nullptr);
  factory->appendClass(&c, &CreateNothing, nullptr);
  factory->appendClass(&d, &CreateNothing, nullptr);
  return factory;
}
#endif
} // namespace

#if VARNELO_TEST_MODULE_KIND != KIND_MISSING_SYMBOLS
TEST_PLUGIN_EXPORT bool ModuleEntry(void*)
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "ModuleEntry");
#if VARNELO_TEST_MODULE_KIND == KIND_CRASH_IN_ENTRY
  std::raise(SIGSEGV);
#elif VARNELO_TEST_MODULE_KIND == KIND_EXIT_IN_ENTRY
  std::exit(3);
#elif VARNELO_TEST_MODULE_KIND == KIND_HANG_IN_ENTRY
  // Hangs until the file VARNELO_TEST_PLUGIN_RELEASE names exists (forever without it), so a test
  // can end the hang it caused.
  char const* release = std::getenv("VARNELO_TEST_PLUGIN_RELEASE");
  while (!release || access(release, F_OK) != 0)
    usleep(5000);
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "ModuleEntryReleased");
#elif VARNELO_TEST_MODULE_KIND == KIND_ENTRY_RETURNS_FALSE
  return false;
#endif
  return true;
}

TEST_PLUGIN_EXPORT bool ModuleExit()
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "ModuleExit");
  return true;
}

TEST_PLUGIN_EXPORT IPluginFactory* GetPluginFactory()
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "GetPluginFactory");
#if VARNELO_TEST_MODULE_KIND == KIND_NULL_FACTORY
  return nullptr;
#elif VARNELO_TEST_MODULE_KIND == KIND_MULTI
  return MakeMultiFactory();
#else
  return GetInternalPluginFactory();
#endif
}
#else
// A library without any entry point: no module of either kind.
TEST_PLUGIN_EXPORT int NotAnEntry()
{
  return 0;
}
#endif

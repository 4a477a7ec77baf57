// Feeds outside bytes to two readers. First as a "Module Cache" file: written to a temporary file,
// loaded into a plug-in defaults pool (FPlugDefaults::LoadFromFile) and every group of it given to the
// component registry's restoreFromCache for a module that does not exist; whatever the file holds,
// nothing crashes, leaks or loads the module.
// Second as 16-bit text to the bound values' FromString: an integer value (clamping and wrapping
// ranges, several starting values) and a two-state value; the integer stays within its range and the
// two-state value reads 0 or 1. No target here loads code: the registry accepts no category, so a
// factory is never asked for, and the module's bundle is missing. CI budget: 20000 runs
#include "fuzz/ScratchFolder.h"
#include "source/framework/bindings/BindingValue.h"
#include "source/framework/components/FComponentModuleManager.h"
#include "source/framework/modules/FModule.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

std::string const& CacheFile()
{
  static std::string const file = []
  { return MakeScratchFolder("varnelo-module-cache-fuzz") + "/Module Cache.xml"; }();
  return file;
}

void FuzzModuleCache(uint8_t const* data, size_t size)
{
  std::string const& file = CacheFile();
  FILE* out = std::fopen(file.c_str(), "wb");
  Check(out != nullptr);
  Check(std::fwrite(data, 1, size, out) == size);
  std::fclose(out);
  String path(file.c_str());
  path.toWideString(kCP_Utf8);
  auto* pool = new FPlugDefaults;
  pool->LoadFromFile(path.text16(), "ModuleManager");
  std::vector<std::string> names;
  for (auto const& entry : pool->groups().items())
    names.emplace_back(entry.second->GetGroupName());
  FComponentRegistry registry(u"Components");
  FComponentModuleManager manager(&registry, String(u"Components"));
  for (std::string const& name : names)
  {
    FDefaults* group = pool->GetDefaults(name.c_str(), FModuleManager::kCacheVersion, false);
    auto* module = new FModule(String(u"/nonexistent/varnelo-fuzz/Fuzz.bundle"));
    manager.restoreFromCache(group, module);
    Check(!module->isLoaded());
    registry.terminate();
    module->release();
  }
  pool->release();
  std::remove(file.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  FuzzModuleCache(data, size);
  std::vector<char16> text(size / 2 + 1, 0);
  for (size_t i = 0; i + 1 < size; i += 2)
    text[i / 2] = static_cast<char16>(data[i] | (data[i + 1] << 8));

  struct Range
  {
    int32 minimum;
    int32 maximum;
    bool wrap;
    int32 start;
  } const ranges[] = {{0, 100, false, 8},
                      {0, 10, true, 10},
                      {-5, 5, true, -5},
                      {0, 1, false, 0},
                      {-2147483647, 2147483647, true, 0}};
  for (Range const& r : ranges)
  {
    auto* value = new Binding::IntValue;
    value->SetMin(r.minimum);
    value->SetMax(r.maximum);
    value->SetWrapping(r.wrap);
    value->StoreValue(r.start);
    value->FromString(text.data());
    Check(value->GetValue() >= r.minimum && value->GetValue() <= r.maximum);
    char16 shown[128];
    value->GetString128(shown);
    Check(shown[127] == 0 || shown[0] != 0);
    value->release();
  }
  auto* two = new Binding::Value;
  two->FromString(text.data());
  Check(two->GetValue() == 0 || two->GetValue() == 1);
  two->FromStringTargetOption(text.data(), false);
  two->release();
  return 0;
}

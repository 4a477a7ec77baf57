// Feeds outside bytes to the config text reader from memory, then writes the tree back and checks
// that every item took exactly one line, that the written text reads back without refusal, that a
// copy equals the tree, and that a text holding line breaks cannot add lines. The first byte chooses
// the mode.
#include "core/files/TConfig.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"
#include "core/text/TextSplitting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Lines the writer must produce for a group: its name, "{", its items, "}".
long ExpectedLines(TConfigKey const& group)
{
  long n = 3;
  for (TConfigKey const* child : *group.GetChildren())
  {
    if (!child->IsGroup())
      ++n;
    else if (child->GetNumChildren() > 0)
      n += ExpectedLines(*child);
  }
  return n;
}

std::string Written(TConfig& config)
{
  int length = 0;
  char* block = config.GetAsBlock(&length);
  std::string text(block, static_cast<size_t>(length));
  std::free(block);
  return text;
}

void CheckLines(TConfig& config)
{
  std::string const text = Written(config);
  long lines = 0;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == '\r')
    {
      if (i + 1 >= text.size() || text[i + 1] != '\n')
        std::abort();
      ++lines;
      ++i;
    }
    else if (text[i] == '\n' || text[i] == 0)
    {
      std::abort();
    }
  }
  if (lines != ExpectedLines(config.GetRoot()))
    std::abort();
}

// Reads the first keys of each group through every typed getter (lookups scan the group, so a
// few per group keep a run short).
void ReadValues(TConfig& config, TConfigKey& group, int depth)
{
  TConfigKey* saved = config.GetCurrentKey();
  config.MoveTo(&group);
  int visited = 0;
  for (TConfigKey* key = config.GetFirstKey(); key && visited < 16; key = TFlexList<TConfigKey>::GetNext(key))
  {
    ++visited;
    char const* name = key->GetName().c_str();
    if (key->IsGroup())
    {
      if (depth < TConfig::kMaxDepth)
        ReadValues(config, *key, depth + 1);
      continue;
    }
    (void)config.GetValue(1, name);
    (void)config.GetValue(2LL, name);
    (void)config.GetValue(0.5f, name);
    (void)config.GetValue(0.25, name);
    (void)config.GetValue(QString(), name, name, 0);
    TVector<int> numbers;
    (void)config.GetValue(numbers, name);
    unsigned char small[5];
    int stored = 0;
    int got = config.GetBinary(small, nullptr, static_cast<int>(sizeof small), name, 0, &stored);
    if (got < 0 || got > static_cast<int>(sizeof small))
      std::abort();
    (void)config.GetBinarySize(name);
  }
  config.MoveTo(saved);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // Larger inputs add nothing but time.
  if (size < 1 || size > (1u << 16))
    return 0;
  // The modes files are read in. The sorted modes insert each key by a walk over its group, which
  // suits the small trees built by code that use them.
  auto mode = static_cast<TConfig::EMode>(data[0] & (TConfig::ERepeatGroups | TConfig::ELocalNames));
  char const* text = reinterpret_cast<char const*>(data + 1);
  int const length = static_cast<int>(size - 1);

  TConfig config("Root", mode);
  if (!config.BuildFromTextBlock(text, length))
    return 0;
  CheckLines(config);
  ReadValues(config, config.GetRoot(), 1);

  // What was written reads back, and the copy of a tree equals it.
  std::string const once = Written(config);
  TConfig again("Root", mode);
  if (!again.BuildFromTextBlock(once.data(), static_cast<int>(once.size())))
    std::abort();
  TConfig copy(config);
  if (!(copy == config))
    std::abort();

  // The input itself as a name and as a value: line breaks in it must not add lines.
  std::string const raw(text, static_cast<size_t>(length));
  config.MoveDown("injected");
  config.SetValue(raw.c_str(), "value");
  config.SetValue(1, raw.c_str());
  config.MoveDown(raw.c_str());
  config.SetValue(raw.c_str(), raw.c_str());
  CheckLines(config);

  TFlexList<LString<char>> paths(EAutoDeleteItems);
  config.GetAsPathList(paths);
  TConfig rebuilt("Root", mode);
  rebuilt.BuildFromPathList(paths);
  return 0;
}

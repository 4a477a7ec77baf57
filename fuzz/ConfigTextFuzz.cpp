// Feeds outside bytes to the config text reader, and outside names and texts to the setters, then
// writes the tree and checks that every item took exactly one line and that the written text reads
// back, in the same mode, into an equal tree that is written the same way again.
// The first byte chooses: bit 0x01 repeated groups, 0x20 sorted keys, 0x40 groups first, 0x80 local
// names (with 0x08: the local code page is Latin-1, else UTF-8); 0x10 takes the rest as operations
// on a tree (one a line: its first byte the call, the rest the name) instead of config text.
// CI budget: 4000 runs
#include "core/files/TConfig.h"
#include "core/runtime/TException.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <QTextCodec>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The written text reads back into an equal tree, written the same way. Empty groups are never
// written, so they go first.
void CheckReadsBack(TConfig& config)
{
  config.MoveTo(nullptr);
  config.DeleteEmptyGroups();
  CheckLines(config);
  std::string const once = Written(config);
  TConfig again("Other", config.GetMode());
  if (!again.BuildFromTextBlock(once.data(), static_cast<int>(once.size())))
    std::abort();
  if (!(again == config))
    std::abort();
  if (Written(again) != once)
    std::abort();
  TConfig copy(config);
  if (!(copy == config))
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

void MoveDown(TConfig& config, char const* name, bool allowPath)
{
  try
  {
    config.MoveDown(name, 0, allowPath);
  }
  catch (TException const&)
  {
    // A name no group line can hold, or too deep: refused, the tree unchanged.
  }
}

// Operations a program may run, with outside names and texts.
void RunOperations(TConfig& config, std::string const& script)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= script.size() && lines.size() < 4096)
  {
    size_t end = script.find('\n', start);
    if (end == std::string::npos)
      end = script.size();
    lines.push_back(script.substr(start, end - start));
    start = end + 1;
  }
  std::string previous;
  for (std::string const& line : lines)
  {
    if (line.empty())
      continue;
    std::string const arg = line.substr(1);
    char const* name = arg.c_str();
    switch (static_cast<unsigned char>(line[0]) % 10)
    {
    case 0:
      MoveDown(config, name, false);
      break;
    case 1:
      MoveDown(config, name, true);
      break;
    case 2:
      if (config.GetCurrentKey()->GetParent())
        config.MoveUp();
      break;
    case 3:
      config.SetValue(previous.c_str(), name);
      break;
    case 4:
      config.SetValue(static_cast<int>(arg.size()), name);
      break;
    case 5:
      config.CreateKey(TString<char>(name));
      break;
    case 6:
      config.DeleteChildKey(name);
      break;
    case 7:
      config.SetBinary(previous.data(), static_cast<int>(previous.size()), name);
      break;
    case 8:
      config.SetValue(QString::fromUtf8(previous.data(), static_cast<int>(previous.size())), name);
      break;
    default:
      config.MoveTo(nullptr);
      break;
    }
    previous = arg;
  }
}

void Quiet(QtMsgType, QMessageLogContext const&, QString const&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // Larger inputs add nothing but time.
  if (size < 1 || size > (1u << 16))
    return 0;
  uint8_t const options = data[0];
  int mode = options & (TConfig::ERepeatGroups | TConfig::ELocalNames);
  if (options & 0x20)
    mode |= TConfig::ESortKeys;
  if (options & 0x40)
    mode |= TConfig::ESortGroupsFirst;
  // The sorted modes insert each key by a walk over its group, which suits the small trees built by
  // code that uses them.
  if ((mode & (TConfig::ESortKeys | TConfig::ESortGroupsFirst)) && size > 4096)
    return 0;
  static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
  static QTextCodec* const latin1 = QTextCodec::codecForName("ISO-8859-1");
  QTextCodec::setCodecForLocale((mode & TConfig::ELocalNames) && (options & 0x08) ? latin1 : utf8);

  char const* text = reinterpret_cast<char const*>(data + 1);
  int const length = static_cast<int>(size - 1);
  std::string const raw(text, static_cast<size_t>(length));
  TConfig config("Root", static_cast<TConfig::EMode>(mode));

  if (options & 0x10)
  {
    RunOperations(config, raw);
    CheckReadsBack(config);
    return 0;
  }

  if (!config.BuildFromTextBlock(text, length))
    return 0;
  CheckLines(config);
  ReadValues(config, config.GetRoot(), 1);
  CheckReadsBack(config);

  // The input itself as a name and as a value: line breaks in it must not add lines, and what
  // the setters keep reads back too.
  MoveDown(config, "injected", false);
  config.SetValue(raw.c_str(), "value");
  config.SetValue(1, raw.c_str());
  config.CreateKey(TString<char>(raw.c_str()));
  MoveDown(config, raw.c_str(), false);
  config.SetValue(raw.c_str(), raw.c_str());
  CheckReadsBack(config);

  TFlexList<LString<char>> paths(EAutoDeleteItems);
  config.GetAsPathList(paths);
  TConfig rebuilt("Root", static_cast<TConfig::EMode>(mode));
  rebuilt.BuildFromPathList(paths);
  CheckReadsBack(rebuilt);
  return 0;
}

#include "core/files/TConfig.h"

#include "core/files/CStringRoutines.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "core/runtime/TVector.h"
#include "core/runtime/TextEncodings.h"
#include "core/text/TextSplitting.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <unordered_map>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "float and double values are stored little-endian");

namespace
{
enum EKeyKind
{
  EAnyKey = 0,
  EValueKey = 1,
  EGroupKey = 2
};

// Stored numbers use "." whatever locale the process runs in.
locale_t CLocale()
{
  static locale_t const c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

double ParseDouble(char const* text)
{
  locale_t const c = CLocale();
  return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

float ParseFloat(char const* text)
{
  locale_t const c = CLocale();
  return c ? strtof_l(text, nullptr, c) : std::strtof(text, nullptr);
}

// The text a default turns into before a float or double getter parses it: two decimals.
TString<char> FixedTwoDecimals(double value)
{
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 2);
  if (result.ec != std::errc())
    return TString<char>("0");
  *result.ptr = 0;
  return TString<char>(buffer);
}

template<class T> TString<char> EncodedNumber(char tag, T value)
{
  unsigned char encoded[16];
  int n =
      AsciiEncode(reinterpret_cast<unsigned char const*>(&value), encoded, static_cast<int>(sizeof value));
  TString<char> text(tag, count_t(1));
  text.Append(reinterpret_cast<char const*>(encoded), static_cast<unsigned>(n));
  return text;
}

// The bytes of an encoded number; a part that decodes to fewer bytes leaves the rest zero, and
// one that holds more is cut to the value's size.
template<class T> T DecodedNumber(TString<char> const& text)
{
  unsigned char bytes[sizeof(T)] = {};
  AsciiDecode(reinterpret_cast<unsigned char const*>(text.c_str() + 1), bytes, text.GetLength() - 1,
              static_cast<int>(sizeof(T)));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// A double cut toward zero into an int; out-of-range values stop at the ends and a NaN gives 0.
int TruncatedInt(double v)
{
  if (std::isnan(v))
    return 0;
  if (v >= 2147483647.0)
    return INT_MAX;
  if (v <= -2147483648.0)
    return INT_MIN;
  return static_cast<int>(v);
}

template<class T> T Clamped(T v, T minimum, T maximum)
{
  if constexpr (std::is_floating_point<T>::value)
  {
    if (std::isnan(v))
      return v;
  }
  if (v < minimum)
    return minimum;
  if (v > maximum)
    return maximum;
  return v;
}

// The integral getters: an absent value gives the default itself, which is what its decimal text
// would read back as.
template<class T> T IntegralOf(TString<char> const* text, T defaultValue)
{
  if (!text)
    return defaultValue;
  // Plain char reads as signed text whatever the platform's char is.
  if constexpr (std::is_unsigned<T>::value && !std::is_same<T, char>::value)
    return static_cast<T>(std::strtoul(text->c_str(), nullptr, 10));
  else
    return static_cast<T>(std::strtol(text->c_str(), nullptr, 10));
}

QString QStringFromBytes(TString<char> const& text)
{
  if (IsUtf8(text.c_str()))
    return QString::fromUtf8(text.c_str(), text.GetLength());
  return QString::fromLatin1(text.c_str(), text.GetLength());
}

TString<char16_t> WideFromBytes(TString<char> const& text)
{
  // The string's own conversion takes valid UTF-8 as UTF-8 and widens any other text byte by byte.
  return TString<char16_t>(text.c_str());
}

TString<char> Utf8Of(QString const& text)
{
  return TString<char>(text.toUtf8());
}

// --- What one line can hold ------------------------------------------------------------------

// The reader trims every line of spaces and tabs, cuts lines at CR and LF, takes a line followed by
// "{" as a group, "}" as the end of one, splits a value line at its first "=" (when it is not the
// first character), and in ELocalNames mode converts group lines and bare names from the local code
// page. The setters refuse (and the writer leaves out) what these rules would read back differently,
// so whatever tree a config holds reads back equal from the text it writes.

bool IsBlank(char c)
{
  return c == ' ' || c == '\t';
}

bool HasLineBreak(char const* s)
{
  return std::strpbrk(s, "\r\n") != nullptr;
}

// The bytes the writer puts on a group line or a bare name line in ELocalNames mode.
TString<char> LocalForm(TString<char> const& utf8)
{
  return TString<char>(
      QString::fromUtf8(utf8.c_str(), static_cast<int>(std::strlen(utf8.c_str()))).toLocal8Bit());
}

bool SurvivesLocalForm(TString<char> const& utf8)
{
  return std::strcmp(LocalToUtf8(LocalForm(utf8), false).c_str(), utf8.c_str()) == 0;
}

// A line the reader gives back unchanged: not empty, no line break, no blank at either end.
bool KeepsAsLine(char const* s)
{
  size_t const n = std::strlen(s);
  return n > 0 && !HasLineBreak(s) && !IsBlank(s[0]) && !IsBlank(s[n - 1]);
}

bool GroupNameFits(TString<char> const& name, bool local)
{
  char const* n = name.c_str();
  // "{" would make the line before it a group; "}" is safe: a line followed by "{" is a group first.
  return KeepsAsLine(n) && std::strcmp(n, "{") != 0 && (!local || SurvivesLocalForm(name));
}

enum class EValueLine
{
  kNone,     // no line reads back as this value
  kBare,     // the name alone
  kWithEqual // name=text, or name= for an empty text
};

// How a value is written. "name=" and "name=text" lines fill the first value of that name, as
// SetValue does, so they suit that first value; later ones of the same name are always bare.
EValueLine ValueLine(TString<char> const& name, TString<char> const& text, bool local)
{
  char const* n = name.c_str();
  char const* t = text.c_str();
  size_t const length = std::strlen(n);
  if (length == 0 || HasLineBreak(n) || IsBlank(n[0]))
    return EValueLine::kNone;
  bool const hasEqual = std::strchr(n, '=') != nullptr;
  if (*t)
  {
    size_t const textLength = std::strlen(t);
    if (hasEqual || HasLineBreak(t) || IsBlank(t[textLength - 1]))
      return EValueLine::kNone;
    return EValueLine::kWithEqual;
  }
  // A bare line holding "=" is a bare name only when the "=" comes first.
  bool const bare = !IsBlank(n[length - 1]) && std::strcmp(n, "{") != 0 && std::strcmp(n, "}") != 0 &&
                    (!hasEqual || n[0] == '=') && (!local || SurvivesLocalForm(name));
  if (bare)
    return EValueLine::kBare;
  return hasEqual ? EValueLine::kNone : EValueLine::kWithEqual;
}

// The text a value keeps: what its line reads back as. A line break becomes a space (the reader
// would cut the line there), blanks at the end go (the reader trims them), a NUL ends the text.
TString<char> StoredText(TString<char> const& text)
{
  char const* p = text.c_str();
  size_t const n = std::strlen(p);
  if (n == static_cast<size_t>(text.GetLength()) && !HasLineBreak(p) && (n == 0 || !IsBlank(p[n - 1])))
    return text;
  std::string s(p, n);
  for (char& c : s)
    if (c == '\r' || c == '\n')
      c = ' ';
  while (!s.empty() && IsBlank(s.back()))
    s.pop_back();
  return TString<char>(s.data(), length_t(static_cast<int>(s.size())));
}

// The root's name as the writer can put it on the first line.
TString<char> WritableRootName(char const* name, bool local)
{
  TString<char> text(name ? name : "");
  if (GroupNameFits(text, local))
    return text;
  std::string s(text.c_str());
  for (char& c : s)
    if (c == '\r' || c == '\n')
      c = ' ';
  size_t first = 0;
  while (first < s.size() && IsBlank(s[first]))
    ++first;
  size_t last = s.size();
  while (last > first && IsBlank(s[last - 1]))
    --last;
  TString<char> const trimmed(s.data() + first, length_t(static_cast<int>(last - first)));
  return GroupNameFits(trimmed, local) ? trimmed : TString<char>("Root");
}

// Groups open above a key, the root counting as one.
int LevelOf(TConfigKey const* key)
{
  int level = 0;
  for (; key; key = key->GetParent())
    ++level;
  return level;
}

// --- Writer ---------------------------------------------------------------------------------

class TWriter
{
public:
  explicit TWriter(bool local) : m_local(local) { m_out.reserve(20480); }

  void Group(TConfigKey const& group, TString<char> const& name, int depth)
  {
    Line(depth);
    Name(name);
    End();
    Line(depth);
    m_out.push_back('{');
    End();
    if (TFlexList<TConfigKey> const* children = group.GetChildren())
    {
      for (TConfigKey const* child : *children)
      {
        if (child->IsGroup())
        {
          // The setters never make a group these tests refuse; one put in through the child list
          // itself is left out rather than written in a form that reads as something else.
          if (child->GetNumChildren() > 0 && depth + 2 <= TConfig::kMaxDepth &&
              GroupNameFits(child->GetName(), m_local))
            Group(*child, child->GetName(), depth + 1);
          continue;
        }
        EValueLine const form = ValueLine(child->GetName(), child->GetText(), m_local);
        if (form == EValueLine::kNone)
          continue;
        Line(depth + 1);
        if (form == EValueLine::kBare)
        {
          Name(child->GetName());
        }
        else
        {
          m_out.append(child->GetName().c_str());
          m_out.push_back('=');
          m_out.append(child->GetText().c_str());
        }
        End();
      }
    }
    Line(depth);
    m_out.push_back('}');
    End();
  }

  std::string& Text() { return m_out; }

private:
  void Line(int depth) { m_out.append(static_cast<size_t>(depth), '\t'); }
  void End() { m_out.append("\r\n", 2); }
  // Group lines and bare names: the reader converts these from the local code page in that mode.
  void Name(TString<char> const& name) { m_out.append(m_local ? LocalForm(name).c_str() : name.c_str()); }

  bool m_local;
  std::string m_out;
};

std::string WriteTree(TConfigKey const& root, bool local)
{
  TWriter writer(local);
  writer.Group(root, WritableRootName(root.GetName().c_str(), local), 0);
  return std::move(writer.Text());
}

bool IsWithin(TConfigKey const* key, TConfigKey const* ancestor)
{
  for (; key; key = key->GetParent())
    if (key == ancestor)
      return true;
  return false;
}

bool NameIs(TConfigKey const& key, void const* name)
{
  return std::strcmp(key.GetName().c_str(), static_cast<char const*>(name)) == 0;
}
} // namespace

// --- Reader ---------------------------------------------------------------------------------

// Cuts the input into trimmed, non-empty lines: CR LF, CR and LF end a line, NUL ends the input.
struct TConfig::TReader
{
  TReader(char const* text, int length) : p(text), end(text + (length > 0 ? length : 0)) {}

  bool Next(TString<char>& line)
  {
    while (p < end)
    {
      char const* start = p;
      while (p < end && *p != '\r' && *p != '\n' && *p != 0)
        ++p;
      char const* stop = p;
      if (p < end)
      {
        if (*p == 0)
          end = p;
        else if (*p++ == '\r' && p < end && *p == '\n')
          ++p;
      }
      while (start < stop && (*start == ' ' || *start == '\t'))
        ++start;
      while (stop > start && (stop[-1] == ' ' || stop[-1] == '\t'))
        --stop;
      if (stop > start)
      {
        line = TString<char>(start, length_t(static_cast<int>(stop - start)));
        return true;
      }
    }
    return false;
  }

  char const* p;
  char const* end;
};

namespace
{
// The keys a reading has added, by group, kind and name: the first of each, as the lookups of
// SetValue and MoveDown find them in list order while keys are appended. Reading a file then costs
// time in proportion to its size, however many keys one group holds.
class TReadIndex
{
public:
  TConfigKey* Find(TConfigKey const* group, bool isGroup, TString<char> const& name) const
  {
    auto it =
        m_keys.find(TEntry{group, isGroup, std::string(name.c_str(), static_cast<size_t>(name.GetLength()))});
    return it == m_keys.end() ? nullptr : it->second;
  }
  // An earlier key of the same name stays the one found.
  void Add(TConfigKey* key)
  {
    TString<char> const& name = key->GetName();
    m_keys.emplace(TEntry{key->GetParent(), key->IsGroup(),
                          std::string(name.c_str(), static_cast<size_t>(name.GetLength()))},
                   key);
  }

private:
  struct TEntry
  {
    TConfigKey const* group;
    bool isGroup;
    std::string name;
    bool operator==(TEntry const& other) const
    {
      return group == other.group && isGroup == other.isGroup && name == other.name;
    }
  };
  struct THash
  {
    size_t operator()(TEntry const& e) const
    {
      return std::hash<std::string>()(e.name) ^ (std::hash<void const*>()(e.group) * 31u) ^
             (e.isGroup ? 1u : 0u);
    }
  };
  std::unordered_map<TEntry, TConfigKey*, THash> m_keys;

public:
  // Sized for a key per line: a text of thousands of keys rehashed the index a dozen times.
  void Reserve(char const* text, int length)
  {
    m_keys.reserve(static_cast<size_t>(std::count(text, text + std::max(length, 0), '\n')) + 1);
  }
};
} // namespace

bool TConfig::Parse(char const* text, int length)
{
  // Called on an empty tree: every key below the root comes from this text.
  TString<char> const rootName = m_root.m_name;
  m_current = &m_root;
  bool const local = (m_mode & ELocalNames) != 0;
  // Sorted insertion may put a later key of a name before an earlier one: those modes look up.
  bool const indexed = !(m_mode & (ESortKeys | ESortGroupsFirst));
  TReadIndex index;
  if (indexed && text)
    index.Reserve(text, length);
  TReader reader(text, length);
  // Groups open: 0 outside any, 1 inside the root.
  int depth = 0;
  TString<char> line;
  TString<char> next;
  bool have = reader.Next(line);
  bool rejected = false;
  while (have)
  {
    // A "{" that follows no group line opens nothing: older writers put such lines down for keys
    // named "{", and taken as a name it would turn the line before it into a group when written.
    if (std::strcmp(line.c_str(), "{") == 0)
    {
      have = reader.Next(line);
      continue;
    }
    bool const haveNext = reader.Next(next);
    if (haveNext && std::strcmp(next.c_str(), "{") == 0)
    {
      TString<char> name = local ? LocalToUtf8(line, false) : line;
      if (depth == 0)
      {
        m_root.m_name = name;
        m_current = &m_root;
      }
      else if (depth >= kMaxDepth)
      {
        rejected = true;
        break;
      }
      else if (!indexed)
      {
        try
        {
          MoveDown(name.c_str(), 0, false);
        }
        catch (TException const&)
        {
          // A name the local code page cannot give back: refused like a too deep nesting.
          rejected = true;
          break;
        }
      }
      else if (TConfigKey* existing = (m_mode & ERepeatGroups) ? nullptr : index.Find(m_current, true, name))
      {
        m_current = existing;
      }
      else
      {
        auto* group = new TConfigKey(*this, name, m_current, true);
        AddChild(group);
        index.Add(group);
        m_current = group;
      }
      ++depth;
      have = reader.Next(line);
      continue;
    }
    if (std::strcmp(line.c_str(), "}") == 0)
    {
      if (depth == 0)
        break;
      --depth;
      if (depth > 0 && m_current->m_parent)
        m_current = m_current->m_parent;
      else
        m_current = &m_root;
    }
    else
    {
      int const equal = line.FindFirst('=');
      if (equal > 0)
      {
        TString<char> const name(line, offset_t(0), length_t(equal));
        TString<char> const value(line, offset_t(equal + 1), length_t(line.GetLength() - equal - 1));
        if (!indexed)
        {
          SetText(name.c_str(), value);
        }
        else if (TConfigKey* existing = index.Find(m_current, false, name))
        {
          existing->m_text = value;
        }
        else
        {
          auto* key = new TConfigKey(*this, name, m_current, false);
          key->m_text = value;
          AddChild(key);
          index.Add(key);
        }
      }
      else
      {
        TConfigKey* key = CreateKey(local ? LocalToUtf8(line, false) : line);
        if (key && indexed)
          index.Add(key);
      }
    }
    line = next;
    have = haveNext;
  }
  m_current = &m_root;
  if (rejected)
  {
    qWarning("Config text refused: groups are nested deeper than %d levels", kMaxDepth);
    m_root.m_children->DeleteAll();
    m_root.m_name = rootName;
    return false;
  }
  DeleteEmptyGroups(m_root);
  return true;
}

// --- Construction ---------------------------------------------------------------------------

TConfig::TConfig(char const* rootName, EMode mode)
    : m_mode(mode), m_root(*this, WritableRootName(rootName, (mode & ELocalNames) != 0), nullptr, true),
      m_current(&m_root)
{
}

TConfig::TConfig(char const* rootName, TFileName const& file, BSaveOnDelete saveOnDelete, EMode mode,
                 bool noLoad)
    : m_mode(mode), m_root(*this, WritableRootName(rootName, (mode & ELocalNames) != 0), nullptr, true),
      m_current(&m_root), m_file(file), m_saveOnDelete(saveOnDelete != BNoSaveOnDelete)
{
  if (!noLoad)
    Load(m_file);
}

TConfig::TConfig(TConfig const& other)
    : m_mode(other.m_mode), m_root(other.m_root, *this), m_current(&m_root), m_file(other.m_file),
      m_saveOnDelete(other.m_saveOnDelete)
{
}

TConfig& TConfig::operator=(TConfig const& other)
{
  if (&other != this)
  {
    // The mode first: the copied child lists take their sort flags from it.
    m_mode = other.m_mode;
    m_root.Assign(other.m_root, *this);
    m_file = other.m_file;
    m_saveOnDelete = other.m_saveOnDelete;
    m_current = &m_root;
  }
  return *this;
}

TConfig::~TConfig()
{
  if (m_saveOnDelete && !m_file.IsEmpty())
  {
    try
    {
      Save(m_file, ENoException);
    }
    catch (...)
    {
      // Save without exceptions has warned the user already.
    }
  }
}

bool TConfig::operator==(TConfig const& other) const
{
  return m_root.Compare(other.m_root, 0) == 0;
}

// --- Text blocks ----------------------------------------------------------------------------

bool TConfig::BuildFromTextBlock(char const* text, int length)
{
  if (!text)
    return true;
  m_current = &m_root;
  m_root.m_children->DeleteAll();
  return Parse(text, length);
}

char* TConfig::GetAsBlock(int* length)
{
  m_current = &m_root;
  std::string const text = WriteTree(m_root, (m_mode & ELocalNames) != 0);
  // One byte more for a NUL after the text, which the length does not count.
  char* block = static_cast<char*>(malloc_ex(text.size() + 1));
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = 0;
  if (length)
    *length = static_cast<int>(text.size());
  return block;
}

TString<char> TConfig::FormatName(char const* name, int index)
{
  TString<char> result(name ? name : "");
  if (index != 0)
  {
    char digits[16];
    auto r = std::to_chars(digits, digits + sizeof digits, index);
    result.Append(digits, static_cast<unsigned>(r.ptr - digits));
  }
  return result;
}

// --- Moving ---------------------------------------------------------------------------------

TConfigKey* TConfig::FindChild(char const* name, int kind) const
{
  if (!m_current->m_children)
    return nullptr;
  for (TConfigKey* child : *m_current->m_children)
  {
    if (kind == EValueKey && child->IsGroup())
      continue;
    if (kind == EGroupKey && !child->IsGroup())
      continue;
    if (std::strcmp(child->m_name.c_str(), name) == 0)
      return child;
  }
  return nullptr;
}

TConfigKey* TConfig::AddChild(TConfigKey* key)
{
  TFlexList<TConfigKey>& children = *m_current->m_children;
  if (!(m_mode & (ESortKeys | ESortGroupsFirst)))
    return children.Append(key);
  // Values of one name stay in the order they were made: the first is the one SetValue and the
  // reader's name=text lines fill, so a later bare one goes after it whatever their texts, as it
  // does when the text is read back.
  if (!key->IsGroup())
  {
    TConfigKey* last = nullptr;
    for (TConfigKey* child : children)
      if (!child->IsGroup() && std::strcmp(child->m_name.c_str(), key->m_name.c_str()) == 0)
        last = child;
    if (last)
      return children.InsertAfter(key, last);
  }
  return children.InsertInSortedList(key);
}

TConfigKey* TConfig::MoveDown(char const* name, int index, bool allowPath)
{
  if (!name)
    name = "";
  if (allowPath && std::strchr(name, '/'))
  {
    if (name[0] == '/')
      m_current = &m_root;
    TVector<TString<char>> pieces;
    ExplodeString(pieces, name, "/", true, false);
    for (int i = 0; i < pieces.GetCount(); ++i)
      MoveDown(pieces[i].c_str(), i + 1 == pieces.GetCount() ? index : 0, true);
    return m_current;
  }
  if (!m_current->IsGroup())
    return nullptr;
  TString<char> const effective = FormatName(name, index);
  if (!(m_mode & ERepeatGroups))
  {
    if (TConfigKey* existing = FindChild(effective.c_str(), EGroupKey))
    {
      m_current = existing;
      return existing;
    }
  }
  if (!GroupNameFits(effective, (m_mode & ELocalNames) != 0))
    throw TException("This name cannot be stored as a group of config text.");
  if (LevelOf(m_current) >= kMaxDepth)
    throw TException("Config text groups cannot be nested deeper.");
  auto* group = new TConfigKey(*this, effective, m_current, true);
  AddChild(group);
  m_current = group;
  return group;
}

TConfigKey* TConfig::MoveDownIfExist(char const* name, int index)
{
  TConfigKey* group = FindChild(FormatName(name, index).c_str(), EGroupKey);
  if (group)
    m_current = group;
  return group;
}

TConfigKey* TConfig::MoveUp()
{
  if (!m_current->m_parent)
    return nullptr;
  m_current = m_current->m_parent;
  return m_current;
}

void TConfig::MoveTo(TConfigKey* key)
{
  m_current = key && key->m_config == this ? key : &m_root;
}

// --- Values ---------------------------------------------------------------------------------

void TConfig::SetText(char const* name, TString<char> const& text)
{
  if (!m_current->IsGroup())
    return;
  TString<char> const stored = StoredText(text);
  TString<char> const key(name);
  if (ValueLine(key, stored, (m_mode & ELocalNames) != 0) == EValueLine::kNone)
  {
    qWarning("Config value refused: its name cannot be stored with this text");
    return;
  }
  if (TConfigKey* value = FindChild(name, EValueKey))
  {
    value->m_text = stored;
    return;
  }
  auto* added = new TConfigKey(*this, key, m_current, false);
  added->m_text = stored;
  AddChild(added);
}

void TConfig::SetTheValue(TString<char> const& text, char const* name)
{
  SetText(name ? name : "", text);
}

TString<char> TConfig::GetTheValue(TString<char> const& defaultValue, char const* name) const
{
  TString<char> const* text = FindTextExact(name ? name : "");
  return text ? *text : defaultValue;
}

TString<char> const* TConfig::FindTextExact(char const* name) const
{
  TConfigKey const* value = FindChild(name, EValueKey);
  return value ? &value->m_text : nullptr;
}

TString<char> const* TConfig::FindText(char const* name, int index) const
{
  return FindTextExact(FormatName(name, index).c_str());
}

TConfigKey* TConfig::CreateKey(TString<char> const& name)
{
  if (!m_current->IsGroup())
    return nullptr;
  // A name that needs "name=" on its line reads back as the first value of that name only.
  switch (ValueLine(name, TString<char>(), (m_mode & ELocalNames) != 0))
  {
  case EValueLine::kBare:
    break;
  case EValueLine::kWithEqual:
    if (!FindChild(name.c_str(), EValueKey))
      break;
    [[fallthrough]];
  case EValueLine::kNone:
    return nullptr;
  }
  return AddChild(new TConfigKey(*this, name, m_current, false));
}

void TConfig::SetValue(char value, char const* name, int index)
{
  SetValue(static_cast<int>(value), name, index);
}

void TConfig::SetValue(signed char value, char const* name, int index)
{
  SetValue(static_cast<int>(value), name, index);
}

void TConfig::SetValue(unsigned char value, char const* name, int index)
{
  SetValue(static_cast<unsigned int>(value), name, index);
}

void TConfig::SetValue(short value, char const* name, int index)
{
  SetValue(static_cast<int>(value), name, index);
}

void TConfig::SetValue(unsigned short value, char const* name, int index)
{
  SetValue(static_cast<unsigned int>(value), name, index);
}

void TConfig::SetValue(int value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), TString<char>(value));
}

void TConfig::SetValue(unsigned int value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), TString<char>(value));
}

void TConfig::SetValue(long long value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), TString<char>(value));
}

void TConfig::SetValue(bool value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), TString<char>(value ? "1" : "0"));
}

void TConfig::SetValue(float value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), EncodedNumber('f', value));
}

void TConfig::SetValue(double value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), EncodedNumber('d', value));
}

void TConfig::SetValue(TString<char> const& value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), value);
}

void TConfig::SetValue(char const* value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), TString<char>(value ? value : ""));
}

void TConfig::SetValue(char16_t const* value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), TString<char>(value ? value : u""));
}

void TConfig::SetValue(TString<char16_t> const& value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), TString<char>(value.c_str()));
}

void TConfig::SetValue(QString const& value, char const* name, int index)
{
  SetText(FormatName(name, index).c_str(), Utf8Of(value));
}

void TConfig::SetValue(TVector<int> const& value, char const* name, int index)
{
  TString<char> text;
  for (int i = 0; i < value.GetCount(); ++i)
  {
    if (i > 0)
      text.Append(',');
    text.Append(TString<char>(value[i]));
  }
  SetText(FormatName(name, index).c_str(), text);
}

char TConfig::GetValue(char defaultValue, char const* name, int index) const
{
  return IntegralOf(FindText(name, index), defaultValue);
}

signed char TConfig::GetValue(signed char defaultValue, char const* name, int index) const
{
  return IntegralOf(FindText(name, index), defaultValue);
}

unsigned char TConfig::GetValue(unsigned char defaultValue, char const* name, int index) const
{
  return IntegralOf(FindText(name, index), defaultValue);
}

short TConfig::GetValue(short defaultValue, char const* name, int index) const
{
  return IntegralOf(FindText(name, index), defaultValue);
}

unsigned short TConfig::GetValue(unsigned short defaultValue, char const* name, int index) const
{
  return IntegralOf(FindText(name, index), defaultValue);
}

int TConfig::GetValue(int defaultValue, char const* name, int index) const
{
  return IntegralOf(FindText(name, index), defaultValue);
}

unsigned int TConfig::GetValue(unsigned int defaultValue, char const* name, int index) const
{
  return IntegralOf(FindText(name, index), defaultValue);
}

long long TConfig::GetValue(long long defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  return text ? text->to_int64() : defaultValue;
}

bool TConfig::GetValue(bool defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  return text ? std::strtol(text->c_str(), nullptr, 10) != 0 : defaultValue;
}

float TConfig::GetValue(float defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  if (!text)
    return ParseFloat(FixedTwoDecimals(defaultValue).c_str());
  if (text->GetFirstChar() == 'f')
    return DecodedNumber<float>(*text);
  return ParseFloat(text->c_str());
}

double TConfig::GetValue(double defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  if (!text)
    return ParseDouble(FixedTwoDecimals(defaultValue).c_str());
  if (text->GetFirstChar() == 'd')
    return DecodedNumber<double>(*text);
  return ParseDouble(text->c_str());
}

TString<char> TConfig::GetValue(TString<char> const& defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  return text ? *text : defaultValue;
}

TString<char> TConfig::GetValue(char const* defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  return text ? *text : TString<char>(defaultValue ? defaultValue : "");
}

TString<char16_t> TConfig::GetValue(char16_t const* defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  return text ? TString<char16_t>(text->c_str()) : TString<char16_t>(defaultValue ? defaultValue : u"");
}

TString<char16_t> TConfig::GetValue(TString<char16_t> const& defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  return text ? TString<char16_t>(text->c_str()) : defaultValue;
}

QString TConfig::GetValue(QString const& defaultValue, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  return text ? QString::fromUtf8(text->c_str(), text->GetLength()) : defaultValue;
}

TVector<int>& TConfig::GetValue(TVector<int>& value, char const* name, int index) const
{
  TString<char> const* text = FindText(name, index);
  if (!text)
    return value;
  TVector<TString<char>> pieces;
  ExplodeString(pieces, text->c_str(), ",", true, false);
  value.Clear();
  for (TString<char> const& piece : pieces)
    value.Append(TruncatedInt(ParseDouble(piece.c_str())));
  return value;
}

QString TConfig::GetValue(QString const& defaultValue, char const* name, char const* oldName, int index) const
{
  if (TString<char> const* text = FindText(name, index))
    return QString::fromUtf8(text->c_str(), text->GetLength());
  TString<char> const* old = FindText(oldName ? oldName : "", index);
  return QStringFromBytes(old ? *old : TString<char>(defaultValue.toLocal8Bit()));
}

TString<char16_t> TConfig::GetValue(TString<char16_t> const& defaultValue, char const* name,
                                    char const* oldName, int index) const
{
  if (TString<char> const* text = FindText(name, index))
    return TString<char16_t>(text->c_str());
  TString<char> const* old = FindText(oldName ? oldName : "", index);
  return WideFromBytes(old ? *old : TString<char>(defaultValue.c_str()));
}

char TConfig::GetSure(char defaultValue, char minimum, char maximum, char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

signed char TConfig::GetSure(signed char defaultValue, signed char minimum, signed char maximum,
                             char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

unsigned char TConfig::GetSure(unsigned char defaultValue, unsigned char minimum, unsigned char maximum,
                               char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

short TConfig::GetSure(short defaultValue, short minimum, short maximum, char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

unsigned short TConfig::GetSure(unsigned short defaultValue, unsigned short minimum, unsigned short maximum,
                                char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

int TConfig::GetSure(int defaultValue, int minimum, int maximum, char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

unsigned int TConfig::GetSure(unsigned int defaultValue, unsigned int minimum, unsigned int maximum,
                              char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

float TConfig::GetSure(float defaultValue, float minimum, float maximum, char const* name, int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

double TConfig::GetSure(double defaultValue, double minimum, double maximum, char const* name,
                        int index) const
{
  return Clamped(GetValue(defaultValue, name, index), minimum, maximum);
}

// --- Binary values --------------------------------------------------------------------------

void TConfig::SetBinary(void const* data, int length, char const* name, int index)
{
  TString<char> const effective = FormatName(name, index);
  if (!data || length <= 0)
  {
    DeleteKey(FindChild(effective.c_str(), EValueKey));
    return;
  }
  // The encoded text must fit a string's int length.
  if (length > INT_MAX / 81 * 60 - 60)
    throw 0;
  TString<char> text(length_t(ComputeAsciiEncodedSize(length) + 1));
  char* p = text.Buffer();
  p[0] = '#';
  int n =
      AsciiEncode(static_cast<unsigned char const*>(data), reinterpret_cast<unsigned char*>(p + 1), length);
  text.SetEnd(n + 1);
  SetText(effective.c_str(), text);
}

int TConfig::GetBinarySize(char const* name, int index) const
{
  TString<char> const* stored = FindText(name, index);
  if (!stored)
    return 0;
  TString<char> text(*stored);
  text.Trim();
  if (text.GetFirstChar() == '#')
    return ComputeAsciiDecodedSize(reinterpret_cast<unsigned char const*>(text.c_str() + 1),
                                   text.GetLength() - 1);
  return text.GetLength() / 2;
}

int TConfig::GetBinary(void* buffer, void const* defaultBytes, int length, char const* name, int index,
                       int* storedSize) const
{
  size_t const room = length > 0 ? static_cast<size_t>(length) : 0;
  auto* out = static_cast<unsigned char*>(buffer);
  TString<char> const* stored = FindText(name, index);
  if (storedSize)
    *storedSize = 0;
  if (!stored || stored->IsEmpty())
  {
    if (defaultBytes)
    {
      if (room)
        std::memcpy(out, defaultBytes, room);
      return length;
    }
    if (room)
      std::memset(out, 0, room);
    return 0;
  }
  TString<char> text(*stored);
  text.Trim();
  if (text.GetFirstChar() == '#')
  {
    auto const* encoded = reinterpret_cast<unsigned char const*>(text.c_str() + 1);
    int const encodedLength = text.GetLength() - 1;
    if (storedSize)
      *storedSize = ComputeAsciiDecodedSize(encoded, encodedLength);
    return room ? AsciiDecode(encoded, out, encodedLength, static_cast<int>(room)) : 0;
  }
  // The older form: pairs of hex digits.
  if (room)
    std::memset(out, 0, room);
  if (storedSize)
    *storedSize = text.GetLength() / 2;
  size_t n = 0;
  for (char const* p = text.c_str(); n < room && p[0] && p[1]; p += 2)
    out[n++] =
        static_cast<unsigned char>(std::max(HexDigitValue(p[0]), 0) << 4 | std::max(HexDigitValue(p[1]), 0));
  return static_cast<int>(n);
}

// --- Queries --------------------------------------------------------------------------------

bool TConfig::ExistKey(char const* name, int index) const
{
  return FindChild(FormatName(name, index).c_str(), EAnyKey) != nullptr;
}

bool TConfig::ExistValue(char const* name, int index) const
{
  return FindChild(FormatName(name, index).c_str(), EValueKey) != nullptr;
}

bool TConfig::ExistGroup(char const* name, int index) const
{
  return FindChild(FormatName(name, index).c_str(), EGroupKey) != nullptr;
}

int TConfig::GetNumKeys() const
{
  return m_current->GetNumChildren();
}

int TConfig::GetNumValues() const
{
  int n = 0;
  if (m_current->m_children)
    for (TConfigKey const* child : *m_current->m_children)
      n += child->IsGroup() ? 0 : 1;
  return n;
}

int TConfig::GetNumGroups() const
{
  return GetNumKeys() - GetNumValues();
}

TConfigKey* TConfig::GetFirstKey() const
{
  return m_current->m_children ? m_current->m_children->GetHead() : nullptr;
}

TConfigKey* TConfig::GetKey(int i) const
{
  if (i < 0 || i >= GetNumKeys())
    return nullptr;
  return (*m_current->m_children)[i];
}

int TConfig::GetValueNames(TFlexList<LString<char>>& names, bool sorted) const
{
  names.Clear();
  if (m_current->m_children)
  {
    for (TConfigKey const* child : *m_current->m_children)
    {
      if (child->IsGroup())
        continue;
      auto* entry = new LString<char>(child->m_name);
      if (sorted)
        names.InsertInSortedList(entry);
      else
        names.Append(entry);
    }
  }
  return names.GetCount();
}

// --- Deleting -------------------------------------------------------------------------------

void TConfig::DeleteKey(TConfigKey* key)
{
  if (!key || !key->m_parent)
    return;
  TConfigKey* parent = key->m_parent;
  if (IsWithin(m_current, key))
    m_current = parent;
  parent->m_children->Delete(key);
}

void TConfig::DeleteChildKey(char const* name, int index)
{
  DeleteKey(FindChild(FormatName(name, index).c_str(), EAnyKey));
}

void TConfig::DeleteAllChildKeys()
{
  if (m_current->m_children)
    m_current->m_children->DeleteAll();
}

void TConfig::Clear()
{
  m_current = &m_root;
  m_root.m_children->DeleteAll();
}

void TConfig::DeleteEmptyGroups()
{
  // The current group itself stays, so it cannot be lost.
  DeleteEmptyGroups(*m_current);
}

void TConfig::DeleteEmptyGroups(TConfigKey& key)
{
  if (!key.m_children)
    return;
  TConfigKey* child = key.m_children->GetHead();
  while (child)
  {
    TConfigKey* next = TFlexList<TConfigKey>::GetNext(child);
    if (child->IsGroup())
    {
      DeleteEmptyGroups(*child);
      if (child->m_children->IsEmpty())
        key.m_children->Delete(child);
    }
    child = next;
  }
}

// --- Traversal ------------------------------------------------------------------------------

void TConfig::ForEachKey(void (*fn)(TConfigKey&, void*), void* data)
{
  ForEachKey(*m_current, fn, data);
}

void TConfig::ForEachKey(TConfigKey& start, void (*fn)(TConfigKey&, void*), void* data)
{
  if (!start.m_children)
    return;
  TConfigKey* child = start.m_children->GetHead();
  while (child)
  {
    TConfigKey* next = TFlexList<TConfigKey>::GetNext(child);
    ForEachKey(*child, fn, data);
    fn(*child, data);
    child = next;
  }
}

TConfigKey* TConfig::FindFirstThat(bool (*fn)(TConfigKey const&, void const*), void const* data) const
{
  return FindFirstThat(*m_current, fn, data);
}

TConfigKey* TConfig::FindFirstThat(TConfigKey const& start, bool (*fn)(TConfigKey const&, void const*),
                                   void const* data)
{
  if (!start.m_children)
    return nullptr;
  for (TConfigKey* child : *start.m_children)
  {
    if (TConfigKey* found = FindFirstThat(*child, fn, data))
      return found;
    if (fn(*child, data))
      return child;
  }
  return nullptr;
}

bool TConfig::FindGroupName(TObject const& key, void const* name)
{
  TConfigKey const& k = static_cast<TConfigKey const&>(key);
  return k.IsGroup() && NameIs(k, name);
}

bool TConfig::FindValueName(TObject const& key, void const* name)
{
  TConfigKey const& k = static_cast<TConfigKey const&>(key);
  return !k.IsGroup() && NameIs(k, name);
}

bool TConfig::FindKeyName(TObject const& key, void const* name)
{
  return NameIs(static_cast<TConfigKey const&>(key), name);
}

TConfigKey* TConfig::TKeyFinder::GetFirst(char const* name)
{
  TFlexList<TConfigKey> const* children = m_config->m_current->m_children;
  TConfigKey* found = nullptr;
  if (children)
    found = name ? children->FindFirstThat(FindKeyName, name) : children->GetHead();
  m_next = found ? TFlexList<TConfigKey>::GetNext(found) : nullptr;
  return found;
}

TConfigKey* TConfig::TKeyFinder::GetNext()
{
  TConfigKey* key = m_next;
  if (key)
    m_next = TFlexList<TConfigKey>::GetNext(key);
  return key;
}

// --- Path lists -----------------------------------------------------------------------------

namespace
{
void CollectPaths(TConfigKey const& group, TString<char> const& prefix, TFlexList<LString<char>>& lines)
{
  for (TConfigKey const* child : *group.GetChildren())
  {
    TString<char> path(prefix);
    if (!path.IsEmpty())
      path.Append('\\');
    path.Append(child->GetName());
    if (child->IsGroup())
      CollectPaths(*child, path, lines);
    else
      lines.Append(new LString<char>(path));
  }
}
} // namespace

int TConfig::GetAsPathList(TFlexList<LString<char>>& lines) const
{
  lines.Clear();
  CollectPaths(m_root, TString<char>(), lines);
  return lines.GetCount();
}

void TConfig::BuildFromPathList(TFlexList<LString<char>> const& lines)
{
  Clear();
  TVector<TString<char>> pieces;
  for (LString<char> const* line : lines)
  {
    m_current = &m_root;
    ExplodeString(pieces, line->m_string.c_str(), "\\", true, false);
    if (pieces.GetCount() == 0)
      continue;
    try
    {
      for (int i = 0; i + 1 < pieces.GetCount(); ++i)
        MoveDown(pieces[i].c_str(), 0, true);
    }
    catch (TException const&)
    {
      // A line naming a group that config text cannot hold adds nothing.
      continue;
    }
    CreateKey(pieces[pieces.GetCount() - 1]);
  }
  m_current = &m_root;
}

// --- Files --------------------------------------------------------------------------------

namespace
{
// A config file is rewritten by its owner even when it is marked read-only: the mark is taken off
// for the save (the file's other permissions stay) and put back when the save fails.
void ReplaceFile(TFileName const& file, char const* bytes, size_t size)
{
  QByteArray const path = file.ToUtf8();
  struct stat old;
  bool madeWritable = false;
  if (::stat(path.constData(), &old) == 0 && S_ISREG(old.st_mode) && TFile::IsReadOnly(file))
    TFile::SetReadOnly(file, false, &madeWritable);
  try
  {
    TFile::SaveFile(file, bytes, static_cast<unsigned>(size), nullptr, false, true);
  }
  catch (...)
  {
    if (madeWritable)
      ::chmod(path.constData(), old.st_mode & 07777);
    throw;
  }
}
} // namespace

void TConfig::Load(TFileName const& file)
{
  if (file.IsEmpty())
    return;
  bool loaded = false;
  try
  {
    if (TFile::Exist(file, TFile::ETypeFile))
    {
      TFile in(file, TFile::kReadOnly | 0x80);
      long long const size = in.GetSize();
      if (size >= 0 && size < INT_MAX)
      {
        std::vector<char> bytes(static_cast<size_t>(size));
        if (size == 0 || in.ReadSecure(bytes.data(), static_cast<int>(size), ECanThrow))
        {
          in.Close();
          m_current = &m_root;
          m_root.m_children->DeleteAll();
          loaded = Parse(bytes.data(), static_cast<int>(size));
        }
      }
    }
  }
  catch (...)
  {
    loaded = false;
  }
  m_current = &m_root;
  if (!loaded && (m_mode & EThrowOnLoadFailure))
    throw "";
}

void TConfig::Save(TFileName const& file, ECanException canThrow)
{
  if (file.IsEmpty())
    return;
  DeleteEmptyGroups();
  m_current = &m_root;
  try
  {
    std::string const text = WriteTree(m_root, (m_mode & ELocalNames) != 0);
    ReplaceFile(file, text.data(), text.size());
  }
  catch (...)
  {
    if (canThrow != ENoException)
      throw;
    TExceptionThrower(true).SetAndThrow(QCoreApplication::translate(
        "QFile", "An error has occured. The file could not be written successfully."));
  }
}

void TConfig::SaveAsPathList(TFileName const& file)
{
  TFlexList<LString<char>> lines(EAutoDeleteItems);
  GetAsPathList(lines);
  // As in config text, a line break inside a name would split its line: it is written as a space.
  for (LString<char>* line : lines)
  {
    line->m_string.ReplaceChar('\r', ' ');
    line->m_string.ReplaceChar('\n', ' ');
  }
  TFile::WriteLines(file, lines, EUtf8BomIfNeeded, false, false);
}

void TConfig::LoadFromPathList(TFileName const& file)
{
  TFlexList<LString<char>> lines(EAutoDeleteItems);
  TFile::ReadLines(file, lines, true, true);
  BuildFromPathList(lines);
}

// --- Registered sections --------------------------------------------------------------------

namespace
{
// Constant-initialised, so registrations from static objects of any unit find it ready.
TAutoConfig* g_autoConfigChain = nullptr;

void RunRegistered(TConfig& config, bool load)
{
  for (TAutoConfig* entry = g_autoConfigChain; entry; entry = entry->m_next)
  {
    TConfigKey* saved = config.GetCurrentKey();
    try
    {
      if (!entry->m_groupName.IsEmpty())
        config.MoveDown(entry->m_groupName.c_str(), 0, true);
      auto callback = load ? entry->m_load : entry->m_save;
      if (callback)
        callback(config, entry->m_data);
    }
    catch (...)
    {
      // One failing section does not keep the others from loading or saving.
    }
    config.MoveTo(saved);
  }
}
} // namespace

TAutoConfig::TAutoConfig(void (*load)(TConfig&, void*), void (*save)(TConfig&, void*), void* data)
    : m_load(load), m_save(save), m_data(data), m_next(g_autoConfigChain)
{
  g_autoConfigChain = this;
}

void LoadAllRegisteredConfig(TConfig& config)
{
  RunRegistered(config, true);
}

void SaveAllRegisteredConfig(TConfig& config)
{
  RunRegistered(config, false);
}

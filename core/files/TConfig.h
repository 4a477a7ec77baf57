// TConfig: a tree of named groups and text values with a current group on which every call acts,
// kept in memory and stored as config text (one item per line, a tab per depth, CR LF; groups as
// name, "{", items, "}"; values as name=text). Whatever tree a config holds reads back equal from
// the text it writes: names and texts that no line can hold are refused when they are set. The
// config owns its keys; one thread at a time.
#pragma once

#include "core/files/TConfigKey.h"
#include "core/files/TFileName.h"
#include "core/runtime/CoreTypes.h"
#include "core/runtime/TFlexList.h"
#include "core/text/TString.h"

#include <QString>

#pragma GCC visibility push(default)

template<class T> class LString;
template<typename T> class TVector;

enum BSaveOnDelete : int
{
  BNoSaveOnDelete = 0,
  BDoSaveOnDelete = 1
};

class TConfig
{
public:
  enum EMode : int
  {
    EModeDefault = 0,
    // Every MoveDown (and every group read) adds a new group: groups of one name can repeat.
    ERepeatGroups = 0x1,
    // New keys go to their sorted place instead of the end; values of one name stay in the
    // order they were made.
    ESortKeys = 0x2,
    // Sorted, groups before values.
    ESortGroupsFirst = 0x4,
    // Load of a missing or unreadable file throws an empty C string.
    EThrowOnLoadFailure = 0x8,
    // Group names and bare keys are read and written in the local 8-bit encoding (value lines,
    // name=text, in UTF-8 as in every mode).
    ELocalNames = 0x80
  };

  // Groups nested deeper than this (the root counting as one) are refused by the reader and by
  // MoveDown: the recursion of every tree walk stays bounded whatever a file holds.
  static constexpr int kMaxDepth = 64;

  // A root name that no line holds (empty, "{", blanks at an end, a line break) is cleaned of its
  // line breaks and blanks, or becomes "Root".
  explicit TConfig(char const* rootName, EMode mode = EModeDefault);
  // Bound to a file, loaded at once unless noLoad; with BDoSaveOnDelete the destructor saves it.
  TConfig(char const* rootName, TFileName const& file, BSaveOnDelete saveOnDelete, EMode mode, bool noLoad);
  // Deep copies; the current group becomes the root.
  TConfig(TConfig const& other);
  TConfig& operator=(TConfig const& other);
  virtual ~TConfig();

  // The trees are equal, root names included.
  bool operator==(TConfig const& other) const;
  bool operator!=(TConfig const& other) const { return !(*this == other); }

  EMode GetMode() const { return m_mode; }
  TFileName const& GetFileName() const { return m_file; }
  TConfigKey& GetRoot() { return m_root; }
  TConfigKey const& GetRoot() const { return m_root; }
  TConfigKey* GetCurrentKey() const { return m_current; }

  // A missing or unreadable file leaves the tree as it is, a file nested deeper than kMaxDepth
  // leaves it empty; with EThrowOnLoadFailure both throw an empty C string.
  void Load(TFileName const& file);
  // Writes a temporary file beside the old one and renames it over, so the old file stays whole
  // until the new one is complete. Failures throw (ECanThrow) or warn the user.
  void Save(TFileName const& file, ECanException canThrow);
  // Replaces the tree by the parse of the text (up to length bytes or the first NUL). False when
  // the text nests groups deeper than kMaxDepth: the tree is then left empty.
  bool BuildFromTextBlock(char const* text, int length);
  // The tree as config text, followed by a NUL that the length does not count, in a block from
  // malloc that the caller frees with free().
  char* GetAsBlock(int* length);

  // The name followed by the index in decimal when the index is not 0.
  static TString<char> FormatName(char const* name, int index);

  // Moving in the tree. MoveDown enters a child group, making it when needed (always a new one
  // with ERepeatGroups); with allowPath a name holding "/" is a path ("/" first: from the root).
  // Making a group throws a TException, the tree unchanged, when its name cannot be a group line
  // (empty, "{", blanks at an end, a line break; in ELocalNames mode one the local code page cannot
  // give back) or when it would nest deeper than kMaxDepth.
  TConfigKey* MoveDown(char const* name, int index = 0, bool allowPath = false);
  // Null, nothing changed, when there is no such group.
  TConfigKey* MoveDownIfExist(char const* name, int index = 0);
  // The parent becomes current; at the root the root stays current and null is returned.
  TConfigKey* MoveUp();
  void MoveTo(TConfigKey* key);

  // Values of the current group; the setters make the value when it is missing. The text kept is
  // what the file keeps: a line break becomes a space, blanks at the end go. A value whose name no
  // line can hold with that text (empty, a blank first, a line break, "=" inside unless it comes
  // first and the text is empty) is refused: nothing is stored.
  void SetValue(char value, char const* name, int index = 0);
  void SetValue(signed char value, char const* name, int index = 0);
  void SetValue(unsigned char value, char const* name, int index = 0);
  void SetValue(short value, char const* name, int index = 0);
  void SetValue(unsigned short value, char const* name, int index = 0);
  void SetValue(int value, char const* name, int index = 0);
  void SetValue(unsigned int value, char const* name, int index = 0);
  void SetValue(long long value, char const* name, int index = 0);
  void SetValue(bool value, char const* name, int index = 0);
  void SetValue(float value, char const* name, int index = 0);
  void SetValue(double value, char const* name, int index = 0);
  void SetValue(TString<char> const& value, char const* name, int index = 0);
  void SetValue(char const* value, char const* name, int index = 0);
  void SetValue(char16_t const* value, char const* name, int index = 0);
  void SetValue(TString<char16_t> const& value, char const* name, int index = 0);
  void SetValue(QString const& value, char const* name, int index = 0);
  void SetValue(TVector<int> const& value, char const* name, int index = 0);

  // An absent value gives the default (float and double: rounded to two decimals, as stored text
  // would be); an existing empty text gives 0, false or an empty text.
  char GetValue(char defaultValue, char const* name, int index = 0) const;
  signed char GetValue(signed char defaultValue, char const* name, int index = 0) const;
  unsigned char GetValue(unsigned char defaultValue, char const* name, int index = 0) const;
  short GetValue(short defaultValue, char const* name, int index = 0) const;
  unsigned short GetValue(unsigned short defaultValue, char const* name, int index = 0) const;
  int GetValue(int defaultValue, char const* name, int index = 0) const;
  unsigned int GetValue(unsigned int defaultValue, char const* name, int index = 0) const;
  long long GetValue(long long defaultValue, char const* name, int index = 0) const;
  bool GetValue(bool defaultValue, char const* name, int index = 0) const;
  float GetValue(float defaultValue, char const* name, int index = 0) const;
  double GetValue(double defaultValue, char const* name, int index = 0) const;
  TString<char> GetValue(TString<char> const& defaultValue, char const* name, int index = 0) const;
  TString<char> GetValue(char const* defaultValue, char const* name, int index = 0) const;
  TString<char16_t> GetValue(char16_t const* defaultValue, char const* name, int index = 0) const;
  TString<char16_t> GetValue(TString<char16_t> const& defaultValue, char const* name, int index = 0) const;
  QString GetValue(QString const& defaultValue, char const* name, int index = 0) const;
  // The vector is the default and receives the result.
  TVector<int>& GetValue(TVector<int>& value, char const* name, int index = 0) const;
  // The value under name, else the one older files kept under oldName (8-bit text, taken as
  // UTF-8 when it is valid UTF-8, else byte by byte), else the default.
  QString GetValue(QString const& defaultValue, char const* name, char const* oldName, int index) const;
  TString<char16_t> GetValue(TString<char16_t> const& defaultValue, char const* name, char const* oldName,
                             int index) const;

  // The untyped core: the name is used as it is.
  void SetTheValue(TString<char> const& text, char const* name);
  TString<char> GetTheValue(TString<char> const& defaultValue, char const* name) const;
  // Adds a value with empty text, even when one of that name exists; null (nothing added) for a name
  // that cannot stand alone on a line ("{", "}", blanks at the end: only a first one of its name,
  // as the setters store it) or that no line can hold.
  TConfigKey* CreateKey(TString<char> const& name);

  // GetValue clamped to [minimum, maximum]; a NaN comes back unchanged.
  char GetSure(char defaultValue, char minimum, char maximum, char const* name, int index = 0) const;
  signed char GetSure(signed char defaultValue, signed char minimum, signed char maximum, char const* name,
                      int index = 0) const;
  unsigned char GetSure(unsigned char defaultValue, unsigned char minimum, unsigned char maximum,
                        char const* name, int index = 0) const;
  short GetSure(short defaultValue, short minimum, short maximum, char const* name, int index = 0) const;
  unsigned short GetSure(unsigned short defaultValue, unsigned short minimum, unsigned short maximum,
                         char const* name, int index = 0) const;
  int GetSure(int defaultValue, int minimum, int maximum, char const* name, int index = 0) const;
  unsigned int GetSure(unsigned int defaultValue, unsigned int minimum, unsigned int maximum,
                       char const* name, int index = 0) const;
  float GetSure(float defaultValue, float minimum, float maximum, char const* name, int index = 0) const;
  double GetSure(double defaultValue, double minimum, double maximum, char const* name, int index = 0) const;

  // Binary values, stored as "#" and the printable-line encoding. No data or length 0 removes
  // the value.
  void SetBinary(void const* data, int length, char const* name, int index = 0);
  // Never writes more than length bytes into buffer. Returns the bytes written; *storedSize (when
  // given) receives the size the value holds, which is larger when the buffer was too small.
  // Absent or empty: the default bytes (returning length), or zeros (returning 0).
  int GetBinary(void* buffer, void const* defaultBytes, int length, char const* name, int index = 0,
                int* storedSize = nullptr) const;
  int GetBinarySize(char const* name, int index = 0) const;

  // Queries on the current group.
  bool ExistKey(char const* name, int index = 0) const;
  bool ExistValue(char const* name, int index = 0) const;
  bool ExistGroup(char const* name, int index = 0) const;
  int GetNumKeys() const;
  int GetNumValues() const;
  int GetNumGroups() const;
  TConfigKey* GetFirstKey() const;
  TConfigKey* GetKey(int i) const;
  // The names of the value children (groups skipped), in tree order or sorted; returns the count.
  int GetValueNames(TFlexList<LString<char>>& names, bool sorted) const;

  // Deleting. A deleted key that is (or holds) the current group makes its parent current.
  void DeleteKey(TConfigKey* key);
  void DeleteChildKey(char const* name, int index = 0);
  void DeleteAllChildKeys();
  // The root becomes current and loses all its children.
  void Clear();
  // Below the current group, every group left without children, innermost first.
  void DeleteEmptyGroups();

  // Depth first below the current group (or the given key), a group's children before the group;
  // the callback may delete the key it is given.
  void ForEachKey(void (*fn)(TConfigKey&, void*), void* data);
  static void ForEachKey(TConfigKey& start, void (*fn)(TConfigKey&, void*), void* data);
  TConfigKey* FindFirstThat(bool (*fn)(TConfigKey const&, void const*), void const* data) const;
  static TConfigKey* FindFirstThat(TConfigKey const& start, bool (*fn)(TConfigKey const&, void const*),
                                   void const* data);
  // Predicates: a group, a value, any key whose name is exactly the given text.
  static bool FindGroupName(TObject const& key, void const* name);
  static bool FindValueName(TObject const& key, void const* name);
  static bool FindKeyName(TObject const& key, void const* name);

  // A cursor over the children of the config's current group.
  class TKeyFinder
  {
  public:
    explicit TKeyFinder(TConfig& config) : m_config(&config) {}
    // Null name: the first child; else the first child of exactly that name. The cursor moves on.
    TConfigKey* GetFirst(char const* name = nullptr);
    // The cursor's key (not filtered by name), or null at the end.
    TConfigKey* GetNext();

  private:
    TConfig* m_config;
    TConfigKey* m_next = nullptr;
  };

  // Path lists: one line per value key, the group names from below the root down to the value
  // joined by backslashes; texts are not kept.
  int GetAsPathList(TFlexList<LString<char>>& lines) const;
  void SaveAsPathList(TFileName const& file);
  void LoadFromPathList(TFileName const& file);
  void BuildFromPathList(TFlexList<LString<char>> const& lines);

private:
  friend class TConfigKey;
  struct TReader;

  static void DeleteEmptyGroups(TConfigKey& key);
  TConfigKey* FindChild(char const* name, int kind) const;
  TConfigKey* AddChild(TConfigKey* key);
  void SetText(char const* name, TString<char> const& text);
  // The value's text, or null when there is no such value.
  TString<char> const* FindText(char const* name, int index) const;
  TString<char> const* FindTextExact(char const* name) const;
  bool Parse(char const* text, int length);

  EMode m_mode;
  TConfigKey m_root;
  TConfigKey* m_current;
  TFileName m_file;
  bool m_saveOnDelete = false;
};

// A section of a shared config, registered by a static object: the load or save callback runs
// with the config inside the section's group (none for a static entry). Newest entries run first.
class TAutoConfig
{
public:
  TAutoConfig(void (*load)(TConfig&, void*), void (*save)(TConfig&, void*), void* data);
  TAutoConfig(TAutoConfig const&) = delete;
  TAutoConfig& operator=(TAutoConfig const&) = delete;

  TString<char> m_groupName;
  void (*m_load)(TConfig&, void*);
  void (*m_save)(TConfig&, void*);
  void* m_data;
  TAutoConfig* m_next;
};

// Walk the chain; an exception of one entry is swallowed and the walk goes on.
void LoadAllRegisteredConfig(TConfig& config);
void SaveAllRegisteredConfig(TConfig& config);

#pragma GCC visibility pop

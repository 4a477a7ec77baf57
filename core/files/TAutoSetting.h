// TAutoSetting: a persistent setting group, module start/quit hook or process-wide object with static
// storage duration. Each registers itself at construction in one name-sorted registry (never owned);
// CreateGlobalObjects loads them in ascending byte order of names, DeleteGlobalObjects saves them in
// descending order and then writes the shared file. Main thread only: the registry has no lock.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

class TTaggedInputStream;
class TTaggedOutputStream;
class TConfig;

class TAutoSetting : public TListElement
{
public:
  // What a setting is, and so which callbacks it carries.
  enum EKind : int
  {
    EKindPresetFamily = 0, // descriptor of a presets folder; never loaded
    EKindOwnFile = 1,      // own file, read and written wholly by the callbacks
    EKindOwnStream = 2,    // own tagged-stream file
    EKindOwnConfig = 3,    // own config text file
    EKindHook = 4,         // start hook (load) and quit hook (save)
    EKindObject = 5,       // process-wide object kept in the user data
    EKindStoredObject = 6, // as 5, also handed the shared stream
    EKindSharedGroup = 7   // a group of its own inside the shared stream
  };

  // Flags of kinds 0 to 3; kinds 4 to 7 ignore them.
  enum : uint32_t
  {
    ELoadAtStart = 0x1,
    ESaveWhenModified = 0x2,
    ESaveAlways = 0x4,
    EBinaryStream = 0x10,
    EXmlStream = 0x20
  };

  using TFileLoad = void (*)(TFileName const& fullName, TAutoSetting const& setting);
  using TFileSave = void (*)(TFileName const& fullName, TAutoSetting const& setting);
  using TStreamLoad = void (*)(TTaggedInputStream& stream);
  using TStreamSave = void (*)(TTaggedOutputStream& stream);
  using TConfigLoad = void (*)(TConfig& config);
  using TConfigSave = void (*)(TConfig& config);
  using THookLoad = void (*)();
  using THookSave = void (*)();
  using TObjectLoad = void* (*)(void* data);
  using TObjectSave = void (*)(void* data);
  using TStoredLoad = void* (*)(void* data, TTaggedInputStream* shared);
  using TStoredSave = void (*)(void* data, TTaggedOutputStream* shared);

  // Kind 0: file is the presets folder, relative to the settings folder.
  TAutoSetting(char const* name, char const* rootTag, TString<char16_t> const& file, char const* title);
  // Kind 1.
  TAutoSetting(char const* name, TFileLoad load, TFileSave save, char const* rootTag,
               TString<char16_t> const& file, char const* title, uint32_t flags, void* data);
  // Kind 2: binary unless flags ask for XML.
  TAutoSetting(char const* name, TStreamLoad load, TStreamSave save, char const* rootTag,
               TString<char16_t> const& file, char const* title, uint32_t flags, void* data);
  // Kind 3.
  TAutoSetting(char const* name, TConfigLoad load, TConfigSave save, char const* rootTag,
               TString<char16_t> const& file, char const* title, uint32_t flags, void* data);
  // Kind 4.
  TAutoSetting(char const* name, THookLoad load, THookSave save, void* data = nullptr);
  // Kind 5: the load callback's result replaces the data.
  TAutoSetting(char const* name, TObjectLoad load, TObjectSave save, void* data);
  // Kind 6: as kind 5; the shared stream may be absent.
  TAutoSetting(char const* name, TStoredLoad load, TStoredSave save, void* data);
  // Kind 7.
  TAutoSetting(char const* name, TStreamLoad load, TStreamSave save);

  TAutoSetting(TAutoSetting const&) = delete;
  TAutoSetting& operator=(TAutoSetting const&) = delete;
  // Does not unlink: settings outlive the registry or die with the other static objects.
  ~TAutoSetting() override;

  int Compare(TObject const& other, long context) const override;

  // Load or save this one setting; exceptions stay inside. The shared stream may be absent.
  void Load(TTaggedInputStream* shared);
  void Save(bool force, TTaggedOutputStream* shared);

  // The first registered setting of exactly that name, without a shared stream; unknown names do nothing.
  static void Load(char const* name);
  static void Save(char const* name, bool force);

  // A folder that replaces every setting's own folder when kinds 0 to 3 are saved; empty: unused.
  static void NotifySaveRootPath(TFileName const& folder);

  TString<char> const& GetRootTag() const { return m_rootTag; }
  TString<char> const& GetName() const { return m_name; }
  TString<char16_t> const& GetFile() const { return m_file; }
  TString<char> const& GetTitle() const { return m_title; }
  void SetSettingsFolder(TFileName const& folder) { m_settingsFolder = folder; }
  uint32_t GetFlags() const { return m_flags; }
  int GetKind() const { return m_kind; }
  void* GetData() const { return m_data; }
  bool IsModified() const { return m_modified != 0; }
  void SetModified(bool modified = true) { m_modified = modified ? 1 : 0; }

private:
  friend class TAutoSettingRegistry;

  TAutoSetting(char const* name, int kind, char const* rootTag, TString<char16_t> const& file,
               char const* title, uint32_t flags, void* data, void* load, void* save);
  void Link();
  void LoadOrThrow(TTaggedInputStream* shared);
  void SaveOrThrow(bool force, TTaggedOutputStream* shared);

  TString<char> m_rootTag;
  TString<char> m_name;
  TString<char16_t> m_file;
  TString<char> m_title;
  TFileName m_settingsFolder;
  uint32_t m_flags = 0;
  void* m_data = nullptr;
  // The callbacks of the kind, stored untyped and cast back by kind.
  void (*m_load)() = nullptr;
  void (*m_save)() = nullptr;
  int m_kind = 0;
  uint8_t m_modified = 0;
};

// Loads every registered setting, in name order, from folder/fileName ("Preferences/General.dat").
// A shared file that cannot be read is not loaded; a process that may write settings moves it aside
// at once (KeptAsideSharedSettingsFile), so that the user can be told where it went.
void CreateGlobalObjects(TFileName const& folder, TString<char16_t> const& fileName);
// Where the last CreateGlobalObjects kept an unreadable shared file; empty when it kept none.
TFileName KeptAsideSharedSettingsFile();
// Saves every registered setting in reverse name order, empties the registry, then writes the shared file.
// A second call finds no registry and does nothing.
void DeleteGlobalObjects(TFileName const& folder, TString<char16_t> const& fileName);
// Last release at library unload when DeleteGlobalObjects never ran: quit hooks and global objects only.
void DeleteGlobalObjects2();

// A process-wide object that lives from CreateGlobalObjects to DeleteGlobalObjects in *variable.
// The object is deleted through T's (virtual) destructor.
template<class T> class TGlobalObject : public TAutoSetting
{
public:
  using TCreate = T* (*)();

  TGlobalObject(char const* name, T** variable, TCreate create = &CreateDefault)
      : TAutoSetting(name, &CB_CreateObject, &CB_DeleteObject, this), m_variable(variable), m_create(create)
  {
  }

private:
  static T* CreateDefault() { return new T(); }
  static void* CB_CreateObject(void* self)
  {
    auto* holder = static_cast<TGlobalObject*>(self);
    *holder->m_variable = holder->m_create();
    return self;
  }
  static void CB_DeleteObject(void* self)
  {
    auto* holder = static_cast<TGlobalObject*>(self);
    T* object = *holder->m_variable;
    *holder->m_variable = nullptr;
    delete object;
  }

  T** m_variable;
  TCreate m_create;
};

// As TGlobalObject, for a T derived from TObject that also reads and writes itself under its own tag
// at the root level of the shared stream.
template<class T> class TStoredGlobalObject : public TAutoSetting
{
public:
  using TCreate = T* (*)();

  TStoredGlobalObject(char const* name, char const* tag, T** variable, TCreate create = &CreateDefault)
      : TAutoSetting(name, &CB_CreateObject, &CB_DeleteObject, this), m_tag(tag), m_variable(variable),
        m_create(create)
  {
  }

private:
  static T* CreateDefault() { return new T(); }
  static void* CB_CreateObject(void* self, TTaggedInputStream* shared)
  {
    auto* holder = static_cast<TStoredGlobalObject*>(self);
    T* object = holder->m_create();
    *holder->m_variable = object;
    if (shared && object)
      object->RestoreState(*shared, 0, holder->m_tag.c_str(), 0);
    return self;
  }
  static void CB_DeleteObject(void* self, TTaggedOutputStream* shared)
  {
    auto* holder = static_cast<TStoredGlobalObject*>(self);
    T* object = *holder->m_variable;
    // Released even when writing itself throws.
    struct TRelease
    {
      T** variable;
      T* object;
      ~TRelease()
      {
        *variable = nullptr;
        delete object;
      }
    } release{holder->m_variable, object};
    if (shared && object)
      object->WriteState(*shared, 0, holder->m_tag.c_str(), 0);
  }

  TString<char> m_tag;
  T** m_variable;
  TCreate m_create;
};

#pragma GCC visibility pop

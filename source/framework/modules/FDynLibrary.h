// A code library loaded by path, first as a bundle ("Name.bundle/Contents/x86_64-linux/Name.so"),
// then as a plain image ("Name.so"), and its functions looked up by name. A relative name is only ever
// looked for next to the program's own image: no name reaches the loader's search path.
#pragma once

#include "source/framework/objects/CmObject.h"

#include <string>

namespace Tolvarine
{
class FDynLibrary : public FObject
{
public:
  // With a name the library is loaded at once; addExtension tries "name.bundle", then "name.so".
  explicit FDynLibrary(char16 const* name = nullptr, bool addExtension = true);
  FDynLibrary(FDynLibrary const&) = delete;
  FDynLibrary& operator=(FDynLibrary const&) = delete;
  ~FDynLibrary() override;

  FClassID className() const override { return "FDynLibrary"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FDynLibrary") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  // The function's address, or null when it is missing or nothing is loaded.
  void* getFunctionPointer(char8 const* name);

  bool isLoaded() const { return m_isLoaded; }
  bool isBundle() const { return m_isBundle; }
  // The loader's handle, null when nothing is loaded.
  void* getHandle() const { return m_handle; }

  // The executable file a bundle folder holds: "Contents/x86_64-linux/<stem>.so" below it.
  static std::string BundleExecutablePath(std::string const& bundlePath);

private:
  void load(char16 const* name, bool addExtension);

  bool m_isLoaded = false;
  void* m_handle = nullptr;
  void* m_firstSymbol = nullptr;
  bool m_isBundle = false;
};

// The library interface a caller gets from the class registry by the interface's ID.
class IDynamicLibrary : public FUnknown
{
public:
  // 0 loaded, 1 not loaded, 4 a library is already attached. The path is the full path text.
  virtual tresult init(String const& path) = 0;
  virtual void* getHandle() = 0;
  virtual void* getFunctionPointer(char8 const* name) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000041);
};

class FDynLibHostClass : public CmObject, public IDynamicLibrary
{
public:
  FDynLibHostClass() = default;
  FDynLibHostClass(FDynLibHostClass const&) = delete;
  FDynLibHostClass& operator=(FDynLibHostClass const&) = delete;
  ~FDynLibHostClass() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return CmObject::addRef(); }
  uint32 release() override { return CmObject::release(); }

  tresult init(String const& path) override;
  void* getHandle() override;
  void* getFunctionPointer(char8 const* name) override;

private:
  FDynLibrary* m_library = nullptr;
};

// The path of the executable image that holds the framework's code; false when it is unknown.
bool GetOwnImagePath(String& path);
// A Linux program has no application bundle: always null.
void* GetApplicationBundle();
} // namespace Tolvarine

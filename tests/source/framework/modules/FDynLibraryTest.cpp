/*
 * Tests how a dynamic library is found, loaded and asked for functions, both through the library
 * class and through the host object made by the class registry. Probe libraries of the same name
 * lie next to the test program as a bundle and as a plain image, and each returns its own number,
 * which tells which of them was loaded. The last two tests work as a pair: one starts the other in
 * a child process whose search path leads to a planted library.
 */
#include "source/framework/modules/FDynLibrary.h"

#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace Tolvarine
{
namespace
{
using ProbeKind = int (*)();

std::string OwnFolder()
{
  String image;
  // An EXPECT is used because an ASSERT can stand only in a function that returns nothing.
  EXPECT_TRUE(GetOwnImagePath(image));
  image.toMultiByte(kCP_Utf8);
  std::string path = image.text8();
  // Keeps the closing slash, so "/a/b/tests" becomes "/a/b/" and names can be appended directly.
  // Without a slash, npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.rfind('/') + 1);
}

// Returns 1 for the image inside the bundle, 2 for the plain image beside it and 0 if the function
// cannot be found, as in a library that did not load.
int KindOf(FDynLibrary& library)
{
  auto kind = reinterpret_cast<ProbeKind>(library.getFunctionPointer("DynLibProbeKind"));
  return kind ? kind() : 0;
}

String Text16(std::string const& text)
{
  String s(text.c_str());
  s.toWideString(kCP_Utf8);
  return s;
}

TEST(FDynLibraryTest, OwnImagePathIsTheTestProgram)
{
  String image;
  ASSERT_TRUE(GetOwnImagePath(image));
  image.toMultiByte(kCP_Utf8);
  std::string path = image.text8();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("source_framework_tests"), std::string::npos) << path;
  EXPECT_EQ(GetApplicationBundle(), nullptr);
}

// Relative names are looked for next to the program, as a bundle first and then as an image; an
// absolute path is taken as given; without the extension flag the name is the file itself.
TEST(FDynLibraryTest, FindsTheLibraryByThePlacesInTurn)
{
  std::string const folder = OwnFolder();
  // The first row shows the precedence: both forms exist, and the bundle wins with kind 1. The
  // sixth names the image inside the bundle directly, so the same code runs but the library does
  // not count as a bundle.
  struct Case
  {
    std::string name;
    bool addExtension;
    bool loaded;
    bool bundle;
    int kind;
  } const cases[] = {
      {"DynLibProbe", true, true, true, 1},
      {"DynLibProbe.bundle", false, true, true, 1},
      {"DynLibProbe.so", false, true, false, 2},
      {folder + "DynLibProbe", true, true, true, 1},
      {folder + "DynLibProbe.so", false, true, false, 2},
      {folder + "DynLibProbe.bundle/Contents/x86_64-linux/DynLibProbe.so", false, true, false, 1},
      {"NoSuchLibrary", true, false, false, 0},
      {"DynLibProbe", false, false, false, 0},
      {"", true, false, false, 0},
  };
  for (Case const& c : cases)
  {
    String name = Text16(c.name);
    // The text is kept in a variable so that the pointer from text16() is valid throughout the
    // constructor.
    auto* library = new FDynLibrary(name.text16(), c.addExtension);
    EXPECT_EQ(library->isLoaded(), c.loaded) << c.name;
    EXPECT_EQ(library->isBundle(), c.bundle) << c.name;
    EXPECT_EQ(KindOf(*library), c.kind) << c.name;
    EXPECT_EQ(library->getFunctionPointer("NoSuchFunction"), nullptr);
    library->release();
  }
  auto* unnamed = new FDynLibrary;
  EXPECT_FALSE(unnamed->isLoaded());
  EXPECT_EQ(unnamed->getFunctionPointer("DynLibProbeKind"), nullptr);
  unnamed->release();
}

TEST(FDynLibraryTest, TheHostClassLoadsOnceThroughTheClassRegistry)
{
  ClassFactory* factory = ClassFactory::Instance();
  ASSERT_NE(factory, nullptr);
  FUnknown* made = factory->createInstance(IDynamicLibrary::iid);
  ASSERT_NE(made, nullptr);
  auto* library = static_cast<IDynamicLibrary*>(made);
  EXPECT_EQ(library->getHandle(), nullptr);
  EXPECT_EQ(library->getFunctionPointer("DynLibProbeKind"), nullptr);

  // A failed attempt leaves the object empty and open to another, so the next call can still load
  // a library.
  EXPECT_EQ(library->init(Text16(OwnFolder() + "NoSuchLibrary.so")), kResultFalse);
  EXPECT_EQ(library->getHandle(), nullptr);
  EXPECT_EQ(library->init(Text16(OwnFolder() + "DynLibProbe.so")), kResultOk);
  void* const handle = library->getHandle();
  EXPECT_NE(handle, nullptr);
  // A second library is refused and the first one kept.
  EXPECT_EQ(library->init(Text16(OwnFolder() + "DynLibProbe.bundle")), 4);
  EXPECT_EQ(library->getHandle(), handle);
  auto kind = reinterpret_cast<ProbeKind>(library->getFunctionPointer("DynLibProbeKind"));
  ASSERT_NE(kind, nullptr);
  // The 2 comes from the plain image loaded first. The refused bundle would have answered 1.
  EXPECT_EQ(kind(), 2);

  IDynamicLibrary* again = nullptr;
  // The query returns the same object with one more reference, so two releases are needed at the
  // end.
  ASSERT_EQ(made->queryInterface(IDynamicLibrary::iid.data, reinterpret_cast<void**>(&again)), kResultOk);
  EXPECT_EQ(again, library);
  again->release();
  made->release();
}

// Run only in a child started by NeverLoadsABareName with LD_LIBRARY_PATH naming the planted folder
// (and an empty entry for the working folder, which is the planted folder too).
TEST(FDynLibraryTest, DISABLED_PlantedChild)
{
  // The planted library is live: the loader itself finds it by the bare name.
  void* bare = ::dlopen("DynLibPlanted.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(bare, nullptr) << "the fixture must be reachable through the search path";
  ::dlclose(bare);

  // Three spellings with and without the extension flag make six attempts. Each must fail although
  // the loader has just found the file by its bare name.
  for (char16 const* name : {u"DynLibPlanted", u"DynLibPlanted.so", u"DynLibPlanted.bundle"})
  {
    for (bool addExtension : {true, false})
    {
      auto* library = new FDynLibrary(name, addExtension);
      EXPECT_FALSE(library->isLoaded());
      EXPECT_EQ(library->getFunctionPointer("DynLibProbeKind"), nullptr);
      library->release();
    }
  }
  FDynLibHostClass host;
  EXPECT_EQ(host.init(String(u"DynLibPlanted.so")), kResultFalse);
  EXPECT_EQ(host.getHandle(), nullptr);
}

TEST(FDynLibraryTest, NeverLoadsABareName)
{
  // The same folder becomes both the child's working folder and its search path, covering the two
  // places where a bare name could be picked up.
  QString const planted = QString::fromStdString(OwnFolder() + "planted");
  TTestChild run;
  // The test framework skips a test whose name begins with DISABLED_ in an ordinary run, so the
  // planted setting is needed only in this child.
  run.filter = QStringLiteral("FDynLibraryTest.DISABLED_PlantedChild");
  run.program = QString::fromStdString(OwnFolder() + "source_framework_tests");
  run.workingDirectory = planted;
  // Set for a new process because the loader reads this variable at program start; changing it in
  // the running program would come too late.
  run.environment.insert("LD_LIBRARY_PATH", planted + ":");
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
}
} // namespace
} // namespace Tolvarine

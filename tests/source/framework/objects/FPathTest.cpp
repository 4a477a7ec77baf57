#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/objects/FNPath.h"
#include "source/framework/objects/UniqueFilename.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Tolvarine
{
namespace
{
std::string Narrow(String text)
{
  text.text16();
  text.toMultiByte(kCP_Utf8);
  return text.text8() ? text.text8() : "";
}

String Wide(std::string const& text)
{
  String wide(text.c_str());
  wide.toWideString(kCP_Utf8);
  return wide;
}

std::string Describe(FPath const& path)
{
  return "folder=" + Narrow(path.getFolder()) + " name=" + Narrow(path.getName()) +
         " kind=" + std::to_string(path.kind());
}

std::string FullPath(FPath const& path)
{
  String text;
  path.getFullPath(text);
  return Narrow(text);
}

FNPath Native(std::string const& text, int16 kind = FPath::kFile)
{
  FNPath path(kind);
  path.setNativePath(text.c_str());
  return path;
}

// Each test gets its own folder; the context's second and third folder paths point into it.
class FPathTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char folder[] = "/tmp/varnelo-path-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    GetApplicationContext().folders[1] = Native(m_folder + "/second", FPath::kFolder);
    GetApplicationContext().folders[2] = Native(m_folder + "/third", FPath::kFolder);
  }
  void TearDown() override
  {
    GetApplicationContext().folders[1] = FNPath();
    GetApplicationContext().folders[2] = FNPath();
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }

  void Touch(std::string const& name) const
  {
    FILE* file = std::fopen((m_folder + "/" + name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }

  static bool IsFolder(std::string const& path)
  {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  std::string m_folder;
};

TEST_F(FPathTest, EdgeCasesOfTextsExtensionsOrderAndNames)
{
  struct Case
  {
    char const* what;
    std::function<std::string()> actual;
    std::string expected;
  };
  auto const unique = [this](char const* name)
  {
    FNPath path = Native(m_folder + "/x");
    path.setName(String(name));
    UniqueFilenameAlgorithm algorithm(true);
    bool const found = path.makeUnique(&algorithm);
    return std::string(found ? "" : "failed ") + Narrow(path.getName());
  };
  Case const cases[] = {
      {"native root", [] { return Describe(Native("/")); }, "folder=/ name= kind=1"},
      {"native relative with dot and slash", [] { return Describe(Native("./a/b/")); },
       "folder=a/ name=b kind=0"},
      {"native drive letter and backslash", [] { return Describe(Native("c:\\x")); },
       "folder=C:/ name=x kind=0"},
      {"native top-level name", [] { return Describe(Native("/etc")); }, "folder=/ name=etc kind=0"},
      {"native bare name", [] { return Describe(Native("name")); }, "folder= name=name kind=0"},
      {"native decomposed umlaut is composed", [] { return Narrow(Native("/a\x75\xcc\x88").getName()); },
       "a\xc3\xbc"},
      {"extension of archive.tar.gz",
       []
       {
         FPath path(String("archive.tar.gz"), String("/"), FPath::kFile);
         String extension, base;
         path.getExtension(extension);
         path.getNameWithoutExtension(base, true);
         return Narrow(extension) + "|" + Narrow(base);
       },
       "gz|archive.tar"},
      {"loose rule refuses a blank after the dot",
       [] { return std::to_string(FPath(String("my file. txt"), String(""), 0).extensionIndex(false)); },
       "-1"},
      {"ascend from /a/b/c",
       []
       {
         FPath path(String("c"), String("/a/b/"), FPath::kFile);
         bool const up = path.ascend();
         return std::to_string(up) + " " + Describe(path);
       },
       "1 folder=/a/ name=b kind=1"},
      {"ascend at the root without a name",
       []
       {
         FNPath path = Native("/");
         return std::to_string(path.ascend());
       },
       "0"},
      {"separator sorts first",
       []
       {
         FPath const other(String("/a-b"), 0);
         return std::to_string(FPath(String("/a/b"), 0).Compare(&other));
       },
       "-1"},
      {"compare ignores case",
       []
       {
         FPath const other(String("/a/X"), 0);
         return std::to_string(FPath(String("/A/x"), 0).Compare(&other));
       },
       "0"},
      {"exact compare keeps case",
       [] { return std::to_string(FPath(String("/A/x"), 0).CompareTexts(FPath(String("/a/x"), 0), true)); },
       "-1"},
      {"hash of the name a in 17 slots",
       [] { return std::to_string(FPath(String("a"), String(""), 0).Hash(17)); }, "12"},
      {"path type 1 restores backslashes",
       []
       {
         auto* tree = new FAttributes;
         tree->SetString16("Path", u"C:\\data\\", true);
         tree->SetString16("Name", u"x", true);
         tree->SetInt("PathType", 1);
         FNPath path;
         path.Restore(tree);
         tree->release();
         return Narrow(path.getFolder());
       },
       "C:/data/"},
      {"a missing path type counts as 1",
       []
       {
         auto* tree = new FAttributes;
         tree->SetString16("Path", u"C:\\data", true);
         tree->SetString16("Name", u"x", true);
         FNPath path;
         path.Restore(tree);
         tree->release();
         return FullPath(path);
       },
       "C:/data/x"},
      {"unique name of a free file", [&] { return unique("Free.wav"); }, "Free.wav"},
      {"unique name of a taken file",
       [&]
       {
         Touch("Take.wav");
         return unique("Take.wav");
       },
       "Take-01.wav"},
      {"unique name after two taken",
       [&]
       {
         Touch("Again.wav");
         Touch("Again-01.wav");
         return unique("Again-01.wav");
       },
       "Again-02.wav"},
      {"unique name of a taken folder",
       [&]
       {
         mkdir((m_folder + "/Set").c_str(), 0777);
         FNPath path = Native(m_folder + "/Set", FPath::kFolder);
         UniqueFilenameAlgorithm algorithm(true);
         path.makeUnique(&algorithm);
         return Narrow(path.getName());
       },
       "Set-01"},
      {"unique name of an empty name",
       [&]
       {
         Touch("Untitled");
         return unique("");
       },
       "Untitled-01"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.actual(), c.expected) << c.what;
}

TEST_F(FPathTest, IsInsideOnlyForProperAncestors)
{
  struct Case
  {
    char const* path;
    char const* other;
    bool inside;
  };
  Case const cases[] = {
      {"/a/b/c", "/a", true}, {"/a/b", "/a/", true},   {"/A/b", "/a", true},  {"/ab", "/a", false},
      {"/a", "/a", false},    {"/a/b", "", false},     {"/a", "/a/b", false}, {"/a-b/c", "/a/b", false},
      {"/a/b", "/", true},    {"/x/a/b", "/a", false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Native(c.path).isInside(Native(c.other)), c.inside) << c.path << " in " << c.other;
}

TEST_F(FPathTest, DescendJoinsAndFullPathsInsertOneSeparator)
{
  FNPath path = Native("/a");
  path.descend(String("b"), FPath::kFile);
  EXPECT_EQ(Describe(path), "folder=/a/ name=b kind=0");
  FPath empty;
  empty.descend(String("x"), FPath::kFolder);
  EXPECT_EQ(FullPath(empty), "/x");
  FPath bare(String("n"), String("f"), 0);
  EXPECT_EQ(FullPath(bare), "f/n");
  bare.setFolder(String("g"));
  EXPECT_EQ(Narrow(bare.getFolder()), "g/");
  FNPath const parent = Native("/music/sets");
  FNPath const inside(String("take.wav"), parent, FPath::kFile);
  EXPECT_EQ(FullPath(inside), "/music/sets/take.wav");
  EXPECT_TRUE(inside.isInside(parent));
  FNPath assigned;
  assigned = inside;
  assigned = assigned;
  EXPECT_EQ(Describe(assigned), Describe(inside));
}

void ExpectSamePath(FNPath restored, FNPath original)
{
  EXPECT_EQ(Describe(restored), Describe(original));
  EXPECT_EQ(Narrow(restored.getFileType().dosType), Narrow(original.getFileType().dosType));
  EXPECT_EQ(Narrow(restored.getFileType().displayName), Narrow(original.getFileType().displayName));
  EXPECT_EQ(restored.getFileType().macType, original.getFileType().macType);
}

TEST_F(FPathTest, BothPersistenceFormsRoundTrip)
{
  FFileType const type(u"Wave File", u"WAVE", u"wav", u"wav", nullptr, nullptr);
  FNPath file = Native("/music/t\xc3\xa4ke.wav");
  file.setFileType(&type);
  FNPath folder = Native("/music/sets/", FPath::kFolder);
  FNPath relative = Native("name.txt");
  for (FNPath const* original : {&file, &folder, &relative})
  {
    auto* tree = new FAttributes;
    ASSERT_TRUE(original->Store(tree));
    int32 pathType = 0;
    EXPECT_TRUE(tree->GetInt32("PathType", pathType));
    EXPECT_EQ(pathType, 2);
    EXPECT_EQ(tree->GetAttributes("FileType") != nullptr, original == &file);
    FNPath restored;
    EXPECT_TRUE(restored.Restore(tree));
    tree->release();
    ExpectSamePath(restored, *original);

    for (int16 order : {int16(0), int16(1)})
    {
      FMemoryStream stream;
      stream.setByteOrder(order);
      {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(original->Write(&archive));
      }
      stream.rewind();
      FSimpleArchive archive(&stream, false);
      FNPath read;
      EXPECT_TRUE(read.Read(&archive));
      ExpectSamePath(read, *original);
    }
  }
}

TEST_F(FPathTest, ArchiveRecordsOfOlderPathTypes)
{
  // Name, an empty file type, path type, kind, folder: type 1 with backslashes, type 0 with its
  // legacy record skipped.
  for (int32 pathType : {1, 0, 7})
  {
    FMemoryStream stream;
    WriteStringToStream(String(u"x"), &stream);
    stream.writeInt32u(0);
    for (int i = 0; i < 3; ++i)
      stream.writeInt32(0);
    stream.writeInt32(pathType);
    stream.writeInt16(0);
    if (pathType == 1)
      WriteStringToStream(String(u"C:\\data"), &stream);
    else if (pathType == 0)
    {
      uint8 legacy[40] = {};
      stream.writeRaw(legacy, sizeof(legacy));
    }
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    FNPath path;
    EXPECT_TRUE(path.Read(&archive));
    EXPECT_EQ(FullPath(path), pathType == 1 ? "C:/data/x" : "x") << pathType;
  }
}

TEST_F(FPathTest, InterfaceTextsAreCutToTheBuffer)
{
  std::string const longFolder = "/" + std::string(1500, 'f') + "/";
  FNPath path;
  path.setFolder(Wide(longFolder));
  path.setName(Wide(std::string(1100, 'n')));
  IPath2* face = static_cast<IPath2*>(&path);

  std::vector<char16> buffer(kPathBufferLength + 64, char16(0xAAAA));
  using Reader = tresult (IPath2::*)(char16*);
  for (Reader reader : {&IPath2::getFullPathText, &IPath2::getFolderText, &IPath2::getNameText,
                        &IPath2::getNameWithoutExtensionText})
  {
    std::fill(buffer.begin(), buffer.end(), char16(0xAAAA));
    EXPECT_EQ((face->*reader)(buffer.data()), kResultOk);
    EXPECT_EQ(buffer[kPathBufferLength - 1], 0);
    EXPECT_NE(buffer[kPathBufferLength - 2], 0);
    EXPECT_NE(buffer[kPathBufferLength - 2], char16(0xAAAA));
    for (size_t i = kPathBufferLength; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], char16(0xAAAA)) << i;
  }
  // A short text arrives whole.
  path.setName(String(u"take.wav"));
  EXPECT_EQ(face->getNameText(buffer.data()), kResultOk);
  EXPECT_EQ(std::u16string(buffer.data()), u"take.wav");
  EXPECT_EQ(face->getExtensionText(buffer.data()), kResultOk);
  EXPECT_EQ(std::u16string(buffer.data()), u"wav");
  path.setName(Wide("x." + std::string(32, 'e')));
  EXPECT_EQ(face->getExtensionText(buffer.data()), kResultFalse);
  EXPECT_EQ(face->getFullPathText(nullptr), kInvalidArgument);

  // The native text of a path that does not fit is empty.
  char8 native[FNPath::kNativeBufferSize + 16];
  std::fill(std::begin(native), std::end(native), 'Z');
  EXPECT_FALSE(path.getNativePath(native));
  EXPECT_EQ(native[0], 0);
  EXPECT_EQ(native[FNPath::kNativeBufferSize], 'Z');
  // 600 two-byte characters fit the characters but not the 1023 bytes.
  std::string wide;
  for (int i = 0; i < 600; ++i)
    wide += "\xc3\xa4";
  FNPath umlauts = Native("/" + wide);
  EXPECT_FALSE(umlauts.getNativePath(native));
  EXPECT_EQ(native[0], 0);
  FNPath fits = Native("/" + std::string(1022, 'a'));
  EXPECT_TRUE(fits.getNativePath(native));
  EXPECT_EQ(std::string(native).size(), 1023u);
}

TEST_F(FPathTest, InterfaceIdentifiersAndClassRecords)
{
  FNPath* path = new FNPath;
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(path->queryInterface(IPath2::iid.data, &first), kResultOk);
  ASSERT_EQ(path->queryInterface(IPath::iid.data, &second), kResultOk);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, static_cast<IPath2*>(path));
  uint8 const expected[16] = {0x0a, 0xf3, 0x8e, 0xa1, 0x40, 0xf2, 0x4b, 0x14,
                              0x96, 0x5b, 0xf9, 0x7c, 0xa4, 0xff, 0x94, 0xd1};
  EXPECT_TRUE(IPath2::iid.Equals(expected));
  static_cast<IPath2*>(first)->release();
  static_cast<IPath2*>(second)->release();
  EXPECT_EQ(path->getRefCount(), 1);
  path->release();

  ClassFactory* factory = ClassFactory::Instance();
  for (FUID const* id : {&IPath2::iid, &IPath::iid})
  {
    auto* made = static_cast<IPath2*>(factory->createInstance(*id));
    ASSERT_NE(made, nullptr);
    std::vector<char16> buffer(kPathBufferLength);
    EXPECT_EQ(made->getFullPathText(buffer.data()), kResultOk);
    EXPECT_EQ(buffer[0], 0);
    made->release();
  }
  auto* context =
      static_cast<IPath2*>(factory->createInstance(FUID(0xd4ad0e4b, 0x47794433, 0xb867cfbc, 0x43dd79c4)));
  ASSERT_NE(context, nullptr);
  std::vector<char16> buffer(kPathBufferLength);
  context->getFullPathText(buffer.data());
  EXPECT_EQ(Narrow(String(buffer.data())), m_folder + "/third");
  IPath2* copy = nullptr;
  ASSERT_EQ(context->clonePath(&copy), kResultOk);
  copy->getFullPathText(buffer.data());
  EXPECT_EQ(Narrow(String(buffer.data())), m_folder + "/third");
  copy->release();
  context->release();
  EXPECT_STREQ(FNPath().GetMetaClass()->className, "FNPath");
  EXPECT_STREQ(FNPath().GetMetaClass()->parentClass->className, "FPath");
}

TEST_F(FPathTest, KindsComeFromTheDiskForANegativeKind)
{
  Touch("file");
  ASSERT_EQ(mkdir((m_folder + "/folder").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((m_folder + "/Set.bundle").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((m_folder + "/Set.bundle/Contents").c_str(), 0777), 0);
  ASSERT_EQ(symlink("folder", (m_folder + "/link").c_str()), 0);
  ASSERT_EQ(symlink("missing", (m_folder + "/dangling").c_str()), 0);
  struct Case
  {
    char const* name;
    int32 kindAsked;
    int16 kind;
    int32 interfaceKind;
  };
  Case const cases[] = {{"file", -1, 0, 0},  {"folder", -1, 1, 1},   {"Set.bundle", -1, 3, 1},
                        {"link", -1, 2, 2},  {"dangling", -1, 2, 2}, {"missing", -1, 0, 0},
                        {"folder", 7, 0, 0}, {"file", 2, 2, 2}};
  for (Case const& c : cases)
  {
    FNPath path;
    String const text(Wide(m_folder + "/" + c.name));
    EXPECT_EQ(path.setFullPathText(text.text16(), c.kindAsked), kResultOk);
    EXPECT_EQ(path.kind(), c.kind) << c.name;
    int32 kind = -5;
    path.getKind(kind);
    EXPECT_EQ(kind, c.interfaceKind) << c.name;
  }
  FPath marked(String("m"), String("/"), int16(FPath::kMarkerBit | FPath::kFolder));
  EXPECT_TRUE(marked.isFolder());
  EXPECT_TRUE(marked.hasMarker());
}

TEST_F(FPathTest, SpecialFoldersMadeOnlyWhenAsked)
{
  FNPath path;
  EXPECT_FALSE(path.specialFolder(String("a.xml"), 1, String(""), false));
  EXPECT_TRUE(path.specialFolder(String("a.xml"), 1, String("sub/deeper"), true));
  EXPECT_EQ(FullPath(path), m_folder + "/third/sub/deeper/a.xml");
  EXPECT_TRUE(IsFolder(m_folder + "/third/sub/deeper"));
  EXPECT_TRUE(path.specialFolder(String("b"), 3, String(""), true));
  EXPECT_EQ(FullPath(path), m_folder + "/second/b");
  EXPECT_TRUE(IsFolder(m_folder + "/second"));
  // Without the create flag a missing sub-folder is not looked at.
  EXPECT_TRUE(path.specialFolder(String("c"), 3, String("none"), false));
  EXPECT_FALSE(IsFolder(m_folder + "/second/none"));

  char const* tmp = std::getenv("TMPDIR");
  std::string temporary = tmp && tmp[0] ? tmp : P_tmpdir;
  while (temporary.size() > 1 && temporary.back() == '/')
    temporary.pop_back();
  EXPECT_TRUE(path.specialFolder(String("t"), 2, String(""), false));
  EXPECT_EQ(FullPath(path), temporary + "/t");

  GetApplicationContext().folders[2] = FNPath();
  EXPECT_FALSE(path.specialFolder(String("x"), 1, String(""), true));
  EXPECT_FALSE(path.specialFolder(String("x"), 4, String(""), true));
  EXPECT_FALSE(path.specialFolder(String("x"), 9, String(""), true));
}

TEST_F(FPathTest, AdjustExtensionAndLegalize)
{
  FFileType const xml(u"XML", nullptr, u"xml", u"xml", nullptr, nullptr);
  struct Case
  {
    char const* name;
    bool replace;
    bool typed;
    char const* expected;
  };
  Case const cases[] = {{"Take", false, true, "Take.xml"},
                        {"Take.XML", false, true, "Take.XML"},
                        {"Take.txt", true, true, "Take.xml"},
                        {"Take.txt", false, true, "Take.txt.xml"},
                        {"Take", false, false, "Take"}};
  for (Case const& c : cases)
  {
    FNPath path = Native(std::string("/f/") + c.name);
    if (c.typed)
      path.setFileType(&xml);
    path.adjustExtension(c.replace);
    EXPECT_EQ(Narrow(path.getName()), c.expected) << c.name;
  }
  FNPath longName = Native("/f/" + std::string(1100, 'a'));
  longName.setFileType(&xml);
  longName.adjustExtension(false);
  // Cut to leave room for the extension, then the dot and the extension follow.
  EXPECT_EQ(longName.getName().length(), 1024);

  FNPath wild = Native("/x*/y?/ a/b*c? ");
  EXPECT_TRUE(wild.legalize(0));
  EXPECT_EQ(FullPath(wild), "/xx/yS/ a/b_c_");
  FNPath named;
  named.setName(String("a/b*c?"));
  named.legalize(u'-');
  EXPECT_EQ(Narrow(named.getName()), "a-b-c-");
}

FFileType g_takeType(u"Take File", nullptr, u"vtake", u"vtake", nullptr, nullptr);
FFileType g_magicType(u"Magic File", nullptr, u"vmagic", u"vmagic", nullptr, nullptr);

FFileType* DetectMagic(unsigned char* bytes, int32 count)
{
  return count >= 4 && std::string(reinterpret_cast<char*>(bytes), 4) == "VRNL" ? &g_magicType : nullptr;
}

TEST_F(FPathTest, FileTypesFromExtensionContentAndDisk)
{
  static bool const registered = []
  {
    RegisterFileType(&g_takeType);
    AddFileTypeDetector(&DetectMagic);
    return true;
  }();
  ASSERT_TRUE(registered);
  {
    FILE* file = std::fopen((m_folder + "/content.bin").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("VRNL and more", file);
    std::fclose(file);
  }
  Touch("empty.bin");
  Touch(".hidden");
  ASSERT_EQ(mkfifo((m_folder + "/pipe.bin").c_str(), 0600), 0);
  struct Case
  {
    char const* name;
    bool readContent;
    char const* dosType;
    char const* displayName;
    bool visible;
  };
  Case const cases[] = {
      {"a.VTAKE", false, "vtake", "Take File", true},
      {"content.bin", true, "vmagic", "Magic File", true},
      {"content.bin", false, "bin", "", true},
      {"empty.bin", true, "bin", "", true},
      {"pipe.bin", true, "bin", "", true},
      {"noextension", true, "???", "", true},
      {".hidden", true, "hidden", "", false},
  };
  for (Case const& c : cases)
  {
    FNPath path = Native(m_folder + "/" + c.name);
    path.detectFileType(c.readContent);
    EXPECT_EQ(Narrow(path.getFileType().dosType), c.dosType) << c.name;
    EXPECT_EQ(Narrow(path.getFileType().displayName), c.displayName) << c.name;
    EXPECT_EQ(path.isVisible(), c.visible) << c.name;
  }
  FNPath folder = Native(m_folder, FPath::kFolder);
  EXPECT_EQ(Narrow(folder.getFileType().displayName), "Directory");
  EXPECT_FALSE(folder.getFileType().isKnown());
  // An unknown type is detected, with the content, on first use.
  FNPath lazy = Native(m_folder + "/content.bin");
  EXPECT_EQ(Narrow(lazy.getFileType().dosType), "vmagic");
  FPath plain(String("x.Txt"), String("/"), 0);
  plain.detectFileType(true);
  EXPECT_EQ(Narrow(plain.getFileType().unixType), "txt");

  FileTypeRecord record;
  FFileType const longType(u"A display name much longer than sixty-three characters, cut at the record",
                           u"TEXT", u"longextension", nullptr, nullptr, nullptr);
  plain.setFileType(&longType);
  ASSERT_EQ(plain.getFileTypeRecord(&record), kResultOk);
  EXPECT_EQ(uint32(record.macType), 0x54455854u);
  EXPECT_EQ(std::string(record.dosType), "longext");
  EXPECT_EQ(std::string(record.displayName).size(), 63u);
  FPath other;
  ASSERT_EQ(other.setFileTypeRecord(&record), kResultOk);
  EXPECT_TRUE(other.getFileType().matches(longType));
}
} // namespace
} // namespace Tolvarine

/*
 * Drives settings through callbacks that only record what they were asked to do or that move one
 * small number, then compares the record, the files on disk and the reports. Process-wide globals
 * carry the results: the callbacks append to one call log, level variables hold the loaded values,
 * and the fixture clears the logs and resets the redirected save folder around each test. Tests of
 * single settings run in place. Tests of the whole registry are plain scenario functions run in a
 * child process, whose exit code tells whether any check failed. A scenario builds its settings as
 * locals first, because constructing one registers it, then calls CreateGlobalObjects, changes
 * some state and calls DeleteGlobalObjects.
 */
#include "core/files/TAutoSetting.h"
#include "support/FileBytes.h"

#include "core/files/TConfig.h"
#include "core/files/TFile.h"
#include "core/files/TPersistentGlobals.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/ProcessMode.h"
#include "core/runtime/TException.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Loading and saving one setting, the by-name calls and the global object holders run in this
// process. CreateGlobalObjects and DeleteGlobalObjects run every registered setting, the library's
// own quit hooks included, and then dispose of the registry: those scenarios run in a fresh
// process each (a death test that must exit with 0), so that no other test loses its setting.

namespace
{
// The log lives inside the function so that it is built on first use, whatever order the globals
// of the program are initialised in.
std::vector<std::string>& Calls()
{
  static std::vector<std::string> calls;
  return calls;
}

// Swapping leaves the log empty, so each check sees just the calls made since the previous Take.
// Scenarios also call it without using the result, to drop entries they do not want to compare.
std::vector<std::string> Take()
{
  std::vector<std::string> calls;
  calls.swap(Calls());
  return calls;
}

// Kind 5: the data names the setting in the calls.
void* RecordObjectLoad(void* data)
{
  Calls().push_back("L:" + *static_cast<std::string*>(data));
  // The label goes back unchanged, so that the later save still has it as its data and can write
  // the same name to the log.
  return data;
}
void RecordObjectSave(void* data)
{
  Calls().push_back("S:" + *static_cast<std::string*>(data));
}

// Kind 4: one function pair per label.
template<char const* Label> void RecordHookLoad()
{
  // A hook callback receives no argument, so the label has to be part of the function itself: each
  // label gives a separate function pair.
  Calls().push_back(std::string("L:") + Label);
}
template<char const* Label> void RecordHookSave()
{
  Calls().push_back(std::string("S:") + Label);
}

// Kind 1: the setting names itself.
QString g_lastFullName;
void RecordFileLoad(TFileName const& fullName, TAutoSetting const& s)
{
  // Keeps the last full name that was resolved, so that tests can check which folder a relative
  // file name was joined to.
  g_lastFullName = fullName.qString();
  Calls().push_back(std::string("L:") + s.GetName().c_str());
}
void RecordFileSave(TFileName const& fullName, TAutoSetting const& s)
{
  g_lastFullName = fullName.qString();
  Calls().push_back(std::string("S:") + s.GetName().c_str());
}

// Named arrays rather than literals at the point of use, because a string literal is not allowed
// as a template argument. The two differ in their suffix so that the log can tell apart two hooks
// registered under one name.
char const kHookFirst[] = "AutoRegisterPreset#1";
char const kHookSecond[] = "AutoRegisterPreset#2";

std::vector<TException> g_reports;
// Copies the exception, since the reference need not outlive the call. The second argument plays
// no part in the checks.
void RecordReport(TException const& e, bool)
{
  g_reports.push_back(e);
}

// Gives each test an empty temporary folder and undoes the process-wide state that the tests
// touch. A threadsafe death test runs SetUp again in the child, so the child has its own folder
// and its own report callback.
class AutoSettingTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_folder = TFileName(m_dir.path());
    // The logs are globals and would otherwise carry entries over from the test before.
    Calls().clear();
    g_reports.clear();
    SetWarnUserCallback(RecordReport);
  }
  void TearDown() override
  {
    // The callback and the save root path belong to the process, not to the fixture. A redirect
    // left in place would send the saves of later tests into a folder that has been deleted.
    SetWarnUserCallback(nullptr);
    TAutoSetting::NotifySaveRootPath(TFileName());
  }

  QString Path(char const* relative) const { return m_dir.path() + "/" + relative; }
  static TString<char16_t> Relative(char const* relative) { return TFileName(relative); }

  // A fresh process shows its failures only through its exit code and its error output.
  static int RunAndReport(void (*scenario)())
  {
    // Checks in a scenario do not reach the parent's test result, so they are collected here. An
    // ASSERT that fails merely returns from the scenario, and its entry in this array is what
    // makes the run count as failed.
    testing::TestPartResultArray results;
    {
      // The inner block ends the interception before the results are read. The mode chosen also
      // catches failures raised on other threads than this one.
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
      scenario();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i)
    {
      testing::TestPartResult const& r = results.GetTestPartResult(i);
      // True for fatal and non-fatal failures alike; recorded successes and skips are passed over.
      if (r.failed())
      {
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                     r.message());
      }
    }
    // The count is reduced to 0 or 1 because common systems keep only the low eight bits of an
    // exit code: 256 failures returned as they are would look like 0, a pass.
    return failures ? 1 : 0;
  }

  // Runs the scenario in a fresh process with the registry as static initialisation left it. The
  // child made a fixture folder of its own and leaves without destructors: it removes the folder.
  void InFreshProcess(void (*scenario)())
  {
    // This style starts the test program again for the child, so static initialisation runs anew.
    // The fast style forks instead, and the child would inherit the registry as earlier tests left
    // it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern matches any error output, so the exit code alone decides. What
    // RunAndReport printed appears in the message of the failed death test.
    EXPECT_EXIT(
        {
          int const failures = RunAndReport(scenario);
          m_dir.remove();
          std::exit(failures);
        },
        testing::ExitedWithCode(0), "");
  }

  QTemporaryDir m_dir;
  TFileName m_folder;
};

// ---- One setting at a time ------------------------------------------------------------------

TEST_F(AutoSettingTest, ConstructorsSetNameKindAndFlags)
{
  // An empty name turns into "M____", and a hook may lack its load function. The registry scenario
  // relies on the same name when it checks the order.
  TAutoSetting unnamed("", nullptr, &RecordHookSave<kHookFirst>);
  EXPECT_STREQ(unnamed.GetName().c_str(), "M____");
  EXPECT_EQ(unnamed.GetKind(), TAutoSetting::EKindHook);
  EXPECT_EQ(unnamed.GetFlags(), 0u);

  // Typed null pointers pick the constructor for a group of the shared file. A bare nullptr would
  // fit the hook constructor equally well and the call would be ambiguous.
  TAutoSetting::TStreamLoad const noLoad = nullptr;
  TAutoSetting::TStreamSave const noSave = nullptr;
  TAutoSetting shared("SharedGroup", noLoad, noSave);
  EXPECT_EQ(shared.GetKind(), TAutoSetting::EKindSharedGroup);
  EXPECT_EQ(shared.GetFlags(), 0x10u);

  // The flags passed are not always the flags kept: 0x1 gains 0x10 and reads back as 0x11, while
  // 0x21, which already has 0x20, stays 0x21.
  TAutoSetting binary("OwnBinary", noLoad, noSave, "Root", Relative("a.dat"), "A", 0x1, nullptr);
  TAutoSetting xml("OwnXml", noLoad, noSave, "Root", Relative("b.dat"), "B", 0x21, nullptr);
  EXPECT_EQ(binary.GetKind(), TAutoSetting::EKindOwnStream);
  EXPECT_EQ(binary.GetFlags(), 0x11u);
  EXPECT_EQ(xml.GetFlags(), 0x21u);

  TAutoSetting presets("Presets", "Family", Relative("Presets/Audio Properties"), "Audio Properties");
  EXPECT_EQ(presets.GetKind(), TAutoSetting::EKindPresetFamily);
  EXPECT_STREQ(presets.GetRootTag().c_str(), "Family");
  EXPECT_EQ(presets.GetFile().qString(), "Presets/Audio Properties");
  EXPECT_STREQ(presets.GetTitle().c_str(), "Audio Properties");
}

int g_level = 0;
bool g_failInCallback = false;
void LoadLevel(TTaggedInputStream& stream)
{
  // The default of -1 tells two outcomes apart. Tests set g_level to 0 first, so 0 means the
  // callback did not run and -1 means it ran but found no "lvl" where it looked.
  g_level = stream.GetValue(-1, "lvl", 0);
  Calls().push_back("loaded");
}
void SaveLevel(TTaggedOutputStream& stream)
{
  stream.SetValue(g_level, "lvl", 0);
  // Throws after the value is written, so the failure comes when some output already exists. That
  // is the case in which a careless save would leave a half-written file.
  if (g_failInCallback)
    throw TException("callback failed");
}
void LoadLevelConfig(TConfig& config)
{
  // The same tag, default and log entry as LoadLevel, so one test body can check both file
  // formats.
  g_level = config.GetValue(-1, "lvl", 0);
  Calls().push_back("loaded");
}
void SaveLevelConfig(TConfig& config)
{
  config.SetValue(g_level, "lvl", 0);
  if (g_failInCallback)
    throw TException("callback failed");
}

TEST_F(AutoSettingTest, OwnFilesRoundTripInTheirFormats)
{
  // The kind selects the stream or the config callbacks. Among the stream cases, 0x20 in the flags
  // switches the file from binary to XML, which the first bytes of the file show.
  struct Case
  {
    char const* file;
    int kind;
    uint32_t flags;
    char const* begins;
  } const cases[] = {
      {"Preferences/Binary.dat", 2, 0x1, "LE"},
      {"Preferences/Xml.dat", 2, 0x21, "<?xml"},
      {"Preferences/Config.txt", 3, 0x1, "Root"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.file);
    std::unique_ptr<TAutoSetting> s;
    if (c.kind == 2)
      s = std::make_unique<TAutoSetting>("OwnLevel", &LoadLevel, &SaveLevel, "Root", Relative(c.file),
                                         "Level", c.flags, nullptr);
    else
      s = std::make_unique<TAutoSetting>("OwnLevel", &LoadLevelConfig, &SaveLevelConfig, "Root",
                                         Relative(c.file), "Level", c.flags, nullptr);
    // The setting knows just a relative name, so the folder has to be given before the first save
    // or load.
    s->SetSettingsFolder(m_folder);

    g_level = 7;
    // With neither the force argument nor the modified flag the save does nothing. After
    // SetModified the same call writes the file and clears the flag.
    s->Save(false, nullptr);
    EXPECT_FALSE(QFile::exists(Path(c.file))) << "neither forced nor modified";
    s->SetModified();
    s->Save(false, nullptr);
    EXPECT_FALSE(s->IsModified());
    EXPECT_TRUE(ReadAll(Path(c.file)).startsWith(c.begins));

    // The value is wiped and the flag set on purpose, so that the load has to show both effects:
    // it brings 7 back from the file and clears the flag.
    g_level = 0;
    s->SetModified();
    s->Load(static_cast<TTaggedInputStream*>(nullptr));
    EXPECT_EQ(g_level, 7);
    EXPECT_FALSE(s->IsModified());

    // A callback that fails leaves the file as it was.
    QByteArray const before = ReadAll(Path(c.file));
    // The level differs from the 7 on disk, so a file replaced in spite of the exception would not
    // compare equal to the bytes kept before.
    g_level = 8;
    g_failInCallback = true;
    s->Save(true, nullptr);
    g_failInCallback = false;
    EXPECT_EQ(ReadAll(Path(c.file)), before);
  }
  // The callbacks threw once in each case and still nothing was reported. The user is told about a
  // file that cannot be written, as a later test shows, but not about a callback that throws.
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(AutoSettingTest, OwnStreamIsReadOnlyWhenItFits)
{
  // Builds the bytes of a file holding level 3. The value normally sits in the group "bas" below
  // the root; without that group it is written directly at the root. The scoped group closes
  // before the bytes are taken, so the stream is complete.
  auto stream = [](char const* root, bool withBase)
  {
    TTaggedOutputStream out(ETaggedMode, root, EAutoDeleteItems);
    if (withBase)
    {
      TTaggedOutputStream::TScopedGroup group(out, "bas", 0);
      out.SetValue(3, "lvl", 0);
    }
    else
      out.SetValue(3, "lvl", 0);
    return out.GetAsByteArray();
  };
  // Only the first case has the expected root name, the base group and all of its bytes. Each
  // other case breaks one of these conditions, the last by keeping no more than the first 30
  // bytes.
  struct Case
  {
    char const* what;
    QByteArray bytes; // null: no file
    bool loads;
  } const cases[] = {
      {"fits", stream("Root", true), true},
      {"missing", QByteArray(), false},
      {"other root name", stream("Other", true), false},
      {"no base group", stream("Root", false), false},
      {"damaged", stream("Root", true).left(30), false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Removes the file of the previous case, or "missing" would still find one to read.
    QFile::remove(Path("Level.dat"));
    if (!c.bytes.isNull())
      WriteAll(Path("Level.dat"), c.bytes);
    TAutoSetting s("OwnLevel", &LoadLevel, &SaveLevel, "Root", Relative("Level.dat"), "Level", 0x11, nullptr);
    s.SetSettingsFolder(m_folder);
    g_level = 0;
    s.Load(static_cast<TTaggedInputStream*>(nullptr));
    // In the rejected cases the callback is not called at all: the log stays empty and the level
    // stays 0, where a call without a value would have given -1.
    EXPECT_EQ(Take().size(), c.loads ? 1u : 0u);
    EXPECT_EQ(g_level, c.loads ? 3 : 0);
  }
}

TEST_F(AutoSettingTest, SaveRootPathRedirectsWritesButNotReads)
{
  // These callbacks record the full name and write no file. What appears on disk is therefore the
  // work of the save itself, namely the folder it makes for the file.
  TAutoSetting s("OwnRedirect", &RecordFileLoad, &RecordFileSave, "Root", Relative("Sub/Own.dat"), "Own", 0x5,
                 nullptr);
  s.SetSettingsFolder(m_folder);
  QDir(m_dir.path()).mkdir("other");
  // Applies to every setting in the process at once, although the folder of this one was set to
  // m_folder just before. TearDown takes it back.
  TAutoSetting::NotifySaveRootPath(TFileName(Path("other")));
  s.Save(true, nullptr);
  EXPECT_EQ(g_lastFullName, Path("other/Sub/Own.dat"));
  EXPECT_TRUE(QFileInfo::exists(Path("other/Sub"))) << "the folder of the file is made";
  EXPECT_FALSE(QFileInfo::exists(Path("Sub")));

  TAutoSetting presets("PresetsRedirect", "Family", Relative("Presets/Audio Properties"), "Audio Properties");
  presets.SetSettingsFolder(m_folder);
  // A preset family follows the same rule as the others: an unmodified one makes nothing until the
  // save is forced, and then its folder appears under the redirected root.
  presets.Save(false, nullptr);
  EXPECT_FALSE(QFileInfo::exists(Path("other/Presets")));
  presets.Save(true, nullptr);
  EXPECT_TRUE(QFileInfo::exists(Path("other/Presets")));
  // The redirect is still in force here, yet the name resolves to the settings folder, so what was
  // just saved elsewhere is not what a load reads.
  s.Load(static_cast<TTaggedInputStream*>(nullptr));
  EXPECT_EQ(g_lastFullName, Path("Sub/Own.dat"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"S:OwnRedirect", "L:OwnRedirect"}));
}

// A save that fails keeps the modified flag, so that the next save, once it can, writes the changes.
TEST_F(AutoSettingTest, FailedOwnFileSaveIsReportedAndStaysModified)
{
  for (int kind : {2, 3})
  {
    SCOPED_TRACE(kind);
    g_reports.clear();
    std::unique_ptr<TAutoSetting> s;
    if (kind == 2)
      s = std::make_unique<TAutoSetting>("OwnLevel", &LoadLevel, &SaveLevel, "Root", Relative("Level.dat"),
                                         "Level", 0x3, nullptr);
    else
      s = std::make_unique<TAutoSetting>("OwnLevel", &LoadLevelConfig, &SaveLevelConfig, "Root",
                                         Relative("Level.dat"), "Level", 0x3, nullptr);
    s->SetSettingsFolder(m_folder);
    // The full name is a folder: the file cannot be written under it.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("Level.dat"));
    g_level = 5;
    s->SetModified();
    // An unforced save, so it is the modified flag that makes it try. The write fails, the flag
    // stays, and exactly one report names the file.
    s->Save(false, nullptr);
    EXPECT_TRUE(s->IsModified());
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_TRUE(QString::fromUtf16(g_reports[0].GetMessage()).contains("Level.dat"));

    // Once the way is free the unforced save writes what changed.
    ASSERT_TRUE(QDir(Path("Level.dat")).removeRecursively());
    // Still not forced: this save writes only because the failed one left the flag set. The load
    // that follows shows that the value 5 was not lost.
    s->Save(false, nullptr);
    EXPECT_FALSE(s->IsModified());
    g_level = 0;
    s->Load(static_cast<TTaggedInputStream*>(nullptr));
    EXPECT_EQ(g_level, 5);
    // The second round needs this name for a folder again, and mkpath fails where a file of that
    // name exists.
    ASSERT_TRUE(QFile::remove(Path("Level.dat")));
  }
}

void ThrowingHook()
{
  throw TException("hook failed");
}
void* ThrowingObjectLoad(void*)
{
  // Throws an int, so that catching TException or std::exception alone would not be enough to keep
  // it inside.
  throw 1;
}
TEST_F(AutoSettingTest, CallbackExceptionsStayInside)
{
  // One function serves as load and as save, so both directions of a hook are covered.
  TAutoSetting hook("ThrowingHook", &ThrowingHook, &ThrowingHook);
  std::string label = "kept";
  TAutoSetting object("ThrowingObject", &ThrowingObjectLoad, &RecordObjectSave, &label);
  EXPECT_NO_THROW(hook.Load(static_cast<TTaggedInputStream*>(nullptr)));
  EXPECT_NO_THROW(hook.Save(true, nullptr));
  EXPECT_NO_THROW(object.Load(static_cast<TTaggedInputStream*>(nullptr)));
  EXPECT_EQ(object.GetData(), &label) << "a failed load keeps the data";
}

// Constructing the two settings is enough for the calls by name to find them. Of two equal names
// the one registered first answers and the second is not called.
TEST_F(AutoSettingTest, ByNameCallsReachTheFirstOfThatName)
{
  std::string first = "first", second = "second";
  TAutoSetting a("ByNameSetting", &RecordObjectLoad, &RecordObjectSave, &first);
  TAutoSetting b("ByNameSetting", &RecordObjectLoad, &RecordObjectSave, &second);
  TAutoSetting::Load("ByNameSetting");
  TAutoSetting::Save("ByNameSetting", false);
  // One letter short of the real name, so a match on a prefix would show as an extra entry.
  // Unknown and null names are ignored without an exception.
  TAutoSetting::Load("ByNameSettin");
  TAutoSetting::Save("NoSuchSetting", true);
  TAutoSetting::Load(static_cast<char const*>(nullptr));
  EXPECT_EQ(Take(), (std::vector<std::string>{"L:first", "S:first"}));
}

int g_currentGroupAtLoad = -1;
void LoadPosition(TTaggedInputStream& stream)
{
  // Notes where in the stream the callback was placed, so that the test can tell its own group
  // from the root.
  g_currentGroupAtLoad = stream.m_currentGroup;
  g_level = stream.GetValue(-1, "lvl", 0);
}

// A setting in a shared file finds its values in a group that carries its own name. The position
// must be the same before and after the load, or the next setting would look for its group in the
// wrong place.
TEST_F(AutoSettingTest, SharedGroupIsEnteredAndLeft)
{
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(out, "PrefPresent", 0);
    out.SetValue(4, "lvl", 0);
  }
  // Taken after the inner block has closed the group, and kept in a variable that lives as long as
  // the stream reading it.
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  int const root = in.m_currentGroup;

  TAutoSetting present("PrefPresent", &LoadPosition, &SaveLevel);
  TAutoSetting missing("PrefMissing", &LoadPosition, &SaveLevel);
  present.Load(&in);
  EXPECT_EQ(g_level, 4);
  EXPECT_NE(g_currentGroupAtLoad, root);
  EXPECT_EQ(in.m_currentGroup, root);
  // With no group of that name the callback still runs, at the root, and falls back to its
  // defaults. A file of its own without the base group is treated differently: there the callback
  // is not called.
  missing.Load(&in);
  EXPECT_EQ(g_level, -1) << "its own tags are not found at the root group";
  EXPECT_EQ(g_currentGroupAtLoad, root);
  EXPECT_EQ(in.m_currentGroup, root);
}

// Counts deletions, so that a test can see that the object was really destroyed and not just that
// the pointer was cleared.
struct TThing
{
  virtual ~TThing() { ++s_deleted; }
  static int s_deleted;
};
int TThing::s_deleted = 0;

// A minimal storable object. Writing and restoring have to use the same group and tag, and a
// missing value leaves n as it was.
struct TCounter : TObject
{
  void WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const override
  {
    TTaggedOutputStream::TScopedGroup group(stream, tag, index);
    stream.SetValue(n, "n", 0);
  }
  bool RestoreState(TTaggedInputStream& stream, long, char const* tag, int index) override
  {
    TTaggedInputStream::TScopedGroup group(stream, tag, index);
    n = stream.GetValue(n, "n", 0);
    // Tells the caller whether the group was there at all, which the value alone cannot: n stays
    // at its old value when nothing is found.
    return group.Exists();
  }
  int n = 0;
};

TEST_F(AutoSettingTest, GlobalObjectsLiveFromLoadToSave)
{
  TThing* thing = nullptr;
  // The holder is given the address of the pointer. Its load creates the object and fills the
  // pointer in, its save deletes the object and sets the pointer back to null.
  TGlobalObject<TThing> holder("AA_TestThing", &thing);
  EXPECT_EQ(holder.GetKind(), TAutoSetting::EKindObject);
  // The counter is static and runs on across tests, so the check compares against its value at
  // this moment.
  int const deleted = TThing::s_deleted;
  holder.Load(static_cast<TTaggedInputStream*>(nullptr));
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(holder.GetData(), &holder);
  holder.Save(false, nullptr);
  EXPECT_EQ(thing, nullptr);
  EXPECT_EQ(TThing::s_deleted, deleted + 1);

  TCounter* counter = nullptr;
  // Two names with different tasks: "FactoryCounter" is the name of the setting, "cnr" the tag of
  // its group in the stream.
  TStoredGlobalObject<TCounter> stored("FactoryCounter", "cnr", &counter);
  EXPECT_EQ(stored.GetKind(), TAutoSetting::EKindStoredObject);
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  // Without a stream the object is still created, with its default state, so code using the
  // pointer does not depend on a file being there.
  stored.Load(static_cast<TTaggedInputStream*>(nullptr));
  ASSERT_NE(counter, nullptr);
  counter->n = 12;
  stored.Save(false, &out);
  EXPECT_EQ(counter, nullptr);

  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  stored.Load(&in);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->n, 12);
  // Without a stream there is nowhere to write the state, but the object is deleted all the same.
  stored.Save(false, nullptr);
  EXPECT_EQ(counter, nullptr);
}

// ---- The whole registry, in a fresh process -------------------------------------------------

TFileName g_scenarioFolder;
// Relative to the folder passed beside it. SharedPath spells the same name out again, so the two
// have to change together.
TString<char16_t> const kSharedFile(u"Preferences/General.dat");

QString SharedPath()
{
  return g_scenarioFolder.qString() + "/Preferences/General.dat";
}

void ScenarioOrderAndFlags()
{
  QTemporaryDir dir;
  g_scenarioFolder = TFileName(dir.path());
  // Registered out of order; names of the system's own kinds of settings.
  char const* const names[] = {"zBackstageNew",
                               "A_Wave",
                               "#CommonGlobal",
                               "g_effectClipboard",
                               "GeneralPref",
                               "__GlobalMap__",
                               "AAudioEngineGlobal",
                               "AA_FileNameListCache",
                               ""};
  // The settings hold pointers to these strings, so the vector is filled completely before the
  // first address is taken and must not grow afterwards.
  std::vector<std::string> labels(std::begin(names), std::end(names));
  std::vector<std::unique_ptr<TAutoSetting>> settings;
  for (std::string& label : labels)
    settings.push_back(
        std::make_unique<TAutoSetting>(label.c_str(), &RecordObjectLoad, &RecordObjectSave, &label));
  // Changed after the settings are built: the last one had to be registered with an empty name,
  // while the log prints the label, which now matches the name it received.
  labels.back() = "M____";
  TAutoSetting hook1("AutoRegisterPreset", &RecordHookLoad<kHookFirst>, &RecordHookSave<kHookFirst>);
  TAutoSetting hook2("AutoRegisterPreset", &RecordHookLoad<kHookSecond>, &RecordHookSave<kHookSecond>);
  // The settings can share one file name because their callbacks write nothing. The results below
  // show the flags at work: 0x5 is loaded and saved at each quit, 0x3 is saved only when modified,
  // 0x11 is loaded but not saved, and 0x0 is left out of both.
  auto own = [](char const* name, uint32_t flags)
  {
    return std::make_unique<TAutoSetting>(name, &RecordFileLoad, &RecordFileSave, "R", u"Own.dat", "T", flags,
                                          nullptr);
  };
  auto everyQuit = own("OwnEveryQuit", 0x5);
  auto modified = own("OwnModified", 0x3);
  auto unmodified = own("OwnUnmodified", 0x3);
  auto loadOnly = own("OwnLoadOnly", 0x11);
  auto never = own("OwnNever", 0x0);

  CreateGlobalObjects(g_scenarioFolder, kSharedFile);
  // Marked after the start, because loading a setting clears its modified flag, as the round trip
  // test shows.
  modified->SetModified();
  std::vector<std::string> const loads = Take();
  // Every setting now reads its own file in the folder given, also one that is never loaded at start.
  for (TAutoSetting* s : {everyQuit.get(), never.get()})
  {
    s->Load(static_cast<TTaggedInputStream*>(nullptr));
    EXPECT_EQ(g_lastFullName, QDir(dir.path()).filePath(QStringLiteral("Own.dat"))) << s->GetName().c_str();
  }
  // Drops the two loads made by hand, so that the next Take holds nothing but saves.
  Take();

  DeleteGlobalObjects(g_scenarioFolder, kSharedFile);
  std::vector<std::string> const saves = Take();

  // Names are compared byte by byte, with upper case before underscore and underscore before lower
  // case. Thus "AA_" comes before "AAu", and both come before "A_W". Equal names keep their order
  // of registration, so hook 1 precedes hook 2. OwnNever is the only one of the sixteen that is
  // absent.
  std::vector<std::string> const expectedLoads = {"L:#CommonGlobal",
                                                  "L:AA_FileNameListCache",
                                                  "L:AAudioEngineGlobal",
                                                  "L:A_Wave",
                                                  "L:" + std::string(kHookFirst),
                                                  "L:" + std::string(kHookSecond),
                                                  "L:GeneralPref",
                                                  "L:M____",
                                                  "L:OwnEveryQuit",
                                                  "L:OwnLoadOnly",
                                                  "L:OwnModified",
                                                  "L:OwnUnmodified",
                                                  "L:__GlobalMap__",
                                                  "L:g_effectClipboard",
                                                  "L:zBackstageNew"};
  EXPECT_EQ(loads, expectedLoads);
  // The load order backwards, hooks of equal name included, so that a setting is saved before
  // those loaded ahead of it. OwnLoadOnly and OwnUnmodified drop out, which leaves thirteen of the
  // fifteen.
  std::vector<std::string> const expectedSaves = {"S:zBackstageNew",
                                                  "S:g_effectClipboard",
                                                  "S:__GlobalMap__",
                                                  "S:OwnModified",
                                                  "S:OwnEveryQuit",
                                                  "S:M____",
                                                  "S:GeneralPref",
                                                  "S:" + std::string(kHookSecond),
                                                  "S:" + std::string(kHookFirst),
                                                  "S:A_Wave",
                                                  "S:AAudioEngineGlobal",
                                                  "S:AA_FileNameListCache",
                                                  "S:#CommonGlobal"};
  EXPECT_EQ(saves, expectedSaves);

  QByteArray const bytes = ReadAll(SharedPath());
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_STREQ(in.m_rootName.c_str(), "GlobalObjects");
  {
    // Maps without values leave no group.
    TTaggedInputStream::TScopedGroup map(in, "__GlobalMap__", 0);
    for (char const* tag : {"__globalBools", "__globalInts", "__globalDoubles", "__globalStrings"})
      EXPECT_FALSE(in.ExistKey(tag, 0, 0)) << tag;
  }

  // The registry is gone: a second quit does nothing.
  QFile::remove(SharedPath());
  DeleteGlobalObjects(g_scenarioFolder, kSharedFile);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(QFile::exists(SharedPath()));
}

TEST_F(AutoSettingTest, RegistryLoadsInNameOrderAndSavesInReverse)
{
  InFreshProcess(ScenarioOrderAndFlags);
}

QByteArray g_sharedAtStart;
bool g_sharedChangedAtSave = false;
void SaveAndLookForSharedFile(TTaggedOutputStream& stream)
{
  // Compares the file on disk with its first state while the quit is still collecting output. Once
  // a difference has been seen the flag stays set.
  g_sharedChangedAtSave = g_sharedChangedAtSave || ReadAll(SharedPath()) != g_sharedAtStart;
  stream.SetValue(g_level, "lvl", 0);
}
int g_missingCalls = 0;
int g_missingAtRoot = 0;
void LoadMissing(TTaggedInputStream& stream)
{
  ++g_missingCalls;
  // The comparison adds 1 when the callback was placed at the root and 0 otherwise, so equal
  // counters mean that it was at the root on each call.
  g_missingAtRoot += stream.m_currentGroup == stream.m_rootGroup;
}
void SaveNothing(TTaggedOutputStream&) {}

bool CollectTag(TTaggedInputStream*, char const* storedTag, int, unsigned long user)
{
  // The address of the vector travels through the integer argument. Returning true lets the walk
  // go on to the next group.
  reinterpret_cast<std::vector<std::string>*>(user)->push_back(storedTag);
  return true;
}

// Writes a shared file by hand, starts from it, changes some values, quits, and then reads the new
// file tag by tag. This pins down the layout on disk as well as the values seen through the calls.
void ScenarioSharedFileAndGlobalValues()
{
  QTemporaryDir dir;
  g_scenarioFolder = TFileName(dir.path());
  QDir(dir.path()).mkpath("Preferences");
  {
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup map(out, "__GlobalMap__", 0);
      {
        TTaggedOutputStream::TScopedGroup ints(out, "__globalInts", 0);
        // A map is stored as a count followed by key and value pairs that share an index: here
        // index 0 is "a" with 5 and index 1 is "x" with 7.
        out.SetValue(2, "cnt", 0);
        TString<char>("a").WriteState(out, 0, "key", 0);
        out.SetValue(5, "val", 0);
        TString<char>("x").WriteState(out, 0, "key", 1);
        out.SetValue(7, "val", 1);
      }
      {
        TTaggedOutputStream::TScopedGroup bools(out, "__globalBools", 0);
        out.SetValue(1, "cnt", 0);
        // "x" is also a key among the integers. Each type of value has a map of its own, so both
        // entries must survive.
        TString<char>("x").WriteState(out, 0, "key", 0);
        out.SetValue(true, "val", 0);
      }
      {
        // A count larger than the entries held.
        TTaggedOutputStream::TScopedGroup strings(out, "__globalStrings", 0);
        // Reading has to stop at the entries that are really there. The check at the end finds a
        // count of 1, so the number read here is not carried over into the new file.
        out.SetValue(1000000000, "cnt", 0);
        TString<char>("t").WriteState(out, 0, "key", 0);
        // The literal is split because a hexadecimal escape takes in every hex digit that follows
        // it, and the letter "e" is one.
        out.SetValue(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                       "e"),
                     "val", 0);
      }
    }
    {
      TTaggedOutputStream::TScopedGroup pref(out, "PrefOne", 0);
      out.SetValue(3, "lvl", 0);
    }
    {
      TTaggedOutputStream::TScopedGroup counter(out, "cnr", 0);
      out.SetValue(42, "n", 0);
    }
    g_sharedAtStart = out.GetAsByteArray();
    WriteAll(SharedPath(), g_sharedAtStart);
  }
  // Set before the start, so that it must be gone afterwards: loading replaces the maps and does
  // not merge into them.
  SetPersistentInt("set-before-load", 1);

  TAutoSetting one("PrefOne", &LoadLevel, &SaveAndLookForSharedFile);
  TAutoSetting two("PrefTwo", &LoadMissing, &SaveNothing);
  TCounter* counter = nullptr;
  TStoredGlobalObject<TCounter> stored("FactoryCounter", "cnr", &counter);
  TThing* thing = nullptr;
  TGlobalObject<TThing> holder("AA_Thing", &thing);

  CreateGlobalObjects(g_scenarioFolder, kSharedFile);
  EXPECT_EQ(g_level, 3);
  // The group of PrefTwo is not in the file, yet its callback ran once, at the root, where it can
  // apply its defaults.
  EXPECT_EQ(g_missingCalls, 1);
  EXPECT_EQ(g_missingAtRoot, 1);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->n, 42);
  EXPECT_NE(thing, nullptr);
  EXPECT_EQ(GetPersistentInt("a", 0), 5);
  // Keys are case sensitive: "a" holds 5, while "A" is unknown and returns the default.
  EXPECT_EQ(GetPersistentInt("A", 0), 0);
  EXPECT_EQ(GetPersistentInt(TString<char>("x"), 0), 7);
  EXPECT_TRUE(GetPersistentBool("x", false));
  EXPECT_EQ(GetPersistentString("t", QString()), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                                   "e"));
  EXPECT_EQ(GetPersistentInt("set-before-load", 0), 0) << "loading replaces what was set before";
  EXPECT_EQ(GetPersistentDouble("d", -1.0), -1.0);

  // From here on the values in memory differ from the file, so the values found after the quit
  // must come from the saves and not from the old file.
  g_level = 9;
  counter->n = 43;
  SetPersistentDouble("d", 2.5);
  SetPersistentInt("a", 6);
  DeleteGlobalObjects(g_scenarioFolder, kSharedFile);
  EXPECT_FALSE(g_sharedChangedAtSave) << "the old file is replaced only after every save";
  EXPECT_EQ(counter, nullptr);
  EXPECT_EQ(thing, nullptr);

  QByteArray const bytes = ReadAll(SharedPath());
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_STREQ(in.m_rootName.c_str(), "GlobalObjects");
  std::vector<std::string> tags;
  in.ForEachGroup(CollectTag, reinterpret_cast<unsigned long>(&tags));
  std::vector<std::string> mine;
  // The registry of the child also holds settings of the library, which may add groups of their
  // own. Only the tags this scenario knows are compared.
  for (std::string const& t : tags)
    if (t == "__GlobalMap__" || t == "PrefOne" || t == "PrefTwo" || t == "cnr")
      mine.push_back(t);
  // Groups follow the reverse order of the setting names, not of their tags. The counter is
  // registered as "FactoryCounter" and so comes last; sorted by its tag "cnr" it would have come
  // first, since lower case follows underscore.
  EXPECT_EQ(mine, (std::vector<std::string>{"__GlobalMap__", "PrefTwo", "PrefOne", "cnr"}));
  {
    TTaggedInputStream::TScopedGroup pref(in, "PrefOne", 0);
    EXPECT_EQ(in.GetValue(0, "lvl", 0), 9);
  }
  {
    TTaggedInputStream::TScopedGroup pref(in, "cnr", 0);
    EXPECT_EQ(in.GetValue(0, "n", 0), 43);
  }
  TTaggedInputStream::TScopedGroup map(in, "__GlobalMap__", 0);
  ASSERT_TRUE(map.Exists());
  {
    TTaggedInputStream::TScopedGroup doubles(in, "__globalDoubles", 0);
    EXPECT_EQ(in.GetValue(0, "cnt", 0), 1);
    TString<char> key;
    EXPECT_TRUE(key.RestoreState(in, 0, "key", 0));
    EXPECT_STREQ(key.c_str(), "d");
    EXPECT_EQ(in.GetValue(0.0, "val", 0), 2.5);
  }
  {
    TTaggedInputStream::TScopedGroup ints(in, "__globalInts", 0);
    // The two keys are "a" and "x". Setting "a" to 6 replaced its entry, and the value set before
    // loading did not come back.
    EXPECT_EQ(in.GetValue(0, "cnt", 0), 2);
  }
  {
    TTaggedInputStream::TScopedGroup strings(in, "__globalStrings", 0);
    EXPECT_EQ(in.GetValue(0, "cnt", 0), 1);
  }
}

TEST_F(AutoSettingTest, SharedFileCarriesGroupsStoredObjectsAndGlobalValues)
{
  InFreshProcess(ScenarioSharedFileAndGlobalValues);
}

int g_sharedLoads = 0;
void CountSharedLoad(TTaggedInputStream&)
{
  ++g_sharedLoads;
}
int g_storedLoadsWithStream = 0;
void* StoredLoad(void* data, TTaggedInputStream* shared)
{
  // Counts only the calls that were handed a stream. A call with null does not add to it, since
  // the object has to be created in any case.
  g_storedLoadsWithStream += shared != nullptr;
  return data;
}
void StoredSave(void*, TTaggedOutputStream*) {}

void ScenarioUnreadableSharedFileIsKept()
{
  // A well-formed stream under another root name, so the file is refused for what it is and not
  // because its bytes are broken.
  QByteArray const otherRoot = []
  {
    TTaggedOutputStream out(ETaggedMode, "SomethingElse", EAutoDeleteItems);
    out.SetValue(1, "lvl", 0);
    return out.GetAsByteArray();
  }();
  struct Case
  {
    char const* what;
    QByteArray bytes;
  } const cases[] = {{"garbage", QByteArray("not a tagged stream at all")}, {"other root name", otherRoot}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    g_scenarioFolder = TFileName(dir.path());
    QDir(dir.path()).mkpath("Preferences");
    WriteAll(SharedPath(), c.bytes);
    // The first name for a file moved aside is already taken, so the new one has to become
    // ".damaged2" and must not overwrite the earlier copy.
    WriteAll(SharedPath() + ".damaged", "kept from an earlier start");
    g_sharedLoads = 0;
    g_storedLoadsWithStream = 0;
    TAutoSetting pref("PrefCounted", &CountSharedLoad, &SaveNothing);
    TAutoSetting stored("StoredCounted", &StoredLoad, &StoredSave, nullptr);
    CreateGlobalObjects(g_scenarioFolder, kSharedFile);
    // An unreadable file differs from a readable one without the group: here the callback is not
    // called at all, while there it runs at the root.
    EXPECT_EQ(g_sharedLoads, 0);
    EXPECT_EQ(g_storedLoadsWithStream, 0);
    // Moved aside at start, so that the user can be told where it is.
    EXPECT_EQ(KeptAsideSharedSettingsFile().qString(), SharedPath() + ".damaged2");
    EXPECT_FALSE(QFile::exists(SharedPath()));
    // The quit also empties the registry, so the second round starts from the settings it
    // constructs itself.
    DeleteGlobalObjects(g_scenarioFolder, kSharedFile);

    EXPECT_EQ(ReadAll(SharedPath() + ".damaged"), QByteArray("kept from an earlier start"));
    // Checked after the quit, to show that writing the new shared file left both of the copies
    // alone.
    EXPECT_EQ(ReadAll(SharedPath() + ".damaged2"), c.bytes);
    QByteArray const bytes = ReadAll(SharedPath());
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    EXPECT_STREQ(in.m_rootName.c_str(), "GlobalObjects");
    // SaveNothing wrote no value, yet the group is present: a setting of the shared file leaves
    // its group behind even when it is empty.
    EXPECT_TRUE(in.ExistKey("PrefCounted", 0, 0));
  }
}

TEST_F(AutoSettingTest, UnreadableSharedFileIsKeptAsideBeforeItIsReplaced)
{
  InFreshProcess(ScenarioUnreadableSharedFileIsKept);
}

void ScenarioOneShotLeavesSettingsUntouched()
{
  QTemporaryDir dir;
  g_scenarioFolder = TFileName(dir.path());
  QDir(dir.path()).mkpath("Preferences");
  WriteAll(SharedPath(), "unreadable, and it stays so");
  // Has to be set before the start, because moving an unreadable file aside happens there and
  // would already change the folder.
  g_oneShot = true;
  ASSERT_FALSE(CanWriteSettings());
  TAutoSetting hook("HookInOneShot", &RecordHookLoad<kHookFirst>, &RecordHookSave<kHookFirst>);
  TAutoSetting own("OwnInOneShot", &RecordFileLoad, &RecordFileSave, "R", u"Own.dat", "T", 0x5, nullptr);
  CreateGlobalObjects(g_scenarioFolder, kSharedFile);
  EXPECT_TRUE(KeptAsideSharedSettingsFile().IsEmpty());
  DeleteGlobalObjects(g_scenarioFolder, kSharedFile);
  g_oneShot = false;
  std::vector<std::string> calls = Take();
  // The setting with its own file is loaded but not saved, although 0x5 normally saves it at each
  // quit. The hook still gets its save, as hooks may have more to do than write files.
  EXPECT_EQ(calls, (std::vector<std::string>{"L:" + std::string(kHookFirst), "L:OwnInOneShot",
                                             "S:" + std::string(kHookFirst)}));
  EXPECT_EQ(ReadAll(SharedPath()), QByteArray("unreadable, and it stays so"));
  // Looks at the whole folder, so a copy moved aside or a temporary file left behind would be
  // found as well.
  EXPECT_EQ(QDir(dir.path() + "/Preferences").entryList(QDir::Files), QStringList{"General.dat"});
}

TEST_F(AutoSettingTest, OneShotProcessLeavesTheUsersSettingsUntouched)
{
  InFreshProcess(ScenarioOneShotLeavesSettingsUntouched);
}

void ThrowInGroup(TTaggedOutputStream& stream)
{
  // Puts a value into the group before failing, so the quit has to close a group that is partly
  // written.
  stream.SetValue(1, "half", 0);
  throw TException("save failed");
}
void WriteAfter(TTaggedOutputStream& stream)
{
  stream.SetValue(2, "after", 0);
}
void ThrowAnything(void*)
{
  throw 42;
}

// Checks that one failing save does not cost the others theirs, with one failure each from an
// object, a hook and a group of the shared file.
void ScenarioEverySaveIsAttempted()
{
  QTemporaryDir dir;
  g_scenarioFolder = TFileName(dir.path());
  std::string label = "SaveAfterThrows";
  // Saved in reverse name order: the throwing ones come first.
  TAutoSetting after("PrefA", &CountSharedLoad, &WriteAfter);
  TAutoSetting object("SaveAfterThrows", &RecordObjectLoad, &RecordObjectSave, &label);
  // Shares its label with the setting above, so both loads appear under one name. They are taken
  // out of the log before the quit, and its save throws without recording anything.
  TAutoSetting thrower("zThrowingObject", &RecordObjectLoad, &ThrowAnything, &label);
  TAutoSetting hook("zThrowingHook", nullptr, &ThrowingHook);
  TAutoSetting group("zThrowingPref", &CountSharedLoad, &ThrowInGroup);
  CreateGlobalObjects(g_scenarioFolder, kSharedFile);
  Take();
  DeleteGlobalObjects(g_scenarioFolder, kSharedFile);
  EXPECT_EQ(Take(), (std::vector<std::string>{"S:SaveAfterThrows"}));

  QByteArray const bytes = ReadAll(SharedPath());
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // The lookup starts at the root. Had the failed group been left open, "PrefA" would have been
  // written inside it and would not be found here.
  TTaggedInputStream::TScopedGroup pref(in, "PrefA", 0);
  ASSERT_TRUE(pref.Exists()) << "written at the root level after the failed group";
  EXPECT_EQ(in.GetValue(0, "after", 0), 2);
}

TEST_F(AutoSettingTest, EverySaveIsAttemptedWhenOneThrows)
{
  InFreshProcess(ScenarioEverySaveIsAttempted);
}

void ScenarioFailedSharedSaveIsReported()
{
  QTemporaryDir dir;
  g_scenarioFolder = TFileName(dir.path());
  // A folder stands where the file should be written.
  QDir(dir.path()).mkpath("Preferences/General.dat");
  g_reports.clear();
  SetWarnUserCallback(RecordReport);
  CreateGlobalObjects(g_scenarioFolder, kSharedFile);
  DeleteGlobalObjects(g_scenarioFolder, kSharedFile);
  SetWarnUserCallback(nullptr);
  // Counts only the reports that name the shared file, so others do not disturb the result.
  // Exactly one is expected for the start and the quit together.
  int reported = 0;
  for (TException const& e : g_reports)
    reported += QString::fromUtf16(e.GetMessage()).contains("General.dat");
  EXPECT_EQ(reported, 1);
}

TEST_F(AutoSettingTest, FailedSharedSaveIsReported)
{
  InFreshProcess(ScenarioFailedSharedSaveIsReported);
}

void ScenarioLastReleaseAtUnload()
{
  QTemporaryDir dir;
  g_scenarioFolder = TFileName(dir.path());
  std::string label = "ObjectAtUnload";
  TAutoSetting hook("HookAtUnload", &RecordHookLoad<kHookFirst>, &RecordHookSave<kHookFirst>);
  TAutoSetting object("ObjectAtUnload", &RecordObjectLoad, &RecordObjectSave, &label);
  TAutoSetting own("OwnAtUnload", &RecordFileLoad, &RecordFileSave, "R", u"Own.dat", "T", 0x5, nullptr);
  TAutoSetting pref("PrefAtUnload", &CountSharedLoad, &WriteAfter);
  CreateGlobalObjects(g_scenarioFolder, kSharedFile);
  Take();
  // Takes neither a folder nor a file name. The hook and the object get their save in reverse name
  // order, while the setting with its own file is skipped in spite of 0x5, and so is the group of
  // the shared file.
  DeleteGlobalObjects2();
  EXPECT_EQ(Take(), (std::vector<std::string>{"S:ObjectAtUnload", "S:" + std::string(kHookFirst)}));
  // A regular quit afterwards finds nothing left to save and writes no shared file.
  DeleteGlobalObjects(g_scenarioFolder, kSharedFile);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(QFile::exists(SharedPath()));
}

TEST_F(AutoSettingTest, LastReleaseAtUnloadSavesOnlyHooksAndObjects)
{
  InFreshProcess(ScenarioLastReleaseAtUnload);
}
// Three settings of a session: a group of the shared file and two files of their own, all saved at
// every quit.
int g_quitLevel = 0;
int g_quitKept = 0;
int g_quitChanged = 0;
void LoadQuitLevel(TTaggedInputStream& in)
{
  g_quitLevel = in.GetValue(0, "lvl", 0);
}
void SaveQuitLevel(TTaggedOutputStream& out)
{
  out.SetValue(g_quitLevel, "lvl", 0);
}
void LoadKept(TTaggedInputStream& in)
{
  g_quitKept = in.GetValue(0, "v", 0);
}
void SaveKept(TTaggedOutputStream& out)
{
  out.SetValue(g_quitKept, "v", 0);
}
void LoadChanged(TTaggedInputStream& in)
{
  g_quitChanged = in.GetValue(0, "v", 0);
}
void SaveChanged(TTaggedOutputStream& out)
{
  out.SetValue(g_quitChanged, "v", 0);
}

// One session: the settings registered afresh, loaded from the folder, changed, saved at its quit
// into the target folder.
void QuitSession(TFileName const& from, TFileName const& to, void (*change)())
{
  // Saved at each quit even when not modified. A file that stays untouched in this scenario is
  // therefore due to its unchanged content and not to a missing modified flag.
  uint32_t const flags = TAutoSetting::ELoadAtStart | TAutoSetting::ESaveAlways;
  // The settings are locals, so they end with the session and the next call registers them afresh,
  // as a new start of the program would.
  TAutoSetting level("PrefQuitLevel", &LoadQuitLevel, &SaveQuitLevel);
  TAutoSetting kept("OwnKept", &LoadKept, &SaveKept, "R", u"Preferences/Kept.dat", "T", flags, nullptr);
  TAutoSetting changed("OwnChanged", &LoadChanged, &SaveChanged, "R", u"Preferences/Changed.dat", "T", flags,
                       nullptr);
  CreateGlobalObjects(from, kSharedFile);
  // Runs after the load, which would otherwise overwrite what it sets.
  change();
  // The redirect moves the settings with files of their own, while the shared file gets its target
  // through the argument of the quit. Both are needed to send a whole session into another folder.
  TAutoSetting::NotifySaveRootPath(to);
  DeleteGlobalObjects(to, kSharedFile);
  TAutoSetting::NotifySaveRootPath(TFileName());
}

void ScenarioQuitWritesOnlyChangedFiles()
{
  QTemporaryDir dir;
  QTemporaryDir fullDir;
  TFileName const folder(dir.path());
  TFileName const full(fullDir.path());
  g_scenarioFolder = folder;
  // The first session writes every file. The library's own settings are registered only until the
  // first quit: a second session writes the files as the later ones see them.
  for (int i = 0; i < 2; ++i)
    QuitSession(folder, folder,
                []
                {
                  g_quitLevel = 3;
                  g_quitKept = 4;
                  g_quitChanged = 5;
                });
  char const* const files[] = {"Preferences/General.dat", "Preferences/Kept.dat", "Preferences/Changed.dat"};
  // Dated back, so that a file written again shows.
  std::map<std::string, std::filesystem::file_time_type> dated;
  for (char const* f : files)
  {
    std::string const path = (dir.path() + "/" + f).toStdString();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path))) << f;
    // 24 * 400 hours is 400 days. With such a distance a rewrite shows even where file times are
    // coarse; two writes in quick succession could carry the same time.
    dated[f] = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(path, dated[f]);
  }
  // Changes one value from 5 to 6. The level and the kept value are loaded as 3 and 4 and saved as
  // they were, so just one of the three files gets new bytes.
  auto const change = [] { g_quitChanged = 6; };
  // The same session twice from the same files: once into an empty folder, where every file is
  // written as a whole, and once into its own folder.
  QuitSession(folder, full, change);
  QuitSession(folder, folder, change);
  for (char const* f : files)
  {
    SCOPED_TRACE(f);
    QByteArray const written = ReadAll(fullDir.path() + "/" + f);
    EXPECT_FALSE(written.isEmpty());
    // The content must be right whether a file was written or left alone: the folder with
    // selective writes has to equal the one written as a whole.
    EXPECT_EQ(ReadAll(dir.path() + "/" + f), written);
  }
  std::string const base = dir.path().toStdString() + "/";
  // The indexes follow the files array: 0 is the shared file, 1 the file that kept its value, 2
  // the one that changed.
  EXPECT_EQ(std::filesystem::last_write_time(base + files[0]), dated[files[0]]) << "unchanged: not written";
  EXPECT_EQ(std::filesystem::last_write_time(base + files[1]), dated[files[1]]) << "unchanged: not written";
  EXPECT_NE(std::filesystem::last_write_time(base + files[2]), dated[files[2]]) << "changed: written";
}

TEST_F(AutoSettingTest, QuitWritesOnlyTheFilesWhoseBytesChanged)
{
  InFreshProcess(ScenarioQuitWritesOnlyChangedFiles);
}
} // namespace

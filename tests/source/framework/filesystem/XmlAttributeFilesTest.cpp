/*
 * Saves small objects to XML files and loads them back, checking what is left on disk after
 * success, refusal and failure. The fixture gives each test its own folder under /tmp and points
 * two slots of the global application context into it, so names without a path resolve there.
 * Counter supplies a number that can be stored or refused, and AnsweringDialog takes the place of
 * the user when a save asks before replacing. Dialog and context slots are process-wide, so
 * TearDown has to clear them for the next test.
 */
#include "source/framework/filesystem/XmlAttributeFiles.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/objects/ApplicationContext.h"
#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// A file that cannot be opened reads as an empty string, the same as an empty file; Exists tells
// the two apart.
std::string Slurp(std::string const& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Exists(std::string const& path)
{
  struct stat info;
  // lstat does not follow links, so a dangling link still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

// Stores one number, or refuses to; restores it back.
class Counter : public CmObject
{
public:
  // With stores false, Store returns before it touches the attributes, which gives the tests a
  // save that fails inside the object.
  explicit Counter(int32 n, bool stores = true) : value(n), m_stores(stores) {}
  FClassID className() const override { return "Counter"; }
  bool Store(FAttributes* attributes) const override { return m_stores && attributes->SetInt("n", value); }
  bool Restore(FAttributes* attributes) override { return attributes->GetInt32("n", value); }
  int32 value;

private:
  bool m_stores;
};

// Answers every question with one button and keeps what it was asked.
class AnsweringDialog : public Core::Reference, public Alert::IDialog
{
public:
  // The code is the number of the button pressed: in the replace question 1 is "Replace" and 2 is
  // "Cancel".
  explicit AnsweringDialog(int32 code) : m_code(code) {}
  Alert::Answer ask(Alert::Request const& request) override
  {
    // Keeps a copy, so a test can look at the question after the save has returned.
    requests.push_back(request);
    Alert::Answer answer;
    answer.code = m_code;
    return answer;
  }
  std::vector<Alert::Request> requests;

private:
  int32 m_code;
};

// The context's third (kind 1) and second (kind 3) folder paths inside a fresh folder.
class XmlAttributeFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp writes the generated name over the six X characters, so this must be a writable
    // array.
    char folder[] = "/tmp/varnelo-xmlfiles-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    // Neither subfolder is created here: a save has to make "third" itself, and the test that
    // needs "second" makes it by hand.
    GetApplicationContext().folders[2] = FNPath(String((m_folder + "/third").c_str()), FPath::kFolder);
    GetApplicationContext().folders[1] = FNPath(String((m_folder + "/second").c_str()), FPath::kFolder);
  }
  void TearDown() override
  {
    SetAlertDialog(nullptr);
    GetApplicationContext().folders[2] = FNPath();
    GetApplicationContext().folders[1] = FNPath();
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }
  AnsweringDialog* Answering(int32 code)
  {
    auto* dialog = new AnsweringDialog(code);
    SetAlertDialog(dialog);
    // Gives up the creator's reference, so the returned pointer is borrowed: use it only until the
    // next SetAlertDialog call.
    dialog->release();
    return dialog;
  }

  std::string m_folder;
};

TEST_F(XmlAttributeFilesTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysReplace)
{
  Counter first(1);
  // No dialog is installed yet and none is needed: with no file in the way, the ask flag has
  // nothing to ask about.
  ASSERT_TRUE(SaveAttributesToXmlFile(u"Settings", "Root", &first, true));
  std::string const file = m_folder + "/third/Settings.xml";
  std::string const before = Slurp(file);
  ASSERT_NE(before.find("value=\"1\""), std::string::npos);

  Counter second(2);
  AnsweringDialog* cancel = Answering(2);
  EXPECT_FALSE(SaveAttributesToXmlFile(u"Settings", "Root", &second, true));
  EXPECT_EQ(Slurp(file), before);
  ASSERT_EQ(cancel->requests.size(), 1u);
  Alert::Request const& asked = cancel->requests[0];
  EXPECT_EQ(asked.kind, 1);
  EXPECT_EQ(Narrow(asked.message), "Do you want to replace Settings?");
  EXPECT_EQ(Narrow(asked.button1), "Replace");
  EXPECT_EQ(Narrow(asked.button2), "Cancel");
  EXPECT_EQ(Narrow(asked.button3), "");
  EXPECT_FALSE(Exists(m_folder + "/third/Settings_old.xml"));

  AnsweringDialog* replace = Answering(1);
  EXPECT_TRUE(SaveAttributesToXmlFile(u"Settings", "Root", &second, true));
  EXPECT_EQ(replace->requests.size(), 1u);
  EXPECT_NE(Slurp(file).find("value=\"2\""), std::string::npos);
  EXPECT_FALSE(Exists(m_folder + "/third/Settings_old.xml"));

  // Without the ask flag nobody is asked.
  Counter third(3);
  EXPECT_TRUE(SaveAttributesToXmlFile(u"Settings", "Root", &third, false));
  // The count is still 1 from the save before, which shows that the installed dialog was not
  // called again.
  EXPECT_EQ(replace->requests.size(), 1u);
  Counter back(0);
  ASSERT_TRUE(LoadAttributesFromXmlFile(u"Settings", "Root", &back));
  EXPECT_EQ(back.value, 3);
}

TEST_F(XmlAttributeFilesTest, AFailingStoreKeepsTheOldFileAndLeavesNoBackup)
{
  Counter first(1);
  ASSERT_TRUE(SaveAttributesToXmlFile(u"Kept.xml", "Root", &first, false));
  std::string const file = m_folder + "/third/Kept.xml";
  std::string const before = Slurp(file);
  // A stale backup from an earlier run is not what comes back.
  std::ofstream(m_folder + "/third/Kept.xml_old.xml") << "stale";

  Counter refuser(2, false);
  EXPECT_FALSE(SaveAttributesToXmlFile(u"Kept.xml", "Root", &refuser, false));
  EXPECT_EQ(Slurp(file), before);
  // The name looked for is the caller's name plus "_old.xml", so "Kept.xml" gives
  // "Kept.xml_old.xml". The stale file planted under it must be gone as well as not restored.
  EXPECT_FALSE(Exists(m_folder + "/third/Kept.xml_old.xml"));

  // With no file there, a failing store leaves none behind.
  EXPECT_FALSE(SaveAttributesToXmlFile(u"New", "Root", &refuser, false));
  EXPECT_FALSE(Exists(m_folder + "/third/New.xml"));
}

TEST_F(XmlAttributeFilesTest, LoadingLooksInTheSecondFolderWhenTheFirstLacksTheFile)
{
  // A full path is used as it stands, outside both context folders. This yields a valid file that
  // can then be moved into "second", where a plain name is not saved.
  std::string const full = m_folder + "/elsewhere.xml";
  Counter stored(7);
  ASSERT_TRUE(
      SaveAttributesToXmlFile(std::u16string(full.begin(), full.end()).c_str(), "Root", &stored, false));
  ASSERT_EQ(mkdir((m_folder + "/second").c_str(), 0700), 0);
  ASSERT_EQ(rename(full.c_str(), (m_folder + "/second/Prefs.xml").c_str()), 0);

  Counter loaded(0);
  EXPECT_TRUE(LoadAttributesFromXmlFile(u"Prefs", "Root", &loaded));
  EXPECT_EQ(loaded.value, 7);

  // The first folder wins when both have it; another root is refused and changes nothing.
  Counter first(9);
  // This save goes to "third" while "second" still holds 7, so reading 9 shows which folder was
  // searched first.
  ASSERT_TRUE(SaveAttributesToXmlFile(u"Prefs", "Root", &first, false));
  EXPECT_TRUE(LoadAttributesFromXmlFile(u"Prefs", "Root", &loaded));
  EXPECT_EQ(loaded.value, 9);
  EXPECT_FALSE(LoadAttributesFromXmlFile(u"Prefs", "Other", &loaded));
  EXPECT_EQ(loaded.value, 9);
  EXPECT_FALSE(LoadAttributesFromXmlFile(u"Missing", "Root", &loaded));
  EXPECT_FALSE(LoadAttributesFromXmlFile(nullptr, "Root", &loaded));
}

// An ending that is already .xml in whatever case is kept, and another ending gets .xml added
// after it. An overlong name is cut to make room for the extension: 2000 characters become 1020
// plus 4, which is 1024.
TEST_F(XmlAttributeFilesTest, NamesGetTheXmlExtensionOnce)
{
  struct Case
  {
    std::string name;
    std::string expected;
  };
  Case const cases[] = {
      {"a.Xml", "a.Xml"},
      {"a.txt", "a.txt.xml"},
      {"plain", "plain.xml"},
      {std::string(2000, 'n'), std::string(1020, 'n') + ".xml"},
  };
  for (Case const& c : cases)
  {
    // Only the first 20 characters are traced, so the long case does not flood the output.
    SCOPED_TRACE(c.expected.substr(0, 20));
    FNPath path;
    ASSERT_TRUE(XmlAttributeFilePath(String(c.name.c_str()), kXmlFilesFolder, String(), true, path));
    EXPECT_EQ(Narrow(path.getName()), c.expected);
  }
  FNPath path;
  EXPECT_FALSE(XmlAttributeFilePath(String(), kXmlFilesFolder, String(), true, path));
  // With its context slot empty the folder constant leads nowhere, so even a good name gets no
  // path.
  GetApplicationContext().folders[2] = FNPath();
  EXPECT_FALSE(XmlAttributeFilePath(String("x"), kXmlFilesFolder, String(), true, path));
}
} // namespace
} // namespace Tolvarine

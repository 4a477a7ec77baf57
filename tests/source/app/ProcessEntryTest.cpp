/*
 * Checks how a process start is classified and named, without starting a program. One table drives
 * the parsing of argv, comparing both the returned mode and the argument list left for the tests.
 * The identity check relies on the instance id function that the test before it covers, so a
 * failure in both points to the id. The last test holds two constants to fixed values.
 */
#include "source/app/ProcessEntry.h"

#include "core/files/TFileName.h"
#include "source/app/ApplicationConstants.h"

#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TSwitchCase
{
  std::vector<std::string> arguments;
  int mode;
  std::vector<std::string> testArguments;
};

// Shows a null entry as "<null>", since a std::string cannot be built from a null pointer and the
// terminator has to be comparable.
std::vector<std::string> Texts(std::vector<char*> const& arguments)
{
  std::vector<std::string> texts;
  for (char* argument : arguments)
    texts.push_back(argument ? argument : "<null>");
  return texts;
}
} // namespace

TEST(ProcessEntryTest, TestSwitchIsTheExactFirstArgument)
{
  // Mode 1 drops the switch but keeps the program name and ends the list with a null: "varnelo
  // -testNoUi a b" gives varnelo, a, b, null. Modes 0 and 2 leave the list empty.
  TSwitchCase const cases[] = {
      {{"varnelo"}, 0, {}},
      {{"varnelo", "-testNoUi"}, 1, {"varnelo", "<null>"}},
      {{"varnelo", "-testNoUi", "a", "b"}, 1, {"varnelo", "a", "b", "<null>"}},
      {{"varnelo", "-testUi", "a"}, 2, {}},
      {{"varnelo", "-TESTNOUI"}, 0, {}},
      {{"varnelo", "-testnoui"}, 0, {}},
      {{"varnelo", "file.wav", "-testNoUi"}, 0, {}},
      {{"varnelo", "-testNoUiX"}, 0, {}},
  };
  for (TSwitchCase const& c : cases)
  {
    SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : "(none)");
    // argv needs writable characters, and the row is const. The copy must not be resized once
    // pointers into it are taken.
    std::vector<std::string> storage = c.arguments;
    std::vector<char*> argv;
    for (std::string& argument : storage)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Starts with one entry, so the rows that expect an empty list also prove that the call clears
    // it.
    std::vector<char*> testArguments{argv[0]};
    EXPECT_EQ(c.mode, ParseTestSwitch(static_cast<int>(storage.size()), argv.data(), testArguments));
    EXPECT_EQ(c.testArguments, Texts(testArguments));
  }
}

TEST(ProcessEntryTest, InstanceIdNamesTheProcessKindAndServiceWins)
{
  QString const normal = MakeInstanceId(false, false);
  EXPECT_FALSE(normal.isEmpty());
  EXPECT_EQ(normal + QStringLiteral("-oneShot"), MakeInstanceId(false, true));
  EXPECT_EQ(normal + QStringLiteral("-service"), MakeInstanceId(true, false));
  EXPECT_EQ(normal + QStringLiteral("-service"), MakeInstanceId(true, true));
}

TEST(ProcessEntryTest, IdentityFollowsTheProcessKindTheBuildAndTheCompiledPictures)
{
  for (bool const service : {false, true})
    for (bool const oneShot : {false, true})
    {
      SCOPED_TRACE(testing::Message() << "service " << service << ", one-shot " << oneShot);
      TApplicationId const id = MakeApplicationId(service, oneShot);
      EXPECT_EQ(MakeInstanceId(service, oneShot), id.instanceId);
      EXPECT_TRUE(id.fullVersionText.contains(QStringLiteral(VARNELO_PROJECT_VERSION)))
          << id.fullVersionText.toStdString();
      // The pictures the application shows are compiled in under these names.
      EXPECT_TRUE(QFile::exists(id.splashImage)) << id.splashImage.toStdString();
      EXPECT_TRUE(QFile::exists(id.aboutImage)) << id.aboutImage.toStdString();
      EXPECT_NE(nullptr, id.loggingRulesCallback);
    }
}

TEST(ProcessEntryTest, StoredFormsKeepTheirValues)
{
  // Written into marker chunks: existing files carry exactly this value.
  EXPECT_EQ(QUuid(QStringLiteral("{4B846ADB-C691-4FDB-86C6-FE31AD6B44F8}")), kMarkerDataId);
  EXPECT_STREQ("%factory%", kFactoryPlaceholder);
}

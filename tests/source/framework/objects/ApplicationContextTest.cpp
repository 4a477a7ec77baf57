/*
 * Checks the application context, a process-wide record of text and folders with the services
 * installed beside it, and then the container bridges. Each service getter gives an object even
 * when nothing is installed, because a null service takes the place; setting a service to null
 * brings that one back. What a test installs or writes outlives it, so each test undoes its
 * changes.
 */
#include "source/framework/objects/ApplicationContext.h"

#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// Keeps each message it is asked and answers 1, which cannot be mistaken for the null dialog's -1.
class RecordingDialog : public Core::Reference, public Alert::IDialog
{
public:
  Alert::Answer ask(Alert::Request const& request) override
  {
    messages.push_back(Narrow(request.message));
    return Alert::Answer{1, nullptr, false};
  }
  // Reads the reference count without changing it: with two holders addRef makes 3, and release
  // returns the 2 that remain.
  int32 count()
  {
    addRef();
    return int32(release());
  }
  std::vector<std::string> messages;
};

// The context lives for the whole process, so each test puts the null services back.
TEST(ApplicationContextTest, StartsWithNullServicesAndAnEmptyRecord)
{
  ApplicationContextRecord& record = GetApplicationContext();
  EXPECT_TRUE(record.text.isEmpty());
  for (FNPath const& folder : record.folders)
  {
    String fullPath;
    folder.getFullPath(fullPath);
    EXPECT_TRUE(fullPath.isEmpty());
  }
  ASSERT_NE(GetAlertDialog(), nullptr);
  Alert::Answer const answer = GetAlertDialog()->ask(Alert::Request{});
  EXPECT_EQ(answer.code, -1);
  EXPECT_EQ(answer.object, nullptr);
  EXPECT_FALSE(answer.flag);
  EXPECT_EQ(GetWaitStatus()->getProgress(), 0);
  EXPECT_TRUE(GetEventQueue()->processEvents());
  EXPECT_EQ(GetCommandManager()->execute(3), 0);
  EXPECT_EQ(GetCommandManager()->countCommands(), 0);

  // Written through one reference and read through a new call, which shows that both reach the
  // same record.
  record.folders[1].setNativePath("/tmp/varnelo");
  String fullPath;
  GetApplicationContext().folders[1].getFullPath(fullPath);
  EXPECT_EQ(std::u16string(fullPath.text16()), u"/tmp/varnelo");
  // Puts the folder back to empty, which the start of this test relies on if it is run again in
  // the same process.
  record.folders[1] = FNPath();
}

TEST(ApplicationContextTest, InstallsAndReplacesAnAlertServiceCountingReferences)
{
  Alert::IDialog* const nullDialog = GetAlertDialog();
  auto* dialog = new RecordingDialog;
  SetAlertDialog(dialog);
  // One reference is the test's own and one is the context's.
  EXPECT_EQ(dialog->count(), 2);
  EXPECT_EQ(GetAlertDialog(), dialog);
  // Installing the dialog that is already there must neither add a reference nor lose one.
  SetAlertDialog(dialog);
  EXPECT_EQ(dialog->count(), 2);

  Alert::Request request;
  request.message = String("Replace?");
  EXPECT_EQ(GetAlertDialog()->ask(request).code, 1);
  ASSERT_EQ(dialog->messages.size(), 1u);
  EXPECT_EQ(dialog->messages[0], "Replace?");

  // Gives up the context's reference, leaving the test's, and puts a null dialog in place rather
  // than a null pointer.
  SetAlertDialog(nullptr);
  EXPECT_EQ(dialog->count(), 1);
  EXPECT_NE(GetAlertDialog(), dialog);
  EXPECT_NE(GetAlertDialog(), nullptr);
  (void)nullDialog;
  EXPECT_EQ(GetAlertDialog()->ask(request).code, -1);
  dialog->release();

  UI::IWaitStatus* const wait = GetWaitStatus();
  // The test holds no reference of its own here, so the setter must not let the service go before
  // it has taken it again.
  SetWaitStatus(wait);
  EXPECT_EQ(GetWaitStatus(), wait);
  SetEventQueue(nullptr);
  SetCommandManager(nullptr);
  EXPECT_TRUE(GetEventQueue()->processEvents());
}

TEST(ApplicationContextTest, TheResourceManagerIsOneObjectOpeningNothing)
{
  Resource::IManager* manager = GetResourceManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(GetResourceManager(), manager);
  Resource::Data const data = manager->open("translations", "de.xml");
  EXPECT_EQ(data.size, 0);
  EXPECT_EQ(data.stream, nullptr);
  int32 const first = RTK::TypeNumber<Resource::NoManager>();
  EXPECT_GE(first, 1);
  EXPECT_EQ(RTK::TypeNumber<Resource::NoManager>(), first);
  // A type keeps its number on later calls, and int, first asked for here after NoManager, gets a
  // higher one.
  EXPECT_GT(RTK::TypeNumber<int>(), first);
  // Having a number is not enough to be found: Lookup gives null for double.
  EXPECT_EQ(RTK::Lookup(RTK::TypeNumber<double>()), nullptr);
}

TEST(StructuresTest, BridgesCountAndIterate)
{
  Structures::TreeMap<int32, char const*> map;
  map.put(3, "c");
  map.put(1, "a");
  // Replaces the value under key 3, so the count stays 2. Iteration goes by key, 1 then 3, which
  // gives "a" and then "C".
  map.put(3, "C");
  EXPECT_EQ(map.count(), 2);
  std::string seen;
  for (auto it = map.iterator(); it->hasNext();)
    seen += it->next().second;
  EXPECT_EQ(seen, "aC");
  // get returns a pointer to the value, so null stands for an absent key.
  EXPECT_EQ(map.get(2), nullptr);
  EXPECT_TRUE(map.remove(1));

  Structures::HashMap<std::string, int> hash;
  hash.put("x", 1);
  ASSERT_NE(hash.get("x"), nullptr);
  EXPECT_EQ(*hash.get("x"), 1);

  Structures::ArrayList<int> array;
  array.resize(3);
  // The other two elements must start at 0 for the sum of 0 + 0 + 7 to hold.
  array.at(2) = 7;
  int sum = 0;
  for (auto it = array.iterator(); it->hasNext();)
    sum += it->next();
  EXPECT_EQ(sum, 7);
  // A negative size empties the array.
  array.resize(-1);
  EXPECT_TRUE(array.isEmpty());

  Structures::LinkedList<int> list;
  EXPECT_FALSE(list.iterator()->hasNext());
  list.add(4);
  EXPECT_EQ(list.count(), 1);
}
} // namespace
} // namespace Tolvarine

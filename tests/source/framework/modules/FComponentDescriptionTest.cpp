/*
 * Checks where component descriptions get their texts, cardinality, location and order from, and
 * when they create objects. Record builds the class records for plug-in components, while plain
 * descriptions take a creator function such as MakeText or MakeNothing. The last test covers the
 * process-wide plug-in context, which passes an interface query along its registered interfaces.
 * Descriptions made with new are given up through release(), and tests that change process-wide
 * state put it back themselves.
 */
#include "source/framework/modules/FComponentDescription.h"
#include "source/framework/modules/FModule.h"
#include "source/framework/modules/StandardPluginContext.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/objects/CmString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace Tolvarine
{
namespace
{
// Takes the text by value because toMultiByte converts it in place; the caller's text keeps its
// form. An empty text returns early, so the result does not depend on what text8() gives for it.
std::string Utf8(String text)
{
  text.toMultiByte(kCP_Utf8);
  return text.isEmpty() ? std::string() : std::string(text.text8());
}

// Writes no terminator and knows no field size: the field must already be zeroed and longer than
// the text. Each byte becomes one 16-bit unit, so the text has to be ASCII.
void Put16(char16* field, char const* text)
{
  for (; *text; ++text)
    *field++ = char16(*text);
}

PClassInfoW Record(char const* category, char const* name, char const* vendor, int32 cardinality)
{
  PClassInfoW info;
  // Has to come before the fields are filled, since Put16 relies on these zeros to end its texts.
  // Fields not set below, such as the flags and subcategories, stay zero until a test sets them.
  std::memset(&info, 0, sizeof info);
  FUID(1, 2, 3, 4).toTUID(info.cid);
  info.cardinality = cardinality;
  std::snprintf(info.category, sizeof info.category, "%s", category);
  Put16(info.name, name);
  Put16(info.vendor, vendor);
  Put16(info.version, "2.1");
  return info;
}

// The new object's first reference goes to the caller, so each test releases what it receives.
FUnknown* MakeText(void*, FComponentDescription*, void*)
{
  return static_cast<CmObject*>(new CmString("made"));
}

// A creator that runs and fails, as opposed to a description that has no creator function at all.
FUnknown* MakeNothing(void*, FComponentDescription*, void*)
{
  return nullptr;
}

// The class's own vendor wins over the factory's, which only fills in when the class names none.
// The web and mail addresses come from the factory as soon as either vendor is present: in the
// third row the factory's vendor is empty, yet "Own" is enough.
TEST(FComponentDescriptionTest, APluginComponentReportsTheFactorysVendorTexts)
{
  struct Case
  {
    char const* factoryVendor;
    char const* classVendor;
    char const* vendor;
    char const* url;
  } const cases[] = {
      {"Maker", "", "Maker", "https://maker.example"},
      {"Maker", "Own", "Own", "https://maker.example"},
      {"", "Own", "Own", "https://maker.example"},
      // No vendor anywhere: no web address either.
      {"", "", "", ""},
  };
  for (Case const& c : cases)
  {
    FModule module;
    PFactoryInfo factory;
    std::memset(&factory, 0, sizeof factory);
    std::snprintf(factory.vendor, sizeof factory.vendor, "%s", c.factoryVendor);
    std::snprintf(factory.url, sizeof factory.url, "%s", "https://maker.example");
    std::snprintf(factory.email, sizeof factory.email, "%s", "mail@maker.example");
    module.setFactoryInfo(factory);
    // The component is built on a pointer to the module, so it is released before the module
    // leaves scope at the end of the round.
    auto* component = new FPluginComponent(&module, Record("Fx", "Echo", c.classVendor, 1), nullptr);
    EXPECT_EQ(Utf8(component->getVendor()), c.vendor) << c.classVendor;
    EXPECT_EQ(Utf8(component->getUrl()), c.url) << c.classVendor;
    // The mail address appears under the same condition as the web address, so the expected URL
    // being empty decides both.
    EXPECT_EQ(Utf8(component->getEmail()), *c.url ? "mail@maker.example" : "") << c.classVendor;
    component->release();
  }
}

// Only a record value of exactly 1 means one instance. Everything else tried here, 0, 2 and -1
// included, is reported as kManyInstances.
TEST(FComponentDescriptionTest, CardinalityIsOneOrMany)
{
  struct Case
  {
    int32 record;
    int32 cardinality;
  } const cases[] = {{1, 1},
                     {0, FComponentDescription::kManyInstances},
                     {2, FComponentDescription::kManyInstances},
                     {-1, FComponentDescription::kManyInstances},
                     {FComponentDescription::kManyInstances, FComponentDescription::kManyInstances}};
  for (Case const& c : cases)
  {
    auto* component = new FPluginComponent(nullptr, Record("Fx", "Echo", "", c.record), nullptr);
    EXPECT_EQ(component->getCardinality(), c.cardinality) << c.record;
    component->release();
  }
}

TEST(FComponentDescriptionTest, TakesEveryFieldFromTheRecordAndKeepsThemInItsCopy)
{
  PClassInfoW info = Record("Fx", "Echo", "Own", 1);
  info.classFlags = 2;
  std::snprintf(info.subCategories, sizeof info.subCategories, "%s", "Fx|Delay");
  auto* component = new FPluginComponent(nullptr, info, u"/opt/echo/Echo.bundle");
  // Set before the loop's list is built, so the clone has to carry it over too.
  component->setRelativeName(String("sub"));
  // The list is complete before the first round, so the clone exists by the time the original is
  // released. Both go through the same checks, and each round releases its own object.
  for (FComponentDescription* d : {static_cast<FComponentDescription*>(component),
                                   static_cast<FComponentDescription*>(component->Clone())})
  {
    EXPECT_STREQ(d->className(), "FPluginComponent");
    EXPECT_TRUE(d->isTypeOf("FComponentDescription", true));
    EXPECT_EQ(Utf8(d->getName()), "Echo");
    EXPECT_STREQ(d->getCategory(), "Fx");
    EXPECT_EQ(d->getClassID(), FUID(1, 2, 3, 4));
    EXPECT_EQ(d->getClassFlags(), 2u);
    EXPECT_EQ(Utf8(d->getSubCategories()), "Fx|Delay");
    EXPECT_EQ(Utf8(d->getVersion()), "2.1");
    EXPECT_EQ(Utf8(d->getRelativeName()), "sub");
    EXPECT_EQ(Utf8(d->getLocationText()), "/opt/echo/Echo.bundle");
    // Without a module there is nothing to create.
    EXPECT_EQ(d->createInstance(), nullptr);
    EXPECT_EQ(d->createTracked(false), nullptr);
    d->release();
  }
  // Without a location of its own the module's path is the location.
  FModule module(String(u"/opt/echo/Other.bundle"));
  // An empty location counts as none, just as a null one would have to be told apart from a real
  // path.
  auto* plain = new FPluginComponent(&module, info, u"");
  EXPECT_EQ(Utf8(plain->getLocationText()), "/opt/echo/Other.bundle");
  plain->release();
}

TEST(FComponentDescriptionTest, APlainDescriptionCreatesThroughItsFunction)
{
  FUID const id(5, 6, 7, 8);
  // The class ID is passed by pointer and may be null; the description then reports an invalid ID,
  // as the failing one below does.
  auto* description = new FComponentDescription("Tools", "Maker", &MakeText, 1, &id);
  EXPECT_EQ(Utf8(description->getName()), "Maker");
  EXPECT_EQ(description->getClassID(), id);
  EXPECT_EQ(Utf8(description->getVendor()), "Tolvarine");
  EXPECT_EQ(Utf8(description->getUrl()), "");
  EXPECT_EQ(Utf8(description->getEmail()), "");
  description->setName("Renamed");
  EXPECT_EQ(Utf8(description->getName()), "Renamed");

  // Cleared first so that the change can be seen: a successful createInstance sets the flag again,
  // while a creator that returns null leaves it false.
  description->setAvailable(false);
  FUnknown* made = description->createInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(description->isAvailable()) << "an object came back";
  made->release();
  made = description->createTracked(true);
  ASSERT_NE(made, nullptr);
  made->release();
  description->release();

  auto* failing = new FComponentDescription("Tools", "None", &MakeNothing, 1, nullptr);
  failing->setAvailable(false);
  EXPECT_EQ(failing->createInstance(), nullptr);
  EXPECT_FALSE(failing->isAvailable());
  EXPECT_FALSE(failing->getClassID().isValid());
  failing->release();
  auto* without = new FComponentDescription("Tools", "None", nullptr, 1, nullptr);
  EXPECT_EQ(without->createTracked(false), nullptr);
  without->release();
}

TEST(FComponentDescriptionTest, APlainDescriptionsLocationFollowsTheApplicationContext)
{
  ApplicationContextRecord& context = GetApplicationContext();
  // The context is shared by the whole process, so both slots are saved here and written back at
  // the end. The checks in between are EXPECT ones, which do not return early on failure, so the
  // restoring lines are still reached.
  FNPath const first = context.folders[0];
  FNPath const second = context.folders[1];
  auto* description = new FComponentDescription("Tools", "Maker", &MakeText, 1, nullptr);
  context.folders[0] = FNPath(String(u"/opt/app"));
  // With the second slot empty the location is the first folder alone; once it holds the relative
  // "Tool", the two are joined.
  context.folders[1] = FNPath();
  EXPECT_EQ(Utf8(description->getLocationText()), "/opt/app");
  context.folders[1] = FNPath(String(u"Tool"));
  EXPECT_EQ(Utf8(description->getLocationText()), "/opt/app/Tool") << "refreshed on each call";
  context.folders[0] = first;
  context.folders[1] = second;
  description->release();
}

// The category decides first: "Fx" with "z" sorts before "Gx" with "a", and names count only
// within one category. Case matters, so "a" (97) comes after "A" (65) and gives 1. The result is
// exactly -1, 0 or 1, not just a sign.
TEST(FComponentDescriptionTest, DescriptionsCompareByCategoryThenName)
{
  struct Case
  {
    char const* category;
    char const* name;
    char const* otherCategory;
    char const* otherName;
    int32 order;
  } const cases[] = {
      {"Fx", "a", "Fx", "b", -1}, {"Fx", "b", "Fx", "a", 1},  {"Fx", "a", "Fx", "a", 0},
      {"Fx", "a", "Fx", "A", 1},  {"Fx", "z", "Gx", "a", -1}, {"Gx", "a", "Fx", "z", 1},
  };
  for (Case const& c : cases)
  {
    FComponentDescription* a = new FComponentDescription(c.category, c.name, nullptr, 1, nullptr);
    FComponentDescription* b = new FComponentDescription(c.otherCategory, c.otherName, nullptr, 1, nullptr);
    EXPECT_EQ(a->Compare(b), c.order) << c.category << c.name << " " << c.otherCategory << c.otherName;
    a->release();
    b->release();
  }
  // Holds the same text as the category, yet an object that is not a description compares as 1,
  // and so does null.
  CmString text("Fx");
  FComponentDescription plain("Fx", "a", nullptr, 1, nullptr);
  EXPECT_EQ(plain.Compare(&text), 1);
  EXPECT_EQ(plain.Compare(nullptr), 1);
}

// Answers one interface ID and counts the questions.
class TContextInterface : public FUnknown
{
public:
  explicit TContextInterface(FUID const& id) : m_id(id) {}
  // Leaves the caller's pointer untouched when the ID does not match, so a pointer cleared after a
  // failed query was cleared by the context.
  tresult queryInterface(TUID const iid, void** object) override
  {
    ++asked;
    if (!m_id.Equals(iid))
      return kNoInterface;
    *object = this;
    return kResultOk;
  }
  // The instances live on a test's stack, so counting is left out and release() must not delete.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int asked = 0;

private:
  FUID m_id;
};

TEST(StandardPluginContextTest, AnswersWithTheFirstRegisteredInterfaceThatOffersIt)
{
  StandardPluginContext::InterfaceContainer* context = StandardPluginContext::instance();
  ASSERT_EQ(context, StandardPluginContext::instance());
  EXPECT_EQ(context->addRef(), 1u);
  EXPECT_EQ(context->release(), 1u);
  FUID const one(1, 1, 1, 1), two(2, 2, 2, 2);
  TContextInterface first(one), second(two), alsoTwo(two);
  StandardPluginContext::addInterface(&first);
  StandardPluginContext::addInterface(&second);
  StandardPluginContext::addInterface(&alsoTwo);
  // Starts on an object that is not the expected answer, so a query that wrote nothing would be
  // noticed.
  void* answer = &first;
  EXPECT_EQ(context->queryInterface(two.data, &answer), kResultOk);
  EXPECT_EQ(answer, &second);
  EXPECT_EQ(alsoTwo.asked, 0) << "the first answer ends the search";
  EXPECT_EQ(context->queryInterface(FUID(3, 3, 3, 3).data, &answer), kNoInterface);
  EXPECT_EQ(answer, nullptr);
  // Removing the first match brings the later one forward: the same query now reaches alsoTwo,
  // which had not been asked before.
  StandardPluginContext::removeInterface(&second);
  EXPECT_EQ(context->queryInterface(two.data, &answer), kResultOk);
  EXPECT_EQ(answer, &alsoTwo);
  // The list outlives this test while the interfaces do not, so every one added has to be removed
  // before they leave scope.
  StandardPluginContext::removeInterface(&first);
  StandardPluginContext::removeInterface(&alsoTwo);
  EXPECT_EQ(context->queryInterface(one.data, &answer), kNoInterface);
}
} // namespace
} // namespace Tolvarine

/*
 * Checks how class records enter the factory's name and ID tables and which creator answers a
 * request. The suite registers one row after another in the process-wide factory, and the
 * fixture's tests then query it and inspect the filled records. Creators carry different numbers,
 * so a created object tells which record was used. The remaining tests call the hash functions
 * directly, fill a factory of their own, ask the factory about its class, or look at the state
 * past exit in a child process.
 */
#include "source/framework/registry/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Tolvarine
{
namespace
{
// A counted object that says which creator made it.
class TMadeObject : public FObject
{
public:
  explicit TMadeObject(int maker) : m_maker(maker) {}
  int maker() const { return m_maker; }

private:
  int m_maker;
};

// A creator is a plain function pointer with no room for a number, so the number is a template
// argument and each value gives a function of its own.
template<int Maker> FUnknown* MakeObject()
{
  return new TMadeObject(Maker);
}

// The maker of what the factory created (0 for nothing); releases it.
int MakerOf(FUnknown* made)
{
  if (!made)
    return 0;
  // The cast is unchecked and holds because the objects passed here come from MakeObject.
  auto* object = static_cast<TMadeObject*>(made);
  // Read before the release below, which gives up the only reference and with it the object.
  int const maker = object->maker();
  EXPECT_EQ(object->getRefCount(), 1) << "a new instance belongs to the caller alone";
  object->release();
  return maker;
}

constexpr char kIdText[] = "7A1C33E05B2D4F6A8E9001B2C3D4E5F6";
constexpr char kNamedIdText[] = "0102030405060708090A0B0C0D0E0F10";

FUID IdOf(char const* text)
{
  FUID id;
  EXPECT_TRUE(id.fromString(text));
  return id;
}

MetaClass g_parent;
// One record for each row of kRegistrations, in the same order; the tests address them by
// position, so a row inserted in the middle shifts what they check. They are static because the
// factory hands out pointers to these very records.
MetaClass g_records[9];
MetaClass g_aliasRecord;

struct TRegistration
{
  char const* name;
  char const* idText; // null: registered by name only
  MetaClassCreateFunction creator;
  bool withParent;
  bool entered; // what RegisterMetaClass answers
};

// Registered once, in this order, into the process-wide factory.
TRegistration const kRegistrations[] = {
    {"RegistryTestTwin", nullptr, &MakeObject<1>, false, true},
    {"RegistryTestTwin", nullptr, &MakeObject<2>, false, true},
    {nullptr, kIdText, &MakeObject<3>, false, true},
    {kNamedIdText, nullptr, &MakeObject<4>, false, true},
    {nullptr, kNamedIdText, &MakeObject<5>, false, true},
    {"RegistryTestZeroId", "00000000000000000000000000000000", &MakeObject<6>, false, true},
    {"RegistryTestAbstract", nullptr, nullptr, true, true},
    {"RegistryTestLoose", nullptr, nullptr, false, false},
    {"RegistryTestTree", nullptr, &MakeObject<9>, true, true},
};

class ClassRegistryTest : public ::testing::Test
{
protected:
  // Runs once for the suite, not once per test. Registering again would enter the same records
  // into the process-wide factory a second time.
  static void SetUpTestSuite()
  {
    RegisterMetaClass(&g_parent, "RegistryTestParent", &MakeObject<10>, nullptr, nullptr);
    int index = 0;
    for (TRegistration const& row : kRegistrations)
    {
      FUID id;
      if (row.idText)
        id.fromString(row.idText);
      MetaClass* record = &g_records[index++];
      // The ID lives just for this turn of the loop, which is enough because the record holds its
      // class ID by value. Without an ID text a null pointer is passed, not a zero ID.
      EXPECT_EQ(RegisterMetaClass(record, row.name, row.creator, row.idText ? &id : nullptr,
                                  row.withParent ? &g_parent : nullptr),
                row.entered)
          << (row.name ? row.name : row.idText);
    }
    // Gives the last row a second name through a record of its own, so both names lead to the same
    // creator.
    RegisterClassAlias(&g_aliasRecord, &g_records[8], "RegistryTestTreeAlias");
  }
};

TEST_F(ClassRegistryTest, LooksUpAndCreatesAsRegistered)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory, ClassFactory::Instance(true));

  struct TCase
  {
    char const* query;
    int maker;
  };
  // A query is looked up as a name first and read as a class ID after that, with hex digits
  // accepted in either case. Too few digits or a letter such as G make it no ID, and the answer is
  // null.
  TCase const cases[] = {
      {"RegistryTestTwin", 1}, // the first of two equal names wins
      {kIdText, 3},            // not a name: read as a class ID
      {"7a1c33e05b2d4f6a8e9001b2c3d4e5f6", 3},
      {kNamedIdText, 4}, // registered as a name too: the name wins
      {"RegistryTestZeroId", 6},
      {"00000000000000000000000000000000", 0}, // a zero ID is never entered
      {"RegistryTestAbstract", 0},             // no creator
      {"RegistryTestLoose", 0},                // neither creator nor parent: not registered
      {"RegistryTestTree", 9},
      {"RegistryTestTreeAlias", 9},
      {"RegistryTestUnknown", 0},
      {"7A1C33E05B2D4F6A8E9001B2C3D4E5F", 0}, // 31 digits
      {"7A1C33E05B2D4F6A8E9001B2C3D4E5FG", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(MakerOf(factory->createInstance(c.query)), c.maker) << (c.query ? c.query : "(null)");

  EXPECT_EQ(MakerOf(factory->createInstance(IdOf(kIdText))), 3);
  EXPECT_EQ(MakerOf(factory->createInstance(IdOf(kNamedIdText))), 5) << "by ID the ID table alone answers";
  EXPECT_EQ(MakerOf(factory->createInstance(FUID())), 0);
  EXPECT_EQ(MakerOf(factory->createInstance(IdOf("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"))), 0);

  EXPECT_EQ(factory->findClass("RegistryTestTwin"), &g_records[0]);
  // A record without a creator can still be found, so a null from createInstance does not mean
  // that the class is unknown.
  EXPECT_EQ(factory->findClass("RegistryTestAbstract"), &g_records[6]);
  EXPECT_EQ(factory->findClass("RegistryTestLoose"), nullptr);
  EXPECT_EQ(factory->findClass(nullptr), nullptr);
}

TEST_F(ClassRegistryTest, FillsRecordsAndAliases)
{
  MetaClass const& twin = g_records[1];
  // The second twin is filled like any other record, although lookups by name stop at the first.
  // Its persistent name starts out equal to its class name.
  EXPECT_STREQ(twin.className, "RegistryTestTwin");
  EXPECT_STREQ(twin.persistentName, "RegistryTestTwin");
  EXPECT_FALSE(twin.classID.isValid());
  EXPECT_EQ(twin.parentClass, nullptr);

  MetaClass const& byId = g_records[2];
  EXPECT_EQ(byId.className, nullptr);
  EXPECT_EQ(byId.classID, IdOf(kIdText));

  // The loose record is filled even though nothing holds it.
  EXPECT_STREQ(g_records[7].className, "RegistryTestLoose");

  MetaClass const& tree = g_records[8];
  EXPECT_STREQ(tree.className, "RegistryTestTree");
  // Registering the alias changes the original record too: its persistent name becomes the alias,
  // while its class name stays.
  EXPECT_STREQ(tree.persistentName, "RegistryTestTreeAlias");
  EXPECT_EQ(tree.parentClass, &g_parent);
  EXPECT_STREQ(g_aliasRecord.className, "RegistryTestTreeAlias");
  EXPECT_STREQ(g_aliasRecord.persistentName, "RegistryTestTreeAlias");
  // The alias takes over the creator but neither parent nor class ID, so it can be reached by name
  // alone.
  EXPECT_EQ(g_aliasRecord.createFunction, tree.createFunction);
  EXPECT_EQ(g_aliasRecord.parentClass, nullptr);
  EXPECT_FALSE(g_aliasRecord.classID.isValid());
}

TEST(ClassRegistryHashTest, BucketsByNameAndById)
{
  struct TCase
  {
    char const* name;
    int32 buckets;
    uint32 bucket;
  };
  // Each step computes (hash * 64 + byte) mod buckets. For "CmArray" and 50 buckets the hash runs
  // 17, 47, 23, 36, 18, 49, 7. Reducing just once at the end would let the 32-bit value wrap on
  // the way and give 3 instead. Empty and null names take no step and stay at 0.
  TCase const cases[] = {
      {"CmObject", 50, 18},
      {"CmArray", 50, 7},
      {"", 50, 0},
      {nullptr, 50, 0},
      // Bytes of 128 and above count negative: (0 * 64 - 61) wraps to 2^32 - 61, and mod 50 is 35.
      {"\xC3", 50, 35},
  };
  for (TCase const& c : cases)
  {
    MetaClass record;
    record.className = c.name;
    EXPECT_EQ(MetaClasses::hashByName(MetaClasses::SorterByName{&record}, c.buckets), c.bucket)
        << (c.name ? c.name : "(null)");
  }

  MetaClass record;
  record.classID = FUID(1, 2, 3, 0xFFFFFFFF);
  // The four words added on 32 bits: 1 + 2 + 3 + 0xFFFFFFFF wraps to 5.
  EXPECT_EQ(MetaClasses::hashByClassID(MetaClasses::SorterByCID{&record}, 20), 5u);
}

TEST(ClassFactoryTest, TablesOfAFactoryOfItsOwn)
{
  ClassFactory factory;
  MetaClass named, both, zero;
  named.className = "Named";
  both.className = "Both";
  both.classID = FUID(0xA, 0xB, 0xC, 0xD);
  // Has neither a name nor a valid ID, so it belongs in neither table.
  zero.classID = FUID();
  factory.registerClass(&named);
  factory.registerClass(&both);
  factory.registerClass(&zero);
  factory.registerClass(nullptr);
  // Two records have a name and one of them also a valid ID, hence 2 and 1; the null pointer adds
  // nothing.
  EXPECT_EQ(factory.metaClasses().nameTable.total(), 2);
  EXPECT_EQ(factory.metaClasses().classIDTable.total(), 1);
  // These are the bucket counts that the hash test above works with.
  EXPECT_EQ(factory.metaClasses().nameTable.capacity(), 50);
  EXPECT_EQ(factory.metaClasses().classIDTable.capacity(), 20);
  EXPECT_EQ(factory.findClassID(FUID(0xA, 0xB, 0xC, 0xD)), &both);
  EXPECT_EQ(factory.findClass("Both"), &both);
  EXPECT_EQ(factory.createInstance("Both"), nullptr) << "a record without creator makes nothing";
}

TEST(ClassFactoryTest, AnswersItsClassAndBases)
{
  ClassFactory* factory = ClassFactory::Instance(true);
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(factory->className(), "ClassFactory");
  // The second argument tells whether base classes count: with false the name must be the class
  // itself, with true FObject matches as well. isA behaves like the strict form.
  EXPECT_TRUE(factory->isTypeOf("ClassFactory", false));
  EXPECT_FALSE(factory->isTypeOf("FObject", false));
  EXPECT_TRUE(factory->isTypeOf("FObject", true));
  EXPECT_TRUE(factory->isA("ClassFactory"));
  EXPECT_FALSE(factory->isA("FObject"));
  EXPECT_FALSE(factory->isTypeOf(nullptr, true));
  // Names are compared with regard to case, even when base classes are included.
  EXPECT_FALSE(factory->isTypeOf("classfactory", true));
}
// In a child process, since the single instances go for good: past exit a registration is dropped.
TEST(ClassFactoryTest, PastExitNoFactoryIsMadeAndRegistrationsAreDropped)
{
  // In this style the child runs the test program afresh instead of going on from a fork. Checks
  // failing in the child would not reach the parent, so the conditions are folded into the exit
  // code: 0 if all of them hold, 1 otherwise. The factory is fetched before releaseAll, to show
  // that one existed and was then not made again. The late record is static, so it outlives the
  // block that registers it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool const hadOne = ClassFactory::Instance(true) != nullptr;
        SingleInstanceRegistry::releaseAll();
        static MetaClass late;
        bool const dropped = !RegisterMetaClass(&late, "RegistryTestLate", &MakeObject<11>, nullptr, nullptr);
        // The record is still filled: only its entry into a factory is lost.
        bool const filled = late.className && std::strcmp(late.className, "RegistryTestLate") == 0;
        std::exit(hadOne && ClassFactory::Instance(false) == nullptr &&
                          ClassFactory::Instance(true) == nullptr && dropped && filled
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
} // namespace
} // namespace Tolvarine

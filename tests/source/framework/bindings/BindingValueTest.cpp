/*
 * Exercises numeric values that keep themselves inside a range, turn to and from text, and report
 * changes to a target and to dependents. A typical test creates a value, connects a helper that
 * records calls, changes the value and compares the number and the records. SetValue and
 * FromString commit to the target, while StoreValue stores the number and informs dependents only.
 * An outside receiver is reached through a UPlugTarget that stands between it and the value. The
 * range has to be set before the number, since storing fits the number into the range of that
 * moment.
 */
#include "source/framework/bindings/BindingValue.h"
#include "source/framework/bindings/UPlugTarget.h"

#include "platform/tolvarine/Vst3Interfaces.h"
#include "source/framework/attributes/FAttributeValue.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/modules/CmDelegatingUnknown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tolvarine
{
namespace Binding
{
namespace
{
std::string Text(Value& value)
{
  String text;
  value.ToString(text);
  text.toMultiByte(kCP_Utf8);
  return text.text8() ? text.text8() : "";
}

// A target that counts the commits it hears of.
class TCountingTarget : public CmObject
{
public:
  void ObjectChanged(CmObject*, int32) override { ++commits; }
  int commits = 0;
};

// An outside receiver that records what the plug target hands it, in order.
class TRecordingReceiver : public FObject, public IValueReceiver, public IValueEditHandler
{
public:
  // The flag lets one class play both kinds of receiver: with false, queryInterface does not offer
  // IValueEditHandler although the class implements it.
  explicit TRecordingReceiver(bool editHandler) : m_editHandler(editHandler) {}
  tresult queryInterface(TUID const iid, void** object) override
  {
    FUID const id = FUID::FromBytes(iid);
    if (id == IValueReceiver::iid)
    {
      // The caller gets a reference of its own, as COM requires. The cast matters too: each
      // interface is a separate base with its own address in the object.
      addRef();
      *object = static_cast<IValueReceiver*>(this);
      return kResultOk;
    }
    if (m_editHandler && id == IValueEditHandler::iid)
    {
      addRef();
      *object = static_cast<IValueEditHandler*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  void ValueChanged(IValue2* value, int32 tag) override
  {
    log.push_back("changed " + std::to_string(value->GetValue()) + " tag " + std::to_string(tag));
  }
  void BeginEdit(IValue2* value) override { log.push_back("begin " + std::to_string(value->GetValue())); }
  void EndEdit(IValue2* value) override { log.push_back("end " + std::to_string(value->GetValue())); }

  std::vector<std::string> log;

private:
  bool m_editHandler;
};

// A dependent that records the messages it gets.
class TDependent : public FObject
{
public:
  void update(FUnknown*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

TEST(BindingValueTest, StepsClampOrWrapAtTheEnds)
{
  // The range is 0 to 10, with 0 as the minimum of a new value. Wrapping goes from 10 up to 0 and
  // from 0 down to 10; without it the ends hold.
  struct Case
  {
    bool wrap;
    int32 start;
    bool up;
    int32 expected;
  } const cases[] = {{true, 10, true, 0},  {true, 0, false, 10}, {false, 10, true, 10},
                     {false, 0, false, 0}, {true, 4, true, 5},   {false, 4, false, 3}};
  for (Case const& c : cases)
  {
    auto* value = new IntValue;
    value->SetMax(10);
    value->SetWrapping(c.wrap);
    value->StoreValue(c.start);
    c.up ? value->StepUp() : value->StepDown();
    EXPECT_EQ(value->GetValue(), c.expected)
        << c.start << (c.up ? " up" : " down") << (c.wrap ? " wrap" : "");
    value->release();
  }
  // Further out than one step, a wrapping value still lands inside the range.
  auto* value = new IntValue;
  value->SetMin(-2);
  value->SetMax(3);
  value->SetWrapping(true);
  for (int32 v : {4, 9, 30, -3, -9, -2000000000, 2000000000})
  {
    value->StoreValue(v);
    EXPECT_GE(value->GetValue(), -2) << v;
    EXPECT_LE(value->GetValue(), 3) << v;
  }
  // The range -2 to 3 holds six numbers, so the value is moved by sixes: 9 - 6 = 3, and -9 + 12 =
  // 3.
  value->StoreValue(9);
  EXPECT_EQ(value->GetValue(), 3);
  value->StoreValue(-9);
  EXPECT_EQ(value->GetValue(), 3);
  value->release();

  // A two-state value steps only between its ends; it never wraps.
  auto* two = new Value;
  two->SetState(16, true);
  EXPECT_FALSE(two->GetState(16));
  two->StepDown();
  EXPECT_EQ(two->GetValue(), 0);
  two->StepUp();
  two->StepUp();
  EXPECT_EQ(two->GetValue(), 1);
  two->release();
}

TEST(BindingValueTest, FromStringAppliesTheLastCharactersOperation)
{
  struct Case
  {
    // A number with an optional operator at its end, applied to the current value: 5- on 8 gives 3
    // and 4/ gives 2. Division by zero keeps the value yet commits. A comma counts as a decimal
    // point, so 2,5* on 4 gives 10. In -5 the last character is a digit, so it is a plain number,
    // raised to the minimum 0. Text that is no number counts as 0; empty text changes nothing and
    // does not commit.
    char16 const* text;
    int32 start;
    // Results are fitted to 0..maximum: 1e300* on 8 stops at 100 rather than overflowing an int32,
    // and 3* on 1 with the maximum 1 stays 1.
    int32 maximum;
    int32 expected;
    int commits;
  } const cases[] = {
      {u"3*", 8, 100, 24, 1},   {u"2+", 8, 100, 10, 1}, {u"5-", 8, 100, 3, 1}, {u"4/", 8, 100, 2, 1},
      {u"0/", 8, 100, 8, 1},    {u"7", 8, 100, 7, 1},   {u"3*", 0, 1, 0, 1},   {u"3*", 1, 1, 1, 1},
      {u"2,5*", 4, 100, 10, 1}, {u"", 8, 100, 8, 0},    {u"x", 8, 100, 0, 1},  {u"1e300*", 8, 100, 100, 1},
      {u"-5", 8, 100, 0, 1},
  };
  for (Case const& c : cases)
  {
    auto* value = new IntValue;
    auto* target = new TCountingTarget;
    value->SetTarget(target, 0, true);
    value->SetMax(c.maximum);
    // StoreValue does not tell the target, so the count is still 0 when FromString runs; the case
    // with the empty text relies on it.
    value->StoreValue(c.start);
    value->FromString(c.text);
    String shown(c.text);
    shown.toMultiByte(kCP_Utf8);
    EXPECT_EQ(value->GetValue(), c.expected) << shown.text8();
    // The target was handed over to the value and is not released here, so it has to be read
    // before the value goes.
    EXPECT_EQ(target->commits, c.commits) << shown.text8();
    value->release();
  }
}

TEST(BindingValueTest, RangesTextsAndCommits)
{
  auto* value = new IntValue;
  value->SetMax(10);
  value->StoreValue(3);
  // A new minimum lifts the current number at once, from 3 to 5, and a later store below it ends
  // at 5 as well.
  value->SetMin(5);
  EXPECT_EQ(value->GetValue(), 5);
  value->StoreValue(3);
  EXPECT_EQ(value->GetValue(), 5);
  value->release();

  value = new IntValue;
  value->SetMax(10);
  value->StoreValue(3);
  value->SetMax(2);
  EXPECT_EQ(value->GetValue(), 2);
  EXPECT_EQ(value->GetMin(), 0);
  value->SetMin(7);
  EXPECT_EQ(value->GetMax(), 7) << "the maximum follows a minimum above it";
  EXPECT_EQ(value->GetValue(), 7);
  EXPECT_EQ(Text(*value), "7");

  // Setting the current value still tells the target.
  auto* target = new TCountingTarget;
  value->SetTarget(target, 9, true);
  value->SetValue(7);
  value->SetValue(7);
  EXPECT_EQ(target->commits, 2);
  value->SetValueCommit(7, false);
  EXPECT_EQ(target->commits, 2);
  value->release();

  // Normalized forms: integers round, two-state values truncate.
  auto* ranged = new IntValue;
  ranged->SetMax(10);
  // 0.44 * 10 = 4.4 rounds to 4, and 0.46 * 10 = 4.6 rounds to 5.
  ranged->SetNormalized(0.44f);
  EXPECT_EQ(ranged->GetValue(), 4);
  ranged->SetNormalized(0.46f);
  EXPECT_EQ(ranged->GetValue(), 5);
  EXPECT_FLOAT_EQ(ranged->GetNormalized(), 0.5f);
  String text;
  ranged->ToStringForValue(text, 9);
  EXPECT_EQ(ranged->GetValue(), 5);
  text.toMultiByte(kCP_Utf8);
  EXPECT_STREQ(text.text8(), "9");
  ranged->release();

  auto* two = new Value;
  EXPECT_EQ(Text(*two), "Off");
  two->FromString(u"On");
  EXPECT_EQ(two->GetValue(), 1);
  EXPECT_EQ(Text(*two), "On");
  for (char16 const* other : {u"on", u"1", u"", u"On "})
  {
    // Starts from 1 each time, so that the 0 can only come from the text. The spelling has to be
    // exactly On: other case, a digit, empty text or a trailing blank all switch off.
    two->SetValue(1);
    two->FromString(other);
    EXPECT_EQ(two->GetValue(), 0);
  }
  two->SetNormalized(0.9f);
  EXPECT_EQ(two->GetValue(), 0);
  EXPECT_FALSE(two->ResetToDefault());
  two->release();
}

// A representation whose text is long.
class TLongText : public FObject, public IStringRepresentation
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (FUID::FromBytes(iid) == IStringRepresentation::iid)
    {
      addRef();
      *object = static_cast<IStringRepresentation*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult ToString(IValue2*, IStringResult* result) override
  {
    result->setText(std::string(200, 'x').append("end").c_str());
    return kResultOk;
  }
  tresult FromString(IValue2*, char16 const*) override { return kResultFalse; }
};

TEST(BindingValueTest, GetString128CutsLongTexts)
{
  auto* value = new IntValue;
  auto* representation = new TLongText;
  value->SetRepresentation(static_cast<IStringRepresentation*>(representation));
  // The value keeps a reference of its own, so the test can drop this one although the
  // representation is used below.
  representation->release();
  // Two places more than the 128 that may be written; the filler in them would show a write past
  // the end.
  char16 buffer[130];
  for (char16& c : buffer)
    c = u'#';
  value->GetString128(buffer);
  for (int i = 0; i < 127; ++i)
    ASSERT_EQ(buffer[i], u'x') << i;
  EXPECT_EQ(buffer[127], 0);
  EXPECT_EQ(buffer[128], u'#') << "nothing is written past the 128 characters";
  int32 size = 0;
  // With a null buffer the call only reports the size needed: 203 characters and the terminating
  // zero.
  value->GetString(nullptr, &size);
  EXPECT_EQ(size, 204);
  // A representation that declines the text leaves it to the value.
  value->FromString(u"1");
  EXPECT_EQ(value->GetValue(), 1);
  value->release();
}

TEST(BindingValueTest, EditBracketsReachTheReceiverThroughThePlugTarget)
{
  auto* receiver = new TRecordingReceiver(true);
  auto* value = new IntValue;
  value->SetMax(10);
  // Connecting finds out whether the receiver offers IValueEditHandler and keeps the answer in the
  // flag checked below. The tag 42 comes back with each ValueChanged.
  value->ConnectTarget(static_cast<IValueReceiver*>(receiver), 42);
  EXPECT_TRUE(value->GetFlags() & kEditHandlerTarget);
  EXPECT_TRUE(value->GetFlags() & kTargetOwned);
  ASSERT_NE(value->GetTarget(), nullptr);
  EXPECT_TRUE(value->GetTarget()->isTypeOf("UPlugTarget"));

  value->SetEditState(true);
  EXPECT_TRUE(value->IsEditing());
  value->SetValue(4);
  value->SetEditState(false);
  EXPECT_FALSE(value->IsEditing());
  // The plug target takes the brackets, so neither commits on its own, brackets or not.
  value->SetEditBrackets(true);
  // Toggle goes from 4 back to 0 and, with the brackets on, opens and closes an edit by itself.
  // This gives the last three log entries.
  value->Toggle();
  EXPECT_EQ(receiver->log, (std::vector<std::string>{"begin 0", "changed 4 tag 42", "end 4", "begin 4",
                                                     "changed 0 tag 42", "end 0"}));
  value->release();

  // Without the edit handler the brackets commit when they are on.
  auto* plain = new TRecordingReceiver(false);
  value = new IntValue;
  value->ConnectTarget(static_cast<IValueReceiver*>(plain), 1);
  EXPECT_FALSE(value->GetFlags() & kEditHandlerTarget);
  value->BeginEdit();
  value->EndEdit(true);
  EXPECT_TRUE(plain->log.empty());
  // Switches the brackets on. Each of the two calls below then commits, so the same unchanged 0
  // arrives twice.
  value->SetState(1, true);
  value->BeginEdit();
  value->EndEdit(true);
  EXPECT_EQ(plain->log, (std::vector<std::string>{"changed 0 tag 1", "changed 0 tag 1"}));
  value->ConnectTarget(nullptr, 0);
  EXPECT_EQ(value->GetTarget(), nullptr);
  value->release();
  receiver->release();
  plain->release();
}

TEST(BindingValueTest, DependentsHearAtOnceOrThroughTheUpdateHandler)
{
  UpdateHandler* handler = UpdateHandler::instance();
  ASSERT_NE(handler, nullptr);
  auto* dependent = new TDependent;
  auto* value = new IntValue;
  value->SetMax(10);
  value->addDependent(dependent);

  value->SetImmediateNotify(true);
  value->StoreValue(3);
  value->SetEditing(true);
  EXPECT_EQ(dependent->messages, (std::vector<int32>{kValueChanged, kEditingChanged}));
  value->SetEditing(false);
  dependent->messages.clear();

  value->SetImmediateNotify(false);
  value->StoreValue(4);
  EXPECT_TRUE(dependent->messages.empty()) << "deferred until the handler delivers";
  handler->triggerDeferedUpdates(static_cast<IDependent*>(value));
  EXPECT_EQ(dependent->messages, (std::vector<int32>{kValueChanged}));
  dependent->messages.clear();

  // Messages are dropped while notifications are off, not kept for later: once they are back on,
  // only the newest change arrives, and the 5 is not reported.
  value->SetNotifications(false);
  value->SetImmediateNotify(true);
  value->StoreValue(5);
  value->SetState02000000(true);
  EXPECT_TRUE(dependent->messages.empty());
  value->SetNotifications(true);
  value->SetState02000000(false);
  EXPECT_EQ(dependent->messages, (std::vector<int32>{kState02000000Changed}));

  value->removeDependent(dependent);
  value->release();
  dependent->release();
}

TEST(BindingValueTest, ClassRecordsAndInterfaces)
{
  ClassFactory* factory = ClassFactory::Instance();
  ASSERT_NE(factory, nullptr);
  struct Case
  {
    // The registered name and the class name differ, and the third registered name includes its
    // quotation marks.
    char const* name;
    char const* className;
  } const named[] = {{"UValue", "Binding::Value"},
                     {"UIntValue", "Binding::IntValue"},
                     {"\"UIntDefValue\"", "Binding::IntDefValue"}};
  for (Case const& c : named)
  {
    FUnknown* made = factory->createInstance(c.name);
    ASSERT_NE(made, nullptr) << c.name;
    auto* object = static_cast<CmObject*>(made);
    EXPECT_STREQ(object->className(), c.className);
    EXPECT_STREQ(object->GetMetaClass()->className, c.name);
    object->release();
  }

  FUnknown* made = factory->createInstance(kIntDefValueClassID);
  ASSERT_NE(made, nullptr);
  // Creation by class ID is cast to IValue2, creation by name above to CmObject. A static_cast
  // checks nothing at run time, so each must match the base from which the factory's pointer came.
  auto* asValue = static_cast<IValue2*>(made);
  EXPECT_EQ(asValue->IsIntegerValue(), 1);
  auto* value = static_cast<IntDefValue*>(asValue);
  EXPECT_TRUE(value->GetState8000());
  value->SetMax(10);
  value->SetDefaultFloat(6.6f);
  // Moves away from the default first, so that the reset is visible. The default 6.6 is rounded to
  // 7 on the way.
  value->SetValue(2);
  EXPECT_TRUE(value->ResetToDefault());
  EXPECT_EQ(value->GetValue(), 7);
  // Every value identifier gives the same part.
  for (FUID const& id : {IParameter::iid, IValue::iid, IValue2::iid})
  {
    void* part = nullptr;
    ASSERT_EQ(asValue->queryInterface(id.data, &part), kResultOk);
    EXPECT_EQ(part, asValue);
    asValue->release();
  }
  CmObject* copy = value->Clone();
  EXPECT_EQ(static_cast<IntDefValue*>(copy)->GetValue(), 7);
  copy->release();
  asValue->release();

  made = factory->createInstance(kTwoStateValueClassID);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<IValue2*>(made)->IsIntegerValue(), 0);
  made->release();
}

TEST(BindingValueTest, StoresAndRestoresItsAttributes)
{
  auto* value = new IntValue;
  value->SetMin(-3);
  value->SetMax(40);
  value->StoreValue(12);
  auto* attributes = new FAttributes;
  ASSERT_TRUE(value->Store(attributes));
  auto* restored = new IntValue;
  ASSERT_TRUE(restored->Restore(attributes));
  // A new value has the minimum 0, so -3 can only have come from the attributes.
  EXPECT_EQ(restored->GetMin(), -3);
  EXPECT_EQ(restored->GetMax(), 40);
  EXPECT_EQ(restored->GetValue(), 12);
  attributes->release();
  restored->release();
  value->release();
}
// The framework's identifiers in memory order, as other processes and modules compare them.
TEST(BindingValueTest, InterfaceIdentifiersInMemoryOrder)
{
  struct Case
  {
    FUID id;
    char const* hex;
  } const cases[] = {
      {FUnknown::iid, "0000000000000000C000000000000046"},
      {IString::iid, "F99DB7A30FC14821800B0CF98E348EDF"},
      {IStringResult::iid, "550798BC872049DB84920A153B50B7A8"},
      {IDependent::iid, "F52B7AAEDE72416D8AF18ACE9DD7BD5E"},
      {IUpdateHandler::iid, "F5246D5686544D60B026AFB57B697B37"},
      {IPersistent::iid, "BA1A46373C9F46D0A65DBA0EB85DA829"},
      {IAttributes::iid, "FA1E32F9CA6D46F5A982F956B1191B58"},
      {IAttributes2::iid, "1382126AFECA487197D52A45B042AE99"},
      {ICloneable::iid, "D45406B93A2D44439DAD9BA985A1454B"},
      {ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F"},
      {IParameter::iid, "A009BE6EDD754DCAB927D8C84A9E5AB5"},
      {IValue::iid, "2E61B9C2AB2F47C99CFB458BDB6E4E1F"},
      {IValue2::iid, "F9EAE1EF63734416856041B38BF8BB15"},
      {IStringRepresentationTarget::iid, "12DEC1ED2E634D77976DD55B472A38FF"},
      {IValueEditHandler::iid, "FD4E5827C8984306B49DF0B78A80AF22"},
      {kIntDefValueClassID, "037B1E33F364453992F209B82602C80B"},
      {kTwoStateValueClassID, "D2D767F5A3B74B448A8A83FD04C1B489"},
  };
  for (Case const& c : cases)
  {
    // 16 bytes give 32 hex digits, and the last place takes the terminating zero.
    char text[33];
    c.id.toString(text);
    EXPECT_STREQ(text, c.hex);
  }
}
} // namespace
} // namespace Binding
} // namespace Tolvarine

/*
 * Stores, commits, converts and reports the shared values. A change runs through the virtual
 * StoreValue, which brings the number within what the value can hold, keeps it and notifies
 * dependents only if it differs; Commit then tells the target, whether or not anything changed.
 * SetValue joins the two in that order, so that a target reads the new value. The switches sit in
 * one flag word, which also decides whether and when messages leave. The classes register
 * themselves with their creators while static objects are initialized.
 */
#include "source/framework/bindings/BindingValue.h"

#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/bindings/UPlugTarget.h"
#include "source/framework/files/FStream.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace Tolvarine
{
namespace Binding
{
namespace
{
// Out-of-range and undefined results end at the nearest 32-bit integer (NaN at 0).
int32 Truncate(double x)
{
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(x))
    return 0;
  // The cast is also undefined outside the 32-bit range, so the ends are returned directly: 3e9
  // gives 2147483647, while -2.7 passes both tests and becomes -2.
  if (x >= static_cast<double>(std::numeric_limits<int32>::max()))
    return std::numeric_limits<int32>::max();
  if (x <= static_cast<double>(std::numeric_limits<int32>::min()))
    return std::numeric_limits<int32>::min();
  return static_cast<int32>(x);
}

// The number at the start of the text, whatever the process's locale; 0 when none is there.
double LeadingNumber(std::string const& text)
{
  std::istringstream stream(text);
  // In the classic locale the decimal sign is a point, which is why FromString turns a comma into
  // one first.
  stream.imbue(std::locale::classic());
  double x = 0;
  // Reading stops at the first character that cannot belong to the number, so "2.5*" gives 2.5.
  if (!(stream >> x))
    return 0;
  return x;
}

// Empty when the conversion fails, which FromString treats as nothing entered.
std::string Utf8(char16 const* text)
{
  String s(text);
  if (!s.toMultiByte(kCP_Utf8) || !s.text8())
    return std::string();
  return s.text8();
}

FUnknown* CreateTwoStateValue()
{
  // Value reaches FUnknown through several bases, so the cast must name the one to hand out.
  return static_cast<CmObject*>(new Value);
}
FUnknown* CreateTwoStateValue2()
{
  return static_cast<IValue2*>(new Value);
}
FUnknown* CreateIntValue()
{
  return static_cast<CmObject*>(new IntValue);
}
FUnknown* CreateIntDefValue()
{
  return static_cast<CmObject*>(new IntDefValue);
}
FUnknown* CreateMarkedIntDefValue()
{
  auto* value = new IntDefValue;
  value->SetState8000(true);
  return static_cast<IValue2*>(value);
}
} // namespace

MetaClass Value::metaClass;
MetaClass IntValue::metaClass;
MetaClass IntDefValue::metaClass;
namespace
{
MetaClass g_markedIntDefValue;
MetaClass g_twoStateValue2;
// The chain stops at the first registration that returns false. The MetaClass objects must stay
// above this line, because objects in one source file are initialized in the order of their
// definitions.
bool const g_registered =
    RegisterMetaClass(&g_markedIntDefValue, nullptr, &CreateMarkedIntDefValue, &kIntDefValueClassID,
                      nullptr) &&
    RegisterMetaClass(&Value::metaClass, "UValue", &CreateTwoStateValue, nullptr, &CmObject::metaClass) &&
    RegisterMetaClass(&IntValue::metaClass, "UIntValue", &CreateIntValue, nullptr, &Value::metaClass) &&
    RegisterMetaClass(&IntDefValue::metaClass, "\"UIntDefValue\"", &CreateIntDefValue, nullptr,
                      &IntValue::metaClass) &&
    RegisterMetaClass(&g_twoStateValue2, nullptr, &CreateTwoStateValue2, &kTwoStateValueClassID, nullptr);
} // namespace

// The translation tables are not part of the framework here, so each text is its own translation.
char const* const kOnText = "On";
char const* const kOffText = "Off";
char const* const kSizeUnitTexts[5] = {"Bytes", "KB", "MB", "GB", "TB"};
char const* const kDisplayTexts[15] = {"Mono",          "Stereo",         "Channels",  "Copy{{Noun}}",
                                       "day",           "days",           "%.3f kHz",  "%d kBit/s",
                                       "VBR %d kBit/s", "%.2d:%.2d:%.2d", "%.2d:%.2d", "%.2d",
                                       "%d:%.2d:%.2d",  "%d:%.2d",        "%d"};

Value::Value() = default;

// A copy shares representation and target with the original and takes its own reference to
// whatever its destructor will release; a target that is not owned is copied as a bare pointer.
// The flags come along, so a copy made during an edit counts as editing too.
Value::Value(Value const& other)
    : CmObject(other), IValue2(), IStringRepresentationTarget(), m_flags(other.m_flags), m_tag(other.m_tag),
      m_target(other.m_target), m_representation(other.m_representation)
{
  if (m_representation)
    m_representation->addRef();
  if ((m_flags & kTargetOwned) && m_target)
    m_target->addRef();
}

Value::~Value()
{
  if (m_representation)
    m_representation->release();
  if ((m_flags & kTargetOwned) && m_target)
    m_target->release();
  m_representation = nullptr;
  m_target = nullptr;
  // Deferred messages may still be queued under this object's address, so they are cancelled
  // before the memory goes.
  if (UpdateHandler* handler = UpdateHandler::instance(false))
  {
    FUnknown* self = static_cast<IDependent*>(this);
    handler->cancelUpdates(self);
    handler->removeDependent(self, nullptr);
  }
}

tresult Value::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  FUID const id = FUID::FromBytes(iid);
  // All three IDs get the IValue2 part. The cast matters, since each base has its own address
  // within the object.
  if (id == IParameter::iid || id == IValue::iid || id == IValue2::iid)
  {
    addRef();
    *object = static_cast<IValue2*>(this);
    return kResultOk;
  }
  if (id == IStringRepresentationTarget::iid)
  {
    addRef();
    *object = static_cast<IStringRepresentationTarget*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

void Value::addDependent(IDependent* dependent)
{
  // Notify stays silent while this flag is set, so it is cleared before the first dependent
  // arrives.
  SetFlag(kNoDependents, false);
  CmObject::addDependent(dependent);
}

bool Value::Read(FArchive* archive)
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  int32 value = 0;
  if (!stream || !stream->readInt32(value))
    return false;
  // The number is bounded by the current range, which the stream does not hold: an IntValue still
  // at its initial range of 0 to 1 reads a written 7 as 1. Set the range before reading.
  StoreValue(value);
  return true;
}

bool Value::Write(FArchive* archive) const
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  // The getters are not const, hence the cast. The result comes from the archive's check of the
  // stream afterwards.
  stream->writeInt32(const_cast<Value*>(this)->GetValue());
  return archive->CheckStream() == FArchive::kNoError;
}

bool Value::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  auto* self = const_cast<Value*>(this);
  return attributes->SetInt("Value", self->GetValue()) && attributes->SetInt("Min", self->GetMin()) &&
         attributes->SetInt("Max", self->GetMax());
}

bool Value::Restore(FAttributes* attributes)
{
  if (!attributes)
    return true;
  int32 number = 0;
  // The range must come before the value, which StoreValue bounds. Restoring 40 in 10 to 50 into a
  // new IntValue first gives the range 10 to 10, then 10 to 50, then the value 40; with the value
  // first, 40 would be cut to 1. A missing entry leaves its part as it is.
  if (attributes->GetInt32("Min", number))
    SetMin(number);
  if (attributes->GetInt32("Max", number))
    SetMax(number);
  if (attributes->GetInt32("Value", number))
    StoreValue(number);
  return true;
}

void Value::Notify(int32 message)
{
  // Messages suppressed here are dropped, not kept for later.
  if (m_flags & (kNotificationsOff | kNoDependents))
    return;
  if (m_flags & kImmediateNotify)
    changed(message);
  else
    deferUpdate(message);
}

// No reference is added: an owned target arrives with the reference that this value later
// releases. Passing the present target again does not release it.
void Value::SetTarget(CmObject* target, int32 tag, bool owned)
{
  if ((m_flags & kTargetOwned) && m_target && m_target != target)
    m_target->release();
  m_target = target;
  m_tag = tag;
  SetFlag(kTargetOwned, owned && target);
}

void Value::StoreValue(int32 value)
{
  // Any number but 0 means on, so storing 5 over 1 is no change and sends nothing.
  bool const on = value != 0;
  if (on == ((m_flags & kOn) != 0))
    return;
  SetFlag(kOn, on);
  Notify(kValueChanged);
}

float Value::GetNormalized()
{
  int32 const minimum = GetMin();
  int32 const maximum = GetMax();
  // An empty range would divide by zero below.
  if (minimum == maximum)
    return 0.f;
  // The differences are taken as doubles because a range such as -2000000000 to 2000000000 is
  // wider than an int32. The value 30 in 10 to 50 gives 20 / 40 = 0.5.
  return static_cast<float>((static_cast<double>(GetValue()) - minimum) /
                            (static_cast<double>(maximum) - minimum));
}

void Value::SetNormalized(float normalized)
{
  double const width = static_cast<double>(GetMax()) - GetMin();
  // The offset is truncated, so a two-state value turns on only from 1.0 upward: 0.99 gives 0.
  // IntValue rounds instead.
  StoreValue(Truncate(GetMin() + static_cast<double>(Truncate(width * normalized))));
}

void Value::SetState0200(bool on)
{
  if (on == GetState0200())
    return;
  SetFlag(kState0200, on);
  Notify(kValueChanged);
}

void Value::SetNotifications(bool on)
{
  SetFlag(kNotificationsOff, !on);
}

void Value::StepDown()
{
  // At the limit nothing is set, so the target hears no commit either.
  if (GetValue() > GetMin())
    SetValue(GetValue() - 1);
}

void Value::StepUp()
{
  if (GetValue() < GetMax())
    SetValue(GetValue() + 1);
}

void Value::TakeValueFrom(Value* other)
{
  if (other)
    SetValue(other->GetValue());
}

void Value::Toggle()
{
  // Asked once, so that the closing bracket matches the opening one even if a listener changes the
  // flag in between. With brackets on, a target without edit handling hears three commits: from
  // BeginEdit, SetValue and EndEdit.
  bool const brackets = HasEditBrackets();
  if (brackets)
    BeginEdit();
  SetValue(GetValue() == 0 ? 1 : 0);
  if (brackets)
    EndEdit(true);
}

bool Value::GetDefault(int32&) const
{
  return false;
}

bool Value::ResetToDefault()
{
  int32 value = 0;
  if (!GetDefault(value))
    return false;
  bool const brackets = HasEditBrackets();
  if (brackets)
    BeginEdit();
  SetValue(value);
  if (brackets)
    EndEdit(true);
  return true;
}

void Value::SetValue(int32 value)
{
  StoreValue(value);
  Commit();
}

void Value::Commit()
{
  // No process-wide value listener is installed, so only the target hears of the commit.
  if (m_target)
    m_target->ObjectChanged(this, kValueChanged);
}

bool Value::SendEdit(bool begin)
{
  if (!(m_flags & kEditHandlerTarget) || !m_target)
    return false;
  // The flag alone does not prove the type; SetTarget accepts any CmObject, so the type is tested
  // before the cast.
  if (!m_target->isTypeOf("UPlugTarget"))
    return false;
  static_cast<UPlugTarget*>(m_target)->HandleEdit(begin, this);
  return true;
}

void Value::BeginEdit()
{
  // The editing state changes first, so a target that is told next already finds IsEditing true.
  SetEditing(true);
  bool const toPlugTarget = SendEdit(true);
  // A target that cannot take the edit message hears of the start through an ordinary commit,
  // provided brackets are on.
  if (!toPlugTarget && HasEditBrackets())
    Commit();
}

void Value::EndEdit(bool committed)
{
  SetEditing(false);
  // A plug target gets only the end of the edit; the committed argument does not reach it.
  if (SendEdit(false))
    return;
  if (!(m_flags & kEndEditCommits) && !HasEditBrackets())
    return;
  // The target may drop the last outside reference during Commit, yet the flag is restored
  // afterwards, so the value holds itself until then.
  addRef();
  bool const negated = (m_flags & kEndEditNegated) != 0;
  // Set only for the length of the commit, where a target can read through GetFlags that the edit
  // was not committed. The earlier state is put back, which keeps nested calls apart.
  SetFlag(kEndEditNegated, !committed);
  Commit();
  SetFlag(kEndEditNegated, negated);
  release();
}

void Value::SetState02000000(bool on)
{
  if (on == GetState02000000())
    return;
  SetFlag(kState02000000, on);
  Notify(kState02000000Changed);
}

void Value::SetEditing(bool editing)
{
  if (editing == IsEditing())
    return;
  SetFlag(kEditing, editing);
  Notify(kEditingChanged);
}

void Value::SetWrapping(bool)
{
  // A two-state value has nothing to wrap.
}

void Value::ToString(String& text)
{
  // A representation object has the first word. If there is none, or it does not return kResultOk,
  // the value writes its own text.
  if (auto* representation =
          m_representation ? QueryInterface<IStringRepresentation>(m_representation) : nullptr)
  {
    auto* result = new StringObject;
    bool const made = representation->ToString(AsValue2(), static_cast<IStringResult*>(result)) == kResultOk;
    representation->release();
    if (made)
    {
      // The text is copied out before the result object is released.
      text = String(static_cast<String const&>(*result));
      result->release();
      return;
    }
    result->release();
  }
  if (IsIntegerValue())
    text.printf("%d", GetValue());
  else
    text = String(GetValue() ? kOnText : kOffText);
}

void Value::ToStringForValue(String& text, int32 value)
{
  // The value is changed for a moment to reuse ToString, so notifications are switched off, and
  // back on only if they were on. StoreValue does not commit, so the target hears nothing either.
  // The number is bounded as usual: 200 in 0 to 100 yields the text of 100.
  bool const wereOn = !(m_flags & kNotificationsOff);
  if (wereOn)
    SetNotifications(false);
  int32 const old = GetValue();
  StoreValue(value);
  ToString(text);
  StoreValue(old);
  if (wereOn)
    SetNotifications(true);
}

void Value::ToStringForNormalized(String& text, float normalized)
{
  bool const wereOn = !(m_flags & kNotificationsOff);
  if (wereOn)
    SetNotifications(false);
  int32 const old = GetValue();
  SetNormalized(normalized);
  ToString(text);
  StoreValue(old);
  if (wereOn)
    SetNotifications(true);
}

void Value::ToStringCut(String& text, int32 length)
{
  ToString(text);
  // A negative length, or one not below the text's length, leaves the text whole.
  if (length >= 0 && length < text.length())
    text.remove(static_cast<uint32>(length));
}

void Value::FromString(char16 const* text)
{
  if (!text)
    return;
  if (auto* representation =
          m_representation ? QueryInterface<IStringRepresentation>(m_representation) : nullptr)
  {
    // A representation that returns kResultOk has dealt with the text, and nothing further is set
    // or committed here.
    bool const taken = representation->FromString(AsValue2(), text) == kResultOk;
    representation->release();
    if (taken)
      return;
  }
  if (!IsIntegerValue())
  {
    String on(kOnText);
    // Only the exact text "On" switches on; "on" and "1" both give 0.
    SetValue(on.compare(ConstString(text), ConstString::kCaseSensitive) == 0 ? 1 : 0);
    return;
  }
  std::string number = Utf8(text);
  // No last character selects an operation: the value stays as it is.
  if (number.empty())
    return;
  // The operator stands last, after its operand, so a leading minus remains a sign. From the value
  // 10, "2,5*" gives 25, "3+" gives 13, "3-" gives 7, "4/" gives 2, and "-3" simply sets -3.
  char const operation = number.back();
  std::string::size_type comma = number.find(',');
  if (comma != std::string::npos)
    number[comma] = '.';
  double const x = LeadingNumber(number);
  double const v = GetValue();
  int32 result = 0;
  switch (operation)
  {
  case '*':
    result = Truncate(v * x);
    break;
  case '+':
    // The operand loses its fraction before it is added: 10 with "2.9+" gives 12. The sum is a
    // double, so it cannot overflow before Truncate limits it.
    result = Truncate(v + Truncate(x));
    break;
  case '-':
    result = Truncate(v - Truncate(x));
    break;
  case '/':
    // Division by 0 keeps the value, though SetValue below still commits it.
    result = x == 0 ? GetValue() : Truncate(v / x);
    break;
  default:
    result = Truncate(x);
    break;
  }
  SetValue(result);
}

void Value::GetString128(char16* buffer)
{
  if (!buffer)
    return;
  int32 size = 128;
  GetString(buffer, &size);
}

void Value::ConnectTarget(FUnknown* receiver, int32 tag)
{
  UPlugTarget* target = nullptr;
  if (receiver)
  {
    target = new UPlugTarget(receiver);
    // The interface is requested only to learn whether the receiver has it, so the reference is
    // given back at once.
    if (auto* handler = QueryInterface<IValueEditHandler>(receiver))
    {
      m_flags |= kEditHandlerTarget;
      handler->release();
    }
  }
  // The new target's first reference passes to the value. A null receiver leaves the value without
  // a target.
  SetTarget(target, tag, true);
}

void Value::SetEditState(bool editing)
{
  if (editing)
    BeginEdit();
  else
    EndEdit(true);
}

// Three uses: with buffer and size the text is cut to fit, with a buffer alone it is written whole
// and needs room for its length plus 1, and with a size alone the needed count is returned there,
// 4 for "Off".
void Value::GetString(char16* buffer, int32* size)
{
  String text;
  ToString(text);
  text.toWideString(kCP_Utf8);
  char16 const* chars = text.text16();
  int32 const length = text.length();
  if (buffer && size)
  {
    if (*size <= 0)
      return;
    // One place is kept for the terminating 0: a size of 3 turns "Off" into "Of".
    int32 const count = length < *size - 1 ? length : *size - 1;
    for (int32 i = 0; i < count; ++i)
      buffer[i] = chars[i];
    buffer[count] = 0;
  }
  else if (buffer)
  {
    for (int32 i = 0; i < length; ++i)
      buffer[i] = chars[i];
    buffer[length] = 0;
  }
  else if (size)
    *size = length + 1;
}

void Value::FromStringTargetOption(char16 const* text, bool tellTarget)
{
  if (!text)
    return;
  if (tellTarget)
  {
    FromString(text);
    return;
  }
  CmObject* const target = m_target;
  // Commit finds no target while the text is taken. Dependents are still notified.
  m_target = nullptr;
  FromString(text);
  m_target = target;
}

void Value::SetValueCommit(int32 value, bool commit)
{
  StoreValue(value);
  if (commit)
    Commit();
}

void Value::SetNormalizedCommit(float normalized, bool commit)
{
  SetNormalized(normalized);
  if (commit)
    Commit();
}

bool Value::GetDefaultFloat(float* value)
{
  int32 number = 0;
  if (!GetDefault(number))
    return false;
  if (value)
    *value = static_cast<float>(number);
  return true;
}

// The types are single bits, each mapped to one flag. SetState changes only 1, 2 and 16; the
// others can only be read through this pair.
bool Value::GetState(int32 type)
{
  switch (type)
  {
  case 1:
    return (m_flags & kEditBrackets) != 0;
  case 2:
    return (m_flags & kState4000) != 0;
  case 4:
    return (m_flags & kState20000) != 0;
  case 8:
    return (m_flags & kState100000) != 0;
  case 16:
    return (m_flags & kWrap) != 0;
  case 32:
    return (m_flags & kState02000000) != 0;
  default:
    return false;
  }
}

void Value::SetState(int32 type, bool on)
{
  switch (type)
  {
  case 1:
    SetEditBrackets(on);
    break;
  case 2:
    SetFlag(kState4000, on);
    break;
  case 16:
    // Goes through the virtual method, so a two-state value ignores the request.
    SetWrapping(on);
    break;
  default:
    break;
  }
}

void Value::SetRepresentation(FUnknown* representation)
{
  // The new reference is taken before the old one is released, so setting the same object again
  // cannot destroy it.
  if (representation)
    representation->addRef();
  if (m_representation)
    m_representation->release();
  m_representation = representation;
  // The number is unchanged, but its text may now differ.
  Notify(kValueChanged);
}

IntValue::IntValue()
{
  SetKind(kKindInteger);
}

void IntValue::StoreValue(int32 value)
{
  // Compared after bounding, so storing 150 in 0 to 100 while at 100 sends nothing.
  int32 const bounded = BoundValue(value);
  if (bounded == m_value)
    return;
  m_value = bounded;
  Notify(kValueChanged);
}

void IntValue::SetMin(int32 minimum)
{
  if (minimum == m_min)
    return;
  m_min = minimum;
  // A minimum above the maximum pulls the maximum up with it.
  if (m_max < minimum)
    m_max = minimum;
  // Either way dependents get one message: directly, or from StoreValue when the value has to
  // move.
  if (m_value >= minimum)
    Notify(kValueChanged);
  else
    StoreValue(minimum);
}

void IntValue::SetMax(int32 maximum)
{
  if (maximum == m_max)
    return;
  // Set before StoreValue runs, which bounds against the new maximum.
  m_max = maximum;
  if (maximum >= m_value)
    Notify(kValueChanged);
  else
    StoreValue(maximum);
}

int32 IntValue::BoundValue(int32 value) const
{
  // Wrapping needs at least two numbers in the range; otherwise the nearer end is taken.
  if (!IsWrapping() || m_min >= m_max)
  {
    if (value < m_min)
      return m_min;
    return value > m_max ? m_max : value;
  }
  if (value >= m_min && value <= m_max)
    return value;
  // Any distance outside wraps by the range's width, so the result lies within the range.
  int64 const width = static_cast<int64>(m_max) - m_min + 1;
  // The remainder takes the sign of the distance. In 0 to 9 the width is 10: 12 gives 2, and -3
  // leaves -3, which the added width turns into 7. The full int32 range has 2^32 numbers, hence
  // int64.
  int64 offset = (static_cast<int64>(value) - m_min) % width;
  if (offset < 0)
    offset += width;
  return static_cast<int32>(m_min + offset);
}

void IntValue::SetNormalized(float normalized)
{
  double const width = static_cast<double>(m_max) - m_min;
  // The added half undoes float error. 7 in 0 to 10 normalizes to about 0.69999999, which
  // truncation alone would bring back as 6; with the half, 7.4999999 becomes 7.
  StoreValue(Truncate(m_min + static_cast<double>(Truncate(width * normalized + 0.5))));
}
} // namespace Binding
} // namespace Tolvarine

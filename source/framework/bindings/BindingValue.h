// Observable values objects share: a two-state value, an integer within a range, and one with a
// default. A value tells its dependents of changes (at once or through the update handler's queue),
// tells its target of commits, turns itself into text and back, and brackets edits. One thread at a
// time uses a value; nothing here locks.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
// The part of a value that outside code works with. Callers use it through the table of virtual
// functions, so the order and signatures of the methods belong to the contract that the iid names.
class IValue2 : public FUnknown
{
public:
  // At most 127 characters and a terminating 0 in the 128.
  virtual void GetString128(char16* buffer) = 0;
  // Null is ignored. A two-state value compares with its "On" text; an integer value also takes a
  // number followed by an operator, such as "3+".
  virtual void FromString(char16 const* text) = 0;
  virtual int32 GetValue() = 0;
  // Commits to the target even when the number is unchanged.
  virtual void SetValue(int32 value) = 0;
  virtual int32 GetMin() = 0;
  virtual int32 GetMax() = 0;
  // Replaces the present target; null disconnects. The tag is handed to the receiver with each
  // committed value.
  virtual void ConnectTarget(FUnknown* receiver, int32 tag) = 0;
  // 1 or 0; it also decides which texts are written and understood.
  virtual int32 IsIntegerValue() = 0;
  virtual int32 GetTag() = 0;
  // Changes made while off are not reported later.
  virtual void SetNotifications(bool on) = 0;
  virtual void SetState0200(bool on) = 0;
  virtual bool GetState0200() = 0;
  virtual void SetEditState(bool editing) = 0;
  virtual bool IsEditing() = 0;
  // Writes the text, or with a null buffer puts the needed count, terminating 0 included, into
  // size.
  virtual void GetString(char16* buffer, int32* size) = 0;
  // With tellTarget false the text is stored and dependents hear of it, but the target does not.
  virtual void FromStringTargetOption(char16 const* text, bool tellTarget) = 0;
  virtual void SetValueCommit(int32 value, bool commit) = 0;
  virtual void SetMin(int32 minimum) = 0;
  virtual void SetMax(int32 maximum) = 0;
  virtual float GetValueFloat() = 0;
  // The fraction is dropped: 2.9 stores 2.
  virtual void SetValueFloat(float value, bool commit) = 0;
  virtual float GetMinFloat() = 0;
  virtual float GetMaxFloat() = 0;
  virtual void SetMinFloat(float minimum) = 0;
  virtual void SetMaxFloat(float maximum) = 0;
  virtual float GetNormalized() = 0;
  virtual void SetNormalizedCommit(float normalized, bool commit) = 0;
  virtual CmObject* GetTarget() = 0;
  // False, with nothing changed, when the value has no default.
  virtual bool ResetToDefault() = 0;
  // Adds a half before dropping the fraction, so 2.6 sets the default 3.
  virtual void SetDefaultFloat(float value) = 0;
  // The pointer may be null when only the existence of a default matters.
  virtual bool GetDefaultFloat(float* value) = 0;
  // One type per call; a combination such as 3 matches none and gives false.
  virtual bool GetState(int32 type) = 0;
  virtual void SetState(int32 type, bool on) = 0;

  static constexpr FUID iid = MakeFuid(0xF9EAE1EF, 0x63734416, 0x856041B3, 0x8BF8BB15);
};

// Asked for the same part as IValue2.
struct IValue
{
  static constexpr FUID iid = MakeFuid(0x2E61B9C2, 0xAB2F47C9, 0x9CFB458B, 0xDB6E4E1F);
};
// Like IValue it declares no methods, only an ID; the pointer received for it is to be used as an
// IValue2.
struct IParameter
{
  static constexpr FUID iid = MakeFuid(0xA009BE6E, 0xDD754DCA, 0xB927D8C8, 0x4A9E5AB5);
};

// Lets outside code replace how a value is turned into text and back.
class IStringRepresentationTarget : public FUnknown
{
public:
  // The value holds a reference until the object is replaced or the value is destroyed. Null
  // returns it to its own texts.
  virtual void SetRepresentation(FUnknown* representation) = 0;
  // No reference added.
  virtual FUnknown* GetRepresentation() = 0;

  static constexpr FUID iid = MakeFuid(0x12DEC1ED, 0x2E634D77, 0x976DD55B, 0x472A38FF);
};

// What a representation object answers: 0 when it made the text or took it.
class IStringRepresentation : public FUnknown
{
public:
  // With a result other than kResultOk the value falls back on its own text.
  virtual tresult ToString(IValue2* value, IStringResult* result) = 0;
  // kResultOk means that the object has set the value itself; the value does nothing more with the
  // text.
  virtual tresult FromString(IValue2* value, char16 const* text) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000043);
};

// The outside receiver a plug target tells of committed values.
class IValueReceiver : public FUnknown
{
public:
  // Called for each commit, so the number may be the same as before.
  virtual void ValueChanged(IValue2* value, int32 tag) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000042);
};

// A receiver that also wants the edit brackets.
class IValueEditHandler : public FUnknown
{
public:
  // The value is passed without an added reference.
  virtual void BeginEdit(IValue2* value) = 0;
  // Does not tell whether the edit was committed or dropped.
  virtual void EndEdit(IValue2* value) = 0;

  static constexpr FUID iid = MakeFuid(0xFD4E5827, 0xC8984306, 0xB49DF0B7, 0x8A80AF22);
};

namespace Binding
{
// The low four bits hold a kind as a number, so they are replaced together and compared as a
// whole. The remaining flags are single bits, set and cleared one by one.
enum ValueFlags : uint32
{
  kKindMask = 0xF,
  kKindTwoState = 1,
  kKindInteger = 2,
  // Makes Notify return early; addDependent clears it.
  kNoDependents = 0x10,
  // Set only with a target that is not null; the value then gives up one reference when it lets
  // the target go.
  kTargetOwned = 0x20,
  // The two-state value itself. IntValue keeps its number in a field and does not use this bit.
  kOn = 0x100,
  kState0200 = 0x200,
  kEditing = 0x400,
  // The reverse of the argument of SetNotifications.
  kNotificationsOff = 0x800,
  // Dependents are called within the change itself instead of through the update queue.
  kImmediateNotify = 0x1000,
  // Toggle and ResetToDefault then wrap their change in BeginEdit and EndEdit.
  kEditBrackets = 0x2000,
  kState4000 = 0x4000,
  kState8000 = 0x8000,
  // Set when a connected receiver answers for IValueEditHandler; SendEdit does nothing without it.
  kEditHandlerTarget = 0x10000,
  kState20000 = 0x20000,
  kState40000 = 0x40000,
  // EndEdit commits even when brackets are off.
  kEndEditCommits = 0x80000,
  kState100000 = 0x100000,
  kNoValueListener = 0x200000,
  kWrap = 0x400000,
  // Holds during the commit of an edit that ended without being committed.
  kEndEditNegated = 0x800000,
  kState01000000 = 0x1000000,
  kState02000000 = 0x2000000
};

// Messages to dependents.
enum : int32
{
  // Sent not only for a new number but also for a new range, a new representation or a change of
  // kState0200. Targets receive it with each commit.
  kValueChanged = 1,
  kEditingChanged = 4,
  kState02000000Changed = 5
};

// The two-state value and the base of the others. Derived classes change storage and range by
// overriding StoreValue and the getters; setting, committing, editing and text conversion are
// built on those calls.
class Value : public CmObject, public IValue2, public IStringRepresentationTarget
{
public:
  Value();
  Value(Value const& other);
  Value& operator=(Value const&) = delete;
  ~Value() override;

  tresult queryInterface(TUID const iid, void** object) override;
  // Each interface base declares its own addRef and release; these overrides lead them all to the
  // one count in CmObject.
  uint32 addRef() override { return CmObject::addRef(); }
  uint32 release() override { return CmObject::release(); }
  void addDependent(IDependent* dependent) override;

  FClassID className() const override { return "Binding::Value"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    // UPlugTarget tests for this name before it casts to Value, so derived classes must pass the
    // question on to their base.
    return ClassIdsEqual(s, "Binding::Value") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // Each derived class overrides this; otherwise its clone would be a plain Value without its
  // fields.
  CmObject* Clone() const override { return new Value(*this); }
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;

  uint32 GetFlags() const { return m_flags; }

  // The target is released when replaced or destroyed when owned.
  virtual void SetTarget(CmObject* target, int32 tag, bool owned);
  virtual void SetTag(int32 tag) { m_tag = tag; }
  int32 GetTag() override { return m_tag; }
  // Stores without committing; dependents hear of a change.
  virtual void StoreValue(int32 value);
  int32 GetValue() override { return (m_flags & kOn) ? 1 : 0; }
  int32 GetMin() override { return 0; }
  void SetMin(int32) override {}
  int32 GetMax() override { return 1; }
  void SetMax(int32) override {}
  // Nothing to bound here: StoreValue already reduces the number to on or off.
  virtual int32 BoundValue(int32 value) const { return value; }
  float GetNormalized() override;
  virtual void SetNormalized(float normalized);
  void SetState0200(bool on) override;
  bool GetState0200() override { return (m_flags & kState0200) != 0; }
  void SetNotifications(bool on) override;
  virtual void SetImmediateNotify(bool on) { SetFlag(kImmediateNotify, on); }
  virtual void StepDown();
  virtual void StepUp();
  virtual void TakeValueFrom(Value* other);
  virtual void Toggle();
  // False when the value has no default.
  virtual bool GetDefault(int32& value) const;
  virtual void SetDefault(int32) {}
  void SetValue(int32 value) override;
  // Tells the target; also when nothing changed.
  virtual void Commit();
  virtual void BeginEdit();
  virtual void EndEdit(bool committed);
  virtual void SetEditBrackets(bool on) { SetFlag(kEditBrackets, on); }
  virtual bool HasEditBrackets() const { return (m_flags & kEditBrackets) != 0; }
  virtual void SetState02000000(bool on);
  virtual bool GetState02000000() const { return (m_flags & kState02000000) != 0; }
  virtual void SetState8000(bool on) { SetFlag(kState8000, on); }
  virtual bool GetState8000() const { return (m_flags & kState8000) != 0; }
  virtual void SetState40000(bool on) { SetFlag(kState40000, on); }
  virtual bool GetState40000() const { return (m_flags & kState40000) != 0; }
  virtual void SetState01000000(bool on) { SetFlag(kState01000000, on); }
  virtual bool GetState01000000() const { return (m_flags & kState01000000) != 0; }
  bool IsEditing() override { return (m_flags & kEditing) != 0; }
  virtual void SetEditing(bool editing);
  virtual bool IsWrapping() const { return (m_flags & kWrap) != 0; }
  virtual void SetWrapping(bool on);
  virtual void ToString(String& text);
  virtual void ToStringForValue(String& text, int32 value);
  virtual void ToStringForNormalized(String& text, float normalized);
  virtual void ToStringCut(String& text, int32 length);
  void FromString(char16 const* text) override;
  // Replaces the four kind bits and keeps the rest: with kind 2 the initial 0x201 becomes 0x202.
  virtual void SetKind(int32 kind) { m_flags = (m_flags & ~uint32(kKindMask)) | (uint32(kind) & kKindMask); }
  virtual int32 GetKind() const { return static_cast<int32>(m_flags & kKindMask); }

  void GetString128(char16* buffer) override;
  void ConnectTarget(FUnknown* receiver, int32 tag) override;
  int32 IsIntegerValue() override { return GetKind() == kKindInteger ? 1 : 0; }
  void SetEditState(bool editing) override;
  void GetString(char16* buffer, int32* size) override;
  void FromStringTargetOption(char16 const* text, bool tellTarget) override;
  void SetValueCommit(int32 value, bool commit) override;
  float GetValueFloat() override { return static_cast<float>(GetValue()); }
  void SetValueFloat(float value, bool commit) override { SetValueCommit(static_cast<int32>(value), commit); }
  float GetMinFloat() override { return static_cast<float>(GetMin()); }
  float GetMaxFloat() override { return static_cast<float>(GetMax()); }
  void SetMinFloat(float minimum) override { SetMin(static_cast<int32>(minimum)); }
  void SetMaxFloat(float maximum) override { SetMax(static_cast<int32>(maximum)); }
  void SetNormalizedCommit(float normalized, bool commit) override;
  CmObject* GetTarget() override { return m_target; }
  bool ResetToDefault() override;
  void SetDefaultFloat(float value) override { SetDefault(static_cast<int32>(value + 0.5f)); }
  bool GetDefaultFloat(float* value) override;
  bool GetState(int32 type) override;
  void SetState(int32 type, bool on) override;
  void SetRepresentation(FUnknown* representation) override;
  FUnknown* GetRepresentation() override { return m_representation; }
  virtual double GetValueDouble() { return static_cast<double>(GetValue()); }

  // Picks the IValue2 base for receivers and representations; no reference is added.
  IValue2* AsValue2() { return static_cast<IValue2*>(this); }

  static MetaClass metaClass;

protected:
  // Changes the bits silently; callers that want dependents to know call Notify afterwards.
  void SetFlag(uint32 flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
  // Message to the dependents: nothing while notifications are off.
  void Notify(int32 message);

private:
  // Builds the edit message for the target; true when the target is a plug target.
  bool SendEdit(bool begin);

  // Starts as 0x201: two-state, off, notifications on and deferred.
  uint32 m_flags = kState0200 | kKindTwoState;
  int32 m_tag = 0;
  // Holds a reference only while kTargetOwned is set; otherwise the target must outlive its use
  // here.
  CmObject* m_target = nullptr;
  // Unlike the target, always held with a reference when not null.
  FUnknown* m_representation = nullptr;
};

// Keeps its number in a field and runs everything stored through BoundValue, so it stays in range
// however it is set.
class IntValue : public Value
{
public:
  IntValue();
  // The default copy is enough, as the base copy takes the references and the fields are plain
  // numbers.
  IntValue(IntValue const& other) = default;

  FClassID className() const override { return "Binding::IntValue"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "Binding::IntValue") || (askBaseClass && Value::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmObject* Clone() const override { return new IntValue(*this); }

  void StoreValue(int32 value) override;
  int32 GetValue() override { return m_value; }
  int32 GetMin() override { return m_min; }
  void SetMin(int32 minimum) override;
  int32 GetMax() override { return m_max; }
  void SetMax(int32 maximum) override;
  int32 BoundValue(int32 value) const override;
  void SetNormalized(float normalized) override;
  // Does not stop at the limit as the base does. In 0 to 10, a step up from 10 stores 11, which
  // stays 10 or, with wrapping, becomes 0; the target hears a commit in both cases.
  void StepDown() override { SetValue(m_value - 1); }
  void StepUp() override { SetValue(m_value + 1); }
  void SetWrapping(bool on) override { SetFlag(kWrap, on); }

  static MetaClass metaClass;

private:
  // Written only by StoreValue, after bounding.
  int32 m_value = 0;
  int32 m_min = 0;
  int32 m_max = 1;
};

class IntDefValue : public IntValue
{
public:
  IntDefValue() = default;
  IntDefValue(IntDefValue const& other) = default;

  FClassID className() const override { return "Binding::IntDefValue"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "Binding::IntDefValue") || (askBaseClass && IntValue::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmObject* Clone() const override { return new IntDefValue(*this); }

  bool GetDefault(int32& value) const override
  {
    // Not bounded here: a default of 200 in 0 to 100 is returned as 200, while ResetToDefault ends
    // at 100.
    value = m_default;
    return true;
  }
  void SetDefault(int32 value) override { m_default = value; }

  static MetaClass metaClass;

private:
  // Cloned with the value, but not among what Store or Write saves.
  int32 m_default = 0;
};

// The two-state texts, and the display texts of sizes and formats made here for the framework's units.
extern char const* const kOnText;
// Only written, never compared: any text other than the "On" text reads as off.
extern char const* const kOffText;
extern char const* const kSizeUnitTexts[5];
extern char const* const kDisplayTexts[15];

// The class IDs of the unnamed records: an integer value with a default, and a two-state value.
constexpr FUID kIntDefValueClassID = MakeFuid(0x037B1E33, 0xF3644539, 0x92F209B8, 0x2602C80B);
// Registered with a creator that hands out the IValue2 part, as is done for the ID above.
constexpr FUID kTwoStateValueClassID = MakeFuid(0xD2D767F5, 0xA3B74B44, 0x8A8A83FD, 0x04C1B489);
} // namespace Binding
} // namespace Tolvarine

/*
 * Holds one attribute value, whose meaning is given entirely by a set of flags: kind bits say what
 * is stored, further bits say whether a text is borrowed or wide and whether an object is counted
 * or owned, and option bits belong to the attribute rather than to the value. Setters build a new
 * value and pass it to Assign, which releases the old one under the old flags; an owned text is
 * instead refilled in place. Getters convert between text widths and from text to numbers, which
 * can turn a borrowed text into an owned one. The two derived classes add an ID and order
 * attributes by it alone, ignoring the value.
 */
#include "source/framework/attributes/FAttributeValue.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateFAttributeValue()
{
  return new FAttributeValue;
}
FUnknown* CreateFStringIDAttribute()
{
  return new FStringIDAttribute;
}
FUnknown* CreateFIntIDAttribute()
{
  return new FIntIDAttribute;
}

// A text without kBorrowed is a CmString that this value must release; with kBorrowed the pointer
// is the lender's raw character data. Mixing the two up would release memory that is no object.
bool IsOwnedText(uint16 flags)
{
  return (flags & FAttributeValue::kString) && !(flags & FAttributeValue::kBorrowed);
}

// Counted means that a reference was added here, owned that the caller's was taken over. Either
// way exactly one release is due; an object with neither bit is merely pointed to.
bool HoldsReference(uint16 flags)
{
  return (flags & (FAttributeValue::kObject | FAttributeValue::kInterface)) &&
         (flags & (FAttributeValue::kCounted | FAttributeValue::kOwned));
}
} // namespace

MetaClass FAttributeValue::metaClass;
MetaClass FStringIDAttribute::metaClass;
MetaClass FIntIDAttribute::metaClass;
// The base record is registered first because the other two name it as their parent, and a failure
// stops the chain.
static bool const g_attributeValuesRegistered =
    RegisterMetaClass(&FAttributeValue::metaClass, "FAttributeValue", &CreateFAttributeValue, nullptr,
                      &CmObject::metaClass) &&
    RegisterMetaClass(&FStringIDAttribute::metaClass, "FStringIDAttribute", &CreateFStringIDAttribute,
                      nullptr, &FAttributeValue::metaClass) &&
    RegisterMetaClass(&FIntIDAttribute::metaClass, "FIntIDAttribute", &CreateFIntIDAttribute, nullptr,
                      &FAttributeValue::metaClass);

// Options and flags are separate bit sets, so each option is translated by itself and unknown bits
// are dropped.
uint16 AttributeOptionFlags(int32 options)
{
  uint16 flags = 0;
  if (options & FStringIDAttribute::kOptionTransient)
    flags |= FAttributeValue::kTransient;
  if (options & FStringIDAttribute::kOptionNotCopied)
    flags |= FAttributeValue::kNotCopied;
  if (options & FStringIDAttribute::kOptionInline)
    flags |= FAttributeValue::kInline;
  return flags;
}

FAttributeValue::FAttributeValue(FAttributeValue const& other) : CmObject(other)
{
  uint16 const flags = other.m_flags;
  Value value{0};
  if (flags & kObject)
  {
    auto* object = static_cast<CmObject*>(other.m_value.pointer);
    // An owned object is cloned, because two values cannot both give back the one reference. A
    // counted one is shared with a reference of its own, and a plain one is shared without any.
    if ((flags & kOwned) && object)
      value.pointer = object->Clone();
    else
    {
      value.pointer = object;
      if ((flags & kCounted) && object)
        object->addRef();
    }
    m_flags = flags & ~kOptionMask;
  }
  else if (flags & kInterface)
  {
    auto* unknown = static_cast<FUnknown*>(other.m_value.pointer);
    m_flags = flags & ~kOptionMask;
    value.pointer = unknown;
    if ((flags & kOwned) && unknown)
    {
      FUnknown* copy = nullptr;
      if (ICloneable* cloneable = QueryInterface<ICloneable>(unknown))
      {
        copy = cloneable->clone();
        // This gives back only the reference from the query; the clone keeps its own.
        cloneable->release();
      }
      if (copy)
        value.pointer = copy;
      else
      {
        // Shared instead of copied.
        unknown->addRef();
        // The copy now holds an added reference, so kInterface with kOwned becomes kInterface with
        // kCounted, and a later copy of it will share too.
        m_flags = uint16((m_flags & ~kOwned) | kCounted);
      }
    }
    else if ((flags & kCounted) && unknown)
      unknown->addRef();
  }
  else if (flags & kString)
  {
    m_flags = flags & ~kOptionMask;
    if (flags & kBorrowed)
      value.pointer = other.m_value.pointer;
    else
    {
      auto* source = static_cast<CmString*>(other.m_value.pointer);
      auto* copy = new CmString;
      // The source is read in its own width, so the copy matches the kWide bit taken over with the
      // flags.
      if (source && (flags & kWide))
        copy->AssignText16(source->Text16());
      else if (source)
        copy->AssignText8(source->Text8());
      value.pointer = copy;
    }
  }
  else if (flags & (kInteger | kFloat | kPointer))
  {
    value = other.m_value;
    m_flags = flags & (kInteger | kFloat | kPointer);
  }
  m_value = value;
  // The branches above set kind and ownership without the options; they are added here once, which
  // also covers a source that has no value yet.
  m_flags = uint16(m_flags | (flags & kOptionMask));
}

FAttributeValue::~FAttributeValue()
{
  ReleaseValue();
}

// The kind bits are tested first, since for an integer or a float the pointer member means
// nothing. The flags stay as they were, so a caller that goes on using the value must set new
// ones.
void FAttributeValue::ReleaseValue()
{
  void* pointer = m_value.pointer;
  if (!(m_flags & (kObject | kInterface | kString)) || !pointer)
    return;
  // Cleared before the release, so code run by the object's destruction finds no pointer here, and
  // a second call does nothing.
  m_value.pointer = nullptr;
  if (HoldsReference(m_flags))
  {
    if (m_flags & kObject)
      static_cast<CmObject*>(pointer)->release();
    else
      static_cast<FUnknown*>(pointer)->release();
  }
  else if (IsOwnedText(m_flags))
    static_cast<CmString*>(pointer)->release();
}

void FAttributeValue::Assign(Value value, uint16 flags)
{
  // Must come before the flags change: they tell how the old value is given back.
  ReleaseValue();
  m_value = value;
  // The attribute's options survive every new value, and option bits in the argument are ignored.
  m_flags = uint16((m_flags & kOptionMask) | (flags & ~kOptionMask));
}

void FAttributeValue::SetInt(int64 integer)
{
  Value value;
  value.integer = integer;
  Assign(value, kInteger);
}

void FAttributeValue::SetFloat(double real)
{
  Value value;
  value.real = real;
  Assign(value, kFloat);
}

void FAttributeValue::SetString8(char8 const* text, bool borrow)
{
  Value value;
  if (borrow)
  {
    // Only the pointer is kept, so the caller's text must outlive this value or its next change.
    value.pointer = const_cast<char8*>(text);
    Assign(value, kString | kBorrowed);
    return;
  }
  // An owned text takes the new one in place.
  if (CmString* owned = OwnedString())
  {
    owned->AssignText8(text);
    // Rebuilding the flags drops a kWide left by an earlier 16-bit text while the options stay.
    m_flags = uint16((m_flags & kOptionMask) | kString);
    return;
  }
  auto* copy = new CmString;
  copy->AssignText8(text);
  value.pointer = copy;
  Assign(value, kString);
}

void FAttributeValue::SetString16(char16 const* text, bool borrow)
{
  Value value;
  if (borrow)
  {
    value.pointer = const_cast<char16*>(text);
    Assign(value, kString | kBorrowed | kWide);
    return;
  }
  if (CmString* owned = OwnedString())
  {
    owned->AssignText16(text);
    m_flags = uint16((m_flags & kOptionMask) | kString | kWide);
    return;
  }
  auto* copy = new CmString;
  copy->AssignText16(text);
  value.pointer = copy;
  Assign(value, kString | kWide);
}

void FAttributeValue::SetObject(CmObject* object, uint16 flags)
{
  if ((m_flags & kObject) && m_value.pointer == object)
    return;
  // The new reference is taken before Assign releases the old value, which may be the only thing
  // keeping this object alive.
  if (object && (flags & kCounted))
    object->addRef();
  Value value;
  value.pointer = object;
  Assign(value, uint16((flags & (kCounted | kOwned)) | kObject));
}

void FAttributeValue::SetInterface(FUnknown* object, uint16 flags)
{
  if ((m_flags & kInterface) && m_value.pointer == object)
    return;
  if (object && (flags & kCounted))
    object->addRef();
  Value value;
  value.pointer = object;
  Assign(value, uint16((flags & (kCounted | kOwned)) | kInterface));
}

void FAttributeValue::MakeStringOwned()
{
  if (!(m_flags & kString) || !(m_flags & kBorrowed))
    return;
  auto* copy = new CmString;
  if (m_flags & kWide)
    copy->AssignText16(static_cast<char16 const*>(m_value.pointer));
  else
    copy->AssignText8(static_cast<char8 const*>(m_value.pointer));
  // Written directly rather than through Assign, so the width bit is kept. Clearing kBorrowed is
  // what makes the copy count as owned and be released later.
  m_value.pointer = copy;
  m_flags &= uint16(~kBorrowed);
}

CmString* FAttributeValue::OwnedString() const
{
  return IsOwnedText(m_flags) ? static_cast<CmString*>(m_value.pointer) : nullptr;
}

CmString* FAttributeValue::ObjectString() const
{
  auto* object = static_cast<CmObject*>(m_value.pointer);
  return (m_flags & kObject) && object && object->isTypeOf("CmString", true) ? static_cast<CmString*>(object)
                                                                             : nullptr;
}

// A borrowed pointer cannot tell its width, so the flag answers for it; a CmString is asked
// itself.
bool FAttributeValue::IsWideString() const
{
  if ((m_flags & kString) && (m_flags & kBorrowed))
    return (m_flags & kWide) != 0;
  if (CmString* text = OwnedString())
    return text->IsWide();
  if (CmString* text = ObjectString())
    return text->IsWide();
  return false;
}

char8 const* FAttributeValue::GetString8()
{
  if ((m_flags & kString) && (m_flags & kBorrowed))
  {
    if (!(m_flags & kWide))
      return static_cast<char8 const*>(m_value.pointer);
    // A borrowed text of the other width is first copied into a CmString, which can convert it.
    // From then on the value no longer follows the lender's text.
    MakeStringOwned();
  }
  if (CmString* text = OwnedString())
    return text->Text8();
  if (CmString* text = ObjectString())
    return text->Text8();
  return nullptr;
}

char16 const* FAttributeValue::GetString16()
{
  if ((m_flags & kString) && (m_flags & kBorrowed))
  {
    if (m_flags & kWide)
      return static_cast<char16 const*>(m_value.pointer);
    MakeStringOwned();
  }
  if (CmString* text = OwnedString())
    return text->Text16();
  if (CmString* text = ObjectString())
    return text->Text16();
  return nullptr;
}

// Text is parsed and other kinds are not converted, so a float 1.5 gives 0. A text that cannot be
// read also gives 0, just like a stored zero.
int64 FAttributeValue::GetInt()
{
  if (m_flags & kInteger)
    return m_value.integer;
  if (!(m_flags & kString) && !ObjectString())
    return 0;
  // Reading a borrowed 8-bit text as a number makes it owned, through the conversion in
  // GetString16.
  char16 const* text = GetString16();
  int64 value = 0;
  if (!text || !ConstString(text).scanInt64(value, 0, true))
    return 0;
  return value;
}

double FAttributeValue::GetFloat()
{
  if (m_flags & kFloat)
    return m_value.real;
  if (!(m_flags & kString))
    return 0;
  char16 const* text = GetString16();
  double value = 0;
  // scanFloat reads the first comma as the decimal point.
  if (!text || !ConstString(text).scanFloat(value, 0, true))
    return 0;
  return value;
}

FStringIDAttribute::FStringIDAttribute(char8 const* id, int32 options, bool view)
{
  m_flags = AttributeOptionFlags(options);
  // A view keeps the caller's pointer without copying, so that text must live as long as the
  // attribute and its copies, which share the pointer.
  if (view)
    m_view = id;
  else if (id)
    m_id.assign(id);
}

FStringIDAttribute::FStringIDAttribute(FStringIDAttribute const& other)
    : FAttributeValue(other), m_id(other.m_id), m_view(other.m_view)
{
}

// Never null, so the comparisons below can pass the result straight to strcmp. A null or empty
// view falls back to the stored ID.
char8 const* FStringIDAttribute::GetID() const
{
  if (m_view && *m_view)
    return m_view;
  char8 const* id = m_id.text8();
  return id ? id : "";
}

bool FStringIDAttribute::IsEqual(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FStringIDAttribute", true))
    return CmObject::IsEqual(other);
  return std::strcmp(GetID(), static_cast<FStringIDAttribute const*>(other)->GetID()) == 0;
}

int32 FStringIDAttribute::Compare(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FStringIDAttribute", true))
    return CmObject::Compare(other);
  int const order = std::strcmp(GetID(), static_cast<FStringIDAttribute const*>(other)->GetID());
  // strcmp promises only the sign, so the result is brought to -1, 0 or 1.
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool FIntIDAttribute::IsEqual(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FIntIDAttribute", true))
    return CmObject::IsEqual(other);
  return static_cast<FIntIDAttribute const*>(other)->m_id == m_id;
}

int32 FIntIDAttribute::Compare(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FIntIDAttribute", true))
    return CmObject::Compare(other);
  // IDs are ordered as unsigned numbers: -1 becomes 4294967295 and sorts after 5. Comparing
  // instead of subtracting avoids wraparound.
  uint32 const mine = uint32(m_id);
  uint32 const theirs = uint32(static_cast<FIntIDAttribute const*>(other)->m_id);
  return mine == theirs ? 0 : mine > theirs ? 1 : -1;
}
} // namespace Tolvarine

/*
 * Extends a file name with flags, a type number and an owned object that follows the name through
 * copying and destruction. Copies get their own clone of that object, and one helper deletes it
 * for both assignment and the destructor. Comparison first separates flagged entries and then lets
 * the mode choose the keys. Persistence puts the flags and the number in the same tagged group as
 * the base name's values.
 */
#include "core/files/TFileNameEx.h"

#include "core/files/CStringRoutines.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TFileNameEx::TFileNameEx(TFileName const& name, bool ifo_, bool ise_, bool cfo_, signed char typ_)
    : TFileName(name), ifo(ifo_), ise(ise_), cfo(cfo_), typ(typ_)
{
}

TFileNameEx::TFileNameEx(TFileNameEx const& other)
    : TFileName(other), extra(other.extra ? other.extra->CreateClone(nullptr) : nullptr), ifo(other.ifo),
      ise(other.ise), cfo(other.cfo), typ(other.typ)
{
}

TFileNameEx& TFileNameEx::operator=(TFileNameEx const& other)
{
  if (this == &other)
    return *this;
  TFileName::operator=(other);
  CopyExtraFrom(other);
  ifo = other.ifo;
  ise = other.ise;
  cfo = other.cfo;
  typ = other.typ;
  return *this;
}

TFileNameEx::~TFileNameEx()
{
  DeleteExtra();
}

void TFileNameEx::DeleteExtra()
{
  TObject* const object = extra;
  // Cleared before the delete, so the member never points at an object that is being destroyed.
  extra = nullptr;
  if (object)
    object->DeleteSelf();
}

void TFileNameEx::CopyExtraFrom(TFileNameEx const& other)
{
  // Without this check the own object would be deleted first and nothing would be left to clone.
  if (&other == this)
    return;
  DeleteExtra();
  if (other.extra)
    extra = other.extra->CreateClone(nullptr);
}

int TFileNameEx::Compare(TObject const& other, long mode) const
{
  // The cast is unchecked: the caller must pass a TFileNameEx.
  TFileNameEx const& name = static_cast<TFileNameEx const&>(other);
  if (ifo != name.ifo)
    return ifo ? -1 : 1;
  switch (mode)
  {
  case 1:
    return Stricmp(GetTitle().c_str(), name.GetTitle().c_str());
  case 4:
    if (typ != name.typ)
      return typ < name.typ ? -1 : 1;
    return Stricmp(GetTitle().c_str(), name.GetTitle().c_str());
  case 5:
    // Only the number is reversed: typ 5 precedes typ 2, but equal numbers still sort by ascending
    // title.
    if (typ != name.typ)
      return typ > name.typ ? -1 : 1;
    return Stricmp(GetTitle().c_str(), name.GetTitle().c_str());
  default:
    return Stricmp(c_str(), name.c_str());
  }
}

TObject* TFileNameEx::CreateClone(void*) const
{
  return new TFileNameEx(*this);
}

void TFileNameEx::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteNameValues(stream);
  stream.SetValue(static_cast<bool>(ifo), "ifo", 0);
  stream.SetValue(static_cast<bool>(ise), "ise", 0);
  stream.SetValue(static_cast<bool>(cfo), "cfo", 0);
  stream.SetValue(static_cast<char>(typ), "typ", 0);
}

bool TFileNameEx::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  // A missing group leaves the name untouched; in either case extra stays as it was.
  if (!group.Exists())
    return false;
  RestoreNameValues(stream);
  ifo = stream.GetValue(static_cast<bool>(ifo), "ifo", 0);
  ise = stream.GetValue(static_cast<bool>(ise), "ise", 0);
  cfo = stream.GetValue(static_cast<bool>(cfo), "cfo", 0);
  typ = static_cast<signed char>(stream.GetValue(static_cast<char>(typ), "typ", 0));
  return true;
}

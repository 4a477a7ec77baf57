// TFileNameEx: a file name with three flags ("ifo" entries sort before all others, "ise", "cfo"), a small
// type number and an optional owned object (cloned with the name, deleted with it, never persisted).
// A value like TFileName: one thread at a time.
#pragma once

#include "core/files/TFileName.h"

#pragma GCC visibility push(default)

class TFileNameEx : public TFileName
{
public:
  TFileNameEx() : ifo(false), ise(false), cfo(false) {}
  TFileNameEx(TFileName const& name, bool ifo, bool ise, bool cfo, signed char typ);
  TFileNameEx(TFileNameEx const& other);
  TFileNameEx& operator=(TFileNameEx const& other);
  ~TFileNameEx() override;

  // Replaces the own extra object by a clone of the other's (none when it has none).
  void CopyExtraFrom(TFileNameEx const& other);

  // Entries with ifo first; then mode 1 by title, 4 by ascending and 5 by descending typ then title,
  // any other mode by the whole text, always without regard to case.
  int Compare(TObject const& other, long mode) const override;
  TObject* CreateClone(void* context) const override;
  // The group of TFileName extended by "ifo", "ise", "cfo" and "typ"; values absent when reading keep
  // their present ones.
  void WriteState(TTaggedOutputStream& stream, long flags, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long flags, char const* tag, int index) override;

  // Owned: deleted through DeleteSelf.
  TObject* extra = nullptr;
  bool ifo : 1;
  bool ise : 1;
  bool cfo : 1;
  signed char typ = 0;

private:
  void DeleteExtra();
};

#pragma GCC visibility pop

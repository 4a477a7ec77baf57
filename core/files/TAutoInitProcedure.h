// Start-up and clean-up procedure pairs that static objects register under a name, run by name when
// the host asks: start procedures from the highest priority down, clean-ups from the lowest up.
// No lock: the list is filled during static initialisation and run by one thread.
#pragma once

#include "core/runtime/TObject.h"

#include <cstdint>

#pragma GCC visibility push(default)

class TAutoInitElement : public TListElement
{
public:
  using TStart = void* (*)(int argument);
  using TCleanUp = void (*)(void* word);

  // The name is not copied; null counts as the empty name.
  TAutoInitElement(char const* name, TStart start, TCleanUp cleanUp, int priority, int argument);

  // Higher priorities order first; equal ones compare equal, so they keep their registration order.
  int Compare(TObject const& other, long context) const override;

  char const* name;
  TStart start;
  TCleanUp cleanUp;
  int32_t priority;
  // Handed to every run of the start procedure.
  int32_t argument;
  // The argument until the start procedure has run, its result afterwards; the clean-up gets it.
  void* word;
};

// A static object that registers one procedure pair at construction; the list owns the entry.
class TAutoInitProcedure
{
public:
  TAutoInitProcedure(char const* name, TAutoInitElement::TStart start, TAutoInitElement::TCleanUp cleanUp,
                     int priority, int argument);
  TAutoInitProcedure(TAutoInitProcedure const&) = delete;
  TAutoInitProcedure& operator=(TAutoInitProcedure const&) = delete;
};

// Runs the start procedures registered under the name (ignoring case). False as soon as one throws:
// the later ones are not run. True when nothing was ever registered.
bool RunAutoInit(char const* name);
// Runs the clean-ups registered under the name, lowest priority first, and removes their entries.
void RunAutoCleanup(char const* name);

#pragma GCC visibility pop

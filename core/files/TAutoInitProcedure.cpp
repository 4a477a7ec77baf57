/*
 * Keeps the registered entries in one process-wide list sorted by Compare, from which the two run
 * functions pick by name. Starting walks from the head and cleaning up from the tail, so clean-ups
 * run in the reverse order of the starts. An entry's word carries the result of its start over to
 * its clean-up.
 */
#include "core/files/TAutoInitProcedure.h"

#include "core/files/CStringRoutines.h"
#include "core/runtime/TFlexList.h"

#include <cstdint>
#include <memory>

namespace
{
using TAutoInitList = TFlexList<TAutoInitElement>;

// Constant-initialised, so that registrations during static initialisation never meet an
// unconstructed list. Created by the first registration, deleted when the last entry is cleaned up.
TAutoInitList* s_list = nullptr;

bool Matches(TAutoInitElement const& entry, char const* name)
{
  return Stricmp(entry.name, name ? name : "") == 0;
}
} // namespace

TAutoInitElement::TAutoInitElement(char const* entryName, TStart startProcedure, TCleanUp cleanUpProcedure,
                                   int entryPriority, int startArgument)
    : name(entryName ? entryName : ""), start(startProcedure), cleanUp(cleanUpProcedure),
      priority(entryPriority), argument(startArgument),
      word(reinterpret_cast<void*>(static_cast<intptr_t>(startArgument)))
{
}

int TAutoInitElement::Compare(TObject const& other, long) const
{
  // The sign is reversed so that 10 sorts before 5. Comparing instead of subtracting avoids
  // overflow with extreme priorities.
  int32_t const theirs = static_cast<TAutoInitElement const&>(other).priority;
  return priority > theirs ? -1 : (priority < theirs ? 1 : 0);
}

TAutoInitProcedure::TAutoInitProcedure(char const* name, TAutoInitElement::TStart start,
                                       TAutoInitElement::TCleanUp cleanUp, int priority, int argument)
{
  auto entry = std::make_unique<TAutoInitElement>(name, start, cleanUp, priority, argument);
  if (!s_list)
    s_list = new TAutoInitList(EAutoDeleteItems);
  // The list takes ownership here; until then the unique_ptr frees the entry if creating the list
  // throws.
  s_list->InsertInSortedList(entry.release());
}

bool RunAutoInit(char const* name)
{
  if (!s_list)
    return true;
  for (TAutoInitElement* entry : *s_list)
  {
    if (!Matches(*entry, name) || !entry->start)
      continue;
    try
    {
      entry->word = entry->start(entry->argument);
    }
    catch (...)
    {
      // Entries already started keep their words, and a later RunAutoCleanup also reaches those
      // that never started.
      return false;
    }
  }
  return true;
}

void RunAutoCleanup(char const* name)
{
  if (!s_list)
    return;
  for (TAutoInitElement* entry = s_list->GetTail(); entry;)
  {
    // Fetched before the entry is detached and deleted.
    TAutoInitElement* const previous = TAutoInitList::GetPrevious(entry);
    if (Matches(*entry, name))
    {
      // Out of the list before its clean-up runs: one that throws is never run a second time.
      std::unique_ptr<TAutoInitElement> const owned(s_list->Detach(entry));
      if (owned->cleanUp)
        owned->cleanUp(owned->word);
    }
    entry = previous;
  }
  // Entries under other names keep the list alive.
  if (s_list->IsEmpty())
  {
    delete s_list;
    s_list = nullptr;
  }
}

// One-time procedures: named work a framework unit registers at load, to be done once when the
// framework starts (the init list) or ends (the exit list). Each list is kept in ascending priority,
// equal priorities in registration order. Records are owned by their units and never freed;
// registration runs on the loading thread and takes no lock.
#pragma once

#include "platform/tolvarine/SdkContainers.h"

namespace Tolvarine
{
using OneTimeProcedureFunction = bool (*)();

struct OneTimeProcedure
{
  char const* name = nullptr;
  uint32 priority = 0;
  OneTimeProcedureFunction procedure = nullptr;
};

// Orders and matches records by their priority alone, as unsigned numbers.
struct OneTimeProcedureSorter
{
  OneTimeProcedure* record = nullptr;

  uint32 priority() const { return record ? record->priority : 0; }
  bool operator<(OneTimeProcedureSorter const& other) const { return priority() < other.priority(); }
  bool operator==(OneTimeProcedureSorter const& other) const
  {
    return record && other.record && priority() == other.priority();
  }
};

using OneTimeProcedureList = TOrderedArray<OneTimeProcedureSorter>;

constexpr int32 kOneTimeProcedureListSlots = 64;
constexpr int32 kOneTimeProcedureListStep = 64;

// Fills the record and adds it to the init or the exit list (made on the first registration);
// answers what the list's add answers.
bool RegisterOneTimeProcedure(OneTimeProcedure* record, bool init, OneTimeProcedureFunction procedure,
                              char const* name, uint32 priority);

// The init or the exit list; null before anything was registered into it.
OneTimeProcedureList* OneTimeProcedures(bool init);

// Runs every procedure of the list in its order, going on after one that fails; answers how many
// failed. Nothing in the program calls it.
int32 RunOneTimeProcedures(bool init);
} // namespace Tolvarine

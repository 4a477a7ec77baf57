#include "source/framework/registry/OneTimeProcedures.h"

namespace Tolvarine
{
namespace
{
// Constant-initialised and never freed: a unit may register before or after this one is loaded, and
// an exit procedure may still be listed while other units' statics are destroyed.
OneTimeProcedureList* g_initProcedures = nullptr;
OneTimeProcedureList* g_exitProcedures = nullptr;
} // namespace

bool RegisterOneTimeProcedure(OneTimeProcedure* record, bool init, OneTimeProcedureFunction procedure,
                              char const* name, uint32 priority)
{
  if (!record)
    return false;
  record->name = name;
  record->priority = priority;
  record->procedure = procedure;
  OneTimeProcedureList*& list = init ? g_initProcedures : g_exitProcedures;
  if (!list)
    list = new OneTimeProcedureList(kOneTimeProcedureListSlots, kOneTimeProcedureListStep);
  return list->add(OneTimeProcedureSorter{record});
}

OneTimeProcedureList* OneTimeProcedures(bool init)
{
  return init ? g_initProcedures : g_exitProcedures;
}

int32 RunOneTimeProcedures(bool init)
{
  OneTimeProcedureList* list = OneTimeProcedures(init);
  if (!list)
    return 0;
  int32 failed = 0;
  for (int32 i = 0; i < list->total(); ++i)
  {
    OneTimeProcedure* record = list->at(i).record;
    if (record && record->procedure && !record->procedure())
      ++failed;
  }
  return failed;
}
} // namespace Tolvarine

#include "platform/ambrel/FileGroups.h"

namespace
{
int s_activeFileGroup = -1;
} // namespace

int GetActiveFileGroup()
{
  return s_activeFileGroup;
}

bool HasActiveFileGroup()
{
  return s_activeFileGroup >= 0;
}

void SetActiveFileGroup(int group)
{
  s_activeFileGroup = group < 0 ? -1 : group;
}

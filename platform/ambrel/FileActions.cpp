#include "platform/ambrel/FileActions.h"

bool IsInputContext(int action)
{
  return action == EFileActionOpen || action == EFileActionImport;
}

bool IsOutputContext(int action)
{
  return action >= EFileActionSave && action <= EFileActionExport;
}

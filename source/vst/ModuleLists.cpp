#include "source/vst/ModuleLists.h"

namespace
{
struct TRejected
{
  char const* name;
  bool byContainment;
};

// No module is known to need refusing or hiding on this system: both lists are empty.
TRejected const kRejectedModules[] = {{nullptr, false}};
char const* const kSkippedShellMembers[] = {nullptr};
// "FX16" and "LVTS".
qint64 const kExcludedVst2Ids[] = {1180184886, 1280726099};
} // namespace

bool IsHardwiredRejectedModule(QString const& name)
{
  for (TRejected const& rejected : kRejectedModules)
  {
    if (!rejected.name)
      continue;
    QString const text = QString::fromLatin1(rejected.name);
    if (rejected.byContainment ? name.contains(text, Qt::CaseInsensitive)
                               : name.compare(text, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

bool IsSkippedShellMember(QByteArray const& id)
{
  for (char const* member : kSkippedShellMembers)
    if (member && id == member)
      return true;
  return false;
}

bool IsExcludedVst2Id(qint64 id)
{
  for (qint64 excluded : kExcludedVst2Ids)
    if (id == excluded)
      return true;
  return false;
}

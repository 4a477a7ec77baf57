/*
 * Watches the hosted EQ plug-in and marks its lamps for a refresh when its window, state or band
 * switches change. Every check runs through IsCorvaneEqClass, so with the mode off nothing is
 * marked. The VST3 host reaches the checks through hooks installed during static initialisation.
 */
#include "source/remote/RemoteEq.h"

#include "source/remote/TRemoteControlManager.h"
#include "source/vst/TVst3Plugin.h"

char const kCorvaneEqClassId[] = "{3C0F8A51-2B6D-4E07-9A41-5D2E6B7C8F90}";

namespace
{
void RaiseRefresh()
{
  g_corvaneEqRefreshPending.exchange(true);
}

// A hosted VST3 plug-in reports its edits and state changes through its hooks; the EQ's reach the
// devices' lamps. Installed before main, beside the other areas' hooks.
bool InstallEqVst3Hooks()
{
  // Starts from the hooks already set, so that handlers in the other fields survive
  // SetVst3PluginHooks.
  TVst3PluginHooks hooks = GetVst3PluginHooks();
  hooks.isWatchedVst3Plugin = [](QByteArray const& id) { return IsCorvaneEqClass(id); };
  hooks.onWatchedParameterEdited =
      [](QByteArray const& id, Tolvarine::uint32 parameterId, QString const& title)
  { CheckCorvaneEqParameter(id, int(parameterId), title); };
  hooks.onWatchedPluginStateChanged = [](TPluginRef const& ref) { CheckCorvaneEqPlugin(ref.GetId()); };
  SetVst3PluginHooks(hooks);
  return true;
}

bool const s_eqVst3HooksInstalled = InstallEqVst3Hooks();
} // namespace

bool IsCorvaneEqClass(QByteArray const& classId)
{
  return g_corvaneEqMode && classId.compare(kCorvaneEqClassId, Qt::CaseInsensitive) == 0;
}

void CheckCorvaneEqWindow(bool editorExists, QByteArray const& classId)
{
  if (editorExists && IsCorvaneEqClass(classId))
    RaiseRefresh();
}

void CheckCorvaneEqPlugin(QByteArray const& classId)
{
  if (IsCorvaneEqClass(classId))
    RaiseRefresh();
}

void CheckCorvaneEqParameter(QByteArray const& classId, int, QString const& title)
{
  if (!IsCorvaneEqClass(classId))
    return;
  // Other parameters have no lamp here, so their edits, which may come in quick succession, cause
  // no refresh.
  for (char const* band : {"On1L", "On2L", "On3L", "On4L"})
    if (title.compare(QLatin1String(band), Qt::CaseInsensitive) == 0)
    {
      RaiseRefresh();
      return;
    }
}

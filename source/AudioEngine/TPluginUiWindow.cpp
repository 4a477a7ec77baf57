/*
 * Keeps the chosen window arrangement and the hooks through which the user interface makes and
 * closes plug-in windows. Until a hook is installed, the calls that use it give null or do
 * nothing.
 */
#include "source/AudioEngine/TPluginUiWindow.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

namespace
{
int s_selection = EPluginUiSelectionWindows;
FnSharedChainWindow s_chainWindowMaker = nullptr;
FnPluginWindowMaker s_windowMaker = nullptr;
FnPluginWindowCloser s_windowCloser = nullptr;

void LoadPluginUiSelection(TTaggedInputStream& stream)
{
  // Goes through the setter, so an unknown stored number, say 7, becomes the
  // one-window-per-plug-in arrangement.
  SetPluginUiSelection(stream.GetValue(int(EPluginUiSelectionWindows), "masterSectionPluginUiSelection"));
}

void SavePluginUiSelection(TTaggedOutputStream& stream)
{
  stream.SetValue(s_selection, "masterSectionPluginUiSelection");
}

} // namespace

TAutoSetting MontagePluginWindows("MontagePluginWindows", &LoadPluginUiSelection, &SavePluginUiSelection);

int GetPluginUiSelection()
{
  return s_selection;
}

void SetPluginUiSelection(int selection)
{
  // Only the two arrangements exist; anything else is the default.
  s_selection = selection == EPluginUiSelectionChain ? EPluginUiSelectionChain : EPluginUiSelectionWindows;
}

void SetSharedChainWindowMaker(FnSharedChainWindow maker)
{
  s_chainWindowMaker = maker;
}

TPluginChainWindow* GetSharedChainWindow(bool create)
{
  // In the separate-windows arrangement create is passed as false, so the maker is still asked but
  // not told to make a window.
  return s_chainWindowMaker ? s_chainWindowMaker(create && s_selection == EPluginUiSelectionChain) : nullptr;
}

void SetPluginWindowMaker(FnPluginWindowMaker maker)
{
  s_windowMaker = maker;
}

FnPluginWindowMaker GetPluginWindowMaker()
{
  return s_windowMaker;
}

void SetPluginWindowCloser(FnPluginWindowCloser closer)
{
  s_windowCloser = closer;
}

void ClosePluginWindowsOfOwner(QObject const* owner)
{
  if (s_windowCloser && owner)
    s_windowCloser(owner);
}

QString PluginWindowTitle(int slot, QString const& name)
{
  // Slot 0 with "Delay" gives "1:Delay". The name is filled in last, so a "%1" inside it stays
  // plain text.
  return QStringLiteral("%1:%2").arg(slot + 1).arg(name);
}

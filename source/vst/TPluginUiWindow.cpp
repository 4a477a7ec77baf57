/*
 * Keeps the chosen plug-in window arrangement and the function that makes the shared chain window.
 */
#include "source/vst/TPluginUiWindow.h"

namespace
{
int s_selection = EPluginUiSelectionWindows;
FnSharedChainWindow s_chainWindowMaker = nullptr;
} // namespace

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
  // In the separate-windows arrangement the maker is still asked, but with false.
  return s_chainWindowMaker ? s_chainWindowMaker(create && s_selection == EPluginUiSelectionChain) : nullptr;
}

QString PluginWindowTitle(int slot, QString const& name)
{
  // Slots count from 1 in titles: slot 0 gives "1:name".
  return QStringLiteral("%1:%2").arg(slot + 1).arg(name);
}

/*
 * Builds the selection menu from registry actions and runs it at the mouse position. Building is
 * separate from showing, so BuildSelectionMenu works with any registry and parent, while
 * ShowSelectionMenu supplies the main workspace's registry and does nothing without a workspace.
 */
#include "source/waveeditor/views/SelectionMenu.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenu.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QCursor>

#include <memory>

namespace
{
void AddFound(TMenu& menu, TActionRegistry const& registry, char const* name)
{
  if (QAction* const action = registry.Find(name))
    menu.AddAction(action);
}
} // namespace

TMenu* BuildSelectionMenu(TActionRegistry const& registry, QWidget* parent)
{
  auto* menu = new TMenu(QCoreApplication::translate("TWaveControl", "Audio Selection"), parent);
  // The order of the names is the order of the entries.
  for (char const* name : {"ActCutWave", "ActCopyWave", "ActPasteWave"})
    AddFound(*menu, registry, name);
  menu->AddSeparator();
  // "ActSmoothRemoveWaveRange" has no command: the registry does not find it and it stays out.
  for (char const* name : {"ActFastMute", "ActRemoveWaveRange", "ActSmoothRemoveWaveRange"})
    AddFound(*menu, registry, name);
  menu->AddSeparator();
  AddFound(*menu, registry, "ActZoomSelection");
  // Parented to the menu, so deleting the menu deletes this submenu too.
  auto* copies = new TMenu(QCoreApplication::translate("TWaveControl", "Copy Selection to New Window"), menu);
  copies->setIcon(Icon(QStringLiteral("window 16")));
  for (char const* name :
       {"ActWaveCopyAsIs", "ActWaveCopyToStereo", "ActWaveCopyToMono", "ActWaveCopyToMonoAlt"})
    AddFound(*copies, registry, name);
  menu->addMenu(copies);
  menu->AddSeparator();
  AddFound(*menu, registry, "ActCreateGenericRegionFromSelection");
  return menu;
}

void TWaveControl::ShowSelectionMenu()
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  if (!workspace)
    return;
  // The pane is the parent and would otherwise keep the menu until its own end; exec blocks until
  // the menu closes, and then the pointer deletes it.
  std::unique_ptr<TMenu> const menu(BuildSelectionMenu(workspace->GetActionRegistry(), this));
  menu->exec(QCursor::pos());
}

/*
 * Owns one menu per montage context and hands it out ready to be shown. CreateMenus has to run
 * first; PopupMenu then builds a menu only while its rebuild flag is set, but refreshes the recent
 * entries on every call. The menus are held in QPointers, so one deleted elsewhere reads as null.
 */
#include "source/vst/ui/TPluginMenuRegistry.h"

#include "core/files/TAutoSetting.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "source/vst/ui/PluginMenus.h"

#include <QCoreApplication>

TPluginMenuRegistry* g_pluginMenuRegistry = nullptr;

namespace
{
TGlobalObject<TPluginMenuRegistry> s_pluginMenuRegistryObject("TPluginMenuRegistry", &g_pluginMenuRegistry);

constexpr int kPopupMenuContext = 1;
constexpr int kCaptionGradient = 3;

void SetCaption(TMenu* menu)
{
  TCaptionStyle::Setup(menu, TCaptionStyle::kVertical,
                       QCoreApplication::translate("AudioMontage", "Plug-ins"), kCaptionGradient);
}
} // namespace

TPluginMenuRegistry::~TPluginMenuRegistry()
{
  DeleteMenus();
}

EPluginContext TPluginMenuRegistry::ContextOf(int index)
{
  // Index 2 and anything else outside 0 and 1 mean the output. PopupMenu has already refused
  // indexes out of range through GetMenu.
  switch (index)
  {
  case 0:
    return EMontageClipContext;
  case 1:
    return EMontageTrackContext;
  default:
    return EMontageOutputContext;
  }
}

void TPluginMenuRegistry::CreateMenus()
{
  if (m_menus[0])
    return;
  for (QPointer<TMenu>& menu : m_menus)
  {
    // A menu of a later index may outlive a deleted first one: it is replaced, not leaked.
    delete menu.data();
    menu = new TMenu(kPopupMenuContext, nullptr);
    SetCaption(menu);
    menu->SetRebuildFlag(true);
  }
}

TMenu* TPluginMenuRegistry::GetMenu(int index) const
{
  if (index < 0 || index >= kMenuCount)
    return nullptr;
  return m_menus[index].data();
}

TMenu* TPluginMenuRegistry::PopupMenu(int index, QPoint const& pos)
{
  TMenu* const menu = GetMenu(index);
  if (!menu)
    return nullptr;
  // Only records the position. The caller reads it back with GetDisplayPosition when it runs the
  // menu.
  menu->SetToBeDisplayedAt(pos);
  EPluginContext const context = ContextOf(index);
  if (menu->NeedsRebuild())
  {
    BuildPluginMenu({menu, nullptr}, context, g_pluginMenuOptions);
    // Building empties the menu, its caption included.
    SetCaption(menu);
    menu->SetRebuildFlag(false);
  }
  // Has to follow the rebuild, which would wipe entries added before it.
  FillRecentMenu(*menu, context, g_pluginMenuOptions);
  return menu;
}

void TPluginMenuRegistry::DeleteMenus()
{
  for (QPointer<TMenu>& menu : m_menus)
  {
    delete menu.data();
    menu = nullptr;
  }
}

// TMenuCommandBarBuilder: builds menu bars and menus from the registered menu tables. A row names a
// bar, a menu, a sub-menu, a separator or an action of the window's registry; an action the registry
// lacks is left out, developer items only show with g_developerUi. A menu's title is the text of the
// seed named by its path ("MenuBarMain/MenuHelp"). Main thread only.
#pragma once

#include "platform/ambrel/TMenuReference.h"

#include <QByteArray>

class QMenu;
class QMenuBar;
class QWidget;
class TActionRegistry;
struct TMenuSeed;

// Menu reference flag: the menu stays hidden; its actions join the window for their keys.
constexpr int kMenuReferenceInvisible = 16;

class TMenuCommandBarBuilder
{
public:
  // The rows of the named top-level entry (a bar or a stand-alone menu) with its end row; null when
  // no registered table has it.
  static TMenuSeed const* FindTopLevel(QByteArray const& name);
  // The bar of that name with its menus; null when there is none. The caller owns it.
  static QMenuBar* CreateMenuBar(QByteArray const& barName, TActionRegistry& registry, QWidget* parent);
  // A stand-alone menu (pop-up or invisible) or, with a path ("MenuBarMain/MenuFile"), a menu of a
  // bar; null when there is none. The caller owns it.
  static QMenu* BuildMenu(QByteArray const& name, TActionRegistry& registry, QWidget* parent);
  // Creates, from their seeds, the actions that the named top-level entry's rows name and the
  // registry lacks (disabled until their handlers answer); rows without a seed stay out.
  static void CreateMenuActions(QByteArray const& name, TActionRegistry& registry);
  // Sets the window's bar and takes the referenced menus: visible ones into the bar, invisible ones
  // (flag 16) as hidden menus whose actions join the window. The bar, or null.
  static QMenuBar* BuildMenus(QWidget* window, QByteArray const& barName,
                              TMenuReferenceList const& references, TActionRegistry& registry);
};

// The plug-in menus: the organisation tree of the plug-ins a context offers (folders by group,
// vendor, category and name prefix, recently used and favourites first), built into a menu or a
// tree copy, and the "Effects" menu that a Master Section slot row opens over it. Main thread only.
#pragma once

#include "core/runtime/TObject.h"
#include "core/runtime/TVectorBase.h"
#include "platform/ambrel/TMenu.h"
#include "source/AudioEngine/TPluginRegistry.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <map>

class QAction;
class QRect;
class QRegExp;
class TLineEdit;
class TPlugin;
class TPluginUi;

// A node of the plug-in organisation tree; deleting a node deletes its children.
class TPluginItem : public TObject
{
public:
  enum EType : int
  {
    ERoot = 1,
    ESpecialGroup = 2,
    EVendorGroup = 3,
    ECategoryGroup = 4,
    EPrefixGroup = 5,
    EFavourites = 6,
    ERecents = 7,
    EPlugin = 8
  };

  // Not inserted into the parent's children: callers insert it.
  TPluginItem(TPluginItem* parent, QString const& name, TPluginRef const& ref, QIcon const& icon, int type);

  // The sort keys, case ignored.
  int Compare(TObject const& other, long context) const override;

  static bool IsGroup(int type) { return type >= 2 && type <= 7; }
  // The object name of the sub-menu a group becomes; empty for other types.
  static QString GroupKey(int type);
  // The node's sort key from its type and name, then the children's.
  static void BuildSortKeys(TPluginItem& node);
  static void ClearSortKeys(TPluginItem& node);

  // The node itself when of that type, else the first group of that type depth first through groups;
  // null for a node outside 1-7 or when none matches.
  static TPluginItem* FindGroup(TPluginItem* node, int type);
  // A plug-in: the expression matches its reference's name; a group: one of its children matches.
  static bool MatchesFilter(TPluginItem const& node, QRegExp const& filter);
  // A plug-in: the registry marks its key new; a group: one of its children is. Never while the
  // setting "clearNewPlugins" is on.
  static bool ContainsNewPlugin(TPluginItem const& node);
  // The plug-in setting "clearNewPlugins" (off by default).
  static bool ClearNewPlugins();

  TPluginItem* parent;
  TVectorBase children{20, 20, EAutoDeleteItems};
  int type;
  QString name;
  QString sortKey;
  QIcon icon;
  // Set by the menu builder: moved up out of a folder too small (renamed "Folder: name"), lifted out
  // of its parent's only folder (renamed alike), moved into a prefix folder (the prefix cut off).
  bool compressed = false;
  bool lifted = false;
  bool prefixed = false;
  TPluginRef ref;
};

// Where BuildPluginMenu puts its result: into the menu when there is one, else as a copy of the tree
// below the tree item.
struct TPluginMenuTarget
{
  TMenu* menu = nullptr;
  TPluginItem* tree = nullptr;
};

// The "Presets" menu of a plug-in: its editor's own menu when it has one (VST2 programs), else "Save
// Preset" (over the handle's current preset file), "Save Preset As...", "Organize Presets...", the
// temporary presets, the factory presets and the user's presets of the plug-in's folders. A loaded
// preset goes to the element and its editor (the handle's when none is given), and its name to the
// field (a plug-in window's, slot index -1) or the editor. Without plug-in the commands are disabled.
void ShowPluginPresetMenu(QWidget* parent, TPlugin* plugin, TPluginUi* editor, int slotIndex,
                          QRect const& globalRect, TLineEdit* presetNameField = nullptr);
// The plug-ins the context offers, in folders as the options set them, recently used and favourites
// first. Into a menu: the context's fixed entries ("Remove Plug-in", ...), a filter field, then the
// tree, each plug-in with its key as data; what the menu held before goes. Into a tree item: the
// tree's copy alone. The registry's entries are taken in the order of their keys, so the same
// registry gives the same menu at every start.
void BuildPluginMenu(TPluginMenuTarget const& target, EPluginContext context,
                     TPluginMenuOptions const& options);
// The same over the given entries instead of the engine's registry.
void BuildPluginMenu(TPluginMenuTarget const& target, EPluginContext context,
                     TPluginMenuOptions const& options, QList<TPluginInfo> entries);
// Refills the menu's "pm_recents" sub-menu with at most recentCount plug-ins of the history (the
// context's list, or the global one without recentPerContext) that the registry still knows and the
// context offers; shaded while empty. Nothing without useRecentMenu.
void FillRecentMenu(TMenu& menu, EPluginContext context, TPluginMenuOptions const& options);

// The icon beside VST3 plug-ins, and the recently used folder's: the program's icons tinted in the
// theme's colours.
QIcon GetVst3PluginIcon();
QIcon GetRecentPluginsIcon();

// The steps of BuildPluginMenu, on its working tree.
// The leaves anywhere below the item; every folder below it adds one to folders.
int CountPluginMenuLeaves(TPluginItem const& item, int& folders);
// A folder with fewer than compressThreshold plug-ins below it shows them all itself, those of its
// former sub-folders named "Sub-folder: name" (nested: "Sub: Subsub: name").
void CompressPluginMenuHierarchy(TPluginItem& item, int depth, TPluginMenuOptions const& options);
// The children of a folder's only sub-folder move up into it, named "Sub-folder: name".
void MergeSingleSubMenus(TPluginItem& item);
// Every group's children sorted ascending by their sort keys, recursively.
void SortPluginMenuTree(TPluginItem& item);
// Plug-ins of a folder whose names share a prefix (up to ":" or a blank; three levels) go into a
// folder of that prefix once at least prefixThreshold of them do, unless all the folder's children
// would; plug-ins with categories of the user's never do.
void CreatePrefixSubMenus(TPluginItem& folder, TPluginMenuOptions const& options);
// The part of the name before the (level + 1)-th separator, trimmed; empty when it has fewer.
QString GetNamePrefix(QString const& name, QString const& separator, int level);
// The item into the menu (or a copy into copyFolder): sub-menus named by their group keys,
// separators after the recently used and favourites block and before special groups. Returns the
// kind of the folder it added (the given kind for a plug-in or the root).
int AddPluginMenuItems(TPluginItem const& item, TMenu* menu, TPluginItem* copyFolder, int previousKind);
// An entry of the menu with the icon, the text and the data.
QAction* AddPluginMenuAction(TMenu& menu, QString const& text, QIcon const& icon, QByteArray const& data);

namespace MasterSection
{
class TPluginMenu : public TMenu
{
  Q_OBJECT

public:
  TPluginMenu(int kind, QWidget* parent);

  int kind;
  bool dirty = true;
};

class TPluginMenuBuilder : public QObject
{
  Q_OBJECT

public:
  TPluginMenuBuilder();
  ~TPluginMenuBuilder() override;

  // The menu of the kind, built on first use, rebuilt when the plug-in organisation changed since,
  // its recently used entries refilled; window is the parent of a new menu (may be null).
  TPluginMenu* GetMenu(int kind, QWidget* window);
  // The enabled and checked states of the slot commands for the slot; nothing for -1.
  static void UpdateMenuState(TMenu& menu, int slotIndex);
  // Runs the menu at the global position for the slot and hands the choice to the Master Section.
  static void ExecMenu(TMenu& menu, QPoint const& globalPos, int slotIndex);
  // What choosing an entry with that data does to the slot; nothing for -1 or empty data.
  static void ExecuteChoice(QByteArray const& data, int slotIndex);

public slots:
  void _UpdatedPluginOrganization();

private:
  // A menu goes with its parent window: then the next request makes a new one.
  std::map<int, QPointer<TPluginMenu>> m_menus;
};

// The process-wide builder, created on first call.
TPluginMenuBuilder* GetPluginMenuBuilder();
// Deletes the builder and its menus (at the saving of the settings at quit).
void ReleasePluginMenuBuilder();
} // namespace MasterSection

// The plug-in menus: the organisation tree of the insertable plug-ins and the "Effects" menu that a
// Master Section slot row opens over it (its recently used entries, the slot commands and a filter).
// Main thread only.
#pragma once

#include "core/runtime/TObject.h"
#include "core/runtime/TVectorBase.h"
#include "platform/ambrel/TMenu.h"
#include "source/PlugIns/TPluginRef.h"

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <map>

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
  // Every group's children sorted ascending, recursively.
  static void SortChildren(TPluginItem& node);

  // The node itself when of that type, else the first group of that type depth first through groups;
  // null for a node outside 1-7 or when none matches.
  static TPluginItem* FindGroup(TPluginItem* node, int type);
  // A plug-in: the expression matches its reference's name; a group: one of its children matches.
  static bool MatchesFilter(TPluginItem const& node, QRegExp const& filter);
  // A plug-in: the registry marks its key new; a group: one of its children is. Never while the
  // setting "clearNewPlugins" is on.
  static bool ContainsNewPlugin(TPluginItem const& node);
  // The plug-in setting "clearNewPlugins" (off by default).
  static void SetClearNewPlugins(bool on);
  static bool ClearNewPlugins();
  // The position among the parent's children; -1 without a parent.
  static int IndexInParent(TPluginItem const& node);

  TPluginItem* parent;
  TVectorBase children{20, 20, EAutoDeleteItems};
  int type;
  QString name;
  QString sortKey;
  QIcon icon;
  TPluginRef ref;
};

// The "Presets" menu of a plug-in: its editor's own menu when it has one (VST2 programs), else "Save
// Preset" (over the handle's current preset file), "Save Preset As...", "Organize Presets...", the
// temporary presets, the factory presets and the user's presets of the plug-in's folders. A loaded
// preset goes to the element and its editor (the handle's when none is given), and its name to the
// field (a plug-in window's, slot index -1) or the editor. Without plug-in the commands are disabled.
void ShowPluginPresetMenu(QWidget* parent, TPlugin* plugin, TPluginUi* editor, int slotIndex,
                          QRect const& globalRect, TLineEdit* presetNameField = nullptr);
// Fills the menu for the slots of that kind (1 the effect slots): a filter field, the recently used
// plug-ins ("pm_recents"), the insertable plug-ins of the registry in the tree's order, each with its
// key as data, and the slot commands. Replaces what the menu held.
void BuildPluginMenu(TMenu& menu, int kind);
// Refills the menu's "pm_recents" sub-menu with the history's keys of the Master Section's context
// that the registry still knows; the sub-menu is disabled while empty.
void FillRecentMenu(TMenu& menu, int kind);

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

  // How often a menu was filled (its first build included).
  int BuildCount() const { return m_builds; }

public slots:
  void _UpdatedPluginOrganization();

private:
  // A menu goes with its parent window: then the next request makes a new one.
  std::map<int, QPointer<TPluginMenu>> m_menus;
  int m_builds = 0;
};

// The process-wide builder, created on first call.
TPluginMenuBuilder* GetPluginMenuBuilder();
// Deletes the builder and its menus (at the saving of the settings at quit).
void ReleasePluginMenuBuilder();
} // namespace MasterSection

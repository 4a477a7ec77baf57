/*
 * Builds the plug-in menus and the preset menu, and carries out what the user picks in them. A
 * plug-in menu begins as a tree of TPluginItem filled from the registry entries; the tree is
 * compressed, merged, split by name prefix and sorted as the options ask, then copied into a TMenu
 * or another tree. TPluginMenuBuilder keeps one menu per kind, rebuilds it when it is marked dirty
 * and refills its recently used entries on each request. Actions carry a command name or plug-in
 * key as data, which ExecuteChoice reads back. The preset menu is made anew for each showing and
 * acts on the choice before it returns.
 */
#include "source/vst/ui/PluginMenus.h"

#include "core/files/TFile.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/RevealInExplorer.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TPluginPreset.h"
#include "source/vst/VstModules.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QInputDialog>
#include <QMap>
#include <QMenu>
#include <QRect>
#include <QRegExp>
#include <QSet>

#include <algorithm>
#include <memory>

// --- Organisation tree ------------------------------------------------------------------------------

TPluginItem::TPluginItem(TPluginItem* p, QString const& n, TPluginRef const& r, QIcon const& i, int t)
    : parent(p), type(t), name(n), icon(i), ref(r)
{
}

// Used by children.Sort(). It needs the keys from BuildSortKeys; before that, or after
// ClearSortKeys, the keys are empty and siblings compare equal. The cast is unchecked, so lists of
// children must hold nothing but TPluginItem.
int TPluginItem::Compare(TObject const& other, long) const
{
  return sortKey.compare(static_cast<TPluginItem const&>(other).sortKey, Qt::CaseInsensitive);
}

// The text becomes the object name of a folder's sub-menu. FillRecentMenu finds its sub-menu by
// "pm_recents" and MarkNewPlugins skips it by the same name, so these strings must not differ
// between builds. Types that are not listed give a null string.
QString TPluginItem::GroupKey(int type)
{
  switch (type)
  {
  case ESpecialGroup:
    return QStringLiteral("pm_specialGroup");
  case EVendorGroup:
    return QStringLiteral("pm_vendor");
  case ECategoryGroup:
    return QStringLiteral("pm_category");
  case EPrefixGroup:
    return QStringLiteral("pm_prefix");
  case EFavourites:
    return QStringLiteral("pm_favourites");
  case ERecents:
    return QStringLiteral("pm_recents");
  default:
    return QString();
  }
}

// The leading digit fixes the order of kinds among siblings: recently used, favourites, vendors,
// categories, special groups, and last prefix folders and plug-ins mixed by name.
void TPluginItem::BuildSortKeys(TPluginItem& node)
{
  switch (node.type)
  {
  case ESpecialGroup:
    node.sortKey = QLatin1Char('4') + node.name;
    break;
  case EVendorGroup:
    node.sortKey = QLatin1Char('2') + node.name;
    break;
  case ECategoryGroup:
    node.sortKey = QLatin1Char('3') + node.name;
    break;
  case EPrefixGroup:
    // The closing 0 puts a prefix folder before a plug-in of the same name: "80Warm0" sorts ahead
    // of "80Warm1", the key of a VST3 plug-in called Warm.
    node.sortKey = QLatin1String("80") + node.name + QLatin1Char('0');
    break;
  case EFavourites:
    node.sortKey = QLatin1Char('1') + node.name;
    break;
  case ERecents:
    node.sortKey = QLatin1Char('0') + node.name;
    break;
  default:
  {
    int const kind = node.ref.GetKind();
    // Between equal names: VST3, then VST2, then every other kind.
    QChar const last = kind == 5 ? QLatin1Char('1') : (kind == 7 ? QLatin1Char('2') : QLatin1Char('3'));
    node.sortKey = QLatin1String("80") + node.name + last;
    break;
  }
  }
  for (int i = 0; i < node.children.GetCount(); ++i)
    BuildSortKeys(*static_cast<TPluginItem*>(node.children[i]));
}

// The keys serve one sort only. Names or children changed afterwards need BuildSortKeys again
// before the next sort.
void TPluginItem::ClearSortKeys(TPluginItem& node)
{
  node.sortKey = QString();
  for (int i = 0; i < node.children.GetCount(); ++i)
    ClearSortKeys(*static_cast<TPluginItem*>(node.children[i]));
}

// Sorts each level by the keys made beforehand. Levels do not influence each other, so going down
// before sorting the own level is a matter of form.
void SortPluginMenuTree(TPluginItem& item)
{
  for (int i = 0; i < item.children.GetCount(); ++i)
    SortPluginMenuTree(*static_cast<TPluginItem*>(item.children[i]));
  item.children.Sort();
}

// Depth first, so the first folder of the type in child order wins. The range test admits the root
// as a starting point and turns plug-ins and null away.
TPluginItem* TPluginItem::FindGroup(TPluginItem* node, int type)
{
  if (!node || node->type < ERoot || node->type > ERecents)
    return nullptr;
  if (node->type == type)
    return node;
  for (int i = 0; i < node->children.GetCount(); ++i)
  {
    auto* child = static_cast<TPluginItem*>(node->children[i]);
    if (!IsGroup(child->type))
      continue;
    if (TPluginItem* found = FindGroup(child, type))
      return found;
  }
  return nullptr;
}

// A plug-in is tested by the name in its reference, not by the text shown. An entry "Warm Tape"
// shown as "Tape" inside the folder "Warm" is therefore still found by "Warm". A folder matches
// when something below it does, so an empty one does not.
bool TPluginItem::MatchesFilter(TPluginItem const& node, QRegExp const& filter)
{
  if (!IsGroup(node.type))
    return filter.indexIn(node.ref.GetName()) >= 0;
  for (int i = 0; i < node.children.GetCount(); ++i)
  {
    if (MatchesFilter(*static_cast<TPluginItem const*>(node.children[i]), filter))
      return true;
  }
  return false;
}

// Stops at the first new plug-in found. A key the registry does not know, or a missing engine,
// counts as not new, and g_clearNewPlugins answers for the whole tree without a walk.
bool TPluginItem::ContainsNewPlugin(TPluginItem const& node)
{
  if (g_clearNewPlugins)
    return false;
  if (!IsGroup(node.type))
  {
    TPluginInfo info;
    // The registry marks a plug-in found since the user last looked.
    return g_audioEngine && g_audioEngine->FindRegistered(node.ref.GetKey(), &info) && info.isNew;
  }
  for (int i = 0; i < node.children.GetCount(); ++i)
  {
    if (ContainsNewPlugin(*static_cast<TPluginItem const*>(node.children[i])))
      return true;
  }
  return false;
}

// Reads the flag and changes nothing. While it is set, BuildPluginMenu collects no keys for bold
// entries.
bool TPluginItem::ClearNewPlugins()
{
  return g_clearNewPlugins;
}

// --- Menus ------------------------------------------------------------------------------------------

namespace
{
// The macro only marks the text for the translators; Tr looks it up when a menu is built. Its
// context must equal the one in Tr, or the lookup misses and the English text appears.
char const* const kRecentsTitle = QT_TRANSLATE_NOOP("MasterSection::TPluginMenu", "Recently Used");
char const* const kFavouritesTitle = QT_TRANSLATE_NOOP("MasterSection::TPluginMenu", "Favourites");
// Marks the sub-menus a build made, so that the next build deletes them: clearing a menu leaves its
// sub-menus alive as its children, and a stale "pm_recents" would take the recently used entries.
char const* const kBuiltFolder = "_varnelo_pluginMenuFolder";

TPluginItem* AsItem(TObject* object)
{
  return static_cast<TPluginItem*>(object);
}

// The Master Section's effect slots take only the built-ins with an element factory (the resampler
// belongs to its own slot); scanned VST3 and VST2 plug-ins as their context allows.
bool IsOfferedInContext(TPluginInfo const& info, EPluginContext context, bool fromFullMenu)
{
  if (!IsPluginAllowedInContext(info.ref, info.category, context, fromFullMenu))
    return false;
  // The extra test concerns this one context. An entry of kind 1 with a module path skips it and
  // is accepted on the general rule above.
  if (context == EMasterSectionContext && info.ref.GetKind() == 1 && info.modulePath.isEmpty())
    return info.createElement && info.ref.GetName() != QLatin1String("Resampler");
  return true;
}

QString Tr(char const* text)
{
  return QCoreApplication::translate("MasterSection::TPluginMenu", text);
}

QString TrFrame(char const* text)
{
  return QCoreApplication::translate("MasterSection::TFrame", text);
}

// "Other category" and "Other vendor" say nothing: no plug-in's name is prefixed with them.
bool IsPlaceholderName(QString const& name)
{
  return name == DefaultCategoryText() || name == DefaultVendorText();
}

// "Delay" and "Echo" give "Delay: Echo". CreatePrefixSubMenus looks for a colon first, so names
// made by merging can be grouped again there, while names made by compression are flagged and left
// out.
QString Relabelled(QString const& folder, QString const& name)
{
  return IsPlaceholderName(folder) ? name : folder + QLatin1String(": ") + name;
}

// The recently used and favourites folders are the menu's own: never merged away or compressed.
bool IsOwnFolder(int type)
{
  return type == TPluginItem::EFavourites || type == TPluginItem::ERecents;
}

// Hands the child to the caller, who must append it elsewhere or delete it. The child's parent
// pointer still names the old item until the caller changes it, and the later children move down
// by one position.
TPluginItem* TakeChild(TPluginItem& item, int index)
{
  TPluginItem* child = AsItem(item.children[index]);
  item.children.CutRange(index, 1, false);
  return child;
}

// Case is ignored, so entries filed under "Tape" and "TAPE" share one folder, which keeps the
// spelling that came first. The folder's type is not compared: a vendor and a category of the same
// name on one level also share.
TPluginItem* FindFolder(TPluginItem& folder, QString const& name)
{
  for (int i = 0; i < folder.children.GetCount(); ++i)
  {
    TPluginItem* child = AsItem(folder.children[i]);
    if (TPluginItem::IsGroup(child->type) && child->name.compare(name, Qt::CaseInsensitive) == 0)
      return child;
  }
  return nullptr;
}

// The folders of the entry's place in the tree, outermost first, as the sort mode asks.
QList<QPair<QString, int>> PlacementPath(TPluginInfo const& info, TPluginUserSettings const& user,
                                         TPluginMenuOptions const& options)
{
  // Sort mode 0 gives category folders, 1 categories and then the vendor, 2 the vendor alone, 3
  // the vendor and then categories. Another value gives neither, and an entry without a group then
  // lands directly in the root.
  QList<QPair<QString, int>> path;
  if (!info.group.isEmpty())
    path.append({info.group, TPluginItem::ESpecialGroup});
  int const mode = options.sortMode;
  bool const ordered = mode == 0 || mode == 1 || mode == 3;
  // A group of the plug-in's own normally ends the path. When the user has assigned categories and
  // the mode uses categories, the path goes on inside that group, with the vendor folder too if
  // the mode has one.
  if (!path.isEmpty() && !(ordered && !user.categories.isEmpty()))
    return path;
  bool const vendor = info.ref.GetKind() != 4 && !info.vendor.isEmpty();
  if ((mode == 2 || mode == 3) && vendor)
    path.append({info.vendor, TPluginItem::EVendorGroup});
  if (ordered)
  {
    QStringList parts;
    if (!user.categories.isEmpty())
    {
      // The user's text is itself a path: "Delay|Tape" makes Tape a folder inside Delay. Empty
      // parts are dropped, and the names do not pass through the category map.
      parts = user.categories.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }
    else if (!info.category.isEmpty())
    {
      // The map is asked for the whole category first and then for each part of the result. With
      // only Delay mapped to Echo, "Fx|Delay" becomes Fx and then Echo. A part's replacement is
      // not split again, so a "|" in it stays in the folder name.
      QString const whole = options.categoryMap.value(info.category);
      parts = (whole.isEmpty() ? info.category : whole).split(QLatin1Char('|'), Qt::SkipEmptyParts);
      for (QString& part : parts)
      {
        QString const mapped = options.categoryMap.value(part);
        if (!mapped.isEmpty())
          part = mapped;
      }
    }
    for (QString const& part : parts)
      path.append({part, TPluginItem::ECategoryGroup});
  }
  if (mode == 1 && vendor)
    path.append({info.vendor, TPluginItem::EVendorGroup});
  return path;
}

// Walks the path from the root, makes the folders that are missing and appends the plug-in to the
// last one. A folder that exists is reused with the type it was created with.
void PlacePlugin(TPluginItem& root, TPluginInfo const& info, TPluginMenuOptions const& options)
{
  TPluginItem* folder = &root;
  for (auto const& step : PlacementPath(info, GetPluginUserSettings(info.ref.GetKey()), options))
  {
    TPluginItem* next = FindFolder(*folder, step.first);
    if (!next)
    {
      next = new TPluginItem(folder, step.first, TPluginRef(), QIcon(), step.second);
      folder->children.Append(next);
    }
    folder = next;
  }
  folder->children.Append(
      new TPluginItem(folder, info.ref.GetName(), info.ref, QIcon(), TPluginItem::EPlugin));
}

void DeleteBuiltFolders(TMenu& menu)
{
  // findChildren returns a list of its own, so deleting inside the loop does not disturb it.
  // Deeper sub-menus are children of these and are destroyed with them.
  for (QMenu* sub : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
  {
    if (sub->property(kBuiltFolder).toBool())
      delete sub;
  }
}

// Bold for a plug-in the registry marks new and for a folder that holds one; true when the menu
// holds one.
bool MarkNewPlugins(QMenu& menu, QSet<QByteArray> const& newKeys)
{
  bool any = false;
  for (QAction* action : menu.actions())
  {
    bool mark = false;
    // The recently used sub-menu is left out because FillRecentMenu replaces its entries later.
    // The recursion stands before any shortcut, since each action needs its own font set even
    // after a first hit.
    if (QMenu* sub = action->menu())
      mark =
          sub->objectName() != TPluginItem::GroupKey(TPluginItem::ERecents) && MarkNewPlugins(*sub, newKeys);
    else
      mark = newKeys.contains(action->data().toByteArray());
    if (mark)
    {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
    any = any || mark;
  }
  return any;
}

// Looks at the top level only and passes over actions that open a sub-menu. It returns null for a
// command the menu's context does not have, so callers test the result.
QAction* FindByData(TMenu& menu, char const* data)
{
  for (QAction* action : menu.actions())
  {
    if (!action->menu() && action->data().toByteArray() == data)
      return action;
  }
  return nullptr;
}

// Returns a reference to the pointer itself, so that creation and release both write to the one
// static variable.
MasterSection::TPluginMenuBuilder*& BuilderInstance()
{
  static MasterSection::TPluginMenuBuilder* builder = nullptr;
  return builder;
}
} // namespace

QIcon GetVst3PluginIcon()
{
  return GetColoredIcon(QStringLiteral("plugin 16"), GetModernStyleData().Color(EStyleAccent));
}

QIcon GetRecentPluginsIcon()
{
  return GetColoredIcon(QStringLiteral("history 16"), GetModernStyleData().Color(EStyleHighlight));
}

// The menu is the action's parent, which lets clear() delete the action at the next rebuild. The
// data is what ExecuteChoice receives: a command name or the key of a plug-in.
QAction* AddPluginMenuAction(TMenu& menu, QString const& text, QIcon const& icon, QByteArray const& data)
{
  auto* action = new QAction(icon, text, &menu);
  action->setData(data);
  menu.AddAction(action);
  return action;
}

// Returns the plug-ins at any depth below the item. Folders are added to what the caller passes
// in, so it must start at 0; the item itself is not counted.
int CountPluginMenuLeaves(TPluginItem const& item, int& folders)
{
  int leaves = 0;
  for (int i = 0; i < item.children.GetCount(); ++i)
  {
    TPluginItem const& child = *static_cast<TPluginItem const*>(item.children[i]);
    if (TPluginItem::IsGroup(child.type))
    {
      ++folders;
      leaves += CountPluginMenuLeaves(child, folders);
    }
    else
    {
      ++leaves;
    }
  }
  return leaves;
}

// Flattens folders with few plug-ins. With a threshold of 5, a top folder Delay that holds Echo
// and Tape > Old > Loop has 2 plug-ins, so both inner folders vanish and Delay shows "Echo" and
// "Tape: Old: Loop". Depth counts the folders being dissolved above this one, not the level in the
// tree.
void CompressPluginMenuHierarchy(TPluginItem& item, int depth, TPluginMenuOptions const& options)
{
  if (!TPluginItem::IsGroup(item.type) && item.type != TPluginItem::ERoot)
    return;
  if (item.type != TPluginItem::ERoot && !IsOwnFolder(item.type))
  {
    int folders = 0;
    int const leaves = CountPluginMenuLeaves(item, folders);
    // A folder at depth 0 without sub-folders has nothing to flatten and stays as it is. Once a
    // folder passes, its sub-folders pass as well: they hold no more plug-ins than it does, and
    // their depth is above 0.
    if (leaves < options.compressThreshold && (depth > 0 || folders > 0))
    {
      // The position does not advance after a folder is taken out, because the next child has
      // moved into its place. Leaves appended meanwhile are met later and stepped over.
      for (int i = 0; i < item.children.GetCount();)
      {
        if (!TPluginItem::IsGroup(AsItem(item.children[i])->type))
        {
          ++i;
          continue;
        }
        // Its leaves come to the end of this item; by then it is empty.
        TPluginItem* folder = TakeChild(item, i);
        // This works through the folder's parent pointer, which TakeChild left on this item: the
        // leaves are appended there, and the folder can then be deleted without losing any.
        CompressPluginMenuHierarchy(*folder, depth + 1, options);
        delete folder;
      }
      // A folder at depth 0 keeps the gathered leaves. Deeper ones pass theirs up one level at a
      // time, each adding its name in front.
      if (depth >= 1 && item.parent)
      {
        while (item.children.GetCount() > 0)
        {
          TPluginItem* leaf = TakeChild(item, 0);
          leaf->name = Relabelled(item.name, leaf->name);
          leaf->compressed = true;
          leaf->parent = item.parent;
          item.parent->children.Append(leaf);
        }
      }
      return;
    }
  }
  for (int i = 0; i < item.children.GetCount(); ++i)
  {
    TPluginItem& child = *AsItem(item.children[i]);
    // Depth is passed on unchanged, since this folder survives and nothing is being dissolved
    // around the child.
    if (TPluginItem::IsGroup(child.type))
      CompressPluginMenuHierarchy(child, depth, options);
  }
}

// Dissolves a folder that is the only one on its level, apart from recently used and favourites.
// If the root holds just Delay with Echo and the folder Tape in it, the root ends with "Delay:
// Echo" and the folder "Delay: Tape".
void MergeSingleSubMenus(TPluginItem& item)
{
  if (item.children.GetCount() == 0)
    return;
  int single = -1;
  int folders = 0;
  for (int i = 0; i < item.children.GetCount(); ++i)
  {
    int const type = AsItem(item.children[i])->type;
    if (TPluginItem::IsGroup(type) && !IsOwnFolder(type))
    {
      ++folders;
      single = i;
    }
  }
  if (folders == 1)
  {
    TPluginItem* folder = TakeChild(item, single);
    while (folder->children.GetCount() > 0)
    {
      TPluginItem* child = TakeChild(*folder, 0);
      child->name = Relabelled(folder->name, child->name);
      child->lifted = true;
      child->parent = &item;
      item.children.Append(child);
    }
    delete folder;
  }
  // The level is not counted a second time. If the dissolved folder held a single folder, that one
  // remains here under its longer name and merging continues inside it.
  for (int i = 0; i < item.children.GetCount(); ++i)
  {
    TPluginItem& child = *AsItem(item.children[i]);
    if (TPluginItem::IsGroup(child.type) && !IsOwnFolder(child.type))
      MergeSingleSubMenus(child);
  }
}

// Level n gives the text before separator n + 1. With blanks, "Warm Tape Echo" yields "Warm" at
// level 0, "Warm Tape" at level 1 and nothing at level 2, where the separators run out.
QString GetNamePrefix(QString const& name, QString const& separator, int level)
{
  int at = -1;
  for (int i = 0; i <= level; ++i)
  {
    at = name.indexOf(separator, at + 1, Qt::CaseSensitive);
    if (at < 0)
      return QString();
  }
  return name.left(at).trimmed();
}

// Gathers plug-ins whose names begin alike into folders. Sub-folders are done first, so the prefix
// folders made on this level are not split again. Unlike compression and merging, it also enters
// the favourites folder.
void CreatePrefixSubMenus(TPluginItem& folder, TPluginMenuOptions const& options)
{
  for (int i = 0; i < folder.children.GetCount(); ++i)
  {
    TPluginItem& child = *AsItem(folder.children[i]);
    if (TPluginItem::IsGroup(child.type))
      CreatePrefixSubMenus(child, options);
  }
  bool changed = true;
  // Each new folder takes at least one plug-in out of this level, and folders are not candidates
  // themselves, so the rounds come to an end.
  while (changed)
  {
    changed = false;
    // Longer prefixes are tried first; otherwise a folder "Warm" would swallow the entries that
    // could form "Warm Tape". The candidates are collected anew for each level because a folder
    // made before has shifted the positions.
    for (int level = 2; level >= 0; --level)
    {
      // Prefix to the candidates' positions, in order.
      QMap<QString, QList<int>> candidates;
      for (int i = 0; i < folder.children.GetCount(); ++i)
      {
        TPluginItem const& child = *AsItem(folder.children[i]);
        // Compressed names already begin with their former folder, and plug-ins the user put into
        // categories stay where he placed them.
        if (TPluginItem::IsGroup(child.type) || child.compressed ||
            !GetPluginUserSettings(child.ref.GetKey()).categories.isEmpty())
          continue;
        QString prefix = GetNamePrefix(child.name, QStringLiteral(":"), level);
        if (prefix.isEmpty())
          prefix = GetNamePrefix(child.name, QStringLiteral(" "), level);
        // At least two characters must remain after the separator: "Warm EQ" has 7 characters
        // against 4 + 2 and qualifies, "Warm 2" has 6 and does not.
        if (!prefix.isEmpty() && child.name.size() > prefix.size() + 2)
          candidates[prefix].append(i);
      }
      for (auto it = candidates.cbegin(); it != candidates.cend(); ++it)
      {
        int const k = it.value().size();
        // When everything on the level shares the prefix, a folder would only add one more step to
        // open.
        if (k == folder.children.GetCount())
          continue;
        if (k < options.prefixThreshold)
        {
          // Something was already made in this round, so another round follows anyway and starts
          // again with the longest prefixes.
          if (changed)
            break;
          continue;
        }
        auto* group = new TPluginItem(&folder, it.key(), TPluginRef(), QIcon(), TPluginItem::EPrefixGroup);
        QList<TPluginItem*> moved;
        // Taken from the last position to the first, so that the earlier positions stay right;
        // prepending restores the original order.
        for (int j = k - 1; j >= 0; --j)
          moved.prepend(TakeChild(folder, it.value()[j]));
        for (TPluginItem* leaf : moved)
        {
          leaf->parent = group;
          leaf->prefixed = true;
          // Drops the prefix and one separator: "Warm: Tape" with the prefix "Warm" leaves "
          // Tape", and trimming removes the blank.
          leaf->name = leaf->name.mid(it.key().size() + 1).trimmed();
          group->children.Append(leaf);
        }
        folder.children.Append(group);
        changed = true;
        // The positions in the other candidates no longer fit the list, so they must not be used
        // after this.
        break;
      }
    }
  }
}

// Copies a tree into the menu, or into copyFolder when there is no menu. The result is the type of
// the last folder added on this level, which the next sibling gets as previousKind to decide on a
// separator; a plug-in returns the value it was given.
int AddPluginMenuItems(TPluginItem const& item, TMenu* menu, TPluginItem* copyFolder, int previousKind)
{
  if (item.type == TPluginItem::ERoot)
  {
    int previous = 0;
    for (int i = 0; i < item.children.GetCount(); ++i)
      previous = AddPluginMenuItems(*AsItem(item.children[i]), menu, copyFolder, previous);
    return previousKind;
  }
  if (!TPluginItem::IsGroup(item.type))
  {
    QIcon const icon = item.ref.GetKind() == 5 ? GetVst3PluginIcon() : QIcon();
    if (menu)
      AddPluginMenuAction(*menu, item.name, icon, item.ref.GetKey());
    else if (copyFolder)
      copyFolder->children.Append(
          new TPluginItem(copyFolder, item.name, item.ref, icon, TPluginItem::EPlugin));
    return previousKind;
  }
  bool const own = IsOwnFolder(item.type);
  // A line separates the user's own folders from the first folder after them, and another precedes
  // a run of special groups. Sorting keeps each kind together, so neither is repeated within a
  // run.
  if (menu && ((IsOwnFolder(previousKind) && !own) ||
               (item.type == TPluginItem::ESpecialGroup && previousKind != TPluginItem::ESpecialGroup)))
    menu->AddSeparator();
  QIcon icon = item.icon;
  if (icon.isNull() && item.name == QLatin1String("Tolvarine"))
    icon = Icon(QStringLiteral("tolvarine 16"));
  TMenu* subMenu = nullptr;
  TPluginItem* subFolder = nullptr;
  if (menu)
  {
    // The sub-menu must be a direct child of the menu and carry the mark set below, because
    // DeleteBuiltFolders looks for just that at the next build.
    subMenu = new TMenu(item.name, menu);
    subMenu->setIcon(icon);
    subMenu->setObjectName(TPluginItem::GroupKey(item.type));
    subMenu->setProperty(kBuiltFolder, true);
    QAction* action = menu->addMenu(subMenu);
    if (item.type == TPluginItem::ERecents)
    {
      action->setData(QByteArray("pm_recentPlugins"));
      // Refilled before each showing; shaded while it holds nothing.
      action->setEnabled(false);
    }
    else if (item.type == TPluginItem::EFavourites)
    {
      action->setData(QByteArray("pm_favourites"));
    }
    // The user's own folders stay whole while the menu is filtered.
    if (own)
      action->setProperty("_ambrel_noFilter", true);
  }
  else if (copyFolder)
  {
    // The target gets items of its own, since the source tree belongs to BuildPluginMenu and ends
    // with it. The flags for compressed, lifted and prefixed names are not carried over.
    subFolder = new TPluginItem(copyFolder, item.name, TPluginRef(), icon, item.type);
    copyFolder->children.Append(subFolder);
  }
  int previous = 0;
  for (int i = 0; i < item.children.GetCount(); ++i)
    previous = AddPluginMenuItems(*AsItem(item.children[i]), subMenu, subFolder, previous);
  return item.type;
}

// Takes the entries from the registry. Without an audio engine the list is empty, and the menu has
// its commands but no plug-ins.
void BuildPluginMenu(TPluginMenuTarget const& target, EPluginContext context,
                     TPluginMenuOptions const& options)
{
  BuildPluginMenu(target, context, options,
                  g_audioEngine ? g_audioEngine->RegisteredPlugins() : QList<TPluginInfo>());
}

void BuildPluginMenu(TPluginMenuTarget const& target, EPluginContext context,
                     TPluginMenuOptions const& options, QList<TPluginInfo> entries)
{
  // The registry keeps no order: by key, the menu is the same at every start.
  std::sort(entries.begin(), entries.end(),
            [](TPluginInfo const& a, TPluginInfo const& b) { return a.ref.GetKey() < b.ref.GetKey(); });
  TPluginItem root(nullptr, QString(), TPluginRef(), QIcon(), TPluginItem::ERoot);
  // Added without entries, which FillRecentMenu supplies later. It goes in here so that sorting
  // and the separator treat it like any other folder.
  if (options.useRecentMenu)
    root.children.Append(new TPluginItem(&root, Tr(kRecentsTitle), TPluginRef(), GetRecentPluginsIcon(),
                                         TPluginItem::ERecents));
  TPluginItem* favourites = nullptr;
  QSet<QByteArray> newKeys;
  bool const marksNew = target.menu && !TPluginItem::ClearNewPlugins();
  for (TPluginInfo const& info : entries)
  {
    if (!IsOfferedInContext(info, context, true))
      continue;
    PlacePlugin(root, info, options);
    // A favourite is listed twice, in its normal folder and here. The folder is made with the
    // first favourite, so no empty one appears.
    if (GetPluginUserSettings(info.ref.GetKey()).favourite)
    {
      if (!favourites)
      {
        favourites =
            new TPluginItem(&root, Tr(kFavouritesTitle), TPluginRef(), QIcon(), TPluginItem::EFavourites);
        root.children.Insert(favourites, options.useRecentMenu ? 1 : 0);
      }
      favourites->children.Append(
          new TPluginItem(favourites, info.ref.GetName(), info.ref, QIcon(), TPluginItem::EPlugin));
    }
    if (marksNew && info.isNew)
      newKeys.insert(info.ref.GetKey());
  }

  if (TMenu* menu = target.menu)
  {
    DeleteBuiltFolders(*menu);
    menu->clear();
    // Commands are kept out of the filter, so they remain while the user types. The data string is
    // the only link to the code that acts on the command.
    auto command = [menu](QString const& text, char const* icon, char const* data)
    {
      QAction* action =
          AddPluginMenuAction(*menu, text, icon ? Icon(QString::fromLatin1(icon)) : QIcon(), data);
      action->setProperty("_ambrel_noFilter", true);
      return action;
    };
    command(TrFrame("Remove Plug-in"), "delete 16", "RemovePlugin");
    if (context == EMasterSectionContext)
    {
      command(TrFrame("Shift All Plug-ins Down"), "arrow_act_down 16", "ShiftPluginsDown");
      // This string is repeated in UpdateMenuState and ExecuteChoice and must be spelled the same
      // in all three, or the entry is neither enabled nor carried out correctly.
      command(TrFrame("Shift All Plug-ins Up"), "arrow_act_up 16", "ShifPluginstUp");
    }
    if (context == EPostMasterContext)
      command(TrFrame("Internal Dithering"), nullptr, "InternalDither");
    menu->AddSeparator();
    // Depends on the order of the EPluginContext values: a context inserted between these two gets
    // the Active entry as well.
    if (context >= EMasterSectionContext && context <= EPlaybackProcessingContext)
    {
      command(TrFrame("Active"), nullptr, "PluginOnOff")->setCheckable(true);
      menu->AddSeparator();
    }
    menu->AddFilterField();
  }

  // The order matters. Compression flags the names that the prefix step must leave alone, and the
  // sort keys are built from the names that all three steps leave behind.
  if (options.compressHierarchy)
    CompressPluginMenuHierarchy(root, 0, options);
  if (options.mergeSingleSubMenus)
    MergeSingleSubMenus(root);
  if (options.prefixSubMenus)
    CreatePrefixSubMenus(root, options);
  TPluginItem::BuildSortKeys(root);
  SortPluginMenuTree(root);
  TPluginItem::ClearSortKeys(root);
  // A menu takes precedence when the target has both a menu and a tree.
  AddPluginMenuItems(root, target.menu, target.menu ? nullptr : target.tree, 0);
  if (target.menu && !newKeys.isEmpty())
    MarkNewPlugins(*target.menu, newKeys);
}

// Does nothing when the option is off or the menu has no such folder. BuildPluginMenu must have
// run first, as it creates the sub-menu looked up here.
void FillRecentMenu(TMenu& menu, EPluginContext context, TPluginMenuOptions const& options)
{
  if (!options.useRecentMenu)
    return;
  auto* recents =
      menu.findChild<TMenu*>(TPluginItem::GroupKey(TPluginItem::ERecents), Qt::FindDirectChildrenOnly);
  if (!recents)
    return;
  recents->clear();
  // Counts entries shown, not keys read. With a count of 3 and the history A, B, C, D where A is
  // no longer installed, the menu still gets B, C and D.
  int left = options.recentCount;
  for (QByteArray const& key :
       TMasterSection::RecentPlugins(options.recentPerContext ? context : EAnyContext))
  {
    if (left <= 0)
      break;
    TPluginInfo info;
    // Keys of plug-ins no longer installed stay in the history and are passed over.
    if (!g_audioEngine || !g_audioEngine->FindRegistered(key, &info) ||
        !IsOfferedInContext(info, context, false))
      continue;
    AddPluginMenuAction(*recents, info.ref.GetName(), info.ref.GetKind() == 5 ? GetVst3PluginIcon() : QIcon(),
                        key);
    --left;
  }
  recents->menuAction()->setEnabled(!recents->isEmpty());
}

// --- Preset menu ------------------------------------------------------------------------------------

namespace
{
// Menu item ids of the factory presets begin here; the user's begin at 0.
constexpr int kFactoryPresetIds = 100000;
// How many temporary presets a plug-in keeps.
constexpr int kTemporaryPresets = 4;
constexpr int kVst3Kind = 5;

QString PresetTr(char const* text)
{
  return QCoreApplication::translate("PluginPresetMenu", text);
}

QAction* AddPresetCommand(QMenu& menu, char const* icon, QString const& text, char const* name)
{
  QAction* const action = menu.addAction(Icon(QString::fromLatin1(icon)), text);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// The preset files below the folder, relative to it, sorted without regard to case; hidden files
// and folders (the temporary presets) are not listed.
QStringList PresetFilesBelow(TFileName const& folder, QString const& extension)
{
  QStringList files;
  QString const root = folder.qString();
  // Qt takes an empty path for the current folder, which must not be searched.
  if (root.isEmpty())
    return files;
  QDirIterator it(root, QStringList{QStringLiteral("*.") + extension}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    QString const relative = QDir(root).relativeFilePath(it.next());
    // The name is tested because a leading dot does not make a file hidden on Windows, where the
    // iterator would return it. ".Temporary/Temporary 1" with its extension fails the first test.
    if (!relative.startsWith(QLatin1Char('.')) && !relative.contains(QLatin1String("/.")))
      files << relative;
  }
  // The order is binding: a menu id is a position in this list, and the list is read again after
  // the choice.
  std::sort(files.begin(), files.end(),
            [](QString const& a, QString const& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return files;
}

// Adds the files as items with the ids from first on; their text is the file name without extension.
void AddPresetItems(QMenu& menu, QStringList const& files, int first)
{
  for (int i = 0; i < files.size(); ++i)
  {
    QString text = files.at(i);
    // The path below the folder stays in the text, so "Pads/Warm.abc" is shown as "Pads/Warm".
    // Four characters go: the suffix of three and its dot.
    text.chop(QFileInfo(text).suffix().size() + 1);
    QAction* const action = menu.addAction(text);
    action->setObjectName(QStringLiteral("ActPluginPreset%1").arg(first + i));
    action->setProperty("_ambrel_MenuItemId", first + i);
  }
}

// Slots count from 0 and file names from 1, so slot 0 is "Temporary 1". The leading dot of the
// folder keeps these files out of PresetFilesBelow.
TFileName TemporaryPresetFile(MasterSection::TPluginPreset const& preset, int slot)
{
  return TFileName(preset.GetRootFolder(),
                   QStringLiteral(".Temporary/Temporary %1.%2").arg(slot + 1).arg(preset.GetFileExtension()));
}

// The properties hold the slot from 0 while the texts count from 1. An entry to restore is enabled
// only if its file exists when the menu is built.
void AddTemporaryPresets(QMenu& menu, MasterSection::TPluginPreset const& preset)
{
  QMenu* const temporary = menu.addMenu(PresetTr("Temporary Presets"));
  temporary->setObjectName(QStringLiteral("TemporaryPresets"));
  for (int n = 0; n < kTemporaryPresets; ++n)
  {
    QAction* const store = temporary->addAction(PresetTr("Store as Temporary #%1").arg(n + 1));
    store->setObjectName(QStringLiteral("StoreTemp%1").arg(n));
    store->setProperty("_ambrel_StoreTemp", n);
  }
  temporary->addSeparator();
  for (int n = 0; n < kTemporaryPresets; ++n)
  {
    QAction* const restore = temporary->addAction(PresetTr("Temporary #%1").arg(n + 1));
    restore->setObjectName(QStringLiteral("RestoreTemp%1").arg(n));
    restore->setProperty("_ambrel_RestoreTemp", n);
    restore->setEnabled(TFile::Exist(TemporaryPresetFile(preset, n)));
  }
}

// Captures the plug-in into the preset and writes it to the file, which must lie below the folder.
bool SavePresetFile(MasterSection::TPluginPreset& preset, TFileName const& file, QString const& folder)
{
  // The path is tested before anything is captured or written. Each failure has shown its message
  // by the time false is returned, so callers simply stop.
  if (!IsPresetPathBelow(file.qString(), folder))
  {
    ExclamMessage(PresetTr("The preset cannot be saved outside of its folder."));
    return false;
  }
  if (!preset.PrepareForSave(nullptr) || !preset.Save(file))
  {
    ExclamMessage(PresetTr("Error: the preset could not be saved.") + QStringLiteral("\n\n\"") +
                  QDir::toNativeSeparators(file.qString()) + QLatin1Char('"'));
    return false;
  }
  return true;
}

// The name the user gives the preset; empty when he cancelled or gave none.
QString AskPresetName(QWidget* parent)
{
  bool ok = false;
  // Trimmed, so a name of blanks counts as none. The caller cannot tell that from a cancelled
  // dialog and saves nothing in both cases.
  QString const name = QInputDialog::getText(parent, PresetTr("Save Preset As"), PresetTr("Preset name:"),
                                             QLineEdit::Normal, QString(), &ok)
                           .trimmed();
  return ok ? name : QString();
}

// The loaded preset goes into the handle's block, then to the element and its editor.
bool ApplyLoadedPreset(MasterSection::TPluginPreset const& preset, TPlugin* plugin, TPluginUi* editor)
{
  // A plug-in without a parameter block, or a preset that does not fit, returns false before the
  // plug-in and its editor are told anything.
  TRefOpcodes* const r = plugin->params;
  TOpcodes* const block = r ? r->opcodes : nullptr;
  if (!block)
    return false;
  if (preset.IsVst3())
  {
    if (!ApplyVst3Preset(preset.GetRawBytes(), block))
      return false;
  }
  else
  {
    if (!preset.GetParameterSet())
      return false;
    ApplyParameters(const_cast<TConfig*>(preset.GetParameterSet()), block);
  }
  plugin->SetOpcodes(r, TOpcodes::ETargetValid);
  if (editor)
    editor->ApplyOpcodes(r);
  return true;
}

// A negative slot with a field puts the name into the field alone. Otherwise the editor stores it,
// and its window shows it too if there is one; without an editor nothing happens.
void ShowPresetName(QString const& name, TPluginUi* editor, TLineEdit* field, int slotIndex)
{
  if (slotIndex < 0 && field)
  {
    field->setText(name);
    return;
  }
  if (!editor)
    return;
  editor->StorePresetName(name);
  if (TPluginUiWindow* const window = editor->GetWindow())
    window->SetPresetNameText(name);
}
} // namespace

void ShowPluginPresetMenu(QWidget* parent, TPlugin* plugin, TPluginUi* editor, int slotIndex,
                          QRect const& globalRect, TLineEdit* presetNameField)
{
  // The observer need not be an editor; the cast then gives null, and the menu works on the
  // plug-in alone.
  if (plugin && !editor)
    editor = qobject_cast<TPluginUi*>(plugin->observer.data());
  if (editor)
  {
    // A copy, because the editor receives a pointer and may change the rectangle, while globalRect
    // is needed again to place the menu.
    QRect rect = globalRect;
    if (editor->ShowOwnPresetMenu(slotIndex, parent, &rect))
      return;
  }

  TMenu menu(QString(), parent);
  TCaptionStyle::Setup(&menu, TCaptionStyle::kHorizontal, PresetTr("Presets"), 7);
  QAction* const save = AddPresetCommand(menu, "save 16", PresetTr("Save Preset"), "SavePreset");
  QAction* const saveAs = AddPresetCommand(menu, "save_as 16", PresetTr("Save Preset As..."), "SavePresetAs");
  menu.addSeparator();
  QAction* const organize =
      AddPresetCommand(menu, "explore 16", PresetTr("Organize Presets..."), "OrganizePresets");

  // Declared outside the block because they are needed after the menu closes: the ids of the
  // chosen items are positions in the two file lists. Without a plug-in they stay empty and the
  // commands are disabled.
  std::unique_ptr<MasterSection::TPluginPreset> user;
  std::unique_ptr<MasterSection::TPluginPreset> factory;
  QString vendor;
  QStringList userFiles;
  QStringList factoryFiles;
  if (plugin)
  {
    TPluginInfo info;
    if (g_audioEngine && g_audioEngine->FindRegistered(plugin->ref, &info))
      vendor = info.vendor;
    int const kind = plugin->ref.GetKind();
    bool const vst3 = kind == kVst3Kind;
    QString const name = plugin->ref.GetName();
    user = std::make_unique<MasterSection::TPluginPreset>(
        name, GetPluginPresetFolder(name, vendor, false, kind, false).qString(), vst3);
    user->SetPlugin(plugin);
    TFileName const factoryFolder = GetPluginPresetFolder(name, vendor, true, kind, false);
    // Without this folder factory stays null, and no item with a factory id is added.
    if (!factoryFolder.IsEmpty() && QFileInfo(factoryFolder.qString()).isDir())
    {
      factory = std::make_unique<MasterSection::TPluginPreset>(name, factoryFolder.qString(), vst3);
      factory->SetPlugin(plugin);
    }
    menu.addSeparator();
    AddTemporaryPresets(menu, *user);
    menu.addSeparator();
    if (factory)
    {
      factoryFiles = PresetFilesBelow(factory->GetRootFolder(), factory->GetFileExtension());
      if (!factoryFiles.isEmpty())
      {
        QMenu* const factoryMenu =
            menu.addMenu(Icon(QStringLiteral("preset_factory 16")), PresetTr("Factory Presets"));
        factoryMenu->setObjectName(QStringLiteral("FactoryPresets"));
        AddPresetItems(*factoryMenu, factoryFiles, kFactoryPresetIds);
      }
    }
    userFiles = PresetFilesBelow(user->GetRootFolder(), user->GetFileExtension());
    AddPresetItems(menu, userFiles, 0);
  }
  // Save rewrites the current file, so it needs one that exists. Otherwise only Save As is
  // offered.
  save->setEnabled(plugin && !plugin->name.IsEmpty() && TFile::Exist(plugin->name));
  saveAs->setEnabled(plugin != nullptr);
  organize->setEnabled(plugin != nullptr);

  QPoint const at = presetNameField ? presetNameField->mapToGlobal(QPoint(0, presetNameField->height()))
                                    : QPoint(QCursor::pos().x(), globalRect.bottom());
  // The actions belong to the menu, and the event loop of the menu may delete them; the guarded
  // pointer then becomes null and nothing is done.
  QPointer<QAction> const chosen = menu.Exec(at, true, true);
  if (!chosen || !user)
    return;

  QString const root = user->GetRootFolder().qString();
  // Save dialogs of the plug-in start where the last save of its presets went.
  QString const pathKey = QStringLiteral("Preset-") + vendor + plugin->ref.GetName();
  QString startFolder = TFileSelector::GetRegisteredPath(pathKey, root);
  // A remembered folder outside the preset folder would make SavePresetFile refuse the file, so
  // the root replaces it.
  if (startFolder != root && !IsPresetPathBelow(startFolder, root))
    startFolder = root;

  bool loaded = false;
  QString shownName;
  MasterSection::TPluginPreset* source = user.get();
  if (chosen == organize)
  {
    // The folder may not exist before the first preset is saved, and Explorer needs something to
    // show.
    TFile::EnsurePath(user->GetRootFolder(), ENoException);
    RevealInExplorer(root);
    return;
  }
  if (chosen == save)
  {
    // The current file may be a factory preset's or lie elsewhere: only the user's own are rewritten.
    if (SavePresetFile(*user, plugin->name, root))
    {
      TFileSelector::RegisterPath(pathKey, QFileInfo(plugin->name.qString()).absolutePath());
      user->ReleaseOriginalPreset();
    }
    return;
  }
  if (chosen == saveAs)
  {
    QString const name = AskPresetName(parent);
    if (name.isEmpty())
      return;
    TFileName const file(TFileName(startFolder), name + QLatin1Char('.') + user->GetFileExtension());
    if (!SavePresetFile(*user, file, root))
      return;
    TFileSelector::RegisterPath(pathKey, QFileInfo(file.qString()).absolutePath());
    user->ReleaseOriginalPreset();
    if (TFile::Exist(file))
    {
      // From here on the new file is the current one: Save is enabled for it and writes to it.
      plugin->name = file;
      if (editor)
        ShowPresetName(file.GetTitleQ(BWithoutExtension), editor, presetNameField, slotIndex);
    }
    return;
  }
  // An action without the property gives an invalid variant. Validity has to be tested rather than
  // the number, since 0 is a real slot and a real id.
  QVariant const store = chosen->property("_ambrel_StoreTemp");
  QVariant const restore = chosen->property("_ambrel_RestoreTemp");
  QVariant const item = chosen->property("_ambrel_MenuItemId");
  if (store.isValid())
  {
    // The plug-in's current file name is left alone, so a later Save still goes to the preset in
    // use before.
    TFileName const file = TemporaryPresetFile(*user, store.toInt());
    if (SavePresetFile(*user, file, root))
      user->ReleaseOriginalPreset();
    return;
  }
  if (restore.isValid())
  {
    loaded = user->Load(TemporaryPresetFile(*user, restore.toInt()), false, EPresetLoadFromMenu, true);
    shownName = PresetTr("Temporary #%1").arg(restore.toInt() + 1);
  }
  else if (item.isValid() && item.toInt() < kFactoryPresetIds)
  {
    TFileName const file(user->GetRootFolder(), userFiles.value(item.toInt()));
    loaded = IsPresetPathBelow(file.qString(), root) && user->Load(file, true, EPresetLoadFromMenu, true);
    if (loaded)
    {
      shownName = file.GetTitleQ(BWithoutExtension);
      plugin->name = file;
    }
  }
  else if (item.isValid() && factory)
  {
    QString const factoryRoot = factory->GetRootFolder().qString();
    // The id 100002 is position 2 in the factory list. Unlike a user preset, a factory preset does
    // not become the plug-in's current file, so Save does not aim at it.
    TFileName const file(factory->GetRootFolder(), factoryFiles.value(item.toInt() - kFactoryPresetIds));
    loaded = IsPresetPathBelow(file.qString(), factoryRoot) &&
             factory->Load(file, true, EPresetLoadFromMenu | EPresetLoadFactory, true);
    shownName = file.GetTitleQ(BWithoutExtension);
    source = factory.get();
  }
  // The name is shown last, after loading and applying have both succeeded, so a failed preset
  // leaves the old name in place.
  if (!loaded)
    return;
  if (!ApplyLoadedPreset(*source, plugin, editor))
    return;
  ShowPresetName(shownName, editor, presetNameField, slotIndex);
}

namespace MasterSection
{
TPluginMenu::TPluginMenu(int k, QWidget* parent) : TMenu(1, parent), kind(k) {}

TPluginMenuBuilder::TPluginMenuBuilder()
{
  // The application object announces changes of the plug-in organisation.
  QCoreApplication* app = QCoreApplication::instance();
  // Asking first avoids a failed connection when the application object lacks the signal. Signal
  // and slot are matched by text at run time, so renaming either one compiles and silently ends
  // the updates.
  if (app && app->metaObject()->indexOfSignal("SignalUpdatedPluginOrganization()") >= 0)
    connect(app, SIGNAL(SignalUpdatedPluginOrganization()), this, SLOT(_UpdatedPluginOrganization()));
}

// A menu whose window is gone was deleted with it; its guarded pointer is null, and deleting null
// does nothing.
TPluginMenuBuilder::~TPluginMenuBuilder()
{
  for (auto& entry : m_menus)
    delete entry.second.data();
}

// The window becomes the parent only when the menu is created; later calls for the same kind
// return that menu whatever window they pass. If the window was destroyed, the guarded pointer is
// null and a new menu is made. The caller must not delete the result.
TPluginMenu* TPluginMenuBuilder::GetMenu(int kind, QWidget* window)
{
  QPointer<TPluginMenu>& menu = m_menus[kind];
  if (!menu)
  {
    menu = new TPluginMenu(kind, window);
    menu->setTitle(QCoreApplication::translate("MasterSection::TPluginMenu", "Effects"));
    menu->dirty = true;
  }
  if (menu->dirty)
  {
    // The kind is used directly as the plug-in context, so callers must pass values of
    // EPluginContext.
    BuildPluginMenu({menu, nullptr}, static_cast<EPluginContext>(kind), g_pluginMenuOptions);
    // A rebuild empties the menu, its caption included.
    TCaptionStyle::Setup(menu, TCaptionStyle::kVertical, menu->title(), 3);
    menu->dirty = false;
  }
  // Done on each call, because using a plug-in changes the history without marking the menu dirty.
  FillRecentMenu(*menu, static_cast<EPluginContext>(kind), g_pluginMenuOptions);
  return menu;
}

// Only sets the mark. Several announcements in a row cost a single rebuild at the next GetMenu,
// and a menu that is open is not changed under the user.
void TPluginMenuBuilder::_UpdatedPluginOrganization()
{
  for (auto& entry : m_menus)
  {
    if (entry.second)
      entry.second->dirty = true;
  }
}

// Slot -1 stands for no slot and leaves the entries as they are. Commands absent from the menu's
// context are skipped, and without a Master Section those present are disabled.
void TPluginMenuBuilder::UpdateMenuState(TMenu& menu, int slotIndex)
{
  if (slotIndex == -1)
    return;
  TMasterSection* section = g_masterSection;
  bool const used = section && section->GetSlotPlugin(slotIndex);
  if (QAction* remove = FindByData(menu, "RemovePlugin"))
    remove->setEnabled(used);
  if (QAction* onOff = FindByData(menu, "PluginOnOff"))
  {
    onOff->setEnabled(used);
    // used is false without a section, which keeps the call behind it from reaching a null
    // pointer.
    onOff->setChecked(used && section->IsSlotActive(slotIndex));
  }
  if (QAction* down = FindByData(menu, "ShiftPluginsDown"))
    down->setEnabled(section && section->CanShiftDown(slotIndex));
  if (QAction* up = FindByData(menu, "ShifPluginstUp"))
    up->setEnabled(section && section->CanShiftUp(slotIndex));
}

void TPluginMenuBuilder::ExecMenu(TMenu& menu, QPoint const& globalPos, int slotIndex)
{
  UpdateMenuState(menu, slotIndex);
  QPointer<QAction> chosen = menu.Exec(globalPos, true, true);
  // The data is copied out before the command runs, so a command that rebuilds the menu and
  // deletes the action does no harm here.
  if (chosen)
    ExecuteChoice(chosen->data().toByteArray(), slotIndex);
}

// Only shifting and switching are handled here. Any other data, whether a plug-in key or a command
// such as RemovePlugin, goes to the section as it is. Switching inverts the slot's own state and
// does not read the check mark.
void TPluginMenuBuilder::ExecuteChoice(QByteArray const& data, int slotIndex)
{
  TMasterSection* section = g_masterSection;
  if (slotIndex == -1 || data.isEmpty() || !section)
    return;
  if (data == "ShiftPluginsDown")
    section->ShiftPlugins(slotIndex, true);
  else if (data == "ShifPluginstUp")
    section->ShiftPlugins(slotIndex, false);
  else if (data == "PluginOnOff")
    section->SetSlotActive(slotIndex, !section->IsSlotActive(slotIndex));
  else
    section->ExecuteSlotCommand(slotIndex, data);
}

// Created on the first call and kept until ReleasePluginMenuBuilder. It owns widgets and its
// creation has no lock, so it belongs to the main thread.
TPluginMenuBuilder* GetPluginMenuBuilder()
{
  if (!BuilderInstance())
    BuilderInstance() = new TPluginMenuBuilder();
  return BuilderInstance();
}

// Must run while the application object still exists, since it deletes menus. The pointer is reset
// so that a later GetPluginMenuBuilder makes a new builder, and a second release does nothing.
void ReleasePluginMenuBuilder()
{
  delete BuilderInstance();
  BuilderInstance() = nullptr;
}
} // namespace MasterSection

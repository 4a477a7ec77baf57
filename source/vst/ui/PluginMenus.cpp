#include "source/vst/ui/PluginMenus.h"

#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TPluginPreset.h"

#include <QCoreApplication>
#include <QMenu>
#include <QRect>
#include <QRegExp>

// --- Organisation tree ------------------------------------------------------------------------------

TPluginItem::TPluginItem(TPluginItem* p, QString const& n, TPluginRef const& r, QIcon const& i, int t)
    : parent(p), type(t), name(n), icon(i), ref(r)
{
}

int TPluginItem::Compare(TObject const& other, long) const
{
  return sortKey.compare(static_cast<TPluginItem const&>(other).sortKey, Qt::CaseInsensitive);
}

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

void TPluginItem::ClearSortKeys(TPluginItem& node)
{
  node.sortKey = QString();
  for (int i = 0; i < node.children.GetCount(); ++i)
    ClearSortKeys(*static_cast<TPluginItem*>(node.children[i]));
}

void TPluginItem::SortChildren(TPluginItem& node)
{
  node.children.Sort();
  for (int i = 0; i < node.children.GetCount(); ++i)
    SortChildren(*static_cast<TPluginItem*>(node.children[i]));
}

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

void TPluginItem::SetClearNewPlugins(bool on)
{
  g_clearNewPlugins = on;
}

bool TPluginItem::ClearNewPlugins()
{
  return g_clearNewPlugins;
}

int TPluginItem::IndexInParent(TPluginItem const& node)
{
  if (!node.parent)
    return -1;
  for (int i = 0; i < node.parent->children.GetCount(); ++i)
  {
    if (node.parent->children[i] == &node)
      return i;
  }
  return -1;
}

// --- Menus ------------------------------------------------------------------------------------------

namespace
{
char const* const kRecentsTitle = QT_TRANSLATE_NOOP("MasterSection::TPluginMenu", "Recently Used");

// What a slot can take: a built-in of kind 1 with an element factory (the resampler belongs to its own
// slot), and a VST3 (5) or VST2 (7) plug-in the scan registered with the VST element's factory.
bool IsInsertable(TPluginInfo const& info)
{
  int const kind = info.ref.GetKind();
  if (kind == 5 || kind == 7)
    return info.createModuleElement && !info.modulePath.isEmpty();
  return kind == 1 && info.createElement && info.modulePath.isEmpty() &&
         info.ref.GetName() != QLatin1String("Resampler");
}

QString Tr(char const* text)
{
  return QCoreApplication::translate("MasterSection::TPluginMenu", text);
}

QAction* AddCommand(TMenu& menu, QString const& text, char const* data)
{
  QAction* action = menu.AddAction(text);
  action->setData(QByteArray(data));
  action->setProperty("_ambrel_noFilter", true);
  return action;
}

void AddItems(TMenu& menu, TPluginItem const& node)
{
  for (int i = 0; i < node.children.GetCount(); ++i)
  {
    auto const& child = *static_cast<TPluginItem const*>(node.children[i]);
    if (TPluginItem::IsGroup(child.type))
    {
      auto* sub = new TMenu(child.name, &menu);
      sub->setObjectName(TPluginItem::GroupKey(child.type));
      AddItems(*sub, child);
      QAction* action = menu.addMenu(sub);
      // The recently used entries are refilled before each showing; the others stay as built.
      if (child.type == TPluginItem::ERecents)
        action->setEnabled(false);
      continue;
    }
    QAction* action = menu.AddAction(child.name);
    action->setIcon(child.icon);
    action->setData(child.ref.GetKey());
  }
}

QAction* FindByData(TMenu& menu, char const* data)
{
  for (QAction* action : menu.actions())
  {
    if (!action->menu() && action->data().toByteArray() == data)
      return action;
  }
  return nullptr;
}

MasterSection::TPluginMenuBuilder*& BuilderInstance()
{
  static MasterSection::TPluginMenuBuilder* builder = nullptr;
  return builder;
}
} // namespace

void BuildPluginMenu(TMenu& menu, int)
{
  menu.clear();
  TPluginItem root(nullptr, QString(), TPluginRef(), QIcon(), TPluginItem::ERoot);
  root.children.Append(
      new TPluginItem(&root, Tr(kRecentsTitle), TPluginRef(), QIcon(), TPluginItem::ERecents));
  if (g_audioEngine)
  {
    for (TPluginInfo const& info : g_audioEngine->RegisteredPlugins())
    {
      if (IsInsertable(info))
        root.children.Append(
            new TPluginItem(&root, info.ref.GetName(), info.ref, QIcon(), TPluginItem::EPlugin));
    }
  }
  TPluginItem::BuildSortKeys(root);
  TPluginItem::SortChildren(root);
  TPluginItem::ClearSortKeys(root);

  menu.AddFilterField();
  AddItems(menu, root);
  menu.AddSeparator();
  AddCommand(menu, Tr("Remove Plug-in"), "RemovePlugin");
  AddCommand(menu, Tr("Move Plug-in Down"), "ShiftPluginsDown");
  AddCommand(menu, Tr("Move Plug-in Up"), "ShifPluginstUp");
  AddCommand(menu, Tr("Plug-in On"), "PluginOnOff")->setCheckable(true);
}

void FillRecentMenu(TMenu& menu, int)
{
  auto* recents =
      menu.findChild<TMenu*>(TPluginItem::GroupKey(TPluginItem::ERecents), Qt::FindDirectChildrenOnly);
  if (!recents)
    return;
  recents->clear();
  // The Master Section's slots keep their history in context 1.
  for (QByteArray const& key : TMasterSection::RecentPlugins(1))
  {
    TPluginInfo info;
    if (!g_audioEngine || !g_audioEngine->FindRegistered(key, &info) || !IsInsertable(info))
      continue;
    recents->AddAction(info.ref.GetName())->setData(key);
  }
  recents->menuAction()->setEnabled(!recents->isEmpty());
}

// --- Preset menu ------------------------------------------------------------------------------------

void ShowPluginPresetMenu(QWidget* parent, TPlugin* plugin, TPluginUi* editor, int, QRect const& globalRect)
{
  if (!plugin)
    return;
  bool const vst3 = plugin->ref.GetKind() == 5;
  MasterSection::TPluginPreset preset(
      plugin->ref.GetName(),
      QStringLiteral("Presets/Plug-ins/") + PluginPresetFolderName(plugin->ref.GetName(), vst3), vst3);
  if (vst3)
    preset.SetFileExtension(QStringLiteral("vstpreset"));
  preset.SetPlugin(plugin);
  // "Save As..." saves what the plug-in holds when the menu opens.
  preset.CaptureFromPlugin();
  TPresetBox box(parent);
  box.hide();
  box.InitEx(&preset);
  QObject::connect(&box, &TPresetBox::SignalLoadedPreset, &box,
                   [&preset, plugin, editor]
                   {
                     TRefOpcodes* const r = plugin->params;
                     TOpcodes* const block = r ? r->opcodes : nullptr;
                     if (!block)
                       return;
                     if (preset.IsVst3())
                     {
                       if (!ApplyVst3Preset(preset.GetRawBytes(), block))
                         return;
                     }
                     else
                     {
                       ApplyParameters(const_cast<TConfig*>(preset.GetParameterSet()), block);
                     }
                     plugin->SetOpcodes(r, TOpcodes::ETargetAll);
                     if (editor)
                       editor->OnParametersChanged(r);
                   });
  box.FillMenuNow();
  if (QMenu* menu = box.GetMenu())
    menu->exec(globalRect.bottomLeft());
}

namespace MasterSection
{
TPluginMenu::TPluginMenu(int k, QWidget* parent) : TMenu(1, parent), kind(k) {}

TPluginMenuBuilder::TPluginMenuBuilder()
{
  // The application object announces changes of the plug-in organisation.
  QCoreApplication* app = QCoreApplication::instance();
  if (app && app->metaObject()->indexOfSignal("SignalUpdatedPluginOrganization()") >= 0)
    connect(app, SIGNAL(SignalUpdatedPluginOrganization()), this, SLOT(_UpdatedPluginOrganization()));
}

TPluginMenuBuilder::~TPluginMenuBuilder()
{
  for (auto& entry : m_menus)
    delete entry.second.data();
}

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
    BuildPluginMenu(*menu, kind);
    // A rebuild empties the menu, its caption included.
    TCaptionStyle::Setup(menu, TCaptionStyle::kVertical, menu->title(), 3);
    menu->dirty = false;
    ++m_builds;
  }
  FillRecentMenu(*menu, kind);
  return menu;
}

void TPluginMenuBuilder::_UpdatedPluginOrganization()
{
  for (auto& entry : m_menus)
  {
    if (entry.second)
      entry.second->dirty = true;
  }
}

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
  if (chosen)
    ExecuteChoice(chosen->data().toByteArray(), slotIndex);
}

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

TPluginMenuBuilder* GetPluginMenuBuilder()
{
  if (!BuilderInstance())
    BuilderInstance() = new TPluginMenuBuilder();
  return BuilderInstance();
}

void ReleasePluginMenuBuilder()
{
  delete BuilderInstance();
  BuilderInstance() = nullptr;
}
} // namespace MasterSection

#include "source/vst/ui/PluginMenus.h"

#include "core/files/TFile.h"
#include "platform/ambrel/MessageBoxes.h"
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
#include <QInputDialog>
#include <QMenu>
#include <QRect>
#include <QRegExp>

#include <algorithm>
#include <memory>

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

// The built-ins a slot can take: kind 1 with an element factory; the resampler belongs to its own
// slot.
bool IsInsertable(TPluginInfo const& info)
{
  return info.ref.GetKind() == 1 && info.createElement && info.modulePath.isEmpty() &&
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
  if (root.isEmpty())
    return files;
  QDirIterator it(root, QStringList{QStringLiteral("*.") + extension}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    QString const relative = QDir(root).relativeFilePath(it.next());
    if (!relative.startsWith(QLatin1Char('.')) && !relative.contains(QLatin1String("/.")))
      files << relative;
  }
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
    text.chop(QFileInfo(text).suffix().size() + 1);
    QAction* const action = menu.addAction(text);
    action->setObjectName(QStringLiteral("ActPluginPreset%1").arg(first + i));
    action->setProperty("_ambrel_MenuItemId", first + i);
  }
}

TFileName TemporaryPresetFile(MasterSection::TPluginPreset const& preset, int slot)
{
  return TFileName(preset.GetRootFolder(),
                   QStringLiteral(".Temporary/Temporary %1.%2").arg(slot + 1).arg(preset.GetFileExtension()));
}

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
  QString const name = QInputDialog::getText(parent, PresetTr("Save Preset As"), PresetTr("Preset name:"),
                                             QLineEdit::Normal, QString(), &ok)
                           .trimmed();
  return ok ? name : QString();
}

// The loaded preset goes into the handle's block, then to the element and its editor.
bool ApplyLoadedPreset(MasterSection::TPluginPreset const& preset, TPlugin* plugin, TPluginUi* editor)
{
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
  if (plugin && !editor)
    editor = qobject_cast<TPluginUi*>(plugin->observer.data());
  if (editor)
  {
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
  save->setEnabled(plugin && !plugin->name.IsEmpty() && TFile::Exist(plugin->name));
  saveAs->setEnabled(plugin != nullptr);
  organize->setEnabled(plugin != nullptr);

  QPoint const at = presetNameField ? presetNameField->mapToGlobal(QPoint(0, presetNameField->height()))
                                    : QPoint(QCursor::pos().x(), globalRect.bottom());
  QPointer<QAction> const chosen = menu.Exec(at, true, true);
  if (!chosen || !user)
    return;

  QString const root = user->GetRootFolder().qString();
  // Save dialogs of the plug-in start where the last save of its presets went.
  QString const pathKey = QStringLiteral("Preset-") + vendor + plugin->ref.GetName();
  QString startFolder = TFileSelector::GetRegisteredPath(pathKey, root);
  if (startFolder != root && !IsPresetPathBelow(startFolder, root))
    startFolder = root;

  bool loaded = false;
  QString shownName;
  MasterSection::TPluginPreset* source = user.get();
  if (chosen == organize)
  {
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
      plugin->name = file;
      if (editor)
        ShowPresetName(file.GetTitleQ(BWithoutExtension), editor, presetNameField, slotIndex);
    }
    return;
  }
  QVariant const store = chosen->property("_ambrel_StoreTemp");
  QVariant const restore = chosen->property("_ambrel_RestoreTemp");
  QVariant const item = chosen->property("_ambrel_MenuItemId");
  if (store.isValid())
  {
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
    TFileName const file(factory->GetRootFolder(), factoryFiles.value(item.toInt() - kFactoryPresetIds));
    loaded = IsPresetPathBelow(file.qString(), factoryRoot) &&
             factory->Load(file, true, EPresetLoadFromMenu | EPresetLoadFactory, true);
    shownName = file.GetTitleQ(BWithoutExtension);
    source = factory.get();
  }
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

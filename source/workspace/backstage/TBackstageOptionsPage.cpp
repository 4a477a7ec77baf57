/*
 * Fills the Preferences page with a navigator column and, beside it, a scroll area that holds the
 * editor of the chosen area. Opening a folder passes its key to OnFolderOpened, which picks a
 * _LetUserEdit slot; the embedded editors then go through SwitchEditor with a creation function
 * for that area. ActivateSubPage and ShowGlobalSubPage trigger the same folder actions through
 * m_subPageActions, so they need no path of their own. RemoveEditor commits an editor before
 * deleting it, and ShowEditor puts the next one in the layout. Hiding the page removes its editor,
 * and showing it triggers the active folder again to build a new one.
 */
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "source/variables/ui/VariablesAndSnippets.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionInformer.h"
#include "platform/ambrel/TActionModelItem.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TCustomizeShortcutDialog.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TView.h"
#include "source/PlugIns/ui/TPluginSettingsDialog.h"
#include "source/devices/ui/TAudioSettingsDialog.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"
#include "source/remote/ui/TRemoteControlDevicesDialog.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/RecordActions.h"
#include "source/workspace/PureShortcuts.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_Options", text);
}

// Gives a null icon when no factory is found for the kind, so the folder is still added, only
// without a picture.
QIcon FactoryIcon(char const* kind)
{
  TDocFactory* const factory = TDocManager::FindFactory(QByteArray(kind));
  return factory ? factory->GetIcon() : QIcon();
}

TDialogAdapter* CreateWaveEditor(QWidget* parent)
{
  return CreateWavePreferencesPage(parent, -1);
}

TDialogAdapter* CreateFoldersEditor(QWidget* parent)
{
  return CreateFolderPreferencesDialog(parent, QByteArray(), true, true, true);
}

TDialogAdapter* CreatePluginSettingsEditor(QWidget* parent)
{
  return new TDialogAdapter(parent, new TPluginSettingsDialog(parent, EEmbeddedDialog));
}

// The category an action is listed under: its registry's own title, else its group's or its
// context's name (the group first for the command groups of the ribbon), else "Other Commands".
QString CategoryName(TActionRegistry const& registry, TAction const& action, TActionInformer const& informer)
{
  // A registry with this flag set puts all its commands under its title; that title is returned as
  // it is, without the fallback for empty names below.
  if (registry.GetFlags() & 2)
    return registry.GetTitle();
  TActionSeed const& seed = action.GetSeed();
  int const kind = action.GetGroup();
  QString name;
  if (kind == 19 || kind == 1001)
  {
    name = informer.GetActionLogicalGroupUiName(kind, seed.reserved);
    if (name.isEmpty())
      name = informer.GetActionContextUiName(action.GetContext(), nullptr);
  }
  else
  {
    name = informer.GetActionContextUiName(action.GetContext(), nullptr);
    if (name.isEmpty())
      name = informer.GetActionLogicalGroupUiName(kind, seed.reserved);
  }
  return name.isEmpty() ? QCoreApplication::translate("UI", "Other Commands") : name;
}

// The tree of every registry's assignable commands by category, both sorted, in the shortcut editor.
TDialogAdapter* CreateShortcutsEditor(QWidget* parent)
{
  auto* const root = new TActionModelItem(QByteArray(), nullptr, 0, false, nullptr);
  // The tree items keep raw pointers to these registries, so the registries must outlive this
  // function: the vector is moved into the dialog at the end. Moving the vector leaves the
  // registry objects at the same addresses.
  std::vector<std::unique_ptr<TActionRegistry>> extraRegistries;
  extraRegistries.push_back(CreateRecordWindowRegistry(true));
  extraRegistries.push_back(CreatePureShortcutsRegistry());
  for (std::unique_ptr<TActionRegistry> const& registry : extraRegistries)
    RegisterActionRegistry(registry.get());

  TActionInformer const& informer = GetActionInformer();
  QHash<QString, TActionModelItem*> categories;
  // Panes of one kind (one per document) share their registry's name and actions: listed once.
  QSet<QString> listed;
  // Runs after the two extra registries are registered, so that their commands are found here too.
  // A registry without a name is never taken for a duplicate: two documents' panes that share a
  // name are listed once, two unnamed registries both.
  for (TActionRegistry* const registry : AllActionRegistries())
  {
    if (!registry->GetName().isEmpty())
    {
      if (listed.contains(registry->GetName()))
        continue;
      listed.insert(registry->GetName());
    }
    for (QByteArray const& name : registry->GetActionNames())
    {
      QAction* const action = registry->GetAction(name);
      if (!IsAssignableAction(action))
        continue;
      // The cast makes no run-time check; it takes every action that passed the filter above to be
      // a TAction.
      auto const& seeded = static_cast<TAction const&>(*action);
      QString const categoryName = CategoryName(*registry, seeded, informer);
      // Looking up a new name inserts a null pointer, and the reference lets the block below fill
      // that entry in place. It holds only until the next insertion into the hash, so nothing may
      // be inserted while it is in use. A category thus appears with its first assignable command,
      // and registries that yield the same name share one item, with the icon and registry of the
      // first.
      TActionModelItem*& category = categories[categoryName];
      if (!category)
      {
        QIcon icon;
        if (registry->GetFlags() & 2)
          icon = registry->GetIcon();
        else
          informer.GetActionContextUiName(seeded.GetContext(), &icon);
        category = new TActionModelItem(QByteArray(), root, 0, false, registry);
        category->SetText(categoryName);
        category->SetIcon(icon);
        root->AddChild(category);
      }
      category->AddChild(new TActionModelItem(name, category, 1, true, registry));
    }
  }
  // The tree has two levels: the commands are sorted within each category here, then the
  // categories themselves below.
  for (int i = 0; i < root->GetChildCount(); ++i)
    root->GetChild(i)->SortChildren();
  root->SortChildren();
  return CreateCustomizeShortcutDialog(parent, Tr("Shortcuts"), root, std::move(extraRegistries), 28,
                                       EShortcutContextLive);
}
} // namespace

void Ui::Backstage_Options::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_Options"));
  page->resize(785, 625);
  page->setMinimumSize(637, 445);
  auto* const grid = new QGridLayout(page);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSizeConstraint(QLayout::SetMinimumSize);
  grid->setContentsMargins(0, 0, 0, 0);
  // Also sets m_menuPlaceHolder, the widget SetupNavigator later builds the menu in.
  m_menuParentWidget = TBackstagePage::CreateMenuColumn(page, &m_menuPlaceHolder);
  grid->addWidget(m_menuParentWidget, 0, 0);
  // An editor wider or higher than the room beside the navigator scrolls, so that none of it is cut
  // off on a small screen.
  auto* const scroll = new QScrollArea(page);
  scroll->setObjectName(QStringLiteral("m_containerScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the container grow with the viewport; otherwise it would keep its own size and leave the
  // rest of the area unused.
  scroll->setWidgetResizable(true);
  // Created without a parent because setWidget below hands it to the scroll area, which then owns
  // it.
  m_container = new QFrame;
  m_container->setObjectName(QStringLiteral("m_container"));
  m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  scroll->setWidget(m_container);
  m_containerScroll = scroll;
  grid->addWidget(scroll, 0, 1);
  // Spare width goes to the editor's column; the navigator's column has no stretch and takes none
  // of it.
  grid->setColumnStretch(1, 1);
}

// setupUi must run first: the editor layout needs m_container, and the navigator needs the menu
// placeholder. No editor is made here; the first showEvent opens one.
TBackstageOptionsPage::TBackstageOptionsPage(TBackstageView* view) : TBackstagePage(view, true)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Preferences"));
  SetPageIcon(Icon(QStringLiteral("settings 16")));
  m_editorLayout = new QGridLayout(m_container);
  m_editorLayout->setSpacing(0);
  m_editorLayout->setContentsMargins(0, 0, 0, 0);
  SetupNavigator();
  ConnectPlayback();
}

TBackstageOptionsPage::~TBackstageOptionsPage() = default;

void TBackstageOptionsPage::ConnectPlayback()
{
  // The engine may come after the page; each showing connects it once.
  if (!g_playbackEngine || m_playbackEngine == g_playbackEngine)
    return;
  // A QPointer, so it turns null when the engine is destroyed. An engine created later is then
  // connected even if it gets the same address.
  m_playbackEngine = g_playbackEngine;
  // The queued call runs from the event loop and not inside the engine's signal, as it may delete
  // the open editor. With the page as context, the connection ends when the page is destroyed.
  connect(
      g_playbackEngine, &TPlaybackEngine::SignalPlayStopChange, this, [this](bool) { OnPlayStopChange(); },
      Qt::QueuedConnection);
}

void TBackstageOptionsPage::SetupNavigator()
{
  SetupPageMenu(m_menuPlaceHolder, 202);
  TNavigatorMenu* const navigator = GetNavigator();
  // The navigator runs a folder's function only the first time; the editor is switched on every opening.
  connect(navigator, &TNavigatorMenu::SignalFolderOpened, this,
          [this](QByteArray const& key) { OnFolderOpened(key); });
  QAction* const global = navigator->AddStableFolder("Global", Icon(QStringLiteral("Varnelo 16")),
                                                     Tr("Global"), TGroupSpec(45, 0), nullptr);
  // The number is the sub-page id that ActivateSubPage receives; ShowGlobalSubPage looks up the
  // same 11.
  m_subPageActions.insert(11, global);
  if (QToolButton* const button = navigator->ButtonOf(global))
    button->setProperty("_ambrel_NoColorChanges", true);
  // One row per area, in menu order. The key must match a comparison in OnFolderOpened exactly, or
  // opening the folder does nothing. QT_TRANSLATE_NOOP only marks the text for translation; Tr
  // looks it up when the folder is added.
  struct TArea
  {
    int id;
    char const* key;
    char const* icon;
    char const* text;
  } const areas[] = {
      {12, "VSTAudioConnections", "speaker 16",
       QT_TRANSLATE_NOOP("Backstage_Options", "VST Audio Connections")},
      {13, "Shortcuts", "shortcut 16", QT_TRANSLATE_NOOP("Backstage_Options", "Shortcuts")},
      {14, "PlugIns", "plugin 16", QT_TRANSLATE_NOOP("Backstage_Options", "Plug-ins")},
      {15, "Remote", "remote_device 16", QT_TRANSLATE_NOOP("Backstage_Options", "Remote Devices")},
      {16, "Folders", "folder 16", QT_TRANSLATE_NOOP("Backstage_Options", "Folders")},
      // The workspace's "Variables and Snippets" opens this one.
      {17, "Variables", "variables 16", QT_TRANSLATE_NOOP("Backstage_Options", "Variables and Snippets")},
  };
  // Ties id, folder and key together. For the row with 13, ActivateSubPage(13) triggers the stored
  // action, the navigator reports the key "Shortcuts", and OnFolderOpened calls
  // _LetUserEditShorcuts.
  for (TArea const& area : areas)
    m_subPageActions.insert(area.id,
                            navigator->AddStableFolder(area.key, Icon(QString::fromLatin1(area.icon)),
                                                       Tr(area.text), TGroupSpec(45, 0), nullptr));
  navigator->AddSeparator();
  m_subPageActions.insert(19, navigator->AddStableFolder("Wave", FactoryIcon("Wave"), Tr("Audio Files"),
                                                         TGroupSpec(45, 0), nullptr));
  m_subPageActions.insert(20, navigator->AddStableFolder("AudioMontage", FactoryIcon("AudioMontage"),
                                                         Tr("Audio Montages"), TGroupSpec(45, 0), nullptr));
  navigator->UpdateMenuWidth(true);
}

// Compares whole keys, case included. A key that matches none of them leaves the present editor in
// place.
void TBackstageOptionsPage::OnFolderOpened(QByteArray const& key)
{
  if (key == "Global")
    _LetUserEditGeneralPreferences();
  else if (key == "Wave")
    _LetUserEditWavePreferences();
  else if (key == "AudioMontage")
    _LetUserEditMontageSettings();
  else if (key == "VSTAudioConnections")
    _LetUserEditVstAudioConnections();
  else if (key == "Shortcuts")
    _LetUserEditShorcuts();
  else if (key == "PlugIns")
    _LetUserEditPlugins();
  else if (key == "Remote")
    _LetUserEditRemoteDevices();
  else if (key == "Folders")
    _LetUserEditFolders();
  else if (key == "Variables")
    _LetUserEditVariables();
}

void TBackstageOptionsPage::_LetUserEditVstAudioConnections()
{
  // Checked before the switch, so that a refusal never builds the audio editor. Global is opened
  // instead, which replaces whatever editor was embedded.
  if (!CanEditAudioConnections())
  {
    ShowGlobalSubPage();
    return;
  }
  SwitchEditor(&CreateAudioSettingsDialogAdapter);
  // Remembered so that OnPlayStopChange can tell whether this editor is the one showing. It is a
  // QPointer and clears itself when the dialog is destroyed, so no other slot has to reset it.
  m_audioConnectionsWidget = m_editor ? m_editor->GetDialog() : nullptr;
}

void TBackstageOptionsPage::_LetUserEditShorcuts()
{
  SwitchEditor(&CreateShortcutsEditor);
}

void TBackstageOptionsPage::_LetUserEditPlugins()
{
  SwitchEditor(&CreatePluginSettingsEditor);
}

void TBackstageOptionsPage::_LetUserEditRemoteDevices()
{
  SwitchEditor(&CreateRemoteControlDevicesDialog);
}

void TBackstageOptionsPage::_LetUserEditFolders()
{
  SwitchEditor(&CreateFoldersEditor);
}

void TBackstageOptionsPage::_LetUserEditVariables()
{
  SwitchEditor(&CreateVariablesAndSnippetsPage);
}

void TBackstageOptionsPage::ShowGlobalSubPage()
{
  if (QAction* const global = m_subPageActions.value(11))
    global->trigger();
}

// Does nothing unless the audio connections dialog exists and is visible. Leaving goes through the
// Global folder, so RemoveEditor commits the edits first.
void TBackstageOptionsPage::OnPlayStopChange()
{
  if (m_audioConnectionsWidget && m_audioConnectionsWidget->isVisible())
    ShowGlobalSubPage();
}

// Other areas ignore the active document. While the page is hidden there is no editor, and the
// call has no effect.
void TBackstageOptionsPage::ConfigureForDocument(TDocument* document)
{
  if (m_editor && GetNavigator()->GetActiveFolder() == "AudioMontage")
    m_editor->SetActiveDoc(document);
}

void TBackstageOptionsPage::_LetUserEditGeneralPreferences()
{
  SwitchEditor(&CreateGeneralPreferencesEditor);
}

void TBackstageOptionsPage::_LetUserEditWavePreferences()
{
  if (QApplication::keyboardModifiers() & Qt::ControlModifier)
  {
    // Commits and deletes the embedded editor first, so the dialog opens on the values just
    // edited. The page's hideEvent calls RemoveEditor again, which then finds nothing to remove.
    RemoveEditor();
    TMainWorkspace* const workspace = GetMainWorkspace();
    if (workspace)
      workspace->HideBackstageView(1);
    // Handles the events left by hiding the backstage before the dialog takes over. User input is
    // held back, so that no click or key press is acted on in between.
    ProcessApplicationEvents("void TBackstageOptionsPage::_LetUserEditWavePreferences()", 5,
                             QEventLoop::ExcludeUserInputEvents);
    ShowWavePreferencesDialog(workspace, -1);
    return;
  }
  SwitchEditor(&CreateWaveEditor);
}

void TBackstageOptionsPage::_LetUserEditMontageSettings()
{
  SwitchEditor(&CreateMontageColorPage);
  // A fresh editor starts from the document in focus; ConfigureForDocument follows it from then on.
  if (m_editor)
    m_editor->SetActiveDoc(GetActiveDocument());
}

// The old editor is committed and deleted before create runs, so the new one is built after the
// previous edits are stored. The inner block ends the anti-flicker guard before the buttons are
// corrected.
void TBackstageOptionsPage::SwitchEditor(TDialogAdapter* (*create)(QWidget* parent))
{
  {
    TScopedAntiFlicker const antiFlicker(GetBackstageView(), 1, 100);
    RemoveEditor();
    ShowEditor(create(m_container));
  }
  // The navigator's buttons moved under a still mouse: none keeps a hover look it no longer has.
  for (QAction* const action : GetNavigator()->actions())
    if (auto* const widgetAction = qobject_cast<QWidgetAction*>(action))
      FixButtonNotUnderMouse(qobject_cast<QToolButton*>(widgetAction->defaultWidget()));
}

void TBackstageOptionsPage::RemoveEditor()
{
  // Leaving an area keeps what was edited there: the embedded editors have no buttons of their own.
  if (m_editor)
    m_editor->Commit();
  // takeAt removes the item from the layout but deletes neither the item nor its widget, so both
  // are deleted here, the widget first because it is reached through the item.
  if (QLayoutItem* const item = m_editorLayout->takeAt(0))
  {
    delete item->widget();
    delete item;
  }
  // When the widget deleted above was the editor, this QPointer is already null and the delete
  // does nothing. It matters for an editor that was not in the layout.
  delete m_editor.data();
  if (GetBackstageView())
    GetBackstageView()->update();
}

// A null editor is accepted: the area stays empty and GetEditor returns null.
void TBackstageOptionsPage::ShowEditor(TDialogAdapter* editor)
{
  m_editor = editor;
  if (editor)
  {
    m_editorLayout->addWidget(editor, 0, 0);
    // A layout shows a new child only after pending events; the user sees the editor at once.
    editor->setVisible(m_container->isVisible());
    // Each editor opens at its left and top edges, whatever the one before was scrolled to; once its
    // layout and its focus have settled as well, which scroll a wide editor to its focused control.
    ScrollEditorHome();
    // Runs on the next pass of the event loop. With the page as context, the call is dropped if
    // the page is destroyed before then.
    QTimer::singleShot(0, this, [this] { ScrollEditorHome(); });
  }
  if (GetBackstageView())
    GetBackstageView()->update();
}

void TBackstageOptionsPage::ScrollEditorHome()
{
  for (QScrollBar* const bar :
       {m_containerScroll->horizontalScrollBar(), m_containerScroll->verticalScrollBar()})
    bar->setValue(bar->minimum());
}

void TBackstageOptionsPage::ActivateSubPage(int subPage, int)
{
  // value() returns null for an id that is not in the map, such as 18, so nothing is triggered.
  if (QAction* const action = m_subPageActions.value(subPage))
    action->trigger();
}

// hideEvent deleted the editor, so each showing has to build one again. The folder that was active
// is triggered, or Global when none has been opened yet.
void TBackstageOptionsPage::showEvent(QShowEvent* event)
{
  ConnectPlayback();
  TNavigatorMenu* const navigator = GetNavigator();
  QByteArray folder = navigator->GetActiveFolder();
  if (folder.isEmpty())
    folder = "Global";
  navigator->TriggerFolderAction(folder, false);
  TBackstagePage::showEvent(event);
}

void TBackstageOptionsPage::hideEvent(QHideEvent* event)
{
  // Hiding the page counts as leaving the area: the edits are committed here and the editor is
  // deleted.
  RemoveEditor();
  TBackstagePage::hideEvent(event);
}

// The Preferences page of the backstage: kind 8 opens it on an area, one embedded editor at a time,
// leaving an area or the page keeps its edits and deletes the editor, coming back makes a new one;
// every area is reached, and the audio connections refuse while recording runs.
#include "BackstageFixture.h"

#include "core/files/TAutoSetting.h"
#include "core/text/QStringUtilities.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/NumericShortcuts.h"
#include "platform/ambrel/QtColorTriangle.h"
#include "platform/ambrel/TActionModelItem.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TCustomizeShortcutDialog.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/UserShortcuts.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/PlugIns/ui/TPluginSettingsDialog.h"
#include "source/devices/StreamingServices.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"
#include "source/remote/ui/TRemoteControlDevicesDialog.h"
#include "source/variables/TTextVariableSet.h"
#include "source/variables/ui/TVariablesAndSnippetsDialog.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/WorkspaceShortcuts.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"

#include "support/StartUpSettingsFolder.h"
#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using BackstageOptionsPageTest = BackstageTest;

namespace
{
// The plug-in settings the plug-ins area saves go below the test's own folder.
class TScopedPluginSettingsFolder
{
public:
  explicit TScopedPluginSettingsFolder(QString const& folder)
  {
    PluginSettingsSetting().SetSettingsFolder(TFileName(folder));
  }
  ~TScopedPluginSettingsFolder() { PluginSettingsSetting().SetSettingsFolder(StartUpSettingsFolder()); }
  TScopedPluginSettingsFolder(TScopedPluginSettingsFolder const&) = delete;
  TScopedPluginSettingsFolder& operator=(TScopedPluginSettingsFolder const&) = delete;
};

TBackstageOptionsPage* OptionsPage(TVarneloBackstageView& view)
{
  return qobject_cast<TBackstageOptionsPage*>(view.PageOfKind(EBackstagePreferences));
}

TCustomizeShortcutDialog* ShortcutEditor(TBackstageOptionsPage& page)
{
  return page.GetEditor() ? qobject_cast<TCustomizeShortcutDialog*>(page.GetEditor()->GetDialog()) : nullptr;
}

// Whether the texts are in the order a user reads as sorted (numbers by value).
bool IsSorted(QStringList const& texts)
{
  for (int i = 1; i < texts.size(); ++i)
    if (NaturalCompare(texts[i - 1], texts[i], Qt::CaseInsensitive) > 0)
      return false;
  return true;
}
} // namespace

TEST_F(BackstageOptionsPageTest, OneEditorAtATimeForTheAreaAsked)
{
  TScopedConfigHome home;
  m_workspace->show();
  TBackstageOptionsPage* const page = OptionsPage(View());
  ASSERT_NE(nullptr, page);
  EXPECT_EQ("Preferences", page->windowTitle());

  struct TCase
  {
    int subPage;
    char const* folder;
    char const* dialog;
  };
  TCase const cases[] = {{11, "Global", "TMainPreferencesDialog"},
                         {19, "Wave", "TWavePreferencesDialog"},
                         {20, "AudioMontage", "TMontageColorDialog"},
                         {11, "Global", "TMainPreferencesDialog"}};
  QPointer<TDialogAdapter> previous;
  for (TCase const& c : cases)
  {
    ShowBackstagePage(8, c.subPage);
    ASSERT_TRUE(View().isVisible()) << c.subPage;
    TDialogAdapter* const editor = page->GetEditor();
    ASSERT_NE(nullptr, editor) << c.subPage;
    ASSERT_NE(nullptr, editor->GetDialog());
    EXPECT_STREQ(c.dialog, editor->GetDialog()->metaObject()->className());
    EXPECT_TRUE(editor->GetDialog()->IsEmbedded());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(c.folder, page->GetNavigator()->GetActiveFolder());
    EXPECT_TRUE(previous.isNull()) << "the former editor is deleted";
    EXPECT_EQ(1, page->m_container->findChildren<TDialogAdapter*>().size());
    previous = editor;
  }

  // An id without an entry changes nothing.
  page->ActivateSubPage(18, 0);
  EXPECT_EQ(previous.data(), page->GetEditor());

  // Leaving deletes the editor; coming back makes a new one on the same area.
  m_workspace->HideBackstageView(1);
  EXPECT_TRUE(previous.isNull());
  EXPECT_EQ(nullptr, page->GetEditor());
  ShowBackstagePage(8, 18);
  ASSERT_NE(nullptr, page->GetEditor());
  EXPECT_EQ("Global", page->GetNavigator()->GetActiveFolder());
  m_workspace->HideBackstageView(1);
  StopKestroEngineThread();
}

TEST_F(BackstageOptionsPageTest, LeavingAnAreaKeepsItsEdits)
{
  TScopedConfigHome home;
  int const montageTheme = g_montageStyleTheme;
  int const waveTheme = g_waveStyleTheme;
  g_montageStyleTheme = EStyleThemeCustom;
  ReleaseMontageColorEditing();
  m_workspace->show();
  TBackstageOptionsPage* const page = OptionsPage(View());
  ASSERT_NE(nullptr, page);

  ShowBackstagePage(8, 20);
  ASSERT_NE(nullptr, page->GetEditor());
  BeginMontageColorEdit();
  g_montageStyle->m_schemes[2].m_channels[0].m_wave.m_normal = Qt::darkRed;
  CommitMontageColorEdit();
  ShowBackstagePage(8, 11);
  g_montageStyle = std::make_unique<TMontageStyle>();
  LoadMontageStyleOfTheme(EStyleThemeCustom);
  EXPECT_EQ(QColor(Qt::darkRed), g_montageStyle->m_schemes[2].m_channels[0].m_wave.m_normal);
  ReleaseMontageColorEditing();

  // The audio file styles: a Custom colour changed in the page, kept in the Custom file on leaving.
  g_waveStyleTheme = EStyleThemeCustom;
  LoadWaveStylesOfTheme(EStyleThemeCustom);
  ShowBackstagePage(8, 19);
  auto* const wave = qobject_cast<TWavePreferencesDialog*>(page->GetEditor()->GetDialog());
  ASSERT_NE(nullptr, wave);
  wave->m_tree->setCurrentItem(wave->ItemOfElement(1));
  wave->m_colorTriangle->setRed(3);
  std::vector<TDualWaveStyle> const edited = g_waveStyles;
  m_workspace->HideBackstageView(1);
  g_waveStyles.clear();
  LoadWaveStylesOfTheme(EStyleThemeCustom);
  EXPECT_EQ(edited, g_waveStyles);

  g_waveStyleTheme = waveTheme;
  g_montageStyleTheme = montageTheme;
  StopKestroEngineThread();
}

// Audio Files with Ctrl held closes the backstage and runs the modal form instead of embedding it.
TEST_F(BackstageOptionsPageTest, AudioFilesWithCtrlRunsTheModalForm)
{
  TScopedConfigHome home;
  m_workspace->show();
  TBackstageOptionsPage* const page = OptionsPage(View());
  ASSERT_NE(nullptr, page);
  ShowBackstagePage(8, 20);
  ASSERT_NE(nullptr, page->GetEditor());

  QString modal;
  bool backstageShown = true;
  // Answers the modal form once it runs (the page lets pending events run before it opens it).
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout,
                   [&]
                   {
                     auto* const dialog =
                         qobject_cast<TWavePreferencesDialog*>(QApplication::activeModalWidget());
                     if (!dialog)
                       return;
                     answer.stop();
                     backstageShown = View().isVisible();
                     modal = dialog->windowTitle();
                     EXPECT_FALSE(dialog->IsEmbedded());
                     dialog->reject();
                   });
  answer.start();
  QTest::keyPress(page, Qt::Key_Control, Qt::ControlModifier);
  ASSERT_TRUE(QApplication::keyboardModifiers() & Qt::ControlModifier);
  page->_LetUserEditWavePreferences();
  QTest::keyRelease(page, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ("Audio Files Preferences", modal);
  EXPECT_FALSE(backstageShown);
  EXPECT_EQ(nullptr, page->GetEditor());
  EXPECT_EQ(Qt::NoModifier, QApplication::keyboardModifiers());
  StopKestroEngineThread();
}

// Every area of the navigator is reached by its sub-page (17 as "Variables and Snippets" asks);
// the folders editor keeps what was typed; the remote area is the Remote Devices page.
TEST_F(BackstageOptionsPageTest, EveryAreaHasItsEditor)
{
  TScopedConfigHome home;
  TScopedPluginSettingsFolder const pluginSettings(home.Path());
  m_workspace->show();
  TBackstageOptionsPage* const page = OptionsPage(View());
  ASSERT_NE(nullptr, page);
  struct TCase
  {
    int subPage;
    char const* folder;
    char const* text; // of a least editor; null for a real one
  } const cases[] = {
      {14, "PlugIns", nullptr},
      {15, "Remote", nullptr},
      {16, "Folders", nullptr},
      {17, "Variables", nullptr},
  };
  // The variables page commits when it is left: its file goes below this test's home.
  TextVariableSetSetting().SetSettingsFolder(TFileName(home.Path()));
  for (TCase const& c : cases)
  {
    ShowBackstagePage(8, c.subPage);
    EXPECT_EQ(QByteArray(c.folder), page->GetNavigator()->GetActiveFolder()) << c.subPage;
    ASSERT_NE(nullptr, page->GetEditor()) << c.subPage;
    QLabel const* const text = page->GetEditor()->findChild<QLabel*>(QStringLiteral("m_text"));
    if (c.text)
    {
      ASSERT_NE(nullptr, text) << c.subPage;
      EXPECT_EQ(QString::fromUtf8(c.text), text->text());
    }
    else
      EXPECT_EQ(nullptr, text);
  }

  ShowBackstagePage(8, 15);
  auto* const remote = qobject_cast<TRemoteControlDevicesDialog*>(page->GetEditor()->GetDialog());
  ASSERT_NE(nullptr, remote);
  EXPECT_TRUE(remote->IsEmbedded());
  EXPECT_EQ(QStringLiteral("RemoteControlDevices"), remote->objectName());

  // The folders editor: an edited open folder is the kind's once the area is left.
  TDocFactory* const factory = TDocManager::FindFactory(QByteArray("Wave"));
  ASSERT_NE(nullptr, factory);
  ShowBackstagePage(8, 16);
  auto* const open = page->GetEditor()->findChild<QLineEdit*>(QStringLiteral("open_Wave"));
  ASSERT_NE(nullptr, open);
  open->setText(QStringLiteral("/tmp"));
  ShowBackstagePage(8, 11);
  EXPECT_EQ(QStringLiteral("/tmp"), factory->GetOpenPath().qString());

  // The variables page is the dialog in its embedded form.
  ShowBackstagePage(8, 17);
  auto* const variables = qobject_cast<TVariablesAndSnippetsDialog*>(page->GetEditor()->GetDialog());
  ASSERT_NE(nullptr, variables);
  EXPECT_TRUE(variables->IsEmbedded());
  EXPECT_FALSE(variables->m_buttonBox->isVisibleTo(variables));
  ShowBackstagePage(8, 11);
  EXPECT_TRUE(QFile::exists(home.Path() + QStringLiteral("/Preferences/VariablesAndSnippets.dat")));
  TextVariableSetSetting().SetSettingsFolder(StartUpSettingsFolder());
}

// The plug-ins area is the plug-in settings; leaving it keeps the list typed there.
TEST_F(BackstageOptionsPageTest, LeavingThePluginsAreaKeepsItsIgnoreList)
{
  TScopedConfigHome home;
  TScopedPluginSettingsFolder const pluginSettings(home.Path());
  m_workspace->show();
  TBackstageOptionsPage* const page = OptionsPage(View());
  ASSERT_NE(nullptr, page);
  ShowBackstagePage(8, 14);
  ASSERT_NE(nullptr, page->GetEditor());
  auto* const dialog = qobject_cast<TPluginSettingsDialog*>(page->GetEditor()->GetDialog());
  ASSERT_NE(nullptr, dialog);
  EXPECT_TRUE(dialog->IsEmbedded());
  EXPECT_FALSE(dialog->m_buttonBox->isVisibleTo(dialog));
  dialog->m_ignoreList->setPlainText(QStringLiteral("Noisy\n"));
  ShowBackstagePage(8, 11);
  EXPECT_EQ(QList<QByteArray>{"Noisy"}, ReadPluginIgnoreList(GetPluginIgnoreListFile(false)));
  EXPECT_TRUE(QFile::exists(home.Path() + QStringLiteral("/Preferences/PluginSettings.dat")));
  m_workspace->HideBackstageView(1);
}

// While recording runs the audio connections cannot change: a notice, and the page lands on Global.
TEST_F(BackstageOptionsPageTest, AudioConnectionsWhileRecordingLandOnGlobal)
{
  TScopedConfigHome home;
  m_workspace->show();
  TBackstageOptionsPage* const page = OptionsPage(View());
  ASSERT_NE(nullptr, page);
  ShowBackstagePage(8, 19);
  g_recorderRunning = true;
  ShowBackstagePage(8, 12);
  g_recorderRunning = false;
  EXPECT_EQ(QByteArray("Global"), page->GetNavigator()->GetActiveFolder());
  ASSERT_NE(nullptr, page->GetEditor());
  EXPECT_STREQ("TMainPreferencesDialog", page->GetEditor()->GetDialog()->metaObject()->className());
  m_workspace->HideBackstageView(1);
  StopKestroEngineThread();
}

// The shortcut area lists every registry's commands: the main window's, the record window's under
// its own title, the numbered shortcuts; categories sorted, each category's commands sorted, the
// commands without a category under "Other Commands". The extra registries go with the editor.
TEST_F(BackstageOptionsPageTest, ShortcutTreeGroupsEveryRegistrySorted)
{
  TScopedConfigHome home;
  m_workspace->show();
  TBackstageOptionsPage* const page = OptionsPage(View());
  ASSERT_NE(nullptr, page);
  int const registries = AllActionRegistries().size();
  ShowBackstagePage(8, 13);
  EXPECT_EQ(QByteArray("Shortcuts"), page->GetNavigator()->GetActiveFolder());
  TCustomizeShortcutDialog* const editor = ShortcutEditor(*page);
  ASSERT_NE(nullptr, editor);
  EXPECT_TRUE(editor->IsEmbedded());
  QTreeWidget* const tree = editor->findChild<QTreeWidget*>(QStringLiteral("m_commands"));
  EXPECT_TRUE(tree->isVisible());

  QStringList categories;
  QHash<QString, QStringList> rows;
  QHash<QByteArray, TActionRegistry*> registryOf;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
  {
    QTreeWidgetItem const* const category = tree->topLevelItem(i);
    categories << category->text(0);
    for (int j = 0; j < category->childCount(); ++j)
    {
      TActionModelItem const* const item = TCustomizeShortcutDialog::ItemOf(category->child(j));
      ASSERT_NE(nullptr, item);
      ASSERT_TRUE(item->IsAction());
      rows[category->text(0)] << category->child(j)->text(0);
      registryOf.insert(item->GetName(), item->GetRegistry());
    }
  }
  EXPECT_TRUE(IsSorted(categories)) << categories.join(QLatin1String(" | ")).toStdString();
  EXPECT_EQ(categories.removeDuplicates(), 0);
  EXPECT_TRUE(categories.contains(QStringLiteral("Other Commands")));
  EXPECT_TRUE(categories.contains(QStringLiteral("Global")));
  for (QString const& category : {QStringLiteral("Record Window"), QStringLiteral("Global")})
    EXPECT_TRUE(IsSorted(rows.value(category))) << category.toStdString();
  EXPECT_TRUE(rows.value(QStringLiteral("Record Window")).contains(QStringLiteral("Start")));
  EXPECT_TRUE(rows.value(QStringLiteral("Record Window")).contains(QStringLiteral("Drop generic marker")));

  struct TCase
  {
    QByteArray name;
    QString registry;
  } const cases[] = {
      {"ActRemoteControlDevices", QStringLiteral("MainWorkspace")},
      {"ActStartRecord", QStringLiteral("RecordingRegistry")},
      {CreateArgumentedKeyName(QByteArray(g_numShortcutFamilies[0].actionName), QStringLiteral("1")),
       QStringLiteral("PureShortcuts")},
  };
  for (TCase const& c : cases)
  {
    ASSERT_TRUE(registryOf.contains(c.name)) << c.name.constData();
    if (c.registry != QLatin1String("MainWorkspace"))
      EXPECT_EQ(c.registry, registryOf.value(c.name)->GetName()) << c.name.constData();
    else
      EXPECT_EQ(&m_workspace->GetActionRegistry(), registryOf.value(c.name));
  }
  // A numbered shortcut shows the keys of its family, which the editor does not change.
  QByteArray const numbered =
      CreateArgumentedKeyName(QByteArray(g_numShortcutFamilies[0].actionName), QStringLiteral("1"));
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (TActionModelItem const* const item = TCustomizeShortcutDialog::ItemOf(*it);
        item && item->GetName() == numbered)
    {
      EXPECT_EQ(NumericKeySequence(1, g_numShortcutFamilies[0].key).toString(QKeySequence::NativeText),
                (*it)->text(1));
      EXPECT_FALSE((*it)->text(0).contains(QLatin1String("%1"))) << (*it)->text(0).toStdString();
      tree->setCurrentItem(*it);
      EXPECT_FALSE(editor->findChild<QPushButton*>(QStringLiteral("m_assign"))->isEnabled());
    }
  EXPECT_EQ(registries + 2, AllActionRegistries().size());
  ShowBackstagePage(8, 11);
  EXPECT_EQ(registries, AllActionRegistries().size()) << "the extra registries go with the editor";
  m_workspace->HideBackstageView(1);
  StopKestroEngineThread();
}

// Keys assigned in the editor reach the main window's action at once and after the window is made
// again (the settings keep them); keys another command of the same context has are refused with a
// message, and that command keeps them.
TEST_F(BackstageOptionsPageTest, AssignedKeysWorkAfterARestartAndClashesAreRefused)
{
  TScopedConfigHome home;
  auto const showWindow = [this]
  {
    m_workspace->SetUpApplicationWindow();
    m_workspace->show();
    m_workspace->activateWindow();
    return QTest::qWaitForWindowActive(m_workspace);
  };
  ASSERT_TRUE(showWindow());
  TBackstageOptionsPage* page = OptionsPage(View());
  ASSERT_NE(nullptr, page);
  ShowBackstagePage(8, 13);
  TCustomizeShortcutDialog* const editor = ShortcutEditor(*page);
  ASSERT_NE(nullptr, editor);
  TActionRegistry* const registry = &m_workspace->GetActionRegistry();
  QTreeWidget* const tree = editor->findChild<QTreeWidget*>(QStringLiteral("m_commands"));
  // Clicks the command's row as the user does; false when the tree has no such row.
  auto const chooseIn = [](TCustomizeShortcutDialog* dialog, TActionRegistry* owner, QByteArray const& name)
  {
    QTreeWidget* const commands = dialog->findChild<QTreeWidget*>(QStringLiteral("m_commands"));
    for (QTreeWidgetItemIterator it(commands); *it; ++it)
    {
      TActionModelItem const* const item = TCustomizeShortcutDialog::ItemOf(*it);
      if (!item || item->GetName() != name || item->GetRegistry() != owner)
        continue;
      (*it)->parent()->setExpanded(true);
      commands->scrollToItem(*it);
      QTest::mouseClick(commands->viewport(), Qt::LeftButton, Qt::NoModifier,
                        commands->visualItemRect(*it).center());
      return commands->currentItem() == *it;
    }
    return false;
  };
  auto const choose = [&](QByteArray const& name) { return chooseIn(editor, registry, name); };
  auto const assign = [&]
  {
    editor->findChild<QKeySequenceEdit*>(QStringLiteral("m_keys"))->setFocus();
    editor->findChild<QKeySequenceEdit*>(QStringLiteral("m_keys"))->clear();
    QTest::keyClick(editor->findChild<QKeySequenceEdit*>(QStringLiteral("m_keys")), Qt::Key_F11,
                    Qt::ControlModifier | Qt::AltModifier);
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("m_assign")), Qt::LeftButton);
  };
  QKeySequence const keys(Qt::CTRL | Qt::ALT | Qt::Key_F11);

  ASSERT_TRUE(choose("ActRemoteControlDevices"));
  assign();
  EXPECT_EQ(QString(), editor->GetMessage());
  EXPECT_EQ(keys.toString(QKeySequence::NativeText), tree->currentItem()->text(1));
  EXPECT_EQ(keys, registry->GetActionKeys("ActRemoteControlDevices"));

  QKeySequence const pluginKeys = registry->GetActionKeys("ActAudioPluginSettings");
  ASSERT_TRUE(choose("ActAudioPluginSettings"));
  assign();
  EXPECT_TRUE(editor->GetMessage().contains(QStringLiteral("is already the shortcut of \"Remote Devices\"")))
      << editor->GetMessage().toStdString();
  EXPECT_EQ(pluginKeys, registry->GetActionKeys("ActAudioPluginSettings"));
  EXPECT_EQ(keys, registry->GetActionKeys("ActRemoteControlDevices"));

  // The key in the main window opens the command's area.
  auto const pressOpensRemoteDevices = [&]
  {
    m_workspace->HideBackstageView(1);
    EXPECT_FALSE(View().isVisible());
    QTest::keyClick(m_workspace, Qt::Key_F11, Qt::ControlModifier | Qt::AltModifier);
    bool const opened = View().isVisible() && OptionsPage(View())->isVisible() &&
                        OptionsPage(View())->GetNavigator()->GetActiveFolder() == "Remote";
    m_workspace->HideBackstageView(1);
    return opened;
  };
  EXPECT_TRUE(pressOpensRemoteDevices());

  // The window made again takes the user's keys from the settings.
  delete m_workspace;
  m_workspace = new TMainWorkspace;
  m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  m_workspace->resize(1200, 800);
  ASSERT_TRUE(showWindow());
  EXPECT_EQ(keys, m_workspace->GetActionRegistry().GetActionKeys("ActRemoteControlDevices"));
  EXPECT_EQ(pluginKeys, m_workspace->GetActionRegistry().GetActionKeys("ActAudioPluginSettings"));
  EXPECT_TRUE(pressOpensRemoteDevices());

  // Clear takes the keys away and keeps that; Reset brings the defaults back and forgets the user's.
  ShowBackstagePage(8, 13);
  TCustomizeShortcutDialog* const again = ShortcutEditor(*OptionsPage(View()));
  ASSERT_NE(nullptr, again);
  TActionRegistry& remade = m_workspace->GetActionRegistry();
  auto const click = [again](char const* button)
  { QTest::mouseClick(again->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton); };
  ASSERT_FALSE(remade.GetActionKeys("ActEditPreferences").isEmpty());
  ASSERT_TRUE(chooseIn(again, &remade, "ActEditPreferences"));
  click("m_clear");
  EXPECT_TRUE(remade.GetActionKeys("ActEditPreferences").isEmpty());
  EXPECT_TRUE(again->findChild<QTreeWidget*>(QStringLiteral("m_commands"))->currentItem()->text(1).isEmpty());
  ASSERT_TRUE(chooseIn(again, &remade, "ActRemoteControlDevices"));
  click("m_reset");
  EXPECT_EQ(remade.GetDefaultActionKeys("ActRemoteControlDevices"),
            remade.GetActionKeys("ActRemoteControlDevices"));
  QKeySequence stored;
  EXPECT_FALSE(FindUserShortcut(remade.GetName(), "ActRemoteControlDevices", stored));
  ASSERT_TRUE(FindUserShortcut(remade.GetName(), "ActEditPreferences", stored));
  EXPECT_TRUE(stored.isEmpty());
  m_workspace->HideBackstageView(1);
  StopKestroEngineThread();
}

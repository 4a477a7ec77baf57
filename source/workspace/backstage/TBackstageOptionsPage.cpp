#include "source/workspace/backstage/TBackstageOptionsPage.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QToolButton>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_Options", text);
}

QIcon FactoryIcon(char const* kind)
{
  TDocFactory* const factory = TDocManager::FindFactory(QByteArray(kind));
  return factory ? factory->GetIcon() : QIcon();
}

TDialogAdapter* CreateWaveEditor(QWidget* parent)
{
  return CreateWavePreferencesEditor(parent, -1);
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
  m_menuParentWidget = TBackstagePage::CreateMenuColumn(page, &m_menuPlaceHolder);
  grid->addWidget(m_menuParentWidget, 0, 0);
  m_container = new QFrame(page);
  m_container->setObjectName(QStringLiteral("m_container"));
  m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  grid->addWidget(m_container, 0, 1);
  grid->setColumnStretch(1, 1);
}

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
}

TBackstageOptionsPage::~TBackstageOptionsPage() = default;

void TBackstageOptionsPage::SetupNavigator()
{
  SetupPageMenu(m_menuPlaceHolder, 202);
  TNavigatorMenu* const navigator = GetNavigator();
  // The navigator runs a folder's function only the first time; the editor is switched on every opening.
  connect(navigator, &TNavigatorMenu::SignalFolderOpened, this,
          [this](QByteArray const& key) { OnFolderOpened(key); });
  QAction* const global = navigator->AddStableFolder("Global", Icon(QStringLiteral("Varnelo 16")),
                                                     Tr("Global"), TGroupSpec(45, 0), nullptr);
  m_subPageActions.insert(11, global);
  if (QToolButton* const button = navigator->ButtonOf(global))
    button->setProperty("_ambrel_NoColorChanges", true);
  navigator->AddSeparator();
  m_subPageActions.insert(19, navigator->AddStableFolder("Wave", FactoryIcon("Wave"), Tr("Audio Files"),
                                                         TGroupSpec(45, 0), nullptr));
  m_subPageActions.insert(20, navigator->AddStableFolder("AudioMontage", FactoryIcon("AudioMontage"),
                                                         Tr("Audio Montages"), TGroupSpec(45, 0), nullptr));
  navigator->UpdateMenuWidth(true);
}

void TBackstageOptionsPage::OnFolderOpened(QByteArray const& key)
{
  if (key == "Global")
    _LetUserEditGeneralPreferences();
  else if (key == "Wave")
    _LetUserEditWavePreferences();
  else if (key == "AudioMontage")
    _LetUserEditMontageSettings();
}

void TBackstageOptionsPage::_LetUserEditGeneralPreferences()
{
  SwitchEditor(&CreateGeneralPreferencesEditor);
}

void TBackstageOptionsPage::_LetUserEditWavePreferences()
{
  if (QApplication::keyboardModifiers() & Qt::ControlModifier)
  {
    RemoveEditor();
    TMainWorkspace* const workspace = GetMainWorkspace();
    if (workspace)
      workspace->HideBackstageView(1);
    ProcessApplicationEvents("void TBackstageOptionsPage::_LetUserEditWavePreferences()", 5,
                             QEventLoop::ExcludeUserInputEvents);
    ShowWavePreferencesDialog(workspace, -1);
    return;
  }
  SwitchEditor(&CreateWaveEditor);
}

void TBackstageOptionsPage::_LetUserEditMontageSettings()
{
  SwitchEditor(&CreateMontageColorsEditor);
}

void TBackstageOptionsPage::SwitchEditor(TDialogAdapter* (*create)(QWidget* parent))
{
  RemoveEditor();
  ShowEditor(create(m_container));
}

void TBackstageOptionsPage::RemoveEditor()
{
  // Leaving an area keeps what was edited there: the embedded editors have no buttons of their own.
  if (m_editor)
    m_editor->Commit();
  if (QLayoutItem* const item = m_editorLayout->takeAt(0))
  {
    delete item->widget();
    delete item;
  }
  delete m_editor.data();
  if (GetBackstageView())
    GetBackstageView()->update();
}

void TBackstageOptionsPage::ShowEditor(TDialogAdapter* editor)
{
  m_editor = editor;
  if (editor)
  {
    m_editorLayout->addWidget(editor, 0, 0);
    // A layout shows a new child only after pending events; the user sees the editor at once.
    editor->setVisible(m_container->isVisible());
  }
  if (GetBackstageView())
    GetBackstageView()->update();
}

void TBackstageOptionsPage::ActivateSubPage(int subPage, int)
{
  if (QAction* const action = m_subPageActions.value(subPage))
    action->trigger();
}

void TBackstageOptionsPage::showEvent(QShowEvent* event)
{
  TNavigatorMenu* const navigator = GetNavigator();
  QByteArray folder = navigator->GetActiveFolder();
  if (folder.isEmpty())
    folder = "Global";
  navigator->TriggerFolderAction(folder, false);
  TBackstagePage::showEvent(event);
}

void TBackstageOptionsPage::hideEvent(QHideEvent* event)
{
  RemoveEditor();
  TBackstagePage::hideEvent(event);
}

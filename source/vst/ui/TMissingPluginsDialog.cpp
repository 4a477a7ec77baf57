/*
 * Runs a modal table with one row per missing plug-in and writes the user's choices straight into
 * the caller's remapping. The constructor loads the history, lets it propose replacements and
 * fills the rows in the order of m_keys, so a row number is also a key index. A click in the right
 * column runs a plug-in menu and updates the remapping and the row together, while a change of
 * selection rewrites the details. On acceptance, done stores the check box and, if it is set, the
 * replacements. Choices made before a cancel stay in the remapping, so the caller must look at the
 * result of Run.
 */
#include "source/vst/ui/TMissingPluginsDialog.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelText.h"
#include "source/vst/MontageMissingPlugins.h"
#include "source/vst/ui/TPluginMenuRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{
// The translation context is a fixed string. Changing it would make Qt miss the catalogue entries
// and show the source text.
QString Tr(char const* text)
{
  return QCoreApplication::translate("MontageMissingPlugins", text);
}

// Translates first and replaces the tokens afterwards, because the catalogue is searched by the
// source text with its tokens still in it.
QString Help(char const* text)
{
  QString help = Tr(text);
  TAmbrelText::ReplaceTokenVariables(help);
  return help;
}

// The form class of the dialog has the same name.
namespace History = ::MontageMissingPlugins;

// Both columns keep their plug-in's key under this role. The key in column 0 leads a click back to
// the usages and the remapping entry.
constexpr int kKeyRole = Qt::UserRole;

// The menu of the usage kind: 4 clips, 5 tracks, 6 the montage output.
int MenuIndexOfKind(int kind)
{
  // The results are the indexes TPluginMenuRegistry::ContextOf understands: kind 5 gives 1, the
  // track context. A kind other than 5 or 6 falls back to the clip menu.
  switch (kind)
  {
  case 6:
    return 2;
  case 5:
    return 1;
  default:
    return 0;
  }
}

QTableWidgetItem* MakeItem(TPluginRef const& ref)
{
  // Created without an owner. The table takes the item over in setItem and deletes it.
  auto* const item = new QTableWidgetItem(ref.GetName());
  item->setData(kKeyRole, ref.GetKey());
  return item;
}
} // namespace

void Ui::MontageMissingPlugins::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("MontageMissingPlugins"));
  dialog->resize(436, 482);
  dialog->setSizeGripEnabled(true);
  dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

  label_2 = new QLabel(dialog);
  label_2->setObjectName(QStringLiteral("label_2"));
  verticalLayout->addWidget(label_2);

  m_table = new QTableWidget(dialog);
  m_table->setObjectName(QStringLiteral("m_table"));
  m_table->setColumnCount(2);
  m_table->setMinimumHeight(100);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setDropIndicatorShown(false);
  m_table->setDragDropOverwriteMode(false);
  // With single selection of whole rows, the current row alone decides which plug-in the details
  // describe.
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setWordWrap(false);
  verticalLayout->addWidget(m_table);
  label_2->setBuddy(m_table);

  m_pluginInfo = new QTextBrowser(dialog);
  m_pluginInfo->setObjectName(QStringLiteral("m_pluginInfo"));
  m_pluginInfo->setMaximumHeight(80);
  verticalLayout->addWidget(m_pluginInfo);

  m_saveAsDefault = new QCheckBox(dialog);
  m_saveAsDefault->setObjectName(QStringLiteral("m_saveAsDefault"));
  verticalLayout->addWidget(m_saveAsDefault);

  m_buttonBox = new QDialogButtonBox(dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setOrientation(Qt::Horizontal);
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  verticalLayout->addWidget(m_buttonBox);

  // Has to follow the creation of the widgets, because it writes to them without checking for
  // null.
  retranslateUi(dialog);
  // Both accept and reject end in the virtual done, so the question about unreplaced plug-ins and
  // the saving of the history also apply to these buttons.
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui::MontageMissingPlugins::retranslateUi(QDialog*)
{
  label_2->setText(Tr("<b>Missing Plug-ins</b><p>\nClick in the right column to select a replacement"));
  m_table->setHorizontalHeaderLabels({Tr("Original"), Tr("Replacement")});
  m_table->setWhatsThis(Help("Click in the cells on the right side to select a replacement for each missing "
                             "plug-in listed on the left side."));
  m_pluginInfo->setWhatsThis(Help("Displays details about the selected missing plug-in."));
  m_saveAsDefault->setText(Tr("Save Replacements as Default"));
  m_saveAsDefault->setWhatsThis(Help("If this option is activated, the replacements are saved and will be "
                                     "proposed as default next time."));
}

// Keeps references to the caller's two tables, which must therefore outlive the dialog. The key
// list is taken once, and row n stands for m_keys[n] from then on.
TMissingPluginsDialog::TMissingPluginsDialog(QWidget* parent, QString const& montageFileName,
                                             TPluginRemapping& remapping, TPluginUsageTable const& usage)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_remapping(remapping), m_usage(usage),
      m_keys(MissingPluginKeys(remapping))
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  // PopupMenu gives null until the menus exist, and a click would then do nothing. Repeated calls
  // are cheap, since CreateMenus returns when the first menu is there.
  if (g_pluginMenuRegistry)
    g_pluginMenuRegistry->CreateMenus();
  setWindowTitle(Tr("Missing plug-ins in %1").arg(montageFileName));
  m_saveAsDefault->setChecked(History::GetSaveAsDefault());

  QHeaderView* const header = m_table->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setStretchLastSection(true);
  m_table->setRowCount(m_keys.size());
  m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_table->verticalHeader()->setDefaultSectionSize(m_table->verticalHeader()->minimumSectionSize());

  // The order matters: the proposals need the loaded history, and the rows below must be filled
  // after the proposals to show them.
  History::EnsureHistoryLoaded(History::GetHistoryFile(), &History::LookUpInstalled);
  History::ProposeReplacements(m_remapping, History::GetHistory(), &History::LookUpInstalled);
  for (int row = 0; row < m_keys.size(); ++row)
  {
    m_table->setItem(row, 0, MakeItem(MissingPluginRef(m_usage, m_keys[row])));
    m_table->setItem(row, 1, MakeItem(m_remapping.value(m_keys[row])));
  }

  if (m_table->rowCount() > 0)
  {
    m_table->selectRow(0);
    // Moves the current cell to the replacement column while the whole row stays selected.
    m_table->setCurrentItem(m_table->item(0, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  m_table->setFocus();
  connect(m_table, &QTableWidget::cellClicked, this, &TMissingPluginsDialog::_ItemClicked);
  connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TMissingPluginsDialog::_OnUpdatedSelectionModel);
  // The first row was selected before the signal was connected, so its details have to be filled
  // in by hand once.
  _OnUpdatedSelectionModel();
}

bool TMissingPluginsDialog::Run(QWidget* parent, QString const& montageFileName, TPluginRemapping& remapping,
                                TPluginUsageTable const& usage)
{
  TMissingPluginsDialog dialog(parent, montageFileName, remapping, usage);
  return dialog.exec() == QDialog::Accepted;
}

// Lets the user pick a replacement from a menu. Every early return leaves both the row and the
// remapping as they were.
void TMissingPluginsDialog::_ItemClicked(int row, int column)
{
  QTableWidgetItem* const missingItem = m_table->item(row, 0);
  QTableWidgetItem* const replacementItem = m_table->item(row, 1);
  if (column != 1 || !missingItem || !replacementItem || !g_pluginMenuRegistry)
    return;
  QByteArray const key = missingItem->data(kKeyRole).toByteArray();
  QList<TMontageLoadContext::TMissingPluginUsage> const usages = m_usage.value(key);
  // One replacement serves all usages of the plug-in, so the first usage decides the menu. If that
  // is kind 6, the output menu (index 2) opens even when clips use the plug-in too. A key without
  // usages gets the clip menu.
  int const kind = usages.isEmpty() ? 4 : usages.first().usageKind;
  TMenu* const menu = g_pluginMenuRegistry->PopupMenu(MenuIndexOfKind(kind), QCursor::pos());
  if (!menu)
    return;
  QAction* const chosen = menu->Exec(menu->GetDisplayPosition(), false, true);
  // A null action means nothing was picked, and an action without data names no plug-in to use.
  if (!chosen || !chosen->data().isValid())
    return;
  QByteArray const data = chosen->data().toByteArray();
  // The data is a plug-in key, except for the word RemovePlugin, which selects the reference that
  // stands for removing the slot.
  TPluginRef const replacement =
      data == "RemovePlugin" ? g_removePluginSlotRef : History::LookUpInstalled(data);
  // Only an entry that already exists is overwritten, so a click cannot add keys to the caller's
  // table.
  if (m_remapping.contains(key))
    m_remapping.insert(key, replacement);
  replacementItem->setText(replacement.GetName());
  replacementItem->setData(kKeyRole, replacement.GetKey());
}

QString TMissingPluginsDialog::DetailsText(TPluginRef const& missing,
                                           QList<TMontageLoadContext::TMissingPluginUsage> const& usages)
{
  // Kind 5 is shown as VST-3, every other kind as VST-2.
  QString text = Tr("Type: VST-%1").arg(missing.GetKind() == 5 ? 3 : 2);
  text += QLatin1String("<br>");
  // Only a count of exactly one uses the singular text. An empty list reads "Used 0 times:".
  text += usages.size() == 1 ? Tr("Used once:") : Tr("Used %1 times:").arg(usages.size());
  text += QLatin1String("<br>");
  for (auto const& usage : usages)
  {
    switch (usage.usageKind)
    {
    case 6:
      text += Tr("Used by Montage Output");
      break;
    case 5:
      // Owner names are escaped because the result is inserted as HTML. A track called "A<b>"
      // would otherwise lose part of its name and turn the following text bold.
      text += Tr("Used by track: \"%1\"").arg(usage.ownerName.toHtmlEscaped());
      break;
    default:
      text += Tr("Used by clip: \"%1\"").arg(usage.ownerName.toHtmlEscaped());
      break;
    }
    text += QLatin1String("<br>");
  }
  return text;
}

void TMissingPluginsDialog::_OnUpdatedSelectionModel()
{
  // Clearing first means that each early return below leaves the box empty instead of showing the
  // previous plug-in.
  m_pluginInfo->clear();
  QTableWidgetItem* const current = m_table->currentItem();
  // Qt keeps the current item apart from the selection, so a row can be current without being
  // selected.
  if (!current || !current->isSelected())
    return;
  int const row = current->row();
  if (row < 0 || row >= m_keys.size())
    return;
  QByteArray const& key = m_keys[row];
  m_pluginInfo->insertHtml(DetailsText(MissingPluginRef(m_usage, key), m_usage.value(key)));
}

// Handles acceptance and cancelling alike. Only acceptance asks questions or touches the history.
void TMissingPluginsDialog::done(int result)
{
  if (result == QDialog::Accepted)
  {
    // Declining returns before TDialog::done, which keeps the dialog open with all choices intact.
    if (HasUnreplacedPlugins(m_remapping) &&
        !OkCancel(Tr("Some plug-ins have not been replaced. Continue anyway?"), 0, QString(), this))
      return;
    // Stored for a cleared box as well, so the next dialog starts with the same setting. The
    // history itself is left alone in that case, and its file is written only if
    // RememberReplacements returns true.
    History::SetSaveAsDefault(m_saveAsDefault->isChecked());
    if (m_saveAsDefault->isChecked() && History::RememberReplacements(m_remapping, History::GetHistory()))
      History::SaveHistory(History::GetHistoryFile(), History::GetHistory());
  }
  TDialog::done(result);
}

void InstallMissingPluginsDialog()
{
  SetMissingPluginsDialogHook(
      [](QObject* parent, QString const& montageFileName, TPluginRemapping& remapping,
         TPluginUsageTable const& usage) {
        // A parent that is not a widget becomes null in the cast, and the dialog then opens
        // without a parent.
        return TMissingPluginsDialog::Run(qobject_cast<QWidget*>(parent), montageFileName, remapping, usage);
      });
}

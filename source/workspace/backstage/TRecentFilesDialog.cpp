/*
 * Shows a file history in a searchable table and returns the files the user picked. The
 * constructor builds the form, sets up the model, ties it to the table through SetupLruTable and
 * only then connects to the table's selection. From there each selection change is mirrored into
 * the row checks and decides whether OK is enabled. Committing gathers the checked files into
 * m_result, which ChooseFromFileHistory hands to its caller.
 */
#include "source/workspace/backstage/TRecentFilesDialog.h"

#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TTableView.h"
#include "source/filelists/TLruItemModel.h"
#include "source/workspace/backstage/LruTables.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("RecentFilesDialog", text);
}
} // namespace

// Creates the widgets and layouts only; the table has no model until the constructor supplies one.
// The dialog is parent to the widgets and deletes them.
void Ui::RecentFilesDialog::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("RecentFilesDialog"));
  dialog->resize(766, 393);
  dialog->setSizeGripEnabled(true);
  dialog->setProperty("WhatsThisButton", QByteArray("bottomLeft"));
  auto* const grid = new QGridLayout(dialog);
  auto* const top = new QHBoxLayout;
  m_onlyShowRecentlyCreatedFiles = new QCheckBox(Tr("Only Show Recently Created Files"), dialog);
  m_onlyShowRecentlyCreatedFiles->setObjectName(QStringLiteral("m_onlyShowRecentlyCreatedFiles"));
  m_onlyShowRecentlyCreatedFiles->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  m_onlyShowRecentlyCreatedFiles->setWhatsThis(Tr(
      "If this option is activated, only the files that have not been opened since they were created by "
      "$APP_NAME$, are displayed. This is the case for files that are rendered in the background, for "
      "example.\n\n$INFO$ These files always have a different icon and their names are shown in a different "
      "color."));
  top->addWidget(m_onlyShowRecentlyCreatedFiles);
  top->addStretch(1);
  auto* const label = new QLabel(Tr("Search"), dialog);
  label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  top->addWidget(label);
  m_searchField = new QLineEdit(dialog);
  m_searchField->setObjectName(QStringLiteral("m_searchField"));
  m_searchField->setMinimumWidth(30);
  m_searchField->setMaximumWidth(150);
  top->addWidget(m_searchField);
  grid->addLayout(top, 0, 0, 1, 3);
  m_lruItems = new TTableView(dialog);
  // The list keeps its own keys (moves, Return, Delete, typing) from the window's shortcuts.
  InstallShortcutOverrider(m_lruItems, 927);
  m_lruItems->setObjectName(QStringLiteral("m_lruItems"));
  m_lruItems->setWhatsThis(
      Tr("<b>Recently used files</b><p>\nThe list can be sorted.<br>\n$TIP$Start typing to "
         "locate a file name quickly, then press Return to open it.\n$TIP$In most cases, you "
         "can select several files and open them at the same time."));
  grid->addWidget(m_lruItems, 1, 1, 1, 2);
  m_buttonBox =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  grid->addWidget(m_buttonBox, 2, 2);
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

TRecentFilesDialog::TRecentFilesDialog(QWidget* parent, int historyKind, int docType, int checkable)
    : TDialog(parent, BEmbeddedDialog(false),
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  setWindowTitle(Tr("Recently Used Files"));
  m_model = new TLruItemModel(this, historyKind, checkable);
  m_model->SetDocType(docType);
  // Favorites share the table and model with the recent files, but get their own title and no
  // filter for newly created files.
  if (historyKind == 1)
  {
    setWindowTitle(Tr("Favorite Files"));
    m_onlyShowRecentlyCreatedFiles->hide();
  }
  // Every document type keeps the basic columns here.
  m_header = SetupLruTable(m_lruItems, m_model, m_searchField, "TRecentFilesDialog");
  // Activating a row, by Return or a double click for instance, accepts the dialog just as OK
  // does.
  connect(m_lruItems, &QAbstractItemView::activated, this, &QDialog::accept);
  // Setting a model gives a Qt view a new selection model, so these connections have to follow
  // SetupLruTable. Made earlier, they would stay with an object the table no longer uses.
  connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TRecentFilesDialog::_OnSelection);
  connect(m_lruItems->model(), &QAbstractItemModel::modelReset, this,
          &TRecentFilesDialog::_OnUpdatedSelectionModel);
  connect(GetViewHelper(m_lruItems), &TViewHelper::SignalSelectionModelNeedsRefresh, this,
          &TRecentFilesDialog::_OnUpdatedSelectionModel);
  // A new layout, such as after a sort, clears the selection; the resulting selectionChanged then
  // updates the checks and OK through _OnSelection.
  connect(m_model, &QAbstractItemModel::layoutChanged, m_lruItems->selectionModel(),
          &QItemSelectionModel::clearSelection);
  // No signal has come yet, so OK gets its first state here.
  _OnUpdatedSelectionModel();
  // clicked reports the user's action only; setting the box from code would not change the filter.
  connect(m_onlyShowRecentlyCreatedFiles, &QCheckBox::clicked, this,
          &TRecentFilesDialog::_OnlyShowRecentlyWrittenFiles);
}

TRecentFilesDialog::~TRecentFilesDialog() = default;

// The checks are updated first, so that the OK state is worked out from a table and model that
// already agree.
void TRecentFilesDialog::_OnSelection(QItemSelection const& selected, QItemSelection const& deselected)
{
  MirrorSelectionIntoChecks(m_lruItems, selected, deselected);
  _OnUpdatedSelectionModel();
}

void TRecentFilesDialog::_OnUpdatedSelectionModel()
{
  if (QPushButton* const ok = m_buttonBox->button(QDialogButtonBox::Ok))
    ok->setEnabled(CanOpenLruSelection(m_lruItems, m_model));
}

// The filter change has to stay between the Begin and End calls, with no return in between that
// would leave the pair open.
void TRecentFilesDialog::_OnlyShowRecentlyWrittenFiles(bool on)
{
  TViewHelper* const helper = GetViewHelper(m_lruItems);
  helper->BeginChangeForcedFilter();
  m_model->GetProxy()->SetOnlyRecentlyWritten(on);
  helper->EndChangeForcedFilter(on);
}

// Replaces the whole list, so committing twice does not add files twice.
void TRecentFilesDialog::CollectCheckedFiles()
{
  m_result = CheckedLruFiles(m_lruItems, m_model);
}

// Blocks until the dialog closes. Cancelling and accepting with nothing checked both give an empty
// list, so the caller can't tell them apart. The result is returned by value, because the dialog
// that holds it is destroyed on return.
QList<TFileName> ChooseFromFileHistory(QWidget* parent, int historyKind, QByteArray const& kind,
                                       int checkable)
{
  TRecentFilesDialog dialog(parent, historyKind, TDocManager::DocTypeOfKind(kind), checkable);
  if (dialog.exec() == QDialog::Accepted && !dialog.GetResult().isEmpty())
    return dialog.GetResult();
  return {};
}

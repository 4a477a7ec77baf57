/*
 * Fills a two-column list once, in the constructor, and keeps each row's item key in a parallel
 * list. When asked for the choice, it walks the selected rows and looks their keys up in the
 * project again. The OK button follows the list's selection signal through UpdateOkButton.
 */
#include "platform/ambrel/TProjectFilesDialog.h"

#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TProject.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TProjectFilesDialog::TProjectFilesDialog(QList<TFileItem*> const& items, bool multiSelection, bool showPaths,
                                         QWidget* parent)
    : QDialog(parent)
{
  setObjectName(QStringLiteral("ProjectFilesDialog"));
  setWindowTitle(tr("Project Files"));
  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({tr("Name"), tr("Path")});
  m_list->setColumnHidden(1, !showPaths);
  m_list->setSelectionMode(multiSelection ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
  for (TFileItem const* const item : items)
  {
    // An item that is null or has no document gets neither row nor key, so the row number stays
    // the index into m_keys: items A, null, B give rows 0 and 1 and the keys of A and B.
    TDocument const* const document = item ? item->GetDocument() : nullptr;
    if (!document)
      continue;
    auto* const row = new QTreeWidgetItem(m_list);
    row->setText(0, document->GetTitle());
    row->setText(1, QDir::toNativeSeparators(document->GetFileName().qString()));
    m_keys << item->GetKey();
  }
  m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_buttons);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TProjectFilesDialog::UpdateOkButton);
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(560, 320);
  // Nothing is selected yet and no selection signal has come, so this call is what starts OK
  // disabled.
  UpdateOkButton();
}

QList<TFileItem*> TProjectFilesDialog::GetSelectedFileItems() const
{
  QList<TFileItem*> chosen;
  // Rows are matched to keys by position, so the list must stay in insertion order; sorting it
  // would pair rows with other items' keys.
  for (int row = 0; row < m_list->topLevelItemCount(); ++row)
    if (m_list->topLevelItem(row)->isSelected())
      if (TFileItem* const item = GetProject().FindFileItem(m_keys.value(row)))
        chosen << item;
  return chosen;
}

void TProjectFilesDialog::UpdateOkButton()
{
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_list->selectedItems().isEmpty());
}

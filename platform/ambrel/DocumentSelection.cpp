#include "platform/ambrel/DocumentSelection.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TProject.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

QList<int> SelectDocuments(QWidget* parent, QString const& title, QStringList const& names, int selectionMode)
{
  QList<int> picked;
  if (names.isEmpty())
    return picked;
  if (!ShowsMessageBoxes())
  {
    qInfo().noquote() << "Document selection without a user interface, nothing picked:" << title;
    return picked;
  }

  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  auto* list = new QListWidget(&dialog);
  list->addItems(names);
  list->setSelectionMode(selectionMode == 1 ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
  list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);

  if (dialog.exec() != QDialog::Accepted)
    return picked;
  for (QListWidgetItem* item : list->selectedItems())
    picked.append(list->row(item));
  std::sort(picked.begin(), picked.end());
  return picked;
}

QMenu* CreateDocSelectionMenu(QWidget* parent, QMetaObject const& documentClass, int, int,
                              TPickedStuffDelivery const& callback)
{
  auto* const menu = new QMenu(parent);
  QMetaObject const* const kind = &documentClass;
  QObject::connect(menu, &QMenu::aboutToShow, menu,
                   [menu, kind, callback]
                   {
                     menu->clear();
                     for (TDocument* document : GetProject().GetDocuments())
                     {
                       if (!document || !document->metaObject()->inherits(kind))
                         continue;
                       QPointer<TDocument> const guarded(document);
                       QObject::connect(menu->addAction(document->GetTitle()), &QAction::triggered, menu,
                                        [guarded, callback]
                                        {
                                          if (!guarded)
                                            return;
                                          TPickedStuff picked;
                                          picked.files << guarded->GetFileName();
                                          callback.Post(picked);
                                        });
                     }
                   });
  return menu;
}

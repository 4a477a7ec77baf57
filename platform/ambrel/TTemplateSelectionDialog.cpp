/*
 * Asks the user for a template and turns the answer into a new document, and in the other
 * direction stores a document's template. The dialog keeps an index into the caller's template
 * list in each row and reports the choice through it. LetUserSelectTemplate lists the templates,
 * runs the dialog and has the factory read the chosen file, so the list must stay unchanged
 * between showing and reading. SaveDocumentAsTemplate and the name completer use the same
 * per-factory set of templates.
 */
#include "platform/ambrel/TTemplateSelectionDialog.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("TTemplateSelectionDialog", text);
}

// The row's template index; -1 for "No Template".
constexpr int kIndexRole = Qt::UserRole;
} // namespace

TTemplateSelectionDialog::TTemplateSelectionDialog(QList<TDocTemplate> const& templates, bool offerNoTemplate,
                                                   QWidget* parent)
    : QDialog(parent), m_offerNoTemplate(offerNoTemplate)
{
  setObjectName(QStringLiteral("TemplateSelectionDialog"));
  setWindowTitle(Tr("Select Template"));
  m_list = new QListWidget(this);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  if (offerNoTemplate)
  {
    auto* const row = new QListWidgetItem(Tr("No Template"), m_list);
    // The index is kept apart from the row number, because "No Template" shifts the rows: with it
    // and two templates, rows 0, 1, 2 carry -1, 0, 1.
    row->setData(kIndexRole, -1);
  }
  for (int i = 0; i < templates.size(); ++i)
  {
    auto* const row = new QListWidgetItem(templates[i].name, m_list);
    row->setData(kIndexRole, i);
    row->setToolTip(QDir::toNativeSeparators(templates[i].file.qString()));
  }
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_buttons);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &TTemplateSelectionDialog::UpdateOkButton);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // Selecting a first row lets Return accept at once; an empty list has nothing to select.
  if (m_list->count() > 0)
    m_list->setCurrentRow(0);
  resize(360, 300);
  // Needed for the empty list, where no selection signal has come and OK must still be disabled.
  UpdateOkButton();
}

int TTemplateSelectionDialog::GetChosenTemplate() const
{
  QList<QListWidgetItem*> const chosen = m_list->selectedItems();
  return chosen.isEmpty() ? -1 : chosen.first()->data(kIndexRole).toInt();
}

// GetChosenTemplate gives -1 both for this row and for no selection, so the selection itself is
// checked here too.
bool TTemplateSelectionDialog::IsNoTemplateChosen() const
{
  QList<QListWidgetItem*> const chosen = m_list->selectedItems();
  return m_offerNoTemplate && !chosen.isEmpty() && chosen.first()->data(kIndexRole).toInt() < 0;
}

void TTemplateSelectionDialog::UpdateOkButton()
{
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_list->selectedItems().isEmpty());
}

// The choice starts as cancelled, so each early return that leaves the kind alone reports a
// cancel. The document is non-null only with EFromTemplate, and templateName is filled in once a
// template was picked, even if reading it then fails.
TTemplateChoice LetUserSelectTemplate(QWidget* parent, TDocFactory& factory, bool offerNoTemplate,
                                      bool askWithoutTemplates, bool warnOnError)
{
  TTemplateChoice choice;
  QList<TDocTemplate> const templates = ListDocTemplates(factory);
  if (templates.isEmpty() && !askWithoutTemplates)
  {
    choice.kind = offerNoTemplate ? TTemplateChoice::ENoTemplate : TTemplateChoice::ECancelled;
    return choice;
  }
  // The index outlives the block, the dialog does not: it is destroyed before the file is read or
  // a message appears.
  int chosen = -1;
  {
    TTemplateSelectionDialog dialog(templates, offerNoTemplate, parent);
    if (dialog.exec() != QDialog::Accepted)
      return choice;
    if (dialog.IsNoTemplateChosen())
    {
      choice.kind = TTemplateChoice::ENoTemplate;
      return choice;
    }
    chosen = dialog.GetChosenTemplate();
  }
  if (chosen < 0 || chosen >= templates.size())
    return choice;
  TDocTemplate const& entry = templates[chosen];
  choice.templateName = entry.name;
  // Set ahead of both ways to fail, the missing file and the factory returning null; only a
  // document in hand changes it.
  choice.kind = TTemplateChoice::EFailed;
  // The file may have gone since the list was made.
  if (!QFileInfo(entry.file.qString()).isFile())
  {
    if (warnOnError)
      StopMessage(Tr("The template \"%1\" could not be found:\n\n%2")
                      .arg(entry.name, QDir::toNativeSeparators(entry.file.qString())),
                  QString(), parent);
    return choice;
  }
  choice.document =
      factory.CreateFromFile(parent, entry.file, {}, warnOnError, 2, true, nullptr, nullptr, false);
  if (choice.document)
    choice.kind = TTemplateChoice::EFromTemplate;
  return choice;
}

bool SaveDocumentAsTemplate(TDocument const& document, TDocFactory const& factory, QWidget* parent)
{
  QString name;
  bool made = false;
  // The unique_ptr owns the template document, so every return below frees it.
  std::unique_ptr<TDocument> const templ(document.CreateTemplate(parent, &name, &made));
  // The name is checked before a file name is built from it.
  if (!templ || !made || !IsUsableDocTemplateName(name))
    return false;
  TFileName const file = factory.GetDocumentTemplateFileName(name);
  // The question comes only when the file exists, and any answer but yes leaves it untouched.
  if (QFileInfo::exists(file.qString()) &&
      YesNo(Tr("A template named \"%1\" already exists.\nDo you want to replace it?").arg(name), EAnswerNo,
            QString(), parent) != EAnswerYes)
    return false;
  return WriteDocTemplate(*templ, factory, name, parent);
}

// An unknown kind gives a completer without names, not null. The names are a snapshot: templates
// stored later need a new completer.
QCompleter* TDocManager::CreateTemplateNameCompleter(QByteArray const& kindName, QObject* parent)
{
  QStringList names;
  if (TDocFactory const* const factory = FindFactory(kindName))
    for (TDocTemplate const& entry : ListDocTemplates(*factory))
      names << entry.name;
  auto* const completer = new QCompleter(names, parent);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  return completer;
}

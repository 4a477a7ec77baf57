/*
 * Runs a modal table editor for text tags and tells the caller whether anything really changed.
 * FillTable spreads the tag set over table rows and notes each row's field index in m_fieldOfRow;
 * SaveData walks the same vector to turn the rows back into tags, so rows and vector must stay in
 * step. Edits stay in the table until accept rebuilds the dialog's own set and copies it to the
 * target. EditFileTags hands the dialog a further copy and compares it with the original
 * afterwards, while EditFileTagsOfWindow first finds a parent window and the text variables.
 */
#include "source/metadata/ui/TTagStringDialog.h"

#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelText.h"
#include "platform/ambrel/TLineEditItemDelegate.h"
#include "source/documents/TAudioObject.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QTableWidget>
#include <QToolButton>

#include <string>
#include <vector>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("GenericFileTags", text);
}

// The pointer leads into the QString's own zero-terminated buffer, so it is valid only while that
// string lives unchanged. A temporary passed here lasts until the end of the calling statement.
char16_t const* Units(QString const& text)
{
  return reinterpret_cast<char16_t const*>(text.utf16());
}

} // namespace

void Ui::GenericFileTags::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("GenericFileTags"));
  dialog->resize(577, 355);
  dialog->setSizeGripEnabled(true);
  gridLayout = new QGridLayout(dialog);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  m_list = new QTableWidget(dialog);
  m_list->setObjectName(QStringLiteral("m_list"));
  m_list->setColumnCount(2);
  // Both header items must exist before retranslateUi runs, because horizontalHeaderItem returns
  // null for a column without one.
  m_list->setHorizontalHeaderItem(0, new QTableWidgetItem);
  m_list->setHorizontalHeaderItem(1, new QTableWidgetItem);
  m_list->setEditTriggers(QAbstractItemView::AllEditTriggers);
  gridLayout->addWidget(m_list, 1, 0, 1, 4);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
  m_autoTitle = new QToolButton(dialog);
  m_autoTitle->setObjectName(QStringLiteral("m_autoTitle"));
  gridLayout->addWidget(m_autoTitle, 2, 2);
  m_buttonBox = new QDialogButtonBox(Qt::Horizontal, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  gridLayout->addWidget(m_buttonBox, 2, 3);
  QWidget::setTabOrder(m_list, m_buttonBox);
  retranslateUi(dialog);
  // QDialog::accept is virtual, so this connection still reaches TTagStringDialog::accept, which
  // saves the table first.
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui::GenericFileTags::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("File Attributes"));
  m_list->horizontalHeaderItem(0)->setText(Tr("Attribute"));
  m_list->horizontalHeaderItem(1)->setText(Tr("Value"));
  m_list->setWhatsThis(Tr("List of all available tags. Double-click to edit."));
  m_autoTitle->setText(Tr("Automatic Title"));
  QString help = Tr("Causes $APP_NAME$ to set the tags it knows about (e.g. \"file name\").");
  // Replaced after the translation lookup, which needs the source text with its token unchanged.
  TAmbrelText::ReplaceTokenVariables(help);
  m_autoTitle->setWhatsThis(help);
}

// Works on a copy of the target's tags, but keeps the pointers to target and rows, so both must
// outlive the dialog. FillTable comes after setupUi because it needs m_list.
TTagStringDialog::TTagStringDialog(QWidget* parent, TTagStringSet<char16_t>* target, TFileTagRow const* rows,
                                   ShAbstractContextData const& context)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_set(*target), m_target(target), m_rows(rows), m_rowCount(FileTagRowCount(rows)), m_context(context)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  connect(m_autoTitle, &QToolButton::clicked, this, &TTagStringDialog::_AutoTitle);
  FillTable();
}

TTagStringDialog::~TTagStringDialog() = default;

// Works in two passes: the first collects field indexes and texts in parallel vectors, the second
// creates the cells once the row count is known. With a plain field 0, a separator as field 1 and
// a field 2 that the set holds twice, m_fieldOfRow becomes 0, 1, 2, 2.
void TTagStringDialog::FillTable()
{
  // One table row per value: a field the set holds twice (two genres) gets two rows, a field it
  // lacks one empty row.
  m_fieldOfRow.clear();
  std::vector<QString> texts;
  for (int field = 0; field < m_rowCount; ++field)
  {
    if (IsFileTagSeparator(m_rows[field]))
    {
      // Separators take an entry in both vectors too, which keeps the vector index equal to the
      // table row.
      m_fieldOfRow.push_back(field);
      texts.emplace_back();
      continue;
    }
    QString const name = QString::fromUtf8(m_rows[field].name.c_str());
    int const first = m_set.GetTagIndex(Units(name));
    if (first < 0)
    {
      m_fieldOfRow.push_back(field);
      texts.emplace_back();
      continue;
    }
    QString const folded = name.toUpper();
    for (int i = first; i < m_set.GetCount(); ++i)
    {
      TString<char16_t> const& tag = m_set.GetTag(i);
      // The entry GetTagIndex found is taken as it is; later ones must match the field's name
      // regardless of case.
      if (i != first && QString::fromUtf16(tag.c_str(), tag.GetLength()).toUpper() != folded)
        continue;
      TString<char16_t> const& text = m_set.GetString(i);
      m_fieldOfRow.push_back(field);
      texts.push_back(QString::fromUtf16(text.c_str(), text.GetLength()));
    }
  }

  // The rows must exist before the cells are set, since setItem ignores a row outside the table.
  m_list->setRowCount(int(m_fieldOfRow.size()));
  m_list->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_list->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QHeaderView* const header = m_list->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  QHeaderView* const vertical = m_list->verticalHeader();
  vertical->setSectionResizeMode(QHeaderView::Fixed);
  vertical->setDefaultSectionSize(vertical->minimumSectionSize());
  m_list->setItemDelegateForColumn(1, new TLineEditItemDelegate(m_list, true, m_context));

  QColor const separator = GetModernStyleData().Color(EStyleDark);
  for (int row = 0; row < int(m_fieldOfRow.size()); ++row)
  {
    TFileTagRow const& field = m_rows[m_fieldOfRow[size_t(row)]];
    auto* const label = new QTableWidgetItem;
    auto* const value = new QTableWidgetItem;
    if (IsFileTagSeparator(field))
    {
      // Without flags the separator cells can be neither selected nor edited, although the table
      // starts editing on every trigger.
      label->setFlags(Qt::NoItemFlags);
      value->setFlags(Qt::NoItemFlags);
      label->setBackground(separator);
      value->setBackground(separator);
    }
    else
    {
      label->setText(QCoreApplication::translate("File Tag", field.description.c_str()));
      // Enabled but not editable, so the edit triggers open an editor in the value column only.
      label->setFlags(Qt::ItemIsEnabled);
      label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->setForeground(TextColor(1));
      value->setText(texts[size_t(row)]);
      value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
    }
    m_list->setItem(row, 0, label);
    m_list->setItem(row, 1, value);
  }
}

// Rebuilds m_set from nothing in table order, so afterwards it holds only names from the field
// table. Rows of one field are appended one by one: values "Rock", "" and "Jazz" give two entries.
void TTagStringDialog::SaveData()
{
  // The framework's CommitData runs SaveData itself, so it is not called from here.
  m_set.Clear();
  for (int row = 0; row < int(m_fieldOfRow.size()); ++row)
  {
    TFileTagRow const& field = m_rows[m_fieldOfRow[size_t(row)]];
    QTableWidgetItem const* const item = m_list->item(row, 1);
    if (IsFileTagSeparator(field) || !item)
      continue;
    TString<char16_t> text(Units(item->text()));
    text.TrimInt(nullptr, 5);
    // A value with nothing left after trimming writes no entry, so clearing a cell removes that
    // tag.
    if (text.IsEmpty())
      continue;
    m_set.AppendTagString(Units(QString::fromUtf8(field.name.c_str())), text.c_str());
  }
}

void TTagStringDialog::accept()
{
  // An open cell editor holds text the item does not have yet; SaveData reads the items, so
  // without this step the last edit would be lost.
  CommitPersistentEditorBeforeClosingOrReset(m_list);
  SaveData();
  *m_target = m_set;
  QDialog::accept();
}

// Enters the variable itself, not its expansion, and goes by position: row 0 belongs to field 0,
// whatever its name. The tag set changes only when the dialog is accepted.
void TTagStringDialog::_AutoTitle()
{
  if (m_rowCount == 0)
    return;
  QTableWidgetItem* const item = m_list->item(0, 1);
  if (item)
    item->setText(QStringLiteral("%FileName1%"));
}

// Returns true only when the dialog was accepted and the tags differ from current; otherwise
// result is left untouched. result may be null when only the answer matters.
bool EditFileTags(QWidget* parent, TFileTagRow const* rows, TTagStringSet<char16_t> const& current,
                  TTagStringSet<char16_t>* result, ShAbstractContextData const& context)
{
  TTagStringSet<char16_t> copy = current;
  TTagStringDialog dialog(parent, &copy, rows, context);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Entry by entry: a repeated name's second value counts as much as its first.
  auto const same = [](TString<char16_t> const& a, TString<char16_t> const& b)
  {
    // Names are compared without case because SaveData writes them in the field table's spelling:
    // "genre" coming back as "GENRE" is no edit. Values are compared exactly, so "rock" to "Rock"
    // is one.
    return QString::fromUtf16(a.c_str(), a.GetLength())
               .compare(QString::fromUtf16(b.c_str(), b.GetLength()), Qt::CaseInsensitive) == 0;
  };
  auto const equal = [](TString<char16_t> const& a, TString<char16_t> const& b)
  {
    return a.GetLength() == b.GetLength() &&
           std::char_traits<char16_t>::compare(a.c_str(), b.c_str(), size_t(a.GetLength())) == 0;
  };
  // Differing counts settle the answer and skip the loop, so an index valid for current is valid
  // for copy as well.
  bool changed = copy.GetCount() != current.GetCount();
  for (int i = 0; !changed && i < current.GetCount(); ++i)
    changed = !same(copy.GetTag(i), current.GetTag(i)) || !equal(copy.GetString(i), current.GetString(i));
  if (!changed)
    return false;
  if (result)
    *result = copy;
  return true;
}

bool EditFileTagsOfWindow(quintptr windowId, TFileTagRow const* rows, TTagStringSet<char16_t> const& current,
                          TTagStringSet<char16_t>* result)
{
  // A zero id means the active window. QWidget::find gives null for an id that is no widget of
  // this process, and the dialog then opens without a parent.
  QWidget* const parent = windowId ? QWidget::find(WId(windowId)) : QApplication::activeWindow();
  // No audio file format dialog shares its variables yet: the user variables over the document whose
  // meta-data is being edited.
  ShAbstractContextData const context = std::make_shared<TContextualVariableSet>(
      0, GetTextVariableSet(), g_metaDataDocument.data(), nullptr, TFileName::null);
  return EditFileTags(parent, rows, current, result, context);
}

/*
 * Runs a combo box whose popup mixes type buttons with filter texts; the type stored under
 * kTypeRole tells the rows apart. SelectNameFilterSet() builds the rows for a type and then
 * restores its filter through SelectNameFilter(), where user choices end up too: it emits the
 * patterns and stores the choice in the type's TFileBrowserMemento. A button click goes to the
 * browser's SetDocType(), or straight to SelectNameFilterSet() if that call fails.
 * _SetSearchBarActivated() turns the same widget into a search field, whose text outlives the line
 * edit in m_savedSearchText.
 */
#include "source/workspace/filebrowser/TFilterComboWidget.h"

#include "platform/ambrel/FileActions.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "source/filelists/TFileBrowserMemento.h"
#include "source/workspace/filebrowser/FileBrowserFactories.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyle>

namespace
{
// Filter texts and the separator carry no value here, which reads as 0 and marks them as no button
// row.
constexpr int kTypeRole = Qt::UserRole + 1;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TFilterComboWidget", text);
}
} // namespace

// ---- type buttons ----

TComboPushButton::TComboPushButton(QWidget* parent, QStandardItem* item) : QToolButton(parent)
{
  setText(item->text());
  // The button takes over the text; left in the item, it would also be drawn by the row beneath
  // and be found by findText().
  item->setText(QString());
  setFont(TCommonFontSet::Font(8, 1));
  m_filter = item->data(kTypeRole).toUInt();
  ApplyLook();
  setCheckable(true);
  // Exclusive among siblings: setIndexWidget() places all the buttons under the popup view's
  // viewport, which makes them one group.
  setAutoExclusive(true);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(this, &QToolButton::clicked, this, &TComboPushButton::_Clicked);
}

TComboPushButton::~TComboPushButton() = default;

void TComboPushButton::ApplyLook()
{
  QPalette p = palette();
  // Gives the text the active colour in every palette group, so a button looks the same when its
  // window is inactive.
  p.setBrush(QPalette::All, QPalette::ButtonText, QBrush(p.color(QPalette::Active, QPalette::ButtonText)));
  setPalette(p);
  if (TDocFactory const* const factory = TDocManager::FindFactory(int(m_filter)))
    setIcon(FactoryIcon(*factory));
}

void TComboPushButton::_Clicked()
{
  emit SignalClicked(m_filter);
}

void TComboPushButton::changeEvent(QEvent* event)
{
  // A new style can bring other colours and icons. ApplyLook() changes the palette, not the style,
  // so it does not trigger itself.
  if (event->type() == QEvent::StyleChange)
    ApplyLook();
  QToolButton::changeEvent(event);
}

// ---- the combo ----

TFilterComboWidget::TFilterComboWidget(QWidget* browser, uint docTypeMask)
    : QComboBox(browser), m_docTypeMask(docTypeMask), m_model(new QStandardItemModel(this)),
      m_view(new QListView(this)), m_browser(browser)
{
  m_view->setModel(m_model);
  setModel(m_model);
  setView(m_view);
  m_view->setMinimumWidth(300);
  m_view->setUniformItemSizes(true);
  setMaxVisibleItems(40);
  setInsertPolicy(QComboBox::NoInsert);
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  setProperty("AmbrelLimitComboPopup", true);
  // textActivated comes only from the user's choice, so the setCurrentIndex() in
  // SelectNameFilter() does not lead back here.
  connect(this, &QComboBox::textActivated, this, &TFilterComboWidget::_SelectNameFilter);
}

TFilterComboWidget::~TFilterComboWidget() = default;

int TFilterComboWidget::BrowseMode() const
{
  return m_browser ? m_browser->property("browseMode").toInt() : 0;
}

bool TFilterComboWidget::IsButtonRow(int row) const
{
  return m_model->index(row, 0).data(kTypeRole).toUInt() != 0;
}

void TFilterComboWidget::RemoveFilterRows()
{
  for (int row = 0; row < m_model->rowCount(); ++row)
    if (!IsButtonRow(row))
    {
      // Button rows stand on top, so everything from the first other row down, the separator
      // included, can go in one step.
      m_model->removeRows(row, m_model->rowCount() - row);
      return;
    }
}

void TFilterComboWidget::RebuildButtonRows()
{
  // Runs from the bottom, so a removal does not shift the rows still to be checked.
  for (int row = m_model->rowCount() - 1; row >= 0; --row)
    if (IsButtonRow(row))
      m_model->removeRow(row);
  // A button may be running its own click: it goes later.
  while (!m_buttons.isEmpty())
    m_buttons.takeLast()->deleteLater();
  // With one bit or none in the mask there is no type to choose between.
  if (qPopulationCount(m_docTypeMask) <= 1)
    return;
  // One button per type: a kind may have more than one factory alive (the documents keep one of their
  // own beside the settings' one).
  uint added = 0;
  for (TDocFactory* const factory : TDocManager::EditableDocFactories())
  {
    uint const type = uint(factory->GetDocType());
    if ((type & m_docTypeMask) && !(type & added))
    {
      AddButtonRow(FactoryPluralName(*factory), type);
      added |= type;
    }
  }
}

void TFilterComboWidget::AddButtonRow(QString const& name, uint type)
{
  auto* const item = new QStandardItem(name);
  item->setData(type, kTypeRole);
  // The item must be in the model before its index is used below, and must carry its type before
  // the button's constructor reads it.
  m_model->appendRow(item);
  auto* const button = new TComboPushButton(this, item);
  button->setChecked(type == m_docType);
  button->setAutoRaise(true);
  connect(button, &TComboPushButton::SignalClicked, this, &TFilterComboWidget::_ButtonClicked);
  m_buttons.append(button);
  m_view->setIndexWidget(item->index(), button);
}

void TFilterComboWidget::ReorderFilterTexts(QStringList& texts, QString const& allText,
                                            QString const& anyText)
{
  // The "all" text is found by containment, the "any" text only by equality: Wave, All, Any
  // becomes All, Wave.
  for (int i = 0; i < texts.size(); ++i)
    if (texts[i].contains(allText, Qt::CaseSensitive))
    {
      QString const top = texts[i];
      texts.move(texts.indexOf(top), 0);
      break;
    }
  int const any = texts.indexOf(anyText);
  if (any >= 0)
    texts.removeAt(any);
}

QStringList TFilterComboWidget::BuildFilterTexts(uint docType, int action,
                                                 QMap<QByteArray, QString>* filterNames)
{
  QStringList texts;
  // A type without a factory gets one fixed text for 0 and 64 and an empty list otherwise;
  // filterNames is then left untouched.
  if (TDocFactory const* const factory = TDocManager::FindFactory(int(docType)))
  {
    TFileNameFilterSet set;
    set.AddSmart(FactoryFileFilters(*factory, IsOutputContext(action)));
    QMap<QByteArray, QString> names;
    set.GetAllAsQtFormat(&texts, &names);
    if (filterNames)
      *filterNames = names;
    // Runs before the blanks are simplified, because names holds the texts exactly as the set
    // delivered them.
    ReorderFilterTexts(texts, names.value("all"), names.value("any"));
  }
  else if (docType == 0)
    texts << Tr("All files (*.*)");
  else if (docType == 64)
    texts << Tr("Clip File (*.clip)");
  // Single blanks matter to ExtractPatterns(), which splits at each blank and would turn a double
  // one into an empty pattern.
  for (QString& text : texts)
    text = text.simplified();
  return texts;
}

QStringList TFilterComboWidget::ExtractPatterns(QString const& filterText)
{
  // "Wave (*.wav *.bwf)" captures "*.wav *.bwf", which the split turns into two patterns.
  static QRegularExpression const expression(QStringLiteral("^[^(]*\\(([^)]*)\\)"));
  QRegularExpressionMatch const match = expression.match(filterText);
  return match.captured(1).split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

void TFilterComboWidget::SelectNameFilterSet(uint docType, int action)
{
  QMap<QByteArray, QString> names;
  QStringList const texts = BuildFilterTexts(docType, action, &names);
  // The same set again (every show of a page selects it) keeps its rows; the remembered filter is
  // still selected below, another browser may have changed it.
  if (docType != m_docType || texts.isEmpty() || texts != m_filterTexts)
  {
    // AddButtonRow() appends, so the old filter rows must go first for the buttons to end up on
    // top.
    RemoveFilterRows();
    m_docType = docType; // the buttons are checked by the new type
    RebuildButtonRows();
    m_filterNames = names;
    RemoveFilterRows();
    if (!m_buttons.isEmpty())
      insertSeparator(m_model->rowCount());
    for (QString const& text : texts)
      m_model->appendRow(new QStandardItem(text));
    m_filterTexts = texts;
  }
  TFileBrowserMemento* const state = TFileBrowserMemento::FindOrCreate(int(docType));
  for (TComboPushButton* const button : m_buttons)
    button->setChecked(button->m_filter == docType);
  // Read before any selection, since SelectNameFilter() overwrites the stored key.
  QString const remembered = state->GetNameFilterKey();
  TDocFactory const* const factory = TDocManager::FindFactory(int(docType));
  // Three attempts, each only if the one before found no filter row: the remembered text exactly,
  // a filter containing it, then the factory's default.
  if (!SelectNameFilter(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive) &&
      !SelectNameFilter(remembered, Qt::MatchContains))
    SelectNameFilter(factory ? FactoryDefaultFilter(*factory) : QString(), Qt::MatchContains);
  emit SignalNameFilterSetSelected(docType, state->GetOpenPath().qString());
}

void TFilterComboWidget::Refresh()
{
  SelectNameFilterSet(m_docType, 0);
}

// Returns false and changes nothing when no row matches or the match is a button row. The choice
// is stored under m_docType, which must already be the type whose rows are shown.
bool TFilterComboWidget::SelectNameFilter(QString const& text, Qt::MatchFlags flags)
{
  int const row = findText(text, flags);
  if (row < 0 || IsButtonRow(row))
    return false;
  setCurrentIndex(row);
  emit SignalSelectedNameFilter(ExtractPatterns(itemText(row)));
  TFileBrowserMemento::FindOrCreate(int(m_docType))->SetNameFilterKey(text);
  // In an editable combo setCurrentIndex() writes the filter text into the line edit; this puts
  // the search text back.
  if (lineEdit())
    lineEdit()->setText(m_savedSearchText);
  UpdateEnabled();
  return true;
}

void TFilterComboWidget::UpdateEnabled()
{
  // A search field is usable in any mode; as a filter list the combo needs an input action and
  // more than one row.
  setEnabled(isEditable() || (IsInputContext(BrowseMode()) && count() > 1));
}

void TFilterComboWidget::SelectNameFilterByIntName(QByteArray const& name)
{
  SelectNameFilter(m_filterNames.value(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TFilterComboWidget::_SelectNameFilter(QString nameFilter)
{
  SelectNameFilter(nameFilter, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TFilterComboWidget::_ButtonClicked(uint nameFilterFlag)
{
  // invokeMethod() returns false when the browser has no such invokable method, and the combo then
  // switches type itself.
  if (!m_browser || !QMetaObject::invokeMethod(m_browser, "SetDocType", Q_ARG(int, int(nameFilterFlag))))
    SelectNameFilterSet(nameFilterFlag, BrowseMode());
  // A click on a button placed over a row does not activate the row, so the popup would stay open.
  hidePopup();
}

void TFilterComboWidget::_SetSearchBarActivated(bool state)
{
  if (!state)
  {
    // Saved first, because setEditable(false) below deletes the line edit and its text.
    if (lineEdit())
      m_savedSearchText = lineEdit()->text();
    setEditText(QString());
  }
  m_searchBarActive = state;
  setEditable(state);
  setAttribute(Qt::WA_Hover, !state);
  // Must follow setEditable(), whose result UpdateEnabled() reads.
  UpdateEnabled();
  if (state && lineEdit())
  {
    lineEdit()->setText(m_savedSearchText);
    lineEdit()->selectAll();
    lineEdit()->setFocus(Qt::OtherFocusReason);
    // A clear button of our own: Qt's fades in and out through an animation that outlives a line
    // edit deleted meanwhile.
    QLineEdit* const edit = lineEdit();
    QAction* const clear =
        edit->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    connect(clear, &QAction::triggered, edit, &QLineEdit::clear);
    // An editable combo brings a completer over its own rows, which would offer filter texts while
    // the user types a search.
    lineEdit()->setCompleter(nullptr);
  }
}

void TFilterComboWidget::showPopup()
{
  // The rows are filters, not search results, so they stay closed while the search field is in
  // use.
  if (m_searchBarActive)
    return;
  if (lineEdit())
    m_savedSearchText = lineEdit()->text();
  QComboBox::showPopup();
  m_view->doItemsLayout();
}

void TFilterComboWidget::mousePressEvent(QMouseEvent* event)
{
  // The base class would open the popup on a press beside the line edit; the line edit receives
  // its own mouse events as a child widget.
  if (!m_searchBarActive)
    QComboBox::mousePressEvent(event);
}

void TFilterComboWidget::mouseReleaseEvent(QMouseEvent* event)
{
  if (!m_searchBarActive)
    QComboBox::mouseReleaseEvent(event);
}

/*
 * Turns folder paths into something a user can type, pick or click. Typed text goes through
 * splitPath, which resolves it against the model's root folder into the parts the completer
 * follows level by level. The look-in combo can receive Return in its own key handler or through a
 * filter on its line edit, and both end in ActivateTypedPath and the same signal. A path button
 * rebuilds its menu from m_paths whenever the menu is about to open, so its owner only has to set
 * the fields beforehand.
 */
#include "source/workspace/filebrowser/PathWidgets.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/TFileHistorian.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegExp>
#include <QStyle>

QString ExpandTilde(QString const& path, bool* expanded)
{
  if (expanded)
    *expanded = false;
  if (!path.startsWith(QLatin1Char('~')))
    return path;
  // The first part is replaced whole. "~/Music/" splits into "~", "Music" and an empty part, and
  // because empty parts are kept the closing separator survives the join.
  QString const separator = QDir::separator();
  QStringList parts = path.split(separator, Qt::KeepEmptyParts);
  // "~name" names another user; the current user's home is the one a user can browse here.
  parts[0] = QDir::homePath();
  if (expanded)
    *expanded = true;
  return parts.join(separator);
}

// ---- completer ----

TFileBrowserCompleter::TFileBrowserCompleter(QFileSystemModel* model, QObject* parent)
    : QCompleter(model, parent), m_model(model)
{
  setCaseSensitivity(Qt::CaseInsensitive);
}

TFileBrowserCompleter::~TFileBrowserCompleter() = default;

QStringList TFileBrowserCompleter::splitPath(QString const& path) const
{
  // With nothing typed, the current completion prefix stands as the single part.
  if (path.isEmpty())
    return QStringList(completionPrefix());
  QString working = QDir::toNativeSeparators(path);
  QString const separator = QDir::separator();
  bool expanded = false;
  working = ExpandTilde(working, &expanded);
  // The home folder may not have been read by the model yet, so its entries are requested here;
  // without them there would be nothing to complete below "~".
  if (expanded && m_model)
  {
    QModelIndex const index = m_model->index(working);
    if (m_model->canFetchMore(index))
      m_model->fetchMore(index);
  }
  QStringList parts = working.split(
      QRegExp(QStringLiteral("[") + QRegExp::escape(separator) + QStringLiteral("]")), Qt::KeepEmptyParts);
  // An absolute "/a/b" splits into an empty part, "a" and "b". The empty part becomes "/", the
  // name of the model's top entry, so that matching can begin there.
  bool const absolute = working.startsWith(separator);
  if (absolute)
    parts[0] = separator;
  if (parts.size() == 1 || !absolute)
  {
    QString const location = m_model ? QDir::toNativeSeparators(m_model->rootPath()) : QString();
    // The comparison with the location ends the recursion below: when the root path itself is
    // being split, it is not resolved against itself again.
    if (location.contains(separator) && path != location)
    {
      // Each leading ".." takes one folder off the location. With "/a/b" shown, "../c" starts as
      // "/", "a", "b" and "..", "c", and ends as "/", "a", "c".
      QStringList locationParts = splitPath(location);
      while (!locationParts.isEmpty() && !parts.isEmpty() && parts.first() == QLatin1String(".."))
      {
        parts.removeFirst();
        locationParts.removeLast();
      }
      // A location that ends in a separator, such as "/", leaves an empty last part, which would
      // stand as a nameless level between the folder and the typed text.
      if (!locationParts.isEmpty() && locationParts.last().isEmpty())
        locationParts.removeLast();
      return locationParts + parts;
    }
  }
  return parts;
}

// Gives the full path of the chosen entry, so that picking a completion for relative text puts an
// absolute path in the line edit.
QString TFileBrowserCompleter::pathFromIndex(QModelIndex const& index) const
{
  return index.data(QFileSystemModel::FilePathRole).toString();
}

// ---- look-in combo ----

TLookInComboWidget::TLookInComboWidget(QWidget* parent, QFileSystemModel* model)
    : QComboBox(parent), m_model(model)
{
  // Typed text does not become an item; the list is filled by SetPath and AddRecentFolders.
  setInsertPolicy(QComboBox::NoInsert);
  setDuplicatesEnabled(false);
  setEditable(true);
  setMinimumWidth(150);
  setMaxVisibleItems(40);
  connect(this, &QComboBox::textActivated, this, &TLookInComboWidget::SignalLookInActivated);
  // Return goes to the typed text once, wherever it arrives: the combo (the focus widget, the line
  // edit's focus proxy) hands its keys to the line edit without the application's filters, and the
  // line edit gets keys sent to it directly. The combo's own Return handling would activate the
  // current item, a second and different path.
  lineEdit()->installEventFilter(this);
  if (m_model)
  {
    auto* const completer = new TFileBrowserCompleter(m_model, this);
    completer->setMaxVisibleItems(40);
    lineEdit()->setCompleter(completer);
  }
}

TLookInComboWidget::~TLookInComboWidget() = default;

// The result tells both callers whether the key was used up; on false they hand the event to
// QComboBox.
bool TLookInComboWidget::ActivateTypedPath(QKeyEvent* event)
{
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    return false;
  // An event left unaccepted would travel on to the parent widget as an unhandled key.
  event->accept();
  // The completer's list, open while the user typed, has nothing more to offer.
  if (QCompleter* const completer = lineEdit()->completer(); completer && completer->popup()->isVisible())
    completer->popup()->hide();
  emit SignalLookInActivated(lineEdit()->text());
  return true;
}

void TLookInComboWidget::keyPressEvent(QKeyEvent* event)
{
  if (!ActivateTypedPath(event))
    QComboBox::keyPressEvent(event);
}

bool TLookInComboWidget::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == lineEdit() && event->type() == QEvent::KeyPress &&
      ActivateTypedPath(static_cast<QKeyEvent*>(event)))
    return true;
  return QComboBox::eventFilter(watched, event);
}

QIcon TLookInComboWidget::FolderIcon(QString const& path) const
{
  if (!m_model)
    return QIcon();
  return qvariant_cast<QIcon>(m_model->data(m_model->index(path), Qt::DecorationRole));
}

void TLookInComboWidget::AddRecentFolders()
{
  QStringList const folders = StringListFromFileNameList(TFileHistorian::RecentFolders());
  for (QString folder : folders)
  {
    // SetPath looks for its path by exact text, so the items must use the same forward slashes.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QIcon icon = FolderIcon(folder);
    if (icon.isNull())
    {
      // A folder that is gone shows greyed.
      QPixmap const disabled =
          style()->standardIcon(QStyle::SP_DirIcon).pixmap(QSize(16, 16), QIcon::Disabled);
      icon.addPixmap(disabled, QIcon::Normal);
    }
    addItem(icon, folder);
  }
}

// The old items go first because AddRecentFolders only appends. Making an item current from code
// does not emit textActivated, so showing a folder here does not ask for it to be opened again.
void TLookInComboWidget::SetPath(QString const& path)
{
  clear();
  AddRecentFolders();
  int index = findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0)
  {
    QIcon icon = FolderIcon(path);
    if (m_model && path == m_model->myComputer().toString())
      icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    insertItem(0, icon, path);
    index = 0;
  }
  setCurrentIndex(index);
}

// ---- path buttons ----

TPathAction::TPathAction(QString const& text, QObject* parent) : QAction(text, parent) {}

TPathAction::~TPathAction() = default;

void TPathAction::SetBold(bool bold)
{
  m_boldText = bold;
  QFont f = font();
  // 75 and 50 are Qt 5's bold and normal font weights.
  f.setWeight(bold ? 75 : 50);
  setFont(f);
}

TPathToolButton::TPathToolButton(QWidget* browser, QString const& computerPath)
    : QToolButton(browser), m_computerPath(computerPath), m_menu(new QMenu(this))
{
  setPopupMode(QToolButton::MenuButtonPopup);
  setMenu(m_menu);
  connect(m_menu, &QMenu::aboutToShow, this, &TPathToolButton::_BeforeShowMenu);
}

TPathToolButton::~TPathToolButton() = default;

void TPathToolButton::_BeforeShowMenu()
{
  // The actions belong to the button, not to the menu, so clearing the menu does not delete them.
  // They are collected first and deleted once the menu has let go of them.
  QList<QAction*> const old = m_menu->actions();
  m_menu->clear();
  qDeleteAll(old);
  // The icons come from the browser's file list model.
  QFileSystemModel* const model =
      parentWidget() ? parentWidget()->findChild<TFileSystemModel*>(QString(), Qt::FindDirectChildrenOnly)
                     : nullptr;
  for (int i = 0; i < m_paths.size(); ++i)
  {
    QString const& path = m_paths[i];
    auto* const action = new TPathAction(path, this);
    if (path == m_computerPath)
      action->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    else if (model)
      action->setIcon(qvariant_cast<QIcon>(model->data(model->index(path), Qt::DecorationRole)));
    // The position travels with the action, since _Triggered has only the sender to tell which
    // entry was picked.
    action->m_index = i;
    if (m_useHighlighting && i == m_highlightingIndex)
      action->SetBold(true);
    m_menu->addAction(action);
    connect(action, &QAction::triggered, this, &TPathToolButton::_Triggered);
  }
}

void TPathToolButton::_Triggered()
{
  auto* const action = qobject_cast<TPathAction*>(sender());
  if (!action)
    return;
  m_highlightingIndex = action->m_index;
  // The index goes out before the path, so that a receiver can move its history position before
  // the folder is shown and the buttons are worked out from that position.
  emit SignalIndexChanged(m_highlightingIndex);
  emit SignalOpenPath(action->text());
}

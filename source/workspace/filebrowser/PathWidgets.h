// The file browser's path widgets: the look-in combo (the shown folder, editable, with the recent
// folders and completion of typed paths), its completer (relative paths, "..", "~" and "~name"
// against the shown folder), and the path tool buttons whose menus list folders (the ancestors of
// the shown folder, or the history with the current entry in bold). Main thread only.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QStringList>
#include <QToolButton>

class QFileSystemModel;
class QMenu;

// "~" or "~name" at the start of the path becomes the current user's home folder; expanded tells
// whether it did.
QString ExpandTilde(QString const& path, bool* expanded);

class TFileBrowserCompleter : public QCompleter
{
  Q_OBJECT

public:
  TFileBrowserCompleter(QFileSystemModel* model, QObject* parent);
  ~TFileBrowserCompleter() override;

  QStringList splitPath(QString const& path) const override;
  QString pathFromIndex(QModelIndex const& index) const override;

private:
  QFileSystemModel* m_model;
};

class TLookInComboWidget : public QComboBox
{
  Q_OBJECT

public:
  TLookInComboWidget(QWidget* parent, QFileSystemModel* model);
  ~TLookInComboWidget() override;

  // Rebuilds the items from the recent folders and makes the folder current (inserted at the top
  // when it is not among them).
  void SetPath(QString const& path);
  void AddRecentFolders();

  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  void SignalLookInActivated(QString const& path);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  // Return or Enter: the typed text is activated (true); other keys are left alone.
  bool ActivateTypedPath(QKeyEvent* event);
  QIcon FolderIcon(QString const& path) const;

  QFileSystemModel* m_model;
};

class TPathAction : public QAction
{
  Q_OBJECT
  Q_PROPERTY(int m_index MEMBER m_index)
  Q_PROPERTY(bool m_boldText READ IsBold WRITE SetBold)

public:
  explicit TPathAction(QString const& text, QObject* parent);
  ~TPathAction() override;

  bool IsBold() const { return m_boldText; }
  void SetBold(bool bold);

  int m_index = -1;

private:
  bool m_boldText = false;
};

class TPathToolButton : public QToolButton
{
  Q_OBJECT
  Q_PROPERTY(QStringList m_paths MEMBER m_paths)
  Q_PROPERTY(int m_highlightingIndex MEMBER m_highlightingIndex)
  Q_PROPERTY(bool m_useHighlighting MEMBER m_useHighlighting)

public:
  // The menu entry equal to computerPath shows the computer icon.
  TPathToolButton(QWidget* browser, QString const& computerPath);
  ~TPathToolButton() override;

  QString m_computerPath;
  QStringList m_paths;
  int m_highlightingIndex = -1;
  bool m_useHighlighting = false;

signals:
  void SignalOpenPath(QString path);
  void SignalIndexChanged(int index);

public slots:
  void _Triggered();
  void _BeforeShowMenu();

private:
  QMenu* m_menu;
};

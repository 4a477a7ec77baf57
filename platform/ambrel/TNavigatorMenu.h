// TNavigatorMenu: the left-hand list of a backstage page: folders (each opened by its own function,
// which adds the folder's child entries), stable actions and separators, one folder open at a time,
// and the last child chosen per folder, which the page keeps between runs. Main thread only; the
// entries belong to the menu.
#pragma once

#include "platform/ambrel/TGroupSpec.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

#include <functional>

class QAction;
class QToolButton;
class QVBoxLayout;

class TNavigatorMenu : public QWidget
{
  Q_OBJECT

public:
  using TFolderFunction = std::function<void(QByteArray const& key)>;
  using TLastChildIds = QMap<QByteArray, QVariant>;

  explicit TNavigatorMenu(QWidget* parent = nullptr);
  ~TNavigatorMenu() override;

  // A folder entry; opening it (a click or TriggerFolderAction) calls open with the key once.
  QAction* AddStableFolder(QByteArray const& key, QIcon const& icon, QString const& text,
                           TGroupSpec const& group, TFolderFunction open);
  // A command entry that stays whatever folder is open.
  QAction* AddStableAction(QByteArray const& key, QIcon const& icon, QString const& text,
                           TGroupSpec const& group);
  void AddSeparator();
  // A child entry not yet placed: its data is the id, the menu owns it.
  QAction* CreateActionAndButton(QVariant const& id, QIcon const& icon, QString const& text,
                                 TGroupSpec const& group, bool checkable);
  // Places the children under the folder (replacing earlier ones) and shows them.
  void AddChildActions(QByteArray const& key, QList<QAction*> const& children, bool animated);

  // Opens the folder (its function runs the first time); false for an unknown key.
  bool TriggerFolderAction(QByteArray const& key, bool animated);
  // Opens the folder on the child of that id (its last child, else its first, when there is none such
  // or it is disabled); false for an unknown key or a folder without a child to show.
  bool TriggerParentAndChild(QByteArray const& key, QVariant const& childId, bool animated);
  QByteArray GetActiveFolder() const { return m_activeFolder; }
  // Triggers the open folder's child of that id; with an invalid id the child last stored for the
  // folder, else its first enabled checkable child. Whether one was triggered.
  bool TriggerCheckableChildAction(QVariant const& id);
  // Remembers the id as the open folder's last child.
  void StoreLastChildId(QVariant const& id);
  TLastChildIds& GetLastChildIds() { return m_lastChildIds; }
  void SetLastChildIds(TLastChildIds const& ids) { m_lastChildIds = ids; }

  void EnableChildAction(QVariant const& id, bool enable);
  QAction* FindChildAction(QVariant const& id) const;
  QAction* FindFolderAction(QByteArray const& key) const;
  QAction* FindStableAction(QByteArray const& key) const;
  // The button that shows an entry, or null.
  QToolButton* ButtonOf(QAction const* action) const;

  // Fits the menu's width to its widest entry.
  void UpdateMenuWidth(bool force);

signals:
  void SignalFolderOpened(QByteArray const& key);

private:
  struct TFolder
  {
    QByteArray key;
    QAction* action = nullptr;
    TFolderFunction open;
    bool populated = false;
    QList<QAction*> children;
  };
  QToolButton* AddButton(QAction* action, int insertAt, bool child);
  TFolder* Folder(QByteArray const& key);
  TFolder const* Folder(QByteArray const& key) const;
  void ShowChildren();

  QVBoxLayout* m_layout = nullptr;
  QList<TFolder> m_folders;
  QList<QAction*> m_stable;
  QMap<QAction const*, QToolButton*> m_buttons;
  QByteArray m_activeFolder;
  TLastChildIds m_lastChildIds;
};

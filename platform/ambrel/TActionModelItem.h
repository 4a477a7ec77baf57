// TActionModelItem: one row of the shortcut editor's command tree, a category or an action of a
// registry (known by its name there, so that a destroyed action leaves only an empty row). An item
// owns its children. Main thread only.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class TActionRegistry;

class TActionModelItem
{
public:
  // name: the action's name in the registry (empty for a category).
  TActionModelItem(QByteArray const& name, TActionModelItem* parent, int options, bool isAction,
                   TActionRegistry* registry);
  ~TActionModelItem();
  TActionModelItem(TActionModelItem const&) = delete;
  TActionModelItem& operator=(TActionModelItem const&) = delete;

  QByteArray const& GetName() const { return m_name; }
  TActionModelItem* GetParent() const { return m_parent; }
  int GetOptions() const { return m_options; }
  bool IsAction() const { return m_isAction; }
  TActionRegistry* GetRegistry() const { return m_registry; }
  // The action of the row, or null (a category, or an action gone meanwhile).
  QAction* GetAction() const;

  // A category's own text; an action's row shows its action's text without the mnemonic marks.
  void SetText(QString const& text) { m_text = text; }
  QString GetText() const;
  void SetIcon(QIcon const& icon) { m_icon = icon; }
  QIcon GetIcon() const;

  // Takes the child over.
  void AddChild(TActionModelItem* child);
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  TActionModelItem* GetChild(int index) const;
  // Orders the children by their text as the user reads it (case ignored, numbers by value), rows
  // of the same text by their action's "_ambrel_SortKey" property.
  void SortChildren();

private:
  QString SortText() const;

  QByteArray m_name;
  TActionModelItem* m_parent;
  int m_options;
  bool m_isAction;
  TActionRegistry* m_registry;
  QString m_text;
  QIcon m_icon;
  std::vector<std::unique_ptr<TActionModelItem>> m_children;
};

// Whether the user may give the action keys of its own: it comes from a seed, and is neither a
// menu-only row without argument nor a hidden argumented one.
bool IsAssignableAction(QAction const* action);

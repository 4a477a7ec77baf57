// The shortcut editor: the command tree of every registry by category, each action's keys beside
// it, and a key field to assign, clear or reset the selected action's keys. A change takes effect at
// once and is kept with the user's shortcuts; keys another action holds where both may be live are
// refused with a message, nothing changed. An action with the property "_ambrel_FixedKeyText" shows
// that text as its keys and cannot be changed. Main thread only.
#pragma once

#include "platform/ambrel/TDialog.h"

#include <QString>

#include <memory>
#include <vector>

class QKeySequenceEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TActionModelItem;
class TActionRegistry;

// Where keys of two actions of one registry collide: 0 wherever both are in the registry, 1 only
// where both may be live at the same time (the registry's own key rule).
enum EShortcutContext : int
{
  EShortcutContextRegistry = 0,
  EShortcutContextLive = 1
};

class TCustomizeShortcutDialog : public TDialog
{
  Q_OBJECT

public:
  // Takes the tree and the extra registries over (their actions stay listed while the dialog lives).
  TCustomizeShortcutDialog(QWidget* parent, QString const& title, TActionModelItem* root,
                           std::vector<std::unique_ptr<TActionRegistry>> extraRegistries, int options,
                           EShortcutContext context);
  ~TCustomizeShortcutDialog() override;

  void UpdateControls() override;

  // The last refusal or failure, empty after a change that went through.
  QString GetMessage() const;
  // The item a row of the tree shows, or null.
  static TActionModelItem* ItemOf(QTreeWidgetItem const* row);

public slots:
  void _Assign();
  void _Clear();
  void _Reset();

private:
  void FillTree();
  TActionModelItem* SelectedAction() const;
  void SelectionChanged();
  // Gives the selected action the keys (forget: back to its defaults) unless they clash.
  void Change(QKeySequence const& keys, bool forget);
  void ShowMessage(QString const& text);
  void UpdateRow(QTreeWidgetItem* row);

  std::unique_ptr<TActionModelItem> m_root;
  std::vector<std::unique_ptr<TActionRegistry>> m_extraRegistries;
  EShortcutContext m_context;
  QTreeWidget* m_tree = nullptr;
  QKeySequenceEdit* m_keyEdit = nullptr;
  QPushButton* m_assign = nullptr;
  QPushButton* m_clear = nullptr;
  QPushButton* m_reset = nullptr;
  QLabel* m_message = nullptr;
};

// The editor embedded in a page (options 28) or as a window of its own, in its adapter.
TDialogAdapter* CreateCustomizeShortcutDialog(QWidget* parent, QString const& title, TActionModelItem* root,
                                              std::vector<std::unique_ptr<TActionRegistry>> extraRegistries,
                                              int options, EShortcutContext context);

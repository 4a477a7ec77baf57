// TLineEditItemDelegate: edits a view's cells in the framework's line edit, which may carry the hint
// button and offers the texts of a context (the text variables of a dialog, say) in its hint menu.
// Owned by the view it is made with; main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"

#include <QStyledItemDelegate>

class QAbstractItemView;

class TLineEditItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  TLineEditItemDelegate(QAbstractItemView* view, bool hintButton, ShAbstractContextData const& context);
  ~TLineEditItemDelegate() override;

  QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option,
                        QModelIndex const& index) const override;

  ShAbstractContextData const& GetContextData() const { return m_context; }

signals:
  // Asks the owner for the object name of the editor about to open on the cell (unnamed when none
  // answers).
  void SignalWantObjectName(QAbstractItemView* view, QModelIndex const& index, QString& objectName) const;

private:
  bool m_hintButton = false;
  ShAbstractContextData m_context;
};

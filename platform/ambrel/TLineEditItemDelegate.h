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

private:
  bool m_hintButton = false;
  ShAbstractContextData m_context;
};

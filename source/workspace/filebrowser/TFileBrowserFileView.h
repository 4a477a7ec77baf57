// TFileBrowserFileView: the file browser's flat list of the shown folder: whole-row extended
// selection, sortable, columns sized so that typical values fit, every column but the name hidden
// or shown through the header's context menu, and a signal when the user drags files out.
// Main thread only.
#pragma once

#include <QTreeView>

class QAction;
class QActionGroup;

class TFileBrowserFileView : public QTreeView
{
  Q_OBJECT

public:
  explicit TFileBrowserFileView(QWidget* parent = nullptr);
  ~TFileBrowserFileView() override;

  void setModel(QAbstractItemModel* model) override;
  int sizeHintForColumn(int column) const override;

  void ResizeColumnsToContents();
  void ResizeSectionsToHints();
  // After the model changed its column set.
  void ResetHeader();
  // One "Show %1" action per column but the name, checked while the column shows.
  void RebuildHeaderMenu();

  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

  // The text whose width a column gets at least; empty for a column without one.
  static QString SampleText(int column);

signals:
  void SignalUserStartsDragging();

protected:
  void startDrag(Qt::DropActions supportedActions) override;

private slots:
  void _ShowFilesTreeViewHeader(QAction* action);

private:
  QActionGroup* m_headerActions = nullptr;
};

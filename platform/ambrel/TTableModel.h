// TTableModel: base of the framework's editable tables: a QAbstractTableModel with the framework's
// row-removal role (a view's delete key sets any cell of the row with it) and the whole-table change
// notice. Main thread, like every item model.
#pragma once

#include <QAbstractTableModel>
#include <QColor>

class TTableModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  // setData with this role and any value removes the row.
  static constexpr int kRemoveRowRole = 274;

  explicit TTableModel(QObject* parent = nullptr);
  ~TTableModel() override;

  // dataChanged for every cell of the column, or of the row.
  void Emit_ColumnDataChanged(int column);
  void Emit_RowDataChanged(int row);

  // The theme's text colour of the index (the framework's colour table; 3 marks factory items).
  // Until the user interface installs its theme, a fixed grey serves.
  static QColor ThemeTextColor(int index);
  static void SetThemeTextColorProvider(QColor (*provider)(int index));

  // While a numeric cell's editor changes its value (the view calls it at each step).
  virtual void EditorValueChanged(double value);

public slots:
  // dataChanged for every cell (also a slot: a view's change of time format connects to it).
  void _NotifyAllDataChanged();

protected:
  // Model resets that count, so that a model can tell whether one is running.
  void BeginResetModel();
  void EndResetModel();
  bool IsResetting() const { return m_resetDepth > 0; }
  bool IsSettingData() const { return m_setDataDepth > 0; }

  // Raised by a model's setData for its duration.
  int m_setDataDepth = 0;

private:
  int m_resetDepth = 0;

public slots:
  // A whole-model reset, for a model whose rows changed all at once.
  virtual void _Reset();

signals:
  // After a sort of the model's own (column as sorted).
  void SignalSorted(int column);
};

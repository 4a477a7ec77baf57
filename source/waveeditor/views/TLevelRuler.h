// TLevelRuler: the level scale beside a pane's drawing surface, one scale per channel band, in dB,
// percent, normalised, 16-bit or 24-bit sample values; its width and visibility follow the pane's
// style. Main thread only.
#pragma once

#include "source/waveeditor/LevelRulerScale.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QWidget>

class TWaveControl;

class TLevelRuler : public QWidget
{
  Q_OBJECT

public:
  explicit TLevelRuler(QWidget* parent = nullptr);

  void SetUnitAndStyle(int unit);
  void SetUnit(int unit);
  int GetUnit() const { return m_unit; }
  // The ruler's pop-up menu of the main workspace's registry: the main pane's or the overview's.
  void ShowContextMenu();

public slots:
  void _UpdatedWaveStyle(EChange change);

protected:
  void paintEvent(QPaintEvent* event) override;
  void customEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void ApplyStyle();

  TWaveControl* m_pane = nullptr;
  int m_unit = 0;
};

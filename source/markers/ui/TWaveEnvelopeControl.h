// The level envelope editor: a tool row of envelope commands over a level ruler and the drawing
// surface of the envelope list it is given (owned by the caller, changed in place). The surface keeps
// the undo history of the points; selecting is no change and makes no undo step. Main thread.
#pragma once

#include "core/runtime/TUndoable.h"
#include "source/montage/ClipEnvelope.h"

#include <QFrame>
#include <QWidget>

#include <cstdint>

class QLabel;
class QToolButton;
class TVerticalRulerControl;

// One state of an envelope list: a copy without the curves.
class TEnvelopeMemento : public TUndoMemento
{
public:
  explicit TEnvelopeMemento(TEnvelopeList const& list);

  int GetMemorySize() const override { return 56; }
  bool IsSameState(TUndoMemento const& other) const override;
  bool IsComparable() const override { return true; }

  TEnvelopeList m_list;
};

// Whole pixels per frame for a range shorter than the width, else whole frames per pixel (so the
// last frame shown may lie beyond the range).
struct TEnvelopeZoom
{
  int32_t pixelsPerFrame = 0;
  int64_t framesPerPixel = 0;
};
TEnvelopeZoom EnvelopeZoomForRange(int64_t length, int width);

// Where the surface draws the range: the drawing area, the value axis and the zoom.
struct TEnvelopeLayout
{
  bool ready = false; // a range is shown
  int left = 0;
  int top = 0;
  int width = 1;
  double unit = 1; // pixels per value unit; value 2 at top
  int64_t length = 0;
  TEnvelopeZoom zoom;

  int Column(double position) const;
  int Row(float value) const;
  float ValueAt(int row) const; // clamped to 0..2
  int64_t FrameAt(int column) const;
  // Frames a column difference stands for, rounded away from 0.
  int64_t FramesOf(int columns) const;
};

// What lies under the mouse: a point's handle or a segment (reported by its left end point).
struct TEnvelopeHit
{
  enum EKind
  {
    ENone,
    EPoint,
    ESegment
  } kind = ENone;
  int envelope = -1;
  int point = -1;
  QPoint projected; // a segment hit: the mouse projected onto the segment
};

class TWaveEnvelopeScene : public QFrame, public TUndoable
{
  Q_OBJECT

public:
  explicit TWaveEnvelopeScene(QWidget* parent);
  ~TWaveEnvelopeScene() override;

  void SetEnvelope(TEnvelopeList* list) { m_list = list; }
  TEnvelopeList* GetEnvelope() const { return m_list; }
  void SetRuler(TVerticalRulerControl* ruler) { m_ruler = ruler; }
  void SetInfoLabel(QLabel* label) { m_info = label; }
  // The cursor and the information label for the mouse over the surface.
  void UpdateHover(QPoint const& mouse, Qt::KeyboardModifiers modifiers);
  // The curves are rebuilt and the surface repainted.
  void MarkEnvelopeChanged();

  TUndoMemento* RestoreMemento(TUndoMemento* memento, bool redo) override;

  // The layout of the active file's process range over the current size (not ready without one); the
  // envelopes are fitted to the range.
  TEnvelopeLayout Layout() const;
  TEnvelopeHit HitTest(QPoint const& mouse) const;
  // One undo step when the list differs from the state before.
  void RecordChange(TEnvelopeList const& before);
  void EmitEnvelopeChange() { emit SignalEnvelopeChange(); }

signals:
  void SignalEnvelopeChange();

public slots:
  void _Undo();
  void _Redo();
  void _DeselectPoints();
  void _DeleteSelectedPoints();
  void _ResetSelectedPoints();
  void _ResetWholeEnvelope();
  void _FlipVertically();
  void _FlipHorizontally();
  void _SmoothEnvelope();
  void _NewWave();

protected:
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Runs the edit on every envelope, records one undo step when the points changed, repaints and
  // tells the listeners.
  template<class TEdit> void Change(TEdit edit);

  TEnvelopeList* m_list = nullptr;
  TVerticalRulerControl* m_ruler = nullptr;
  QLabel* m_info = nullptr;
};

// The level scale left of the surface: value 1 at the middle row the surface gives.
class TVerticalRulerControl : public QFrame
{
  Q_OBJECT

public:
  explicit TVerticalRulerControl(QWidget* parent);
  // -1: none given, the ruler takes the middle of its usable height.
  void SetMiddleRow(int row);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int m_middleRow = -1;
};

class TWaveEnvelopeControl : public QWidget
{
  Q_OBJECT

public:
  explicit TWaveEnvelopeControl(QWidget* parent);
  ~TWaveEnvelopeControl() override;

  void SetEnvelope(TEnvelopeList* list);
  void Refresh();
  TWaveEnvelopeScene* Scene() const { return m_envelopeScene; }

public slots:
  void _EnableButtons();

public:
  QToolButton* m_undo = nullptr;
  QToolButton* m_redo = nullptr;
  QToolButton* m_deselectPoints = nullptr;
  QToolButton* m_deleteSelectedPoints = nullptr;
  QToolButton* m_resetSelectedPoints = nullptr;
  QToolButton* m_resetWholeEnvelope = nullptr;
  QToolButton* m_flipVertically = nullptr;
  QToolButton* m_flipHorizontally = nullptr;
  QToolButton* m_smoothEnvelope = nullptr;
  QLabel* m_infoText = nullptr;
  TVerticalRulerControl* m_verticalRuler = nullptr;
  TWaveEnvelopeScene* m_envelopeScene = nullptr;
};

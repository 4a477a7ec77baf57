// The level envelope editor: a tool row of envelope commands over a level ruler and the drawing
// surface of the envelope list it is given (owned by the caller, changed in place). The surface keeps
// the undo history of the points; selecting is no change and makes no undo step. Main thread.
#pragma once

#include "core/runtime/TUndoable.h"
#include "source/montage/ClipEnvelope.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformPainter.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QToolButton;
class TVerticalRulerControl;
class TWave;
class TWaveColumnCache;
class TWaveSurfaceBuffer;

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

struct TEnvelopeLayout;

// The drawing area of a surface of that size and frame width under its 16-pixel title band: one lane,
// or two of equal height for both channels of a two-channel file with the value axis across both.
TEnvelopeLayout EnvelopeLayoutForSize(int width, int height, int frameWidth, int lanes, int64_t length);
// The same geometry as the waveform painter reads it: lanes, their axes and the envelope's scale.
TWaveSceneLayout EnvelopeWaveLayout(TEnvelopeLayout const& layout);

// Where the surface draws the range: the drawing area, the value axis and the zoom.
struct TEnvelopeLayout
{
  bool ready = false; // a range is shown
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  int lanes = 1;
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

  void SetEnvelope(TEnvelopeList* list)
  {
    m_list = list;
    MarkEnvelopeChanged();
  }
  TEnvelopeList* GetEnvelope() const { return m_list; }
  void SetRuler(TVerticalRulerControl* ruler) { m_ruler = ruler; }
  void SetInfoLabel(QLabel* label) { m_info = label; }
  // The cursor and the information label for the mouse over the surface.
  void UpdateHover(QPoint const& mouse, Qt::KeyboardModifiers modifiers);
  // The curves are rebuilt and the surface repainted; hit tests find nothing until that paint.
  void MarkEnvelopeChanged();
  // Only selected bits changed: the handles are drawn again where they are.
  void RepaintSelection();

  TUndoMemento* RestoreMemento(TUndoMemento* memento, bool redo) override;

  // The layout of the last paint (not ready when it showed no range).
  TEnvelopeLayout Layout() const { return m_layout; }
  // On the drawing caches of the last paint: nothing while they are stale.
  TEnvelopeHit HitTest(QPoint const& mouse) const;
  // The handle boxes of the last paint that a band touches, per envelope (empty while stale).
  std::vector<std::vector<int>> HandlesTouching(QRect const& band) const;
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

  // The process range of the active file, or false; a change of file, range or channels, or a new
  // peak file, makes the waveform picture stale.
  bool UpdateShownRange();
  void PaintPicture(TWave& document);

  TEnvelopeList* m_list = nullptr;
  TVerticalRulerControl* m_ruler = nullptr;
  QLabel* m_info = nullptr;

  std::unique_ptr<TWaveSurfaceBuffer> m_picture;
  std::unique_ptr<TWaveColumnCache> m_columns;
  TEnvelopePointCache m_cache;
  TEnvelopeLayout m_layout;
  TWaveSceneLayout m_waveLayout;
  TZoomFactor m_zoom;
  QPointer<QObject> m_shown; // the document shown
  int64_t m_range[2] = {0, -1};
  uint64_t m_channels = 0;
  bool m_envelopeChanged = true;
  bool m_cachesStale = true;
  bool m_pictureStale = true;
};

// The level scale left of the surface: value 1 at the middle row the surface gives.
class TVerticalRulerControl : public QFrame
{
  Q_OBJECT

public:
  explicit TVerticalRulerControl(QWidget* parent);
  // -1: none given, the ruler takes the middle of its usable height; the scene's frame width leaves
  // the same margins as the scene's drawing area.
  void SetMiddleRow(int row, int sceneFrameWidth);

  // A tick's row, the row of the short tick half a spacing nearer the middle (-1 for none) and the
  // gain it is labelled with, from the middle up and then down.
  struct TGraduation
  {
    int row;
    int halfRow;
    double gain;
  };
  std::vector<TGraduation> Graduations() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int m_middleRow = -1;
  int m_sceneFrameWidth = 0;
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

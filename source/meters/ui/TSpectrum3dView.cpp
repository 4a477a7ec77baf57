/*
 * Shows a spectrum analysis as a 3D mesh of slices and bands that the user can turn.
 * ShowSpectrum3dAnalysis checks the audio range, runs the analysis and hands the result to a
 * window that owns it from then on. The wheel changes the angle and the options button edits
 * frequencies and display, running the analysis again when there is a document. Each paint
 * recomputes the projection from the angle and window size, then draws axes, labels and mesh.
 * Angle, frequencies and window geometry live in the shared setting, so the next window starts
 * from them.
 */
#include "source/meters/ui/TSpectrum3dView.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TScopedWaitCursor.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"
#include "source/meters/ui/TFrequencRangeDialog.h"
#include "source/waveeditor/AudioRangeNotices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace
{
// The perspective of the view: a mesh point (slice, band, height / 10) to widget coordinates.
struct TProjection
{
  // sx and sy are the pixels per projected unit; offsetX and y0 are the widget position of the
  // projected origin. paintEvent fills them in after measuring the projected extent.
  double cosG = 1, sinG = 0, eyeX = 0, eyeY = 0, eyeZ = 0, distance = 1;
  double sx = 1, sy = 1;
  int offsetX = 0, y0 = 0;

  // Turns the point around the eye in the slice and band plane, then divides by its depth. The
  // height z is not turned, only scaled. A point as deep as the eye's distance gets p = 2 and is
  // drawn at half size.
  void Project(double x, double y, double z, double& u, double& v) const
  {
    double const dx = x - eyeX, dy = y - eyeY, dz = z - eyeZ;
    double p = (cosG * dy - sinG * dx) / distance + 1;
    // Keeps the division below defined for a point whose depth cancels out to 0.
    if (std::fabs(p) < 1e-9)
      p = 1e-9;
    u = (cosG * dx + sinG * dy) / p;
    v = dz / p;
  }
  QPoint At(double x, double y, double z) const
  {
    double u, v;
    Project(x, y, z, u, v);
    // v grows upwards and widget rows grow downwards, hence the subtraction.
    return QPoint(int(u * sx) + offsetX, y0 - int(v * sy));
  }
};

// Outer and inner loops of the mesh for the angle, and where the labels go.
struct TOrientation
{
  // True when the outer loop walks the bands and the inner one the slices. The two flags after it
  // say whether each loop counts up.
  bool rowsAreBands;
  bool rowsForward;
  bool cellsForward;
  bool frequencyAtFar; // frequency labels at x 64, else -5
  bool timeAtFar;      // time labels at y band count + 4, else -5
};

TOrientation OrientationOf(int angle)
{
  static TOrientation const table[8] = {
      {true, false, true, true, false},    {false, true, false, true, false},
      {false, true, true, true, true},     {true, true, true, true, true},
      {true, true, false, false, true},    {false, false, true, false, true},
      {false, false, false, false, false}, {true, false, false, false, false}};
  // Brings negative angles into 0 to 359, so the index stays within the eight entries of 45
  // degrees each: -10 becomes 350 and picks entry 7, while 30 picks entry 0.
  int const a = ((angle % 360) + 360) % 360;
  return table[a / 45];
}
} // namespace

// Takes ownership of the analysis; null is replaced by a new one, so m_analysis is always set. The
// display options are a copy, which the options dialog then edits for this window.
TSpectrum3dView::TSpectrum3dView(QWidget* parent, TSpectrum3dAnalysis* analysis, QString const& title,
                                 TWave* document)
    : QWidget(parent, Qt::Window), m_display(Spectrum3dSetting().display), m_angle(Spectrum3dSetting().angle),
      m_analysis(analysis ? analysis : new TSpectrum3dAnalysis()), m_document(document)
{
  setObjectName(QStringLiteral("TSpectrum3dView"));
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The window deletes itself when closed, so a pointer kept to it does not outlive the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  m_wheel = new QtThumbWheel(this);
  m_wheel->setRange(0, 359);
  m_wheel->setPageStep(10);
  // Set before the signals are connected, so the starting angle does not run _NewAngle.
  m_wheel->setValue(m_angle);
  m_wheel->setOrientation(Qt::Horizontal);
  m_wheel->setWrapsAround(true);
  m_wheel->setToolTip(tr("Change view's angle"));
  m_wheel->move(10, 10);
  m_wheel->resize(m_wheel->sizeHint());
  connect(m_wheel, &QtThumbWheel::SignalDoubleClick, this, &TSpectrum3dView::_ResetAngle);
  connect(m_wheel, &QAbstractSlider::valueChanged, this, &TSpectrum3dView::_NewAngle);
  connect(m_wheel, &QAbstractSlider::sliderPressed, this, &TSpectrum3dView::_SliderPressed);
  connect(m_wheel, &QAbstractSlider::sliderReleased, this, &TSpectrum3dView::_SliderReleased);
  m_options = new QPushButton(OptionsText(), this);
  m_options->setToolTip(tr("3D Analysis Options"));
  m_options->move(10, 40);
  m_options->resize(m_options->sizeHint());
  connect(m_options, &QPushButton::clicked, this, &TSpectrum3dView::_EditFreq);
}

TSpectrum3dView::~TSpectrum3dView() = default;

QString TSpectrum3dView::OptionsText() const
{
  return QString::number(m_analysis->lowFrequency) + QStringLiteral(" Hz - ") +
         QString::number(m_analysis->highFrequency) + QStringLiteral(" Hz");
}

void TSpectrum3dView::_Update()
{
  m_options->setText(OptionsText());
  m_options->resize(m_options->sizeHint());
  repaint();
}

// The dialog works directly on the shared frequencies and on this view's display options. The
// copies taken first show whether anything changed, because an unchanged acceptance must not start
// a new analysis.
void TSpectrum3dView::_EditFreq()
{
  TSpectrum3dFrequencies& frequencies = Spectrum3dSetting().frequencies;
  TSpectrum3dFrequencies const oldFrequencies = frequencies;
  TSpectrum3dDisplay const oldDisplay = m_display;
  {
    TFrequencRangeDialog dialog(this, &frequencies, &m_display);
    if (dialog.exec() != QDialog::Accepted)
      return;
  }
  if (frequencies == oldFrequencies && m_display == oldDisplay)
    return;
  if (m_document)
  {
    // Into a new analysis: a cancel or a range that cannot be analysed keeps the mesh shown now.
    auto fresh = std::make_unique<TSpectrum3dAnalysis>();
    fresh->lowFrequency = frequencies.low;
    fresh->highFrequency = frequencies.high;
    fresh->logarithmic = frequencies.logarithmic;
    // Keeps the window from repainting while the analysis runs. The former state is put back, not
    // simply true, and the catch makes sure a cancel gets there too.
    bool const updates = updatesEnabled();
    setUpdatesEnabled(false);
    bool analysed = false;
    try
    {
      analysed = RunSpectrum3dAnalysis(*fresh, this, m_document.data());
    }
    catch (TException const&)
    {
      analysed = false;
    }
    setUpdatesEnabled(updates);
    if (analysed)
      m_analysis = std::move(fresh);
  }
  else
  {
    // Without a document there is no audio to analyse: the new range shows on the button and the
    // mesh stays as it is.
    m_analysis->lowFrequency = frequencies.low;
    m_analysis->highFrequency = frequencies.high;
    m_analysis->logarithmic = frequencies.logarithmic;
  }
  // The slot is called by its name as text, so renaming _Update means changing this string too.
  CallSlotAsync(this, "_Update", 1);
}

void TSpectrum3dView::_SliderPressed()
{
  // While the wheel is held, paintEvent skips antialiasing to keep turning quick; the release
  // paints once more with it.
  m_sliderPressed = true;
}

void TSpectrum3dView::_SliderReleased()
{
  m_sliderPressed = false;
  update();
}

void TSpectrum3dView::_NewAngle(int angle)
{
  m_angle = angle;
  // The setting holds the angle within 0 to 359 whatever value came in.
  Spectrum3dSetting().angle = ((angle % 360) + 360) % 360;
  update();
}

void TSpectrum3dView::_ResetAngle()
{
  m_angle = 30;
  Spectrum3dSetting().angle = 30;
  TScopedWaitCursor const wait;
  // Paints before returning, so the wait cursor covers the drawing; update() would paint only
  // after the cursor was restored.
  repaint();
}

void TSpectrum3dView::_NewPointOfViewX(int value)
{
  m_eyeX = value;
  update();
}

void TSpectrum3dView::_NewPointOfViewY(int value)
{
  m_eyeY = value;
  update();
}

void TSpectrum3dView::_NewPointOfViewZ(int value)
{
  m_eyeZ = value;
  update();
}

void TSpectrum3dView::hideEvent(QHideEvent* event)
{
  // Closing hides the window as well, so its last place is kept for CreateSpectrum3dWindow.
  Spectrum3dSetting().geometry = saveGeometry();
  QWidget::hideEvent(event);
}

// Works in fixed stages: check the mesh, measure the labels, fit the projection to the window,
// draw axes and labels, and last the mesh, which covers whatever lies behind it.
void TSpectrum3dView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  TSpectrum3dAnalysis const& a = *m_analysis;
  QColor const background = m_display.background == 1 ? QColor(Qt::white) : QColor(Qt::black);
  painter.fillRect(rect(), background);
  int const bands = a.bandCount;
  int const slices = a.sliceCount;
  size_t const cells = size_t(std::max(0, bands * slices));
  // A mesh needs at least two slices and two bands. The three arrays are all checked because the
  // display options choose among them below; an incomplete analysis leaves just the background.
  if (bands < 2 || slices < 2 || a.linearHeights.size() < cells || a.logHeights.size() < cells ||
      a.bandPositions.size() < cells)
    return;
  std::vector<int> const& heights = m_display.ampScale == 1 ? a.logHeights : a.linearHeights;
  std::vector<int> const& colours = m_display.colors == 2 ? a.bandPositions : heights;
  painter.setRenderHint(QPainter::Antialiasing, !m_sliderPressed);
  painter.setFont(TCommonFontSet::Font(0));
  QFontMetrics const metrics(painter.font());
  int labelW = 0, labelH = 0;
  // The largest label decides the margins. A list ends at its first empty text, or after 10
  // entries.
  for (TSpectrum3dLabel const* list : {a.timeLabels, a.frequencyLabels})
    for (int i = 0; i < 10 && !list[i].text.isEmpty(); ++i)
    {
      QRect const box = metrics.boundingRect(list[i].text);
      labelW = std::max(labelW, box.width());
      labelH = std::max(labelH, box.height());
    }
  bool const hasTime = !a.timeLabels[0].text.isEmpty();
  bool const hasFrequency = !a.frequencyLabels[0].text.isEmpty();
  int const last = bands - 1;

  TProjection pr;
  double const g = m_angle * M_PI / 180.0;
  pr.cosG = std::cos(g);
  pr.sinG = std::sin(g);
  pr.eyeX = m_eyeX;
  pr.eyeY = m_eyeY;
  pr.eyeZ = m_eyeZ;
  // An eye at the origin would make the distance 0, which Project divides by.
  pr.distance =
      std::max(1e-9, std::sqrt(double(m_eyeX) * m_eyeX + double(m_eyeY) * m_eyeY + double(m_eyeZ) * m_eyeZ));
  // The points that have to fit into the window: the eight corners of the mesh's box, where height
  // 100 stands for a value of 1000, and the four floor corners where labels can sit.
  std::vector<std::pair<int, int>> reference;
  for (int x : {0, slices - 1})
    for (int y : {0, last})
      for (int z : {0, 100})
      {
        double u, v;
        pr.Project(x, y, z, u, v);
        reference.emplace_back(int(u), int(v));
      }
  for (int x : {hasFrequency ? -5 : 0, hasFrequency ? slices + 4 : slices - 1})
    for (int y : {hasTime ? -5 : 0, hasTime ? bands + 4 : last})
    {
      double u, v;
      pr.Project(x, y, 0, u, v);
      reference.emplace_back(int(u), int(v));
    }
  // Extents start at 1, so the scales below never divide by 0. The leftmost and the highest point
  // are kept to place the drawing.
  int w = 1, h = 1, umin = reference[0].first, vmax = reference[0].second;
  for (auto const& p : reference)
  {
    umin = std::min(umin, p.first);
    vmax = std::max(vmax, p.second);
    for (auto const& q : reference)
    {
      w = std::max(w, std::abs(p.first - q.first));
      h = std::max(h, std::abs(p.second - q.second));
    }
  }
  int const innerH = height() - 2 * labelH;
  // With a window 800 wide, labels 50 wide and a projected width of 70, one unit is 700 / 70 = 10
  // pixels. If the leftmost point is at -20, offsetX becomes 50 + 200 = 250 and that point lands
  // at 50, just right of the label margin.
  pr.sx = double(width() - 2 * labelW) / w;
  pr.sy = double(innerH) / h;
  pr.offsetX = labelW - int(umin * pr.sx);
  // Comes to about vmax * sy: the highest point lands at the top edge and the lowest innerH below
  // it. The two label heights left at the bottom take the labels, whose boxes hang down from their
  // anchors.
  pr.y0 = (labelH + innerH) - int(labelH + innerH - vmax * pr.sy);

  TOrientation const o = OrientationOf(m_angle);
  int const fx = o.frequencyAtFar ? 64 : -5;
  int const ty = o.timeAtFar ? bands + 4 : -5;
  // The axis lines run two units closer to the mesh than the labels, for example at -3 when the
  // labels are at -5.
  int const fxAxis = fx == 64 ? 62 : -3;
  int const tyAxis = ty == bands + 4 ? bands + 2 : -3;
  // The direction that leads away from the mesh on the labels' side.
  int const sx1 = fx == 64 ? 1 : -1;
  int const sy1 = ty == bands + 4 ? 1 : -1;

  QPen const grayPen(Qt::gray);
  QBrush const arrowFill(QColor(0xC0, 0xC0, 0xC0));
  if (hasTime)
  {
    painter.setPen(grayPen);
    painter.drawLine(pr.At(0, tyAxis, 0), pr.At(62, tyAxis, 0));
    painter.setPen(QPen(Qt::black));
    painter.setBrush(arrowFill);
    QPoint const head[3] = {pr.At(62, tyAxis, 0), pr.At(60, tyAxis - 1, 0), pr.At(60, tyAxis + 1, 0)};
    painter.drawPolygon(head, 3);
  }
  if (hasFrequency)
  {
    painter.setPen(grayPen);
    painter.drawLine(pr.At(fxAxis, 0, 0), pr.At(fxAxis, bands + 2, 0));
    painter.setPen(QPen(Qt::black));
    painter.setBrush(arrowFill);
    QPoint const head[3] = {pr.At(fxAxis, bands + 2, 0), pr.At(fxAxis - 1, bands, 0),
                            pr.At(fxAxis + 1, bands, 0)};
    painter.drawPolygon(head, 3);
  }
  painter.setPen(grayPen);
  bool const quarterTurn = m_angle % 180 != 0;
  for (int list = 0; list < 2; ++list)
  {
    TSpectrum3dLabel const* labels = list == 0 ? a.timeLabels : a.frequencyLabels;
    for (int i = 0; i < 10 && !labels[i].text.isEmpty(); ++i)
    {
      int const p = labels[i].position;
      QPoint anchor, further, base;
      if (list == 0)
      {
        painter.drawLine(pr.At(p, tyAxis - 1, 0), pr.At(p, tyAxis + 1, 0));
        anchor = pr.At(p, ty, 0);
        // A point far outwards from the axis: compared with base, it tells whether outwards runs
        // to the left or to the right on the screen.
        further = pr.At(0, ty + 100 * sy1, 0);
        base = pr.At(0, ty, 0);
      }
      else
      {
        painter.drawLine(pr.At(fxAxis - 1, p, 0), pr.At(fxAxis + 1, p, 0));
        anchor = pr.At(fx, p, 0);
        further = pr.At(fx + 100 * sx1, 0, 0);
        base = pr.At(fx, 0, 0);
      }
      QRect box(QPoint(0, 0), metrics.boundingRect(labels[i].text).size());
      box.moveTopLeft(anchor);
      // When outwards runs left, the first label ends at its anchor instead of starting there, so
      // it does not reach back towards the mesh. At 0 and 180 degrees it is left as placed.
      if (i == 0 && quarterTurn && further.x() < base.x())
        box.moveRight(anchor.x());
      painter.drawText(box, Qt::AlignCenter, labels[i].text);
    }
  }

  // The mesh, row by row in the order that draws the far rows first.
  if (m_display.colors == 0)
    painter.setPen(QPen(Qt::black));
  else
    painter.setPen(QPen(QBrush(Qt::gray), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  // The cells are filled even in the plain wire display, since the filling is what hides the lines
  // of the farther rows.
  painter.setBrush(Qt::white);
  int const rowCount = o.rowsAreBands ? bands : slices;
  int const cellCount = o.rowsAreBands ? slices : bands;
  struct TCell
  {
    QPoint point;
    int colour;
  };
  // Two rows are enough, because a cell joins only points of the current row and the one before
  // it.
  std::vector<TCell> previousRow(static_cast<size_t>(cellCount)), currentRow(static_cast<size_t>(cellCount));
  for (int r = 0; r < rowCount; ++r)
  {
    int const row = o.rowsForward ? r : rowCount - 1 - r;
    for (int c = 0; c < cellCount; ++c)
    {
      int const cell = o.cellsForward ? c : cellCount - 1 - c;
      int const slice = o.rowsAreBands ? cell : row;
      int const band = o.rowsAreBands ? row : cell;
      // Values are stored slice after slice: with 60 bands, slice 2 and band 5 are at 125.
      size_t const at = size_t(slice * bands + band);
      TCell const here{pr.At(slice, band, heights[at] / 10), colours[at]};
      currentRow[size_t(c)] = here;
      // The first point of a row has no neighbour yet, so it is only stored for the next cell.
      if (c == 0)
        continue;
      if (m_display.colors != 0)
      {
        // The cell takes the highest value among this point and the two of the previous row.
        // Values of 300, 500 and 200 give 500, which is gray level 127 in the gray display.
        int value = here.colour;
        if (r > 0)
          value = std::max({value, previousRow[size_t(c)].colour, previousRow[size_t(c - 1)].colour});
        value = std::clamp(value, 0, 1000);
        if (m_display.colors == 1)
        {
          int const level = value * 255 / 1000;
          painter.setBrush(QColor(level, level, level));
        }
        else
          painter.setBrush(QColor::fromRgba(Spectrum3dColorRamp(value)));
      }
      QPoint const before = currentRow[size_t(c - 1)].point;
      // The first row has no row behind it: both corners fall on this point, and the polygon
      // shrinks to the line from the previous point.
      QPoint const corner1 = r > 0 ? previousRow[size_t(c)].point : here.point;
      QPoint const corner2 = r > 0 ? previousRow[size_t(c - 1)].point : here.point;
      // The corners go around the cell; with the last two swapped the outline would cross itself.
      QPoint const polygon[5] = {before, here.point, corner1, corner2, before};
      painter.drawPolygon(polygon, 5);
    }
    // Reuses both buffers. The old values left in currentRow do no harm, as each entry is written
    // before it is read.
    std::swap(previousRow, currentRow);
  }
}

// The view takes over the analysis and deletes itself on close, so the caller frees neither.
TSpectrum3dView* CreateSpectrum3dWindow(QWidget* parent, TSpectrum3dAnalysis* analysis, QString const& title,
                                        TWave* document)
{
  auto* view = new TSpectrum3dView(parent, analysis, title, document);
  QByteArray const& geometry = Spectrum3dSetting().geometry;
  // Geometry that Qt cannot restore is treated like none saved.
  if (geometry.isEmpty() || !view->restoreGeometry(geometry))
  {
    // Centred over the parent's window, two thirds of its screen.
    QScreen const* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    QRect const area = screen ? screen->availableGeometry() : QRect(0, 0, 1200, 800);
    QRect placed(0, 0, area.width() * 2 / 3, area.height() * 2 / 3);
    placed.moveCenter(parent ? parent->window()->geometry().center() : area.center());
    view->setGeometry(placed);
  }
  view->show();
  return view;
}

TSpectrum3dView* ShowSpectrum3dAnalysis(QWidget* parent, TWave* document)
{
  if (!document)
    return nullptr;
  std::pair<frame_t, frame_t> const range = GetProcessRange(*document, nullptr);
  // A range that starts and ends at the same position passes this test; only a reversed one or an
  // empty document stops here.
  if (range.second < range.first || document->GetLength() <= 0)
  {
    ShowSelectAudioRangeInfo();
    return nullptr;
  }
  TTimeRulerFormat format;
  // A document without a ruler format of its own gets one made from its sample rate, so the title
  // can still show the range.
  if (!document->GetViewTimeRulerFormat(format))
    format = TTimeRulerFormat(int(document->m_sampleRate));
  QString const title = document->GetTitle(3) + QStringLiteral(" (") +
                        format.PositionToString(range.first, true, 0) + QStringLiteral(" / ") +
                        format.PositionToString(range.second, true, 0) + QStringLiteral(")");
  // Held here until the window takes it, so a failed or cancelled run frees it on return.
  auto analysis = std::make_unique<TSpectrum3dAnalysis>();
  TSpectrum3dFrequencies const& frequencies = Spectrum3dSetting().frequencies;
  analysis->lowFrequency = frequencies.low;
  analysis->highFrequency = frequencies.high;
  analysis->logarithmic = frequencies.logarithmic;
  try
  {
    // False brings the same notice as a missing range, while a cancel arrives as an exception and
    // stays silent.
    if (!RunSpectrum3dAnalysis(*analysis, parent, document))
    {
      ShowSelectAudioRangeInfo();
      return nullptr;
    }
  }
  catch (TException const&)
  {
    return nullptr; // cancelled: no window
  }
  return CreateSpectrum3dWindow(parent, analysis.release(), title, document);
}

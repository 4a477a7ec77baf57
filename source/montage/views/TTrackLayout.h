// TTrackLayout: which tracks of a montage its window shows and how high each row is, with the row
// rectangles that the track headers and the track area share. Owned by the montage window; main
// thread only.
#pragma once

#include <QFont>
#include <QRect>

#include <cstdint>
#include <vector>

class ITrackAreaWindow;
class QWidget;
class TAudioTrack;
class TButtonObject;
class TMontage;
class TTrackArea;

// The row metrics shared by every montage window, computed once from the framework's fonts.
struct TTrackMetrics
{
  int headerA = 0;      // H2 + 3, for the track headers
  int foldedHeight = 0; // F: the height of a folded row
  int headerB = 0;      // H8 + 2, for the track headers
  int h = 0;            // the base of U and M
  int rowUnit = 0;      // U: the nominal height of one channel of a track
  int minRowSpace = 0;  // M: the least available row height
  bool computed = false;

  // From the line heights of fonts 2 and 8 (style 0).
  static TTrackMetrics FromFontHeights(int h2, int h8);
};
// The process's metrics; zero until TTrackArea::Init computed them (or a test set them).
TTrackMetrics& TrackMetrics();

struct TTrackRow
{
  TMontage* montage = nullptr;
  int32_t track = 0;
  // Right and bottom exclusive.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t offsetBefore = 0;
  int32_t headerWidth = 0;
  int32_t offsetAfter = 0;
  QFont font;
  int32_t textOffset = 0;

  // The track index clamped to the montage's tracks (negative to 0, beyond to the last).
  int GetTrack() const;
  QRect GetRect() const { return QRect(left, top, right - left, bottom - top); }
};

class TTrackLayout
{
public:
  TTrackLayout(TMontage* montage, ITrackAreaWindow* window) : m_montage(montage), m_window(window) {}

  // Chooses the visible tracks and builds the rows; -1 for first, last or count keeps or derives it.
  // keep (may be null) stays visible. Whether the visible set changed.
  bool Layout(int first, int last, int count, TAudioTrack const* keep, bool repaint);
  // Re-lays out from the current first track and count after tracks were added, removed or changed.
  bool UpdateAfterTrackChange(bool repaint);
  // The track at y with a third-of-a-row hysteresis around current; -1 without rows.
  int TrackAtY(int y, bool addTop, int current) const;
  // The row of a visible track, null when the track is not shown.
  TTrackRow* GetRow(int track);
  TTrackRow const* GetRow(int track) const;
  // The row of the track; the last row when the track is not shown; null without rows.
  TTrackRow* FindTrackRow(int track);
  // The header button of the type (TButtonObject::kFold ...) of a shown track; null when none.
  TButtonObject* FindHeaderButton(int track, int type) const;
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  TTrackRow& RowAt(int index) { return m_rows[static_cast<size_t>(index)]; }
  TTrackRow const& RowAt(int index) const { return m_rows[static_cast<size_t>(index)]; }
  std::vector<TTrackRow> const& GetRows() const { return m_rows; }
  // Every row's right edge (the track area's width).
  void SetRowsRight(int right);

  int GetFirstTrack() const { return m_firstTrack; }
  int GetTrackCount() const { return m_trackCount; }
  int GetTop() const { return m_top; }
  void SetTop(int top) { m_top = top; }
  int GetBottomMargin() const { return m_bottomMargin; }
  void SetAvailableHeight(int height) { m_availableHeight = height; }
  void BeginNavigation() { ++m_navigationDepth; }
  void EndNavigation() { --m_navigationDepth; }

  TTrackArea* GetTrackArea() const { return m_trackArea; }
  void SetTrackArea(TTrackArea* area) { m_trackArea = area; }
  void SetHeaderWidget(QWidget* widget) { m_headerWidget = widget; }
  TMontage* GetMontage() const { return m_montage; }
  ITrackAreaWindow* GetWindow() const { return m_window; }

private:
  int m_top = 0;
  int m_bottomMargin = 0;
  int m_firstTrack = 0;
  int m_trackCount = 4;
  std::vector<TTrackRow> m_rows;
  int m_navigationDepth = 0;
  int m_availableHeight = 0;
  int m_laidOutHeight = -1;
  TTrackArea* m_trackArea = nullptr;
  QWidget* m_headerWidget = nullptr;
  TMontage* m_montage = nullptr;
  ITrackAreaWindow* m_window = nullptr;
  int m_reentrancy = 0;
  int m_rowCount = 0;
};

// TTrackArea: the central widget of the montage window: the montage's tracks as rows of clips under
// a marker band and a time ruler, on a time axis from the visible start to the visible end. It keeps
// the visible range and the horizontal zoom, converts between pixels and montage positions,
// scrolls (bar, wheel, auto-scroll, while playing), keeps the cursor positions, marks its cached
// picture dirty and repaints what the montage's notifications changed. Main thread only.
#pragma once

#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TEventSubscription.h"
#include "platform/ambrel/TDropHandler.h"
#include "platform/ambrel/TMouseCursorHandler.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TMouseWheelFilter.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/views/TCachedImage.h"
#include "source/montage/views/TClipView.h"
#include "source/waveeditor/TZoomFactor.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class ITrackAreaWindow;
class QPainter;
class TDocument;
class TDropableItem;
class TAbstractMedia;
class TAudioTrack;
class TClip;
class TMagneticAction;
class TMarker;
class TMenu;
class TMagnetArray;
class TMontage;
struct TColumnClip;
class TTimeRulerPainter;
class TTrackLayout;
class TSlotSequence;
class TWaveColumnCache;
struct TTimeRulerFormat;
struct TMontageMagnet;
struct TTrackRow;

// The grid settings handed to the time ruler and the waveform painter.
struct TGridDescription
{
  int32_t values[3] = {0, 0, 0};
  QColor colors[2];
  int32_t flags = 0;
};

// One of the two cursor widgets of a track area (kind 1 and 0); hidden, transparent for the mouse.
class TAudioCursor : public QWidget
{
  Q_OBJECT

public:
  TAudioCursor(QWidget* parent, int kind);
  int GetKind() const { return m_kind; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  uint8_t m_kind = 0;
};

// Frees the magnet array (its class belongs to the magnets' code).
struct TMagnetArrayDeleter
{
  void operator()(TMagnetArray* magnets) const;
};

// The snapping targets' kinds (bit values) in the area's magnet array.
enum ETrackAreaMagnet : int
{
  kMagnetTime = 1,
  kMagnetSourceMarker = 2,
  kMagnetRightSelection = 4,
  kMagnetLeftSelection = 8,
  kMagnetCursor = 16,
  kMagnetEndCue = 32,
  kMagnetLeftClipEdge = 64,
  kMagnetRightClipEdge = 128,
  kMagnetMontageStart = 256,
  kMagnetMarker = 512,
  kMagnetCue = 1024,
  // The kinds of clip views: end cue points, both edges, cue points.
  kMagnetClipKinds = 1248,
  kMagnetAll = -1
};

// The column buffer every track area's painting shares: made when "MonTrackArea" is read at start,
// deleted when it is written at quit. Null outside that time.
TSlotSequence* TrackAreaColumnBuffer();
void CreateTrackAreaColumnBuffer();
void DeleteTrackAreaColumnBuffer();

// The mouse tools bracket their gestures: the global scroll-on-play mode is saved and set to 0, then
// set back.
void SuspendScrollOnPlay(int& saved);
void RestoreScrollOnPlay(int const& saved);

class TTrackArea : public QWidget, public TEventSubscriber
{
  Q_OBJECT

public:
  explicit TTrackArea(QWidget* parent = nullptr);
  ~TTrackArea() override;

  // Binds the area to its window, the window's shared layout and the montage; once after construction.
  void Init(ITrackAreaWindow* window, TTrackLayout* layout, TMontage* montage);
  // Makes (or replaces) the time ruler with the area's zoom.
  void CreateTimeRuler();

  // ---- geometry: pixels from the widget's left edge, positions in montage frames ----
  frame_t PixelToPosition(int x) const;
  frame_t PixelToPositionEnd(int x) const;
  int PositionToPixel(frame_t position) const;
  int PositionToPixelEnd(frame_t position) const;
  // Mode 2 limits to -20000..20000, mode 1 to 0..width-1; other modes do not limit.
  int PositionToPixelClamped(frame_t position, int mode) const;
  int LengthToPixels(frame_t frames) const;
  frame_t PixelsToLength(int pixels) const;
  // The pixel of the visible start counted from position 0.
  int64_t GetScrollPixel() const;
  QRect GetMarkerBandRect() const;
  int GetMarkerBandHeight() const { return m_markerBandHeight; }
  int GetRulerHeight() const { return m_rulerHeight; }

  // ---- visible range, zoom and scrolling ----
  TZoomFactor const& GetZoom() const { return m_zoom; }
  frame_t GetVisibleStart() const { return m_visibleStart; }
  frame_t GetVisibleEnd() const { return m_visibleEnd; }
  TFrameRange GetVisibleRange() const { return {m_visibleStart, m_visibleEnd}; }
  frame_t GetVisibleLength() const { return m_visibleEnd - m_visibleStart + 1; }
  // Whether the zoom or the visible range changed.
  bool SetZoom(frame_t anchor, int anchorPixel, bool centreCursor, bool updateSlider, double factor,
               bool fromStart);
  void SetVisibleRange(TFrameRange range, int marginPercent, bool onlyIfOutside);
  // 6 when the range changed, else 0.
  int SetRange(TFrameRange range, bool fitZoom, bool keepWidth);
  // The start shown.
  frame_t ScrollTo(frame_t start, bool asViewChange);
  frame_t EnsureVisible(frame_t position, bool force);
  void EnsureCursorVisible();
  // Lays the tracks out again so that the track shows, as one view step; nothing when it already
  // shows or the montage has no such track.
  void EnsureTrackVisible(int track);
  // Keeps the position in view with 20 pixels at each edge (TTrackAreaVisibility.cpp): a position
  // inside stays; else mode -1 centres it, 0 puts it 20 pixels right of the left edge, 1 20 pixels
  // left of the right edge. The start shown.
  frame_t EnsurePositionVisible(frame_t position, int mode = -1);
  // The clip-name dialog at the mouse; a changed name is one undo step.
  void RenameClip(TClip* clip);
  // Opens the clip's source in its editor: the source under the montage's time selection where it
  // overlaps the clip, else the clip's whole source range, the cursor at the source position under the
  // montage cursor and the area's zoom.
  void EditClipSource(TClip* clip);
  void ShowClip(TClip* clip);
  // The layout shows that track alone (an index past the tracks: the nearest one).
  void ShowSingleTrack(int index);
  void FocusClip(TClip* clip, bool zoomToClip, bool select, bool group);
  void ZoomToFit(bool horizontal, bool vertical);
  void ZoomToRangeAndTracks(TFrameRange range, int const tracks[2], int marginPercent);
  void EnableAutoScroll();
  void DisableAutoScroll();

  // Zoom and navigation (TTrackAreaZoom.cpp)
  // A new width keeps the zoom and the visible start; the range grows or shrinks with the width.
  void AdaptZoomToWidth(int width);
  // The first range of a new window: the remembered one, or 0 .. the length with margin (at least
  // ten seconds of frames) when it is shorter than a tenth of a second.
  void SetInitialRange(frame_t start, frame_t end, int width);

  // ---- cursors: kind 0 the edit cursor, 1 the play cursor ----
  // Whether the view scrolled.
  bool UpdateCursor(frame_t position, frame_t previous, int kind, bool follow);

  // ---- redraw and dirty marking ----
  void Redraw(bool markCache);
  void SetDirty(bool notify);
  bool IsDirty() const { return m_dirty; }
  void RedrawRect(QRect const& rect);
  void RedrawTrackRows();
  void RedrawTrackRow(int track);
  void RedrawHeaderBand();
  void RedrawMarkerBand();
  void GetClipRect(TClip const* clip, bool refresh);
  void RedrawVideoClipsAt(frame_t position);
  void RedrawTimeSelection(TFrameRange old, int track);
  void SetActiveClip(TClip const* clip);
  int GetActiveClipId() const { return m_activeClipId; }
  void OnEndCuePointsChanged();
  TCachedImage& GetCache() { return m_cache; }
  // What was asked to be repainted since the last call (diagnostics and tests).
  QRegion TakeRequestedRepaint();
  // The peak state the clip was last painted with: 0 complete, 1 peak data being built, 2 none can
  // be built; -1 when the clip was not painted from peaks (diagnostics and tests).
  int GetPaintedPeakStatus(TClip const* clip) const;

  // ---- locks (TTrackAreaLocks.cpp) ----
  // True when the track is locked and stays locked, so the caller must stop: a locked track asks
  // "This track is locked. Do you want to remove the lock?" and Yes unlocks it. False for no montage,
  // a track out of range or an unlocked track.
  static bool CheckTrackLock(TMontage* montage, int track);

  // ---- notifications of the montage ("AudioMontage") ----
  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

  // ---- rows and clip views ----
  TMontage* GetMontage() const { return m_montage; }
  TTrackLayout* GetLayout() const { return m_layout; }
  ITrackAreaWindow* GetWindow() const { return m_window; }
  // The row whose top <= y < bottom (its track with asTrack), -1 when none; above (may be null) gets
  // the index of the last row whose bottom <= y (0 when none).
  int TrackIndexAt(QPoint const& point, int* above, bool asTrack) const;
  struct THitRow
  {
    int track = -1;
    int channels = 0;
    frame_t position = 0;
  };
  // False when no row contains the point.
  bool HitTrackRow(QPoint const& point, THitRow& result) const;
  // Rebuilds the clip views of the visible range when dirty or asked; the paint code and the hit
  // test call it.
  void UpdateClipViews();
  // The inner geometry of one view; isWindowArea tells whether it belongs to the montage window's area.
  void LayoutClipView(TClipView& view, bool isWindowArea);
  // The cue point and end cue point pixels of a view; with invalidate the clip's cue magnets are
  // registered again.
  void UpdateClipCueMagnets(TClipView& view, bool invalidate);
  // The views of one row, in paint order; empty for a row index out of range.
  std::vector<TClipView*> const& GetRowClipViews(int row) const;
  TClipView* FindClipView(TClip const* clip) const;
  TMagnetArray* GetMagnets() const { return m_magnets.get(); }

  // ---- state the mouse tools and drag and drop set ----
  void SetDraggedClipView(TClipView* view, bool snappingFilter)
  {
    m_draggedClipView = view;
    m_snappingFilter = snappingFilter;
  }
  void SetMenuOpen(bool open) { m_menuOpen = open; }
  bool IsMenuOpen() const { return m_menuOpen; }
  void SetZoomTool(bool on) { m_zoomTool = on; }
  bool IsZoomTool() const { return m_zoomTool; }
  TMouseCursorHandler& GetCursorHandler() { return m_cursorHandler; }
  // The snap indicator of a dragged position: a line at the column over the row (-1 every row);
  // column -1 removes it. The painting draws it.
  void SetSnapIndicator(int column, int row, int indicatorKind);

  // ---- hit test, hints, menus and mouse tools ----
  // The cursor shapes of the places and tools; TTrackArea::CursorOf gives the QCursor.
  enum ECursorKind : int
  {
    ECursorDefault = 0,
    ECursorArrow,
    ECursorMarker,
    ECursorMarkerBand,
    ECursorMarkerLabel,
    ECursorSizeAll,
    ECursorSizeHor,
    ECursorZoom,
    ECursorRange,
    ECursorSelection,
    ECursorSlideSelection,
    ECursorMove,
    ECursorMoveSourceFixed,
    ECursorCopy,
    ECursorSlide,
    ECursorResizeLeftFixed,
    ECursorResizeLeftFollows,
    ECursorResizeRightFixed,
    ECursorResizeRightFollows,
    ECursorName,
    ECursorSplit,
    ECursorEnvelope,
    ECursorEnvelopeSelection,
    ECursorClipSelection,
    ECursorMoveXFade,
    ECursorResizeXFade,
    ECursorLocked
  };
  struct THitResult
  {
    int zone = 0;
    int tool = 0;
    TClipView* clipView = nullptr;
    TClipView* partnerView = nullptr;
    int marker = -1;
    int row = -1;
    bool upperPart = false;
    frame_t position = 0;
    int envelope = -1;
    int point = -1;
    QRect box;
    QPoint projection;
    bool insideSelection = false;
    ECursorKind cursor = ECursorDefault;
  };
  // What a press at the point would do with the keys held; noPartner skips the crossfade partner.
  THitResult HitTest(QPoint const& point, bool noPartner, Qt::KeyboardModifiers keys);
  // The clip zone code under the point (0 none), skipping except.
  int HitTestClips(QPoint const& point, Qt::KeyboardModifiers keys, TClip const* except, THitResult& result);
  int ToolForZone(int zone, QPoint const& point) const;
  static QCursor CursorOf(ECursorKind kind);
  // The hint for the result and keys, before placeholders become icons.
  QString MouseHintText(THitResult const& result, Qt::KeyboardModifiers keys) const;
  void ShowMouseHint(THitResult const& result, Qt::KeyboardModifiers keys);
  void SetHintText(QString const& text);
  // The hint line's rich text: dots dropped, keys spaced and ordered, placeholders as 12-px icons.
  static QString HintToHtml(QString text);
  void ShowPositionInfo(QString const& label, frame_t position);
  void ShowRangeInfo(QString const& label1, QString const& label2, frame_t start, frame_t length);
  QString FormatPositionHint(QString const& name, frame_t position, TMarker const* marker) const;
  // The gesture a press starts (none for a menu, a lock question or an empty place).
  std::unique_ptr<TMouseAction> CreateMouseAction(TMouseRecord const& record);
  void SelectClipOnPress(TClip* clip, bool noModifiers, bool group, Qt::KeyboardModifiers keys);
  // The menus are built by the Build functions and run by the Show ones.
  std::unique_ptr<TMenu> BuildClipMenu();
  std::unique_ptr<TMenu> BuildMarkerMenu();
  std::unique_ptr<TMenu> BuildInsertMenu();
  void ShowClipMenu();
  void ShowMarkerMenu(THitResult const& result);
  void ShowTimeRulerMenu();
  void ShowInsertMenu();
  // Runs the menu at the mouse; the chosen action or null.
  QAction* RunMenu(TMenu& menu);
  // The marker chosen for "Rename..." or a label click (the window renames it).
  std::function<void(TMarker*)> m_renameMarker;

  // ---- drag and drop ----
  // What an item of kind 0 points to: a range of a media at its own rate, end inclusive.
  struct TAudioRangeDrop
  {
    TAbstractMedia* media = nullptr;
    uint64_t channelMask = 0;
    frame_t start = 0;
    frame_t end = -1;
    QString name;
  };
  // Item kinds: 0 an audio range (TAudioRangeDrop), 2 a clip (TClip), 4 a file list (TFileNameList,
  // none while dragging), 9 plain text (no pointer).
  // Whether the item may land at the point; sets the drop track and position (snapped to a left clip
  // edge target of the row, the edit cursor excepted) and marks the drop allowed.
  bool AcceptDropAt(TDropableItem const& item, QPoint const& point);
  // The drag's snapping object: clips may not land on their own span.
  void CreateDropMagneticAction(TDropableItem const& item);
  void UpdateDropIndicator(QPoint const& point);
  // One area of the process shows a drop line: giving it to another clears the previous one's. No
  // point clears the area's line; fullHeight spans all rows (a marker), else the row at the point.
  static void SetDropIndicator(TTrackArea* area, QPoint const* point, bool fullHeight);
  // Turns the item into montage operations at the drop track and position, when the drop is allowed.
  void PerformDrop(TDropableItem const& item);
  QCursor GetDragCursor(TDropableItem const& item) const;
  // Whether a montage document may be dropped as its file: only once it was saved under a name the
  // user chose; a sub-montage that belongs to another document never.
  bool CanDropMontageDocument(TDocument* document);
  // The drop line: shown while the row slot is not 0 (row + 1, or -1 over every row).
  bool IsDropLineShown() const { return m_dropRow != 0; }
  // Ends a running drag's snapping without a drop (the headers hand their drops over).
  void EndDropSnapping();
  // A drop handed over from another widget (the track headers), in this area's coordinates.
  void DropAt(QDropEvent* event) { dropEvent(event); }

public slots:
  // The second pass of a drop (posted by TDropHandler).
  void _PostedDropEvent(ShMimeData data);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // The drop of the second pass, from the kept copy of the drop.
  void PerformPostedDrop(QMimeData const* data, QPoint const& point);
  void DropFiles(QStringList const& files);
  bool m_dropEntering = false;
  bool m_dropFullHeight = false;

signals:
  void SignalMouseFramePosition(TTrackArea* area, frame_t position, int y);
  void SignalSceneZoomingX(double factor);
  void SignalNewVisibleRange();

public slots:
  void _OnNewSize();

protected:
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct TCursorSlot
  {
    frame_t position = -1;
    int pixel = 0;
  };
  void OnNewSize(bool widthChanged, bool heightChanged);
  void ReleaseSubscriptions();
  // Repaints unless the backstage covers the window.
  void RepaintRect(QRect const& rect);
  void RepaintAll();
  bool IsCovered() const;
  void UpdateHorizontalScrollBar();
  void EmitIfRangeChanged(frame_t oldStart, frame_t oldEnd);
  void RepaintClipView(TClip const* clip, bool refresh);
  void MarkMediaViews(void const* media, bool refill);
  void RefreshAutomaticClipColors();
  // Whether a notification's object is one of the montage's clips (a plug-in carrier may be a track).
  bool IsClipOfMontage(void const* object) const;
  void RepaintSelectionPart(TFrameRange part, int track);
  // The wheel's modifier table, one step at a time (forward: d = 1).
  void WheelStep(Qt::KeyboardModifiers modifiers, bool forward);

  // ---- hit test, hints, menus and mouse tools (private) ----
  void customEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void SetHintLine(QString const& html);
  QString m_lastHint;

  // Painting (TTrackAreaPainting.cpp)
  void DrawTracks(QPainter& painter, QRect const& rect);
  // The waveform, envelopes and icons of one clip of the row.
  void DrawClip(QPainter& painter, QRect const& rect, TAudioTrack const& track, TClipView& view,
                TTimeRulerFormat const& format);
  // Which painted clips of the row may keep their picture: drawn into the cached picture, inside the
  // part redrawn, alone in their columns (no overlap, no other clip's cue line), with nothing of the
  // row drawn outside its own clip, and shown from a finished drawing (an audio clip without own
  // ruler and envelopes). The columns and codes are the row's, codes[0] column t.
  std::vector<char> PictureClips(QPainter const& painter, QRect const& rect,
                                 std::vector<TClipView*> const& views, std::vector<char> const& painted,
                                 std::vector<TColumnClip> const& columns, uint8_t const* codes, int t,
                                 int u) const;
  // Everything the clip's pixels are drawn from.
  void PictureKey(TClipView const& view, TAudioTrack const& track, int row, int64_t generation,
                  int64_t fontKey, std::array<int64_t, TClipView::kPictureKeySize>& key) const;
  // Whether the clip's drawing shows its final waveform (not a preview of peaks still being built).
  bool PictureComplete(TClipView const& view) const;
  // The edit and play cursor bars, the drop line and the snap indicator over the shown picture.
  void DrawCursorBars(QPainter& painter);
  // The bar's x for a position in the visible range, limited to 20000; -1 when none is drawn.
  int CursorBarPixel(frame_t position) const;
  // The peak columns of the view's clip, emptied when the view asks for a refill.
  TWaveColumnCache& PeakColumns(TClipView& view);
  struct TPeakColumnsDeleter
  {
    void operator()(TWaveColumnCache* columns) const;
  };
  std::unordered_map<TClip const*, std::unique_ptr<TWaveColumnCache, TPeakColumnsDeleter>> m_peakColumns;

  // Magnets (TTrackAreaMagnets.cpp)
  // The montage view answers the magnet array's questions with the area's veto.
  friend class TMontageView;
  // Makes the magnet array of the area (Init calls it).
  void CreateMagnets();
  // Refreshes the magnets of the kinds (TMagnetArray::Update, -1 every kind).
  void RefreshMagnets(int kindMask);
  // Registers again the cue point and end cue point magnets of the clip from its view (its cue x and
  // end cue x, kinds 1024 and 32), after removing the clip's old ones (1056 for that clip only).
  void UpdateClipCueMagnets(TClip const* clip);
  // Adds the view's cue point and end cue point magnets, removing none.
  void AddClipCueMagnets(TClipView const& view);
  // At the end of UpdateClipViews: the clip magnets (1248) are invalidated and registered anew from
  // the views, then marked valid. Per view, with its row as track slot: a visible start (kind 64 at
  // the clip start, rectangle left..left + 1 over the view's height); a visible end of a clip that
  // is no picture or text (kind 128 at end + 1, right - 1..right); a cue x or end cue x other than
  // TClipView::kNoCue (kinds 1024 and 32, one pixel wide at that x).
  void RegisterClipViewMagnets();
  // The magnets of kind 2 (source markers) of one clip.
  void RefreshSourceMarkerMagnets(void const* object);
  // Whether a dragged edge (edge, dragged object, dragged kind) may snap to the magnet.
  bool AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged, int draggedKind) const;

  TMouseCursorHandler m_cursorHandler;
  frame_t m_visibleStart = 0;
  frame_t m_visibleEnd = -1;
  std::unique_ptr<TSubscriptionGroup> m_subscriptions;
  TMouseWheelFilter m_wheelFilter;
  TCachedImage m_cache;
  TAudioCursor* m_cursors[2] = {nullptr, nullptr};
  TZoomFactor m_zoom;
  int m_dropRow = 0;
  int m_dropX = 0, m_dropTop = 0, m_dropBottom = 0;
  int m_activeClipId = -1;
  int m_wheelDepth = 0;
  int m_dropTrack = -1;
  frame_t m_dropPosition = 0;
  TMagneticAction* m_dragSnapper = nullptr;
  bool m_dropAllowed = false;
  TCursorSlot m_cursorSlots[2];
  bool m_laidOutOnce = false;
  TClipView* m_draggedClipView = nullptr;
  TGridDescription m_grid;
  bool m_dirty = true;
  std::unique_ptr<TTimeRulerPainter> m_timeRuler;
  int m_markerBandHeight = 0;
  int m_rulerHeight = 0;
  std::unique_ptr<TMagnetArray, TMagnetArrayDeleter> m_magnets;
  QVector<int> m_gridPositions;
  std::vector<std::vector<TClipView*>> m_rowClipViews;
  TMontage* m_montage = nullptr;
  // Cleared when the montage goes first: its subscriptions went with it.
  QPointer<QObject> m_montageGuard;
  TTrackLayout* m_layout = nullptr;
  std::vector<std::unique_ptr<TClipView>> m_clipViews;
  std::vector<TClipView*> m_clipViewOrder;
  bool m_menuOpen = false;
  bool m_snappingFilter = false;
  ITrackAreaWindow* m_window = nullptr;
  bool m_zoomTool = false;
  bool m_shown = false;
  int m_snapColumn = -1;
  int m_snapRow = -1;
  int m_snapKind = 0;
  QRegion m_requestedRepaint;
};

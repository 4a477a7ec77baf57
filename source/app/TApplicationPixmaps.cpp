/*
 * Loads the shared pictures into the members of one record, using small loaders that differ in
 * where they look a name up and whether a colour key is involved. Tables pair cursors, marker
 * types and marker pairs with their picture names, and the constructor walks them through pointers
 * to members or by enum index. Some members are built from others: the marker arrays, the named
 * edge icons and the two toggle icons are copies or compositions, so their sources have to be
 * filled first. Nothing is reloaded after construction; a different picture needs a new record or
 * a new assignment to every copy.
 */
#include "source/app/TApplicationPixmaps.h"

#include "platform/ambrel/TAmbrelImage.h"

namespace
{
// Looks the name up through PixmapAdr, whereas IconFilePixmap uses IconAdr. The two are not
// interchangeable: a name has to be requested through the loader that matches where its picture is
// kept.
QPixmap FilePixmap(char const* name)
{
  return TAmbrelImage::Load(PixmapAdr(QString::fromLatin1(name)));
}

// Gives the bare picture rather than an icon, for the solo and mute faces, which are kept as
// pixmaps and also combined into icons.
QPixmap IconFilePixmap(char const* name)
{
  return TAmbrelImage::Load(IconAdr(QString::fromLatin1(name)));
}

// A picture that could not be loaded gives a null icon, so isNull() on the member tells whether
// there is something to draw.
QIcon FileIcon(char const* name)
{
  QPixmap const pixmap = IconFilePixmap(name);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// The Active and Normal pictures, off and on, of a toggle button.
QIcon ToggleIcon(QPixmap const& offActive, QPixmap const& offNormal, QPixmap const& onActive,
                 QPixmap const& onNormal)
{
  // All four parameters have the same type, so swapped arguments compile and merely show the wrong
  // face. The order is off before on and, within each, active before normal. No Disabled or
  // Selected picture is added; QIcon derives those modes from the ones given here.
  QIcon icon;
  icon.addPixmap(offActive, QIcon::Active, QIcon::Off);
  icon.addPixmap(offNormal, QIcon::Normal, QIcon::Off);
  icon.addPixmap(onActive, QIcon::Active, QIcon::On);
  icon.addPixmap(onNormal, QIcon::Normal, QIcon::On);
  return icon;
}

// Wraps the name in a TIconColorKey instead of loading a picture directly, which is what ties the
// result to the theme. KeyedPixmap does the same for pixmaps.
QIcon KeyedIcon(char const* name)
{
  return Icon(TIconColorKey(QString::fromLatin1(name)));
}

QPixmap KeyedPixmap(char const* name)
{
  return Pixmap(TIconColorKey(QString::fromLatin1(name)));
}

// A hot spot coordinate of -1 is the middle of the picture in that direction.
QCursor MakeCursor(char const* name, int hotX, int hotY)
{
  // The picture is loaded first because a centred hot spot is computed from its size.
  QPixmap const pixmap = TAmbrelImage::Load(MouseCursorAdr(QString::fromLatin1(name)));
  // Each direction is decided on its own, and any negative value counts as centred. InsertLeft has
  // 4 and -1: x stays 4, and a picture 32 pixels high would give y = 16. Integer division rounds
  // down, so a height of 31 gives 15.
  if (hotX < 0)
    hotX = pixmap.width() / 2;
  if (hotY < 0)
    hotY = pixmap.height() / 2;
  return QCursor(pixmap, hotX, hotY);
}

// One row of the cursor table: which member to fill, from which picture, and the pixel of that
// picture that points. Adding a cursor takes a member in the record, a row in the table and a
// higher number in the static_assert below it.
struct TCursorEntry
{
  // A pointer to member names a field without an object, so the table can be constant and the
  // constructor applies it to the record being built.
  QCursor TApplicationPixmaps::*member;
  // Written out rather than derived from the member's name, as the two can differ: cursorZoomIn
  // loads "zoomIn" and cursor0db loads "_0db".
  char const* name;
  int hotX;
  int hotY;
};

// In the order of the members.
TCursorEntry const kCursors[] = {
    {&TApplicationPixmaps::cursorInsertLeft, "InsertLeft", 4, -1},
    {&TApplicationPixmaps::cursorInsertRight, "InsertRight", 4, -1},
    {&TApplicationPixmaps::cursorInsertMid, "InsertMid", 4, -1},
    {&TApplicationPixmaps::cursorInsertSide, "InsertSide", 4, -1},
    {&TApplicationPixmaps::cursorCopyClip, "CopyClip", 0, 0},
    {&TApplicationPixmaps::cursorDragEndMarker, "DragEndMarker", 8, 7},
    {&TApplicationPixmaps::cursorDragFrontierMarker, "DragFrontierMarker", 6, 6},
    {&TApplicationPixmaps::cursorDragMarker, "DragMarker", 5, 11},
    {&TApplicationPixmaps::cursorDragStartMarker, "DragStartMarker", 3, 7},
    {&TApplicationPixmaps::cursorMarkerDel, "MarkerDel", 15, 14},
    {&TApplicationPixmaps::cursorMarkerEndDel, "MarkerEndDel", 15, 14},
    {&TApplicationPixmaps::cursorMarkerFrontierDel, "MarkerFrontierDel", 15, 14},
    {&TApplicationPixmaps::cursorMarkerStartDel, "MarkerStartDel", 15, 14},
    {&TApplicationPixmaps::cursorPlayFrom, "PlayFrom", 28, 15},
    {&TApplicationPixmaps::cursorPlayFromRev, "PlayFromRev", 0, 15},
    {&TApplicationPixmaps::cursorArrowDragCross, "ArrowDragCross", 0, 0},
    {&TApplicationPixmaps::cursorRubberEnv, "RubberEnv", 0, 0},
    {&TApplicationPixmaps::cursorArrowButton, "ArrowButton", 0, 0},
    {&TApplicationPixmaps::cursorHandMove, "HandMove", 16, 9},
    {&TApplicationPixmaps::cursorForbidden, "Forbidden", 15, 15},
    {&TApplicationPixmaps::cursorFinder, "Finder", 15, 16},
    {&TApplicationPixmaps::cursorNewWin, "NewWin", 16, 16},
    {&TApplicationPixmaps::cursorNewWinGen, "NewWinGen", 15, 15},
    {&TApplicationPixmaps::cursorNewWin2, "NewWin2", 15, 15},
    {&TApplicationPixmaps::cursorPushLeft, "PushLeft", 2, 18},
    {&TApplicationPixmaps::cursorPushRight, "PushRight", 29, 18},
    {&TApplicationPixmaps::cursorCrossfade, "Crossfade", 15, 14},
    {&TApplicationPixmaps::cursorPlaying, "Playing", 15, 15},
    {&TApplicationPixmaps::cursorPlayingLeft, "PlayingLeft", 15, 15},
    {&TApplicationPixmaps::cursorPlayingRight, "PlayingRight", 15, 15},
    {&TApplicationPixmaps::cursorPlayFromL, "PlayFromL", 30, 15},
    {&TApplicationPixmaps::cursorPlayFromR, "PlayFromR", 30, 15},
    {&TApplicationPixmaps::cursorPlayFromM, "PlayFromM", 30, 15},
    {&TApplicationPixmaps::cursorPlayFromS, "PlayFromS", 30, 15},
    {&TApplicationPixmaps::cursorInsertZoom, "InsertZoom", 3, 15},
    {&TApplicationPixmaps::cursorCrossZoom, "CrossZoom", 9, 9},
    {&TApplicationPixmaps::cursorDeleteWave, "DeleteWave", 13, 13},
    {&TApplicationPixmaps::cursor0db, "_0db", 15, 15},
    {&TApplicationPixmaps::cursorDragWaveL, "DragWaveL", 6, 12},
    {&TApplicationPixmaps::cursorCutWave, "CutWave", 11, 18},
    {&TApplicationPixmaps::cursorCopyWave, "CopyWave", 3, 9},
    {&TApplicationPixmaps::cursorCopyWaveThereLeft, "CopyWaveThereLeft", 0, 12},
    {&TApplicationPixmaps::cursorCopyWaveThereRight, "CopyWaveThereRight", 0, 13},
    {&TApplicationPixmaps::cursorCopyWaveThereLeftRight, "CopyWaveThereLeftRight", 0, 14},
    {&TApplicationPixmaps::cursorCopyWaveThere, "CopyWaveThere", 0, 10},
    {&TApplicationPixmaps::cursorMoveWaveThereLeft, "MoveWaveThereLeft", 0, 12},
    {&TApplicationPixmaps::cursorMoveWaveThereRight, "MoveWaveThereRight", 0, 13},
    {&TApplicationPixmaps::cursorMoveWaveThereLeftRight, "MoveWaveThereLeftRight", 0, 14},
    {&TApplicationPixmaps::cursorMoveWaveThere, "MoveWaveThere", 0, 10},
    {&TApplicationPixmaps::cursorCrossfadeL, "CrossfadeL", 15, 15},
    {&TApplicationPixmaps::cursorCrossfadeR, "CrossfadeR", 15, 15},
    {&TApplicationPixmaps::cursorDragWave2, "DragWave2", 6, 12},
    {&TApplicationPixmaps::cursorDragWave3, "DragWave3", 6, 12},
    {&TApplicationPixmaps::cursorDragWave3Plus, "DragWave3Plus", 6, 12},
    {&TApplicationPixmaps::cursorDragWavePlus, "DragWavePlus", 6, 12},
    {&TApplicationPixmaps::cursorCopyMwaveThere, "CopyMwaveThere", 0, 10},
    {&TApplicationPixmaps::cursorMoveMwaveThere, "MoveMwaveThere", 0, 10},
    {&TApplicationPixmaps::cursorDragWaveR, "DragWaveR", 6, 12},
    {&TApplicationPixmaps::cursorDragItem, "DragItem", 5, 9},
    {&TApplicationPixmaps::cursorDragItemAdd, "DragItemAdd", 5, 9},
    {&TApplicationPixmaps::cursorDragItemMany, "DragItemMany", 5, 9},
    {&TApplicationPixmaps::cursorDragItemManyAdd, "DragItemManyAdd", 5, 9},
    {&TApplicationPixmaps::cursorDragFolder, "DragFolder", 5, 9},
    {&TApplicationPixmaps::cursorDragFolderAdd, "DragFolderAdd", 5, 9},
    {&TApplicationPixmaps::cursorNewWinS, "NewWinS", 16, 16},
    {&TApplicationPixmaps::cursorNewWin2S, "NewWin2S", 16, 16},
    {&TApplicationPixmaps::cursorMoveClip, "MoveClip", 14, 11},
    {&TApplicationPixmaps::cursorSlideClip, "SlideClip", 14, 7},
    {&TApplicationPixmaps::cursorMoveClipEx, "MoveClipEx", 15, 6},
    {&TApplicationPixmaps::cursorMoveLeftClipEdgeLF, "MoveLeftClipEdgeLF", 8, 8},
    {&TApplicationPixmaps::cursorMoveLeftClipEdgeRF, "MoveLeftClipEdgeRF", 10, 8},
    {&TApplicationPixmaps::cursorMoveRightClipEdgeLF, "MoveRightClipEdgeLF", 19, 8},
    {&TApplicationPixmaps::cursorMoveRightClipEdgeRF, "MoveRightClipEdgeRF", 21, 8},
    {&TApplicationPixmaps::cursorScissor, "Scissor", 14, 2},
    {&TApplicationPixmaps::cursorDragCdTrack, "DragCdTrack", 9, 3},
    {&TApplicationPixmaps::cursorLock, "Lock", 10, 14},
    {&TApplicationPixmaps::cursorRubberClip, "RubberClip", 0, 0},
    {&TApplicationPixmaps::cursorInsertImage, "InsertImage", 5, 5},
    {&TApplicationPixmaps::cursorInsertText, "InsertText", 5, 5},
    {&TApplicationPixmaps::cursorInsertList, "InsertList", 5, 5},
    {&TApplicationPixmaps::cursorInsertCircle, "InsertCircle", 5, 5},
    {&TApplicationPixmaps::cursorInsertRoundedRectangle, "InsertRoundedRectangle", 5, 5},
    {&TApplicationPixmaps::cursorInsertRectangle, "InsertRectangle", 5, 5},
    {&TApplicationPixmaps::cursorInsertLine, "InsertLine", 5, 5},
    {&TApplicationPixmaps::cursorZoomIn, "zoomIn", 6, 6},
    {&TApplicationPixmaps::cursorMoveXFade, "MoveXFade", 15, 6},
    {&TApplicationPixmaps::cursorResizeXFade, "ResizeXFade", 15, 6},
    {&TApplicationPixmaps::cursorSelectUpperChannel, "SelectUpperChannel", 15, 15},
    {&TApplicationPixmaps::cursorSelectLowerChannel, "SelectLowerChannel", 15, 15},
};

// The marker types in their numbering, with the named member each copies.
QIcon TApplicationPixmaps::*const kMarkerTypeIcons[EMarkerTypeCount] = {
    &TApplicationPixmaps::genericMarkerIcon,         &TApplicationPixmaps::temporaryMarkerIcon,
    &TApplicationPixmaps::trackStartMarkerIcon,      &TApplicationPixmaps::trackEndMarkerIcon,
    &TApplicationPixmaps::trackFrontierMarkerIcon,   &TApplicationPixmaps::trackIndexMarkerIcon,
    &TApplicationPixmaps::loopStartMarkerIcon,       &TApplicationPixmaps::loopEndMarkerIcon,
    &TApplicationPixmaps::muteStartMarkerIcon,       &TApplicationPixmaps::muteEndMarkerIcon,
    &TApplicationPixmaps::playbackStarterMarkerIcon, &TApplicationPixmaps::regionStartMarkerIcon,
    &TApplicationPixmaps::regionEndMarkerIcon,       &TApplicationPixmaps::errorStartMarkerIcon,
    &TApplicationPixmaps::errorEndMarkerIcon,        &TApplicationPixmaps::correctionStartMarkerIcon,
    &TApplicationPixmaps::correctionEndMarkerIcon,
};

// Indexed by marker type, so the order must match kMarkerTypeIcons: entry 0 is the generic marker
// and entry 10 the playback starter in both. The array length comes from the enum; surplus names
// do not compile, but a type added without a name leaves a null pointer in the last place.
char const* const kLockedMarkerNames[EMarkerTypeCount] = {
    "GenericMarkerLocked 16",         "TemporaryMarkerLocked 16",       "TrackStartMarkerLocked 16",
    "TrackEndMarkerLocked 16",        "TrackFrontierMarkerLocked 16",   "TrackIndexMarkerLocked 16",
    "LoopStartMarkerLocked 16",       "LoopEndMarkerLocked 16",         "MuteStartMarkerLocked 16",
    "MuteEndMarkerLocked 16",         "PlaybackStarterMarkerLocked 16", "RegionStartMarkerLocked 16",
    "RegionEndMarkerLocked 16",       "ErrorStartMarkerLocked 16",      "ErrorEndMarkerLocked 16",
    "CorrectionStartMarkerLocked 16", "CorrectionEndMarkerLocked 16",
};

// Indexed by EMarkerPairKind. The words differ in two places: "TrackEdgeMarkers 16" belongs to
// EMarkerPairCdTrack (2) and "MuteEdgeMarkers 16" to EMarkerPairExclusion (3).
char const* const kEdgeMarkerNames[EMarkerPairKindCount] = {
    "RegionEdgeMarkers 16", "LoopEdgeMarkers 16",  "TrackEdgeMarkers 16",
    "MuteEdgeMarkers 16",   "ErrorEdgeMarkers 16", "CorrectionEdgeMarkers 16",
};

// Counts the rows only. It notices a row added or dropped without changing the number, but not a
// member listed twice or one without a row; such a member would keep Qt's default arrow cursor.
static_assert(sizeof(kCursors) / sizeof(kCursors[0]) == 89, "one entry per cursor member");

// Width and height requested from the marker type icons for markerTypePixmaps, although the icons'
// picture names end in 16.
int const kMarkerPixmapSize = 13;
} // namespace

// Needs a running QGuiApplication, since Qt cannot create pixmaps or cursors before it exists.
// Most members are independent of each other and may be loaded in any order; the exceptions are
// the copied and composed ones, which are noted where they are filled.
TApplicationPixmaps::TApplicationPixmaps()
{
  anchorHint = FilePixmap("AnchorHint");
  superClip16 = Pixmap(QStringLiteral("super_clip 16"));
  superClipExt16 = Pixmap(QStringLiteral("super_clip_ext 16"));
  sequencerEdit16 = Pixmap(QStringLiteral("sequencer_edit 16"));
  truePeak16 = FilePixmap("true_peak 16");
  ledRed7 = FilePixmap("LED-Red-7");
  ledBlue10 = FilePixmap("LED-Blue-10");
  phase16 = FilePixmap("phase 16");
  lockedHorizontal16 = FilePixmap("locked_horizontal 16");
  plugin16 = FilePixmap("plugin 16");
  // Requests the same picture name as plugin16, this time with opaque white as the fill colour, so
  // the white form needs no picture name of its own.
  plugin16White = Pixmap(QStringLiteral("plugin 16"), QColor(255, 255, 255, 255), EColorizeFill);

  // Shares its name with the pixmap truePeak16 but goes through Icon() rather than a direct file
  // load, so the two members are separate requests.
  truePeak16Icon = Icon(QStringLiteral("true_peak 16"));
  // The name carries no size here, unlike "super_clip 16" for the pixmap above.
  superClipIcon = GetAllSizeIcon(QStringLiteral("super_clip"));
  superClipExtIcon = GetAllSizeIcon(QStringLiteral("super_clip_ext"));
  applicationIcon16 = FileIcon("Varnelo 16");
  waveIcon16 = FileIcon("wave 16");
  montageIcon16 = FileIcon("montage 16");
  podcastIcon16 = FileIcon("podcast 16");
  vst3Icon16 = Icon(QStringLiteral("vst3 16"));
  envHandle = FileIcon("EnvHandle");
  envHandleFocus = FileIcon("EnvHandleFocus");
  envHandleSelected = FileIcon("EnvHandleSelected");
  envHandleJunction = FileIcon("EnvHandleJunction");
  envHandleJunctionFocus = FileIcon("EnvHandleJunctionFocus");

  // These named icons are the source of markerTypeIcons and have to be assigned before the loop
  // that copies them. Their order among themselves is free, because the table and not this
  // sequence decides the numbering.
  genericMarkerIcon = KeyedIcon("GenericMarker 16");
  temporaryMarkerIcon = KeyedIcon("TemporaryMarker 16");
  trackStartMarkerIcon = KeyedIcon("TrackStartMarker 16");
  trackEndMarkerIcon = KeyedIcon("TrackEndMarker 16");
  trackFrontierMarkerIcon = KeyedIcon("TrackFrontierMarker 16");
  trackIndexMarkerIcon = KeyedIcon("TrackIndexMarker 16");
  loopStartMarkerIcon = KeyedIcon("LoopStartMarker 16");
  loopEndMarkerIcon = KeyedIcon("LoopEndMarker 16");
  muteStartMarkerIcon = KeyedIcon("MuteStartMarker 16");
  muteEndMarkerIcon = KeyedIcon("MuteEndMarker 16");
  errorStartMarkerIcon = KeyedIcon("ErrorStartMarker 16");
  errorEndMarkerIcon = KeyedIcon("ErrorEndMarker 16");
  correctionStartMarkerIcon = KeyedIcon("CorrectionStartMarker 16");
  correctionEndMarkerIcon = KeyedIcon("CorrectionEndMarker 16");
  playbackStarterMarkerIcon = KeyedIcon("PlaybackStarterMarker 16");
  regionStartMarkerIcon = KeyedIcon("RegionStartMarker 16");
  regionEndMarkerIcon = KeyedIcon("RegionEndMarker 16");

  // Copies each named icon to the index of its type, for instance playbackStarterMarkerIcon to
  // index 10. Run any earlier, it would copy null icons. A later assignment to a named member
  // would not reach the array.
  for (int type = 0; type < EMarkerTypeCount; ++type)
    markerTypeIcons[type] = this->*kMarkerTypeIcons[type];
  // The locked forms are loaded by name straight into the array and have no named members.
  for (int type = 0; type < EMarkerTypeCount; ++type)
    lockedMarkerPixmaps[type] = KeyedPixmap(kLockedMarkerNames[type]);

  // Works the other way round from the marker types: the array is loaded first and the named
  // members are copied from it, so a new pair kind needs its picture name in kEdgeMarkerNames.
  for (int kind = 0; kind < EMarkerPairKindCount; ++kind)
    markerPairEdgeIcons[kind] = KeyedIcon(kEdgeMarkerNames[kind]);
  // Indexed by enumerator rather than by number, so these copies stay right if the enum is
  // reordered, as long as kEdgeMarkerNames follows the same order.
  regionEdgeMarkersIcon = markerPairEdgeIcons[EMarkerPairRegion];
  loopEdgeMarkersIcon = markerPairEdgeIcons[EMarkerPairLoop];
  trackEdgeMarkersIcon = markerPairEdgeIcons[EMarkerPairCdTrack];
  muteEdgeMarkersIcon = markerPairEdgeIcons[EMarkerPairExclusion];
  errorEdgeMarkersIcon = markerPairEdgeIcons[EMarkerPairError];
  correctionEdgeMarkersIcon = markerPairEdgeIcons[EMarkerPairCorrection];

  // emptyIcon, declared next to this member, is given no picture in this constructor and stays a
  // null icon.
  clockIcon16 = FileIcon("clock 16");

  // The eight faces must be loaded before the two ToggleIcon calls, which take their pictures from
  // these members.
  soloOffActive = IconFilePixmap("SoloOffActive");
  soloOffNormal = IconFilePixmap("SoloOffNormal");
  soloOnActive = IconFilePixmap("SoloOnActive");
  soloOnNormal = IconFilePixmap("SoloOnNormal");
  muteOffActive = IconFilePixmap("MuteOffActive");
  muteOffNormal = IconFilePixmap("MuteOffNormal");
  muteOnActive = IconFilePixmap("MuteOnActive");
  muteOnNormal = IconFilePixmap("MuteOnNormal");
  muteIcon = ToggleIcon(muteOffActive, muteOffNormal, muteOnActive, muteOnNormal);
  soloIcon = ToggleIcon(soloOffActive, soloOffNormal, soloOnActive, soloOnNormal);

  // Fills the cursor members from the table, one per row; the row for "PlayFromL", for example,
  // sets cursorPlayFromL with its hot spot at 30, 15. The row order has no effect on the result.
  for (TCursorEntry const& entry : kCursors)
    this->*entry.member = MakeCursor(entry.name, entry.hotX, entry.hotY);

  playPlay = FilePixmap("play_play");
  markerBindLeft16 = FilePixmap("marker_bind_left 16");
  markerBindRight16 = FilePixmap("marker_bind_right 16");
  markerBindAudio16 = FilePixmap("marker_bind_audio 16");

  // Last of all, from the icons of the marker types.
  for (int type = 0; type < EMarkerTypeCount; ++type)
    markerTypePixmaps[type] =
        markerTypeIcons[type].pixmap(kMarkerPixmapSize, kMarkerPixmapSize, QIcon::Normal, QIcon::On);
}

// TApplicationPixmaps: the application-wide pixmaps, icons and mouse cursors that views, tool windows
// and gestures share, one record held by the application object and read directly. Built once, in
// its constructor, from the program's resources (colour-keyed members in the theme active then); the
// application builds it on first use. Main thread only.
#pragma once

#include "source/markers/TMarkerSequence.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// Marker pairs, in the order of the edge icons.
enum EMarkerPairKind : int
{
  EMarkerPairRegion = 0,
  EMarkerPairLoop = 1,
  EMarkerPairCdTrack = 2,
  EMarkerPairExclusion = 3,
  EMarkerPairError = 4,
  EMarkerPairCorrection = 5,
  EMarkerPairKindCount = 6
};

struct TApplicationPixmaps
{
  TApplicationPixmaps();

  // Glyphs of clips, plug-ins and meters.
  QPixmap anchorHint;
  QPixmap superClip16;
  QPixmap superClipExt16;
  QPixmap sequencerEdit16;
  QPixmap truePeak16;
  QPixmap ledRed7;
  QPixmap ledBlue10;
  QPixmap phase16;
  QPixmap lockedHorizontal16;
  QPixmap plugin16;
  QPixmap plugin16White;

  QIcon truePeak16Icon;
  QIcon superClipIcon; // every size
  QIcon superClipExtIcon;
  QIcon applicationIcon16; // "Varnelo 16"
  QIcon waveIcon16;
  QIcon montageIcon16;
  QIcon podcastIcon16;
  QIcon vst3Icon16;
  // Envelope handles.
  QIcon envHandle;
  QIcon envHandleFocus;
  QIcon envHandleSelected;
  QIcon envHandleJunction;
  QIcon envHandleJunctionFocus;

  // One icon per marker type, by name.
  QIcon genericMarkerIcon;
  QIcon temporaryMarkerIcon;
  QIcon trackStartMarkerIcon;
  QIcon trackEndMarkerIcon;
  QIcon trackFrontierMarkerIcon;
  QIcon trackIndexMarkerIcon;
  QIcon loopStartMarkerIcon;
  QIcon loopEndMarkerIcon;
  QIcon muteStartMarkerIcon;
  QIcon muteEndMarkerIcon;
  QIcon errorStartMarkerIcon;
  QIcon errorEndMarkerIcon;
  QIcon correctionStartMarkerIcon;
  QIcon correctionEndMarkerIcon;
  QIcon playbackStarterMarkerIcon;
  QIcon regionStartMarkerIcon;
  QIcon regionEndMarkerIcon;

  // Indexed by marker type (EMarkerType): the icon, its pixmap at 13 by 13, the locked form.
  QIcon markerTypeIcons[EMarkerTypeCount];
  QPixmap markerTypePixmaps[EMarkerTypeCount];
  QPixmap lockedMarkerPixmaps[EMarkerTypeCount];

  // Indexed by EMarkerPairKind, then the same icons by name.
  QIcon markerPairEdgeIcons[EMarkerPairKindCount];
  QIcon regionEdgeMarkersIcon;
  QIcon loopEdgeMarkersIcon;
  QIcon trackEdgeMarkersIcon;
  QIcon muteEdgeMarkersIcon;
  QIcon errorEdgeMarkersIcon;
  QIcon correctionEdgeMarkersIcon;

  QIcon clockIcon16;
  QIcon emptyIcon;

  // Faces of the solo and mute buttons, and the two icons made of them (active and normal modes, off
  // and on states).
  QPixmap soloOffActive;
  QPixmap soloOffNormal;
  QPixmap soloOnActive;
  QPixmap soloOnNormal;
  QPixmap muteOffActive;
  QPixmap muteOffNormal;
  QPixmap muteOnActive;
  QPixmap muteOnNormal;
  QIcon muteIcon;
  QIcon soloIcon;

  // Mouse cursors of the editing gestures.
  QCursor cursorInsertLeft;
  QCursor cursorInsertRight;
  QCursor cursorInsertMid;
  QCursor cursorInsertSide;
  QCursor cursorCopyClip;
  QCursor cursorDragEndMarker;
  QCursor cursorDragFrontierMarker;
  QCursor cursorDragMarker;
  QCursor cursorDragStartMarker;
  QCursor cursorMarkerDel;
  QCursor cursorMarkerEndDel;
  QCursor cursorMarkerFrontierDel;
  QCursor cursorMarkerStartDel;
  QCursor cursorPlayFrom;
  QCursor cursorPlayFromRev;
  QCursor cursorArrowDragCross;
  QCursor cursorRubberEnv;
  QCursor cursorArrowButton;
  QCursor cursorHandMove;
  QCursor cursorForbidden;
  QCursor cursorFinder;
  QCursor cursorNewWin;
  QCursor cursorNewWinGen;
  QCursor cursorNewWin2;
  QCursor cursorPushLeft;
  QCursor cursorPushRight;
  QCursor cursorCrossfade;
  QCursor cursorPlaying;
  QCursor cursorPlayingLeft;
  QCursor cursorPlayingRight;
  QCursor cursorPlayFromL;
  QCursor cursorPlayFromR;
  QCursor cursorPlayFromM;
  QCursor cursorPlayFromS;
  QCursor cursorInsertZoom;
  QCursor cursorCrossZoom;
  QCursor cursorDeleteWave;
  QCursor cursor0db;
  QCursor cursorDragWaveL;
  QCursor cursorCutWave;
  QCursor cursorCopyWave;
  QCursor cursorCopyWaveThereLeft;
  QCursor cursorCopyWaveThereRight;
  QCursor cursorCopyWaveThereLeftRight;
  QCursor cursorCopyWaveThere;
  QCursor cursorMoveWaveThereLeft;
  QCursor cursorMoveWaveThereRight;
  QCursor cursorMoveWaveThereLeftRight;
  QCursor cursorMoveWaveThere;
  QCursor cursorCrossfadeL;
  QCursor cursorCrossfadeR;
  QCursor cursorDragWave2;
  QCursor cursorDragWave3;
  QCursor cursorDragWave3Plus;
  QCursor cursorDragWavePlus;
  QCursor cursorCopyMwaveThere;
  QCursor cursorMoveMwaveThere;
  QCursor cursorDragWaveR;
  QCursor cursorDragItem;
  QCursor cursorDragItemAdd;
  QCursor cursorDragItemMany;
  QCursor cursorDragItemManyAdd;
  QCursor cursorDragFolder;
  QCursor cursorDragFolderAdd;
  QCursor cursorNewWinS;
  QCursor cursorNewWin2S;
  QCursor cursorMoveClip;
  QCursor cursorSlideClip;
  QCursor cursorMoveClipEx;
  QCursor cursorMoveLeftClipEdgeLF;
  QCursor cursorMoveLeftClipEdgeRF;
  QCursor cursorMoveRightClipEdgeLF;
  QCursor cursorMoveRightClipEdgeRF;
  QCursor cursorScissor;
  QCursor cursorDragCdTrack;
  QCursor cursorLock;
  QCursor cursorRubberClip;
  QCursor cursorInsertImage;
  QCursor cursorInsertText;
  QCursor cursorInsertList;
  QCursor cursorInsertCircle;
  QCursor cursorInsertRoundedRectangle;
  QCursor cursorInsertRectangle;
  QCursor cursorInsertLine;
  QCursor cursorZoomIn;
  QCursor cursorMoveXFade;
  QCursor cursorResizeXFade;
  // Selecting one channel of a stereo file.
  QCursor cursorSelectUpperChannel;
  QCursor cursorSelectLowerChannel;

  QPixmap playPlay;
  QPixmap markerBindLeft16;
  QPixmap markerBindRight16;
  QPixmap markerBindAudio16;
};

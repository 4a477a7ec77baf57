// The CD track reader's playing consumer: opening a track starts playback on a CD playback buffer,
// every block of sectors goes into that buffer, closing waits until playback has taken the track
// (or cancels it) and stops. Task thread.
#pragma once

#include <cstdint>

struct TCdReadContext;
struct TCdTrackTable;

// Stops what plays, installs a new buffer as the CD source and starts playback on it; the buffer, or
// null when playback did not run within 3000 ms.
void* OpenTrackForPlayback(TCdTrackTable* table, TCdReadContext* context, int entryIndex);
// The sectors' frames, or 0 when the buffer stayed full while no playback ran.
int WriteSectorsToPlayback(TCdTrackTable* table, void* buffer, uint8_t const* sectors, int sectorCount);
// failed cancels the buffer; else the end comes once playback has taken every frame. Removes the
// source, stops playback and deletes the buffer; 1.
int CloseTrackForPlayback(TCdTrackTable* table, TCdReadContext* context, void* buffer, int isLastEntry,
                          int failed);

// Puts the three operations into the context.
void InstallCdPlaybackConsumer(TCdReadContext& context);

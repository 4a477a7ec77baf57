// The icon of a marker type's region kind: 0 region, 1 loop, 2 CD track, 3 exclusion, 4 error,
// 5 correction; -1 for the types without one (generic, temporary, CD track index, playback start).
#pragma once

int MarkerTypeIconIndex(int markerType);

// Automatic crossfades: while clips with automatic fades overlap on a track, the later clip's
// fade-in and the earlier clip's fade-out take the length of the overlap, recomputed at every step
// of a drag from the state each clip had before it was first crossfaded (its memento). The next move
// or resize operation takes the mementos, so undo gives the fades back. Main thread; clips change
// under the document mutex.
#pragma once

class TClip;
class TMontage;

// Which clips a neighbour search takes.
enum ECrossfadeSelectionFilter : int
{
  CrossfadeAnyClip = 0,
  CrossfadeSelectedClips = 1,
  CrossfadeUnselectedClips = 2
};

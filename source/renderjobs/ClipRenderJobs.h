// The one-clip render of a montage as a render job: the starter the application installs for the
// montage's clip render (SetClipRenderStarter). Main thread.
#pragma once

#include "source/montage/ClipRendering.h"

#include <memory>

class TClip;
class TMontage;

// A hidden job of range kind 10 from the montage's copy (the montage itself when its plug-ins are
// bypassed) into the named files, without the Master Section; null when it did not start.
std::unique_ptr<IClipRenderRun> StartClipRenderJob(TMontage& montage, TClip& clip,
                                                   TAudioFileFormatSet const& formats, TFileName const& name,
                                                   bool bypassPlugins, bool bypassEnvelopes);

// Names of the peak files that the views draw from: beside the audio file, its full name with "gpk"
// (the normal set) or "mpk" (the second, Mid/Side set) appended. Pure functions, any thread.
#pragma once

class TFileName;

// kind 2: the second kind; any other kind (-1 is the default kind): the normal set.
TFileName GetPeakFileName(int kind, TFileName const& audioFileName);

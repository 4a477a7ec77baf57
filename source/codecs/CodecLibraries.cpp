#include "source/codecs/CodecLibraries.h"

// No encoder or decoder library is loaded yet.

void EndFlacLibrary() {}

/*
 * Holds the one preferences object that the whole program shares.
 */
#include "source/audiofile/AudioFileOptions.h"

TAudioFileOptions g_audioFileOptions;

/*
 * Holds the single shared object that the header declares extern.
 */
#include "source/podcast/views/TPodcastSignaler.h"

TPodcastSignaler g_podcastSignaler;

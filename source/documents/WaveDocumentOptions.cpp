/*
 * Defines the shared options object, which starts with the header's defaults.
 */
#include "source/documents/WaveDocumentOptions.h"

TWaveDocumentOptions g_waveDocumentOptions;

#include "source/documents/base/WaveDocumentOptions.h"

// Beside its declaration, so that the preferences' reader links without the document.
TWaveDocumentOptions g_waveDocumentOptions;

#include "source/documents/RenderedFileRefresh.h"

void RefreshDocumentsOfRenderedFile(TFileName const&) {}

// How peak-building progress of an audio file reaches the documents that use it: the document layer
// installs the handler (which finds the open documents of the file, stores the fraction, notifies
// their views and media interface); until then the notice goes nowhere. Main thread.
#pragma once

class TAudioFile;

using TPeakProgressHandler = void (*)(TAudioFile* file, bool updateViews, int value, double fraction);

void SetPeakProgressHandler(TPeakProgressHandler handler);
TPeakProgressHandler GetPeakProgressHandler();

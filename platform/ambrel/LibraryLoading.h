// Loading the libraries the codec layers bind at run time. A library that cannot be loaded is said
// once per file name in the log; the next attempt tries again.
#pragma once

class QLibrary;
class TFileName;

// The loaded library, or null (the loader's error logged).
QLibrary* LoadQLibrary(TFileName const& fileName);
// Unloads and deletes the library the pointer holds and sets it to null; null does nothing.
void FreeQLibrary(QLibrary** library);

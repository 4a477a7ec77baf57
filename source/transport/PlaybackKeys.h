// The key of a playable source without a document: its path, "-", and a number (the range start).
#pragma once

#include <QString>

class TFileName;

QString MakePlaybackKey(TFileName const& name, int number);

// The built-in decoder of MPEG audio (also MPEG audio inside a Wave file) into a cached PCM copy.
// No MPEG decoder is linked yet: every call gives null.
#pragma once

class QObject;
class TAudioFile;
class TFileName;
class TSamplePattern;

// The object opened on the decoded copy (the output name, or the cache name when null), or null.
TAudioFile* DecodeMp3FileToCache(QObject* parent, TFileName const& name, TSamplePattern const& pattern,
                                 TFileName const* outputName, bool buildPeaks);

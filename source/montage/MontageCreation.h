// Creating montage documents. Main thread only. Montages cannot be built from files yet: no montage
// is created.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

class TFileNameList;
class TFilePlacement;
class TMontage;
class TMontageSamplePatternConfig;
class TSamplePattern;
class TWave;

// A new montage at a sample format (null: the document's) and channel type, from a list of files
// (document and ranges null) or from one document with its ranges (files null), at a placement, with
// a name (empty: the default name).
// Returns null while montages cannot be built this way.
TMontage* CreateMontageFromFiles(TFileNameList const* files, TWave* document, TFrameRangeList const* ranges,
                                 TSamplePattern const* pattern, int channelType,
                                 TFilePlacement const& placement, QString const& name);

// A new empty montage of the properties (their sample pattern and its channel type), unnamed, at the
// default placement, as the backstage's New page asks; nothing while montages cannot be built this way.
void NewMontageFromProperties(TMontageSamplePatternConfig const& properties);

// Creating montage documents. Main thread only. Montages cannot be built from files yet: no montage
// is created, and the last request is kept (LastMontageFromFilesCall) until they can.
#pragma once

#include "core/files/TFileNameList.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>
#include <QStringList>

class QWidget;
class TFilePlacement;
class TMontage;
class TMontageSamplePatternConfig;
class TSamplePattern;
class TWave;

// How a montage is made beyond its files or ranges: the dialogs' parent (null: the main window), the
// montage whose empty copy it becomes (null: a new one), the first track mono, the flag of the file
// insertion, clip names (one per range; null: none), automatic fades (0 none, 255 the montage's own
// setting, else yes), shown with a view and put into the project at the visibility (the framework's:
// 2 normal), the files' markers copied, the user's template choice with its two options, the track
// kind (-1: the default kind).
struct TMontageFromFilesOptions
{
  QWidget* parent = nullptr;
  TMontage* baseMontage = nullptr;
  bool monoFirstTrack = false;
  int insertionFlag = 0;
  QStringList const* clipNames = nullptr;
  int automaticFades = 255;
  bool show = true;
  int visibility = 2;
  bool importMarkers = false;
  bool letUserChooseTemplate = false;
  bool templateOption1 = false;
  bool templateOption2 = false;
  int trackKind = -1;
};

// A new montage at a sample format (null: the document's) and channel type, from a list of files
// (document and ranges null) or from one document with its ranges (files null), at a placement, with
// a name (empty: the default name).
// Returns null while montages cannot be built this way.
TMontage* CreateMontageFromFiles(TFileNameList const* files, TWave* document, TFrameRangeList const* ranges,
                                 TSamplePattern const* pattern, int channelType,
                                 TFilePlacement const& placement, QString const& name,
                                 TMontageFromFilesOptions const& options = TMontageFromFilesOptions());

// What CreateMontageFromFiles was asked for last, while it builds nothing (options.clipNames is not
// kept, the document only compared), and how many times it was asked; tests reset it.
struct TMontageFromFilesCall
{
  int count = 0;
  TFileNameList files;
  bool withFiles = false;
  TWave* document = nullptr;
  TFrameRangeList ranges;
  bool withPattern = false;
  int channelType = 0;
  bool placementValid = false;
  QString name;
  TMontageFromFilesOptions options;
};
TMontageFromFilesCall& LastMontageFromFilesCall();

// A new empty montage of the properties (their sample pattern and its channel type), unnamed, at the
// default placement, as the backstage's New page asks; nothing while montages cannot be built this way.
void NewMontageFromProperties(TMontageSamplePatternConfig const& properties);

// Creating montage documents from audio files or from ranges of one audio file document. Main
// thread only.
#pragma once

#include "core/files/TFileNameList.h"
#include "source/documents/base/FrameTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;
class QWidget;
class TClip;
class TFilePlacement;
class TMarkerSequence;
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

// A new montage (or the empty copy of the base montage) at a sample format (null: the document's,
// else stereo 16-bit 44100 Hz; a mono format becomes stereo), filled with one clip per file of a list
// (document and ranges null) or one clip per range of one document (files null), shown at a
// placement, named (empty: the default name). With the options' template choice it may start from a
// template the user picks (whose clips make way for the files or ranges); null when the user cancelled
// the choice or the template could not be read. The channel type is the format's; the track kind of the
// options (-1: 0) is a new montage's mode ("mmo"). Files that do not fit are listed to the user. Null
// when the montage could not be put into the project (nothing was made then).
TMontage* CreateMontageFromFiles(TFileNameList const* files, TWave* document, TFrameRangeList const* ranges,
                                 TSamplePattern const* pattern, int channelType,
                                 TFilePlacement const& placement, QString const& name,
                                 TMontageFromFilesOptions const& options = TMontageFromFilesOptions());

// A new montage of the pattern holding copies of the clips (in clip order, each on its own track
// index, tracks added as needed) with everything from the length on cut away (a length of 0 or less
// leaves no clip); names mapped through the mapping. The caller owns it.
TMontage* CreateMontageFromClips(TSamplePattern const& pattern, std::vector<TClip const*> const& clips,
                                 QHash<QString, QString> const* mapping, frame_t length);

// How a montage made here joins the project, at the visibility and placement; false when it could not.
// The main window installs it; without one the montage stays the caller's, in no project.
using TMontageShowHook =
    std::function<bool(TMontage& montage, int visibility, TFilePlacement const& placement)>;
void SetMontageShowHook(TMontageShowHook hook);

// The user's choice of a template for a new montage, with the two options of the choice (the
// first: "no template" is offered; the second: ask even when there is no template). It answers the
// new montage made from the chosen template, or null: with cancelled set nothing is to be made,
// otherwise no template was chosen. The user interface installs the framework's choice; without one
// there is nothing to choose. Null restores that.
using TMontageTemplateChooser = std::function<TMontage*(QWidget* parent, bool offerNoTemplate,
                                                        bool askWithoutTemplates, bool& cancelled)>;
void SetMontageTemplateChooser(TMontageTemplateChooser chooser);

// The clips a montage made of one audio file gets: without splitting (splitKind -1) one range, the
// given one (inclusive; null: the whole file) named by the title; with splitKind 11 one range per
// region inside the given range: a Region Start opens it (a later one replaces it), the next Region End
// closes it one frame before itself, named by the start; a lone Region End and an empty region give
// nothing.
void CollectAudioFileRanges(TMarkerSequence const& markers, frame_t length, QString const& title,
                            TFrameRange const* range, int splitKind, TFrameRangeList& ranges,
                            QStringList& names);
// A montage of the audio file's ranges (CollectAudioFileRanges), shown with a window in the project
// with showMode 2; with importMarkers each clip takes the file's markers of its source range, bound
// to its content. Null when the montage could not be made.
TMontage* BuildMontageFromAudioFile(QWidget* parent, TWave* wave, TFrameRange const* range,
                                    bool importMarkers, int splitKind, int showMode);

// A new montage made from the template file (untitled, unchanged), shown in the project at the
// default placement; null when the file is missing or not a montage (the user was told) or the
// montage could not join the project.
TMontage* NewMontageFromTemplateFile(QObject* parent, TFileName const& file);

// A new empty montage of the properties (their sample pattern, their channel mode as its mode),
// unnamed, at the default placement, as the backstage's New page asks.
TMontage* NewMontageFromProperties(TMontageSamplePatternConfig const& properties);

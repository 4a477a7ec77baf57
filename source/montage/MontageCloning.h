// The montage cloning options kept in the setting groups "MontageCloning" and "MonCloning", and the
// names of new files made from montages and their clips. Main thread only.
#pragma once

#include "core/files/TFileName.h"

#include <QString>

class TClip;
class TDocument;
class TFileNameList;
class TMontage;
class TTaggedInputStream;
class TTaggedOutputStream;

// "MontageCloning", with the values of a first start.
struct TMontageCloningSettings
{
  int importMontageMode = 0;
  bool importMarkers = true;
  bool importEffects = false;
  TFileName folderOfNewFiles;
  QString oldLabelToIgnore;
  QString newLabelToIgnore;
};
TMontageCloningSettings& MontageCloningSettings();

// "MonCloning", with the values of a first start.
struct TMonCloningSettings
{
  TFileName path;
  int mode = 5;
  int margin = 3;
  bool clipName = false;
  bool markers = true;
};
TMonCloningSettings& MonCloningSettings();

// Each group's keys in their stored order; a missing key keeps the default of its table ("pat" the
// empty name, the others of "MonCloning" and the paths and labels of "MontageCloning" their current
// value).
void ReadMontageCloningSetting(TTaggedInputStream& stream);
void WriteMontageCloningSetting(TTaggedOutputStream& stream);
void ReadMonCloningSetting(TTaggedInputStream& stream);
void WriteMonCloningSetting(TTaggedOutputStream& stream);

// The full name of the clip's media file (a missing media's placeholder beside the montage); empty
// when the clip plays none.
TFileName ClipMediaFileName(TMontage const& montage, TClip const& clip);
// The document's full file name.
TFileName GetDocumentFileName(TDocument const& document);
// The folder given when not empty; else, for a montage with a file, its new-files folder beside the
// montage file; else the user's temporary folder.
TFileName GetNewFilesFolder(TMontage const& montage, TFileName const& folder);
// The ".wav" name of a new file made from the clip in GetNewFilesFolder: the clip's name (with
// useClipName) or its media's title, characters a file name cannot hold becoming "-"; makeUnique
// numbers it ("_1", ...) past existing files and the names in use (may be null). False, after a stop
// message, when no name can be made: the caller skips the clip.
bool MakeClipFileName(TMontage const& montage, TClip const& clip, TFileNameList const* namesInUse,
                      TFileName const& folder, bool useClipName, bool makeUnique, TFileName& result);

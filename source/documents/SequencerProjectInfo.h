// The partner sequencer's project of an audio file document: the project path, the asset's start
// time and length in it, read once from the vendor section of the file's iXML chunk and kept with
// the document until it goes. Main thread only.
#pragma once

#include "core/files/TFileName.h"

#include <QSharedPointer>

class TWave;

struct TSequencerProjectInfo
{
  // Shared with the document; an empty name when the file names no project.
  QSharedPointer<TFileName> projectPath;
  double cursor = 0;
  double length = 0;
};

// Reads the information at the first request; later requests return what was read.
TSequencerProjectInfo GetSequencerProjectInfo(TWave& document);
// The project path is not empty.
bool HasSequencerProject(TWave& document);

#include "source/podcast/PodcastFromFile.h"

#include "core/files/TFileName.h"

#include <QDebug>

void CreatePodcastFromFile(TFileName const& fileName)
{
  qInfo("CreatePodcastFromFile %s: not yet", qUtf8Printable(fileName.qString()));
}

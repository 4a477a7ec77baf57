/*
 * Settles the FTP settings, validates the podcast, generates its feed and checks the remote names,
 * and gives up at the first step that fails. The three lists run in parallel, one entry per file,
 * with the feed at index 0.
 */
#include "source/podcast/ui/PodcastUpload.h"

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "source/podcast/PodcastPublishing.h"
#include "source/podcast/TPodcast.h"
#include "source/podcast/ui/TFtpDialog.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QByteArray>
#include <QFile>
#include <QString>

bool PreparePodcastUpload(TPodcast& podcast, QWidget* parent, TFileNameList& localFiles,
                          TFileNameList& remoteNames, QByteArray& marks, int selectedRow)
{
  if (!EditFtpSettings(parent, podcast.GetFtpConfig(), true) || !ValidatePodcast(podcast))
    return false;
  QString const feedName = GetFeedFileName(podcast.GetFtpConfig());
  TFileName const feedFile(TFileName(EPresetUserTempFolder),
                           reinterpret_cast<char16_t const*>(feedName.utf16()));
  localFiles.Append(new TFileName(feedFile));
  remoteNames.Append(
      new TFileName(MakeRemoteLocation(podcast, feedFile.ToUtf8().constData(), nullptr, true)));
  // The feed's mark is 0, so the cleanup loop at the end skips it and it is removed by name.
  marks.append(char(0));
  TContextualVariableSet const variables(0, GetTextVariableSet(), nullptr, nullptr, TFileName::null);
  if (!GeneratePodcastFeed(podcast, true, feedFile, variables, &localFiles, &remoteNames, &marks,
                           selectedRow))
    return false;
  if (CheckRemoteNameClashes(localFiles, remoteNames))
    return true;
  // Nothing is sent: the generated files go again.
  QFile::remove(feedFile.qString());
  // The index advances with the files: marks 0, 1, 0 delete the second file only. Files marked
  // otherwise stay on disk.
  int index = 0;
  for (TFileName const* name : localFiles)
    if (index < marks.size() && marks.at(index++) == 1)
      QFile::remove(name->qString());
  return false;
}

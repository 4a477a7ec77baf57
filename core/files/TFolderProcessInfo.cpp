/*
 * Keeps the stop folders of a folder walk as owned copies in a hash map compared by name, so a
 * lookup succeeds with an equal name in another object.
 */
#include "core/files/TFolderProcessInfo.h"

TFolderProcessInfo::TFolderProcessInfo(TCallback callback, void* userData, ECanException exceptionMode)
    : callback(callback), exceptionMode(exceptionMode), userData(userData), m_stopFolders(0, EAutoDeleteItems)
{
  // Names only: the attached values take no part.
  m_stopFolders.SetCompareContext(1);
}

void TFolderProcessInfo::AddStopFolder(TFileName const& folder)
{
  m_stopFolders.Add(new TFileName(folder));
}

bool TFolderProcessInfo::IsStopFolder(TFileName const& folder) const
{
  return !m_stopFolders.IsEmpty() && m_stopFolders.FindEqual(folder) != nullptr;
}

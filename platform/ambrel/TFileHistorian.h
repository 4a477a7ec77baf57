// TFileHistorian: the framework's recent-file history, one list per context (2: audio files), most
// recent first, each name once. Kept in memory for the session. Main thread only.
#pragma once

#include <QDateTime>
#include <QStringList>

class TFileName;

class TFileHistorian
{
public:
  // The name (or the names joined with "|") moves to the front of the context's list.
  static void AddRecentFile(TFileName const& name, int context, QDateTime const& created,
                            QDateTime const& used);
  static QStringList GetRecentFiles(int context);
  static void Clear();
};

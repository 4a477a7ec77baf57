// TPlugInDLL: one accepted plug-in module file, or one member of a shell module, with the plug-in
// name and identifier that belong to it, in the process-wide module list. The scan appends records
// on its work thread while the user-interface thread waits for it; afterwards the list is only read,
// so it has no lock. The list is a global object ("PluginDllList"): it exists from the loading of the
// global objects to their saving, and records are never removed during a run.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"

#include <QByteArray>
#include <QString>

class TPlugInDLL : public TListElement
{
public:
  TPlugInDLL(TFileName const& file, QString const& name, QByteArray const& id);

  // By the files' paths, ignoring case.
  int Compare(TObject const& other, long context) const override;

  TFileName file;
  // The file's name without extension for a module of one plug-in, the member's name in a shell.
  QString name;
  // The VST2 unique id in decimal for a module of one plug-in (possibly empty), the member's id in a
  // shell.
  QByteArray id;
};

using TPlugInDLLList = TFlexList<TPlugInDLL>;

// A real-time or an offline module of one plug-in: named after its file. False without a list.
bool AddPluginDll(TFileName const& file, QByteArray const& vst2Id);
// One member of a shell module; a shell gives one record per member. False without a list.
bool AddShellMemberPluginDll(TFileName const& file, QString const& memberName, QByteArray const& memberId);

// The first record, in list order, whose file is that file (the file names' own comparison); null
// when there is none.
TPlugInDLL const* FindPluginDll(TFileName const& file);

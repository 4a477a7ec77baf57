// The programs (".fxp") and banks (".fxb") of an open VST2 plug-in in the published big-endian
// records, read from an open TFile at its position or made as bytes, and the program names the Presets
// menu shows for each open plug-in. A record is read and checked whole before anything reaches the
// plug-in: a refused file changes nothing and is warned about once. The effect mutex (may be null)
// is held around each program change, chunk and parameter transfer. Main thread, except
// ForgetVstProgramNameList (the thread that closes the instance).
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TFlexList.h"
#include "platform/tolvarine/Vst2Abi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMutex;
class TFile;

// The program names shown for one plug-in (effect null: the template entry of its module).
class TVstProgramNameList : public TListElement
{
public:
  TVstProgramNameList(TFileName const& modulePath, Tolvarine::Vst2::AEffect* effect);
  TVstProgramNameList(TVstProgramNameList const& other);

  // Index: the program number.
  QStringList names;
  TFileName modulePath;
  Tolvarine::Vst2::AEffect* effect = nullptr;
};

// Reads one program record. Without skip: names the plug-in's current program, stores the name at
// program in names (when it lies within), and applies the values or the chunk; with skip it only
// reads past it. False, with the warning posted, for a record that is refused.
bool ReadVstProgram(TFile& file, Tolvarine::Vst2::AEffect* effect, TVstProgramNameList* names, int program,
                    bool skip, QMutex* mutex);
// Reads a bank and applies it to all programs; the current program stays current. False, with one
// warning and nothing applied, for a bank refused anywhere.
bool ReadVstBank(TFile& file, Tolvarine::Vst2::AEffect* effect, TVstProgramNameList* names, QMutex* mutex);
// The bytes of the current program, or of all programs, for a file replaced whole.
QByteArray MakeVstProgramRecord(Tolvarine::Vst2::AEffect* effect, QMutex* mutex);
QByteArray MakeVstBankRecord(Tolvarine::Vst2::AEffect* effect, QMutex* mutex);

// "Presets/Plugins/Default VST Banks/<module title>_def.fxb" below the user's settings root.
TFileName GetDefaultVstBankPath(TFileName const& modulePath);

// The entry of the module and effect; with create, made from the module's template (built once per
// module through a second instance of the plug-in, else "Program 1" ...). Null without one.
TVstProgramNameList* GetVstProgramNameList(TFileName const& modulePath, Tolvarine::Vst2::AEffect* effect,
                                           bool create);
// Deletes the entry of the pair; the instance closes.
void ForgetVstProgramNameList(TFileName const& modulePath, Tolvarine::Vst2::AEffect* effect);
// The stored name of the effect's current program, from the plug-in.
void UpdateCurrentProgramName(TFileName const& modulePath, Tolvarine::Vst2::AEffect* effect, QMutex* mutex);
// The plug-in's name of the program through effGetProgramNameIndexed; false when it gives none.
bool GetVst2ProgramNameIndexed(Tolvarine::Vst2::AEffect* effect, int index, QString* name);

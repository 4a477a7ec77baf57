/*
 * Shows a VST2 plug-in's bank and program commands as a popup and does the file work behind them.
 * ExecVstPresetsMenu turns the chosen action into a negative result code or a program index, and
 * leaves selecting or renaming a program to its caller. Loading runs from SelectFile through
 * OpenForLoading to ReadVstBank or ReadVstProgram; saving runs from SelectFile through a record
 * built in memory to SaveWhole. The default bank needs no file dialog, since its path follows from
 * the module path. The loaders receive the same cached name list that the menu displays. The mutex
 * may be null, in which case the direct plug-in calls here run without locking.
 */
#include "source/vst/ui/VstPresetsMenu.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TMenu.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/Vst2Programs.h"
#include "source/vst/VstModules.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QWidget>

#include <array>
#include <memory>

using namespace Tolvarine::Vst2;

namespace
{
// The unique ids of the maker's own VST2 plug-ins, whose vendor folder is the maker's: none exists on
// this system.
constexpr std::array<int32_t, 0> kOwnPluginIds{};

QString Tr(char const* text, char const* disambiguation = nullptr)
{
  return QCoreApplication::translate("QFile", text, disambiguation);
}

void Warn(QString const& text)
{
  TExceptionThrower(true).SetAndThrow(text);
}

// The id table is empty, so this returns false for every effect and GetVstPresetFolder keeps the
// vendor the plug-in reports. An id added to the table switches that plug-in to the fixed vendor
// folder.
bool IsOwnPlugin(AEffect const* effect)
{
  for (int32_t id : kOwnPluginIds)
    if (id == effect->uniqueID)
      return true;
  return false;
}

// The framework's "description|pattern|" filter set as the dialogs' "description;;" list.
QString DialogFilter(QString const& set)
{
  // "Bank (*.fxb)|*.fxb|" splits into "Bank (*.fxb)" and "*.fxb"; the empty part after the last
  // bar is skipped. The step of 2 keeps only descriptions, so each description must carry its
  // pattern in parentheses.
  QStringList const parts = set.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList descriptions;
  for (int i = 0; i < parts.size(); i += 2)
    descriptions << parts[i];
  return descriptions.join(QStringLiteral(";;"));
}

QString EffectText(AEffect* effect, int32_t opcode)
{
  // The zeroed buffer makes the result an empty string when the plug-in writes nothing, which
  // GetVstPresetFolder relies on for its fallbacks.
  char text[256] = {};
  effect->dispatcher(effect, opcode, 0, 0, text, 0.0f);
  text[sizeof(text) - 1] = 0;
  return QString::fromUtf8(text);
}

// The file replaced whole, or left as it was; the reason of a failure in reason.
bool SaveWhole(QString const& path, QByteArray const& bytes, QString* reason)
{
  QFileInfo const info(path);
  // mkpath also succeeds when the folder already exists, so this fails only when the folder cannot
  // be created; the reason is then the folder, not the file.
  if (!QDir().mkpath(info.absolutePath()))
  {
    *reason = QDir::toNativeSeparators(info.absolutePath());
    return false;
  }
  // Written beside the old file and renamed over it once on the disk: a failed save leaves it whole.
  try
  {
    TFile::SaveFile(TFileName(path), bytes.constData(), static_cast<unsigned>(bytes.size()), nullptr, false,
                    false);
    return true;
  }
  catch (TException const& e)
  {
    *reason = e.HasMessage() ? QString::fromUtf16(e.GetMessage()) : QDir::toNativeSeparators(path);
    return false;
  }
}

// The reason goes below the message after a blank line; without a reason the message stands alone.
QString SaveFailure(QString const& text, QString const& reason)
{
  return reason.isEmpty() ? text : text + QStringLiteral("\n\n") + reason;
}

bool SelectFile(QWidget* parent, AEffect* effect, TFileName const& modulePath, QString const& filter,
                QString const& extension, QString const& saveTitle, TFileName* chosen)
{
  // An empty saveTitle means loading, any other text means saving; the constructor argument and
  // the dialog call below must follow the same choice. The output name is written only on success.
  TFileSelector selector(saveTitle.isEmpty() ? 0 : 1);
  selector.SetParent(parent);
  selector.SetFilter(DialogFilter(filter));
  selector.SetExtension(extension);
  selector.SetFolder(GetVstPresetFolder(effect, modulePath).qString());
  bool const selected =
      saveTitle.isEmpty() ? selector.Select() : selector.SelectNameToSave(saveTitle, extension);
  if (!selected || selector.GetFileNames().isEmpty())
    return false;
  *chosen = selector.GetFileName();
  return true;
}

// The file opened for reading, or warned about.
std::unique_ptr<TFile> OpenForLoading(TFileName const& name)
{
  auto file = std::make_unique<TFile>();
  try
  {
    // A false result and a TException end in the same warning, so the caller only has to test for
    // null.
    if (file->Open(name, TFile::kReadOnly | TFile::kQuiet))
      return file;
  }
  catch (TException const&)
  {
  }
  Warn(Tr("Error: this VST effect file is not valid for this plug-in!",
          "This happens if the users eg. tries to open a Reverb X patch file for a Compressor Y plug-in"));
  return nullptr;
}

// The mutex is held for this one query and released before the caller hands the same mutex to
// ReadVstProgram.
int CurrentProgram(AEffect* effect, QMutex* mutex)
{
  if (mutex)
    mutex->lock();
  int const program = int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
  if (mutex)
    mutex->unlock();
  return program;
}
} // namespace

int ExecVstPresetsMenu(QWidget* parent, TFileName const& modulePath, AEffect* effect, QMutex* mutex)
{
  if (!effect)
    return kVstPresetsNothing;
  TMenu menu(QString(), parent);
  TCaptionStyle::Setup(&menu, TCaptionStyle::kHorizontal, Tr("Presets"), 7);
  QAction* const loadBank = AddNamedAction(menu, "open 16", Tr("Load Bank..."), "LoadBank");
  QAction* const saveBank = AddNamedAction(menu, "save_as 16", Tr("Save Bank..."), "SaveBank");
  menu.AddSeparator();
  QAction* const loadDefault = AddNamedAction(menu, "", Tr("Load Default Bank"), "LoadDefaultBank");
  QAction* const saveDefault = AddNamedAction(menu, "", Tr("Save Default Bank"), "SaveDefaultBank");
  menu.AddSeparator();
  QAction* const loadEffect = AddNamedAction(menu, "", Tr("Load Effect..."), "LoadEffect");
  QAction* const saveEffect = AddNamedAction(menu, "", Tr("Save Effect..."), "SaveEffect");
  menu.AddSeparator();
  QAction* const rename =
      AddNamedAction(menu, "rename 16", Tr("Edit Name of Current Program..."), "EditName");
  menu.AddSeparator();

  // The list is looked up before the popup opens; without one no menu appears. The pointer refers
  // to the cached list, so the name stored below stays in it for later menus.
  TVstProgramNameList* const names = GetVstProgramNameList(modulePath, effect, true);
  if (!names)
    return kVstPresetsNothing;
  int current = -1;
  {
    QString const name = GetVst2ProgramName(effect, -1);
    if (mutex)
      mutex->lock();
    current = int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
    // A program number outside the list leaves the cached names alone, and the loop below then
    // checks no item.
    if (current >= 0 && current < names->names.size())
      names->names[current] = name;
    if (mutex)
      mutex->unlock();
  }
  rename->setEnabled(!names->names.isEmpty());
  for (int i = 0; i < names->names.size(); ++i)
  {
    QAction* const item = menu.AddAction(names->names[i]);
    // The index travels with the action, so two programs of the same name still give different
    // results.
    item->setData(i);
    if (i == current)
    {
      item->setCheckable(true);
      item->setChecked(true);
    }
  }

  QAction* const chosen = menu.Exec(QCursor::pos(), false, true);
  // The file dialogs belong to the top-level window around the parent widget, or to none when
  // there is no parent.
  QWidget* const window = parent ? parent->window() : nullptr;
  if (!chosen)
    return kVstPresetsNothing;
  if (chosen == loadBank)
    return LoadVstBankFile(window, effect, modulePath, names, mutex) ? kVstPresetsLoaded : kVstPresetsNothing;
  if (chosen == saveBank)
  {
    SaveVstBankFile(window, effect, modulePath, mutex);
    return kVstPresetsNothing;
  }
  if (chosen == loadEffect)
    return LoadVstProgramFile(window, effect, modulePath, names, mutex) ? kVstPresetsLoaded
                                                                        : kVstPresetsNothing;
  if (chosen == saveEffect)
  {
    SaveVstProgramFile(window, effect, modulePath, mutex);
    return kVstPresetsNothing;
  }
  if (chosen == loadDefault)
  {
    LoadDefaultVstBank(modulePath, effect, names, true, mutex);
    return kVstPresetsNothing;
  }
  if (chosen == saveDefault)
  {
    SaveDefaultVstBank(modulePath, effect, mutex);
    return kVstPresetsNothing;
  }
  // Only the request is reported; asking for the new name and passing it to the plug-in is the
  // caller's part.
  if (chosen == rename)
    return kVstPresetsRename;
  bool isProgram = false;
  // An action without an index makes toInt clear isProgram. Program indexes start at 0, which
  // keeps them apart from the codes -3 to -1.
  int const program = chosen->data().toInt(&isProgram);
  return isProgram && program >= 0 ? program : kVstPresetsNothing;
}

bool LoadVstBankFile(QWidget* parent, AEffect* effect, TFileName const& modulePath,
                     TVstProgramNameList* names, QMutex* mutex)
{
  TFileName chosen;
  // The empty save title selects the loading dialog. The "VST" disambiguation is part of the
  // translation key, so the text and the disambiguation must match those used when saving.
  if (!SelectFile(parent, effect, modulePath, Tr("Bank (*.fxb)|*.fxb|", "VST"), QStringLiteral("fxb"),
                  QString(), &chosen))
    return false;
  std::unique_ptr<TFile> const file = OpenForLoading(chosen);
  if (!file)
    return false;
  // True tells the menu that a file was opened and handed to the plug-in code; the result of
  // ReadVstBank is not passed on.
  ReadVstBank(*file, effect, names, mutex);
  return true;
}

bool LoadVstProgramFile(QWidget* parent, AEffect* effect, TFileName const& modulePath,
                        TVstProgramNameList* names, QMutex* mutex)
{
  TFileName chosen;
  if (!SelectFile(parent, effect, modulePath, Tr("Single Program (*.fxp)|*.fxp|", "VST"),
                  QStringLiteral("fxp"), QString(), &chosen))
    return false;
  std::unique_ptr<TFile> const file = OpenForLoading(chosen);
  if (!file)
    return false;
  // The program is asked for after the dialog has closed, so the file goes into the slot that is
  // current at that moment, not the one current when the menu opened.
  ReadVstProgram(*file, effect, names, CurrentProgram(effect, mutex), false, mutex);
  return true;
}

bool SaveVstBankFile(QWidget* parent, AEffect* effect, TFileName const& modulePath, QMutex* mutex)
{
  TFileName chosen;
  if (!SelectFile(parent, effect, modulePath, Tr("Bank (*.fxb)|*.fxb|", "VST"), QStringLiteral("fxb"),
                  Tr("Bank"), &chosen))
    return false;
  QString reason;
  // The record is complete in memory before SaveWhole touches the disk, so no plug-in call happens
  // while the file is being written.
  if (!SaveWhole(chosen.qString(), MakeVstBankRecord(effect, mutex), &reason))
  {
    Warn(SaveFailure(Tr("Error: the bank could not be saved."), reason));
    return false;
  }
  return true;
}

bool SaveVstProgramFile(QWidget* parent, AEffect* effect, TFileName const& modulePath, QMutex* mutex)
{
  TFileName chosen;
  if (!SelectFile(parent, effect, modulePath, Tr("Single Program (*.fxp)|*.fxp|", "VST"),
                  QStringLiteral("fxp"), Tr("Single Program"), &chosen))
    return false;
  QString reason;
  // The record holds one program, in contrast to the bank record; a cancelled dialog returns
  // earlier and asks the plug-in for no record.
  if (!SaveWhole(chosen.qString(), MakeVstProgramRecord(effect, mutex), &reason))
  {
    Warn(SaveFailure(Tr("Error: the effect could not be saved."), reason));
    return false;
  }
  return true;
}

bool LoadDefaultVstBank(TFileName const& modulePath, AEffect* effect, TVstProgramNameList* names,
                        bool warnWhenMissing, QMutex* mutex)
{
  TFileName const path = GetDefaultVstBankPath(modulePath);
  // Testing for the file first separates "none saved yet", which may be normal and stay silent,
  // from a file that exists but cannot be opened, which is reported either way.
  if (!TFile::Exist(path))
  {
    if (warnWhenMissing)
      Warn(Tr("No default bank could be found!") + QStringLiteral("\n\n\"") +
           QDir::toNativeSeparators(path.qString()) + QLatin1Char('"'));
    return false;
  }
  TFile file;
  try
  {
    file.Open(path, TFile::kReadOnly);
  }
  catch (TException const& error)
  {
    // The exception's own message is shown here, unlike in OpenForLoading, which replaces it with
    // a general text.
    TExceptionThrower(true).SetAndThrow(error);
    return false;
  }
  // The success message depends on ReadVstBank accepting the content, while the return value only
  // says that the file was found and opened.
  if (ReadVstBank(file, effect, names, mutex))
    AutoCloseMessage_Success(Tr("The default bank has been loaded."), 1500);
  return true;
}

bool SaveDefaultVstBank(TFileName const& modulePath, AEffect* effect, QMutex* mutex)
{
  // Declining counts as handled, so true does not mean that a bank was written.
  if (!OkCancel(Tr("Please confirm you want to save the default bank.")))
    return true;
  QString reason;
  // The path depends on the module alone, so a new default bank replaces the earlier one of the
  // same module. SaveWhole creates the folder on first use.
  if (!SaveWhole(GetDefaultVstBankPath(modulePath).qString(), MakeVstBankRecord(effect, mutex), &reason))
    Warn(SaveFailure(Tr("Error: the bank could not be saved."), reason));
  return true;
}

TFileName GetVstPresetFolder(AEffect* effect, TFileName const& modulePath)
{
  if (!effect)
    return TFileName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  QString vendor = EffectText(effect, effGetVendorString);
  if (IsOwnPlugin(effect))
    vendor = QStringLiteral("Tolvarine");
  // The name falls back in steps: effect name, product string, then the module's file name without
  // extension. A module "Chorus.so" that reports neither text gets the name "Chorus".
  QString name = EffectText(effect, effGetEffectName);
  if (name.isEmpty())
    name = EffectText(effect, effGetProductString);
  if (name.isEmpty())
    name = modulePath.GetTitleQ(BWithoutExtension);
  return GetPluginPresetFolder(name, vendor, false, 7, false);
}

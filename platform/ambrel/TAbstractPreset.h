// TAbstractPreset: base of every object the user keeps as a preset file ("Presets/<folder>/<name>"
// below the settings root, or "%factory%" presets delivered with the program). It holds the preset's
// kind, folder and title and the file it was loaded from; the derived class stores its own fields.
// A plain value, copied freely; main thread for loading and saving, any thread for the rest.
#pragma once

#include "core/files/TFileName.h"

#include <QByteArray>
#include <QString>

class QObject;
class TTaggedInputStream;
class TTaggedOutputStream;

// Where a preset was loaded from (bits).
enum EPresetLoadContext : int
{
  EPresetLoadFromMenu = 1,
  EPresetLoadFactory = 2
};
using EPresetLoadContexts = int;

class TAbstractPreset
{
public:
  // The kind of preset file: the user's own or one delivered with the program.
  enum EType : int
  {
    EUserPreset = 0,
    EFactoryPreset = 1
  };

  // kind names the presets' class ("AudioFileFormat"); folder is relative to the settings root;
  // rootName is the root of a preset file (the kind when null).
  TAbstractPreset(char const* kind, char const* folder, bool embeddedPresets, char const* rootName);
  TAbstractPreset(TAbstractPreset const&) = default;
  TAbstractPreset& operator=(TAbstractPreset const&) = default;
  virtual ~TAbstractPreset();

  // 0 when the contents are equal.
  virtual int Compare(TAbstractPreset const& other) const = 0;
  virtual TAbstractPreset* Clone() const = 0;
  virtual TAbstractPreset* CreateDefault() const = 0;
  virtual bool ResetToDefaults() { return false; }
  // Whether the contents are complete enough to be used; any contents by default.
  virtual bool IsValid() const { return true; }
  // The text shown for the contents; the title here.
  virtual QString ContentsToTitle() const;
  // Lets the owner put its controls into the preset before it is saved.
  virtual bool PrepareForSave(QObject* owner);
  // Whether changes not yet in the preset's file ask for a save; none by default.
  virtual bool IsChangedForSaving() const { return false; }
  virtual bool IsStandalone() const { return true; }
  virtual bool IsEmpty() const { return false; }
  virtual void ClearContents() {}
  // The preset's fields inside the group (tag, index); the base writes its own under "bas".
  virtual void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, nothing changed, when the group is missing.
  virtual bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  // A preset that is kept as raw bytes (a file format of its own) rather than as a tagged stream:
  // Load hands the whole file to SetRawContent, which refuses bytes it cannot use; Save writes what
  // GetRawContent gives.
  virtual bool UsesRawContent() const { return false; }
  virtual bool GetRawContent(QByteArray& /*out*/) const { return false; }
  virtual bool SetRawContent(QByteArray const& /*bytes*/) { return false; }
  // The extension of the preset files, without the dot ("dat" unless changed).
  QString const& GetFileExtension() const { return m_extension; }
  void SetFileExtension(QString const& extension) { m_extension = extension; }

  // The base's own group "bas" (title) inside the current group.
  void WriteBaseState(TTaggedOutputStream& stream) const;
  void RestoreBaseState(TTaggedInputStream& stream);

  QByteArray const& GetKind() const { return m_kind; }
  QString const& GetFolder() const { return m_folder; }
  // The folder of the user's presets of this kind: the folder itself when absolute.
  TFileName GetRootFolder() const;
  // The folder of the factory presets of this kind.
  TFileName GetFactoryFolder() const;
  // A preset name as lists store it ("Sub/Name.dat" below the root folder, "%factory%/Name.dat"
  // below the factory folder) made absolute.
  TFileName AbsoluteFileNameFromRelative(QString const& relative) const;

  // The title it was given or loaded with; empty when it has none.
  virtual QString ComputeTitle() const;
  // That title, else the contents' title; with an asterisk when marked changed.
  QString GetTitle(bool withAsterisk = false) const;
  void SetTitle(QString const& title) { m_title = title; }
  // Forgets the file the preset came from and its title, so that the contents name it again.
  void ClearFileNameLink();
  // The file the preset was loaded from or saved to; empty when none.
  TFileName const& GetFileName() const { return m_fileName; }
  void SetChanged(bool changed) { m_changed = changed; }
  bool IsChanged() const { return m_changed; }

  // Reads the preset file into this preset (RestoreState with the context). False, with the preset
  // unchanged, when the file is missing, damaged or of another kind; warn logs the failure.
  bool Load(TFileName const& file, bool takeTitle, long context, bool warn);
  // Load of a preset name as lists and custom actions store it (AbsoluteFileNameFromRelative), with
  // the file's title; false for an empty name.
  bool LoadFromRawRelativeFileName(QString const& relative, long context, bool warn);
  // Writes the preset file (binary tagged stream) replacing any older one; false on failure.
  bool Save(TFileName const& file);
  // The file name of the hidden last-used preset inside the root folder (".LastUsed.dat").
  virtual QString GetLastUsedHiddenName() const;
  // The hidden last-used preset of the kind (PresetLastUsed.h): false, unchanged, when there is none.
  bool LoadLastUsed(bool takeTitle);
  bool SaveAsLastUsed(QObject* parent);
  // Gives the preset another name and place: the title and the folder; the file is forgotten.
  void ResetFully(char const* kind, QString const& title, QString const& folder);
  // Forgets the file the preset was loaded from, so a change does not belong to that file.
  void ReleaseOriginalPreset();

  // A preset file the user chose to save to must lie inside the folder (the root folder when empty):
  // a name that climbs out of it ("..", another absolute path) is refused.
  bool CheckValidPresetPath(QString const& file, QString const& folder = QString()) const;

  // The group name of a preset file's contents.
  static char const* const kFileSection;

protected:
  // For an assignment that keeps the target's own folder.
  void SetFolder(QString const& folder) { m_folder = folder; }

private:
  QByteArray m_kind;
  QString m_folder;
  QByteArray m_rootName;
  bool m_embeddedPresets = false;
  QString m_title;
  TFileName m_fileName;
  QString m_extension = QStringLiteral("dat");
  bool m_changed = false;
};

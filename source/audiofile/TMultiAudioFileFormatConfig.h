// TMultiAudioFileFormatConfig: the list of output-format presets that a save or render in
// multi-format mode writes, one file per active entry, each with its subfolder and suffix; itself a
// preset ("MultiAudioFileFormat"). TMultiAudioFileFormatModel: the table through which the format
// dialog edits it. TMultiAudioFileFormatRef: the pair handed to that dialog. Main thread.
#pragma once

#include "platform/ambrel/TTableModel.h"
#include "source/audiofile/TAudioFileFormatConfig.h"

#include <QList>
#include <QString>

#include <memory>

// A subfolder that stays below the folder it is joined to: "/" separators, no root, no "." or ".."
// elements, no empty elements.
QString CleanRelativeSubfolder(QString const& folder);
// A suffix made a valid part of a file name ("-" for what a name may not hold, separators included).
QString CleanFileNameSuffix(QString const& suffix);

class TMultiAudioFileFormatEntry
{
public:
  TMultiAudioFileFormatEntry() = default;
  TMultiAudioFileFormatEntry(TMultiAudioFileFormatEntry const& other);
  TMultiAudioFileFormatEntry& operator=(TMultiAudioFileFormatEntry const& other);
  ~TMultiAudioFileFormatEntry();

  // The format of the preset file, loaded on first use; null when it does not load (tried again on
  // the next call).
  TAudioFileFormatConfig* GetFormat();
  bool HasSameFields(TMultiAudioFileFormatEntry const& other) const;

  // Relative to the output formats' preset root ("%factory%/..." for a factory preset).
  QString presetFile;
  QString subfolder;
  QString suffix;
  bool active = true;

private:
  std::unique_ptr<TAudioFileFormatConfig> m_format;
};

class TMultiAudioFileFormatConfig : public TAbstractPreset
{
public:
  TMultiAudioFileFormatConfig();
  TMultiAudioFileFormatConfig(TMultiAudioFileFormatConfig const& other);
  TMultiAudioFileFormatConfig& operator=(TMultiAudioFileFormatConfig const& other);
  ~TMultiAudioFileFormatConfig() override;

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TMultiAudioFileFormatConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TMultiAudioFileFormatConfig(); }
  bool ResetToDefaults() override;
  bool PrepareForSave(QObject*) override { return true; }
  bool IsStandalone() const override { return false; }
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  bool HasSameEntries(TMultiAudioFileFormatConfig const& other) const;
  // The rate every loaded format shares; 0 when one follows the input or two differ.
  int GetCommonSampleRate();
  int GetEntryCount() const { return m_entries.size(); }
  TMultiAudioFileFormatEntry* GetEntry(int index) { return m_entries.value(index).get(); }
  TMultiAudioFileFormatEntry const* GetEntry(int index) const { return m_entries.value(index).get(); }
  void AppendEntry(TMultiAudioFileFormatEntry const& entry);
  void RemoveEntryAt(int index);

  bool m_multicoreRendering = true;

protected:
  QList<std::shared_ptr<TMultiAudioFileFormatEntry>> m_entries;
};

class TMultiAudioFileFormatModel : public TTableModel, public TMultiAudioFileFormatConfig
{
public:
  TMultiAudioFileFormatModel(QObject* parent, TMultiAudioFileFormatConfig const& list);
  ~TMultiAudioFileFormatModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  bool setData(QModelIndex const& index, QVariant const& value, int role) override;

  // Appends a copy; the index of the new row.
  QModelIndex AddEntry(TMultiAudioFileFormatEntry const& entry);
  // The index now at the row's place (or the last row; invalid for an empty list).
  QModelIndex RemoveEntry(int row);

  static QString ColumnTitle(int column);
  static QString ColumnHelp(int column);
};

class TAudioFileFormatSet;

class TMultiAudioFileFormatRef
{
public:
  TMultiAudioFileFormatRef(TAudioFileFormatConfig* config, bool multiOffered);
  // The set's single format (not copied: the dialog edits it), its list and mode; the list offered.
  explicit TMultiAudioFileFormatRef(TAudioFileFormatSet& set);
  TMultiAudioFileFormatRef(TMultiAudioFileFormatRef const& other) = default;

  TAudioFileFormatConfig* config = nullptr;
  TMultiAudioFileFormatConfig multi;
  bool useMulti = false;
  bool multiOffered = false;
};

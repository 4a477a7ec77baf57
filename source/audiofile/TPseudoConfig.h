// TPseudoConfig: a preset that views one block of an output format (its codec module's settings or
// its meta-data block), so that the user keeps each block as presets of its own, in folders by file
// type. It never outlives the configuration it views (not owned; null makes it inert). Main thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <QByteArray>
#include <QString>

class TAudioFileFormatConfig;

class TPseudoConfig : public TAbstractPreset
{
public:
  enum EBlockKind : int
  {
    EEncoderSettings = 0,
    EMetaData = 1
  };

  TPseudoConfig(TAudioFileFormatConfig* owner, int kind);
  TPseudoConfig(TPseudoConfig const& other) = default;
  TPseudoConfig& operator=(TPseudoConfig const& other) = default;
  ~TPseudoConfig() override;

  // Name ("enc_<k>", "attr_<k>") and folder ("Presets/AudioFileFormat/<k>/FileEncoding" or
  // "FileAttributes") from the owner's current type or kind. The name is the place's, never shown: the
  // title stays empty until the user loads or saves a preset of their own.
  void UpdatePresetLocation();
  QString const& GetPresetName() const { return m_name; }
  // The key k of that place.
  QString GetTypeKey() const;

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TPseudoConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TPseudoConfig(m_owner, m_kind); }
  bool ResetToDefaults() override { return false; }
  QString ContentsToTitle() const override;
  // Asks the owner of the dialog ("_AboutToSavePseudoConfig(TPseudoConfig*)") to put its controls in.
  bool PrepareForSave(QObject* object) override;
  bool IsStandalone() const override { return false; }
  bool IsEmpty() const override;
  void ClearContents() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // Load flags bit 0 or 1: the block is also written into the owner.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // The owner hands a new block of the kind.
  void SetBlock(QByteArray const& block) { m_block = block; }
  QByteArray const& GetBlock() const { return m_block; }
  int GetBlockKind() const { return m_kind; }
  TAudioFileFormatConfig* GetOwner() const { return m_owner; }

  // The user's default preset of the place (".Default.dat" among the user's presets): false, the
  // preset unchanged, when there is none or it cannot be read. The preset keeps no file.
  bool LoadExplicitDefault();
  // Asks the object for its block first, as a save does; false when the file cannot be written.
  bool SaveExplicitDefault(QObject* parent);

private:
  TAudioFileFormatConfig* m_owner = nullptr;
  int m_kind = 0;
  QString m_name;
  QByteArray m_block;
};

// The user's default meta-data preset for the configuration's file type, empty without one. Kept per
// file type from the first call on; any thread (the render writer creates files too): callers get a
// copy, and a preset is read outside the lock, the first result stored winning.
QByteArray GetDefaultMetaDataForFormat(TAudioFileFormatConfig const& config);
// The next call of GetDefaultMetaDataForFormat reads the presets again.
void ClearDefaultMetaDataCache();

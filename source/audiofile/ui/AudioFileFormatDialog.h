// The audio file format dialog: edits one output format (type, extension, audio format, channels,
// sample rate, resolution, encoder settings and meta-data) on a working copy that reaches the caller
// only on OK, with the encoder settings and the meta-data kept as presets of their own. Modal, main
// thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/audiofile/FioInterface.h"
#include "source/audiofile/TMultiAudioFileFormatConfig.h"
#include "source/audiofile/TPseudoConfig.h"
#include "source/audiofile/ui/Ui_AudioFileFormat.h"

#include <QFont>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class TContextualVariableSet;

// Flags of the dialog.
enum : int
{
  EFormatNoMatchSource = 0x01,
  EFormatNoChannelMatch = 0x02,
  EFormatNoRateMatch = 0x04,
  EFormatNoResolutionMatch = 0x08,
  EFormatNoExtension = 0x10,
  EFormatFixedType = 0x20,
  EFormatOfferRawLittleEndian = 0x40
};

// The editor of a Wave format's meta-data block: edits the preset's block over the parent at the
// sample rate; true when it ran. Installed by the meta-data editor; without it the Edit entry of a
// Wave format's meta-data box says that the editor is not there yet and edits nothing.
using TWaveMetaDataEditor = std::function<bool(QWidget* parent, TPseudoConfig& preset, int32_t sampleRate,
                                               std::shared_ptr<TContextualVariableSet> const& context)>;
void SetWaveMetaDataEditor(TWaveMetaDataEditor editor);

class TAudioFileFormatDialog : public TDialog, public Ui::AudioFileFormat
{
  Q_OBJECT

public:
  TAudioFileFormatDialog(QWidget* parent, TMultiAudioFileFormatRef& ref, TSamplePattern const* source,
                         int flags, std::shared_ptr<TContextualVariableSet> const& context);
  ~TAudioFileFormatDialog() override;

  void UpdateControls() override { RefreshFromConfig(); }
  void done(int result) override;
  void SaveData() override;
  void OnLoadConfig() override { TDialog::OnLoadConfig(); }
  void RefreshFromLoadedConfig() override;
  void RefreshFromConfig() override;

  // The Edit entry of the encoding and meta-data boxes: true when a block was edited.
  bool EditPresetBlock(TPresetBox* box);
  void UpdatePresetTitles(bool refresh);

  bool GetPresetSaved() const { return m_presetSaved; }
  // The text variables the dialog shares with the editors it opens.
  std::shared_ptr<TContextualVariableSet> const& GetSharedContext() const { return m_context; }

public slots:
  void _UpdateFileExtBox();
  void _DontSaveMetaData(bool);
  void _MetaDataAsSourceFile(bool);
  void _SpecificMetaData(bool);
  void _EncodingMenuHook(QMenu* menu, bool* canShowMoreMenu);
  void _MetaDataMenuHook(QMenu* menu, bool* canShowMoreMenu);
  void _NewType();
  void _NewSubFormat();
  void _NewChannels();
  void _NewSampleRate();

private:
  void FillTypeBox();
  void FillChoices();
  bool IsMatchSource() const;
  void UpdateFileExtBox(bool recompute);
  void UpdateAudioFormatBox();
  void UpdateChannelBox();
  void UpdateSampleRateBox();
  void UpdateEncodingControls();
  void UpdateMetaDataBox();
  // Fills the box from the list (signals blocked), the entry of value bold (none: -1).
  void FillBox(QComboBox* box, TFormatChoiceList const& list, int boldValue);

  TMultiAudioFileFormatRef& m_ref;
  TAudioFileFormatConfig m_config;
  TMultiAudioFileFormatModel m_multiModel;
  TPseudoConfig m_encoding;
  TPseudoConfig m_metaData;
  TFioPluginDescriptor m_typeDescriptor;
  TFioPluginDescriptor m_kindDescriptor;
  TFormatChoiceList m_formats;
  TFormatChoiceList m_channels;
  TFormatChoiceList m_rates;
  TFormatChoiceList m_resolutions;
  QFont m_boldFont;
  std::optional<TSamplePattern> m_source;
  int m_flags = 0;
  bool m_presetSaved = false;
  bool m_keepLoadedTitle = false;
  std::shared_ptr<TContextualVariableSet> m_context;
};

// Runs the dialog over the caller's format. multiChoice 2 sets the caller's multi-format mode, 1
// clears it. True when the user accepted a changed format (then first among the recent formats of the
// context) or left multi-format mode or changed the list; presetSaved tells whether a whole-format
// preset was saved from the dialog, accepted or not.
bool EditAudioFileFormat(QWidget* parent, char const* contextName, TMultiAudioFileFormatRef& ref,
                         TSamplePattern const* source, int flags,
                         std::shared_ptr<TContextualVariableSet> const& context, int multiChoice,
                         bool* presetSaved);

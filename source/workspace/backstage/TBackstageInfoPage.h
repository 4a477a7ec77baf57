// TBackstageInfoPage: the Info page of the File backstage. It describes the active document (name,
// file facts, audio properties, meta-data) and changes three things about it: its file name (title,
// extension and folder, one rename), an audio file's sample rate and bit resolution, and a montage's
// sample rate. The renaming and the property changes are the framework's and the documents' own.
// Main thread only; the page belongs to its backstage view.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TBackstagePage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TDocument;
class TFolderNameControl;
class TLineEdit;
class TMetaDataControl;
class TMontage;
class TSamplePattern;
class TWave;

namespace Ui
{
// The page's form, built in code.
struct Backstage_Info
{
  void setupUi(QWidget* page);

  QGroupBox* groupBox = nullptr;
  TLineEdit* m_fileTitleControl = nullptr;
  QComboBox* m_fileExtensionControl = nullptr;
  QLabel* m_labRenameNewPath = nullptr;
  TFolderNameControl* m_pathControl = nullptr;
  QPushButton* m_rename = nullptr;
  QGroupBox* m_fileProperties = nullptr;
  QLabel* m_fileSize = nullptr;
  QLabel* m_fileDate = nullptr;
  QLabel* m_fileFormat = nullptr;
  QGroupBox* m_audioProperties = nullptr;
  QStackedWidget* m_audioPropertyStack = nullptr;
  QComboBox* m_bits = nullptr;
  QComboBox* m_channelsWave = nullptr;
  QComboBox* m_sampleRateWave = nullptr;
  QPushButton* m_applyWaveProperties = nullptr;
  QLabel* m_labMediaMode = nullptr;
  QComboBox* m_mediaMode = nullptr;
  QComboBox* m_channelsMontage = nullptr;
  QComboBox* m_sampleRateMontage = nullptr;
  QPushButton* m_applyMontageProperties = nullptr;
  QGroupBox* m_sampleAttributes = nullptr;
  QPushButton* m_copyToClipboard = nullptr;
  QPushButton* m_exploreTo = nullptr;
  QPushButton* m_butDelete = nullptr;
  QStackedWidget* m_rightSideStack = nullptr;
  QWidget* m_metaDataContainer = nullptr;
  QPlainTextEdit* m_metaData = nullptr;
};
} // namespace Ui

class TBackstageInfoPage : public TBackstagePage, public Ui::Backstage_Info
{
  Q_OBJECT

public:
  explicit TBackstageInfoPage(TBackstageView* view);
  ~TBackstageInfoPage() override;

  void ConfigureForDocType(int docType) override;
  void ConfigureForDocument(TDocument* document) override;
  bool ConfiguresWhenShown() const override { return true; }

  // The file name the Name group describes: the folder joined with the title made one path element
  // (no separator, no control character survives), its extension set to the chosen one.
  TFileName ComposeNewFileName() const;
  // The pattern the audio file group describes for the wave: the document's own channel layout
  // unless the channel combo holds another valid choice.
  TSamplePattern ComposeWavePattern(TWave const& wave) const;

public slots:
  void _EditModeChanged(bool editable);
  void _OnMontageMode();
  void _NameChanged();
  void _ApplyNameChanges();
  void _NewMontageProperties();
  void _NewWaveProperties();
  void _ApplyWaveProperties();
  void _ApplyMontageProperties();

protected:
  void showEvent(QShowEvent* event) override;

private:
  TDocument* ActiveDoc() const;
  TWave* ActiveWave() const;
  TMontage* ActiveMontage() const;
  void SetupName(TDocument* document);
  void SetupFileProperties(TDocument* document);
  void SetupAudioProperties(QObject* object);
  void SetupWaveAudioProperties(TWave const& wave);
  void SetupMontageAudioProperties(TMontage const& montage);
  void SetupMontageChannels();
  void ConnectNameControls();

  int m_updateDepth = 0;
  TMetaDataControl* m_metaDataControl = nullptr;
  QMenu* m_copyMenu = nullptr;
};

// TBackstageNewPage: the New page of the File backstage: a blank audio file or montage of chosen
// audio properties ("Custom"), the commands that derive one from the active document ("From Current
// File"), a montage made from a template ("From Template"), and "Create Podcast". The properties
// last used and the navigator's last entries persist in "zBackstageNew". Main thread only; the page
// belongs to its backstage view.
#pragma once

#include "platform/ambrel/TBackstagePage.h"
#include "source/render/KeyValueMaps.h"

#include <QList>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TActionListBox;
class TMontageSamplePatternConfig;
class TSamplePattern;
class TTaggedInputStream;
class TTaggedOutputStream;

namespace Ui
{
// The page's form, built in code.
struct Backstage_New
{
  void setupUi(QWidget* page);

  QWidget* m_menuParentWidget = nullptr;
  QWidget* m_menuPlaceHolder = nullptr;
  QWidget* m_globalSubPage = nullptr;
  QStackedWidget* m_stack = nullptr;
  QWidget* m_waveCreateBlank = nullptr;
  QWidget* m_waveCreateBlankFrame = nullptr;
  QLabel* m_captionWaveProperties = nullptr;
  QWidget* m_audioPropertiesWave = nullptr;
  QLabel* m_labBits = nullptr;
  QComboBox* m_bits = nullptr;
  QLabel* m_labChannels = nullptr;
  QComboBox* m_channelsWave = nullptr;
  QLabel* m_labSampleRate = nullptr;
  QComboBox* m_sampleRateWave = nullptr;
  QPushButton* m_customWave = nullptr;
  QWidget* m_menuPage = nullptr;
  QWidget* m_currentFrame = nullptr;
  QLabel* m_listCaption = nullptr;
  QListWidget* m_list = nullptr;
  QPushButton* m_create = nullptr;
  QWidget* m_montageCreateBlank = nullptr;
  QLabel* m_captionMontageProperties = nullptr;
  QLabel* m_labChannelsMontage = nullptr;
  QComboBox* m_channelsMontage = nullptr;
  QLabel* m_labSampleRate_2 = nullptr;
  QComboBox* m_sampleRateMontage = nullptr;
  QPushButton* m_customMontage = nullptr;
};
} // namespace Ui

class TBackstageNewPage : public TBackstagePage, public Ui::Backstage_New
{
  Q_OBJECT

public:
  explicit TBackstageNewPage(TBackstageView* view);
  ~TBackstageNewPage() override;

  void ConfigureForDocType(int docType) override;
  void ConfigureForDocument(TDocument* document) override;
  void DoDefaultAction() override;

public slots:
  void _NewCustomWave();
  void _NewCustomMontage();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void SetupNavigator();
  void OpenFolder(QByteArray const& key);
  void ShowWaveCustom(QAction* entry);
  void ShowWaveFromCurrent(QAction* entry);
  void ShowMontageCustom(QAction* entry);
  void ShowMontageFromCurrent(QAction* entry);
  // The montage templates there are, each a command that makes a new montage of it.
  void ShowMontageTemplates(QAction* entry);
  void FocusListLater();

  TActionListBox* m_actionListBox = nullptr;
  QAction* m_montageSection = nullptr;
  QAction* m_audioFileSection = nullptr;
  QList<QAction*> m_templateActions;
};

// The properties of the next new audio file and montage, and the page's navigator memory; the
// global object "BackstageNew" makes them, "zBackstageNew" keeps them. Never null once asked for.
TSamplePattern& NewAudioFilePattern();
TMontageSamplePatternConfig& NewMontageProperties();
TKeyValueMap& NewPageHistory();
// The group "zBackstageNew": "pat", "mon" and "his". A stored pattern that no new audio file can
// have (channels outside 1..2, a rate outside 1..3840000 Hz, an unknown resolution) keeps the one
// held.
void ReadBackstageNewSetting(TTaggedInputStream& stream);
void WriteBackstageNewSetting(TTaggedOutputStream& stream);

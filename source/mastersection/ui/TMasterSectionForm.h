// MasterSection::TForm: the widget tree of the Master Section panel, built on the panel before
// anything else: the top bar, the six panes with their headers, buttons and slot rows, the level
// rows the channel strips go into, and the render box. Object names carry behaviour (buttons "m_Act…"
// are bound to actions by name, slot rows are found by name), so they are fixed. The panel owns the
// widgets; the form only points at them. Main thread.
#pragma once

class QFrame;
class QHBoxLayout;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TIconButton;

namespace MasterSection
{
class TKnob;
class TSlot;
class TSubFrame;
class TSubFrameHeader;

class TForm
{
public:
  void SetupUi(QWidget* panel);
  void RetranslateUi(QWidget* panel);

  QVBoxLayout* verticalLayout_3 = nullptr;
  QWidget* m_preferenceBox = nullptr;
  QHBoxLayout* horizontalLayout12 = nullptr;
  QToolButton* m_ActMsPlayback = nullptr;
  QWidget* m_preferenceSubBox = nullptr;
  QHBoxLayout* m_horizonatalLayout15 = nullptr;
  QToolButton* m_ActMsBypassSmart = nullptr;
  QToolButton* m_ActMsReset = nullptr;
  QToolButton* m_settings = nullptr;

  TSubFrame* m_effectBox = nullptr;
  QVBoxLayout* verticalLayout_6 = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  TSubFrameHeader* m_ActMsCollapseEffectPanel = nullptr;
  QToolButton* m_ActMsBypassAll = nullptr;
  QWidget* m_effectContents = nullptr;
  QVBoxLayout* m_effectContentsLayout = nullptr;
  TSlot* m_effectSlot1 = nullptr;

  TSubFrame* m_resamplingBox = nullptr;
  QVBoxLayout* verticalLayout_35 = nullptr;
  QHBoxLayout* resampHorizontalLayout = nullptr;
  TSubFrameHeader* m_ActMsCollapseResamplingPanel = nullptr;
  QToolButton* m_resamplingOnOff = nullptr;
  QWidget* m_resamplingContents = nullptr;
  QVBoxLayout* verticalLayout_36 = nullptr;
  TSlot* m_resamplingSlot = nullptr;

  TSubFrame* m_masterBox = nullptr;
  QVBoxLayout* verticalLayout_25 = nullptr;
  TSubFrameHeader* m_ActMsCollapseMasterPanel = nullptr;
  QWidget* m_masterContents = nullptr;
  QVBoxLayout* verticalLayout_24 = nullptr;
  QVBoxLayout* verticalLayout_30 = nullptr;
  QHBoxLayout* horizontalLayout_39 = nullptr;
  QSpacerItem* horizontalSpacer_gainLeft = nullptr;
  QHBoxLayout* m_gainLayout = nullptr;
  QSpacerItem* horizontalSpacer_gainLevel = nullptr;
  QHBoxLayout* m_levelLayout = nullptr;
  QSpacerItem* horizontalSpacer_levelRight = nullptr;
  QFrame* m_sliderBox = nullptr;
  QHBoxLayout* m_sliderBoxLayout = nullptr;
  QHBoxLayout* m_sliderLayout = nullptr;
  QHBoxLayout* m_meterLayout = nullptr;
  QHBoxLayout* m_meterButtonLayout = nullptr;
  QSpacerItem* horizontalSpacer_buttonsLeft = nullptr;
  QToolButton* m_mixButton = nullptr;
  QToolButton* m_ActMsMixUnlink = nullptr;
  QSpacerItem* horizontalSpacer_unlinkTruePeaks = nullptr;
  QToolButton* m_ActMsTruePeaks = nullptr;
  QToolButton* m_lockedFaders = nullptr;
  QSpacerItem* horizontalSpacer_buttonsRight = nullptr;

  TSubFrame* m_finalProcessingBox = nullptr;
  QVBoxLayout* verticalLayout_7 = nullptr;
  QHBoxLayout* horizontalLayout3 = nullptr;
  TSubFrameHeader* m_ActMsCollapseDitheringPanel = nullptr;
  QToolButton* m_bypassFinalProcessing = nullptr;
  QWidget* m_finalProcessingContents = nullptr;
  QVBoxLayout* m_finalProcessingSlotLayout = nullptr;
  TSlot* m_finalProcessingSlot1 = nullptr;

  TSubFrame* m_playbackProcessingBox = nullptr;
  QVBoxLayout* verticalLayout_23 = nullptr;
  QHBoxLayout* horizontalLayout2 = nullptr;
  TSubFrameHeader* m_ActMsCollapsePlaybackProcessingPanel = nullptr;
  QToolButton* m_bypassPlaybackProcessing = nullptr;
  QWidget* m_playbackProcessingContents = nullptr;
  QVBoxLayout* m_playbackProcessingSlotLayout = nullptr;
  TSlot* m_playbackProcessingSlot1 = nullptr;

  TSubFrame* m_speakerBox = nullptr;
  QVBoxLayout* verticalLayout_26 = nullptr;
  TSubFrameHeader* m_ActMsCollapseSpeakerPanel = nullptr;
  QWidget* m_speakerContents = nullptr;
  QHBoxLayout* horizontalLayout_10 = nullptr;
  TIconButton* m_ActMsSpeaker[8] = {};
  QSpacerItem* horizontalSpacer_speaker = nullptr;
  QToolButton* m_vstAudioConnections = nullptr;
  TKnob* m_speakerGain = nullptr;

  QWidget* m_renderBox = nullptr;
  QVBoxLayout* verticalLayout_4 = nullptr;
  QHBoxLayout* horizontalLayout_4 = nullptr;
  QToolButton* m_ActMsRender = nullptr;
  QSpacerItem* verticalSpacer = nullptr;
};
} // namespace MasterSection

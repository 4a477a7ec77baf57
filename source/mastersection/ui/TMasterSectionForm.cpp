/*
 * Builds the widget tree of the Master Section panel and gives it its texts. SetupUi stacks the
 * panes from top to bottom in one vertical layout; most have a header row above a separate
 * contents widget. It then calls RetranslateUi for the texts and finally lets Qt connect the
 * panel's slots by object name. The widgets and layouts stay reachable through the form's members,
 * while Qt's parent links own them. The rows for gains, levels, faders and meters are created here
 * but left empty.
 */
#include "source/mastersection/ui/TMasterSectionForm.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TIconButton.h"
#include "source/mastersection/ui/TMasterSectionKnob.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionSubFrame.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

namespace MasterSection
{
namespace
{
// The margins come in Qt's order: left, top, right, bottom.
void SetLayout(QLayout* layout, char const* name, int spacing, int left, int top, int right, int bottom)
{
  layout->setObjectName(QLatin1String(name));
  layout->setSpacing(spacing);
  layout->setContentsMargins(left, top, right, bottom);
}

// Read when first drawn: several of the panel's buttons stay hidden.
QIcon ResourceIcon(char const* off, char const* on = nullptr)
{
  // A missing on picture is logged here.
  if (!on || LazyFileIcon(QLatin1String(on)).isNull())
    return LazyFileIcon(QLatin1String(off));
  // Qt draws the second picture while a checkable button is checked and the first one otherwise.
  return LazyFileIcon(QLatin1String(off), QLatin1String(on));
}

QToolButton* Button(QWidget* parent, char const* name, char const* icon, bool checkable)
{
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  // A null icon name leaves the button without a picture, for callers that set a pair of pictures
  // themselves.
  if (icon)
    button->setIcon(ResourceIcon(icon));
  button->setCheckable(checkable);
  return button;
}

TSubFrameHeader* Header(QWidget* parent, char const* name, char const* icon, bool checkable)
{
  // Headers are made like the buttons but are a type of their own, so Button cannot serve for
  // them.
  auto* header = new TSubFrameHeader(parent);
  header->setObjectName(QLatin1String(name));
  if (icon)
    header->setIcon(ResourceIcon(icon));
  header->setCheckable(checkable);
  return header;
}

template<class T> T* Named(T* object, char const* name)
{
  // Returning the same pointer with its own type lets a widget be created, named and stored in one
  // statement.
  object->setObjectName(QLatin1String(name));
  return object;
}

QSpacerItem* HorizontalSpacer(int width)
{
  // The spacer may grow sideways without limit, while its height of 20 is only a hint that the row
  // can go below.
  return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void KerningFont(QToolButton* button)
{
  // font() returns a copy, so the change takes effect only once the copy is set back on the
  // button.
  QFont font = button->font();
  font.setKerning(true);
  button->setFont(font);
}
} // namespace

// Call this once per panel: Qt refuses a second layout on a widget that already has one.
// Everything created here ends up owned by the panel, widgets through their parents, nested
// layouts and spacers through the layout they are added to.
void TForm::SetupUi(QWidget* panel)
{
  // A name given by the caller is kept; only an unnamed panel gets the default.
  if (panel->objectName().isEmpty())
    panel->setObjectName(QStringLiteral("MasterSection"));
  panel->resize(416, 742);
  QSizePolicy panelPolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  panel->setSizePolicy(panelPolicy);
  panel->setMinimumWidth(200);

  verticalLayout_3 = new QVBoxLayout(panel);
  SetLayout(verticalLayout_3, "verticalLayout_3", 8, 4, 4, 4, 4);
  // With this constraint Qt raises the panel's minimum size to what its rows need, so the panel
  // cannot be squeezed until rows overlap.
  verticalLayout_3->setSizeConstraint(QLayout::SetMinimumSize);

  // 1. The top bar.
  m_preferenceBox = Named(new QWidget(panel), "m_preferenceBox");
  horizontalLayout12 = new QHBoxLayout(m_preferenceBox);
  SetLayout(horizontalLayout12, "horizontalLayout12", 0, 0, 0, 0, 0);
  m_ActMsPlayback = Button(m_preferenceBox, "m_ActMsPlayback", ":/icons/power 16.png", true);
  horizontalLayout12->addWidget(m_ActMsPlayback);
  // The three buttons that follow sit in a widget of their own, so they can be shown or hidden
  // together while the power button stays.
  m_preferenceSubBox = Named(new QWidget(m_preferenceBox), "m_preferenceSubBox");
  m_horizonatalLayout15 = new QHBoxLayout(m_preferenceSubBox);
  SetLayout(m_horizonatalLayout15, "m_horizonatalLayout15", 0, 4, 0, 0, 0);
  m_ActMsBypassSmart = Button(m_preferenceSubBox, "m_ActMsBypassSmart", ":/icons/smart_bypass 16.png", false);
  m_horizonatalLayout15->addWidget(m_ActMsBypassSmart);
  m_ActMsReset = Button(m_preferenceSubBox, "m_ActMsReset", ":/icons/reset 16.png", false);
  m_horizonatalLayout15->addWidget(m_ActMsReset);
  m_settings = Button(m_preferenceSubBox, "m_settings", ":/icons/settings 16.png", false);
  // With InstantPopup a press opens the button's menu at once and the button's own action is not
  // triggered. The menu itself is not set here.
  m_settings->setPopupMode(QToolButton::InstantPopup);
  m_horizonatalLayout15->addWidget(m_settings);
  horizontalLayout12->addWidget(m_preferenceSubBox);
  verticalLayout_3->addWidget(m_preferenceBox);

  // 2. Effects.
  m_effectBox = Named(new TSubFrame(panel), "m_effectBox");
  verticalLayout_6 = new QVBoxLayout(m_effectBox);
  SetLayout(verticalLayout_6, "verticalLayout_6", 0, 0, 0, 0, 0);
  // This layout has no widget yet: it becomes part of the pane when addLayout puts it into
  // verticalLayout_6. The buttons in it therefore name m_effectBox as their parent themselves.
  horizontalLayout = new QHBoxLayout();
  SetLayout(horizontalLayout, "horizontalLayout", 0, 0, 0, 0, 0);
  m_ActMsCollapseEffectPanel = Header(m_effectBox, "m_ActMsCollapseEffectPanel", nullptr, true);
  horizontalLayout->addWidget(m_ActMsCollapseEffectPanel);
  m_ActMsBypassAll = Button(m_effectBox, "m_ActMsBypassAll", ":/icons/plugin 16.png", true);
  KerningFont(m_ActMsBypassAll);
  horizontalLayout->addWidget(m_ActMsBypassAll);
  verticalLayout_6->addLayout(horizontalLayout);
  // The contents are a separate widget below the header row, so hiding them folds the pane and
  // leaves the header and the bypass button in view. The other panes with a header follow the same
  // pattern.
  m_effectContents = Named(new QWidget(m_effectBox), "m_effectContents");
  m_effectContentsLayout = new QVBoxLayout(m_effectContents);
  SetLayout(m_effectContentsLayout, "m_effectContentsLayout", 4, 4, 4, 4, 4);
  m_effectSlot1 = new TSlot(m_effectContents);
  m_effectSlot1->setObjectName(QStringLiteral("m_effectSlot1"));
  // The slot may shrink to any width but keeps a row at least 20 pixels high.
  m_effectSlot1->setMinimumSize(0, 20);
  m_effectContentsLayout->addWidget(m_effectSlot1);
  verticalLayout_6->addWidget(m_effectContents);
  verticalLayout_3->addWidget(m_effectBox);

  // 3. Resampling.
  m_resamplingBox = Named(new TSubFrame(panel), "m_resamplingBox");
  // A vertical policy of Maximum makes the size hint the upper limit, so this pane never takes
  // spare height.
  m_resamplingBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  verticalLayout_35 = new QVBoxLayout(m_resamplingBox);
  SetLayout(verticalLayout_35, "verticalLayout_35", 0, 0, 0, 0, 0);
  resampHorizontalLayout = new QHBoxLayout();
  SetLayout(resampHorizontalLayout, "resampHorizontalLayout", 0, 0, 0, 0, 0);
  m_ActMsCollapseResamplingPanel = Header(m_resamplingBox, "m_ActMsCollapseResamplingPanel", nullptr, true);
  resampHorizontalLayout->addWidget(m_ActMsCollapseResamplingPanel);
  m_resamplingOnOff = Button(m_resamplingBox, "m_resamplingOnOff", ":/icons/resample 16.png", true);
  KerningFont(m_resamplingOnOff);
  m_resamplingOnOff->setPopupMode(QToolButton::InstantPopup);
  resampHorizontalLayout->addWidget(m_resamplingOnOff);
  verticalLayout_35->addLayout(resampHorizontalLayout);
  m_resamplingContents = Named(new QWidget(m_resamplingBox), "m_resamplingContents");
  verticalLayout_36 = new QVBoxLayout(m_resamplingContents);
  SetLayout(verticalLayout_36, "verticalLayout_36", 0, 4, 4, 4, 4);
  m_resamplingSlot = new TSlot(m_resamplingContents);
  m_resamplingSlot->setObjectName(QStringLiteral("m_resamplingSlot"));
  verticalLayout_36->addWidget(m_resamplingSlot);
  verticalLayout_35->addWidget(m_resamplingContents);
  verticalLayout_3->addWidget(m_resamplingBox);

  // 4. Master Level, the only pane that takes the spare height.
  m_masterBox = Named(new TSubFrame(panel), "m_masterBox");
  verticalLayout_25 = new QVBoxLayout(m_masterBox);
  SetLayout(verticalLayout_25, "verticalLayout_25", 0, 0, 0, 0, 0);
  // The constraint is repeated on the layouts inside this pane so that a row that needs more room
  // raises the minimum size of the widgets around it instead of being cut off.
  verticalLayout_25->setSizeConstraint(QLayout::SetMinimumSize);
  // This header is not checkable and has no button beside it, so it goes straight into the pane's
  // layout without a row of its own.
  m_ActMsCollapseMasterPanel =
      Header(m_masterBox, "m_ActMsCollapseMasterPanel", ":/icons/level 16.png", false);
  verticalLayout_25->addWidget(m_ActMsCollapseMasterPanel);
  m_masterContents = Named(new QWidget(m_masterBox), "m_masterContents");
  verticalLayout_24 = new QVBoxLayout(m_masterContents);
  SetLayout(verticalLayout_24, "verticalLayout_24", 4, 4, 4, 4, 4);
  verticalLayout_24->setSizeConstraint(QLayout::SetMinimumSize);
  verticalLayout_30 = new QVBoxLayout();
  SetLayout(verticalLayout_30, "verticalLayout_30", 0, 0, 0, 0, 0);
  verticalLayout_30->setSizeConstraint(QLayout::SetMinimumSize);
  horizontalLayout_39 = Named(new QHBoxLayout(), "horizontalLayout_39");
  horizontalLayout_39->setSpacing(0);
  horizontalLayout_39->setSizeConstraint(QLayout::SetMinimumSize);
  horizontalSpacer_gainLeft = HorizontalSpacer(40);
  horizontalLayout_39->addItem(horizontalSpacer_gainLeft);
  // Gains stand to the left and levels to the right, in the same order as the faders and meters in
  // the box below.
  m_gainLayout = Named(new QHBoxLayout(), "m_gainLayout");
  m_gainLayout->setSpacing(0);
  horizontalLayout_39->addLayout(m_gainLayout);
  horizontalSpacer_gainLevel = HorizontalSpacer(5);
  horizontalLayout_39->addItem(horizontalSpacer_gainLevel);
  m_levelLayout = Named(new QHBoxLayout(), "m_levelLayout");
  m_levelLayout->setSpacing(0);
  horizontalLayout_39->addLayout(m_levelLayout);
  horizontalSpacer_levelRight = HorizontalSpacer(40);
  horizontalLayout_39->addItem(horizontalSpacer_levelRight);
  // The indexes count the items in the order they were added: spacer, gains, gap, levels, spacer.
  // Item 2, the gap between the two groups, gets no share of the spare width. An item inserted
  // earlier in the row would shift these numbers.
  for (int item : {0, 1, 3, 4})
    horizontalLayout_39->setStretch(item, 1);
  verticalLayout_30->addLayout(horizontalLayout_39);
  m_sliderBox = Named(new QFrame(m_masterContents), "m_sliderBox");
  m_sliderBoxLayout = new QHBoxLayout(m_sliderBox);
  // The margin of one pixel keeps the faders and meters off the outermost pixels of the frame.
  SetLayout(m_sliderBoxLayout, "m_sliderBoxLayout", 0, 1, 1, 1, 1);
  m_sliderLayout = Named(new QHBoxLayout(), "m_sliderLayout");
  m_sliderLayout->setSpacing(0);
  m_sliderBoxLayout->addLayout(m_sliderLayout);
  m_meterLayout = Named(new QHBoxLayout(), "m_meterLayout");
  // The meters stand 11 pixels apart, while the faders touch each other.
  m_meterLayout->setSpacing(11);
  m_sliderBoxLayout->addLayout(m_meterLayout);
  verticalLayout_30->addWidget(m_sliderBox);
  verticalLayout_24->addLayout(verticalLayout_30);

  m_meterButtonLayout = Named(new QHBoxLayout(), "m_meterButtonLayout");
  m_meterButtonLayout->setSpacing(0);
  horizontalSpacer_buttonsLeft = HorizontalSpacer(40);
  m_meterButtonLayout->addItem(horizontalSpacer_buttonsLeft);
  m_mixButton = Button(m_masterContents, "m_mixButton", ":/icons/all_channels.png", true);
  m_mixButton->setPopupMode(QToolButton::InstantPopup);
  m_meterButtonLayout->addWidget(m_mixButton);
  m_ActMsMixUnlink = Button(m_masterContents, "m_ActMsMixUnlink", ":/icons/linked 16.png", true);
  // The minimum size keeps this button at 20 by 20 pixels or more, even if its icon asks for less.
  m_ActMsMixUnlink->setMinimumSize(20, 20);
  m_meterButtonLayout->addWidget(m_ActMsMixUnlink);
  horizontalSpacer_unlinkTruePeaks = HorizontalSpacer(20);
  m_meterButtonLayout->addItem(horizontalSpacer_unlinkTruePeaks);
  m_ActMsTruePeaks = Button(m_masterContents, "m_ActMsTruePeaks", ":/icons/true_peak 16.png", true);
  m_ActMsTruePeaks->setIconSize(QSize(16, 16));
  // The button starts checked. As the slots are connected by name only at the end of SetupUi, this
  // change does not reach any of them.
  m_ActMsTruePeaks->setChecked(true);
  m_meterButtonLayout->addWidget(m_ActMsTruePeaks);
  m_lockedFaders = Button(m_masterContents, "m_lockedFaders", nullptr, true);
  // Button takes a single picture, so this one gets its pair here: the open lock while unchecked,
  // the closed lock while checked.
  m_lockedFaders->setIcon(ResourceIcon(":/icons/unlocked 12.png", ":/icons/locked 12.png"));
  m_lockedFaders->setIconSize(QSize(16, 16));
  m_meterButtonLayout->addWidget(m_lockedFaders);
  horizontalSpacer_buttonsRight = HorizontalSpacer(40);
  m_meterButtonLayout->addItem(horizontalSpacer_buttonsRight);
  // A tool button has a fixed width by default and would ignore the stretch set below. Minimum
  // lets it grow past its size hint, while the height stays fixed.
  for (QToolButton* button : {m_mixButton, m_ActMsMixUnlink, m_ActMsTruePeaks, m_lockedFaders})
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  // Of the seven items in the row, only item 3, the gap between the unlink and true peak buttons,
  // is left out, so the buttons and the outer spacers share the spare width equally.
  for (int item : {0, 1, 2, 4, 5, 6})
    m_meterButtonLayout->setStretch(item, 1);
  verticalLayout_24->addLayout(m_meterButtonLayout);
  verticalLayout_25->addWidget(m_masterContents);
  verticalLayout_3->addWidget(m_masterBox);

  // 5. Final Effect / Dithering.
  m_finalProcessingBox = Named(new TSubFrame(panel), "m_finalProcessingBox");
  verticalLayout_7 = new QVBoxLayout(m_finalProcessingBox);
  SetLayout(verticalLayout_7, "verticalLayout_7", 0, 0, 0, 0, 0);
  horizontalLayout3 = new QHBoxLayout();
  SetLayout(horizontalLayout3, "horizontalLayout3", 0, 0, 0, 0, 0);
  // This pane is built like the effects pane, with a header and a bypass button over a contents
  // widget that holds a single slot.
  m_ActMsCollapseDitheringPanel =
      Header(m_finalProcessingBox, "m_ActMsCollapseDitheringPanel", nullptr, true);
  horizontalLayout3->addWidget(m_ActMsCollapseDitheringPanel);
  m_bypassFinalProcessing =
      Button(m_finalProcessingBox, "m_bypassFinalProcessing", ":/icons/dither 16.png", true);
  horizontalLayout3->addWidget(m_bypassFinalProcessing);
  verticalLayout_7->addLayout(horizontalLayout3);
  m_finalProcessingContents = Named(new QWidget(m_finalProcessingBox), "m_finalProcessingContents");
  m_finalProcessingSlotLayout = new QVBoxLayout(m_finalProcessingContents);
  SetLayout(m_finalProcessingSlotLayout, "m_finalProcessingSlotLayout", 4, 4, 4, 4, 4);
  m_finalProcessingSlot1 = new TSlot(m_finalProcessingContents);
  m_finalProcessingSlot1->setObjectName(QStringLiteral("m_finalProcessingSlot1"));
  m_finalProcessingSlotLayout->addWidget(m_finalProcessingSlot1);
  verticalLayout_7->addWidget(m_finalProcessingContents);
  verticalLayout_3->addWidget(m_finalProcessingBox);

  // 6. Playback Processing.
  m_playbackProcessingBox = Named(new TSubFrame(panel), "m_playbackProcessingBox");
  verticalLayout_23 = new QVBoxLayout(m_playbackProcessingBox);
  SetLayout(verticalLayout_23, "verticalLayout_23", 0, 0, 0, 0, 0);
  horizontalLayout2 = new QHBoxLayout();
  SetLayout(horizontalLayout2, "horizontalLayout2", 0, 0, 0, 0, 0);
  // The same pattern again; this pane keeps its own bypass button, separate from those of the
  // effects and final processing panes.
  m_ActMsCollapsePlaybackProcessingPanel =
      Header(m_playbackProcessingBox, "m_ActMsCollapsePlaybackProcessingPanel", nullptr, true);
  horizontalLayout2->addWidget(m_ActMsCollapsePlaybackProcessingPanel);
  m_bypassPlaybackProcessing =
      Button(m_playbackProcessingBox, "m_bypassPlaybackProcessing", ":/icons/postpro 16.png", true);
  KerningFont(m_bypassPlaybackProcessing);
  horizontalLayout2->addWidget(m_bypassPlaybackProcessing);
  verticalLayout_23->addLayout(horizontalLayout2);
  m_playbackProcessingContents = Named(new QWidget(m_playbackProcessingBox), "m_playbackProcessingContents");
  m_playbackProcessingSlotLayout = new QVBoxLayout(m_playbackProcessingContents);
  SetLayout(m_playbackProcessingSlotLayout, "m_playbackProcessingSlotLayout", 4, 4, 4, 4, 4);
  m_playbackProcessingSlot1 = new TSlot(m_playbackProcessingContents);
  m_playbackProcessingSlot1->setObjectName(QStringLiteral("m_playbackProcessingSlot1"));
  m_playbackProcessingSlotLayout->addWidget(m_playbackProcessingSlot1);
  verticalLayout_23->addWidget(m_playbackProcessingContents);
  verticalLayout_3->addWidget(m_playbackProcessingBox);

  // 7. Speaker Configuration.
  m_speakerBox = Named(new TSubFrame(panel), "m_speakerBox");
  verticalLayout_26 = new QVBoxLayout(m_speakerBox);
  SetLayout(verticalLayout_26, "verticalLayout_26", 0, 0, 0, 0, 0);
  m_ActMsCollapseSpeakerPanel =
      Header(m_speakerBox, "m_ActMsCollapseSpeakerPanel", ":/icons/speaker 16.png", true);
  verticalLayout_26->addWidget(m_ActMsCollapseSpeakerPanel);
  m_speakerContents = Named(new QWidget(m_speakerBox), "m_speakerContents");
  horizontalLayout_10 = new QHBoxLayout(m_speakerContents);
  SetLayout(horizontalLayout_10, "horizontalLayout_10", 2, 4, 4, 12, 4);
  // Names and pictures count from 1 but the array from 0: i = 7 makes m_ActMsSpeaker8 with picture
  // 8 and is stored in m_ActMsSpeaker[7].
  for (int i = 0; i < 8; ++i)
  {
    auto* button = new TIconButton(m_speakerContents);
    button->setObjectName(QStringLiteral("m_ActMsSpeaker%1").arg(i + 1));
    QIcon const icon = LazyFileIcon(QStringLiteral(":/icons/number_round_%1 16.png").arg(i + 1),
                                    QStringLiteral(":/icons/number_round_checked_%1 16.png").arg(i + 1));
    // Properties are set by name here, so the compiler does not check them: a misspelt name would
    // merely create a new dynamic property and leave the button unchanged.
    button->setProperty("icon", icon);
    // This has to come before "checked", since a Qt button ignores being checked while it is not
    // checkable.
    button->setProperty("checkable", true);
    // The first speaker configuration starts selected; the other seven start unchecked.
    if (i == 0)
      button->setProperty("checked", true);
    horizontalLayout_10->addWidget(button);
    m_ActMsSpeaker[i] = button;
  }
  // The spacer takes the free width, so the number buttons stay on the left and the settings
  // button and gain knob move to the right edge.
  horizontalSpacer_speaker = HorizontalSpacer(40);
  horizontalLayout_10->addItem(horizontalSpacer_speaker);
  m_vstAudioConnections =
      Button(m_speakerContents, "m_vstAudioConnections", ":/icons/settings 16.png", false);
  m_vstAudioConnections->setAutoRaise(true);
  horizontalLayout_10->addWidget(m_vstAudioConnections);
  m_speakerGain = Named(new TKnob(m_speakerContents), "m_speakerGain");
  m_speakerGain->setFixedSize(28, 28);
  // The maximum goes first because Qt's range controls limit a value to the range they have at
  // that moment: 500 fits only once the range reaches 1000.
  m_speakerGain->setProperty("maximum", 1000);
  m_speakerGain->setProperty("singleStep", 10);
  m_speakerGain->setProperty("pageStep", 100);
  // The knob starts at half of its maximum.
  m_speakerGain->setProperty("value", 500);
  horizontalLayout_10->addWidget(m_speakerGain);
  verticalLayout_26->addWidget(m_speakerContents);
  verticalLayout_3->addWidget(m_speakerBox);

  // 8. The render box.
  m_renderBox = Named(new QWidget(panel), "m_renderBox");
  // The render box is a plain widget without a header, so it has nothing to fold.
  verticalLayout_4 = new QVBoxLayout(m_renderBox);
  SetLayout(verticalLayout_4, "verticalLayout_4", 0, 0, 0, 0, 0);
  horizontalLayout_4 = Named(new QHBoxLayout(), "horizontalLayout_4");
  horizontalLayout_4->setSpacing(0);
  m_ActMsRender = Button(m_renderBox, "m_ActMsRender", ":/icons/render 16.png", false);
  // The button gets no wider than its icon and text need, even when the panel is wide.
  m_ActMsRender->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // With DelayedPopup a short click triggers the button itself, and only holding it down opens its
  // menu.
  m_ActMsRender->setPopupMode(QToolButton::DelayedPopup);
  // The word beside the icon is set in RetranslateUi, as it depends on the language.
  m_ActMsRender->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  horizontalLayout_4->addWidget(m_ActMsRender);
  verticalLayout_4->addLayout(horizontalLayout_4);
  verticalLayout_3->addWidget(m_renderBox);

  // 9. The spacer under everything.
  verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
  verticalLayout_3->addItem(verticalSpacer);
  // Item 3 is the Master Level pane, counted from 0: top bar, effects, resampling, master. A pane
  // inserted above it has to raise this index, or another pane would grow instead.
  verticalLayout_3->setStretch(3, 1);

  // This needs every widget to exist, as it sets texts through the members without checking them.
  RetranslateUi(panel);
  // Qt looks for slots of the panel named on_<object name>_<signal>, so this comes after all
  // widgets have been named. Renaming an object without its slot drops the connection without a
  // compile error.
  QMetaObject::connectSlotsByName(panel);
}

// Only texts change here, so it can run again after a change of language; SetupUi must have run
// before.
void TForm::RetranslateUi(QWidget* panel)
{
  // Translations are looked up by this context and the English text together. Changing either one
  // makes Qt fall back to the English text until the translations are updated.
  auto tr = [](char const* text) { return QCoreApplication::translate("MasterSection", text); };
  panel->setWindowTitle(tr("Master Section"));
  m_ActMsPlayback->setToolTip(tr("Bypass Master Section"));
  m_ActMsPlayback->setWhatsThis(
      tr("If this is deactivated, the Master Section is ignored during playback. Rendering to file is still "
         "possible."));
  m_ActMsBypassSmart->setToolTip(tr("Smart Bypass"));
  m_ActMsBypassSmart->setWhatsThis(tr("This opens a window that compares the raw and processed signals."));
  m_ActMsBypassSmart->setText(QString());
  m_ActMsReset->setToolTip(tr("Reset Master Section"));
  m_ActMsReset->setWhatsThis(tr("Remove all plug-ins and reset the master leveling."));
  m_ActMsReset->setText(QString());
  m_settings->setToolTip(tr("Settings"));
  m_settings->setWhatsThis(tr("Open a setting menu."));
  m_settings->setText(QString());
  // The effects and final processing panes share this text. The playback pane has its own further
  // down, which leaves out the remark about rendering.
  QString const bypassAll =
      tr("If this is activated, any kind of processing in this panel is bypassed during "
         "playback, but <b>not</b> for a rendering operation.");
  m_ActMsBypassAll->setToolTip(tr("Bypass All Effects"));
  m_ActMsBypassAll->setWhatsThis(bypassAll);
  m_ActMsBypassAll->setText(QString());
  m_resamplingOnOff->setText(QString());
  m_mixButton->setToolTip(tr("Audio Channel Monitoring"));
  m_mixButton->setWhatsThis(tr("Options to mix, filter or decode audio channels."));
  m_ActMsMixUnlink->setToolTip(tr("Unlink Faders"));
  m_ActMsMixUnlink->setWhatsThis(tr("When activated, faders move independently from one another."));
  m_ActMsMixUnlink->setText(QString());
  m_ActMsTruePeaks->setToolTip(tr("True Peak Analyzer"));
  // $APP_NAME$ is a placeholder that this function passes on unreplaced, so translations have to
  // keep it as it is.
  m_ActMsTruePeaks->setWhatsThis(
      tr("If this option is activated, $APP_NAME$ reports true peaks rather than digital peaks."));
  m_lockedFaders->setToolTip(tr("Lock Faders"));
  m_lockedFaders->setWhatsThis(tr(
      "If this is activated, the fader settings cannot be changed with the mouse. Other editing methods are "
      "still possible, for example via remote control or shortcuts."));
  m_bypassFinalProcessing->setToolTip(tr("Bypass All Effects"));
  m_bypassFinalProcessing->setWhatsThis(bypassAll);
  m_bypassPlaybackProcessing->setToolTip(tr("Bypass All Effects"));
  m_bypassPlaybackProcessing->setWhatsThis(
      tr("If this is activated, any kind of processing in this panel is bypassed during playback."));
  m_bypassPlaybackProcessing->setText(QString());
  // The text sits on the whole box: the number buttons get none of their own here, and Qt passes a
  // help request on to the parent when a widget has no text.
  m_speakerBox->setWhatsThis(
      tr("In this section, you can select the desired speaker configuration.\n\nSpeaker "
         "configurations are edited in the \"VST Audio Connections\" dialog."));
  m_vstAudioConnections->setToolTip(tr("VST Audio Connections"));
  m_vstAudioConnections->setWhatsThis(tr("Opens the \"VST Audio Connections\" dialog."));
  m_speakerGain->setWhatsThis(tr("Gain of the speaker configuration."));
  m_ActMsRender->setToolTip(tr("Rendering Functions"));
  m_ActMsRender->setWhatsThis(
      tr("Render the audio signal to a file. Right-click to open a menu with additional functions."));
  m_ActMsRender->setText(tr("Render"));
}
} // namespace MasterSection

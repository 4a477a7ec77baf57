/*
 * Builds the Master Section panel and keeps its widgets in step with the model, g_masterSection.
 * The constructor makes the form first, then slot rows, panes, actions and channel strips, in an
 * order the later steps rely on. Model signals lead to slots such as _UpdateControls, _LevelChange
 * and _ChannelChange, which read the model afresh instead of trusting a passed value. Commands go
 * the other way: a handler finds the current row through CurrentRow and asks for the opposite of
 * the model's state. A display tick drives the meters and the mix button's blinking. The model may
 * be null, and the panel still builds.
 */
#include "source/mastersection/ui/TMasterSectionFrame.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "platform/ambrel/TToolButtonGroup.h"
#include "platform/ambrel/ToolTips.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionForm.h"
#include "source/mastersection/ui/TMasterSectionKnob.h"
#include "source/mastersection/ui/TMasterSectionMeter.h"
#include "source/mastersection/ui/TMasterSectionRuler.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionSubFrame.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/vst/ui/TPluginWindow.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace MasterSection
{
// Shared by every panel and empty until somebody assigns it; _VstAudioConnections tests it before
// calling.
std::function<void(int kind, int subPage)> TFrame::s_backstageOpener;

namespace
{
// Nested focus requests (the newly focused row answers with its own) do nothing; one for the process.
int s_focusNesting = 0;

// The descendants named prefix and a number ("m_effectSlot2"), in child order. Compared by hand: a
// regular expression is compiled anew for every search, a cost the panel paid three times at start.
template<class T> QList<T*> RowsNamed(QWidget* root, QString const& prefix)
{
  QList<T*> rows;
  // The search is recursive, so rows nested inside the panes' contents are found from the panel
  // itself. The resulting order becomes the slot index, which makes the order of widget creation
  // significant.
  for (T* row : root->findChildren<T*>())
  {
    QString const name = row->objectName();
    // A name equal to the bare prefix has to be dropped here: the digit loop below would run zero
    // times and accept it.
    if (name.size() <= prefix.size() || !name.startsWith(prefix))
      continue;
    // Everything after the prefix must be a digit: "m_effectSlot2" passes, while a name such as
    // "m_effectSlot2b" fails at the "b".
    bool digits = true;
    for (int i = prefix.size(); i < name.size() && digits; ++i)
      digits = name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9');
    if (digits)
      rows << row;
  }
  return rows;
}
} // namespace

// One row of the table in SetUpPanes: what is needed to wire a pane's box, header and contents
// together and to give it its starting state.
struct TFrame::TPaneSetup
{
  EPane pane;
  TSubFrame* box;
  // Untranslated source text, marked with QT_TR_NOOP in the table and passed through tr() only
  // when the pane is set up.
  char const* title;
  QWidget* contents;
  TSubFrameHeader* header;
  // The on/off or bypass button shown with the header; null for the master and speaker panes,
  // which have none.
  QAbstractButton* button;
  bool unfolded;
  // Such a pane gets neither an entry in the visibility menu nor a context menu on its header, so
  // the user has no way to bring it back from there.
  bool hiddenForGood;
};

// The numbered steps depend on each other: rows must exist before they are indexed, names and
// properties must be final before SetUpActions binds buttons by name, and strips must be connected
// before the fader lock is restored. The first refresh comes near the end, when everything it
// touches is there.
TFrame::TFrame(QWidget* parent, TActionRegistry* registry)
    : QFrame(parent), m_masterSection(g_masterSection), m_registry(registry), m_form(new TForm)
{
  // A caller without a registry gets a private one. m_registry has to be set before SetUpActions
  // and _ChannelChange, which use it unchecked.
  if (!m_registry)
  {
    m_ownRegistry.reset(new TActionRegistry(this));
    m_registry = m_ownRegistry.get();
  }
  // 1. The form.
  m_form->SetupUi(this);
  TForm& f = *m_form;

  // 2. What this configuration keeps hidden.
  f.m_ActMsTruePeaks->hide();
  // The property is set here because CreateButtonActionsByName, run later from SetUpActions, would
  // otherwise meet this button under its "m_Act" name like the others.
  f.m_ActMsBypassSmart->hide();
  f.m_ActMsBypassSmart->setProperty("_ambrel_NoActionToConnect", true);

  // 3. The model's signals.
  if (m_masterSection)
  {
    // Queued, so the refresh runs from the event loop after the emitting code has returned, and
    // not in the middle of a model change. The channel, level and reorder signals below use the
    // default connection type instead.
    connect(m_masterSection, &TMasterSection::SignalDataChange, this, &TFrame::_UpdateControls,
            Qt::QueuedConnection);
    connect(m_masterSection, &TMasterSection::SignalTimerRequest, this, &TFrame::_SetTimer,
            Qt::QueuedConnection);
    connect(m_masterSection, &TMasterSection::SignalChannelChange, this, &TFrame::_ChannelChange);
    connect(m_masterSection, &TMasterSection::SignalLevelChange, this, &TFrame::_LevelChange);
    connect(m_masterSection, &TMasterSection::SignalMixChange, this, &TFrame::_UpdateMixButtons,
            Qt::QueuedConnection);
    connect(m_masterSection, &TMasterSection::SignalEndReorderSlots, this, &TFrame::_AfterReorderingSlot);
    connect(m_masterSection, &TMasterSection::SignalNeedSlotVisible, this, &TFrame::_EnsureSlotVisible);
    // Sets the button with setChecked, which emits toggled but not clicked. Activate is connected
    // to clicked, so a change coming from the model is not sent back to it.
    connect(m_masterSection, &TMasterSection::SignalSampleRateSettingChange, this,
            [this](EResampling mode, int rate)
            {
              m_form->m_resamplingOnOff->setChecked(mode != EResamplingOff);
              m_form->m_resamplingSlot->SetSampleRate(rate);
            });
  }
  connect(f.m_vstAudioConnections, &QToolButton::clicked, this, &TFrame::_VstAudioConnections);

  // 4. Slot rows.
  for (int number = 2; number <= 4; ++number)
  {
    auto* row = new TSlot(f.m_effectContents);
    row->setObjectName(QStringLiteral("m_effectSlot%1").arg(number));
    f.m_effectContentsLayout->addWidget(row);
  }
  // The list is gathered after rows 2 to 4 are added, so that it holds them together with the
  // form's own first row. Position in the list is the slot index: "m_effectSlot1" is slot 0.
  m_effectRows = RowsNamed<TSlot>(this, QStringLiteral("m_effectSlot"));
  for (int i = 0; i < m_effectRows.size(); ++i)
  {
    TSlot* row = m_effectRows[i];
    row->SetIndex(i);
    row->hide();
    connect(row, &TSlot::SignalShowTab, this, &TFrame::SignalShowTab);
    connect(row, &TSlot::SignalFocusedSlot, this, &TFrame::_SetFocusedSlot);
  }
  // Index 4 belongs to resampling throughout the panel, directly after effect slots 0 to 3;
  // RowOfSlot, _SetFocusedSlot and _EnsureSlotVisible rely on that number.
  f.m_resamplingSlot->SetIndex(4);
  // With the four effect rows made above this is true. A fifth effect row would claim index 4 for
  // itself.
  f.m_resamplingSlot->setVisible(m_effectRows.size() < 5);
  connect(f.m_resamplingSlot, &TSlot::SignalShowTab, this, &TFrame::SignalShowTab);
  connect(f.m_resamplingSlot, &TSlot::SignalFocusedSlot, this, &TFrame::_SetFocusedSlot);
  m_finalRows = RowsNamed<TSlot>(this, QStringLiteral("m_finalProcessingSlot"));
  m_playbackRows = RowsNamed<TSlot>(this, QStringLiteral("m_playbackProcessingSlot"));
  for (int i = 0; i < m_finalRows.size(); ++i)
  {
    m_finalRows[i]->SetIndex(5 + i);
    m_finalRows[i]->ConnectExternalBypass(f.m_bypassFinalProcessing);
  }
  for (int i = 0; i < m_playbackRows.size(); ++i)
  {
    m_playbackRows[i]->SetIndex(5 + i);
    m_playbackRows[i]->ConnectExternalBypass(f.m_bypassPlaybackProcessing);
  }

  // 5.-6. Panes and their menu.
  m_paneMenu = new TMenu(tr("Pane Visibility"), this);
  m_paneMenu->setProperty("_ambrel_Sticky", true);
  // The new names lose the "m_Act" start that ties a button to an action, so this must happen
  // before SetUpActions runs the binding by name.
  f.m_ActMsCollapseDitheringPanel->setObjectName(QStringLiteral("CollapseDitheringPanel"));
  f.m_ActMsCollapsePlaybackProcessingPanel->setObjectName(QStringLiteral("CollapsePlaybackProcessingPanel"));
  f.m_ActMsCollapseSpeakerPanel->setObjectName(QStringLiteral("CollapseSpeakerPanel"));
  f.m_ActMsCollapseDitheringPanel->setProperty("_ambrel_NoActionToConnect", true);
  f.m_ActMsCollapsePlaybackProcessingPanel->setProperty("_ambrel_NoActionToConnect", true);
  // Has to come before SetUpActions, which puts the pane menu filled here into the settings menu.
  SetUpPanes();
  BuildResamplingIcon();

  // 7. Menus and actions, then the buttons bound by name.
  SetUpActions();

  // 8. Channel strips.
  SetUpStrips();

  // 9. Resampling.
  if (m_masterSection)
    f.m_resamplingOnOff->setChecked(m_masterSection->GetResampling() != EResamplingOff);
  // Connected to clicked, so only a user's click activates the resampler; the setChecked calls
  // that mirror the model do not.
  connect(f.m_resamplingOnOff, &QToolButton::clicked, f.m_resamplingSlot, &TSlot::Activate);
  f.m_resamplingSlot->SetSampleRate(-1);

  // 10. The meter area.
  TMasterSectionOptions& options = *GetMasterSectionOptions();
  f.m_sliderBox->setProperty("_ambrel_Pixmap", Pixmap(QStringLiteral("mastersection/background_dark")));
  // SetUpStrips has already connected the strips to this button's toggled signal, so restoring a
  // remembered lock here reaches each strip. Done earlier, the strips would have to be told
  // separately.
  f.m_lockedFaders->setChecked(options.LockedFaders);
  auto* mixGroup = new TToolButtonGroup(nullptr, true);
  mixGroup->setObjectName(QStringLiteral("m_mixButtonGroup"));
  f.m_mixButton->setProperty("_ambrel_GroupColor", 3);
  f.m_ActMsMixUnlink->setProperty("_ambrel_GroupColor", 2);
  f.m_lockedFaders->setProperty("_ambrel_GroupColor", 2);
  for (QToolButton* button : {f.m_mixButton, f.m_ActMsMixUnlink, f.m_lockedFaders})
  {
    // Each button leaves its old layout before joining the group, because a widget should be
    // managed by one layout at a time.
    f.m_meterButtonLayout->removeWidget(button);
    mixGroup->addWidget(button);
  }
  // removeItem only takes the spacer out and leaves ownership with the caller, hence the delete.
  // The form's pointer is cleared so that nobody follows it afterwards.
  f.m_meterButtonLayout->removeItem(f.horizontalSpacer_unlinkTruePeaks);
  delete f.horizontalSpacer_unlinkTruePeaks;
  f.horizontalSpacer_unlinkTruePeaks = nullptr;
  f.m_meterButtonLayout->insertLayout(1, mixGroup);
  f.m_mixButton->setProperty("_ambrel_ForceNoPopupMenuArrow", true);

  // 11. The top bar.
  f.m_horizonatalLayout15->insertItem(0,
                                      new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* topGroup = new TToolButtonGroup(nullptr, true);
  for (QToolButton* button : {f.m_ActMsReset, f.m_settings})
  {
    f.m_horizonatalLayout15->removeWidget(button);
    topGroup->addWidget(button);
  }
  f.m_horizonatalLayout15->addLayout(topGroup);

  // 12. The Master Section's bypass: checked while playback leaves it out.
  f.m_ActMsPlayback->setProperty("_ambrel_GroupColor", 4);
  // The button means the reverse of the flag: playing through the Master Section leaves it
  // unchecked.
  f.m_ActMsPlayback->setChecked(!g_playThroughMasterSection);

  // 13. The rows the options remember.
  for (int i = 0; i < m_effectRows.size(); ++i)
    m_effectRows[i]->setVisible(i < options.VisibleSlots);

  // 14.-15.
  ResetPeaks();
  // Fills in the state by hand once, since the model's signals only report later changes.
  // _ChannelChange follows to hide the strips beyond the current channel count.
  _UpdateControls();
  _ChannelChange(false);

  // 16.-17.
  if (TDisplayNotifier* notifier = TDisplayNotifier::GetApplicationNotifier())
    m_subscribed = notifier->Subscribe(this, kTickRate);
  // Comes late so that the walk over the widget tree also meets the rows, strips and groups added
  // above.
  SetLabelsWhatsThis(this, false);
  setAcceptDrops(true);
  // Lets eventFilter see the knob's tooltip events and show the gain popup.
  f.m_speakerGain->installEventFilter(this);
}

TFrame::~TFrame()
{
  // The lock state is written back to the options only here, while the form's button still exists;
  // the constructor reads it again for the next panel.
  GetMasterSectionOptions()->LockedFaders = m_form->m_lockedFaders->isChecked();
  if (m_subscribed)
    if (TDisplayNotifier* notifier = TDisplayNotifier::GetApplicationNotifier())
      notifier->UnsubscribeAll(this);
  // The strips take their parts, which are the panel's children, before the widget tree goes.
  qDeleteAll(m_channels);
  m_channels.clear();
}

// The notifier calls this when it goes away. Clearing the flag keeps the destructor from
// unsubscribing from an object that no longer knows this panel.
void TFrame::DisplayNotifierGone()
{
  m_subscribed = false;
}

// Runs through one table so the six panes are wired alike. Folding is set first, then the
// visibility entry and the header's context menu, which panes hidden for good skip.
void TFrame::SetUpPanes()
{
  TForm& f = *m_form;
  TPaneSetup const panes[] = {
      {EPaneEffects, f.m_effectBox, QT_TR_NOOP("Effects"), f.m_effectContents, f.m_ActMsCollapseEffectPanel,
       f.m_ActMsBypassAll, true, false},
      {EPaneResampling, f.m_resamplingBox, QT_TR_NOOP("Resampling"), f.m_resamplingContents,
       f.m_ActMsCollapseResamplingPanel, f.m_resamplingOnOff, true, false},
      {EPaneMaster, f.m_masterBox, QT_TR_NOOP("Master Level"), f.m_masterContents,
       f.m_ActMsCollapseMasterPanel, nullptr, true, false},
      {EPaneFinalProcessing, f.m_finalProcessingBox, QT_TR_NOOP("Final Effect / Dithering"),
       f.m_finalProcessingContents, f.m_ActMsCollapseDitheringPanel, f.m_bypassFinalProcessing, false, true},
      {EPanePlaybackProcessing, f.m_playbackProcessingBox, QT_TR_NOOP("Playback Processing"),
       f.m_playbackProcessingContents, f.m_ActMsCollapsePlaybackProcessingPanel, f.m_bypassPlaybackProcessing,
       false, true},
      {EPaneSpeaker, f.m_speakerBox, QT_TR_NOOP("Speaker Configuration"), f.m_speakerContents,
       f.m_ActMsCollapseSpeakerPanel, nullptr, false, true},
  };
  for (TPaneSetup const& setup : panes)
  {
    TSubFrame* box = setup.box;
    box->SetContents(setup.contents);
    box->SetHeader(setup.header);
    QString const title = tr(setup.title);
    setup.header->setText(title);
    setup.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setup.header->AttachButton(setup.button);
    box->SetUnfolded(setup.unfolded);
    // Leaving the loop body here is what keeps the pane out of the menu: the entry, its
    // connections and the context menu are all made further down.
    if (setup.hiddenForGood)
    {
      box->HidePermanently();
      continue;
    }
    // The master pane cannot be hidden by the user. GetPanelState and ApplyPanelState make the
    // same exception, so the three places must change together.
    if (setup.pane != EPaneMaster)
    {
      QAction* show = m_paneMenu->addAction(tr("Show %1").arg(title));
      show->setCheckable(true);
      show->setChecked(true);
      connect(show, &QAction::toggled, box, &TSubFrame::SetPaneVisible);
      // The return path of the connection above: when the box changes visibility by other means,
      // the check mark follows. The blocker stops setChecked from emitting toggled, which would
      // call SetPaneVisible again.
      connect(box, &TSubFrame::SignalVisible, show,
              [show](bool visible)
              {
                TScopedSignalBlocker blocker(show);
                show->setChecked(visible);
              });
    }
    setup.header->setContextMenuPolicy(Qt::CustomContextMenu);
    QAbstractButton* header = setup.header;
    // Qt reports the position in the header's own coordinates, while popup expects global ones.
    // The header is captured by value because the table entry is gone once this method returns.
    connect(setup.header, &QWidget::customContextMenuRequested, this,
            [this, header](QPoint const& pos) { m_paneMenu->popup(header->mapToGlobal(pos)); });
  }
  // The stretch follows the folded state, so it can only be set after the loop has called
  // SetUnfolded.
  SetMasterStretch(f.m_masterBox->IsUnfolded());
}

// Creates actions and menus first, sets check marks and the mix state next, and only then binds
// buttons by name and connects the actions. A button bound before its action exists would find
// nothing under that name.
void TFrame::SetUpActions()
{
  TForm& f = *m_form;
  TActionRegistry& r = *m_registry;
  // Creates the action and puts it on the widget, then looks it up by name for the return value.
  // The result can therefore still be null, and the mix menu loop tests it.
  auto add = [&r](QWidget* widget, char const* name)
  {
    if (QAction* action = r.CreateAction(name))
      widget->addAction(action);
    return r.GetAction(name);
  };
  // The render button: a click renders, holding it down offers the rest.
  auto* renderMenu = new TMenu(QString(), f.m_ActMsRender);
  for (char const* name : {"ActMsRender", "ActMsRenderInPlace", "ActMsRenderDirect"})
    add(renderMenu, name);
  f.m_ActMsRender->setMenu(renderMenu);
  // The settings menu.
  f.m_settings->setProperty("_ambrel_ForceNoPopupMenuArrow", true);
  auto* settingsMenu = new TMenu(QString(), f.m_settings);
  for (char const* name : {"ActMsHidePluginsWithMs", "ActMsPluginControlsInWin", "ActMsPluginChainWindow",
                           "ActMsMovePluginsWithMs"})
    add(settingsMenu, name);
  settingsMenu->addMenu(m_paneMenu);
  settingsMenu->addSeparator();
  add(settingsMenu, "ActMsRearrange");
  settingsMenu->addSeparator();
  add(settingsMenu, "ActHelpAboutWindow");
  f.m_settings->setMenu(settingsMenu);
  // The mix modes.
  auto* mixMenu = new TMenu(QString(), f.m_mixButton);
  m_mixGroup = new QActionGroup(this);
  // Exclusive, so checking one mode clears the other; _UpdateMixButtons takes the mix button's
  // text from whichever is checked.
  m_mixGroup->setExclusive(true);
  for (char const* name : {"ActMsNoMix", "ActMsMixMono"})
    if (QAction* action = add(mixMenu, name))
    {
      action->setCheckable(true);
      m_mixGroup->addAction(action);
    }
  f.m_mixButton->setMenu(mixMenu);
  // A click opens the menu. The button's checked state is free for BlinkMixButton, which uses it
  // as a lamp.
  connect(f.m_mixButton, &QToolButton::clicked, f.m_mixButton, &QToolButton::showMenu);
  r.CreateAction("ActMsMixResetPeaks");
  // The options' check marks.
  TMasterSectionOptions const& options = *GetMasterSectionOptions();
  for (char const* name : {"ActMsMovePluginsWithMs", "ActMsHidePluginsWithMs", "ActMsPluginControlsInWin",
                           "ActMsPluginChainWindow"})
    if (QAction* action = r.GetAction(name))
      action->setCheckable(true);
  // SetChecked follows the loop that makes the actions checkable, because Qt ignores a check on an
  // action that is not.
  r.SetChecked("ActMsMovePluginsWithMs", options.MovePluginsWithMasterSection);
  r.SetChecked("ActMsHidePluginsWithMs", options.HidePluginsWithMasterSection);
  r.SetChecked("ActMsPluginControlsInWin", options.pluginControlsInPluginWindow2);
  r.SetChecked("ActMsPluginChainWindow", GetPluginUiSelection() == EPluginUiSelectionChain);
  // The slot focus commands.
  for (int slot = 1; slot <= 4; ++slot)
    r.CreateAction(QStringLiteral("ActMsSelectSlot%1").arg(slot, 2, 10, QLatin1Char('0')).toLatin1());
  // The panel's own handlers answer these.
  for (char const* name :
       {"ActMsCurrSlotBypass", "ActMsCurrSlotSolo", "ActMsCurrSlotMonitor", "ActMsCurrSlotLock",
        "ActMsCurrSlotShowPlug", "ActMsCurrSlotShadePlug", "ActMsCurrSlotActive", "ActMsCurrSlotClear",
        "ActMsCurrSlotPluginMenu", "ActMsCurrSlotPresetMenu", "ActExplicitAudioQueuePreset"})
    r.CreateAction(name);
  // Needs the filled mix group, from which it takes the button text.
  _UpdateMixButtons();
  r.CreateButtonActionsByName(this);
  r.ConnectActions();
}

// Creates a strip for each possible channel, whatever the current layout; _ChannelChange later
// shows the first ones and hides the rest, so no strip is made or deleted when the layout changes.
void TFrame::SetUpStrips()
{
  TForm& f = *m_form;
  auto* left = new TRuler(this, true, 2);
  m_rulers << left;
  // Both insertions go to index 0, so the stretch ends up before the ruler. With the two lines at
  // the end, the row reads stretch, left ruler, existing content, right ruler, stretch, which
  // keeps the faders centred.
  f.m_sliderBoxLayout->insertWidget(0, left);
  f.m_sliderBoxLayout->insertStretch(0);
  for (int i = 0; i < TMasterSection::kMaxChannels; ++i)
  {
    // The strip hands out its parts to five layouts of the form. The strip itself is deleted in
    // the destructor, ahead of the widget tree.
    auto* strip = new TChannel(this, i);
    m_channels << strip;
    f.m_sliderLayout->addWidget(strip->Fader());
    f.m_sliderLayout->addWidget(strip->Ruler());
    f.m_meterLayout->addWidget(strip->Meter());
    f.m_gainLayout->addWidget(strip->GainLabel());
    f.m_levelLayout->addWidget(strip->PeakLabel());
    connect(f.m_lockedFaders, &QToolButton::toggled, strip, &TChannel::SignalFadersLocked);
    connect(f.m_ActMsMixUnlink, &QToolButton::clicked, strip, &TChannel::SignalLinkSliders);
    // toggled fires only on a change, so a button that is already checked would never tell a new
    // strip; the signal is emitted for it by hand.
    if (f.m_lockedFaders->isChecked())
      Q_EMIT strip->SignalFadersLocked(true);
  }
  auto* right = new TRuler(this, true, 1);
  m_rulers << right;
  f.m_sliderBoxLayout->addWidget(right);
  f.m_sliderBoxLayout->addStretch();
}

TSlot* TFrame::ResamplingRow() const
{
  return m_form->m_resamplingSlot;
}

// Maps a slot number to its widget: with four effect rows, 2 gives the third row, 4 the resampling
// row, and -1 or 5 null. Callers must test the result.
TSlot* TFrame::RowOfSlot(slotIndex_t index) const
{
  if (index >= 0 && index < m_effectRows.size() && index < TMasterSection::kEffectSlots)
    return m_effectRows[index];
  return index == 4 ? ResamplingRow() : nullptr;
}

// Returns null for a value outside the six panes. TogglePane and the panel state methods use the
// result unchecked, so a new EPane value needs a case here.
TSubFrame* TFrame::Pane(EPane pane) const
{
  switch (pane)
  {
  case EPaneEffects:
    return m_form->m_effectBox;
  case EPaneMaster:
    return m_form->m_masterBox;
  case EPaneResampling:
    return m_form->m_resamplingBox;
  case EPaneFinalProcessing:
    return m_form->m_finalProcessingBox;
  case EPanePlaybackProcessing:
    return m_form->m_playbackProcessingBox;
  case EPaneSpeaker:
    return m_form->m_speakerBox;
  default:
    return nullptr;
  }
}

// Gives the master pane the spare height only while it is unfolded; a folded one keeping stretch 1
// would leave a gap in the column. indexOf returns -1 for a box that is not in the layout, and
// then nothing is set.
void TFrame::SetMasterStretch(bool unfolded)
{
  int const index = m_form->verticalLayout_3->indexOf(m_form->m_masterBox);
  if (index >= 0)
    m_form->verticalLayout_3->setStretch(index, unfolded ? 1 : 0);
}

// ---- state shown from the model ----

void TFrame::UpdateVisibleSlots()
{
  // Three rows show at least, and one more appears once the last of them is in use: a plug-in in
  // slot 2 gives 4, one in slot 3 gives 5. With four rows, 5 simply shows them all.
  int n = 3;
  if (m_masterSection && m_masterSection->GetSlotPlugin(3))
    n = 5;
  else if (m_masterSection && m_masterSection->GetSlotPlugin(2))
    n = 4;
  // Saves work, as this runs on each _UpdateControls, and also leaves the options untouched when
  // the number stays the same.
  if (n == m_visibleRows)
    return;
  m_visibleRows = n;
  for (int i = 0; i < m_effectRows.size(); ++i)
    m_effectRows[i]->setVisible(i < n);
  GetMasterSectionOptions()->VisibleSlots = n;
  // The last visible row gets state 2. For n = 4 that is row 3; for n = 5 it would be index 4, so
  // none of four rows is marked.
  for (int i = 0; i < m_effectRows.size(); ++i)
    m_effectRows[i]->SetDisplayState(i == n - 1 ? 2 : 0);
}

// Reads the whole panel state from the model again. Without a model the model-dependent headers
// keep their state, but the rows, colours and bypass buttons are still brought up to date.
void TFrame::_UpdateControls()
{
  TForm& f = *m_form;
  if (m_masterSection)
    f.m_ActMsCollapseEffectPanel->SetState(m_masterSection->EffectBypassSummary());
  UpdateVisibleSlots();
  if (m_masterSection)
    f.m_ActMsCollapseMasterPanel->SetState(m_masterSection->LevelState());
  UpdateOnOffColor();
  if (m_masterSection)
    f.m_ActMsCollapseResamplingPanel->SetState(m_masterSection->GetResamplerState());
  f.m_ActMsCollapseDitheringPanel->SetState(0);
  f.m_ActMsCollapsePlaybackProcessingPanel->SetState(0);
  UpdateBypassButtons();
}

// Derives the common bypass button from the single slots, so it also follows changes made on a
// row. Empty slots do not count.
void TFrame::UpdateBypassButtons()
{
  TForm& f = *m_form;
  int used = 0;
  int bypassed = 0;
  for (int slot = 0; m_masterSection && slot < TMasterSection::kEffectSlots; ++slot)
    if (m_masterSection->GetSlotPlugin(slot))
    {
      ++used;
      bypassed += m_masterSection->IsSlotBypassed(slot) ? 1 : 0;
    }
  // Must precede setChecked, which Qt ignores on a button that is not checkable.
  f.m_ActMsBypassAll->setCheckable(used > 0);
  {
    TScopedSignalBlocker blocker(f.m_ActMsBypassAll);
    // Checked when every loaded slot is bypassed: 3 of 3 gives true, 2 of 3 false. The test for
    // more than zero is needed because with no plug-ins 0 == 0 would count as bypassed.
    f.m_ActMsBypassAll->setChecked(bypassed > 0 && bypassed == used);
  }
  for (QToolButton* button : {f.m_bypassFinalProcessing, f.m_bypassPlaybackProcessing})
  {
    TScopedSignalBlocker blocker(button);
    // Unchecked while it still accepts the call, then made uncheckable.
    button->setChecked(false);
    button->setCheckable(false);
  }
  g_remoteControlManager.SendParameterValue(QByteArrayLiteral("Global"),
                                            QByteArrayLiteral("MasterSectionBypass"));
  UpdateOnOffColor();
}

// Colours the playback button from what the panel does: 4 while it is checked, otherwise 3 if
// resampling is on, the level state is 1 or a pane button has colour 3, and 1 if none of these
// holds. It reads other buttons, so call it after they have been set.
void TFrame::UpdateOnOffColor()
{
  TForm& f = *m_form;
  QToolButton* const button = f.m_ActMsPlayback;
  if (button->isChecked())
  {
    button->setProperty("_ambrel_GroupColor", 4);
    button->setProperty("_ambrel_GroupForcedColor", false);
  }
  else
  {
    bool active = f.m_resamplingOnOff->isChecked() || (m_masterSection && m_masterSection->LevelState() == 1);
    for (QToolButton* paneButton :
         {f.m_ActMsBypassAll, f.m_bypassFinalProcessing, f.m_bypassPlaybackProcessing})
      active = active || paneButton->property("_ambrel_GroupColor").toInt() == 3;
    button->setProperty("_ambrel_GroupColor", active ? 3 : 1);
    button->setProperty("_ambrel_GroupForcedColor", active);
  }
  // Changing a dynamic property does not repaint a widget by itself.
  button->update();
}

void TFrame::_OnOff(bool)
{
  UpdateOnOffColor();
}

void TFrame::_LevelChange()
{
  for (TChannel* strip : m_channels)
    strip->UpdateFader();
  if (m_masterSection)
    m_form->m_ActMsCollapseMasterPanel->SetState(m_masterSection->LevelState());
  UpdateOnOffColor();
}

// Adapts strips, spacing and mix buttons to a new channel layout. The argument is ignored; the
// values come from the model and are compared with the last ones, so repeated signals cost little.
void TFrame::_ChannelChange(bool)
{
  if (!m_masterSection)
    return;
  int const layout = m_masterSection->GetChannelLayout();
  int const count = m_masterSection->GetChannelCount();
  if (layout == m_lastLayout && count == m_lastChannels)
    return;
  m_lastLayout = layout;
  m_lastChannels = count;
  TForm& f = *m_form;
  // With a single channel there is nothing to unlink, so unlinking is switched off and channel 1
  // takes over channel 0's gain.
  if (count == 1)
  {
    m_registry->CheckActionButton("ActMsMixUnlink", false);
    m_masterSection->SetGain(1, m_masterSection->GetGain(0));
  }
  f.m_sliderLayout->setSpacing(count > 2 ? 6 : 0);
  f.m_meterLayout->setSpacing(count > 2 ? 21 : 11);
  for (int i = 0; i < m_channels.size(); ++i)
  {
    // Only the last visible strip's ruler gets mode 2. With two channels, strip 0 gets 132 and
    // strip 1 gets 2.
    m_channels[i]->Ruler()->SetMode(i == count - 1 ? 2 : 132);
    m_channels[i]->setVisible(i < count);
    m_channels[i]->UpdateFromMasterSection();
  }
  _UpdateMixButtons();
  f.m_ActMsCollapseMasterPanel->SetState(m_masterSection->LevelState());
  UpdateOnOffColor();
}

// Shows the model's mix mode on the actions and the button. Without a model it assumes mode 0 and
// two channels.
void TFrame::_UpdateMixButtons()
{
  int const mode = m_masterSection ? m_masterSection->GetMixMode() : 0;
  int const count = m_masterSection ? m_masterSection->GetChannelCount() : 2;
  struct TModeAction
  {
    char const* name;
    int mode;
    int enabled; // -1 not changed, 2 with two channels, 3 with three or more
  };
  static TModeAction const actions[] = {
      {"ActMsNoMix", 0, -1},      {"ActMsMixMono", 1, -1},     {"ActMsMixMonoInvert", 11, 2},
      {"ActMsLeftChannel", 2, 2}, {"ActMsRightChannel", 3, 2}, {"ActMsMidChannel", 4, 2},
      {"ActMsSideChannel", 5, 2}, {"ActMsMixStereo", 6, 3},
  };
  for (TModeAction const& entry : actions)
  {
    QAction* action = m_registry->GetAction(entry.name);
    // The table names more actions than SetUpActions creates; those the registry does not have are
    // passed over.
    if (!action)
      continue;
    action->setCheckable(true);
    action->setChecked(mode == entry.mode);
    // With two channels the entries marked 2 are enabled and the one marked 3 is disabled; with
    // six it is the reverse; with one channel both kinds are disabled.
    if (entry.enabled == 2)
      action->setEnabled(count == 2);
    else if (entry.enabled == 3)
      action->setEnabled(count > 2);
  }
  if (m_mixGroup)
    if (QAction* checked = m_mixGroup->checkedAction())
      m_form->m_mixButton->setText(checked->iconText());
  m_registry->EnableActionButton("ActMsMixUnlink", count >= 2);
  if (m_masterSection)
    m_form->m_ActMsCollapseMasterPanel->SetState(m_masterSection->LevelState());
  UpdateOnOffColor();
}

void TFrame::_AfterReorderingSlot(bool, int iHotSlot)
{
  // The row now holding the moved plug-in keeps its open editor across the next hide and show.
  if (!m_masterSection || unsigned(iHotSlot) >= unsigned(m_effectRows.size()))
    return;
  if (m_masterSection->GetSlotPlugin(iHotSlot) && m_masterSection->IsSlotWindowVisible(iHotSlot))
    m_effectRows[iHotSlot]->SetWindowWasShown(true);
}

// ---- focus and the current slot ----

void TFrame::_SetFocusedSlot(slotIndex_t index)
{
  // SetFocused below can make a row emit SignalFocusedSlot, which is connected to this very
  // method. The counter turns that inner call away, so the outer request wins.
  if (s_focusNesting > 0)
    return;
  ++s_focusNesting;
  // The cast turns negative numbers into large ones, so one comparison covers both ends. After the
  // warning, -1 becomes 0 and 7 becomes 4.
  if (unsigned(index) > 4u)
  {
    qWarning() << "Wrong slot index (_SetFocusedSlot)" << index;
    index = index < 0 ? 0 : 4;
  }
  m_focusedSlot = index;
  for (int i = 0; i < m_effectRows.size(); ++i)
    m_effectRows[i]->SetFocused(i == index);
  ResamplingRow()->SetFocused(index == 4);
  // The final and playback rows lie outside the range 0 to 4 and never take the focus here, so
  // they are just cleared.
  for (TSlot* row : m_finalRows + m_playbackRows)
    row->SetFocused(false);
  --s_focusNesting;
}

// Leaves the choice to CurrentSlot, which gets the focused slot and the active plug-in window. The
// cast yields null when that window is of another type. The output number is always 0.
slotIndex_t TFrame::GetCurrentSlot(int* output) const
{
  if (output)
    *output = 0;
  return CurrentSlot(m_focusedSlot, qobject_cast<TPluginWindow*>(GetActivePluginWindow()));
}

// Unfolds the pane that holds the slot, then shows the rows up to it, so index 2 shows rows 0, 1
// and 2 with no gap before the wanted one.
void TFrame::_EnsureSlotVisible(slotIndex_t index)
{
  TForm& f = *m_form;
  if (index == 4)
  {
    if (!f.m_resamplingBox->IsUnfolded())
      f.m_resamplingBox->SetUnfolded(true);
    return;
  }
  if (!f.m_effectBox->IsUnfolded())
    f.m_effectBox->SetUnfolded(true);
  if (index >= 0 && index < m_effectRows.size())
    for (int i = 0; i <= index; ++i)
      m_effectRows[i]->show();
}

void TFrame::SetResamplingSlotSampleRate(int rate)
{
  ResamplingRow()->SetSampleRate(rate);
}

void TFrame::ShowSlotPluginMenu(int slot, QRect const& rect)
{
  if (TSlot* row = RowOfSlot(slot))
    row->ShowPluginMenu(rect);
}

void TFrame::ShowSlotPresetMenu(int slot, QRect const& rect)
{
  if (TSlot* row = RowOfSlot(slot))
    row->ShowPresetMenu(rect);
}

// ---- metering ----

void TFrame::_SetTimer(bool start)
{
  // Starting and stopping both clear the displayed and held levels, but not the maximum, so the
  // peak labels survive a stop until ResetPeaks.
  ChannelMetering::TChannelLevels* levels = m_masterSection ? m_masterSection->GetMetering() : nullptr;
  if (start)
  {
    if (levels)
      for (int i = 0; i < TMasterSection::kMaxChannels; ++i)
        levels[i].displayed = levels[i].held = 0.0f;
    m_metering.exchange(1);
    return;
  }
  // exchange returns the former value, so a second stop in a row ends here.
  if (m_metering.exchange(0) == 0)
    return;
  if (levels)
    for (int i = 0; i < TMasterSection::kMaxChannels; ++i)
      levels[i].displayed = levels[i].held = 0.0f;
  // DisplayNotification no longer updates the meters once the flag is 0, so the cleared levels are
  // drawn here.
  for (TChannel* strip : m_channels)
    strip->UpdateMeter();
}

// Counts ticks from 0 up to kBlinkPeriod - 1 and lights the button from count 8 on, as long as a
// mix mode other than 0 is set. With mode 0 or no model it goes dark on the next tick.
void TFrame::BlinkMixButton()
{
  m_blinkCounter = m_blinkCounter + 1 >= kBlinkPeriod ? 0 : m_blinkCounter + 1;
  bool const lit = m_masterSection && m_masterSection->GetMixMode() != 0 && m_blinkCounter > 7;
  QToolButton* const button = m_form->m_mixButton;
  if (button->isChecked() != lit)
  {
    TScopedSignalBlocker blocker(button);
    button->setChecked(lit);
  }
}

// Runs on each tick. The mix button blinks even while metering is stopped, which is why it comes
// before that test.
void TFrame::DisplayNotification(int code)
{
  if (code != kTickRate)
    return;
  BlinkMixButton();
  if (m_metering.load() == 0 || !m_masterSection)
    return;
  // One bit per channel whose maximum has risen: a value of 5 (binary 101) rewrites the peak text
  // of strips 0 and 2. The meters are updated either way.
  unsigned const risen = StepMetering(*m_masterSection);
  for (int i = 0; i < m_channels.size(); ++i)
  {
    if (risen & (1u << i))
      m_channels[i]->SetPeakText(m_masterSection->GetChannelLevels(i).maximum);
    m_channels[i]->UpdateMeter();
  }
}

// Clears the model's peaks for the shown channels and the text on every strip, hidden ones
// included, so no old number turns up when a strip is shown later.
void TFrame::ResetPeaks()
{
  if (m_masterSection)
    ChannelMetering::ResetPeaks(m_masterSection->GetMetering(), m_masterSection->GetShownChannelCount());
  for (TChannel* strip : m_channels)
    strip->SetPeakText(0.0f);
}

// ---- action handlers ----

void TFrame::TogglePane(EPane pane, TActionRegistry const* registry)
{
  // When Executes returns false the call is not meant to carry out the command, so the pane must
  // stay as it is.
  if (!TActionRegistry::Executes(registry, true))
    return;
  TSubFrame* const box = Pane(pane);
  box->SetUnfolded(!box->IsUnfolded());
  // The other panes have no stretch to adjust.
  if (pane == EPaneMaster)
    SetMasterStretch(box->IsUnfolded());
}

void TFrame::_ActMsCollapseResamplingPanel(const TActionRegistry* registry)
{
  TogglePane(EPaneResampling, registry);
}

void TFrame::_ActMsCollapseMasterPanel(const TActionRegistry* registry)
{
  TogglePane(EPaneMaster, registry);
}

void TFrame::_ActMsCollapseEffectPanel(const TActionRegistry* registry)
{
  TogglePane(EPaneEffects, registry);
}

// Common start of the current-slot handlers. It returns null both when the command should not be
// carried out and when the slot has no row; slot is written only in the second case, which is why
// callers begin with -1.
TSlot* TFrame::CurrentRow(TActionRegistry const* registry, slotIndex_t* slot) const
{
  if (!TActionRegistry::Executes(registry, true))
    return nullptr;
  *slot = GetCurrentSlot();
  return RowOfSlot(*slot);
}

void TFrame::_ActMsCurrSlotShadePlug(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s))
    row->ToggleShade();
}

void TFrame::_ActMsCurrSlotClear(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s))
    row->RemovePlugin();
}

// The new state is the opposite of the model's, not of what a button shows, and it goes through
// the row, the same object the user clicks on.
void TFrame::_ActMsCurrSlotBypass(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s); row && m_masterSection)
    row->_Bypass(!m_masterSection->IsSlotBypassed(s));
}

// Solo is limited to numbers below kEffectSlots, a test the bypass, lock and monitor handlers do
// not need.
void TFrame::_ActMsCurrSlotSolo(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s); row && m_masterSection && s < TMasterSection::kEffectSlots)
    row->_Solo(!m_masterSection->IsSoloSlot(s));
}

// The model has one monitored slot. If it is this one, false is passed to end monitoring;
// otherwise true moves it here.
void TFrame::_ActMsCurrSlotMonitor(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s); row && m_masterSection)
    row->_Monitor(m_masterSection->GetMonitoredSlot() != s);
}

void TFrame::_ActMsCurrSlotShowPlug(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s); row && m_masterSection)
    row->_Show(!m_masterSection->IsSlotWindowVisible(s));
}

void TFrame::_ActMsCurrSlotLock(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s); row && m_masterSection)
    row->_Lock(!m_masterSection->IsSlotLocked(s));
}

void TFrame::_ActMsCurrSlotActive(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s); row && m_masterSection)
    row->Activate(!m_masterSection->IsSlotActive(s));
}

// Slot 4, the resampling row, is left out, although the preset menu below is offered for it.
void TFrame::_ActMsCurrSlotPluginMenu(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s); row && s != 4)
    row->ShowPluginMenu(QRect(0, 0, -1, -1));
}

void TFrame::_ActMsCurrSlotPresetMenu(const TActionRegistry* registry)
{
  slotIndex_t s = -1;
  if (TSlot* row = CurrentRow(registry, &s))
    row->ShowPresetMenu(QRect(0, 0, -1, -1));
}

// Toggles by the model's state and then sets the button from the slots again, since a click has
// already flipped its check mark and that may not match.
void TFrame::_ActMsBypassAll(const TActionRegistry* registry)
{
  if (registry && !registry->IsExecuteContext(true, m_form->m_ActMsBypassAll->isChecked(), nullptr, nullptr))
    return;
  if (m_masterSection)
    m_masterSection->BypassAllEffects(!m_masterSection->AreAllEffectsBypassed());
  UpdateBypassButtons();
}

void TFrame::_VstAudioConnections()
{
  if (s_backstageOpener)
    s_backstageOpener(8, 12);
}

void TFrame::_ActMsMixResetPeaks(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, true))
    ResetPeaks();
}

void TFrame::_ActExplicitAudioQueuePreset(const TActionRegistry* registry)
{
  TActionRegistry::Executes(registry, true);
}

// ---- state ----

TPanelState TFrame::GetPanelState() const
{
  // The master pane is reported visible without asking it, because it cannot be hidden.
  TPanelState state;
  for (int pane = 0; pane < EPaneCount; ++pane)
  {
    state.unfolded[pane] = Pane(EPane(pane))->IsUnfolded();
    state.visible[pane] = pane == EPaneMaster || Pane(EPane(pane))->IsPaneVisible();
  }
  state.off = m_form->m_ActMsPlayback->isChecked();
  return state;
}

// The counterpart of GetPanelState. It sets folding first, then the master stretch that depends on
// it, then visibility.
void TFrame::ApplyPanelState(TPanelState const& state)
{
  for (int pane = 0; pane < EPaneCount; ++pane)
    Pane(EPane(pane))->SetUnfolded(state.unfolded[pane]);
  SetMasterStretch(state.unfolded[EPaneMaster]);
  for (int pane = 0; pane < EPaneCount; ++pane)
    if (pane != EPaneMaster)
      Pane(EPane(pane))->SetPaneVisible(state.visible[pane]);
  {
    // Restoring only changes what the button shows; the blocker keeps its signals from being taken
    // for a user's action. The colour is therefore updated by hand afterwards.
    TScopedSignalBlocker blocker(m_form->m_ActMsPlayback);
    m_form->m_ActMsPlayback->setChecked(state.off);
  }
  UpdateOnOffColor();
}

void TFrame::WritePanelState(TTaggedOutputStream& stream) const
{
  // The namespace is required: inside the class the plain name finds this one-argument member and
  // hides the free function.
  MasterSection::WritePanelState(stream, GetPanelState());
}

void TFrame::RestorePanelState(TTaggedInputStream& stream)
{
  ApplyPanelState(ReadPanelState(stream));
}

// ---- events ----

bool TFrame::eventFilter(QObject* watched, QEvent* event)
{
  // With tips turned off the event is swallowed by returning true. Otherwise the gain popup is
  // shown for the knob and the event continues to the base class.
  if (event->type() == QEvent::ToolTip)
  {
    if (!g_showTips)
      return true;
    if (watched == m_form->m_speakerGain)
      m_form->m_speakerGain->ShowGainPopup(false, -1.0f);
  }
  return QFrame::eventFilter(watched, event);
}

void TFrame::changeEvent(QEvent* event)
{
  // The icon is looked up by a colour key, so it is fetched again when the style changes.
  if (event->type() == QEvent::StyleChange)
    BuildResamplingIcon();
  QFrame::changeEvent(event);
}

void TFrame::BuildResamplingIcon()
{
  QIcon const icon = Icon(TIconColorKey(QStringLiteral("resample_ms 16")));
  // A null icon is not set, so the button keeps the one it had.
  if (!icon.isNull())
    m_form->m_resamplingOnOff->setIcon(icon);
}
} // namespace MasterSection

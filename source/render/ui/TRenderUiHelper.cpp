/*
 * Keeps one working copy of the render settings, m_settings, in step with widgets that a host
 * hands in, and starts renders from it. The host first passes its controls to the setters;
 * ConfigureForDocument then loads the stored record for the document's kind and RefreshControls
 * shows it. User changes come back through signal handlers into the working copy, and
 * StoreSettings writes that copy to the shared record. Since showing a value can fire the same
 * signals as an edit, signal blockers, m_nameUpdate and m_menuHold keep the two apart. While the
 * start widget is visible, a timer refreshes the regions and the automatic title. LaunchRendering
 * stores, checks, asks for confirmation and then renders the active document.
 */
#include "source/render/ui/TRenderUiHelper.h"

#include "core/files/TFile.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/THintMenu.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TempFolders.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/markers/ui/MarkerTypeLists.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/renderjobs/RenderPreparation.h"
#include "source/renderjobs/RenderQueue.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>
#include <vector>

namespace
{
// The translation context is fixed here, so the free functions in this file and the class's
// methods look up their texts in the same place.
QString Tr(char const* text)
{
  return QCoreApplication::translate("TRenderUiHelper", text);
}

// The application's temporary folders, in their order, for the folder hints.
QStringList TempFolderTexts()
{
  QStringList folders;
  for (int i = 0; i < GetNumTempPath(); ++i)
    folders << GetTempPath(i, false).qString();
  return folders;
}

// Null when nothing is active or the active object is of another type. It is looked up anew on
// each call, so it follows the active document, which need not be of the kind held in
// m_loadedKind.
TWave* ActiveWave()
{
  return qobject_cast<TWave*>(GetActiveAudioObject());
}

TMontage* ActiveMontage()
{
  return qobject_cast<TMontage*>(GetActiveAudioObject());
}

// The result is the key for GetRenderSettings: 1 for an audio file, 2 for a montage, 0 for
// anything else. A null document also gives 0, because qobject_cast passes null through.
int DocumentKind(TDocument const* doc)
{
  if (qobject_cast<TWave const*>(doc))
    return 1;
  if (qobject_cast<TMontage const*>(doc))
    return 2;
  return 0;
}

// The ranges a render checks the output name for (the others name their files themselves).
bool NamesOneFile(int rangeKind)
{
  // A range kind that is not listed falls to the default, and CheckBeforeRender then lets its file
  // title pass without a format check.
  switch (rangeKind)
  {
  case TRenderSettings::ERangeSelection:
  case TRenderSettings::ERangeSelectedClips:
  case TRenderSettings::ERangeWhole:
  case TRenderSettings::ERangeCdTracks:
  case TRenderSettings::ERangeMarked:
  case TRenderSettings::ERangeCdTrackGroupMarked:
    return true;
  default:
    return false;
  }
}

// Strips the space character only, so tabs and other white space stay, unlike with
// QString::trimmed. For "  C:/Out " (9 characters) first stops at 2 and last at 8, and mid(2, 6)
// gives "C:/Out". A text of spaces only ends with first equal to last and gives an empty string.
QString TrimSpaces(QString const& text)
{
  int first = 0;
  int last = text.size();
  while (first < last && text.at(first) == QLatin1Char(' '))
    ++first;
  while (last > first && text.at(last - 1) == QLatin1Char(' '))
    --last;
  return text.mid(first, last - first);
}

QWidget* MainWindow()
{
  return TAppMainWindow::GetAppMainWindow();
}

// Uses the "TDocument" context rather than this class's own, so that the word UpdateAutoTitle
// looks for in clip names is the translation registered there.
QString UntitledWord()
{
  return QCoreApplication::translate("TDocument", "Untitled");
}
} // namespace

TRenderUiHelper::TRenderUiHelper(bool inBackstage, QObject* parent)
    : QObject(parent), m_inBackstage(inBackstage)
{
}

TRenderUiHelper::~TRenderUiHelper()
{
  // The host's menu outlives this object: its entries and check functions point into our settings.
  for (TMenu* const menu : {m_optionsMenu.data(), m_montageMenu.data()})
    if (menu)
    {
      menu->clear();
      menu->ClearCheckFunctions();
    }
}

// ---- binding ----

void TRenderUiHelper::SetInPlaceButton(QRadioButton* button, QAction* action)
{
  m_inPlace = button;
  m_inPlaceAction = action;
  ConnectResultButton(button, true, false);
}

void TRenderUiHelper::SetUnnamedFileButton(QRadioButton* button)
{
  m_unnamed = button;
  if (!button)
    return;
  // Checked before the signal is connected, so this default does not call SetResult and leaves the
  // settings alone.
  button->setChecked(true);
  button->setWhatsThis(
      Tr("If this option is checked, a temporary file will be created. Later you can save it "
         "under a specific name, or discard it."));
  ConnectResultButton(button, false, false);
}

void TRenderUiHelper::SetNamedFileButton(QRadioButton* button)
{
  m_named = button;
  if (!button)
    return;
  button->setWhatsThis(Tr("Use the fields at the right side, to specify the location and name."));
  ConnectResultButton(button, false, true);
}

// Each button stands for one pair of flags: In Place is (true, false), the unnamed file (false,
// false), the named file (false, true). A null button is accepted and ignored.
void TRenderUiHelper::ConnectResultButton(QRadioButton* button, bool inPlace, bool named)
{
  if (button)
    connect(button, &QRadioButton::toggled, this,
            [this, inPlace, named](bool on)
            {
              // Switching between the buttons also makes the one going off emit toggled. Without
              // this test it would write its own pair and could undo the new choice.
              if (on)
                SetResult(inPlace, named);
            });
}

void TRenderUiHelper::SetResult(bool inPlace, bool named)
{
  m_settings.inPlace = inPlace;
  m_settings.namedFile = named;
  UpdateOutputPanels();
}

void TRenderUiHelper::SetPartControls(QAction* caption, QAction*, QComboBox* rangeList, QComboBox* regionList,
                                      QAction* regionAction)
{
  // No host offers the automatic choice of the range: "autoSelectSource" is only kept.
  m_caption = caption;
  if (caption)
    caption->setVisible(false);
  m_rangeList = rangeList;
  m_regionList = regionList;
  m_regionAction = regionAction;
  if (rangeList)
  {
    rangeList->setWhatsThis(Tr("Select which part of the audio file is to be processed."));
    ComboBox::AddCustomSeparatorSupport(rangeList);
    // The index in the signal is dropped because RangeChanged reads the list itself. That lets
    // FillRangeList call the same method directly after filling the list with signals blocked.
    connect(rangeList, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { RangeChanged(); });
  }
  if (regionList)
  {
    regionList->setWhatsThis(Tr("Select which marked region to process."));
    connect(regionList, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { RegionChanged(); });
  }
}

void TRenderUiHelper::SetFormatPresetBox(TPresetBox* box)
{
  m_formatBox = box;
  if (!box)
    return;
  // The callback returns true when the formats were changed and false when the dialog was not
  // accepted.
  box->SetEditCallback(
      [this]
      {
        // The dialog works on a copy. The settings take it over after the dialog has returned
        // true, so a cancelled edit leaves them as they were.
        TAudioFileFormatSet set = m_settings.formats;
        // The loaded kind decides, not the active document: kind 2 uses the montage key, while
        // kinds 0 and 1 share the audio file key.
        char const* const key = m_loadedKind == 2 ? "RenderMontage" : "RenderWave";
        // The variables of the active document name the files the formats write.
        auto const variables = std::make_shared<TContextualVariableSet>(
            0, GetTextVariableSet(), GetActiveAudioObject(), nullptr, TFileName::null);
        TMultiAudioFileFormatRef ref(set);
        bool presetSaved = false;
        if (!EditAudioFileFormat(m_formatBox ? m_formatBox->window() : nullptr, key, ref, nullptr, 1,
                                 variables, 1, &presetSaved))
          return false;
        set = ref;
        m_settings.formats = set;
        UpdateFormatBox();
        return true;
      });
}

void TRenderUiHelper::UpdateFormatBox()
{
  // The box shows the title of the first format even if the set holds several; an empty set gives
  // an empty title.
  if (m_formatBox)
    m_formatBox->SetTitle(m_settings.formats.GetFormatCount() > 0 ? m_settings.formats.GetFormatTitle(0)
                                                                  : QString());
}

void TRenderUiHelper::SetStartWidget(QWidget* widget)
{
  // The first widget stays for the life of the helper; later calls and null are ignored, so the
  // event filter is installed once.
  if (m_start || !widget)
    return;
  m_start = widget;
  widget->installEventFilter(this);
  // The timer normally starts with the widget's Show event. If the widget is already visible no
  // such event will come, and this deferred call starts the timer instead.
  CallSlotAsync(this, "_SetupTimer", 1);
}

void TRenderUiHelper::SetOptionsMenu(TMenu* menu, bool embedded)
{
  m_optionsMenu = menu;
  m_menuEmbedded = embedded;
  // An embedded list gets none of the connections below. It is refreshed by direct calls to
  // _UpdateOptionsMenu whenever the range, the region or the document changes.
  if (!menu || embedded)
    return;
  // The ribbon's drop-down: it stays open while options are toggled and follows the rules each time.
  menu->SetSticky(true);
  menu->SetStoreCheckFunctions(true);
  connect(menu, &QMenu::aboutToShow, this, &TRenderUiHelper::_UpdateOptionsMenu);
  // A menu that stays open gets no new aboutToShow between two toggles, so the check functions
  // bring dependent entries up to date after each trigger. The menu is the context object, which
  // ends the connection with it.
  connect(menu, &QMenu::triggered, this, [menu] { CallSlotAsync(menu, "_ExecuteCheckFunctions", 0); });
}

void TRenderUiHelper::SetMontageOptionsMenu(TMenu* menu)
{
  m_montageMenu = menu;
  // Stays hidden until _UpdateOptionsMenu finds an active montage and swaps the two lists.
  if (menu)
    menu->hide();
}

// ---- loading and refreshing ----

void TRenderUiHelper::ConfigureForDocument(TDocument* doc, bool force)
{
  int const kind = DocumentKind(doc);
  // Switching between two documents of the same kind keeps the values being edited, even those not
  // yet stored. From one audio file to another kind is 1 and m_loadedKind is 1, so only the title
  // is reset below. Pass force to read the stored record again.
  if (force || kind != m_loadedKind)
  {
    // This is a copy: edits stay in the helper until StoreSettings writes them back under
    // m_loadedKind.
    m_settings = GetRenderSettings(kind);
    m_loadedKind = kind;
    // In Place is no montage result: a stored one would turn Start into another command.
    if (kind == 2)
      m_settings.inPlace = false;
  }
  // The title belonged to the previous document. Clearing it together with m_nameChosen lets
  // automatic naming take over again, while the folder is kept.
  m_settings.fileTitle.clear();
  m_nameChosen = false;
  RefreshControls();
}

void TRenderUiHelper::RefreshControls()
{
  // The options list is built once, when every control shows the settings.
  ++m_menuHold;
  // Comes first because it can change rangeKind, and the title that UpdateOutputPanels shows
  // depends on that. On its way it reaches _UpdateOptionsMenu more than once; while m_menuHold is
  // above zero those calls merely set m_menuPending.
  FillRangeList();
  UpdateResultChoice();
  UpdateOutputPanels();
  --m_menuHold;
  // An embedded list is refreshed in any case, a drop-down if a refresh was asked for during the
  // hold. For the embedded list the exchange is skipped, and _UpdateOptionsMenu clears the flag
  // itself.
  if (m_menuEmbedded || std::exchange(m_menuPending, false))
    _UpdateOptionsMenu();
}

void TRenderUiHelper::FillRangeList()
{
  if (m_rangeList)
  {
    // Clearing and adding entries changes the current index. Unblocked, RangeChanged would run on
    // the half-filled list and overwrite the stored rangeKind before it could be selected.
    QSignalBlocker const blocker(m_rangeList);
    m_rangeList->clear();
    if (ActiveWave())
    {
      m_rangeList->addItem(Tr("Whole File"), int(TRenderSettings::ERangeWhole));
      m_rangeList->addItem(Tr("Selected Audio Range"), int(TRenderSettings::ERangeSelection));
      m_rangeList->addItem(Tr("Specific Region"), int(TRenderSettings::ERangeMarked));
    }
    else if (ActiveMontage())
    {
      m_rangeList->addItem(Tr("Whole Montage"), int(TRenderSettings::ERangeWhole));
      m_rangeList->addItem(Tr("Specific Region"), int(TRenderSettings::ERangeMarked));
    }
    ComboBox::SelectFromInt(m_rangeList, m_settings.rangeKind, BDoBlockSignals);
  }
  UpdateRegionList();
  // The signals were blocked, so the outcome of the selection has to be taken over by hand.
  RangeChanged();
}

void TRenderUiHelper::RangeChanged()
{
  // A kind the list does not offer becomes its first entry's, the whole document.
  m_settings.rangeKind = ComboBox::GetSelectedInt(m_rangeList, TRenderSettings::ERangeWhole);
  UpdateRegionList();
  // For these ranges the name comes from the region, so a title typed for another range is dropped
  // and UpdateAutoTitle may supply a new one.
  if (m_settings.rangeKind == TRenderSettings::ERangeCdTracks ||
      m_settings.rangeKind == TRenderSettings::ERangeMarked)
  {
    m_nameChosen = false;
    m_settings.fileTitle.clear();
  }
  UpdateResultChoice();
  UpdateOutputPanels();
  if (m_menuEmbedded)
    _UpdateOptionsMenu();
}

// UpdateRegionList disables the list when the document has no regions. A disabled list therefore
// holds just a placeholder text, and its current entry must not be read as a region. If the list
// sits behind an action, the action's state counts.
bool TRenderUiHelper::RegionListEnabled() const
{
  if (m_regionAction)
    return m_regionAction->isEnabled();
  return m_regionList && !m_regionList->testAttribute(Qt::WA_Disabled);
}

// Gives -1 when there is no usable region. _UpdateOptionsMenu compares the result with 2, the type
// for which it offers the CD track entries.
int TRenderUiHelper::CurrentRegionType() const
{
  if (!m_regionList || !RegionListEnabled() || m_regionList->currentIndex() < 0)
    return -1;
  QVariant const type = m_regionList->currentData(kRegionTypeRole);
  return type.isValid() ? type.toInt() : -1;
}

void TRenderUiHelper::UpdateRegionList()
{
  if (!m_regionList)
    return;
  // For the other range kinds the list is merely hidden. The return skips RegionChanged, so the
  // marked bounds in the settings survive until the region range is chosen again.
  if (m_settings.rangeKind != TRenderSettings::ERangeMarked)
  {
    if (m_regionAction)
      m_regionAction->setVisible(false);
    else
      m_regionList->setVisible(false);
    return;
  }
  {
    // Without the blocker, clear() would lead to RegionChanged with no current entry, and the
    // marked bounds needed for the key below would be lost.
    QSignalBlocker const blocker(m_regionList);
    TFrameRange remembered{0, 0};
    // Taken before the list is cleared. FillRegionCombo gets these bounds to propose an entry when
    // the exact key is no longer found.
    if (m_regionList->currentIndex() >= 0 && m_regionList->currentData().isValid())
      remembered = ParseRegionKey(m_regionList->currentData().toString());
    m_regionList->clear();
    m_regions.clear();
    QString const key = MakeRegionKey(m_settings.markedStart, m_settings.markedEnd);
    TAudioObject* const source = ActiveMontage() ? static_cast<TAudioObject*>(ActiveMontage())
                                                 : static_cast<TAudioObject*>(ActiveWave());
    int const found =
        source ? FillRegionCombo(m_regionList, source, 0, kAllMarkerTypes, &remembered, &m_regions) : -1;
    // Three choices in turn: the entry with exactly the stored bounds, the one proposed by
    // FillRegionCombo, then the first. If the settings say 100 to 200 and the region now ends at
    // 250, findData gives -1 and the proposal decides; if that is -1 as well, entry 0 is taken.
    int index = m_regionList->findData(key);
    if (index < 0)
      index = found;
    if (index < 0 && m_regionList->count() > 0)
      index = 0;
    m_regionList->setCurrentIndex(index);
    bool const hasEntries = m_regionList->count() > 0;
    if (m_regionAction)
    {
      m_regionAction->setEnabled(hasEntries);
      m_regionAction->setVisible(true);
    }
    m_regionList->setEnabled(hasEntries);
    m_regionList->setVisible(true);
    // Added after hasEntries was taken, so the placeholder does not count as a region and the list
    // stays disabled.
    if (!hasEntries)
      m_regionList->addItem(Tr("No Region"));
    else if (m_regionList->currentIndex() < 0)
      m_regionList->setCurrentIndex(0);
  }
  // Takes the chosen entry's bounds into the settings, which the blocked signals did not do.
  // RefreshTick comes through here every second while a region range is set, so this path has to
  // stay cheap.
  RegionChanged();
}

void TRenderUiHelper::RegionChanged()
{
  // The start lies after the end, which marks an empty range; it is what the settings get when
  // there is no region to choose.
  TFrameRange bounds{1, 0};
  if (m_regionList && RegionListEnabled())
    bounds = ParseRegionKey(m_regionList->currentData().toString());
  m_settings.markedStart = bounds.first;
  m_settings.markedEnd = bounds.last;
  _UpdateOptionsMenu();
}

void TRenderUiHelper::UpdateResultChoice()
{
  if (m_inPlace)
  {
    m_inPlace->setWhatsThis(
        Tr("The audio content is going to be updated. The actual file is not modified until "
           "you save it later."));
    m_inPlace->setText(Tr("In Place"));
    m_inPlace->setEnabled(true);
  }
  // For montages the In Place choice is never shown.
  bool const wave = ActiveWave() != nullptr;
  if (m_inPlaceAction)
  {
    m_inPlaceAction->setText(Tr("In Place"));
    m_inPlaceAction->setVisible(wave);
  }
  else if (m_inPlace)
    m_inPlace->setVisible(wave);
  if (m_unnamed)
    m_unnamed->setEnabled(true);
  // In Place wins if both flags are set. The matching button can be null when the host did not
  // provide it, hence the test that follows.
  QRadioButton* const on =
      m_settings.inPlace ? m_inPlace.data() : (m_settings.namedFile ? m_named.data() : m_unnamed.data());
  if (on && !on->isChecked())
  {
    // Showing the settings must not write them back through the toggles.
    QSignalBlocker const blocker(on);
    on->setChecked(true);
  }
}

// The backstage page greys a panel out so that its layout stays put, while elsewhere the panel
// disappears. With enableInPage false the panel is shown or hidden in both places.
void TRenderUiHelper::ShowPanel(QWidget* panel, bool show, bool enableInPage)
{
  if (!panel)
    return;
  if (m_inBackstage && enableInPage)
    panel->setEnabled(show);
  else
    panel->setVisible(show);
}

void TRenderUiHelper::UpdateOutputPanels()
{
  ShowPanel(m_optionsPanel, true, false);
  if (m_settings.IsNamedFile())
  {
    // The fields are brought up to date when the panel comes into use. Without a named file they
    // are left as they are, since the user cannot reach them.
    ShowPanel(m_outputPanel, true, true);
    UpdateAutoTitle();
    UpdateDefaultFolder();
    UpdateFormatBox();
  }
  else
    ShowPanel(m_outputPanel, false, true);
}

// ---- the options list ----

void TRenderUiHelper::AddBypassOptions(TMenu& list, TBuiltList* built)
{
  TMenu* const menu = &list;
  TRenderSettings& s = m_settings;
  // Ties an entry to a flag inside m_settings. For an embedded list the pair is also recorded, so
  // that RecheckBuiltList can later set the tick from the flag without a rebuild.
  auto checkable = [menu, built](QString const& text, bool* field)
  {
    QAction* const action = menu->AddAndConnectCheckableAction(text, field);
    if (built)
      built->entries.emplace_back(action, field);
    return action;
  };
  QAction* const bypass = checkable(Tr("Bypass Master Section"), &s.bypassMasterSection);
  bypass->setWhatsThis(Tr("This bypasses the whole Master Section's processing"));
  QAction* const exclude =
      checkable(Tr("Exclude Master Section Bypassed Plug-ins"), &s.excludeBypassedPlugins);
  exclude->setWhatsThis(
      Tr("The plug-ins that are bypassed during playback are not processed during rendering."
         "\n\n$INFO$ This applies to the bypass states that are made in $APP_NAME$, not the "
         "bypass states controlled by the plug-ins themselves."));
  // This option has no effect once the whole section is bypassed, so it is enabled only without
  // the bypass. The same rule is applied when the user toggles the bypass, and again when an
  // existing list is refreshed.
  exclude->setEnabled(!s.bypassMasterSection);
  if (built)
    built->exclude = exclude;
  // A rebuild clears the menu, which can delete the entry while a function still refers to it; the
  // QPointer then reads as null.
  QPointer<QAction> const excludeRef(exclude);
  connect(bypass, &QAction::toggled, exclude,
          [excludeRef](bool on)
          {
            if (excludeRef)
              excludeRef->setEnabled(!on);
          });
  // SetOptionsMenu runs check functions for the drop-down only. For the embedded list
  // RecheckBuiltList applies this rule.
  if (!m_menuEmbedded)
    menu->AddCheckFunctions(
        [this, excludeRef]
        {
          if (excludeRef)
            excludeRef->setEnabled(!m_settings.bypassMasterSection);
        });
}

// Rebuilds the option entries for the active document and the current settings. The drop-down is
// rebuilt on every call; an embedded list is first tried with RecheckBuiltList and rebuilt only if
// the set of entries has changed.
void TRenderUiHelper::_UpdateOptionsMenu()
{
  TMenu* menu = m_optionsMenu;
  if (!menu)
    return;
  if (m_menuHold > 0)
  {
    m_menuPending = true;
    return;
  }
  m_menuPending = false;
  TRenderSettings& s = m_settings;
  bool const montage = ActiveMontage() != nullptr;
  bool const wave = ActiveWave() != nullptr;
  // Exclusion regions are offered for audio files only, and not when a single region is rendered.
  bool const skipExclusions = wave && (s.rangeKind == TRenderSettings::ERangeSelection ||
                                       s.rangeKind == TRenderSettings::ERangeWhole);
  bool const cdTrack = s.rangeKind == TRenderSettings::ERangeMarked && CurrentRegionType() == 2;
  // Which entries the list holds, and how the boundary fades are named.
  int const shape = int(montage) | int(wave) << 1 | int(s.inPlace) << 2 | int(skipExclusions) << 3 |
                    int(s.namedFile) << 4 | int(cdTrack) << 5;
  TBuiltList* built = nullptr;
  if (m_menuEmbedded)
  {
    // Without a separate montage list, both kinds share the first menu and the first m_built slot;
    // the document bits in shape then force a rebuild when the kind changes.
    bool const second = montage && m_montageMenu;
    if (m_montageMenu)
    {
      // The kind's own list shows, the other one hides.
      TMenu* const other = second ? m_optionsMenu.data() : m_montageMenu.data();
      if (second)
        menu = m_montageMenu;
      if (!other->isHidden())
        other->hide();
      if (menu->isHidden())
        menu->show();
    }
    built = &m_built[second ? 1 : 0];
    // The usual way out when the timer calls. It keeps the visible list from being torn down every
    // second.
    if (RecheckBuiltList(*menu, *built, shape))
      return;
  }
  // A shown menu measures itself again for every entry added: the page's list is hidden while it
  // is rebuilt.
  bool const rebuildHidden = m_menuEmbedded && menu->isVisible() && !menu->hasFocus();
  // A list that has the keyboard focus is not hidden, because hiding it would move the focus to
  // another widget; it is rebuilt in place.
  if (rebuildHidden)
    menu->hide();
  menu->clear();
  // AddBypassOptions adds its check function on every rebuild of the drop-down, so the old ones
  // must go or they would pile up.
  menu->ClearCheckFunctions();
  if (built)
  {
    // Shape is a sum of bits. An audio file rendered whole to a named file gives 2 + 8 + 16 = 26.
    // Choosing an ordinary region drops the 8 and gives 18, and a CD track region adds 32 for 50,
    // so each of these steps rebuilds the list. A new condition for an entry needs its own bit, or
    // an outdated list would be kept.
    built->shape = shape;
    built->entries.clear();
  }
  auto checkable = [menu, built](QString const& text, bool* field)
  {
    QAction* const action = menu->AddAndConnectCheckableAction(text, field);
    if (built)
      built->entries.emplace_back(action, field);
    return action;
  };

  AddBypassOptions(*menu, built);

  auto add = [&checkable](QString const& text, bool* field, QString const& whatsThis)
  {
    QAction* const action = checkable(text, field);
    action->setWhatsThis(whatsThis);
    return action;
  };
  if (!montage)
    add(s.inPlace ? Tr("Crossfade at Boundaries") : Tr("Fade In/Out at Boundaries"), &s.boundaryFades,
        Tr("If this is activated, a fade is performed at the audio range bounds when a new file is created. "
           "The "
           "crossfade time and shape are set in the \"Audio file editing preferences\" dialog. If the fade "
           "time is "
           "longer than half the length of the processed file, it is not performed."));
  add(Tr("No Reverb Tail"), &s.noTail,
      Tr("If this is activated, the audio tail produced by effects such as reverbs is not included in the "
         "rendered "
         "file.\n\n$INFO$ Some plug-ins are not able to provide a tail duration to $APP_NAME$. In that case, "
         "this "
         "option has no effect. For such plug-ins, you could add the <b>Silence</b> plug-in to add extra "
         "samples "
         "at the end of the file. An audio tail will appear in this space."));
  // In Place makes no new file that markers could be copied to.
  if (!s.inPlace)
  {
    QAction* const copy = add(Tr("Copy Markers"), &s.copyMarkers,
                              Tr("If this is activated, markers included in the range to process are copied "
                                 "to the rendered file."));
    // Connected to triggered, which comes from a user action. The setChecked calls in
    // RecheckBuiltList emit toggled but not triggered, so a refresh does not apply the rule.
    connect(copy, &QAction::triggered, this, &TRenderUiHelper::ApplyCopyMarkersRule);
  }
  if (skipExclusions)
    add(Tr("Skip Exclusion Regions"), &s.skipExclusions,
        Tr("If this is activated, audio ranges marked as <b>excluded</b> will be ignored (skipped)."));
  if (montage)
    menu->AddSection(Tr("Artifacts"));
  else
    menu->AddSeparator();
  if (s.namedFile)
  {
    QAction* const open =
        add(Tr("Open Resulting Audio File"), &s.openResult,
            Tr("If this option is activated, each rendered file is opened in a new window."));
    connect(open, &QAction::triggered, this, &TRenderUiHelper::ApplyOpenResultRule);
  }
  add(Tr("Bypass Master Section on Resulting Audio File"), &s.bypassMasterSectionOnResult,
      Tr("If this is activated, playback of the resulting Audio File will bypass the entire Master Section "
         "after "
         "rendering.\nThis setting can be toggled by clicking on the button at the bottom right of the Audio "
         "File "
         "window."));
  if (s.namedFile)
  {
    menu->AddSeparator();
    add(Tr("Upload to SoundCloud"), &s.upload,
        Tr("If this is activated, the resulting audio file is uploaded to SoundCloud."));
  }
  if (cdTrack)
  {
    menu->AddSection(Tr("Rendered CD Track"));
    add(Tr("Include Pause before Track"), &s.pauseBeforeTrack,
        Tr("The pause region located before the CD Track, if any, is included."));
    add(Tr("Include Pause after Track"), &s.pauseAfterTrack,
        Tr("The pause region located after the CD Track, if any, is included."));
  }
  if (built)
  {
    // Taken last, and it includes separators and section headings, since RecheckBuiltList compares
    // it with all actions of the menu.
    built->count = menu->actions().size();
  }
  if (rebuildHidden)
    menu->show();
  // The number of entries may have changed, so the layout around the embedded list has to ask for
  // its size again.
  if (m_menuEmbedded)
    menu->updateGeometry();
}

// Returns true if the existing entries still fit and have been brought up to date, false if the
// caller must rebuild. A list that was never built has no exclude entry and gives false.
bool TRenderUiHelper::RecheckBuiltList(TMenu const& menu, TBuiltList const& built, int shape)
{
  if (built.shape != shape || built.count != menu.actions().size() || !built.exclude)
    return false;
  // All entries are checked before any is changed, so a false result leaves the list untouched.
  for (auto const& entry : built.entries)
    if (!entry.first)
      return false;
  // The flags may have been replaced as a whole by ConfigureForDocument, which does not go through
  // the entries.
  for (auto const& entry : built.entries)
    entry.first->setChecked(*entry.second);
  built.exclude->setEnabled(!m_settings.bypassMasterSection);
  return true;
}

void TRenderUiHelper::ApplyOpenResultRule(bool on)
{
  // Turning the option on clears reopenCueSheet, and turning it off clears openInNewFileGroup, as
  // neither goes with the new state.
  if (on)
    m_settings.reopenCueSheet = false;
  else
    m_settings.openInNewFileGroup = false;
  // The triggered entry is still being delivered: the list is rebuilt after it.
  if (m_menuEmbedded)
    CallSlotAsync(this, "_UpdateOptionsMenu", 0);
}

void TRenderUiHelper::ApplyCopyMarkersRule(bool on)
{
  // The CD layout is given up only when markers are no longer copied and the whole document is
  // rendered; in the other cases it stays as it is.
  if (on || m_settings.rangeKind != TRenderSettings::ERangeWhole)
    return;
  m_settings.cdLayout = false;
  if (m_menuEmbedded)
    CallSlotAsync(this, "_UpdateOptionsMenu", 0);
}

// ---- storing, checking and starting ----

void TRenderUiHelper::StoreSettings()
{
  // A title shown by automatic naming is not in m_settings, because ShowTitle keeps it out.
  // Reading the field here is how such a name gets into the settings.
  if (m_settings.IsNamedFile() && m_title && m_folder)
  {
    m_settings.fileTitle = m_title->text();
    m_settings.folder = TFileName(m_folder->text());
  }
  // Written under the kind that was loaded, not that of the active document, so one kind's values
  // cannot land in the other's record.
  GetRenderSettings(m_loadedKind) = m_settings;
}

// Returns false when the user cancels or a message about invalid input was shown. For a named file
// it also tidies the title and folder in m_settings, so it has to run before the settings are
// handed to a render.
bool TRenderUiHelper::CheckBeforeRender()
{
  // The question concerns the Master Section, so it is not asked when the render bypasses it.
  if (!m_settings.bypassMasterSection && ConfirmAutoModeNoiseReduction() == 1)
    return false;
  // Without a named file the title and folder are not used, so they need no check.
  if (!m_settings.namedFile)
    return true;
  m_settings.fileTitle = m_settings.fileTitle.trimmed();
  m_settings.folder = TFileName(TrimSpaces(m_settings.folder.qString()));
  if (!m_settings.folder.HasGoodFormat(true))
  {
    ExclamMessage(Tr("The output folder is not valid.\nPlease select a valid folder."));
    return false;
  }
  if (NamesOneFile(m_settings.rangeKind) && !TFileName::HasGoodElementFormat(TFileName(m_settings.fileTitle)))
  {
    ExclamMessage(Tr("The output file name is not valid."));
    return false;
  }
  // Shows the trimmed title, so that the field matches the name used for the file.
  if (m_title && m_title->isVisible() && m_title->isEnabled())
    ShowTitle(m_settings.fileTitle);
  if (m_folder)
  {
    TFile::EnsurePath(m_settings.folder, ENoException);
    m_folder->SetFolder(m_settings.folder.qString());
  }
  return true;
}

bool TRenderUiHelper::LaunchRendering()
{
  // Comes first because the checks work on m_settings, which here receives what the fields show.
  // The values therefore stay stored even if a check or a confirmation stops the render.
  StoreSettings();
  if (!CheckBeforeRender())
    return false;
  m_settings.UpdateResultPlacement();
  if (TWave* const wave = ActiveWave())
  {
    if (!ConfirmRenderAgain(*wave))
      return false;
    TRenderCallContext context;
    context.interaction = TRenderCallContext::EInteractive;
    // RenderAudioFile reports success as 0, while this method returns true for it.
    return RenderAudioFile(context, *wave, m_settings) == 0;
  }
  if (TMontage* const montage = ActiveMontage())
  {
    if (!ConfirmRenderAgain(*montage))
      return false;
    // In Place is no montage result (the CD writer is a command of its own): the montage renders.
    m_settings.inPlace = false;
    StoreSettings();
    TRenderCallContext context;
    context.interaction = TRenderCallContext::EInteractive;
    return RenderMontage(context, 1, MainWindow(), *montage, m_settings, &g_defaultRenderTaskInfo, nullptr,
                         true, 2, true, true, 0, true);
  }
  // With no audio file or montage active nothing is rendered, though the settings were stored
  // above.
  return false;
}

// ---- refresh ----

void TRenderUiHelper::_SetupTimer()
{
  // Created on first use, as both the deferred call from SetStartWidget and each Show event come
  // here.
  if (!m_timer)
  {
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TRenderUiHelper::RefreshTick);
  }
  if (m_start && m_start->isVisible())
    m_timer->start();
}

bool TRenderUiHelper::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_start)
  {
    if (event->type() == QEvent::Show)
    {
      // Makes sure m_timer exists before it is started on the next line. The tick is then run at
      // once, so that the controls do not show an old state for the first second.
      _SetupTimer();
      m_timer->start();
      RefreshTick();
    }
    else if (event->type() == QEvent::Hide && m_timer)
      m_timer->stop();
  }
  // The event is only observed; the base class's result lets the widget handle it as usual.
  return QObject::eventFilter(watched, event);
}

void TRenderUiHelper::RefreshTick()
{
  // Refreshing could change the lists or the title under an open menu or drop-down, so the tick is
  // skipped and the next one catches up.
  if (QApplication::activePopupWidget())
    return;
  // The regions may have changed meanwhile; an open drop-down is left alone.
  if (m_settings.rangeKind == TRenderSettings::ERangeMarked && m_regionList &&
      !m_regionList->view()->isVisible())
    UpdateRegionList();
  // Follows changes such as a renamed document or region. A name the user chose is kept, because
  // UpdateAutoTitle tests m_nameChosen.
  if (RenderSettingsFlags().autoTitle && m_outputPanel && m_outputPanel->isEnabled())
    UpdateAutoTitle();
}

// ---- naming ----

void TRenderUiHelper::SetFileTitleControl(TFileTitleControl* control, QWidget* other)
{
  m_title = control;
  if (!control)
    return;
  m_notice = new QLineEdit(control->parentWidget() ? control->parentWidget() : control);
  m_notice->setEnabled(false);
  m_notice->hide();
  ConnectField(control, false);
  if (other)
    other->hide();
  auto edited = [this](QString const& text)
  {
    // Above zero while ShowTitle sets the text. Without this test an automatic name would count as
    // chosen by the user and automatic naming would stop after its first result.
    if (m_nameUpdate != 0)
      return;
    m_nameChosen = true;
    m_settings.fileTitle = text;
  };
  connect(control, &TLineEdit::SignalTextEdited, this, edited);
  connect(control, &TLineEdit::SignalTextChanged, this, edited);
}

void TRenderUiHelper::ConnectField(TLineEdit* control, bool folder)
{
  control->SetReturnKeySignal(true);
  // The keypad's Enter starts only from the page; the ribbon's field keeps it to itself.
  control->SetEnterKeySignal(true);
  connect(control, &TLineEdit::SignalReturnKey, this, &TRenderUiHelper::LaunchRendering);
  if (m_inBackstage)
    connect(control, &TLineEdit::SignalEnterKey, this, &TRenderUiHelper::LaunchRendering);
  // The field's own hint menu, owned by the field; it asks the field's listeners before it opens.
  new THintMenu(control, control);
  // The handler fills the context and target through pointers that the sender reads once the
  // signal returns. A queued connection would run too late for that, hence the direct one.
  connect(
      control, &TLineEdit::SignalWantHintMenu, this,
      [this, folder](TLineEdit*, THintMenu* menu, ShAbstractContextData* context, QObject** target)
      { PrepareHints(menu, context, folder, target); },
      Qt::DirectConnection);
  control->setProperty("HintButton", true);
}

void TRenderUiHelper::SetFolderControl(TFolderNameControl* control)
{
  m_folder = control;
  if (!control)
    return;
  ConnectField(control, true);
  // No guard as for the title is needed: this class puts only m_settings.folder into the control,
  // so a change it causes itself brings back the folder already held.
  connect(control, &TLineEdit::SignalTextEdited, this,
          [this](QString const& text) { m_settings.folder = TFileName(text); });
  connect(control, &TLineEdit::SignalTextChanged, this,
          [this](QString const& text) { m_settings.folder = TFileName(text); });
}

void TRenderUiHelper::ShowTitle(QString const& title)
{
  if (!m_title)
    return;
  ++m_nameUpdate;
  m_title->setText(title);
  --m_nameUpdate;
}

// For names the user asked for. Setting m_nameChosen keeps the timer from replacing the name until
// the document changes or a region range is selected.
void TRenderUiHelper::SetChosenTitle(QString const& title)
{
  m_settings.fileTitle = title;
  m_nameChosen = true;
  ShowTitle(title);
}

void TRenderUiHelper::UpdateAutoTitle()
{
  if (m_notice)
    m_notice->hide();
  if (!m_title)
    return;
  // A chosen name wins over an automatic one, and with automatic naming off the settings' title is
  // shown as it is, even if empty.
  if (m_nameChosen || !RenderSettingsFlags().autoTitle)
  {
    ShowTitle(m_settings.fileTitle);
    return;
  }
  if (m_settings.rangeKind == TRenderSettings::ERangeMarked)
  {
    // With no region to name the file after, the title already shown is left in place.
    if (!RegionListEnabled())
      return;
    int const index = m_regionList ? m_regionList->currentIndex() : -1;
    // The list's index is used directly on m_regions, so the two must keep the same order;
    // FillRegionCombo fills both in one call.
    if (index >= 0 && index < m_regions.size())
      ShowTitle(m_regions.at(index).name);
    return;
  }
  if (TWave* const wave = ActiveWave())
  {
    // An audio file without a name given by the user yields an empty title instead of its
    // provisional one.
    ShowTitle(wave->HasUserFileName() ? wave->GetTitle() : QString());
    return;
  }
  if (TMontage* const montage = ActiveMontage())
  {
    QString title = montage->GetTitle();
    // A montage not yet named by the user borrows a name: that of its single clip, else that of
    // its first track, else its own title stays. With one clip "Untitled 2" and a first track
    // named "Vocals" the clip's name is discarded and the result is "Vocals". With two clips no
    // clip name is considered.
    if (!montage->HasUserFileName())
    {
      std::vector<TClip*> const clips = montage->GetClips();
      QString clipName = clips.size() == 1 ? clips.front()->GetDisplayName() : QString();
      if (clipName.contains(UntitledWord()))
        clipName.clear();
      QString trackName;
      if (TAudioTrack const* const first = montage->GetTrackCount() > 0 ? montage->GetTrack(0) : nullptr)
        if (!first->m_name.isEmpty() && !montage->HasGeneratedTrackName(first->m_name))
          trackName = first->m_name;
      if (!clipName.isEmpty())
        title = clipName;
      else if (!trackName.isEmpty())
        title = trackName;
    }
    ShowTitle(title);
    return;
  }
  ShowTitle(m_settings.fileTitle);
}

void TRenderUiHelper::UpdateDefaultFolder()
{
  // A folder already set is kept when the document changes; a default is looked for only when
  // there is none.
  if (m_settings.folder.IsEmpty())
  {
    TAudioObject* const active = GetActiveAudioObject();
    TFileName const folder = active ? active->GetFileName(0).GetPath() : TFileName();
    // The document's folder must exist at this moment. An empty path or a folder that has gone
    // falls through to a temporary one.
    if (!folder.IsEmpty() && TFile::Exist(folder, TFile::ETypeFolder))
      m_settings.folder = folder;
    else
      m_settings.folder = GetTempPathNot(nullptr, false);
  }
  if (m_folder)
    m_folder->SetFolder(m_settings.folder.qString());
}

void TRenderUiHelper::_AutoTitle(bool)
{
  // The argument is not used: the shared flag itself is flipped. Switching it on also puts in the
  // source name at once, and that counts as a chosen name.
  bool& autoTitle = RenderSettingsFlags().autoTitle;
  autoTitle = !autoTitle;
  if (autoTitle)
    _NameAsSource();
}

void TRenderUiHelper::_NameAsSource()
{
  TAppMainWindow* const window = TAppMainWindow::GetAppMainWindow();
  // The main window's active document is asked first and need not be the active audio object,
  // which serves only when there is no main window.
  TDocument* const doc = window ? window->ActiveDoc() : GetActiveAudioObject();
  if (doc)
    SetChosenTitle(doc->GetTitle());
}

void TRenderUiHelper::_NameAsRegion()
{
  // The end lies before the start, so that no region is matched and NameFromRegion offers its list
  // when no marked region is being rendered.
  TFrameRange bounds{0, -1};
  if (m_settings.rangeKind == TRenderSettings::ERangeMarked && m_regionList)
    bounds = ParseRegionKey(m_regionList->currentData().toString());
  if (TAudioObject* const active = GetActiveAudioObject())
    if (TMarkerSequence const* const markers = active->GetMarkers())
      NameFromRegion(*markers, bounds);
}

// Takes the name of the region with exactly these bounds. If there is none, or it has no name, the
// user picks from all named regions. False means that there was nothing to pick or the user
// cancelled, and the title is unchanged.
bool TRenderUiHelper::NameFromRegion(TMarkerSequence const& markers, TFrameRange bounds)
{
  QVector<TMarkerRegion> const regions = markers.GetRegions(kAllMarkerTypes, -1);
  QString name;
  for (TMarkerRegion const& region : regions)
    if (region.start == bounds.first && region.end == bounds.last)
    {
      name = region.name;
      break;
    }
  if (name.isEmpty())
  {
    QStringList names;
    for (TMarkerRegion const& region : regions)
      if (!region.name.isEmpty())
        names << region.name;
    if (names.isEmpty())
      return false;
    // The result is an index into names, not into regions, because unnamed regions were left out.
    int const picked = PickupList(MainWindow(), Tr("Region names"), names, 0);
    if (picked < 0)
      return false;
    name = names.at(picked);
  }
  SetChosenTitle(name);
  return true;
}

void TRenderUiHelper::_NameAsClipName()
{
  TMontage* const montage = ActiveMontage();
  if (!montage)
    return;
  std::vector<TClip*> selected;
  montage->GetSelectedClips(selected, 0);
  QString name;
  if (selected.size() >= 2)
  {
    QStringList names;
    for (TClip const* clip : selected)
      names << clip->GetDisplayName();
    int const picked = PickupList(MainWindow(), Tr("Selected clips"), names, 0);
    if (picked < 0)
      return;
    name = names.at(picked);
  }
  else
  {
    // One selected clip is used directly; with none selected the focused clip serves, and without
    // that nothing changes.
    TClip const* const clip = selected.size() == 1 ? selected.front() : montage->GetFocusedClip(false);
    if (!clip)
      return;
    name = clip->GetDisplayName();
  }
  SetChosenTitle(name);
  // Runs after SetChosenTitle, since StoreSettings reads the title back from the field for a named
  // file.
  StoreSettings();
}

QList<THintSubMenu> TRenderUiHelper::GetNameHintSubMenus() const
{
  THintSubMenu sub;
  sub.actionKind = THintSubMenu::EActionRunSlot;
  sub.title = Tr("Naming");
  // Entries are the names of this class's slots, so renaming a slot means changing its text here.
  // Entries, labels and hints are matched by position, which is why empty hints are added too.
  sub.entries << (RenderSettingsFlags().autoTitle ? QStringLiteral("_AutoTitle(true)")
                                                  : QStringLiteral("_AutoTitle(false)"))
              << QStringLiteral("_NameAsSource") << QStringLiteral("_NameAsRegion");
  sub.labels << Tr("Auto Naming") << Tr("Set Source Name") << Tr("Set Region Name");
  sub.hints << Tr("If this option is activated, the file name is set according to the audio range.")
            << QString() << QString();
  if (ActiveMontage())
  {
    sub.entries << QStringLiteral("_NameAsClipName");
    sub.labels << Tr("Set Name of Selected Clip");
    sub.hints << QString();
  }
  return {sub};
}

QList<THintSubMenu> TRenderUiHelper::GetFolderHintSubMenus(QStringList const& tempFolders) const
{
  TAudioObject* const active = GetActiveAudioObject();
  // Without an active document the whole folder menu is left out, the temporary folders included.
  if (!active)
    return {};
  THintSubMenu sub;
  sub.actionKind = THintSubMenu::EActionInsertText;
  sub.title = Tr("Folders");
  sub.entries << active->GetFileName(0).GetPath().qString();
  sub.labels << Tr("Set source folder");
  TFileName previous;
  for (int i = 0; i < tempFolders.size(); ++i)
  {
    TFileName folder(tempFolders.at(i));
    folder.ImposePathSeparator(4);
    // Compares with the folder last added, so equal neighbours appear once. The labels keep the
    // position in the full list: for A, A, B the entries are A as #1 and B as #3.
    if (folder.Compare(previous, 0) == 0)
      continue;
    previous = folder;
    sub.entries << folder.qString();
    sub.labels << (tempFolders.size() == 1 ? Tr("Set temporary folder")
                                           : Tr("Set temporary folder #%1").arg(i + 1));
  }
  return {sub};
}

void TRenderUiHelper::PrepareHints(THintMenu* menu, ShAbstractContextData* context, bool folder,
                                   QObject** target)
{
  if (context)
  {
    // A fresh set of the active document's variables, refreshed as the menu opens.
    *context = std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), GetActiveAudioObject(),
                                                        nullptr, TFileName::null);
    RefreshHintMenuContext(nullptr, menu, 0x35, context);
    QList<THintSubMenu> const subs =
        folder ? GetFolderHintSubMenus(TempFolderTexts()) : GetNameHintSubMenus();
    // Prepending from last to first keeps the order: for a and b, b goes in first and a before it,
    // both ahead of the menu's own entries.
    for (int i = subs.size() - 1; i >= 0; --i)
      menu->GetSubMenus().prepend(subs.at(i));
  }
  // The object on which the slots named in the "Naming" entries are run.
  if (target)
    *target = this;
}

// ---- confirmations ----

bool ConfirmRenderAgain(TDocument const& document)
{
  // With no render queued for this document there is nothing to confirm, so the user is not asked.
  if (!ExistAudioQueuerControllerFor(document.GetId()))
    return true;
  return ContinueCancel(
      Tr("The current file is being rendered.\nConfirm that you want to start a new rendering."),
      TMessageOption(QStringLiteral("RenderAgain")), 0, nullptr);
}

int ConfirmAutoModeNoiseReduction()
{
  // Returns 0 to go on and 1 to stop, so the result must not be read as a yes. Without a Master
  // Section, or without noise reduction in automatic mode, no question is asked.
  if (!g_masterSection || !g_masterSection->HasNoiseReductionInAutoMode())
    return 0;
  QString const text =
      Tr("The de-buzzing plug-in of the Master Section is in its automatic mode. Because of its "
         "adaptation time, the start of the file may not be processed optimally.\nIt is "
         "recommended to switch the plug-in to its Freeze mode.\n\nDo you want to continue "
         "anyway?");
  return OkCancel(text, 0, QString(), nullptr) ? 0 : 1;
}

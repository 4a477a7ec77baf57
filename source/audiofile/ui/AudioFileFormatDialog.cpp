/*
 * Couples a set of combo boxes to a working copy of an output format, m_config. RefreshFromConfig
 * carries the copy into the boxes and SaveData carries the boxes back, except for type and format
 * kind, which their own slots store. A change of type, format or channels saves first, then has
 * FillFormatChoices compute new lists and rebuilds the boxes that depend on them. m_encoding and
 * m_metaData are preset views of two blocks inside the copy, so an edit or a loaded preset must be
 * written to both. done() hands the copy to the caller, and EditAudioFileFormat judges whether
 * anything changed.
 */
#include "source/audiofile/ui/AudioFileFormatDialog.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/CarriedTags.h"
#include "source/audiofile/FioPlugins.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMenu>

namespace
{
// Values of the type box that are no codec module's.
constexpr int kRawLittleEndian = 1;
constexpr int kRawBigEndian = 2;
// A value of the format box rather than the type box: the kind that a Wave type starts with.
constexpr int kPcm = 3;
// The framework's numbers: centred on the screen of the mouse pointer, and the caption gradients.
constexpr int kOpenOnMouseScreen = 3;
constexpr int kEncodingCaptionColor = 7;
constexpr int kMetaDataCaptionColor = 9;

// Fixes the translation context, so free functions and texts kept in tables are looked up under
// the dialog's name too.
QString DialogTr(char const* text)
{
  return QCoreApplication::translate("TAudioFileFormatDialog", text);
}

// One editor is shared by all dialogs. The static is built on first use, so installing an editor
// does not depend on the initialisation order of other units; until then the function is empty.
TWaveMetaDataEditor& WaveMetaDataEditor()
{
  static TWaveMetaDataEditor editor;
  return editor;
}

// The callers pass 0, the entry that stands for following the source, to learn whether the list
// offers it at all.
bool ListHas(TFormatChoiceList const& list, int64_t value)
{
  for (TFormatChoice const& choice : list)
    if (choice.id == value)
      return true;
  return false;
}

// Selects the value, else each fallback in turn; the first entry when none is there.
void SelectWithFallbacks(QComboBox* box, std::initializer_list<int> values)
{
  // The order of the values is their priority: the first one the box contains wins.
  for (int const value : values)
    if (ComboBox::SelectFromInt(box, value, BDoBlockSignals))
      return;
  if (box->count() > 0)
  {
    // Without the blocker, choosing the default entry would look like a choice by the user and run
    // the change slots.
    TScopedSignalBlocker const block(box);
    box->setCurrentIndex(0);
  }
}

void ShowLabelled(QWidget* box, QWidget* label, bool visible, bool enabled)
{
  box->setVisible(visible);
  label->setVisible(visible);
  box->setEnabled(enabled);
  label->setEnabled(enabled);
}
} // namespace

// Replaces any editor installed before. An empty function uninstalls it, which EditPresetBlock
// tests for before it calls.
void SetWaveMetaDataEditor(TWaveMetaDataEditor editor)
{
  WaveMetaDataEditor() = std::move(editor);
}

// Edits a copy of the caller's format, or a default one when ref.config is null. m_encoding and
// m_metaData receive the address of m_config, so it has to stay declared before them: it is then
// built first and destroyed last.
TAudioFileFormatDialog::TAudioFileFormatDialog(QWidget* parent, TMultiAudioFileFormatRef& ref,
                                               TSamplePattern const* source, int flags,
                                               std::shared_ptr<TContextualVariableSet> const& context)
    : TDialog(parent, EStandaloneDialog, DialogOrSheetFlags(parent)), m_ref(ref),
      m_config(ref.config ? *ref.config : TAudioFileFormatConfig()), m_multiModel(this, ref.multi),
      m_encoding(&m_config, TPseudoConfig::EEncoderSettings), m_metaData(&m_config, TPseudoConfig::EMetaData),
      m_flags(flags), m_context(context)
{
  // The pattern is copied, so the caller's object need not outlive this constructor. Without a
  // source m_source stays empty and FillFormatChoices gets a null pointer.
  if (source)
    m_source = *source;
  // Creates the widgets; everything below that touches a box depends on it having run.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox, 0);
  m_multiModel.m_multicoreRendering = ref.multi.m_multicoreRendering;
  m_subDialogs->setCurrentWidget(page);
  setWindowTitle(DialogTr("Audio File Format"));
  SetForcedOpenPosition(kOpenOnMouseScreen);
  m_config.AttachEncoderView(&m_encoding);
  m_config.AttachMetaDataView(&m_metaData);
  SetEditedPreset(&m_config);

  m_boldFont = m_fileTypeBox->font();
  m_boldFont.setWeight(75);

  m_presetBox->Init(this, &m_config, true);
  connect(m_presetBox, &TPresetBox::SignalSavedPreset, this, [this] { m_presetSaved = true; });
  connect(m_encodingBox, &TPresetBox::SignalLoadedPreset, this,
          [this]
          {
            // The box has loaded the preset into m_encoding only. The working copy is what the
            // caller finally gets, so the block must be copied across.
            m_config.SetEncoderSettings(m_encoding.GetBlock());
            UpdateTitle();
            // The extensions on offer can depend on the encoder settings, so this has to come
            // after SetEncoderSettings.
            _UpdateFileExtBox();
          });
  connect(m_metaDataBox, &TPresetBox::SignalLoadedPreset, this,
          [this]
          {
            m_config.SetMetaData(m_metaData.GetBlock());
            UpdateTitle();
          });
  m_encodingBox->InitEx(&m_encoding);
  m_metaDataBox->InitEx(&m_metaData);
  m_encodingBox->SetEditCallback([this] { return EditPresetBlock(m_encodingBox); });
  m_metaDataBox->SetEditCallback([this] { return EditPresetBlock(m_metaDataBox); });
  connect(m_encodingBox, &TPresetBox::SignalStartMenuOpportunity, this,
          &TAudioFileFormatDialog::_EncodingMenuHook);
  connect(m_metaDataBox, &TPresetBox::SignalStartMenuOpportunity, this,
          &TAudioFileFormatDialog::_MetaDataMenuHook);

  {
    // Adding the first entry makes it current, which must not be taken for a new type while
    // m_config has not been shown yet.
    TScopedSignalBlocker const block(m_fileTypeBox);
    FillTypeBox();
  }
  if (m_flags & EFormatFixedType)
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_fileTypeBox, m_fileExtBox, m_labelFileExtension, m_audioFormatBox,
                                         m_encodingBox, m_metaDataBox, m_presetBox})
      control->setEnabled(false);
  UpdatePresetTitles(false);
  // The boxes that depend on the type are filled only here, before the dialog is first shown.
  RefreshFromConfig();
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_fileTypeBox, m_fileExtBox, m_audioFormatBox, m_channelModeBox,
                                       m_sampleRateBox, m_bitResolutionBox, m_encodingBox, m_metaDataBox})
    WatchPresetChange(control);
}

// done() detaches the views as well; this covers a dialog destroyed without having been closed
// through it.
TAudioFileFormatDialog::~TAudioFileFormatDialog()
{
  // The working copy dies after the views; it must not reach them from its destructor.
  m_config.AttachEncoderView(nullptr);
  m_config.AttachMetaDataView(nullptr);
}

// Offers the built-in types and each codec module that can write, then sorts them together. The
// flags decide whether matching the source and little endian raw files appear.
void TAudioFileFormatDialog::FillTypeBox()
{
  QList<QPair<QString, int>> items;
  auto audio = [](char const* text) { return QCoreApplication::translate("Audio", text); };
  if (!(m_flags & EFormatNoMatchSource))
    items.append({audio("Match Source File"), EFileTypeMatchSource});
  items.append({audio("Wave (Microsoft)"), EFileTypeWave});
  items.append({audio("AIFF (Apple)"), EFileTypeAiff});
  if (m_flags & EFormatOfferRawLittleEndian)
    items.append({audio("Raw PCM file (little endian)"), kRawLittleEndian});
  items.append({audio("Raw PCM file (big endian)"), kRawBigEndian});
  for (TFioPlugin const* module : GetFioPlugins())
  {
    int const id = module->formatId;
    // Skips modules whose id falls in the built-in range or equals the match entry, since two
    // entries with one id could not be told apart by value. Modules that cannot write are of no
    // use for an output format.
    if ((id >= kRawLittleEndian && id <= EFileTypeAiff) || id == EFileTypeMatchSource ||
        !(module->flags & TFioPluginDescriptor::ECanWrite))
      continue;
    QString text = module->name;
    if (!module->saveSubtitle.isEmpty())
      text += QLatin1Char(' ') + module->saveSubtitle;
    items.append({text, id});
  }
  ComboBox::SortAndSetItemsInt(m_fileTypeBox, items);
  // Looked up by value after the sort, because sorting decides the row.
  int const wave = m_fileTypeBox->findData(EFileTypeWave);
  if (wave >= 0)
    m_fileTypeBox->setItemData(wave, m_boldFont, Qt::FontRole);
}

// Recomputes both descriptors and the four choice lists from what the type and format boxes show
// now, while RefreshFromConfig does so from m_config. No box changes here; the caller rebuilds
// those it needs.
void TAudioFileFormatDialog::FillChoices()
{
  int const type = ComboBox::GetSelectedInt(m_fileTypeBox, kPcm);
  int const kind = ComboBox::GetSelectedInt(m_audioFormatBox, kPcm);
  TAudioFileFormatConfig::FillFormatChoices(
      m_config, type, kind, m_source ? &*m_source : nullptr, TAudioFileFormatConfig::EChoiceAdapt,
      &m_typeDescriptor, &m_kindDescriptor, m_flags, &m_formats, &m_channels, &m_rates, &m_resolutions);
}

// Asks the type box before the working copy, so the box must already show the right type when the
// Update methods run.
bool TAudioFileFormatDialog::IsMatchSource() const
{
  return ComboBox::GetSelectedInt(m_fileTypeBox, m_config.m_fileType) == EFileTypeMatchSource;
}

void TAudioFileFormatDialog::FillBox(QComboBox* box, TFormatChoiceList const& list, int boldValue)
{
  // Filling an empty box makes its first entry current, so the callers select the wanted value
  // afterwards.
  TScopedSignalBlocker const block(box);
  box->clear();
  for (TFormatChoice const& choice : list)
  {
    box->addItem(choice.text, int(choice.id));
    if (choice.id == boldValue)
      box->setItemData(box->count() - 1, m_boldFont, Qt::FontRole);
  }
}

void TAudioFileFormatDialog::RefreshFromConfig()
{
  TScopedUpdate const update(*this);
  TAudioFileFormatConfig::FillFormatChoices(
      m_config, m_config.m_fileType, m_config.m_formatKind, m_source ? &*m_source : nullptr,
      TAudioFileFormatConfig::EChoiceAdapt, &m_typeDescriptor, &m_kindDescriptor, m_flags, &m_formats,
      &m_channels, &m_rates, &m_resolutions);
  // Has to precede the updates below: they call IsMatchSource, which reads this box.
  ComboBox::SelectFromInt(m_fileTypeBox, m_config.m_fileType, BDoBlockSignals);
  UpdateFileExtBox(false);
  UpdateAudioFormatBox();
  UpdateChannelBox();
  UpdateSampleRateBox();
  UpdateEncodingControls();
  UpdateMetaDataBox();
  UpdatePresetTitles(false);
}

void TAudioFileFormatDialog::RefreshFromLoadedConfig()
{
  // Set before the refresh, because RefreshFromConfig ends in UpdatePresetTitles, which would
  // otherwise clear the name of a loaded preset that has no file.
  m_keepLoadedTitle = true;
  RefreshFromConfig();
  UpdatePresetTitles(true);
}

// With recompute the stored extension is first adapted to the type and encoder settings; without
// it the stored one is only looked up in the list.
void TAudioFileFormatDialog::UpdateFileExtBox(bool recompute)
{
  if (recompute)
    m_config.m_extension =
        AdjustAudioFileExtension(m_config.m_extension, m_config.m_fileType,
                                 FindFioPlugin(m_config.m_fileType), m_config.GetEncoderSettings());
  // Returns after the recompute on purpose: m_extension still follows the type when the user may
  // not choose it.
  if (m_flags & EFormatNoExtension)
  {
    m_fileExtBox->setEnabled(false);
    m_labelFileExtension->setEnabled(false);
    return;
  }
  TScopedSignalBlocker const block(m_fileExtBox);
  m_fileExtBox->clear();
  if (m_config.m_fileType != EFileTypeMatchSource)
  {
    QByteArrayList extensions;
    if (m_config.m_fileType == EFileTypeWave)
      extensions << QByteArrayLiteral("wav");
    else
      GetTypeExtensions(m_typeDescriptor.saveExtensions, m_config.m_fileType, extensions,
                        m_config.GetEncoderSettings());
    // Stays 0 when nothing matches, so the first extension is the default. With the list "aif",
    // "aiff" and a stored "AIFF" the comparison ignores case and row 1 is selected.
    int selected = 0;
    for (int i = 0; i < extensions.size(); ++i)
    {
      m_fileExtBox->addItem(QString::fromLatin1(extensions[i]), i);
      if (selected == 0 && extensions[i].compare(m_config.m_extension, Qt::CaseInsensitive) == 0)
        selected = i;
    }
    if (m_fileExtBox->count() > 0)
      m_fileExtBox->setCurrentIndex(selected);
  }
  // A single extension is shown but cannot be changed. For Match Source the box is empty and
  // disabled too.
  bool const choice = m_fileExtBox->count() > 1;
  m_fileExtBox->setEnabled(choice);
  m_labelFileExtension->setEnabled(choice);
}

void TAudioFileFormatDialog::UpdateAudioFormatBox()
{
  bool const matchSource = IsMatchSource();
  FillBox(m_audioFormatBox, matchSource ? TFormatChoiceList() : m_formats,
          m_config.m_fileType == EFileTypeWave ? kPcm : -1);
  if (!matchSource)
    ComboBox::SelectFromInt(m_audioFormatBox, m_config.m_formatKind, BDoBlockSignals);
  // Other types still show their format, but only Wave lets the user pick one here.
  bool const enabled = !matchSource && m_config.m_fileType == EFileTypeWave;
  m_audioFormatBox->setEnabled(enabled);
  m_labelAudioFormat->setEnabled(enabled);
}

void TAudioFileFormatDialog::UpdateChannelBox()
{
  bool const matchSource = IsMatchSource();
  FillBox(m_channelModeBox, matchSource ? TFormatChoiceList() : m_channels, 0);
  if (!matchSource)
  {
    // 0 means follow the source. It is used only if the list offers it and matching is on;
    // otherwise the last explicit mode is tried, then stereo, then the mono mix, then the first
    // entry.
    int const value = ListHas(m_channels, 0) && m_config.m_matchChannels ? 0 : m_config.m_channelMode;
    SelectWithFallbacks(m_channelModeBox, {value, EChannelStereo, EChannelMonoMix});
  }
  m_channelModeBox->setEnabled(!matchSource);
  m_labelChannels->setEnabled(!matchSource);
}

void TAudioFileFormatDialog::UpdateSampleRateBox()
{
  bool const matchSource = IsMatchSource();
  FillBox(m_sampleRateBox, matchSource ? TFormatChoiceList() : m_rates, 0);
  if (!matchSource)
  {
    // As for the channels, but a stored rate missing from the list falls straight to the first
    // entry.
    int const value = ListHas(m_rates, 0) && m_config.m_matchSampleRate ? 0 : m_config.m_sampleRate;
    SelectWithFallbacks(m_sampleRateBox, {value});
  }
  m_sampleRateBox->setEnabled(!matchSource);
  m_labelSampleRate->setEnabled(!matchSource);
}

// Sets up resolution and encoder settings together. A type with a resolution list shows that box,
// a kind with a Settings function shows the encoding box, and either, both or neither may be
// visible.
void TAudioFileFormatDialog::UpdateEncodingControls()
{
  m_encoding.UpdatePresetLocation();
  m_encodingBox->Refresh();
  TScopedSignalBlocker const block(m_bitResolutionBox);
  m_bitResolutionBox->clear();
  bool const hasEncoderDialog = m_kindDescriptor.Settings != nullptr;
  bool const matchSource = IsMatchSource();
  // The box has just been emptied, so for Match Source it appears blank and disabled, and only if
  // there are resolutions at all.
  if (matchSource)
    ShowLabelled(m_bitResolutionBox, m_labelBitResolution, !m_resolutions.isEmpty(), false);
  else if (!m_resolutions.isEmpty())
  {
    FillBox(m_bitResolutionBox, m_resolutions, 0);
    int const value = ListHas(m_resolutions, 0) && m_config.m_matchResolution ? 0 : m_config.m_resolution;
    SelectWithFallbacks(m_bitResolutionBox, {value});
    ShowLabelled(m_bitResolutionBox, m_labelBitResolution, true, true);
  }
  else
    ShowLabelled(m_bitResolutionBox, m_labelBitResolution, false, false);
  ShowLabelled(m_encodingBox, m_labelEncoding, hasEncoderDialog, hasEncoderDialog && !matchSource);
  // Brings the view in line with the working copy. The block now comes from there and not from a
  // preset file, so the link to a file is dropped next.
  m_encoding.SetBlock(m_config.GetEncoderSettings());
  m_encoding.ClearFileNameLink();
}

void TAudioFileFormatDialog::UpdateMetaDataBox()
{
  m_metaData.UpdatePresetLocation();
  m_metaDataBox->Refresh();
  // Meta-data can be edited if the module brings an editor; Wave has one of its own, installed
  // through SetWaveMetaDataEditor.
  bool const enabled =
      !IsMatchSource() && (m_typeDescriptor.EditMetaData != nullptr || m_config.m_fileType == EFileTypeWave);
  m_metaDataBox->setEnabled(enabled);
  m_labelAttributes->setEnabled(enabled);
  m_metaData.SetBlock(m_config.GetMetaData());
  m_metaData.ClearFileNameLink();
}

// Names the three preset boxes after the current state. With refresh the two sub-presets also lose
// their file links. It relies on the enabled state of the encoding box, so it runs after
// UpdateEncodingControls.
void TAudioFileFormatDialog::UpdatePresetTitles(bool refresh)
{
  // A format that came from no preset file is named by its contents, which the controls just changed;
  // a factory preset just loaded keeps its name until the user changes something.
  if (m_config.GetFileName().IsEmpty() && !m_keepLoadedTitle)
    m_config.SetTitle(QString());
  m_presetBox->Refresh();
  UpdateTitle();
  if (!m_encodingBox->isEnabled())
    m_encodingBox->SetTitle(QString());
  else
  {
    if (refresh)
      m_encoding.ClearFileNameLink();
    QString const title = m_encoding.GetTitle(true);
    // An empty title of the box's own would fall back to the preset's: the same text.
    m_encodingBox->SetTitle(title);
  }
  // 1 saves nothing, 2 inherits from the source and 3 uses the block of this format; 0 is treated
  // like 1.
  int const mode = m_config.m_metaDataMode;
  // Inheriting into a type that holds no tags saves nothing, and the box says so.
  if (IsMatchSource() || (mode == 2 && OutputCarriesTags(m_config.m_fileType, m_config.m_formatKind)))
    m_metaDataBox->SetTitle(DialogTr("Inherit from Source File"));
  else if (mode == 0 || mode == 1 || mode == 2)
    m_metaDataBox->SetTitle(DialogTr("Do Not Save Anything"));
  else
  {
    if (refresh)
      m_metaData.ClearFileNameLink();
    m_metaDataBox->SetTitle(m_metaData.GetTitle(true));
  }
}

// The order matters: store the new type, save the other boxes, recompute the lists, then rebuild
// the boxes with the type box already showing the new type.
void TAudioFileFormatDialog::_NewType()
{
  int const type = ComboBox::GetSelectedInt(m_fileTypeBox, m_config.m_fileType);
  if (type == m_config.m_fileType)
    return;
  m_config.m_fileType = ComboBox::GetSelectedInt(m_fileTypeBox, EFileTypeWave);
  if (m_config.m_fileType == EFileTypeWave)
  {
    ComboBox::SelectFromInt(m_audioFormatBox, kPcm, BDoBlockSignals);
    m_config.m_formatKind = kPcm;
  }
  // The boxes still hold the choices made under the old type. Saving them now, before they are
  // refilled, lets a rate such as 48000 stay selected if the new type offers it.
  SaveData();
  // The format box still lists the old type's formats: a Wave type starts as PCM.
  TAudioFileFormatConfig::FillFormatChoices(
      m_config, ComboBox::GetSelectedInt(m_fileTypeBox, kPcm),
      m_config.m_fileType == EFileTypeWave ? kPcm : ComboBox::GetSelectedInt(m_audioFormatBox, kPcm),
      m_source ? &*m_source : nullptr, TAudioFileFormatConfig::EChoiceAdapt, &m_typeDescriptor,
      &m_kindDescriptor, m_flags, &m_formats, &m_channels, &m_rates, &m_resolutions);
  // The extension just saved belongs to the old type, hence the recompute.
  UpdateFileExtBox(true);
  UpdateAudioFormatBox();
  UpdateChannelBox();
  UpdateSampleRateBox();
  UpdateEncodingControls();
  UpdateMetaDataBox();
  UpdatePresetTitles(false);
}

// Other types take the new format without a question, while Wave asks before it accepts anything
// but PCM. The format box itself is not refilled, as its list goes with the type.
void TAudioFileFormatDialog::_NewSubFormat()
{
  int const format = ComboBox::GetSelectedInt(m_audioFormatBox, m_config.m_formatKind);
  if (format == m_config.m_formatKind)
    return;
  int const type = ComboBox::GetSelectedInt(m_fileTypeBox, kPcm);
  if (type != EFileTypeWave)
    m_config.m_formatKind = format;
  else if (format == kPcm)
    m_config.m_formatKind = kPcm;
  else if (!OkCancel(QCoreApplication::translate(
                         "QFile", "The selected file <b>type</b> is \"wav\" and you have selected an audio "
                                  "<b>format</b> that is not the PCM standard. Please confirm."),
                     TMessageOption(QStringLiteral("NotPCM")), 0, this))
  {
    // On Cancel both the box and the working copy go to PCM, so they agree again; signals are
    // blocked to keep this slot from running a second time.
    ComboBox::SelectFromInt(m_audioFormatBox, kPcm, BDoBlockSignals);
    m_config.m_formatKind = kPcm;
  }
  // Saved before FillChoices, which passes m_config on and is followed by the rebuilding of the
  // boxes.
  SaveData();
  FillChoices();
  UpdateChannelBox();
  UpdateSampleRateBox();
  UpdateEncodingControls();
  UpdatePresetTitles(false);
}

void TAudioFileFormatDialog::_NewChannels()
{
  if (ComboBox::GetSelectedInt(m_channelModeBox, 0) == m_config.m_channelMode)
    return;
  SaveData();
  FillChoices();
  UpdateSampleRateBox();
}

// No other box is rebuilt for a new rate; SaveData reads it from the box.
void TAudioFileFormatDialog::_NewSampleRate() {}

void TAudioFileFormatDialog::_UpdateFileExtBox()
{
  UpdateFileExtBox(true);
}

// Changes the mode only. The meta-data block stays in the working copy, so going back to the
// specific mode finds it again. The argument is the checked state that QAction sends and is not
// needed.
void TAudioFileFormatDialog::_DontSaveMetaData(bool)
{
  m_config.m_metaDataMode = 1;
  UpdatePresetTitles(false);
}

void TAudioFileFormatDialog::_MetaDataAsSourceFile(bool)
{
  m_config.m_metaDataMode = 2;
  UpdatePresetTitles(false);
}

void TAudioFileFormatDialog::_SpecificMetaData(bool)
{
  // Already in this mode, so the menu need not be opened again.
  if (m_config.m_metaDataMode == 3)
    return;
  m_config.m_metaDataMode = 3;
  // The menu closes with this choice; it opens again for the presets of the new mode.
  CallSlotAsync(m_metaDataBox, "_ShowPopup", 0);
  UpdatePresetTitles(false);
}

// Runs as the menu is about to open and puts the three modes on top. The presets below them make
// sense only in mode 3, so the remaining menu is allowed only then.
void TAudioFileFormatDialog::_MetaDataMenuHook(QMenu* menu, bool* canShowMoreMenu)
{
  int const mode = m_config.m_metaDataMode;
  if (canShowMoreMenu)
    *canShowMoreMenu = mode == 3;
  TCaptionStyle::Setup(menu, 0, mode == 3 ? DialogTr("Meta-Data Presets") : DialogTr("Meta-Data"),
                       kMetaDataCaptionColor);
  // The menu is the parent, so the group goes away with it.
  auto* const group = new QActionGroup(menu);
  group->setExclusive(true);
  struct TEntry
  {
    char const* text;
    int mode;
    void (TAudioFileFormatDialog::*slot)(bool);
  };
  TEntry const entries[] = {
      {"Do Not Save Anything", 1, &TAudioFileFormatDialog::_DontSaveMetaData},
      {"Inherit from Source File", 2, &TAudioFileFormatDialog::_MetaDataAsSourceFile},
      {"Specific to This Configuration", 3, &TAudioFileFormatDialog::_SpecificMetaData}};
  for (TEntry const& entry : entries)
  {
    QAction* const action = menu->addAction(DialogTr(entry.text));
    action->setCheckable(true);
    // Mode 0 matches no entry, so none is checked, although the box title reads as for mode 1.
    action->setChecked(mode == entry.mode);
    group->addAction(action);
    // triggered comes from a choice by the user and not from setChecked above, so building the
    // menu does not change the mode.
    connect(action, &QAction::triggered, this, entry.slot);
  }
  menu->addSeparator();
}

void TAudioFileFormatDialog::_EncodingMenuHook(QMenu* menu, bool*)
{
  TCaptionStyle::Setup(menu, 0, DialogTr("Encoding Presets"), kEncodingCaptionColor);
}

// Serves both sub-preset boxes. The block is copied into properties, or given to the Wave editor
// as a preset, and the result goes back into the view and the working copy. False means that no
// editor was run.
bool TAudioFileFormatDialog::EditPresetBlock(TPresetBox* box)
{
  auto* const preset = dynamic_cast<TPseudoConfig*>(box ? box->ActivePreset(TFileName()) : nullptr);
  if (!preset)
    return false;
  TFIO_FileProperties properties;
  int const mode = ComboBox::GetSelectedInt(m_channelModeBox, 0);
  // Matching the source gives mode 0 and no definite count, so 2 channels are assumed; the
  // multi-channel mode assumes 6.
  properties.channels = ChannelCountOfChannelMode(mode, mode == EChannelMultiChannel ? 6 : 2, 0);
  // A rate that follows the input is not known yet: the modules' dialogs get the common one.
  properties.sampleRate =
      m_config.m_sampleRate != 0 && !m_config.m_matchSampleRate ? m_config.m_sampleRate : 44100;
  properties.resolution = m_config.m_resolution;
  if (preset->GetBlockKind() == TPseudoConfig::EMetaData)
  {
    // A module's own editor takes precedence; the installed Wave editor is the fallback for the
    // Wave type alone.
    if (m_typeDescriptor.EditMetaData)
    {
      properties.metaData = preset->GetBlock();
      // The editor changes properties.metaData in place, which is why it is read back from there.
      m_typeDescriptor.EditMetaData(quintptr(window()->winId()), &properties, 0, 0, nullptr);
      preset->SetBlock(properties.metaData);
      m_config.SetMetaData(properties.metaData);
      UpdateTitle();
      UpdatePresetTitles(false);
      return true;
    }
    if (m_config.m_fileType != EFileTypeWave)
      return false;
    if (!WaveMetaDataEditor())
    {
      qInfo().noquote() << "The meta-data editor is not available yet.";
      return false;
    }
    // This editor works on the preset itself, so the result is fetched from the preset and not
    // from properties.
    WaveMetaDataEditor()(this, *preset, properties.sampleRate, m_context);
    m_config.SetMetaData(preset->GetBlock());
    UpdateTitle();
    UpdatePresetTitles(false);
    return true;
  }
  if (!m_kindDescriptor.Settings)
    return false;
  properties.encoderSettings = preset->GetBlock();
  m_kindDescriptor.Settings(GetActiveWindowSystemId(), &properties, 0, nullptr);
  preset->SetBlock(properties.encoderSettings);
  m_config.SetEncoderSettings(properties.encoderSettings);
  UpdateTitle();
  // New encoder settings can change which extensions fit, so the list is rebuilt after they are
  // stored.
  UpdateFileExtBox(true);
  UpdatePresetTitles(false);
  return true;
}

// Carries the boxes into the working copy. Type and format kind are left out, as _NewType and
// _NewSubFormat store them.
void TAudioFileFormatDialog::SaveData()
{
  // A save during a refresh is no change by the user, so a loaded preset keeps its name.
  if (!IsUpdating())
    m_keepLoadedTitle = false;
  // The framework's CommitData runs this, then commits: nothing else to commit here.
  m_config.m_extension = ComboBox::GetSelectedAString(m_fileExtBox, 0);
  int const channels = ComboBox::GetSelectedInt(m_channelModeBox, m_config.m_channelMode);
  // The match flag and the explicit mode are stored apart: choosing 0 sets the flag and leaves the
  // last mode in place, where UpdateChannelBox finds it if a later list has no match entry.
  m_config.m_matchChannels = channels == 0;
  if (channels != 0)
    m_config.m_channelMode = channels;
  int const rate = ComboBox::GetSelectedInt(m_sampleRateBox, m_config.m_sampleRate);
  // Choosing 48000 stores that rate and clears the flag; choosing the match entry afterwards sets
  // the flag and m_sampleRate remains 48000.
  m_config.m_matchSampleRate = rate == 0;
  if (rate != 0)
    m_config.m_sampleRate = rate;
  // A hidden box has no say for this type, so the stored resolution is kept. isHidden is true only
  // for a widget hidden itself, whereas isVisible would also be false while the dialog is not on
  // screen.
  if (!m_bitResolutionBox->isHidden())
  {
    int const bits = ComboBox::GetSelectedInt(m_bitResolutionBox, m_config.m_resolution);
    m_config.m_matchResolution = bits == 0;
    if (bits != 0)
      m_config.m_resolution = bits;
  }
}

// Runs for OK and Cancel alike; the caller's format is written for OK only. The base class comes
// last because it ends the dialog.
void TAudioFileFormatDialog::done(int result)
{
  if (m_config.m_fileType != EFileTypeMatchSource)
    RememberFormatBlock(m_config.GetEncoderSettings(), m_config.m_resolution, m_config.m_formatKind, 1);
  ForgetRememberedMetaData();
  m_config.AttachEncoderView(nullptr);
  m_config.AttachMetaDataView(nullptr);
  if (result == QDialog::Accepted)
  {
    SaveData();
    if (m_ref.config)
      *m_ref.config = m_config;
    // Accepting a single format leaves multi-format mode, a change that EditAudioFileFormat
    // reports even if the format stayed the same.
    m_ref.useMulti = false;
  }
  TDialog::done(result);
}

bool EditAudioFileFormat(QWidget* parent, char const* contextName, TMultiAudioFileFormatRef& ref,
                         TSamplePattern const* source, int flags,
                         std::shared_ptr<TContextualVariableSet> const& context, int multiChoice,
                         bool* presetSaved)
{
  if (!ref.config)
    return false;
  // A full copy is needed here: the ref reaches the format through a pointer, so beforeRef below
  // would see the edited one.
  TAudioFileFormatConfig const before(*ref.config);
  // Taken before multiChoice is applied, so useMulti is compared with what the caller passed in.
  TMultiAudioFileFormatRef const beforeRef(ref);
  if (multiChoice == 2)
    ref.useMulti = true;
  else if (multiChoice == 1)
    ref.useMulti = false;
  TAudioFileFormatDialog dialog(parent, ref, source, flags, context);
  bool const accepted = dialog.exec() == QDialog::Accepted;
  if (presetSaved)
    *presetSaved = dialog.GetPresetSaved();
  if (!accepted)
    return false;
  // Only a format that really differs enters the recent list; pressing OK without a change does
  // not reorder it.
  if (ref.config->Compare(before) != 0)
  {
    AddRecentAudioFileFormat(QByteArray(contextName ? contextName : ""), *ref.config);
    return true;
  }
  // The format is unchanged, but the caller must still hear of other changes. If useMulti was true
  // on entry, OK has cleared it and the result is true; otherwise the entries and the multicore
  // setting decide.
  return beforeRef.useMulti || !ref.multi.HasSameEntries(beforeRef.multi) ||
         ref.multi.m_multicoreRendering != beforeRef.multi.m_multicoreRendering;
}

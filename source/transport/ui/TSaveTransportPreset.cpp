/*
 * Builds the preset dialog in code and runs it for saving a transport configuration.
 * PrepareTransportPresetSaveAs loads the configuration into the controls, runs the dialog, checks
 * the resulting path and only then writes the choices back. The radio buttons carry the stored
 * action value as their button id, so the checked id is the value to save. Every way of accepting
 * goes through done, which can refuse and leave the dialog open.
 */
#include "source/transport/ui/TSaveTransportPreset.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TSavePresetBox.h"
#include "source/transport/TransportPlaySettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("TransportPreset", text);
}

// One radio button: its object name, the action value used as its button id, and a text that stays
// untranslated until Tr runs.
struct TRadio
{
  char const* name;
  int value;
  char const* text;
};

// Rows are in display order, which differs from the order of the values. The values are stored in
// the configuration as actionOnSelection, so renumbering them would change what saved presets do.
TRadio const kRadios[] = {
    {"m_startPlayback", 1, QT_TRANSLATE_NOOP("TransportPreset", "Play From Cursor")},
    {"m_startRegion", 4, QT_TRANSLATE_NOOP("TransportPreset", "Play Region")},
    {"m_startFromAnchor", 2, QT_TRANSLATE_NOOP("TransportPreset", "Play From Anchor")},
    {"m_playTillAnchor", 3, QT_TRANSLATE_NOOP("TransportPreset", "Play Until Anchor")},
    {"m_doNothing", 0, QT_TRANSLATE_NOOP("TransportPreset", "Do Nothing")},
};
} // namespace

QString UntitledPresetPlaceholder()
{
  return QCoreApplication::translate("TAbstractPreset", "Untitled");
}

TSaveTransportPreset::TSaveTransportPreset(TTransportConfig* config, QWidget* parent)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_config(config)
{
  setObjectName("TransportPreset");
  resize(511, 519);
  setSizeGripEnabled(true);
  setWindowTitle(Tr("Save Transport Bar Preset"));
  auto* grid = new QGridLayout(this);
  m_presetSaveBox = new TSavePresetBox(this);
  m_presetSaveBox->setObjectName("m_presetSaveBox");
  grid->addWidget(m_presetSaveBox, 0, 0);
  m_shortcut = new QCheckBox(Tr("Create shortcut"), this);
  m_shortcut->setObjectName("m_shortcut");
  m_shortcut->setIcon(LazyFileIcon(QStringLiteral(":/icons/shortcut 16.png")));
  grid->addWidget(m_shortcut, 1, 0);
  grid->addItem(new QSpacerItem(20, 10), 2, 0);
  m_groupOnSelect = new QGroupBox(Tr("When a Preset Is Selected"), this);
  m_groupOnSelect->setObjectName("m_groupOnSelect");
  m_groupOnSelect->setWhatsThis(
      Tr("When a preset is associated to a shortcut, you can start playback as soon as "
         "the preset is loaded."));
  auto* group = new QGridLayout(m_groupOnSelect);
  group->setObjectName("gridLayout");
  m_radios = new QButtonGroup(this);
  int row = 1;
  for (TRadio const& radio : kRadios)
  {
    auto* button = new QRadioButton(Tr(radio.text), m_groupOnSelect);
    button->setObjectName(radio.name);
    m_radios->addButton(button, radio.value);
    group->addWidget(button, row++, 0);
    connect(button, SIGNAL(toggled(bool)), this, SLOT(_PresetEvent()));
  }
  group->addItem(new QSpacerItem(20, 8), row++, 0);
  m_optionRestoreOnStop =
      new QCheckBox(Tr("When Playback Stops, Restore Previous Transport Settings"), m_groupOnSelect);
  m_optionRestoreOnStop->setObjectName("m_optionRestoreOnStop");
  m_optionRestoreOnStop->setIcon(LazyFileIcon(QStringLiteral(":/icons/undo 16.png")));
  m_optionRestoreOnStop->setWhatsThis(Tr(
      "If this option is activated, the settings are restored as they were prior to playback. This is useful "
      "to trigger a special play task, and automatically return to the standard settings after playback."));
  group->addWidget(m_optionRestoreOnStop, row, 0);
  grid->addWidget(m_groupOnSelect, 3, 0);
  grid->addItem(new QSpacerItem(20, 10), 4, 0);
  m_buttonBox = new QDialogButtonBox(
      QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);
  m_buttonBox->setObjectName("m_buttonBox");
  grid->addWidget(m_buttonBox, 5, 0);
  connect(m_buttonBox, &QDialogButtonBox::accepted, this, [this] { done(QDialog::Accepted); });
  connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Comes last because the toggled signal runs _PresetEvent, which needs the restore option to
  // exist already; with action 0 it starts disabled.
  GetRadio(0)->setChecked(true);
}

TSaveTransportPreset::~TSaveTransportPreset() = default;

QRadioButton* TSaveTransportPreset::GetRadio(int value) const
{
  // The result is null for a value without a button.
  return qobject_cast<QRadioButton*>(m_radios->button(value));
}

int TSaveTransportPreset::GetChosenAction() const
{
  // The group reports -1 when no button is checked; that counts as 0, do nothing.
  return std::max(m_radios->checkedId(), 0);
}

void TSaveTransportPreset::SetChosenAction(int value)
{
  if (QRadioButton* radio = GetRadio(value))
    radio->setChecked(true);
  // Called explicitly, since checking a button that is already checked emits no toggled signal,
  // for example 0 right after construction.
  _PresetEvent();
}

void TSaveTransportPreset::_PresetEvent()
{
  bool const plays = GetChosenAction() != 0;
  m_optionRestoreOnStop->setEnabled(plays);
  // Clearing the check as well as disabling it keeps a restore flag from being saved with an
  // action that never starts playback.
  if (!plays)
    m_optionRestoreOnStop->setChecked(false);
}

// Rejecting skips the title check, so Cancel works whatever is typed.
void TSaveTransportPreset::done(int result)
{
  // A title that cannot name a file keeps the dialog open; the check warns.
  if (result == QDialog::Accepted &&
      !CheckWarnValidFileTitle(this, m_presetSaveBox->GetLineEdit()->text(), true))
    return;
  QDialog::done(result);
}

bool PrepareTransportPresetSaveAs(TTransportConfig& config, QWidget* parent, QString const& frameworkData,
                                  QString const& checkAgainst, QString const& proposedTitle,
                                  TSavePresetHelper& helper)
{
  QString title = proposedTitle;
  // The placeholder is compared in its translated form, as the proposed title is expected to carry
  // it; the user then starts with an empty field.
  if (title == UntitledPresetPlaceholder())
    title.clear();
  TSaveTransportPreset dialog(&config, parent);
  TDialog::SetCommonButtonIcons(dialog.GetButtonBox());
  SetLabelsWhatsThis(&dialog, false);
  dialog.SetChosenAction(config.actionOnSelection);
  // Set after SetChosenAction, which would clear the check for action 0. A stored flag combined
  // with action 0 is therefore shown as off.
  dialog.GetRestoreOnStop()->setChecked(config.restoreOnStop && config.actionOnSelection != 0);
  dialog.GetPresetSaveBox()->InitPresetBox(config.GetRootFolder().qString(), helper.fileName, title,
                                           frameworkData, dialog.GetShortcut(), helper.action);
  // Choosing a file name in the box accepts the dialog in the same way as the Save button,
  // including the title check.
  QObject::connect(dialog.GetPresetSaveBox(), &TSavePresetBox::SignalUserHasSelectedFileName, &dialog,
                   [&dialog](QString const&) { dialog.done(QDialog::Accepted); });
  if (dialog.exec() != QDialog::Accepted)
    return false;
  QString const file = dialog.GetPresetSaveBox()->GetResultFileName();
  // Nothing has been written to config or helper up to here, so a refused path or a cancelled
  // dialog leaves both as they were.
  if (!config.CheckValidPresetPath(file, checkAgainst))
    return false;
  helper.fileName = file;
  config.actionOnSelection = dialog.GetChosenAction();
  config.restoreOnStop = dialog.GetRestoreOnStop()->isChecked();
  // A checked box that is disabled does not count as a request for a shortcut.
  helper.shortcut = dialog.GetShortcut()->isChecked() && dialog.GetShortcut()->isEnabled();
  return true;
}

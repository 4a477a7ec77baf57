/*
 * Builds the audio file preferences dialog and applies its edits, either as a modal window or as a
 * page inside another dialog. Style edits go straight into g_waveStyles and are announced at once,
 * while the options on the first page stay in their controls until the dialog is accepted; the
 * interpolated curve option is the exception and also acts at once. A tree item's id names view,
 * channel and element, and the edit slots decode it to find their target. Finish ends both forms:
 * it saves, or puts back the copy of the styles taken at the start or at the last commit point.
 */
#include "source/preferences/ui/TWavePreferencesDialog.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/preferences/TStyleSignals.h"
#include "source/preferences/TWavePref.h"
#include "source/preferences/ui/StyleConditionControls.h"
#include "source/preferences/ui/ThemeSelector.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/waveeditor/WaveformPainter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Kept for the next opening of the dialog in this run.
int s_lastStyleIndex = 0;
// Holds an element id as built in BuildTree, or -1 while no element has been selected yet. Ids
// start at 1, so -1 cannot collide with one.
int s_lastElementId = -1;

// Indexed by element code. Codes start at 1, which is why slot 0 is null and must not be passed to
// Tr. The same codes drive WaveElementColor and the tests in the slots below, so an entry inserted
// in the middle would shift the meaning of those numbers.
char const* const kElementNames[21] = {
    nullptr,
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform Outline"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform Outline (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Top"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Top (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Bottom"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Bottom (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform Main Axis"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform 50% Axis"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Channel separator"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Marker Line"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "End of File Indicator"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Cursor (Edit)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Cursor (Edit, No Focus)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Cursor (Play)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Time Ruler Style"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Time Ruler Font"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Level Ruler Style"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Level Ruler Font"),
};
// The view items in the tree's order.
int const kViewCodes[] = {11, 14, 15, 16, 12, 13, 17, 18, 19, 20};

// Looks the text up in the context that the name table above is marked with. A different context
// string here would leave those names untranslated.
QString Tr(char const* text)
{
  return QCoreApplication::translate("WavePreferencesDialog", text);
}

// Picks the elements whose alpha is edited through the transparency field. For these a colour edit
// leaves the stored alpha alone, and a transparency edit leaves the red, green and blue parts
// alone.
bool KeepsAlpha(int code)
{
  return code == 12 || code == 14 || code == 15;
}

// Called after a change has been written to the global styles or paint options, so a listener that
// reads them finds the new values. Edits are announced before the dialog is accepted, which is why
// Finish has to announce again when it takes them back.
void Announce()
{
  emit StyleSignals().SignalUpdatedWaveStyle(EChangeStyleIndex);
}

// Returns a reference into g_waveStyles, so writing through it changes the live style. The entry
// is not range checked here: the constructor makes the list long enough and StyleIndex never gives
// a negative number. Do not keep the reference across a reload or a resize of the list.
TWaveStyle& ViewStyle(int entry, int view)
{
  TDualWaveStyle& dual = g_waveStyles[size_t(entry)];
  return view == 0 ? dual.main : dual.overview;
}

QCheckBox* Check(QWidget* parent, char const* name, char const* text, char const* whatsThis)
{
  auto* box = new QCheckBox(Tr(text), parent);
  box->setObjectName(QLatin1String(name));
  box->setWhatsThis(Tr(whatsThis));
  return box;
}

// The limits and the default are in milliseconds, whatever format the control shows. The clock
// flag changes just the display format, and without it the control keeps its own.
TTimeEditControl* Time(QWidget* parent, char const* name, double min, double max, double def, bool clock)
{
  auto* entry = new TTimeEditControl(parent);
  entry->setObjectName(QLatin1String(name));
  if (clock)
    entry->setProperty("Format", TTimeEditControl::k_clock_ms);
  entry->setProperty("minMilliseconds", min);
  entry->setProperty("maxMilliseconds", max);
  entry->setProperty("defMilliseconds", def);
  return entry;
}

// The upper limit of 255 fits both uses: a red, green or blue part of an 8-bit colour, and the
// transparency, which is 255 minus the alpha.
TDecimalNumberEditControl* Component(QWidget* parent, char const* name, char const* whatsThis)
{
  auto* entry = new TDecimalNumberEditControl(parent);
  entry->setObjectName(QLatin1String(name));
  entry->setProperty("max", 255);
  entry->setWhatsThis(Tr(whatsThis));
  return entry;
}

QToolButton* Tool(QWidget* parent, char const* name, char const* text, char const* icon)
{
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(Tr(text));
  button->setIcon(LazyFileIcon(QLatin1String(icon)));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

} // namespace

// Maps an element code to the colour field inside the given style, so reading, editing and
// painting the tree swatches share one table. The pointer aims into the caller's style and lives
// no longer than it. A channel other than 1 is taken as channel 0, and an unknown code gives null,
// which callers test for.
QColor* WaveElementColor(TWaveStyle& style, int channel, int code)
{
  TWaveChannelStyle& c = style.m_channels[channel == 1 ? 1 : 0];
  switch (code)
  {
  case 1:
    return &c.m_wave.m_normal;
  case 2:
    return &c.m_wave.m_selected;
  case 3:
    return &c.m_waveOutline.m_normal;
  case 4:
    return &c.m_waveOutline.m_selected;
  case 5:
    return &c.m_backgroundTop.m_normal;
  case 6:
    return &c.m_backgroundTop.m_selected;
  case 7:
    return &c.m_backgroundBottom.m_normal;
  case 8:
    return &c.m_backgroundBottom.m_selected;
  case 9:
    return &c.m_axisColor;
  case 10:
    return &c.m_halfAxisColor;
  // From code 11 on the colours belong to the whole view and the channel is ignored.
  // ApplyToTargets relies on the same border when it takes codes up to 10 as belonging to one
  // channel.
  case 11:
    return &style.m_separatorColor;
  case 12:
    return &style.m_markerLineColor;
  case 13:
    return &style.m_endOfFileColor;
  case 14:
    return &style.m_editCursorColor;
  case 15:
    return &style.m_editCursorNoFocusColor;
  case 16:
    return &style.m_playCursorColor;
  case 17:
    return &style.m_timeRuler.tickColor;
  case 18:
    return &style.m_timeRuler.textColor;
  case 19:
    return &style.m_levelRuler.tickColor;
  case 20:
    return &style.m_levelRuler.textColor;
  default:
    return nullptr;
  }
}

// Creates the widgets and the connections that need no knowledge of the stored settings. Values
// are filled in later by the constructor, so nothing here may depend on them. The widgets are
// owned through their Qt parents.
void Ui::WavePreferencesDialog::setupUi(QDialog* dialog)
{
  dialog->setObjectName(QStringLiteral("WavePreferencesDialog"));
  dialog->setWindowTitle(Tr("Audio Files Preferences"));
  dialog->resize(857, 649);
  dialog->setSizeGripEnabled(true);
  dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
  auto* outer = new QVBoxLayout(dialog);
  m_tabs = new QTabWidget(dialog);
  m_tabs->setObjectName(QStringLiteral("m_tabs"));
  outer->addWidget(m_tabs);

  // Created without a parent. The addTab calls near the end hand both pages to the tab widget,
  // which then owns them.
  m_editPage = new QWidget();
  m_editPage->setObjectName(QStringLiteral("m_editPage"));
  auto* edit = new QGridLayout(m_editPage);
  auto* display = new QGroupBox(Tr("Display"), m_editPage);
  display->setObjectName(QStringLiteral("m_audioWindow"));
  auto* d = new QGridLayout(display);
  m_openOverview =
      Check(display, "m_openOverview", "Show Overview when Opening new Audio Files",
            "If this option is activated and you open an audio file, the overview is also displayed. If "
            "this option is deactivated, only the main view is displayed.");
  auto* secondsLabel = new QLabel(Tr("Number of Seconds to Display on Opening"), display);
  secondsLabel->setObjectName(QStringLiteral("m_labeldisplayXSec"));
  // Accepts 1000 to 300000 ms, that is one second to five minutes, with 5000 ms as the default.
  // The stored setting is in seconds, so the constructor multiplies by 1000 and Finish divides by
  // 1000.
  m_displayXSec = Time(display, "m_displayXSec", 1000, 300000, 5000, true);
  m_displayXSec->SetValueKind(TTimeEditControl::k_audioRange);
  m_displayXSec->setWhatsThis(
      Tr("Set how much time to display when opening an Audio File for the first time. This "
         "duration will be converted to the appropriate zoom factor by $APP_NAME$."));
  secondsLabel->setBuddy(m_displayXSec);
  m_displayWholeWave =
      Check(display, "m_displayWholeWave", "Whole Audio File",
            "On opening a file, if this is activated, the horizontal zoom is set to display the whole "
            "file.");
  m_rangeIndicatorOnWaveform = Check(display, "m_rangeIndicatorOnWaveform",
                                     "Overview: Passive Range Indicator Also Covers the Waveform",
                                     "When this is activated, the range indicator displayed in the time "
                                     "ruler of the overview also covers the "
                                     "waveform area. Unlike the time ruler indicator, however, it is "
                                     "<i>passive</i> and cannot be modified.");
  m_interpolatedWaveZoomedCurve =
      Check(display, "m_interpolatedWaveZoomedCurve", "Analog Waveform Emulation at Sample Level Zooming",
            "If this option is activated and a waveform is zoomed in at the sample level, an analog "
            "emulation of the "
            "waveform is displayed.");
  m_displayFileExtensions =
      Check(display, "m_displayFileExtensions", "Display File Extension on Tabs",
            "If this option is activated, tabs will display file names with their extension, "
            "for example, \"Piano.mp3\" instead of \"Piano\".\n\nThis can be useful because you "
            "can edit files with various formats in the Audio Editor.");
  m_autoZoom =
      Check(display, "m_autoZoom", "Auto-Zoom for Overviews",
            "On opening a file, if this is activated, the overview's zoom is set to display the whole file.");
  d->addWidget(m_openOverview, 0, 0, 1, 3);
  d->addWidget(secondsLabel, 1, 0);
  d->addWidget(m_displayXSec, 1, 1);
  d->addWidget(m_displayWholeWave, 1, 2);
  d->addWidget(m_rangeIndicatorOnWaveform, 2, 0, 1, 3);
  d->addWidget(m_interpolatedWaveZoomedCurve, 3, 0, 1, 3);
  d->addWidget(m_displayFileExtensions, 4, 0, 1, 3);
  d->addWidget(m_autoZoom, 5, 0, 1, 3);
  auto* scrub = new QGroupBox(Tr("Playback Scrubbing"), m_editPage);
  scrub->setObjectName(QStringLiteral("m_2016"));
  auto* s = new QGridLayout(scrub);
  auto* sensitivity = new QLabel(Tr("Sensitivity"), scrub);
  sensitivity->setObjectName(QStringLiteral("m_2017"));
  // Runs from 100 to 1000 ms. Unlike the opening duration, this setting is kept in milliseconds
  // and is loaded and saved without conversion.
  m_playBrowserTime = Time(scrub, "m_playBrowserTime", 100, 1000, 100, false);
  m_playBrowserTime->setWhatsThis(Tr("This sets the micro audio loop duration that is performed when moving "
                                     "the mouse over the time ruler."));
  sensitivity->setBuddy(m_playBrowserTime);
  m_scrubberPlaytool = Check(scrub, "m_scrubberPlaytool", "Restrict to Play Tool",
                             "If this is activated, this function only works if the Play Tool is used.");
  s->addWidget(sensitivity, 0, 0);
  s->addWidget(m_playBrowserTime, 0, 1);
  s->addWidget(m_scrubberPlaytool, 1, 0, 1, 2);
  auto* snap = new QGroupBox(Tr("Snap Selection to Zero-Crossing"), m_editPage);
  snap->setObjectName(QStringLiteral("m_2121"));
  auto* n = new QGridLayout(snap);
  auto* range = new QLabel(Tr("Scan Range"), snap);
  range->setObjectName(QStringLiteral("m_labelscanRange"));
  m_zeroCrossingTime = Time(snap, "m_zeroCrossingTime", 1, 1000, 50, true);
  m_zeroCrossingTime->setWhatsThis(
      Tr("Define here how far $APP_NAME$ can search a zero-crossing point, back and forth."));
  range->setBuddy(m_zeroCrossingTime);
  m_noSnapHyperzoom =
      Check(snap, "m_noSnapHyperzoom", "Do Not Snap at High Zoom Factors",
            "If this is activated, snapping does not occur if the waveform is displayed at a high zoom "
            "factor. Usually in this context, one wants to have full control over the selection "
            "process.");
  n->addWidget(range, 0, 0);
  n->addWidget(m_zeroCrossingTime, 0, 1);
  n->addWidget(m_noSnapHyperzoom, 1, 0, 1, 2);
  m_forceStereoSelection = Check(
      m_editPage, "m_forceStereoSelection", "Select All Channels with the Mouse",
      "If this is activated and you select a time range with the mouse in stereo files, both channels are "
      "selected. Pressing Shift allows you to select individual channels.\n\n$INFO$ You can always use the "
      "Tab "
      "key to toggle the selection between channels.");
  m_processAllNoSel =
      Check(m_editPage, "m_processAllNoSel", "Process Whole File If There Is No Selection",
            "If this is activated and a process is to be applied to an Audio File, the whole file is "
            "processed if there is no audio selection. In the same situation, if the option is "
            "deactivated, a warning is issued.");
  edit->addWidget(display, 0, 0, 1, 2);
  edit->addWidget(scrub, 1, 0);
  edit->addWidget(snap, 1, 1);
  edit->addWidget(m_forceStereoSelection, 2, 0, 1, 2);
  edit->addWidget(m_processAllNoSel, 3, 0, 1, 2);
  edit->setRowStretch(4, 1);

  m_stylePage = new QWidget();
  m_stylePage->setObjectName(QStringLiteral("m_stylePage"));
  auto* style = new QVBoxLayout(m_stylePage);
  auto* top = new QHBoxLayout();
  m_theme = new QComboBox(m_stylePage);
  m_theme->setObjectName(QStringLiteral("m_theme"));
  m_resetTheme = Tool(m_stylePage, "m_resetTheme", "Reset", ":/icons/undo 16.png");
  m_resetTheme->setPopupMode(QToolButton::InstantPopup);
  m_waveStyleComboBox = new QComboBox(m_stylePage);
  m_waveStyleComboBox->setObjectName(QStringLiteral("m_waveStyleComboBox"));
  m_waveStyleComboBox->setWhatsThis(Tr("Select one of the available styles to edit."));
  m_waveStyleComboBox->setMaxVisibleItems(20);
  top->addWidget(m_theme);
  top->addWidget(m_resetTheme);
  top->addWidget(m_waveStyleComboBox, 1);
  style->addLayout(top);
  m_colorControls = new QWidget(m_stylePage);
  m_colorControls->setObjectName(QStringLiteral("m_colorControls"));
  auto* controls = new QGridLayout(m_colorControls);
  controls->setContentsMargins(0, 0, 0, 0);
  m_tree = new QTreeWidget(m_colorControls);
  m_tree->setObjectName(QStringLiteral("m_tree"));
  m_tree->setHeaderLabels({Tr("Parts")});
  m_tree->setWhatsThis(Tr("Select the visual element to edit."));
  // The queued fit shrinks the dialog to its contents: the tree keeps room for its names.
  m_tree->setMinimumWidth(220);
  controls->addWidget(m_tree, 0, 0, 2, 1);
  auto* middle = new QVBoxLayout();
  m_colorTriangle = new QtColorTriangle(m_colorControls);
  m_colorTriangle->setObjectName(QStringLiteral("m_colorTriangle"));
  m_colorTriangle->setMinimumSize(200, 200);
  middle->addWidget(m_colorTriangle);
  auto* rgb = new QGridLayout();
  m_red = Component(m_colorControls, "m_red", "The red component of the RGB color.");
  m_green = Component(m_colorControls, "m_green", "The green component of the RGB color.");
  m_blue = Component(m_colorControls, "m_blue", "The blue component of the RGB color.");
  int column = 0;
  // Each entry takes the next grid column with its label above it. The column is advanced in the
  // second addWidget, after the label has used it, so that the two stay aligned.
  for (auto [text, entry] : {std::pair("Red", m_red), std::pair("Green", m_green), std::pair("Blue", m_blue)})
  {
    auto* label = new QLabel(Tr(text), m_colorControls);
    label->setBuddy(entry);
    rgb->addWidget(label, 0, column);
    rgb->addWidget(entry, 1, column++);
  }
  middle->addLayout(rgb);
  auto* clip = new QGroupBox(m_colorControls);
  clip->setObjectName(QStringLiteral("groupBox_2"));
  clip->setFlat(true);
  auto* c = new QHBoxLayout(clip);
  m_copy = Tool(clip, "m_copy", "Copy Color", ":/icons/copy 16.png");
  m_copy->setWhatsThis(Tr("Copy the current color to the clipboard."));
  m_paste = Tool(clip, "m_paste", "Paste", ":/icons/paste 16.png");
  m_paste->setWhatsThis(Tr("Paste the color from the clipboard."));
  c->addWidget(m_copy);
  c->addWidget(m_paste);
  c->addStretch(1);
  middle->addWidget(clip);
  auto* both = new QGroupBox(m_colorControls);
  both->setObjectName(QStringLiteral("groupBox_3"));
  both->setFlat(true);
  auto* b = new QVBoxLayout(both);
  m_changeBothViews = Check(both, "m_changeBothViews", "Change Both Main View and Overview",
                            "If this is activated, style changes are applied to the main view and overview.");
  // Starts on, so an edit reaches the main view and the overview unless the user turns it off. The
  // channel box below starts off. Neither choice is stored by this dialog.
  m_changeBothViews->setChecked(true);
  m_changeBothChannels = Check(both, "m_changeBothChannels", "Change Both Channels If Applicable",
                               "If this is activated, style changes are applied to both audio channels.");
  b->addWidget(m_changeBothViews);
  b->addWidget(m_changeBothChannels);
  middle->addWidget(both);
  auto* options = new QGroupBox(m_colorControls);
  options->setObjectName(QStringLiteral("groupBox"));
  options->setFlat(true);
  auto* o = new QGridLayout(options);
  m_transparencyLabel = new QLabel(Tr("Transparency"), options);
  m_transparencyLabel->setObjectName(QStringLiteral("m_transparencyLabel"));
  m_transparency =
      Component(options, "m_transparency", "Edit the degree of transparency of the selected element.");
  m_transparencyLabel->setBuddy(m_transparency);
  m_sizeElement = new QComboBox(options);
  m_sizeElement->setObjectName(QStringLiteral("m_sizeElement"));
  m_sizeElement->setWhatsThis(Tr("Edit the size of the selected element."));
  m_dottedLine =
      Check(options, "m_dottedLine", "Dotted Line",
            "If this is activated, the line corresponding to the selected element will be dotted.");
  m_hide = Check(options, "m_hide", "Hide", "If this is activated, the selected element will be hidden.");
  m_transparent = Check(options, "m_transparent", "Transparent",
                        "If this is activated, you can alter the transparency of the selected element.");
  o->addWidget(m_transparencyLabel, 0, 0);
  o->addWidget(m_transparency, 0, 1);
  o->addWidget(m_sizeElement, 1, 0, 1, 2);
  o->addWidget(m_dottedLine, 2, 0, 1, 2);
  o->addWidget(m_hide, 3, 0, 1, 2);
  o->addWidget(m_transparent, 4, 0, 1, 2);
  middle->addWidget(options);
  middle->addStretch(1);
  controls->addLayout(middle, 0, 1, 2, 1);
  m_conditionBox = new QGroupBox(Tr("This Style Is Used If These Conditions Apply"), m_colorControls);
  m_conditionBox->setObjectName(QStringLiteral("m_conditionBox"));
  m_conditionBox->setWhatsThis(
      Tr("If more than one option is activated, all of them must be verified for the style "
         "to be automatically applied."));
  auto* k = new QGridLayout(m_conditionBox);
  m_condFileExt =
      Check(m_conditionBox, "m_condFileExt", "File Extension Is Any Of...",
            "If this is activated, the style will be applied automatically for files having a specified "
            "extension.");
  m_fileExt = new QLineEdit(m_conditionBox);
  m_fileExt->setObjectName(QStringLiteral("m_fileExt"));
  m_fileExt->setWhatsThis(Tr("Separate extensions with a <b>;</b> character."));
  m_condSampleRate =
      Check(m_conditionBox, "m_condSampleRate", "Sample Rate Is in the Range...",
            "If this is activated, the style will be applied automatically for files having a sample "
            "rate within the specified range.");
  m_sampleRateLow = new TFreqEditControl(m_conditionBox);
  m_sampleRateLow->setObjectName(QStringLiteral("m_sampleRateLow"));
  m_sampleRateLow->setWhatsThis(Tr("The lowest sample rate for this style."));
  m_sampleRateHigh = new TFreqEditControl(m_conditionBox);
  m_sampleRateHigh->setObjectName(QStringLiteral("m_sampleRateHigh"));
  m_sampleRateHigh->setWhatsThis(Tr("The highest sample rate for this style."));
  m_condName =
      Check(m_conditionBox, "m_condName", "Name Contains Any of These Keywords...",
            "If this is activated, the style will be applied automatically for files having certain keywords "
            "in their name.");
  m_name = new QLineEdit(m_conditionBox);
  m_name->setObjectName(QStringLiteral("m_name"));
  m_name->setWhatsThis(Tr("Separate keywords with a <b>;</b> character."));
  m_condBitResolution =
      Check(m_conditionBox, "m_condBitResolution", "Bit Resolution Is in the Range...",
            "If this is activated, the style will be applied automatically for files having a bit "
            "resolution within the specified range.");
  m_bitResolutionLow = new QComboBox(m_conditionBox);
  m_bitResolutionLow->setObjectName(QStringLiteral("m_bitResolutionLow"));
  m_bitResolutionLow->setWhatsThis(Tr("The lowest bit resolution for this style."));
  m_bitResolutionHigh = new QComboBox(m_conditionBox);
  m_bitResolutionHigh->setObjectName(QStringLiteral("m_bitResolutionHigh"));
  m_bitResolutionHigh->setWhatsThis(Tr("The highest bit resolution for this style."));
  m_condNumChannels =
      Check(m_conditionBox, "m_condNumChannels", "Number of Channels Is...",
            "If this is activated, the style will be applied automatically for files having the "
            "specified number of channels.");
  m_numChannels = new QSpinBox(m_conditionBox);
  m_numChannels->setObjectName(QStringLiteral("m_numChannels"));
  m_numChannels->setRange(1, 2);
  m_numChannels->setWhatsThis(Tr("The number of channels related to this style."));
  k->addWidget(m_condFileExt, 0, 0, 1, 2);
  k->addWidget(m_fileExt, 1, 0, 1, 2);
  k->addWidget(m_condSampleRate, 2, 0, 1, 2);
  k->addWidget(m_sampleRateLow, 3, 0);
  k->addWidget(m_sampleRateHigh, 3, 1);
  k->addWidget(m_condName, 4, 0, 1, 2);
  k->addWidget(m_name, 5, 0, 1, 2);
  k->addWidget(m_condBitResolution, 6, 0, 1, 2);
  k->addWidget(m_bitResolutionLow, 7, 0);
  k->addWidget(m_bitResolutionHigh, 7, 1);
  k->addWidget(m_condNumChannels, 8, 0, 1, 2);
  k->addWidget(m_numChannels, 9, 0);
  controls->addWidget(m_conditionBox, 0, 2);
  // The condition box sits in row 0 while the tree and the middle column span both rows. Giving
  // the spare height to row 1 keeps the box at its natural height at the top.
  controls->setRowStretch(1, 1);
  controls->setColumnStretch(0, 1);
  style->addWidget(m_colorControls, 1);

  // The order of the two addTab calls fixes the page numbers a caller can ask for: 0 is the
  // editing page and 1 the style page.
  m_tabs->addTab(m_editPage, Tr("Editing"));
  m_tabs->addTab(m_stylePage, Tr("Style"));
  m_buttonBox =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  outer->addWidget(m_buttonBox);
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // These connections are made by name and resolved at run time. Renaming a slot or changing its
  // parameters still compiles, but the connection is then not made. The dialog is known here just
  // as a QDialog, so its own slots cannot be reached by member pointer.
  QObject::connect(m_red, SIGNAL(SignalNewValue(double)), m_colorTriangle, SLOT(setRed(double)));
  QObject::connect(m_green, SIGNAL(SignalNewValue(double)), m_colorTriangle, SLOT(setGreen(double)));
  QObject::connect(m_blue, SIGNAL(SignalNewValue(double)), m_colorTriangle, SLOT(setBlue(double)));
  QObject::connect(m_copy, SIGNAL(clicked()), dialog, SLOT(_Copy()));
  QObject::connect(m_paste, SIGNAL(clicked()), dialog, SLOT(_Paste()));
  // Uses clicked rather than toggled because the slot writes the global paint option and announces
  // it. Setting the box from code in the constructor therefore triggers neither.
  QObject::connect(m_interpolatedWaveZoomedCurve, SIGNAL(clicked(bool)), dialog,
                   SLOT(_InterpolatedWaveZoomedCurve(bool)));
  // toggled is sent only when the state changes, so the constructor also sets the enabled state of
  // the field itself.
  QObject::connect(m_displayWholeWave, &QCheckBox::toggled, m_displayXSec, &QWidget::setDisabled);
}

// TWavePreferencesDialog

TWavePreferencesDialog::TWavePreferencesDialog(QWidget* parent, int page, BEmbeddedDialog embedded)
    : TDialog(parent, embedded, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_backup(g_waveStyles)
{
  // Edits index the list by style entry, so it needs at least kWaveStyleEntries elements before
  // any control is filled. The backup is taken again after the resize; otherwise a cancel would
  // put the shorter list back.
  if (g_waveStyles.size() < size_t(kWaveStyleEntries))
  {
    g_waveStyles.resize(size_t(kWaveStyleEntries));
    m_backup = g_waveStyles;
  }
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  // An embedded page shows no OK or Cancel of its own. Its outcome comes in through CommitConfig
  // or RevertConfig instead of the button box.
  if (embedded)
  {
    m_buttonBox->hide();
    setSizeGripEnabled(false);
  }
  else
  {
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
      ok->setFocus();
    SetCommonButtonIcons(m_buttonBox);
  }
  SetupThemeControls();

  for (int i = 0; i < kWaveStyleEntries; ++i)
    m_waveStyleComboBox->addItem(g_waveStyles[size_t(i)].name, i);
  // The items are added and the index chosen before currentIndexChanged is connected. The first
  // addItem already changes the current index, and _UpdateStyleControls would then run before the
  // tree exists. The clamp keeps a remembered index within the entries.
  m_waveStyleComboBox->setCurrentIndex(std::clamp(s_lastStyleIndex, 0, kWaveStyleEntries - 1));
  connect(m_waveStyleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TWavePreferencesDialog::_UpdateStyleControls);

  BuildTree();
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TWavePreferencesDialog::_UpdateElementControls);
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TWavePreferencesDialog::_UpdateElementControlsEx);
  // This is connected before the first fill. When _UpdateElementControls puts a colour into the
  // triangle, m_updating is above zero and the slot returns without treating it as an edit.
  connect(m_colorTriangle, &QtColorTriangle::colorChanged, this,
          &TWavePreferencesDialog::_UpdatedElementColor);
  for (QCheckBox* box : {m_hide, m_dottedLine, m_transparent})
    connect(box, &QCheckBox::stateChanged, this, &TWavePreferencesDialog::_UpdatedElementOption);
  connect(m_sizeElement, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TWavePreferencesDialog::_UpdatedElementOption);

  // Each condition's fields show only while it is checked.
  connect(m_condFileExt, &QCheckBox::toggled, m_fileExt, &QWidget::setVisible);
  connect(m_condName, &QCheckBox::toggled, m_name, &QWidget::setVisible);
  connect(m_condSampleRate, &QCheckBox::toggled, m_sampleRateLow, &QWidget::setVisible);
  connect(m_condSampleRate, &QCheckBox::toggled, m_sampleRateHigh, &QWidget::setVisible);
  connect(m_condBitResolution, &QCheckBox::toggled, m_bitResolutionLow, &QWidget::setVisible);
  connect(m_condBitResolution, &QCheckBox::toggled, m_bitResolutionHigh, &QWidget::setVisible);
  connect(m_condNumChannels, &QCheckBox::toggled, m_numChannels, &QWidget::setVisible);
  // Conditions() returns a temporary object, so the callback captures the dialog and not that
  // object. _UpdatedCondition checks m_updating itself and ignores calls that come while a style
  // is being loaded.
  Conditions().Setup(this, [this] { _UpdatedCondition(); });
  connect(m_transparency, &TNumericEditControl::SignalNewValue, this,
          &TWavePreferencesDialog::_UpdatedElementTransparency);

  // The style is loaded first, then the remembered element is selected. The selection signal fills
  // the element controls from the style now shown. Without a remembered element, the call made by
  // _UpdateStyleControls leaves the colour controls disabled.
  _UpdateStyleControls(m_waveStyleComboBox->currentIndex());
  if (QTreeWidgetItem* last = s_lastElementId >= 0 ? ItemOfElement(s_lastElementId) : nullptr)
    m_tree->setCurrentItem(last);

  // Cleared after the fills above, so that nothing they set off counts as an edit. Finish saves or
  // restores the styles only when this flag is set.
  m_modified = false;
  m_openOverview->setChecked(g_wavePref.OpenWaveWithOverView);
  m_displayXSec->SetValueMs(g_wavePref.OpenWaveSec * 1000);
  m_displayWholeWave->setChecked(g_wavePref.DisplayWholeWave);
  m_displayXSec->setDisabled(g_wavePref.DisplayWholeWave);
  m_rangeIndicatorOnWaveform->setChecked(g_wavePref.rangeIndicatorOnWaveform);
  m_interpolatedWaveZoomedCurve->setChecked(g_wavePaintOptions.interpolatedZoomedCurve);
  m_displayFileExtensions->setChecked(g_wavePref.displayFileExtensions);
  m_autoZoom->setChecked(g_wavePref.AutoZoomOverview);
  m_playBrowserTime->SetValueMs(g_wavePref.ScrubberDelay);
  m_scrubberPlaytool->setChecked(g_wavePref.ScrubberOnlyForPlayTool);
  m_zeroCrossingTime->SetValueMs(g_waveDocumentOptions.snapScanRangeMs);
  m_noSnapHyperzoom->setChecked(g_wavePref.NoSnapIfHyperZoom);
  m_forceStereoSelection->setChecked(g_wavePref.forceStereoSelection);
  m_processAllNoSel->setChecked(g_waveDocumentOptions.processAllIfNoSelection);
  // The curve option is changed live while the dialog is open, so its old value has to be kept
  // apart for a cancel. The other options on the first page need no copy, because they are not
  // written before acceptance.
  m_curveAtOpening = g_wavePaintOptions.interpolatedZoomedCurve;
  // A page of -1 or one past the last tab is ignored and the first tab stays in front.
  if (page >= 0 && page < m_tabs->count())
    m_tabs->setCurrentIndex(page);
  QueuedAdjustSize(false);
}

// The style index is remembered on every close, a cancel included. The combo box can still be read
// here because child widgets are deleted later, in the base class destructor. The selected element
// needs no such step: _UpdateElementControls records it on each selection.
TWavePreferencesDialog::~TWavePreferencesDialog()
{
  s_lastStyleIndex = StyleIndex();
}

// Bundles the widget pointers afresh on each call, so nothing has to be kept in step with the
// dialog. The values are matched by position and several neighbours have the same type, so two
// swapped pointers would still compile and edit the wrong condition.
TStyleConditionControls TWavePreferencesDialog::Conditions() const
{
  return {m_condFileExt,       m_condName,   m_condSampleRate, m_condBitResolution, m_condNumChannels,
          m_fileExt,           m_name,       m_sampleRateLow,  m_sampleRateHigh,    m_bitResolutionLow,
          m_bitResolutionHigh, m_numChannels};
}

// Turns the combo box's -1 for no current item into 0, so that callers can use the result as an
// index into g_waveStyles directly.
int TWavePreferencesDialog::StyleIndex() const
{
  return std::max(0, m_waveStyleComboBox->currentIndex());
}

// The wildcard with the recursive flag walks the whole tree. View and channel rows carry no id and
// are passed over by the isValid test. Returns null when no row has the id.
QTreeWidgetItem* TWavePreferencesDialog::ItemOfElement(int id) const
{
  for (QTreeWidgetItem* item : m_tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
    if (item->data(0, Qt::UserRole).isValid() && item->data(0, Qt::UserRole).toInt() == id)
      return item;
  return nullptr;
}

// Gives -1 unless exactly one row is selected and it carries an id. The slots must test for that
// before they split the number: the low byte of -1 is 255, which would pass tests such as code >=
// 17.
int TWavePreferencesDialog::SelectedElement() const
{
  QList<QTreeWidgetItem*> const selected = m_tree->selectedItems();
  if (selected.size() != 1 || !selected.front()->data(0, Qt::UserRole).isValid())
    return -1;
  return selected.front()->data(0, Qt::UserRole).toInt();
}

// Builds two views with two channels of ten elements and ten further elements each, 60 editable
// rows in all. The view and channel rows are enabled but not selectable, so they can be folded but
// never become the edited element.
void TWavePreferencesDialog::BuildTree()
{
  for (int view = 0; view < 2; ++view)
  {
    auto* viewItem = new QTreeWidgetItem(m_tree, {view == 0 ? Tr("Main view") : Tr("Overview")});
    viewItem->setFlags(Qt::ItemIsEnabled);
    for (int channel = 0; channel < 2; ++channel)
    {
      auto* channelItem =
          new QTreeWidgetItem(viewItem, {channel == 0 ? Tr("Left Channel") : Tr("Right Channel")});
      channelItem->setFlags(Qt::ItemIsEnabled);
      for (int code = 1; code <= 10; ++code)
      {
        auto* item = new QTreeWidgetItem(channelItem, {Tr(kElementNames[code])});
        // The id packs the view above bit 16, the channel in bits 8 to 15 and the code in the low
        // byte. The 50% axis of the overview's right channel is 65536 + 256 + 10 = 65802; the
        // slots get back 65802 >> 16 = 1, (65802 >> 8) & 0xff = 1 and 65802 & 0xff = 10.
        item->setData(0, Qt::UserRole, view * 65536 + channel * 256 + code);
      }
    }
    for (int const code : kViewCodes)
    {
      auto* item = new QTreeWidgetItem(viewItem, {Tr(kElementNames[code])});
      item->setData(0, Qt::UserRole, view * 65536 + code);
    }
  }
  m_tree->expandAll();
}

void TWavePreferencesDialog::SetupThemeControls()
{
  FillThemeSelector(m_theme, m_resetTheme,
                    [this](int theme, QString const& name) { ConfirmReset(theme, name); });
  // The current theme is selected with signals blocked and before the handler is connected, so
  // opening the dialog does not save and reload the styles as a real theme change would.
  ComboBox::SelectFromInt(m_theme, g_waveStyleTheme, BDoBlockSignals);
  connect(m_theme, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int) { OnThemeSelected(); });
  UpdateThemeEnabling();
}

// Styles can be edited when the custom theme is active, or with any theme when g_developerUi is
// set. The theme box itself is left enabled, as it is the way back to an editable theme. Must run
// after each change of g_waveStyleTheme.
void TWavePreferencesDialog::UpdateThemeEnabling()
{
  bool const editable = g_developerUi || g_waveStyleTheme == EStyleThemeCustom;
  m_waveStyleComboBox->setEnabled(editable);
  m_resetTheme->setEnabled(editable);
  m_colorControls->setEnabled(editable);
}

void TWavePreferencesDialog::CommitPoint()
{
  // The styles now in use belong to the theme named; Cancel must not put another theme's back.
  m_backup = g_waveStyles;
  // With the flag cleared, a cancel leaves the styles alone until another edit is made, and that
  // edit is then undone to the state just copied.
  m_modified = false;
}

// The styles in memory are saved while g_waveStyleTheme still holds the old theme; only then is
// the number changed and the new set loaded. Saving later would store the wrong set. Edits made
// before the switch are thus kept even if the dialog is cancelled afterwards, and so is the choice
// of theme.
void TWavePreferencesDialog::OnThemeSelected()
{
  SaveWaveStyles();
  g_waveStyleTheme = ComboBox::GetSelectedInt(m_theme, ThemeExt());
  LoadWaveStylesOfTheme(g_waveStyleTheme);
  CommitPoint();
  _UpdateStyleControls(StyleIndex());
  Announce();
  emit StyleSignals().SignalUpdatedWaveStyleCondition();
  UpdateThemeEnabling();
}

// Loads another theme's styles into the current one without changing g_waveStyleTheme. The result
// is saved at once and made the new commit point, so a later cancel does not undo a confirmed
// reset. If the user declines, nothing has been touched yet.
void TWavePreferencesDialog::ConfirmReset(int theme, QString const& name)
{
  QString const question = QCoreApplication::translate(
      "TWavePreferencesDialog",
      "The current theme is going to be overwritten with the colors of \"%1\".\nPlease confirm.");
  if (!OkCancel(question.arg(name), 0, QString(), nullptr))
    return;
  LoadWaveStylesOfTheme(theme);
  _UpdateStyleControls(StyleIndex());
  Announce();
  emit StyleSignals().SignalUpdatedWaveStyleCondition();
  SaveWaveStyles();
  CommitPoint();
}

// Shows one style entry: its name, its conditions and the colour swatches in the tree. Also used
// after a theme load or reset to refresh the same entry. An index outside the list, such as -1 for
// no selection, is ignored.
void TWavePreferencesDialog::_UpdateStyleControls(int index)
{
  if (index < 0 || size_t(index) >= g_waveStyles.size())
    return;
  ++m_updating;
  // Entries 1 to 14 can be renamed and carry conditions. The same range is tested in
  // _UpdatedStyleName and _UpdatedCondition, so the three must change together.
  bool const conditional = index >= 1 && index <= 14;
  m_waveStyleComboBox->setEditable(conditional);
  if (conditional && m_waveStyleComboBox->lineEdit())
  {
    // An editable combo box gets a completer by default, which would fill in the name of another
    // entry while the user types a new one.
    m_waveStyleComboBox->setCompleter(nullptr);
    m_waveStyleComboBox->lineEdit()->setText(g_waveStyles[size_t(index)].name);
    // Going from one renameable entry to another keeps the same line edit, so the flag stops a
    // second connection to it. Leaving the range destroys the line edit, and the next one has to
    // be connected anew.
    if (!m_styleNameConnected)
    {
      connect(m_waveStyleComboBox->lineEdit(), &QLineEdit::textChanged, this,
              &TWavePreferencesDialog::_UpdatedStyleName);
      m_styleNameConnected = true;
    }
  }
  else
    m_styleNameConnected = false; // the line edit went with the editable state
  m_conditionBox->setEnabled(conditional);
  if (conditional)
  {
    Conditions().Load(g_waveStyles[size_t(index)].main.m_condition);
  }
  // Repaints the swatches of both views, because they all depend on the chosen entry. Rows without
  // an id are view or channel headings and have no colour.
  for (QTreeWidgetItem* item : m_tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
  {
    QVariant const data = item->data(0, Qt::UserRole);
    if (!data.isValid())
      continue;
    int const id = data.toInt();
    if (QColor* colour = WaveElementColor(ViewStyle(index, id >> 16), (id >> 8) & 0xff, id & 0xff))
      item->setData(0, Qt::DecorationRole, *colour);
  }
  --m_updating;
  // Called after the counter is lowered again, though it would also work inside: m_updating is a
  // count and not a flag, so nested fills do not end each other's protection.
  _UpdateElementControls();
}

// Comparing with the stored name ends the echo. The name is stored before setItemText, which can
// set the line edit again, and the repeated signal then finds the same text and returns. The
// comparison also filters the signal sent when the box switches to another entry.
void TWavePreferencesDialog::_UpdatedStyleName(QString const& name)
{
  int const index = StyleIndex();
  if (index < 1 || index > 14 || name == g_waveStyles[size_t(index)].name)
    return;
  g_waveStyles[size_t(index)].name = name;
  m_waveStyleComboBox->setItemText(index, name);
  m_modified = true;
}

// The conditions are held in the main half of the style pair, even though the entry also has an
// overview half. The m_updating test matters here: while a style is being loaded the fields are
// half filled, and storing them would overwrite its conditions.
void TWavePreferencesDialog::_UpdatedCondition()
{
  int const index = StyleIndex();
  if (m_updating > 0 || index < 1 || index > 14)
    return;
  Conditions().Store(g_waveStyles[size_t(index)].main.m_condition, 16);
  emit StyleSignals().SignalUpdatedWaveStyleCondition();
  m_modified = true;
}

// Fills the editors from the selected element. The option widgets are hidden first and the
// branches below show those that apply, so a new element type needs just its own branch.
// m_updating stays raised throughout, since setting the check boxes and the triangle sends the
// same signals as a user edit.
void TWavePreferencesDialog::_UpdateElementControls()
{
  int const id = SelectedElement();
  QList<QWidget*> const options{m_transparencyLabel, m_transparency, m_sizeElement,
                                m_dottedLine,        m_hide,         m_transparent};
  ++m_updating;
  for (QWidget* w : options)
    w->hide();
  // Nothing editable is selected. The counter has to be lowered before this early return too, or
  // every later edit would be ignored.
  if (id < 0)
  {
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_colorTriangle, m_red, m_green, m_blue, m_copy, m_paste})
      w->setEnabled(false);
    --m_updating;
    return;
  }
  s_lastElementId = id;
  int const code = id & 0xff;
  TWaveStyle& style = ViewStyle(StyleIndex(), id >> 16);
  QColor const* colour = WaveElementColor(style, (id >> 8) & 0xff, code);
  bool const valid = colour && colour->isValid();
  // An element without a valid colour leaves the old values in the editors but disables them, so
  // those values cannot be taken for its own.
  if (valid)
  {
    m_colorTriangle->setColor(*colour);
    for (auto [entry, value] : {std::pair(m_red, colour->red()), std::pair(m_green, colour->green()),
                                std::pair(m_blue, colour->blue())})
    {
      // The entry is set from the colour the triangle already shows; blocking its signals keeps it
      // from driving the triangle in return.
      TScopedSignalBlocker const quiet(entry);
      entry->SetInitValueInt(value);
    }
  }
  for (QWidget* w : std::initializer_list<QWidget*>{m_colorTriangle, m_red, m_green, m_blue})
    w->setEnabled(valid);
  TWaveChannelStyle const& lane = style.m_channels[((id >> 8) & 0xff) == 1 ? 1 : 0];
  {
    TScopedSignalBlocker const quietSize(m_sizeElement);
    m_sizeElement->clear();
    // Each entry carries the value that is stored in the style, not its row. Medium is the second
    // row but stores 2, both for the cursor width and for the ruler font. An empty list means that
    // the element has no size, and the box stays hidden.
    QList<std::pair<char const*, int>> sizes;
    if (code == 14 || code == 15)
      sizes = {{"Thin", 1}, {"Medium", 2}, {"Thick", 3}};
    else if (code == 17)
      sizes = {{"Hidden", 0}, {"Compact", 1}, {"Two Levels", 2}};
    else if (code == 18 || code == 20)
      sizes = {{"Small", 0}, {"Medium", 2}, {"Large", 4}};
    for (auto const& [text, value] : sizes)
      m_sizeElement->addItem(Tr(text), value);
    // The two edit cursors share one width field per view, so changing the size of one changes the
    // other. The last case is also reached by elements without a size, where it has no effect
    // because the list is empty.
    int const current = code == 17   ? style.m_timeRuler.mode
                        : code == 18 ? style.m_timeRuler.font
                        : code == 20 ? style.m_levelRuler.font
                                     : style.m_cursorWidth;
    ComboBox::SelectFromInt(m_sizeElement, current, BDoBlockSignals);
    m_sizeElement->setVisible(!sizes.isEmpty());
  }
  // Bit 4 marks a dotted axis. Its counterpart, bit 8, is not read here but is kept opposite to it
  // when the option is written.
  if (code == 9 || code == 10)
  {
    int const flags = code == 9 ? lane.m_axisFlags : lane.m_halfAxisFlags;
    m_dottedLine->setChecked(flags & 4);
    m_dottedLine->show();
  }
  if (code == 10)
  {
    // Bit 2 means that the 50% axis is shown, so the box holds the inverse. With flags of 10 the
    // axis is visible and not dotted, and with 8 it is hidden.
    m_hide->setChecked(!(lane.m_halfAxisFlags & 2));
    m_hide->show();
  }
  // The level ruler keeps both boxes in one mode number: 0 is hidden, 1 is opaque and 2 is
  // transparent.
  if (code == 19)
  {
    m_hide->setChecked(style.m_levelRuler.mode == 0);
    m_transparent->setChecked(style.m_levelRuler.mode == 2);
    m_hide->show();
    m_transparent->show();
  }
  if (code == 17)
  {
    // Just the two lowest bits of the flags hold this choice, where 2 is transparent. Hiding this
    // ruler is done through the size list, whose first entry is mode 0.
    m_transparent->setChecked((style.m_timeRuler.flags & 3) == 2);
    m_transparent->show();
  }
  if (KeepsAlpha(code) && colour)
  {
    TScopedSignalBlocker const quiet(m_transparency);
    // The field counts transparency and the colour stores opacity. An alpha of 191 is shown as 64,
    // and _UpdatedElementTransparency turns 64 back into 191.
    m_transparency->SetInitValueInt(255 - colour->alpha());
    m_transparency->show();
    m_transparencyLabel->show();
  }
  m_copy->setEnabled(true);
  m_paste->setEnabled(m_clipboard.isValid());
  --m_updating;
}

// Runs one change on the selected element and, as the two check boxes ask, on its counterparts.
// The change function edits the style it is given and returns whether anything differed; this
// decides both the announcement and m_modified, so returning true without a difference would cause
// needless saves and repaints.
template<class TChange> void TWavePreferencesDialog::ApplyToTargets(int id, bool colourEdit, TChange change)
{
  int const view = id >> 16;
  int const channel = (id >> 8) & 0xff;
  int const code = id & 0xff;
  int const entry = StyleIndex();
  auto const apply = [&](int v, int c)
  {
    if (change(ViewStyle(entry, v), c, code))
    {
      Announce();
      m_modified = true;
    }
  };
  apply(view, channel);
  bool const perChannel = code <= 10;
  // A background belongs to one channel: its colour stays there.
  bool const bothChannels =
      m_changeBothChannels->isChecked() && perChannel && !(colourEdit && code >= 5 && code <= 8);
  // With both boxes on, a waveform edit on the main view's left channel is applied to main left,
  // main right, overview right and then overview left. A cursor edit has no channel and goes to
  // the main view and the overview once each.
  if (bothChannels)
  {
    apply(view, 1 - channel);
    if (m_changeBothViews->isChecked())
      apply(1 - view, 1 - channel);
  }
  if (m_changeBothViews->isChecked())
    apply(1 - view, channel);
}

// Receives colours from the triangle, from the three number entries by way of the triangle, and
// from _Paste. It first brings the entries in line, then writes the colour to the targets. Calls
// made while the controls are being filled are ignored.
void TWavePreferencesDialog::_UpdatedElementColor(QColor const& colour)
{
  int const id = SelectedElement();
  if (id < 0 || (id & 0xff) == 0 || m_updating > 0)
    return;
  for (auto [entry, value] :
       {std::pair(m_red, colour.red()), std::pair(m_green, colour.green()), std::pair(m_blue, colour.blue())})
  {
    TScopedSignalBlocker const quiet(entry);
    entry->SetInitValueInt(value);
  }
  ApplyToTargets(id, true,
                 [&colour](TWaveStyle& style, int channel, int code)
                 {
                   QColor* target = WaveElementColor(style, channel, code);
                   if (!target)
                     return false;
                   QColor next = colour;
                   // The new colour brings an alpha of its own. Elements with editable
                   // transparency keep the alpha they have, taken from each target separately, so
                   // the two views may differ. The play cursor is forced to full opacity.
                   if (KeepsAlpha(code))
                     next.setAlpha(target->alpha());
                   else if (code == 16)
                     next.setAlpha(255);
                   if (next == *target)
                     return false;
                   *target = next;
                   return true;
                 });
  // The swatch is read back from the style rather than taken from the new colour, because the
  // stored alpha can differ from it.
  if (QColor* shown = WaveElementColor(ViewStyle(StyleIndex(), id >> 16), (id >> 8) & 0xff, id & 0xff))
    m_tree->selectedItems().front()->setData(0, Qt::DecorationRole, *shown);
}

// Changes the alpha alone. The other channel can be affected just for codes up to 10, and none of
// those has editable transparency, so in practice this reaches one or both views.
void TWavePreferencesDialog::_UpdatedElementTransparency(double value)
{
  int const id = SelectedElement();
  if (id < 0 || !KeepsAlpha(id & 0xff) || m_updating > 0)
    return;
  // The clamp keeps the alpha valid whatever the control delivers: 64 gives 191, and a value above
  // 255 gives 0.
  int const alpha = std::clamp(255 - int(value), 0, 255);
  ApplyToTargets(id, false,
                 [alpha](TWaveStyle& style, int channel, int code)
                 {
                   QColor* target = WaveElementColor(style, channel, code);
                   if (!target || target->alpha() == alpha)
                     return false;
                   target->setAlpha(alpha);
                   return true;
                 });
}

// One slot serves the three check boxes and the size list. It reads all four, but the function
// below uses just those that belong to the element's code, so what a hidden box holds does not
// matter.
void TWavePreferencesDialog::_UpdatedElementOption()
{
  int const id = SelectedElement();
  int const code = id & 0xff;
  if (id < 0 || m_updating > 0 || !(code == 9 || code == 10 || code == 14 || code == 15 || code >= 17))
    return;
  bool const dotted = m_dottedLine->isChecked();
  bool const hidden = m_hide->isChecked();
  bool const transparent = m_transparent->isChecked();
  int const size = ComboBox::GetSelectedInt(m_sizeElement, -1);
  ApplyToTargets(id, false,
                 [=](TWaveStyle& style, int channel, int c)
                 {
                   // The whole style is copied so that one comparison at the end can tell whether
                   // any branch changed it. Choosing the value already set then causes no
                   // announcement and no save.
                   TWaveStyle const before = style;
                   TWaveChannelStyle& lane = style.m_channels[channel == 1 ? 1 : 0];
                   // Bits 4 and 8 exclude each other, so one is set and the other cleared in the
                   // same step. Flags of 10 become (10 | 4) & ~8 = 6 when dotted, and (6 | 8) & ~4
                   // = 10 when not, with bit 2 untouched.
                   auto const setDotted = [dotted](int32_t& flags)
                   { flags = dotted ? (flags | 4) & ~8 : (flags | 8) & ~4; };
                   if (c == 9)
                     setDotted(lane.m_axisFlags);
                   else if (c == 10)
                   {
                     setDotted(lane.m_halfAxisFlags);
                     lane.m_halfAxisFlags = hidden ? lane.m_halfAxisFlags & ~2 : lane.m_halfAxisFlags | 2;
                   }
                   else if ((c == 14 || c == 15) && size > 0)
                     style.m_cursorWidth = size;
                   else if (c == 17)
                   {
                     if (size >= 0)
                       style.m_timeRuler.mode = size;
                     // Replaces the two lowest bits and keeps the rest: flags of 5 become 4 | 2 =
                     // 6 when transparent and 4 | 1 = 5 when not.
                     style.m_timeRuler.flags = (style.m_timeRuler.flags & ~3) | (transparent ? 2 : 1);
                   }
                   else if (c == 18 && size >= 0)
                     style.m_timeRuler.font = size;
                   else if (c == 19)
                     style.m_levelRuler.mode = hidden ? 0 : transparent ? 2 : 1;
                   else if (c == 20 && size >= 0)
                     style.m_levelRuler.font = size;
                   return !(style == before);
                 });
}

// The colour is kept in the dialog's m_clipboard, not in the system clipboard, so it can be pasted
// on another element or style here but not in another program.
void TWavePreferencesDialog::_Copy()
{
  m_clipboard = m_colorTriangle->color();
  m_paste->setEnabled(true);
}

void TWavePreferencesDialog::_Paste()
{
  if (!m_clipboard.isValid())
    return;
  // The triangle reports the colour as any other edit, so the two check boxes apply.
  if (m_clipboard.rgb() == m_colorTriangle->color().rgb())
    _UpdatedElementColor(m_clipboard);
  else
  {
    // The slot is called directly as well, so the paste does not depend on the triangle sending
    // its signal. If the signal has already stored the colour, the second call finds the targets
    // equal and changes nothing.
    m_colorTriangle->setColor(m_clipboard);
    _UpdatedElementColor(m_clipboard);
  }
}

// Acts at once instead of on acceptance, so that the effect can be seen while the dialog is open.
// m_modified is not set, because this option is not part of the styles; Finish compares it with
// m_curveAtOpening instead.
void TWavePreferencesDialog::_InterpolatedWaveZoomedCurve(bool on)
{
  g_wavePaintOptions.interpolatedZoomedCurve = on;
  Announce();
}

// Single end point for both forms of the dialog. The first call decides and later ones do nothing,
// so a commit followed by a close signal cannot undo what was just saved.
void TWavePreferencesDialog::Finish(bool accepted)
{
  if (m_finished)
    return;
  m_finished = true;
  if (accepted)
  {
    // Edited styles are already in g_waveStyles and need just to be saved. The options after this
    // are read from their controls for the first time here.
    if (m_modified)
      SaveWaveStyles();
    g_wavePref.forceStereoSelection = m_forceStereoSelection->isChecked();
    g_waveDocumentOptions.processAllIfNoSelection = m_processAllNoSel->isChecked();
    g_wavePref.ScrubberOnlyForPlayTool = m_scrubberPlaytool->isChecked();
    g_wavePref.ScrubberDelay = m_playBrowserTime->GetValueMs();
    g_wavePref.NoSnapIfHyperZoom = m_noSnapHyperzoom->isChecked();
    g_waveDocumentOptions.snapScanRangeMs = m_zeroCrossingTime->GetValueMs();
    g_wavePref.OpenWaveSec = m_displayXSec->GetValueMs() / 1000;
    g_wavePref.DisplayWholeWave = m_displayWholeWave->isChecked();
    g_wavePref.OpenWaveWithOverView = m_openOverview->isChecked();
    g_wavePref.rangeIndicatorOnWaveform = m_rangeIndicatorOnWaveform->isChecked();
    g_wavePref.AutoZoomOverview = m_autoZoom->isChecked();
    g_wavePaintOptions.interpolatedZoomedCurve = m_interpolatedWaveZoomedCurve->isChecked();
    g_wavePref.displayFileExtensions = m_displayFileExtensions->isChecked();
    // The file extension option changes the titles of views that are already open, so they are
    // refreshed after it has been stored.
    if (TDocManager* manager = GetApplicationDocManager())
      manager->UpdateAllViewTitles();
    return;
  }
  // Puts the backup in place before the signals go out, so listeners read the restored styles.
  // Names and conditions come back along with the colours, hence the condition signal too.
  if (m_modified)
  {
    g_waveStyles = m_backup;
    m_modified = false;
    emit StyleSignals().SignalUpdatedWaveStyleCondition();
    Announce();
  }
  // Tested apart from m_modified, because the curve option can be changed without touching a
  // style. Comparing first avoids an announcement when it was not changed or was switched back.
  if (g_wavePaintOptions.interpolatedZoomedCurve != m_curveAtOpening)
  {
    g_wavePaintOptions.interpolatedZoomedCurve = m_curveAtOpening;
    Announce();
  }
}

// The base class handles the result first. QDialog reports a rejection as 0, and any other result
// is taken as acceptance.
void TWavePreferencesDialog::_OnFinished(int result)
{
  TDialog::_OnFinished(result);
  Finish(result != 0);
}

// Accepts an embedded page, which has no button box to do it. After this call the page's later
// edits are no longer saved or reverted, since Finish runs once.
void TWavePreferencesDialog::CommitConfig()
{
  Finish(true);
}

// Cancels an embedded page, with the same effect as Cancel in the standalone dialog: styles go
// back to the last commit point, not necessarily to the state at opening.
void TWavePreferencesDialog::RevertConfig()
{
  Finish(false);
}

// The dialog lives on the stack for the length of exec, so its destructor has stored the style
// index by the time this returns. Nothing is returned, as the results are already in the global
// settings.
void ShowWavePreferencesDialog(QWidget* parent, int page)
{
  TWavePreferencesDialog dialog(parent, page, EStandaloneDialog);
  dialog.exec();
}

// The page has to outlive this call, so it is created on the heap and handed to the adapter, which
// is what the caller gets. The embedded mode hides the page's own buttons.
TDialogAdapter* CreateWavePreferencesPage(QWidget* parent, int page)
{
  return new TDialogAdapter(parent, new TWavePreferencesDialog(parent, page, EEmbeddedDialog));
}

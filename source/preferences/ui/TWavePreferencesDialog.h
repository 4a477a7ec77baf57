// TWavePreferencesDialog: the audio file preferences: the Editing page (display, scrubbing, snapping,
// selection values, taken over on OK) and the Style page, which edits g_waveStyles in place so open
// editors follow at once. Cancel puts back the styles as they were at the last commit point: the
// opening, a theme switch or a reset from a theme (each of which saves or loads a theme's file).
// Main thread.
#pragma once

#include "platform/ambrel/QtColorTriangle.h"
#include "platform/ambrel/TDialog.h"
#include "source/preferences/StyleThemes.h"

#include <QColor>

#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDecimalNumberEditControl;
class TFreqEditControl;
class TTimeEditControl;
struct TStyleConditionControls;

namespace Ui
{
struct WavePreferencesDialog
{
  QTabWidget* m_tabs = nullptr;
  QWidget* m_editPage = nullptr;
  QWidget* m_stylePage = nullptr;
  QCheckBox* m_openOverview = nullptr;
  TTimeEditControl* m_displayXSec = nullptr;
  QCheckBox* m_displayWholeWave = nullptr;
  QCheckBox* m_rangeIndicatorOnWaveform = nullptr;
  QCheckBox* m_interpolatedWaveZoomedCurve = nullptr;
  QCheckBox* m_displayFileExtensions = nullptr;
  QCheckBox* m_autoZoom = nullptr;
  TTimeEditControl* m_playBrowserTime = nullptr;
  QCheckBox* m_scrubberPlaytool = nullptr;
  TTimeEditControl* m_zeroCrossingTime = nullptr;
  QCheckBox* m_noSnapHyperzoom = nullptr;
  QCheckBox* m_forceStereoSelection = nullptr;
  QCheckBox* m_processAllNoSel = nullptr;
  QComboBox* m_theme = nullptr;
  QToolButton* m_resetTheme = nullptr;
  QComboBox* m_waveStyleComboBox = nullptr;
  QWidget* m_colorControls = nullptr;
  QTreeWidget* m_tree = nullptr;
  TDecimalNumberEditControl* m_red = nullptr;
  TDecimalNumberEditControl* m_green = nullptr;
  TDecimalNumberEditControl* m_blue = nullptr;
  QtColorTriangle* m_colorTriangle = nullptr;
  QToolButton* m_copy = nullptr;
  QToolButton* m_paste = nullptr;
  QCheckBox* m_changeBothViews = nullptr;
  QCheckBox* m_changeBothChannels = nullptr;
  QLabel* m_transparencyLabel = nullptr;
  TDecimalNumberEditControl* m_transparency = nullptr;
  QComboBox* m_sizeElement = nullptr;
  QCheckBox* m_dottedLine = nullptr;
  QCheckBox* m_hide = nullptr;
  QCheckBox* m_transparent = nullptr;
  QGroupBox* m_conditionBox = nullptr;
  QCheckBox* m_condFileExt = nullptr;
  QLineEdit* m_fileExt = nullptr;
  QCheckBox* m_condSampleRate = nullptr;
  TFreqEditControl* m_sampleRateLow = nullptr;
  TFreqEditControl* m_sampleRateHigh = nullptr;
  QCheckBox* m_condName = nullptr;
  QLineEdit* m_name = nullptr;
  QCheckBox* m_condBitResolution = nullptr;
  QComboBox* m_bitResolutionLow = nullptr;
  QComboBox* m_bitResolutionHigh = nullptr;
  QCheckBox* m_condNumChannels = nullptr;
  QSpinBox* m_numChannels = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog);
};
} // namespace Ui

class TWavePreferencesDialog : public TDialog, public Ui::WavePreferencesDialog
{
  Q_OBJECT

public:
  TWavePreferencesDialog(QWidget* parent, int page, BEmbeddedDialog embedded);
  ~TWavePreferencesDialog() override;

  void UpdateControls() override {}
  void SaveData() override {}
  // Cancel of an embedded page: as the dialog's own Cancel.
  void RevertConfig() override;
  void CommitConfig() override;
  void _OnFinished(int result) override;

  bool IsModified() const { return m_modified; }
  // The tree item of the element id, or null.
  QTreeWidgetItem* ItemOfElement(int id) const;

public slots:
  void _Copy();
  void _Paste();
  void _UpdateStyleControls(int index);
  void _UpdateElementControls();
  void _UpdateElementControlsEx() { _UpdateElementControls(); }
  void _UpdatedElementColor(QColor const& color);
  void _UpdatedElementTransparency(double value);
  void _UpdatedElementOption();
  void _UpdatedCondition();
  void _UpdatedStyleName(QString const& name);
  void _InterpolatedWaveZoomedCurve(bool on);

private:
  void BuildTree();
  void SetupThemeControls();
  void UpdateThemeEnabling();
  void OnThemeSelected();
  void ConfirmReset(int theme, QString const& name);
  // A theme's styles were loaded or saved: what Cancel puts back from now on.
  void CommitPoint();
  TStyleConditionControls Conditions() const;
  int StyleIndex() const;
  int SelectedElement() const;
  // Applies change to the element in each view and channel the two check boxes name.
  template<class TChange> void ApplyToTargets(int id, bool colourEdit, TChange change);
  void Finish(bool accepted);

  std::vector<TDualWaveStyle> m_backup;
  QColor m_clipboard;
  bool m_modified = false;
  int m_updating = 0;
  bool m_curveAtOpening = true;
  bool m_finished = false;
  bool m_styleNameConnected = false;
};

// Runs the dialog modally on the page (0 Editing, 1 Style; another index leaves Editing).
void ShowWavePreferencesDialog(QWidget* parent, int page);
// The backstage page: an adapter that owns a new embedded dialog.
TDialogAdapter* CreateWavePreferencesPage(QWidget* parent, int page);

// The colour of an element code (1 to 20) of a channel (0 left, 1 right) in a view style; null for
// another code.
QColor* WaveElementColor(TWaveStyle& style, int channel, int code);

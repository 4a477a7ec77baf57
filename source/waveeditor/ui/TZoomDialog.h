// TZoomDialog: asks a horizontal zoom factor (frames per pixel) as a time span across the pane, as
// samples per screen point or as screen points per sample. The last accepted mode is remembered for
// the process. Modal, main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/waveeditor/ui/Ui_Zoom.h"

#include <QButtonGroup>

class TZoomDialog : public TDialog, public Ui::Zoom
{
  Q_OBJECT

public:
  TZoomDialog(QWidget* parent, int width, int sampleRate, double currentFactor, double largestFactor);
  ~TZoomDialog() override;

  // The factor chosen on acceptance; 0 when nothing is to change.
  double GetChosenFactor() const { return m_chosenFactor; }
  int GetMode() const { return m_modeGroup.checkedId(); }

  void UpdateControls() override {}
  void accept() override;

public slots:
  void _NewMode();

private:
  void ShowFieldsForMode();

  QButtonGroup m_modeGroup;
  double m_chosenFactor = 0;
  double m_currentFactor;
  double m_largestFactor;
  double m_initialTime = 0;
  int m_sampleRate;
  int m_width;
};

// Runs the dialog over *factor (in: the current factor); on acceptance the chosen factor goes to
// *factor and the answer is true.
bool RunZoomDialog(QWidget* parent, double* factor, int width, int sampleRate, double largestFactor);

// TSpectrum3dView: the window of a 3D frequency analysis: the analysis drawn as a perspective mesh
// (time along one axis, frequency along the other, magnitude as height) that a thumb wheel turns
// around the vertical axis, with an options button that re-analyses with a new range. It owns its
// analysis; the document may go first (a guarded reference). Main thread.
#pragma once

#include "source/meters/Spectrum3dSettings.h"
#include "source/meters/TSpectrum3dAnalysis.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;
class QtThumbWheel;
class TWave;

class TSpectrum3dView : public QWidget
{
  Q_OBJECT

public:
  TSpectrum3dView(QWidget* parent, TSpectrum3dAnalysis* analysis, QString const& title, TWave* document);
  ~TSpectrum3dView() override;

public slots:
  void _Update();
  void _EditFreq();
  void _SliderPressed();
  void _SliderReleased();
  void _NewAngle(int angle);
  void _ResetAngle();
  void _NewPointOfViewX(int value);
  void _NewPointOfViewY(int value);
  void _NewPointOfViewZ(int value);

protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QString OptionsText() const;

  TSpectrum3dDisplay m_display;
  int m_angle = 30;
  int m_eyeX = 60;
  int m_eyeY = 100;
  int m_eyeZ = 200;
  std::unique_ptr<TSpectrum3dAnalysis> m_analysis;
  bool m_sliderPressed = false;
  QtThumbWheel* m_wheel = nullptr;
  QPushButton* m_options = nullptr;
  QPointer<TWave> m_document;
};

// Analyses the document's processing range with the setting's frequencies and opens a new window on
// it; null, with a notice, for an empty range, and null when the user cancelled the analysis.
TSpectrum3dView* ShowSpectrum3dAnalysis(QWidget* parent, TWave* document);
// The audio file view's command: the same as ShowSpectrum3dAnalysis.
inline void OpenSpectrum3DView(QWidget* parent, TWave* document)
{
  ShowSpectrum3dAnalysis(parent, document);
}
// Builds the window on the analysis (taken over), gives it its geometry and shows it.
TSpectrum3dView* CreateSpectrum3dWindow(QWidget* parent, TSpectrum3dAnalysis* analysis, QString const& title,
                                        TWave* document);

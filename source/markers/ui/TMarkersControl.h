// TMarkersControl: the tool window "MarkersWindow": the markers of the focused document, on the audio
// file page (TWaveMarkerControl) or the montage page, whichever fits the focused document; another
// kind of document leaves the page shown. Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

#include <QIcon>
#include <QString>

class QStackedWidget;
class TDocument;
class TMontageMarkerControl;
class TWaveMarkerControl;

class TMarkersControl : public TToolPanel
{
  Q_OBJECT

public:
  static constexpr char const* kPanelName = "MarkersWindow";
  // The framework's dock feature bits 1, 2, 8, 16 and 64.
  static constexpr int kDockFeatures = 91;
  static constexpr int kWavePage = 0;
  static constexpr int kMontagePage = 1;

  explicit TMarkersControl(QWidget* parent = nullptr);
  ~TMarkersControl() override;

  QStackedWidget* GetPages() const { return m_pages; }
  TWaveMarkerControl* GetWavePage() const { return m_wavePage; }

  // Selects the marker of that unique id in the audio file's or the montage's table.
  void SelectWaveMarkerById(int markerId);
  void SelectMontageMarkerById(int markerId);

  QSize sizeHint() const override;
  // At least 400 wide and 120 high, 90 high on a screen less than 800 high, whatever the table asks
  // for, so that the main window fits a laptop's screen.
  QSize minimumSizeHint() const override;
  static int MinimumHeightForScreen(int availableHeight);
  void SetDefaultFocus() override;

public slots:
  void _ActivatedDocument(TDocument* oldDocument, TDocument* document);
  void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* document);

private:
  QStackedWidget* m_pages = nullptr;
  TWaveMarkerControl* m_wavePage = nullptr;
  TMontageMarkerControl* m_montagePage = nullptr;
};

// The audio file page of the registered Markers window; null while it does not exist.
TWaveMarkerControl* GetWaveMarkerControl();

// The ribbon section "Render" (key 23) of audio files and montages. Registered once, before the
// ribbon is made. TRenderSection is the section's own kind with its five panels (Source, Result,
// Output, Options, Render), whose controls its render options fill and follow; its Start renders the
// active document. TOutputRibbonPanel is its Output panel, whose width follows the room the other four
// leave. Main thread.
#pragma once

#include "platform/ambrel/TRibbon.h"

#include <QList>
#include <QPointer>
#include <QToolButton>

#include <memory>

class QObject;
class TOutputRibbonPanel;
class TRenderSection;
class TRenderUiHelper;
class TRibbonControl;

void RegisterRenderRibbonSection();

// The builder of key 23: the section, hidden, entered under the key, its controls restored from the
// window-control file "RenderRibbon" when there is one.
void BuildRenderSection(TRibbonControl& ribbon);
// The group function of the section: shown for an audio file or a montage, whose options it loads
// (the values shown are stored first while it is seen); hidden, loading nothing, for anything else.
bool ConfigureRenderSectionForDocument(TRibbonControl* ribbon, QObject* document);
// The values the section shows become the stored record of their document kind.
void StoreRenderSectionSettings(TRibbonControl* ribbon);
// The stored options of the active audio file or montage shown again (nothing without one).
void ReloadRenderSection(TRibbonControl* ribbon);
// The section under key 23, or null.
TRenderSection* RenderSectionOf(TRibbonControl const* ribbon);

class TRenderSection : public TRibbonSection
{
  Q_OBJECT

public:
  // The section with the key "Render" and the title of key 23, and its panels.
  explicit TRenderSection(TRibbonControl* ribbon);
  ~TRenderSection() override;

  TRibbonPanel* SourcePanel() const { return m_source; }
  TRibbonPanel* ResultPanel() const { return m_result; }
  TOutputRibbonPanel* OutputPanel() const;
  TRibbonPanel* OptionsPanel() const { return m_options; }
  TRibbonPanel* RenderPanel() const { return m_render; }
  TRenderUiHelper& Helper() const { return *m_helper; }

  void RefreshContent() override;

protected:
  // Writes "RenderRibbon" and stores the values shown.
  void hideEvent(QHideEvent* event) override;

private:
  // Made before the panels, whose controls it follows; it goes before them.
  std::unique_ptr<TRenderUiHelper> m_helper;
  QPointer<QToolButton> m_start;
  // Children of the section; null once one went.
  QPointer<TRibbonPanel> m_source;
  QPointer<TRibbonPanel> m_result;
  QPointer<TRibbonPanel> m_output;
  QPointer<TRibbonPanel> m_options;
  QPointer<TRibbonPanel> m_render;
};

class TOutputRibbonPanel : public TRibbonPanel
{
  Q_OBJECT

public:
  // owner is not owned: the panel is its child.
  TOutputRibbonPanel(QString const& title, int layout, TRenderSection* owner);
  // From the section's width less the four other panels' and 100: every 100 pixels from at least 200
  // up to that room (at most 600; 100 when there is less room); empty while a panel is missing.
  QList<int> CandidateWidths() const override;

private:
  QPointer<TRenderSection> m_owner;
};

// The widths for the room left to the Output panel, ascending.
QList<int> OutputPanelWidths(int space);

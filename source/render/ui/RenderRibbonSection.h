// The ribbon section "Render" (key 23) of audio files and montages. Registered once, before the
// ribbon is made. TRenderSection is the section's own kind with its five panels (Source, Result,
// Output, Options, Render); TOutputRibbonPanel is its Output panel, whose width follows the room the
// other four leave. Main thread.
#pragma once

#include "platform/ambrel/TRibbon.h"

#include <QList>
#include <QPointer>

class TOutputRibbonPanel;
class TRibbonControl;

void RegisterRenderRibbonSection();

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

private:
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

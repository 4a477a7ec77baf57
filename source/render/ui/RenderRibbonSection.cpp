#include "source/render/ui/RenderRibbonSection.h"

#include "platform/ambrel/TRibbonControl.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
QString SectionText(char const* text)
{
  return QCoreApplication::translate("TRibbonSection", text);
}
} // namespace

void RegisterRenderRibbonSection()
{
  TRibbonControl::RegisterSectionBuilder(23, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(23, "Render", 1 | 2); });
}

TRenderSection::TRenderSection(TRibbonControl* ribbon)
    : TRibbonSection(ribbon, "Render", ribbon ? ribbon->SectionIcon(23) : QIcon(),
                     ribbon ? ribbon->SectionTitle(23) : QString(), "ActActivateRibbonRender", 0)
{
  m_source = AddPanel(SectionText("Source"), 1);
  m_source->setObjectName(QStringLiteral("RibbonRender::Options"));
  m_result = AddPanel(SectionText("Result"), 1);
  m_output = AddPanel(new TOutputRibbonPanel(SectionText("Output"), 1, this));
  m_output->setProperty("_ambrel_ExpandableRibbonPanel", true);
  m_options = AddPanel(SectionText("Options"), 0);
  m_render = AddPanel(SectionText("Render"), 0);
}

TRenderSection::~TRenderSection() = default;

TOutputRibbonPanel* TRenderSection::OutputPanel() const
{
  return static_cast<TOutputRibbonPanel*>(m_output.data());
}

TOutputRibbonPanel::TOutputRibbonPanel(QString const& title, int layout, TRenderSection* owner)
    : TRibbonPanel(title, layout, owner), m_owner(owner)
{
}

QList<int> TOutputRibbonPanel::CandidateWidths() const
{
  TRenderSection const* const section = m_owner.data();
  if (!section || !section->SourcePanel() || !section->ResultPanel() || !section->OutputPanel() ||
      !section->OptionsPanel() || !section->RenderPanel())
    return {};
  int const others = section->SourcePanel()->width() + section->ResultPanel()->width() +
                     section->OptionsPanel()->width() + section->RenderPanel()->width();
  return OutputPanelWidths(section->width() - others - 100);
}

QList<int> OutputPanelWidths(int space)
{
  int const widest = space < 100 ? 100 : std::min(space, 600);
  QList<int> widths{widest};
  for (int width = widest - 100; width >= 200; width -= 100)
    widths.prepend(width);
  return widths;
}

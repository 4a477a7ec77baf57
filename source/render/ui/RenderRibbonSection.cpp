/*
 * Builds the ribbon's render section and keeps it matched to the active document. The registered
 * builder adds the section hidden and gives the ribbon a callback that shows, hides or
 * reconfigures it for a document. The section creates the panels and hands their widgets to a
 * TRenderUiHelper, which handles stored settings and the launch. Choices are stored when the
 * section hides, or just before a visible section moves to another document. The output panel
 * derives its possible widths from the room its sibling panels leave.
 */
#include "source/render/ui/RenderRibbonSection.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "platform/ambrel/WindowConfig.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/render/ui/TRenderUiHelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

namespace
{
// The context is "TRibbonSection" and not the name of the class here; with another context the
// lookup would fall back to the source text.
QString SectionText(char const* text)
{
  return QCoreApplication::translate("TRibbonSection", text);
}

// Names the file for both directions: BuildRenderSection reads it and hideEvent writes it.
char const kConfigName[] = "RenderRibbon";
// The framework panel layout of a grid.
int const kColumn = 3;

// An audio file or a montage: the documents the section renders.
TDocument* RenderedDocument(QObject* object)
{
  // A null object fails both casts, so ReloadRenderSection does nothing when no audio object is
  // active.
  if (auto* const wave = qobject_cast<TWave*>(object))
    return wave;
  if (auto* const montage = qobject_cast<TMontage*>(object))
    return montage;
  return nullptr;
}
} // namespace

void RegisterRenderRibbonSection()
{
  // The key 23 ties the section together: the builder, EnterSection, SectionOfKey and the icon and
  // title lookups must use the same number.
  TRibbonControl::RegisterSectionBuilder(23, &BuildRenderSection);
}

void BuildRenderSection(TRibbonControl& ribbon)
{
  auto* const section = new TRenderSection(&ribbon);
  // Starting hidden makes the first ConfigureRenderSectionForDocument skip StoreSettings, as there
  // are no earlier choices to keep.
  section->hide();
  ribbon.AddSection(section);
  TRibbonControl* const owner = &ribbon;
  // The callback outlives this call, so it captures the ribbon's pointer by value and looks the
  // section up by key each time it runs.
  ribbon.EnterSection(
      23, section, [owner](QObject* document) { return ConfigureRenderSectionForDocument(owner, document); });
  // A missing or damaged file leaves the controls as they are.
  RestoreControlSettingsFromFile(QString::fromLatin1(kConfigName), section);
}

// Gives null for a null ribbon, for a key without a section and for a section of another class;
// the callers test for that.
TRenderSection* RenderSectionOf(TRibbonControl const* ribbon)
{
  return ribbon ? qobject_cast<TRenderSection*>(ribbon->SectionOfKey(23)) : nullptr;
}

bool ConfigureRenderSectionForDocument(TRibbonControl* ribbon, QObject* document)
{
  TRenderSection* const section = RenderSectionOf(ribbon);
  if (!section)
    return false;
  // The ribbon's own kinds (audio file 1, montage 2), as every section of it knows them.
  auto* const rendered = qobject_cast<TDocument*>(document);
  // The kind is tested as bits: 1 and 2 pass the mask, while a kind of 4 would give 0 and hide the
  // section.
  if (!rendered || (TRibbonControl::DocTypeOf(document) & (1 | 2)) == 0)
  {
    // Hiding it (when it was in front) stores what it showed, under the kind it showed.
    section->SetShown(false);
    return false;
  }
  // Hidden, the section stored what it showed; the page may have stored another choice since.
  bool const wasHidden = !section->isVisible();
  // A visible section still holds the choices made for the previous document, and they must be
  // stored before ConfigureForDocument replaces them. wasHidden is read before SetShown(true),
  // which would change the answer.
  if (!wasHidden)
    section->Helper().StoreSettings();
  section->SetShown(true);
  section->Helper().ConfigureForDocument(rendered, wasHidden);
  return true;
}

void StoreRenderSectionSettings(TRibbonControl* ribbon)
{
  if (TRenderSection* const section = RenderSectionOf(ribbon))
    section->Helper().StoreSettings();
}

// Does not call StoreSettings first, unlike ConfigureRenderSectionForDocument: that would write
// what the section shows now over the settings about to be loaded.
void ReloadRenderSection(TRibbonControl* ribbon)
{
  TRenderSection* const section = RenderSectionOf(ribbon);
  TDocument* const active = RenderedDocument(GetActiveAudioObject());
  if (section && active)
    section->Helper().ConfigureForDocument(active, true);
}

// A null ribbon is tolerated and gives an empty icon and title. The helper is created before the
// body, which passes it each control as it is made.
TRenderSection::TRenderSection(TRibbonControl* ribbon)
    : TRibbonSection(ribbon, "Render", ribbon ? ribbon->SectionIcon(23) : QIcon(),
                     ribbon ? ribbon->SectionTitle(23) : QString(), "ActActivateRibbonRender", 0),
      m_helper(std::make_unique<TRenderUiHelper>(false))
{
  TRenderUiHelper& helper = *m_helper;

  // The panels that hold several controls stack them in a column (the framework's grid), so that the
  // section fits the band beside the tool windows.
  m_source = AddPanel(SectionText("Source"), kColumn);
  m_source->setObjectName(QStringLiteral("RibbonRender::Options"));
  auto* const caption = new QLabel(m_source);
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  // Selects the cell for the next widget, so the two calls belong together; the second number
  // counts down the column.
  m_source->PrepareGridInsert(0, 0);
  m_source->AddWidget(caption);
  auto* const rangeList = new QComboBox(m_source);
  rangeList->setMinimumWidth(150);
  rangeList->setMaxVisibleItems(20);
  m_source->PrepareGridInsert(0, 1);
  m_source->AddWidget(rangeList);
  auto* const regionList = new QComboBox(m_source);
  regionList->setMaxVisibleItems(30);
  m_source->PrepareGridInsert(0, 2);
  m_source->AddWidget(regionList);
  // The panel holds the widgets themselves: the options show and hide them.
  caption->hide();
  helper.SetPartControls(nullptr, nullptr, rangeList, regionList, nullptr);

  m_result = AddPanel(SectionText("Result"), kColumn);
  m_result->PrepareGridInsert(0, 0);
  QRadioButton* const inPlace = m_result->AddRadioButton(QIcon(), SectionText("In Place"));
  // The other choices keep their place while In Place is hidden (montages).
  SetRetainSizeWhenHidden(inPlace, true);
  helper.SetInPlaceButton(inPlace);
  m_result->PrepareGridInsert(0, 1);
  helper.SetUnnamedFileButton(m_result->AddRadioButton(QIcon(), SectionText("Unnamed File")));
  m_result->PrepareGridInsert(0, 2);
  helper.SetNamedFileButton(m_result->AddRadioButton(QIcon(), SectionText("Named File")));

  // At this point the options and render panels do not exist yet. CandidateWidths allows for that
  // by returning an empty list until all five panels are there.
  m_output = AddPanel(new TOutputRibbonPanel(SectionText("Output"), kColumn, this));
  m_output->setProperty("_ambrel_ExpandableRibbonPanel", true);
  helper.SetOutputPanel(m_output);
  auto* const nameBox = new QWidget;
  auto* const nameLayout = new QHBoxLayout(nameBox);
  nameLayout->setContentsMargins(0, 0, 0, 0);
  auto* const title = new TFileTitleControl(nameBox);
  title->setObjectName(QStringLiteral("FileTitle"));
  nameLayout->addWidget(title);
  m_output->PrepareGridInsert(0, 0);
  m_output->AddWidgetWithCaption(QIcon(), SectionText("Name"), nameBox, 1);
  helper.SetFileTitleControl(title, nullptr);
  auto* const folder = new TFolderNameControl;
  folder->setObjectName(QStringLiteral("FolderControl"));
  m_output->PrepareGridInsert(0, 1);
  m_output->AddWidgetWithCaption(QIcon(), SectionText("Location"), folder, 1);
  helper.SetFolderControl(folder);
  auto* const format = new TPresetBox;
  m_output->PrepareGridInsert(0, 2);
  m_output->AddWidgetWithCaption(QIcon(), SectionText("Format"), format, 1);
  helper.SetFormatPresetBox(format);

  m_options = AddPanel(SectionText("Options"), 0);
  auto* const menu = new TMenu(QString(), m_options);
  m_options->AddMenu(LazyFileIcon(QStringLiteral(":/icons/settings_ribbon 32.png")), SectionText("Options"),
                     menu, Qt::ToolButtonTextUnderIcon);
  helper.SetOptionsMenu(menu, false);
  helper.SetOptionsPanel(m_options);

  m_render = AddPanel(SectionText("Render"), 0);
  m_start = m_render->AddAction(LazyFileIcon(QStringLiteral(":/icons/render_ribbon 32.png")),
                                SectionText("Start"), Qt::ToolButtonTextUnderIcon, nullptr, 1);
  // The shortcut property and the launch go on the button's action. The helper is the context
  // object of the connection, so Qt drops the connection when the helper is destroyed and the
  // lambda cannot run without it.
  QAction* const start = m_start->defaultAction();
  // The button answers the program's render key.
  start->setProperty("_ambrel_RelatedActionForShortcut", QByteArray("ActStartRender"));
  // A refused start changes nothing and says nothing more than the options did.
  connect(start, &QAction::triggered, m_helper.get(), [this] { m_helper->LaunchRendering(); });
  helper.SetStartWidget(m_start);
}

TRenderSection::~TRenderSection() = default;

void TRenderSection::RefreshContent()
{
  m_helper->RefreshControls();
}

// Also runs when a parent window hides, not just on SetShown(false).
// ConfigureRenderSectionForDocument relies on the store made here when it finds the section
// hidden.
void TRenderSection::hideEvent(QHideEvent* event)
{
  TRibbonSection::hideEvent(event);
  WriteControlSettingsToFile(QString::fromLatin1(kConfigName), this);
  m_helper->StoreSettings();
}

TOutputRibbonPanel* TRenderSection::OutputPanel() const
{
  // The unchecked cast holds because the constructor puts a TOutputRibbonPanel into m_output;
  // another panel class there would make it undefined.
  return static_cast<TOutputRibbonPanel*>(m_output.data());
}

TOutputRibbonPanel::TOutputRibbonPanel(QString const& title, int layout, TRenderSection* owner)
    : TRibbonPanel(title, layout, owner), m_owner(owner)
{
}

// Starts from the section's width and takes off the four sibling panels and a further 100. A
// section 1200 wide with 500 of siblings leaves 600, which gives 200, 300, 400, 500 and 600.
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

// Lists widths in ascending order, in steps of 100 down from the widest, which is the space held
// between 100 and 600. A space of 450 gives 250, 350 and 450, since 150 is under the lower bound
// of 200. A space of 50, or a negative one, gives just 100, so the list is never empty.
QList<int> OutputPanelWidths(int space)
{
  int const widest = space < 100 ? 100 : std::min(space, 600);
  QList<int> widths{widest};
  for (int width = widest - 100; width >= 200; width -= 100)
    widths.prepend(width);
  return widths;
}

/*
 * Fills the ribbon's two view sections with panels and keeps them fitting the active document.
 * Registration hands the ribbon one builder per key; a builder adds its section, enters the group
 * function that later shows or hides it, then lays out the panels, with a view kind of 1 or 2
 * choosing the variants. Actions are looked up by name in the ribbon, while the playback radio
 * buttons and the colour gallery add handlers of their own. The keys 3 and 4 tie builder, group
 * function and section lookup together, so they must change together.
 */
#include "source/workspace/RibbonViewSections.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TStyleSignals.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

namespace
{
// Takes the context as an argument, because these are free functions without the tr() of a class.
QString Tr(char const* context, char const* text)
{
  return QCoreApplication::translate(context, text);
}

// The actions of a row; null names are separators.
void AddRow(TRibbonControl& ribbon, TRibbonPanel* panel, std::initializer_list<char const*> names,
            int iconSize, Qt::ToolButtonStyle style)
{
  for (char const* name : names)
    if (!name)
      panel->AddSeparator();
    else
      panel->AddActionKey(ribbon.FindAction(name), iconSize, style);
}

// A name the ribbon does not know is skipped, so the menu may come out shorter than the list;
// separators go in regardless.
QMenu* NamedMenu(TRibbonControl& ribbon, QWidget* parent, std::initializer_list<char const*> names)
{
  auto* menu = new TMenu(QString(), parent);
  for (char const* name : names)
    if (!name)
      menu->AddSeparator();
    else if (QAction* action = ribbon.FindAction(name))
      menu->AddAction(action);
  return menu;
}

// The panels of the simple kind: one title, one layout, one row of actions.
void SetupSimplePanel(TRibbonControl& ribbon, TRibbonSection* section, char const* context, char const* title,
                      int layout, std::initializer_list<char const*> names, int iconSize,
                      Qt::ToolButtonStyle style)
{
  TRibbonPanel* panel = section->AddPanel(Tr(context, title), layout);
  AddRow(ribbon, panel, names, iconSize, style);
}

// The clip colours 1 to 20 of the current montage style, in order.
void FillClipColors(TRibbonGalleryGroup& group)
{
  // Clearing first makes a refill replace the items instead of appending twenty more. Their order
  // matters: the click handler turns a gallery index into a colour number by adding 1.
  group.Clear();
  for (int scheme = kFirstCustomScheme; scheme <= kLastCustomScheme; ++scheme)
  {
    // Without a montage style the items are grey, which keeps their count and indexes right until
    // a refill brings the real colours.
    QColor const color = g_montageStyle
                             ? g_montageStyle->m_schemes[scheme].m_channels[0].m_backgroundTop.m_normal
                             : QColor(Qt::gray);
    group.AddItem(TGalleryItemColor(color, QString(), true, true));
  }
}

// SetupClipColorPanel gives the button this object name and UpdateClipColorButton finds it by the
// same name, so both must use the constant.
char const kClipColorButton[] = "ClipColorButton";

// The Color button is enabled while the shown montage has a focused clip.
void UpdateClipColorButton(TRibbonSection* section, QObject* document)
{
  // A null document and a document of another type both give a null montage, which disables the
  // button.
  auto* montage = qobject_cast<TMontage*>(document);
  if (auto* const button = section->findChild<QToolButton*>(QLatin1String(kClipColorButton)))
    button->setEnabled(montage && montage->GetFocusedClip(false));
}

// Shows the section of the key exactly when the document fits it; whether it is shown.
bool ConfigureViewSection(TRibbonControl& ribbon, int key, bool fits)
{
  // A ribbon with no section under this key reports it as not shown, and nothing else happens.
  TRibbonSection* const section = ribbon.SectionOfKey(key);
  if (!section)
    return false;
  section->SetShown(fits);
  return fits;
}
} // namespace

void SetupNavigatePanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonSection", "Navigate"), 1);
  AddRow(ribbon, panel, {"ActNavigateBackwards", "ActNavigateForwards"}, 2, Qt::ToolButtonTextUnderIcon);
}

void SetupScrollPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  SetupSimplePanel(ribbon, section, "TRibbonControl", "Scroll", 2,
                   {"ActScrollToStart", "ActScrollToEnd", nullptr, "ActScrollToSelectionStart",
                    "ActScrollToSelectionEnd", nullptr, "ActScrollToCursor"},
                   0, Qt::ToolButtonIconOnly);
}

void SetupPeaksPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  SetupSimplePanel(ribbon, section, "TRibbonControl", "Peaks", 1, {"ActRebuildPeakDisplay"}, 0,
                   Qt::ToolButtonTextBesideIcon);
}

void SetupAnalysisPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  SetupSimplePanel(ribbon, section, "TRibbonSection", "Analysis", 0, {"ActSpectrum3D"}, 2,
                   Qt::ToolButtonTextUnderIcon);
}

void SetupTracksPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  SetupSimplePanel(
      ribbon, section, "TRibbonControl", "Tracks", 1,
      {"ActShowMoreTracks", "ActShowLessTracks", nullptr, "ActFocusOnPrevTrack", "ActFocusOnNextTrack"}, 0,
      Qt::ToolButtonIconOnly);
}

void SetupCursorPanel(TRibbonControl& ribbon, TRibbonSection* section, int kind)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonSection", "Cursor"), 2);
  AddRow(ribbon, panel,
         {"ActMoveCursorToStart", "ActMoveCursorToEnd", nullptr, "ActMoveCursorToStartSel",
          "ActMoveCursorToEndSel", "ActMoveCursorCustom", nullptr, "ActMoveCursorToPrevMarker",
          "ActMoveCursorToNextMarker", nullptr, "ActMoveCursorToPrevRegionEdge",
          "ActMoveCursorToNextRegionEdge"},
         0, Qt::ToolButtonIconOnly);
  // The leading null sets the extra buttons off with a separator. A kind other than 1 or 2 keeps
  // just the common row.
  if (kind == 1)
    AddRow(ribbon, panel, {nullptr, "ActSnapCursor"}, 0, Qt::ToolButtonIconOnly);
  else if (kind == 2)
    AddRow(ribbon, panel, {nullptr, "ActMoveCursorToPrevClip", "ActMoveCursorToNextClip"}, 0,
           Qt::ToolButtonIconOnly);
}

void SetupZoomPanel(TRibbonControl& ribbon, TRibbonSection* section, int kind)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonSection", "Zoom"), 3);
  // One grid cell: x is the column, y the row. A null name leaves the cell out for this view kind.
  struct TCell
  {
    int x;
    int y;
    char const* name;
    int iconSize;
  };
  // Columns run from 0 to 5, rows from 0 to 2. Audio files go without (1, 2), montages without (5,
  // 1). The table keeps (0, 2), (3, 1) and (5, 2) free for the time menu, the picture and the
  // level menu added below.
  TCell const cells[] = {{0, 0, "ActZoomSelection", 0},
                         {0, 1, kind == 1 ? "ActWaveToolZoom" : "ActMontageToolZoom", 0},
                         {1, 0, "ActZoomMicroscope", 0},
                         {1, 1, "ActZoomForOverview", 0},
                         {1, 2, kind == 2 ? "ActZoomClip" : nullptr, 0},
                         {2, 1, "ActZoomOutAudio", 1},
                         {2, 2, "ActZoomOutAudio10", 0},
                         {3, 0, "ActZoomInVertical", 1},
                         {3, 2, "ActZoomOutVertical", 1},
                         {4, 1, "ActZoomInAudio", 1},
                         {4, 2, "ActZoomInAudio10", 0},
                         {5, 0, "ActZoomResetVertical", 0},
                         {5, 1, kind == 1 ? "ActZoomOptimizeVertical" : nullptr, 0}};
  for (TCell const& cell : cells)
    if (cell.name)
    {
      // The cell has to be named before each insertion, since AddActionKey takes no position
      // itself.
      panel->PrepareGridInsert(cell.x, cell.y);
      panel->AddActionKey(ribbon.FindAction(cell.name), cell.iconSize, Qt::ToolButtonIconOnly);
    }
  // The middle of the zoom cross is a picture, not a button.
  panel->PrepareGridInsert(3, 1);
  QToolButton* const decoration = panel->AddAction(Icon(TIconColorKey(QStringLiteral("zoom_ribbon 16"))),
                                                   QString(), Qt::ToolButtonIconOnly, nullptr, 1);
  // Mouse events pass through the picture, so it cannot be pressed or hovered like the buttons
  // around it.
  decoration->setAttribute(Qt::WA_TransparentForMouseEvents);
  decoration->setObjectName("ZoomDecoration");
  panel->PrepareGridInsert(0, 2);
  QToolButton* time = panel->AddMenu(
      LazyFileIcon(QStringLiteral(":/icons/zoom_horizontal 24.png")), Tr("TRibbonPanel", "Time"),
      NamedMenu(ribbon, panel,
                {"ActZoom_20MIN", "ActZoom_4MIN", "ActZoom_1MIN", nullptr, "ActZoom_30SEC", "ActZoom_10SEC",
                 "ActZoom_2SEC", nullptr, "ActZoom_500MS", "ActZoom_100MS", "ActZoom_20MS", nullptr,
                 "ActZoom1_1", "ActZoomCustom"}),
      Qt::ToolButtonIconOnly);
  time->setProperty("_ambrel_ForceNoPopupMenuArrow", true);
  time->menu()->menuAction()->setWhatsThis(Tr("TRibbonPanel", "Zoom to display a predefined time range"));
  panel->PrepareGridInsert(5, 2);
  QToolButton* level = panel->AddMenu(LazyFileIcon(QStringLiteral(":/icons/zoom_vertical 24.png")),
                                      Tr("TRibbonSection", "Level"),
                                      NamedMenu(ribbon, panel,
                                                {"ActZoomResetVertical", "ActZoom_6dB", "ActZoom_12dB",
                                                 "ActZoom_24dB", "ActZoom_48dB", "ActZoom_96dB"}),
                                      Qt::ToolButtonIconOnly);
  level->setProperty("_ambrel_ForceNoPopupMenuArrow", true);
  level->menu()->menuAction()->setWhatsThis(Tr("TRibbonPanel", "Predefined decibel values to zoom to"));
}

void SetupPlaybackPanel(TRibbonControl& ribbon, TRibbonSection* section, int kind)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonControl", "Playback"), 0);
  struct TRadio
  {
    char const* text;
    char const* action;
    int mode;
  };
  // There is no entry for mode 2: ScrollModeOfViewKind turns a stored 2 into 3, which checks the
  // third button.
  TRadio const radios[] = {
      {QT_TRANSLATE_NOOP("TRibbonControl", "Steady View"), "ActImmobileView", 0},
      {QT_TRANSLATE_NOOP("TRibbonControl", "View Follows Cursor"), "ActViewFollowsCursor", 1},
      {QT_TRANSLATE_NOOP("TRibbonControl", "Scroll View"), "ActScrollAudioAlways", 3}};
  auto* group = new QButtonGroup(panel);
  // Both the group and the buttons are non-exclusive, because Qt refuses to uncheck the checked
  // button of an exclusive group. The handlers below have to uncheck buttons freely.
  group->setExclusive(false);
  int const mode = ScrollModeOfViewKind(kind);
  QList<QRadioButton*> buttons;
  for (TRadio const& radio : radios)
  {
    auto* button = new QRadioButton(Tr("TRibbonControl", radio.text));
    // The object name holds the action's name; the click handler reads it back to find the action.
    button->setObjectName(radio.action);
    // A click leaves the keyboard focus where it was, for instance in the view being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoExclusive(false);
    button->setChecked(radio.mode == mode);
    group->addButton(button);
    panel->AddWidget(button);
    buttons << button;
    if (TActionRegistry* const registry = ribbon.GetActionRegistry())
      registry->SetTextsFromActionToWidget(radio.action, button);
    if (QAction* const action = ribbon.FindAction(radio.action))
      // The buttons show the mode the views follow: the actions' checked state, also after a key
      // command changed it.
      QObject::connect(action, &QAction::changed, button,
                       [button, action]
                       {
                         // setChecked sends toggled but not clicked, so following the action here
                         // does not set off the click handler. An action that is not checkable
                         // says nothing about the mode and leaves the button alone.
                         if (action->isCheckable())
                           button->setChecked(action->isChecked());
                       });
  }
  // A second loop, because each handler copies the list of buttons: connected in the first loop,
  // the first button's copy would hold just itself.
  for (QRadioButton* button : buttons)
    QObject::connect(button, &QRadioButton::clicked, button,
                     [&ribbon, button, buttons]
                     {
                       // Without exclusivity, a click on the checked button has just unchecked it.
                       // This loop checks the clicked one again and clears the others: a click on
                       // the third gives off, off, on.
                       for (QRadioButton* other : buttons)
                         other->setChecked(other == button);
                       if (QAction* action = ribbon.FindAction(button->objectName().toLatin1()))
                         action->activate(QAction::Trigger);
                     });
}

void SetupClipColorPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonControl", "Clip"), 1);
  auto* group = new TRibbonGalleryGroup(panel);
  group->SetSize(QSize(32, 32));
  FillClipColors(*group);
  auto* gallery = new TRibbonGallery;
  gallery->SetBaseSize(QSize(134, 160));
  gallery->SetScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gallery->SetGalleryGroup(group);
  // Four rows of five columns match the twenty colours, so the scroll bar can stay off.
  gallery->SetAutoSizedItemsFromDesiredRowAndColumnCount(4, 5);
  auto* menu = new TCompositeMenu(panel);
  menu->setObjectName("ClipColors");
  menu->menuAction()->setWhatsThis(Tr("TRibbonPanel", "Apply a color to the clip"));
  menu->AddWidget(gallery);
  if (QAction* reset = ribbon.FindAction("ActClipColor0"))
    menu->AddAction(reset);
  menu->setProperty("_ambrel_PreventAutoEnablingMenu", true);
  // A new colour scheme refills the same gallery: the section stays as it is.
  QObject::connect(&StyleSignals(), &TStyleSignals::SignalUpdatedMontageColors, group,
                   [group] { FillClipColors(*group); });
  QObject::connect(gallery, &TRibbonGallery::SignalItemClicked, menu,
                   [&ribbon, menu](int index)
                   {
                     // The view is looked up at click time, so the colour goes to the montage view
                     // active then; with none, the menu just closes. Index 0 gives colour 1 and
                     // index 19 gives 20, as 0 belongs to the separate action below the gallery.
                     if (TMontageView* view = g_montageSignaler.GetActiveView())
                       view->SetClipColor(ribbon.GetActionRegistry(), index + 1);
                     // The gallery is a widget inside the menu, not one of its actions, so a click
                     // on it needs this call to close the menu.
                     menu->hide();
                   });
  QToolButton* const button =
      panel->AddAction(LazyFileIcon(QStringLiteral(":/icons/colors 32.png")), Tr("TRibbonPanel", "Color"),
                       Qt::ToolButtonTextUnderIcon, menu, 2);
  button->setObjectName(QLatin1String(kClipColorButton));
}

void CreateWaveViewSection(TRibbonControl& ribbon)
{
  TRibbonSection* section = ribbon.AddSectionByKey("WaveView", 0, 0);
  // The group function is called later with a document. It captures the ribbon by reference and
  // must not outlive it.
  ribbon.EnterSection(3, section,
                      [&ribbon](QObject* document) { return ConfigureWaveViewSection(ribbon, document); });
  SetupNavigatePanel(ribbon, section);
  SetupZoomPanel(ribbon, section, 1);
  SetupCursorPanel(ribbon, section, 1);
  SetupScrollPanel(ribbon, section);
  SetupPlaybackPanel(ribbon, section, 1);
  SetupAnalysisPanel(ribbon, section);
  SetupPeaksPanel(ribbon, section);
}

void CreateMontageViewSection(TRibbonControl& ribbon)
{
  TRibbonSection* section = ribbon.AddSectionByKey("MontageView", 0, 0);
  ribbon.EnterSection(4, section,
                      [&ribbon](QObject* document) { return ConfigureMontageViewSection(ribbon, document); });
  SetupNavigatePanel(ribbon, section);
  SetupZoomPanel(ribbon, section, 2);
  SetupCursorPanel(ribbon, section, 2);
  SetupScrollPanel(ribbon, section);
  SetupPlaybackPanel(ribbon, section, 2);
  SetupClipColorPanel(ribbon, section);
  SetupTracksPanel(ribbon, section);
}

bool ConfigureWaveViewSection(TRibbonControl& ribbon, QObject* document)
{
  // A null document fails the cast too, so the section is hidden when there is none.
  return ConfigureViewSection(ribbon, 3, qobject_cast<TWave*>(document) != nullptr);
}

bool ConfigureMontageViewSection(TRibbonControl& ribbon, QObject* document)
{
  // The button is brought up to date even when the section is hidden; a document that is not a
  // montage leaves it disabled.
  bool const shown = ConfigureViewSection(ribbon, 4, qobject_cast<TMontage*>(document) != nullptr);
  if (TRibbonSection* const section = ribbon.SectionOfKey(4))
    UpdateClipColorButton(section, document);
  return shown;
}

int ScrollModeOfViewKind(int kind)
{
  // A kind other than 1 reads the montage setting. Stored values 0, 1 and 3 come back unchanged, 2
  // becomes 3, and another value passes through and matches no radio button.
  int const stored = kind == 1 ? g_waveDocumentOptions.scrollOnPlay : MontagePreferences().scrollOnPlay;
  return stored == 2 ? 3 : stored;
}

void RegisterRibbonViewSections()
{
  TRibbonControl::RegisterSectionBuilder(3, &CreateWaveViewSection);
  TRibbonControl::RegisterSectionBuilder(4, &CreateMontageViewSection);
}

#include "source/workspace/RibbonViewSections.h"

#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TStyleSignals.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>
#include <memory>

namespace
{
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

void SetupNavigatePanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonSection", "Navigate"), 1);
  AddRow(ribbon, panel, {"ActNavigateBackwards", "ActNavigateForwards"}, 2, Qt::ToolButtonTextUnderIcon);
}

void SetupScrollPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonControl", "Scroll"), 2);
  AddRow(ribbon, panel,
         {"ActScrollToStart", "ActScrollToEnd", nullptr, "ActScrollToSelectionStart",
          "ActScrollToSelectionEnd", nullptr, "ActScrollToCursor"},
         0, Qt::ToolButtonIconOnly);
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
  if (kind == 1)
    AddRow(ribbon, panel, {nullptr, "ActSnapCursor"}, 0, Qt::ToolButtonIconOnly);
  else if (kind == 2)
    AddRow(ribbon, panel, {nullptr, "ActMoveCursorToPrevClip", "ActMoveCursorToNextClip"}, 0,
           Qt::ToolButtonIconOnly);
}

QMenu* NamedMenu(TRibbonControl& ribbon, QWidget* parent, std::initializer_list<char const*> names)
{
  auto* menu = new QMenu(parent);
  for (char const* name : names)
    if (!name)
      menu->addSeparator();
    else if (QAction* action = ribbon.FindAction(name))
      menu->addAction(action);
  return menu;
}

void SetupZoomPanel(TRibbonControl& ribbon, TRibbonSection* section, int kind)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonSection", "Zoom"), 3);
  struct TCell
  {
    int x;
    int y;
    char const* name;
    int iconSize;
  };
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
      panel->PrepareGridInsert(cell.x, cell.y);
      panel->AddActionKey(ribbon.FindAction(cell.name), cell.iconSize, Qt::ToolButtonIconOnly);
    }
  // The middle of the zoom cross is a picture, not a button.
  auto* decoration = new QToolButton;
  decoration->setIcon(QIcon(":/icons/zoom_ribbon 16.png"));
  decoration->setAutoRaise(true);
  decoration->setAttribute(Qt::WA_TransparentForMouseEvents);
  decoration->setObjectName("ZoomDecoration");
  panel->PrepareGridInsert(3, 1);
  panel->AddWidget(decoration);
  panel->PrepareGridInsert(0, 2);
  QToolButton* time =
      panel->AddMenu(QIcon(":/icons/zoom_horizontal 24.png"), Tr("TRibbonPanel", "Time"),
                     NamedMenu(ribbon, panel,
                               {"ActZoom_20MIN", "ActZoom_4MIN", "ActZoom_1MIN", nullptr, "ActZoom_30SEC",
                                "ActZoom_10SEC", "ActZoom_2SEC", nullptr, "ActZoom_500MS", "ActZoom_100MS",
                                "ActZoom_20MS", nullptr, "ActZoom1_1", "ActZoomCustom"}),
                     Qt::ToolButtonIconOnly);
  time->setProperty("_ambrel_ForceNoPopupMenuArrow", true);
  time->menu()->menuAction()->setWhatsThis(Tr("TRibbonPanel", "Zoom to display a predefined time range"));
  panel->PrepareGridInsert(5, 2);
  QToolButton* level = panel->AddMenu(QIcon(":/icons/zoom_vertical 24.png"), Tr("TRibbonSection", "Level"),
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
  TRadio const radios[] = {
      {QT_TRANSLATE_NOOP("TRibbonControl", "Steady View"), "ActImmobileView", 0},
      {QT_TRANSLATE_NOOP("TRibbonControl", "View Follows Cursor"), "ActViewFollowsCursor", 1},
      {QT_TRANSLATE_NOOP("TRibbonControl", "Scroll View"), "ActScrollAudioAlways", 3}};
  auto* group = new QButtonGroup(panel);
  group->setExclusive(false);
  int const mode = ScrollModeOfViewKind(kind);
  QList<QRadioButton*> buttons;
  for (TRadio const& radio : radios)
  {
    auto* button = new QRadioButton(Tr("TRibbonControl", radio.text));
    button->setObjectName(radio.action);
    button->setProperty("_scrollMode", radio.mode);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoExclusive(false);
    button->setChecked(radio.mode == mode);
    group->addButton(button);
    panel->AddWidget(button);
    buttons << button;
    QAction* action = ribbon.FindAction(radio.action);
    if (action)
    {
      button->setToolTip(action->toolTip());
      button->setWhatsThis(action->whatsThis());
      // The buttons show the mode the views follow: the actions' checked state, also after a key
      // command changed it.
      QObject::connect(action, &QAction::changed, button,
                       [button, action]
                       {
                         if (action->isCheckable())
                           button->setChecked(action->isChecked());
                       });
    }
  }
  for (QRadioButton* button : buttons)
    QObject::connect(button, &QRadioButton::clicked, button,
                     [&ribbon, button, buttons]
                     {
                       for (QRadioButton* other : buttons)
                         other->setChecked(other == button);
                       if (QAction* action = ribbon.FindAction(button->objectName().toLatin1()))
                         action->activate(QAction::Trigger);
                     });
}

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
  group.Clear();
  for (int scheme = kFirstCustomScheme; scheme <= kLastCustomScheme; ++scheme)
  {
    QColor const color = g_montageStyle
                             ? g_montageStyle->m_schemes[scheme].m_channels[0].m_backgroundTop.m_normal
                             : QColor(Qt::gray);
    group.AddItem(TGalleryItemColor(color, QString(), true, true));
  }
}

// The Color button is enabled while the shown montage has a focused clip.
void UpdateClipColorButton(QToolButton* button, QObject* document)
{
  auto* montage = qobject_cast<TMontage*>(document);
  if (button)
    button->setEnabled(montage && montage->GetFocusedClip(false));
}

QToolButton* SetupClipColorPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  TRibbonPanel* panel = section->AddPanel(Tr("TRibbonControl", "Clip"), 1);
  auto* group = new TRibbonGalleryGroup(panel);
  group->SetSize(QSize(32, 32));
  FillClipColors(*group);
  auto* gallery = new TRibbonGallery;
  gallery->SetBaseSize(QSize(134, 160));
  gallery->SetScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gallery->SetGalleryGroup(group);
  gallery->SetAutoSizedItemsFromDesiredRowAndColumnCount(4, 5);
  auto* menu = new QMenu(panel);
  menu->setObjectName("ClipColors");
  menu->menuAction()->setWhatsThis(Tr("TRibbonPanel", "Apply a color to the clip"));
  menu->setProperty("_ambrel_PreventAutoEnablingMenu", true);
  auto* holder = new QWidgetAction(menu);
  holder->setDefaultWidget(gallery);
  menu->addAction(holder);
  if (QAction* reset = ribbon.FindAction("ActClipColor0"))
    menu->addAction(reset);
  QObject::connect(&StyleSignals(), &TStyleSignals::SignalUpdatedMontageColors, group,
                   [group] { FillClipColors(*group); });
  QObject::connect(gallery, &TRibbonGallery::SignalItemClicked, menu,
                   [&ribbon, menu](int index)
                   {
                     if (TMontageView* view = g_montageSignaler.GetActiveView())
                       view->SetClipColor(ribbon.GetActionRegistry(), index + 1);
                     menu->hide();
                   });
  return panel->AddMenu(QIcon(":/icons/colors 32.png"), Tr("TRibbonPanel", "Color"), menu,
                        Qt::ToolButtonTextUnderIcon);
}

TRibbonSection* AddViewSection(TRibbonControl& ribbon, int key, QByteArray const& name,
                               char const* documentClass, std::function<void(QObject*)> onConfigure = nullptr)
{
  TRibbonSection* section = ribbon.AddSectionByKey(name, 0, 0);
  QByteArray const className(documentClass);
  ribbon.EnterSection(key, section,
                      [section, className, onConfigure](QObject* document)
                      {
                        bool const shown = document && document->inherits(className.constData());
                        section->SetShown(shown);
                        if (onConfigure)
                          onConfigure(document);
                        return shown;
                      });
  return section;
}
} // namespace

int ScrollModeOfViewKind(int kind)
{
  // Montages keep no scroll mode of their own yet: the default.
  int const stored = kind == 1 ? g_waveDocumentOptions.scrollOnPlay : 1;
  return stored == 2 ? 3 : stored;
}

QRadioButton* FindPlaybackRadio(TRibbonSection* section, int scrollMode)
{
  for (QRadioButton* button : section->findChildren<QRadioButton*>())
    if (button->property("_scrollMode").toInt() == scrollMode)
      return button;
  return nullptr;
}

void RegisterRibbonViewSections()
{
  TRibbonControl::RegisterSectionBuilder(
      3,
      [](TRibbonControl& ribbon)
      {
        TRibbonSection* section = AddViewSection(ribbon, 3, "WaveView", "TWave");
        SetupNavigatePanel(ribbon, section);
        SetupZoomPanel(ribbon, section, 1);
        SetupCursorPanel(ribbon, section, 1);
        SetupScrollPanel(ribbon, section);
        SetupPlaybackPanel(ribbon, section, 1);
        SetupSimplePanel(ribbon, section, "TRibbonSection", "Analysis", 0, {"ActSpectrum3D"}, 2,
                         Qt::ToolButtonTextUnderIcon);
        SetupSimplePanel(ribbon, section, "TRibbonControl", "Peaks", 1, {"ActRebuildPeakDisplay"}, 0,
                         Qt::ToolButtonTextBesideIcon);
      });
  TRibbonControl::RegisterSectionBuilder(
      4,
      [](TRibbonControl& ribbon)
      {
        auto color = std::make_shared<QPointer<QToolButton>>();
        TRibbonSection* section =
            AddViewSection(ribbon, 4, "MontageView", "TMontage",
                           [color](QObject* document) { UpdateClipColorButton(color->data(), document); });
        SetupNavigatePanel(ribbon, section);
        SetupZoomPanel(ribbon, section, 2);
        SetupCursorPanel(ribbon, section, 2);
        SetupScrollPanel(ribbon, section);
        SetupPlaybackPanel(ribbon, section, 2);
        *color = SetupClipColorPanel(ribbon, section);
        SetupSimplePanel(
            ribbon, section, "TRibbonControl", "Tracks", 1,
            {"ActShowMoreTracks", "ActShowLessTracks", nullptr, "ActFocusOnPrevTrack", "ActFocusOnNextTrack"},
            0, Qt::ToolButtonIconOnly);
      });
}

// Ui::PodcastWindow: the podcast editor window's widget set, as a form generator would write it: the
// field editors of one item above, the episode list below, with every control's object name, text and
// What's This. Main thread.
#pragma once

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TFileNameControl.h"
#include "platform/ambrel/TRichTextEditor.h"
#include "platform/ambrel/TTableView.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace Ui
{

// Builds and labels the controls of the podcast window and keeps a pointer to each one the view
// works with. setupUi creates the widgets from the outside in: the window's grid, the splitter,
// the tab page with the field editors, then the list. It ends by calling retranslateUi and making
// two connections that need no code in the view. All pointers are null until setupUi has run. Qt's
// parent tree owns the widgets, so they live as long as the window and are not deleted through
// these members.
class PodcastWindow
{
public:
  QGridLayout* gridLayout = nullptr;
  QSplitter* m_splitter = nullptr;
  QTabWidget* m_tabs = nullptr;
  QWidget* m_main = nullptr;
  QGridLayout* mainLayout = nullptr;
  QLabel* m_labTitle = nullptr;
  QLineEdit* m_title = nullptr;
  QLabel* m_labDescription = nullptr;
  TRichTextEditor* m_description = nullptr;
  QLabel* m_labUrl = nullptr;
  QLineEdit* m_url = nullptr;
  QToolButton* m_gotoUrl = nullptr;
  QLabel* m_labMedia = nullptr;
  TFileNameControl* m_mediaFileName = nullptr;
  // Only the button is made here; whoever uses the window has to give it a menu.
  QToolButton* m_mediaMenu = nullptr;
  QToolButton* m_playMedia = nullptr;
  QLabel* m_labDateTime = nullptr;
  QDateTimeEdit* m_dateTimeEdit = nullptr;
  QToolButton* m_now = nullptr;
  // While this is checked, m_dateTimeEdit and m_now are disabled; the connections at the end of
  // setupUi see to it.
  QCheckBox* m_asMostRecentEpisode = nullptr;
  TTableView* m_episodeList = nullptr;

  // Runs once per window, before any member is used. The order matters: each parent exists before
  // its children, and texts, buddies and connections come last because they use the finished
  // widgets.
  void setupUi(QWidget* window)
  {
    // A name the caller has already given the window is kept.
    if (window->objectName().isEmpty())
      window->setObjectName(QStringLiteral("PodcastWindow"));
    window->resize(682, 561);
    gridLayout = new QGridLayout(window);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(2, 3, 2, 2);
    m_splitter = new QSplitter(window);
    m_splitter->setObjectName(QStringLiteral("m_splitter"));
    m_splitter->setOrientation(Qt::Vertical);
    // Neither half can be dragged down to nothing, so the editors and the list both stay
    // reachable.
    m_splitter->setChildrenCollapsible(false);

    m_tabs = new QTabWidget(m_splitter);
    m_tabs->setObjectName(QStringLiteral("m_tabs"));
    // Made without a parent; addTab below hands the page over to the tab widget.
    m_main = new QWidget();
    m_main->setObjectName(QStringLiteral("m_main"));
    // The page is a grid of five columns in which a label row alternates with a field row. A field
    // without buttons spans all five; the others leave the right-hand columns to their buttons.
    mainLayout = new QGridLayout(m_main);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));

    m_labTitle = new QLabel(m_main);
    m_labTitle->setObjectName(QStringLiteral("m_labTitle"));
    mainLayout->addWidget(m_labTitle, 0, 0, 1, 5);
    m_title = new QLineEdit(m_main);
    m_title->setObjectName(QStringLiteral("m_title"));
    mainLayout->addWidget(m_title, 1, 0, 1, 5);

    m_labDescription = new QLabel(m_main);
    m_labDescription->setObjectName(QStringLiteral("m_labDescription"));
    mainLayout->addWidget(m_labDescription, 2, 0, 1, 5);
    m_description = new TRichTextEditor(m_main);
    m_description->setObjectName(QStringLiteral("m_description"));
    mainLayout->addWidget(m_description, 3, 0, 1, 5);

    m_labUrl = new QLabel(m_main);
    m_labUrl->setObjectName(QStringLiteral("m_labUrl"));
    mainLayout->addWidget(m_labUrl, 4, 0, 1, 5);
    m_url = new QLineEdit(m_main);
    m_url->setObjectName(QStringLiteral("m_url"));
    // The field takes columns 0 to 3 and its button column 4, which together fill the five columns
    // of the label above.
    mainLayout->addWidget(m_url, 5, 0, 1, 4);
    m_gotoUrl = new QToolButton(m_main);
    m_gotoUrl->setObjectName(QStringLiteral("m_gotoUrl"));
    m_gotoUrl->setIcon(LazyFileIcon(QStringLiteral(":/icons/upload_update_sel 16.png")));
    mainLayout->addWidget(m_gotoUrl, 5, 4);

    m_labMedia = new QLabel(m_main);
    m_labMedia->setObjectName(QStringLiteral("m_labMedia"));
    mainLayout->addWidget(m_labMedia, 6, 0, 1, 5);
    m_mediaFileName = new TFileNameControl(m_main);
    m_mediaFileName->setObjectName(QStringLiteral("m_mediaFileName"));
    // Set by name through Qt's property system: a misspelt name would still compile and merely
    // attach a dynamic property that the control does not look at.
    m_mediaFileName->setProperty("m_showOpenCommand", QVariant(true));
    // Three columns here, since two buttons follow in columns 3 and 4.
    mainLayout->addWidget(m_mediaFileName, 7, 0, 1, 3);
    m_mediaMenu = new QToolButton(m_main);
    m_mediaMenu->setObjectName(QStringLiteral("m_mediaMenu"));
    m_mediaMenu->setIcon(LazyFileIcon(QStringLiteral(":/icons/list 16.png")));
    // With InstantPopup a press opens the menu at once and the button's own action is not
    // triggered, so the work belongs in the menu's actions.
    m_mediaMenu->setPopupMode(QToolButton::InstantPopup);
    mainLayout->addWidget(m_mediaMenu, 7, 3);
    m_playMedia = new QToolButton(m_main);
    m_playMedia->setObjectName(QStringLiteral("m_playMedia"));
    m_playMedia->setIcon(LazyFileIcon(QStringLiteral(":/icons/play 16.png")));
    mainLayout->addWidget(m_playMedia, 7, 4);

    m_labDateTime = new QLabel(m_main);
    m_labDateTime->setObjectName(QStringLiteral("m_labDateTime"));
    mainLayout->addWidget(m_labDateTime, 8, 0, 1, 5);
    m_dateTimeEdit = new QDateTimeEdit(m_main);
    m_dateTimeEdit->setObjectName(QStringLiteral("m_dateTimeEdit"));
    m_dateTimeEdit->setCalendarPopup(true);
    mainLayout->addWidget(m_dateTimeEdit, 9, 0, 1, 2);
    // The button and the check box get a row layout of their own, so their widths do not shape the
    // grid's columns. It has no parent until addLayout below gives it to the grid.
    auto* const dateRow = new QHBoxLayout();
    dateRow->setObjectName(QStringLiteral("dateRow"));
    m_now = new QToolButton(m_main);
    m_now->setObjectName(QStringLiteral("m_now"));
    m_now->setIcon(LazyFileIcon(QStringLiteral(":/icons/clock 16.png")));
    m_now->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dateRow->addWidget(m_now);
    m_asMostRecentEpisode = new QCheckBox(m_main);
    m_asMostRecentEpisode->setObjectName(QStringLiteral("m_asMostRecentEpisode"));
    dateRow->addWidget(m_asMostRecentEpisode);
    // The expanding spacer takes the spare width and keeps the button and the check box together
    // on the left. The layout owns it.
    dateRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mainLayout->addLayout(dateRow, 9, 2, 1, 3);
    // The other columns have stretch 0, so extra width goes to column 0: the text fields grow and
    // the buttons keep their size.
    mainLayout->setColumnStretch(0, 1);
    // The tab title is empty here, and retranslateUi does not set one either.
    m_tabs->addTab(m_main, QString());

    m_episodeList = new TTableView(m_splitter);
    m_episodeList->setObjectName(QStringLiteral("m_episodeList"));
    m_episodeList->setAcceptDrops(true);
    m_episodeList->setDragEnabled(true);
    // DragDrop, unlike InternalMove, also lets rows leave the list and data come in from
    // elsewhere; the model decides what a drop may do.
    m_episodeList->setDragDropMode(QAbstractItemView::DragDrop);
    // One whole row at a time, which fits editors that show a single item.
    m_episodeList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_episodeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_episodeList->setWordWrap(false);
    // The corner button of a table selects everything, which has no use with single selection.
    m_episodeList->setCornerButtonEnabled(false);
    // Both widgets are already children of the splitter; adding them again fixes their order, with
    // the tabs at index 0 above the list at index 1.
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(m_episodeList);
    gridLayout->addWidget(m_splitter, 0, 0);

    m_labTitle->setBuddy(m_title);
    m_labUrl->setBuddy(m_url);
    m_labMedia->setBuddy(m_mediaFileName);
    m_labDateTime->setBuddy(m_dateTimeEdit);

    // Needs every control in place, as it sets texts through the member pointers without checking
    // them.
    retranslateUi(window);
    // The checked state goes straight into setDisabled: checked gives true and locks the date
    // editor and the Now button. toggled is sent only when the state changes; the box starts
    // unchecked and both controls enabled, so they agree from the start. A setChecked from code
    // that changes the state works the same way.
    QObject::connect(m_asMostRecentEpisode, &QCheckBox::toggled, m_dateTimeEdit, &QWidget::setDisabled);
    QObject::connect(m_asMostRecentEpisode, &QCheckBox::toggled, m_now, &QWidget::setDisabled);
  }

  // Sets texts only and creates nothing, so it can be called again after a language change.
  void retranslateUi(QWidget* window)
  {
    // The class is no QObject and has no tr of its own. The context "PodcastWindow" is part of the
    // lookup key: with another one the translations would not be found and the English text would
    // show.
    auto const tr = [](char const* text) { return QCoreApplication::translate("PodcastWindow", text); };
    window->setWindowTitle(tr("Podcast"));
    m_labTitle->setText(tr("<b>Title</b>"));
    m_title->setWhatsThis(
        tr("Sets the title of the feed (e.g. the topic of your podcast). This is a mandatory field."));
    m_labDescription->setText(tr("<b>Description</b>"));
    m_description->setWhatsThis(tr("A description of the feed content. This is a mandatory field."));
    m_labUrl->setText(tr("Internet Link (URL)"));
    m_url->setWhatsThis(tr("The main link to direct people to your feed. This is a mandatory field."));
    m_gotoUrl->setWhatsThis(tr("Clicking this opens the specified URL in your system's default Internet "
                               "browser, to make sure that the link is correct."));
    m_labMedia->setText(tr("Picture"));
    // One text for both uses, because the same control holds the picture of the feed and the media
    // file of an episode.
    m_mediaFileName->setWhatsThis(
        tr("For a feed, you can add a picture. This picture cannot be larger than 144 x 400 pixels "
           "according to the RSS standard, but it is possible to resize the picture automatically, if "
           "required (on the Global Podcast Options dialog).\n\nFor an episode, you can add a media "
           "file; generally this will be an Audio File (e.g. mp3)."));
    // $APP_NAME$ goes into the What's This text as it stands; nothing in this class replaces it.
    m_mediaMenu->setWhatsThis(tr("Lists the Audio Files already open in $APP_NAME$; select one for your "
                                 "episode."));
    m_playMedia->setWhatsThis(tr("Open the specified media in your system's default viewer or player."));
    m_labDateTime->setText(tr("Publication Date and Time"));
    m_dateTimeEdit->setWhatsThis(tr("Set the item's publication date and time."));
    m_now->setText(tr("Now"));
    m_now->setWhatsThis(tr("Apply your system's current date and time to the selected feed or episode."));
    m_asMostRecentEpisode->setText(tr("As Most Recent Episode"));
    m_asMostRecentEpisode->setWhatsThis(tr("If activated, the most recent episode is also the date of the "
                                           "feed."));
    m_episodeList->setWhatsThis(tr("The first item is the basic feed and all other items are episodes "
                                   "included in the Podcast."));
  }
};

} // namespace Ui

/*
 * Builds the podcast section of the ribbon from actions looked up by name, and switches its
 * visibility with the focused document. RegisterPodcastRibbonSection hands over the builder; the
 * builder in turn installs ShowPodcastSection as the callback that judges a document.
 */
#include "source/podcast/views/PodcastRibbonSection.h"

#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/podcast/TPodcastDoc.h"

#include <QCoreApplication>
#include <QToolButton>

namespace
{
// One key serves to register the builder, enter the section and find it again, so the three uses
// must agree.
constexpr int kEditPodcastKey = 11;

QString PanelTitle(char const* text)
{
  return QCoreApplication::translate("TRibbonSection", text);
}

// The button of the update action whose arrow offers the matching upload.
void AddUpdateButton(TRibbonControl& ribbon, TRibbonPanel& panel, char const* update, char const* upload)
{
  auto* const menu = new TMenu(QString(), &panel);
  // Without an upload action the menu stays empty, but the button is still added.
  if (QAction* const action = ribbon.FindAction(upload))
    menu->AddAction(action);
  // With this popup mode a click on the button itself runs the update; only the arrow opens the
  // menu.
  panel.AddActionKeyWithMenu(ribbon.FindAction(update), 2, Qt::ToolButtonTextUnderIcon, menu,
                             QToolButton::MenuButtonPopup);
}
} // namespace

void SetupPodcastSection(TRibbonControl& ribbon)
{
  TRibbonSection* const section = ribbon.AddSectionByKey("EditPodcast", 1, 0);
  // The callback keeps a reference to the ribbon, which therefore has to outlive it.
  ribbon.EnterSection(kEditPodcastKey, section,
                      [&ribbon](QObject* document) { return ShowPodcastSection(ribbon, document); });
  auto const key = [&ribbon](char const* name) { return ribbon.FindAction(name); };

  TRibbonPanel* const episode = section->AddPanel(PanelTitle("Episode"), 1);
  // The order of the names is the order in which the buttons are added.
  for (char const* name : {"ActNewEpisode", "ActDuplicateEpisode", "ActDeleteEpisode"})
    episode->AddActionKey(key(name), 0, Qt::ToolButtonTextBesideIcon);
  episode->AddSeparator();
  for (char const* name : {"ActCutPodcast", "ActCopyPodcast", "ActPastePodcast"})
    episode->AddActionKey(key(name), 0, Qt::ToolButtonTextBesideIcon);
  episode->AddSeparator();
  for (char const* name : {"ActMoveEpisodeUp", "ActMoveEpisodeDown"})
    episode->AddActionKey(key(name), 0, Qt::ToolButtonIconOnly);

  TRibbonPanel* const ftp = section->AddPanel(PanelTitle("FTP"), 1);
  AddUpdateButton(ribbon, *ftp, "ActUpdateAllItems", "ActUploadAllItems");
  AddUpdateButton(ribbon, *ftp, "ActUpdateSelectedItem", "ActUploadSelectedItem");
  ftp->AddSeparator();
  ftp->AddActionKey(key("ActFtpSite"), 1, Qt::ToolButtonTextUnderIcon);
}

bool ShowPodcastSection(TRibbonControl& ribbon, QObject* document)
{
  bool const podcast = qobject_cast<TPodcastDoc*>(document) != nullptr;
  // The section may not exist; the answer about the document is given all the same.
  if (TRibbonSection* const section = ribbon.SectionOfKey(kEditPodcastKey))
    section->SetShown(podcast);
  return podcast;
}

void RegisterPodcastRibbonSection()
{
  TRibbonControl::RegisterSectionBuilder(kEditPodcastKey, &SetupPodcastSection);
}

// The ribbon section "EditPodcast" (key 11) of podcasts: the panels "Episode" and "FTP", shown only
// while a podcast has the focus. Registered once, before the ribbon is made. Main thread only.
#pragma once

class QObject;
class TRibbonControl;

void RegisterPodcastRibbonSection();
// Builds the section into the ribbon's Edit group, hidden.
void SetupPodcastSection(TRibbonControl& ribbon);
// Shows the section when the focused document is a podcast and hides it otherwise; whether it is one.
bool ShowPodcastSection(TRibbonControl& ribbon, QObject* document);

// The ribbon section "EditPodcast" (key 11) of podcasts. Registered once, before the ribbon is made.
#pragma once

void RegisterPodcastRibbonSection();

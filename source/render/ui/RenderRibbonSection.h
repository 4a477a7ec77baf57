// The ribbon section "Render" (key 23) of audio files and montages. Registered once, before the
// ribbon is made.
#pragma once

void RegisterRenderRibbonSection();

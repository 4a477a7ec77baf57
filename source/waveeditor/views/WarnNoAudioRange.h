// The notice that a command needs an audio range: "Please select an audio range.", closing itself
// after 2000 ms. Main thread. Least form.
#pragma once

void WarnNoAudioRange();

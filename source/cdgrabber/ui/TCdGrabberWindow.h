// The audio CD import window: lists the tracks of a disc, plays them and saves the chosen ones as
// audio files. Least form until the CD import is built: opening it only says that it is not there
// yet. Main thread only.
#pragma once

// Hides the File backstage view and brings the one import window forward (made when there is none).
void OpenCdImportWindow();

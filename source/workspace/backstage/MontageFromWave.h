// An audio montage made from an audio file: the dialog "Create Audio Montage from Audio File" asks
// whether the whole file or the selection goes in, optionally split at its regions, and the montage is
// created from the choices. Least form until the backstage issue builds the dialog: the call is logged
// as "not yet". Main thread.
#pragma once

class QWidget;
class TWave;

void CreateAudioMontageFromWave(QWidget* parent, TWave* document);

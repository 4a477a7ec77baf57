// The montage's loudness meta-normalizer dialog. Least form until the meta-normalizer is built:
// running it only says that it is not there yet. Main thread.
#pragma once

class QWidget;
class TMontage;

// Modal; when accepted, starts the analysis job for the montage. Nothing for a null montage.
void RunMontageMetaNormalizerDialog(QWidget* parent, TMontage* montage, QWidget* caller);

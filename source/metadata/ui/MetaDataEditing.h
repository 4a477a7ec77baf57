// The meta-data editor of a document: an audio file's meta-data block, a montage's meta-data. Least
// form until the meta-data editor is built: asking only says that it is not there yet. Main thread.
#pragma once

class QWidget;
class TMontage;
class TWave;

// parent: the editor's parent window. Nothing for a null document.
void EditMetaDataOfDocument(QWidget* parent, TWave* wave);
void EditMontageMetaData(QWidget* parent, TMontage* montage);

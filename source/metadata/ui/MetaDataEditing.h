// The meta-data editor of a document: an audio file's meta-data block, a montage's meta-data. Until
// the editor commits, opening it only shows the meta-data: the document stays as it is. Main thread.
#pragma once

class QWidget;
class TMontage;
class TWave;

// parent: the editor's parent window. Nothing for a null document.
void EditMetaDataOfDocument(QWidget* parent, TWave* wave);
void EditMontageMetaData(QWidget* parent, TMontage* montage);

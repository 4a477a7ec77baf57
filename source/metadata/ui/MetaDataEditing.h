// The meta-data editor of a document: an audio file's meta-data block, a montage's meta-data. Until
// the editor commits, opening it only shows the meta-data: the document stays as it is. Main thread.
#pragma once

#include <QtGlobal>

class QByteArray;
class QWidget;
class TAudioFileFormatConfig;
class TMontage;
class TWave;
struct TMetaDataOptions;

// parent: the editor's parent window. Nothing for a null document.
void EditMetaDataOfDocument(QWidget* parent, TWave* wave);
void EditMontageMetaData(QWidget* parent, TMontage* montage);

// The codec modules' editor (their dialog hook): the editor over the window with that id (0: the
// active window), with the shared text variables of an audio file format dialog found there, else the
// user variables over the current operation document. True when the user accepted a changed block.
bool EditMetaDataOfWindow(quintptr windowId, TAudioFileFormatConfig* config, QByteArray* block, int kinds,
                          bool id3Only, TMetaDataOptions* options, int sampleRate);

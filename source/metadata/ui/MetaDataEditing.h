// The entries of the meta-data editor: a block and its options edited over a format configuration,
// and a document's meta-data. Main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"

#include <QByteArray>

class QWidget;
class TAudioFileFormatConfig;
struct TMetaDataOptions;
class TMontage;
class TWave;

// Runs the editor modally over the block and options (both in/out; kinds and id3Only as the dialog
// takes them; sampleRate 0 means 44100). True when the user accepted and the block or the options
// changed. Not accepted, the block is as it was at entry; the options keep what the dialog wrote.
bool EditMetaData(QWidget* parent, TAudioFileFormatConfig* config, QByteArray* block, int kinds, bool id3Only,
                  TMetaDataOptions* options, int sampleRate, ShAbstractContextData const& context);

// parent: the editor's parent window. Nothing for a null document. An accepted change becomes the
// document's meta-data and marks it modified; an unchanged editor leaves the document as it is.
void EditMetaDataOfDocument(QWidget* parent, TWave* wave);
void EditMontageMetaData(QWidget* parent, TMontage* montage);

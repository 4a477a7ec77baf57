// The meta-data editor of a document: an audio file's meta-data block, a montage's output format's
// block. Main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"

#include <QtGlobal>

class QByteArray;
class QWidget;
class TAudioFileFormatConfig;
class TAudioFileType;
class TMainWorkspace;
class TMontage;
class TWave;
struct TMetaDataOptions;

// The meta-data of a type record, edited in place: Wave files in the editor with every page, other
// types through their module's meta-data callback. True when the block changed; for MP3 only a change
// of its ID3 chunks counts.
bool EditMetaDataOfFileType(QWidget* parent, TAudioFileType& type, int sampleRate,
                            ShAbstractContextData const& context);
// "ActEditMetaData" for an audio file document: after a change the workspace signals it and the
// document is marked changed, unless an MP3 file's tags were rewritten in place at the user's word.
// Nothing for a null document.
void EditMetaDataOfDocument(TMainWorkspace* workspace, TWave* wave);
// "ActEditMetaData" for a montage: a change goes into its output format's block, the workspace signals
// it and the montage is marked changed. Nothing for a null montage.
void EditMetaDataOfMontage(TMainWorkspace* workspace, TMontage* montage);

// The codec modules' editor (their dialog hook): the editor over the window with that id (0: the
// active window), with the shared text variables of an audio file format dialog found there, else the
// user variables over the current operation document. True when the user accepted a changed block.
bool EditMetaDataOfWindow(quintptr windowId, TAudioFileFormatConfig* config, QByteArray* block, int kinds,
                          bool id3Only, TMetaDataOptions* options, int sampleRate);

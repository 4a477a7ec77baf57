// The entries of the meta-data editor: a block and its options edited over a format configuration,
// a type record's, a document's and a montage's meta-data, and the codec modules' hook. Main thread.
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

// Runs the editor modally over the block and options (both in/out; kinds and id3Only as the dialog
// takes them; sampleRate 0 means 44100). True when the user accepted and the block or the options
// changed. Not accepted, the block is as it was at entry; the options keep what the dialog wrote.
bool EditMetaData(QWidget* parent, TAudioFileFormatConfig* config, QByteArray* block, int kinds, bool id3Only,
                  TMetaDataOptions* options, int sampleRate, ShAbstractContextData const& context);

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

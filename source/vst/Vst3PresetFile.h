// The VST3 preset file (".vstpreset") of one plug-in class, as bytes: the class id and its component
// state ("Comp") and controller state ("Cont") as chunks, with the chunk list at the end. Values and
// bytes only; any thread. A reader of outside bytes: every offset and size is checked against the
// file, and nothing larger than the file is allocated.
#pragma once

#include <QByteArray>

// The 16 class-id bytes of an id given as 16 raw bytes or as text holding 32 hexadecimal digits
// (braces and hyphens ignored); empty for anything else.
QByteArray Vst3ClassIdFromText(QByteArray const& id);

// A preset of the class with both states: header, "Comp", "Cont" (each possibly empty), chunk list.
QByteArray BuildVst3PresetBytes(QByteArray const& classId, QByteArray const& component,
                                QByteArray const& controller);
// Splits a preset of the class into its states. False, both states empty, for a damaged file (a
// chunk with a negative size or reaching past the end among them), a preset of another class or one
// without "Comp"; without "Cont" the controller state stays empty.
bool ParseVst3Preset(QByteArray const& classId, QByteArray const& bytes, QByteArray* component,
                     QByteArray* controller);

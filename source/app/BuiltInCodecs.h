// The codec modules built into the program and the dialogs their settings callbacks open.
#pragma once

// Registers the built-in modules after the loaded ones, in probing order: MP3, Ogg Vorbis, FLAC,
// WavPack, AAC. Once, at start-up, before the openable extensions are built.
void RegisterBuiltInCodecModules();
// Fills the codecs' dialog table (source/codecs/CodecDialogs.h) from the user interface and installs
// the headerless-file dialog into the audio file factory.
void InstallCodecDialogs();

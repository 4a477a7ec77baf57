// libogg and libvorbis, loaded at run time and never linked: the 38 entry points the Ogg Vorbis module
// calls, bound on first use under the process-wide critical section and unloaded at quit. The
// "System/" folder of the program is tried first, then the system's libraries; Debian keeps the two
// encoder set-up functions in a third library, bound and unloaded with the other two.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <QString>
#include <QStringList>

// Each entry point with the library it comes from (the encoder library is asked only for what the
// Vorbis library lacks).
#define VARNELO_OGG_VORBIS_ENTRY_POINTS(X)                                                                   \
  X(Ogg, ogg_stream_init)                                                                                    \
  X(Ogg, ogg_stream_packetin)                                                                                \
  X(Ogg, ogg_stream_flush)                                                                                   \
  X(Ogg, ogg_stream_clear)                                                                                   \
  X(Ogg, ogg_stream_pageout)                                                                                 \
  X(Ogg, ogg_page_eos)                                                                                       \
  X(Ogg, ogg_sync_init)                                                                                      \
  X(Ogg, ogg_sync_buffer)                                                                                    \
  X(Ogg, ogg_sync_wrote)                                                                                     \
  X(Ogg, ogg_sync_pageout)                                                                                   \
  X(Ogg, ogg_stream_pagein)                                                                                  \
  X(Ogg, ogg_stream_packetout)                                                                               \
  X(Ogg, ogg_sync_clear)                                                                                     \
  X(Ogg, ogg_page_serialno)                                                                                  \
  X(Vorbis, vorbis_info_init)                                                                                \
  X(VorbisEnc, vorbis_encode_init)                                                                           \
  X(VorbisEnc, vorbis_encode_init_vbr)                                                                       \
  X(Vorbis, vorbis_comment_init)                                                                             \
  X(Vorbis, vorbis_comment_add_tag)                                                                          \
  X(Vorbis, vorbis_analysis_init)                                                                            \
  X(Vorbis, vorbis_block_init)                                                                               \
  X(Vorbis, vorbis_analysis_headerout)                                                                       \
  X(Vorbis, vorbis_block_clear)                                                                              \
  X(Vorbis, vorbis_dsp_clear)                                                                                \
  X(Vorbis, vorbis_comment_clear)                                                                            \
  X(Vorbis, vorbis_info_clear)                                                                               \
  X(Vorbis, vorbis_analysis_wrote)                                                                           \
  X(Vorbis, vorbis_analysis_buffer)                                                                          \
  X(Vorbis, vorbis_analysis)                                                                                 \
  X(Vorbis, vorbis_bitrate_addblock)                                                                         \
  X(Vorbis, vorbis_bitrate_flushpacket)                                                                      \
  X(Vorbis, vorbis_analysis_blockout)                                                                        \
  X(Vorbis, vorbis_synthesis_headerin)                                                                       \
  X(Vorbis, vorbis_synthesis_init)                                                                           \
  X(Vorbis, vorbis_synthesis)                                                                                \
  X(Vorbis, vorbis_synthesis_blockin)                                                                        \
  X(Vorbis, vorbis_synthesis_pcmout)                                                                         \
  X(Vorbis, vorbis_synthesis_read)

struct TOggVorbisFunctions
{
#define VARNELO_OGG_VORBIS_MEMBER(library, name) decltype(&::name) name = nullptr;
  VARNELO_OGG_VORBIS_ENTRY_POINTS(VARNELO_OGG_VORBIS_MEMBER)
#undef VARNELO_OGG_VORBIS_MEMBER
};

// Valid while BindOggVorbisLibraries last answered true; read-only for callers.
TOggVorbisFunctions const& OggVorbisFunctions();

// Loads the libraries and resolves every entry point unless that was done; false (nothing bound)
// when a library is missing or lacks one of the entry points, said once per library in
// "Log.AudioFileFormat". A failure is not remembered: the next call tries again. Any thread.
bool BindOggVorbisLibraries();
// Unloads the libraries; the next use binds them again. At quit, after the codec-module libraries.
void UnloadOggVorbisLibraries();

// For tests: the folder whose "System/" is looked in (empty: the program's) and the names the
// system loader is asked for, Ogg, Vorbis and the encoder library (empty: the Debian sonames).
// Unloads what is bound.
void SetOggVorbisLibraryPlaces(QString const& programFolder, QStringList const& systemNames);

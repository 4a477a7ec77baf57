// What the meta-data editor holds of a block: the chunks as loaded and the records, texts and dates
// read from them. Headless, so the loading can be checked and fuzzed without a widget; the editor
// dialog keeps one of these beside its controls.
#pragma once

#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/metadata/id3/Id3Tag.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

struct TMetaDataMembers
{
  TMetaDataMembers();

  QMap<QByteArray, QByteArray> m_infoValues; // INFO id to value, up to the first zero byte
  // INFO sub-chunks whose id is not one of the editor's rows, in file order, data as read; shown
  // read-only and written back unchanged, so editing the known fields loses none of them.
  QList<QPair<QByteArray, QByteArray>> m_unknownInfo;
  QByteArray m_infoList; // "LIST" "INFO" data after the list type
  QByteArray m_bext;
  QByteArray m_md5;
  QByteArray m_cart;
  QByteArray m_axml;  // "axml", else "aXML"
  QString m_iXmlText; // without the USER sections, line ends made single CR LF
  QByteArray m_iXml;
  QString m_iXmlUserText; // the USER sections' contents joined by line feeds
  QByteArray m_id3v1;
  QByteArray m_id3v2;
  TId3v2Tag m_id3Tag;
  TMetaDataOptions* m_options = nullptr; // the caller's; null leaves options unread
  TCartChunk m_cartImage;
  QDate m_cartStartDateAtLoad;
  QDate m_cartEndDateAtLoad;
  QDate m_bextDateAtLoad;
  TBextRecord m_bextRecord;
};

// Reads every chunk of the block into the members (the options through their pointer). Never reads
// past the block; short or malformed chunks give the defaults.
void LoadMetaDataMembers(QByteArray const& block, TMetaDataMembers& members);

// The read-only summary of a meta-data block that the meta-data panel shows: one group per chunk
// (INFO, BWF, iXML, aXML, CART, MD5, ID3v1, ID3v2) as HTML rows. The caller gives the colour of the labels (a
// colour of its style), so that this stays below the user interface.
#pragma once

#include "source/metadata/id3/MetaDataLines.h"

#include <QString>

class QByteArray;
class QImage;

// Appends nothing for an empty value; otherwise the coloured label, ": ", the value HTML-encoded, "<br>".
void AppendSummaryRow(QString& summary, QString const& label, QString const& value,
                      QString const& colourName);
// Appends the summary of the block; true when the text is not empty afterwards. The picture gets the
// first attached ID3 picture; with variables, the ID3 fields go there instead of into ID3v2 lines.
bool MetaDataSummaryText(QByteArray const& block, int sampleRate, QString& text, QString const& labelColour,
                         QImage* picture = nullptr, TMetaDataVariables* variables = nullptr);

/*
 * Looks at a description file's type and size before opening it, loads it whole into memory and
 * passes the text on to collect the pictures it names; a refused file yields empty text and no
 * pictures.
 */
#include "source/podcast/PodcastHtml.h"

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "source/podcast/PodcastDates.h"

#include <QFile>
#include <QFileInfo>

bool IsUsableHtmlDescriptionFile(TFileName const& name)
{
  QFileInfo const info(name.qString());
  return info.isFile() && info.size() <= kMaxHtmlDescriptionBytes;
}

bool LoadHtmlDescriptionFile(TFileName const& name, TString<char>& text)
{
  text = TString<char>();
  if (!IsUsableHtmlDescriptionFile(name))
    return false;
  QFile file(name.qString());
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Read with the limit again: the file may have grown since it was looked at.
  QByteArray const bytes = file.read(kMaxHtmlDescriptionBytes + 1);
  // One byte more than the limit was asked for, so a longer result means the file is too big; it
  // is refused, not cut short.
  if (bytes.size() > kMaxHtmlDescriptionBytes || file.error() != QFileDevice::NoError)
    return false;
  text = TString<char>(bytes);
  return true;
}

void CollectImagesOfHtmlFile(TFileName const& name, TFileNameList& images)
{
  TString<char> text;
  if (!LoadHtmlDescriptionFile(name, text))
    return;
  CollectHtmlImages(text, images, name.GetPath(), false);
}

/*
 * Stores an audio file template as a tagged stream and reads it back. WriteContent and ReadContent
 * handle the three values inside a group, and the two file functions add the path, the root name
 * and the error handling around them. Exceptions of type TException end there as false, so callers
 * test the result only.
 */
#include "source/audiofile/TWaveTemplate.h"

#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"

#include <QStringList>

TWaveTemplate::TWaveTemplate(TDocManager* manager) : TDocument(manager) {}

TWaveTemplate::~TWaveTemplate() = default;

bool TWaveTemplate::SaveToFile(QWidget*, int, TFileName const& fileName)
{
  return WriteWaveTemplateFile(*this, fileName, "WaveTemplate", ETaggedMode);
}

void TWaveTemplate::WriteContent(TTaggedOutputStream& stream, char const* group) const
{
  TTaggedOutputStream::TScopedGroup scope(stream, group);
  stream.SetValue(m_attachFormat, "of");
  m_pattern.Save(stream, "sp", 0);
  m_format.WriteState(stream, 0, "af", 0);
}

bool TWaveTemplate::ReadContent(TTaggedInputStream& stream, char const* group)
{
  TTaggedInputStream::TScopedGroup scope(stream, group);
  if (!scope.Exists())
    return false;
  // The present value is passed as the default, so a group without "of" keeps it.
  m_attachFormat = stream.GetValue(m_attachFormat, "of");
  m_pattern.Load(stream, "sp", 0);
  m_format.RestoreState(stream, 0, "af", 0);
  return true;
}

bool WriteWaveTemplateFile(TWaveTemplate const& templ, TFileName const& fileName, char const* rootName,
                           EStreamMode mode)
{
  try
  {
    // The folder has to exist before the stream is saved into it; if it cannot be made, nothing is
    // written.
    if (!TFile::EnsurePath(fileName.GetPath(), ENoException))
      return false;
    TTaggedOutputStream stream(mode, rootName, fileName, EAutoDeleteItems);
    templ.WriteContent(stream, "sta");
    return stream.SaveAs(fileName, false, false, false);
  }
  catch (TException const&)
  {
    return false;
  }
}

bool ReadWaveTemplateFile(TWaveTemplate& templ, TFileName const& fileName, char const* rootName,
                          EStreamMode mode)
{
  try
  {
    if (!TFile::Exist(fileName))
      return false;
    TTaggedInputStream stream(mode, fileName, EAutoDeleteItems, ENoException);
    // The root name tells a template from other tagged files, so reader and writer must pass the
    // same one.
    if (!stream.HasData() || !stream.IsValid() || !rootName ||
        QByteArray(stream.m_rootName.c_str()) != QByteArray(rootName))
      return false;
    // A file that reads only in part leaves the template as it was.
    TWaveTemplate read;
    // The scratch object starts with the caller's values, because ReadContent keeps what the group
    // lacks. Starting from defaults would reset those values in the caller's template when they
    // are copied back.
    read.m_pattern = templ.m_pattern;
    read.m_attachFormat = templ.m_attachFormat;
    read.m_format = templ.m_format;
    if (!read.ReadContent(stream, "sta"))
      return false;
    templ.m_pattern = read.m_pattern;
    templ.m_attachFormat = read.m_attachFormat;
    templ.m_format = read.m_format;
    return true;
  }
  catch (TException const&)
  {
    return false;
  }
}

TWaveTemplate* TWaveTemplateFactory::CreateEmpty(TDocManager* manager) const
{
  return new TWaveTemplate(manager);
}

// TFileFormat: the format descriptor that documents hand to the application framework's save
// functions (default extension and title); TXmlFileFormat: its XML form. Values; copies share the name.
#pragma once

#include "core/text/TString.h"

#include <QString>

#pragma GCC visibility push(default)

class TFileFormat
{
public:
  TFileFormat() = default;
  explicit TFileFormat(char const* name) : m_name(name ? name : "") {}
  TFileFormat(TFileFormat const& other) = default;
  TFileFormat& operator=(TFileFormat const& other) = default;
  virtual ~TFileFormat();

  // Without a dot; empty here.
  virtual TString<char> GetDefExtension() const;
  // The title shown for the format; empty here.
  virtual QString GetFormatTitle() const;

  TString<char> const& GetName() const { return m_name; }

  TString<char> m_name;
  // Carried with the object for its users; the core does not read it.
  bool m_flag = false;
};

class TXmlFileFormat : public TFileFormat
{
public:
  TXmlFileFormat() : TFileFormat("xml") {}
  TXmlFileFormat(TXmlFileFormat const& other) = default;
  TXmlFileFormat& operator=(TXmlFileFormat const& other) = default;
  ~TXmlFileFormat() override;

  TString<char> GetDefExtension() const override;
  QString GetFormatTitle() const override;
};

#pragma GCC visibility pop

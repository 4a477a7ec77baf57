// TMp3EncodingDialog: "MP3 Encoding", the modal dialog that sets up the MP3 encoder (LAME or the
// "mpfh" encoder), its bit rate or VBR quality, method and flags, on a working copy of the settings
// that goes to the caller's record when accepted. While open it holds one encoder instance of the
// chosen kind for its version, formats and the sample-rate check. Main thread only.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/codecs/Mp3EncoderBinding.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/documents/base/TSamplePattern.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace Ui
{
// The dialog's form, built in code.
struct Mp3Encoding
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QTabWidget* m_tabs = nullptr;
  QWidget* tab = nullptr;
  QWidget* tab_2 = nullptr;
  QLabel* m_labEncoder = nullptr;
  QComboBox* m_cboEncoder = nullptr;
  QLabel* m_version = nullptr;
  QGroupBox* m_format = nullptr;
  QRadioButton* m_cbr = nullptr;
  QComboBox* m_cbrType = nullptr;
  QRadioButton* m_vbr = nullptr;
  QComboBox* m_vbrType = nullptr;
  QGroupBox* m_quality = nullptr;
  QRadioButton* m_qualityTop = nullptr;
  QRadioButton* m_qualityLow = nullptr;
  QLabel* m_extraInfo = nullptr;
  QCheckBox* m_intCoding = nullptr;
  QCheckBox* m_original = nullptr;
  QCheckBox* m_private = nullptr;
  QCheckBox* m_copyright = nullptr;
  QCheckBox* m_checksum = nullptr;
  QCheckBox* m_longFrames = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TMp3EncodingDialog : public TDialog, public Ui::Mp3Encoding
{
  Q_OBJECT

public:
  TMp3EncodingDialog(QWidget* parent, TSamplePattern const& input, TMp3EncoderSettings* settings);
  ~TMp3EncodingDialog() override;

  void UpdateControls() override {}
  // The controls, the encoder choice included, into the working copy.
  void SaveData() override;
  // The working copy into the caller's record.
  void CommitConfig() override;

public slots:
  void _NewStereoMode();
  void _NewEncoder();
  void _CheckSampleRate();

private:
  void CloseInstance();
  void CreateInstance();
  void ReadControls(bool withEncoder);
  void FillBitRates();

  TMp3EncoderSettings m_settings;
  TMp3EncoderSettings* m_target = nullptr;
  TSamplePattern m_input;
  void* m_instance = nullptr;
  int m_instanceKind = KMp3EncoderMpfh;
  QVector<TMp3EncoderFormat> m_entries;
  std::unique_ptr<TMp3EncoderSettings> m_snapshot;
  int m_reentrance = 0;
  QButtonGroup* m_formatGroup = nullptr;
  QButtonGroup* m_methodGroup = nullptr;
};

// An encoder version text as shown: its "."-separated parts without leading zeros ("02.00.0001"
// gives "2.0.1", "1..2" gives "1.2").
QString ShortMp3EncoderVersion(QString const& version);

// Runs the dialog over a copy of current; false without a dialog when no MP3 encoder can be bound.
bool EditMp3EncoderSettings(QWidget* parent, TSamplePattern const& input, TMp3EncoderSettings const& current,
                            TMp3EncoderSettings* result);

// The codec dialog hook: the window of the id (0: the active one) is the parent; a null current block
// edits the settings last accepted here.
bool RunMp3EncodingDialog(quintptr windowId, TSamplePattern const& format, QByteArray const* current,
                          QByteArray* result);

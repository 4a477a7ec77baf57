// TRiffMetaDataDialog: the modal meta-data editor of one audio file or output format. One page per
// kind of meta-data (INFO list, BWF with UMID and loudness, iXML, axml, cart, MD5, ID3); it loads the
// caller's block into its members (TMetaDataMembers) and these into its controls. The block, the
// options and the configuration belong to the caller and outlive the dialog. Main thread only.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TDialog.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TPseudoConfig.h"
#include "source/metadata/TMetaDataMembers.h"
#include "ui_WaveAttributes.h"
#include "ui_WaveAttributesAXmlPage.h"
#include "ui_WaveAttributesBwfPage.h"
#include "ui_WaveAttributesCartPage.h"
#include "ui_WaveAttributesExtraPage.h"
#include "ui_WaveAttributesIXmlPage.h"
#include "ui_WaveAttributesId3Page.h"
#include "ui_WaveAttributesRiffPage.h"

#include <QByteArray>
#include <QFont>
#include <QModelIndex>
#include <QPixmap>

class QAbstractItemView;
class QScrollArea;
class TAudioFileFormatConfig;
class TFileName;
class TPictureLabel;
struct TMetaDataOptions;

// The kinds of meta-data the editor has pages for; a dialog's mask narrows the system-wide set.
enum EMetaDataKind : int
{
  EMetaDataInfo = 0x001,
  EMetaDataBwf = 0x002,
  EMetaDataUmid = 0x004,
  EMetaDataLoudness = 0x008,
  EMetaDataIXml = 0x010,
  EMetaDataAXml = 0x020,
  EMetaDataCart = 0x040,
  EMetaDataExtra = 0x080,
  EMetaDataId3 = 0x100,
  EMetaDataAllKinds = 0x1FF
};
// The pages every editor of this process has (all nine kinds).
extern int const MetaDataPageSet;
// The index of a page kind's tab in an editor built over MetaDataPageSet; -1 for a page it lacks.
// Kinds are the page bits (0x001, 0x002, 0x010, 0x020, 0x040, 0x080, 0x100).
int MetaDataPageIndex(int kind);

// The frame's form holds the tabs and the button row; each page's form is set up when the page is first
// shown (or when an operation needs its controls), so until then that page's control pointers are null.
class TRiffMetaDataDialog : public TDialog,
                            public Ui::WaveAttributes,
                            public Ui::WaveAttributesRiffPage,
                            public Ui::WaveAttributesBwfPage,
                            public Ui::WaveAttributesIXmlPage,
                            public Ui::WaveAttributesAXmlPage,
                            public Ui::WaveAttributesCartPage,
                            public Ui::WaveAttributesExtraPage,
                            public Ui::WaveAttributesId3Page,
                            public TMetaDataMembers
{
  Q_OBJECT

public:
  // config: the format whose meta-data preset the box handles; block and options are edited in place;
  // kinds: the mask of editable kinds; sampleRate 0 means 44100; context: the text variables offered.
  TRiffMetaDataDialog(QWidget* parent, TAudioFileFormatConfig* config, QByteArray* block, int kinds,
                      bool id3Only, TMetaDataOptions* options, int sampleRate,
                      ShAbstractContextData const& context);
  ~TRiffMetaDataDialog() override;

  // The caller's block, chunk by chunk, into the members. Once the dialog is built every page is made
  // first: a page not made commits the chunks opened before.
  void LoadMetaDataMembers();
  // The members into the controls of every made page of an enabled kind (a page made later shows them
  // then); resizeColumns fits both tables' columns.
  void ShowMetaData(bool resizeColumns);
  // Empties the controls of every page (the UMID fields, USID switch and preset box stay).
  void ResetAllTabs();
  // The controls as a new block: the editor's chunks in their fixed order, then the entry block's
  // chunks the editor does not write. The block as opened when the controls give what they gave then.
  QByteArray CommitMetaDataDialog();
  // The originator reference from the USID field; regenerate takes a new time (from the origination
  // date control) and random group.
  QString ComposeBwfReference(bool regenerate, bool withDashes) const;
  // The UMID page into the process-wide UMID settings.
  void StoreUmidSettings();
  // The UMID read from the start of the file into the UMID page; false, with a message and the page
  // unchanged, when the file holds no UMID.
  bool LoadUmidFile(TFileName const& name);
  // The originator reference as the five groups of a USID, each cut or padded with "_".
  void ShowUsidText(QString const& reference);
  // The UMID as lower-case hexadecimal; all zeros clear the field.
  void ShowUmidBytes(QByteArray const& bytes);

  // Makes the controls of a page (a page bit) and fills them from the members, once.
  void EnsurePageBuilt(int kind);
  // Makes every page not made yet; for operations that read or set all controls.
  void EnsurePagesBuilt();
  bool IsPageBuilt(int kind) const { return (m_builtPages & kind) != 0; }

  int GetSampleRate() const { return m_sampleRate; }
  // The shown picture, decoded now if its page has not shown it yet.
  QPixmap const& GetPixmap();

  void UpdateControls() override { ShowMetaData(false); }
  void RefreshFromConfig() override { ShowMetaData(false); }
  void accept() override;
  // A preset was loaded into the pseudo-configuration: it becomes the caller's block and is shown.
  virtual void _LoadedPreset();

  // ID3 page (its own file).
  // The ID3 controls from m_id3v1 and m_id3Tag.
  void ShowId3Metadata(bool resizeColumns);
  void ShowId3FrameRow(int row, QByteArray const& id, QByteArray const& body);
  // Keeps one TXXX row with an empty description, for a new user text.
  void EnsureEmptyTxxxRow();
  void UpdatePictureControls();
  // The chosen picture decoded and placed in the label, when it waits for that.
  void ShowPendingPicture();
  // Asks for an image file; insert adds it after the shown picture, else it replaces that one.
  void LoadPictureFromFile(bool insert);
  // Places the pixmap in the label, reduced to the area when fit is on (never enlarged).
  static void ShowPictureInLabel(TPictureLabel* label, QPixmap const& pixmap, bool fit, QScrollArea* area);

public slots:
  void _ObjectName(QAbstractItemView* itemView, QModelIndex idx, QString& objectName);
  void _LoadedPreset(TAbstractPreset::EType type, EPresetLoadContexts context);
  void _AboutToSavePseudoConfig(TPseudoConfig* config);
  void _AboutToLoadPreset();
  void _EditListInfo(QModelIndex index);
  void _EditId3Text(QModelIndex index);
  void _Id3TextChanged(int row, int column);
  void _UpdatePixmap();
  void _SwapPicture();
  void _VariableMenuEbuDesc();
  void _CartMenuComment();
  void _VariableMenuCodingHistory();
  void _VariableMenuId3Comment();
  void _VariableMenuAXml();
  void _VariableMenuIXml();
  void _AutoEbuDateTime();
  void _AutoDate();
  void _AutoSoftware();
  void _ClearAll();
  void _Md5Checksum(bool state);
  void _ComputeLoudness(bool state);
  void _GenerateUsid();
  void _USID(bool on);
  void _LoadUmid();
  void _SetCartProducerApp();
  void _AddPicture();
  void _RemovePicture();
  void _NewPicture(int i);
  void _NewPicture();
  void _FitToWindow(bool on);
  void _NewPictureInfo();
  void _Id3v2Changed();
  void _Id3v1Changed();
  void _GenerateUmid();
  void _UseAsDefault();
  void _LoadDefault();
  void _iXmlUserTextChange();
  void _iXmlOriginalTextChange();

protected:
  // The reset's question: Yes (the shown page), Yes to All or Cancel.
  virtual int AskResetScope();
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // Construction steps of the pages.
  void SetUpInfoTable();
  void SetUpBwfPage();
  void SetUpCartPage();
  void SetUpPageForm(int kind, QWidget* page);
  void ConnectPageSlots(QWidget* page);
  // The page of a page bit, and the page bit of a tab's page (0 for none).
  QWidget* PageOfKind(int kind) const;
  int KindOfPage(QWidget* page) const;
  // The chunks the page of a kind writes, as its controls give them now.
  void CommitPageChunks(int kind, TEditedChunks& chunks);
  void SetUpId3Page();
  void LayOutPages();
  // The INFO rows: the 18 known ids, then the unknown ones read-only.
  void ShowInfoList(bool resizeColumns);
  void ShowBwf();

  void ShowLoudness(TBextRecord const& record);
  void ShowIXml();
  void ShowAXml();
  void ShowCart();
  void ShowExtra();
  void ResetInfoValues();
  // One page's reset (a page bit); ResetPage takes the page's tab index.
  void ResetPageOfKind(int kind);
  void ResetPage(int index);
  // The commit's steps; each writes the options of its kind and refreshes its cached chunk data.
  TEditedChunks CommitChunks();
  QByteArray CommitInfoList();
  QByteArray CommitBext();
  QByteArray CommitIXml();
  QByteArray CommitCart();
  void CommitId3();
  void SetOption(int option, bool on);
  // The frame id of a row of m_id3v2Table: the first 4 characters of its code (" (i)" left out).
  QByteArray Id3TableRowFrameId(int row) const;

  QByteArray* m_block = nullptr;
  bool m_id3Only = false;
  bool m_riffMode = true;
  TPseudoConfig m_pseudoConfig;
  QFont m_boldFont;
  int m_id3TableUpdateDepth = 0;
  int m_presetTimerId = 0;
  int m_sampleRate = 44100;
  QByteArray m_blockAtOpen;
  TEditedChunks m_chunksAtOpen;
  QByteArray m_codingHistoryAtLoad; // as stored, up to its first zero byte
  QString m_codingHistoryShown;     // as the control showed it then
  int m_kinds = 0;
  int m_builtPages = 0;
  bool m_constructed = false;
  TPictureLabel* m_pictureLabel = nullptr;
  QPixmap m_pixmap;
  int m_pixmapPending = -1; // the picture whose pixmap is not decoded yet
  bool m_id3v2Changed = false;
  bool m_id3v1Changed = false;
  bool m_iXmlChanged = false;
  ShAbstractContextData m_context;
};

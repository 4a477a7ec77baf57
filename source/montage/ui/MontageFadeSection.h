// The ribbon section "MontageFade" (key 19) of montages: which fade of the focused clip is edited, and
// for that fade a zoom button, a gallery of the fade shapes, the fade time with its apply button;
// then the automatic crossfade options. The galleries show the focused clip's shapes and follow any
// change of its fades. Main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>

class QAction;
class QComboBox;
class TClip;
class TMontage;
class TRibbonControl;
class TRibbonGallery;
class TRibbonGalleryGroup;
class TRibbonPanel;
class TRibbonSection;

// One fade direction's gallery: the shape actions it offers and the variant bits its icons show.
struct TFadeShapePart
{
  bool fadeOut = false;
  TRibbonGalleryGroup* group = nullptr;
  TRibbonGallery* gallery = nullptr;
  QList<QByteArray> actions;
  QList<int> iconIndexes;
  uint32_t bits = 0;
};

// The fade shape galleries of the montage envelope ribbon, one part per fade direction.
struct TEnvelopeSection
{
  TFadeShapePart fadeIn;
  TFadeShapePart fadeOut;
};

class TMontageFadeSection : public QObject
{
  Q_OBJECT

public:
  // Builds the section's panels into the ribbon's section of key 19 (the section's Edit panel first).
  TMontageFadeSection(TRibbonControl& ribbon, TRibbonSection* section);
  ~TMontageFadeSection() override;

  TFadeShapePart& FadeInPart() { return m_envelopeSection.fadeIn; }
  TFadeShapePart& FadeOutPart() { return m_envelopeSection.fadeOut; }

  // Visible exactly for a montage; a montage is subscribed to, and its focused clip's shapes shown
  // while the section is the current one. Whether the document is a montage.
  bool UpdateForDocument(QObject* document);
  // A montage no longer followed: the section takes no more of its notifications.
  void ReleaseMontageFadeSection(QObject* document);
  // The fade panels are enabled exactly while the active montage has a focused clip.
  void EnableMontageFadePanels();
  void OnEditFadeInToggled(bool checked);
  void UpdateFadeShapeGalleries(TClip const* clip);
  void UpdateFadeShapeGallery(TFadeShapePart& part, uint32_t bits, bool force);

private:
  void BuildDirection(bool fadeOut);
  void BuildOptions();
  void OnActivated();
  void Refresh();

  TRibbonControl& m_ribbon;
  TRibbonSection* m_section;
  QAction* m_editFadeIn = nullptr;
  QAction* m_editFadeOut = nullptr;
  TEnvelopeSection m_envelopeSection;
  QList<TRibbonPanel*> m_fadeInPanels;
  QList<TRibbonPanel*> m_fadeOutPanels;
  QList<TRibbonPanel*> m_fadePanels;
  QComboBox* m_crossfadeMode = nullptr;
};

// The builder of key 19: the section, its panels (TRibbonControl::SetupMontageFadePanels), and the
// fade change hint that refreshes it.
void SetupMontageFadeSection(TRibbonControl& ribbon);
// The activation of the fade section: the volume envelope 0x20002 chosen in the envelope section's
// type selector and made the edited envelope of the active montage's audio clips.
void SelectFadeEnvelopeKind(TRibbonControl& ribbon);
// The fade section of the ribbon; null before it is built.
TMontageFadeSection* FindMontageFadeSection(TRibbonControl const& ribbon);
// The key of the crossfade mode's action: 3, 5, 9 or any other value of "autoCrossfadeMode".
QByteArray CrossfadeModeActionKey(int32_t mode);

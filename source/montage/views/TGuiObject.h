// TGuiObject: a light control of a TObjectWindow (the montage track headers): a rectangle that paints
// itself, takes the mouse while pressed and may show a hint. TTextObject shows a text; TButtonObject
// is a real Qt button that is a GUI object too (fold, mute, solo, the track number). Main thread only.
#pragma once

#include "core/runtime/TObject.h"
#include "platform/ambrel/TIconButton.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QToolButton>

class QPainter;
class TAudioTrack;
class TMontage;
class TObjectWindow;

class TGuiObject : public TListElement
{
public:
  // Kinds.
  static constexpr int kButton = 1;
  static constexpr int kFader = 3;
  static constexpr int kText = 4;
  // State flags.
  static constexpr int kPressed = 2;
  static constexpr int kFolded = 4;
  static constexpr int kHitTestable = 8;
  // Ids of the two faders of a track.
  static constexpr int kLeftFaderId = 2452;
  static constexpr int kRightFaderId = 2453;

  TGuiObject(TObjectWindow* window, int kind, int trackIndex);

  virtual void Paint(QPainter& painter);
  // point: null on a release.
  virtual void MouseButton(bool pressed, bool leftButton, QPoint const* point);
  virtual void Click(TMontage* montage);
  virtual void GetHint(QString& text, bool fromHover);
  virtual void MouseDrag(QPoint const& point);
  virtual void SetRect(QRect const& rect);
  virtual void SetHint(QString const& text);

  QRect const& GetRect() const { return m_rect; }
  QString const& GetFixedHint() const { return m_hint; }
  TObjectWindow* GetWindow() const { return m_window; }
  int GetKind() const { return m_kind; }
  int GetFlags() const { return m_flags; }
  void SetFlags(int flags) { m_flags = flags; }
  bool IsPressed() const { return (m_flags & kPressed) != 0; }
  bool IsHitTestable() const { return (m_flags & kHitTestable) != 0; }
  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int GetTrackIndex() const { return m_trackIndex; }
  // Looked up at each use: the montage's tracks move in memory when one is added.
  TAudioTrack* GetTrack() const;
  TMontage* GetMontage() const;
  bool WasLeftButton() const { return m_leftButton; }

private:
  QString m_hint;
  TObjectWindow* m_window;
  QRect m_rect;
  int m_kind;
  int m_flags = kHitTestable;
  int m_id = 0;
  int m_trackIndex;
  bool m_leftButton = false;
};

class TTextObject : public TGuiObject
{
public:
  TTextObject(TObjectWindow* window, int trackIndex, QString const& text);
  void Paint(QPainter& painter) override;
  QString const& GetText() const { return m_text; }

private:
  QString m_text;
};

class TButtonObject : public TGuiObject
{
public:
  // Button types.
  static constexpr int kFold = 0;
  static constexpr int kMute = 1;
  static constexpr int kSolo = 2;
  static constexpr int kNumber = 3;
  static constexpr int kSpare = 4;

  TButtonObject(TObjectWindow* window, int trackIndex, int type, QToolButton* button);

  void SetRect(QRect const& rect) override;
  void SetHint(QString const& text) override;
  // Fold, mute, solo and the track menu of the number button.
  void Click(TMontage* montage) override;
  virtual void SetText(QString const& text);

  int GetType() const { return m_type; }
  QToolButton* GetButton() const { return m_button; }
  // The checked state without a click (the track's state changed elsewhere).
  void SetCheckedQuietly(bool checked);

protected:
  // Qt objects go with deleteLater: a click may be under way.
  void DeleteButtonLater();

private:
  int m_type;
  QString m_text;
  QToolButton* m_button;
};

class TButtonObjectIcon : public TIconButton, public TButtonObject
{
  Q_OBJECT

public:
  TButtonObjectIcon(TObjectWindow* window, int trackIndex, int type);
  void DeleteSelf() override { DeleteButtonLater(); }
};

class TButtonObjectStd : public QToolButton, public TButtonObject
{
  Q_OBJECT

public:
  TButtonObjectStd(TObjectWindow* window, int trackIndex, int type);
  void DeleteSelf() override { DeleteButtonLater(); }

protected:
  bool event(QEvent* event) override;

private:
  void ApplyTextColor();
};

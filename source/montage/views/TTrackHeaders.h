// TTrackHeaders: the column left of the montage track area that carries one header per shown track.
// In this form it only holds its place (the default width) and follows the window's track layout;
// the headers' own controls come later. Main thread only.
#pragma once

#include <QWidget>

class TMontage;
class TMontageView;
class TTrackLayout;

class TTrackHeaders : public QWidget
{
  Q_OBJECT

public:
  explicit TTrackHeaders(QWidget* parent = nullptr);

  // Binds the headers to their window, the window's shared layout and the montage; once.
  void Attach(TMontageView* view, TTrackLayout* layout, TMontage* montage);
  TMontageView* GetView() const { return m_view; }
  TTrackLayout* GetLayout() const { return m_layout; }

  // The width of the column in a new window.
  static int GetDefaultWidth();

private:
  TMontageView* m_view = nullptr;
  TTrackLayout* m_layout = nullptr;
  TMontage* m_montage = nullptr;
};

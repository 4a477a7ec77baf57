// TIconCacheStyle: the application's style. It is the style Qt would have chosen itself (the
// -style switch, QT_STYLE_OVERRIDE, else the desktop's), drawing exactly as that style does, but it
// keeps the window-frame and toolbar button icons it makes: Qt's dock widgets and toolbars ask the
// application style for them whenever one is made or laid out, and the base style decodes its
// pictures anew each time. The file lists' folder and file icons, whose pictures the base style
// decodes in every size at once, read only the size drawn. Main thread only.
#pragma once

#include <QHash>
#include <QProxyStyle>

class TIconCacheStyle : public QProxyStyle
{
  Q_OBJECT

public:
  TIconCacheStyle();

  QIcon standardIcon(StandardPixmap which, QStyleOption const* option = nullptr,
                     QWidget const* widget = nullptr) const override;

  // Whether standardIcon keeps the icon of this kind (the others are made by the base style each time).
  static bool KeepsIcon(StandardPixmap which);

private:
  mutable QHash<QString, QIcon> m_icons;
};

#include "chart/whole_glyphs.h"

#include <QApplication>
#include <QFont>

namespace thermex::chart {

void drawGlyphsWhole()
{
#ifdef Q_OS_WIN
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    // QApplication's setter, not QGuiApplication's: it also drops the fonts the Windows theme gives
    // message boxes, tooltips and menus, which would stay with GDI. Windows makes them the same face
    // and size as this one (Segoe UI 9 pt unless the user chose others).
    QApplication::setFont(font);
#endif
}

} // namespace thermex::chart

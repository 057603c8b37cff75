#include "chart/whole_glyphs.h"

#include <QFont>
#include <QGuiApplication>

namespace thermex::chart {

void drawGlyphsWhole()
{
#ifdef Q_OS_WIN
    QFont font = QGuiApplication::font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QGuiApplication::setFont(font);
#endif
}

} // namespace thermex::chart

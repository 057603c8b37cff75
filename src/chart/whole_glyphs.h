#pragma once
// Text drawn with every glyph whole, on the screen and in images.

namespace thermex::chart {

// Call once the application object exists, before any window or chart is made. On Windows Qt's
// usual text engine cuts each glyph to the box GDI reports for it; where GDI draws a glyph beside
// that box (Wine with grayscale smoothing draws "I" one column left of it) the glyph loses columns
// or vanishes ("Image" read "mage", "saved!" lost its "!"). DirectWrite measures and draws a glyph
// alike, and Qt takes it for the fonts that prefer its kind of hinting, vertical only: every font
// of the program becomes one. Elsewhere nothing changes.
void drawGlyphsWhole();

} // namespace thermex::chart

#pragma once

#include <QColor>

// The named colours the window and the chart are drawn in, defined once so that a marker, its
// readout box and the button that shows it cannot drift apart.
namespace thermex::palette {

inline const QColor kSilver(0xC0, 0xC0, 0xC0);
inline const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
inline const QColor kYellow(0xFF, 0xFF, 0x00);
inline const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
inline const QColor kLime(0x00, 0xFF, 0x00);
inline const QColor kWhite(0xFF, 0xFF, 0xFF);
inline const QColor kGreen(0x00, 0x80, 0x00);
inline const QColor kBlue(0x00, 0x00, 0xFF);
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kGapShade(0xE4, 0xE4, 0xE4);
// Measurements drawn over the log for comparison: hues that stay apart for colour-blind viewers
// (Okabe and Ito's palette) and from the log's blue and green.
inline const QColor kOrange(0xE6, 0x9F, 0x00);
inline const QColor kReddishPurple(0xCC, 0x79, 0xA7);
inline const QColor kCompareBlue(0x56, 0xB4, 0xE9);
inline const QColor kVermillion(0xD5, 0x5E, 0x00);
inline const QColor kBluishGreen(0x00, 0x9E, 0x73);

} // namespace thermex::palette

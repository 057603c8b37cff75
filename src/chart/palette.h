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
// Measurements drawn over the log for comparison.
inline const QColor kOrange(0xFF, 0x8C, 0x00);
inline const QColor kMagenta(0xC0, 0x00, 0xC0);
inline const QColor kBrown(0x8B, 0x45, 0x13);
inline const QColor kTeal(0x00, 0x8B, 0x8B);
inline const QColor kOlive(0x80, 0x80, 0x00);

} // namespace thermex::palette

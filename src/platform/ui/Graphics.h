#pragma once

#include <QColor>

// A colour as the system stores it: red in the low byte, then green, then blue; 0xFF0000nn
// names the platform's system colour nn (the window, the button face, ...).
using TColor = quint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clHighlight = 0xFF00000D;

// The colour to paint with: system colours come from the application's palette.
QColor ToQColor(TColor color);
// The system's value of a plain colour (its alpha dropped).
TColor FromQColor(const QColor& color);

#include "ui/Graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The palette role that stands for a system colour; the window's when there is no better one.
QPalette::ColorRole RoleOf(quint32 index)
{
    switch (index) {
    case 0x05: return QPalette::Base;            // window background
    case 0x08: return QPalette::Text;            // window text
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x0F: return QPalette::Button;          // button face
    case 0x12: return QPalette::ButtonText;
    case 0x11: return QPalette::PlaceholderText; // grey text
    case 0x18: return QPalette::ToolTipBase;     // info background
    case 0x17: return QPalette::ToolTipText;
    default: return QPalette::Window;
    }
}

} // namespace

QColor ToQColor(TColor color)
{
    if ((color & 0xFF000000u) == 0xFF000000u)
        return QGuiApplication::palette().color(RoleOf(color & 0xFFu));
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

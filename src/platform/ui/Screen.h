#pragma once

class QWidget;

// Puts a window in the middle of the screen's working area (the primary screen's).
void CenterOnScreen(QWidget& window);

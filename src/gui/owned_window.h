#pragma once

#include <QWidget>

namespace velmora {

// The flags of a window that belongs to the main window (the Viewer, the help windows, the
// dialogs): a dialog-type window with a title and a close button only. With the main window as
// its parent, X11 gets WM_TRANSIENT_FOR and Windows an owner, so the window stays above the
// main window, minimizes with it and has no taskbar entry of its own.
inline constexpr Qt::WindowFlags kOwnedWindowFlags = Qt::Dialog | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                     Qt::CustomizeWindowHint;

// The place for a window that opens beside the main window's content: right of `content`
// (a widget of the main window), level with its top, kept within the screen's free area.
QPoint besideContent(const QWidget* content, QSize windowSize);

// Keeps a window within the free area of its screen (or of `near`'s screen): moved in, and made
// smaller where it is larger than the area, frame included; its content then scrolls. Before
// the window manager has framed it, room for a generous frame is kept.
void fitOnItsScreen(QWidget* window, const QWidget* near = nullptr);

} // namespace velmora

#pragma once

#include <QString>

namespace velmora {

// Loads Qt's own Japanese texts (qtbase_ja: the file dialog, the standard buttons, the text
// boxes' context menus) from Qt's translations folder, whatever the system language, so that
// the dialogs speak the editor's language. False when the file is not installed.
bool useQtJapaneseTexts();
// What the status bar says when they are not installed (a package only recommends them).
QString qtTextsFallbackNote();

} // namespace velmora

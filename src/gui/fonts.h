#pragma once

namespace velmora {

// Makes a Japanese Gothic face the application's font and the stand-in for the Windows
// Gothic faces the texts name ("HGPｺﾞｼｯｸE" of the help boxes): the first installed of
// japaneseUiFaces() (on Windows the system's Yu Gothic UI, Meiryo UI or MS UI Gothic), else the
// Japanese face of the fonts the package brings (bundledFontFolder()). Records the face for
// uiFaceInUse(); without any, says so on stderr in ASCII and leaves the fonts as they are.
void useJapaneseGothicFonts();

} // namespace velmora

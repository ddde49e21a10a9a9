#pragma once

namespace velmora {

// Makes a Japanese Gothic face the application's font and the stand-in for the Windows
// Gothic faces the texts name ("HGPｺﾞｼｯｸE" of the help boxes), whichever of the usual
// free faces is installed (Noto Sans CJK JP, IPA Gothic, VL Gothic, Takao Gothic).
void useJapaneseGothicFonts();

} // namespace velmora

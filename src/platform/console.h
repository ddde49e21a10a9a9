#pragma once

namespace velmora {

// Makes the command-line programs write standard output and standard error as bytes, on every
// system alike: on Windows the C runtime would turn each line feed into CR LF, so a dump or a
// check report would differ from the same run elsewhere; and a Windows console is switched to
// UTF-8 so that the Japanese texts read right there. Nothing to do on other systems.
void useByteStandardStreams();

} // namespace velmora

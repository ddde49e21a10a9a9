# Builds the Debian package of this build into a temporary folder (stripped, without installing
# it anywhere) and checks it as a Debian maintainer would: the control file names the dependencies
# (those dpkg-shlibdeps found for the binaries, the font, Qt's translations), the section, the
# version of the changelog and a maintainer; the package holds the programs with their manual pages,
# the copyright file and changelog, the desktop entry, the MIME type and the AppStream metadata; and
# lintian, where installed, reports no error and no warning that the package does not override with
# a written reason.
#   cmake -DCPACK=<cpack> -DBUILD=<build dir> -DOUT=<empty folder> -P check_package.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${out}")
endif()
file(GLOB debs ${OUT}/*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUT}, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -I ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE control)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -I failed")
endif()
string(REGEX MATCH "\n Depends: [^\n]*" depends "${control}")
foreach(dep libqt6core6 libqt6gui6 fonts-noto-cjk qt6-translations-l10n)
  if(NOT depends MATCHES "[ ,]${dep}")
    message(FATAL_ERROR "the package does not depend on ${dep}:${depends}")
  endif()
endforeach()
foreach(field "Section: editors" "Version: [0-9.]+-1" "Maintainer: [^\n]*<[^@>]+@[^>]+\\.[a-z]+>")
  if(NOT control MATCHES "\n ${field}\n")
    message(FATAL_ERROR "the control file has no line ${field}:\n${control}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents)
set(files usr/share/applications/velmora-maker.desktop
          usr/share/icons/hicolor/scalable/apps/velmora-maker.svg
          usr/share/mime/packages/velmora-maker.xml
          usr/share/metainfo/org.velmora_maker.VelmoraMaker.metainfo.xml
          usr/share/doc/velmora-maker/copyright usr/share/doc/velmora-maker/changelog.Debian.gz)
find_program(HELP2MAN help2man)
foreach(p velmora-maker velmora-route velmora-script velmora-sample)
  list(APPEND files usr/bin/${p})
  if(HELP2MAN)
    list(APPEND files usr/share/man/man1/${p}.1.gz)
  endif()
endforeach()
foreach(f IN LISTS files)
  string(FIND "${contents}" " ./${f}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package holds no ${f}:\n${contents}")
  endif()
endforeach()

# The changelog's first entry is this package's version.
execute_process(COMMAND dpkg-deb -f ${debs} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
file(MAKE_DIRECTORY ${OUT}/tree)
execute_process(COMMAND dpkg-deb -x ${debs} ${OUT}/tree)
execute_process(COMMAND gzip -dc ${OUT}/tree/usr/share/doc/velmora-maker/changelog.Debian.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^velmora-maker \\(${version}\\) ")
  message(FATAL_ERROR "the changelog's first entry is not version ${version}:\n${changelog}")
endif()

# Each override of a lintian report says why, in a comment just above it.
set(overrides ${OUT}/tree/usr/share/lintian/overrides/velmora-maker)
if(EXISTS ${overrides})
  file(STRINGS ${overrides} lines)
  set(previous "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#" AND NOT line STREQUAL "" AND NOT previous MATCHES "^# ..")
      message(FATAL_ERROR "the lintian override '${line}' has no reason written above it")
    endif()
    set(previous "${line}")
  endforeach()
endif()

find_program(LINTIAN lintian)
if(NOT HELP2MAN)
  message(STATUS "SKIPPED lintian: help2man is not installed, so the package has no manual pages (scripts/setup --package)")
elseif(NOT LINTIAN)
  message(STATUS "SKIPPED lintian: not installed (scripts/setup --package installs it)")
else()
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${debs}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
  string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" faults "${report}")
  if(NOT rc EQUAL 0 OR faults)
    message(FATAL_ERROR "lintian (exit ${rc}):\n${report}")
  endif()
  message(STATUS "lintian: no error or warning\n${report}")
endif()
file(REMOVE_RECURSE ${OUT})

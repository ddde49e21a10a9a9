# Builds the Debian package of this build into a temporary folder (stripped, without installing
# it anywhere) and checks with dpkg-deb -I that its control file names the dependencies: those
# dpkg-shlibdeps found for the binaries (Qt) and the named ones (font, Qt's translations).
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
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents)
foreach(f bin/velmora-maker share/applications/velmora-maker.desktop
          share/icons/hicolor/scalable/apps/velmora-maker.svg)
  string(FIND "${contents}" "${f}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package holds no ${f}")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})

# The manual pages as help2man made them, checked for what a user reads them for:
#   velmora-maker(1): the install-folder lookup, ENVIRONMENT and FILES;
#   velmora-route(1): every command that velmora-route --help lists;
#   velmora-script(1): every form of the action language that velmora-script --help lists.
#   cmake -DMAN=<build>/packaging/man -DTOOLS=<folder of the tools> -DGUI=ON|OFF -P check_man_pages.cmake

# The page's text with groff's escapes of '-' and the font changes taken out.
function(read_page name out)
  execute_process(COMMAND gzip -dc ${MAN}/${name}.1.gz RESULT_VARIABLE rc OUTPUT_VARIABLE text)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot read ${MAN}/${name}.1.gz")
  endif()
  string(REPLACE "\\-" "-" text "${text}")
  string(REGEX REPLACE "\\\\f[BIRP]" "" text "${text}")
  string(REPLACE "\\(aq" "'" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(require page text)
  foreach(part IN LISTS ARGN)
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${page}.1 has no \"${part}\"")
    endif()
  endforeach()
endfunction()

# The lines of a program's --help under "Commands:" up to the next blank line and heading, first
# words kept from column 3.
function(help_commands program out)
  execute_process(COMMAND ${TOOLS}/${program} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} --help failed")
  endif()
  string(FIND "${help}" "Commands:\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${program} --help lists no commands")
  endif()
  string(SUBSTRING "${help}" ${at} -1 help)
  string(REGEX REPLACE "\n\n.*" "" help "${help}")
  string(REPLACE ";" "," help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  set(found)
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ].*)$")
      string(REGEX REPLACE "  +.*" "" form "${CMAKE_MATCH_1}")
      list(APPEND found "${form}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(GUI)
  read_page(velmora-maker page)
  require(velmora-maker "${page}" ".SH ENVIRONMENT" ".SH FILES" ".SH \"INSTALL FOLDER\"" "VELMORA_ASSET_ROOT"
          "QT_SCALE_FACTOR" "WINEPREFIX" "--asset-root" "--data-dir" "VelmoraMaker.conf" "discarded/"
          "sample-install" "README.md")
  # The lookup in its order: the option, the variable, the chosen folder, Wine, the sample.
  set(last -1)
  foreach(step "the folder given with" "the folder named by the environment variable" "the folder chosen in the window"
               "the game's folder in a Wine prefix" "the sample install folder")
    string(FIND "${page}" "${step}" at)
    if(at LESS_EQUAL last)
      message(FATAL_ERROR "velmora-maker.1: \"${step}\" is missing or out of order in the lookup")
    endif()
    set(last ${at})
  endforeach()
endif()

help_commands(velmora-route commands)
list(LENGTH commands n)
if(n LESS 6)
  message(FATAL_ERROR "velmora-route --help lists only ${n} commands: ${commands}")
endif()
read_page(velmora-route page)
foreach(c IN LISTS commands)
  string(REGEX MATCH "^[a-z-]+" name "${c}")
  require(velmora-route "${page}" "${name}")
endforeach()

help_commands(velmora-script forms)
list(LENGTH forms n)
if(n LESS 40)
  message(FATAL_ERROR "velmora-script --help lists only ${n} commands")
endif()
read_page(velmora-script page)
foreach(f IN LISTS forms)
  string(REPLACE "," ";" f "${f}")
  require(velmora-script "${page}" "${f}")
endforeach()
require(velmora-script "${page}" ".SH \"SEE ALSO\"")

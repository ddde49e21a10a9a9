# Fails when the given binary of a floor below the window depends on Qt Widgets.
execute_process(COMMAND ldd ${LIB} OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${LIB}")
endif()
if(deps MATCHES "Qt6Widgets")
  message(FATAL_ERROR "${LIB} links Qt Widgets:\n${deps}")
endif()
message(STATUS "no Qt Widgets in ${LIB}")

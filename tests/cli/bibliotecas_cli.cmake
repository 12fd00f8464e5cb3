# quarela-cli runs where Qt's screen modules are not installed: of Qt, the libraries it loads (as ldd lists
# them, those loaded through others included) hold Qt Gui for the reports' pages, never Qt Widgets nor Qt
# PrintSupport. Called with -DPROGRAMA=<the built quarela-cli>.
cmake_minimum_required(VERSION 3.25)

find_program(LDD ldd REQUIRED)
execute_process(COMMAND ${LDD} ${PROGRAMA} OUTPUT_VARIABLE bibliotecas ERROR_VARIABLE erro RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAMA} falhou: ${erro}")
endif()
# The list is read right only when it shows what the reports need.
foreach(necessaria libQt6Core libQt6Gui)
  if(NOT bibliotecas MATCHES "${necessaria}\\.so")
    message(FATAL_ERROR "${PROGRAMA} não carrega ${necessaria}:\n${bibliotecas}")
  endif()
endforeach()
set(falhas "")
foreach(proibida libQt6Widgets libQt6PrintSupport)
  if(bibliotecas MATCHES "${proibida}\\.so")
    list(APPEND falhas ${proibida})
  endif()
endforeach()
if(falhas)
  list(JOIN falhas ", " lista)
  message(FATAL_ERROR "${PROGRAMA} carrega módulos de telas do Qt: ${lista}")
endif()
message(STATUS "${PROGRAMA} carrega Qt Gui, sem Qt Widgets nem Qt PrintSupport")

# Fails when a source file differs from what clang-format makes of it.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14 REQUIRED)
file(GLOB_RECURSE fontes ${RAIZ}/src/*.cpp ${RAIZ}/src/*.h ${RAIZ}/tests/*.cpp ${RAIZ}/tests/*.h
     ${RAIZ}/bench/*.cpp ${RAIZ}/bench/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${fontes} RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "Código fora do formato: rode clang-format -i nos arquivos acima")
endif()

# Places a fresh Dados.db beside the program when there is none (an existing one holds the user's
# data and is never replaced), and a Quarela.conf for an installation without Pelorio.
if(NOT EXISTS ${DESTINO}/Dados.db)
  execute_process(COMMAND ${CLI} criar-banco ${DESTINO} RESULT_VARIABLE resultado)
  if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "Não foi possível criar ${DESTINO}/Dados.db")
  endif()
endif()
if(NOT EXISTS ${DESTINO}/Quarela.conf)
  file(WRITE ${DESTINO}/Quarela.conf "[Dados]\nUtilizaPL=0\n")
endif()

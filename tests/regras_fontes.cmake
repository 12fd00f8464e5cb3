# Checks rules of the source tree that the compiler cannot see: message boxes and file dialogs are opened only by
# the one seam (core/telas/DialogosPadrao.cpp), and only the screens (telas/ folders) and the program's own
# screens (app/) show messages or dialogs or handle events in the middle of a job; the rules and quarela-cli
# return outcomes and ask through an Interlocutor.
file(GLOB_RECURSE fontes ${RAIZ}/src/*.cpp ${RAIZ}/src/*.h)
set(falhas "")
foreach(fonte IN LISTS fontes)
  file(READ ${fonte} texto)
  file(RELATIVE_PATH relativo ${RAIZ} ${fonte})
  if(NOT relativo MATCHES "^src/core/telas/DialogosPadrao\\.(cpp|h)$")
    string(REGEX MATCH "QMessageBox|QFileDialog" achado "${texto}")
    if(achado)
      list(APPEND falhas "${relativo}: ${achado} fora de core/telas/DialogosPadrao.cpp")
    endif()
  endif()
  if(NOT relativo MATCHES "(^|/)telas/" AND NOT relativo MATCHES "^src/app/")
    string(REGEX MATCH
                 "(^|[^A-Za-z0-9_])(Mensagem|EscolheArquivo|instalaTratadorMensagem|instalaTratadorArquivo)[ \t]*\\(|PedidoMensagem|TratadorMensagem|core/telas/Mensagem\\.h|InterlocutorTela|QDialog|QInputDialog|QProgressDialog|processEvents"
                 achado "${texto}")
    if(achado)
      string(REGEX REPLACE "^[^A-Za-z]+" "" achado "${achado}")
      list(APPEND falhas "${relativo}: ${achado} fora das telas (telas/, app/)")
    endif()
  endif()
endforeach()
if(falhas)
  list(JOIN falhas "\n" mensagem)
  message(FATAL_ERROR "${mensagem}")
endif()
list(LENGTH fontes quantos)
message(STATUS "Regras das fontes respeitadas em ${quantos} arquivos")

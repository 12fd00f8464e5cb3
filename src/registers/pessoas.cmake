# Participants: the rules in the core, the register and its search dialog in the screens.
target_sources(quarela_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Pessoas.cpp ${CMAKE_CURRENT_LIST_DIR}/Pessoas.h)
target_sources(quarela_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CadPessoas.cpp ${CMAKE_CURRENT_LIST_DIR}/CadPessoas.h ${CMAKE_CURRENT_LIST_DIR}/CadPessoas.ui
  ${CMAKE_CURRENT_LIST_DIR}/PesqPessoas.cpp ${CMAKE_CURRENT_LIST_DIR}/PesqPessoas.h ${CMAKE_CURRENT_LIST_DIR}/PesqPessoas.ui
)

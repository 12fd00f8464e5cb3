# Companies with their fiscal printers and the printers' tax codes.
target_sources(quarela_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Empresas.cpp ${CMAKE_CURRENT_LIST_DIR}/Empresas.h
)
target_sources(quarela_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CadEmpresas.cpp ${CMAKE_CURRENT_LIST_DIR}/CadEmpresas.h ${CMAKE_CURRENT_LIST_DIR}/CadEmpresas.ui
  ${CMAKE_CURRENT_LIST_DIR}/AliqECF.cpp ${CMAKE_CURRENT_LIST_DIR}/AliqECF.h ${CMAKE_CURRENT_LIST_DIR}/AliqECF.ui
  ${CMAKE_CURRENT_LIST_DIR}/PesqEmpresas.cpp ${CMAKE_CURRENT_LIST_DIR}/PesqEmpresas.h ${CMAKE_CURRENT_LIST_DIR}/PesqEmpresas.ui
)

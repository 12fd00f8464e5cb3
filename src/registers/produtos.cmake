# The products register.
target_sources(quarela_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Produtos.cpp ${CMAKE_CURRENT_LIST_DIR}/Produtos.h
)
target_sources(quarela_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CadProdutos.cpp ${CMAKE_CURRENT_LIST_DIR}/CadProdutos.h ${CMAKE_CURRENT_LIST_DIR}/CadProdutos.ui
  ${CMAKE_CURRENT_LIST_DIR}/PesqProdutos.cpp ${CMAKE_CURRENT_LIST_DIR}/PesqProdutos.h ${CMAKE_CURRENT_LIST_DIR}/PesqProdutos.ui
)

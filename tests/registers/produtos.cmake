# The products register: its rules on a real database, and its screens offscreen.
quarela_testes(tst_produtos CORE tst_produtos_regras.cpp)
quarela_testes(tst_produtos_telas TELAS tst_produtos_telas.cpp)

# Companies, their printers and tax codes: the rules, then the screens.
quarela_testes(tst_empresas CORE tst_empresas.cpp)
quarela_testes(tst_telaempresas TELAS tst_telaempresas.cpp)

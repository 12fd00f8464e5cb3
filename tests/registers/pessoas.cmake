# Participants: the rules on their own, then the register and its search dialog on screen.
quarela_testes(tst_pessoas CORE tst_pessoas.cpp)
quarela_testes(tst_telas_pessoas TELAS tst_telas_pessoas.cpp)

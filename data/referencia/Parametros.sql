INSERT INTO Parametros (Versao, DataSite, RepetirDados, CadastraProduto, BuscaCep, CadCliente, UltExecucao) VALUES ('5.2.2.0', :hoje, 0, 0, 0, 0, NULL);

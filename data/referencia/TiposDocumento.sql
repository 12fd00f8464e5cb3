INSERT INTO TiposDocumento (Sigla, Descricao) VALUES ('CC', 'Comprovante de Crédito ou Débito');
INSERT INTO TiposDocumento (Sigla, Descricao) VALUES ('LX', 'Leitura X');
INSERT INTO TiposDocumento (Sigla, Descricao) VALUES ('MF', 'Leitura da Memória Fiscal');
INSERT INTO TiposDocumento (Sigla, Descricao) VALUES ('RG', 'Relatório Gerencial');
INSERT INTO TiposDocumento (Sigla, Descricao) VALUES ('RZ', 'Redução Z');

INSERT INTO TabelaSimples (SimplesID, Descricao) VALUES (0, 'Não se aplica (empresa não optante pelo Simples Nacional ou situação não informada)');
INSERT INTO TabelaSimples (SimplesID, Descricao) VALUES (1, 'Revenda de mercadorias, exceto para o exterior - sem substituição tributária/tributação monofásica/antecipação com encerramento de tributação (Anexo I)');
INSERT INTO TabelaSimples (SimplesID, Descricao) VALUES (2, 'Revenda de mercadorias, exceto para o exterior - com substituição tributária/tributação monofásica/antecipação com encerramento de tributação (Anexo I)');
INSERT INTO TabelaSimples (SimplesID, Descricao) VALUES (3, 'Revenda de mercadorias para o exterior (Anexo I)');
INSERT INTO TabelaSimples (SimplesID, Descricao) VALUES (4, 'Venda de mercadorias industrializadas pelo contribuinte, exceto para o exterior - sem substituição tributária/tributação monofásica/antecipação com encerramento de tributação (Anexo II)');
INSERT INTO TabelaSimples (SimplesID, Descricao) VALUES (5, 'Venda de mercadorias industrializadas pelo contribuinte, exceto para o exterior - com substituição tributária/tributação monofásica/antecipação com encerramento de tributação (Anexo II)');
INSERT INTO TabelaSimples (SimplesID, Descricao) VALUES (6, 'Venda de mercadorias industrializadas pelo contribuinte para o exterior (Anexo II)');

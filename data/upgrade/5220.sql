-- 5.2.2.0: a company's product codes are unique. The program creates the index ProdutosCodigoUnico right after
-- this step, or at a later start once no company has a code twice; until then it lists the repeated codes.
UPDATE Parametros SET Versao = '5.2.2.0';

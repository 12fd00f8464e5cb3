-- A company's product codes are unique; products without a code (null or empty) may be many.
-- The program runs this step only when no code repeats: otherwise it lists the repeated codes and runs the
-- step again at the next start, so the database keeps opening until they are corrected.
CREATE UNIQUE INDEX ProdutosCodigoUnico ON Produtos (EmpresaID, Codigo) WHERE Codigo IS NOT NULL AND Codigo <> '';
UPDATE Parametros SET Versao = '5.2.2.0';

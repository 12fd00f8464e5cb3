-- The IBPT rate table arrives, and each nota item gains its approximate tax rate and value.
CREATE TABLE TabelaIBPT (
    Codigo TEXT CHECK (length(Codigo) <= 8),
    EX TEXT CHECK (length(EX) <= 2),
    tabela INTEGER,
    aliqNac REAL,
    aliqImp REAL
);
CREATE INDEX TabelaIBPTCodigo ON TabelaIBPT (Codigo, tabela);
-- @IBPT IBPT
ALTER TABLE ItensNotaFiscal ADD COLUMN Aliq_IBPT REAL;
ALTER TABLE ItensNotaFiscal ADD COLUMN Imposto INTEGER CHECK (typeof(Imposto) IN ('integer', 'null'));
UPDATE Parametros SET Versao = '4.7.1.0';

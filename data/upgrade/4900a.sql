-- The CFOP moves from the nota to each of its items (first half: the items receive it).
-- ItensNotaFiscal is rebuilt so that CFOPID takes its place among the columns; no table refers to it.
CREATE TEMP TABLE ItensNotaFiscalAntiga AS
    SELECT I.*, N.CFOPID AS CFOPIDNota
    FROM ItensNotaFiscal I
    LEFT JOIN NotasFiscais N ON N.NotaFiscalID = I.NotaFiscalID AND N.EmpresaID = I.EmpresaID
        AND N.Modelo = I.Modelo AND N.Serie = I.Serie AND N.SubSerie = I.SubSerie;
DROP TABLE ItensNotaFiscal;
CREATE TABLE ItensNotaFiscal (
    NotaFiscalID INTEGER NOT NULL,
    EmpresaID INTEGER NOT NULL,
    Modelo INTEGER NOT NULL CHECK (Modelo BETWEEN 0 AND 255),
    Serie INTEGER NOT NULL,
    SubSerie INTEGER NOT NULL,
    Sequencia INTEGER NOT NULL,
    Codigo TEXT CHECK (length(Codigo) <= 60),
    Descricao TEXT CHECK (length(Descricao) <= 120),
    NCM TEXT CHECK (length(NCM) <= 8),
    Unidade TEXT CHECK (length(Unidade) <= 6),
    Quantidade REAL,
    Valor INTEGER CHECK (typeof(Valor) IN ('integer', 'null')),
    ST TEXT REFERENCES ST (STID) CHECK (length(ST) <= 3),
    CFOPID TEXT CONSTRAINT CFOPItensNotaFiscal REFERENCES CFOP (CFOPID) ON UPDATE CASCADE CHECK (length(CFOPID) <= 5),
    AliqICMS REAL,
    AliqIPI REAL,
    ValorIPI INTEGER CHECK (typeof(ValorIPI) IN ('integer', 'null')),
    PercRedICMS REAL,
    SimplesID INTEGER REFERENCES TabelaSimples (SimplesID) CHECK (SimplesID BETWEEN 0 AND 255),
    TipoReceita INTEGER CHECK (TipoReceita BETWEEN 0 AND 255),
    Aliq_IBPT REAL,
    Imposto INTEGER CHECK (typeof(Imposto) IN ('integer', 'null')),
    PRIMARY KEY (EmpresaID, Modelo, Serie, SubSerie, NotaFiscalID, Sequencia),
    FOREIGN KEY (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie)
        REFERENCES NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie)
        ON DELETE CASCADE ON UPDATE CASCADE
);
INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Sequencia, Codigo, Descricao, NCM,
        Unidade, Quantidade, Valor, ST, CFOPID, AliqICMS, AliqIPI, ValorIPI, PercRedICMS, SimplesID, TipoReceita,
        Aliq_IBPT, Imposto)
    SELECT NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Sequencia, Codigo, Descricao, NCM,
        Unidade, Quantidade, Valor, ST, CFOPIDNota, AliqICMS, AliqIPI, ValorIPI, PercRedICMS, SimplesID, TipoReceita,
        Aliq_IBPT, Imposto
    FROM temp.ItensNotaFiscalAntiga;
DROP TABLE temp.ItensNotaFiscalAntiga;
-- The IBPT table is emptied and its code grows to nine characters before the second file is loaded.
DELETE FROM TabelaIBPT;
DROP TABLE TabelaIBPT;
CREATE TABLE TabelaIBPT (
    Codigo TEXT CHECK (length(Codigo) <= 9),
    EX TEXT CHECK (length(EX) <= 2),
    tabela INTEGER,
    aliqNac REAL,
    aliqImp REAL
);
CREATE INDEX TabelaIBPTCodigo ON TabelaIBPT (Codigo, tabela);
-- @IBPT IBPT2

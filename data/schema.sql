-- Quarela database, version 5.2.2.0 (the Parametros row holds the version).
-- Types: currency is INTEGER in ten-thousandths of a real; date is TEXT yyyy-MM-dd; time is TEXT HH:mm:ss;
-- yes/no is INTEGER 0/1. Needs PRAGMA foreign_keys=ON on the connection.

-- Reference tables

CREATE TABLE Municipios (
    MunicipioID INTEGER PRIMARY KEY,
    Nome TEXT CHECK (length(Nome) <= 50),
    UF TEXT CHECK (length(UF) <= 2)
);
CREATE UNIQUE INDEX MunicipiosNomeUF ON Municipios (Nome, UF);

CREATE TABLE ECFs (
    ECFID INTEGER NOT NULL PRIMARY KEY,
    Marca TEXT CHECK (length(Marca) <= 20),
    Modelo TEXT CHECK (length(Modelo) <= 50),
    Codigo TEXT CHECK (length(Codigo) <= 1),
    Sigla TEXT CHECK (length(Sigla) <= 2)
);

CREATE TABLE TiposDocumento (
    Sigla TEXT NOT NULL PRIMARY KEY CHECK (length(Sigla) <= 2),
    Descricao TEXT CHECK (length(Descricao) <= 50)
);

CREATE TABLE ST (
    STID TEXT NOT NULL PRIMARY KEY CHECK (length(STID) <= 3),
    Descricao TEXT CHECK (length(Descricao) <= 150)
);

CREATE TABLE TabelaSimples (
    SimplesID INTEGER NOT NULL PRIMARY KEY CHECK (SimplesID BETWEEN 0 AND 255),
    Descricao TEXT CHECK (length(Descricao) <= 200)
);

CREATE TABLE TabelaContabil (
    ContabilID INTEGER NOT NULL PRIMARY KEY,
    Tipo INTEGER CHECK (Tipo BETWEEN 0 AND 255),
    Descricao TEXT CHECK (length(Descricao) <= 50)
);

CREATE TABLE CFOP (
    CFOPID TEXT NOT NULL PRIMARY KEY CHECK (length(CFOPID) <= 5),
    Descricao TEXT CHECK (length(Descricao) <= 400)
);

CREATE TABLE TabelaIBPT (
    Codigo TEXT CHECK (length(Codigo) <= 9),
    EX TEXT CHECK (length(EX) <= 2),
    tabela INTEGER,
    aliqNac REAL,
    aliqImp REAL
);
CREATE INDEX TabelaIBPTCodigo ON TabelaIBPT (Codigo, tabela);

-- The state, version and validity of the IBPT table imported from the official file (one row; none while the
-- table bundled with the program is in use).
CREATE TABLE SituacaoIBPT (
    UF TEXT CHECK (length(UF) <= 2),
    Versao TEXT CHECK (length(Versao) <= 20),
    VigenciaInicio TEXT CHECK (VigenciaInicio GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    VigenciaFim TEXT CHECK (VigenciaFim GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    Chave TEXT CHECK (length(Chave) <= 50),
    Fonte TEXT CHECK (length(Fonte) <= 100),
    Arquivo TEXT CHECK (length(Arquivo) <= 255),
    Importada TEXT,
    Linhas INTEGER
);

CREATE TABLE Parametros (
    Versao TEXT CHECK (length(Versao) <= 7),
    DataSite TEXT CHECK (DataSite GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    RepetirDados INTEGER CHECK (RepetirDados IN (0, 1)),
    CadastraProduto INTEGER CHECK (CadastraProduto IN (0, 1)),
    BuscaCep INTEGER CHECK (BuscaCep IN (0, 1)),
    CadCliente INTEGER CHECK (CadCliente IN (0, 1)),
    UltExecucao TEXT CHECK (length(UltExecucao) <= 50)
);

-- Registers

CREATE TABLE Empresas (
    EmpresaID INTEGER NOT NULL PRIMARY KEY,
    RazaoSocial TEXT NOT NULL CHECK (length(RazaoSocial) <= 100),
    Fantasia TEXT CHECK (length(Fantasia) <= 50),
    Endereco TEXT CHECK (length(Endereco) <= 40),
    Numero INTEGER,
    Complemento TEXT CHECK (length(Complemento) <= 20),
    Bairro TEXT CHECK (length(Bairro) <= 30),
    MunicipioID INTEGER NOT NULL REFERENCES Municipios (MunicipioID),
    CEP TEXT CHECK (length(CEP) <= 9),
    CNPJ TEXT NOT NULL CHECK (length(CNPJ) <= 18),
    InscMunicipal TEXT CHECK (length(InscMunicipal) <= 12),
    InscEstadual TEXT CHECK (length(InscEstadual) <= 18),
    Telefone TEXT CHECK (length(Telefone) <= 15),
    Logotipo BLOB,
    ModeloNota INTEGER CHECK (ModeloNota BETWEEN 0 AND 255),
    SimplesNacional INTEGER CHECK (SimplesNacional IN (0, 1))
);

CREATE TABLE ECFsEmpresas (
    EmpresaID INTEGER NOT NULL REFERENCES Empresas (EmpresaID),
    ECFEmpresaID INTEGER NOT NULL,
    ECFID INTEGER REFERENCES ECFs (ECFID),
    NroSerie TEXT CHECK (length(NroSerie) <= 20),
    NroUsuario INTEGER CHECK (NroUsuario BETWEEN 0 AND 255),
    MFAdicional TEXT CHECK (length(MFAdicional) <= 1),
    VersaoSB TEXT CHECK (length(VersaoSB) <= 10),
    DataSB TEXT CHECK (DataSB GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    HoraSB TEXT CHECK (HoraSB GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    CROUsuario INTEGER,
    NroECFEstabelecimento INTEGER,
    DataCadastroUsuario TEXT CHECK (DataCadastroUsuario GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    HoraCadastroUsuario TEXT CHECK (HoraCadastroUsuario GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    TipoECF TEXT CHECK (length(TipoECF) <= 7),
    ModoOperacao TEXT CHECK (length(ModoOperacao) <= 1),
    PRIMARY KEY (EmpresaID, ECFEmpresaID)
);

CREATE TABLE TributacaoECFsEmpresas (
    EmpresaID INTEGER NOT NULL,
    ECFEmpresaID INTEGER NOT NULL,
    Tributacao TEXT NOT NULL CHECK (length(Tributacao) <= 7),
    Aliquota REAL,
    PRIMARY KEY (EmpresaID, ECFEmpresaID, Tributacao),
    FOREIGN KEY (EmpresaID, ECFEmpresaID) REFERENCES ECFsEmpresas (EmpresaID, ECFEmpresaID)
);

CREATE TABLE Pessoas (
    PessoaID INTEGER NOT NULL PRIMARY KEY,
    Nome TEXT CHECK (length(Nome) <= 50),
    Fantasia TEXT CHECK (length(Fantasia) <= 30),
    Endereco TEXT CHECK (length(Endereco) <= 60),
    Numero INTEGER,
    Complemento TEXT CHECK (length(Complemento) <= 60),
    Bairro TEXT CHECK (length(Bairro) <= 60),
    MunicipioID INTEGER REFERENCES Municipios (MunicipioID),
    CEP TEXT CHECK (length(CEP) <= 9),
    CPF_CNPJ TEXT CHECK (length(CPF_CNPJ) <= 18),
    IE TEXT CHECK (length(IE) <= 18),
    Telefone TEXT CHECK (length(Telefone) <= 15)
);
CREATE INDEX PessoasCPF_CNPJ ON Pessoas (CPF_CNPJ);
CREATE INDEX PessoasNome ON Pessoas (Nome);

CREATE TABLE Produtos (
    EmpresaID INTEGER NOT NULL REFERENCES Empresas (EmpresaID),
    ProdutoID INTEGER NOT NULL,
    Codigo TEXT CHECK (length(Codigo) <= 30),
    Descricao TEXT CHECK (length(Descricao) <= 120),
    Unidade TEXT CHECK (length(Unidade) <= 6),
    STID TEXT REFERENCES ST (STID) CHECK (length(STID) <= 3),
    NCM TEXT CHECK (length(NCM) <= 8),
    ValorUnit INTEGER CHECK (typeof(ValorUnit) IN ('integer', 'null')),
    PRIMARY KEY (EmpresaID, ProdutoID)
);
CREATE INDEX ProdutosEmpresaCodigo ON Produtos (EmpresaID, Codigo);
-- A code belongs to one product of its company; products without a code may be many.
CREATE UNIQUE INDEX ProdutosCodigoUnico ON Produtos (EmpresaID, Codigo) WHERE Codigo IS NOT NULL AND Codigo <> '';
CREATE INDEX ProdutosDescricao ON Produtos (Descricao);

-- Notas fiscais

CREATE TABLE NotasFiscais (
    NotaFiscalID INTEGER NOT NULL,
    EmpresaID INTEGER NOT NULL REFERENCES Empresas (EmpresaID),
    Modelo INTEGER NOT NULL CHECK (Modelo BETWEEN 0 AND 255),
    Serie INTEGER NOT NULL,
    SubSerie INTEGER NOT NULL,
    Tipo INTEGER CHECK (Tipo BETWEEN 0 AND 255),
    DataEmissao TEXT CHECK (DataEmissao GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    DataSaida TEXT CHECK (DataSaida GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    HoraSaida TEXT CHECK (HoraSaida GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    ContabilID INTEGER REFERENCES TabelaContabil (ContabilID),
    IESubTrib TEXT CHECK (length(IESubTrib) <= 14),
    InscMunEmit TEXT CHECK (length(InscMunEmit) <= 15),
    CNPJCPF TEXT CHECK (length(CNPJCPF) <= 18),
    RazaoSocial TEXT CHECK (length(RazaoSocial) <= 60),
    Logradouro TEXT CHECK (length(Logradouro) <= 60),
    Numero INTEGER,
    Complemento TEXT CHECK (length(Complemento) <= 60),
    Bairro TEXT CHECK (length(Bairro) <= 60),
    Municipio TEXT CHECK (length(Municipio) <= 60),
    UF TEXT CHECK (length(UF) <= 2),
    CEP TEXT CHECK (length(CEP) <= 9),
    Pais TEXT CHECK (length(Pais) <= 60),
    Telefone TEXT CHECK (length(Telefone) <= 14),
    InscEstDest TEXT CHECK (length(InscEstDest) <= 18),
    BaseICMS INTEGER CHECK (typeof(BaseICMS) IN ('integer', 'null')),
    ValorICMS INTEGER CHECK (typeof(ValorICMS) IN ('integer', 'null')),
    BaseICMSSubs INTEGER CHECK (typeof(BaseICMSSubs) IN ('integer', 'null')),
    ValorICMSSubs INTEGER CHECK (typeof(ValorICMSSubs) IN ('integer', 'null')),
    Frete INTEGER CHECK (typeof(Frete) IN ('integer', 'null')),
    Seguro INTEGER CHECK (typeof(Seguro) IN ('integer', 'null')),
    Desconto INTEGER CHECK (typeof(Desconto) IN ('integer', 'null')),
    OutrasDespesas INTEGER CHECK (typeof(OutrasDespesas) IN ('integer', 'null')),
    ValorIPI INTEGER CHECK (typeof(ValorIPI) IN ('integer', 'null')),
    ValorServSemICMS INTEGER CHECK (typeof(ValorServSemICMS) IN ('integer', 'null')),
    AliqISS REAL,
    ValorISS INTEGER CHECK (typeof(ValorISS) IN ('integer', 'null')),
    ModalidadeFrete INTEGER CHECK (ModalidadeFrete BETWEEN 0 AND 255),
    CNPJTransp TEXT CHECK (length(CNPJTransp) <= 18),
    NomeTransp TEXT CHECK (length(NomeTransp) <= 60),
    InscEstadualTransp TEXT CHECK (length(InscEstadualTransp) <= 18),
    EnderecoTransp TEXT CHECK (length(EnderecoTransp) <= 60),
    MunicipioTransp TEXT CHECK (length(MunicipioTransp) <= 60),
    UFTransp TEXT CHECK (length(UFTransp) <= 2),
    Placa TEXT CHECK (length(Placa) <= 8),
    SiglaPlaca TEXT CHECK (length(SiglaPlaca) <= 2),
    QuantVolumes INTEGER,
    EspecieVolumes TEXT CHECK (length(EspecieVolumes) <= 60),
    MarcaVolumes TEXT CHECK (length(MarcaVolumes) <= 60),
    NumeracaoVolumes TEXT CHECK (length(NumeracaoVolumes) <= 60),
    PesoLiquido REAL,
    PesoBruto REAL,
    InfoFisco TEXT CHECK (length(InfoFisco) <= 255),
    InfoComplementares TEXT CHECK (length(InfoComplementares) <= 255),
    Cancelada INTEGER NOT NULL DEFAULT 0 CHECK (Cancelada IN (0, 1)),
    MotivoCancelamento TEXT CHECK (length(MotivoCancelamento) <= 255),
    PRIMARY KEY (EmpresaID, Modelo, Serie, SubSerie, NotaFiscalID)
);
CREATE INDEX NotasFiscaisEmpresaModeloData ON NotasFiscais (EmpresaID, Modelo, DataEmissao);
CREATE INDEX NotasFiscaisCNPJCPF ON NotasFiscais (CNPJCPF);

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

CREATE TABLE FaturasNotaFiscal (
    NotaFiscalID INTEGER NOT NULL,
    EmpresaID INTEGER NOT NULL,
    Modelo INTEGER NOT NULL CHECK (Modelo BETWEEN 0 AND 255),
    Serie INTEGER NOT NULL,
    SubSerie INTEGER NOT NULL,
    Parcela INTEGER NOT NULL CHECK (Parcela BETWEEN 0 AND 255),
    Valor INTEGER CHECK (typeof(Valor) IN ('integer', 'null')),
    Vencimento TEXT CHECK (Vencimento GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    Emissao TEXT CHECK (Emissao GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    Duplicata INTEGER,
    Pedido INTEGER,
    NFFatura INTEGER,
    CodCli INTEGER,
    PagtoAte TEXT CHECK (PagtoAte GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    CondEspeciais TEXT CHECK (length(CondEspeciais) <= 32),
    DescDe TEXT CHECK (length(DescDe) <= 20),
    EndCobranca TEXT CHECK (length(EndCobranca) <= 80),
    Vendedor TEXT CHECK (length(Vendedor) <= 13),
    PRIMARY KEY (EmpresaID, Modelo, Serie, SubSerie, NotaFiscalID, Parcela),
    FOREIGN KEY (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie)
        REFERENCES NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie)
        ON DELETE CASCADE ON UPDATE CASCADE
);

-- Fiscal printer (ECF) documents

CREATE TABLE CuponsFiscais (
    EmpresaID INTEGER NOT NULL REFERENCES Empresas (EmpresaID),
    ECFEmpresaID INTEGER NOT NULL,
    COO INTEGER NOT NULL,
    CCF INTEGER,
    GNF INTEGER,
    ContabilID INTEGER REFERENCES TabelaContabil (ContabilID),
    DataEmissao TEXT CHECK (DataEmissao GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    HoraEmissao TEXT CHECK (HoraEmissao GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    RazaoSocial TEXT CHECK (length(RazaoSocial) <= 50),
    Endereco TEXT CHECK (length(Endereco) <= 50),
    Numero INTEGER,
    CNPJCPF TEXT CHECK (length(CNPJCPF) <= 18),
    InscEst TEXT CHECK (length(InscEst) <= 15),
    Desconto INTEGER CHECK (typeof(Desconto) IN ('integer', 'null')),
    Acrescimo INTEGER CHECK (typeof(Acrescimo) IN ('integer', 'null')),
    Cancelada INTEGER CHECK (Cancelada IN (0, 1)),
    PRIMARY KEY (EmpresaID, ECFEmpresaID, COO),
    FOREIGN KEY (EmpresaID, ECFEmpresaID) REFERENCES ECFsEmpresas (EmpresaID, ECFEmpresaID)
);
CREATE INDEX CuponsFiscaisEmpresaECFData ON CuponsFiscais (EmpresaID, ECFEmpresaID, DataEmissao);

CREATE TABLE ProdutosCF (
    EmpresaID INTEGER NOT NULL,
    ECFEmpresaID INTEGER NOT NULL,
    COO INTEGER NOT NULL,
    Sequencia INTEGER NOT NULL,
    Codigo TEXT CHECK (length(Codigo) <= 14),
    Descricao TEXT CHECK (length(Descricao) <= 100),
    Unidade TEXT CHECK (length(Unidade) <= 3),
    Quantidade REAL,
    Valor INTEGER CHECK (typeof(Valor) IN ('integer', 'null')),
    DescontoUnitario INTEGER CHECK (typeof(DescontoUnitario) IN ('integer', 'null')),
    AcrescimoUnitario INTEGER CHECK (typeof(AcrescimoUnitario) IN ('integer', 'null')),
    Tributacao TEXT CHECK (length(Tributacao) <= 7),
    ModoOperacao TEXT CHECK (length(ModoOperacao) <= 1),
    Cancelado INTEGER CHECK (Cancelado IN (0, 1)),
    PRIMARY KEY (EmpresaID, ECFEmpresaID, COO, Sequencia),
    FOREIGN KEY (EmpresaID, ECFEmpresaID, COO) REFERENCES CuponsFiscais (EmpresaID, ECFEmpresaID, COO)
        ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX ProdutosCFTributacao ON ProdutosCF (EmpresaID, ECFEmpresaID, Tributacao);

-- An item's tax code refers to the printer's TributacaoECFsEmpresas row unless it is one of the fixed codes.
CREATE TRIGGER ProdutosCFTributacaoInclusao BEFORE INSERT ON ProdutosCF
WHEN NEW.Tributacao NOT IN ('F1', 'I1', 'N1', 'Can-T', 'FS1', 'IS1', 'NS1', 'Can-S')
    AND NOT EXISTS (SELECT 1 FROM TributacaoECFsEmpresas T
                    WHERE T.EmpresaID = NEW.EmpresaID AND T.ECFEmpresaID = NEW.ECFEmpresaID
                      AND T.Tributacao = NEW.Tributacao)
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;

CREATE TRIGGER ProdutosCFTributacaoAlteracao BEFORE UPDATE OF EmpresaID, ECFEmpresaID, Tributacao ON ProdutosCF
WHEN NEW.Tributacao NOT IN ('F1', 'I1', 'N1', 'Can-T', 'FS1', 'IS1', 'NS1', 'Can-S')
    AND NOT EXISTS (SELECT 1 FROM TributacaoECFsEmpresas T
                    WHERE T.EmpresaID = NEW.EmpresaID AND T.ECFEmpresaID = NEW.ECFEmpresaID
                      AND T.Tributacao = NEW.Tributacao)
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;

CREATE TRIGGER TributacaoECFsEmpresasExclusao BEFORE DELETE ON TributacaoECFsEmpresas
WHEN OLD.Tributacao NOT IN ('F1', 'I1', 'N1', 'Can-T', 'FS1', 'IS1', 'NS1', 'Can-S')
    AND EXISTS (SELECT 1 FROM ProdutosCF P
                WHERE P.EmpresaID = OLD.EmpresaID AND P.ECFEmpresaID = OLD.ECFEmpresaID
                  AND P.Tributacao = OLD.Tributacao)
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;

CREATE TRIGGER TributacaoECFsEmpresasAlteracao BEFORE UPDATE OF EmpresaID, ECFEmpresaID, Tributacao ON TributacaoECFsEmpresas
WHEN (NEW.EmpresaID IS NOT OLD.EmpresaID OR NEW.ECFEmpresaID IS NOT OLD.ECFEmpresaID
      OR NEW.Tributacao IS NOT OLD.Tributacao)
    AND OLD.Tributacao NOT IN ('F1', 'I1', 'N1', 'Can-T', 'FS1', 'IS1', 'NS1', 'Can-S')
    AND EXISTS (SELECT 1 FROM ProdutosCF P
                WHERE P.EmpresaID = OLD.EmpresaID AND P.ECFEmpresaID = OLD.ECFEmpresaID
                  AND P.Tributacao = OLD.Tributacao)
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;

CREATE TABLE FormasPagtoCF (
    EmpresaID INTEGER NOT NULL,
    ECFEmpresaID INTEGER NOT NULL,
    COO INTEGER NOT NULL,
    Sequencia INTEGER NOT NULL,
    FormaPagto TEXT CHECK (length(FormaPagto) <= 20),
    Valor INTEGER CHECK (typeof(Valor) IN ('integer', 'null')),
    PRIMARY KEY (EmpresaID, ECFEmpresaID, COO, Sequencia),
    FOREIGN KEY (EmpresaID, ECFEmpresaID, COO) REFERENCES CuponsFiscais (EmpresaID, ECFEmpresaID, COO)
        ON DELETE CASCADE ON UPDATE CASCADE
);

CREATE TABLE DocumentosECF (
    EmpresaID INTEGER NOT NULL REFERENCES Empresas (EmpresaID),
    ECFEmpresaID INTEGER NOT NULL,
    COO INTEGER NOT NULL,
    GNF INTEGER,
    GRG INTEGER,
    CDC INTEGER,
    CRZ INTEGER,
    CRO INTEGER,
    Denominacao TEXT REFERENCES TiposDocumento (Sigla) CHECK (length(Denominacao) <= 2),
    DataFinal TEXT CHECK (DataFinal GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    HoraFinal TEXT CHECK (HoraFinal GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    DataMovimento TEXT CHECK (DataMovimento GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    TotalGeral INTEGER CHECK (typeof(TotalGeral) IN ('integer', 'null')),
    VendaBrutaDiaria INTEGER CHECK (typeof(VendaBrutaDiaria) IN ('integer', 'null')),
    CancelamentoICMS INTEGER CHECK (typeof(CancelamentoICMS) IN ('integer', 'null')),
    PRIMARY KEY (EmpresaID, ECFEmpresaID, COO),
    FOREIGN KEY (EmpresaID, ECFEmpresaID) REFERENCES ECFsEmpresas (EmpresaID, ECFEmpresaID)
);
CREATE INDEX DocumentosECFEmpresaECFDataFinal ON DocumentosECF (EmpresaID, ECFEmpresaID, DataFinal);
CREATE INDEX DocumentosECFEmpresaECFDataMovimento ON DocumentosECF (EmpresaID, ECFEmpresaID, DataMovimento);
CREATE INDEX DocumentosECFEmpresaDataHora ON DocumentosECF (EmpresaID, DataFinal, HoraFinal);

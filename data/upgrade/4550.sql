-- Telefone of Empresas and Pessoas grows from 14 to 15 characters: the tables are rebuilt.
-- Empresas is referenced by other tables, so its rows leave through a temporary copy and come back
-- under deferred foreign keys (the count of dangling references is zero again when they return).
PRAGMA defer_foreign_keys = ON;
CREATE TEMP TABLE EmpresasAntiga AS SELECT * FROM Empresas;
DROP TABLE Empresas;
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
INSERT INTO Empresas SELECT * FROM temp.EmpresasAntiga;
DROP TABLE temp.EmpresasAntiga;
CREATE TEMP TABLE PessoasAntiga AS SELECT * FROM Pessoas;
DROP TABLE Pessoas;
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
INSERT INTO Pessoas SELECT * FROM temp.PessoasAntiga;
DROP TABLE temp.PessoasAntiga;
CREATE INDEX PessoasCPF_CNPJ ON Pessoas (CPF_CNPJ);
CREATE INDEX PessoasNome ON Pessoas (Nome);
UPDATE Parametros SET Versao = '4.5.5.0';

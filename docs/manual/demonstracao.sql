-- Demonstration data for the manual's screenshots: a fictitious shop with its printer, customers, products,
-- one nota of each model, one cupom and its redução Z. Every name is invented; CNPJ, CPF and IE carry valid
-- check digits. Amounts are in ten-thousandths of a real, dates yyyy-MM-dd (see data/schema.sql).
PRAGMA foreign_keys = ON;
BEGIN;

UPDATE Parametros SET RepetirDados = 1, CadastraProduto = 1, CadCliente = 1, DataSite = '2099-12-31';

INSERT INTO Empresas (EmpresaID, RazaoSocial, Fantasia, Endereco, Numero, Complemento, Bairro, MunicipioID, CEP,
                      CNPJ, InscMunicipal, InscEstadual, Telefone, ModeloNota, SimplesNacional)
VALUES (1, 'Armarinho Flor de Lis Ltda', 'Flor de Lis', 'Rua das Camélias', 215, 'Loja 2', 'Vila Mariana',
        3550308, '04101-000', '47.318.265/0001-04', '3.456.789-0', '537.182.640.076', '(11) 3456-7890', 1, 0);

INSERT INTO ECFsEmpresas (EmpresaID, ECFEmpresaID, ECFID, NroSerie, NroUsuario, MFAdicional, VersaoSB, DataSB,
                          HoraSB, CROUsuario, NroECFEstabelecimento, DataCadastroUsuario, HoraCadastroUsuario,
                          TipoECF, ModoOperacao)
VALUES (1, 1, 1, 'BE0912345678901234', 1, 'A', '01.00.01', '2024-03-12', '09:15:00', 1, 1, '2024-03-20',
        '14:00:00', 'ECF-IF', 'A');

INSERT INTO TributacaoECFsEmpresas (EmpresaID, ECFEmpresaID, Tributacao, Aliquota) VALUES
  (1, 1, '01T1800', 18.0),
  (1, 1, '02T1200', 12.0),
  (1, 1, '03T0700', 7.0);

INSERT INTO Pessoas (PessoaID, Nome, Fantasia, Endereco, Numero, Complemento, Bairro, MunicipioID, CEP, CPF_CNPJ,
                     IE, Telefone) VALUES
  (1, 'Papelaria Estrela Azul Ltda', 'Estrela Azul', 'Avenida dos Ipês', 1480, NULL, 'Centro', 3509502,
   '13010-100', '38.592.014/0001-14', '619.403.728.150', '(19) 3232-4545'),
  (2, 'Mariana Souza Prado', NULL, 'Rua Jaboticabal', 77, 'Apto 31', 'Mooca', 3550308, '03188-000',
   '318.406.275-90', NULL, '(11) 98765-4321'),
  (3, 'Transportes Rio Claro Ltda', 'Rio Claro Cargas', 'Rodovia dos Tropeiros', 3200, 'Galpão 4', 'Jardim Industrial',
   3547809, '09210-500', '61.502.793/0001-31', 'ISENTO', '(11) 4433-2211'),
  (4, 'Renato Alves Cardoso', NULL, 'Rua Piracema', 12, NULL, 'Saúde', 3550308, '04142-020', '264.913.508-51',
   NULL, '(11) 3344-5566');

INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao, Unidade, STID, NCM, ValorUnit) VALUES
  (1, 1, '1001', 'LINHA DE COSTURA 100% ALGODÃO 500M', 'UN', '000', '52041100', 125000),
  (1, 2, '1002', 'FITA DE CETIM 10MM ROLO 10M', 'RL', '000', '58063200', 89000),
  (1, 3, '1003', 'BOTÃO DE MADREPÉROLA 15MM (CARTELA 12)', 'CT', '000', '96062100', 64000),
  (1, 4, '1004', 'TESOURA DE COSTURA 8 POLEGADAS', 'UN', '060', '82130000', 329000),
  (1, 5, '1005', 'AGULHA DE MÃO SORTIDA (ENVELOPE 25)', 'EN', '000', '73194000', 45000);

-- Nota fiscal of model 1: a sale to a stationery shop in Campinas.
INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Tipo, DataEmissao, DataSaida, HoraSaida,
                          ContabilID, CNPJCPF, RazaoSocial, Logradouro, Numero, Bairro, Municipio, UF, CEP, Pais,
                          Telefone, InscEstDest, BaseICMS, ValorICMS, BaseICMSSubs, ValorICMSSubs, Frete, Seguro,
                          Desconto, OutrasDespesas, ValorIPI, ModalidadeFrete, CNPJTransp, NomeTransp,
                          InscEstadualTransp, EnderecoTransp, MunicipioTransp, UFTransp, QuantVolumes,
                          EspecieVolumes, PesoLiquido, PesoBruto, InfoComplementares, Cancelada)
VALUES (1520, 1, 1, 1, 0, 1, '2026-11-05', '2026-11-05', '10:30:00', 101, '38.592.014/0001-14',
        'Papelaria Estrela Azul Ltda', 'Avenida dos Ipês', 1480, 'Centro', 'Campinas', 'SP', '13010-100', 'Brasil',
        '(19)3232-4545', '619.403.728.150', 1695000, 305100, 0, 0, 0, 0, 0, 0, 0, 0, '61.502.793/0001-31',
        'Transportes Rio Claro Ltda', 'ISENTO', 'Rodovia dos Tropeiros, 3200', 'Santo André', 'SP', 2, 'CAIXA',
        6.5, 7.2, NULL, 0);
INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Sequencia, Codigo, Descricao, NCM,
                             Unidade, Quantidade, Valor, ST, CFOPID, AliqICMS, AliqIPI, ValorIPI, PercRedICMS,
                             SimplesID, TipoReceita) VALUES
  (1520, 1, 1, 1, 0, 1, '1001', 'LINHA DE COSTURA 100% ALGODÃO 500M', '52041100', 'UN', 10, 125000, '000', '5.102',
   18, 0, 0, 0, NULL, NULL),
  (1520, 1, 1, 1, 0, 2, '1002', 'FITA DE CETIM 10MM ROLO 10M', '58063200', 'RL', 5, 89000, '000', '5.102', 18, 0,
   0, 0, NULL, NULL);

-- Nota fiscal of model 2 (venda a consumidor), series D, sub-series 1.
INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Tipo, DataEmissao, ContabilID, CNPJCPF,
                          RazaoSocial, Logradouro, Numero, Complemento, Bairro, Municipio, UF, CEP, Telefone,
                          Desconto, Cancelada)
VALUES (301, 1, 2, 1, 1, 1, '2026-11-08', 101, '318.406.275-90', 'Mariana Souza Prado', 'Rua Jaboticabal', 77,
        'Apto 31', 'Mooca', 'São Paulo', 'SP', '03188-000', '(11)98765-4321', 0, 0);
INSERT INTO ItensNotaFiscal (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Sequencia, Codigo, Descricao,
                             Unidade, Quantidade, Valor, ST, CFOPID, SimplesID, TipoReceita) VALUES
  (301, 1, 2, 1, 1, 1, NULL, 'BOTÃO DE MADREPÉROLA 15MM (CARTELA 12)', NULL, 3, 64000, NULL, '5.102', NULL, 1),
  (301, 1, 2, 1, 1, 2, NULL, 'TESOURA DE COSTURA 8 POLEGADAS', NULL, 1, 329000, NULL, '5.405', NULL, 3);

-- A cupom fiscal of the day and the redução Z that closed it.
INSERT INTO CuponsFiscais (EmpresaID, ECFEmpresaID, COO, CCF, GNF, ContabilID, DataEmissao, HoraEmissao,
                           RazaoSocial, Endereco, Numero, CNPJCPF, Desconto, Acrescimo, Cancelada)
VALUES (1, 1, 4521, 3107, 0, 101, '2026-11-10', '15:42:10', 'Renato Alves Cardoso', 'Rua Piracema', 12,
        '264.913.508-51', 10000, 0, 0);
INSERT INTO ProdutosCF (EmpresaID, ECFEmpresaID, COO, Sequencia, Codigo, Descricao, Unidade, Quantidade, Valor,
                        DescontoUnitario, AcrescimoUnitario, Tributacao, ModoOperacao, Cancelado) VALUES
  (1, 1, 4521, 1, '1005', 'AGULHA DE MÃO SORTIDA (ENVELOPE 25)', 'EN', 2, 45000, 0, 0, '01T1800', 'A', 0),
  (1, 1, 4521, 2, '1004', 'TESOURA DE COSTURA 8 POLEGADAS', 'UN', 1, 329000, 0, 0, 'F1', 'A', 0),
  (1, 1, 4521, 3, '1002', 'FITA DE CETIM 10MM ROLO 10M', 'RL', 3, 89000, 0, 0, '01T1800', 'A', 0);
INSERT INTO FormasPagtoCF (EmpresaID, ECFEmpresaID, COO, Sequencia, FormaPagto, Valor) VALUES
  (1, 1, 4521, 1, 'Dinheiro', 500000),
  (1, 1, 4521, 2, 'Cartão de Débito', 176000);

INSERT INTO DocumentosECF (EmpresaID, ECFEmpresaID, COO, GNF, CRZ, CRO, Denominacao, DataFinal, HoraFinal,
                           DataMovimento, TotalGeral, VendaBrutaDiaria, CancelamentoICMS)
VALUES (1, 1, 4530, 812, 211, 2, 'RZ', '2026-11-10', '21:58:30', '2026-11-10', 1843256780, 12452300, 0),
       (1, 1, 4498, 798, NULL, NULL, 'LX', '2026-11-10', '08:01:12', NULL, NULL, NULL, NULL);

COMMIT;

/*
 * Tests storing, loading and checking notas against a fresh BancoTeste, which init builds for each
 * slot with companies 1 and 3 and cleanup drops. Saving goes through gravaNota, whose optional
 * previous key makes it an edit that may move the nota to a new key. carregaNota, existeNota and
 * excluiNota read and delete by ChaveNota, and IndiceNotas walks the stored keys of one model. The
 * rule slots run verificaGravacao, verificaDocumento and falhaInscEstadual on a valid nota broken
 * by an Alteracao from the _data table. The participant slots fill the recipient and carrier from
 * stored participants.
 */
#include "BancoTeste.h"
#include "Construtores.h"
#include "FixturasNotas.h"
#include "Testes.h"
#include "core/FuncoesBanco.h"
#include "notas/NotaFiscal.h"

#include <QTest>
#include <functional>

// Both are registered so that installation profiles and nota-altering lambdas can travel as QTest
// data columns.
Q_DECLARE_METATYPE(PerfilInstalacao)
Q_DECLARE_METATYPE(std::function<void(DocumentoNota &)>)

namespace {

using Alteracao = std::function<void(DocumentoNota &)>;

// Parses decimal text with a comma, rounding half to even. The optional is read without a check,
// so only texts that parse may be passed.
Dinheiro d(const char *texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto), Arredondamento::MeioParaPar); }

// A nota with every column filled, an item with every column and the invoice row.
DocumentoNota documentoCompleto() {
  DocumentoNota doc = documentoValido(12);
  NotaFiscal &n = doc.nota;
  n.horaSaida = QTime(14, 30, 5);
  n.iESubTrib = QStringLiteral("123456");
  n.inscMunEmit = QStringLiteral("998877");
  n.cnpjCpf = QStringLiteral("111.444.777-35");
  n.complemento = QStringLiteral("Sala 2");
  n.pais = QStringLiteral("Brasil");
  n.telefone = QStringLiteral("(11) 3333-4444");
  n.inscEstDest = QStringLiteral("110.042.490.114");
  // 123,4567 keeps four decimal places; gravaECarregaTudo reads it back from the column as
  // 1234567.
  n.baseICMS = d("123,4567");
  // A zero value must come back as zero, not as an empty value.
  n.valorICMS = d("0");
  n.baseICMSSubs = d("1");
  n.valorICMSSubs = d("2");
  n.frete = d("3");
  n.seguro = d("4");
  n.desconto = d("5");
  n.outrasDespesas = d("6");
  n.valorIPI = d("7");
  n.valorServSemICMS = d("8");
  n.aliqISS = 2.5;
  n.valorISS = d("0,2");
  n.modalidadeFrete = 0;
  n.cnpjTransp = QStringLiteral("11.222.333/0001-81");
  n.nomeTransp = QStringLiteral("Transportes Rápidos");
  n.inscEstadualTransp = QStringLiteral("ISENTO");
  n.enderecoTransp = QStringLiteral("Av. Brasil, 100");
  n.municipioTransp = QStringLiteral("Campinas");
  n.ufTransp = QStringLiteral("SP");
  n.placa = QStringLiteral("ABC-1234");
  n.siglaPlaca = QStringLiteral("SP");
  n.quantVolumes = 3;
  n.especieVolumes = QStringLiteral("Caixa");
  n.marcaVolumes = QStringLiteral("QL");
  n.numeracaoVolumes = QStringLiteral("1 a 3");
  n.pesoLiquido = 10.125;
  n.pesoBruto = 11.5;
  n.infoFisco = QStringLiteral("Fisco");
  n.infoComplementares = QStringLiteral("Linha 1\nLinha 2");
  n.cancelada = true;
  n.motivoCancelamento = QStringLiteral("Erro de digitação no destinatário");
  ItemNota &i = doc.itens[0];
  i.ncm = QStringLiteral("73181500");
  i.simplesID = 0;
  i.quantidade = 0.1;
  i.percRedICMS = 33.33;
  i.aliqIPI = 5;
  i.valorIPI = d("0,05");
  i.tipoReceita = 1;
  i.aliqIBPT = 31.45;
  i.imposto = d("0,3145");
  doc.itens << item(2, 3, "1,5");
  FaturaNota f;
  f.valor = d("99,99");
  f.vencimento = QDate(2024, 4, 5);
  f.emissao = QDate(2024, 3, 5);
  // A number past the 32-bit range checks that the invoice number is stored whole.
  f.duplicata = 1234567890123456;
  f.pedido = 42;
  f.nfFatura = 12;
  f.codCli = 7;
  f.pagtoAte = QDate(2024, 4, 1);
  f.condEspeciais = QStringLiteral("30 dias");
  f.descDe = QStringLiteral("2%");
  f.endCobranca = QStringLiteral("Rua A, 1");
  f.vendedor = QStringLiteral("Ana");
  doc.fatura = f;
  return doc;
}

// Counts one table's rows for a nota number. The table name is pasted into the SQL text, so
// callers pass fixed names, while the number is bound as :nf.
int conta(BancoTeste &banco, const char *tabela, int nota) {
  return banco
      .valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NotaFiscalID = :nf").arg(QLatin1String(tabela)),
             {{QStringLiteral("nf"), nota}})
      .toInt();
}

} // namespace

class TesteNotaFiscal : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;

private slots:
  void init() {
    // A new database for every slot, so rows never carry over; companies 1 and 3 are the ones the
    // notas below refer to.
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
    QVERIFY(banco->insereEmpresa(1) && banco->insereEmpresa(3, QStringLiteral("60.701.190/0001-04")));
  }
  void cleanup() { banco.reset(); }

  // What is saved reads back the same, empty values staying empty (NULL) and zeros staying zero.
  void gravaECarregaTudo() {
    const DocumentoNota doc = documentoCompleto();
    QString erro;
    QVERIFY2(gravaNota(banco->banco(), doc, std::nullopt, &erro), qPrintable(erro));
    const auto lido = carregaNota(banco->banco(), doc.nota.chave(), &erro);
    QVERIFY2(lido, qPrintable(erro));
    QCOMPARE(lido->nota.horaSaida, doc.nota.horaSaida);
    QCOMPARE(lido->itens, doc.itens);
    QCOMPARE(lido->fatura, doc.fatura);
    // The nota is compared with == rather than QCOMPARE, so a failure here names no field;
    // horaSaida is compared first on its own.
    QVERIFY(lido->nota == doc.nota);
    // Dates are stored as year-month-day text, the time with seconds, and BaseICMS 123,4567 as the
    // integer 1234567.
    QCOMPARE(banco->valor("SELECT DataEmissao || ' ' || HoraSaida || ' ' || BaseICMS FROM NotasFiscais").toString(),
             QStringLiteral("2024-03-05 14:30:05 1234567"));

    DocumentoNota vazio = documentoValido(13);
    // With no freight modality, the minimal nota must leave those columns NULL, and reading it
    // back must give an equal document.
    vazio.nota.modalidadeFrete.reset();
    QVERIFY2(gravaNota(banco->banco(), vazio, std::nullopt, &erro), qPrintable(erro));
    QCOMPARE(banco
                 ->valor("SELECT COUNT(*) FROM NotasFiscais WHERE NotaFiscalID = 13 AND Complemento IS NULL "
                         "AND ModalidadeFrete IS NULL AND BaseICMS IS NULL AND HoraSaida IS NULL")
                 .toInt(),
             1);
    const auto lidoVazio = carregaNota(banco->banco(), vazio.nota.chave());
    QVERIFY(lidoVazio && *lidoVazio == vazio);
    // A key with no stored nota returns nothing and leaves erro empty, so not found is not
    // reported as an error.
    QVERIFY(!carregaNota(banco->banco(), ChaveNota{99, 1, 1, 1, 0}, &erro));
    QVERIFY(erro.isEmpty());
  }

  // Saving an edited nota replaces its items and invoice; a changed series moves the whole nota.
  void gravaAlteracao() {
    DocumentoNota doc = documentoCompleto();
    QString erro;
    QVERIFY(gravaNota(banco->banco(), doc, std::nullopt, &erro));
    const ChaveNota original = doc.nota.chave();
    doc.itens.removeFirst();
    doc.itens << item(5, 1, "2");
    doc.fatura.reset();
    doc.nota.serie = 2;
    doc.nota.razaoSocial = QStringLiteral("Outra Razão");
    // Passing the original key makes this an edit. The first item is dropped, item 5 is added, the
    // invoice is removed and the series changes from 1 to 2, so the nota's key changes too.
    QVERIFY2(gravaNota(banco->banco(), doc, original, &erro), qPrintable(erro));
    // existeNota answers false, not nothing, for the old key: the check ran and found no row under
    // series 1.
    QCOMPARE(existeNota(banco->banco(), original), std::optional(false));
    const auto lido = carregaNota(banco->banco(), doc.nota.chave());
    QVERIFY(lido);
    QCOMPARE(lido->itens, doc.itens);
    QVERIFY(!lido->fatura);
    QCOMPARE(lido->nota.razaoSocial, QStringLiteral("Outra Razão"));
    // Only the two current items remain and no invoice row is left, so an edit replaces rather
    // than adds.
    QCOMPARE(banco->valor("SELECT COUNT(*) FROM ItensNotaFiscal").toInt(), 2);
    QCOMPARE(banco->valor("SELECT COUNT(*) FROM FaturasNotaFiscal").toInt(), 0);
  }

  // A row refused by the database leaves the stored nota as it was and reports the database's text.
  void gravacaoRecusadaNaoGravaNada_data() {
    QTest::addColumn<Alteracao>("alteracao");
    QTest::addColumn<bool>("nova");
    QTest::addColumn<QString>("erro");
    // Each row breaks one database rule after the items were edited. An unknown CFOP breaks a
    // foreign key; a repeated sequence, or a second nota under a stored key, breaks a unique rule;
    // and a 61-character name breaks a check. When nova is false, the save is an edit of the
    // stored key.
    QTest::newRow("unknown CFOP on the second item")
        << Alteracao([](DocumentoNota &doc) { doc.itens[1].cfop = QStringLiteral("9.999"); }) << false
        << QStringLiteral("FOREIGN KEY");
    QTest::newRow("two items with one number")
        << Alteracao([](DocumentoNota &doc) { doc.itens[1].sequencia = doc.itens[0].sequencia; }) << false
        << QStringLiteral("UNIQUE");
    QTest::newRow("new nota with the key of a stored one")
        << Alteracao([](DocumentoNota &doc) { doc.itens = {item(1, 1, "1")}; }) << true << QStringLiteral("UNIQUE");
    QTest::newRow("name too long") << Alteracao([](DocumentoNota &doc) { doc.nota.razaoSocial = QString(61, u'x'); })
                                   << false << QStringLiteral("CHECK");
  }
  void gravacaoRecusadaNaoGravaNada() {
    QFETCH(Alteracao, alteracao);
    QFETCH(bool, nova);
    QFETCH(QString, erro);
    const DocumentoNota armazenado = documentoCompleto();
    QVERIFY(gravaNota(banco->banco(), armazenado, std::nullopt, nullptr));
    DocumentoNota doc = armazenado;
    // Item 0 is changed as well, so a write that got partway before the failing row would show up
    // when the stored nota is read.
    doc.itens[0].descricao = QStringLiteral("alterado");
    alteracao(doc);
    const DocumentoNota pendente = doc;
    QString texto;
    // A failing gravaNota returns false with the database's text in texto, which must contain the
    // rule's keyword.
    QVERIFY(!gravaNota(banco->banco(), doc, nova ? std::nullopt : std::optional(armazenado.nota.chave()), &texto));
    QVERIFY2(texto.contains(erro), qPrintable(texto));
    // The document passed in must be left unchanged by the failed save.
    QVERIFY(doc == pendente);
    const auto lido = carregaNota(banco->banco(), armazenado.nota.chave());
    // Reading back gives exactly the first save, so nothing of the failed one is stored.
    QVERIFY(lido && *lido == armazenado);
  }

  // Deleting a nota takes its items and invoice, and nothing of another nota.
  void excluiNotaComItensEFatura() {
    // Two full notas, 12 and 13, each with rows in all three tables.
    QVERIFY(gravaNota(banco->banco(), documentoCompleto(), std::nullopt, nullptr));
    DocumentoNota outra = documentoCompleto();
    outra.nota.notaFiscalID = 13;
    QVERIFY(gravaNota(banco->banco(), outra, std::nullopt, nullptr));
    QString erro;
    // ChaveNota lists number, company, model, series and sub-series, as the index checks below
    // show.
    QVERIFY2(excluiNota(banco->banco(), ChaveNota{12, 1, 1, 1, 0}, &erro), qPrintable(erro));
    for (const char *tabela : {"NotasFiscais", "ItensNotaFiscal", "FaturasNotaFiscal"}) {
      QCOMPARE(conta(*banco, tabela, 12), 0);
      QVERIFY(conta(*banco, tabela, 13) > 0);
    }
  }

  // The index lists the model-1 notas by company, number and series.
  void indice() {
    // Four model-1 notas are given as company, number, series, and a model-2 row is written
    // straight to the table. The index must hold only the four, ordered (1,2,1), (1,9,1), (1,9,2),
    // (3,5,1).
    for (const auto &[empresa, numero, serie] : {std::tuple{3, 5, 1}, {1, 9, 2}, {1, 9, 1}, {1, 2, 1}}) {
      DocumentoNota doc = documentoValido(numero);
      doc.nota.empresaID = empresa;
      doc.nota.serie = serie;
      QVERIFY(gravaNota(banco->banco(), doc, std::nullopt, nullptr));
    }
    QVERIFY(banco->executa("INSERT INTO NotasFiscais (NotaFiscalID, EmpresaID, Modelo, Serie, SubSerie, Cancelada) "
                           "VALUES (1, 1, 2, 1, 0, 0)"));
    IndiceNotas indice;
    QVERIFY(indice.carrega(banco->banco()));
    QCOMPARE(indice.quantidade(), 4);
    // After carrega no position is chosen yet, so atual is empty until a move.
    QCOMPARE(indice.atual(), std::nullopt);
    indice.ultimo();
    QCOMPARE(indice.atual(), std::optional(ChaveNota{5, 3, 1, 1, 0}));
    QVERIFY(indice.noFim() && !indice.noInicio());
    // Moving past either end leaves the position where it was: proximo at the last stays at 3, and
    // anterior at the first stays at 0.
    indice.proximo();
    QCOMPARE(indice.posicao(), 3);
    indice.primeiro();
    QCOMPARE(indice.atual(), std::optional(ChaveNota{2, 1, 1, 1, 0}));
    QVERIFY(indice.noInicio() && !indice.noFim());
    indice.anterior();
    QCOMPARE(indice.posicao(), 0);
    indice.proximo();
    QCOMPARE(indice.atual(), std::optional(ChaveNota{9, 1, 1, 1, 0}));
    indice.primeiro();
    // localizaNumero takes company and number and lands on the lowest series of that number,
    // position 1, even though series 2 also exists.
    QVERIFY(indice.localizaNumero(1, 9));
    QCOMPARE(indice.atual(), std::optional(ChaveNota{9, 1, 1, 1, 0})); // the first series of that number
    QVERIFY(indice.localiza(ChaveNota{9, 1, 1, 2, 0}));
    QCOMPARE(indice.posicao(), 2);
    // A model-2 key is not in this index, and a number of another company is not found; a failed
    // search keeps position 2.
    QVERIFY(!indice.localiza(ChaveNota{1, 1, 2, 1, 0}));
    QVERIFY(!indice.localizaNumero(3, 9));
    QCOMPARE(indice.posicao(), 2);

    QVERIFY(excluiNota(banco->banco(), ChaveNota{5, 3, 1, 1, 0}, nullptr));
    // After deleting company 3's nota and loading again, the last key is company 1's number 9,
    // series 2.
    QVERIFY(indice.carrega(banco->banco()));
    indice.ultimo();
    QCOMPARE(indice.atual(), std::optional(ChaveNota{9, 1, 1, 2, 0}));

    IndiceNotas vazio;
    BancoTeste outroBanco;
    // An empty database loads without error. Every move leaves atual empty, and the index counts
    // as both at the start and at the end.
    QVERIFY(vazio.carrega(outroBanco.banco()));
    vazio.ultimo();
    QVERIFY(vazio.vazio() && !vazio.atual() && vazio.noInicio() && vazio.noFim());
  }

  // The model-2 index holds only model-2 notas, by company, series, sub-series and number.
  void indiceModelo2() {
    // Model-2 notas are given as company, number, series and sub-series; a model-1 nota 5 is added
    // to show it is left out.
    for (const auto &[empresa, numero, serie, subSerie] :
         {std::tuple{1, 3, 3, 0}, {1, 8, 1, 2}, {1, 9, 1, 1}, {3, 1, 1, 1}, {1, 4, 1, 1}}) {
      DocumentoNota doc = documentoValido(numero);
      doc.nota.modelo = 2;
      doc.nota.empresaID = empresa;
      doc.nota.serie = serie;
      doc.nota.subSerie = subSerie;
      QString erro;
      QVERIFY2(gravaNota(banco->banco(), doc, std::nullopt, &erro), qPrintable(erro));
    }
    QVERIFY(gravaNota(banco->banco(), documentoValido(5), std::nullopt, nullptr)); // model 1
    IndiceNotas indice(2);
    QVERIFY(indice.carrega(banco->banco()));
    QList<ChaveNota> ordem;
    // The loop breaks on noFim because proximo at the last position stays there, so atual would
    // stay set forever.
    for (indice.primeiro(); indice.atual(); indice.proximo()) {
      ordem << *indice.atual();
      if (indice.noFim())
        break;
    }
    // The order is company, then series, then sub-series, then number. Company 1's series 1,
    // sub-series 1 holds 4 and 9; then sub-series 2 holds 8 and series 3 holds 3; company 3 comes
    // last.
    const QList<ChaveNota> esperada{
        {4, 1, 2, 1, 1}, {9, 1, 2, 1, 1}, {8, 1, 2, 1, 2}, {3, 1, 2, 3, 0}, {1, 3, 2, 1, 1}};
    QCOMPARE(ordem, esperada);
  }

  // A new model-2 nota: series D and today without repetition; with it, the previous nota's company, series,
  // sub-series and date and the next number of that series.
  void novaNotaModelo2() {
    const QDate hoje(2024, 6, 1);
    // With no previous nota, the key is number 0, company 0, model 2, series SerieD, sub-series 0,
    // dated today. The nature comes out as 101 and the freight modality empty.
    auto nova = novaNotaMod2(banco->banco(), nullptr, true, hoje);
    QVERIFY(nova);
    QCOMPARE(nova->chave(), (ChaveNota{0, 0, 2, SerieD, 0}));
    QCOMPARE(nova->dataEmissao, hoje);
    QCOMPARE(nova->contabilID, std::optional(101));
    QCOMPARE(nova->modalidadeFrete, std::nullopt);

    DocumentoNota anterior = documentoValido(7);
    anterior.nota.modelo = 2;
    anterior.nota.serie = SerieD;
    anterior.nota.subSerie = 3;
    anterior.nota.dataEmissao = QDate(2024, 5, 20);
    QVERIFY(gravaNota(banco->banco(), anterior, std::nullopt, nullptr));
    // Repeating from the stored previous nota, number 7 of series D, sub-series 3, gives number 8
    // for company 1 in the same series and sub-series. It is dated as the previous nota rather
    // than today.
    nova = novaNotaMod2(banco->banco(), &anterior.nota, true, hoje);
    QVERIFY(nova);
    QCOMPARE(nova->chave(), (ChaveNota{8, 1, 2, SerieD, 3}));
    QCOMPARE(nova->dataEmissao, QDate(2024, 5, 20));
    // Without repetition the previous nota is ignored, and the key is the same as with none.
    nova = novaNotaMod2(banco->banco(), &anterior.nota, false, hoje);
    QCOMPARE(nova->chave(), (ChaveNota{0, 0, 2, SerieD, 0}));
  }

  void novaNotaRepetindoDados_data() {
    QTest::addColumn<PerfilInstalacao>("perfil");
    QTest::addColumn<bool>("repetir");
    QTest::newRow("other installation") << PerfilInstalacao::Outra << true;
    QTest::newRow("installation A") << PerfilInstalacao::A << true;
    QTest::newRow("installation B: today") << PerfilInstalacao::B << true;
    QTest::newRow("without repetition") << PerfilInstalacao::Outra << false;
  }
  void novaNotaRepetindoDados() {
    QFETCH(PerfilInstalacao, perfil);
    QFETCH(bool, repetir);
    // Company 3 holds numbers 7 and 4 in series 2 and 20 in series 1, so the next number of series
    // 2 is 8, whatever the other series holds.
    for (const auto &[numero, serie] : {std::pair{7, 2}, {4, 2}, {20, 1}}) {
      DocumentoNota doc = documentoValido(numero);
      doc.nota.empresaID = 3;
      doc.nota.serie = serie;
      QVERIFY(gravaNota(banco->banco(), doc, std::nullopt, nullptr));
    }
    // The previous nota is number 4 of series 2. Its name must not carry over, while its nature
    // 101 and type 1 must.
    NotaFiscal anterior = documentoValido(4).nota;
    anterior.empresaID = 3;
    anterior.serie = 2;
    anterior.contabilID = 101;
    anterior.tipo = 1;
    anterior.razaoSocial = QStringLiteral("Não se repete");
    const QDate hoje(2024, 6, 17);
    QString erro;
    const auto nova = novaNota(banco->banco(), &anterior, repetir, perfil, hoje, &erro);
    QVERIFY2(nova, qPrintable(erro));
    // In every row the name is cleared, and the nota is model 1, sub-series 0, freight modality 2
    // and not cancelled, with or without repetition.
    QVERIFY(nova->razaoSocial.isEmpty());
    QCOMPARE(nova->modelo, 1);
    QCOMPARE(nova->subSerie, 0);
    QCOMPARE(nova->tipo, 1);
    QCOMPARE(nova->modalidadeFrete, std::optional(2));
    QVERIFY(!nova->cancelada);
    if (!repetir) {
      // Without repetition, company and series stay 0 and the emission date is invalid, while the
      // nature is still 101.
      QCOMPARE(nova->empresaID, 0);
      QCOMPARE(nova->serie, 0);
      QCOMPARE(nova->contabilID, std::optional(101));
      QVERIFY(!nova->dataEmissao.isValid());
      return;
    }
    QCOMPARE(nova->empresaID, 3);
    QCOMPARE(nova->serie, 2);
    QCOMPARE(nova->contabilID, std::optional(101));
    // The number comes from ProximoNumeroNF for company 3, model 1, series 2, sub-series 0. The
    // largest of 7 and 4 plus one gives 8, not 21.
    QCOMPARE(std::optional(nova->notaFiscalID), ProximoNumeroNF(banco->banco(), 3, 1, 2, 0));
    QCOMPARE(nova->notaFiscalID, 8);
    const bool b = perfil == PerfilInstalacao::B;
    // Only installation B dates the new nota today; the others copy both dates of the previous
    // one.
    QCOMPARE(nova->dataEmissao, b ? hoje : anterior.dataEmissao);
    QCOMPARE(nova->dataSaida, b ? hoje : anterior.dataSaida);
  }

  // The checks of saving in their order: each case breaks one or more values of a valid nota.
  void verificaGravacao_data() {
    QTest::addColumn<PerfilInstalacao>("perfil");
    QTest::addColumn<Alteracao>("alteracao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("icone");
    // Builds the required-field message for a field name; every row using it carries the warning
    // icon.
    const auto obrigatorio = [](const char *nome) {
      return QStringLiteral("O campo %1 é de preenchimento obrigatório!").arg(QString::fromUtf8(nome));
    };
    const int aviso = int(Icone::Aviso);
    const int erro = int(Icone::Erro);
    const QString antes2007 = QStringLiteral("Não é possível lançar notas anteriores a 01/10/2007!");
    const QString natureza = QStringLiteral("Natureza da operação inválida!");
    const auto outra = PerfilInstalacao::Outra;
    const auto a = PerfilInstalacao::A;
    const auto b = PerfilInstalacao::B;

    QTest::newRow("valid") << outra << Alteracao([](DocumentoNota &) {}) << QString() << QString() << 0;
    // The company check comes before every other: with no items and no date, the message is still
    // about the company.
    QTest::newRow("no company, before everything") << outra << Alteracao([](DocumentoNota &d) {
      d.nota.empresaID = 0;
      d.itens.clear();
      d.nota.dataEmissao = {};
    }) << QStringLiteral("Selecione a empresa desta Nota Fiscal!")
                                                   << "btnEscolheEmpresa" << aviso;
    QTest::newRow("no emission date") << b << Alteracao([](DocumentoNota &d) { d.nota.dataEmissao = {}; })
                                      << obrigatorio("Data da Emissão") << "dtDataEmissao" << aviso;
    QTest::newRow("no exit date") << outra << Alteracao([](DocumentoNota &d) { d.nota.dataSaida = {}; })
                                  << obrigatorio("Data da Saída/Entrada") << "dtDataSaida" << aviso;
    // On A the dates are not required and the 01/10/2007 limit does not apply. On B and Outra the
    // day before it is refused with the error icon, and the day itself passes.
    QTest::newRow("no dates on A") << a << Alteracao([](DocumentoNota &d) {
      d.nota.dataEmissao = {};
      d.nota.dataSaida = {};
    }) << QString() << QString() << 0;
    QTest::newRow("30/09/2007") << outra << Alteracao([](DocumentoNota &d) { d.nota.dataEmissao = QDate(2007, 9, 30); })
                                << antes2007 << "dtDataEmissao" << erro;
    QTest::newRow("30/09/2007 on B") << b
                                     << Alteracao([](DocumentoNota &d) { d.nota.dataEmissao = QDate(2007, 9, 30); })
                                     << antes2007 << "dtDataEmissao" << erro;
    QTest::newRow("30/09/2007 on A") << a
                                     << Alteracao([](DocumentoNota &d) { d.nota.dataEmissao = QDate(2007, 9, 30); })
                                     << QString() << QString() << 0;
    QTest::newRow("01/10/2007") << outra << Alteracao([](DocumentoNota &d) { d.nota.dataEmissao = QDate(2007, 10, 1); })
                                << QString() << QString() << 0;
    // The date check comes before the nature check: both are broken here, and the date is
    // reported.
    QTest::newRow("date before nature") << outra << Alteracao([](DocumentoNota &d) {
      d.nota.dataEmissao = QDate(2007, 9, 30);
      d.nota.tipo = 0;
    }) << antes2007 << "dtDataEmissao" << erro;
    // Type 0 is entrada. The valid nota's nature is refused for it and nature 201 is accepted,
    // while 201 is refused for a saída on B.
    QTest::newRow("entrada with an outgoing nature")
        << outra << Alteracao([](DocumentoNota &d) { d.nota.tipo = 0; }) << natureza << "lkContabil" << erro;
    QTest::newRow("entrada with an incoming nature") << outra << Alteracao([](DocumentoNota &d) {
      d.nota.tipo = 0;
      d.nota.contabilID = 201;
    }) << QString() << QString() << 0;
    QTest::newRow("saída with an incoming nature")
        << b << Alteracao([](DocumentoNota &d) { d.nota.contabilID = 201; }) << natureza << "lkContabil" << erro;
    // On A the nature's direction is not checked, and an empty nature gives the required-field
    // warning instead of the invalid-nature error.
    QTest::newRow("nature not checked on A")
        << a << Alteracao([](DocumentoNota &d) { d.nota.contabilID = 201; }) << QString() << QString() << 0;
    QTest::newRow("no nature") << outra << Alteracao([](DocumentoNota &d) { d.nota.contabilID.reset(); }) << natureza
                               << "lkContabil" << erro;
    QTest::newRow("no nature on A") << a << Alteracao([](DocumentoNota &d) { d.nota.contabilID.reset(); })
                                    << obrigatorio("Natureza da Operação") << "lkContabil" << aviso;
    // An empty item list is reported before a broken CEP, with no field to focus.
    QTest::newRow("no items before the CEP") << outra << Alteracao([](DocumentoNota &d) {
      d.itens.clear();
      d.nota.cep = QStringLiteral("0131");
    }) << QStringLiteral("Não é possível cadastrar uma Nota Fiscal sem produtos!")
                                             << QString() << aviso;
    // A seven-digit CEP is refused, while an empty CEP passes.
    QTest::newRow("CEP of 7 digits") << a << Alteracao([](DocumentoNota &d) { d.nota.cep = QStringLiteral("0131010"); })
                                     << QStringLiteral("O campo CEP não está preenchido corretamente!") << "txtCEP"
                                     << aviso;
    QTest::newRow("no CEP") << outra << Alteracao([](DocumentoNota &d) { d.nota.cep.clear(); }) << QString()
                            << QString() << 0;
    QTest::newRow("number 0") << outra << Alteracao([](DocumentoNota &d) { d.nota.notaFiscalID = 0; })
                              << obrigatorio("Número da Nota Fiscal") << "txtNotaFiscal" << aviso;
    QTest::newRow("series 0") << outra << Alteracao([](DocumentoNota &d) { d.nota.serie = 0; }) << obrigatorio("Série")
                              << "txtSerie" << aviso;
    // With name and street both empty, the name is reported first.
    QTest::newRow("name before street") << outra << Alteracao([](DocumentoNota &d) {
      d.nota.razaoSocial.clear();
      d.nota.logradouro.clear();
    }) << obrigatorio("Nome do Destinatário")
                                        << "txtNome" << aviso;
    QTest::newRow("street number 0") << outra << Alteracao([](DocumentoNota &d) { d.nota.numero = 0; })
                                     << obrigatorio("Número do Destinatário") << "txtNumero" << aviso;
    QTest::newRow("no state") << outra << Alteracao([](DocumentoNota &d) { d.nota.uf.clear(); })
                              << obrigatorio("UF do Destinatário") << "txtUF" << aviso;
    // Freight modality 3 is refused although 0 passes. An empty modality still fails when
    // everything else, cancellation included, is valid.
    QTest::newRow("freight 3") << outra << Alteracao([](DocumentoNota &d) { d.nota.modalidadeFrete = 3; })
                               << QStringLiteral("O campo Modalidade do Frete só pode conter os valores 1 - \"Frete "
                                                 "por conta do emitente\" ou 2 - \"Frete por conta do destinatário\".")
                               << "txtFrete" << aviso;
    QTest::newRow("freight 0 passes") << outra << Alteracao([](DocumentoNota &d) { d.nota.modalidadeFrete = 0; })
                                      << QString() << QString() << 0;
    QTest::newRow("empty freight fails last") << outra << Alteracao([](DocumentoNota &d) {
      d.nota.modalidadeFrete.reset();
      d.nota.cancelada = true;
      d.nota.motivoCancelamento = QStringLiteral("Erro de digitação");
    }) << obrigatorio("Modalidade do Frete") << "txtFrete"
                                              << aviso;
    // The reason is trimmed before counting. "Erro digitado." has 14 characters and fails, "Erro
    // de digitaç" has 15 and passes, and a nota not cancelled may keep any reason.
    QTest::newRow("cancelled with 14 characters between blanks") << outra << Alteracao([](DocumentoNota &d) {
      d.nota.cancelada = true;
      d.nota.motivoCancelamento = QStringLiteral("   Erro digitado.   ");
    }) << QStringLiteral("Campo Motivo do Cancelamento deve conter no mínimo 15 caracteres!")
                                                                 << "txtMotivoCancelamento" << aviso;
    QTest::newRow("cancelled with 15 characters") << outra << Alteracao([](DocumentoNota &d) {
      d.nota.cancelada = true;
      d.nota.motivoCancelamento = QStringLiteral("Erro de digitaç");
    }) << QString() << QString() << 0;
    QTest::newRow("short reason of a nota not cancelled")
        << outra << Alteracao([](DocumentoNota &d) { d.nota.motivoCancelamento = QStringLiteral("x"); }) << QString()
        << QString() << 0;
  }
  void verificaGravacao() {
    QFETCH(PerfilInstalacao, perfil);
    QFETCH(Alteracao, alteracao);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    QFETCH(int, icone);
    DocumentoNota doc = documentoValido();
    alteracao(doc);
    const auto resultado = ::verificaGravacao(doc, perfil, banco->banco());
    // An empty expected message means the nota passes; otherwise the field to focus, the title and
    // the icon are checked too.
    QCOMPARE(resultado ? QString() : resultado.recusa().mensagem, mensagem);
    if (!resultado) {
      QCOMPARE(resultado.recusa().campo, campo);
      QCOMPARE(resultado.recusa().titulo, QStringLiteral("Atenção"));
      QCOMPARE(int(resultado.recusa().icone), icone);
    }
  }

  // The screen decides required fields by its controls: the steps ask it in their order.
  void verificaGravacaoPerguntaOsCampos() {
    QStringList perguntados;
    const auto falha =
        ::verificaGravacao(documentoValido(), PerfilInstalacao::A, banco->banco(), [&](const EtapaGravacao &etapa) {
          perguntados << etapa.campo;
          return etapa.campo == u"txtBairro";
        });
    QVERIFY(!falha);
    QCOMPARE(falha.recusa().mensagem, QStringLiteral("O campo Bairro do Destinatário é de preenchimento obrigatório!"));
    QCOMPARE(falha.recusa().campo, QStringLiteral("txtBairro"));
    // Profile A asks in this order and stops at the first failing step, so no field after
    // txtBairro is asked.
    QCOMPARE(perguntados, (QStringList{"txtNotaFiscal", "lkContabil", "txtSerie", "txtNome", "txtEndereco", "txtNumero",
                                       "txtBairro"}));
  }

  void verificaDocumento_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("formatado");
    QTest::addColumn<QString>("mensagem");
    // Bare digits are formatted with the CPF or CNPJ mask, and punctuation is stripped into
    // digitos.
    QTest::newRow("CPF of bare digits") << "11144477735" << int(TipoDocumento::CPF) << "11144477735"
                                        << "111.444.777-35" << QString();
    QTest::newRow("CNPJ with punctuation") << "11.222.333/0001-81" << int(TipoDocumento::CNPJ) << "11222333000181"
                                           << "11.222.333/0001-81" << QString();
    // A wrong check digit keeps the digits but gives no formatted text, only the message.
    QTest::newRow("wrong CPF") << "11144477734" << int(TipoDocumento::CPFInvalido) << "11144477734" << QString()
                               << "Este CPF está incorreto!";
    QTest::newRow("wrong CNPJ") << "11222333000182" << int(TipoDocumento::CNPJInvalido) << "11222333000182" << QString()
                                << "Este CNPJ está incorreto!";
    // Thirteen digits are neither kind. An empty mask counts as nothing typed, with no message at
    // all.
    QTest::newRow("13 digits") << "1122233300018" << int(TipoDocumento::Outro) << "1122233300018" << QString()
                               << "O número digitado não é CNPJ nem CPF!";
    QTest::newRow("nothing typed") << "   .   .   -  " << int(TipoDocumento::Vazio) << QString() << QString()
                                   << QString();
    // Letters are uppercased and allowed in a CNPJ, which keeps its own check digit, but a letter
    // in eleven characters does not make a CPF.
    QTest::newRow("CNPJ with letters") << "12.abc.345/01de-35" << int(TipoDocumento::CNPJ) << "12ABC34501DE35"
                                       << "12.ABC.345/01DE-35" << QString();
    QTest::newRow("wrong CNPJ with letters") << "12ABC34501DE36" << int(TipoDocumento::CNPJInvalido) << "12ABC34501DE36"
                                             << QString() << "Este CNPJ está incorreto!";
    QTest::newRow("11 characters with a letter") << "111.444.777-3X" << int(TipoDocumento::Outro) << "1114447773X"
                                                 << QString() << "O número digitado não é CNPJ nem CPF!";
  }
  void verificaDocumento() {
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    QFETCH(QString, digitos);
    QFETCH(QString, formatado);
    QFETCH(QString, mensagem);
    const DocumentoDigitado documento = ::verificaDocumento(texto);
    QCOMPARE(int(documento.tipo), tipo);
    QCOMPARE(documento.digitos, digitos);
    QCOMPARE(documento.formatado, formatado);
    QCOMPARE(documento.mensagem, mensagem);
  }

  // The recipient's state registration by the recipient's state: empty and registrations without digits pass;
  // one with digits needs a state and must be valid for it.
  void inscricaoEstadualDoDestinatario_data() {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mensagem");
    const QString nenhum;
    // Empty and ISENTO pass even with no state, and a lowercase state is accepted.
    QTest::newRow("vazia") << "SP"
                           << "" << nenhum << nenhum;
    QTest::newRow("isento") << "SP"
                            << "ISENTO" << nenhum << nenhum;
    QTest::newRow("isento sem UF") << ""
                                   << "ISENTO" << nenhum << nenhum;
    QTest::newRow("SP valida") << "SP"
                               << "110.042.490.114" << nenhum << nenhum;
    QTest::newRow("SP em minusculas") << "sp"
                                      << "110042490114" << nenhum << nenhum;
    QTest::newRow("AL valida") << "AL"
                               << "240000048" << nenhum << nenhum;
    // A registration with digits is checked against the state. Too short for SP, or valid only for
    // SP but given in AL, points at txtInscEstadual; with no state, it points at txtUF.
    QTest::newRow("SP curta") << "SP"
                              << "1000"
                              << "txtInscEstadual"
                              << QString::fromUtf8("Inscrição Estadual do Destinatário inválida para \"SP\"!");
    QTest::newRow("SP em AL") << "AL"
                              << "110.042.490.114"
                              << "txtInscEstadual"
                              << QString::fromUtf8("Inscrição Estadual do Destinatário inválida para \"AL\"!");
    QTest::newRow("sem UF") << ""
                            << "110.042.490.114"
                            << "txtUF"
                            << QString::fromUtf8(
                                   "Informe a UF do Destinatário para conferir a sua Inscrição Estadual!");
  }
  void inscricaoEstadualDoDestinatario() {
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(QString, campo);
    QFETCH(QString, mensagem);
    NotaFiscal nota;
    nota.uf = uf;
    nota.inscEstDest = ie;
    const auto resultado = falhaInscEstadual(nota);
    QCOMPARE(resultado.ok(), campo.isEmpty());
    if (!resultado) {
      QCOMPARE(resultado.recusa().campo, campo);
      QCOMPARE(resultado.recusa().mensagem, mensagem);
    }
  }

  // A CPF typed as bare digits finds the participant stored with punctuation and fills the recipient; a
  // mobile telephone fits the nota's 14 characters and the nota can be saved.
  void buscaParticipantePeloDocumentoFormatado() {
    QCOMPARE(umParticipante(4)
                 .nome(QStringLiteral("Maria Souza"))
                 .endereco(QStringLiteral("Rua B"), 15, QStringLiteral("Vila Nova"), QStringLiteral("Casa"))
                 .municipio(SaoPauloIBGE)
                 .cep(QStringLiteral("01310100"))
                 .documento(QStringLiteral("111.444.777-35"), QStringLiteral("ISENTO"))
                 .telefone(QStringLiteral("(11) 98765-4321"))
                 .grava(banco->banco()),
             QString());
    // The participant was stored with a punctuated CPF, so the bare digits find nothing and the
    // formatted text from verificaDocumento finds it.
    const DocumentoDigitado digitado = ::verificaDocumento(QStringLiteral("11144477735"));
    QVERIFY(!BuscaParticipante(banco->banco(), digitado.digitos));
    const auto participante = BuscaParticipante(banco->banco(), digitado.formatado);
    QVERIFY(participante);
    // The municipality and state come from the IBGE code, and the CEP is returned with its hyphen.
    QCOMPARE(participante->municipio, QStringLiteral("São Paulo"));
    QCOMPARE(participante->uf, QStringLiteral("SP"));
    QCOMPARE(participante->cep, QStringLiteral("01310-100"));

    DocumentoNota doc = documentoValido(30);
    doc.nota.cnpjCpf = digitado.formatado;
    // On A, filling the recipient also creates the invoice with the participant's code 4 as
    // client. The 15-character mobile number loses its space to fit 14.
    preencheDestinatario(doc, *participante, PerfilInstalacao::A);
    QCOMPARE(doc.nota.razaoSocial, QStringLiteral("Maria Souza"));
    QCOMPARE(doc.nota.logradouro, QStringLiteral("Rua B"));
    QCOMPARE(doc.nota.numero, std::optional(15));
    QCOMPARE(doc.nota.complemento, QStringLiteral("Casa"));
    QCOMPARE(doc.nota.bairro, QStringLiteral("Vila Nova"));
    QCOMPARE(doc.nota.inscEstDest, QStringLiteral("ISENTO"));
    QCOMPARE(doc.nota.telefone, QStringLiteral("(11)98765-4321"));
    QVERIFY(doc.fatura);
    QCOMPARE(doc.fatura->codCli, std::optional<qint64>(4));
    QString erro;
    QVERIFY2(gravaNota(banco->banco(), doc, std::nullopt, &erro), qPrintable(erro));
    QCOMPARE(banco->valor("SELECT CNPJCPF FROM NotasFiscais WHERE NotaFiscalID = 30").toString(),
             QStringLiteral("111.444.777-35"));

    DocumentoNota outra = documentoValido();
    // On B the same participant leaves the invoice empty.
    preencheDestinatario(outra, *participante, PerfilInstalacao::B);
    QVERIFY(!outra.fatura);
  }

  // The nota's telephone column holds 14 characters: whatever the participant stored, the nota can be saved.
  void telefoneDoDestinatario_data() {
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("esperado");
    // A number over 14 characters loses the mask's space. One that still does not fit is rebuilt
    // from its first 11 digits, so "011-98765-43210" becomes "(01)19876-5432". Shorter numbers
    // stay as typed.
    QTest::newRow("celular com a máscara do cadastro") << "(11) 98765-4321"
                                                       << "(11)98765-4321";
    QTest::newRow("fixo cabe como está") << "(11) 3456-7890"
                                         << "(11) 3456-7890";
    QTest::newRow("curto sem máscara fica") << "3456-7890"
                                            << "3456-7890";
    QTest::newRow("longo sem o espaço da máscara") << "011-98765-43210"
                                                   << "(01)19876-5432";
    QTest::newRow("vazio") << ""
                           << "";
  }
  void telefoneDoDestinatario() {
    QFETCH(QString, telefone);
    QFETCH(QString, esperado);
    ParticipanteNota participante;
    participante.nome = QStringLiteral("Maria Souza");
    participante.telefone = telefone;
    DocumentoNota doc = documentoValido(31);
    preencheDestinatario(doc, participante, PerfilInstalacao::Outra);
    QCOMPARE(doc.nota.telefone, esperado);
    QString erro;
    // Each row's telephone must save into the nota's column.
    QVERIFY2(gravaNota(banco->banco(), doc, std::nullopt, &erro), qPrintable(erro));
  }

  // A participant chosen by its code fills the recipient or the carrier.
  void participantePeloCodigo() {
    QCOMPARE(umParticipante(7)
                 .nome(QStringLiteral("Transportes Rio"))
                 .endereco(QStringLiteral("Rua C"), 42, QStringLiteral("Centro"))
                 .municipio(SaoPauloIBGE)
                 .cep(QStringLiteral("01310100"))
                 .documento(QStringLiteral("11.222.333/0001-81"), QStringLiteral("123"))
                 .grava(banco->banco()),
             QString());
    // A code with no participant gives nothing.
    QVERIFY(!leParticipante(banco->banco(), 8));
    const auto participante = leParticipante(banco->banco(), 7);
    QVERIFY(participante);
    QCOMPARE(participante->cpfCnpj, QStringLiteral("11.222.333/0001-81"));
    NotaFiscal nota;
    preencheTransportador(nota, *participante);
    // The carrier's address joins street and number with a comma, and the municipality and state
    // come from the IBGE code.
    QCOMPARE(QStringList({nota.nomeTransp, nota.cnpjTransp, nota.enderecoTransp, nota.municipioTransp, nota.ufTransp,
                          nota.inscEstadualTransp}),
             QStringList({"Transportes Rio", "11.222.333/0001-81", "Rua C, 42", "São Paulo", "SP", "123"}));
  }
};

QUARELA_TESTE(TesteNotaFiscal)
#include "tst_notafiscal.moc"

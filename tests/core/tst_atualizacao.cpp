#include "BancoTeste.h"
#include "InterlocutorTeste.h"
#include "Testes.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Dados.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

namespace {

// A file that cannot be opened gives an empty text, not an error, so a wrong path shows up later
// as a missing table.
QString arquivoFonte(const QString &relativo) {
  QFile arquivo(QStringLiteral(QUARELA_FONTES "/data/") + relativo);
  return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

// The upgrade files that a database of each version has already been through.
QStringList arquivosAte(const QString &versao) {
  const QList<QPair<QString, QStringList>> passos = {
      {QStringLiteral("4.5.5.0"), {QStringLiteral("4550")}},
      {QStringLiteral("4.7.1.0"), {QStringLiteral("4710")}},
      {QStringLiteral("4.9.0.0"), {QStringLiteral("4900a"), QStringLiteral("4900b")}},
      {QStringLiteral("5.2.1.0"), {QStringLiteral("5210")}},
      {QStringLiteral("5.2.2.0"), {QStringLiteral("5220")}}};
  QStringList arquivos;
  for (const auto &[limite, lista] : passos) {
    if (limite > versao)
      break;
    arquivos += lista;
  }
  return arquivos;
}

// A database of an older version, as that release left it: the 1.2.0.0 shape, the steps up to
// `versao`, and an IBPT row that only the first IBPT file could have left.
bool criaBancoAntigo(const QString &arquivo, const QString &versao, QString *erro) {
  const QString conexao = QStringLiteral("antigo");
  bool ok;
  {
    // The inner block ends this QSqlDatabase handle before fechaConexao removes the connection, so
    // no copy of it is still alive at that point.
    QSqlDatabase banco = abreConexao(arquivo, conexao, erro, true);
    ok = banco.isOpen() && executaScript(banco, arquivoFonte(QStringLiteral("teste/schema-1200.sql")), erro);
    for (const QString &passo : arquivosAte(versao)) {
      // Each step runs in its own transaction, as the program runs it.
      const QString script = arquivoFonte(QStringLiteral("upgrade/%1.sql").arg(passo));
      // ok && stops at the first failing step, so erro keeps that step's text and later steps
      // never run.
      ok = ok && executaScript(banco, QStringLiteral("BEGIN;\n") + script + QStringLiteral("\nCOMMIT;"), erro);
    }
    if (ok && versao >= QStringLiteral("4.7.1.0"))
      ok = executaScript(banco, QStringLiteral("INSERT INTO TabelaIBPT VALUES ('99999999', NULL, 0, 1.0, 2.0)"), erro);
    if (ok)
      ok = executaScript(banco, QStringLiteral("UPDATE Parametros SET Versao = '%1'").arg(versao), erro);
  }
  fechaConexao(conexao);
  return ok;
}

// A database's shape as sorted text lists keyed by table name; the defaulted == compares the
// columns and the indexes.
struct Estrutura {
  QMap<QString, QStringList> colunas;
  QMap<QString, QStringList> indices;
  bool operator==(const Estrutura &) const = default;
};

Estrutura estrutura(QSqlDatabase &banco) {
  Estrutura e;
  QSqlQuery tabelas(banco);
  tabelas.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
  while (tabelas.next()) {
    QSqlQuery colunas(banco);
    // Each column becomes "name type notnull pk", so a change of type, of NOT NULL or of key
    // position shows up as a different string.
    colunas.exec(QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk "
                                "FROM pragma_table_info('%1')")
                     .arg(tabelas.value(0).toString()));
    QStringList lista;
    while (colunas.next())
      lista << colunas.value(0).toString();
    // Sorting makes the comparison independent of column order: a column added by ALTER TABLE at
    // the end matches one declared in the middle.
    lista.sort();
    e.colunas.insert(tabelas.value(0).toString(), lista);
    QSqlQuery indices(banco);
    // Each index becomes "name unique partial", so a missing index, or one that lost its
    // uniqueness or its WHERE clause, differs.
    indices.exec(QStringLiteral("SELECT name || ' ' || \"unique\" || ' ' || partial FROM pragma_index_list('%1')")
                     .arg(tabelas.value(0).toString()));
    QStringList nomes;
    while (indices.next())
      nomes << indices.value(0).toString();
    nomes.sort();
    e.indices.insert(tabelas.value(0).toString(), nomes);
  }
  return e;
}

} // namespace

class TesteAtualizacao : public QObject {
  Q_OBJECT

  QTemporaryDir pasta;

  // Three paths in the temporary folder: the folder itself and the two config files the start
  // reads.
  Caminhos caminhos() {
    return {pasta.path(), pasta.filePath(QStringLiteral("Quarela.conf")),
            pasta.filePath(QStringLiteral("velmora.conf"))};
  }
  void preparaPasta() {
    // The QTemporaryDir member is shared by every slot, so each case empties and recreates it
    // before building its database.
    QDir(pasta.path()).removeRecursively();
    QDir().mkpath(pasta.path());
    QFile conf(pasta.filePath(QStringLiteral("Quarela.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // Every start in these cases reads this config with UtilizaPL set to 0.
    conf.write("[Dados]\nUtilizaPL=0\n");
  }

private slots:
  void versoes_data() {
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QString>("versaoFinal");
    QTest::addColumn<bool>("cfopMovido");
    QTest::addColumn<QStringList>("ibpt");
    const QStringList soSegundo{QStringLiteral("01012100 0")};
    QTest::newRow("1.2.0.0") << "1.2.0.0"
                             << "5.2.2.0" << true << soSegundo;
    QTest::newRow("4.5.5.0") << "4.5.5.0"
                             << "5.2.2.0" << true << soSegundo;
    QTest::newRow("4.7.1.0") << "4.7.1.0"
                             << "5.2.2.0" << true << soSegundo;
    QTest::newRow("4.9.0.0") << "4.9.0.0"
                             << "5.2.2.0" << false << QStringList{QStringLiteral("99999999 0")};
    QTest::newRow("5.2.1.0") << "5.2.1.0"
                             << "5.2.2.0" << false << QStringList{QStringLiteral("99999999 0")};
    QTest::newRow("5.2.2.0") << "5.2.2.0"
                             << "5.2.2.0" << false << QStringList{QStringLiteral("99999999 0")};
  }
  void versoes() {
    QFETCH(QString, versao);
    QFETCH(QString, versaoFinal);
    QFETCH(bool, cfopMovido);
    QFETCH(QStringList, ibpt);
    preparaPasta();
    QString erro;
    QVERIFY2(criaBancoAntigo(pasta.filePath(QStringLiteral("Dados.db")), versao, &erro), qPrintable(erro));

    InterlocutorTeste respostas;
    TdmDados dados(caminhos());
    // The first argument answers false for every TCaminho it is given; the respostas record takes
    // any message shown.
    QVERIFY(dados.iniciar([](TCaminho) { return false; }, respostas));
    // On failure the recorded texts become the failure message, so the unexpected dialog can be
    // read in the test output.
    QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
    QCOMPARE(dados.VersaoBanco, versao.remove(u'.').toInt());

    QSqlQuery consulta(dados.conPrincipal);
    QVERIFY(consulta.exec(QStringLiteral("SELECT Versao FROM Parametros")) && consulta.next());
    QCOMPARE(consulta.value(0).toString(), versaoFinal);
    QVERIFY(consulta.exec(QStringLiteral("SELECT Codigo || ' ' || tabela FROM TabelaIBPT ORDER BY Codigo")));
    QStringList linhas;
    while (consulta.next())
      linhas << consulta.value(0).toString();
    QCOMPARE(linhas, ibpt);
    // The company list is open after the upgrade.
    QCOMPARE(dados.qrPesqEmpresa.rowCount(), 1);

    if (cfopMovido) {
      QVERIFY(consulta.exec(QStringLiteral("SELECT NotaFiscalID || ':' || CFOPID FROM ItensNotaFiscal "
                                           "ORDER BY NotaFiscalID, Sequencia")));
      QStringList cfops;
      while (consulta.next())
        cfops << consulta.value(0).toString();
      QCOMPARE(cfops, (QStringList{QStringLiteral("1:5.102"), QStringLiteral("1:5.102"), QStringLiteral("2:5.405")}));
    }
    if (versaoFinal == u"5.2.2.0") {
      // Every table ends with the columns and indexes of a new database.
      BancoTeste novo;
      QVERIFY2(novo.ok(), qPrintable(novo.erro()));
      const auto esperada = estrutura(novo.banco());
      const auto obtida = estrutura(dados.conPrincipal);
      // Comparing one table at a time names the table that differs. The keys comparison below then
      // catches extra tables in the upgraded file.
      for (auto it = esperada.colunas.cbegin(); it != esperada.colunas.cend(); ++it)
        QCOMPARE(obtida.colunas.value(it.key()), it.value());
      for (auto it = esperada.indices.cbegin(); it != esperada.indices.cend(); ++it)
        QCOMPARE(obtida.indices.value(it.key()), it.value());
      QCOMPARE(obtida.colunas.keys(), esperada.colunas.keys());
      // foreign_key_check returns one row per violation, so no row means every reference in the
      // upgraded data still resolves.
      QVERIFY(consulta.exec(QStringLiteral("PRAGMA foreign_key_check")));
      QVERIFY(!consulta.next());
    }
  }

  // A company with a code twice keeps opening and is upgraded: the unique index waits, the repeated codes are
  // listed at every start, and once they are corrected the index is created.
  void codigosRepetidosAdiamOIndice() {
    // Nine products of company 1: "A-1" twice, "a-1" once, the empty code twice, NULL twice and
    // "77" twice. Only "77" and "A-1" are expected in the warning, so the repeat check ignores
    // empty and NULL codes and tells "a-1" apart from "A-1".
    preparaPasta();
    QString erro;
    const QString arquivo = pasta.filePath(QStringLiteral("Dados.db"));
    QVERIFY2(criaBancoAntigo(arquivo, QStringLiteral("5.2.1.0"), &erro), qPrintable(erro));
    {
      QSqlDatabase banco = abreConexao(arquivo, QStringLiteral("repetidos"), &erro);
      QVERIFY2(executaScript(banco,
                             QStringLiteral("INSERT INTO Produtos (EmpresaID, ProdutoID, Codigo, Descricao) VALUES "
                                            "(1, 1, 'A-1', 'um'), (1, 2, 'A-1', 'dois'), (1, 3, 'a-1', 'três'), "
                                            "(1, 4, '', 'sem'), (1, 5, '', 'sem'), (1, 6, NULL, 'nulo'), "
                                            "(1, 7, NULL, 'nulo'), (1, 8, '77', 'x'), (1, 9, '77', 'y')"),
                             &erro),
               qPrintable(erro));
    }
    fechaConexao(QStringLiteral("repetidos"));
    // Each call is a full start on a new TdmDados, returning "version indexCount productCount", or
    // "falhou" when the start fails.
    auto versaoEIndice = [this](Interlocutor &respostas) {
      TdmDados dados(caminhos());
      if (!dados.iniciar([](TCaminho) { return false; }, respostas))
        return QStringLiteral("falhou");
      QSqlQuery consulta(dados.conPrincipal);
      consulta.exec(QStringLiteral("SELECT Versao || ' ' || (SELECT count(*) FROM sqlite_master "
                                   "WHERE name = 'ProdutosCodigoUnico') || ' ' || (SELECT count(*) FROM Produtos) "
                                   "FROM Parametros"));
      return consulta.next() ? consulta.value(0).toString() : QString();
    };

    {
      InterlocutorTeste respostas;
      QCOMPARE(versaoEIndice(respostas), QStringLiteral("5.2.2.0 0 9"));
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Os códigos de produto a seguir estão repetidos e devem "
                                                              "ser corrigidos:\nEmpresa 1: 77, A-1")});
      QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Aviso"));
      QCOMPARE(respostas.mensagens().first().icone, Icone::Aviso);
    }
    {
      InterlocutorTeste respostas;
      QCOMPARE(versaoEIndice(respostas), QStringLiteral("5.2.2.0 0 9"));
      QCOMPARE(respostas.mensagens().size(), 1); // said again at every start
    }
    {
      QSqlDatabase banco = abreConexao(arquivo, QStringLiteral("corrige"), &erro);
      // Renaming products 2 and 9 to "A-1-2" and "77-9" leaves no repeated code, so the next start
      // creates the index.
      QVERIFY(executaScript(banco,
                            QStringLiteral("UPDATE Produtos SET Codigo = Codigo || '-' || ProdutoID "
                                           "WHERE ProdutoID IN (2, 9)"),
                            &erro));
    }
    fechaConexao(QStringLiteral("corrige"));
    InterlocutorTeste respostas;
    QCOMPARE(versaoEIndice(respostas), QStringLiteral("5.2.2.0 1 9"));
    QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
  }

  // A database of the current version that holds only some printer models (one with its brand written
  // differently, one of its own) gains the models it lacks at start; its own rows stay as they are.
  void modelosECFAcrescentados() {
    preparaPasta();
    QString erro;
    const QString arquivo = pasta.filePath(QStringLiteral("Dados.db"));
    // The seeded model 1 has the same codes as BEE but its brand written as "Bematech S.A."; model
    // 9 belongs to no standard list.
    QVERIFY2(criaBancoAntigo(arquivo, QStringLiteral("5.2.2.0"), &erro), qPrintable(erro));
    {
      QSqlDatabase banco = abreConexao(arquivo, QStringLiteral("modelos"), &erro);
      QVERIFY2(executaScript(banco,
                             QStringLiteral("INSERT INTO ECFs (ECFID, Marca, Modelo, Codigo, Sigla) VALUES "
                                            "(1, 'Bematech S.A.', 'MP-2100 TH FI', 'E', 'BE'), "
                                            "(9, 'PROPRIA', 'MODELO DA CASA', 'Z', 'ZZ')"),
                             &erro),
               qPrintable(erro));
    }
    fechaConexao(QStringLiteral("modelos"));
    InterlocutorTeste respostas;
    auto linhas = [this, &respostas](const QString &sql) {
      TdmDados dados(caminhos());
      QStringList lista;
      if (!dados.iniciar([](TCaminho) { return false; }, respostas))
        return lista << QStringLiteral("falhou");
      QSqlQuery consulta(dados.conPrincipal);
      consulta.exec(sql);
      while (consulta.next())
        lista << consulta.value(0).toString();
      return lista;
    };
    // The first row summarises the table (rows, distinct code pairs, lowest and highest id); then
    // come the brands of ids 1 and 9, then the id of the DR4 model.
    const QString resumo = QStringLiteral(
        "SELECT count(*) || ' ' || count(DISTINCT Sigla || Codigo) || ' ' || min(ECFID) || ' ' || max(ECFID) "
        "FROM ECFs UNION ALL SELECT Marca FROM ECFs WHERE ECFID IN (1, 9) "
        "UNION ALL SELECT ECFID FROM ECFs WHERE Sigla = 'DR' AND Codigo = '4'");
    // 184 rows with 184 distinct code pairs mean no model was added twice, including BEE despite
    // its other brand. Id 1 keeps "Bematech S.A." and id 9 stays. The DR4 model is expected at id
    // 40, not 2 as in a new database.
    const QStringList esperado{QStringLiteral("184 184 1 191"), QStringLiteral("Bematech S.A."),
                               QStringLiteral("PROPRIA"), QStringLiteral("40")};
    QCOMPARE(linhas(resumo), esperado);
    // The same respostas record covers both starts, so the check below holds for the two.
    QCOMPARE(linhas(resumo), esperado); // the next start adds nothing
    QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
  }

  // A step that fails on an existing table must roll back entirely. The file keeps its old version
  // and none of the columns that the step adds to ItensNotaFiscal.
  void passoRecusadoNaoDeixaNada() {
    preparaPasta();
    QString erro;
    const QString arquivo = pasta.filePath(QStringLiteral("Dados.db"));
    QVERIFY2(criaBancoAntigo(arquivo, QStringLiteral("4.5.5.0"), &erro), qPrintable(erro));
    {
      // A table that the 4710 step creates is already there: the step must fail as a whole.
      QSqlDatabase banco = abreConexao(arquivo, QStringLiteral("estraga"), &erro);
      QVERIFY(executaScript(banco, QStringLiteral("CREATE TABLE TabelaIBPT (x)"), &erro));
    }
    fechaConexao(QStringLiteral("estraga"));

    InterlocutorTeste respostas;
    {
      TdmDados dados(caminhos());
      const auto inicio = dados.iniciar([](TCaminho) { return false; }, respostas);
      QVERIFY(!inicio);
      QVERIFY(respostas.mensagens().isEmpty()); // the refusal is the caller's to show
      // The refusal's text is the database's error, which names the table that blocked the step.
      QVERIFY2(inicio.recusa().mensagem.contains(QStringLiteral("TabelaIBPT")), qPrintable(inicio.recusa().mensagem));
      QCOMPARE(inicio.recusa().titulo, QStringLiteral("Erro"));
      QCOMPARE(inicio.recusa().motivo, Motivo::Banco);
    }
    QSqlDatabase banco = abreConexao(arquivo, QStringLiteral("confere"), &erro);
    QSqlQuery consulta(banco);
    QVERIFY(consulta.exec(QStringLiteral("SELECT Versao FROM Parametros")) && consulta.next());
    QCOMPARE(consulta.value(0).toString(), QStringLiteral("4.5.5.0"));
    QVERIFY(consulta.exec(QStringLiteral("SELECT count(*) FROM pragma_table_info('ItensNotaFiscal') "
                                         "WHERE name IN ('Aliq_IBPT', 'Imposto')")) &&
            consulta.next());
    QCOMPARE(consulta.value(0).toInt(), 0);
    // The handle is released before fechaConexao so that no copy of the connection outlives its
    // removal.
    banco = QSqlDatabase();
    fechaConexao(QStringLiteral("confere"));
  }

  void bancoSemParametrosERecusado() {
    preparaPasta();
    QString erro;
    {
      QSqlDatabase banco =
          abreConexao(pasta.filePath(QStringLiteral("Dados.db")), QStringLiteral("velho"), &erro, true);
      QVERIFY(executaScript(banco, QStringLiteral("CREATE TABLE Empresas (EmpresaID INTEGER)"), &erro));
    }
    fechaConexao(QStringLiteral("velho"));
    InterlocutorTeste respostas;
    TdmDados dados(caminhos());
    const auto inicio = dados.iniciar([](TCaminho) { return false; }, respostas);
    QVERIFY(!inicio);
    // As in the failed step above, the refusal comes back in the result and nothing is shown
    // through the record.
    QVERIFY(respostas.mensagens().isEmpty());
    QVERIFY(inicio.recusa().mensagem.contains(QStringLiteral("anterior à 1.2.0.0")));
    QCOMPARE(inicio.recusa().titulo, QStringLiteral("Erro"));
  }
};

// Registers the class under its name so that main can run it alone or with the others.
QUARELA_TESTE(TesteAtualizacao)
#include "tst_atualizacao.moc"

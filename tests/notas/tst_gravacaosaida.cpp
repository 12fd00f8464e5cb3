/*
 * Runs a data-driven test over four record screens. Each row gives a factory for the screen, the
 * fields to type, the table whose row count must not change, and the single warning expected, if
 * any. Before the screen opens, the test stores company 1, participant 1, a product with code A
 * and nota 5 of series 1, so every row's typed keys hit a stored record. It then enters insert
 * mode, types the fields, presses Ctrl+Enter in the last field, and checks the warning, the edit
 * state and the row count.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "FixturasNotas.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "notas/telas/NotaFiscalMod1.h"
#include "registers/telas/CadEmpresas.h"
#include "registers/telas/CadPessoas.h"
#include "registers/telas/CadProdutos.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

// Ctrl+Enter inside a field runs the field's exit check before saving, on every record screen: a typed
// code of a stored record opens that record for editing (the products screen says so), and nothing new is saved.
class TesteGravacaoComSaida : public QObject {
  Q_OBJECT

  using CriaTela = std::function<TelaRegistro *(TdmDados &)>;
  using Campos = QList<std::pair<QString, QString>>; // typed in order; every field but the last is left with Tab

private slots:
  void ctrlEnterRodaASaidaDoCampo_data() {
    QTest::addColumn<CriaTela>("cria");
    QTest::addColumn<Campos>("campos");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("empresas") << CriaTela([](TdmDados &d) { return new TfrmCadEmpresas(d); })
                              << Campos{{"txtCodigo", "1"}} << "Empresas" << QString();
    QTest::newRow("participantes") << CriaTela([](TdmDados &d) { return new TfrmCadPessoas(d); })
                                   << Campos{{"txtCodigo", "1"}} << "Pessoas" << QString();
    QTest::newRow("produtos") << CriaTela([](TdmDados &d) { return new TfrmCadProdutos(d); })
                              << Campos{{"txtEmpresa", "1"}, {"txtCodigo", "A"}} << "Produtos"
                              << QStringLiteral("Produto A já cadastrado: exibindo o cadastro existente.");
    // Series 1 and number 5 match the nota that `documentoValido(5)` saved.
    QTest::newRow("nota modelo 1") << CriaTela([](TdmDados &d) { return new TfrmNotaFiscalMod1(d); })
                                   << Campos{{"txtSerie", "1"}, {"txtNotaFiscal", "5"}} << "NotasFiscais" << QString();
  }
  void ctrlEnterRodaASaidaDoCampo() {
    QFETCH(CriaTela, cria);
    QFETCH(Campos, campos);
    QFETCH(QString, tabela);
    QFETCH(QString, aviso);
    DadosTeste d;
    QVERIFY(d.ok());
    // Each builder returns an empty string on success, so a non-empty result shows the save error.
    QCOMPARE(umaEmpresa(1).razaoSocial(QStringLiteral("Loja")).simplesNacional(false).grava(d.dados().conPrincipal),
             QString());
    QCOMPARE(umParticipante(1).nome(QStringLiteral("Ana")).grava(d.dados().conPrincipal), QString());
    QCOMPARE(
        umProduto(1, 1).codigo(QStringLiteral("A")).descricao(QStringLiteral("Areia")).grava(d.dados().conPrincipal),
        QString());
    QString erro;
    // Saves nota 5 directly rather than through a screen. On failure, `erro` holds the reason that
    // is printed.
    QVERIFY2(gravaNota(d.dados().conPrincipal, documentoValido(5), std::nullopt, &erro), qPrintable(erro));
    // The lists are read again after the inserts so that the screen opens with the new company.
    d.dados().notificaAlteracao(Cadastro::Empresa);
    d.dados().atualizaListas();
    const auto linhas = [&d, &tabela] {
      QSqlQuery q(d.dados().conPrincipal);
      // A failed query gives -1, which makes the count check fail instead of passing by chance.
      return q.exec(QStringLiteral("SELECT count(*) FROM ") + tabela) && q.next() ? q.value(0).toInt() : -1;
    };
    QCOMPARE(linhas(), 1);

    RespostasTeste respostas;
    std::unique_ptr<TelaRegistro> tela(cria(d.dados()));
    tela->show();
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    // Starts a new record, so any later switch to Editando can only come from the exit check.
    tela->btNovoClick();
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QLineEdit *campo = nullptr;
    for (const auto &[nome, texto] : campos) {
      // Tab leaves each previous field before the next one is focused. The last field is never
      // left, so only Ctrl+Enter runs its exit check.
      if (campo)
        QTest::keyClick(campo, Qt::Key_Tab);
      campo = tela->findChild<QLineEdit *>(nome);
      QVERIFY2(campo, qPrintable(nome));
      campo->setFocus();
      campo->selectAll();
      digita(campo, texto);
    }
    QTest::keyClick(campo, Qt::Key_Return, Qt::ControlModifier);
    // Only the products row expects a message; the other screens must switch to the stored record
    // silently.
    QCOMPARE(respostas.textos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    // Still one row, so the save did not insert the typed record.
    QCOMPARE(linhas(), 1);
  }
};

QUARELA_TESTE(TesteGravacaoComSaida)
#include "tst_gravacaosaida.moc"

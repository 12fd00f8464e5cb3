/*
 * Tests the dialog that copies a cupom's items into the DocumentoNota it is given. Changes show in
 * the caller's document afterwards, so the dialog edits that object directly. Each test starts
 * from `init`, which sets up company 1, printer 1, cupom 55 with two items and cupom 56 with none.
 * The test opens the dialog on a document from `documentoValido`, types a COO and presses Gravar,
 * Cancelar or Esc. It then checks the dialog result, `copiados`, the document's items and the
 * messages caught by `respostas`.
 */
#include "BancoTeste.h"
#include "FixturasNotas.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "notas/telas/CopiaProdutosECF.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TesteCopiaProdutosECF : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;
  std::unique_ptr<RespostasTeste> respostas;

private slots:
  void init() {
    banco = std::make_unique<BancoTeste>();
    respostas = std::make_unique<RespostasTeste>();
    QVERIFY(banco->ok());
    QVERIFY(banco->insereEmpresa(1) && banco->insereECF(1, 1));
    // Cupom 55 holds item 1, two units at 10.0000 with a 1.0000 unit discount, and item 2, one
    // unit at 3.0000. Values are in ten-thousandths.
    QVERIFY(insereCupom(*banco, 1, 1, 55, {{1, 2, 100000, 10000, 0}, {2, 1, 30000, 0, 0}}));
    // Cupom 56 has a header but no items, for the case where nothing is copied.
    QVERIFY(insereCupom(*banco, 1, 1, 56, {}));
  }
  void cleanup() {
    respostas.reset();
    banco.reset();
  }

  // Gravar appends the cupom's items to the nota being edited and closes; the same COO again appends again.
  void gravarCopiaEFecha() {
    DocumentoNota documento = documentoValido();
    for (int vez = 1; vez <= 2; ++vez) {
      // A new dialog is opened for each pass on the same document, so the second pass appends
      // after the first pass's items.
      TfrmCopiaProdutosECF tela(banco->banco(), documento);
      QCOMPARE(tela.windowTitle(), QStringLiteral("Copiar produtos do ECF"));
      tela.show();
      tela.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&tela));
      auto *coo = tela.findChild<QLineEdit *>(QStringLiteral("txtCOO"));
      coo->setFocus();
      QTest::keyClicks(coo, QStringLiteral("55"));
      QTest::keyClick(coo, Qt::Key_Tab);
      // Leaving the field pads the COO to six digits: "55" becomes "000055".
      QCOMPARE(coo->text(), QStringLiteral("000055"));
      QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnGravar")), Qt::LeftButton);
      QCOMPARE(tela.result(), int(QDialog::Accepted));
      QCOMPARE(tela.copiados(), 2);
      // One own item plus two per pass: 3 items after the first pass, 5 after the second.
      QCOMPARE(documento.itens.size(), 1 + 2 * vez);
    }
    // The copied value is the unit value minus the unit discount: 100000 − 10000 = 90000.
    QCOMPARE(documento.itens[1].valor, Dinheiro::deBruto(90000));
    QCOMPARE(documento.itens[1].sequencia, 2); // 1 was the nota's own item
    // Sequences continue from the nota's last one: 2 and 3 on the first pass, 4 and 5 on the
    // second.
    QCOMPARE(documento.itens.last().sequencia, 5);
    QVERIFY(respostas->mensagens().isEmpty());
  }

  // A COO without items closes without a message and copies nothing; Cancelar and Esc copy nothing.
  void semItensOuCancelado() {
    DocumentoNota documento = documentoValido();
    // A copy is kept so that all three cases can be checked against it at once.
    const DocumentoNota antes = documento;
    {
      TfrmCopiaProdutosECF tela(banco->banco(), documento);
      tela.show();
      QTest::keyClicks(tela.findChild<QLineEdit *>(QStringLiteral("txtCOO")), QStringLiteral("56"));
      QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnGravar")), Qt::LeftButton);
      QCOMPARE(tela.result(), int(QDialog::Accepted));
      QCOMPARE(tela.copiados(), 0);
    }
    {
      TfrmCopiaProdutosECF tela(banco->banco(), documento);
      tela.show();
      QTest::keyClicks(tela.findChild<QLineEdit *>(QStringLiteral("txtCOO")), QStringLiteral("55"));
      QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
      QCOMPARE(tela.result(), int(QDialog::Rejected));
    }
    {
      TfrmCopiaProdutosECF tela(banco->banco(), documento);
      tela.show();
      auto *coo = tela.findChild<QLineEdit *>(QStringLiteral("txtCOO"));
      QTest::keyClicks(coo, QStringLiteral("55"));
      QTest::keyClick(coo, Qt::Key_Escape);
      QCOMPARE(tela.result(), int(QDialog::Rejected));
      // Esc rejects the dialog and also hides it.
      QVERIFY(!tela.isVisible());
    }
    QVERIFY(documento == antes);
    QVERIFY(respostas->mensagens().isEmpty());
  }

  // A database error shows its text and keeps the dialog open with the nota unchanged.
  void erroDoBanco() {
    DocumentoNota documento = documentoValido();
    TfrmCopiaProdutosECF tela(banco->banco(), documento);
    tela.show();
    QTest::keyClicks(tela.findChild<QLineEdit *>(QStringLiteral("txtCOO")), QStringLiteral("55"));
    // The table is renamed after the dialog is open, so only Gravar's query fails, and the error
    // text names the table.
    QVERIFY(banco->executa("ALTER TABLE ProdutosCF RENAME TO ProdutosCF_"));
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("btnGravar")), Qt::LeftButton);
    QVERIFY(tela.isVisible());
    QCOMPARE(respostas->mensagens().size(), 1);
    QCOMPARE(respostas->mensagens()[0].titulo, QStringLiteral("Erro"));
    QVERIFY2(respostas->textos()[0].contains(QStringLiteral("ProdutosCF")), qPrintable(respostas->textos()[0]));
    QCOMPARE(documento.itens.size(), 1);
    // The dialog stays open after the error, so it is rejected here to close it.
    tela.reject();
  }
};

QUARELA_TESTE(TesteCopiaProdutosECF)
#include "tst_copiaprodutosecf.moc"

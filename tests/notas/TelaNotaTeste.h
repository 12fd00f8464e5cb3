// What the tests of the two nota entry screens share: the database, the message answerer and the screen, and
// typing into the screen's fields as the user would.
#pragma once

#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Teclado.h"
#include "core/EstadoRegistro.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <memory>

template <class Tela> class TelaNotaTeste {
protected:
  std::unique_ptr<DadosTeste> base;
  std::unique_ptr<RespostasTeste> respostas;
  std::unique_ptr<Tela> tela;

  // Natures 101 (saída) and 201 (entrada), no repetition, product register, CEP lookup or people register
  // offered, the given CFOPs; then the lists are read again and the messages answered.
  void preparaBase(const QString &cfops) {
    QVERIFY(base->executa(QStringLiteral("INSERT OR REPLACE INTO TabelaContabil (ContabilID, Tipo, Descricao) "
                                         "VALUES (101, 2, 'Venda'), (201, 1, 'Compra')")));
    QVERIFY(base->executa(
        QStringLiteral("UPDATE Parametros SET RepetirDados = 0, CadastraProduto = 0, BuscaCep = 0, CadCliente = 0")));
    QVERIFY(base->executa(QStringLiteral("INSERT OR IGNORE INTO CFOP (CFOPID, Descricao) VALUES ") + cfops));
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().atualizaListas();
    respostas = std::make_unique<RespostasTeste>();
  }

  void abre() {
    tela = std::make_unique<Tela>(base->dados());
    tela->show();
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
  }

  void limpa() {
    tela.reset();
    respostas.reset();
    base.reset();
  }

  QLineEdit *txt(const char *nome) { return tela->template findChild<QLineEdit *>(QLatin1String(nome)); }
  QPushButton *bt(const char *nome) { return tela->template findChild<QPushButton *>(QLatin1String(nome)); }
  QVariant valor(const QString &sql) {
    QSqlQuery q(base->dados().conPrincipal);
    if (!q.exec(sql) || !q.next())
      return {};
    return q.value(0);
  }
  QString focado() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

  // Replaces a field's text by typing, then leaves it with Tab.
  void preenche(const char *nome, const QString &texto, bool sai = true) {
    QLineEdit *campo = txt(nome);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    if (!campo->inputMask().isEmpty())
      campo->setCursorPosition(0);
    digita(campo, texto);
    if (sai)
      QTest::keyClick(campo, Qt::Key_Tab);
  }

  // Saving fails with this message, the cursor on `campo` (when one is named) and the new nota still typed.
  void recusaGravar(const QString &mensagem, const QString &campo) {
    QCOMPARE(gravar(), mensagem);
    if (!campo.isEmpty())
      QCOMPARE(focado(), campo);
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
  }

  // Clicks Gravar and returns the one message shown (empty when none).
  QString gravar() {
    respostas->limpa();
    bt("btGrava")->click();
    return respostas->textos().value(0);
  }
};

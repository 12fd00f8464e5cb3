// The checks run when the user leaves a field, on every screen that has them: a value refused once is refused
// again however often it is typed, a corrected value is kept in its final form, and the save checks the field
// whatever control it starts from. The messages are real modal boxes answered with Enter, as the user does.
#include "Construtores.h"
#include "DadosTeste.h"
#include "Teclado.h"
#include "Testes.h"
#include "core/telas/DialogosPadrao.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TelaRegistro.h"
#include "ecf/telas/CupomFiscal.h"
#include "notas/telas/NotaFiscalMod1.h"
#include "notas/telas/NotaFiscalMod2.h"
#include "registers/telas/CadEmpresas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Shows each message through the program's own message boxes (modal, over the active window) and closes it with
// Enter once it is up; the texts are recorded.
class MensagensModais {
public:
  MensagensModais() {
    m_anterior = instalaTratadorMensagem({});
    instalaDialogosPadrao();
    m_programa = instalaTratadorMensagem([this](const PedidoMensagem &pedido) {
      m_textos << pedido.texto;
      QTimer::singleShot(20, [] {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caixa)
          return;
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && caixa->isAncestorOf(foco) ? foco : caixa, Qt::Key_Return);
      });
      return m_programa(pedido);
    });
  }
  ~MensagensModais() { instalaTratadorMensagem(m_anterior); }
  QStringList tira() { return std::exchange(m_textos, {}); }

private:
  TratadorMensagem m_anterior;
  TratadorMensagem m_programa;
  QStringList m_textos;
};

// The keys go where the user's keys go: to the control that has the focus.
QWidget *focado() { return QApplication::focusWidget(); }
void tecla(int codigo, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
  QVERIFY(focado());
  QTest::keyClick(focado(), Qt::Key(codigo), modificadores);
}
void substitui(const QString &texto) {
  tecla(Qt::Key_A, Qt::ControlModifier);
  QVERIFY(focado());
  digita(focado(), texto);
}

} // namespace

class TesteChecagemSaida : public QObject {
  Q_OBJECT

  std::unique_ptr<DadosTeste> base;

  QVariant valor(const QString &sql) {
    QSqlQuery q(base->dados().conPrincipal);
    if (!q.exec(sql) || !q.next())
      return {};
    return q.value(0);
  }

private slots:
  void init() {
    base = std::make_unique<DadosTeste>();
    QVERIFY(base->ok());
    QCOMPARE(umaEmpresa(1)
                 .simplesNacional(false)
                 .endereco(QStringLiteral("Rua X"), 5, QStringLiteral("Centro"))
                 .grava(base->dados().conPrincipal),
             QString());
    QCOMPARE(umECF(1, 1).grava(base->dados().conPrincipal), QString());
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().atualizaListas();
  }
  void cleanup() { base.reset(); }

  // Each document field: a refused value is refused again after the message, however often; a corrected one is
  // kept formatted; refused once more it is refused again; and a save started from another field refuses it.
  void documentoRecusadoDeNovo_data() {
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("campo");
    QTest::newRow("Cupom Fiscal") << "cupom"
                                  << "txtCNPJCPF";
    QTest::newRow("NF - Mod. 1, destinatário") << "mod1"
                                               << "txtCNPJCPF";
    QTest::newRow("NF - Mod. 1, transportadora") << "mod1"
                                                 << "txtCNPJCPFTransp";
    QTest::newRow("NF - Mod. 2, destinatário") << "mod2"
                                               << "txtCNPJCPF";
  }
  void documentoRecusadoDeNovo() {
    QFETCH(QString, tela);
    QFETCH(QString, campo);
    QVERIFY(base->executa(QStringLiteral("INSERT OR REPLACE INTO TabelaContabil (ContabilID, Tipo, Descricao) "
                                         "VALUES (101, 2, 'Venda'), (201, 1, 'Compra')")));
    QVERIFY(base->executa(
        QStringLiteral("UPDATE Parametros SET RepetirDados = 0, CadastraProduto = 0, BuscaCep = 0, CadCliente = 0")));
    base->dados().atualizaListas();
    MensagensModais mensagens;
    std::unique_ptr<TelaRegistro> registro;
    if (tela == u"cupom")
      registro = std::make_unique<TfrmCupomFiscal>(base->dados());
    else if (tela == u"mod1")
      registro = std::make_unique<TfrmNotaFiscalMod1>(base->dados());
    else
      registro = std::make_unique<TfrmNotaFiscalMod2>(base->dados());
    registro->show();
    registro->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(registro.get()));
    registro->btNovoClick();
    QCOMPARE(registro->estado(), EstadoRegistro::Inserindo);
    mensagens.tira();
    auto *documento = registro->findChild<QLineEdit *>(campo);
    QVERIFY(documento);
    documento->setFocus();
    QTRY_COMPARE(focado(), documento);

    const QString cpfIncorreto = QStringLiteral("Este CPF está incorreto!");
    digita(documento, QStringLiteral("11111111112"));
    tecla(Qt::Key_Tab);
    QCOMPARE(mensagens.tira(), QStringList{cpfIncorreto});
    QTRY_COMPARE(focado(), documento);
    substitui(QStringLiteral("999"));
    tecla(Qt::Key_Tab);
    const QStringList recusa999 = mensagens.tira();
    QCOMPARE(recusa999.size(), 1);
    QTRY_COMPARE(focado(), documento);
    substitui(QStringLiteral("12345678909"));
    tecla(Qt::Key_Tab);
    QCOMPARE(mensagens.tira(), QStringList());
    QCOMPARE(documento->text(), QStringLiteral("123.456.789-09"));
    QTRY_VERIFY(focado() && focado() != documento);
    documento->setFocus();
    QTRY_COMPARE(focado(), documento);
    substitui(QStringLiteral("11111111112"));
    tecla(Qt::Key_Tab);
    QCOMPARE(mensagens.tira(), QStringList{cpfIncorreto});
    QTRY_COMPARE(focado(), documento);

    // The save started elsewhere checks the field itself.
    documento->setText(QStringLiteral("12345678909"));
    QWidget *outro = registro->findChild<QLineEdit *>(
        campo == u"txtCNPJCPF" && tela != u"cupom" ? QStringLiteral("txtNome") : QStringLiteral("txtEndereco"));
    if (campo == u"txtCNPJCPFTransp")
      outro = registro->findChild<QLineEdit *>(QStringLiteral("txtNomeTransp"));
    QVERIFY(outro);
    outro->setFocus();
    QTRY_COMPARE(focado(), outro);
    QCOMPARE(mensagens.tira(), QStringList());
    documento->setText(QStringLiteral("999"));
    registro->btGravaClick();
    QVERIFY(mensagens.tira().contains(recusa999.first()));
    QCOMPARE(registro->estado(), EstadoRegistro::Inserindo);
    QTRY_COMPARE(focado(), documento);
  }

  // A search dialog (F2) gives the activation back to the screen when it closes: without it, on a desktop with
  // no window manager, the next fields are left without their exit checks and the screen takes no Tab.
  void checagemDepoisDaPesquisa() {
    QCOMPARE(umParticipante(1)
                 .nome(QStringLiteral("Fulano"))
                 .documento(QStringLiteral("123.456.789-09"))
                 .grava(base->dados().conPrincipal),
             QString());
    QVERIFY(base->executa(
        QStringLiteral("UPDATE Parametros SET RepetirDados = 0, CadastraProduto = 0, BuscaCep = 0, CadCliente = 0")));
    base->dados().atualizaListas();
    MensagensModais mensagens;
    TfrmCupomFiscal tela(base->dados());
    tela.show();
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.btNovoClick();
    mensagens.tira();
    auto *nome = tela.findChild<QLineEdit *>(QStringLiteral("txtNome"));
    nome->setFocus();
    QTRY_COMPARE(focado(), nome);
    bool pesquisaAberta = false;
    QTimer::singleShot(50, [&pesquisaAberta] {
      auto *pesquisa = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      pesquisaAberta = pesquisa != nullptr;
      if (pesquisa)
        pesquisa->accept();
    });
    tecla(Qt::Key_F2);
    QVERIFY(pesquisaAberta);
    QCOMPARE(nome->text(), QStringLiteral("Fulano"));
    QTRY_VERIFY(tela.isActiveWindow());
    auto *documento = tela.findChild<QLineEdit *>(QStringLiteral("txtCNPJCPF"));
    documento->setFocus();
    QTRY_COMPARE(focado(), documento);
    substitui(QStringLiteral("11111111112"));
    tecla(Qt::Key_Tab);
    QCOMPARE(mensagens.tira(), QStringList{QStringLiteral("Este CPF está incorreto!")});
  }

  // A registration valid for the old city's state traps nobody once the city changes: going back towards the
  // city, or straight to it, is allowed without the message; going on repeats it; the save refuses until the
  // city and the registration agree.
  void inscricaoEstadualDependeDaCidade() {
    QVERIFY(base->executa(QStringLiteral("UPDATE Empresas SET InscEstadual = '110.042.490.114' WHERE EmpresaID = 1")));
    MensagensModais mensagens;
    TfrmCadEmpresas tela(base->dados());
    tela.show();
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.findChild<QAbstractButton *>(QStringLiteral("btAltera"))->click();
    auto *cidade = tela.findChild<QComboBox *>(QStringLiteral("lkMunicipio"));
    auto *ie = tela.findChild<QLineEdit *>(QStringLiteral("txtInscEst"));
    auto escolheCidade = [cidade](int municipio) {
      const int linha = cidade->findData(municipio);
      QVERIFY(linha >= 0);
      cidade->setCurrentIndex(linha);
      emit cidade->activated(linha);
    };
    escolheCidade(2704302); // Maceió - AL
    const QString recusa = QStringLiteral("Inscrição Estadual inválida para \"AL\"");
    ie->setFocus();
    QTRY_COMPARE(focado(), ie);
    tecla(Qt::Key_Tab);
    QCOMPARE(mensagens.tira(), QStringList{recusa});
    QTRY_COMPARE(focado(), ie);
    tecla(Qt::Key_Tab); // on again: refused again
    QCOMPARE(mensagens.tira(), QStringList{recusa});
    QTRY_COMPARE(focado(), ie);
    tecla(Qt::Key_Backtab); // back towards the city
    QCOMPARE(mensagens.tira(), QStringList());
    QVERIFY(focado() != ie);
    ie->setFocus();
    QTRY_COMPARE(focado(), ie);
    cidade->setFocus(Qt::MouseFocusReason); // straight to the city
    QCOMPARE(mensagens.tira(), QStringList());
    QTRY_COMPARE(focado(), cidade);
    if (cidade->view()->isVisible())
      cidade->hidePopup();
    tela.btGravaClick();
    QCOMPARE(mensagens.tira(), QStringList{recusa});
    QCOMPARE(tela.estado(), EstadoRegistro::Editando);
    QTRY_COMPARE(focado(), ie);
    escolheCidade(3550308); // São Paulo - SP again: both agree
    tela.btGravaClick();
    QCOMPARE(mensagens.tira(), QStringList());
    QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
  }
};

QUARELA_TESTE(TesteChecagemSaida)
#include "tst_checagemsaida.moc"

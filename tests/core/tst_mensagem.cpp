#include "RespostasTeste.h"
#include "Testes.h"
#include "core/telas/Mensagem.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

class TesteMensagem : public QObject {
  Q_OBJECT
private slots:
  void respostasRegistramEDevolvem() {
    RespostasTeste respostas;
    respostas.responde(BotaoSim);
    const auto botao = Mensagem(QStringLiteral("Deseja continuar?"), QStringLiteral("Atenção"), Icone::Pergunta,
                                BotaoSim | BotaoNao, BotaoNao);
    QCOMPARE(botao, BotaoSim);
    // Without a scripted answer the default button is pressed.
    QCOMPARE(
        Mensagem(QStringLiteral("Outra?"), QStringLiteral("Atenção"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao),
        BotaoNao);
    QCOMPARE(respostas.mensagens().size(), 2);
    const auto &primeira = respostas.mensagens().first();
    QCOMPARE(primeira.texto, QStringLiteral("Deseja continuar?"));
    QCOMPARE(primeira.titulo, QStringLiteral("Atenção"));
    QCOMPARE(primeira.icone, Icone::Pergunta);
    QCOMPARE(primeira.botoes, BotaoSim | BotaoNao);
    QCOMPARE(primeira.padrao, BotaoNao);
  }

  void escolhaDeArquivo() {
    RespostasTeste respostas;
    respostas.respondeArquivo(QStringLiteral("/tmp/REDF.txt"));
    const PedidoArquivo pedido{TipoEscolha::SalvarArquivo, QStringLiteral("Salvar"), QStringLiteral("/tmp/REDF.txt"),
                               QStringLiteral("Arquivos texto (*.txt)")};
    QCOMPARE(EscolheArquivo(pedido), QStringLiteral("/tmp/REDF.txt"));
    QCOMPARE(EscolheArquivo(pedido), QString()); // no more answers: the user gave up
    QCOMPARE(respostas.pedidosArquivo().size(), 2);
    QCOMPARE(respostas.pedidosArquivo().first().tipo, TipoEscolha::SalvarArquivo);
  }

  void tratadoresAnterioresVoltam() {
    {
      RespostasTeste externo;
      {
        RespostasTeste interno;
        Mensagem(QStringLiteral("dentro"), QStringLiteral("Aviso"), Icone::Informacao);
        QCOMPARE(interno.mensagens().size(), 1);
      }
      Mensagem(QStringLiteral("fora"), QStringLiteral("Aviso"), Icone::Informacao);
      QCOMPARE(externo.textos(), QStringList{QStringLiteral("fora")});
    }
    // With no handler (quarela-cli) the default button is returned and nothing waits for a user.
    QCOMPARE(Mensagem(QStringLiteral("sem tela"), QStringLiteral("Aviso"), Icone::Aviso, BotaoSim | BotaoNao, BotaoSim),
             BotaoSim);
    QCOMPARE(EscolheArquivo({}), QString());
  }

  // A rule's outcome on screen: a notice or a refusal in its own box; after a refusal that names a field, that
  // field has the focus.
  void desfechoNaTela() {
    RespostasTeste respostas;
    QWidget tela;
    auto *nome = new QLineEdit(&tela);
    nome->setObjectName(QStringLiteral("edtNome"));
    auto *outro = new QLineEdit(&tela);
    outro->setObjectName(QStringLiteral("edtOutro"));
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    outro->setFocus();

    mostra(Resultado<Aviso>(Aviso{QStringLiteral("Feito!"), QStringLiteral("Atenção"), Icone::Informacao}), &tela);
    const Recusa recusa =
        Recusa{QStringLiteral("Informe o nome!"), QStringLiteral("Aviso"), Icone::Aviso, Motivo::Invalido}.noCampo(
            QStringLiteral("edtNome"));
    QVERIFY(!mostraRecusa(Resultado<int>(recusa), &tela));
    QVERIFY(mostraRecusa(Resultado<int>(3), &tela)); // a value shows nothing
    QCOMPARE(respostas.textos(), (QStringList{QStringLiteral("Feito!"), QStringLiteral("Informe o nome!")}));
    QCOMPARE(respostas.mensagens()[1].titulo, QStringLiteral("Aviso"));
    QCOMPARE(respostas.mensagens()[1].icone, Icone::Aviso);
    QCOMPARE(respostas.mensagens()[1].botoes, BotaoOk);
    QTRY_COMPARE(tela.focusWidget(), nome);

    // A refusal about no field, or about one the screen does not have, leaves the focus where it was.
    outro->setFocus();
    mostra(Recusa::doBanco(QStringLiteral("disk I/O error")), &tela);
    mostra(recusa.noCampo(QStringLiteral("naoExiste")), &tela);
    QCOMPARE(tela.focusWidget(), outro);
    QCOMPARE(respostas.mensagens()[2].titulo, QStringLiteral("Erro"));
    QCOMPARE(respostas.mensagens()[2].icone, Icone::Erro);
  }

  // A rule's questions asked on screen go through the same message boxes and file pickers.
  void interlocutorDaTela() {
    RespostasTeste respostas;
    respostas.responde(BotaoCancelar);
    respostas.respondeArquivo(QStringLiteral("/tmp/tabela.csv"));
    InterlocutorTela tela;
    Interlocutor &interlocutor = tela;
    QCOMPARE(interlocutor.pergunta({QStringLiteral("Insira o disco 2 e clique em OK para continuar."),
                                    QStringLiteral("Confirmação"), Icone::Pergunta, BotaoOk | BotaoCancelar, BotaoOk}),
             BotaoCancelar);
    interlocutor.informa(Aviso{QStringLiteral("Pronto."), QStringLiteral("Atenção"), Icone::Informacao});
    QCOMPARE(interlocutor.escolheArquivo({TipoEscolha::AbrirArquivo, QStringLiteral("Selecione"), {}, {}}),
             QStringLiteral("/tmp/tabela.csv"));
    QCOMPARE(respostas.mensagens().size(), 2);
    QCOMPARE(respostas.mensagens()[0].padrao, BotaoOk);
    QCOMPARE(respostas.mensagens()[1].botoes, BotaoOk);
    QCOMPARE(respostas.pedidosArquivo().first().titulo, QStringLiteral("Selecione"));
  }
};

QUARELA_TESTE(TesteMensagem)
#include "tst_mensagem.moc"

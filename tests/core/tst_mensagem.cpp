#include "RespostasTeste.h"
#include "Testes.h"
#include "core/Mensagem.h"

#include <QTest>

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
};

QUARELA_TESTE(TesteMensagem)
#include "tst_mensagem.moc"

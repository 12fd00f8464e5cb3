// The outcome type of the rules: a value or a refusal, and what a refusal carries.
#include "InterlocutorTeste.h"
#include "Testes.h"
#include "core/Resultado.h"

#include <QStringList>
#include <QTest>
#include <memory>

namespace {

// A rule of the shape the program uses: a refusal about a field, the database's text, or a value.
Resultado<int> dobro(const QString &texto) {
  bool ok = false;
  const int n = texto.toInt(&ok);
  if (texto.isEmpty())
    return Recusa{QStringLiteral("Informe a quantidade!"), QStringLiteral("Aviso"), Icone::Aviso, Motivo::Invalido}
        .noCampo(QStringLiteral("edtQuantidade"));
  if (!ok)
    return Recusa::doBanco(QStringLiteral("datatype mismatch"));
  return 2 * n;
}

Resultado<void> grava(bool falha) {
  if (falha)
    return Recusa::doSistema(QStringLiteral("Permissão negada"));
  return {};
}

} // namespace

class TesteResultado : public QObject {
  Q_OBJECT
private slots:
  void valorOuRecusa() {
    const auto bom = dobro(QStringLiteral("21"));
    QVERIFY(bom);
    QCOMPARE(*bom, 42);
    QCOMPARE(bom.valorOu(-1), 42);

    const auto vazio = dobro({});
    QVERIFY(!vazio.ok());
    QCOMPARE(vazio.valorOu(-1), -1);
    const Recusa &r = vazio.recusa();
    QCOMPARE(r.mensagem, QStringLiteral("Informe a quantidade!"));
    QCOMPARE(r.titulo, QStringLiteral("Aviso"));
    QCOMPARE(r.icone, Icone::Aviso);
    QCOMPARE(r.motivo, Motivo::Invalido);
    QCOMPARE(r.campo, QStringLiteral("edtQuantidade"));
    QVERIFY(r.detalhe.isEmpty());
    QCOMPARE(r.aviso(), (Aviso{QStringLiteral("Informe a quantidade!"), QStringLiteral("Aviso"), Icone::Aviso}));

    // The database's and the system's refusals: an error box whose message is their own text.
    const auto banco = dobro(QStringLiteral("x"));
    QCOMPARE(banco.recusa(), (Recusa{QStringLiteral("datatype mismatch"),
                                     QStringLiteral("Erro"),
                                     Icone::Erro,
                                     Motivo::Banco,
                                     {},
                                     QStringLiteral("datatype mismatch")}));
    const auto sistema = grava(true);
    QVERIFY(!sistema);
    QCOMPARE(sistema.recusa().motivo, Motivo::Sistema);
    QCOMPARE(sistema.recusa().detalhe, QStringLiteral("Permissão negada"));
    QCOMPARE(sistema.recusa().titulo, QStringLiteral("Erro"));
    QVERIFY(grava(false).ok());
  }

  // A value that can only be moved is handed over; a refusal keeps its text when the result is moved.
  void valoresSoMoviveis() {
    Resultado<std::unique_ptr<int>> r(std::make_unique<int>(7));
    std::unique_ptr<int> p = std::move(r).valor();
    QCOMPARE(*p, 7);
    Resultado<std::unique_ptr<int>> recusado(Recusa::doBanco(QStringLiteral("locked")));
    Resultado<std::unique_ptr<int>> movido = std::move(recusado);
    QCOMPARE(movido.recusa().mensagem, QStringLiteral("locked"));
  }

  // What the user is told of an outcome: the notice, or the refusal's box.
  void avisoDoDesfecho() {
    const Aviso feito{QStringLiteral("Geração concluída com sucesso!"), QStringLiteral("Atenção"), Icone::Informacao};
    QCOMPARE(avisoDe(feito), feito);
    const Recusa vazia{QStringLiteral("Nada a gravar."), QStringLiteral("Atenção"), Icone::Aviso, Motivo::SemDados};
    QCOMPARE(avisoDe(vazia), vazia.aviso());
  }

  // A rule's question without an answer takes the default button, else OK when offered; a notice is a question
  // with OK only.
  void interlocutorSemResposta() {
    InterlocutorTeste interlocutor;
    QCOMPARE(interlocutor.pergunta({QStringLiteral("Importar?"), QStringLiteral("Importar tabela IBPT"),
                                    Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao}),
             BotaoNao);
    QCOMPARE(interlocutor.pergunta({QStringLiteral("Insira o disco 2"), QStringLiteral("Confirmação"), Icone::Pergunta,
                                    BotaoOk | BotaoCancelar, BotaoNenhum}),
             BotaoOk);
    QCOMPARE(respostaPadrao({{}, {}, Icone::Pergunta, BotaoSim | BotaoNao, BotaoNenhum}), BotaoNenhum);
    interlocutor.informa(Recusa::doBanco(QStringLiteral("database is locked")));
    QCOMPARE(interlocutor.mensagens().size(), 3);
    QCOMPARE(interlocutor.mensagens().last().texto, QStringLiteral("database is locked"));
    QCOMPARE(interlocutor.mensagens().last().titulo, QStringLiteral("Erro"));
    QCOMPARE(interlocutor.mensagens().last().botoes, BotaoOk);
    QCOMPARE(interlocutor.escolheArquivo({}), QString()); // no answer: the user gave up
  }
};

QUARELA_TESTE(TesteResultado)
#include "tst_resultado.moc"

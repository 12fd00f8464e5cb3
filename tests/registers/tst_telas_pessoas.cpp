/*
 * GUI tests for the participant registration screen TfrmCadPessoas and its search dialog
 * TfrmPesqPessoas, driven through QTest key, mouse and button events. Each slot builds its own
 * DadosTeste database, stores starting rows with the umParticipante builder or plain SQL, shows a
 * screen and then checks its state, enabled buttons, focus and what reached the Pessoas table.
 * RespostasTeste records every message the screens ask to show, and can be given in advance the
 * button that answers the next one. Dialogs the code opens with a modal loop are handled by
 * zero-delay timers queued before the triggering key or call, because that call only returns once
 * the dialog closes. ServidorCEP is a local HTTP server whose address goes into the database
 * configuration as the postal-code service URL.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/Texto.h"
#include "core/telas/Pesquisa.h"
#include "registers/telas/CadPessoas.h"
#include "registers/telas/PesqPessoas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Looks a child up by objectName and type, with QLineEdit as the default type. findChild returns
// null when the name is absent or the widget has another type, and Q_ASSERT only stops on that in
// debug builds.
template <class T = QLineEdit> T *controle(QWidget &tela, const char *nome) {
  auto *c = tela.findChild<T *>(QLatin1String(nome));
  Q_ASSERT(c);
  return c;
}

// Runs the query on the main connection and returns the first column of the first row. A failed
// query or an empty result gives an invalid QVariant, so callers read 0 from toInt and an empty
// string from toString.
QVariant valor(DadosTeste &d, const QString &sql) {
  QSqlQuery q(d.dados().conPrincipal);
  if (!q.exec(sql) || !q.next())
    return {};
  return q.value(0);
}

// Finds the id of a city in the state of SP by its exact stored name; a name with no match gives 0
// through valor.
int municipio(DadosTeste &d, const QString &nome) {
  return valor(d, QStringLiteral("SELECT MunicipioID FROM Municipios WHERE Nome = '%1' AND UF = 'SP'").arg(nome))
      .toInt();
}

// Counts every stored participant; the tests use it to prove that a rejected save or a cancel
// added no row.
int participantes(DadosTeste &d) { return valor(d, QStringLiteral("SELECT COUNT(*) FROM Pessoas")).toInt(); }

// A stored participant: Rua A, 1, Jardim, Santana de Parnaíba.
bool insere(DadosTeste &d, int codigo, const QString &nome, const QString &documento = {}) {
  // grava returns an error text, empty on success. Besides the given code, name and optional
  // document, each row gets the same street, number, district, city and telephone, which later
  // tests use as the expected unchanged values.
  const QString erro = umParticipante(codigo)
                           .nome(nome)
                           .endereco(QStringLiteral("Rua A"), 1, QStringLiteral("Jardim"))
                           .municipio(municipio(d, QStringLiteral("Santana de Parnaíba")))
                           .documento(documento)
                           .telefone(QStringLiteral("(11) 4444-5555"))
                           .grava(d.dados().conPrincipal);
  // The error is printed so that a failing QVERIFY(insere(...)) shows why the row was not stored.
  if (!erro.isEmpty())
    qWarning("%s", qPrintable(erro));
  return erro.isEmpty();
}

// Fills every required field of the row being typed.
void preencheObrigatorios(QWidget &tela) {
  controle(tela, "txtNome")->setText(QStringLiteral("Mercearia Boa Vista"));
  controle(tela, "txtEndereco")->setText(QStringLiteral("Rua das Flores"));
  controle(tela, "txtNumero")->setText(QStringLiteral("120"));
  controle(tela, "txtBairro")->setText(QStringLiteral("Centro"));
  // findText returns -1 when no entry has this text, and setCurrentIndex(-1) then leaves the combo
  // empty. The combo lists cities as "name - UF".
  auto *cidade = controle<QComboBox>(tela, "lkMunicipio");
  cidade->setCurrentIndex(cidade->findText(QStringLiteral("Campinas - SP")));
}

// Returns the names of the enabled toolbar buttons in the order of this fixed list, not their
// order on screen, so expected lists in the tests must follow this order.
QList<const char *> ativos(QWidget &tela) {
  QList<const char *> lista;
  for (const char *nome : {"btNovo", "btAltera", "btExclui", "btPesquisa", "btImprime", "btGrava", "btCancela",
                           "btPrimeiro", "btAnterior", "btUltimo", "btProximo", "btFechar"})
    if (controle<QToolButton>(tela, nome)->isEnabled())
      lista << nome;
  return lista;
}

// The postal-code service on 127.0.0.1: answers every request with the same body and counts them.
class ServidorCEP : public QObject {
public:
  // listen with no port picks a free port on 127.0.0.1. Every accepted connection is deleted after
  // it disconnects; its bytes are gathered until the header block ends, then the request line is
  // recorded and the fixed body is sent with Connection: close.
  explicit ServidorCEP(QByteArray corpo) : m_corpo(std::move(corpo)) {
    m_servidor.listen(QHostAddress::LocalHost);
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
      // nextPendingConnection is drained in a loop because one newConnection signal can stand for
      // several queued connections.
      while (QTcpSocket *conexao = m_servidor.nextPendingConnection()) {
        connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
        connect(conexao, &QTcpSocket::readyRead, this, [this, conexao] {
          m_recebido[conexao] += conexao->readAll();
          // readyRead may deliver the request in pieces, so nothing is answered until the blank
          // line that ends the headers has arrived; any request body is not read.
          if (!m_recebido[conexao].contains("\r\n\r\n"))
            return;
          // Only the request line is kept, for example "GET /...?cep=13010-000 HTTP/1.1", which is
          // what saidaDoCEP searches for the cep parameter.
          pedidos << QString::fromLatin1(m_recebido[conexao].left(m_recebido[conexao].indexOf("\r\n")));
          // Content-Length comes from the body size, so an empty body is sent as a valid reply of
          // length 0, the "CEP desconhecido" case.
          conexao->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                         QByteArray::number(m_corpo.size()) + "\r\n\r\n" + m_corpo);
          conexao->disconnectFromHost();
        });
      }
    });
  }
  // Configuration text handed to DadosTeste; the service URL carries the port chosen by listen, so
  // the server must be built before the database.
  QByteArray configuracao() const {
    return "[Dados]\nUtilizaPL=0\n[CEP]\nServico=http://127.0.0.1:" + QByteArray::number(m_servidor.serverPort()) +
           "\nUsuario=loja\nSenha=segredo\n";
  }
  // Public so a test can check how many requests arrived and what the first one asked for.
  QStringList pedidos;

private:
  QTcpServer m_servidor;
  QByteArray m_corpo;
  // Per-socket buffer for the bytes read so far, keyed by the socket pointer.
  QHash<QTcpSocket *, QByteArray> m_recebido;
};

} // namespace

// Each slot creates its own DadosTeste, screen and RespostasTeste, so no data or recorded message
// carries over between slots.
class TesteCadPessoas : public QObject {
  Q_OBJECT

private slots:
  // With an empty table only New and Close are enabled. New proposes code 1 and puts focus on the
  // name; Return then moves focus on like Tab, and Return in the last field ends in a save, as the
  // Navegando state and the stored row show.
  void primeiroParticipanteDigitado() {
    DadosTeste d;
    QVERIFY(d.ok());
    RespostasTeste respostas;
    // The spy exists before the screen is built and exactly one change is expected, so the save
    // must notify once, and only for Cadastro::Participante.
    QSignalSpy alteracoes(&d.dados(), &TdmDados::alterado);
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastro de Clientes / Fornecedores / Transportadoras"));
    QCOMPARE(ativos(tela), (QList<const char *>{"btNovo", "btFechar"}));

    controle<QToolButton>(tela, "btNovo")->click();
    QCOMPARE(controle(tela, "txtCodigo")->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), controle(tela, "txtNome"));
    QTest::keyClicks(controle(tela, "txtNome"), QStringLiteral("Mercearia Boa Vista"));
    QTest::keyClick(controle(tela, "txtNome"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), controle(tela, "txtFantasia"));
    preencheObrigatorios(tela);
    // Eleven digits are stored as "(19) 98765-4321", a mobile number with a five-digit prefix.
    QTest::keyClicks(controle(tela, "txtTelefone"), QStringLiteral("19987654321"));
    // Bare CPF digits are stored and shown with punctuation, 52998224725 becoming 529.982.247-25.
    QTest::keyClicks(controle(tela, "txtCNPJCPF"), QStringLiteral("52998224725"));
    QTest::keyClick(controle(tela, "txtIERG"), Qt::Key_Return);

    QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
    QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
    // Several columns are joined with '|' and the city test (MunicipioID = id) yields 1 when
    // equal, so one string comparison checks the whole row.
    QCOMPARE(valor(d, QStringLiteral("SELECT PessoaID || '|' || Nome || '|' || Numero || '|' || Telefone || '|' || "
                                     "CPF_CNPJ || '|' || (MunicipioID = %1) FROM Pessoas")
                          .arg(municipio(d, QStringLiteral("Campinas"))))
                 .toString(),
             QStringLiteral("1|Mercearia Boa Vista|120|(19) 98765-4321|529.982.247-25|1"));
    QCOMPARE(controle(tela, "txtCNPJCPF")->text(), QStringLiteral("529.982.247-25"));
    // After the first save the navigation buttons stay disabled, since the only row is both first
    // and last.
    QCOMPARE(ativos(tela),
             (QList<const char *>{"btNovo", "btAltera", "btExclui", "btPesquisa", "btImprime", "btFechar"}));
    // The shared search query is refreshed by the save and already holds the new row.
    QCOMPARE(d.dados().qrPesqPessoas.rowCount(), 1);
    QCOMPARE(alteracoes.size(), 1);
    QCOMPARE(alteracoes[0][0].value<Cadastro>(), Cadastro::Participante);
  }

  // A participant's telephone: a landline typed as digits keeps its digits in place; a stored number with its
  // digits moved is written again from its digits when the participant is saved.
  void telefone() {
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Antigo")));
    // Stores the telephone with its digits shifted, "(11) 44445-555", which the edit below must
    // rewrite from the same ten digits.
    QVERIFY(d.executa(QStringLiteral("UPDATE Pessoas SET Telefone = '(11) 44445-555'")));
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    controle(tela, "txtFantasia")->setFocus();
    QTest::keyClicks(controle(tela, "txtFantasia"), QStringLiteral("Velho"));
    // Typing into Fantasia on a browsed row starts its edit, and Ctrl+Return saves from any field.
    QTest::keyClick(controle(tela, "txtFantasia"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(valor(d, QStringLiteral("SELECT Telefone FROM Pessoas")).toString(), QStringLiteral("(11) 4444-5555"));

    controle<QToolButton>(tela, "btNovo")->click();
    QTest::keyClicks(controle(tela, "txtNome"), QStringLiteral("Bar do Ponto"));
    preencheObrigatorios(tela);
    auto *fone = controle(tela, "txtTelefone");
    fone->setFocus();
    // Ten digits are a landline: leaving the field gives the area code in parentheses and two
    // groups of four, "(19) 3123-4567".
    QTest::keyClicks(fone, QStringLiteral("1931234567"));
    QTest::keyClick(fone, Qt::Key_Tab);
    QCOMPARE(fone->text(), QStringLiteral("(19) 3123-4567"));
    QTest::keyClick(controle(tela, "txtCNPJCPF"), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
    QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
    QCOMPARE(participantes(d), 2);
    QCOMPARE(valor(d, QStringLiteral("SELECT Telefone FROM Pessoas WHERE PessoaID = 2")).toString(),
             QStringLiteral("(19) 3123-4567"));
  }

  // "mensagem" empty means the save must succeed; "mostrado" is the document field text after
  // Grava, and on success also the stored value. Rejected rows show only the typed characters with
  // punctuation removed: "529.982.247-251" has 12 digits, neither the 11 of a CPF nor the 14 of a
  // CNPJ, and is shown as 529982247251.
  void documento_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem"); // empty: saved
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("CPF sem pontos") << QStringLiteral("52998224725") << QString() << QStringLiteral("529.982.247-25");
    QTest::newRow("CNPJ pontuado") << QStringLiteral("11.222.333/0001-81") << QString()
                                   << QStringLiteral("11.222.333/0001-81");
    QTest::newRow("vazio") << QString() << QString() << QString();
    QTest::newRow("12 dígitos") << QStringLiteral("529.982.247-251")
                                << QStringLiteral("O número digitado não é CNPJ nem CPF!")
                                << QStringLiteral("529982247251");
    QTest::newRow("13 dígitos") << QStringLiteral("1122233300018")
                                << QStringLiteral("O número digitado não é CNPJ nem CPF!")
                                << QStringLiteral("1122233300018");
    QTest::newRow("CPF errado") << QStringLiteral("529.982.247-26") << QStringLiteral("Este CPF está incorreto!")
                                << QStringLiteral("52998224726");
    // A CNPJ may hold letters: the lower-case input is shown upper case with CNPJ punctuation.
    QTest::newRow("CNPJ com letras") << QStringLiteral("12abc34501de35") << QString()
                                     << QStringLiteral("12.ABC.345/01DE-35");
    QTest::newRow("CNPJ com letras errado")
        << QStringLiteral("12.ABC.345/01DE-36") << QStringLiteral("Este CNPJ está incorreto!")
        << QStringLiteral("12ABC34501DE36");
  }
  // The document is set with setText, not typed, so no per-key handling of the field takes part;
  // only the save path checks and formats it.
  void documento() {
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, mostrado);
    DadosTeste d;
    QVERIFY(d.ok());
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    controle<QToolButton>(tela, "btNovo")->click();
    preencheObrigatorios(tela);
    controle(tela, "txtCNPJCPF")->setText(digitado);
    controle<QToolButton>(tela, "btGrava")->click();
    QCOMPARE(controle(tela, "txtCNPJCPF")->text(), mostrado);
    if (mensagem.isEmpty()) {
      QVERIFY(respostas.mensagens().isEmpty());
      QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
      QCOMPARE(valor(d, QStringLiteral("SELECT COALESCE(CPF_CNPJ, '') FROM Pessoas")).toString(), mostrado);
      return;
    }
    // A rejected document gives exactly one message, titled "Atenção" with the error icon; the
    // screen stays in insert mode with focus back on the document and the other fields kept.
    QCOMPARE(respostas.textos(), QStringList{mensagem});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Atenção"));
    QCOMPARE(respostas.mensagens().first().icone, Icone::Erro);
    QCOMPARE(tela.estado(), EstadoRegistro::Inserindo);
    QCOMPARE(QApplication::focusWidget(), controle(tela, "txtCNPJCPF"));
    QCOMPARE(participantes(d), 0);
    QCOMPARE(controle(tela, "txtNome")->text(), QStringLiteral("Mercearia Boa Vista"));
  }

  // The stored rows hold punctuated documents while the new one is typed as bare digits, yet it is
  // refused as a duplicate, so the comparison ignores punctuation.
  void documentoRepetidoSoNaInclusao() {
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Ana"), QStringLiteral("529.982.247-25")));
    QVERIFY(insere(d, 2, QStringLiteral("Bar do Zé"), QStringLiteral("11.222.333/0001-81")));
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    controle<QToolButton>(tela, "btNovo")->click();
    preencheObrigatorios(tela);
    controle(tela, "txtCNPJCPF")->setText(QStringLiteral("52998224725"));
    controle<QToolButton>(tela, "btGrava")->click();
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("CPF ou CNPJ já cadastrado anteriormente!")});
    QCOMPARE(tela.estado(), EstadoRegistro::Inserindo);
    QCOMPARE(QApplication::focusWidget(), controle(tela, "txtCNPJCPF"));
    QCOMPARE(participantes(d), 2);

    // Cancel leaves the insert and returns to the last row, code 2.
    controle<QToolButton>(tela, "btCancela")->click();
    QCOMPARE(tela.pessoaAtual(), std::optional<int>(2));
    // Clears the recorded messages so the check after the edit sees only what the edit produced.
    respostas.limpa();
    // Editing row 2 to the CPF that row 1 already has is accepted: the duplicate check applies
    // only when inserting.
    controle<QToolButton>(tela, "btAltera")->click();
    controle(tela, "txtCNPJCPF")->setText(QStringLiteral("52998224725"));
    controle<QToolButton>(tela, "btGrava")->click();
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(d, QStringLiteral("SELECT CPF_CNPJ FROM Pessoas WHERE PessoaID = 2")).toString(),
             QStringLiteral("529.982.247-25"));
  }

  // Each Grava reports only the first empty required field, in the order name, address, number,
  // district, and moves focus there; the test fills that field and saves again. A number of "0"
  // counts as filled.
  void obrigatoriosEmOrdem() {
    DadosTeste d;
    QVERIFY(d.ok());
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    controle<QToolButton>(tela, "btNovo")->click();
    controle(tela, "txtCNPJCPF")->setFocus();
    // campo is the widget name, nome the label quoted in the message, valor the text filled in
    // before the next save.
    const struct {
      const char *campo;
      const char *nome;
      const char *valor;
    } passos[] = {{"txtNome", "Nome", "Loja"},
                  {"txtEndereco", "Endereço", "Rua B"},
                  {"txtNumero", "Número", "0"},
                  {"txtBairro", "Bairro", "Centro"}};
    for (const auto &passo : passos) {
      respostas.limpa();
      controle<QToolButton>(tela, "btGrava")->click();
      QCOMPARE(respostas.textos(),
               QStringList{QStringLiteral("O Campo \"%1\" deve ser preenchido!").arg(QString::fromUtf8(passo.nome))});
      // Missing required fields are warnings, not the error icon used for an invalid document.
      QCOMPARE(respostas.mensagens().first().icone, Icone::Aviso);
      QCOMPARE(QApplication::focusWidget(), controle(tela, passo.campo));
      controle(tela, passo.campo)->setText(QString::fromUtf8(passo.valor));
    }
    respostas.limpa();
    controle(tela, "txtIERG")->setFocus();
    controle<QToolButton>(tela, "btGrava")->click();
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("O Campo \"Município\" deve ser preenchido!")});
    // When only the city is missing the message names it, but focus goes to the name field rather
    // than to the city combo.
    QCOMPARE(QApplication::focusWidget(), controle(tela, "txtNome"));
    QCOMPARE(tela.estado(), EstadoRegistro::Inserindo);
    QCOMPARE(participantes(d), 0);
  }

  // buscaCep is the stored parameter, cep the typed text, resposta the body the server returns,
  // consulta whether one request is expected, cidade the expected combo text (empty means
  // cleared), endereco the expected street, focado the widget expected to hold the screen's focus.
  void saidaDoCEP_data() {
    QTest::addColumn<bool>("buscaCep");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("consulta");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("focado");
    const QString guardada = QStringLiteral("Santana de Parnaíba - SP");
    QTest::newRow("busca desligada") << false << QStringLiteral("13010-000")
                                     << QByteArray("x|Rua Nova,Centro,Campinas,SP,") << false << guardada
                                     << QStringLiteral("Rua A") << QStringLiteral("txtEndereco");
    QTest::newRow("7 dígitos") << true << QStringLiteral("1301000") << QByteArray("x|Rua Nova,Centro,Campinas,SP,")
                               << false << guardada << QStringLiteral("Rua A") << QStringLiteral("txtEndereco");
    // An empty reply still counts as a lookup: the city is cleared, while the street and district
    // keep their stored values.
    QTest::newRow("CEP desconhecido") << true << QStringLiteral("99999-999") << QByteArray() << true << QString()
                                      << QStringLiteral("Rua A") << QStringLiteral("txtEndereco");
    // The found case expects the street and city read from the reply with the spaces around each
    // comma removed, the district becoming "Centro", and focus moving past the street to
    // txtNumero.
    QTest::newRow("CEP encontrado") << true << QStringLiteral("13010000")
                                    << QByteArray("123|Rua Conceicao , Centro , Campinas , SP , ") << true
                                    << QStringLiteral("Campinas - SP") << QStringLiteral("Rua Conceicao")
                                    << QStringLiteral("txtNumero");
  }
  void saidaDoCEP() {
    QFETCH(bool, buscaCep);
    QFETCH(QString, cep);
    QFETCH(QByteArray, resposta);
    QFETCH(bool, consulta);
    QFETCH(QString, cidade);
    QFETCH(QString, endereco);
    QFETCH(QString, focado);
    // The server starts first so configuracao can include its port.
    ServidorCEP servidor(resposta);
    DadosTeste d(servidor.configuracao());
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Ana")));
    // The parameter is changed in the table and atualizaParametros is called afterwards so the
    // screen, built next, sees the new value.
    QVERIFY(d.executa(QStringLiteral("UPDATE Parametros SET BuscaCep = %1").arg(int(buscaCep))));
    d.dados().atualizaParametros();
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *txtCEP = controle(tela, "txtCEP");
    txtCEP->setFocus();
    txtCEP->setText(cep);
    QTest::keyClick(txtCEP, Qt::Key_Tab);
    if (consulta) {
      // QTRY_COMPARE is needed because the reply arrives through the event loop; a completed
      // lookup turns the browsed row into an edit.
      QTRY_COMPARE(tela.estado(), EstadoRegistro::Editando);
      QCOMPARE(servidor.pedidos.size(), 1);
      // The service is always asked for "99999-999", however the CEP was typed.
      const QString formatado = SomenteNumeros(cep).left(5) + u'-' + SomenteNumeros(cep).mid(5);
      QVERIFY2(servidor.pedidos.first().contains(QStringLiteral("cep=") + formatado),
               qPrintable(servidor.pedidos.first()));
    } else {
      // Without a lookup the event loop is still run a few times so a late request or state change
      // would be seen before checking that none happened.
      for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
      QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
      QVERIFY(servidor.pedidos.isEmpty());
    }
    QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
    QCOMPARE(controle<QComboBox>(tela, "lkMunicipio")->currentText(), cidade);
    QCOMPARE(controle(tela, "txtEndereco")->text(), endereco);
    // The district changes only when the service returned a non-empty body.
    QCOMPARE(controle(tela, "txtBairro")->text(),
             consulta && !resposta.isEmpty() ? QStringLiteral("Centro") : QStringLiteral("Jardim"));
    // The waiting window of the lookup took the activation for a moment; the screen's own focus stays.
    QCOMPARE(tela.focusWidget()->objectName(), focado);
    // The CEP field keeps the text as it was typed; the lookup does not reformat it.
    QCOMPARE(txtCEP->text(), cep);
  }

  // "existente" marks a code already used by a stored row.
  void codigoDigitadoNaInclusao_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("gravando"); // leaves the code with Ctrl+Enter instead of Tab
    QTest::addColumn<bool>("existente");
    QTest::newRow("existente, Tab") << QStringLiteral("1") << false << true;
    QTest::newRow("existente, Ctrl+Enter") << QStringLiteral("1") << true << true;
    QTest::newRow("livre, Ctrl+Enter") << QStringLiteral("50") << true << false;
  }
  void codigoDigitadoNaInclusao() {
    QFETCH(QString, codigo);
    QFETCH(bool, gravando);
    QFETCH(bool, existente);
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Ana")));
    QVERIFY(insere(d, 2, QStringLiteral("Bar do Zé")));
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    controle<QToolButton>(tela, "btNovo")->click();
    // With codes 1 and 2 stored, New proposes 3.
    QCOMPARE(controle(tela, "txtCodigo")->text(), QStringLiteral("3"));
    preencheObrigatorios(tela);
    auto *txtCodigo = controle(tela, "txtCodigo");
    txtCodigo->setFocus();
    // Selecting first makes the typed code replace the proposed 3 instead of being appended to it.
    txtCodigo->selectAll();
    QTest::keyClicks(txtCodigo, codigo);
    if (gravando)
      QTest::keyClick(txtCodigo, Qt::Key_Return, Qt::ControlModifier);
    else
      QTest::keyClick(txtCodigo, Qt::Key_Tab);
    QVERIFY(respostas.mensagens().isEmpty());
    // Typing a stored code during an insert, left by Tab or Ctrl+Enter, switches the screen to
    // editing that row with its data loaded, no message and no new row. Extra event processing
    // then shows the edit is not undone by a queued action.
    if (existente) {
      QTRY_COMPARE(tela.estado(), EstadoRegistro::Editando);
      QCOMPARE(tela.pessoaAtual(), std::optional<int>(1));
      QCOMPARE(controle(tela, "txtNome")->text(), QStringLiteral("Ana"));
      QCOMPARE(QApplication::focusWidget(), controle(tela, "txtNome"));
      QCOMPARE(participantes(d), 2);
      for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
      QCOMPARE(tela.estado(), EstadoRegistro::Editando);
      return;
    }
    // A free code with Ctrl+Enter saves the new row under that code, and the screen stays on it.
    QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
    QCOMPARE(valor(d, QStringLiteral("SELECT Nome FROM Pessoas WHERE PessoaID = 50")).toString(),
             QStringLiteral("Mercearia Boa Vista"));
    QCOMPARE(tela.pessoaAtual(), std::optional<int>(50));
  }

  void exclusaoPerguntaEAcompanha() {
    DadosTeste d;
    QVERIFY(d.ok());
    for (int i = 1; i <= 3; ++i)
      QVERIFY(insere(d, i, QStringLiteral("Participante %1").arg(i)));
    // Called after the rows were inserted directly and before the screen is built.
    d.dados().atualizaListas();
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    // The screen opens on the last row, code 3.
    QCOMPARE(tela.pessoaAtual(), std::optional<int>(3));
    controle<QToolButton>(tela, "btAnterior")->click();
    // The answer must be set before Exclui, since the question is asked during the click; No
    // leaves every row in place.
    respostas.responde(BotaoNao);
    controle<QToolButton>(tela, "btExclui")->click();
    QCOMPARE(respostas.mensagens().size(), 1);
    const PedidoMensagem pergunta = respostas.mensagens().first();
    QCOMPARE(pergunta.texto, QStringLiteral("Confirma exclusão de Participante 2?"));
    QCOMPARE(pergunta.titulo, QStringLiteral("Exclusão de Clientes e Fornecedores"));
    QCOMPARE(pergunta.icone, Icone::Pergunta);
    // The question offers Yes and No with No as the default button.
    QCOMPARE(pergunta.botoes, BotaoSim | BotaoNao);
    QCOMPARE(pergunta.padrao, BotaoNao);
    QCOMPARE(participantes(d), 3);

    respostas.responde(BotaoSim);
    controle<QToolButton>(tela, "btExclui")->click();
    // After deleting row 2 the screen moves to the following row 3; as that is the last one, Next
    // is disabled.
    QCOMPARE(participantes(d), 2);
    QCOMPARE(tela.pessoaAtual(), std::optional<int>(3));
    QCOMPARE(controle(tela, "txtNome")->text(), QStringLiteral("Participante 3"));
    QCOMPARE(d.dados().qrPesqPessoas.rowCount(), 2);
    QVERIFY(!controle<QToolButton>(tela, "btProximo")->isEnabled());

    // A participant saved elsewhere (another screen) shows up in the navigation.
    QVERIFY(insere(d, 9, QStringLiteral("Outro")));
    // The change notification makes the screen reload its navigation while staying on the current
    // row, which now has a successor.
    d.dados().notificaAlteracao(Cadastro::Participante);
    QCOMPARE(tela.pessoaAtual(), std::optional<int>(3));
    QVERIFY(controle<QToolButton>(tela, "btProximo")->isEnabled());
  }

  void naoFechaEditando() {
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Ana")));
    RespostasTeste respostas;
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    // Typing into a browsed participant starts its edit.
    QTest::keyClicks(controle(tela, "txtFantasia"), QStringLiteral("Aninha"));
    QCOMPARE(tela.estado(), EstadoRegistro::Editando);
    QCOMPARE(controle(tela, "txtFantasia")->text(), QStringLiteral("Aninha"));
    // close returns false while the row is being edited, the screen shows the message and stays
    // visible.
    QVERIFY(!tela.close());
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("É necessário salvar o cadastro antes de fechar!!")});
    QVERIFY(tela.isVisible());
  }

  void procurarMoveParaOEscolhido() {
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Ana")));
    QVERIFY(insere(d, 2, QStringLiteral("Bar do Zé")));
    QVERIFY(insere(d, 3, QStringLiteral("Casa Rosa")));
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    bool escolheu = false;
    // Queued before F3 because the key press only returns after the search dialog closes. The
    // timer runs inside the dialog's modal loop and finds it as the active modal widget.
    QTimer::singleShot(0, &tela, [&] {
      auto *pesquisa = qobject_cast<TfrmPesqPessoas *>(QApplication::activeModalWidget());
      if (!pesquisa)
        return;
      QTest::keyClicks(controle(*pesquisa, "Edit2"), QStringLiteral("bar"));
      // "bar" must match exactly one row, so the name filter ignores case.
      escolheu = pesquisa->qrPesquisa.rowCount() == 1;
      QTest::keyClick(controle<QTableView>(*pesquisa, "DBGrid1"), Qt::Key_Return);
      // If Return did not close the dialog it is rejected, so the modal loop ends and the test
      // does not hang.
      if (pesquisa->isVisible())
        pesquisa->reject();
    });
    QTest::keyClick(controle(tela, "txtNome"), Qt::Key_F3);
    QVERIFY(escolheu);
    QCOMPARE(tela.pessoaAtual(), std::optional<int>(2));
    QCOMPARE(controle(tela, "txtNome")->text(), QStringLiteral("Bar do Zé"));
  }

  // Enter into the city opens its list; typing selects within it, Enter takes the city and goes on to the
  // telephone, and what is typed next lands there whole: no key is swallowed by the list.
  void cidadeDigitadaNaoEngoleTeclas() {
    DadosTeste d;
    QVERIFY(d.ok());
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    // btNovoClick is called directly instead of clicking the button; the screen starts an insert
    // either way.
    tela.btNovoClick();
    auto *bairro = controle(tela, "txtBairro");
    auto *cidade = controle<QComboBox>(tela, "lkMunicipio");
    bairro->setFocus();
    QTest::keyClick(bairro, Qt::Key_Return);
    // Return in the district opens the city list; QTRY_VERIFY waits because the popup appears
    // through the event loop.
    QTRY_VERIFY(cidade->view()->isVisible());
    // The characters go to whatever has focus, the open list, as text-only key events, so the
    // list's keyboard search selects the matching city.
    for (QChar c : QStringLiteral("Santana de P"))
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Return takes the selected city, closes the list and moves focus on to the telephone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!cidade->view()->isVisible());
    QCOMPARE(cidade->currentText(), QStringLiteral("Santana de Parnaíba - SP"));
    QCOMPARE(QApplication::focusWidget(), controle(tela, "txtTelefone"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), controle(tela, "txtCNPJCPF"));
    // All eleven digits must land in the document field, showing the list swallowed none of the
    // following keys.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("52998224725"));
    QCOMPARE(controle(tela, "txtCNPJCPF")->text(), QStringLiteral("52998224725"));
  }

  void f2EscolheAcidade() {
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Ana")));
    TfrmCadPessoas tela(d.dados());
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto *cidade = controle<QComboBox>(tela, "lkMunicipio");
    cidade->setFocus();
    QString titulo;
    // Runs inside the modal loop of the city search opened by F2, types into its filter and picks
    // with Return.
    QTimer::singleShot(0, &tela, [&] {
      auto *pesquisa = qobject_cast<TfrmPesquisa *>(QApplication::activeModalWidget());
      if (!pesquisa)
        return;
      titulo = pesquisa->windowTitle();
      auto *texto = pesquisa->findChild<QLineEdit *>(QStringLiteral("txtPesquisa"));
      QTest::keyClicks(texto, QStringLiteral("Campinas"));
      QTest::keyClick(texto, Qt::Key_Return);
    });
    QTest::keyClick(cidade, Qt::Key_F2);
    QCOMPARE(titulo, QStringLiteral("Pesquisa de Cidades"));
    // Choosing a city on a browsed row starts its edit.
    QCOMPARE(tela.estado(), EstadoRegistro::Editando);
    QCOMPARE(cidade->currentText(), QStringLiteral("Campinas - SP"));
  }

  void cadastroPedidoPorDocumento_data() {
    QTest::addColumn<bool>("grava");
    QTest::newRow("grava") << true;
    QTest::newRow("desiste") << false;
  }
  // CadastraPessoa opens the screen modally with the given name and document already filled, an
  // insert under the next free code 2 with the code field disabled. It returns the saved code, or
  // nullopt when the user gives up.
  void cadastroPedidoPorDocumento() {
    QFETCH(bool, grava);
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Ana")));
    RespostasTeste respostas;
    // Records what the timer sees inside the modal screen, since the screen cannot be inspected
    // once CadastraPessoa returns.
    struct {
      bool achou = false;
      bool codigoFixo = false;
      bool modal = false;
      bool dialogo = false;
      QString codigo, nome, documento;
      EstadoRegistro estado = EstadoRegistro::Navegando;
    } visto;
    // No context object is given, so the lambda runs from the first event loop pass, which is the
    // modal loop started by CadastraPessoa.
    QTimer::singleShot(0, [&] {
      auto *tela = qobject_cast<TfrmCadPessoas *>(QApplication::activeModalWidget());
      if (!tela)
        return;
      visto.achou = true;
      visto.codigoFixo = !controle(*tela, "txtCodigo")->isEnabled();
      visto.modal = tela->isModal();
      // The window type is compared through Qt::WindowType_Mask because windowFlags also carries
      // hint bits; a dialog here must show no minimize or maximize buttons.
      visto.dialogo = tela->isWindow() && (tela->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog &&
                      !(tela->windowFlags() & Qt::WindowMinMaxButtonsHint);
      visto.codigo = controle(*tela, "txtCodigo")->text();
      visto.nome = controle(*tela, "txtNome")->text();
      visto.documento = controle(*tela, "txtCNPJCPF")->text();
      visto.estado = tela->estado();
      if (grava) {
        controle(*tela, "txtEndereco")->setText(QStringLiteral("Av. Brasil"));
        controle(*tela, "txtNumero")->setText(QStringLiteral("10"));
        controle(*tela, "txtBairro")->setText(QStringLiteral("Centro"));
        auto *cidade = controle<QComboBox>(*tela, "lkMunicipio");
        cidade->setCurrentIndex(cidade->findText(QStringLiteral("Campinas - SP")));
        controle<QToolButton>(*tela, "btGrava")->click();
      } else {
        controle<QToolButton>(*tela, "btCancela")->click();
      }
      // Close is clicked after Grava or Cancela, so the screen is no longer editing when it
      // closes.
      controle<QToolButton>(*tela, "btFechar")->click();
    });
    const auto codigo = TfrmCadPessoas::CadastraPessoa(d.dados(), QStringLiteral("Cliente da Nota"),
                                                       QStringLiteral("11.222.333/0001-81"));
    QVERIFY(visto.achou);
    QVERIFY(visto.codigoFixo);
    QVERIFY(visto.modal);
    QVERIFY(visto.dialogo);
    QCOMPARE(visto.codigo, QStringLiteral("2"));
    QCOMPARE(visto.nome, QStringLiteral("Cliente da Nota"));
    QCOMPARE(visto.documento, QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(visto.estado, EstadoRegistro::Inserindo);
    QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
    if (!grava) {
      QCOMPARE(codigo, std::nullopt);
      QCOMPARE(participantes(d), 1);
      return;
    }
    QCOMPARE(codigo, std::optional<int>(2));
    QCOMPARE(valor(d, QStringLiteral("SELECT Nome || '|' || CPF_CNPJ FROM Pessoas WHERE PessoaID = 2")).toString(),
             QStringLiteral("Cliente da Nota|11.222.333/0001-81"));
  }
};

QUARELA_TESTE(TesteCadPessoas)

class TestePesqPessoas : public QObject {
  Q_OBJECT

  static QList<int> codigos(const TfrmPesqPessoas &pesquisa) {
    // Collects the PessoaID of each row of the dialog's query in row order, so a comparison checks
    // both the filter and the sort.
    QList<int> lista;
    for (int i = 0; i < pesquisa.qrPesquisa.rowCount(); ++i)
      lista << pesquisa.qrPesquisa.record(i).value(QStringLiteral("PessoaID")).toInt();
    return lista;
  }

private slots:
  void filtrosAoDigitar() {
    DadosTeste d;
    QVERIFY(d.ok());
    // The name holds two apostrophes; typing "D'" must then match it and not the name without any.
    QVERIFY(insere(d, 1, QStringLiteral("D''Avila & Filhos")));
    QVERIFY(insere(d, 2, QStringLiteral("Davila Ltda")));
    QVERIFY(insere(d, 3, QStringLiteral("bar do Zé")));
    QVERIFY(d.executa(QStringLiteral("UPDATE Pessoas SET MunicipioID = %1 WHERE PessoaID = 3")
                          .arg(municipio(d, QStringLiteral("Campinas")))));
    TfrmPesqPessoas pesquisa(d.dados());
    pesquisa.show();
    QVERIFY(QTest::qWaitForWindowActive(&pesquisa));
    QCOMPARE(pesquisa.windowTitle(), QStringLiteral("Pesquisa de Clientes / Fornecedores / Transportadoras"));
    QCOMPARE(pesquisa.Ordem, QStringLiteral("P.Nome"));
    auto *nome = controle(pesquisa, "Edit2");
    QTest::keyClicks(nome, QStringLiteral("D'"));
    QCOMPARE(codigos(pesquisa), QList<int>{1});
    nome->clear();
    // With the filter cleared all rows return, ordered by P.Nome ignoring case: "bar..." before
    // "D''..." before "Davila", because an apostrophe sorts before a letter; a case-sensitive
    // order would give 1, 2, 3.
    QCOMPARE(codigos(pesquisa), (QList<int>{3, 1, 2}));

    auto *cidade = controle<QComboBox>(pesquisa, "DBLookupComboBox1");
    cidade->setCurrentIndex(cidade->findText(QStringLiteral("Campinas - SP")));
    QCOMPARE(codigos(pesquisa), QList<int>{3});
    // Delete on the city combo clears its selection to -1 and drops the city filter.
    QTest::keyClick(cidade, Qt::Key_Delete);
    QCOMPARE(cidade->currentIndex(), -1);
    QCOMPARE(codigos(pesquisa), (QList<int>{3, 1, 2}));
    // Edit1 filters by code: "2" leaves only participant 2.
    QTest::keyClicks(controle(pesquisa, "Edit1"), QStringLiteral("2"));
    QCOMPARE(codigos(pesquisa), QList<int>{2});
  }

  // A participant whose CNPJ has letters, typed from the keyboard in lower case, is saved in upper case with
  // its punctuation and found by the search with or without it.
  void cnpjComLetrasDigitadoEPesquisado() {
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Antiga Ltda"), QStringLiteral("11.222.333/0001-81")));
    RespostasTeste respostas;
    {
      TfrmCadPessoas tela(d.dados());
      tela.show();
      QVERIFY(QTest::qWaitForWindowActive(&tela));
      controle<QToolButton>(tela, "btNovo")->click();
      QTest::keyClicks(controle(tela, "txtNome"), QStringLiteral("Nova Empresa"));
      preencheObrigatorios(tela);
      auto *documento = controle(tela, "txtCNPJCPF");
      documento->setFocus();
      QTest::keyClicks(documento, QStringLiteral("12.abc.345/01de-35"));
      QTest::keyClick(documento, Qt::Key_Return, Qt::ControlModifier);
      QVERIFY2(respostas.mensagens().isEmpty(), qPrintable(respostas.textos().join(u'\n')));
      QCOMPARE(tela.estado(), EstadoRegistro::Navegando);
      QCOMPARE(documento->text(), QStringLiteral("12.ABC.345/01DE-35"));
      QCOMPARE(valor(d, QStringLiteral("SELECT CPF_CNPJ FROM Pessoas WHERE PessoaID = 2")).toString(),
               QStringLiteral("12.ABC.345/01DE-35"));
    }
    TfrmPesqPessoas pesquisa(d.dados());
    pesquisa.show();
    QVERIFY(QTest::qWaitForWindowActive(&pesquisa));
    auto *filtro = controle(pesquisa, "Edit3");
    // The document filter matches without punctuation and regardless of case: "12abc" finds the
    // stored "12.ABC.345/01DE-35".
    QTest::keyClicks(filtro, QStringLiteral("12abc"));
    QCOMPARE(codigos(pesquisa), QList<int>{2});
    filtro->clear();
    QTest::keyClicks(filtro, QStringLiteral("12.ABC.345/01"));
    QCOMPARE(codigos(pesquisa), QList<int>{2});
    filtro->clear();
    // Bare digits also find the stored punctuated "11.222.333/0001-81".
    QTest::keyClicks(filtro, QStringLiteral("1122233"));
    QCOMPARE(codigos(pesquisa), QList<int>{1});
  }

  void tituloOrdenaEEnterEscolhe() {
    DadosTeste d;
    QVERIFY(d.ok());
    QVERIFY(insere(d, 1, QStringLiteral("Zélia"), QStringLiteral("529.982.247-25")));
    QVERIFY(insere(d, 2, QStringLiteral("Ana")));
    QVERIFY(insere(d, 3, QStringLiteral("Mara")));
    TfrmPesqPessoas pesquisa(d.dados());
    pesquisa.show();
    QVERIFY(QTest::qWaitForWindowActive(&pesquisa));
    // The search button lists every row in name order: codes 2, 3, 1 by their names.
    controle<QPushButton>(pesquisa, "btPesquisa")->click();
    QCOMPARE(codigos(pesquisa), (QList<int>{2, 3, 1}));

    auto *grade = controle<QTableView>(pesquisa, "DBGrid1");
    QHeaderView *titulos = grade->horizontalHeader();
    // The logical PessoaID column is shown first on screen, whatever its position in the query.
    QCOMPARE(titulos->visualIndex(pesquisa.qrPesquisa.record().indexOf(QStringLiteral("PessoaID"))), 0);
    QStringList visiveis;
    // Walks the sections in visual order and skips hidden ones, so the expected list is what the
    // user sees from left to right.
    for (int v = 0; v < titulos->count(); ++v)
      if (!titulos->isSectionHidden(titulos->logicalIndex(v)))
        visiveis << pesquisa.qrPesquisa.headerData(titulos->logicalIndex(v), Qt::Horizontal).toString();
    QCOMPARE(visiveis, (QStringList{"Código", "Razão Social", "Fantasia", "Telefone", "CNPJ / CPF", "Ins. Estadual",
                                    "Endereço", "Bairro", "Cidade", "CEP"}));
    const int codigo = pesquisa.qrPesquisa.record().indexOf(QStringLiteral("PessoaID"));
    // Clicks 5 pixels inside the code section's left edge at half the header height; a header
    // click sets the sort to that column.
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(codigo) + 5, titulos->height() / 2));
    QCOMPARE(pesquisa.Ordem, QStringLiteral("PessoaID"));
    QCOMPARE(codigos(pesquisa), (QList<int>{1, 2, 3}));

    // PageDown in Edit4 moves focus to the grid with its first row current.
    QTest::keyClick(controle(pesquisa, "Edit4"), Qt::Key_PageDown);
    QCOMPARE(QApplication::focusWidget(), grade);
    QCOMPARE(pesquisa.registroAtual().value(QStringLiteral("PessoaID")).toInt(), 1);
    // Return in the grid accepts the dialog, and registroAtual stays readable afterwards.
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(pesquisa.result(), int(QDialog::Accepted));
    const QSqlRecord escolhido = pesquisa.registroAtual();
    QCOMPARE(escolhido.value(QStringLiteral("Nome")).toString(), QStringLiteral("Zélia"));
    QCOMPARE(escolhido.value(QStringLiteral("CPF_CNPJ")).toString(), QStringLiteral("529.982.247-25"));
    // "Cidade" joins the city name and state as "name - UF", while Municipio and UF are also
    // returned separately.
    QCOMPARE(escolhido.value(QStringLiteral("Cidade")).toString(), QStringLiteral("Santana de Parnaíba - SP"));
    QCOMPARE(escolhido.value(QStringLiteral("Municipio")).toString(), QStringLiteral("Santana de Parnaíba"));
    QCOMPARE(escolhido.value(QStringLiteral("UF")).toString(), QStringLiteral("SP"));
    // Every column a caller may read from the chosen record must be present in it.
    for (const char *coluna :
         {"Fantasia", "IE", "Endereco", "Numero", "Complemento", "Bairro", "CEP", "Telefone", "MunicipioID"})
      QVERIFY2(escolhido.contains(QLatin1String(coluna)), coluna);
  }
};

QUARELA_TESTE(TestePesqPessoas)
#include "tst_telas_pessoas.moc"

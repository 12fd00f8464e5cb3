/*
 * These tests cover the shared record-screen base TelaRegistro and the required-field check
 * CampoObrigatorio. TformFichas implements the base's hooks (include, save, cancel, delete,
 * search, navigate, own keys and command conditions) over a list of stored FichaID values and a
 * position in that list. mostra refills the fields from the row at that position.
 * TesteTelaRegistro creates a new database with criaFichas before opening a screen, drives it by
 * buttons and key clicks, and checks its state, its enabled commands (through ativos), its focus
 * and the table contents. Messages are collected by RespostasTeste, which can also be given the
 * answer to return.
 */
#include "BancoTeste.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/telas/CampoData.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Mensagem.h"
#include "core/telas/TelaRegistro.h"
#include "ui_FichaTeste.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// Registered so escAoEditar can pass the record type through a data column.
Q_DECLARE_METATYPE(TipoRegistro)

// A small record screen over a table of the test's own, written the way the program's register
// screens use the base: an index of the stored keys, the fields filled from the current row.
class TformFichas : public TelaRegistro {
  Q_OBJECT
public:
  // Fills lkST from the ST table, with the text "STID - Descricao" and the STID as item data. It
  // then reads the index and places the screen on the last record before showing it.
  TformFichas(QSqlDatabase banco, TipoRegistro tipo, QWidget *parent = nullptr)
      : TelaRegistro(tipo, parent), ui(std::make_unique<Ui::TformFichas>()), m_banco(std::move(banco)) {
    ui->setupUi(this);
    QSqlQuery st(QStringLiteral("SELECT STID, STID || ' - ' || Descricao FROM ST ORDER BY STID"), m_banco);
    while (st.next())
      ui->lkST->addItem(st.value(1).toString(), st.value(0));
    leIndice();
    // With three fichas the index is [1, 2, 3] and the position is 2, so ficha 3 is current. An
    // empty table gives -1, meaning no record.
    m_posicao = int(m_indice.size()) - 1;
    mostra();
    ligaComandos();
  }
  ~TformFichas() override = default;

  Ui::TformFichas *campos() const { return ui.get(); }
  // Returns 0 when there is no position, which matches no FichaID.
  int fichaAtual() const { return m_posicao >= 0 ? m_indice[m_posicao] : 0; }
  void recusaFechar(bool recusa) { defineRecusaFecharEditando(recusa); }

  // Read by condicaoComando. A test changes it and calls atualizaComandos so the button state
  // follows.
  bool permiteExcluir = true; // the screen's own further condition on delete
  // Read by pesquisaRegistro. If the value is not in the index, the position stays where it was.
  int fichaProcurada = 0;     // what the search dialog would return
  // Counts the calls to pesquisaRegistro, so tests can see whether a search key reached the
  // screen.
  int pesquisas = 0;

protected:
  // Clears every field and puts focus on the name. Returning true lets the insert go ahead.
  bool incluiRegistro() override {
    limpa();
    ui->txtNome->setFocus();
    return true;
  }
  // Name is checked before the tax situation, so when both are empty only the name's message
  // appears. Returning false keeps the screen in its current state.
  bool gravaRegistro() override {
    if (!CampoObrigatorio(ui->txtNome, QStringLiteral("Nome")) ||
        !CampoObrigatorio(ui->lkST, QStringLiteral("Sit. Tributária")))
      return false;
    QSqlQuery q(m_banco);
    if (estado() == EstadoRegistro::Inserindo)
      q.prepare(QStringLiteral("INSERT INTO Fichas (FichaID, Nome, STID, Quantidade) "
                               "VALUES ((SELECT COALESCE(MAX(FichaID), 0) + 1 FROM Fichas), :nome, :st, :qtd)"));
    else
      q.prepare(QStringLiteral("UPDATE Fichas SET Nome = :nome, STID = :st, Quantidade = :qtd WHERE FichaID = :id"));
    q.bindValue(QStringLiteral(":nome"), ui->txtNome->text());
    q.bindValue(QStringLiteral(":st"), ui->lkST->currentData());
    q.bindValue(QStringLiteral(":qtd"), ui->neQuantidade->value());
    // The insert statement has no :id placeholder, so :id is bound only when updating.
    if (estado() == EstadoRegistro::Editando)
      q.bindValue(QStringLiteral(":id"), fichaAtual());
    if (!q.exec()) {
      Mensagem(q.lastError().text(), QStringLiteral("Erro"), Icone::Erro);
      return false;
    }
    // FichaID is declared INTEGER PRIMARY KEY, so in SQLite the insert id is the new FichaID. The
    // index is re-read, and the position moves to the saved row; on an empty table, saving gives
    // id 1, index [1] and position 0.
    const int gravada = estado() == EstadoRegistro::Inserindo ? q.lastInsertId().toInt() : fichaAtual();
    leIndice();
    m_posicao = int(m_indice.indexOf(gravada));
    mostra();
    return true;
  }
  // Redisplaying the current row throws away whatever was typed.
  void cancelaRegistro() override { mostra(); }
  // Deletes only when the answer is Sim. After the delete, the position is kept but capped at the
  // new last entry. Deleting ficha 2 at position 1 of [1, 2] leaves [1] and min(1, 0) = 0, so
  // ficha 1 becomes current. Deleting the only ficha gives -1.
  void excluiRegistro() override {
    if (Mensagem(QStringLiteral("Confirma exclusão de ") + ui->txtNome->text() + QStringLiteral("?"),
                 QStringLiteral("Exclusão de Fichas"), Icone::Pergunta, BotaoSim | BotaoNao) != BotaoSim)
      return;
    QSqlQuery q(m_banco);
    q.prepare(QStringLiteral("DELETE FROM Fichas WHERE FichaID = :id"));
    q.bindValue(QStringLiteral(":id"), fichaAtual());
    q.exec();
    leIndice();
    m_posicao = std::min(m_posicao, int(m_indice.size()) - 1);
    mostra();
  }
  // Stands in for a search dialog: it moves to fichaProcurada if that value is stored, and counts
  // the call either way.
  void pesquisaRegistro() override {
    ++pesquisas;
    if (m_indice.contains(fichaProcurada))
      m_posicao = int(m_indice.indexOf(fichaProcurada));
    mostra();
  }
  // Anterior and Proximo change the position by one without any bound. registroNoInicio and
  // registroNoFim report the ends.
  void navegaRegistro(Navegacao destino) override {
    switch (destino) {
    case Navegacao::Primeiro:
      m_posicao = 0;
      break;
    case Navegacao::Anterior:
      --m_posicao;
      break;
    case Navegacao::Proximo:
      ++m_posicao;
      break;
    case Navegacao::Ultimo:
      m_posicao = int(m_indice.size()) - 1;
      break;
    }
    mostra();
  }
  // Only PageDown is claimed: it moves focus to the quantity, and returning true marks the key as
  // used. Every other key returns false.
  bool teclaPropria(QWidget *, const QKeyEvent *tecla) override {
    if (tecla->key() != Qt::Key_PageDown)
      return false;
    ui->neQuantidade->setFocus();
    return true;
  }
  // With an empty index the position is -1, so both this and registroNoFim are true.
  bool registroNoInicio() const override { return m_posicao <= 0; }
  bool registroNoFim() const override { return m_posicao >= int(m_indice.size()) - 1; }
  // Altera and Exclui need a record, and Exclui also needs permiteExcluir. This screen adds no
  // condition to any other command.
  bool condicaoComando(Comando comando) const override {
    if (comando == Comando::Altera)
      return !m_indice.isEmpty();
    if (comando == Comando::Exclui)
      return !m_indice.isEmpty() && permiteExcluir;
    return true;
  }

private:
  // Ascending FichaID order makes the position follow key order, so Primeiro is the lowest key.
  void leIndice() {
    m_indice.clear();
    QSqlQuery q(QStringLiteral("SELECT FichaID FROM Fichas ORDER BY FichaID"), m_banco);
    while (q.next())
      m_indice << q.value(0).toInt();
  }
  void limpa() {
    ui->txtCodigo->clear();
    ui->txtNome->clear();
    // Index -1 leaves the list with no choice, which CampoObrigatorio treats as empty.
    ui->lkST->setCurrentIndex(-1);
    ui->neQuantidade->setValue(0);
  }
  // The fields are cleared first, so having no position or finding no row leaves them empty
  // instead of showing the previous record.
  void mostra() {
    limpa();
    if (m_posicao < 0)
      return;
    QSqlQuery q(m_banco);
    q.prepare(QStringLiteral("SELECT FichaID, Nome, STID, Quantidade FROM Fichas WHERE FichaID = :id"));
    q.bindValue(QStringLiteral(":id"), fichaAtual());
    if (!q.exec() || !q.next())
      return;
    ui->txtCodigo->setText(q.value(0).toString());
    ui->txtNome->setText(q.value(1).toString());
    // findData matches the stored STID. An unknown value gives -1, which leaves the list with no
    // choice.
    ui->lkST->setCurrentIndex(ui->lkST->findData(q.value(2)));
    ui->neQuantidade->setValue(q.value(3).toInt());
  }

  std::unique_ptr<Ui::TformFichas> ui;
  QSqlDatabase m_banco;
  // The stored FichaID values, in ascending order. It is rebuilt after every save or delete.
  QList<int> m_indice;
  // An index into m_indice, or -1 when there is no record.
  int m_posicao = -1;
};

namespace {

// Reads each tool button's enabled state in a fixed order, so expected lists must follow that
// order: Novo through Fechar, then the navigation buttons.
QList<Comando> ativos(TformFichas &tela) {
  QList<Comando> lista;
  static const std::pair<const char *, Comando> botoes[] = {
      {"btNovo", Comando::Novo},       {"btAltera", Comando::Altera},     {"btExclui", Comando::Exclui},
      {"btGrava", Comando::Grava},     {"btCancela", Comando::Cancela},   {"btPesquisa", Comando::Pesquisa},
      {"btFechar", Comando::Fechar},   {"btPrimeiro", Comando::Primeiro}, {"btAnterior", Comando::Anterior},
      {"btProximo", Comando::Proximo}, {"btUltimo", Comando::Ultimo}};
  for (const auto &[nome, comando] : botoes)
    if (tela.findChild<QToolButton *>(QLatin1String(nome))->isEnabled())
      lista << comando;
  return lista;
}

} // namespace

class TesteTelaRegistro : public QObject {
  Q_OBJECT

  std::unique_ptr<BancoTeste> banco;

  // Each call creates a new database. Ficha i is named "Ficha i", uses STID '000' and has quantity
  // i * 10, so ficha 1 holds 10.
  void criaFichas(int quantas) {
    banco = std::make_unique<BancoTeste>();
    QVERIFY2(banco->ok(), qPrintable(banco->erro()));
    QVERIFY(banco->executa(QStringLiteral("CREATE TABLE Fichas (FichaID INTEGER PRIMARY KEY, Nome TEXT NOT NULL, "
                                          "STID TEXT REFERENCES ST (STID), Quantidade INTEGER NOT NULL)")));
    for (int i = 1; i <= quantas; ++i)
      QVERIFY(banco->executa(QStringLiteral("INSERT INTO Fichas VALUES (:id, 'Ficha ' || :id, '000', :id * 10)"),
                             {{QStringLiteral("id"), i}}));
  }
  int quantasFichas() { return banco->valor(QStringLiteral("SELECT COUNT(*) FROM Fichas")).toInt(); }

  // A window that fails to activate only produces a warning here. Tests that need activation wait
  // for it themselves.
  std::unique_ptr<TformFichas> abre(TipoRegistro tipo = TipoRegistro::Cadastro) {
    auto tela = std::make_unique<TformFichas>(banco->banco(), tipo);
    tela->show();
    tela->activateWindow();
    if (!QTest::qWaitForWindowActive(tela.get()))
      qWarning("janela não ativou");
    return tela;
  }

private slots:
  void cleanup() { banco.reset(); }

  // With no rows, only Novo, Pesquisa and Fechar are enabled. Ctrl+Delete, Ctrl+Return and
  // Ctrl+Right must then change nothing and raise no message.
  void tabelaVazia() {
    criaFichas(0);
    RespostasTeste respostas;
    auto tela = abre();
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(ativos(*tela), (QList<Comando>{Comando::Novo, Comando::Pesquisa, Comando::Fechar}));
    tela->campos()->txtNome->setFocus();
    QTest::keyClick(tela->campos()->txtNome, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(tela->campos()->txtNome, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(tela->campos()->txtNome, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QVERIFY(respostas.mensagens().isEmpty());
    QVERIFY(tela->isVisible());
  }

  // posicao is the FichaID reached, counted from 1. navegacao lists the navigation buttons
  // expected to be enabled there.
  void pontasDaNavegacao_data() {
    QTest::addColumn<int>("fichas");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<QList<Comando>>("navegacao");
    const QList<Comando> todas{Comando::Primeiro, Comando::Anterior, Comando::Proximo, Comando::Ultimo};
    QTest::newRow("primeira de três") << 3 << 1 << QList<Comando>{Comando::Proximo, Comando::Ultimo};
    QTest::newRow("segunda de três") << 3 << 2 << todas;
    QTest::newRow("última de três") << 3 << 3 << QList<Comando>{Comando::Primeiro, Comando::Anterior};
    QTest::newRow("única") << 1 << 1 << QList<Comando>{};
  }
  void pontasDaNavegacao() {
    QFETCH(int, fichas);
    QFETCH(int, posicao);
    QFETCH(QList<Comando>, navegacao);
    criaFichas(fichas);
    auto tela = abre();
    // The screen opens on the last record, whose FichaID equals the number of fichas.
    QCOMPARE(tela->fichaAtual(), fichas);
    tela->findChild<QToolButton *>(QStringLiteral("btPrimeiro"))->click();
    // After Primeiro, posicao - 1 clicks on Proximo reach ficha posicao. With posicao 3 that is
    // two clicks.
    for (int i = 1; i < posicao; ++i)
      tela->findChild<QToolButton *>(QStringLiteral("btProximo"))->click();
    QCOMPARE(tela->fichaAtual(), posicao);
    QCOMPARE(tela->campos()->txtNome->text(), QStringLiteral("Ficha %1").arg(posicao));
    const QList<Comando> registro{Comando::Novo, Comando::Altera, Comando::Exclui, Comando::Pesquisa, Comando::Fechar};
    // Record commands come first and navigation commands last, matching the order ativos reads
    // them in.
    QCOMPARE(ativos(*tela), registro + navegacao);
  }

  void ctrlSetasNavegam() {
    criaFichas(3);
    auto tela = abre();
    auto *nome = tela->campos()->txtNome;
    nome->setFocus();
    // A trace from ficha 3. Ctrl+Up goes to the first (1), Ctrl+Right to the next (2), and
    // Ctrl+Shift+Right stays at 2 because of the extra modifier. Ctrl+Down goes to the last (3),
    // Ctrl+Right at the end stays at 3, and Ctrl+Left goes back to 2.
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, int> passos[] = {
        {Qt::Key_Up, Qt::ControlModifier, 1},
        {Qt::Key_Right, Qt::ControlModifier, 2},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_Down, Qt::ControlModifier, 3},
        {Qt::Key_Right, Qt::ControlModifier, 3},
        {Qt::Key_Left, Qt::ControlModifier, 2},
    };
    for (const auto &[tecla, mods, ficha] : passos) {
      QTest::keyClick(nome, tecla, mods);
      QCOMPARE(tela->fichaAtual(), ficha);
    }
    // While editing, Ctrl+Up must not move off the record being changed.
    tela->campos()->btAltera->click();
    QTest::keyClick(nome, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(tela->fichaAtual(), 2);
  }

  void incluiEGravaComCtrlEnter() {
    criaFichas(0);
    RespostasTeste respostas;
    auto tela = abre();
    QSignalSpy mudancas(tela.get(), &TelaRegistro::estadoMudou);
    // Ctrl+Insert starts an insert, which leaves only Grava and Cancela enabled and puts focus on
    // the name through incluiRegistro.
    QTest::keyClick(tela->campos()->txtNome, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(ativos(*tela), (QList<Comando>{Comando::Grava, Comando::Cancela}));
    QCOMPARE(QApplication::focusWidget(), tela->campos()->txtNome);
    QTest::keyClicks(tela->campos()->txtNome, QStringLiteral("Parafuso"));
    tela->campos()->lkST->setCurrentIndex(tela->campos()->lkST->findData(QStringLiteral("060")));
    tela->campos()->neQuantidade->setValue(12);
    // Ctrl+Return saves from any field, not only from the one that started the insert.
    QTest::keyClick(tela->campos()->neQuantidade, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(banco->valor(QStringLiteral("SELECT Nome || '/' || STID || '/' || Quantidade FROM Fichas")).toString(),
             QStringLiteral("Parafuso/060/12"));
    // The first ficha of an empty table gets code 1, from MAX + 1 over no rows.
    QCOMPARE(tela->campos()->txtCodigo->text(), QStringLiteral("1"));
    QCOMPARE(ativos(*tela),
             (QList<Comando>{Comando::Novo, Comando::Altera, Comando::Exclui, Comando::Pesquisa, Comando::Fechar}));
    // Exactly two estadoMudou signals are expected, one into Inserindo and one back to Navegando,
    // with no repeats.
    QCOMPARE(mudancas.size(), 2);
    QCOMPARE(mudancas[0][0].value<EstadoRegistro>(), EstadoRegistro::Inserindo);
    QCOMPARE(mudancas[1][0].value<EstadoRegistro>(), EstadoRegistro::Navegando);
  }

  void validacaoMantemInclusao() {
    criaFichas(2);
    RespostasTeste respostas;
    auto tela = abre();
    tela->campos()->btNovo->click();
    tela->campos()->neQuantidade->setValue(5);
    // Saving without a name must keep the insert open, focus the name and keep the quantity that
    // was typed, and no row may be written.
    tela->campos()->btGrava->click();
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("O campo Nome é de preenchimento obrigatório!")});
    QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
    QCOMPARE(QApplication::focusWidget(), tela->campos()->txtNome);
    QVERIFY(tela->campos()->btGrava->isEnabled());
    QCOMPARE(tela->campos()->neQuantidade->value(), 5);
    QCOMPARE(quantasFichas(), 2);
  }

  // The question names the record type: "cadastro" for Cadastro and "lançamento" for Lancamento.
  // Each row also gives the answer to return.
  void escAoEditar_data() {
    QTest::addColumn<TipoRegistro>("tipo");
    QTest::addColumn<Botao>("resposta");
    QTest::addColumn<QString>("pergunta");
    QTest::newRow("cadastro, não") << TipoRegistro::Cadastro << BotaoNao
                                   << QStringLiteral("Deseja cancelar a edição do cadastro?");
    QTest::newRow("lançamento, sim") << TipoRegistro::Lancamento << BotaoSim
                                     << QStringLiteral("Deseja cancelar a edição do lançamento?");
  }
  void escAoEditar() {
    QFETCH(TipoRegistro, tipo);
    QFETCH(Botao, resposta);
    QFETCH(QString, pergunta);
    criaFichas(1);
    RespostasTeste respostas;
    auto tela = abre(tipo);
    tela->campos()->btNovo->click();
    QTest::keyClicks(tela->campos()->txtNome, QStringLiteral("Arruela"));
    respostas.responde(resposta);
    // Shift+Escape while inserting asks before cancelling. Não keeps the typed name. Sim cancels,
    // and mostra refills "Ficha 1".
    QTest::keyClick(tela->campos()->txtNome, Qt::Key_Escape, Qt::ShiftModifier);
    QCOMPARE(respostas.mensagens().size(), 1);
    const PedidoMensagem &m = respostas.mensagens().first();
    QCOMPARE(m.texto, pergunta);
    QCOMPARE(m.titulo, QStringLiteral("Sair"));
    QCOMPARE(m.icone, Icone::Pergunta);
    QCOMPARE(m.botoes, BotaoSim | BotaoNao);
    QVERIFY(tela->isVisible());
    if (resposta == BotaoNao) {
      QCOMPARE(tela->estado(), EstadoRegistro::Inserindo);
      QCOMPARE(tela->campos()->txtNome->text(), QStringLiteral("Arruela"));
    } else {
      QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
      QCOMPARE(tela->campos()->txtNome->text(), QStringLiteral("Ficha 1"));
    }
    // Neither answer writes a row, so the table still holds only ficha 1.
    QCOMPARE(quantasFichas(), 1);
  }

  void setasMovemOFoco_data() {
    QTest::addColumn<bool>("naAreaPrincipal");
    QTest::newRow("janela própria") << false;
    QTest::newRow("área principal com outros controles") << true;
  }
  void setasMovemOFoco() {
    QFETCH(bool, naAreaPrincipal);
    criaFichas(1);
    // In the main window the focus chain also holds the controls around the screen.
    QMainWindow principal;
    // In the second row, the screen sits between two line edits, so leaving its fields would be
    // visible as focus landing outside the screen.
    auto *centro = new QWidget;
    auto *layout = new QVBoxLayout(centro);
    layout->addWidget(new QLineEdit);
    auto *area = new QMdiArea;
    layout->addWidget(area);
    layout->addWidget(new QLineEdit);
    principal.setCentralWidget(centro);
    std::unique_ptr<TformFichas> propria;
    TformFichas *tela = nullptr;
    if (naAreaPrincipal) {
      tela = new TformFichas(banco->banco(), TipoRegistro::Cadastro);
      area->addSubWindow(tela);
      principal.show();
      QVERIFY(QTest::qWaitForWindowActive(&principal));
    } else {
      propria = abre();
      tela = propria.get();
    }
    auto *c = tela->campos();
    c->neQuantidade->setFocus();
    QTest::keyClick(c->neQuantidade, Qt::Key_Down);
    // In both rows, Down from the quantity reaches the name and Shift+Up from the name reaches the
    // quantity, so the arrows never take focus to the surrounding edits.
    QCOMPARE(QApplication::focusWidget(), c->txtNome);
    QTest::keyClick(c->txtNome, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), c->neQuantidade);
    // Ficha 1 holds 10. The value is unchanged because the arrow moved focus instead of stepping
    // the spin box.
    QCOMPARE(c->neQuantidade->value(), 10);
    QTest::keyClick(c->neQuantidade, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), c->lkST);
    QCOMPARE(c->neQuantidade->value(), 10);
    // PageDown is handled by teclaPropria, which sends focus back to the quantity.
    QTest::keyClick(c->lkST, Qt::Key_PageDown);
    QCOMPARE(QApplication::focusWidget(), c->neQuantidade);
  }

  // Inside an open-choice list, the arrows change the choice and keep focus: Up moves to the item
  // before, and Down returns to the one before that.
  void setaDentroDaListaMudaAEscolha() {
    criaFichas(1);
    auto tela = abre();
    auto *lista = tela->campos()->lkST;
    lista->setCurrentIndex(2);
    lista->setFocus();
    const int antes = lista->currentIndex();
    QTest::keyClick(lista, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), lista);
    QCOMPARE(lista->currentIndex(), antes - 1);
    QTest::keyClick(lista, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), lista);
    QCOMPARE(lista->currentIndex(), antes);
  }

  void ctrlDeleteSoComExcluiHabilitado() {
    criaFichas(2);
    RespostasTeste respostas;
    auto tela = abre();
    auto *nome = tela->campos()->txtNome;
    tela->permiteExcluir = false;
    // atualizaComandos re-reads condicaoComando, so Exclui follows permiteExcluir.
    tela->atualizaComandos();
    QVERIFY(!tela->campos()->btExclui->isEnabled());
    nome->setFocus();
    // With the cursor at the start, Ctrl+Delete reaching the line edit would remove text. The
    // unchanged "Ficha 2" shows that the key went nowhere.
    nome->setCursorPosition(0);
    QTest::keyClick(nome, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(quantasFichas(), 2);
    QCOMPARE(nome->text(), QStringLiteral("Ficha 2"));
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);

    tela->permiteExcluir = true;
    tela->atualizaComandos();
    // The answer is set before the key, because the confirmation is asked during the delete.
    respostas.responde(BotaoSim);
    QTest::keyClick(nome, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Confirma exclusão de Ficha 2?")});
    QCOMPARE(quantasFichas(), 1);
    // Deleting the last of [1, 2] leaves ficha 1 current, which is now the end, so Último is off.
    QCOMPARE(tela->fichaAtual(), 1);
    QVERIFY(!tela->campos()->btUltimo->isEnabled());
  }

  void f3PesquisaECtrlEnterAltera() {
    criaFichas(3);
    auto tela = abre();
    auto *nome = tela->campos()->txtNome;
    nome->setFocus();
    tela->fichaProcurada = 1;
    // Shift+F3 runs the search once and moves to ficha 1, the first, which turns Primeiro off.
    QTest::keyClick(nome, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(tela->pesquisas, 1);
    QCOMPARE(tela->fichaAtual(), 1);
    QVERIFY(!tela->campos()->btPrimeiro->isEnabled());
    QTest::keyClick(nome, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(tela->estado(), EstadoRegistro::Editando);
    // F3 while editing must not search, so the count stays at 1.
    QTest::keyClick(nome, Qt::Key_F3);
    QCOMPARE(tela->pesquisas, 1);
    nome->setText(QStringLiteral("Ficha alterada"));
    // The keypad Enter with Ctrl saves just as Ctrl+Return does.
    QTest::keyClick(nome, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(banco->valor(QStringLiteral("SELECT Nome FROM Fichas WHERE FichaID = 1")).toString(),
             QStringLiteral("Ficha alterada"));
  }

  void escFechaAJanelaNaAreaPrincipal() {
    criaFichas(1);
    QMainWindow principal;
    auto *area = new QMdiArea;
    principal.setCentralWidget(area);
    auto *tela = new TformFichas(banco->banco(), TipoRegistro::Cadastro);
    QMdiSubWindow *janela = area->addSubWindow(tela);
    // WA_DeleteOnClose makes Qt delete the subwindow later, through the event loop. QTRY_VERIFY
    // therefore waits until the QPointer becomes null.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> guarda(janela);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    // janela() must return the MDI subwindow, the window that Escape closes.
    QCOMPARE(tela->janela(), janela);
    tela->campos()->txtNome->setFocus();
    QTest::keyClick(tela->campos()->txtNome, Qt::Key_Escape);
    QTRY_VERIFY(guarda.isNull());
    QVERIFY(principal.isVisible());
  }

  void teclasDaTelaAntesDosAtalhos() {
    criaFichas(1);
    QMainWindow principal;
    auto *area = new QMdiArea;
    principal.setCentralWidget(area);
    auto *atalho = new QAction(&principal);
    // A main-window shortcut on the same key as the screen's search. The screen must take F3
    // first, so the action never fires.
    atalho->setShortcut(QKeySequence(Qt::Key_F3));
    principal.addAction(atalho);
    QSignalSpy disparos(atalho, &QAction::triggered);
    auto *tela = new TformFichas(banco->banco(), TipoRegistro::Cadastro);
    area->addSubWindow(tela);
    principal.show();
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    tela->campos()->txtNome->setFocus();
    QTest::keyClick(tela->campos()->txtNome, Qt::Key_F3);
    QCOMPARE(tela->pesquisas, 1);
    QCOMPARE(disparos.size(), 0);
  }

  void fecharEditando_data() {
    QTest::addColumn<bool>("naAreaPrincipal");
    QTest::addColumn<bool>("recusa");
    QTest::newRow("janela própria, recusa") << false << true;
    QTest::newRow("área principal, recusa") << true << true;
    QTest::newRow("janela própria, descarta") << false << false;
    QTest::newRow("área principal, descarta") << true << false;
  }
  void fecharEditando() {
    QFETCH(bool, naAreaPrincipal);
    QFETCH(bool, recusa);
    criaFichas(1);
    RespostasTeste respostas;
    QMainWindow principal;
    // In the MDI case the area owns the screen. Otherwise propria owns it.
    auto *tela = new TformFichas(banco->banco(), TipoRegistro::Cadastro);
    std::unique_ptr<TformFichas> propria;
    if (naAreaPrincipal) {
      auto *area = new QMdiArea;
      principal.setCentralWidget(area);
      area->addSubWindow(tela);
      principal.show();
    } else {
      propria.reset(tela);
      tela->show();
    }
    // Whether to refuse is set before editing starts. close() returns false when the window stays
    // open.
    tela->recusaFechar(recusa);
    tela->campos()->btAltera->click();
    tela->campos()->txtNome->setText(QStringLiteral("Não gravar"));
    QCOMPARE(tela->janela()->close(), !recusa);
    if (recusa) {
      // When refusing, one warning asks the user to save first, and the typed name and the
      // Editando state are kept.
      QCOMPARE(respostas.textos(), QStringList{QStringLiteral("É necessário salvar o cadastro antes de fechar!!")});
      QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Atenção"));
      QCOMPARE(respostas.mensagens().first().icone, Icone::Aviso);
      QVERIFY(tela->janela()->isVisible());
      QCOMPARE(tela->estado(), EstadoRegistro::Editando);
      QCOMPARE(tela->campos()->txtNome->text(), QStringLiteral("Não gravar"));
    } else {
      QVERIFY(respostas.mensagens().isEmpty());
      QVERIFY(!tela->janela()->isVisible());
      // When discarding, no message is shown and the window closes with the state back to
      // Navegando.
      QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    }
    // Either way, the edited name is never written.
    QCOMPARE(banco->valor(QStringLiteral("SELECT Nome FROM Fichas")).toString(), QStringLiteral("Ficha 1"));
  }

  // Key clicks on another top-level widget must not navigate, insert or close the screen.
  void teclasDeOutraJanelaNaoContam() {
    criaFichas(2);
    RespostasTeste respostas;
    auto tela = abre();
    QLineEdit fora;
    fora.show();
    QTest::keyClick(&fora, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(&fora, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(&fora, Qt::Key_Escape);
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(tela->estado(), EstadoRegistro::Navegando);
    QCOMPARE(tela->fichaAtual(), 2);
    QVERIFY(tela->isVisible());
  }
};

QUARELA_TESTE(TesteTelaRegistro)

Q_DECLARE_METATYPE(QWidget *)

class TesteCampoObrigatorio : public QObject {
  Q_OBJECT

  // Builds the control in its empty or filled form.
  static QWidget *controle(const QString &tipo, bool preenchido, QWidget *pai) {
    // Each kind is built empty or filled. Empty means no text, a mask with only blanks, "0,00"
    // under a double validator, a null date, no list choice, or a zero spin box.
    if (tipo == QLatin1String("texto")) {
      auto *e = new QLineEdit(pai);
      e->setText(preenchido ? QStringLiteral("x") : QString());
      return e;
    }
    if (tipo == QLatin1String("mascara")) {
      auto *e = new QLineEdit(pai);
      // The mask's blank character is '_', so an empty entry holds only the mask's literal
      // characters and blanks.
      e->setInputMask(QStringLiteral("(99) 9999-9999;_"));
      if (preenchido)
        e->setText(QStringLiteral("1132345678"));
      return e;
    }
    if (tipo == QLatin1String("valor")) {
      auto *e = new QLineEdit(pai);
      e->setValidator(new QDoubleValidator(e));
      e->setText(preenchido ? QStringLiteral("0,01") : QStringLiteral("0,00"));
      return e;
    }
    if (tipo == QLatin1String("data")) {
      auto *d = new CampoData(pai);
      d->setDate(preenchido ? QDate(2024, 3, 1) : QDate());
      return d;
    }
    if (tipo == QLatin1String("lista")) {
      auto *c = new QComboBox(pai);
      c->addItems({QStringLiteral("101 - Vendas"), QStringLiteral("102 - Compras")});
      c->setCurrentIndex(preenchido ? 1 : -1);
      return c;
    }
    if (tipo == QLatin1String("inteiro")) {
      auto *s = new QSpinBox(pai);
      s->setRange(-10, 10);
      // -1 counts as filled: for the integer box, only 0 is treated as empty.
      s->setValue(preenchido ? -1 : 0);
      return s;
    }
    // Any kind not matched above, here "decimal", gets a double spin box.
    auto *s = new QDoubleSpinBox(pai);
    s->setValue(preenchido ? 0.5 : 0.0);
    return s;
  }

private slots:
  void campos_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("preenchido");
    // Each kind gives two rows, such as "texto vazio" and "texto preenchido".
    for (const char *tipo : {"texto", "mascara", "valor", "data", "lista", "inteiro", "decimal"}) {
      QTest::addRow("%s vazio", tipo) << QString::fromLatin1(tipo) << false;
      QTest::addRow("%s preenchido", tipo) << QString::fromLatin1(tipo) << true;
    }
  }
  void campos() {
    QFETCH(QString, tipo);
    QFETCH(bool, preenchido);
    RespostasTeste respostas;
    QWidget janela;
    auto *outro = new QLineEdit(&janela);
    QWidget *campo = controle(tipo, preenchido, &janela);
    auto *layout = new QVBoxLayout(&janela);
    layout->addWidget(outro);
    layout->addWidget(campo);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // Focus starts on the other edit, so the test can see whether the check moves it.
    outro->setFocus();
    // The check returns true exactly when the control is filled. A filled control leaves focus
    // where it was.
    QCOMPARE(CampoObrigatorio(campo, QStringLiteral("Natureza da Operação")), preenchido);
    if (preenchido) {
      QVERIFY(respostas.mensagens().isEmpty());
      QCOMPARE(QApplication::focusWidget(), outro);
      return;
    }
    // An empty control raises one warning titled "Atenção" that names the field, and focus moves
    // to the control.
    QCOMPARE(respostas.mensagens().size(), 1);
    const PedidoMensagem &m = respostas.mensagens().first();
    QCOMPARE(m.texto, QStringLiteral("O campo Natureza da Operação é de preenchimento obrigatório!"));
    QCOMPARE(m.titulo, QStringLiteral("Atenção"));
    QCOMPARE(m.icone, Icone::Aviso);
    QVERIFY(campo->hasFocus());
  }

  // The required field sits on the second tab, which is hidden when the window opens. Failing the
  // check must switch to that tab and focus the field.
  void campoEmOutraAba() {
    RespostasTeste respostas;
    QTabWidget abas;
    abas.addTab(new QLineEdit, QStringLiteral("Geral"));
    auto *pagina = new QWidget;
    auto *proxy = new QLineEdit(pagina);
    abas.addTab(pagina, QStringLiteral("Proxy"));
    abas.show();
    QVERIFY(QTest::qWaitForWindowActive(&abas));
    QVERIFY(!CampoObrigatorio(proxy, QStringLiteral("Servidor")));
    QCOMPARE(abas.currentIndex(), 1);
    QVERIFY(proxy->hasFocus());
  }
};

QUARELA_TESTE(TesteCampoObrigatorio)
#include "tst_telaregistro.moc"

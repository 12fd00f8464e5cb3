#include "Testes.h"
#include "core/EstadoRegistro.h"

#include <QTest>

// These declarations let the enums and the optional state be QTest columns and QFETCH targets.
Q_DECLARE_METATYPE(EstadoRegistro)
Q_DECLARE_METATYPE(Comando)
Q_DECLARE_METATYPE(AcaoTecla)
Q_DECLARE_METATYPE(std::optional<EstadoRegistro>)

namespace {
using E = EstadoRegistro;
using C = Comando;
// This order fixes the order of habilitados' result, and so the order of every expected list.
constexpr C todos[] = {C::Novo,   C::Altera,  C::Exclui,   C::Grava,    C::Cancela, C::Pesquisa,
                       C::Fechar, C::Imprime, C::Primeiro, C::Anterior, C::Proximo, C::Ultimo};

QList<C> habilitados(const SituacaoRegistro &s) {
  QList<C> lista;
  for (C c : todos)
    if (comandoHabilitado(c, s))
      lista << c;
  return lista;
}
} // namespace

class TesteEstadoRegistro : public QObject {
  Q_OBJECT
private slots:
  void comandosPorSituacao_data() {
    QTest::addColumn<EstadoRegistro>("estado");
    QTest::addColumn<bool>("noInicio");
    QTest::addColumn<bool>("noFim");
    QTest::addColumn<QList<Comando>>("esperados");
    const QList<C> semNavegar{C::Novo, C::Altera, C::Exclui, C::Pesquisa, C::Fechar, C::Imprime};
    // At both the start and the end no move command is enabled, and Grava and Cancela are off
    // while navigating.
    QTest::newRow("tabela vazia ou registro único") << E::Navegando << true << true << semNavegar;
    QTest::newRow("primeiro de vários") << E::Navegando << true << false
                                        << semNavegar + QList<C>{C::Proximo, C::Ultimo};
    QTest::newRow("no meio") << E::Navegando << false << false
                             << semNavegar + QList<C>{C::Primeiro, C::Anterior, C::Proximo, C::Ultimo};
    QTest::newRow("último") << E::Navegando << false << true << semNavegar + QList<C>{C::Primeiro, C::Anterior};
    // While editing or inserting, only Grava and Cancela are enabled, wherever the record is.
    QTest::newRow("editando no meio") << E::Editando << false << false << QList<C>{C::Grava, C::Cancela};
    QTest::newRow("inserindo em tabela vazia") << E::Inserindo << true << true << QList<C>{C::Grava, C::Cancela};
  }
  void comandosPorSituacao() {
    QFETCH(EstadoRegistro, estado);
    QFETCH(bool, noInicio);
    QFETCH(bool, noFim);
    QFETCH(QList<Comando>, esperados);
    QCOMPARE(habilitados({estado, noInicio, noFim}), esperados);
  }

  // The third argument is a screen-level condition: false disables every command, and true cannot
  // enable a command that the situation forbids.
  void condicaoDaTelaSoRestringe() {
    const SituacaoRegistro meio{E::Navegando, false, false};
    for (C c : todos)
      QVERIFY(!comandoHabilitado(c, meio, false));
    const SituacaoRegistro editando{E::Editando, false, false};
    QVERIFY(!comandoHabilitado(C::Novo, editando, true));
    QVERIFY(!comandoHabilitado(C::Proximo, {E::Navegando, false, true}, true));
  }

  void transicoes_data() {
    QTest::addColumn<EstadoRegistro>("de");
    QTest::addColumn<Comando>("comando");
    QTest::addColumn<std::optional<EstadoRegistro>>("para");
    QTest::newRow("incluir") << E::Navegando << C::Novo << std::optional(E::Inserindo);
    QTest::newRow("alterar") << E::Navegando << C::Altera << std::optional(E::Editando);
    QTest::newRow("gravar inclusão") << E::Inserindo << C::Grava << std::optional(E::Navegando);
    QTest::newRow("cancelar edição") << E::Editando << C::Cancela << std::optional(E::Navegando);
    // Exclui keeps Navegando. A command not allowed in a state gives an empty optional instead of
    // a state.
    QTest::newRow("excluir mantém") << E::Navegando << C::Exclui << std::optional(E::Navegando);
    QTest::newRow("sem gravar navegando") << E::Navegando << C::Grava << std::optional<E>();
    QTest::newRow("sem alterar inserindo") << E::Inserindo << C::Altera << std::optional<E>();
    QTest::newRow("sem incluir editando") << E::Editando << C::Novo << std::optional<E>();
    QTest::newRow("sem navegar editando") << E::Editando << C::Proximo << std::optional<E>();
    QTest::newRow("sem fechar inserindo") << E::Inserindo << C::Fechar << std::optional<E>();
  }
  void transicoes() {
    QFETCH(EstadoRegistro, de);
    QFETCH(Comando, comando);
    QFETCH(std::optional<EstadoRegistro>, para);
    QCOMPARE(estadoApos(de, comando), para);
  }

  void teclas_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<EstadoRegistro>("estado");
    QTest::addColumn<AcaoTecla>("acao");
    using A = AcaoTecla;
    const Qt::KeyboardModifiers nada = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                                alt = Qt::AltModifier;
    // Plain arrows move the focus in any state, and Shift or Ctrl+Shift does not count as Ctrl.
    QTest::newRow("seta acima") << int(Qt::Key_Up) << nada << E::Editando << A::FocoAnterior;
    QTest::newRow("seta abaixo navegando") << int(Qt::Key_Down) << nada << E::Navegando << A::FocoProximo;
    QTest::newRow("shift+seta não é ctrl") << int(Qt::Key_Up) << shift << E::Navegando << A::FocoAnterior;
    QTest::newRow("ctrl+shift+seta não é ctrl")
        << int(Qt::Key_Down) << (ctrl | shift) << E::Navegando << A::FocoProximo;
    // Ctrl+Enter saves while inserting or editing, and the keypad's KeypadModifier does not stop
    // it. Enter alone, or with Alt added, does nothing.
    QTest::newRow("ctrl+enter grava") << int(Qt::Key_Return) << ctrl << E::Inserindo << A::Grava;
    QTest::newRow("ctrl+enter do teclado numérico")
        << int(Qt::Key_Enter) << (ctrl | Qt::KeypadModifier) << E::Editando << A::Grava;
    QTest::newRow("enter sozinho") << int(Qt::Key_Return) << nada << E::Editando << A::Nenhuma;
    QTest::newRow("ctrl+alt+enter") << int(Qt::Key_Return) << (ctrl | alt) << E::Editando << A::Nenhuma;
    // Esc while editing or inserting asks whether to cancel, even with Shift held.
    QTest::newRow("esc editando") << int(Qt::Key_Escape) << nada << E::Editando << A::PerguntaCancela;
    QTest::newRow("shift+esc inserindo") << int(Qt::Key_Escape) << shift << E::Inserindo << A::PerguntaCancela;
    // Record and navigation shortcuts, and F3, are ignored while editing.
    QTest::newRow("ctrl+insert editando") << int(Qt::Key_Insert) << ctrl << E::Editando << A::Nenhuma;
    QTest::newRow("ctrl+direita editando") << int(Qt::Key_Right) << ctrl << E::Editando << A::Nenhuma;
    QTest::newRow("f3 editando") << int(Qt::Key_F3) << nada << E::Editando << A::Nenhuma;
    // Insert and Delete need Ctrl alone: plain Insert and Ctrl+Shift+Insert do nothing.
    QTest::newRow("ctrl+insert") << int(Qt::Key_Insert) << ctrl << E::Navegando << A::Novo;
    QTest::newRow("insert sozinho") << int(Qt::Key_Insert) << nada << E::Navegando << A::Nenhuma;
    QTest::newRow("ctrl+shift+insert") << int(Qt::Key_Insert) << (ctrl | shift) << E::Navegando << A::Nenhuma;
    QTest::newRow("ctrl+delete") << int(Qt::Key_Delete) << ctrl << E::Navegando << A::Exclui;
    // While navigating, Ctrl+Enter means Altera instead of Grava.
    QTest::newRow("ctrl+enter altera") << int(Qt::Key_Return) << ctrl << E::Navegando << A::Altera;
    QTest::newRow("f3") << int(Qt::Key_F3) << nada << E::Navegando << A::Pesquisa;
    QTest::newRow("alt+f3") << int(Qt::Key_F3) << alt << E::Navegando << A::Pesquisa;
    // While navigating, Esc closes the screen, even with Ctrl held.
    QTest::newRow("esc fecha") << int(Qt::Key_Escape) << ctrl << E::Navegando << A::Fecha;
    // Ctrl+Right and Ctrl+Left step to the next and previous record, and Ctrl+Up and Ctrl+Down
    // jump to the first and last. Adding Meta, or leaving out Ctrl, gives nothing.
    QTest::newRow("ctrl+direita") << int(Qt::Key_Right) << ctrl << E::Navegando << A::Proximo;
    QTest::newRow("ctrl+esquerda") << int(Qt::Key_Left) << ctrl << E::Navegando << A::Anterior;
    QTest::newRow("ctrl+acima") << int(Qt::Key_Up) << ctrl << E::Navegando << A::Primeiro;
    QTest::newRow("ctrl+abaixo") << int(Qt::Key_Down) << ctrl << E::Navegando << A::Ultimo;
    QTest::newRow("ctrl+meta+direita") << int(Qt::Key_Right) << (ctrl | Qt::MetaModifier) << E::Navegando << A::Nenhuma;
    QTest::newRow("direita sozinha") << int(Qt::Key_Right) << nada << E::Navegando << A::Nenhuma;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << nada << E::Navegando << A::Nenhuma;
    // Ctrl+S is not a save shortcut in any state tested.
    QTest::newRow("ctrl+s") << int(Qt::Key_S) << ctrl << E::Editando << A::Nenhuma;
  }
  void teclas() {
    QFETCH(int, tecla);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(EstadoRegistro, estado);
    QFETCH(AcaoTecla, acao);
    // The key is passed as a plain int together with the modifiers and the current state.
    QCOMPARE(acaoTecla(tecla, mods, estado), acao);
  }
};

QUARELA_TESTE(TesteEstadoRegistro)
#include "tst_estadoregistro.moc"

/*
 * Widget tests of the typed line-edit kinds and the screens' date field. Real QLineEdits are shown
 * in an active window, and keys are typed with QTest. Each test checks what text survives typing,
 * what leaving with Tab writes, whether the move is refused with a message, and where focus ends
 * up. abre builds a fresh window with the field under test and a following field. cleanup destroys
 * that window after every test function. colunas and linha lay out the shared rows that digitaESai
 * reads back with QFETCH in the same order.
 */
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/telas/CampoData.h"
#include "core/telas/TiposCampo.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Lets TipoCampo be stored in a QTest column and read back with QFETCH.
Q_DECLARE_METATYPE(TipoCampo)

// The field kinds on real line edits: what the keys typed leave in the field, and what leaving it does.
class TestTiposCampo : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> janela;
  // The field under test. proximo is added after it, so a Tab that is accepted lands on proximo.
  QLineEdit *campo = nullptr;
  QLineEdit *proximo = nullptr;

  void abre() {
    janela = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(janela.get());
    campo = new QLineEdit;
    proximo = new QLineEdit;
    layout->addWidget(campo);
    layout->addWidget(proximo);
    janela->show();
    // Without an active window, keyboard focus and the simulated keys would not reach the fields.
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
  }

  // The column order must match the QFETCH order in digitaESai.
  static void colunas() {
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("digitado"); // the field's text before it is left
    QTest::addColumn<QString>("final");    // after it is left; empty when refused
    QTest::addColumn<bool>("recusado");
  }
  // recusado defaults to false, so only rows where leaving is refused pass it. For refused rows,
  // final is left empty.
  static void linha(const char *nome, TipoCampo tipo, int casas, const char *teclas, const char *digitado,
                    const char *final, bool recusado = false) {
    QTest::newRow(nome) << tipo << casas << QString::fromLatin1(teclas) << QString::fromLatin1(digitado)
                        << QString::fromLatin1(final) << recusado;
  }

  // Types the keys into the kind's field and leaves it with Tab.
  void digitaESai() {
    QFETCH(TipoCampo, tipo);
    QFETCH(int, casas);
    QFETCH(QString, teclas);
    QFETCH(QString, digitado);
    QFETCH(QString, final);
    QFETCH(bool, recusado);
    abre();
    // aplica attaches the kind's behaviour to the line edit, and de must return that same object
    // from the widget.
    CampoTipado *tipado = CampoTipado::aplica(campo, tipo, QStringLiteral("CAMPO"), casas);
    QCOMPARE(CampoTipado::de(campo), tipado);
    // corrigido is counted to tell whether leaving the field rewrote its text.
    QSignalSpy corrigidos(tipado, &CampoTipado::corrigido);
    RespostasTeste respostas;
    campo->setFocus();
    // The keys go through the kind's filtering, so digitado is what survives typing, before any
    // correction on exit.
    QTest::keyClicks(campo, teclas);
    QCOMPARE(campo->text(), digitado);
    QTest::keyClick(campo, Qt::Key_Tab);
    // A refused field shows one "Atenção" message naming the field in quotes. The field keeps
    // focus and its text, and confere then reports it wrong.
    if (recusado) {
      QCOMPARE(respostas.mensagens().size(), 1);
      QVERIFY2(respostas.textos()[0].contains(QStringLiteral("\"CAMPO\"")), qPrintable(respostas.textos()[0]));
      QCOMPARE(respostas.mensagens()[0].titulo, QStringLiteral("Atenção"));
      QCOMPARE(QApplication::focusWidget(), campo);
      QCOMPARE(campo->text(), digitado);
      QVERIFY(!tipado->confere());
      return;
    }
    // When accepted, no message is shown and focus moves on. corrigido fires exactly once when the
    // final text differs from the typed text, and never otherwise.
    QCOMPARE(respostas.textos(), QStringList());
    QCOMPARE(QApplication::focusWidget(), proximo);
    QCOMPARE(campo->text(), final);
    QCOMPARE(corrigidos.size(), final == digitado ? 0 : 1);
  }

private slots:
  void cleanup() { janela.reset(); }

  void numeros_data() {
    colunas();
    using T = TipoCampo;
    // Dinheiro, Quantidade and Taxa all use a comma, and a typed dot becomes one. The places
    // column sets how many decimals enter.
    linha("vírgula", T::Dinheiro, 2, "5,00", "5,00", "5,00");
    linha("ponto vira vírgula", T::Dinheiro, 2, "5.00", "5,00", "5,00");
    linha("letras não entram", T::Dinheiro, 4, "ab5,00", "5,00", "5,00");
    linha("só letras", T::Quantidade, 4, "abc", "", "");
    // Only the first separator is taken. The second dot of 1.5.0 is dropped and the 0 after it
    // kept, giving 1,50.
    linha("segundo separador não entra", T::Dinheiro, 2, "1.5.0", "1,50", "1,50");
    // With 2 places, the third decimal of 5,001 never enters the field.
    linha("decimais além da coluna", T::Dinheiro, 2, "5,001", "5,00", "5,00");
    linha("quatro decimais", T::Quantidade, 4, "9.87654", "9,8765", "9,8765");
    // The minus sign does not enter, so a negative value cannot be typed.
    linha("sinal não entra", T::Taxa, 2, "-18", "18", "18");
    // A value that starts at the comma gets a leading 0 on exit, which fires corrigido once.
    linha("começa na vírgula", T::Taxa, 2, ",5", ",5", "0,5");
    // A lone comma holds no number and is refused on exit.
    linha("vírgula sozinha", T::Dinheiro, 2, ",", ",", "", true);
  }
  void numeros() { digitaESai(); }

  void datas_data() {
    colunas();
    using T = TipoCampo;
    // The mask supplies the slashes, so eight digits fill dd/MM/yyyy and typed slashes are
    // absorbed.
    linha("só dígitos", T::Data, 0, "13052024", "13/05/2024", "13/05/2024");
    linha("com as barras", T::Data, 0, "13/05/2024", "13/05/2024", "13/05/2024");
    // An empty date shows only the mask's slashes and is accepted as blank.
    linha("vazia", T::Data, 0, "", "//", "//");
    // 31/02/2024 fits the mask but is no real date, so it is refused.
    linha("inexistente", T::Data, 0, "31022024", "31/02/2024", "", true);
    // A partial date is refused, not completed.
    linha("incompleta", T::Data, 0, "1305", "13/05/", "", true);
    linha("letras não entram", T::Data, 0, "1a3b052024", "13/05/2024", "13/05/2024");
  }
  void datas() { digitaESai(); }

  void horas_data() {
    colunas();
    using T = TipoCampo;
    // Times use an hh:mm:ss mask whose colons are supplied.
    linha("só dígitos", T::Hora, 0, "143005", "14:30:05", "14:30:05");
    // Missing seconds are completed with 00 on exit.
    linha("sem segundos", T::Hora, 0, "1430", "14:30:", "14:30:00");
    linha("vazia", T::Hora, 0, "", "::", "::");
    linha("hora inexistente", T::Hora, 0, "250000", "25:00:00", "", true);
    // Three digits leave 14:3:, which is refused instead of being read as 14:30.
    linha("pela metade", T::Hora, 0, "143", "14:3:", "", true);
  }
  void horas() { digitaESai(); }

  void telefones_data() {
    colunas();
    using T = TipoCampo;
    // Ten digits, plain or punctuated, are written as (11) 3123-4567 on exit, with a four-four
    // split.
    linha("fixo em dígitos", T::Telefone, 0, "1131234567", "1131234567", "(11) 3123-4567");
    linha("fixo pontuado", T::Telefone, 0, "(11) 3123-4567", "(11) 3123-4567", "(11) 3123-4567");
    // Eleven digits get the mobile split of five and four.
    linha("celular em dígitos", T::Telefone, 0, "11987654321", "11987654321", "(11) 98765-4321");
    linha("celular pontuado", T::Telefone, 0, "(11) 98765-4321", "(11) 98765-4321", "(11) 98765-4321");
    linha("letras não entram", T::Telefone, 0, "11a3123b4567", "1131234567", "(11) 3123-4567");
    // A twelfth digit never enters the field.
    linha("dígito a mais não entra", T::Telefone, 0, "119876543210", "11987654321", "(11) 98765-4321");
    // Eight digits with no area code are refused.
    linha("curto", T::Telefone, 0, "31234567", "31234567", "", true);
    // TelefoneNota writes the mobile form without the space after the area code. Its ten-digit
    // form keeps the space.
    linha("nota: celular", T::TelefoneNota, 0, "(11) 98765-4321", "(11) 98765-4321", "(11)98765-4321");
    linha("nota: fixo", T::TelefoneNota, 0, "1131234567", "1131234567", "(11) 3123-4567");
  }
  void telefones() { digitaESai(); }

  // A field shown by the screen and left untouched is not checked when left; the save still checks it.
  void naoConfereOQueNaoFoiDigitado() {
    abre();
    CampoTipado *tipado = CampoTipado::aplica(campo, TipoCampo::Telefone, QStringLiteral("Telefone"));
    RespostasTeste respostas;
    // setText is not a user edit, so leaving with Tab checks nothing and focus moves on.
    campo->setText(QStringLiteral("3123-4567"));
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Tab);
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(QApplication::focusWidget(), proximo);
    // confere still finds the eight-digit number wrong. It shows one message and brings focus back
    // to the field.
    QVERIFY(!tipado->confere());
    QCOMPARE(respostas.mensagens().size(), 1);
    QCOMPARE(QApplication::focusWidget(), campo);
    // A stored number with its digits moved is written again from its digits.
    campo->setText(QStringLiteral("(11) 31234-567"));
    QVERIFY(tipado->confere());
    QCOMPARE(campo->text(), QStringLiteral("(11) 3123-4567"));
  }

  // Up and Down step a date or time field, starting from today when it is empty.
  void setasMudamDataEHora() {
    abre();
    CampoTipado::aplica(campo, TipoCampo::Data, QStringLiteral("Data"));
    CampoTipado::aplica(proximo, TipoCampo::Hora, QStringLiteral("Hora"));
    QSignalSpy editados(campo, &QLineEdit::textEdited);
    campo->setFocus();
    // Up on an empty date field starts from today.
    QTest::keyClick(campo, Qt::Key_Up);
    QCOMPARE(campo->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    campo->setText(QStringLiteral("31/12/2023"));
    // Steps cross month and year bounds: Up on 31/12/2023 gives 01/01/2024, then two Downs give
    // 30/12/2023.
    QTest::keyClick(campo, Qt::Key_Up);
    QCOMPARE(campo->text(), QStringLiteral("01/01/2024"));
    QTest::keyClick(campo, Qt::Key_Down);
    QTest::keyClick(campo, Qt::Key_Down);
    QCOMPARE(campo->text(), QStringLiteral("30/12/2023"));
    // Each of the four arrow steps counts as a textEdited, as if typed. The setText between them
    // is not counted.
    QCOMPARE(editados.size(), 4);
    QCOMPARE(QApplication::focusWidget(), campo);
    proximo->setText(QStringLiteral("23:59:00"));
    proximo->setFocus();
    // Up on 23:59:00 wraps past midnight to 00:00:00.
    QTest::keyClick(proximo, Qt::Key_Up);
    QCOMPARE(proximo->text(), QStringLiteral("00:00:00"));
  }

  // The calendar of the open popup, if any.
  static QCalendarWidget *calendarioAberto() {
    // Returns null when no popup is open, so callers can test whether a calendar is showing.
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup->findChild<QCalendarWidget *>() : nullptr;
  }

  // The screens' date field: the digits typed are kept as typed (no day is changed while the month is typed),
  // a date set by the screen comes selected when the field is entered from the keyboard, and blank is no date.
  void campoDataGuardaODigitado() {
    // Builds its own window because the field under test is a CampoData, not the plain line edit
    // that abre creates.
    janela = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(janela.get());
    auto *data = new CampoData(TipoCampo::Data, QStringLiteral("Data Final"));
    proximo = new QLineEdit;
    layout->addWidget(data);
    layout->addWidget(proximo);
    janela->show();
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    QSignalSpy mudancas(data, &CampoData::dateChanged);
    // setDate writes dd/MM/yyyy and emits dateChanged.
    data->setDate(QDate(2026, 11, 30));
    QCOMPARE(data->text(), QStringLiteral("30/11/2026"));
    proximo->setFocus();
    // Coming back with Backtab selects the whole date, so typing replaces it.
    QTest::keyClick(proximo, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), data);
    QCOMPARE(data->selectedText(), QStringLiteral("30/11/2026"));
    // The day 31 is kept while the month is still being typed, so the field ends at 31/12/2026
    // with no day changed.
    QTest::keyClicks(data, QStringLiteral("31122026"));
    QCOMPARE(data->text(), QStringLiteral("31/12/2026"));
    QTest::keyClick(data, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), proximo);
    // Leaving turns the text into the date, and the last dateChanged carries it.
    QCOMPARE(data->date(), QDate(2026, 12, 31));
    QCOMPARE(mudancas.last().at(0).toDate(), QDate(2026, 12, 31));
    // An invalid QDate blanks the field. Blank counts as empty, confere accepts it, and
    // dateChanged carries the invalid date.
    data->setDate(QDate());
    QVERIFY(data->vazia());
    QVERIFY(!data->date().isValid());
    QVERIFY(data->confere());
    QVERIFY(!mudancas.last().at(0).toDate().isValid());
    // Typed into a blank field from its start.
    data->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(data, QStringLiteral("29022024"));
    QCOMPARE(data->date(), QDate(2024, 2, 29));
  }

  // F4 or Alt+Down opens the calendar on the field's date (today's when blank), on the screens' date field and
  // on a line edit of the date kind alike; a day chosen fills the field as if typed; Esc leaves it as it was.
  void calendario() {
    abre();
    // The CampoData and a plain line edit of the date kind are driven through the same loop below.
    auto *data = new CampoData(TipoCampo::Data, QStringLiteral("Data"), janela.get());
    janela->layout()->addWidget(data);
    data->show();
    CampoTipado::aplica(campo, TipoCampo::Data, QStringLiteral("Emissão"));
    for (QLineEdit *linha : {static_cast<QLineEdit *>(data), campo}) {
      linha->clear();
      linha->setFocus();
      // F4 on a blank field opens on today. Escape closes the popup without touching the text,
      // which stays as the empty mask.
      QTest::keyClick(linha, Qt::Key_F4);
      QCalendarWidget *calendario = calendarioAberto();
      QVERIFY(calendario);
      QCOMPARE(calendario->selectedDate(), QDate::currentDate());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      // The popup closes through the event loop, so QTRY_VERIFY waits for it.
      QTRY_VERIFY(!QApplication::activePopupWidget());
      QCOMPARE(linha->text(), QStringLiteral("//"));
      QCOMPARE(QApplication::focusWidget(), linha);

      linha->setText(QStringLiteral("28/02/2024"));
      QSignalSpy editados(linha, &QLineEdit::textEdited);
      // Alt+Down opens on the field's date. Right moves one day and Return takes it, so 28/02/2024
      // becomes 29/02/2024.
      QTest::keyClick(linha, Qt::Key_Down, Qt::AltModifier);
      calendario = calendarioAberto();
      QVERIFY(calendario);
      QCOMPARE(calendario->selectedDate(), QDate(2024, 2, 28));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTRY_VERIFY(!QApplication::activePopupWidget());
      QCOMPARE(linha->text(), QStringLiteral("29/02/2024"));
      // The chosen day counts as one user edit: textEdited fires once, isModified is set, and
      // focus returns to the field.
      QCOMPARE(editados.size(), 1);
      QVERIFY(linha->isModified());
      QCOMPARE(QApplication::focusWidget(), linha);
    }
    // The month kind takes the month of the day chosen.
    auto *mes = new CampoData(TipoCampo::MesAno, QStringLiteral("Período"), janela.get());
    janela->layout()->addWidget(mes);
    mes->show();
    // MesAno shows MM/yyyy and keeps the first day of the month. A chosen 15/01/2027 gives 01/2027
    // and the date 2027-01-01.
    mes->setDate(QDate(2026, 10, 1));
    QCOMPARE(mes->text(), QStringLiteral("10/2026"));
    mes->setFocus();
    QTest::keyClick(mes, Qt::Key_F4);
    QVERIFY(calendarioAberto());
    calendarioAberto()->setSelectedDate(QDate(2027, 1, 15));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(mes->text(), QStringLiteral("01/2027"));
    QCOMPARE(mes->date(), QDate(2027, 1, 1));
  }
};

QUARELA_TESTE(TestTiposCampo)
#include "tst_tiposcampo.moc"

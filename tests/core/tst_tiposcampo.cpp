#include "RespostasTeste.h"
#include "Testes.h"
#include "core/telas/TiposCampo.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

Q_DECLARE_METATYPE(TipoCampo)

// The field kinds on real line edits: what the keys typed leave in the field, and what leaving it does.
class TestTiposCampo : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> janela;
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
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
  }

  static void colunas() {
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("digitado"); // the field's text before it is left
    QTest::addColumn<QString>("final");    // after it is left; empty when refused
    QTest::addColumn<bool>("recusado");
  }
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
    CampoTipado *tipado = CampoTipado::aplica(campo, tipo, QStringLiteral("CAMPO"), casas);
    QCOMPARE(CampoTipado::de(campo), tipado);
    QSignalSpy corrigidos(tipado, &CampoTipado::corrigido);
    RespostasTeste respostas;
    campo->setFocus();
    QTest::keyClicks(campo, teclas);
    QCOMPARE(campo->text(), digitado);
    QTest::keyClick(campo, Qt::Key_Tab);
    if (recusado) {
      QCOMPARE(respostas.mensagens().size(), 1);
      QVERIFY2(respostas.textos()[0].contains(QStringLiteral("\"CAMPO\"")), qPrintable(respostas.textos()[0]));
      QCOMPARE(respostas.mensagens()[0].titulo, QStringLiteral("Atenção"));
      QCOMPARE(QApplication::focusWidget(), campo);
      QCOMPARE(campo->text(), digitado);
      QVERIFY(!tipado->confere());
      return;
    }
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
    linha("vírgula", T::Dinheiro, 2, "5,00", "5,00", "5,00");
    linha("ponto vira vírgula", T::Dinheiro, 2, "5.00", "5,00", "5,00");
    linha("letras não entram", T::Dinheiro, 4, "ab5,00", "5,00", "5,00");
    linha("só letras", T::Quantidade, 4, "abc", "", "");
    linha("segundo separador não entra", T::Dinheiro, 2, "1.5.0", "1,50", "1,50");
    linha("decimais além da coluna", T::Dinheiro, 2, "5,001", "5,00", "5,00");
    linha("quatro decimais", T::Quantidade, 4, "9.87654", "9,8765", "9,8765");
    linha("sinal não entra", T::Taxa, 2, "-18", "18", "18");
    linha("começa na vírgula", T::Taxa, 2, ",5", ",5", "0,5");
    linha("vírgula sozinha", T::Dinheiro, 2, ",", ",", "", true);
  }
  void numeros() { digitaESai(); }

  void datas_data() {
    colunas();
    using T = TipoCampo;
    linha("só dígitos", T::Data, 0, "13052024", "13/05/2024", "13/05/2024");
    linha("com as barras", T::Data, 0, "13/05/2024", "13/05/2024", "13/05/2024");
    linha("vazia", T::Data, 0, "", "//", "//");
    linha("inexistente", T::Data, 0, "31022024", "31/02/2024", "", true);
    linha("incompleta", T::Data, 0, "1305", "13/05/", "", true);
    linha("letras não entram", T::Data, 0, "1a3b052024", "13/05/2024", "13/05/2024");
  }
  void datas() { digitaESai(); }

  void horas_data() {
    colunas();
    using T = TipoCampo;
    linha("só dígitos", T::Hora, 0, "143005", "14:30:05", "14:30:05");
    linha("sem segundos", T::Hora, 0, "1430", "14:30:", "14:30:00");
    linha("vazia", T::Hora, 0, "", "::", "::");
    linha("hora inexistente", T::Hora, 0, "250000", "25:00:00", "", true);
    linha("pela metade", T::Hora, 0, "143", "14:3:", "", true);
  }
  void horas() { digitaESai(); }

  void telefones_data() {
    colunas();
    using T = TipoCampo;
    linha("fixo em dígitos", T::Telefone, 0, "1131234567", "1131234567", "(11) 3123-4567");
    linha("fixo pontuado", T::Telefone, 0, "(11) 3123-4567", "(11) 3123-4567", "(11) 3123-4567");
    linha("celular em dígitos", T::Telefone, 0, "11987654321", "11987654321", "(11) 98765-4321");
    linha("celular pontuado", T::Telefone, 0, "(11) 98765-4321", "(11) 98765-4321", "(11) 98765-4321");
    linha("letras não entram", T::Telefone, 0, "11a3123b4567", "1131234567", "(11) 3123-4567");
    linha("dígito a mais não entra", T::Telefone, 0, "119876543210", "11987654321", "(11) 98765-4321");
    linha("curto", T::Telefone, 0, "31234567", "31234567", "", true);
    linha("nota: celular", T::TelefoneNota, 0, "(11) 98765-4321", "(11) 98765-4321", "(11)98765-4321");
    linha("nota: fixo", T::TelefoneNota, 0, "1131234567", "1131234567", "(11) 3123-4567");
  }
  void telefones() { digitaESai(); }

  // A field shown by the screen and left untouched is not checked when left; the save still checks it.
  void naoConfereOQueNaoFoiDigitado() {
    abre();
    CampoTipado *tipado = CampoTipado::aplica(campo, TipoCampo::Telefone, QStringLiteral("Telefone"));
    RespostasTeste respostas;
    campo->setText(QStringLiteral("3123-4567"));
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Tab);
    QVERIFY(respostas.mensagens().isEmpty());
    QCOMPARE(QApplication::focusWidget(), proximo);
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
    QTest::keyClick(campo, Qt::Key_Up);
    QCOMPARE(campo->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    campo->setText(QStringLiteral("31/12/2023"));
    QTest::keyClick(campo, Qt::Key_Up);
    QCOMPARE(campo->text(), QStringLiteral("01/01/2024"));
    QTest::keyClick(campo, Qt::Key_Down);
    QTest::keyClick(campo, Qt::Key_Down);
    QCOMPARE(campo->text(), QStringLiteral("30/12/2023"));
    QCOMPARE(editados.size(), 4);
    QCOMPARE(QApplication::focusWidget(), campo);
    proximo->setText(QStringLiteral("23:59:00"));
    proximo->setFocus();
    QTest::keyClick(proximo, Qt::Key_Up);
    QCOMPARE(proximo->text(), QStringLiteral("00:00:00"));
  }

  // A date edit whose blank is its minimum date: digits typed into the blank date, Delete to blank it,
  // the calendar on today's month.
  void dataEmBranco() {
    janela = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(janela.get());
    auto *data = new QDateEdit;
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    data->setCalendarPopup(true);
    data->setSpecialValueText(QStringLiteral("  /  /    "));
    data->setMinimumDate(QDate(1900, 1, 1));
    data->setDate(data->minimumDate());
    layout->addWidget(data);
    janela->show();
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    CampoTipado::aplica(data, QStringLiteral("Data SB"));
    data->setFocus();
    QTest::keyClicks(data, QStringLiteral("13052024"));
    QCOMPARE(data->date(), QDate(2024, 5, 13));
    data->findChild<QLineEdit *>()->selectAll();
    QTest::keyClick(data, Qt::Key_Delete);
    QCOMPARE(data->date(), data->minimumDate());
    QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(data->width() - 4, data->height() / 2));
    QCalendarWidget *calendario = data->calendarWidget();
    QTRY_VERIFY(calendario->isVisible());
    QCOMPARE(calendario->yearShown(), QDate::currentDate().year());
    QCOMPARE(calendario->monthShown(), QDate::currentDate().month());
    QTest::keyClick(calendario, Qt::Key_Escape);
  }
};

QUARELA_TESTE(TestTiposCampo)
#include "tst_tiposcampo.moc"

/*
 * Types dates into the date fields of eleven screens with real keystrokes and checks which dates
 * each field accepts and which it refuses. Each data row names a screen, the field's object name
 * and the name the refusal message uses. `abreTela` builds the screen over the shared test
 * database, and `preparaTela` brings it to the state where the field can be typed in. `casos`
 * supplies the digits in a fixed order, and the loop erases each refused date before typing the
 * next. `initTestCase` must run before any row: it seeds the company, ECF and parameter rows the
 * screens read.
 */
#include "Construtores.h"
#include "DadosTeste.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/RegrasCampo.h"
#include "core/telas/CampoData.h"
#include "ecf/telas/CupomFiscal.h"
#include "ecf/telas/DocumentosECF.h"
#include "ecf/telas/GeraECF.h"
#include "exports/telas/GeraContmatic.h"
#include "notas/telas/NotaFiscalMod1.h"
#include "notas/telas/NotaFiscalMod2.h"
#include "redf/telas/GeraREDF.h"
#include "registers/telas/CadEmpresas.h"
#include "reports/telas/RelCuponsFiscais.h"
#include "reports/telas/RelDocECF.h"
#include "reports/telas/RelNotasFiscais.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// One value per screen under test; `abreTela` and `preparaTela` switch on it, and the
// Q_DECLARE_METATYPE below lets it travel in a QTest data column.
enum class Tela {
  REDF,
  ArquivoECF,
  Contmatic,
  RelNotas,
  RelCupons,
  RelDocumentos,
  Empresas,
  Cupom,
  Documentos,
  NotaMod1,
  NotaMod2,
};

// A date typed as digits and the date the field must keep; an invalid date is refused.
struct Caso {
  QString digitos;
  // A default, invalid QDate marks a case the field must refuse; the test loop branches on
  // isValid().
  QDate data;
};

// Every month's last day of 2026, 29 February of a leap year, then the dates that do not exist.
QList<Caso> casos() {
  QList<Caso> lista;
  for (int mes = 1; mes <= 12; ++mes) {
    // The last day of the month is the first of the month, one month on, one day back. For mes =
    // 2: 1 February 2026, then 1 March, then 28 February 2026, typed as 28022026.
    const QDate ultimo = QDate(2026, mes, 1).addMonths(1).addDays(-1);
    lista.append({ultimo.toString(QStringLiteral("ddMMyyyy")), ultimo});
  }
  // 2024 is a leap year, so 29 February must be kept; 2027 is not, so the same day in the next
  // line must be refused.
  lista.append({QStringLiteral("29022024"), QDate(2024, 2, 29)});
  lista.append({QStringLiteral("29022027"), QDate()});
  // November has 30 days, so the 31st must be refused.
  lista.append({QStringLiteral("31112026"), QDate()});
  return lista;
}

} // namespace

// Declared at global scope, as the macro needs, after the anonymous namespace closes; without it
// QFETCH(Tela, ...) and addColumn<Tela> would not compile.
Q_DECLARE_METATYPE(Tela)

// Every date field of every screen, typed from the keyboard as the user types: what is typed is what the
// screen keeps, and a date that does not exist is refused naming the field, with the cursor left on it.
class TesteCamposData : public QObject {
  Q_OBJECT

  std::unique_ptr<DadosTeste> base;

  // Builds a new, unshown screen over the shared test data; the caller owns it, so it is destroyed
  // at the end of each row. The empty return after the switch is reached only by a value outside
  // the enum.
  std::unique_ptr<QWidget> abreTela(Tela tela) {
    TdmDados &dados = base->dados();
    switch (tela) {
    case Tela::REDF:
      return std::make_unique<TfrmGeraREDF>(dados, 1);
    case Tela::ArquivoECF:
      return std::make_unique<TfrmGeraECF>(dados);
    case Tela::Contmatic:
      return std::make_unique<TfrmGeraContmatic>(dados);
    case Tela::RelNotas:
      return std::make_unique<TfrmRelNotasFiscais>(dados);
    case Tela::RelCupons:
      return std::make_unique<TfrmRelCuponsFiscais>(dados);
    case Tela::RelDocumentos:
      return std::make_unique<TfrmRelDocECF>(dados);
    case Tela::Empresas:
      return std::make_unique<TfrmCadEmpresas>(dados);
    case Tela::Cupom:
      return std::make_unique<TfrmCupomFiscal>(dados);
    case Tela::Documentos:
      return std::make_unique<TfrmDocumentosECF>(dados);
    case Tela::NotaMod1:
      return std::make_unique<TfrmNotaFiscalMod1>(dados);
    case Tela::NotaMod2:
      return std::make_unique<TfrmNotaFiscalMod2>(dados);
    }
    return {};
  }

  // Brings the field where the user types it: a new record on the record screens, the printer page of the
  // company, a redução Z for its movement date.
  static void preparaTela(Tela tela, QWidget *janela) {
    switch (tela) {
    case Tela::Empresas: {
      // The company screen's date fields are on the tabECFs page; a page that is not current is
      // hidden, and the row's isVisible check would then fail.
      auto *paginas = janela->findChild<QTabWidget *>(QStringLiteral("pgcEmpresa"));
      paginas->setCurrentWidget(janela->findChild<QWidget *>(QStringLiteral("tabECFs")));
      break;
    }
    case Tela::Cupom:
    case Tela::Documentos:
    case Tela::NotaMod1:
    case Tela::NotaMod2:
      // Starting a new record is what the check below relies on to find these fields enabled and
      // writable.
      janela->findChild<QAbstractButton *>(QStringLiteral("btNovo"))->click();
      break;
    default:
      break;
    }
    // Documentos also passes through the switch above, so it gets both the new record and the RZ
    // type. findData gives -1 when no entry carries RZ, and setCurrentIndex(-1) would clear the
    // choice.
    if (tela == Tela::Documentos) {
      auto *tipo = janela->findChild<QComboBox *>(QStringLiteral("lkTipoDocumento"));
      tipo->setCurrentIndex(tipo->findData(QStringLiteral("RZ")));
    }
  }

private slots:
  void initTestCase() {
    base = std::make_unique<DadosTeste>();
    QVERIFY(base->ok());
    // Each grava returns an empty string on success, so comparing with QString() prints its error
    // text when it fails.
    QCOMPARE(umaEmpresa(1)
                 .simplesNacional(false)
                 .endereco(QStringLiteral("Rua X"), 5, QStringLiteral("Centro"))
                 .grava(base->dados().conPrincipal),
             QString());
    QCOMPARE(umECF(1, 1).grava(base->dados().conPrincipal), QString());
    for (const char *sql :
         {"INSERT OR REPLACE INTO TabelaContabil (ContabilID, Tipo, Descricao) VALUES (101, 2, 'Venda')",
          "UPDATE Parametros SET RepetirDados = 0, CadastraProduto = 0, BuscaCep = 0, CadCliente = 0"})
      QVERIFY2(base->executa(QString::fromLatin1(sql)), qPrintable(base->ultimoErro()));
    // The CNPJ is set on the data object, then the change is announced and the lists refreshed, so
    // the screens built in the rows start from the rows seeded above.
    base->dados().CNPJ = QStringLiteral("11.222.333/0001-81");
    base->dados().notificaAlteracao(Cadastro::Empresa);
    base->dados().atualizaListas();
  }
  void cleanupTestCase() { base.reset(); }

  void digitadasComoSaoGuardadas_data() {
    QTest::addColumn<Tela>("tela");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("nome"); // as the messages name the field
    // The label becomes the QTest row name. Object names are Latin-1, while the message names go
    // through fromUtf8 because some carry accents, as in Até.
    const auto linha = [](const char *rotulo, Tela tela, const char *campo, const char *nome) {
      QTest::newRow(rotulo) << tela << QString::fromLatin1(campo) << QString::fromUtf8(nome);
    };
    linha("REDF início", Tela::REDF, "dtIni", "Data Inicial");
    linha("REDF fim", Tela::REDF, "dtFim", "Data Final");
    linha("arquivo do ECF De", Tela::ArquivoECF, "dtIni", "De");
    linha("arquivo do ECF Até", Tela::ArquivoECF, "dtFim", "Até");
    linha("Contmatic início", Tela::Contmatic, "dtIni", "Data Inicial");
    linha("Contmatic fim", Tela::Contmatic, "dtFim", "Data Final");
    linha("relatório de notas início", Tela::RelNotas, "dtIni", "Data Inicial");
    linha("relatório de notas fim", Tela::RelNotas, "dtFim", "Data Final");
    linha("relatório de cupons início", Tela::RelCupons, "dtIni", "Data Inicial");
    linha("relatório de cupons fim", Tela::RelCupons, "dtFim", "Data Final");
    linha("relatório de documentos início", Tela::RelDocumentos, "dtIni", "Data Inicial");
    linha("relatório de documentos fim", Tela::RelDocumentos, "dtFim", "Data Final");
    linha("empresa: Data SB", Tela::Empresas, "dtDataSB", "Data SB");
    linha("empresa: Data Cad. Usuário", Tela::Empresas, "dtDataCadUsuario", "Data Cad. Usuário");
    linha("cupom: emissão", Tela::Cupom, "dtDataEmissao", "DATA DA EMISSÃO");
    linha("documento: movimento", Tela::Documentos, "dtMovimento", "Data Movimento");
    linha("documento: data final", Tela::Documentos, "dtFinal", "Data Final");
    linha("nota modelo 1: emissão", Tela::NotaMod1, "dtDataEmissao", "DATA DA EMISSÃO");
    linha("nota modelo 1: saída", Tela::NotaMod1, "dtDataSaida", "DATA DA SAÍDA/ENTRADA");
    linha("nota modelo 2: emissão", Tela::NotaMod2, "dtDataEmissao", "DATA DA EMISSÃO");
  }
  void digitadasComoSaoGuardadas() {
    QFETCH(Tela, tela);
    QFETCH(QString, campo);
    QFETCH(QString, nome);
    // Created before the screen opens; the check after preparaTela expects no message from opening
    // or preparing it.
    RespostasTeste respostas;
    std::unique_ptr<QWidget> janela = abreTela(tela);
    janela->show();
    janela->activateWindow();
    // Keyboard focus and Tab need an active window; without it the typed keys would reach no
    // focused field.
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    preparaTela(tela, janela.get());
    auto *linha = janela->findChild<QLineEdit *>(campo);
    QVERIFY(linha);
    QVERIFY(linha->isEnabled() && linha->isVisible() && !linha->isReadOnly());
    QCOMPARE(QStringList(), respostas.textos());
    // The one refusal text expected for this field, built from the name the messages use.
    const QString recusa = mensagemCampoInvalido(TipoCampo::Data, nome);
    for (const Caso &caso : casos()) {
      // Cleared per case, so each check sees only what that case's Tab-out caused.
      respostas.limpa();
      // Tab into the field, type the digits, Tab out.
      linha->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(linha, caso.digitos);
      QTest::keyClick(linha, Qt::Key_Tab);
      // The typed digits and what the field then shows, prefixed to every failure message.
      const QString contexto = caso.digitos + QStringLiteral(": ") + linha->text();
      if (caso.data.isValid()) {
        QVERIFY2(respostas.textos().isEmpty(), qPrintable(contexto + u' ' + respostas.textos().join(u'|')));
        // An accepted date must be shown with slashes added: 31122026 must read 31/12/2026.
        QVERIFY2(linha->text() == caso.data.toString(QStringLiteral("dd/MM/yyyy")), qPrintable(contexto));
        // Only CampoData fields offer date(); a plain QLineEdit is checked by its text alone.
        if (auto *data = qobject_cast<CampoData *>(linha))
          QCOMPARE(data->date(), caso.data);
        continue;
      }
      QVERIFY2(respostas.textos() == QStringList{recusa}, qPrintable(contexto + u' ' + respostas.textos().join(u'|')));
      // On refusal the focus must stay in the field rather than move to the control that Tab would
      // reach.
      QCOMPARE(QApplication::focusWidget(), linha);
      // The refused text stays as typed, slashes added: 31112026 must read 31/11/2026, neither
      // cleared nor corrected.
      QCOMPARE(linha->text(), caso.digitos.left(2) + u'/' + caso.digitos.mid(2, 2) + u'/' + caso.digitos.mid(4));
      if (auto *data = qobject_cast<CampoData *>(linha)) {
        QVERIFY(!data->date().isValid());
        QVERIFY(!data->confere()); // and again when the screen generates or saves
      }
      // The user erases it before typing the next one.
      linha->selectAll();
      // A refused date keeps the focus, so the next setFocus(Qt::TabFocusReason) brings no new
      // focus-in and no select-all; without this erase the next digits would be added to the old
      // text. An accepted date lost the focus on Tab, so tabbing back in selects its text, and
      // typing replaces it.
      QTest::keyClick(linha, Qt::Key_Backspace);
    }
  }
};

QUARELA_TESTE(TesteCamposData)
#include "tst_camposdata.moc"

#include "Construtores.h"
#include "FixturasNotas.h"
#include "TelaNotaTeste.h"
#include "Testes.h"
#include "notas/telas/NotaFiscalMod1.h"
#include "notas/telas/PreviewFormulario.h"

#include <QApplication>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QSqlError>
#include <QTimer>

namespace {
const QString CnpjA = QStringLiteral("11.444.777/0001-61");
const QString CnpjB = QStringLiteral("45.723.174/0001-10");

// Runs `acao` on the next modal dialog once it is shown, then closes it.
void naProximaJanela(std::function<void(QWidget *)> acao, int tentativas = 100) {
  QTimer::singleShot(30, [acao, tentativas] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal && tentativas > 0) {
      naProximaJanela(acao, tentativas - 1);
      return;
    }
    if (acao)
      acao(modal);
    if (auto *dialogo = qobject_cast<QDialog *>(modal))
      dialogo->reject();
  });
}
} // namespace

// "Imprimir" on the model-1 nota screen: installation A's form with the approximate tax written into the items,
// installation B's menu with its form and the A4 copy.
class TesteImprimeNota : public QObject, TelaNotaTeste<TfrmNotaFiscalMod1> {
  Q_OBJECT

  void prepara(const QString &cnpj, const DocumentoNota &documento) {
    base = std::make_unique<DadosTeste>("[Dados]\nUtilizaPL=0\n[Instalacao]\nCnpjEspecialA=" + CnpjA.toUtf8() +
                                        "\nCnpjEspecialB=" + CnpjB.toUtf8() + "\n");
    QVERIFY(base->ok());
    QCOMPARE(umaEmpresa(1)
                 .razaoSocial(QStringLiteral("Empresa Um"))
                 .cnpj(cnpj)
                 .simplesNacional(false)
                 .grava(base->dados().conPrincipal),
             QString());
    QVERIFY(base->executa(QStringLiteral("INSERT INTO TabelaIBPT VALUES ('22030000', NULL, 0, 13.40, 19.55)")));
    base->dados().CNPJ = cnpj;
    preparaBase(QStringLiteral("('5.102', 'Venda de mercadoria')"));
    QString erro;
    QVERIFY2(gravaNota(base->dados().conPrincipal, documento, std::nullopt, &erro), qPrintable(erro));
  }

  static DocumentoNota notaComDesconto(const char *st = "000") {
    DocumentoNota d = documentoValido(12);
    d.itens = {item(1, 2, "50,00", 18, 0, "0", st)};
    d.itens[0].ncm = QStringLiteral("22030000");
    d.nota.desconto = Dinheiro::deReais(10);
    return d;
  }

private slots:
  void cleanup() { limpa(); }

  // The worked example on installation A (12,06 of tax on 100,00 less 10,00): the preview shows the 68-line form with
  // the transparency line and the item keeps its rate and tax in memory.
  void instalacaoA() {
    prepara(CnpjA, notaComDesconto());
    abre();
    QVERIFY(bt("btImprime")->isEnabled());
    QStringList pagina;
    bool matricialAtivo = true;
    naProximaJanela([&](QWidget *janela) {
      auto *preview = qobject_cast<TfrmPreviewFormulario *>(janela);
      QVERIFY(preview);
      pagina = preview->formulario().comoTexto();
      matricialAtivo = preview->findChild<QPushButton *>(QStringLiteral("btnMatricial"))->isEnabled();
    });
    bt("btImprime")->click();
    QCOMPARE(pagina.size(), 68);
    QCOMPARE(pagina.value(50).trimmed(), QStringLiteral("Valor aproximado tributos R$12,06 (12,06%) Fonte: IBPT"));
    QVERIFY(!matricialAtivo); // no dot-matrix queue in the parameters
    QCOMPARE(tela->documento().itens[0].aliqIBPT, std::optional<double>(13.40));
    QCOMPARE(tela->documento().itens[0].imposto, std::optional<Dinheiro>(Dinheiro::deCentavos(1206)));
    QVERIFY(respostas->mensagens().isEmpty());
  }

  // A situation that does not begin with a digit stops the print with a message; no preview opens.
  void situacaoInvalida() {
    prepara(CnpjA, notaComDesconto());
    // A situation of the table that is not a number (the table is the user's to extend).
    QVERIFY(base->executa(QStringLiteral("INSERT INTO ST (STID, Descricao) VALUES ('X00', 'Outra')")));
    QVERIFY(base->executa(QStringLiteral("UPDATE ItensNotaFiscal SET ST = 'X00'")));
    abre();
    bt("btImprime")->click();
    QCOMPARE(respostas->textos(), QStringList{QStringLiteral("A situação tributária \"X00\" do item 1 não começa com "
                                                             "um número; a nota não foi impressa.")});
  }

  // Installation B: the menu beside the button offers the form and the A4 copy.
  void instalacaoB() {
    prepara(CnpjB, notaComDesconto());
    abre();
    for (const char *escolha : {"Nota Fiscal", "Cópia Nota"}) {
      QString tituloJanela;
      int linhas = 0;
      QTimer::singleShot(50, [&, escolha] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList itens;
        for (QAction *acao : menu->actions())
          itens << acao->text().remove(u'&');
        QCOMPARE(itens, (QStringList{"Nota Fiscal", QString::fromUtf8("Cópia Nota")}));
        naProximaJanela([&](QWidget *janela) {
          tituloJanela = janela->windowTitle();
          if (auto *preview = qobject_cast<TfrmPreviewFormulario *>(janela))
            linhas = preview->formulario().linhas();
        });
        // Each item by its accelerator, as from the keyboard.
        QTest::keyClick(menu, QString::fromUtf8(escolha) == u"Nota Fiscal" ? Qt::Key_N : Qt::Key_C);
      });
      bt("btImprime")->click();
      if (QString::fromUtf8(escolha) == u"Nota Fiscal") {
        QCOMPARE(tituloJanela, QStringLiteral("Quarela - Nota Fiscal"));
        QCOMPARE(linhas, 92);
      } else {
        QCOMPARE(tituloJanela, QString::fromUtf8("Cópia Nota"));
      }
    }
    QVERIFY(!tela->documento().itens[0].imposto); // layout B computes no approximate tax
  }
};

QUARELA_TESTE(TesteImprimeNota)
#include "tst_imprimenota.moc"

/*
 * Drives the report screens over a real data module. Ambiente seeds the test database, builds
 * TdmDados on a temporary program folder and opens the database. Each slot then builds a screen,
 * sets its dates and options, and clicks its Visualizar or PDF button. RespostasTeste records the
 * messages and file requests the screens raise and answers them with a preset path or button.
 * visualiza catches the modal print preview with a timer, records its state and page count and
 * closes it. Written PDFs are read back with textoPdf. The last slots call nomeArquivoRelatorio
 * and the page layout of DesenhoRelatorio directly, without a screen.
 */
#include "BancoTeste.h"
#include "Construtores.h"
#include "FixturasRelatorios.h"
#include "RespostasTeste.h"
#include "Testes.h"
#include "core/Dados.h"
#include "core/telas/CampoData.h"
#include "core/telas/VelmoraListView.h"
#include "registers/telas/CadProdutos.h"
#include "reports/impressao/DesenhoRelatorio.h"
#include "reports/telas/RelCuponsFiscais.h"
#include "reports/telas/RelDocECF.h"
#include "reports/telas/RelNotasFiscais.h"
#include "reports/telas/RelPessoas.h"
#include "reports/telas/RelProdutos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The data module on the test's database, as the program holds it after the start.
struct Ambiente {
  BancoTeste banco;
  // Temporary folder that stands as the program folder holding the two configuration files; it is
  // removed with the Ambiente.
  QTemporaryDir programa;
  std::unique_ptr<TdmDados> dados;

  // The order matters: seed the database first, then build the data module, point CaminhoBanco at
  // the test folder and only then open. If seeding fails, it returns false before dados is
  // created.
  bool abre() {
    if (!preparaRelatorios(banco))
      return false;
    dados = std::make_unique<TdmDados>(Caminhos{programa.path(), programa.filePath(QStringLiteral("Quarela.conf")),
                                                programa.filePath(QStringLiteral("velmora.conf"))});
    // Set before AbreFechaBanco so that the open uses the seeded database's folder.
    dados->CaminhoBanco = banco.pasta();
    return dados->AbreFechaBanco(true).ok();
  }
};

// Sets both date fields to March 2024, the period that holds the seeded notas, cupons and
// documents.
void marco2024(CampoData *inicio, CampoData *fim) {
  inicio->setDate(QDate(2024, 3, 1));
  fim->setDate(QDate(2024, 3, 31));
}

// What the preview window showed when it opened: maximised or not, and its page count.
struct Previa {
  // The defaults describe a preview that never opened, which is what visualiza returns when the
  // screen shows a message instead.
  bool aberta = false;
  bool maximizada = false;
  int paginas = 0;
};

// Clicks `botao` and closes the preview it opens, noting what it showed.
Previa visualiza(QToolButton *botao) {
  // The timer is started before the click because click() does not return while the modal preview
  // runs. Its 10 ms ticks are handled by the dialog's own event loop. If no preview opens, the
  // click returns normally and the timer is destroyed with this function.
  Previa previa;
  QTimer espera;
  espera.setInterval(10);
  QObject::connect(&espera, &QTimer::timeout, [&previa, &espera] {
    auto *dialogo = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
    if (!dialogo)
      return; // not open yet (the printer setup may run events before it)
    // Stopped first so the timer does not fire again while the dialog is closing.
    espera.stop();
    previa.aberta = true;
    previa.maximizada = dialogo->windowState().testFlag(Qt::WindowMaximized);
    if (auto *vista = dialogo->findChild<QPrintPreviewWidget *>())
      previa.paginas = vista->pageCount();
    // Rejecting ends the dialog's modal loop, so botao->click() returns and previa holds what was
    // seen.
    dialogo->reject();
  });
  espera.start();
  botao->click();
  return previa;
}

// Builds a one-column document with one section per count. Each section has a single group of
// lines "0" to "n-1" and a "Totais" line. An empty list gives no sections.
DocumentoRelatorio documentoComLinhas(const QList<int> &linhasPorSecao) {
  DocumentoRelatorio doc;
  doc.titulo = QStringLiteral("T");
  doc.colunas = {{QStringLiteral("A"), 1, Alinhamento::Esquerda}};
  for (int n : linhasPorSecao) {
    SecaoRelatorio secao;
    secao.grupos.append(GrupoRelatorio());
    for (int i = 0; i < n; ++i)
      secao.grupos.last().linhas.append({QString::number(i)});
    secao.totais = {QStringLiteral("Totais")};
    doc.secoes.append(secao);
  }
  return doc;
}

} // namespace

class TesteTelasRelatorios : public QObject {
  Q_OBJECT

  Ambiente m_ambiente;
  // Folder for the PDFs the slots write; it is removed when the test object is destroyed.
  QTemporaryDir m_saida;

private slots:
  void initTestCase() { QVERIFY2(m_ambiente.abre(), qPrintable(m_ambiente.banco.ultimoErro())); }

  void notasPadroes() {
    TfrmRelNotasFiscais tela(*m_ambiente.dados);
    QVERIFY(tela.rbTodas->isChecked());
    QVERIFY(tela.rbEmissao->isChecked());
    QVERIFY(!tela.ckCanceladas->isChecked());
    // Index -1 means no company is chosen.
    QCOMPARE(tela.lkEmpresa->currentIndex(), -1);
    const QDate inicioMes(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // The defaults cover the previous month. If today is 14 May 2025, inicioMes is 1 May, so dtIni
    // is 1 April and dtFim is 30 April.
    QCOMPARE(tela.dtIni->date(), inicioMes.addMonths(-1));
    QCOMPARE(tela.dtFim->date(), inicioMes.addDays(-1));
  }

  void semRelatorioNaoAbrePrevia() {
    TfrmRelNotasFiscais tela(*m_ambiente.dados);
    // January 2023 holds no notas, so the preview must not open and an information message takes
    // its place.
    tela.dtIni->setDate(QDate(2023, 1, 1));
    tela.dtFim->setDate(QDate(2023, 1, 31));
    RespostasTeste respostas;
    const Previa previa = visualiza(tela.btnVisualizar);
    QVERIFY(!previa.aberta);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Não há relatório para visualizar/imprimir!")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Aviso"));
    QCOMPARE(respostas.mensagens().first().icone, Icone::Informacao);
  }

  // Every company on its own page: two pages for March, maximised.
  void previaDasNotas() {
    TfrmRelNotasFiscais tela(*m_ambiente.dados);
    marco2024(tela.dtIni, tela.dtFim);
    RespostasTeste respostas;
    const Previa previa = visualiza(tela.btnVisualizar);
    QVERIFY(previa.aberta);
    QVERIFY(previa.maximizada);
    QCOMPARE(previa.paginas, 2);
    // A successful preview raises no message.
    QVERIFY(respostas.mensagens().isEmpty());
  }

  void pdfDasNotas() {
    TfrmRelNotasFiscais tela(*m_ambiente.dados);
    marco2024(tela.dtIni, tela.dtFim);
    tela.rbModelo1->setChecked(true);
    RespostasTeste respostas;
    const QString arquivo = m_saida.filePath(QStringLiteral("notas"));
    // The answered name has no ".pdf". The screen appends it, as the confirmation text "%1.pdf"
    // shows.
    respostas.respondeArquivo(arquivo);
    tela.btnPDF->click();
    QCOMPARE(respostas.pedidosArquivo().size(), 1);
    QVERIFY(
        respostas.pedidosArquivo().first().caminhoInicial.endsWith(QStringLiteral("Relatório de Notas Fiscais.pdf")));
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Relatório gravado em %1.pdf.").arg(arquivo)});
    const QString texto = textoPdf(arquivo + QStringLiteral(".pdf"));
    QVERIFY2(texto.contains(QStringLiteral("RELATÓRIO DE NOTAS FISCAIS Modelo 1")), qPrintable(texto));
    // Company 2 still appears under the model-1 filter because its nota 5 is model 1.
    QVERIFY(texto.contains(QStringLiteral("Empresa 2")));
    QVERIFY(texto.contains(QStringLiteral("39,01"))); // company 1's model-1 notas: 21,01 + 18,00
  }

  // A name typed without ".pdf" whose PDF exists is replaced only after the user says so.
  void pdfExistenteSoComPergunta() {
    TfrmRelNotasFiscais tela(*m_ambiente.dados);
    marco2024(tela.dtIni, tela.dtFim);
    const QString arquivo = m_saida.filePath(QStringLiteral("anterior"));
    QFile anterior(arquivo + QStringLiteral(".pdf"));
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();
    // The question shows the path with native separators, while the confirmation uses arquivo as
    // given.
    const QString pergunta =
        QStringLiteral("O arquivo %1.pdf já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(arquivo));
    {
      RespostasTeste respostas;
      respostas.respondeArquivo(arquivo);
      // Answering Não must leave the old file's bytes unchanged and write nothing.
      respostas.responde(BotaoNao);
      tela.btnPDF->click();
      QCOMPARE(respostas.textos(), QStringList{pergunta});
      QVERIFY(anterior.open(QIODevice::ReadOnly));
      QCOMPARE(anterior.readAll(), QByteArray("anterior"));
      anterior.close();
    }
    RespostasTeste respostas;
    respostas.respondeArquivo(arquivo);
    respostas.responde(BotaoSim);
    tela.btnPDF->click();
    // Answering Sim asks the same question again, then writes the file and confirms.
    QCOMPARE(respostas.textos(), (QStringList{pergunta, QStringLiteral("Relatório gravado em %1.pdf.").arg(arquivo)}));
    QVERIFY(textoPdf(arquivo + QStringLiteral(".pdf")).contains(QStringLiteral("RELATÓRIO DE NOTAS FISCAIS")));
  }

  // Choosing the database itself writes a PDF beside it, never over it.
  void pdfNuncaSobreOBanco() {
    TfrmRelNotasFiscais tela(*m_ambiente.dados);
    marco2024(tela.dtIni, tela.dtFim);
    RespostasTeste respostas;
    const QString banco = m_ambiente.banco.arquivo();
    QFile arquivo(banco);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray antes = arquivo.readAll();
    arquivo.close();
    respostas.respondeArquivo(banco);
    tela.btnPDF->click();
    // Choosing the database file yields banco + ".pdf"; the database bytes are then compared with
    // those read before.
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Relatório gravado em %1.pdf.").arg(banco)});
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(arquivo.readAll(), antes);
    // Removing the PDF keeps the database folder as the other slots expect it.
    QVERIFY(QFile::remove(banco + QStringLiteral(".pdf")));
  }

  // A date that does not exist, or none, stops the report with a message naming the field.
  void periodoImpossivelOuVazio() {
    TfrmRelDocECF tela(*m_ambiente.dados);
    // "31112026" is typed as 31/11/2026, a day November does not have.
    tela.dtFim->setText(QStringLiteral("31112026"));
    RespostasTeste respostas;
    QVERIFY(!visualiza(tela.btnVisualizar).aberta);
    QCOMPARE(respostas.textos(),
             QStringList{QStringLiteral("A data informada no campo \"Data Final\" é inválida: digite dd/mm/aaaa.")});
    // With a valid final date, an empty initial date is caught as a required field instead.
    tela.dtFim->setDate(QDate(2026, 10, 31));
    tela.dtIni->setDate(QDate());
    // Clears the recorded messages so the next comparison sees only the second message.
    respostas.limpa();
    QVERIFY(!visualiza(tela.btnVisualizar).aberta);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("O campo Data Inicial é de preenchimento obrigatório!")});
  }

  void periodoInvertido() {
    TfrmRelCuponsFiscais tela(*m_ambiente.dados);
    tela.dtIni->setDate(QDate(2024, 3, 31));
    tela.dtFim->setDate(QDate(2024, 3, 1));
    RespostasTeste respostas;
    QVERIFY(!visualiza(tela.btnVisualizar).aberta);
    QCOMPARE(respostas.textos(),
             QStringList{QStringLiteral("A Data Inicial é posterior à Data Final! Corrija o período.")});
  }

  void cuponsPorEmpresa() {
    TfrmRelCuponsFiscais tela(*m_ambiente.dados);
    marco2024(tela.dtIni, tela.dtFim);
    // Two pages, one per company with March cupons; only cancelled cupons leave one company and so
    // one page.
    QCOMPARE(visualiza(tela.btnVisualizar).paginas, 2);
    tela.ckCanceladas->setChecked(true);
    QCOMPARE(visualiza(tela.btnVisualizar).paginas, 1);
  }

  void documentosTipoApagadoComDelete() {
    TfrmRelDocECF tela(*m_ambiente.dados);
    marco2024(tela.dtIni, tela.dtFim);
    tela.lkTipoDocumento->setCurrentIndex(tela.lkTipoDocumento->findText(QStringLiteral("LX - Leitura X")));
    QCOMPARE(tela.tipoEscolhido(), QStringLiteral("LX"));
    // Only one leitura X exists in March, so one page is expected.
    QCOMPARE(visualiza(tela.btnVisualizar).paginas, 1);
    // The Delete key clears the type choice, so every type is shown again and both companies give
    // a page each.
    QTest::keyClick(tela.lkTipoDocumento, Qt::Key_Delete);
    QCOMPARE(tela.tipoEscolhido(), QString());
    QCOMPARE(visualiza(tela.btnVisualizar).paginas, 2);
    // A company saved elsewhere reads the list again: "every company" stays empty, a chosen one stays chosen.
    m_ambiente.dados->atualizaListas();
    QCOMPARE(tela.lkEmpresa->currentIndex(), -1);
    tela.lkEmpresa->setCurrentIndex(tela.lkEmpresa->findText(QStringLiteral("Empresa 2")));
    m_ambiente.dados->atualizaListas();
    QCOMPARE(tela.lkEmpresa->currentText(), QStringLiteral("Empresa 2"));
  }

  // "Selecionar Todos" on checks every municipality; off again leaves none, and the report asks for one.
  void selecionarTodos() {
    TFrmRelPessoas tela(*m_ambiente.dados);
    // Only municipalities that have participants are listed: two.
    QCOMPARE(tela.LvMunicipios->topLevelItemCount(), 2);
    QVERIFY(tela.municipiosMarcados().isEmpty());
    tela.CheckBox1->setChecked(true);
    QCOMPARE(tela.municipiosMarcados(), (QList<int>{3304557, 3550308}));
    tela.CheckBox1->setChecked(false);
    QVERIFY(tela.municipiosMarcados().isEmpty());
    RespostasTeste respostas;
    QVERIFY(!visualiza(tela.btnVisualizar).aberta);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Selecione um município!")});
    // The space bar checks the current item.
    tela.LvMunicipios->setFocus();
    // The first item gets focus, so Space checks the municipality with the lowest ID here,
    // 3304557.
    QTest::keyClick(tela.LvMunicipios, Qt::Key_Space);
    QCOMPARE(tela.municipiosMarcados(), QList<int>{3304557});
    // That municipality has a single participant, so the report fits on one page.
    QCOMPARE(visualiza(tela.btnVisualizar).paginas, 1);
  }

  void produtosSemEmpresa() {
    TfrmRelProdutos tela(*m_ambiente.dados);
    RespostasTeste respostas;
    // With no company chosen, the screen gives an "Atenção" warning instead of a preview.
    QVERIFY(!visualiza(tela.btnVisualizar).aberta);
    QCOMPARE(respostas.textos(), QStringList{QStringLiteral("Selecione a empresa que deseja imprimir o relatório.")});
    QCOMPARE(respostas.mensagens().first().titulo, QStringLiteral("Atenção"));
  }

  // The register's "Imprimir" opens the report in the same area with the current product's company chosen.
  void produtosDoCadastro() {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    auto *cadastro = new TfrmCadProdutos(*m_ambiente.dados);
    QMdiSubWindow *janela = area.addSubWindow(cadastro);
    // The area owns the subwindows, so they are deleted with it when the slot ends.
    // WA_DeleteOnClose also deletes a subwindow as soon as it is closed.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
    auto *ultimo = cadastro->findChild<QToolButton *>(QStringLiteral("btUltimo"));
    QVERIFY(ultimo);
    // Moving to the last product gives one that belongs to company 2, as the next check confirms.
    ultimo->click();
    QCOMPARE(cadastro->produtoAtual().empresa, 2);
    auto *imprime = cadastro->findChild<QToolButton *>(QStringLiteral("btImprime"));
    QVERIFY(imprime && imprime->isEnabled());
    imprime->click();
    TfrmRelProdutos *relatorio = nullptr;
    // The report opens as a new subwindow of the same area, so it is found by type among the
    // area's subwindows.
    for (QMdiSubWindow *j : area.subWindowList())
      if (auto *r = qobject_cast<TfrmRelProdutos *>(j->widget()))
        relatorio = r;
    QVERIFY(relatorio);
    QCOMPARE(relatorio->lkEmpresa->currentText(), QStringLiteral("Empresa 2"));
    QCOMPARE(visualiza(relatorio->btnVisualizar).paginas, 1);
  }

  // Typing a company's start in the company list selects it, on every report screen that has one.
  void empresaDigitadaNaLista() {
    TfrmRelNotasFiscais notas(*m_ambiente.dados);
    TfrmRelCuponsFiscais cupons(*m_ambiente.dados);
    TfrmRelDocECF documentos(*m_ambiente.dados);
    TfrmRelProdutos produtos(*m_ambiente.dados);
    for (QComboBox *lista : {notas.lkEmpresa, cupons.lkEmpresa, documentos.lkEmpresa, produtos.lkEmpresa}) {
      QWidget *tela = lista->window();
      tela->show();
      // Key clicks need a shown, focused combo, so the slot waits until the window is exposed.
      QVERIFY(QTest::qWaitForWindowExposed(tela));
      lista->setFocus();
      // Lowercase typing still selects "Empresa 2", so matching ignores case.
      QTest::keyClicks(lista, QStringLiteral("empresa 2"));
      QCOMPARE(lista->currentText(), QStringLiteral("Empresa 2"));
      tela->hide();
    }
  }

  // The participant report shows long names, addresses and mobile numbers whole (their lines wrap), and its
  // PDF is proposed under a name without the "/" of its title, in the Desktop (or home) folder.
  void participantesInteirosEmPdf() {
    const QString nome = QStringLiteral("Comércio de Materiais de Construção Albuquerque");
    // Participant 9 gets long values that do not fit a column's width.
    QCOMPARE(umParticipante(9)
                 .nome(nome)
                 .endereco(QStringLiteral("Avenida Brigadeiro Faria Lima"), 1234, QStringLiteral("Jardim Paulistano"))
                 .municipio(SaoPauloIBGE)
                 .telefone(QStringLiteral("(11) 98765-4321"))
                 .documento(QStringLiteral("11.222.333/0001-81"))
                 .grava(m_ambiente.banco.banco()),
             QString());
    TFrmRelPessoas tela(*m_ambiente.dados);
    tela.CheckBox1->setChecked(true);
    RespostasTeste respostas;
    const QString arquivo = m_saida.filePath(QStringLiteral("participantes.pdf"));
    respostas.respondeArquivo(arquivo);
    tela.btnPDF->click();
    // Deleted right after the PDF is written, before any check can leave the slot early, so the
    // extra participant never reaches later slots.
    QVERIFY(m_ambiente.banco.executa(QStringLiteral("DELETE FROM Pessoas WHERE PessoaID = 9")));
    QCOMPARE(respostas.pedidosArquivo().size(), 1);
    const QFileInfo proposto(respostas.pedidosArquivo().first().caminhoInicial);
    QCOMPARE(proposto.fileName(), QStringLiteral("Relatório de Clientes - Fornecedores - Transportadoras.pdf"));
    // Whichever folder is proposed must exist.
    QVERIFY(proposto.dir().exists());
    const QString texto = textoPdf(arquivo);
    QVERIFY2(!texto.contains(QChar(0x2026)), qPrintable(texto)); // nothing cut with "…"
    // Words are checked one by one because wrapping may break the long name across lines.
    for (const QString &parte :
         nome.split(u' ') + QStringList{"(11)", "98765-4321", "11.222.333/0001-81", "Brigadeiro", "1234", "Paulistano"})
      QVERIFY2(texto.contains(parte), qPrintable(parte + u'\n' + texto));
  }

  void nomeDoArquivoPdf_data() {
    // Each character that is forbidden in file names, and a line break, becomes "-", and ".pdf" is
    // appended. For example, "A\B:C" gives "A-B-C.pdf".
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("barras") << "Relatório de Clientes / Fornecedores / Transportadoras"
                            << "Relatório de Clientes - Fornecedores - Transportadoras.pdf";
    QTest::newRow("sem nada a trocar") << "Relatório de Notas Fiscais"
                                       << "Relatório de Notas Fiscais.pdf";
    QTest::newRow("proibidos no Windows") << "A\\B:C*D?E\"F<G>H|I"
                                          << "A-B-C-D-E-F-G-H-I.pdf";
    QTest::newRow("quebra de linha") << "Linha\num"
                                     << "Linha-um.pdf";
  }
  void nomeDoArquivoPdf() {
    QFETCH(QString, nome);
    QFETCH(QString, arquivo);
    QCOMPARE(nomeArquivoRelatorio(nome), arquivo);
  }

  // Each section starts a page and is numbered from 1; a totals line that does not fit goes to the next page.
  void paginacao() {
    // Two sections: 100 lines, which need more than one page, and a single line.
    const DocumentoRelatorio doc = documentoComLinhas({100, 1});
    const auto paginas = DesenhoRelatorio(doc).paginas();
    // At least two pages for the first section plus one for the second, since every section starts
    // a page.
    QVERIFY(paginas.size() >= 3);
    QCOMPARE(paginas.last().secao, 1);
    QCOMPARE(paginas.last().folha, 1);
    QCOMPARE(paginas.last().totalFolhas, 1);
    const int primeira = paginas.first().totalFolhas;
    // The first page's totalFolhas counts only the first section's pages, which are every page but
    // the last. If the 100 lines took 3 pages, there would be 4 pages, totalFolhas would be 3 and
    // page index 2 would have folha 3.
    QCOMPARE(primeira, static_cast<int>(paginas.size()) - 1);
    QCOMPARE(paginas[primeira - 1].folha, primeira);
    int detalhes = 0;
    for (const auto &p : paginas)
      for (const auto &b : p.bandas)
        detalhes += b.tipo == DesenhoRelatorio::Banda::Tipo::Detalhe;
    // 101 detail bands, 100 + 1, so no line is lost or repeated across page breaks.
    QCOMPARE(detalhes, 101);
    // The first section's last page ends with its totals band, whether it fitted there or moved
    // there.
    QCOMPARE(paginas[primeira - 1].bandas.last().tipo, DesenhoRelatorio::Banda::Tipo::Totais);
  }

  // An inner group that fits on a page is not split: it moves whole to the next page.
  void grupoInteiro() {
    DocumentoRelatorio doc = documentoComLinhas({});
    // Column headers are drawn inside each group rather than once per page.
    doc.colunasNosGrupos = true;
    SecaoRelatorio secao;
    for (int tamanho : {40, 30}) {
      GrupoRelatorio grupo;
      grupo.cabecalho = {{QStringLiteral("ECF :"), QStringLiteral("X")}};
      for (int i = 0; i < tamanho; ++i)
        grupo.linhas.append({QString::number(i)});
      secao.grupos.append(grupo);
    }
    doc.secoes.append(secao);
    const auto paginas = DesenhoRelatorio(doc).paginas();
    // The 40- and 30-line groups do not fit one page together, while the 30-line group fits on a
    // page of its own.
    QCOMPARE(paginas.size(), 2);
    QCOMPARE(paginas[1].bandas.first().tipo, DesenhoRelatorio::Banda::Tipo::CabecalhoGrupo);
    QCOMPARE(paginas[1].bandas.first().grupo, 1);
    // The second page keeps folha numbering within the same section, so it is sheet 2.
    QCOMPARE(paginas[1].folha, 2);
  }
};
QUARELA_TESTE(TesteTelasRelatorios)

#include "tst_telasrelatorios.moc"

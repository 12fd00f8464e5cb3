#include "exports/telas/CamposExportacao.h"

#include "core/telas/Campos.h"
#include "core/telas/CursorOcupado.h"
#include "core/telas/Lista.h"
#include "core/telas/Mensagem.h"
#include "core/telas/Progresso.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QStandardPaths>
#include <optional>

void preparaListaEmpresas(QComboBox *lista, TdmDados &dados) {
  lista->setModel(&dados.qrPesqEmpresa);
  lista->setModelColumn(dados.qrPesqEmpresa.record().indexOf(QStringLiteral("RazaoSocial")));
  lista->setMaxVisibleItems(15);
  lista->setCurrentIndex(dados.qrPesqEmpresa.rowCount() == 1 ? 0 : -1);
  lista->view()->setMinimumWidth(400);
  preparaLista(lista); // typing a company's start selects it, as in every list
}

int empresaEscolhida(const QComboBox *lista, TdmDados &dados) {
  if (lista->currentIndex() < 0)
    return 0;
  return dados.qrPesqEmpresa.record(lista->currentIndex()).value(QStringLiteral("EmpresaID")).toInt();
}

void executaExportacao(
    QWidget *tela, ProgramaContabil programa, const QString &filtro, const QString &extensao,
    const std::function<ResultadoArquivoContabil(const EscolhaDestino &, const ProgressoExportacao &)> &gera) {
  // The progress box may open only once the file was chosen and the lines are being written.
  Progresso progresso(tela, QStringLiteral("Gerando o arquivo..."));
  std::optional<CursorOcupado> ocupado(std::in_place);
  QString pasta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (pasta.isEmpty() || !QDir(pasta).exists())
    pasta = QDir::homePath();
  const ResultadoArquivoContabil resultado = gera(
      [&](const QString &nome) {
        ocupado.reset(); // the user chooses the file with the normal cursor
        QString caminho =
            EscolheArquivo({TipoEscolha::SalvarArquivo, QStringLiteral("Salvar como..."),
                            QDir(pasta).filePath(extensao.isEmpty() ? nome : nome + u'.' + extensao), filtro});
        // A name typed without an extension gets the default one (Contmatic's has none: its names end in the
        // month, "PNechar.S03"); the dialog asked about replacing the name typed, so the full name is asked
        // about here.
        if (!caminho.isEmpty() && !extensao.isEmpty() && QFileInfo(caminho).suffix().isEmpty()) {
          caminho += u'.' + extensao;
          if (QFileInfo::exists(caminho) &&
              Mensagem(
                  QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(caminho)),
                  QStringLiteral("Atenção"), Icone::Pergunta, BotaoSim | BotaoNao, BotaoNao) != BotaoSim)
            caminho.clear();
        }
        ocupado.emplace();
        return caminho;
      },
      [&progresso](int feitas, int total) { progresso.passo(feitas, total); });
  ocupado.reset();
  progresso.termina();
  mostra(desfechoExportacao(resultado.resultado, programa, resultado.erro));
}

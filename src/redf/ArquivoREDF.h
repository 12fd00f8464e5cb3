// The REDF files for the tax authority: model 1/1A (inclusion, cancellation, retification) and model 2.
// Selects a company's notas of a period and writes the file byte for byte; the callers report the outcome.
#pragma once

#include "core/Dinheiro.h"
#include "core/Resultado.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Kind of a model-1 file, written as its character in record 20.
enum class TipoREDF : char { Inclusao = 'I', Cancelamento = 'C', Retificacao = 'R' };

struct PedidoREDF {
  int modelo = 1; // 1 (model 1/1A) or 2
  TipoREDF tipo = TipoREDF::Inclusao;
  int empresa = 0;
  QDate inicio; // the period, both ends included
  QDate fim;
  QList<int> notas;                  // the nota numbers of a retification
  QDate hoje = QDate::currentDate(); // the header never carries a day after this one
  bool instalacaoA = false;          // record 20 names the operation by the predominant CFOP
};

enum class ResultadoREDF {
  Sucesso,
  SemLancamentos,   // no nota of the company in the period for the kind
  Cancelado,        // the user gave up in the save dialog
  TamanhoExcedido,  // written, then deleted for its size
  ErroGravacao,     // the file could not be written; nothing is left under the chosen name
  ErroBanco,        // the selection failed
  PeriodoInvertido, // the first day of the period is after the last one; nothing selected
};

// What the user is told of an outcome: the notice of success, or the refusal (text, caption and icon of its box).
// For the two errors the text is the system's or the database's own, given in `erro`.
Resultado<Aviso> desfechoREDF(ResultadoREDF resultado, int modelo, const QString &erro = {});

// The proposed file name of a model and kind ("REDF - Inclusao.txt", "REDF.txt", ...).
QString nomeArquivoREDF(int modelo, TipoREDF tipo);

// The largest file kept: model 1 keeps up to 1,048,576 bytes, model 2 up to 513,023.
bool tamanhoAceito(int modelo, qint64 bytes);

// The period a REDF file is proposed for on `hoje`: the whole month of the day 20 days before, so the previous
// month up to the 20th and the current one from the 21st on.
struct PeriodoREDF {
  QDate inicio;
  QDate fim;
  bool operator==(const PeriodoREDF &) const = default;
};
PeriodoREDF periodoProposto(const QDate &hoje);

// True when the installation's own company (the first one, `cnpjInstalacao`) is installation A.
bool ehInstalacaoA(const QString &cnpjInstalacao, const QString &arquivoConfigPrograma);
// The CNPJ of the installation's own company (the first company); empty when there is none.
QString cnpjInstalacao(const QSqlDatabase &banco);

// One row of the retification chooser.
struct NotaRetificacao {
  int numero = 0;
  QString razaoSocial;
  Dinheiro total; // the items' totals, each rounded to the cent
};
// The company's uncancelled model-1 notas of the period, one row per number and participant.
// nullopt with the database's text in `erro` when the query fails.
std::optional<QList<NotaRetificacao>> notasRetificacao(const QSqlDatabase &banco, int empresa, const QDate &inicio,
                                                       const QDate &fim, QString *erro);

// One file: seleciona() counts the notas of the request, grava() reads them and writes each one as it is read,
// so the memory used does not grow with the period.
class ArquivoREDF {
public:
  ArquivoREDF(QSqlDatabase banco, PedidoREDF pedido);
  ~ArquivoREDF();
  ArquivoREDF(const ArquivoREDF &) = delete;
  ArquivoREDF &operator=(const ArquivoREDF &) = delete;

  // Reads the company's CNPJ and counts the notas; false with erro() on a database error.
  bool seleciona();
  bool vazio() const;
  int quantidadeNotas() const;
  bool empresaEncontrada() const { return m_empresaEncontrada; }

  // Reads the notas with their items and parcels and writes the file under a temporary name beside `caminho`,
  // renames it when complete, then applies the size rule. `progresso` (when given) hears of every nota written.
  ResultadoREDF grava(const QString &caminho, const std::function<void(int feitas, int total)> &progresso = {});
  QString erro() const { return m_erro; }
  qint64 tamanho() const { return m_tamanho; }

private:
  QByteArray cabecalho() const;
  QSqlDatabase m_banco;
  PedidoREDF m_pedido;
  QString m_cnpj;
  bool m_empresaEncontrada = false;
  int m_quantidade = 0;
  QHash<QString, QString> m_descricoesCFOP;
  QString m_erro;
  qint64 m_tamanho = 0;
};

// Request, selection, save dialog and writing in one step, as the screen and quarela-cli run it:
// `escolheArquivo` gets the proposed name and returns the chosen path (empty: cancelled).
struct ResultadoGeracao {
  ResultadoREDF resultado = ResultadoREDF::Sucesso;
  QString erro;
  QString caminho;
};
ResultadoGeracao geraREDF(const QSqlDatabase &banco, const PedidoREDF &pedido,
                          const std::function<QString(const QString &nomeProposto)> &escolheArquivo,
                          const std::function<void(int, int)> &progresso = {});

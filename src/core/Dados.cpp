/*
 * Runs the data module's start-up and keeps its lookup lists. iniciar finds the folder of
 * Dados.db: the configured one, else the program's folder, else a new database in the user's data
 * folder, else the folder the user gives on the folder screen. It then opens the connection, reads
 * and upgrades the database version and links to Pelorio's database, and only after all that reads
 * the parameters, the first CNPJ and the company list. All lists are QSqlQueryModels over the one
 * named connection conPrincipal, and the current company row m_linhaEmpresa drives the list of
 * that company's ECFs.
 */
#include "core/Dados.h"

#include "Versao.h"
#include "core/BancoDados.h"
#include "core/Conexao.h"
#include "core/Dialeto.h"
#include "core/Texto.h"
#include "pelorio/BancoPelorio.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// Shown before the folder screen whenever iniciar cannot settle on a folder that holds Dados.db.
const QString MensagemInformeCaminho = QStringLiteral("Informe o caminho onde encontra-se o banco de dados!");

// The column as the lists sort names.
QString alfabetica(const QSqlDatabase &banco, const char *coluna) {
  // The connection's dialect supplies the expression, so ORDER BY sorts names the way that
  // database engine does.
  return dialeto(banco).ordemAlfabetica(QLatin1String(coluna));
}

// Fetches every row after setting the query, so rowCount() gives the whole list rather than the
// first batch; the result of exec is not checked here.
void defineConsulta(QSqlQueryModel &modelo, const QString &sql, const QSqlDatabase &banco) {
  QSqlQuery consulta(banco);
  consulta.prepare(sql);
  consulta.exec();
  modelo.setQuery(std::move(consulta));
  while (modelo.canFetchMore())
    modelo.fetchMore();
}

// Strips trailing slashes and backslashes but always keeps one character, so "/" stays the root
// and "C:/dados//" becomes "C:/dados".
QString semSeparadorFinal(QString pasta) {
  while (pasta.size() > 1 && (pasta.endsWith(u'/') || pasta.endsWith(u'\\')))
    pasta.chop(1);
  return pasta;
}

// The user's data folder once it holds a Dados.db: the one found there or a fresh one (then `criado` is set).
// Empty when there is no such folder or it cannot be created or written.
QString pastaComBancoDoUsuario(const QString &pastaDadosUsuario, bool *criado) {
  *criado = false;
  // No folder configured, or one that mkpath cannot create, gives the empty result, which iniciar
  // turns into asking the user.
  const QString pasta = semSeparadorFinal(pastaDadosUsuario);
  if (pasta.isEmpty() || !QDir().mkpath(pasta))
    return {};
  const QString arquivo = QDir(pasta).filePath(QString::fromLatin1(NomeArquivoBanco));
  // An existing Dados.db is kept as it is and criado stays false; only a missing one is created.
  if (QFileInfo(arquivo).isFile())
    return pasta;
  QString erro;
  // The error text is dropped: a failed creation only leaves the folder to be asked.
  if (!criaBanco(arquivo, &erro))
    return {};
  *criado = true;
  return pasta;
}

} // namespace

// Each instance builds its connection name from a fresh UUID, so two data modules never share or
// remove each other's named connection.
TdmDados::TdmDados(Caminhos caminhos, QObject *parent)
    : QObject(parent), Versao(QStringLiteral(QUARELA_VERSAO)), m_caminhos(std::move(caminhos)),
      m_nomeConexao(QStringLiteral("conPrincipal-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

// Closing first clears every model and releases conPrincipal, so no handle to the named connection
// is still held when it is removed.
TdmDados::~TdmDados() {
  (void)AbreFechaBanco(false); // closing never fails
  QSqlDatabase::removeDatabase(m_nomeConexao);
}

// Reads the special CNPJs from Quarela.conf on every call, so an edit to that file shows without a
// restart.
PerfilInstalacao TdmDados::perfil() const { return perfilInstalacao(CNPJ, m_caminhos.arquivoConfigPrograma); }

QString TdmDados::arquivoBanco() const { return QDir(CaminhoBanco).filePath(QString::fromLatin1(NomeArquivoBanco)); }

Resultado<void> TdmDados::iniciar(const AbreConfigBD &abreConfigBD, Interlocutor &interlocutor) {
  (void)AbreFechaBanco(false); // closing never fails
  CaminhoBanco.clear();
  AvisoInicio.clear();

  auto ini = abreIni(m_caminhos.arquivoConfigPrograma);
  const QString nomeBanco = QString::fromLatin1(NomeArquivoBanco);
  QString caminho = semSeparadorFinal(leAjuste(*ini, Ajustes::CaminhoDados).trimmed());
  bool pergunta = false;
  // A configured folder is used only when it holds Dados.db; otherwise the user is asked.
  if (!caminho.isEmpty()) {
    pergunta = !QFileInfo(QDir(caminho).filePath(nomeBanco)).isFile();
  } else {
    // With no folder configured, a Dados.db beside the program wins over the user's data folder.
    if (QFileInfo(QDir(m_caminhos.pastaPrograma).filePath(nomeBanco)).isFile()) {
      caminho = semSeparadorFinal(m_caminhos.pastaPrograma);
    } else {
      // The first start: the database goes to the user's data folder without asking.
      bool criado = false;
      caminho = pastaComBancoDoUsuario(m_caminhos.pastaDadosUsuario, &criado);
      if (criado)
        AvisoInicio = QStringLiteral("Banco de dados criado em ") + QDir::toNativeSeparators(caminho);
    }
    // A folder found here is written back to Quarela.conf and synced at once, so the next start
    // takes the configured branch.
    pergunta = caminho.isEmpty();
    if (!pergunta) {
      gravaAjuste(*ini, Ajustes::CaminhoDados, caminho);
      ini->sync();
    }
  }
  if (pergunta) {
    interlocutor.informa(Aviso{MensagemInformeCaminho, QStringLiteral("Aviso"), Icone::Erro});
    if (!abreConfigBD(TCaminho::BancoSistema)) // cancelling the database folder ends the program, silently
      return Recusa{{}, QStringLiteral("Erro"), Icone::Erro, Motivo::Cancelado, {}, {}};
    // The folder is read again from a freshly opened Quarela.conf, not from the earlier object, so
    // the value left in the file after the screen is the one used.
    ini = abreIni(m_caminhos.arquivoConfigPrograma);
    caminho = semSeparadorFinal(leAjuste(*ini, Ajustes::CaminhoDados).trimmed());
  }
  CaminhoBanco = caminho;

  // The order matters: the version is read before the upgrade, and the lists and CNPJ are read
  // only from an upgraded database; the first refusal ends the sequence.
  if (auto r = abreConexao(); !r)
    return r;
  if (auto r = leVersaoBanco(); !r)
    return r;
  if (auto r = AtualizaBanco(interlocutor); !r)
    return r;
  if (auto r = VerificaBancoPL(abreConfigBD); !r)
    return r;
  // The proxy is set only when every earlier step succeeded.
  ConfiguraProxy(m_caminhos.arquivoConfigComum);
  abreQrParametros();
  leCNPJ();
  abreQrPesqEmpresa();
  return {};
}

Resultado<void> TdmDados::abreConexao() {
  QString erro;
  // The global ::abreConexao is called; the scope is needed because this member of the same name
  // hides it.
  conPrincipal = ::abreConexao(arquivoBanco(), m_nomeConexao, &erro);
  if (!conPrincipal.isOpen())
    return Recusa::doBanco(erro);
  return {};
}

Resultado<void> TdmDados::leVersaoBanco() {
  QSqlQuery consulta(conPrincipal);
  // A database whose Parametros has no Versao column fails this query and is refused as too old to
  // upgrade, with the database's text in the message and as the detail.
  if (!consulta.exec(QStringLiteral("SELECT Versao FROM Parametros"))) {
    const QString texto = consulta.lastError().text();
    return Recusa{QStringLiteral("Este banco de dados é de uma versão anterior à 1.2.0.0 do Quarela e não pode ser "
                                 "atualizado.\n") +
                      texto,
                  QStringLiteral("Erro"),
                  Icone::Erro,
                  Motivo::Banco,
                  {},
                  texto};
  }
  const QString versao = consulta.next() ? consulta.value(0).toString() : QString();
  VersaoBanco = ExtraiNumeros(versao).toInt();
  return {};
}

Resultado<void> TdmDados::AbreFechaBanco(bool status) {
  if (!status) {
    // Every model is cleared before the connection goes, so none keeps a query on a closed
    // database.
    for (QSqlQueryModel *modelo :
         {&qrPesqCidades, &qrPesqEmpresa, &qrPesqECFsEmpresa, &qrPesqPessoas, &qrPesqProdutos, &qrPesqSTs,
          &qrPesqTabSimples, &qrPesqTabContabil, &qrPesqECFs, &qrPesqTiposDocumento, &qrParametros})
      if (modelo->query().driver()) // a list never read has no query to clear
        modelo->clear();
    // No current company while closed; no signal is emitted for it here.
    m_linhaEmpresa = -1;
    conPrincipal = QSqlDatabase();
    if (QSqlDatabase::contains(m_nomeConexao))
      fechaConexao(m_nomeConexao);
    return {};
  }
  // Reopening reads only the company list and the parameters again, not the other lists or CNPJ;
  // reading the company list also moves to its first row.
  if (auto r = abreConexao(); !r)
    return r;
  abreQrPesqEmpresa();
  abreQrParametros();
  return {};
}

void TdmDados::leCNPJ() {
  QSqlQuery consulta(conPrincipal);
  // The company with the lowest EmpresaID decides the installation profile; with no company, CNPJ
  // is empty.
  consulta.exec(QStringLiteral("SELECT CNPJ FROM Empresas ORDER BY EmpresaID LIMIT 1"));
  CNPJ = consulta.next() ? consulta.value(0).toString() : QString();
}

void TdmDados::abreQrParametros() {
  defineConsulta(qrParametros, QStringLiteral("SELECT * FROM Parametros"), conPrincipal);
}

void TdmDados::abreQrPesqEmpresa() {
  // The LEFT JOIN keeps companies with no municipality, whose Linha2 is then NULL, because || with
  // NULL gives NULL; IIF stops a missing Numero from blanking Linha1 the same way.
  defineConsulta(qrPesqEmpresa,
                 QStringLiteral("SELECT E.*, M.Nome AS Municipio, M.UF, "
                                "(E.Endereco || ', ' || IIF(E.Numero IS NULL, '', E.Numero) || ' - ' || E.Bairro) "
                                "AS Linha1, (M.Nome || '/' || M.UF || ' - CEP ' || E.CEP) AS Linha2 "
                                "FROM Empresas E LEFT JOIN Municipios M ON M.MunicipioID = E.MunicipioID "
                                "ORDER BY %1")
                     .arg(alfabetica(conPrincipal, "E.RazaoSocial")),
                 conPrincipal);
  // Each reread moves to the first company, or to none when the list is empty, which also
  // refreshes the ECF list and emits empresaAtualMudou.
  posicionaEmpresa(qrPesqEmpresa.rowCount() > 0 ? 0 : -1);
}

void TdmDados::posicionaEmpresa(int linha) {
  // A row out of range, such as one kept from before a company was deleted, becomes -1 (no
  // company).
  m_linhaEmpresa = (linha >= 0 && linha < qrPesqEmpresa.rowCount()) ? linha : -1;
  abreQrPesqECFsEmpresa();
  emit empresaAtualMudou(m_linhaEmpresa);
}

void TdmDados::abreQrPesqECFsEmpresa() {
  QSqlQuery consulta(conPrincipal);
  consulta.prepare(QStringLiteral("SELECT EE.ECFEmpresaID, (E.Marca || ' - ' || E.Modelo || ' - ' || EE.NroSerie) "
                                  "AS Descricao, ModoOperacao "
                                  "FROM ECFsEmpresas EE LEFT JOIN ECFs E ON EE.ECFID = E.ECFID "
                                  "WHERE EE.EmpresaID = :Emp"));
  // With no current company a null is bound, and = NULL matches no row, so the ECF list comes out
  // empty.
  const QVariant empresa =
      m_linhaEmpresa >= 0 ? qrPesqEmpresa.record(m_linhaEmpresa).value(QStringLiteral("EmpresaID")) : QVariant();
  consulta.bindValue(QStringLiteral(":Emp"), empresa);
  consulta.exec();
  qrPesqECFsEmpresa.setQuery(std::move(consulta));
}

void TdmDados::atualizaListas() {
  // The row is saved because abreQrPesqEmpresa resets it to 0; posicionaEmpresa then restores it,
  // or sets -1 when that row is gone.
  const int linha = m_linhaEmpresa;
  defineConsulta(qrPesqCidades,
                 QStringLiteral("SELECT MunicipioID, (Nome || ' - ' || UF) AS Nome, Nome AS Cidade, UF "
                                "FROM Municipios ORDER BY %1, UF")
                     .arg(alfabetica(conPrincipal, "Cidade")),
                 conPrincipal);
  abreQrPesqEmpresa();
  posicionaEmpresa(linha);
  defineConsulta(qrPesqPessoas,
                 QStringLiteral("SELECT PessoaID, Nome FROM Pessoas ORDER BY ") + alfabetica(conPrincipal, "Nome"),
                 conPrincipal);
  defineConsulta(qrPesqProdutos, QStringLiteral("SELECT EmpresaID, ProdutoID, Descricao FROM Produtos"), conPrincipal);
  defineConsulta(qrPesqSTs, QStringLiteral("SELECT STID, Descricao, (STID || ' - ' || Descricao) AS STDesc FROM ST"),
                 conPrincipal);
  defineConsulta(qrPesqTabSimples, QStringLiteral("SELECT * FROM TabelaSimples"), conPrincipal);
  defineConsulta(qrPesqTabContabil,
                 QStringLiteral("SELECT * FROM TabelaContabil ORDER BY ") + alfabetica(conPrincipal, "Descricao"),
                 conPrincipal);
  defineConsulta(qrPesqECFs,
                 QStringLiteral("SELECT * FROM ECFs ORDER BY %1, %2")
                     .arg(alfabetica(conPrincipal, "Marca"), alfabetica(conPrincipal, "Modelo")),
                 conPrincipal);
  defineConsulta(qrPesqTiposDocumento,
                 QStringLiteral("SELECT Sigla, Sigla || ' - ' || Descricao AS DescTipo FROM TiposDocumento "
                                "ORDER BY ") +
                     alfabetica(conPrincipal, "Descricao"),
                 conPrincipal);
  abreQrParametros();
}

void TdmDados::notificaAlteracao(Cadastro cadastro) {
  switch (cadastro) {
  case Cadastro::Empresa:
  case Cadastro::ECF: {
    const int linha = m_linhaEmpresa;
    abreQrPesqEmpresa();
    posicionaEmpresa(linha >= 0 ? linha : 0); // the first company ever becomes the current one
    // An ECF change also reads the full ECF list again; the company's own ECF list was already
    // refreshed by posicionaEmpresa.
    if (cadastro == Cadastro::ECF)
      defineConsulta(qrPesqECFs,
                     QStringLiteral("SELECT * FROM ECFs ORDER BY %1, %2")
                         .arg(alfabetica(conPrincipal, "Marca"), alfabetica(conPrincipal, "Modelo")),
                     conPrincipal);
    break;
  }
  case Cadastro::Participante:
    defineConsulta(qrPesqPessoas,
                   QStringLiteral("SELECT PessoaID, Nome FROM Pessoas ORDER BY ") + alfabetica(conPrincipal, "Nome"),
                   conPrincipal);
    break;
  case Cadastro::Produto:
    defineConsulta(qrPesqProdutos, QStringLiteral("SELECT EmpresaID, ProdutoID, Descricao FROM Produtos"),
                   conPrincipal);
    break;
  // Documents feed no shared list, so only the signal goes out.
  case Cadastro::NotaFiscal:
  case Cadastro::CupomFiscal:
  case Cadastro::DocumentoECF:
    break;
  }
  emit alterado(cadastro);
}

Resultado<void> TdmDados::VerificaBancoPL(const AbreConfigBD &abreConfigBD) {
  auto ini = abreIni(m_caminhos.arquivoConfigPrograma);
  QString pastaPelorio;
  // The Pelorio folder is asked for only when UtilizaPL is set (default 1) and no folder is
  // configured; the screen's result is ignored and the folder is read again from a new QSettings.
  if (leBooleano(*ini, Ajustes::UtilizaPL)) {
    pastaPelorio = leAjuste(*ini, Ajustes::ExePelorio).trimmed();
    if (pastaPelorio.isEmpty()) {
      abreConfigBD(TCaminho::ExePelorio);
      ini = abreIni(m_caminhos.arquivoConfigPrograma);
      pastaPelorio = leAjuste(*ini, Ajustes::ExePelorio).trimmed();
    }
  }
  // With no folder, the file is looked for at the root of the file system.
  const QString arquivo = pastaPelorio.isEmpty() ? QStringLiteral("/Pelorio.conf")
                                                 : QDir(pastaPelorio).filePath(QStringLiteral("Pelorio.conf"));
  // Reset first, so a missing Pelorio.conf leaves every field empty, banco included, which means
  // no link.
  m_configPelorio = {};
  if (QFileInfo::exists(arquivo)) {
    // A trial read-only open turns an unreadable file into a refusal with the system's reason,
    // instead of QSettings just returning the defaults.
    QFile teste(arquivo);
    if (!teste.open(QIODevice::ReadOnly))
      return Recusa{QStringLiteral("Erro ao autenticar o banco de dados do Pelorio!"),
                    QStringLiteral("Erro"),
                    Icone::Erro,
                    Motivo::Sistema,
                    {},
                    teste.errorString()};
    const auto pelorio = abreIni(arquivo);
    auto le = [&](const Ajuste &ajuste) { return leAjuste(*pelorio, ajuste).trimmed(); };
    m_configPelorio = {le(Ajustes::BancoPelorio), le(Ajustes::ServidorPelorio), le(Ajustes::PortaPelorio),
                       le(Ajustes::CaminhoPelorio)};
  }
  // An empty pastaSistema, the program's case, means the system's library folder; tests pass their
  // own.
  const QString pastaSistema = m_caminhos.pastaSistema.isEmpty() ? DiretorioSistema() : m_caminhos.pastaSistema;
  // ClienteID is passed by address for abreBancoPelorio to fill.
  const LinkPelorio link =
      abreBancoPelorio(m_configPelorio, leSegredos(m_caminhos.arquivoConfigPrograma), pastaSistema, &ClienteID);
  // The link's detail goes under the message after a blank line and is also kept as the refusal's
  // detail.
  if (!link.ok) {
    QString texto = QStringLiteral("Erro ao autenticar o banco de dados do Pelorio!");
    if (!link.detalhe.isEmpty())
      texto += QStringLiteral("\n\n") + link.detalhe;
    return Recusa{texto, QStringLiteral("Erro"), Icone::Erro, Motivo::Banco, {}, link.detalhe};
  }
  return {};
}

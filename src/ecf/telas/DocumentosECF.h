// The entry screen of the documents a company's fiscal printer prints besides the cupons (redução Z, leitura X,
// relatório gerencial and the rest): one document at a time over the navigation index of the stored ones, the
// fields open for typing by the document's kind, each change written at once on save.
#pragma once

#include "ecf/telas/PainelEmpresaECF.h"

#include "core/Dados.h"
#include "core/telas/TelaRegistro.h"
#include "ecf/DocumentosECF.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class TfrmDocumentosECF;
}

class TfrmDocumentosECF : public TelaRegistro {
  Q_OBJECT
public:
  explicit TfrmDocumentosECF(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmDocumentosECF() override;

  // The document as it stands on the screen.
  const DocumentoECF &documento() const { return m_documento; }
  // The key of the stored document shown (or being edited); nullopt for a new one or an empty index.
  std::optional<ChaveDocumentoECF> documentoAtual() const { return m_original; }

public slots:
  void btnEscolheEmpresaClick();

protected:
  bool incluiRegistro() override;
  bool gravaRegistro() override;
  void cancelaRegistro() override;
  void excluiRegistro() override;
  void pesquisaRegistro() override;
  void mostraRegistro() override { mostraDocumento(); }
  bool condicaoComando(Comando comando) const override;
  bool teclaPropria(QWidget *receptor, const QKeyEvent *tecla) override;

private:
  struct Ligacao {
    QLineEdit *campo;
    std::function<QString()> mostra;
  };
  void liga(QLineEdit *campo, std::function<QString()> mostra, std::function<void(const QString &)> guarda);
  void ligaCampos();
  bool aoDigitar();

  void leIndice();
  void mostraDocumento();
  void preencheCampos();
  // Opens the fields of the document's kind and closes the others, keeping their values.
  void abreCamposDoTipo();
  void MostraEmpresa(int empresa);
  void LimpaEmpresa();
  PainelEmpresaECF painelEmpresa() const;
  void carregaECFs();
  void LocalizaDocumento();
  void defineData(QDate DocumentoECF::*membro, const QDate &valor);

  std::unique_ptr<Ui::TfrmDocumentosECF> ui;
  TdmDados &m_dados;
  IndiceDocumentosECF m_indice;
  DocumentoECF m_documento;
  std::optional<ChaveDocumentoECF> m_original;
  int m_cooInicial = 0; // the COO when the edit began (0 for a new document)
  QList<ECFDocumento> m_ecfs;
  QList<Ligacao> m_ligacoes;
  QList<QObject *> m_filtros;
  bool m_mostrando = false;
};

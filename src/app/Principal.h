// The main window: the group bar from which every screen is opened and the area that holds them.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

class BarraGrupos;
class QMdiArea;
class TdmDados;
class TfrmGeraREDF;

namespace Ui {
class TfrmPrincipal;
}

class TfrmPrincipal : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmPrincipal(TdmDados &dados, QWidget *parent = nullptr);
  ~TfrmPrincipal() override;

  // "Velmora® Quarela v." followed by the file version.
  static QString tituloPrograma();

  // Shows the window where the user left it ([Janela] Principal of Quarela.conf); the first time, over the whole
  // screen, maximised. Closing the window stores its size and place there.
  void mostra();

  BarraGrupos *barraGrupos() const { return m_barra; }
  QMdiArea *areaTrabalho() const;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  // Closes every child screen first; a screen that refuses (a record being typed) keeps the program open.
  void closeEvent(QCloseEvent *evento) override;
  void showEvent(QShowEvent *evento) override;

private:
  void montaBarra();
  void pintaFundo();
  void abreGeraREDF(int modelo);
  void abreParametros();
  void abreSobre();
  void abreSuporte();
  void fechaJanelasEAbre(const std::function<void()> &abre);
  void gravaGeometria();

  std::unique_ptr<Ui::TfrmPrincipal> ui;
  TdmDados &m_dados;
  BarraGrupos *m_barra;
  bool m_avisoMostrado = false; // the start's notice is shown once, at the first show
  std::unique_ptr<TfrmGeraREDF> m_geraREDF[2];
};

// The bar of collapsible groups on the left of the main window, from which every screen is opened.
#pragma once

#include <QIcon>
#include <QScrollArea>

class QToolButton;
class QVBoxLayout;

class GrupoBarra : public QWidget {
  Q_OBJECT
public:
  // `teclas` (the bar) watches the keys of the header and of every item.
  GrupoBarra(const QString &titulo, const QIcon &icone, bool recolhivel, QWidget *parent = nullptr,
             QObject *teclas = nullptr);

  QString titulo() const;
  bool recolhivel() const { return m_recolhivel; }
  bool aberto() const;
  // Opens or closes the group; a group that cannot be collapsed stays open.
  void setAberto(bool aberto);
  QToolButton *cabecalho() const { return m_cabecalho; }

  QToolButton *adicionaItem(const QString &legenda, const QString &dica, bool negrito);
  void adicionaSeparador();
  QToolButton *item(const QString &legenda) const;
  QList<QToolButton *> itens() const;

private:
  QToolButton *m_cabecalho;
  QWidget *m_corpo;
  QVBoxLayout *m_itens;
  bool m_recolhivel;
  QObject *m_teclas;
};

class BarraGrupos : public QScrollArea {
  Q_OBJECT
public:
  explicit BarraGrupos(QWidget *parent = nullptr);

  GrupoBarra *adicionaGrupo(const QString &titulo, const QIcon &icone, bool abertoNoInicio, bool recolhivel);
  GrupoBarra *grupo(const QString &titulo) const;
  QList<GrupoBarra *> grupos() const;
  // The item of a group by its caption; nullptr when there is none.
  QToolButton *item(const QString &grupo, const QString &legenda) const;
  // The headers and the items of the open groups that can be used, top to bottom.
  QList<QToolButton *> botoesAlcancaveis() const;

protected:
  // On a header or item, Up and Down move between the headers and items, Enter uses the one with the focus
  // (Space does too).
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QVBoxLayout *m_grupos;
};

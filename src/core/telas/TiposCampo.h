// The shared field kinds (money, quantity, rate, date, time, telephone) applied to the existing fields of
// a screen: what can be typed, the form a value is shown in once the field is left, and the check run on
// leaving the field and again when the record is saved, whose message names the field.
#pragma once

#include "core/RegrasCampo.h"

#include <QObject>
#include <QPointer>

class QDateEdit;
class QLineEdit;
class QWidget;

class CampoTipado : public QObject {
  Q_OBJECT
public:
  // Applies the kind to a line edit, in place of its mask or validator (a date or time keeps or gets
  // its digits mask). Only what the kind can hold is typed; a point typed in a number is the decimal
  // comma; Up and Down step a date by a day and a time by a minute; leaving a changed field checks it.
  static CampoTipado *aplica(QLineEdit *campo, TipoCampo tipo, const QString &nome, int casas = 0);
  // The date kind on a date edit whose minimum date with its special text is the blank date: digits
  // typed into a blank date start from today's date, Delete or Backspace over the whole text blanks it
  // again, and its calendar opens on today's month.
  static CampoTipado *aplica(QDateEdit *campo, const QString &nome);
  // The kind applied to the field, if any.
  static CampoTipado *de(const QWidget *campo);

  TipoCampo tipo() const { return m_tipo; }
  const QString &nome() const { return m_nome; }
  // True when the field is empty or holds a value of its kind, which it now shows in its final form;
  // otherwise the message naming the field, the focus on the field, and false.
  bool confere();

signals:
  // The field's text rewritten into its final form (the field emits no textEdited for it).
  void corrigido(const QString &texto);

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  CampoTipado(QWidget *campo, TipoCampo tipo, const QString &nome, int casas);
  void aoSair();
  bool teclaLinha(QLineEdit *linha, const class QKeyEvent *tecla);
  bool teclaData(QDateEdit *data, const class QKeyEvent *tecla);

  QWidget *m_campo;
  TipoCampo m_tipo;
  QString m_nome;
  int m_casas;
};

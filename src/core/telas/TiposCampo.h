// The shared field kinds (money, quantity, rate, date, month, time, telephone) applied to the existing fields
// of a screen: what can be typed, the form a value is shown in once the field is left, and the check run on
// leaving the field and again when the record is saved, whose message names the field.
#pragma once

#include "core/RegrasCampo.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

class CampoTipado : public QObject {
  Q_OBJECT
public:
  // Applies the kind to a line edit, in place of its mask or validator (a date, month or time keeps or
  // gets its digits mask). Only what the kind can hold is typed; a point typed in a number is the decimal
  // comma; Up and Down step a date by a day, a month by a month and a time by a minute; leaving a changed
  // field checks it. A date or month entered from the keyboard comes selected, so that what is typed
  // replaces it; F4 or Alt+Down opens its calendar.
  static CampoTipado *aplica(QLineEdit *campo, TipoCampo tipo, const QString &nome, int casas = 0);
  // The kind applied to the field, if any.
  static CampoTipado *de(const QWidget *campo);

  TipoCampo tipo() const { return m_tipo; }
  const QString &nome() const { return m_nome; }
  void defineNome(const QString &nome) { m_nome = nome; }
  // The calendar of a date or month field, under the field, on the field's date (today's when it holds
  // none); the day chosen (a click, or Enter) fills the field as if typed. Esc closes it.
  void abreCalendario();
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
  // Writes the text into the field as if the user had typed it: the screen sees the change.
  void escreveComoDigitado(QLineEdit *linha, const QString &texto);

  QWidget *m_campo;
  TipoCampo m_tipo;
  QString m_nome;
  int m_casas;
  bool m_repassandoFoco = false;
};

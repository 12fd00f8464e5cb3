// The date field of the screens: a line edit of the date kind ("dd/mm/aaaa") or of the month kind
// ("mm/aaaa"). What is typed is what is kept: no part of the date is changed while the rest is typed; an
// impossible date is refused when the field is left and again by confere(), with a message naming the field.
// F4, Alt+Down or the button at its right end opens the calendar; Up and Down step a day (a month).
#pragma once

#include "core/RegrasCampo.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class CampoTipado;

class CampoData : public QLineEdit {
  Q_OBJECT
public:
  // A day field; the screen names it with defineNome (the .ui builds it with its parent only).
  explicit CampoData(QWidget *parent = nullptr);
  // `tipo` is TipoCampo::Data or TipoCampo::MesAno.
  CampoData(TipoCampo tipo, const QString &nome, QWidget *parent = nullptr);

  // The name the field's messages give it.
  void defineNome(const QString &nome);
  QString nome() const;

  // The date shown (for a month, its first day); invalid when the field is blank or holds no date.
  QDate date() const;
  // Shows the date (for a month, its month); an invalid date blanks the field.
  void setDate(const QDate &data);
  // True when nothing is typed.
  bool vazia() const;
  // True when the field is blank or holds a date, now in its final form; otherwise the message naming the
  // field, the cursor on it, and false.
  bool confere();

signals:
  // The date shown changed (typed, chosen or set); invalid while blank or incomplete.
  void dateChanged(const QDate &data);

private:
  TipoCampo m_tipoCampo;
  QPointer<CampoTipado> m_tipo; // a record screen going away deletes the kinds of its fields first
  QDate m_ultima;
};

/*
 * Decides whether a screen control counts as unfilled. For a required field it also warns, brings
 * forward the tab or tool-box page holding the control and focuses it. campoVazio tests the
 * widget's class; a QLineEdit's emptiness depends on its mask or numeric validator, and any other
 * class falls back to its "text" property.
 */
#include "core/telas/CampoObrigatorio.h"

#include "core/telas/Mensagem.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBox>

namespace {

// Blank text, or text the default locale reads as zero, counts as zero; text that fails to parse
// is not empty.
bool textoNumericoZero(const QString &texto) {
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty())
    return true;
  bool ok = false;
  const double valor = QLocale().toDouble(limpo, &ok);
  return ok && valor == 0.0;
}

bool linhaVazia(const QLineEdit *edit) {
  // A masked edit's text still holds literals such as "/", so it is empty when it holds no letter
  // or digit.
  if (!edit->inputMask().isEmpty()) {
    for (const QChar c : edit->text())
      if (c.isLetterOrNumber())
        return false;
    return true;
  }
  const QValidator *validador = edit->validator();
  // Only Qt's int and double validators make an edit numeric, where 0 counts as empty.
  if (qobject_cast<const QIntValidator *>(validador) || qobject_cast<const QDoubleValidator *>(validador))
    return textoNumericoZero(edit->text());
  return edit->text().isEmpty();
}

} // namespace

void mostraPagina(QWidget *controle) {
  // Walks every ancestor without stopping at the first container, so nested tabs and tool boxes
  // all switch to the page holding the control.
  for (QWidget *w = controle->parentWidget(); w; w = w->parentWidget()) {
    if (auto *abas = qobject_cast<QTabWidget *>(w)) {
      for (int i = 0; i < abas->count(); ++i)
        if (abas->widget(i)->isAncestorOf(controle))
          abas->setCurrentIndex(i);
    } else if (auto *caixa = qobject_cast<QToolBox *>(w)) {
      for (int i = 0; i < caixa->count(); ++i)
        if (caixa->widget(i)->isAncestorOf(controle))
          caixa->setCurrentIndex(i);
    }
  }
}

bool campoVazio(const QWidget *controle) {
  if (auto *edit = qobject_cast<const QLineEdit *>(controle))
    return linhaVazia(edit);
  if (auto *data = qobject_cast<const QDateTimeEdit *>(controle)) {
    // A date edit on its special value is the blank date, whatever the special text shows.
    if (!data->specialValueText().isEmpty() && data->dateTime() == data->minimumDateTime())
      return true;
    return data->text().trimmed().isEmpty();
  }
  // Tested before QAbstractSpinBox, which these derive from, so that they are judged by value, not
  // text.
  if (auto *inteiro = qobject_cast<const QSpinBox *>(controle))
    return inteiro->value() == 0;
  if (auto *decimal = qobject_cast<const QDoubleSpinBox *>(controle))
    return decimal->value() == 0.0;
  if (auto *outro = qobject_cast<const QAbstractSpinBox *>(controle))
    return outro->text().trimmed().isEmpty();
  if (auto *combo = qobject_cast<const QComboBox *>(controle))
    return combo->currentText().isEmpty();
  if (auto *texto = qobject_cast<const QPlainTextEdit *>(controle))
    return texto->toPlainText().isEmpty();
  if (auto *rico = qobject_cast<const QTextEdit *>(controle))
    return rico->toPlainText().isEmpty();
  // A widget without a "text" property never counts as empty.
  const QVariant propriedade = controle->property("text");
  return propriedade.isValid() && propriedade.toString().isEmpty();
}

bool CampoObrigatorio(QWidget *controle, const QString &nomeCampo) {
  if (!campoVazio(controle))
    return true;
  Mensagem(QStringLiteral("O campo ") + nomeCampo + QStringLiteral(" é de preenchimento obrigatório!"),
           QStringLiteral("Atenção"), Icone::Aviso);
  // The page is shown before setFocus, since a widget on a hidden page cannot take the focus.
  mostraPagina(controle);
  controle->setFocus(Qt::OtherFocusReason);
  return false;
}

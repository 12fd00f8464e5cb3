#include "core/telas/TiposCampo.h"

#include "core/Mensagem.h"
#include "core/telas/CampoObrigatorio.h"
#include "core/telas/Campos.h"
#include "core/telas/TelaRegistro.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

class ValidadorTipo : public QValidator {
public:
  ValidadorTipo(TipoCampo tipo, int casas, QObject *dono) : QValidator(dono), m_tipo(tipo), m_casas(casas) {}
  State validate(QString &texto, int &) const override {
    return textoDigitavel(m_tipo, texto, m_casas) ? Acceptable : Invalid;
  }

private:
  TipoCampo m_tipo;
  int m_casas;
};

bool numerico(TipoCampo tipo) {
  return tipo == TipoCampo::Dinheiro || tipo == TipoCampo::Quantidade || tipo == TipoCampo::Taxa;
}

bool dataEmBranco(const QDateEdit *data) {
  return !data->specialValueText().isEmpty() && data->date() == data->minimumDate();
}

TelaRegistro *telaDe(QWidget *campo) {
  for (QWidget *w = campo->parentWidget(); w; w = w->parentWidget())
    if (auto *tela = qobject_cast<TelaRegistro *>(w))
      return tela;
  return nullptr;
}

} // namespace

CampoTipado::CampoTipado(QWidget *campo, TipoCampo tipo, const QString &nome, int casas)
    : QObject(campo), m_campo(campo), m_tipo(tipo), m_nome(nome), m_casas(casas) {
  setObjectName(QStringLiteral("tipoCampo"));
  campo->installEventFilter(this);
}

CampoTipado *CampoTipado::aplica(QLineEdit *campo, TipoCampo tipo, const QString &nome, int casas) {
  auto *tipado = new CampoTipado(campo, tipo, nome, numerico(tipo) ? casas : 0);
  switch (tipo) {
  case TipoCampo::Data:
    if (campo->inputMask().isEmpty())
      campo->setInputMask(QStringLiteral("99/99/9999;_"));
    break;
  case TipoCampo::Hora:
    if (campo->inputMask().isEmpty())
      campo->setInputMask(QStringLiteral("99:99:99;_"));
    break;
  default:
    campo->setInputMask(QString());
    campo->setValidator(new ValidadorTipo(tipo, tipado->m_casas, campo));
    break;
  }
  if (tipo == TipoCampo::Telefone || tipo == TipoCampo::TelefoneNota)
    campo->setMaxLength(15); // room for a number typed with its punctuation; the nota's form is shorter
  if (numerico(tipo))
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Owned by the kind: a screen going away deletes its kinds, and no check runs while its fields go.
  (new FiltroSaida(campo, [tipado](Qt::FocusReason) { tipado->aoSair(); }))->setParent(tipado);
  return tipado;
}

CampoTipado *CampoTipado::aplica(QDateEdit *campo, const QString &nome) {
  auto *tipado = new CampoTipado(campo, TipoCampo::Data, nome, 0);
  if (campo->calendarPopup())
    campo->calendarWidget()->installEventFilter(tipado);
  return tipado;
}

CampoTipado *CampoTipado::de(const QWidget *campo) {
  return campo ? campo->findChild<CampoTipado *>(QStringLiteral("tipoCampo"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool CampoTipado::confere() {
  auto *linha = qobject_cast<QLineEdit *>(m_campo);
  if (!linha)
    return true; // a date edit holds only valid dates
  const QString texto = linha->text();
  if (const auto final = formaFinal(m_tipo, texto, m_casas)) {
    const bool mascaraVazia = !linha->inputMask().isEmpty() && final->isEmpty();
    if (*final != texto && !mascaraVazia) {
      linha->setText(*final);
      emit corrigido(*final);
    }
    linha->setModified(false);
    return true;
  }
  Mensagem(mensagemCampoInvalido(m_tipo, m_nome, m_casas), QStringLiteral("Atenção"), Icone::Aviso);
  if (TelaRegistro *tela = telaDe(m_campo))
    tela->focaCampo(m_campo);
  else {
    mostraPagina(m_campo);
    m_campo->setFocus(Qt::OtherFocusReason);
  }
  return false;
}

void CampoTipado::aoSair() {
  auto *linha = qobject_cast<QLineEdit *>(m_campo);
  if (!linha || !linha->isModified() || !m_campo->isVisible())
    return;
  if (!confere())
    if (TelaRegistro *tela = telaDe(m_campo))
      tela->recusaSaida();
}

bool CampoTipado::eventFilter(QObject *objeto, QEvent *evento) {
  if (auto *data = qobject_cast<QDateEdit *>(m_campo); data && objeto != m_campo) {
    // The calendar of a blank date opens on today's month, not on the minimum date's.
    if (evento->type() == QEvent::Show && dataEmBranco(data)) {
      const QDate hoje = QDate::currentDate();
      data->calendarWidget()->setCurrentPage(hoje.year(), hoje.month());
    }
    return false;
  }
  if (objeto != m_campo || evento->type() != QEvent::KeyPress)
    return false;
  const auto *tecla = static_cast<const QKeyEvent *>(evento);
  if (auto *linha = qobject_cast<QLineEdit *>(m_campo))
    return teclaLinha(linha, tecla);
  if (auto *data = qobject_cast<QDateEdit *>(m_campo))
    return teclaData(data, tecla);
  return false;
}

bool CampoTipado::teclaLinha(QLineEdit *linha, const QKeyEvent *tecla) {
  if (numerico(m_tipo) && tecla->text() == u"." && m_casas > 0) {
    if (linha->text().contains(u','))
      return true;
    QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, tecla->modifiers(), QStringLiteral(","));
    QCoreApplication::sendEvent(linha, &virgula);
    return true;
  }
  const bool sobe = tecla->key() == Qt::Key_Up;
  if ((m_tipo != TipoCampo::Data && m_tipo != TipoCampo::Hora) || (!sobe && tecla->key() != Qt::Key_Down) ||
      linha->isReadOnly())
    return false;
  const int passo = sobe ? 1 : -1;
  const auto atual = formaFinal(m_tipo, linha->text());
  QString novo;
  if (m_tipo == TipoCampo::Data) {
    const QDate data = atual && !atual->isEmpty() ? QDate::fromString(*atual, QStringLiteral("dd/MM/yyyy"))
                                                  : QDate::currentDate().addDays(-passo);
    novo = data.addDays(passo).toString(QStringLiteral("dd/MM/yyyy"));
  } else {
    const QTime hora = atual && !atual->isEmpty() ? QTime::fromString(*atual, QStringLiteral("HH:mm:ss"))
                                                  : QTime(0, 0).addSecs(-60 * passo);
    novo = hora.addSecs(60 * passo).toString(QStringLiteral("HH:mm:ss"));
  }
  // As if typed: the screen sees the change.
  linha->setText(novo);
  linha->setModified(true);
  emit linha->textEdited(novo);
  linha->setCursorPosition(0);
  return true;
}

bool CampoTipado::teclaData(QDateEdit *data, const QKeyEvent *tecla) {
  if (data->isReadOnly())
    return false;
  const bool apaga = tecla->key() == Qt::Key_Delete || tecla->key() == Qt::Key_Backspace;
  if (apaga && !dataEmBranco(data) && tecla->modifiers() == Qt::NoModifier) {
    auto *edicao = data->findChild<QLineEdit *>();
    if (edicao && edicao->selectedText() == edicao->text()) {
      data->setDate(data->minimumDate());
      return true;
    }
    return false;
  }
  const QString texto = tecla->text();
  if (texto.size() == 1 && texto[0].isDigit() && dataEmBranco(data)) {
    // The special text cannot take digits: the date starts from today, typed over from the day on.
    data->setDate(QDate::currentDate());
    data->setCurrentSection(QDateTimeEdit::DaySection);
    data->setSelectedSection(QDateTimeEdit::DaySection);
  }
  return false;
}

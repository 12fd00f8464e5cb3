/*
 * Implements the date line edit. The kind object from CampoTipado::aplica handles the name, the
 * check and the calendar, while this class turns text into QDate through formaFinal and reports
 * changes of the parsed date.
 */
#include "core/telas/CampoData.h"

#include "core/telas/TiposCampo.h"

#include <QAction>
#include <QStyle>

CampoData::CampoData(QWidget *parent) : CampoData(TipoCampo::Data, QString(), parent) {}

CampoData::CampoData(TipoCampo tipo, const QString &nome, QWidget *parent)
    : QLineEdit(parent), m_tipoCampo(tipo), m_tipo(CampoTipado::aplica(this, tipo, nome)) {
  auto *calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
  calendario->setObjectName(QStringLiteral("abreCalendario"));
  calendario->setToolTip(QStringLiteral("Calendário (F4)"));
  connect(calendario, &QAction::triggered, this, [this] {
    // The kind object may already be gone, and then the button does nothing.
    if (m_tipo)
      m_tipo->abreCalendario();
  });
  // Emits only when the parsed date differs from the last one, so each digit of an incomplete
  // date, invalid every time, emits nothing new.
  connect(this, &QLineEdit::textChanged, this, [this] {
    const QDate atual = date();
    if (atual != m_ultima) {
      m_ultima = atual;
      emit dateChanged(atual);
    }
  });
}

void CampoData::defineNome(const QString &nome) {
  if (m_tipo)
    m_tipo->defineNome(nome);
}

QString CampoData::nome() const { return m_tipo ? m_tipo->nome() : QString(); }

QDate CampoData::date() const {
  const auto final = formaFinal(m_tipoCampo, text());
  if (!final || final->isEmpty())
    return {};
  // A month text "MM/yyyy" gets day 01 in front, so it parses as the first day of that month.
  if (m_tipoCampo == TipoCampo::MesAno)
    return QDate::fromString(QStringLiteral("01/") + *final, QStringLiteral("dd/MM/yyyy"));
  return QDate::fromString(*final, QStringLiteral("dd/MM/yyyy"));
}

void CampoData::setDate(const QDate &data) {
  const QString formato = m_tipoCampo == TipoCampo::MesAno ? QStringLiteral("MM/yyyy") : QStringLiteral("dd/MM/yyyy");
  setText(data.isValid() ? data.toString(formato) : QString());
}

bool CampoData::vazia() const {
  const auto final = formaFinal(m_tipoCampo, text());
  // Text that formaFinal cannot read, giving no value, counts as not empty.
  return final && final->isEmpty();
}

// Without a kind object there is nothing to check, so the field passes.
bool CampoData::confere() { return !m_tipo || m_tipo->confere(); }

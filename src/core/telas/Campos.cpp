#include "core/telas/Campos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTimer>

bool saidaDeCampo(Qt::FocusReason motivo) {
  return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && motivo != Qt::MenuBarFocusReason;
}

FiltroSaida::FiltroSaida(QWidget *campo, std::function<void(Qt::FocusReason)> aoSair)
    : QObject(campo), m_aoSair(std::move(aoSair)) {
  campo->installEventFilter(this);
}

bool FiltroSaida::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() != QEvent::FocusOut || m_repassando)
    return false;
  const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
  if (!saidaDeCampo(motivo))
    return false;
  m_repassando = true;
  QCoreApplication::sendEvent(objeto, evento);
  m_repassando = false;
  m_aoSair(motivo);
  return true;
}

namespace {

class FiltroAbreLista : public QObject {
public:
  explicit FiltroAbreLista(QComboBox *combo) : QObject(combo), m_combo(combo) { combo->installEventFilter(this); }

  bool eventFilter(QObject *, QEvent *evento) override {
    if (evento->type() != QEvent::FocusIn)
      return false;
    const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
    if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason)
      QTimer::singleShot(0, m_combo, [combo = m_combo] {
        if (combo->hasFocus() && combo->isEnabled())
          combo->showPopup();
      });
    return false;
  }

private:
  QComboBox *m_combo;
};

} // namespace

void abreListaNoTab(QComboBox *combo) { new FiltroAbreLista(combo); }

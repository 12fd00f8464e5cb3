// The outcome of a rule: a value, or the refusal that says why there is none. Screens show a refusal in its
// message box and then focus the field it names; quarela-cli prints it on standard error and exits 1.
#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

// The icon of a message box.
enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

// What a rule tells the user when it is not a refusal (a job done, a warning that does not stop it): the text,
// the caption of its box and its icon.
struct Aviso {
  QString texto;
  QString titulo;
  Icone icone = Icone::Nenhum;
  bool operator==(const Aviso &) const = default;
};

// Why a rule refused, for a caller or a test to branch on; what the user reads is the refusal's message.
enum class Motivo {
  Invalido,      // a value typed or chosen is not accepted (a period upside down, a field left empty ...)
  NaoEncontrado, // what was asked for does not exist
  SemDados,      // nothing to write or show
  Cancelado,     // the user gave up
  Excedido,      // a limit was passed
  Repetido,      // the value is already stored (a document, a code)
  Banco,         // the database refused: `detalhe` holds its text
  Sistema,       // a file or another part of the system failed: `detalhe` holds its text
};

// A refusal: the Portuguese message exactly as the user reads it (with the database's or system's text already
// in it where it is shown), the caption and icon of its box, the control it concerns (its objectName, empty when
// none), the database's or system's own text, and the reason.
struct Recusa {
  Recusa() = default;
  Recusa(QString mensagem, QString titulo, Icone icone, Motivo motivo, QString campo = {}, QString detalhe = {})
      : mensagem(std::move(mensagem)), titulo(std::move(titulo)), icone(icone), motivo(motivo), campo(std::move(campo)),
        detalhe(std::move(detalhe)) {}

  QString mensagem;
  QString titulo = QStringLiteral("Erro");
  Icone icone = Icone::Erro;
  Motivo motivo = Motivo::Invalido;
  QString campo;
  QString detalhe;

  // An error box ("Erro", error icon) whose message is the database's text.
  static Recusa doBanco(const QString &texto) {
    return {texto, QStringLiteral("Erro"), Icone::Erro, Motivo::Banco, {}, texto};
  }
  // An error box ("Erro", error icon) whose message is a file's or the system's text.
  static Recusa doSistema(const QString &texto) {
    return {texto, QStringLiteral("Erro"), Icone::Erro, Motivo::Sistema, {}, texto};
  }
  // The same refusal about the control named `nome`.
  Recusa noCampo(const QString &nome) const & {
    Recusa r = *this;
    r.campo = nome;
    return r;
  }
  // The box that shows it.
  Aviso aviso() const { return {mensagem, titulo, icone}; }
  bool operator==(const Recusa &) const = default;
};

// A value of T, or a refusal.
template <class T> class [[nodiscard]] Resultado {
public:
  Resultado(T valor) : m_estado(std::in_place_index<0>, std::move(valor)) {}
  Resultado(Recusa recusa) : m_estado(std::in_place_index<1>, std::move(recusa)) {}

  bool ok() const { return m_estado.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T &valor() const & { return std::get<0>(m_estado); }
  T &valor() & { return std::get<0>(m_estado); }
  T valor() && { return std::get<0>(std::move(m_estado)); }
  const T &operator*() const & { return valor(); }
  T &operator*() & { return valor(); }
  const T *operator->() const { return &valor(); }
  T *operator->() { return &valor(); }
  // The value, or `alternativa` after a refusal.
  T valorOu(T alternativa) const & { return ok() ? valor() : std::move(alternativa); }

  const Recusa &recusa() const { return std::get<1>(m_estado); }

private:
  std::variant<T, Recusa> m_estado;
};

// Done, or a refusal.
template <> class [[nodiscard]] Resultado<void> {
public:
  Resultado() = default;
  Resultado(Recusa recusa) : m_recusa(std::move(recusa)) {}

  bool ok() const { return !m_recusa.has_value(); }
  explicit operator bool() const { return ok(); }
  const Recusa &recusa() const { return *m_recusa; }

private:
  std::optional<Recusa> m_recusa;
};

// The box of an outcome told to the user: its notice, or its refusal's.
inline Aviso avisoDe(const Resultado<Aviso> &resultado) {
  return resultado ? resultado.valor() : resultado.recusa().aviso();
}

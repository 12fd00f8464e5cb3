#include "core/Validacao.h"
#include "core/Texto.h"

#include <QRegularExpression>
#include <array>
#include <initializer_list>

namespace {
// No registration, CPF or CNPJ has more digits than this.
constexpr int MaximoDigitos = 14;

// Up to 14 digits as values 0..9, numbered from 1 as in d1, d2, ...
struct Digitos {
  std::array<int, MaximoDigitos> valores{};
  int tamanho = 0;

  int operator()(int posicao) const { return valores[posicao - 1]; }

  // The number formed by the digits `primeiro`..`ultimo` (at most 9 of them).
  int numero(int primeiro, int ultimo) const {
    int n = 0;
    for (int i = primeiro; i <= ultimo; ++i)
      n = n * 10 + (*this)(i);
    return n;
  }

  // The text must hold only "0".."9" and at most 14 of them.
  static Digitos de(const QString &texto) {
    Digitos d;
    d.tamanho = int(texto.size());
    for (int i = 0; i < d.tamanho; ++i)
      d.valores[i] = texto[i].unicode() - u'0';
    return d;
  }

  // `zeros` zeros followed by the digits `primeiro`..`ultimo` of `origem`.
  static Digitos comZeros(int zeros, const Digitos &origem, int primeiro, int ultimo) {
    Digitos d;
    d.tamanho = zeros;
    for (int i = primeiro; i <= ultimo; ++i)
      d.valores[d.tamanho++] = origem(i);
    return d;
  }
};

bool somenteAlgarismos(const QString &texto) {
  for (QChar c : texto)
    if (c < u'0' || c > u'9')
      return false;
  return true;
}

// S = d[primeiro] × w1 + d[primeiro + 1] × w2 + ...
int soma(const Digitos &d, int primeiro, std::initializer_list<int> pesos) {
  int s = 0;
  int posicao = primeiro;
  for (int peso : pesos)
    s += d(posicao++) * peso;
  return s;
}

// 0 when S mod 11 is 0 or 1, else 11 - (S mod 11).
int modulo11(int s) {
  const int r = s % 11;
  return r < 2 ? 0 : 11 - r;
}

// The first two digits as a number ("06" gives 6).
int prefixo(const Digitos &d) { return d.numero(1, 2); }

constexpr int QualquerPrefixo = -1;

// Nine digits, d9 by weights 9..2 and modulo11; `Prefixo` is required unless QualquerPrefixo.
template <int Prefixo> bool noveDigitosModulo11(const Digitos &d) {
  if (d.tamanho != 9)
    return false;
  return d(9) == modulo11(soma(d, 1, {9, 8, 7, 6, 5, 4, 3, 2})) &&
         (Prefixo == QualquerPrefixo || prefixo(d) == Prefixo);
}

// Thirteen digits with two modulo-11 check digits (AC and DF).
template <int Prefixo> bool trezeDigitosModulo11(const Digitos &d) {
  if (d.tamanho != 13)
    return false;
  const int dv12 = modulo11(soma(d, 1, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  const int dv13 = modulo11(soma(d, 1, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}) + dv12 * 2);
  return d(12) == dv12 && d(13) == dv13 && (Prefixo == QualquerPrefixo || prefixo(d) == Prefixo);
}

// (10 × S) mod 11 over d1..d8 with weights 9..2, a result of 10 counting as 0.
int dezVezesModulo11(const Digitos &d) { return 10 * soma(d, 1, {9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10; }

bool alagoas(const Digitos &d) {
  if (d.tamanho != 9)
    return false;
  // Alagoas takes a computed 10 as 0, like Rio Grande do Norte.
  const int d3 = d(3);
  return d(9) == dezVezesModulo11(d) && prefixo(d) == 24 && (d3 == 0 || d3 == 3 || d3 == 5 || d3 == 7 || d3 == 8);
}

bool amapa(const Digitos &d) {
  if (d.tamanho != 9)
    return false;
  const int n = d.numero(1, 8);
  int p = 0;
  int t = 0;
  if (n > 3000000 && n <= 3017000) {
    p = 5;
  } else if (n > 3017000 && n <= 3019022) {
    p = 9;
    t = 1;
  }
  const int r = (p + soma(d, 1, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
  const int dv = r == 1 ? 0 : r == 0 ? t : 11 - r;
  return d(9) == dv;
}

bool amazonas(const Digitos &d) {
  if (d.tamanho != 9)
    return false;
  const int s = soma(d, 1, {9, 8, 7, 6, 5, 4, 3, 2});
  const int r = s < 11 ? 11 - s : s % 11;
  return d(9) == (r <= 1 ? 0 : 11 - r);
}

bool bahia(const Digitos &d) {
  if (d.tamanho != 8)
    return false;
  const bool usaModulo11 = d(1) == 6 || d(1) == 7 || d(1) == 9;
  const auto digito = [usaModulo11](int s) {
    if (usaModulo11)
      return modulo11(s);
    return s % 10 == 0 ? 0 : 10 - s % 10;
  };
  // d8 is computed first and enters d7's sum.
  const int dv8 = digito(soma(d, 1, {7, 6, 5, 4, 3, 2}));
  const int dv7 = digito(soma(d, 1, {8, 7, 6, 5, 4, 3}) + dv8 * 2);
  return d(7) == dv7 && d(8) == dv8;
}

bool goias(const Digitos &d) {
  if (d.tamanho != 9)
    return false;
  const int nove = d.numero(1, 9);
  if (nove == 110944021 || nove == 110944020)
    return true;
  const int r = soma(d, 1, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
  int dv = 11 - r;
  if (r == 0) {
    dv = 0;
  } else if (r == 1) {
    const int n = d.numero(1, 8);
    dv = n >= 10103105 && n <= 10119997 ? 1 : 0;
  }
  const int p = prefixo(d);
  return d(9) == dv && (p == 10 || p == 11 || p == 15);
}

bool matoGrosso(const Digitos &digitado) {
  if (digitado.tamanho > 11)
    return false;
  const Digitos d = Digitos::comZeros(11 - digitado.tamanho, digitado, 1, digitado.tamanho);
  return d(11) == modulo11(soma(d, 1, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool minasGerais(const Digitos &d) {
  if (d.tamanho != 13)
    return false;
  // d1..d11 with a zero after d3, weighted 1, 2, 1, 2, ...; a two-digit product counts by its digits.
  const std::array<int, 12> comZero{d(1), d(2), d(3), 0, d(4), d(5), d(6), d(7), d(8), d(9), d(10), d(11)};
  int t = 0;
  for (std::size_t i = 0; i < comZero.size(); ++i) {
    const int produto = comZero[i] * (i % 2 == 0 ? 1 : 2);
    t += produto / 10 + produto % 10;
  }
  const int dv12 = (10 - t % 10) % 10;
  const int dv13 = modulo11(soma(d, 1, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3}) + dv12 * 2);
  return d(12) == dv12 && d(13) == dv13;
}

bool parana(const Digitos &d) {
  if (d.tamanho != 10)
    return false;
  const int dv9 = modulo11(soma(d, 1, {3, 2, 7, 6, 5, 4, 3, 2}));
  const int dv10 = modulo11(soma(d, 1, {4, 3, 2, 7, 6, 5, 4, 3}) + dv9 * 2);
  return d(9) == dv9 && d(10) == dv10;
}

bool pernambuco(const Digitos &d) {
  if (d.tamanho != 14)
    return false;
  const int c = 11 - soma(d, 1, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
  return d(14) == (c > 9 ? c - 10 : c);
}

bool rioDeJaneiro(const Digitos &d) { return d.tamanho == 8 && d(8) == modulo11(soma(d, 1, {2, 7, 6, 5, 4, 3, 2})); }

bool rioGrandeDoNorte(const Digitos &d) { return d.tamanho == 9 && d(9) == dezVezesModulo11(d); }

bool rioGrandeDoSul(const Digitos &d) {
  if (d.tamanho != 10)
    return false;
  const int municipio = d.numero(1, 3);
  return d(10) == modulo11(soma(d, 1, {2, 9, 8, 7, 6, 5, 4, 3, 2})) && municipio >= 1 && municipio <= 467;
}

bool rondonia(const Digitos &digitado) {
  // The old nine-digit form drops its three-digit municipality code.
  const Digitos d = digitado.tamanho == 9 ? Digitos::comZeros(8, digitado, 4, 9) : digitado;
  if (d.tamanho != 14)
    return false;
  const int r = soma(d, 1, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
  const int dv = r == 1 ? 0 : r == 0 ? 1 : 11 - r;
  return d(14) == dv;
}

bool roraima(const Digitos &d) {
  return d.tamanho == 9 && d(9) == soma(d, 1, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 && prefixo(d) == 24;
}

// The commercial form: twelve digits, d9 and d12 check digits.
bool saoPaulo(const Digitos &d) {
  if (d.tamanho != 12)
    return false;
  const int dv9 = soma(d, 1, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
  const int dv12 = (soma(d, 1, {3, 2, 10, 9, 8, 7, 6, 5}) + dv9 * 4 + d(10) * 3 + d(11) * 2) % 11 % 10;
  return d(9) == dv9 && d(12) == dv12;
}

// A rural producer's registration ("P-0MMMSSSSD.R/NNN", without its letter): twelve digits whose only check
// is d9; the last three number the producer's properties.
bool saoPauloRural(const Digitos &d) {
  return d.tamanho == 12 && d(9) == soma(d, 1, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
}

struct RegraEstado {
  char16_t uf[2];
  bool (*valida)(const Digitos &);
};

constexpr RegraEstado regras[] = {
    {{u'A', u'C'}, trezeDigitosModulo11<QualquerPrefixo>},
    {{u'A', u'L'}, alagoas},
    {{u'A', u'P'}, amapa},
    {{u'A', u'M'}, amazonas},
    {{u'B', u'A'}, bahia},
    {{u'C', u'E'}, noveDigitosModulo11<6>},
    {{u'D', u'F'}, trezeDigitosModulo11<7>},
    {{u'E', u'S'}, noveDigitosModulo11<8>},
    {{u'G', u'O'}, goias},
    {{u'M', u'A'}, noveDigitosModulo11<12>},
    {{u'M', u'T'}, matoGrosso},
    {{u'M', u'S'}, noveDigitosModulo11<28>},
    {{u'M', u'G'}, minasGerais},
    {{u'P', u'A'}, noveDigitosModulo11<15>},
    {{u'P', u'B'}, noveDigitosModulo11<QualquerPrefixo>},
    {{u'P', u'R'}, parana},
    {{u'P', u'E'}, pernambuco},
    {{u'P', u'I'}, noveDigitosModulo11<QualquerPrefixo>},
    {{u'R', u'J'}, rioDeJaneiro},
    {{u'R', u'N'}, rioGrandeDoNorte},
    {{u'R', u'S'}, rioGrandeDoSul},
    {{u'R', u'O'}, rondonia},
    {{u'R', u'R'}, roraima},
    {{u'S', u'C'}, noveDigitosModulo11<QualquerPrefixo>},
    {{u'S', u'P'}, saoPaulo},
    {{u'S', u'E'}, noveDigitosModulo11<QualquerPrefixo>},
    {{u'T', u'O'}, noveDigitosModulo11<QualquerPrefixo>},
};

const RegraEstado *regraDe(const QString &uf) {
  if (uf.size() != 2)
    return nullptr;
  for (const RegraEstado &regra : regras)
    if (uf[0] == regra.uf[0] && uf[1] == regra.uf[1])
      return &regra;
  return nullptr;
}
} // namespace

bool ValidaCPF(const QString &cpf) {
  if (cpf.size() != 11 || !somenteAlgarismos(cpf))
    return false;
  const Digitos d = Digitos::de(cpf);
  const int dv10 = modulo11(soma(d, 1, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
  const int dv11 = modulo11(soma(d, 1, {11, 10, 9, 8, 7, 6, 5, 4, 3}) + dv10 * 2);
  return d(10) == dv10 && d(11) == dv11;
}

bool ValidaCNPJ(const QString &cnpj) {
  if (cnpj.size() != 14)
    return false;
  QString maiusculo = cnpj;
  for (qsizetype i = 0; i < maiusculo.size(); ++i) {
    const QChar c = maiusculo[i];
    if (c >= u'a' && c <= u'z')
      maiusculo[i] = QChar(c.unicode() - u'a' + u'A');
    else if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z'))
      return false;
  }
  // The check digits stay digits.
  if (!somenteAlgarismos(maiusculo.right(2)))
    return false;
  // A letter counts as its code minus 48, as a digit does.
  const Digitos d = Digitos::de(maiusculo);
  const int dv13 = modulo11(soma(d, 1, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  const int dv14 = modulo11(soma(d, 1, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}) + dv13 * 2);
  return d(13) == dv13 && d(14) == dv14;
}

bool ValidaIE(const QString &ie, const QString &uf) {
  const QString numeros = ExtraiNumeros(ie);
  // An empty registration, or one without any digit, is accepted for any state.
  if (numeros.trimmed() == u"0")
    return true;
  const RegraEstado *regra = regraDe(uf);
  // Every state's form has at most 14 digits.
  if (!regra || numeros.size() > MaximoDigitos)
    return false;
  if (regra->valida == saoPaulo && ie.trimmed().startsWith(u'P', Qt::CaseInsensitive))
    return saoPauloRural(Digitos::de(numeros));
  return regra->valida(Digitos::de(numeros));
}

QString CaracteresDocumento(const QString &texto) {
  QString caracteres;
  for (const QChar c : texto) {
    if (c >= u'0' && c <= u'9')
      caracteres += c;
    else if (c.isLetter())
      caracteres += c.toUpper();
  }
  return caracteres;
}

QString FormataDocumento(const QString &caracteres) {
  if (caracteres.size() == 11)
    return QStringLiteral("%1.%2.%3-%4")
        .arg(caracteres.mid(0, 3), caracteres.mid(3, 3), caracteres.mid(6, 3), caracteres.mid(9));
  if (caracteres.size() == 14)
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(caracteres.mid(0, 2), caracteres.mid(2, 3), caracteres.mid(5, 3), caracteres.mid(8, 4),
             caracteres.mid(12));
  return caracteres;
}

QString DocumentoArquivo(const QString &texto) {
  // The form of a CNPJ, punctuated or not, with a letter somewhere in its first 12 places.
  static const QRegularExpression formaCNPJ(
      QStringLiteral("^\\s*[0-9A-Za-z]{2}\\.?[0-9A-Za-z]{3}\\.?[0-9A-Za-z]{3}/?[0-9A-Za-z]{4}-?[0-9]{2}\\s*$"));
  const QString caracteres = CaracteresDocumento(texto);
  if (!somenteAlgarismos(caracteres) && formaCNPJ.match(texto).hasMatch())
    return caracteres;
  return SomenteNumeros(texto);
}

QString DocumentoFiscal::mensagem() const {
  switch (especie) {
  case EspecieDocumento::CPFIncorreto:
    return QStringLiteral("Este CPF está incorreto!");
  case EspecieDocumento::CNPJIncorreto:
    return QStringLiteral("Este CNPJ está incorreto!");
  case EspecieDocumento::Outro:
    return QStringLiteral("O número digitado não é CNPJ nem CPF!");
  case EspecieDocumento::Vazio:
  case EspecieDocumento::CPF:
  case EspecieDocumento::CNPJ:
    break;
  }
  return {};
}

DocumentoFiscal ClassificaDocumento(const QString &texto) {
  DocumentoFiscal d;
  d.caracteres = CaracteresDocumento(texto);
  // Every CPF and CNPJ ends in two digits: a text without any digit ("isento") holds no document.
  if (SomenteNumeros(d.caracteres).isEmpty()) {
    d.caracteres.clear();
    return d;
  }
  const bool comLetra = !somenteAlgarismos(d.caracteres);
  if (d.caracteres.size() == 11 && !comLetra)
    d.especie = ValidaCPF(d.caracteres) ? EspecieDocumento::CPF : EspecieDocumento::CPFIncorreto;
  else if (d.caracteres.size() == 14)
    d.especie = ValidaCNPJ(d.caracteres) ? EspecieDocumento::CNPJ : EspecieDocumento::CNPJIncorreto;
  else
    d.especie = EspecieDocumento::Outro;
  if (d.valido())
    d.formatado = FormataDocumento(d.caracteres);
  return d;
}

QString MostraCNPJ(const QString &cnpj) {
  const QString caracteres = CaracteresDocumento(cnpj);
  return caracteres.size() == 14 ? FormataDocumento(caracteres)
                                 : FormataDigitos(SomenteNumeros(caracteres), u"99.999.999/9999-99");
}

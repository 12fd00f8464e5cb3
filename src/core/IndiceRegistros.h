// The navigation index of a record screen: the keys of the stored records in the screen's order and the
// one shown. Moves stay inside the list; an empty list has nothing current.
#pragma once

#include <QList>
#include <algorithm>
#include <optional>
#include <utility>

enum class Navegacao { Primeiro, Anterior, Proximo, Ultimo };

// The position in a list of `tamanho` records after moving from `posicao` to `destino`; stays inside the list.
inline int posicaoApos(Navegacao destino, int posicao, int tamanho) {
  switch (destino) {
  case Navegacao::Primeiro:
    return 0;
  case Navegacao::Anterior:
    return posicao > 0 ? posicao - 1 : 0;
  case Navegacao::Proximo:
    return posicao + 1 < tamanho ? posicao + 1 : tamanho - 1;
  case Navegacao::Ultimo:
    break;
  }
  return tamanho - 1;
}

// The position part of an index, whatever its keys: what the record screen's navigation needs.
class PosicaoIndice {
public:
  int quantidade() const { return m_quantidade; }
  bool vazio() const { return m_quantidade == 0; }
  int posicao() const { return m_posicao; } // -1 when nothing is current
  bool noInicio() const { return m_posicao <= 0; }
  bool noFim() const { return m_posicao >= m_quantidade - 1; }

  void navega(Navegacao destino) { m_posicao = posicaoApos(destino, m_posicao, m_quantidade); }
  void primeiro() { navega(Navegacao::Primeiro); }
  void ultimo() { navega(Navegacao::Ultimo); }
  void anterior() { navega(Navegacao::Anterior); }
  void proximo() { navega(Navegacao::Proximo); }

protected:
  int m_posicao = -1;
  int m_quantidade = 0;
};

template <class Chave> class IndiceRegistros : public PosicaoIndice {
public:
  // Takes the keys read again. The record shown stays current when it is still listed; otherwise the
  // same position, or the last record when the list became shorter.
  void defineChaves(QList<Chave> chaves) {
    const std::optional<Chave> anterior = atual();
    m_chaves = std::move(chaves);
    m_quantidade = static_cast<int>(m_chaves.size());
    if (!anterior || !localiza(*anterior))
      m_posicao = std::min(m_posicao, m_quantidade - 1);
  }

  const QList<Chave> &chaves() const { return m_chaves; }
  std::optional<Chave> atual() const {
    if (m_posicao < 0 || m_posicao >= m_quantidade)
      return std::nullopt;
    return m_chaves[m_posicao];
  }
  // Moves to that record; false (position unchanged) when it is not in the index.
  bool localiza(const Chave &chave) {
    return localizaSe([&chave](const Chave &c) { return c == chave; });
  }
  // Moves to the first record whose key satisfies `condicao`; false (position unchanged) when there is none.
  template <class Condicao> bool localizaSe(Condicao condicao) {
    for (int i = 0; i < m_quantidade; ++i)
      if (condicao(m_chaves[i])) {
        m_posicao = i;
        return true;
      }
    return false;
  }

private:
  QList<Chave> m_chaves;
};

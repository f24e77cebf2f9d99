#pragma once
// Valor monetário exato: inteiro de 64 bits em décimos de milésimo (quatro casas fixas).
// Os valores da contabilidade nunca passam por ponto flutuante binário: 0,135 tem de
// virar 0.14 no arquivo do Tribunal, e em double viraria 0.13.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>

namespace xanto {

class Decimal {
public:
    static constexpr int Casas = 4;
    static constexpr qint64 Escala = 10000;
    // Maior módulo aceito, em décimos de milésimo: os valores ficam abaixo de
    // 922337203685477,5807 e o negativo de qualquer valor continua representável.
    static constexpr qint64 LimiteBruto = std::numeric_limits<qint64>::max() - 1;

    constexpr Decimal() noexcept = default;

    // Valor já em décimos de milésimo (1,5 = 15000). Módulo acima de LimiteBruto: ErroConversao.
    static Decimal deBruto(qint64 bruto);
    static Decimal deInteiro(qint64 inteiro);

    // Texto no formato brasileiro: sinal opcional, vírgula decimal, sem separador de milhar,
    // brancos das pontas ignorados ("1234,5", "-12,3", "0,125", "12"). Mais de quatro casas
    // são arredondadas para quatro, empate para o par. Texto inválido ou fora do limite:
    // ErroConversao com a mensagem "'<texto>' não é um número válido".
    static Decimal ler(QStringView texto);
    // O mesmo sem exceção: vazio quando o texto não é um número válido.
    static std::optional<Decimal> tentarLer(QStringView texto) noexcept;

    constexpr qint64 bruto() const noexcept { return m_bruto; }
    constexpr bool zero() const noexcept { return m_bruto == 0; }
    constexpr bool negativo() const noexcept { return m_bruto < 0; }
    constexpr Decimal abs() const noexcept { return fromBruto(m_bruto < 0 ? -m_bruto : m_bruto); }

    // Arredonda para 0 a 4 casas, empate para o par (0,125 -> 0,12; 0,135 -> 0,14).
    Decimal arredondado(int casas = 2) const;

    // Texto com ponto e exatamente `casas` decimais (0 a 4), arredondado empate para o par,
    // sem separador de milhar: "1234.50", "-0.05".
    QString texto(int casas = 2) const;
    void acrescentarTexto(QString& destino, int casas = 2) const;

    // Texto brasileiro, como o contador o lê: vírgula, sem zeros à direita ("12", "12,5", "-0,05").
    QString textoBr() const;

    constexpr Decimal operator-() const noexcept { return fromBruto(-m_bruto); }
    Decimal& operator+=(Decimal outro);
    Decimal& operator-=(Decimal outro);
    friend Decimal operator+(Decimal a, Decimal b) { return a += b; }
    friend Decimal operator-(Decimal a, Decimal b) { return a -= b; }

    friend constexpr bool operator==(Decimal a, Decimal b) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(Decimal a, Decimal b) noexcept = default;

private:
    static constexpr Decimal fromBruto(qint64 bruto) noexcept
    {
        Decimal d;
        d.m_bruto = bruto;
        return d;
    }

    qint64 m_bruto = 0;
};

namespace detalhe {
// Leitura sem alocação, usada pelo formatador de campos. Devolve false quando o texto
// não é um número válido ou sai do limite.
bool lerDecimal(QStringView texto, qint64& bruto) noexcept;
} // namespace detalhe

} // namespace xanto

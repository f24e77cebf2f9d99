#pragma once
// Pacote de dados XML das tabelas em memória do sistema contábil: o formato do LOG_ERROS.XML
// que a geração grava e da lista de receitas do TCE (AM_RECEITAS_2015.XML) publicada com o sistema.
//
//   <DATAPACKET Version="2.0">
//     <METADATA><FIELDS><FIELD attrname="RECEITA" fieldtype="string" WIDTH="20"/>...</FIELDS><PARAMS/></METADATA>
//     <ROWDATA><ROW RECEITA="1.1.1.2.00.00" .../>...</ROWDATA>
//   </DATAPACKET>
//
// Os valores ficam no texto do próprio pacote (data "20150312", decimal "12.5", booleano "TRUE");
// as funções de FormaPacote convertem para os tipos do Qt e para o texto brasileiro das telas.
// Um campo nulo não aparece na linha; texto vazio é outra coisa e é gravado como atributo vazio.
#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>
#include <utility>

namespace xanto {

using AtributoPacote = std::pair<QString, QString>; // nome, valor

struct CampoPacote {
    QString nome;    // attrname
    QString tipo;    // fieldtype: "string", "i4", "fixed", "date", "time", "dateTime", "boolean", "bin.hex"...
    int largura = 0; // WIDTH; 0 quando o campo não tem
    // Demais atributos do FIELD (DECIMALS, SUBTYPE, required...), na ordem em que vieram.
    QList<AtributoPacote> atributos;

    // Valor do atributo (nome sem distinção de caixa); nulo quando o campo não o tem.
    QString atributo(QAnyStringView nomeAtributo) const;
};

class PacoteDados {
public:
    using Valor = std::optional<QString>; // std::nullopt = campo nulo

    PacoteDados() = default;

    // Lê o arquivo; Erro com o caminho quando ele falta, não pode ser lido ou não é um pacote válido.
    static PacoteDados ler(const QString& caminho);
    // Grava em UTF-8 por substituição atômica; Erro com o caminho quando não consegue.
    void gravar(const QString& caminho) const;

    // --- Campos ---
    const QList<CampoPacote>& campos() const noexcept { return m_campos; }
    qsizetype quantidadeCampos() const noexcept { return m_campos.size(); }
    const CampoPacote& campo(qsizetype coluna) const;
    const CampoPacote& campo(QAnyStringView nome) const; // Erro quando não existe
    // Posição do campo, sem distinção de caixa; -1 quando não existe.
    qsizetype indiceCampo(QAnyStringView nome) const noexcept;
    bool temCampo(QAnyStringView nome) const noexcept { return indiceCampo(nome) >= 0; }
    // Acrescenta o campo ao fim; as linhas existentes ficam nulas nele. Devolve a posição.
    // Erro quando o nome é repetido ou não serve de nome de atributo XML.
    qsizetype adicionarCampo(const CampoPacote& campo);
    qsizetype adicionarCampo(const QString& nome, const QString& tipo, int largura = 0);

    // Atributos de <PARAMS> (LCID, DEFAULT_ORDER...), guardados como vieram.
    const QList<AtributoPacote>& parametros() const noexcept { return m_parametros; }
    void definirParametros(QList<AtributoPacote> parametros) { m_parametros = std::move(parametros); }

    // --- Linhas ---
    qsizetype quantidadeLinhas() const noexcept { return m_linhas.size(); }
    bool vazio() const noexcept { return m_linhas.isEmpty(); }
    qsizetype adicionarLinha();                     // linha com todos os campos nulos; devolve a posição
    qsizetype adicionarLinha(const QList<Valor>& valores); // na ordem dos campos; os que faltam ficam nulos
    void removerLinha(qsizetype linha);
    void limparLinhas() { m_linhas.clear(); }

    // Valor no texto do pacote. Erro quando a linha ou o campo não existem.
    Valor valor(qsizetype linha, QAnyStringView campo) const;
    Valor valorNaColuna(qsizetype linha, qsizetype coluna) const;
    QString texto(qsizetype linha, QAnyStringView campo) const { return valor(linha, campo).value_or(QString()); }
    bool nulo(qsizetype linha, QAnyStringView campo) const { return !valor(linha, campo).has_value(); }

    // Texto de campo "string" maior que a largura é cortado nela, como faz o campo da tabela em memória.
    void definir(qsizetype linha, QAnyStringView campo, Valor valor);
    void definirNaColuna(qsizetype linha, qsizetype coluna, Valor valor);

private:
    qsizetype colunaOuErro(QAnyStringView nome) const;
    void conferirLinha(qsizetype linha) const;

    QList<CampoPacote> m_campos;
    QList<AtributoPacote> m_parametros;
    QList<QList<Valor>> m_linhas;
};

// Conversões entre o texto do pacote e os tipos do Qt ou o texto das telas (dd/MM/yyyy, vírgula decimal).
// Texto vazio converte para vazio (ou QDate/QTime/QDateTime nulos); texto fora do formato lança ErroConversao.
namespace FormaPacote {

QString data(const QDate& data);               // "20150312"
QDate lerData(QStringView pacote);
QString hora(const QTime& hora);               // "14:30:05000" (milissegundos colados aos segundos)
QTime lerHora(QStringView pacote);
QString dataHora(const QDateTime& dataHora);   // "20150312T14:30:05000"
QDateTime lerDataHora(QStringView pacote);
QString booleano(bool valor);                  // "TRUE" / "FALSE"
bool lerBooleano(QStringView pacote);

QString dataParaTexto(QStringView pacote);     // "20150312" -> "12/03/2015"
QString textoParaData(QStringView texto);      // "12/03/2015" -> "20150312"
QString horaParaTexto(QStringView pacote);     // "14:30:05000" -> "14:30:05"
QString textoParaHora(QStringView texto);      // "14:30:05" ou "14:30" -> "14:30:05000"
QString decimalParaTexto(QStringView pacote);  // "-1234.5" -> "-1234,5"
QString textoParaDecimal(QStringView texto);   // "-1.234,5" ou "-1234,5" -> "-1234.5"

} // namespace FormaPacote

} // namespace xanto

#pragma once
// O que a conferência de uma remessa acha: a gravidade, de onde vem e onde está no arquivo.
// Cada família de conferências (leiaute, ficha, contas, comparação) produz achados deste tipo.
#include <QString>

namespace xanto {

enum class Gravidade { Erro, Advertencia, Nota };
// De onde vem o achado: o leiaute de um arquivo, a ficha da geração, as contas, a comparação.
enum class Origem { Leiaute, Remessa, Contabil, Comparacao };

struct Achado {
    Gravidade gravidade = Gravidade::Erro;
    Origem origem = Origem::Leiaute;
    QString arquivo;   // nome em disco ("empenho.rem"); vazio: a remessa inteira
    int linha = 0;     // 1 em diante; 0: o arquivo inteiro
    QString campo;     // nome do campo no leiaute
    int posicao = 0;   // posição na linha, 1 em diante; 0: nenhuma
    QString texto;     // o trecho como está no arquivo
    QString descricao;
};

QString textoGravidade(Gravidade g); // "ERRO", "ADVERTÊNCIA", "NOTA"
QString textoOrigem(Origem o);       // "Leiaute", "Remessa", "Contábil", "Comparação"

} // namespace xanto

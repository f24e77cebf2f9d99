#pragma once
// O relatório impresso do log de validação: A4 retrato, margens de 6,35 mm; cabeçalho com o
// logotipo da entidade, nome, endereço, CNPJ, página, título e data/hora da geração; grupos por
// arquivo, registro e descrição ("Problema:" e "Solução:"); rodapé com a data e a hora da impressão.
#include "db/ModuloDados.h"
#include "engine/LogValidacao.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>

class QPrinter;

namespace xanto::gui {

struct DadosRelatorio {
    QList<EntradaLog> entradas;
    RegistroCliente cliente;
    QByteArray logo;     // imagem da tabela LOGO (pode faltar)
    QDateTime impressao; // data e hora do rodapé
    QString remessa;     // "Entidade 001 - NOME, mês de referência 03/2016" (vazio: sem a linha)
};

// Pinta todas as páginas; devolve quantas foram.
int desenharRelLog(QPrinter* impressora, const DadosRelatorio& dados);
// Lê o logotipo e a ficha do cliente de novo antes de imprimir.
DadosRelatorio dadosRelatorio(TDM& dm, const QList<EntradaLog>& entradas);
// A primeira página como imagem (para o script de telas).
QImage primeiraPaginaRelLog(const DadosRelatorio& dados, int dpi = 110);
// Grava o relatório em PDF (para a pré-visualização salvar e para o script de telas).
int gravarRelLogPdf(const QString& caminho, const DadosRelatorio& dados);

} // namespace xanto::gui

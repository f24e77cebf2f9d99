#pragma once
// Resultado da consulta principal de um arquivo, lido do banco uma linha por vez. Com o filtro
// ligado só as linhas da entidade escolhida (coluna EMPRESA) aparecem, e RecNo é a posição entre
// elas, que é também o número da linha do arquivo que o log registra.
#include "db/Firebird.h"

#include <QString>
#include <atomic>

namespace xanto {

class Consulta {
public:
    Consulta(db::Cursor cursor, const QString& empresaFiltro, const std::atomic<bool>* parar);

    bool Eof() const { return m_eof; }
    int RecNo() const { return m_recno; }
    bool TemRegistro() const { return m_temRegistro; }
    void proximo();

    int indice(QStringView nome) const { return m_cursor.indice(nome); }
    QString texto(int i) const { return m_cursor.texto(i); }
    QString texto(QStringView nome) const { return m_cursor.texto(nome); }
    bool nulo(int i) const { return m_cursor.nulo(i); }
    const db::Cursor& cursor() const { return m_cursor; }

private:
    bool aceita() const;

    db::Cursor m_cursor;
    QString m_empresa;
    int m_colEmpresa = -1;
    const std::atomic<bool>* m_parar;
    bool m_eof = false;
    bool m_temRegistro = false;
    int m_recno = 0;
};

// Como os construtores escrevem as consultas ao diário. Otimizada, a de toda geração: as
// condições equivalentes que deixam o Firebird usar os índices (o mês como intervalo de datas ao
// lado dos EXTRACT) e a consulta de detalhe de várias contas de uma vez. Literal: o texto das
// regras do tribunal como está, uma consulta por conta; só para os testes e a medição conferirem
// que as duas dão os mesmos bytes. Vale para o processo inteiro.
enum class FormaConsultas { Otimizada, Literal };
FormaConsultas formaConsultas();
void definirFormaConsultas(FormaConsultas forma);

// O mês de referência como intervalo de datas da coluna, para somar às condições
// EXTRACT(MONTH FROM coluna) = MES e EXTRACT(YEAR FROM coluna) = Mexer, que dizem o mesmo:
// " AND coluna >= DATE '2016-03-01' AND coluna < DATE '2016-04-01' ". Vale para DATE e
// TIMESTAMP; data nula fica de fora nas duas formas. Vazio quando mês ou ano não formam uma data
// (a consulta fica só com os EXTRACT, como está).
QString intervaloDoMes(const QString& coluna, const QString& MES, const QString& Mexer);

// O mesmo intervalo só na forma da geração; na literal, vazio (a consulta fica com os EXTRACT).
QString intervaloDoMesNaGeracao(const QString& coluna, const QString& MES, const QString& Mexer);

} // namespace xanto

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

} // namespace xanto

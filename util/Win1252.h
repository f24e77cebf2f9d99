#pragma once
// Página de código Windows-1252: a dos arquivos REM, do ZORP.INI e das bases do sistema contábil.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace xanto::Win1252 {

QString decodificar(QByteArrayView bytes);
// Caracteres que a página não tem viram '?', como faz o Windows ao gravar texto ANSI.
QByteArray codificar(QStringView texto);
void codificarEm(QStringView texto, QByteArray& destino); // acrescenta ao fim de destino
bool representavel(QChar c);
// Uma linha de arquivo de largura fixa: um byte por unidade do texto, para que a linha tenha no
// disco a largura que o formatador contou (um par substituto vira "??"); controles abaixo do
// espaço viram espaço. Devolve a posição do primeiro caractere gravado como '?' por não existir
// na página, ou -1.
qsizetype codificarLinhaEm(QStringView texto, QByteArray& destino);

} // namespace xanto::Win1252

#pragma once
// Formatador dos campos de largura fixa dos arquivos REM e pequenos auxiliares de texto,
// documentos (CPF/CNPJ), datas e versão. Funções livres, sem estado; só ApagaArquivos mexe
// no disco e nenhuma toca o banco ou a interface.
#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace xanto {

// Letra de tipo de Ret já decodificada, para os laços que formatam milhares de linhas.
enum class TipoCampo { N, I, S, C, D, V, NDIR, V5, Outro };

// "N", "I", "S", "C", "D", "V", "NDIR", "V5" (maiúsculas, texto inteiro); qualquer outro: Outro.
TipoCampo tipoCampo(QStringView tipo) noexcept;

// Campo de largura fixa de uma linha REM:
//   "N"/"I": tira espaço . / x X -, corta nos primeiros Tamanho caracteres, zeros à esquerda;
//   "S": espaços à direita e corte; "C": como "S", limpando quebras, &, \ e acentos;
//   "D": data dd/mm/aaaa (com ou sem hora) como AAAAMMDD, vazio = "00000000";
//   "V": valor com ponto e duas casas, zeros à esquerda, sinal na primeira posição, nunca cortado;
//   "NDIR": zeros à direita; "V5": até cinco casas; outro tipo: Campo sem mudança.
// Data ou número inválido: ErroConversao.
QString Ret(const QString& Tipo, const QString& Campo, int Tamanho);
QString Ret(TipoCampo tipo, const QString& Campo, int Tamanho);
// Acrescenta o campo formatado ao fim de `linha`; para N, I, S, C, D e V sem textos temporários.
void RetAcrescentar(QString& linha, TipoCampo tipo, QStringView campo, int tamanho);

QString Zeroesq(const QString& Campo, int Tamanho);   // zeros à esquerda até Tamanho; não corta
QString Vazio(const QString& Campo, int Tamanho);     // espaços à direita até Tamanho; não corta
QString Replic(int Qtd, QChar Carac);                 // Qtd cópias; vazio quando Qtd <= 0
// Só os algarismos de Texto, com zeros à esquerda até Casas; havendo mais, os Casas da direita.
QString StrZero(const QString& Texto, int Casas);
QString Right(const QString& InString, quint8 NumChars); // últimos NumChars caracteres
QString Upper(const QString& InString);                   // só a-z viram maiúsculas; acentos ficam
QString OnlyDigit(const QString& InString);               // só os algarismos 0-9, em ordem
bool IsDigit(const QString& Campo);                       // trecho não vazio de "0123456789"
QString TiraEnter(const QString& STexto);                 // remove CR e LF
bool Empty(const QString& InString);                      // vazio ou só espaços
// Vazio depois de tirar das pontas espaços, tabulações, quebras e demais caracteres de controle.
bool VazioAparado(QStringView texto) noexcept;
QString Aparado(QStringView texto); // sem espaços e caracteres de controle nas pontas
QString IifStr(bool Quest, const QString& Var1, const QString& Var2);

QString PEGA_NUMERICO(const QString& CAMPO);
// Dígitos verificadores de CPF (10 ou 11 algarismos) ou CNPJ (13 ou 14), ignorando pontuação.
bool VALIDA_CPF_CNPJ(const QString& CAMPO);
bool Cpf(const QString& Num); // 11 algarismos
bool Cgc(const QString& Num); // 14 algarismos
// Último dia do mês ("28" a "31"); mês fora de "01".."12": vazio. Ano não numérico em "02": ErroConversao.
QString PegaDia(const QString& Mes, const QString& Ano);
bool AnoBiSexto(int Year);
QString GetBuildInfo(); // versão do programa, "maior.menor.release.build"
// Apaga os arquivos comuns da pasta que casam com a máscara ("C:/pasta/*.xml"); erros são ignorados.
void ApagaArquivos(const QString& DirMask);

} // namespace xanto

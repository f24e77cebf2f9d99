#pragma once
// Verificações da partida que não dependem de janela: versão das tabelas do sistema, arquivo
// auxiliar do TCE, numeração dos aditivos de contrato e o aviso de receitas sem código do TCE.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace xanto {

class TDM;

inline constexpr int ScriptMinimo = 7245;

// Contador de scripts abaixo do mínimo: ErroInicializacao (o programa termina).
void verificarVersao(TDM& dm);
// Falta AM_RECEITAS_2015.xml na pasta das tabelas do TCE: ErroInicializacao.
void verificarArquivosAuxiliares();

// Numera os aditivos sem SEQ_TERMO, em ordem de contrato, termo e data, numa só transação; cada
// número é lido de volta depois da atualização anterior. Devolve quantos foram numerados;
// `progresso` recebe (feitos, total) e só é chamado quando há o que numerar. Aditivos sem data
// ficam sem número e vão para `semData` ("contrato X, termo Y"). Uma falha desfaz a numeração
// inteira e lança Erro nomeando o contrato (ErroBloqueio quando outro usuário o prende): quem
// chama avisa e segue, porque a partida só termina nas conferências de versão e de arquivos.
int SEQTERMO_CONTRATOSADITAMENTO(TDM& dm, const std::function<void(int, int)>& progresso = {}, QStringList* semData = nullptr);

struct Aviso {
    QString titulo;
    QString texto;
};
// Receitas do sistema ainda sem código do TCE: o aviso (a geração segue).
std::optional<Aviso> avisoReceitasSemCodigo(TDM& dm);

// Esvazia para nulo os códigos do TCE em branco do plano (feito ao abrir a geração). Erros são
// ignorados, salvo o plano preso por outro usuário: ErroBloqueio (a geração segue).
void limparCodigosTceVazios(TDM& dm);

} // namespace xanto

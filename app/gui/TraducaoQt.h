#pragma once
// As caixas e janelas prontas do próprio Qt (seletor de pasta, prévia de impressão, botões
// padrão, dicas) em português do Brasil, qualquer que seja o idioma do sistema (que pode ser o
// "C" de um servidor ou um Windows em inglês).

namespace xanto::gui {

// Carrega qtbase_pt_BR da pasta de traduções do Qt (ou da pasta "translations" ao lado do
// programa, como a instalação no Windows leva). false quando não achou: o programa segue, com
// as caixas do Qt em inglês.
bool carregarTraducoesQt();

} // namespace xanto::gui

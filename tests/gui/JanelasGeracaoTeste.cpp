// A janela de geração na plataforma offscreen, sobre uma instalação real: geração pela janela (na
// thread dela), lista de arquivos e log, arquivo interrompido por erro, XANTOPARAM.INI, todas as
// entidades e ensaio, pasta, lista de escolha, teclado, tela pequena e ordenação do log.
#include "JanelasApoio.h"

using namespace xanto;
using namespace xanto::gui;
using namespace xanto::teste::janelas;
using teste::Instalacao;

namespace {

TEST_F(Janelas, GeracaoPelaJanelaIgualALinhaDeComando)
{
    Instalacao inst;
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('1001', 'Ação', 'P')"));
    inst.sql(QStringLiteral("INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, PROGRAMA, PROJATIV) VALUES (1, '01', '02', '03', '0010', '1001')"));
    inst.desconectar();
    const QString destinoCli = inst.destino() + QStringLiteral("-cli");
    QDir().mkpath(destinoCli);
    QProcess cli;
    cli.start(QStringLiteral(XANTO_BIN "/app/xanto-gerar"),
              {QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("1"),
               QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), destinoCli});
    ASSERT_TRUE(cli.waitForFinished(120000));

    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    gerar(g);
    // Os mesmos arquivos, byte a byte; a ficha da remessa sai pelas duas, cada uma com a sua hora.
    const QStringList arquivos = QDir(destinoCli).entryList({QStringLiteral("*.rem")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(arquivos.isEmpty());
    EXPECT_EQ(QDir(inst.destino()).entryList({QStringLiteral("*.rem")}, QDir::Files, QDir::Name), arquivos);
    EXPECT_TRUE(QFile::exists(destinoCli + QStringLiteral("/REMESSA.json")) && QFile::exists(inst.destino() + QStringLiteral("/REMESSA.json")));
    for (const QString& a : arquivos) {
        QFile x(destinoCli + QLatin1Char('/') + a), y(inst.destino() + QLatin1Char('/') + a);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly));
        EXPECT_EQ(x.readAll(), y.readAll()) << a.toStdString();
    }
    EXPECT_EQ(g->modeloArquivos()->rowCount(), arquivos.size());
    EXPECT_TRUE(g->painelSelecao()->isEnabled());
    EXPECT_TRUE(p.barraLateral()->isEnabled());
}

TEST_F(Janelas, ListaDeArquivosELogDepoisDeUmaGeracaoComErros)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);

    ASSERT_EQ(g->modeloArquivos()->rowCount(), 2);
    EXPECT_EQ(texto(g, 0, 0), QStringLiteral("empenho.rem"));
    EXPECT_EQ(texto(g, 0, 1), QStringLiteral("Concluído!"));
    EXPECT_EQ(texto(g, 0, 2), QStringLiteral("EXECUÇÃO ORÇAMENTÁRIA"));
    EXPECT_EQ(texto(g, 0, 3), QStringLiteral("3"));
    EXPECT_EQ(texto(g, 0, 5), QStringLiteral("0 Kb"));
    EXPECT_EQ(texto(g, 0, 6), QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_EQ(celula(g, 0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 230, 230));
    EXPECT_EQ(texto(g, 1, 3), QStringLiteral("0"));
    EXPECT_TRUE(texto(g, 1, 6).isEmpty());
    EXPECT_EQ(g->arquivos()->indexWidget(celula(g, 0, 2)), nullptr); // barra de progresso retirada

    ASSERT_FALSE(ui->caixas.isEmpty());
    EXPECT_EQ(ui->caixas.last().titulo, QStringLiteral("ERRO"));
    EXPECT_EQ(ui->caixas.last().texto, QStringLiteral("Existem Arquivos Gerados com Erro!"));
    EXPECT_EQ(g->abas()->currentIndex(), 1);
    EXPECT_TRUE(g->abas()->isTabVisible(1));
    EXPECT_EQ(g->contaErros()->text(), QStringLiteral("1 Erro Encontrado."));
    EXPECT_TRUE(g->contaErros()->isVisibleTo(g)); // abaixo das abas, visível também no log
    EXPECT_EQ(g->filtroArquivo()->count(), 2); // TODOS e EMPENHO.REM
    ASSERT_EQ(g->filtroLog()->rowCount(), 1);
    EXPECT_EQ(g->filtroLog()->index(0, ModeloLog::Registro).data().toString(), QStringLiteral("2"));

    // A entrada inteira no painel de baixo, e a linha dela no visor de campos, destacada.
    g->gradeLog()->setCurrentIndex(g->filtroLog()->index(0, ModeloLog::Msg));
    EXPECT_TRUE(g->memoLog()->toPlainText().contains(QStringLiteral("Como resolver: Corrija no módulo Despesa")))
        << g->memoLog()->toPlainText().toStdString();
    EXPECT_TRUE(g->memoLog()->toPlainText().contains(QStringLiteral("linha 2"))) << g->memoLog()->toPlainText().toStdString();
    VisorCampos* visor = g->abrirLogNoVisor();
    ASSERT_NE(visor, nullptr);
    EXPECT_EQ(visor->grade()->currentIndex().row(), 1);
    const auto doLog = [visor](int linha) {
        for (const Achado& a : visor->modelo()->achados(linha, -1))
            if (a.descricao.contains(QStringLiteral("NÚMERO DO EMPENHO NÃO PODE SER VAZIO")))
                return true;
        return false;
    };
    EXPECT_TRUE(doLog(2));
    EXPECT_FALSE(doLog(1));
    EXPECT_TRUE(visor->modelo()->index(1, 0).data(Qt::BackgroundRole).isValid());
    visor->parentWidget() ? visor->parentWidget()->close() : visor->close();

    // Filtros: só advertências esconde o erro; de volta a todos, ele reaparece.
    g->filtroTipo()->setCurrentIndex(1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 0);
    g->filtroTipo()->setCurrentIndex(2);
    g->filtroArquivo()->setCurrentText(QStringLiteral("LIQUIDACAO.REM"));
    g->filtroArquivo()->setCurrentIndex(1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);

    g->imprimirLog();
    EXPECT_EQ(ui->previas, 1);
    EXPECT_EQ(ui->paginasImpressas, 1);
    // O PDF é proposto na pasta da remessa, com a entidade e o mês no nome.
    EXPECT_EQ(QDir::cleanPath(ui->pdfSugerido), QDir::cleanPath(inst.destino() + QStringLiteral("/Log de Erros - 001 - 01-2016.pdf")));

    // Ordem, filtro e rolagem da grade não passam para a geração seguinte: o erro dela aparece,
    // com as colunas da mensagem à vista.
    ORDENA_GRID(*g->filtroLog(), ModeloLog::Registro);
    g->filtroTipo()->setCurrentIndex(1);
    QScrollBar* rolagem = g->gradeLog()->horizontalScrollBar();
    ASSERT_GT(rolagem->maximum(), 0);
    rolagem->setValue(rolagem->maximum());
    gerar(g);
    EXPECT_EQ(g->filtroTipo()->currentIndex(), 2);
    EXPECT_EQ(g->filtroLog()->sortColumn(), -1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);
    EXPECT_EQ(rolagem->value(), 0);
}

TEST_F(Janelas, ArquivoInterrompidoPorErroMostraOEstadoEOErro)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    FuncaoConstrutor quebra = [](Geracao& ge) {
        ge.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
        if (!ge.Cria_Arquivo())
            return;
        ge.GravaLinha(QStringLiteral("PRIMEIRA"));
        ge.SQL(QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE"), true);
    };
    g->definirConstrutores(busca({{"EMPENHO", quebra}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 1);
    EXPECT_EQ(texto(g, 0, 1), textoEstado(EstadoArquivo::NaoGerado));
    EXPECT_EQ(inst.linhas(QStringLiteral("empenho.rem.parcial")), QStringList{"PRIMEIRA"});
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << ui->caixas[0].texto.toStdString();
    EXPECT_TRUE(g->botaoGerar()->isEnabled());
    EXPECT_TRUE(p.barraLateral()->isEnabled());
}

TEST_F(Janelas, TelaPequenaDeixaGerarECancelarAVista)
{
    // 1024x600: a janela de geração cabe na área da principal (o que não cabe rola dentro das
    // abas) e os dois botões ficam inteiros à vista.
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.resize(1024, 600);
    p.show();
    FrmGerar* g = abrirGeracao(p, inst);
    QCoreApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(g->botaoGerar()), static_cast<QWidget*>(g->botaoCancelar())}) {
        EXPECT_TRUE(w->isVisible());
        const QRect r(w->mapTo(&p, QPoint(0, 0)), w->size());
        EXPECT_TRUE(p.rect().contains(r)) << w->objectName().toStdString() << " " << r.x() << "," << r.y();
    }
    EXPECT_LE(g->parentWidget()->frameGeometry().right(), p.centralWidget()->width());

    // No log, a descrição, o "Como Resolver" e a linha cabem na largura, sem rolar para o lado.
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}}));
    gerar(g);
    g->abas()->setCurrentWidget(g->gradeLog()->parentWidget()->parentWidget());
    QCoreApplication::processEvents();
    ASSERT_TRUE(g->gradeLog()->isVisible());
    QTableView* grade = g->gradeLog();
    for (const int c : {int(ModeloLog::Descricao), int(ModeloLog::Resolver), int(ModeloLog::Registro)})
        EXPECT_LE(grade->columnViewportPosition(c) + grade->columnWidth(c), grade->viewport()->width()) << c;
}

TEST_F(Janelas, ParametrosDaJanela)
{
    Instalacao inst;
    {
        FrmPrincipal p;
        p.definirModulo(&inst.dm());
        FrmGerar* g = abrirGeracao(p, inst);
        // Sem XANTOPARAM.INI: primeira entidade, janeiro, grupos marcados.
        EXPECT_EQ(g->entidades()->currentIndex(), 0);
        EXPECT_EQ(g->entidades()->currentText(), QStringLiteral("001 - PREFEITURA MUNICIPAL DE TESTE"));
        EXPECT_EQ(g->meses()->currentIndex(), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(g->grupo(i)->isChecked());
        g->pasta()->setText(inst.destino() + QLatin1Char('/'));
        g->entidades()->setCurrentIndex(1);
        g->meses()->setCurrentIndex(2);
        g->grupo(1)->setChecked(false);
        g->definirConstrutores(busca({}));
        gerar(g);
        const ArquivoIni ini = ArquivoIni::ler(g->caminhoParametros());
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("ENTIDADE")), QStringLiteral("1"));
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("REFERENCIA")), QStringLiteral("2"));
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("CKCONT")), QStringLiteral("0"));
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("CKORCA")), QStringLiteral("1"));
    }
    {
        FrmPrincipal p;
        p.definirModulo(&inst.dm());
        FrmGerar* g = p.BtnGerarClick();
        EXPECT_EQ(g->entidades()->currentIndex(), 1);
        EXPECT_EQ(g->meses()->currentIndex(), 2);
        EXPECT_FALSE(g->grupo(1)->isChecked());
        EXPECT_EQ(g->pasta()->text(), inst.destino() + QLatin1Char('/'));
    }
    {
        // Entidade além da lista: fica sem seleção e a geração pede uma; mês -1 vira janeiro.
        ArquivoIni ini = ArquivoIni::ler(QStringLiteral("/nao/existe"));
        ini.gravar(QStringLiteral("XANTO"), QStringLiteral("ENTIDADE"), QStringLiteral("9"));
        ini.gravar(QStringLiteral("XANTO"), QStringLiteral("REFERENCIA"), QStringLiteral("-1"));
        FrmPrincipal p;
        p.definirModulo(&inst.dm());
        FrmGerar* g0 = p.BtnGerarClick();
        ASSERT_TRUE(ini.salvar(g0->caminhoParametros()));
        FrmGerar* g = p.BtnGerarClick();
        EXPECT_EQ(g->entidades()->currentIndex(), -1);
        EXPECT_EQ(g->meses()->currentIndex(), 0);
        ui->caixas.clear();
        g->BtnOkClick();
        EXPECT_EQ(textos(), QStringList{"Selecione uma Entidade."});
    }
}

// "Todas as entidades" é o último item (as posições guardadas continuam valendo); o ensaio vem
// desmarcado. O lote pela janela: uma linha por entidade com os seus arquivos abaixo, o log e o
// filtro com a entidade, cada entidade na sua pasta, e com o ensaio nenhum diário travado.
TEST_F(Janelas, TodasAsEntidadesEEnsaio)
{
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31'"));
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    ASSERT_EQ(g->entidades()->count(), 3);
    EXPECT_EQ(g->entidades()->itemText(0), QStringLiteral("001 - PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(g->entidades()->itemText(1), QStringLiteral("002 - CÂMARA MUNICIPAL DE TESTE"));
    EXPECT_EQ(g->entidades()->itemText(2), QStringLiteral("Todas as entidades"));
    EXPECT_EQ(g->ensaio()->text(), QStringLiteral("Ensaio (não travar o diário)"));
    EXPECT_FALSE(g->ensaio()->isChecked());
    EXPECT_TRUE(g->painelSelecao()->isAncestorOf(g->ensaio())); // presa durante a geração, como a entidade

    g->entidades()->setCurrentIndex(2);
    g->ensaio()->setChecked(true);
    g->meses()->setCurrentIndex(2);
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);

    // A entidade 1 tem o erro do construtor; a 2 sai limpa, mas no ensaio não trava.
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 2);
    const QModelIndex entidades[] = {celula(g, 0, 0), celula(g, 1, 0)};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(entidades[i].data().toString().startsWith(i == 0 ? QStringLiteral("Entidade 001") : QStringLiteral("Entidade 002")));
        ASSERT_EQ(g->modeloArquivos()->rowCount(entidades[i]), 2);
        EXPECT_EQ(texto(g, 0, 0, entidades[i]), QStringLiteral("empenho.rem"));
    }
    EXPECT_EQ(texto(g, 0, 6, entidades[0]), QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_TRUE(texto(g, 0, 6, entidades[1]).isEmpty());
    // O duplo clique abre o arquivo na pasta da entidade.
    ui->abertos.clear();
    Q_EMIT g->arquivos()->doubleClicked(celula(g, 0, 0, entidades[1]));
    EXPECT_EQ(ui->abertos, QStringList{inst.destino() + QStringLiteral("/entidade-002/empenho.rem")});
    // A remessa a conferir é a da entidade da linha selecionada (cada entidade é uma remessa).
    g->arquivos()->setCurrentIndex({});
    EXPECT_TRUE(g->pastaRemessa().isEmpty());
    g->arquivos()->setCurrentIndex(celula(g, 1, 0, entidades[1]));
    EXPECT_EQ(g->pastaRemessa(), inst.destino() + QStringLiteral("/entidade-002"));

    QStringList filtro;
    for (int i = 0; i < g->filtroArquivo()->count(); ++i)
        filtro.append(g->filtroArquivo()->itemText(i));
    EXPECT_EQ(filtro, (QStringList{"TODOS", "001 - EMPENHO.REM"}));
    ASSERT_EQ(g->filtroLog()->rowCount(), 1);
    EXPECT_EQ(g->filtroLog()->index(0, ModeloLog::Arquivo).data().toString(), QStringLiteral("001 - EMPENHO.REM"));
    g->filtroArquivo()->setCurrentIndex(1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);
    // O relatório impresso agrupa pelo arquivo com a entidade.
    ASSERT_EQ(g->filtroLog()->entradasVisiveis().size(), 1);
    EXPECT_EQ(g->filtroLog()->entradasVisiveis()[0].ARQUIVO, QStringLiteral("001 - EMPENHO.REM"));

    ASSERT_FALSE(ui->caixas.isEmpty());
    EXPECT_EQ(ui->caixas.last().titulo, QStringLiteral("ERRO"));
    EXPECT_TRUE(ui->caixas.last().texto.contains(MensagemEnsaio)) << ui->caixas.last().texto.toStdString();
    // O resumo do lote em letra de largura fixa, uma linha por entidade.
    EXPECT_TRUE(ui->caixas.last().texto.contains(QStringLiteral("<pre>Entidade"))) << ui->caixas.last().texto.toStdString();
    EXPECT_TRUE(ui->caixas.last().texto.contains(QStringLiteral("\n002"))) << ui->caixas.last().texto.toStdString();
    for (const QString& pasta : {QStringLiteral("/entidade-001"), QStringLiteral("/entidade-002")}) {
        const ManifestoRemessa m = ManifestoRemessa::ler(inst.destino() + pasta + QStringLiteral("/REMESSA.json"));
        EXPECT_TRUE(m.ensaio) << pasta.toStdString();
        EXPECT_EQ(m.mes, QStringLiteral("03"));
        EXPECT_TRUE(QFile::exists(inst.destino() + pasta + QStringLiteral("/LOG_ERROS.XML")));
    }
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/RESUMO.json")));
    auto c = inst.base().consultar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE TRAVADIARIO IS NOT NULL"));
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.texto(0).trimmed(), QStringLiteral("0"));
    // A posição de "Todas" fica guardada como qualquer outra.
    EXPECT_EQ(ArquivoIni::ler(g->caminhoParametros()).valor(QStringLiteral("XANTO"), QStringLiteral("ENTIDADE")), QStringLiteral("2"));

    // "Cancelar" com a primeira entidade presa no banco para o lote inteiro: a segunda nem começa.
    const QString outra = inst.destino() + QStringLiteral("/parado");
    ASSERT_TRUE(QDir().mkpath(outra));
    g->pasta()->setText(outra + QLatin1Char('/'));
    g->ensaio()->setChecked(false);
    ui->caixas.clear();
    gerarAteAConsultaLonga(g);
    g->botaoCancelar()->click();
    ASSERT_TRUE(esperar([g] { return !g->gerando(); }));
    EXPECT_EQ(g->modeloArquivos()->rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(outra + QStringLiteral("/entidade-002")));
    EXPECT_TRUE(QFile::exists(outra + QStringLiteral("/entidade-001/liquidacao.rem.parcial")));
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_TRUE(ui->caixas.last().texto.startsWith(QStringLiteral("Progresso Cancelado")));
    EXPECT_TRUE(g->painelSelecao()->isEnabled());
}

TEST_F(Janelas, PastaInexistenteAbreOSeletor)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = p.BtnGerarClick();
    g->pasta()->setText(inst.destino() + QStringLiteral("/nao_existe"));
    ui->pastaEscolhida = inst.destino();
    g->BtnOkClick();
    EXPECT_EQ(textos(), QStringList{"Local onde o Arquivo será gerado Inexistente!"});
    EXPECT_EQ(g->pasta()->text(), QDir::toNativeSeparators(inst.destino()) + QDir::separator());
    EXPECT_TRUE(QDir(inst.destino()).entryList(QDir::Files).isEmpty());
}

TEST_F(Janelas, SemArquivoEscolhidoNaoGeraNemTrava)
{
    // Nada escolhido, pelos grupos ou pela lista: recusada antes de começar, com o diário como
    // estava e os arquivos da geração anterior intocados.
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31' WHERE EMPRESA = 1"));
    inst.gravarNoDestino(QStringLiteral("empenho.rem"), "DO MES ANTERIOR\r\n");
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    g->meses()->setCurrentIndex(2); // março: uma geração limpa travaria o diário
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    for (const bool pelosGrupos : {true, false}) {
        for (int i = 0; i < 4; ++i)
            g->grupo(i)->setChecked(!pelosGrupos);
        if (!pelosGrupos)
            g->marcarTodos()->setChecked(false);
        ui->caixas.clear();
        g->BtnOkClick();
        EXPECT_FALSE(g->gerando());
        ASSERT_EQ(ui->caixas.size(), 1);
        EXPECT_EQ(ui->caixas[0].icone, Icone::Aviso);
        EXPECT_EQ(ui->caixas[0].texto, MensagemNadaEscolhido);
    }
    EXPECT_EQ(inst.bytes(QStringLiteral("empenho.rem")), QByteArray("DO MES ANTERIOR\r\n"));
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/REMESSA.json")));
    EXPECT_FALSE(inst.diarioTravado());
}

TEST_F(Janelas, TecladoEAbrirPasta)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.show();
    QApplication::setActiveWindow(&p);
    FrmGerar* g = abrirGeracao(p, inst);
    g->arquivos()->setFocus();
    const struct {
        Qt::Key tecla;
        QWidget* campo;
    } casos[] = {{Qt::Key_M, g->meses()}, {Qt::Key_E, g->entidades()}, {Qt::Key_P, g->pasta()}};
    for (const auto& c : casos) {
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : g->arquivos();
        QTest::keyClick(alvo, c.tecla, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.campo) << QKeySequence(c.tecla).toString().toStdString();
    }
    // "Abrir pasta": a pasta de destino no gerenciador de arquivos; uma que não existe, avisada.
    auto* abrir = g->findChild<QPushButton*>(QStringLiteral("botaoAbrirPasta"));
    ASSERT_NE(abrir, nullptr);
    abrir->click();
    ASSERT_EQ(ui->abertos.size(), 1);
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(ui->abertos[0])), QDir::cleanPath(inst.destino()));
    g->pasta()->setText(inst.destino() + QStringLiteral("/nao_existe"));
    abrir->click();
    EXPECT_EQ(ui->abertos.size(), 1);
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("nao_existe"))) << ui->caixas[0].texto.toStdString();
}

TEST_F(Janelas, ListaDeEscolha)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    for (int i : {0, 2, 3})
        g->grupo(i)->setChecked(false);
    QStringList itens;
    for (int i = 0; i < g->escolha()->count(); ++i)
        itens.append(g->escolha()->item(i)->text());
    EXPECT_EQ(itens, (QStringList{"CONTAS", "MOVCONINICIAL", "MOVCONMENSAL", "MOVCONFINAL", "MOVCONDETALHE"}));

    g->grupo(2)->setChecked(true);
    g->marcarTodos()->setChecked(false);
    for (int i = 0; i < g->escolha()->count(); ++i)
        EXPECT_EQ(g->escolha()->item(i)->checkState(), Qt::Unchecked);
    g->marcarTodos()->setChecked(true);
    for (int i = 0; i < g->escolha()->count(); ++i) {
        QListWidgetItem* it = g->escolha()->item(i);
        const bool vetado = it->text().endsWith(QLatin1String("(Vetado)"));
        EXPECT_EQ(it->checkState(), vetado ? Qt::Unchecked : Qt::Checked) << it->text().toStdString();
        EXPECT_EQ(bool(it->flags() & Qt::ItemIsEnabled), !vetado);
    }
    // Arquivo desmarcado à mão: sem linha na lista e sem arquivo na pasta.
    for (int i = 0; i < g->escolha()->count(); ++i)
        if (g->escolha()->item(i)->text() == QLatin1String("EMPENHO"))
            g->escolha()->item(i)->setCheckState(Qt::Unchecked);
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 1);
    EXPECT_EQ(texto(g, 0, 0), QStringLiteral("liquidacao.rem"));
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/empenho.rem")));
}

TEST_F(Janelas, OrdenacaoDoLogPeloTitulo)
{
    ModeloLog m;
    FiltroLog f;
    f.setSourceModel(&m);
    auto e = [](const char* arq, int reg) {
        EntradaLog x;
        x.STATUS = QStringLiteral("ERRO");
        x.ARQUIVO = QString::fromLatin1(arq);
        x.REGISTRO = reg;
        return x;
    };
    m.definir({e("B.REM", 10), e("A.REM", 2), e("C.REM", 7)});
    auto coluna = [&](int c) {
        QStringList l;
        for (int r = 0; r < f.rowCount(); ++r)
            l.append(f.index(r, c).data().toString());
        return l;
    };
    ORDENA_GRID(f, ModeloLog::Registro);
    EXPECT_EQ(coluna(ModeloLog::Registro), (QStringList{"2", "7", "10"})); // número, não texto
    ORDENA_GRID(f, ModeloLog::Registro);
    EXPECT_EQ(coluna(ModeloLog::Registro), (QStringList{"10", "7", "2"}));
    ORDENA_GRID(f, ModeloLog::Registro);
    EXPECT_EQ(coluna(ModeloLog::Registro), (QStringList{"2", "7", "10"}));
    ORDENA_GRID(f, ModeloLog::Arquivo);
    EXPECT_EQ(coluna(ModeloLog::Arquivo), (QStringList{"A.REM", "B.REM", "C.REM"}));
}

} // namespace

-- Os outros três grupos de uma capital, por cima do diário grande (diario_grande.sql, que já
-- cria os 5.000 credores 10001 a 15000, as receitas e o plano de contas da carga). Executada pelo
-- isql-fb; scripts/benchmark_capital.sh troca @ESCALA@ pelo tamanho da cidade (1 = uma capital
-- de uns dois milhões de habitantes; 0.5 e 2 para ver se o tempo cresce com o tamanho, e não com
-- o quadrado dele).
--
-- Volumes numa escala 1, por exercício (um doze avos em cada mês):
--   60.000 empenhos em 1.200 fichas de despesa (cada empenho com uma liquidação, um em cinco
--   com duas; uma em cinquenta anulada), 72.000 liquidações, 72.000 parcelas pagas (uma em
--   quarenta anulada, uma em vinte e cinco sem ordem de pagamento, que a suíte ainda não emitiu),
--   as ordens de pagamento e os rateios por conta bancária; retenções em metade das parcelas
--   (uma ou duas, em seis fichas de receita de retenção: três de consignações, três orçamentárias
--   com o lançamento de receita da retenção, um em dez com dois lançamentos), as anulações delas
--   nas parcelas anuladas, e 300.000 outros lançamentos de receita; 6.000 processos de compra
--   (licitações, dispensas, atas) com 15 itens cada, uma ou duas sessões de 4 participantes, duas
--   publicações e as certidões; 20.000 produtos; 4.000 contratos com a dotação e 1.500 aditivos;
--   2.000 cotações de 10 itens e 3 fornecedores (de um processo em três); 400 transferências
--   voluntárias. Um empenho em três aponta um processo de compra, um em quatro um contrato.
-- É o que o tribunal recebe de Manaus num ano: dezenas de milhares de empenhos, liquidações e
-- pagamentos, milhares de contratos e de processos de compra. As retenções ficam concentradas em
-- poucas fichas, como numa prefeitura de verdade (INSS, IRRF, ISS e as consignações da folha):
-- é isso que faz uma consulta que percorre os lançamentos de receita pela ficha crescer com o
-- quadrado da cidade.
SET AUTODDL ON;
SET TERM ^ ;

-- Fichas de despesa: 1 em 20 extraorçamentária; unidades da entidade 1 (9 em 10) e da 2.
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE n INTEGER;
BEGIN
  n = CAST(1200 * @ESCALA@ AS INTEGER);
  WHILE (i < n) DO
  BEGIN
    INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE,
                        ELEMENTO, FONCODIGO, DOTAC, EXTRA, CREDITO, REABERTURA, CODLO, BALCO, BALCO_TCE)
    VALUES (100000 + :i, IIF(MOD(:i, 10) = 9, 2, 1), IIF(MOD(:i, 10) = 9, '01', '02'), LPAD(1 + MOD(:i, 12), 2, '0'),
            LPAD(1 + MOD(:i / 12, 5), 2, '0'), '04', '122', LPAD(1 + MOD(:i, 40), 4, '0'), LPAD(2000 + MOD(:i, 90), 4, '0'), '3', '3',
            '90', LPAD(30 + MOD(:i, 30), 2, '0'), '0100', 1000000, IIF(MOD(:i, 20) = 7, 'S', 'N'), 'OR', 'N',
            IIF(MOD(:i, 10) = 9, '01', '02') || LPAD(1 + MOD(:i, 12), 2, '0') || LPAD(1 + MOD(:i / 12, 5), 2, '0'),
            '95' || LPAD(MOD(:i, 300), 7, '0'), '95' || LPAD(MOD(:i, 300), 7, '0'));
    i = i + 1;
  END
  -- Fichas de receita das retenções: 9001 a 9003 consignações (extraorçamentárias, conta do
  -- tribunal), 9004 a 9006 orçamentárias (IRRF, ISS: a conta vem do lançamento de receita).
  i = 1;
  WHILE (i <= 6) DO
  BEGIN
    INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, BALCO_TCE)
    VALUES (9000 + :i, 1, IIF(:i <= 3, '2188.10.0' || :i || '.00', '1112.04.3' || :i || '.00'), IIF(:i <= 3, 'S', 'N'),
            IIF(:i <= 3, '21881010' || :i, NULL));
    i = i + 1;
  END
  i = 0;
  WHILE (i < 50) DO
  BEGIN
    INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (9100 + :i, 1, '1990.' || LPAD(:i, 2, '0') || '.00.00', 'N');
    i = i + 1;
  END
  -- As dez contas bancárias dos pagamentos.
  i = 0;
  WHILE (i < 10) DO
  BEGIN
    INSERT INTO DESCON (CONTA, BANCO, AGENCIA) VALUES ('12000-' || :i, '001', '35' || LPAD(:i, 2, '0'));
    i = i + 1;
  END
END^

-- Empenhos, liquidações, parcelas, ordens, rateios, retenções e as receitas delas.
EXECUTE BLOCK AS
  DECLARE n INTEGER;
  DECLARE e INTEGER = 0;
  DECLARE r BIGINT;
  DECLARE mes INTEGER;
  DECLARE dia DATE;
  DECLARE ficha INTEGER;
  DECLARE fichas INTEGER;
  DECLARE liq INTEGER;
  DECLARE nliq INTEGER;
  DECLARE sub INTEGER;
  DECLARE ordem INTEGER = 500000;
  DECLARE lanc INTEGER = 1000000;
  DECLARE valor NUMERIC(15,2);
  DECLARE ret NUMERIC(15,2);
  DECLARE fret INTEGER;
  DECLARE k INTEGER;
  DECLARE dpag DATE;
  DECLARE pk INTEGER;
BEGIN
  n = CAST(60000 * @ESCALA@ AS INTEGER);
  fichas = CAST(1200 * @ESCALA@ AS INTEGER);
  WHILE (e < n) DO
  BEGIN
    r = MOD(CAST(e AS BIGINT) * 2654435761, 4294967296) / 1024;
    -- Chaves acima das da demonstração.
    pk = 500001 + e;
    mes = 1 + MOD(e, 12);
    dia = DATEADD(MOD(r, 26) DAY TO DATEADD(mes - 1 MONTH TO DATE '2016-01-01'));
    ficha = 100000 + MOD(r / 7, fichas);
    valor = MOD(r, 500000) / 100.00 + 100;
    -- Um empenho em três vem de um processo de compra, um em quatro de um contrato, um em cem de
    -- uma transferência voluntária.
    INSERT INTO DESPES (PKEMP, FICHA, CODIF, HISTO, DATAE, VADEM, TPEM, NEMPG, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,
                        NUMLIC, CONTRATO, CONVENIO, PRODU)
    VALUES (:pk, :ficha, 10001 + MOD(:r / 11, 5000), '1', :dia, :valor, IIF(MOD(:r, 3) = 0, '1', '3'), LPAD(:pk, 6, '0'),
            '3', '3', '90', LPAD(30 + MOD(:r / 13, 30), 2, '0'), '00',
            IIF(MOD(:e, 3) = 0, 200000 + MOD(:r / 59, CAST(6000 * @ESCALA@ AS INTEGER)), NULL),
            IIF(MOD(:e, 4) = 1, 'C' || LPAD(MOD(:r / 61, CAST(4000 * @ESCALA@ AS INTEGER)), 5, '0') || '/2016', NULL),
            IIF(MOD(:e, 100) = 7, 400000 + MOD(:r / 67, CAST(400 * @ESCALA@ AS INTEGER)), NULL),
            'EMPENHO DE CARGA PARA DESPESA ORDINARIA DA SECRETARIA');
    nliq = IIF(MOD(r / 17, 5) = 0, 2, 1);
    liq = 1;
    sub = 1;
    WHILE (liq <= nliq) DO
    BEGIN
      -- Liquidação no mesmo mês ou no seguinte; parcela paga alguns dias depois.
      dia = DATEADD(MOD(r / 19 + liq * 5, 20) DAY TO dia);
      INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (:pk, :liq, :dia, :valor / :nliq);
      dpag = DATEADD(MOD(r / 23 + liq, 10) DAY TO dia);
      INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DTPAG) VALUES (:pk, :sub, :liq, :dpag);
      IF (MOD(r / 29 + liq, 25) <> 0) THEN
      BEGIN
        ordem = ordem + 1;
        INSERT INTO ORDPAG (ORDPG, EMPRESA, DTPAG) VALUES (:ordem, IIF(MOD(:ficha, 10) = 9, 2, 1), :dpag);
        INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (:pk, :sub, :ordem);
        INSERT INTO RATEIO_PAGAMENTO (EMPRESA, PKEMP, NUMSUB, ORDPG, DTLAN, CONTA, VALOR, CHEQN)
        VALUES (IIF(MOD(:ficha, 10) = 9, 2, 1), :pk, :sub, :ordem, :dpag, '12000-' || MOD(:r, 10), :valor / :nliq, 'CH' || :ordem);
      END
      -- Retenções em metade das parcelas: uma ou duas fichas.
      k = 0;
      IF (MOD(r / 31 + liq, 2) = 0) THEN
        k = IIF(MOD(r / 37, 3) = 0, 2, 1);
      WHILE (k > 0) DO
      BEGIN
        fret = 9001 + MOD(r / 41 + k * 2 + liq, 6);
        ret = ROUND(:valor / :nliq * (5 + k) / 100, 2);
        INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (:pk, :sub, :fret, :ret);
        IF (fret > 9003) THEN
        BEGIN
          lanc = lanc + 1;
          INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN, PKEMP, NUMSUB, BALCO_PATRIM)
          VALUES (:lanc, :fret, :ret, :dpag, :pk, :sub, '4111' || :fret);
          IF (MOD(r / 43 + k, 10) = 0) THEN
          BEGIN
            lanc = lanc + 1;
            INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN, PKEMP, NUMSUB, BALCO_PATRIM)
            VALUES (:lanc, :fret, :ret, :dpag, :pk, :sub, '4112' || :fret);
          END
        END
        k = k - 1;
      END
      -- Uma parcela em quarenta é anulada dias depois, com as suas retenções.
      IF (MOD(r / 47 + liq, 40) = 0) THEN
      BEGIN
        INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA, DTPAG) VALUES (:pk, :sub + 50, :liq, :sub, DATEADD(3 DAY TO :dpag));
        INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR)
        SELECT PKEMP, NUMSUB + 50, FICHA, -VALOR FROM DESCSUB WHERE PKEMP = :pk AND NUMSUB = :sub;
      END
      sub = sub + 1;
      liq = liq + 1;
    END
    -- Uma liquidação em cinquenta é anulada: o lançamento negativo e o NUMSUBA da liquidação
    -- anulada apontando para ele.
    IF (MOD(r / 53, 50) = 0) THEN
    BEGIN
      INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (:pk, 90, DATEADD(2 DAY TO :dia), -:valor / :nliq);
      UPDATE VIEWLIQ SET NUMSUBA = 90 WHERE PKEMP = :pk AND NUMSUB = 1;
    END
    e = e + 1;
  END
  -- Os outros lançamentos de receita (arrecadação), espalhados pelo ano e por 50 fichas.
  e = 0;
  n = CAST(300000 * @ESCALA@ AS INTEGER);
  WHILE (e < n) DO
  BEGIN
    r = MOD(CAST(e AS BIGINT) * 2654435761, 4294967296) / 1024;
    lanc = lanc + 1;
    INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN)
    VALUES (:lanc, 9100 + MOD(:r, 50), MOD(:r, 1000000) / 100.00 + 1,
            DATEADD(MOD(:r / 3, 28) DAY TO DATEADD(MOD(:e, 12) MONTH TO DATE '2016-01-01')));
    e = e + 1;
  END
END^

-- Processos de compra: licitações (CCO2, TOM3, CON4, PP01, PE01), dispensas e inexigibilidades
-- (DIS1, DIS8, INE9, com comp 5 e 6 nas compras diretas) e adesões a atas (carona).
EXECUTE BLOCK AS
  DECLARE n INTEGER;
  DECLARE l INTEGER = 0;
  DECLARE r BIGINT;
  DECLARE dia DATE;
  DECLARE modlic VARCHAR(4);
  DECLARE modalidades VARCHAR(40) = 'CCO2TOM3CON4PP01PE01DIS1DIS8INE9PE01PP01';
  DECLARE it INTEGER;
  DECLARE s INTEGER;
  DECLARE sessoes INTEGER;
  DECLARE p INTEGER;
  DECLARE credor INTEGER;
  DECLARE produtos INTEGER;
BEGIN
  produtos = CAST(20000 * @ESCALA@ AS INTEGER);
  WHILE (l < produtos) DO
  BEGIN
    INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P' || LPAD(:l, 8, '0'), IIF(MOD(:l, 4) = 0, 'CAIXA', 'UNIDADE'),
                                                     'PRODUTO DE CARGA NUMERO ' || :l || ' PARA O ESTOQUE DO ALMOXARIFADO');
    l = l + 1;
  END
  l = 0;
  n = CAST(6000 * @ESCALA@ AS INTEGER);
  WHILE (l < n) DO
  BEGIN
    r = MOD(CAST(l AS BIGINT) * 2654435761, 4294967296) / 1024;
    dia = DATEADD(MOD(r, 27) DAY TO DATEADD(MOD(l, 12) MONTH TO DATE '2016-01-01'));
    modlic = SUBSTRING(modalidades FROM 4 * MOD(r / 3, 10) + 1 FOR 4);
    INSERT INTO CADLIC (NUMLIC, EMPRESA, PROCLIC, NUMPRO, MODLIC, COMP, LICIT, DATAE, DTENV, DTHOM, DTADJ, DTREAL, DISCR, DISCR7,
                        VALOR, REGISTROPRECO, CHAMADAPUB, CARONA)
    VALUES (200000 + :l, IIF(MOD(:r, 10) = 9, 2, 1), LPAD(:l, 5, '0') || '/2016', LPAD(:l, 5, '0') || '/2016', :modlic,
            IIF(:modlic IN ('DIS1', 'DIS8'), '5', IIF(:modlic = 'INE9', '6', CAST(1 + MOD(:r / 5, 4) AS VARCHAR(1)))),
            IIF(:modlic = 'CON4', 'CONVITE', 'LICITACAO'), :dia, :dia, DATEADD(20 DAY TO :dia), DATEADD(18 DAY TO :dia),
            DATEADD(15 DAY TO :dia), 'AQUISICAO DE MATERIAIS E SERVICOS PARA AS SECRETARIAS MUNICIPAIS, PROCESSO ' || :l,
            'AQUISICAO ' || :l, MOD(:r, 10000000) / 100.00 + 1000, IIF(MOD(:r / 7, 4) = 0, 'S', 'N'), 'N',
            IIF(MOD(:r / 7, 8) = 0, 'S', 'N'));
    INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC)
    VALUES (200000 + :l, IIF(MOD(:r, 10) = 9, 2, 1), LPAD(:l, 5, '0') || '/2016', :modlic);
    it = 1;
    WHILE (it <= 15) DO
    BEGIN
      -- Um processo em três com cotação de preços (os seus dez primeiros itens).
      INSERT INTO CADPROLIC (NUMLIC, ITEM, ITEM_AG, LOTELIC, CADPRO, QUAN1, VAMED1, CODCCUSTO, NUMORC)
      VALUES (200000 + :l, :it, :it, '1', 'P' || LPAD(MOD(:r / 11 + :it * 97, :produtos), 8, '0'), 10 + :it, 12.5 + :it, '1',
              IIF(MOD(:l, 3) = 0 AND :it <= 10, 300000 + :l / 3, NULL));
      it = it + 1;
    END
    sessoes = IIF(MOD(r / 13, 3) = 0, 2, 1);
    s = 1;
    WHILE (s <= sessoes) DO
    BEGIN
      INSERT INTO CADLIC_SESSAO (NUMLIC, SESSAO) VALUES (200000 + :l, :s);
      p = 0;
      WHILE (p < 4) DO
      BEGIN
        credor = 10001 + MOD(r / 17 + p * 1231 + s, 5000);
        INSERT INTO PROLICS (NUMLIC, SESSAO, CODIF) VALUES (200000 + :l, :s, :credor);
        IF (s = sessoes) THEN
        BEGIN
          INSERT INTO CADPRO (NUMLIC, CODIF) VALUES (200000 + :l, :credor);
          INSERT INTO CADPRO_STATUS (NUMLIC, SESSAO, ITEM, LOTELIC, ACEITO) VALUES (200000 + :l, :s, 1 + :p, '1', 'S');
          INSERT INTO DESFORCRC (CODCRC, CODIF, TIPOCERT_TCE, DOCNUMCRC, DATAEMICRC, DATAFIM)
          VALUES (600001 + 4 * :l + :p, :credor, '0' || (1 + MOD(:p, 5)), 'CERT' || (4 * :l + :p), :dia, DATEADD(180 DAY TO :dia));
          INSERT INTO DESFORCRC_LIC (NUMLIC, CODIF, CODCRC) VALUES (200000 + :l, :credor, 600001 + 4 * :l + :p);
        END
        p = p + 1;
      END
      s = s + 1;
    END
    INSERT INTO PUBLICLIC (NUMLIC, NROPUBL, DTPUB, TIPOPUBL, NOMPUBL, EDITAL)
    VALUES (200000 + :l, 'E' || :l, DATEADD(2 DAY TO :dia), 'DIARIO OFICIAL', 'DIARIO OFICIAL DO MUNICIPIO', 'S');
    INSERT INTO PUBLICLIC (NUMLIC, NROPUBL, DTPUB, TIPOPUBL, NOMPUBL, EDITAL)
    VALUES (200000 + :l, 'H' || :l, DATEADD(21 DAY TO :dia), 'JORNAL', 'JORNAL DE GRANDE CIRCULACAO', 'N');
    l = l + 1;
  END
END^

-- Contratos (com a dotação e aditivos), cotações e transferências voluntárias.
EXECUTE BLOCK AS
  DECLARE n INTEGER;
  DECLARE c INTEGER = 0;
  DECLARE r BIGINT;
  DECLARE dia DATE;
  DECLARE it INTEGER;
  DECLARE f INTEGER;
BEGIN
  n = CAST(4000 * @ESCALA@ AS INTEGER);
  WHILE (c < n) DO
  BEGIN
    r = MOD(CAST(c AS BIGINT) * 2654435761, 4294967296) / 1024;
    dia = DATEADD(MOD(r, 27) DAY TO DATEADD(MOD(c, 12) MONTH TO DATE '2016-01-01'));
    INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, VALCON, DTASSI, OBJETI, NPROLI, ATAREGPRECO, FLEGAL, TIPOCO, VIGENF, DTPUBL)
    VALUES ('C' || LPAD(:c, 5, '0') || '/2016', IIF(MOD(:r, 10) = 9, 2, 1), 10001 + MOD(:r / 3, 5000), MOD(:r, 10000000) / 100.00 + 500,
            :dia, 'CONTRATO DE CARGA NUMERO ' || :c || ' PARA FORNECIMENTO CONTINUADO', LPAD(MOD(:r / 5, 6000), 5, '0') || '/2016',
            IIF(MOD(:r / 7, 6) = 0, 'S', 'N'), 'Lei 8.666/93', '0' || (1 + MOD(:r / 11, 3)), DATEADD(1 YEAR TO :dia), DATEADD(3 DAY TO :dia));
    INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO) VALUES ('C' || LPAD(:c, 5, '0') || '/2016', '02' || LPAD(1 + MOD(:r, 12), 2, '0') || '01');
    IF (MOD(r / 13, 8) < 3) THEN
      INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, VALOR, DTLAN, DESCRICAO, SEQ_TERMO, DATAENCERRAMENTO)
      VALUES ('C' || LPAD(:c, 5, '0') || '/2016', '01/2016', MOD(:r, 100000) / 100.00, DATEADD(40 DAY TO :dia), 'ACRESCIMO DE QUANTITATIVO',
              1, DATEADD(1 YEAR TO :dia));
    c = c + 1;
  END
  c = 0;
  n = CAST(2000 * @ESCALA@ AS INTEGER);
  WHILE (c < n) DO
  BEGIN
    INSERT INTO CADORC (NUMORC) VALUES (300000 + :c);
    f = 0;
    WHILE (f < 3) DO
    BEGIN
      INSERT INTO FCADORC (NUMORC, CODIF) VALUES (300000 + :c, 10001 + MOD(:c * 7 + :f * 1777, 5000));
      f = f + 1;
    END
    it = 1;
    WHILE (it <= 10) DO
    BEGIN
      INSERT INTO ICADORC (NUMORC, ITEM, QTD) VALUES (300000 + :c, :it, 5 + :it);
      f = 0;
      WHILE (f < 3) DO
      BEGIN
        INSERT INTO VCADORC (NUMORC, ITEM, VLRUNI, GANHOU) VALUES (300000 + :c, :it, 10 + :it + :f, IIF(:f = 0, 10001 + MOD(:c * 7, 5000), NULL));
        f = f + 1;
      END
      it = it + 1;
    END
    c = c + 1;
  END
  c = 0;
  n = CAST(400 * @ESCALA@ AS INTEGER);
  WHILE (c < n) DO
  BEGIN
    r = MOD(CAST(c AS BIGINT) * 2654435761, 4294967296) / 1024;
    dia = DATEADD(MOD(r, 27) DAY TO DATEADD(MOD(c, 12) MONTH TO DATE '2016-01-01'));
    INSERT INTO CADCONV (CONVENIO, EMPRESA, TIPO, NUMCONV, ANO, DATA, DTVENC, DTPUB, ESPECIF, CONTA, CODIF, CODIF_CONC, VALOR,
                         VALORCONTRAPARTIDA, LEGISLACAOTIPO)
    VALUES (400000 + :c, 1, IIF(MOD(:c, 2) = 0, '01', '02'), 'CV' || :c, 2016, :dia, DATEADD(1 YEAR TO :dia), DATEADD(5 DAY TO :dia),
            'CONVENIO DE CARGA ' || :c, '12000-1', 10001 + MOD(:r, 5000), 10001 + MOD(:r / 3, 5000), MOD(:r, 10000000) / 100.00 + 1000,
            100, '1');
    c = c + 1;
  END
END^

SET TERM ; ^
COMMIT;

-- As estatísticas dos índices, como numa base em uso.
SET STATISTICS INDEX PK_DESPES;
SET STATISTICS INDEX IDX_DESPES_FICHA;
SET STATISTICS INDEX IDX_DESPES_DATAE;
SET STATISTICS INDEX PK_VIEWLIQ;
SET STATISTICS INDEX PK_DESSUB;
SET STATISTICS INDEX PK_SUBORD;
SET STATISTICS INDEX PK_ORDPAG;
SET STATISTICS INDEX PK_DESCSUB;
SET STATISTICS INDEX PK_RECEIT;
SET STATISTICS INDEX IDX_RECEIT_FICHA;
SET STATISTICS INDEX IDX_RECEIT_DTLAN;
SET STATISTICS INDEX IDX_RATEIO_PAGAMENTO_EMP;
SET STATISTICS INDEX PK_CADLIC;
SET STATISTICS INDEX IDX_CADLIC_DATAE;
SET STATISTICS INDEX PK_CADPROLIC;
SET STATISTICS INDEX PK_PROLICS;
SET STATISTICS INDEX PK_CADLIC_SESSAO;
SET STATISTICS INDEX IDX_CADPRO_NUMLIC;
SET STATISTICS INDEX PK_CADEST;
SET STATISTICS INDEX PK_CONTRATOS;
COMMIT;

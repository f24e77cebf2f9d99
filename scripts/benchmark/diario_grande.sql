-- Carga de um exercício grande (2016) para medir o MOVCONDETALHE, executada pelo isql-fb sobre a
-- base de demonstração (scripts/benchmark_movcondetalhe.sh troca @LANCAMENTOS@ pelo número de
-- lançamentos do diário). Um décimo deles cai em março, o mês medido; o resto se espalha pelos
-- outros onze meses.
--
-- O que a carga cria, além da demonstração: 300 contas com conta corrente (todos os tipos que o
-- Amazonas usa, mais algumas sem especificação), 5.000 credores com CPF válido, 50 receitas, 300
-- licitações e o diário. Índices como numa base da suíte: o diário por conta e por data, chaves
-- primárias nas demais tabelas.
SET AUTODDL ON;

DROP INDEX IDX_CONDIA_TCE_UG;
ALTER INDEX IDX_CONDIA_TCE_BALCO INACTIVE;
ALTER INDEX IDX_CONDIA_TCE_DATAE INACTIVE;
COMMIT;

SET TERM ^ ;

-- Plano de contas: tipo de conta corrente pela posição na lista (00 = sem especificação).
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE tipos VARCHAR(80) = '010202030404050506060607081012121314151617181920262830330000';
  DECLARE tipo INTEGER;
  DECLARE balco VARCHAR(9);
BEGIN
  WHILE (i < 300) DO
  BEGIN
    balco = '95' || LPAD(i, 7, '0');
    tipo = CAST(SUBSTRING(tipos FROM 2 * MOD(i, 30) + 1 FOR 2) AS INTEGER);
    INSERT INTO CONPLA_TCE (BALCO, TITCO, ESCRITURACAO, TIPO, D_C, ESPECIFIC, N1, N2, N3, N4, N5, N6, N7, N8)
    VALUES (:balco, 'CONTA DE CARGA ' || :i, 'S', 'A', 'D', IIF(:tipo = 0, NULL, '(' || :tipo || ') CONTA CORRENTE DE CARGA'),
            '100000000', :balco, :balco, :balco, :balco, :balco, :balco, :balco);
    i = i + 1;
  END
END^

-- Credores: CPF com dígitos verificadores calculados; um em dez é "outros" (sem documento).
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE base VARCHAR(9);
  DECLARE j INTEGER;
  DECLARE s1 INTEGER;
  DECLARE s2 INTEGER;
  DECLARE d1 INTEGER;
  DECLARE d2 INTEGER;
  DECLARE n INTEGER;
BEGIN
  WHILE (i <= 5000) DO
  BEGIN
    base = LPAD(MOD(i * 7919 + 123456789, 1000000000), 9, '0');
    j = 1; s1 = 0; s2 = 0;
    WHILE (j <= 9) DO
    BEGIN
      n = CAST(SUBSTRING(base FROM j FOR 1) AS INTEGER);
      s1 = s1 + n * (11 - j);
      s2 = s2 + n * (12 - j);
      j = j + 1;
    END
    d1 = 11 - MOD(s1, 11);
    IF (d1 >= 10) THEN d1 = 0;
    d2 = 11 - MOD(s2 + 2 * d1, 11);
    IF (d2 >= 10) THEN d2 = 0;
    INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP)
    VALUES (10000 + :i, 'CREDOR DE CARGA NUMERO ' || :i,
            IIF(MOD(:i, 10) = 0, NULL,
                SUBSTRING(:base FROM 1 FOR 3) || '.' || SUBSTRING(:base FROM 4 FOR 3) || '.' || SUBSTRING(:base FROM 7 FOR 3) || '-' || :d1 || :d2),
            '02');
    i = i + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE modalidades VARCHAR(40) = 'CCO2TOM3CON4CS01PP01PE01LEILXXXX';
BEGIN
  WHILE (i < 50) DO
  BEGIN
    INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1990.' || LPAD(:i, 2, '0') || '.00.00', 'RECEITA DE CARGA ' || :i);
    i = i + 1;
  END
  i = 0;
  WHILE (i < 300) DO
  BEGIN
    INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC)
    VALUES (90000 + :i, 1, 'L' || LPAD(:i, 4, '0') || '/2016', SUBSTRING(:modalidades FROM 4 * MOD(:i, 8) + 1 FOR 4));
    i = i + 1;
  END
END^

-- Diário. Entidade 1 em nove de cada dez lançamentos; IE de 5 a 24, abertura (1) em janeiro e
-- encerramento (31) de vez em quando; cada lançamento com todas as colunas de conta corrente. A
-- conta anda com n; os demais atributos saem de um espalhamento de n (r), para que não andem
-- junto com a conta.
EXECUTE BLOCK AS
  DECLARE total INTEGER = @LANCAMENTOS@;
  DECLARE n INTEGER = 0;
  DECLARE r BIGINT;
  DECLARE mes INTEGER;
  DECLARE conta INTEGER;
  DECLARE credor INTEGER;
  DECLARE forn_tipo CHAR(1);
  DECLARE ident VARCHAR(18);
  DECLARE meses VARCHAR(30) = '010204050607080910111200';
  DECLARE valor NUMERIC(15,2);
  DECLARE data DATE;
BEGIN
  WHILE (n < total) DO
  BEGIN
    IF (n < total / 10) THEN
      mes = 3;
    ELSE
      mes = CAST(SUBSTRING(meses FROM 2 * MOD(n, 11) + 1 FOR 2) AS INTEGER);
    r = MOD(CAST(n AS BIGINT) * 2654435761, 4294967296) / 1024;
    conta = MOD(n * 7919, 300);
    credor = MOD(r / 61, 5000) + 1;
    -- Comparado como texto, para a chave primária do credor servir.
    SELECT INSMF FROM DESFOR WHERE CODIF = CAST(10000 + :credor AS VARCHAR(15)) INTO :ident;
    forn_tipo = IIF(ident IS NULL, '3', IIF(MOD(credor, 3) = 0, '1', '2'));
    valor = MOD(r, 100000) / 100.00 + 1;
    data = DATEADD(MOD(r / 7, 28) DAY TO DATEADD(mes - 1 MONTH TO DATE '2016-01-01'));
    INSERT INTO CONDIA_TCE (UG, CODLO, ISF, BALCO, DEBIT, CREDI, IE, DATAE, CODRE, CODIF, FONCODIGO, BANCO, AGENCIA, CONTA,
                            CDCATEC, FORN_TIPO, FORN_IDENT, LICIT, NUMLIC, ANO_DOC, NDOC, DATA_XML, CONTRATO, ANO_CONTRATO,
                            CONTRATO_TIPO, CONTRATO_ADIT, CONTRATO_ADIT_ANO, CDFUNCAO, CDSUBFUNCAO, ANO_CONV, NUMCONV, CDPROGRAMA,
                            CDPROJATIV, CDACAO, FICHA_DES)
    VALUES (IIF(MOD(:r, 10) = 9, 2, 1),
            '0' || (2 + MOD(:r / 10, 2)) || '0' || (1 + MOD(:r / 20, 3)) || '01',
            IIF(MOD(:r / 3, 2) = 0, 'F', 'P'),
            '95' || LPAD(:conta, 7, '0'),
            IIF(MOD(:r / 5, 2) = 0, :valor, NULL),
            IIF(MOD(:r / 5, 2) = 1, :valor, NULL),
            IIF(MOD(:r, 53) = 0, 31, IIF(:mes = 1 AND MOD(:r / 11, 7) = 0, 1, 5 + MOD(:r / 13, 20))),
            :data,
            '1990.' || LPAD(MOD(:r / 17, 50), 2, '0') || '.00.00',
            10000 + :credor,
            '0' || (100 + MOD(:r / 19, 8)),
            LPAD(1 + MOD(:r / 23, 4), 3, '0'), '35' || LPAD(MOD(:r / 29, 5), 2, '0'), (12000 + MOD(:r / 31, 20)) || '-' || MOD(:r / 37, 10),
            '3.3.90.' || LPAD(30 + MOD(:r / 41, 30), 2, '0'),
            :forn_tipo, :ident,
            '0' || (1 + MOD(:r / 43, 7)),
            IIF(MOD(:r / 47, 2) = 0, 'L' || LPAD(MOD(:r / 53, 400), 4, '0') || '/2016', NULL),
            2016, MOD(:r / 59, 2000),
            :data,
            MOD(:r / 67, 200) || '/2016', 2016, '01',
            IIF(MOD(:r / 71, 5) = 0, LPAD(MOD(:r / 73, 3), 2, '0') || '/2016', NULL), IIF(MOD(:r / 71, 5) = 0, 2016, NULL),
            LPAD(MOD(:r / 79, 10), 2, '0'), LPAD(100 + MOD(:r / 83, 30), 3, '0'),
            2016, (5000 + MOD(:r / 89, 30)) || '/2016',
            LPAD(MOD(:r / 97, 20), 4, '0'), LPAD(1000 + MOD(:r / 101, 60), 4, '0'), LPAD(1000 + MOD(:r / 101, 60), 4, '0'),
            IIF(MOD(:r / 103, 9) = 0, 8000 + MOD(:r / 107, 100), MOD(:r / 107, 100)));
    n = n + 1;
  END
END^

SET TERM ; ^
COMMIT;

ALTER INDEX IDX_CONDIA_TCE_BALCO ACTIVE;
ALTER INDEX IDX_CONDIA_TCE_DATAE ACTIVE;
COMMIT;
SET STATISTICS INDEX IDX_CONDIA_TCE_BALCO;
SET STATISTICS INDEX IDX_CONDIA_TCE_DATAE;
COMMIT;

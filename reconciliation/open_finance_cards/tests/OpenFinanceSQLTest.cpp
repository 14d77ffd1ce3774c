// The Open Finance tables and the registration statements: each text pinned, and each run on the database
// (SQLite and, with VORN_TEST_DB, PostgreSQL) with the values bound.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Sql = TVornOpenFinanceApiSQL;

struct TextoSQL {
    const char* nome;
    std::string texto;
    const char* esperado;
};

TEST(OpenFinanceSQLTextos, EachStatementKeepsItsColumnsOrderAndBlanksWithBoundValues) {
    const TextoSQL casos[] = {
        {"GetSQLDadosBancoContaInvestimento", Sql::GetSQLDadosBancoContaInvestimento(),
         "select B.CODIGOBANCO, CB.CODIGOCONTABANCARIA, BC.CODIGOESTAB, BC.CONTACTB, BC.CODIGOEMPRESA, "
         "CB.NUMEROCONTA, BC.CONTACTBCARTAO, BI.CONTACTB CONTACTBINVESTIMENTO, BI.TIPOINVESTIMENTO, "
         "cast(case "
         "when {length(cast(CB.NUMEROCONTA as varchar(18)))} > 7 then {substring(cast(CB.NUMEROCONTA as "
         "varchar(18)), {length(cast(CB.NUMEROCONTA as varchar(18)))}  - 4, 6)}  else '' end as varchar(18)) "
         "NUMEROCONTAAUX, cast({concat(cast(CB.NUMEROAGENCIA as varchar(10)), CB.NUMEROCONTA)} as "
         "varchar(30)) "
         "CONTACOMPLETA from BANCO B join CONTABANCARIA CB on B.CODIGOBANCO = CB.CODIGOBANCO left join "
         "BANCOCONTA BC on CB.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA left join BANCOCONTAINVESTIMENTO "
         "BI "
         "on BI.CODIGOCONTABANCARIA = CB.CODIGOCONTABANCARIA "},
        {"GetSQLDadosContaCTB", Sql::GetSQLDadosContaCTB(),
         "select BC.CONTACTB, BC.CODIGOEMPRESA, BC.CODIGOESTAB, CB.NUMEROCONTA, cast(case when "
         "{length(cast(CB.NUMEROCONTA as varchar(18)))} > 7 then {substring(cast(CB.NUMEROCONTA as "
         "varchar(18)), {length(cast(CB.NUMEROCONTA as varchar(18)))}  - 4, 6)}  else '' end as varchar(18)) "
         "NUMEROCONTAAUX, cast({concat(cast(CB.NUMEROAGENCIA as varchar(10)), CB.NUMEROCONTA)} as "
         "varchar(30)) "
         "CONTACOMPLETA from BANCO B join CONTABANCARIA CB on B.CODIGOBANCO = CB.CODIGOBANCO join BANCOCONTA "
         "BC "
         "on CB.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA "},
        {"GetSQLDadosContaCTBInvestimento", Sql::GetSQLDadosContaCTBInvestimento(),
         "select I.CODIGOEMPRESA, I.CONTACTB, I.TIPOINVESTIMENTO, I.CODIGOHISTCTB, I.COMPLHIST, "
         "I.CONTACTBCPART "
         "from CONTACTBINVESTIMENTO I join BANCOCONTAINVESTIMENTO B on B.CODIGOEMPRESA = I.CODIGOEMPRESA and "
         "B.CONTACTB = I.CONTACTB where I.CODIGOEMPRESA = :pCodigoEmpresa  and B.TIPOINVESTIMENTO = "
         ":pTipoInvestimento  and I.TIPOINVESTIMENTO = :pTipoMovInvestimento  and I.CONTACTB = :pContaCtb "},
        {"GetSQLDadosContaFornecedor(false)", Sql::GetSQLDadosContaFornecedor(false),
         "select PE.CONTACTB ,PE.DESCRCONTA ,PS.INSCRFEDERAL from PLANOESPEC PE join CFGEMPRESACTB CE on "
         "CE.CODIGOEMPRESA = PE.CODIGOEMPRESA join CFGPLANOESPEC CP on CP.CODIGOEMPRESA = CE.CODIGOEMPRESA "
         "join "
         "GRUPESSOACONTACTB CF on CF.CONTACTBFOR = PE.CONTACTB join GRUPESSOA GP on GP.CODIGOGRUPESSOA = "
         "CF.CODIGOGRUPESSOA and GP.CODIGOGRUPESSOA = CP.CODIGOGRUPESSOA join PESSOA PS on PS.CODIGOPESSOA = "
         "CF.CODIGOPESSOA where PE.CODIGOEMPRESA = :pCodigoEmpresa "},
        {"GetSQLDadosContaFornecedor(true)", Sql::GetSQLDadosContaFornecedor(true),
         "select PE.CONTACTB ,PE.DESCRCONTA ,PS.INSCRFEDERAL from PLANOESPEC PE join CFGEMPRESACTB CE on "
         "CE.CODIGOEMPRESA = PE.CODIGOEMPRESA join CFGPLANOESPEC CP on CP.CODIGOEMPRESA = CE.CODIGOEMPRESA "
         "join "
         "GRUPESSOACONTACTB CF on CF.CONTACTBFOR = PE.CONTACTB join GRUPESSOA GP on GP.CODIGOGRUPESSOA = "
         "CF.CODIGOGRUPESSOA and GP.CODIGOGRUPESSOA = CP.CODIGOGRUPESSOA join PESSOA PS on PS.CODIGOPESSOA = "
         "CF.CODIGOPESSOA where PE.CODIGOEMPRESA = :pCodigoEmpresa  and PS.INSCRFEDERAL = :pInscrFederal "},
        {"GetSQLDadosContaInvestimento", Sql::GetSQLDadosContaInvestimento(),
         "select I.CONTACTBCPART, P.DESCRCONTA, I.CONTACTB, I.TIPOINVESTIMENTO from CONTACTBINVESTIMENTO I "
         "join "
         "PLANOESPEC P on P.CONTACTB = I.CONTACTBCPART and P.CODIGOEMPRESA = I.CODIGOEMPRESA where "
         "I.CODIGOEMPRESA = :pCodigoEmpresa "},
        {"GetSQLDadosBancoPluggy", Sql::GetSQLDadosBancoPluggy(),
         "select CODIGOBANCO,DESCRICAO from OPENFINANCEBANCOSPLUGGY"},
        {"GetSQLDadosEmpresas", Sql::GetSQLDadosEmpresas(),
         "select E.CODIGOEMPRESA, E.CODIGOESTAB, E.NOMEESTAB, E.INSCRFEDERAL, O.EMAIL, O.NOMERESPONSAVEL, "
         "O.DATACONSENTIMENTO, cast(coalesce(O.STATUSCADASTRO, 0) as smallint) STATUSCADASTRO, "
         "cast(coalesce(O.IDCONEXAOBANCARIA, 0) as integer) IDCONEXAOBANCARIA from ESTAB E left join "
         "OPENFINANCECADASTROEMPRESA O on O.CODIGOEMPRESA = E.CODIGOEMPRESA and O.CODIGOESTAB = "
         "E.CODIGOESTAB "
         "where ((E.DATAENCERATIV is null) or (E.DATAENCERATIV > :pData))and E.TIPOINSCR = 2 "},
        {"GetSQLDadosEmpresasBco", Sql::GetSQLDadosEmpresasBco(),
         "select CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY, SELECIONADO, ENVIADO from "
         "OPENFINANCECADASTROEMPBCO  "
         "where CODIGOEMPRESA = :pCodigoEmpresa  and CODIGOESTAB = :pCodigoEstab "},
        {"GetSQLDadosEmpresasBcoSelecionada", Sql::GetSQLDadosEmpresasBcoSelecionada(),
         "select BANCOPLUGGY from OPENFINANCECADASTROEMPBCO  where CODIGOEMPRESA = :pCodigoEmpresa  and "
         "CODIGOESTAB = :pCodigoEstab  and SELECIONADO = :pSelecionado "},
        {"GetSQLDadosEmpresasCadastradas", Sql::GetSQLDadosEmpresasCadastradas(),
         "select CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL from OPENFINANCECADASTROEMPRESA "},
        {"GetSQLDadosEmpresasDet", Sql::GetSQLDadosEmpresasDet(),
         "select E.NOMEESTAB, E.CODIGOEMPRESA, E.CODIGOESTAB, O.INSCRFEDERAL, O.CONTABANCO, O.BANCO, "
         "cast(coalesce(O.STATUSCADASTRO, 0) as smallint) STATUSCADASTRO, O.DATACONSENTIMENTO from ESTAB E "
         "join "
         "OPENFINANCECADASTROEMPDET O on O.CODIGOEMPRESA = E.CODIGOEMPRESA and O.CODIGOESTAB = "
         "E.CODIGOESTAB "},
        {"GetSQLDadosIDConexaoBancaria", Sql::GetSQLDadosIDConexaoBancaria(),
         "select IDCONEXAOBANCARIA from OPENFINANCECADASTROEMPRESA where STATUSCADASTRO = 1"},
        {"GetSQLDeleteEmpresaDet", Sql::GetSQLDeleteEmpresaDet(),
         "delete from OPENFINANCECADASTROEMPDET  where INSCRFEDERAL = :pInscrFederal "},
        {"GetSQLInsertBancosPluggy", Sql::GetSQLInsertBancosPluggy(),
         "insert into OPENFINANCEBANCOSPLUGGY (CODIGOBANCO , DESCRICAO) values (:pCodigoBanco, :pDescricao)"},
        {"GetSQLInsertEmpresasBancos", Sql::GetSQLInsertEmpresasBancos(),
         "insert into OPENFINANCECADASTROEMPBCO ( CODIGOEMPRESA , CODIGOESTAB , BANCOPLUGGY , SELECIONADO , "
         "ENVIADO) values (:pCodigoEmpresa, :pCodigoEstab, :pBancoPluggy, :pSelecionado, :pEnviado) "},
        {"GetSQLInsertEmpresasCadastradas", Sql::GetSQLInsertEmpresasCadastradas(),
         "insert into OPENFINANCECADASTROEMPRESA ( CODIGOEMPRESA , CODIGOESTAB , INSCRFEDERAL , EMAIL , "
         "NOMERESPONSAVEL , STATUSCADASTRO) values (:pCodigoEmpresa, :pCodigoEstab, :pInscrFederal, :pEmail, "
         ":pNomeResponsavel, :pStatusCadastro) "},
        {"GetSQLInsertEmpresasDet", Sql::GetSQLInsertEmpresasDet(),
         "insert into OPENFINANCECADASTROEMPDET( CODIGOEMPRESA , CODIGOESTAB , SEQ , CONTABANCO , BANCO , "
         "STATUSCADASTRO , INSCRFEDERAL , DATACONSENTIMENTO ) values (:pCodigoEmpresa, :pCodigoEstab, :pSeq, "
         ":pContaBanco, :pBanco, :pStatusCadastro, :pInscrFederal, :pDataConsentimento)"},
        {"GetSQLUpdateChaveSecreta", Sql::GetSQLUpdateChaveSecreta(),
         "update OPCAOSISTEMA set OPENFINANCECHAVESECRETA = :pChaveSecreta "},
        {"GetSQLUpdateEmpresasBancos", Sql::GetSQLUpdateEmpresasBancos(),
         "update OPENFINANCECADASTROEMPBCO set SELECIONADO =  :pSelecionado where CODIGOEMPRESA = "
         ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and BANCOPLUGGY = :pBancoPluggy "},
        {"GetSQLUpdateEmpresasBcoSelecionada", Sql::GetSQLUpdateEmpresasBcoSelecionada(),
         "update OPENFINANCECADASTROEMPBCO set SELECIONADO = :pSelecionado, ENVIADO = :pEnviado where "
         "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and BANCOPLUGGY = :pBancoPluggy "},
        {"GetSQLUpdateEmpresasCadastradas", Sql::GetSQLUpdateEmpresasCadastradas(),
         "update OPENFINANCECADASTROEMPRESA set EMAIL = :pEmail , NOMERESPONSAVEL = :pNomeResponsavel  , "
         "STATUSCADASTRO = :pStatusCadastro  where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
         ":pCodigoEstab "},
        {"GetSQLUpdateIDConexaoBancariaEmpresa", Sql::GetSQLUpdateIDConexaoBancariaEmpresa(),
         "update OPENFINANCECADASTROEMPRESA set IDCONEXAOBANCARIA = :pIdConexaoBancaria , STATUSCADASTRO = "
         ":pStatusCadastro where INSCRFEDERAL = :pInscrFederal "},
        {"GetSQLUpdateStatusEmpresa", Sql::GetSQLUpdateStatusEmpresa(),
         "update OPENFINANCECADASTROEMPRESA set DATACONSENTIMENTO = :pDataConsentimento where INSCRFEDERAL = "
         ":pInscrFederal "},
        {"GetSQLDadosLctosExistentes", Sql::GetSQLDadosLctosExistentes(),
         "select CHAVELCTOCTB, NATURLCTO, CONCILLCTOCTB, DATALCTO, NUMERODCTO, IDENTIFLCTO, "
         "VALORLCTO, SEQLCTO, DESCRBANCO from OPENFINANCECONCCARTAOLCTO C where C.CODIGOEMPRESA = "
         ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.CONTACTB = :pContaCtb and "
         "C.DATALCTO between :pDataInicio and :pDataFim order by C.DATALCTO, C.IDENTIFLCTO, "
         "C.NATURLCTO, C.VALORLCTO, C.DESCRBANCO"},
        {"GetSQLDadosInvestimentoLctosExistentes", Sql::GetSQLDadosInvestimentoLctosExistentes(),
         "select CHAVELCTOCTB, NATURLCTO, CONCILLCTOCTB, DATALCTO, TIPOINVESTIMENTO, IDENTIFLCTO, "
         "VALORLCTO, SEQLCTO, DESCRICAO from OPENFINANCEINVESTIMENTO C where C.CODIGOEMPRESA = "
         ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.CONTACTB = :pContaCtb and "
         "C.DATALCTO between :pDataInicio and :pDataFim order by C.DATALCTO, C.IDENTIFLCTO, "
         "C.NATURLCTO, C.VALORLCTO, C.TIPOINVESTIMENTO"},
        {"GetSQLInsertExtratoCartao", Sql::GetSQLInsertExtratoCartao(),
         "insert into OPENFINANCECONCCARTAOLCTO ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , "
         "DATALCTO , SEQLCTO , NUMERODCTO , INSCRFEDERAL , IDENTIFLCTO , NATURLCTO , VALORLCTO , "
         "DESCRBANCO , CONCILLCTOCTB , ORIGEMDADO , DATAOPERACAO )values (:pCodigoEmpresa, "
         ":pCodigoEstab, :pContaCtb, :pDataLcto, :pSeqLcto, :pNumeroDcto, :pInscrFederal, "
         ":pIdentifLcto, :pNaturLcto, :pValorLcto, :pDescrBanco, :pConcilLctoCtb, :pOrigemDado, "
         ":pDataOperacao)"},
        {"GetSQLInsertExtratoInvestimento", Sql::GetSQLInsertExtratoInvestimento(),
         "insert into OPENFINANCEINVESTIMENTO ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , DATALCTO "
         ", SEQLCTO , TIPOINVESTIMENTO , NUMEROINVESTIMENTO , MOVIMENTOINVESTIMENTO , IDENTIFLCTO "
         ", NATURLCTO , VALORLCTO , DESCRICAO , CONCILLCTOCTB , ORIGEMDADO)values "
         "(:pCodigoEmpresa, :pCodigoEstab, :pContaCtb, :pDataLcto, :pSeqLcto, :pTipoInvestimento, "
         ":pNumeroInvestimento, :pMovimentoInvestimento, :pIdentifLcto, :pNaturLcto, :pValorLcto, "
         ":pDescricao, :pConcilLctoCtb, :pOrigemDado)"},
        {"GetSQLDadosLctos()", Sql::GetSQLDadosLctos(),
         "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.DATALCTO DATALCTOBANC, C.SEQLCTO "
         "SEQLCTOBANC, cast(0 as integer) CODIGOCATLAN, C.DESCRBANCO, C.NUMERODCTO, C.IDENTIFLCTO "
         "IDENTIFLCTOBANC, C.VALORLCTO, C.NATURLCTO, C.CONCILLCTOCTB, cast('' as varchar(200)) "
         "NOME, C.INSCRFEDERAL, C.DATAOPERACAO, cast(0 as smallInt) TIPOINVESTIMENTO, cast(0 as "
         "smallInt) MOVIMENTOINVESTIMENTO from OPENFINANCECONCCARTAOLCTO C join BANCOCONTA B on "
         "B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB = C.CODIGOESTAB and "
         "B.CONTACTBCARTAO = C.CONTACTB where C.CODIGOEMPRESA = :pCodigoEmpresa and "
         "B.CODIGOCONTABANCARIA = :pCodigoContaBancaria and C.DATALCTO between :pDataInicio AND "
         ":pDataFim  order by C.DATALCTO , C.DESCRBANCO"},
        {"GetSQLDadosLctos(condicao)", Sql::GetSQLDadosLctos(" and C.CONCILLCTOCTB = '0'"),
         "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.DATALCTO DATALCTOBANC, C.SEQLCTO "
         "SEQLCTOBANC, cast(0 as integer) CODIGOCATLAN, C.DESCRBANCO, C.NUMERODCTO, C.IDENTIFLCTO "
         "IDENTIFLCTOBANC, C.VALORLCTO, C.NATURLCTO, C.CONCILLCTOCTB, cast('' as varchar(200)) "
         "NOME, C.INSCRFEDERAL, C.DATAOPERACAO, cast(0 as smallInt) TIPOINVESTIMENTO, cast(0 as "
         "smallInt) MOVIMENTOINVESTIMENTO from OPENFINANCECONCCARTAOLCTO C join BANCOCONTA B on "
         "B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB = C.CODIGOESTAB and "
         "B.CONTACTBCARTAO = C.CONTACTB where C.CODIGOEMPRESA = :pCodigoEmpresa and "
         "B.CODIGOCONTABANCARIA = :pCodigoContaBancaria and C.DATALCTO between :pDataInicio AND "
         ":pDataFim  and C.CONCILLCTOCTB = '0' order by C.DATALCTO , C.DESCRBANCO"},
        {"GetSQLDadosLctosInvestimentos()", Sql::GetSQLDadosLctosInvestimentos(),
         "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.DATALCTO DATALCTOBANC, C.SEQLCTO "
         "SEQLCTOBANC, cast(0 as integer) CODIGOCATLAN, C.DESCRICAO as DESCRBANCO, "
         "C.NUMEROINVESTIMENTO NUMERODCTO, C.IDENTIFLCTO IDENTIFLCTOBANC, C.VALORLCTO, "
         "C.NATURLCTO, C.CONCILLCTOCTB, cast('' as varchar(200)) NOME, cast('' as varchar(18)) "
         "INSCRFEDERAL, cast(null as date) DATAOPERACAO, C.TIPOINVESTIMENTO, "
         "C.MOVIMENTOINVESTIMENTO from OPENFINANCEINVESTIMENTO C join (select BI.CONTACTB, "
         "BI.TIPOINVESTIMENTO,BC.CODIGOEMPRESA, BC.CODIGOESTAB, BC.CODIGOCONTABANCARIA from "
         "BANCOCONTA BC join BANCOCONTAINVESTIMENTO BI on BI.CODIGOCONTABANCARIA = "
         "BC.CODIGOCONTABANCARIA ) as B on B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB = "
         "C.CODIGOESTAB and B.CONTACTB = C.CONTACTB and B.TIPOINVESTIMENTO = C.TIPOINVESTIMENTO "
         "where C.CODIGOEMPRESA = :pCodigoEmpresa and B.CODIGOCONTABANCARIA = "
         ":pCodigoContaBancaria and C.DATALCTO between :pDataInicio AND :pDataFim  order by "
         "C.DATALCTO , DESCRBANCO"},
        {"GetSQLDadosLctosInvestimentos(condicao)",
         Sql::GetSQLDadosLctosInvestimentos(" and C.CONCILLCTOCTB = '0'"),
         "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.DATALCTO DATALCTOBANC, C.SEQLCTO "
         "SEQLCTOBANC, cast(0 as integer) CODIGOCATLAN, C.DESCRICAO as DESCRBANCO, "
         "C.NUMEROINVESTIMENTO NUMERODCTO, C.IDENTIFLCTO IDENTIFLCTOBANC, C.VALORLCTO, "
         "C.NATURLCTO, C.CONCILLCTOCTB, cast('' as varchar(200)) NOME, cast('' as varchar(18)) "
         "INSCRFEDERAL, cast(null as date) DATAOPERACAO, C.TIPOINVESTIMENTO, "
         "C.MOVIMENTOINVESTIMENTO from OPENFINANCEINVESTIMENTO C join (select BI.CONTACTB, "
         "BI.TIPOINVESTIMENTO,BC.CODIGOEMPRESA, BC.CODIGOESTAB, BC.CODIGOCONTABANCARIA from "
         "BANCOCONTA BC join BANCOCONTAINVESTIMENTO BI on BI.CODIGOCONTABANCARIA = "
         "BC.CODIGOCONTABANCARIA ) as B on B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB = "
         "C.CODIGOESTAB and B.CONTACTB = C.CONTACTB and B.TIPOINVESTIMENTO = C.TIPOINVESTIMENTO "
         "where C.CODIGOEMPRESA = :pCodigoEmpresa and B.CODIGOCONTABANCARIA = "
         ":pCodigoContaBancaria and C.DATALCTO between :pDataInicio AND :pDataFim  and "
         "C.CONCILLCTOCTB = '0' order by C.DATALCTO , DESCRBANCO"},
        {"GetSQLDadosSaldosCartao", Sql::GetSQLDadosSaldosCartao(),
         "select t.CODIGOCONTABANCARIA, sum(t.SALDOANTERIOR) SALDOANTERIOR, sum(t.DEBITO) DEBITO, "
         "sum(t.CREDITO) CREDITO from ( select bc.CODIGOCONTABANCARIA, sum(case when NATURLCTO = "
         "-1 then (VALORLCTO *-1) else VALORLCTO end) SALDOANTERIOR, cast(0 as numeric(14,2)) "
         "DEBITO, cast(0 as numeric(14,2)) CREDITO from BANCOCONTA bc join "
         "OPENFINANCECONCCARTAOLCTO l on l.CODIGOEMPRESA = bc.CODIGOEMPRESA and l.CODIGOESTAB = "
         "bc.CODIGOESTAB and l.CONTACTB = bc.CONTACTBCARTAO and l.DATALCTO < :pDataInicio where "
         "bc.CODIGOCONTABANCARIA = :pCodigoContaBancaria group by bc.CODIGOCONTABANCARIA  union "
         "select bc.CODIGOCONTABANCARIA, cast(0 as numeric(14,2)) SALDOANTERIOR, sum(case when "
         "NATURLCTO = 1 then VALORLCTO else 0 end) DEBITO, sum(case when NATURLCTO = -1 then "
         "VALORLCTO else 0 end) CREDITO from BANCOCONTA bc join OPENFINANCECONCCARTAOLCTO l on "
         "l.CODIGOEMPRESA = bc.CODIGOEMPRESA and l.CODIGOESTAB = bc.CODIGOESTAB and l.CONTACTB = "
         "bc.CONTACTBCARTAO and l.DATALCTO >= :pDataInicio and l.DATALCTO <= :pDataFim where "
         "bc.CODIGOCONTABANCARIA = :pCodigoContaBancaria group by bc.CODIGOCONTABANCARIA ) T "
         "group by t.CODIGOCONTABANCARIA "},
        {"GetSQLDadosSaldosInvestimentos", Sql::GetSQLDadosSaldosInvestimentos(),
         "select t.CODIGOCONTABANCARIA, case when sum(LISTARSALDO) = 1 then "
         "sum(t.SALDOIMPLANTADO) else sum(t.SALDOANTERIOR) end SALDOANTERIOR, sum(t.DEBITO) "
         "DEBITO, sum(t.CREDITO) CREDITO from ( select s.CODIGOCONTABANCARIA, s.VALOR "
         "SALDOANTERIOR, cast(0 as numeric(14, 2)) SALDOIMPLANTADO, cast(0 as numeric(14,2)) "
         "DEBITO, cast(0 as numeric(14,2)) CREDITO, cast(0 as smallInt) LISTARSALDO from "
         "BANCOCONTAINVESTIMENTO s where s.CODIGOCONTABANCARIA = :pCodigoContaBancaria and "
         "s.TIPOINVESTIMENTO = :pTipoInvestimento  union select s.CODIGOCONTABANCARIA, cast(0 as "
         "numeric(14, 2)) SALDOANTERIOR, s.VALOR SALDOIMPLANTADO, cast(0 as numeric(14,2)) "
         "DEBITO, cast(0 as numeric(14,2)) CREDITO, cast(case when DATASALDO = :pDataInicio then "
         "1 else 0 end as smallInt) LISTARSALDO from BANCOCONTAINVESTIMENTO s where "
         "s.CODIGOCONTABANCARIA = :pCodigoContaBancaria and s.TIPOINVESTIMENTO = "
         ":pTipoInvestimento and s.DATASALDO = :pDataInicio  union select bc.CODIGOCONTABANCARIA, "
         "sum(case when NATURLCTO = -1 then (VALORLCTO *-1) else VALORLCTO end) SALDOANTERIOR, "
         "cast(0 as numeric(14,2)) SALDOIMPLANTADO, cast(0 as numeric(14,2)) DEBITO, cast(0 as "
         "numeric(14,2)) CREDITO, cast(0 as smallInt) LISTARSALDO from BANCOCONTA bc join "
         "BANCOCONTAINVESTIMENTO bi on bi.CODIGOCONTABANCARIA = bc.CODIGOCONTABANCARIA join "
         "OPENFINANCEINVESTIMENTO l on l.CODIGOEMPRESA = bc.CODIGOEMPRESA and l.CODIGOESTAB = "
         "bc.CODIGOESTAB and l.CONTACTB = bi.CONTACTB and l.DATALCTO < :pDataInicio where "
         "bc.CODIGOCONTABANCARIA = :pCodigoContaBancaria and bi.TIPOINVESTIMENTO = "
         ":pTipoInvestimento group by bc.CODIGOCONTABANCARIA  union select "
         "bc.CODIGOCONTABANCARIA, cast(0 as numeric(14,2)) SALDOANTERIOR, cast(0 as "
         "numeric(14,2)) SALDOIMPLANTADO, sum(case when NATURLCTO = 1 then VALORLCTO else 0 end) "
         "DEBITO, sum(case when NATURLCTO = -1 then VALORLCTO else 0 end) CREDITO, cast(0 as "
         "smallInt) LISTARSALDO from BANCOCONTA bc join BANCOCONTAINVESTIMENTO bi on "
         "bi.CODIGOCONTABANCARIA = bc.CODIGOCONTABANCARIA join OPENFINANCEINVESTIMENTO l on "
         "l.CODIGOEMPRESA = bc.CODIGOEMPRESA and l.CODIGOESTAB = bc.CODIGOESTAB and l.CONTACTB = "
         "bi.CONTACTB and l.DATALCTO >= :pDataInicio and l.DATALCTO <= :pDataFim where "
         "bc.CODIGOCONTABANCARIA = :pCodigoContaBancaria and bi.TIPOINVESTIMENTO = "
         ":pTipoInvestimento group by bc.CODIGOCONTABANCARIA ) T group by t.CODIGOCONTABANCARIA "},
        {"GetSQLDadosLancamentos()", Sql::GetSQLDadosLancamentos(),
         "select L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.NUMERODCTO, L.COMPLHIST, "
         "L.VALORLCTOCTB, L.LCTOCONCILDEB, L.LCTOCONCILCRED, BC.CONTACTBCARTAO CONTACTB, "
         "C.CODIGOESTAB, C.DATALCTO DATALCTOBANC, C.SEQLCTO SEQLCTOBANC, (case when "
         "(BC.CONTACTBCARTAO = L.CONTACTBDEB) then :pOrigemDebito else :pOrigemCredito end) "
         "ORIGEM, L.CODIGOHISTCTB, L.CONTACTBDEB, L.CONTACTBCRED from LCTOCTB L left join "
         "OPENFINANCECONCCARTAOLCTO C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and C.CHAVELCTOCTB = "
         "L.CHAVELCTOCTB join BANCOCONTA BC on BC.CODIGOEMPRESA = L.CODIGOEMPRESA and "
         "BC.CODIGOESTAB = L.CODIGOESTAB and (BC.CONTACTBCARTAO = L.CONTACTBDEB or "
         "BC.CONTACTBCARTAO = L.CONTACTBCRED) where L.CODIGOEMPRESA = :pCodigoEmpresa and "
         "BC.CODIGOCONTABANCARIA = :pCodigoContaBancaria and L.DATALCTOCTB between :pDataInicio "
         "and :pDataFim  order by L.DATALCTOCTB, L.COMPLHIST"},
        {"GetSQLDadosLancamentos(condicao)",
         Sql::GetSQLDadosLancamentos(" and L.CODIGOHISTCTB = :pHistorico"),
         "select L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.NUMERODCTO, L.COMPLHIST, "
         "L.VALORLCTOCTB, L.LCTOCONCILDEB, L.LCTOCONCILCRED, BC.CONTACTBCARTAO CONTACTB, "
         "C.CODIGOESTAB, C.DATALCTO DATALCTOBANC, C.SEQLCTO SEQLCTOBANC, (case when "
         "(BC.CONTACTBCARTAO = L.CONTACTBDEB) then :pOrigemDebito else :pOrigemCredito end) "
         "ORIGEM, L.CODIGOHISTCTB, L.CONTACTBDEB, L.CONTACTBCRED from LCTOCTB L left join "
         "OPENFINANCECONCCARTAOLCTO C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and C.CHAVELCTOCTB = "
         "L.CHAVELCTOCTB join BANCOCONTA BC on BC.CODIGOEMPRESA = L.CODIGOEMPRESA and "
         "BC.CODIGOESTAB = L.CODIGOESTAB and (BC.CONTACTBCARTAO = L.CONTACTBDEB or "
         "BC.CONTACTBCARTAO = L.CONTACTBCRED) where L.CODIGOEMPRESA = :pCodigoEmpresa and "
         "BC.CODIGOCONTABANCARIA = :pCodigoContaBancaria and L.DATALCTOCTB between :pDataInicio "
         "and :pDataFim  and L.CODIGOHISTCTB = :pHistorico order by L.DATALCTOCTB, L.COMPLHIST"},
        {"GetSQLDadosLancamentosInvestimentos()", Sql::GetSQLDadosLancamentosInvestimentos(),
         "select L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.NUMERODCTO, L.COMPLHIST, "
         "L.VALORLCTOCTB, L.LCTOCONCILDEB, L.LCTOCONCILCRED, B.CONTACTB, I.CODIGOESTAB, "
         "I.DATALCTO DATALCTOBANC, I.SEQLCTO SEQLCTOBANC, (case when (B.CONTACTB = L.CONTACTBDEB) "
         "then :pOrigemDebito else :pOrigemCredito end) ORIGEM, L.CODIGOHISTCTB, L.CONTACTBDEB, "
         "L.CONTACTBCRED from LCTOCTB L join (select BI.CONTACTB, BI.TIPOINVESTIMENTO, "
         "BC.CODIGOEMPRESA, BC.CODIGOESTAB, BC.CODIGOCONTABANCARIA from BANCOCONTA BC join "
         "BANCOCONTAINVESTIMENTO BI on BI.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA) as B on "
         "B.CODIGOEMPRESA = L.CODIGOEMPRESA and B.CODIGOESTAB = L.CODIGOESTAB and (B.CONTACTB = "
         "L.CONTACTBDEB or B.CONTACTB = L.CONTACTBCRED) left join OPENFINANCEINVESTIMENTO I on "
         "I.CODIGOEMPRESA = L.CODIGOEMPRESA and I.CHAVELCTOCTB = L.CHAVELCTOCTB and "
         "I.TIPOINVESTIMENTO = B.TIPOINVESTIMENTO where L.CODIGOEMPRESA = :pCodigoEmpresa and "
         "B.CODIGOCONTABANCARIA = :pCodigoContaBancaria and L.DATALCTOCTB between :pDataInicio "
         "and :pDataFim  order by L.DATALCTOCTB, L.COMPLHIST"},
        {"GetSQLDadosLancamentosInvestimentos(condicao)",
         Sql::GetSQLDadosLancamentosInvestimentos(" and L.CODIGOHISTCTB = :pHistorico"),
         "select L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.NUMERODCTO, L.COMPLHIST, "
         "L.VALORLCTOCTB, L.LCTOCONCILDEB, L.LCTOCONCILCRED, B.CONTACTB, I.CODIGOESTAB, "
         "I.DATALCTO DATALCTOBANC, I.SEQLCTO SEQLCTOBANC, (case when (B.CONTACTB = L.CONTACTBDEB) "
         "then :pOrigemDebito else :pOrigemCredito end) ORIGEM, L.CODIGOHISTCTB, L.CONTACTBDEB, "
         "L.CONTACTBCRED from LCTOCTB L join (select BI.CONTACTB, BI.TIPOINVESTIMENTO, "
         "BC.CODIGOEMPRESA, BC.CODIGOESTAB, BC.CODIGOCONTABANCARIA from BANCOCONTA BC join "
         "BANCOCONTAINVESTIMENTO BI on BI.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA) as B on "
         "B.CODIGOEMPRESA = L.CODIGOEMPRESA and B.CODIGOESTAB = L.CODIGOESTAB and (B.CONTACTB = "
         "L.CONTACTBDEB or B.CONTACTB = L.CONTACTBCRED) left join OPENFINANCEINVESTIMENTO I on "
         "I.CODIGOEMPRESA = L.CODIGOEMPRESA and I.CHAVELCTOCTB = L.CHAVELCTOCTB and "
         "I.TIPOINVESTIMENTO = B.TIPOINVESTIMENTO where L.CODIGOEMPRESA = :pCodigoEmpresa and "
         "B.CODIGOCONTABANCARIA = :pCodigoContaBancaria and L.DATALCTOCTB between :pDataInicio "
         "and :pDataFim  and L.CODIGOHISTCTB = :pHistorico order by L.DATALCTOCTB, L.COMPLHIST"},
        {"GetSQLInsertRelacionamentoExLcto", Sql::GetSQLInsertRelacionamentoExLcto(),
         "insert into OPENFINANCECONCCARLCTORELAC ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , "
         "DATALCTO , SEQLCTO , CHAVELCTOCTB) values (:pCodigoEmpresa, :pCodigoEstab, :pContaCtb, "
         ":pDataLcto, :pSeqLcto, :pChaveLctoCtb)"},
        {"GetSQLInsertRelacionamentoExLctoInvestimento", Sql::GetSQLInsertRelacionamentoExLctoInvestimento(),
         "insert into OPENFINANCEINVESTIMENTORELAC ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , "
         "DATALCTO , SEQLCTO , CHAVELCTOCTB) values (:pCodigoEmpresa, :pCodigoEstab, :pContaCtb, "
         ":pDataLcto, :pSeqLcto, :pChaveLctoCtb)"},
        {"GetSQLUpdateExtratoCartao", Sql::GetSQLUpdateExtratoCartao(),
         "update OPENFINANCECONCCARTAOLCTO set CONCILLCTOCTB = 1 where CODIGOEMPRESA = "
         ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = :pContaCtb and DATALCTO "
         "= :pDataLcto and SEQLCTO = :pSeqLcto"},
        {"GetSQLUpdateExtratoCartaoInvestimento", Sql::GetSQLUpdateExtratoCartaoInvestimento(),
         "update OPENFINANCEINVESTIMENTO set CONCILLCTOCTB = 1 where CODIGOEMPRESA = "
         ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = :pContaCtb and DATALCTO "
         "= :pDataLcto and SEQLCTO = :pSeqLcto"},
        {"GetSQLUpdateExtratoCartaoLcto", Sql::GetSQLUpdateExtratoCartaoLcto(),
         "update OPENFINANCECONCCARTAOLCTO set CONCILLCTOCTB = 1, CHAVELCTOCTB =  :pChaveLctoCtb  "
         "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = "
         ":pContaCtb and DATALCTO = :pDataLcto and SEQLCTO = :pSeqLcto"},
        {"GetSQLUpdateExtratoCartaoLctoInvestimento", Sql::GetSQLUpdateExtratoCartaoLctoInvestimento(),
         "update OPENFINANCEINVESTIMENTO set CONCILLCTOCTB = 1, CHAVELCTOCTB =  :pChaveLctoCtb  "
         "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = "
         ":pContaCtb and DATALCTO = :pDataLcto and SEQLCTO = :pSeqLcto"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.texto, c.esperado) << c.nome;
}

// Company 1 with establishments 1 (CNPJ, active), 2 (CNPJ, activity ended in 2025) and 3 (CPF); bank 341
// with account 3001 (agency 1234, number 123456789) linked to ledger account 10 of establishment 1, and
// investment account 20 of type 7 under it; supplier account 30 of person 5 through group 1.
void PrepararOpenFinance(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, TIPOINSCR, INSCRFEDERAL, "
         "DATAENCERATIV) VALUES (1, 1, 'Matriz', 'M', 2, '11222333000181', NULL), (1, 2, 'Filial', 'F', 2, "
         "'11222333000262', '2025-06-30'), (1, 3, 'Produtor', 'P', 1, '12345678909', NULL)");
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (341, 'Itaú')");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA) VALUES "
         "(3001, 341, 1234, 123456789), (3002, 341, 99, 4567)");
    exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CONTACTBCARTAO) "
         "VALUES (3001, 1, 1, 10, 11)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 10, '1.1', 2, 'Banco', 1), (1, 20, '1.2', 2, 'CDB', 1), (1, 30, '2.1', 2, 'Fornecedor', "
         "2), (1, 40, '3.1', 2, 'Rendimentos', 2)");
    exec("INSERT INTO BANCOCONTAINVESTIMENTO (CODIGOCONTABANCARIA, CODIGOEMPRESA, TIPOINVESTIMENTO, "
         "NUMEROINVESTIMENTO, DESCRICAO, CONTACTB, DATASALDO, VALOR) VALUES (3001, 1, 7, 'CDB-1', 'CDB', 20, "
         "'2026-01-02', 100)");
    exec("INSERT INTO CONTACTBINVESTIMENTO (CODIGOEMPRESA, CONTACTB, TIPOINVESTIMENTO, CODIGOHISTCTB, "
         "COMPLHIST, CONTACTBCPART) VALUES (1, 20, 3, 1, 'Rendimento', 40)");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) VALUES (1, 1)");
    exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (1, 'Padrão')");
    exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (5, 'Fornecedor', "
         "'99888777000166')");
    exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBFOR) VALUES (1, 5, 30)");
    exec("INSERT INTO OPCAOSISTEMA (CHAVE) VALUES ('1')");
}

const fw::teste::PreparoBanco kPreparoOpenFinance{"open-finance", &PrepararOpenFinance};

class OpenFinanceSQLTest : public ::testing::Test {
protected:
    std::vector<std::string> Linhas(const std::string& sql, const std::vector<Variant>& valores = {}) {
        const auto rs = con->ExecuteQuery(sql, valores);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // A balance row: the bank account, then its amounts with two decimals whatever the database returns.
    std::vector<std::string> Saldos(const std::string& sql, const std::vector<Variant>& valores) {
        const auto rs = con->ExecuteQuery(sql, valores);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l = rs->Valor(i, 0).AsString();
            for (std::size_t c = 1; c < rs->QtdColunas(); ++c)
                l += "|" + rs->Valor(i, c).AsDecimal().ToStringBR(2, false);
            v.push_back(l);
        }
        return v;
    }
    void Exec(const std::string& sql, const std::vector<Variant>& valores) {
        con->ExecuteDirect(sql, valores);
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoOpenFinance};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
};

TEST_F(OpenFinanceSQLTest, BankAccountStatementsReadTheLinksWithTheAccountNumberForms) {
    // More than seven digits: from the fifth character before the end; agency and number joined.
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaCTB()),
              (std::vector<std::string>{"10|1|1|123456789|56789|1234123456789"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosBancoContaInvestimento()),
              (std::vector<std::string>{"341|3001|1|10|1|123456789|11|20|7|56789|1234123456789",
                                        "341|3002|-|-|-|4567|-|-|-||994567"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaCTBInvestimento(), {1, 7, 3, 20}),
              (std::vector<std::string>{"1|20|3|1|Rendimento|40"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaInvestimento(), {1}),
              (std::vector<std::string>{"40|Rendimentos|20|3"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaFornecedor(false), {1}),
              (std::vector<std::string>{"30|Fornecedor|99888777000166"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaFornecedor(true), {1, std::string("00000000000000")}),
              (std::vector<std::string>{}));
}

TEST_F(OpenFinanceSQLTest, RegistrationStatementsWriteAndReadTheRegistrationBanksAndConsents) {
    const std::string cnpj = "11222333000181";
    // Establishments with a CNPJ still active on the date; the ended one only before its end.
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresas(), {fw::Data(2026, 1, 15)}),
              (std::vector<std::string>{"1|1|Matriz|11222333000181|-|-|-|0|0"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresas(), {fw::Data(2025, 1, 15)}).size(), 2U);

    // A name with a quote is a value, never text of the statement.
    Exec(Sql::GetSQLInsertEmpresasCadastradas(),
         {1, 1, cnpj, std::string("a@b.com"), std::string("D'Ávila"), 0});
    Exec(Sql::GetSQLUpdateEmpresasCadastradas(), {std::string("c@d.com"), std::string("D'Ávila"), 1, 1, 1});
    Exec(Sql::GetSQLUpdateIDConexaoBancariaEmpresa(), {77, 1, cnpj});
    Exec(Sql::GetSQLUpdateStatusEmpresa(), {fw::Data(2026, 2, 3), cnpj});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresas(), {fw::Data(2026, 1, 15)}),
              (std::vector<std::string>{"1|1|Matriz|11222333000181|c@d.com|D'Ávila|2026-02-03|1|77"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosIDConexaoBancaria()), (std::vector<std::string>{"77"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasCadastradas()), (std::vector<std::string>{"1|1|" + cnpj}));

    Exec(Sql::GetSQLInsertBancosPluggy(), {201, std::string("Itaú")});
    Exec(Sql::GetSQLInsertBancosPluggy(), {202, std::string("Banco do Brasil")});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosBancoPluggy()),
              (std::vector<std::string>{"201|Itaú", "202|Banco do Brasil"}));
    for (const int bancoServico : {201, 202})
        Exec(Sql::GetSQLInsertEmpresasBancos(), {1, 1, bancoServico, 0, std::string("0")});
    Exec(Sql::GetSQLUpdateEmpresasBancos(), {1, 1, 1, 201});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasBcoSelecionada(), {1, 1, 1}), (std::vector<std::string>{"201"}));
    Exec(Sql::GetSQLUpdateEmpresasBcoSelecionada(), {0, std::string("1"), 1, 1, 201});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasBco(), {1, 1}),
              (std::vector<std::string>{"1|1|201|0|1", "1|1|202|0|0"}));

    for (const int seq : {1, 2})
        Exec(Sql::GetSQLInsertEmpresasDet(), {1, 1, seq, fmt::format("0001/1234{}", seq), std::string("Itaú"),
                                              2, cnpj, fw::Data(2026, 2, 3)});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasDet()),
              (std::vector<std::string>{"Matriz|1|1|11222333000181|0001/12341|Itaú|2|2026-02-03",
                                        "Matriz|1|1|11222333000181|0001/12342|Itaú|2|2026-02-03"}));
    Exec(Sql::GetSQLDeleteEmpresaDet(), {cnpj});
    EXPECT_TRUE(Linhas(Sql::GetSQLDadosEmpresasDet()).empty());

    Exec(Sql::GetSQLUpdateChaveSecreta(), {std::string("cifrada")});
    EXPECT_EQ(Linhas("SELECT OPENFINANCECHAVESECRETA FROM OPCAOSISTEMA"),
              (std::vector<std::string>{"cifrada"}));
}

// Card lines of account 11 (the card account of bank account 3001) and investment lines of account 20 (type 7
// under it): written, read in the statement-line shape, balanced, related to an entry and marked reconciled.
TEST_F(OpenFinanceSQLTest, LineStatementsWriteReadBalanceAndMarkTheCardAndInvestmentLines) {
    const fw::Data marco(2026, 3, 10);
    const fw::Data fevereiro(2026, 2, 20);
    for (const auto& [data, seq, natureza, valor] : std::vector<std::tuple<fw::Data, int, int, const char*>>{
             {fevereiro, 1, -1, "100.00"}, {marco, 1, 1, "30.50"}, {marco, 2, -1, "12.25"}}) {
        Exec(Sql::GetSQLInsertExtratoCartao(),
             {1, 1, 11, data, seq, std::string("1/3"), std::string("99888777000166"),
              fmt::format("id-{}-{}", data.ToISO(), seq), natureza, fw::Decimal::Parse(valor),
              std::string("LOJA D'ÁVILA"), std::string("0"), 3, data});
        Exec(Sql::GetSQLInsertExtratoInvestimento(),
             {1, 1, 20, data, seq, 7, std::string("CDB-1"), 3, fmt::format("inv-{}", seq), natureza,
              fw::Decimal::Parse(valor), std::string("Rendimento"), std::string("0"), 3});
    }
    const std::vector<Variant> periodo{1, 1, 11, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)};
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctosExistentes(), periodo).size(), 2U);
    EXPECT_EQ(Linhas(Sql::GetSQLDadosInvestimentoLctosExistentes(),
                     {1, 1, 20, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)})
                  .size(),
              2U);
    const std::vector<Variant> conta{1, 3001, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)};
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctos(), conta).size(), 2U);
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctos(" and C.NATURLCTO = :pNatureza"),
                     {1, 3001, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31), 1})
                  .size(),
              1U);
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctosInvestimentos(), conta).size(), 2U);
    // Values bind in the order their names first appear in the text. Before March: the February credit,
    // negative; in March 30.50 debited and 12.25 credited.
    EXPECT_EQ(Saldos(Sql::GetSQLDadosSaldosCartao(), {fw::Data(2026, 3, 1), 3001, fw::Data(2026, 3, 31)}),
              (std::vector<std::string>{"3001|-100,00|30,50|12,25"}));
    // No balance recorded on the start: the recorded 100 plus the lines before it.
    EXPECT_EQ(
        Saldos(Sql::GetSQLDadosSaldosInvestimentos(), {3001, 7, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)}),
        (std::vector<std::string>{"3001|0,00|30,50|12,25"}));
    // A balance recorded on the start date is the opening balance.
    EXPECT_EQ(
        Saldos(Sql::GetSQLDadosSaldosInvestimentos(), {3001, 7, fw::Data(2026, 1, 2), fw::Data(2026, 3, 31)}),
        (std::vector<std::string>{"3001|100,00|30,50|112,25"}));
    for (const auto& texto : {Sql::GetSQLDadosLancamentos(), Sql::GetSQLDadosLancamentosInvestimentos()})
        EXPECT_TRUE(Linhas(texto, {std::string("D"), std::string("C"), 1, 3001, fw::Data(2026, 3, 1),
                                   fw::Data(2026, 3, 31)})
                        .empty());

    Exec(Sql::GetSQLInsertRelacionamentoExLcto(), {1, 1, 11, marco, 1, 900});
    Exec(Sql::GetSQLInsertRelacionamentoExLctoInvestimento(), {1, 1, 20, marco, 1, 900});
    Exec(Sql::GetSQLUpdateExtratoCartao(), {1, 1, 11, marco, 2});
    Exec(Sql::GetSQLUpdateExtratoCartaoLcto(), {900, 1, 1, 11, marco, 1});
    Exec(Sql::GetSQLUpdateExtratoCartaoInvestimento(), {1, 1, 20, marco, 2});
    Exec(Sql::GetSQLUpdateExtratoCartaoLctoInvestimento(), {900, 1, 1, 20, marco, 1});
    for (const char* tabela : {"OPENFINANCECONCCARTAOLCTO", "OPENFINANCEINVESTIMENTO"})
        EXPECT_EQ(
            Linhas(fmt::format("SELECT SEQLCTO, CONCILLCTOCTB, CHAVELCTOCTB FROM {} WHERE DATALCTO = :d",
                               tabela),
                   {marco}),
            (std::vector<std::string>{"1|1|900", "2|1|-"}))
            << tabela;
    for (const char* tabela : {"OPENFINANCECONCCARLCTORELAC", "OPENFINANCEINVESTIMENTORELAC"})
        EXPECT_EQ(Linhas(fmt::format("SELECT SEQLCTO, CHAVELCTOCTB FROM {}", tabela)),
                  (std::vector<std::string>{"1|900"}));
}

// What a row gets when a writer leaves a column out, and what the keys refuse.
TEST_F(OpenFinanceSQLTest, TablesGiveTheirDefaultsAndHoldTheirKeys) {
    struct Caso {
        const char* insercao;
        const char* leitura;
        const char* esperado;
    };
    const Caso casos[] = {
        {"INSERT INTO OPENFINANCECADASTROEMPBCO (CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY) VALUES (1, 1, 9)",
         "SELECT SELECIONADO, ENVIADO FROM OPENFINANCECADASTROEMPBCO", "0|0"},
        {"INSERT INTO OPENFINANCECONCCARTAOLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "VALORLCTO) VALUES (1, 1, 11, '2026-03-01', 1, 10)",
         "SELECT NATURLCTO, CONCILLCTOCTB, ORIGEMDADO FROM OPENFINANCECONCCARTAOLCTO", "-1|0|2"},
        {"INSERT INTO OPENFINANCEINVESTIMENTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO) "
         "VALUES "
         "(1, 1, 20, '2026-03-01', 1)",
         "SELECT TIPOINVESTIMENTO, MOVIMENTOINVESTIMENTO, CONCILLCTOCTB, ORIGEMDADO FROM "
         "OPENFINANCEINVESTIMENTO",
         "1|0|0|2"},
        {"INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)",
         "SELECT COUNT(*) FROM OPENFINANCECADASTROEMPRESA", "1"},
        {"INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ) VALUES (1, 1, 1)",
         "SELECT COUNT(*) FROM OPENFINANCECADASTROEMPDET", "1"},
        {"INSERT INTO OPENFINANCEBANCOSPLUGGY (CODIGOBANCO, DESCRICAO) VALUES (1, 'A')",
         "SELECT COUNT(*) FROM OPENFINANCEBANCOSPLUGGY", "1"},
        {"INSERT INTO OPENFINANCECONCCARLCTORELAC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "CHAVELCTOCTB) VALUES (1, 1, 11, '2026-03-01', 1, 5000000000)",
         "SELECT CHAVELCTOCTB FROM OPENFINANCECONCCARLCTORELAC", "5000000000"},
        {"INSERT INTO OPENFINANCEINVESTIMENTORELAC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "CHAVELCTOCTB) VALUES (1, 1, 20, '2026-03-01', 1, 5000000000)",
         "SELECT CHAVELCTOCTB FROM OPENFINANCEINVESTIMENTORELAC", "5000000000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.insercao);
        con->ExecuteDirect(c.insercao);
        EXPECT_EQ(Linhas(c.leitura), (std::vector<std::string>{c.esperado}));
        // The same key again is refused by the table; the transaction keeps the first row.
        con->StartTransaction();
        EXPECT_ANY_THROW(con->ExecuteDirect(c.insercao));
        con->RollBack();
        EXPECT_EQ(Linhas(c.leitura), (std::vector<std::string>{c.esperado}));
    }
}

} // namespace
} // namespace vorn

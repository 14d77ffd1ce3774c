#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

namespace vorn {
namespace {

// The last six characters but one of an account number longer than seven, and agency plus account.
constexpr const char* kContaAuxECompleta =
    "cast(case when {length(cast(CB.NUMEROCONTA as varchar(18)))} > 7 then {substring(cast(CB.NUMEROCONTA as "
    "varchar(18)), {length(cast(CB.NUMEROCONTA as varchar(18)))}  - 4, 6)}  else '' end as varchar(18)) "
    "NUMEROCONTAAUX, cast({concat(cast(CB.NUMEROAGENCIA as varchar(10)), CB.NUMEROCONTA)} as varchar(30)) "
    "CONTACOMPLETA";

} // namespace

std::string TVornOpenFinanceApiSQL::GetSQLDadosBancoContaInvestimento() {
    return std::string(
               "select B.CODIGOBANCO, CB.CODIGOCONTABANCARIA, BC.CODIGOESTAB, BC.CONTACTB, "
               "BC.CODIGOEMPRESA, CB.NUMEROCONTA, BC.CONTACTBCARTAO, BI.CONTACTB CONTACTBINVESTIMENTO, "
               "BI.TIPOINVESTIMENTO, ") +
           kContaAuxECompleta +
           " from BANCO B join CONTABANCARIA CB on B.CODIGOBANCO = CB.CODIGOBANCO left join BANCOCONTA BC on "
           "CB.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA left join BANCOCONTAINVESTIMENTO BI on "
           "BI.CODIGOCONTABANCARIA = CB.CODIGOCONTABANCARIA ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosContaCTB() {
    // Qualified: the bank-account register holds a company of its own.
    return std::string("select BC.CONTACTB, BC.CODIGOEMPRESA, BC.CODIGOESTAB, CB.NUMEROCONTA, ") +
           kContaAuxECompleta +
           " from BANCO B join CONTABANCARIA CB on B.CODIGOBANCO = CB.CODIGOBANCO join BANCOCONTA BC on "
           "CB.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosContaCTBInvestimento() {
    return "select I.CODIGOEMPRESA, I.CONTACTB, I.TIPOINVESTIMENTO, I.CODIGOHISTCTB, I.COMPLHIST, "
           "I.CONTACTBCPART from CONTACTBINVESTIMENTO I join BANCOCONTAINVESTIMENTO B on B.CODIGOEMPRESA = "
           "I.CODIGOEMPRESA and B.CONTACTB = I.CONTACTB where I.CODIGOEMPRESA = :pCodigoEmpresa  and "
           "B.TIPOINVESTIMENTO = :pTipoInvestimento  and I.TIPOINVESTIMENTO = :pTipoMovInvestimento  and "
           "I.CONTACTB = :pContaCtb ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosContaFornecedor(bool filtroInscrFederal) {
    std::string sql =
        "select PE.CONTACTB ,PE.DESCRCONTA ,PS.INSCRFEDERAL from PLANOESPEC PE join CFGEMPRESACTB CE on "
        "CE.CODIGOEMPRESA = PE.CODIGOEMPRESA join CFGPLANOESPEC CP on CP.CODIGOEMPRESA = CE.CODIGOEMPRESA "
        "join GRUPESSOACONTACTB CF on CF.CONTACTBFOR = PE.CONTACTB join GRUPESSOA GP on GP.CODIGOGRUPESSOA = "
        "CF.CODIGOGRUPESSOA and GP.CODIGOGRUPESSOA = CP.CODIGOGRUPESSOA join PESSOA PS on PS.CODIGOPESSOA = "
        "CF.CODIGOPESSOA where PE.CODIGOEMPRESA = :pCodigoEmpresa ";
    if (filtroInscrFederal) sql += " and PS.INSCRFEDERAL = :pInscrFederal ";
    return sql;
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosContaInvestimento() {
    return "select I.CONTACTBCPART, P.DESCRCONTA, I.CONTACTB, I.TIPOINVESTIMENTO from CONTACTBINVESTIMENTO I "
           "join PLANOESPEC P on P.CONTACTB = I.CONTACTBCPART and P.CODIGOEMPRESA = I.CODIGOEMPRESA where "
           "I.CODIGOEMPRESA = :pCodigoEmpresa ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosBancoPluggy() {
    return "select CODIGOBANCO,DESCRICAO from OPENFINANCEBANCOSPLUGGY";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosEmpresas() {
    return "select E.CODIGOEMPRESA, E.CODIGOESTAB, E.NOMEESTAB, E.INSCRFEDERAL, O.EMAIL, O.NOMERESPONSAVEL, "
           "O.DATACONSENTIMENTO, cast(coalesce(O.STATUSCADASTRO, 0) as smallint) STATUSCADASTRO, "
           "cast(coalesce(O.IDCONEXAOBANCARIA, 0) as integer) IDCONEXAOBANCARIA from ESTAB E left join "
           "OPENFINANCECADASTROEMPRESA O on O.CODIGOEMPRESA = E.CODIGOEMPRESA and O.CODIGOESTAB = "
           "E.CODIGOESTAB "
           "where ((E.DATAENCERATIV is null) or (E.DATAENCERATIV > :pData))and E.TIPOINSCR = 2 ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosEmpresasBco() {
    return "select CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY, SELECIONADO, ENVIADO from "
           "OPENFINANCECADASTROEMPBCO "
           " where CODIGOEMPRESA = :pCodigoEmpresa  and CODIGOESTAB = :pCodigoEstab ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosEmpresasBcoSelecionada() {
    return "select BANCOPLUGGY from OPENFINANCECADASTROEMPBCO  where CODIGOEMPRESA = :pCodigoEmpresa  and "
           "CODIGOESTAB = :pCodigoEstab  and SELECIONADO = :pSelecionado ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosEmpresasCadastradas() {
    return "select CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL from OPENFINANCECADASTROEMPRESA ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosEmpresasDet() {
    return "select E.NOMEESTAB, E.CODIGOEMPRESA, E.CODIGOESTAB, O.INSCRFEDERAL, O.CONTABANCO, O.BANCO, "
           "cast(coalesce(O.STATUSCADASTRO, 0) as smallint) STATUSCADASTRO, O.DATACONSENTIMENTO from ESTAB E "
           "join OPENFINANCECADASTROEMPDET O on O.CODIGOEMPRESA = E.CODIGOEMPRESA and O.CODIGOESTAB = "
           "E.CODIGOESTAB ";
}

// Awaiting consent: a constant of the statement, not a value from outside.
std::string TVornOpenFinanceApiSQL::GetSQLDadosIDConexaoBancaria() {
    return "select IDCONEXAOBANCARIA from OPENFINANCECADASTROEMPRESA where STATUSCADASTRO = 1";
}

std::string TVornOpenFinanceApiSQL::GetSQLDeleteEmpresaDet() {
    return "delete from OPENFINANCECADASTROEMPDET  where INSCRFEDERAL = :pInscrFederal ";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertBancosPluggy() {
    return "insert into OPENFINANCEBANCOSPLUGGY (CODIGOBANCO , DESCRICAO) values (:pCodigoBanco, "
           ":pDescricao)";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertEmpresasBancos() {
    return "insert into OPENFINANCECADASTROEMPBCO ( CODIGOEMPRESA , CODIGOESTAB , BANCOPLUGGY , SELECIONADO "
           ", "
           "ENVIADO) values (:pCodigoEmpresa, :pCodigoEstab, :pBancoPluggy, :pSelecionado, :pEnviado) ";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertEmpresasCadastradas() {
    return "insert into OPENFINANCECADASTROEMPRESA ( CODIGOEMPRESA , CODIGOESTAB , INSCRFEDERAL , EMAIL , "
           "NOMERESPONSAVEL , STATUSCADASTRO) values (:pCodigoEmpresa, :pCodigoEstab, :pInscrFederal, "
           ":pEmail, "
           ":pNomeResponsavel, :pStatusCadastro) ";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertEmpresasDet() {
    return "insert into OPENFINANCECADASTROEMPDET( CODIGOEMPRESA , CODIGOESTAB , SEQ , CONTABANCO , BANCO , "
           "STATUSCADASTRO , INSCRFEDERAL , DATACONSENTIMENTO ) values (:pCodigoEmpresa, :pCodigoEstab, "
           ":pSeq, "
           ":pContaBanco, :pBanco, :pStatusCadastro, :pInscrFederal, :pDataConsentimento)";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateChaveSecreta() {
    return "update OPCAOSISTEMA set OPENFINANCECHAVESECRETA = :pChaveSecreta ";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateEmpresasBancos() {
    return "update OPENFINANCECADASTROEMPBCO set SELECIONADO =  :pSelecionado where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and BANCOPLUGGY = :pBancoPluggy ";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateEmpresasBcoSelecionada() {
    return "update OPENFINANCECADASTROEMPBCO set SELECIONADO = :pSelecionado, ENVIADO = :pEnviado where "
           "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and BANCOPLUGGY = :pBancoPluggy ";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateEmpresasCadastradas() {
    return "update OPENFINANCECADASTROEMPRESA set EMAIL = :pEmail , NOMERESPONSAVEL = :pNomeResponsavel  , "
           "STATUSCADASTRO = :pStatusCadastro  where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
           ":pCodigoEstab ";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateIDConexaoBancariaEmpresa() {
    return "update OPENFINANCECADASTROEMPRESA set IDCONEXAOBANCARIA = :pIdConexaoBancaria , STATUSCADASTRO = "
           ":pStatusCadastro where INSCRFEDERAL = :pInscrFederal ";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateStatusEmpresa() {
    return "update OPENFINANCECADASTROEMPRESA set DATACONSENTIMENTO = :pDataConsentimento where INSCRFEDERAL "
           "= "
           ":pInscrFederal ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosLctosExistentes() {
    return "select CHAVELCTOCTB, NATURLCTO, CONCILLCTOCTB, DATALCTO, NUMERODCTO, IDENTIFLCTO, "
           "VALORLCTO, SEQLCTO, DESCRBANCO from OPENFINANCECONCCARTAOLCTO C where C.CODIGOEMPRESA = "
           ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.CONTACTB = :pContaCtb and "
           "C.DATALCTO between :pDataInicio and :pDataFim order by C.DATALCTO, C.IDENTIFLCTO, "
           "C.NATURLCTO, C.VALORLCTO, C.DESCRBANCO";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosInvestimentoLctosExistentes() {
    return "select CHAVELCTOCTB, NATURLCTO, CONCILLCTOCTB, DATALCTO, TIPOINVESTIMENTO, IDENTIFLCTO, "
           "VALORLCTO, SEQLCTO, DESCRICAO from OPENFINANCEINVESTIMENTO C where C.CODIGOEMPRESA = "
           ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.CONTACTB = :pContaCtb and "
           "C.DATALCTO between :pDataInicio and :pDataFim order by C.DATALCTO, C.IDENTIFLCTO, "
           "C.NATURLCTO, C.VALORLCTO, C.TIPOINVESTIMENTO";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertExtratoCartao() {
    return "insert into OPENFINANCECONCCARTAOLCTO ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , "
           "DATALCTO , SEQLCTO , NUMERODCTO , INSCRFEDERAL , IDENTIFLCTO , NATURLCTO , VALORLCTO , "
           "DESCRBANCO , CONCILLCTOCTB , ORIGEMDADO , DATAOPERACAO )values (:pCodigoEmpresa, "
           ":pCodigoEstab, :pContaCtb, :pDataLcto, :pSeqLcto, :pNumeroDcto, :pInscrFederal, "
           ":pIdentifLcto, :pNaturLcto, :pValorLcto, :pDescrBanco, :pConcilLctoCtb, :pOrigemDado, "
           ":pDataOperacao)";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertExtratoInvestimento() {
    return "insert into OPENFINANCEINVESTIMENTO ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , DATALCTO "
           ", SEQLCTO , TIPOINVESTIMENTO , NUMEROINVESTIMENTO , MOVIMENTOINVESTIMENTO , IDENTIFLCTO "
           ", NATURLCTO , VALORLCTO , DESCRICAO , CONCILLCTOCTB , ORIGEMDADO)values "
           "(:pCodigoEmpresa, :pCodigoEstab, :pContaCtb, :pDataLcto, :pSeqLcto, :pTipoInvestimento, "
           ":pNumeroInvestimento, :pMovimentoInvestimento, :pIdentifLcto, :pNaturLcto, :pValorLcto, "
           ":pDescricao, :pConcilLctoCtb, :pOrigemDado)";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosLctos(std::string_view condicao) {
    return std::string(
               "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.DATALCTO DATALCTOBANC, C.SEQLCTO "
               "SEQLCTOBANC, cast(0 as integer) CODIGOCATLAN, C.DESCRBANCO, C.NUMERODCTO, C.IDENTIFLCTO "
               "IDENTIFLCTOBANC, C.VALORLCTO, C.NATURLCTO, C.CONCILLCTOCTB, cast('' as varchar(200)) "
               "NOME, C.INSCRFEDERAL, C.DATAOPERACAO, cast(0 as smallInt) TIPOINVESTIMENTO, cast(0 as "
               "smallInt) MOVIMENTOINVESTIMENTO from OPENFINANCECONCCARTAOLCTO C join BANCOCONTA B on "
               "B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB = C.CODIGOESTAB and "
               "B.CONTACTBCARTAO = C.CONTACTB where C.CODIGOEMPRESA = :pCodigoEmpresa and "
               "B.CODIGOCONTABANCARIA = :pCodigoContaBancaria and C.DATALCTO between :pDataInicio AND "
               ":pDataFim ") +
           std::string(condicao) + " order by C.DATALCTO , C.DESCRBANCO";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosLctosInvestimentos(std::string_view condicao) {
    return std::string(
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
               ":pCodigoContaBancaria and C.DATALCTO between :pDataInicio AND :pDataFim ") +
           std::string(condicao) + " order by C.DATALCTO , DESCRBANCO";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosSaldosCartao() {
    return "select t.CODIGOCONTABANCARIA, sum(t.SALDOANTERIOR) SALDOANTERIOR, sum(t.DEBITO) DEBITO, "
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
           "group by t.CODIGOCONTABANCARIA ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosSaldosInvestimentos() {
    return "select t.CODIGOCONTABANCARIA, case when sum(LISTARSALDO) = 1 then "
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
           ":pTipoInvestimento group by bc.CODIGOCONTABANCARIA ) T group by t.CODIGOCONTABANCARIA ";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosLancamentos(std::string_view condicao) {
    return std::string(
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
               "and :pDataFim ") +
           std::string(condicao) + " order by L.DATALCTOCTB, L.COMPLHIST";
}

std::string TVornOpenFinanceApiSQL::GetSQLDadosLancamentosInvestimentos(std::string_view condicao) {
    return std::string(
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
               "and :pDataFim ") +
           std::string(condicao) + " order by L.DATALCTOCTB, L.COMPLHIST";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertRelacionamentoExLcto() {
    return "insert into OPENFINANCECONCCARLCTORELAC ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , "
           "DATALCTO , SEQLCTO , CHAVELCTOCTB) values (:pCodigoEmpresa, :pCodigoEstab, :pContaCtb, "
           ":pDataLcto, :pSeqLcto, :pChaveLctoCtb)";
}

std::string TVornOpenFinanceApiSQL::GetSQLInsertRelacionamentoExLctoInvestimento() {
    return "insert into OPENFINANCEINVESTIMENTORELAC ( CODIGOEMPRESA , CODIGOESTAB , CONTACTB , "
           "DATALCTO , SEQLCTO , CHAVELCTOCTB) values (:pCodigoEmpresa, :pCodigoEstab, :pContaCtb, "
           ":pDataLcto, :pSeqLcto, :pChaveLctoCtb)";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateExtratoCartao() {
    return "update OPENFINANCECONCCARTAOLCTO set CONCILLCTOCTB = 1 where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = :pContaCtb and DATALCTO "
           "= :pDataLcto and SEQLCTO = :pSeqLcto";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateExtratoCartaoInvestimento() {
    return "update OPENFINANCEINVESTIMENTO set CONCILLCTOCTB = 1 where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = :pContaCtb and DATALCTO "
           "= :pDataLcto and SEQLCTO = :pSeqLcto";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateExtratoCartaoLcto() {
    return "update OPENFINANCECONCCARTAOLCTO set CONCILLCTOCTB = 1, CHAVELCTOCTB =  :pChaveLctoCtb  "
           "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = "
           ":pContaCtb and DATALCTO = :pDataLcto and SEQLCTO = :pSeqLcto";
}

std::string TVornOpenFinanceApiSQL::GetSQLUpdateExtratoCartaoLctoInvestimento() {
    return "update OPENFINANCEINVESTIMENTO set CONCILLCTOCTB = 1, CHAVELCTOCTB =  :pChaveLctoCtb  "
           "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CONTACTB = "
           ":pContaCtb and DATALCTO = :pDataLcto and SEQLCTO = :pSeqLcto";
}

} // namespace vorn

#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/session/Sessao.h"

namespace vorn {

namespace {

const fw::DeclaracaoProcesso kDeclaracao{
    .caption = "Gerar Saldo Contábil Individual",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            {.alias = "pCodigoEstab",
             .caption = "Filial",
             .tipo = fw::TipoItemParam::Inteiro,
             .requerido = true},
            {.alias = "pDataInicial",
             .caption = "Data Inicial",
             .tipo = fw::TipoItemParam::Data,
             .requerido = true},
            {.alias = "pDataFinal",
             .caption = "Data Final",
             .tipo = fw::TipoItemParam::Data,
             .requerido = true},
            // Taken by the callers' contract; the entry filter and the IFRS period check come with the
            // engine.
            {.alias = "pConsiderarFiltroLctoCtb",
             .caption = "Considerar Filtro de Lançamentos",
             .dicionario = "DICSIMNAO",
             .padrao = "1"},
            {.alias = "pValidarPeriodoIFRS",
             .caption = "Validar Período IFRS",
             .dicionario = "DICSIMNAO",
             .padrao = "0"},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint},
                     {.nome = "DEBITO", .tipo = fw::TipoCampo::FMTBcd, .tamanho = 18, .escala = 2},
                     {.nome = "CREDITO", .tipo = fw::TipoCampo::FMTBcd, .tamanho = 18, .escala = 2}}}},
};

// Opening balances of national currency (0) count on their side: -1 credit, any other nature debit.
constexpr const char* kSqlSaldos =
    "SELECT M.CONTACTB, SUM(M.DEBITO) AS DEBITO, SUM(M.CREDITO) AS CREDITO FROM ("
    " SELECT L.CONTACTBDEB AS CONTACTB, L.VALORLCTOCTB AS DEBITO, 0 AS CREDITO FROM LCTOCTB L"
    " WHERE L.CODIGOEMPRESA = :pEmpresa AND L.CODIGOESTAB = :pEstab"
    " AND L.DATALCTOCTB BETWEEN :pInicio AND :pFim AND L.CONTACTBDEB IS NOT NULL"
    " UNION ALL"
    " SELECT L.CONTACTBCRED, 0, L.VALORLCTOCTB FROM LCTOCTB L"
    " WHERE L.CODIGOEMPRESA = :pEmpresa AND L.CODIGOESTAB = :pEstab"
    " AND L.DATALCTOCTB BETWEEN :pInicio AND :pFim AND L.CONTACTBCRED IS NOT NULL"
    " UNION ALL"
    " SELECT I.CONTACTB, CASE WHEN I.NATUREZASALDO = -1 THEN 0 ELSE I.VALORSALDO END,"
    " CASE WHEN I.NATUREZASALDO = -1 THEN I.VALORSALDO ELSE 0 END FROM IMPLSALDOCTB I"
    " WHERE I.CODIGOEMPRESA = :pEmpresa AND I.CODIGOESTAB = :pEstab AND I.CODIGOMOEDA = 0"
    " AND I.DATASALDO BETWEEN :pInicio AND :pFim"
    ") M GROUP BY M.CONTACTB ORDER BY M.CONTACTB";

} // namespace

TVornDPGerarSaldoCtbIndividual::TVornDPGerarSaldoCtbIndividual(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclaracao) {}

void TVornDPGerarSaldoCtbIndividual::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Resultado("nClientDataSet")
        .Abrir(GetSessao().GetConexao(), kSqlSaldos,
               {fw::Variant(Param("pCodigoEmpresa").GetAsInt64()),
                fw::Variant(Param("pCodigoEstab").GetAsInt64()),
                fw::Variant(Param("pDataInicial").GetAsDate()),
                fw::Variant(Param("pDataFinal").GetAsDate())});
}

static const fw::RegistrarClasse<TVornDPGerarSaldoCtbIndividual> regDPGerarSaldoCtbIndividual{
    "TVornDPGerarSaldoCtbIndividual", "TnDMPowerParam"};

} // namespace vorn

#include "entry_views/ledger_processes/CamposConsultaLctoCtb.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::CampoTela;
using fw::TipoCampo;
using fw::TnFieldDefinicao;

CampoTela CampoDaConsultaLctoCtb(std::string nome, TnFieldDefinicao definicao) {
    return {.nome = std::move(nome), .definicao = std::move(definicao), .daTabela = false};
}

} // namespace

std::vector<CampoTela> CamposConsultaLctoCtb(TipoConsultaLctoCtb tipo) {
    const bool periodo = tipo == TipoConsultaLctoCtb::Periodo;
    std::vector<CampoTela> campos{
        {.nome = "CODIGOEMPRESA", .required = true, .visible = false},
        {.nome = "CHAVELCTOCTB",
         .definicao = TnFieldDefinicao{.caption = "Sequência",
                                       .hint = "Sequência do lançamento contábil",
                                       .tipo = TipoCampo::Largeint,
                                       .tamanho = 10,
                                       .required = true}},
        {.nome = "TRANSCTB"},
        {.nome = "DATALCTOCTB",
         .definicao = TnFieldDefinicao{.caption = "Data",
                                       .hint = "Data do lançamento contábil",
                                       .tipo = TipoCampo::Date,
                                       .required = true,
                                       .displayFormat = "dd/mm/yyyy - dddd"}},
        {.nome = "CONTACTBDEB", .dicionario = "CONTACTB", .caption = "Debite"},
        {.nome = "CONTACTBCRED", .dicionario = "CONTACTB", .caption = "Credite"},
        {.nome = "CODIGOLOTECTB", .dicionario = "CODIGOLOTECTB", .visible = !periodo},
        {.nome = "VALORLCTOCTB",
         .definicao = TnFieldDefinicao{.caption = "Valor R$",
                                       .hint = "Valor do Lançamento Contábil",
                                       .tipo = TipoCampo::FMTBcd,
                                       .precisao = 18,
                                       .escala = 2,
                                       .required = true,
                                       .displayFormat = "#,##0.00"}},
        {.nome = "CODIGOESTAB", .required = true},
        {.nome = "CODIGOHISTCTB",
         .definicao =
             TnFieldDefinicao{
                 .caption = "Histórico", .tipo = TipoCampo::Integer, .tamanho = 4, .visible = !periodo}},
    };
    // The period lookup composes HISTORICO in memory from the description and the complement.
    if (tipo == TipoConsultaLctoCtb::Empresa)
        campos.push_back(CampoDaConsultaLctoCtb(
            "HISTORICO",
            {.caption = "Histórico", .tipo = TipoCampo::String, .tamanho = 300, .required = true}));
    if (tipo == TipoConsultaLctoCtb::Kaf)
        campos.push_back(CampoDaConsultaLctoCtb(
            "HISTORICO", {.caption = "Histórico", .tipo = TipoCampo::String, .tamanho = 300}));
    if (periodo)
        campos.push_back(CampoDaConsultaLctoCtb(
            "DESCRHISTCTB", {.caption = "Histórico", .tipo = TipoCampo::String, .tamanho = 100}));
    if (tipo == TipoConsultaLctoCtb::Empresa)
        campos.push_back(CampoDaConsultaLctoCtb(
            "DESCRICAO",
            {.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 100, .required = true}));
    campos.push_back({.nome = "COMPLHIST",
                      .definicao = TnFieldDefinicao{.caption = "Complemento",
                                                    .hint = "Complemento do histórico contábil",
                                                    .tipo = TipoCampo::String,
                                                    .tamanho = 300}});
    campos.push_back(
        {.nome = "TIPOLANCAMENTO",
         .definicao = TnFieldDefinicao{
             .caption = "Tipo Lançamento",
             .hint = "Informe o tipo do lançamento para o controle dos saldos",
             .tipo = TipoCampo::String,
             .tamanho = 2,
             .required = true,
             .padrao = fw::Variant("LN"),
             .listaValores = periodo ? "Lançamento Normal=LN;Lançamento Societário=LS;Lançamento Fiscal=LF"
                                     : "Normal=LN;Societário=LS;Fiscal=LF"}});
    if (tipo == TipoConsultaLctoCtb::Kaf)
        campos.push_back(
            {.nome = "IDKAF",
             .definicao = TnFieldDefinicao{.caption = "IdKaf", .tipo = TipoCampo::Integer, .tamanho = 9}});
    return campos;
}

std::string SqlConsultaLctoCtb(TipoConsultaLctoCtb tipo, std::string_view condicao) {
    constexpr const char* kColunas =
        "T_T.CODIGOEMPRESA, T_T.CHAVELCTOCTB, T_T.TRANSCTB, T_T.DATALCTOCTB, T_T.CONTACTBDEB, "
        "T_T.CONTACTBCRED, "
        "T_T.CODIGOLOTECTB, T_T.VALORLCTOCTB, T_T.CODIGOESTAB, T_T.CODIGOHISTCTB, T_T.COMPLHIST, "
        "T_T.TIPOLANCAMENTO";
    std::string extras;
    std::string juncao = " LEFT JOIN HISTORICOCTB H ON H.CODIGOHISTCTB = T_T.CODIGOHISTCTB";
    std::string onde(condicao);
    switch (tipo) {
    case TipoConsultaLctoCtb::Periodo:
        extras = ", H.DESCRHISTCTB";
        break;
    case TipoConsultaLctoCtb::Empresa:
        extras = ", CAST('Vazio' AS VARCHAR(300)) AS HISTORICO, H.DESCRHISTCTB AS DESCRICAO";
        break;
    case TipoConsultaLctoCtb::Kaf:
        // Nothing of the history is shown.
        extras = ", CAST('Vazio' AS VARCHAR(300)) AS HISTORICO, T_T.IDKAF";
        juncao.clear();
        onde = onde.empty() ? "T_T.IDKAF IS NOT NULL" : fmt::format("({}) AND T_T.IDKAF IS NOT NULL", onde);
        break;
    }
    return fmt::format("SELECT {}{} FROM LCTOCTB T_T{}{} {} ORDER BY T_T.CODIGOEMPRESA, T_T.CHAVELCTOCTB",
                       kColunas, extras, juncao, onde.empty() ? "" : " WHERE " + onde, fw::kMarcadorSelecao);
}

fw::IndiceTela IndiceTransacaoConsultaLctoCtb() {
    return {.nome = "Transação Contábil", .campos = "TRANSCTB"};
}

} // namespace vorn

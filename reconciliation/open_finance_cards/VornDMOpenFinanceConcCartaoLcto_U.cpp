// Credit-card invoice lines (OPENFINANCECONCCARTAOLCTO), imported from Open Finance or typed, and their
// lookup; the reconciliation marks them and names the entry that matched.

#include "framework/dm/RegistrarCadastro.h"
#include "reconciliation/open_finance_cards/CamposLinhaOpenFinance.h"

namespace vorn {
namespace {

std::vector<fw::CampoTela> CamposDMOpenFinanceConcCartaoLcto() {
    auto campos = CamposChaveLinhaOpenFinance("Filial", "Conta Contábil", "Data Vencimento");
    campos.push_back(
        {.nome = "NUMERODCTO", .coluna = fw::ColunaTexto(30), .caption = "Parcela/Quantidade Parcela"});
    campos.push_back({.nome = "INSCRFEDERAL", .coluna = fw::ColunaTexto(18), .caption = "Inscrição Federal"});
    campos.push_back(CampoIdentificadorLinhaOpenFinance());
    campos.push_back(CampoNaturezaLinhaOpenFinance(-1));
    campos.push_back(CampoValorLinhaOpenFinance(true));
    campos.push_back({.nome = "DESCRBANCO", .coluna = fw::ColunaTexto(300), .caption = "Descrição Cartão"});
    campos.push_back({.nome = "DATAOPERACAO", .dicionario = "DICDATA", .caption = "Data Operação"});
    for (auto& c : CamposConciliacaoLinhaOpenFinance())
        campos.push_back(std::move(c));
    return campos;
}

const fw::DeclaracaoTela kDeclDMOpenFinanceConcCartaoLcto{
    .tabela = "OPENFINANCECONCCARTAOLCTO",
    .caption = "Lançamentos Cartão de Crédito",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;DATALCTO;SEQLCTO",
    .campos = CamposDMOpenFinanceConcCartaoLcto(),
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\40 Facilitadores",
               .caption = "Lançamentos Cartão de Crédito",
               .ordem = 20}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCOpenFinanceConcCartaoLcto",
                         .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho\\01 Conciliação "
                                                                     "Bancária",
                                                        .caption = "Lançamentos Cartão de Crédito",
                                                        .controlaDireito = false})}},
};

} // namespace

static const fw::RegistrarCadastro<TVornDMOpenFinanceLinha> regDMOpenFinanceConcCartaoLcto{
    "TVornDMOpenFinanceConcCartaoLcto", kDeclDMOpenFinanceConcCartaoLcto};

} // namespace vorn

// Investment movement lines (OPENFINANCEINVESTIMENTO), imported from Open Finance or typed, and their
// lookup; the reconciliation marks them and names the entry that matched.

#include "framework/dm/RegistrarCadastro.h"
#include "reconciliation/open_finance_cards/CamposLinhaOpenFinance.h"

namespace vorn {
namespace {

std::vector<fw::CampoTela> CamposDMOpenFinanceInvestimento() {
    auto campos = CamposChaveLinhaOpenFinance("Filial", "Conta Contábil", "Data");
    campos.push_back(
        {.nome = "TIPOINVESTIMENTO",
         .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Integer, .notNull = false, .padrao = "1"},
         .caption = "Investimento",
         .padrao = fw::Variant(1)});
    campos.push_back({.nome = "NUMEROINVESTIMENTO",
                      .coluna = fw::ColunaTexto(100),
                      .caption = "Número/Código Investimento"});
    fw::CampoTela movimento = fw::CampoDefinido(
        "MOVIMENTOINVESTIMENTO",
        {.caption = "Tipo Movimento de Investimento",
         .tipo = fw::TipoCampo::Smallint,
         .listaValores = "Aplicação=0;Resgate=1;IRRF=2;Rendimentos=3;Despesas e Taxas Diversas=4"});
    movimento.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false, .padrao = "0"};
    movimento.padrao = fw::Variant(0);
    campos.push_back(std::move(movimento));
    campos.push_back(CampoIdentificadorLinhaOpenFinance());
    campos.push_back(CampoNaturezaLinhaOpenFinance(std::nullopt));
    campos.push_back(CampoValorLinhaOpenFinance(false));
    campos.push_back({.nome = "DESCRICAO", .coluna = fw::ColunaTexto(300), .caption = "Descrição"});
    for (auto& c : CamposConciliacaoLinhaOpenFinance())
        campos.push_back(std::move(c));
    return campos;
}

const fw::DeclaracaoTela kDeclDMOpenFinanceInvestimento{
    .tabela = "OPENFINANCEINVESTIMENTO",
    .caption = "Lançamentos de Investimento",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;DATALCTO;SEQLCTO",
    .campos = CamposDMOpenFinanceInvestimento(),
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\40 Facilitadores",
               .caption = "Lançamentos de Investimento",
               .ordem = 30}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOpenFinanceInvestimento",
                                 .menus = {fw::EntradaConsulta({.caption = "Lançamentos de Investimento",
                                                                .controlaDireito = false,
                                                                .criarMenu = false})}},
};

} // namespace

static const fw::RegistrarCadastro<TVornDMOpenFinanceLinha> regDMOpenFinanceInvestimento{
    "TVornDMOpenFinanceInvestimento", kDeclDMOpenFinanceInvestimento};

} // namespace vorn

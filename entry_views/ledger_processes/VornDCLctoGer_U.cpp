// The lookup of managerial lines: the cost-centre lines of the company's entries in the working period,
// read-only, ordered by entry, side and cost centre.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

fw::DeclaracaoTela DeclaracaoDCLctoGer() {
    auto chave = fw::GetDefinicao("CHAVELCTOCTB");
    chave.tipo = fw::TipoCampo::Largeint;
    chave.padrao = {};
    chave.required = true;
    chave.visible = false;
    return fw::DeclaracaoTela{
        .tabela = "LCTOGER",
        .sql =
            "Select t_t.CODIGOEMPRESA,t_t.CHAVELCTOCTB,t_t.CODIGOCENTROCUSTO,t_t.NATURLCTOCTB,t_t.CONTACTB,"
            "t_t.DATALCTOCTB,t_t.VALORLCTOGER,t_t.VALORLCTOGERMOEDA,t_t.ORIGEMDADO from LCTOGER t_t "
            "/*SELECAO*/ ORDER BY t_t.CODIGOEMPRESA,t_t.CHAVELCTOCTB,t_t.NATURLCTOCTB,t_t.CODIGOCENTROCUSTO",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CHAVELCTOCTB;NATURLCTOCTB;CODIGOCENTROCUSTO",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CHAVELCTOCTB", .definicao = chave},
                   {.nome = "CODIGOCENTROCUSTO", .required = true},
                   {.nome = "NATURLCTOCTB",
                    .definicao = fw::TnFieldDefinicao{.caption = "Natureza",
                                                      .hint = "Natureza do lançamento contábil",
                                                      .tipo = fw::TipoCampo::Smallint,
                                                      .required = true,
                                                      .listaValores = "Débito=1;Crédito=-1",
                                                      .visible = false}},
                   {.nome = "CONTACTB", .required = true, .visible = false},
                   {.nome = "DATALCTOCTB",
                    .definicao = fw::TnFieldDefinicao{.caption = "Data",
                                                      .hint = "Data do lançamento gerencial",
                                                      .tipo = fw::TipoCampo::Date,
                                                      .required = true,
                                                      .displayFormat = "dd/mm/yyyy",
                                                      .visible = false}},
                   {.nome = "VALORLCTOGER",
                    .definicao = fw::TnFieldDefinicao{.caption = "Valor R$",
                                                      .hint = "Valor do lançamento gerencial",
                                                      .tipo = fw::TipoCampo::FMTBcd,
                                                      .precisao = 18,
                                                      .escala = 2,
                                                      .required = true,
                                                      .displayFormat = "#,##0.00"}},
                   {.nome = "VALORLCTOGERMOEDA", .dicionario = "DICVALOR", .caption = "Valor"},
                   {.nome = "ORIGEMDADO",
                    .definicao = fw::TnFieldDefinicao{.caption = "Origem",
                                                      .tipo = fw::TipoCampo::Smallint,
                                                      .required = true,
                                                      .listaValores = "Automático=1;Digitado=2;Importado=3",
                                                      .readOnly = true}}},
        .indices = {{.nome = "Centro de Custo", .campos = "CODIGOCENTROCUSTO"}},
        .verificaSelecao = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL",
        .tabelaPropria = false,
        .menus = {{.categoria = "02 Movimentos\\00 Consultas",
                   .caption = "Lançamentos Gerenciais",
                   .ordem = 1,
                   .controlaDireito = false}},
    };
}

} // namespace

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCLctoGer{"TVornDCLctoGer",
                                                                       DeclaracaoDCLctoGer()};

} // namespace vorn

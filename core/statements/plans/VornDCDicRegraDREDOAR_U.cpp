// "Regras para Base de Cálculo Fiscal": the formula functions, each with its description, for the user to
// look up while writing a formula.

#include "core/statements/plans/ConsultaFuncoesRegra.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The list is built on the first call and the same object is returned from then on, so the
// declaration's SQL and the class constructor work from one list. Being a function-local static,
// it is ready even when the registration at the end asks for it during static initialisation.
const ConsultaFuncoesRegra& FuncoesDicRegraDREDOAR() {
    static const auto funcoes = FuncoesRegraComoConsulta("DICIONARIO", 100, "DESCRICAODIC", 500, "()");
    return funcoes;
}

// Both columns share this shape: required text, not stored in the table. The name and size given
// here repeat those passed to FuncoesRegraComoConsulta (100 and 500), so change them together.
fw::CampoTela CampoDicRegraDREDOAR(const char* nome, const char* caption, int tamanho) {
    return {.nome = nome,
            .definicao = fw::TnFieldDefinicao{.caption = caption,
                                              .hint = "Descrição",
                                              .tipo = fw::TipoCampo::String,
                                              .tamanho = tamanho,
                                              .required = true},
            .daTabela = false};
}

// The function list becomes a derived table, and the alias T_T inside the SQL has to stay equal to
// `.alias`.
fw::DeclaracaoTela DeclaracaoDicRegraDREDOAR() {
    return {
        .tabela = "DRE",
        .caption = "Regra para Base de Cálculo Fiscal",
        .sql = "SELECT * FROM (" + FuncoesDicRegraDREDOAR().sql + ") T_T /*SELECAO*/",
        .alias = "T_T",
        .chave = "DICIONARIO",
        .campos = {CampoDicRegraDREDOAR("DICIONARIO", "Dicionário", 100),
                   CampoDicRegraDREDOAR("DESCRICAODIC", "Descrição", 500)},
        .tabelaPropria = false,
        .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Tirun, fw::ModuloSistema::Prael,
                               fw::ModuloSistema::Drub, fw::ModuloSistema::Mesto, fw::ModuloSistema::Lomba},
                   .categoria = "Consultas",
                   .caption = "Regras para Base de Cálculo Fiscal",
                   .controlaDireito = false}},
    };
}

class TVornDCDicRegraDREDOAR : public TnDCFuncoesRegra {
public:
    // The condition "1 = 1" holds for every row: these functions depend on no plan or line, unlike
    // the consultation that passes "1 = 0".
    TVornDCDicRegraDREDOAR(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
        : TnDCFuncoesRegra(sessao, declaracao, FuncoesDicRegraDREDOAR(), "1 = 1") {}
};

} // namespace

static const fw::RegistrarCadastro<TVornDCDicRegraDREDOAR> regDCDicRegraDREDOAR{"TVornDCDicRegraDREDOAR",
                                                                                DeclaracaoDicRegraDREDOAR()};

} // namespace vorn

// "Regras Demonstrativo DFC": the functions a rule of a formula line may name, offered for the plan and line
// the filter gives; nothing without a filter.

#include "core/statements/plans/ConsultaFuncoesRegra.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const ConsultaFuncoesRegra& FuncoesDemonstrativoContaDinamico() {
    static const auto funcoes = FuncoesRegraComoConsulta("FORMULACONTADRE", 20, "DESCRICAO", 100, "");
    return funcoes;
}

fw::CampoTela CampoDemonstrativoContaDinamico(const char* nome, const char* caption, fw::TipoCampo tipo,
                                              int tamanho, bool visivel) {
    return {
        .nome = nome,
        .definicao =
            fw::TnFieldDefinicao{.caption = caption, .tipo = tipo, .tamanho = tamanho, .visible = visivel},
        .daTabela = false};
}

// Each line of the plans beside each function, so that the filter on plan and line picks the rows.
fw::DeclaracaoTela DeclaracaoDemonstrativoContaDinamico() {
    using fw::TipoCampo;
    return {
        .tabela = "DRE",
        .caption = "Imposto",
        .sql = "SELECT * FROM (SELECT D.CODIGODRE, D.CONTADRE, F.FORMULACONTADRE, F.DESCRICAO FROM DRE D "
               "CROSS JOIN (" +
               FuncoesDemonstrativoContaDinamico().sql + ") F) T_T /*SELECAO*/",
        .alias = "T_T",
        .chave = "CODIGODRE;CONTADRE;FORMULACONTADRE",
        .campos = {CampoDemonstrativoContaDinamico("CODIGODRE", "Demonstração", TipoCampo::Integer, 0, false),
                   CampoDemonstrativoContaDinamico("CONTADRE", "Conta Demonstrativo", TipoCampo::Largeint, 0,
                                                   false),
                   CampoDemonstrativoContaDinamico("FORMULACONTADRE", "Fórmula", TipoCampo::String, 20, true),
                   CampoDemonstrativoContaDinamico("DESCRICAO", "Descrição", TipoCampo::String, 100, true)},
        .tabelaPropria = false,
        .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
                   .caption = "Regras Demonstrativo DFC",
                   .ordem = 1,
                   .controlaDireito = false}},
    };
}

class TVornDCDemonstrativoContaDREDOARDinamico : public TnDCFuncoesRegra {
public:
    TVornDCDemonstrativoContaDREDOARDinamico(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
        : TnDCFuncoesRegra(sessao, declaracao, FuncoesDemonstrativoContaDinamico(), "1 = 0") {}
};

} // namespace

static const fw::RegistrarCadastro<TVornDCDemonstrativoContaDREDOARDinamico> regDCDemonstrativoContaDinamico{
    "TVornDCDemonstrativoContaDREDOARDinamico", DeclaracaoDemonstrativoContaDinamico()};

// A rule's function is picked among those of its own plan and line; the name is what the rule keeps.
static const fw::RegistroLigacao ligacaoDCDemonstrativoContaDinamico{
    "FUNCAOREGRADRE",
    {.classeConsulta = "VornDCDemonstrativoContaDREDOARDinamico",
     .camposChave = "CODIGODRE;CONTADRE;FORMULACONTADRE",
     .campoResultado = "DESCRICAO"}};

} // namespace vorn

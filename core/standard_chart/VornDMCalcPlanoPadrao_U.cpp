#include "core/standard_chart/VornDMCalcPlanoPadrao_U.h"

#include "framework/base/Hash.h"
#include "framework/messages/Excecoes.h"

namespace vorn {

namespace {

constexpr const char* kCaptionDMCalcPlanoPadrao = "Contas Calculadas Plano Padrão";

} // namespace

const fw::DeclaracaoTela& DeclaracaoCalcPlanoPadrao() {
    static const fw::DeclaracaoTela declaracao{
        .tabela = "CALCPLANOPADRAO",
        .sql =
            "SELECT t_t.CODIGOPADRAO, t_t.CONTACTB, t_t.CONTACTBCALC, t_t.OPERACAO FROM CALCPLANOPADRAO t_t "
            "/*SELECAO*/ ORDER BY t_t.CODIGOPADRAO, t_t.CONTACTB, t_t.CONTACTBCALC",
        .alias = "t_t",
        .chave = "CODIGOPADRAO;CONTACTB;CONTACTBCALC",
        .campos =
            {
                // Both come from the calculated account, the master's row.
                {.nome = "CODIGOPADRAO", .visible = false},
                {.nome = "CONTACTB", .dicionario = "CONTACTBPADRAO", .visible = false},
                {.nome = "CONTACTBCALC",
                 .definicao =
                     fw::TnFieldDefinicao{.caption = "Conta Padrão - Cálculo",
                                          .hint =
                                              "Informe a conta padrão que fará parte da expressão matemática "
                                              "que resultará no saldo da Conta Padrão Resultado",
                                          .tipo = fw::TipoCampo::Largeint,
                                          .tamanho = 10,
                                          .classeConsulta = "VornDCPlanoPadrao",
                                          .classeCadastro = "VornDMPlanoPadrao",
                                          .camposChave = "CodigoPadrao;ContaCtb",
                                          .camposLigacao = "CODIGOPADRAO;CONTACTBCALC",
                                          .campoResultado = "DescrConta"}},
                {.nome = "OPERACAO",
                 .definicao = fw::TnFieldDefinicao{.caption = "Operação",
                                                   .hint = "Informe o tipo de operação a ser realizada com a "
                                                           "conta padrão calculada",
                                                   .tipo = fw::TipoCampo::Smallint,
                                                   .tamanho = 4,
                                                   .required = true,
                                                   .listaValores = "Somar=1;Diminuir=2"}},
            },
        .classeConsulta = "TVornDCCalcPlanoPadrao",
        // Opened from the standard chart screen, under its action.
        .menu = fw::AcaoMenu{.categoria = "01 Cadastros\\01 Plano de Contas Padrão",
                             .caption = kCaptionDMCalcPlanoPadrao,
                             .ordem = 55,
                             .hashPai = fw::GetHashComp("actTVornDMPlanoPadrao"),
                             .criarMenu = false},
    };
    return declaracao;
}

TVornDMCalcPlanoPadrao::TVornDMCalcPlanoPadrao(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoCalcPlanoPadrao()) {}

void TVornDMCalcPlanoPadrao::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& calc = CDS().FieldByName("CONTACTBCALC");
    if (!calc.IsNull() && calc.AsString() == CDS().FieldByName("CONTACTB").AsString())
        throw fw::EnField("CONTACTBCALC",
                          "Conta Padrão Cálculo inválida!\n\rA Conta Padrão Cálculo informada deve "
                          "ser diferente da Conta Padrão!");
}

static const fw::RegistrarClasse<TVornDMCalcPlanoPadrao> regDMCalcPlanoPadrao{
    "TVornDMCalcPlanoPadrao", "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoCalcPlanoPadrao(), "TVornDMCalcPlanoPadrao")};

} // namespace vorn

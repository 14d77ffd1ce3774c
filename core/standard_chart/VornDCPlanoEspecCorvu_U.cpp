#include "core/standard_chart/VornDCPlanoEspecCorvu_U.h"

#include "core/standard_chart/ConsultasRegistros.h"

namespace vorn {

namespace {

fw::CampoTela CampoDCPlanoEspecCorvu(std::string nome, fw::TnFieldDefinicao definicao) {
    return {.nome = std::move(nome), .definicao = std::move(definicao)};
}

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCPlanoEspecCorvu() {
    using fw::TipoCampo;
    // The description shows the classification and a type marker ("." for analytic) in front.
    static const fw::DeclaracaoTela declaracao{
        .tabela = "PLANOESPEC",
        .sql =
            "select t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.TIPOCONTA, substr(t_t.CLASSIFCONTA || '  ' || case "
            "t_t.TIPOCONTA when 1 then ' ' when 2 then '.' end || '  ' || t_t.DESCRCONTA, 1, 90) DESCRCONTA, "
            "t_t.APELIDOCONTA, t_t.CLASSIFCONTA, t_t.CONTAIMOB, t_t.TIPOCONTROLECONTABIL from PLANOESPEC t_t "
            "/*SELECAO*/ ORDER BY t_t.CODIGOEMPRESA, t_t.CONTACTB",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos =
            {{.nome = "CODIGOEMPRESA"},
             CampoDCPlanoEspecCorvu("CONTACTB", {.caption = "Código da Conta",
                                                 .tipo = TipoCampo::Largeint,
                                                 .tamanho = 10,
                                                 .minimo = fw::Variant(1),
                                                 .maximo = fw::Variant(std::int64_t{9999999999}),
                                                 .mensagemErro = "Conta contábil inválida!"}),
             CampoDCPlanoEspecCorvu(
                 "TIPOCONTA",
                 {.caption = "Tipo", .tipo = TipoCampo::Smallint, .listaValores = "Sintética=1;Analítica=2"}),
             CampoDCPlanoEspecCorvu("DESCRCONTA",
                                    {.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 90}),
             CampoDCPlanoEspecCorvu(
                 "APELIDOCONTA",
                 {.caption = "Apelido Conta", .tipo = TipoCampo::String, .tamanho = 30, .upperCase = true}),
             CampoDCPlanoEspecCorvu("CLASSIFCONTA",
                                    {.caption = "Classificação", .tipo = TipoCampo::String, .tamanho = 30}),
             CampoDCPlanoEspecCorvu("CONTAIMOB", {.caption = "Controle Patrimonial",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = 1,
                                                  .listaValores = "Sim=1;Não=0;Ativo Biológico=2"}),
             CampoDCPlanoEspecCorvu("TIPOCONTROLECONTABIL",
                                    {.caption = "Tipo de Controle Contábil",
                                     .tipo = TipoCampo::String,
                                     .tamanho = 2,
                                     .padrao = fw::Variant("LN"),
                                     .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF"})},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CodigoEmpresa;DescrConta"},
                    {.nome = "Conta Contábil", .campos = "ContaCtb"}},
        .menu = MenuConsulta("01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                             "Plano de Contas Específico Corvu", 6),
        .verificaSelecao = "CODIGOEMPRESA",
    };
    return declaracao;
}

} // namespace

TVornDCPlanoEspecCorvu::TVornDCPlanoEspecCorvu(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCPlanoEspecCorvu()) {}

static const fw::RegistrarClasse<TVornDCPlanoEspecCorvu> regDCPlanoEspecCorvu{
    "TVornDCPlanoEspecCorvu", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCPlanoEspecCorvu(), "TVornDCPlanoEspecCorvu")};

} // namespace vorn

// The company chart's lookup for the online sibling (Corvu).

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {

namespace {

// Holds the whole lookup, query included, in one static object built on the first call. The query
// composes DESCRCONTA from classification, type marker and description: an analytic account
// "1.1.01" named "Caixa" reads "1.1.01  .  Caixa", while a title has a space where the dot stands.
// The text is cut at 90 characters, the size declared for the field, so the two numbers go
// together. Because the classification comes first, the "Classificação / Descrição" index sorts by
// classification within a company. CONTACTB accepts 1 to 9999999999, which exceeds 32 bits and
// therefore needs Largeint and a 64-bit maximum.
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
        .campos = {{.nome = "CODIGOEMPRESA"},
                   fw::CampoDefinido("CONTACTB", {.caption = "Código da Conta",
                                                  .tipo = TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .minimo = fw::Variant(1),
                                                  .maximo = fw::Variant(std::int64_t{9999999999}),
                                                  .mensagemErro = "Conta contábil inválida!"}),
                   fw::CampoDefinido("TIPOCONTA", {.caption = "Tipo",
                                                   .tipo = TipoCampo::Smallint,
                                                   .listaValores = "Sintética=1;Analítica=2"}),
                   fw::CampoDefinido("DESCRCONTA",
                                     {.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 90}),
                   fw::CampoDefinido("APELIDOCONTA", {.caption = "Apelido Conta",
                                                      .tipo = TipoCampo::String,
                                                      .tamanho = 30,
                                                      .upperCase = true}),
                   fw::CampoDefinido("CLASSIFCONTA",
                                     {.caption = "Classificação", .tipo = TipoCampo::String, .tamanho = 30}),
                   fw::CampoDefinido("CONTAIMOB", {.caption = "Controle Patrimonial",
                                                   .tipo = TipoCampo::String,
                                                   .tamanho = 1,
                                                   .listaValores = "Sim=1;Não=0;Ativo Biológico=2"}),
                   fw::CampoDefinido("TIPOCONTROLECONTABIL",
                                     {.caption = "Tipo de Controle Contábil",
                                      .tipo = TipoCampo::String,
                                      .tamanho = 2,
                                      .padrao = fw::Variant("LN"),
                                      .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF"})},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CodigoEmpresa;DescrConta"},
                    {.nome = "Conta Contábil", .campos = "ContaCtb"}},
        .verificaSelecao = "CODIGOEMPRESA",
        .tabelaPropria = false,
        .menus = {fw::EntradaConsulta(
            {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
             .caption = "Plano de Contas Específico Corvu",
             .ordem = 6})},
    };
    // The reference stays valid for the rest of the program because the object is static, so
    // callers may keep it without copying.
    return declaracao;
}

} // namespace

// Registers the framework's own lookup class under this name, with the declaration supplying the
// query, fields and menu. Behaviour that a declaration cannot express would need a subclass as the
// template argument. The function call builds the declaration on demand, so this object does not
// depend on another static having been set up first.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCPlanoEspecCorvu{
    "TVornDCPlanoEspecCorvu", DeclaracaoDaConsultaDCPlanoEspecCorvu()};

} // namespace vorn

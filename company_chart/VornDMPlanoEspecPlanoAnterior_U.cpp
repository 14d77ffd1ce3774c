#include "company_chart/VornDMPlanoEspecPlanoAnterior_U.h"

#include "framework/dm/AcoesDataSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoEspecPlanoAnterior = "Plano de Contas Anterior";
constexpr const char* kSomenteLeituraDMPlanoEspecPlanoAnterior =
    "O plano de contas anterior é gravado pelos processos de atualização do plano e não pode ser alterado "
    "aqui!";

fw::CampoTela TextoDMPlanoEspecPlanoAnterior(const char* nome, const char* caption, int tamanho) {
    return fw::CampoDefinido(nome, {.caption = caption, .tipo = fw::TipoCampo::String, .tamanho = tamanho});
}

std::vector<fw::EntradaMenu> MenusDMPlanoEspecPlanoAnterior() {
    using enum fw::ModuloSistema;
    return {{.categoria = "01 Cadastros\\03 Plano de Contas Outros",
             .caption = kCaptionDMPlanoEspecPlanoAnterior,
             .ordem = 40,
             .criarMenu = false,
             .acaoPai = "actTVornDMPlanoEspec"},
            {.modulos = {Prael},
             .categoria = "01 Cadastros\\07 Tabelas Contábeis",
             .caption = kCaptionDMPlanoEspecPlanoAnterior,
             .ordem = 40,
             .criarMenu = false,
             .acaoPai = "actTVornDMPlanoEspec"},
            {.modulos = {Lomba},
             .categoria = "01 Cadastros\\06 Plano de Contas",
             .caption = kCaptionDMPlanoEspecPlanoAnterior,
             .ordem = 6,
             .criarMenu = false,
             .acaoPai = "actTVornDMPlanoEspec"}};
}

const fw::DeclaracaoTela kDeclDMPlanoEspecPlanoAnterior{
    .tabela = "PLANOESPECPLANOANTERIOR",
    .caption = kCaptionDMPlanoEspecPlanoAnterior,
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;SEQUENCIA",
    .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
               {.nome = "CODIGOESTAB", .required = true, .readOnly = true},
               {.nome = "CONTACTB", .visible = false},
               {.nome = "SEQUENCIA",
                .definicao = fw::TnFieldDefinicao{.caption = "Sequência",
                                                  .hint = "Número da sequência",
                                                  .tipo = fw::TipoCampo::Integer}},
               // Sized as the table that the chart update processes write.
               TextoDMPlanoEspecPlanoAnterior("CLASSIFCONTAANTERIOR", "Classificação Contábil Plano Anterior",
                                              30),
               fw::CampoDefinido("CONTACTBANTERIOR", {.caption = "Conta Contábil Plano Anterior",
                                                      .tipo = fw::TipoCampo::Largeint}),
               TextoDMPlanoEspecPlanoAnterior("DESCRCONTAANTERIOR", "Descrição Conta Contábil Plano Anterior",
                                              100),
               fw::CampoDefinido("VALORSALDO", {.caption = "Valor Saldo",
                                                .tipo = fw::TipoCampo::FMTBcd,
                                                .precisao = 18,
                                                .escala = 2,
                                                .displayFormat = "#,##0.00"}),
               {.nome = "DATASALDO", .dicionario = "DICDATAMESANO", .caption = "Período Saldo"},
               fw::CampoDefinido("NATURSALDO", {.caption = "Natureza",
                                                .tipo = fw::TipoCampo::Smallint,
                                                .listaValores = "Débito=1;Crédito=-1",
                                                .visible = false})},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CONTACTB;CODIGOESTAB;SEQUENCIA",
    .tabelaPropria = false,
    .menus = MenusDMPlanoEspecPlanoAnterior(),
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlanoEspecPlanoAnterior",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                                      .caption = kCaptionDMPlanoEspecPlanoAnterior})}},
};

} // namespace

void TVornDMPlanoEspecPlanoAnterior::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    HabilitaDesabilitaActions({0, 1, std::string(fw::kActDataSetEdit)}, false);
    auto& ds = CDS();
    for (const auto evento : {fw::Evento::BeforeInsert, fw::Evento::BeforeEdit, fw::Evento::BeforeDelete})
        fw::DepoisDoEvento(ds, evento, [] { throw fw::ENError(kSomenteLeituraDMPlanoEspecPlanoAnterior); });
}

static const fw::RegistrarCadastro<TVornDMPlanoEspecPlanoAnterior> regDMPlanoEspecPlanoAnterior{
    "TVornDMPlanoEspecPlanoAnterior", kDeclDMPlanoEspecPlanoAnterior};

} // namespace vorn

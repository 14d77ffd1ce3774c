#include "company_chart/VornDMPlanoEspecSubConta_U.h"

#include "company_chart/MensagensRegistrosPlano.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoEspecSubConta = "Plano Específico - Subcontas Correlatas";
constexpr const char* kCaptionDCPlanoSubContaNatur = "Natureza Subcontas Correlatas";

std::vector<fw::EntradaMenu> MenusDMPlanoEspecSubConta() {
    using fw::ModuloSistema;
    const auto entrada = [](std::set<ModuloSistema> modulos, std::string categoria, bool separador) {
        return fw::EntradaMenu{.modulos = std::move(modulos),
                               .categoria = std::move(categoria),
                               .caption = kCaptionDMPlanoEspecSubConta,
                               .criarMenu = false,
                               .separador = separador,
                               .acaoPai = "actTVornDMPlanoEspec"};
    };
    return {entrada({ModuloSistema::Vorn}, "01 Cadastros\\02 Plano de Contas Específico", false),
            entrada({ModuloSistema::Prael}, "01 Cadastros\\07 Tabelas Contábeis", true),
            entrada({ModuloSistema::Lomba}, "01 Cadastros\\06 Plano de Contas", true)};
}

const fw::DeclaracaoTela kDeclDMPlanoEspecSubConta{
    .tabela = "PLANOESPECSUBCONTA",
    .caption = kCaptionDMPlanoEspecSubConta,
    .chave = "CODIGOEMPRESA;CONTACTB;CODIDENTGRUPO;CONTACTBSUB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB",
                .definicao = fw::TnFieldDefinicao{.caption = "Conta Contábil",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 14,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "CODIDENTGRUPO",
                .definicao = fw::TnFieldDefinicao{.caption = "Identificação Grupo Subconta",
                                                  .hint = "Informe um código de identificação do grupo de "
                                                          "conta-subconta(s)",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 6,
                                                  .required = true}},
               {.nome = "CONTACTBSUB",
                .definicao = fw::TnFieldDefinicao{.caption = "Subconta Correlata",
                                                  .hint = "Informe o código da subconta correlata",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 14,
                                                  .required = true,
                                                  .classeConsulta = "VornDCPlanoEspec",
                                                  .classeCadastro = "VornDMPlanoEspec",
                                                  .camposChave = "CODIGOEMPRESA;CONTACTB",
                                                  .camposLigacao = "CODIGOEMPRESA;CONTACTBSUB",
                                                  .campoResultado = "DESCRCONTA"}},
               {.nome = "NATUREZA",
                .coluna = fw::ColunaTexto(2),
                .definicao = fw::TnFieldDefinicao{.caption = "Natureza",
                                                  .hint = "Informe a natureza da subconta correlata",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 2,
                                                  .required = true,
                                                  .classeConsulta = "VornDCPlanoSubContaNatur",
                                                  .camposChave = "NATUREZA",
                                                  .camposLigacao = "NATUREZA",
                                                  .campoResultado = "DESCRICAO"}}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CONTACTB;CODIDENTGRUPO;CONTACTBSUB",
    // The links belong to the main account and go with it; a sub-account still tied keeps its account.
    .chavesEstrangeiras = {{.nome = "FK_PLANOESPECSUBCONTA_CONTA",
                            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                            .tabelaRef = "PLANOESPEC",
                            .cascata = true},
                           {.nome = "FK_PLANOESPECSUBCONTA_SUB",
                            .colunas = {"CODIGOEMPRESA", "CONTACTBSUB"},
                            .tabelaRef = "PLANOESPEC",
                            .colunasRef = {"CODIGOEMPRESA", "CONTACTB"}}},
    .menus = MenusDMPlanoEspecSubConta(),
};

// The natures of the sub-accounts, read only: the table holds the official list.
std::vector<fw::EntradaMenu> MenusDCPlanoSubContaNatur() {
    using fw::ModuloSistema;
    const auto entrada = [](std::set<ModuloSistema> modulos, std::string categoria) {
        return fw::EntradaConsulta({.modulos = std::move(modulos),
                                    .categoria = std::move(categoria),
                                    .caption = kCaptionDCPlanoSubContaNatur,
                                    .controlaDireito = false,
                                    .criarMenu = false});
    };
    return {entrada({ModuloSistema::Vorn}, "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas"),
            entrada({ModuloSistema::Prael}, "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas"),
            entrada({ModuloSistema::Lomba}, "01 Cadastros\\06 Plano de Contas\\00 Consultas")};
}

const fw::DeclaracaoTela kDeclDCPlanoSubContaNatur{
    .tabela = "PLANOSUBCONTANATUR",
    .caption = kCaptionDCPlanoSubContaNatur,
    .chave = "NATUREZA",
    .campos = {{.nome = "NATUREZA",
                .coluna = fw::ColunaTexto(2),
                .definicao = fw::TnFieldDefinicao{.caption = "Natureza",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 2,
                                                  .required = true}},
               {.nome = "DESCRICAO",
                .coluna = fw::ColunaTexto(100),
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 100,
                                                  .required = true}}},
    .indices = {{.nome = "Natureza", .campos = "NATUREZA"}},
    .menus = MenusDCPlanoSubContaNatur(),
};

} // namespace

void TVornDMPlanoEspecSubConta::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    fw::DepoisDoEvento(CDS(), fw::Evento::AfterInsert, [this] { SugerirGrupo(); });
}

std::int64_t TVornDMPlanoEspecSubConta::GrupoDaConta(const fw::Variant& empresa, const fw::Variant& conta) {
    const auto grupo = GetSessao().SQL().PegarValorCampo("PLANOESPECSUBCONTA", "MIN(CODIDENTGRUPO)",
                                                         "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                                         {empresa, conta});
    return grupo.IsNull() ? -1 : grupo.AsInt64();
}

std::int64_t TVornDMPlanoEspecSubConta::GrupoParaConta(const fw::Variant& empresa, const fw::Variant& conta) {
    if (const auto grupo = GrupoDaConta(empresa, conta); grupo != -1) return grupo;
    const auto maior = GetSessao().SQL().PegarValorCampo("PLANOESPECSUBCONTA", "MAX(CODIDENTGRUPO)",
                                                         "CODIGOEMPRESA = :pEmpresa", {empresa});
    return (maior.IsNull() ? 0 : maior.AsInt64()) + 1;
}

bool TVornDMPlanoEspecSubConta::EhAnalitica(const fw::Variant& empresa, const fw::Variant& conta) {
    // An account the chart does not hold counts as synthetic.
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", {empresa, conta});
    return !tipo.IsNull() && tipo.AsInt() != 1;
}

void TVornDMPlanoEspecSubConta::SugerirGrupo() {
    auto& ds = CDS();
    const auto& empresa = ds.FieldByName("CODIGOEMPRESA");
    const auto& conta = ds.FieldByName("CONTACTB");
    if (empresa.IsNull() || conta.IsNull() || !ds.FieldByName("CONTACTBSUB").IsNull()) return;
    ds.FieldByName("CODIDENTGRUPO").SetValue(GrupoParaConta(empresa.Value(), conta.Value()));
}

void TVornDMPlanoEspecSubConta::ValidarDado() {
    auto& ds = CDS();
    // A row whose account came after the insert takes its group now.
    if (ds.State() == fw::EstadoDataSet::Insert && ds.FieldByName("CODIDENTGRUPO").IsNull() &&
        !ds.FieldByName("CODIGOEMPRESA").IsNull() && !ds.FieldByName("CONTACTB").IsNull())
        ds.FieldByName("CODIDENTGRUPO")
            .SetValue(
                GrupoParaConta(ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTB").Value()));
    TnDMClientDataSet::ValidarDado();
    // A field left empty is the required check's to name.
    for (const char* nome : {"CODIGOEMPRESA", "CONTACTB", "CODIDENTGRUPO", "CONTACTBSUB"})
        if (ds.FieldByName(nome).IsNull()) return;
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto conta = ds.FieldByName("CONTACTB").Value();
    const auto grupo = ds.FieldByName("CODIDENTGRUPO").Value();
    const auto sub = ds.FieldByName("CONTACTBSUB").Value();
    if (!EhAnalitica(empresa, conta)) throw fw::ENError(std::string(msg::VornSSubContaContaAnalitica));
    if (!EhAnalitica(empresa, sub))
        throw fw::EnField("CONTACTBSUB", std::string(msg::VornSSubContaCorrelataAnalitica));
    auto outra = fw::ExecutarSQLRO(
        GetSessao().GetConexao(),
        "SELECT PS.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA FROM PLANOESPECSUBCONTA PS JOIN PLANOESPEC P ON "
        "P.CODIGOEMPRESA = PS.CODIGOEMPRESA AND P.CONTACTB = PS.CONTACTB WHERE PS.CODIGOEMPRESA = :pEmpresa "
        "AND PS.CONTACTB <> :pConta AND PS.CODIDENTGRUPO <> :pGrupo AND PS.CONTACTBSUB = :pSub",
        {empresa, conta, grupo, sub});
    if (outra->RecordCount() > 0)
        throw fw::EnField("CONTACTBSUB",
                          fmt::format("{}\"{}  |  {}  |  {}\"", msg::VornSSubContaJaRelacionada,
                                      outra->Valor(0, 0).AsString(), outra->Valor(0, 1).AsString(),
                                      outra->Valor(0, 2).AsString()));
    if (const auto atual = GrupoDaConta(empresa, conta); atual != -1 && atual != grupo.AsInt64())
        throw fw::EnField("CODIDENTGRUPO", std::string(msg::VornSSubContaGrupoDiferente));
}

// An account tied as another's sub-account stays while the tie does.
static const fw::RegistrarUso usoSubContaDMPlanoEspecSubConta{{.tipo = "CONTACTB",
                                                               .tabela = "PLANOESPECSUBCONTA",
                                                               .colunas = "CODIGOEMPRESA;CONTACTBSUB",
                                                               .descricao = "subcontas correlatas"}};

static const fw::RegistrarCadastro<TVornDMPlanoEspecSubConta> regDMPlanoEspecSubConta{
    "TVornDMPlanoEspecSubConta", kDeclDMPlanoEspecSubConta};
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCPlanoSubContaNatur{"TVornDCPlanoSubContaNatur",
                                                                                  kDeclDCPlanoSubContaNatur};

} // namespace vorn
